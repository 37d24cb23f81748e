// label_atlas.cpp - the label pictures of the kit packed into one square
// of coverage, which a platform keeps as one texture: a frame then samples
// one texture for all its labels and everything else, and is painted with
// one GL state.
//
// Pictures are laid left to right on shelves, each shelf as tall as the
// first block that opened it, the shelves top to bottom. A picture's space
// is never reused in place: it comes back when the atlas is packed anew.
#include "label_pictures.h"

#include <cstring>

bool OtkLabelAtlas::reset(int s) {
    try {
        OtkVector<uint8_t> fresh(size_t(s) * size_t(s), 0);
        pixels.swap(fresh);
        shelves.clear();
        top = 0;
        side = s;
        ++version;
        int x, y;
        if (s >= OTK_ATLAS_WHITE_SIDE && place(OTK_ATLAS_WHITE_SIDE, OTK_ATLAS_WHITE_SIDE, &x, &y))
            for (int row = 0; row < OTK_ATLAS_WHITE_SIDE; ++row)
                memset(&pixels[size_t(row) * size_t(s)], 255, OTK_ATLAS_WHITE_SIDE);
        return true;
    } catch (...) {
        side = 0;
        pixels = OtkVector<uint8_t>();
        shelves.clear();
        top = 0;
        return false;
    }
}

// A block goes on the lowest shelf that holds it, so that the tall shelves
// stay for the tall blocks; a new shelf opens when none does.
bool OtkLabelAtlas::place(int w, int h, int *x, int *y) {
    if (w <= 0 || h <= 0 || w > side || h > side) return false;
    OtkAtlasShelf *best = nullptr;
    for (OtkAtlasShelf &s : shelves)
        if (s.height >= h && side - s.end >= w && (!best || s.height < best->height)) best = &s;
    if (!best) {
        if (side - top < h) return false;
        shelves.push_back(OtkAtlasShelf{top, h, 0});
        top += h;
        best = &shelves.back();
    }
    *x = best->end;
    *y = best->y;
    best->end += w;
    return true;
}

bool OtkLabelAtlas::add(int w, int h, const uint8_t *coverage, OtkAtlasRect *block) {
    int x = 0, y = 0;
    if (!place(w + 2 * OTK_ATLAS_BORDER, h + 2 * OTK_ATLAS_BORDER, &x, &y)) return false;
    *block = OtkAtlasRect{x, y, w + 2 * OTK_ATLAS_BORDER, h + 2 * OTK_ATLAS_BORDER};
    // The border is left as reset made it: empty.
    for (int row = 0; row < h; ++row)
        memcpy(&pixels[size_t(y + OTK_ATLAS_BORDER + row) * size_t(side) + size_t(x) +
                       OTK_ATLAS_BORDER],
               coverage + size_t(row) * size_t(w), size_t(w));
    ++version;
    return true;
}

int otk_atlas_side_for(const OtkAtlasSize *sizes, size_t count) {
    for (int s = OTK_ATLAS_FIRST_SIDE; s <= OTK_ATLAS_SIDE_MAX; s *= 2) {
        // A trial on shelves alone: the side is tried before any texel is
        // touched.
        OtkLabelAtlas trial;
        trial.side = s;
        bool all = true;
        int x, y;
        trial.place(OTK_ATLAS_WHITE_SIDE, OTK_ATLAS_WHITE_SIDE, &x, &y);
        for (size_t i = 0; i < count && all; ++i)
            all = trial.place(sizes[i].width + 2 * OTK_ATLAS_BORDER,
                              sizes[i].height + 2 * OTK_ATLAS_BORDER, &x, &y);
        if (all) return s;
    }
    return 0;
}
