// label_raster.cpp - a label's triangles turned into a picture of
// coverage, at 4 x 4 samples a pixel.
//
// Painting a label as its triangles costs a renderer some hundred
// triangles per label on every repaint, and smooth edges would need a
// multisampled window, which in software costs several times the whole
// frame. A picture costs one textured quad, and its 16 samples a pixel give
// smoother edges than 4x multisampling did.
#include "label_pictures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SAMPLES_ACROSS = 4;  // per pixel along each axis
constexpr int SAMPLES = SAMPLES_ACROSS * SAMPLES_ACROSS;
// A picture larger than this is not worth keeping: such text is big enough
// that painting its triangles costs little next to its pixels.
constexpr long MAX_IMAGE_PIXELS = 512L * 512L;

// The edge from (x0, y0) to (x1, y1) of a triangle that lies on its
// positive side. Two triangles that share an edge meet it from opposite
// directions, so (a, b) of one is the negation of the other's: the one
// whose first non-zero component is negative owns the samples exactly on
// it, and the edge counts them once.
struct Edge {
    double a, b, c;  // a x + b y + c > 0 inside
    bool owns_zero;
    Edge(double x0, double y0, double x1, double y1) {
        a = y0 - y1;
        b = x1 - x0;
        c = -(a * x0 + b * y0);
        owns_zero = a < 0.0 || (a == 0.0 && b < 0.0);
    }
    bool inside(double x, double y) const {
        const double e = a * x + b * y + c;
        return e > 0.0 || (e == 0.0 && owns_zero);
    }
};

// Adds the samples of one triangle (pixel coordinates relative to the
// picture) to `count`, one byte per pixel.
void cover_triangle(const double *x, const double *y, int width, int height, uint8_t *count) {
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (!(area != 0.0)) return;  // degenerate, or not a number
    // Glyph triangles come in either winding; the edges go round so that
    // the inside is on their positive side.
    const int i1 = area > 0.0 ? 1 : 2, i2 = area > 0.0 ? 2 : 1;
    const Edge e[3] = {Edge(x[0], y[0], x[i1], y[i1]), Edge(x[i1], y[i1], x[i2], y[i2]),
                       Edge(x[i2], y[i2], x[0], y[0])};
    const double min_x = std::fmin(x[0], std::fmin(x[1], x[2])),
                 max_x = std::fmax(x[0], std::fmax(x[1], x[2]));
    const double min_y = std::fmin(y[0], std::fmin(y[1], y[2])),
                 max_y = std::fmax(y[0], std::fmax(y[1], y[2]));
    // Sample s of the grid sits at (s + 0.5) / SAMPLES_ACROSS.
    const int s_x0 = std::max(0, int(std::floor(min_x * SAMPLES_ACROSS - 0.5)));
    const int s_x1 =
        std::min(width * SAMPLES_ACROSS - 1, int(std::ceil(max_x * SAMPLES_ACROSS - 0.5)));
    const int s_y0 = std::max(0, int(std::floor(min_y * SAMPLES_ACROSS - 0.5)));
    const int s_y1 =
        std::min(height * SAMPLES_ACROSS - 1, int(std::ceil(max_y * SAMPLES_ACROSS - 0.5)));
    for (int sy = s_y0; sy <= s_y1; ++sy) {
        const double py = (sy + 0.5) / SAMPLES_ACROSS;
        uint8_t *row = count + size_t(sy / SAMPLES_ACROSS) * size_t(width);
        for (int sx = s_x0; sx <= s_x1; ++sx) {
            const double px = (sx + 0.5) / SAMPLES_ACROSS;
            if (e[0].inside(px, py) && e[1].inside(px, py) && e[2].inside(px, py) &&
                row[sx / SAMPLES_ACROSS] < SAMPLES)
                ++row[sx / SAMPLES_ACROSS];
        }
    }
}

}  // namespace

bool otk_label_rasterize(const OtkVertex *v, uint32_t count, double ox0, double oy0,
                         OtkLabelRaster &out) {
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (uint32_t i = 0; i < count; ++i) {
        min_x = std::fmin(min_x, double(v[i].x) - ox0);
        max_x = std::fmax(max_x, double(v[i].x) - ox0);
        min_y = std::fmin(min_y, double(v[i].y) - oy0);
        max_y = std::fmax(max_y, double(v[i].y) - oy0);
    }
    if (!(max_x >= min_x && max_y >= min_y)) return false;
    const double x0 = std::floor(min_x), y0 = std::floor(min_y);
    const double w = std::ceil(max_x) - x0 + 1, h = std::ceil(max_y) - y0 + 1;
    // One too wide or too tall for the largest atlas would never be painted.
    const double side_max = OTK_ATLAS_SIDE_MAX - 2 * OTK_ATLAS_BORDER;
    if (!(w * h <= double(MAX_IMAGE_PIXELS)) || w > side_max || h > side_max) return false;
    out.dx = int(x0);
    out.dy = int(y0);
    out.width = int(w);
    out.height = int(h);
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
    for (uint32_t i = 0; i + 3 <= count; i += 3) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = double(v[i + k].x) - ox0 - x0;
            y[k] = double(v[i + k].y) - oy0 - y0;
        }
        cover_triangle(x, y, out.width, out.height, out.coverage.data());
    }
    for (uint8_t &c : out.coverage) c = uint8_t((unsigned(c) * 255 + SAMPLES / 2) / SAMPLES);
    // The triangles, for a painter that cannot use the atlas.
    out.triangles.resize(size_t(count / 3 * 3) * 2);
    for (uint32_t i = 0; i < count / 3 * 3; ++i) {
        out.triangles[2 * i] = float(double(v[i].x) - ox0 - x0);
        out.triangles[2 * i + 1] = float(double(v[i].y) - oy0 - y0);
    }
    return true;
}
