// text_image.cpp - labels as pictures: the coverage of a label's triangles,
// rasterized once at 4 x 4 samples a pixel and kept while labels of the same
// look keep being painted.
//
// Painting a label as its triangles costs a renderer some hundred
// triangles per label on every repaint, and smooth edges would need a
// multisampled window, which in software costs several times the whole
// frame. A picture costs one textured quad, and its 16 samples a pixel give
// smoother edges than 4x multisampling did. The viewer paints the same
// dozen labels at the same places frame after frame, so nearly every
// lookup finds its picture.
#include "core_private.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// 1. Coverage
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// 2. The cache
// ---------------------------------------------------------------------------

// What decides a label's pixels: its text and size, its turn, and where its
// origin falls inside a pixel.
struct Key {
    std::string text;
    double along = 0, across = 0;
    bool rotated = false;
    float frac_x = 0, frac_y = 0;
    bool operator==(const Key &k) const {
        return along == k.along && across == k.across && rotated == k.rotated &&
               frac_x == k.frac_x && frac_y == k.frac_y && text == k.text;
    }
};

struct Picture {
    Key key;
    int dx = 0, dy = 0;  // top-left pixel relative to the origin's pixel
    int width = 0, height = 0;
    uint32_t id = 0;
    unsigned long used = 0;  // the build that used it last
    std::vector<uint8_t> coverage;
    std::vector<float> triangles;  // x, y pairs in pixels from the picture's top-left corner
};

// A few more than the viewer's dozen labels and a button: pictures of
// labels that stopped being painted make room for new ones, least recently
// used first, but never one used in the build under way.
constexpr size_t MAX_PICTURES = 64;
std::vector<Picture> *pictures = nullptr;
uint32_t last_id = 0;
unsigned long builds = 0;

bool rasterize(Picture &p, const OtkVertex *v, uint32_t count, double ox0, double oy0) {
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
    if (!(w * h <= double(MAX_IMAGE_PIXELS))) return false;
    p.dx = int(x0);
    p.dy = int(y0);
    p.width = int(w);
    p.height = int(h);
    p.coverage.assign(size_t(p.width) * size_t(p.height), 0);
    for (uint32_t i = 0; i + 3 <= count; i += 3) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = double(v[i + k].x) - ox0 - x0;
            y[k] = double(v[i + k].y) - oy0 - y0;
        }
        cover_triangle(x, y, p.width, p.height, p.coverage.data());
    }
    for (uint8_t &c : p.coverage) c = uint8_t((unsigned(c) * 255 + SAMPLES / 2) / SAMPLES);
    // The triangles, for a platform that cannot paint the picture.
    p.triangles.resize(size_t(count / 3 * 3) * 2);
    for (uint32_t i = 0; i < count / 3 * 3; ++i) {
        p.triangles[2 * i] = float(double(v[i].x) - ox0 - x0);
        p.triangles[2 * i + 1] = float(double(v[i].y) - oy0 - y0);
    }
    return true;
}

}  // namespace

bool otk_text_image(OtkDrawList &list, uint32_t first, uint32_t count, const char *text,
                    double along, double across, bool rotated, float ox, float oy, OtkColor color) {
    if (count < 3 || first > list.vertices.size() || count > list.vertices.size() - first)
        return false;
    const float base_x = std::floor(ox), base_y = std::floor(oy);
    if (!std::isfinite(base_x) || !std::isfinite(base_y) || std::fabs(base_x) > 1e6f ||
        std::fabs(base_y) > 1e6f)
        return false;
    try {
        if (!pictures) pictures = new std::vector<Picture>();
        Key key;
        key.text = text;
        key.along = along;
        key.across = across;
        key.rotated = rotated;
        key.frac_x = ox - base_x;
        key.frac_y = oy - base_y;

        Picture *found = nullptr;
        for (Picture &p : *pictures)
            if (p.id != 0 && p.key == key) {
                found = &p;
                break;
            }
        if (!found) {
            Picture *slot = nullptr;
            if (pictures->size() < MAX_PICTURES) {
                pictures->emplace_back();
                slot = &pictures->back();
            } else {
                for (Picture &p : *pictures)
                    if (p.used != builds && (!slot || p.used < slot->used)) slot = &p;
                if (!slot) return false;  // every one is in this very list
            }
            slot->key = std::move(key);
            slot->id = 0;
            if (!rasterize(*slot, list.vertices.data() + first, count, base_x, base_y)) {
                slot->key.text.clear();
                slot->key.along = NAN;  // matches nothing
                return false;
            }
            slot->id = ++last_id;
            found = slot;
        }
        found->used = builds;
        list.images.push_back(
            OtkTextImage{first, count, int(base_x) + found->dx, int(base_y) + found->dy,
                         found->width, found->height, found->id, found->coverage.data(), color,
                         found->triangles.data(), uint32_t(found->triangles.size() / 2)});
    } catch (...) {
        return false;
    }
    return true;
}

bool otk_text_image_known(OtkDrawList &list, const char *text, double along, double across,
                          bool rotated, float ox, float oy, OtkColor color) {
    if (!pictures) return false;
    const float base_x = std::floor(ox), base_y = std::floor(oy);
    const float frac_x = ox - base_x, frac_y = oy - base_y;
    for (Picture &p : *pictures) {
        const Key &k = p.key;
        if (p.id == 0 || k.along != along || k.across != across || k.rotated != rotated ||
            k.frac_x != frac_x || k.frac_y != frac_y || k.text != text)
            continue;
        try {
            list.images.push_back(
                OtkTextImage{uint32_t(list.vertices.size()), 0, int(base_x) + p.dx,
                             int(base_y) + p.dy, p.width, p.height, p.id, p.coverage.data(), color,
                             p.triangles.data(), uint32_t(p.triangles.size() / 2)});
        } catch (...) {
            return false;  // the label keeps its triangles
        }
        p.used = builds;
        return true;
    }
    return false;
}

void otk_text_images_new_build(void) { ++builds; }

void otk_text_images_release(void) {
    delete pictures;
    pictures = nullptr;
}
