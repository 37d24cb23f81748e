// test_label_atlas.cpp - the label atlas without a platform: the shelves,
// the borders and the whole corner, the side chosen for a set of
// pictures, and, through the draw lists of frames whose labels keep
// changing, an atlas kept from the lists' changes alone, and labels that
// sample their own picture's texels across growth and packing anew.
#include "kit_fixture.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

int texel(const OtkLabelAtlas &a, int x, int y) { return a.pixels[size_t(y) * a.side + x]; }

bool overlap(const OtkAtlasRect &a, const OtkAtlasRect &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

// Pictures go on the lowest shelf that holds them, never over one another
// or the whole corner, each inside an empty border; a picture that finds
// no room changes nothing.
TEST(LabelAtlas, PicturesKeepTheirBordersAndTheirShelves) {
    OtkLabelAtlas a;
    ASSERT_TRUE(a.reset(32));
    ASSERT_EQ(a.side, 32);
    const OtkAtlasRect corner{0, 0, OTK_ATLAS_WHITE_SIDE, OTK_ATLAS_WHITE_SIDE};
    struct Case {
        int width, height;
        bool fits;
        int shelf_y;  // the row its block starts on
    };
    const Case cases[] = {
        {4, 2, true, 2},     // too tall for the corner's shelf: a shelf of its own below
        {8, 8, true, 6},     // a taller shelf below that
        {3, 2, true, 2},     // onto the lower of the two shelves that hold it
        {20, 1, true, 6},    // too wide for the room left on that one
        {40, 2, false, 0},   // wider than the atlas
        {10, 20, false, 0},  // taller than the room left below the shelves
        {4, 6, true, 16},    // a new shelf from what is left
    };
    std::vector<OtkAtlasRect> blocks{corner};
    std::vector<uint8_t> full(30 * 20, 255);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const uint64_t before = a.version;
        OtkAtlasRect b{};
        ASSERT_EQ(a.add(c.width, c.height, full.data(), &b), c.fits);
        if (!c.fits) {
            EXPECT_EQ(a.version, before);
            continue;
        }
        EXPECT_GT(a.version, before);
        EXPECT_EQ(b.y, c.shelf_y);
        EXPECT_EQ(b.width, c.width + 2 * OTK_ATLAS_BORDER);
        EXPECT_EQ(b.height, c.height + 2 * OTK_ATLAS_BORDER);
        EXPECT_LE(b.x + b.width, a.side);
        EXPECT_LE(b.y + b.height, a.side);
        for (const OtkAtlasRect &o : blocks) EXPECT_FALSE(overlap(b, o));
        blocks.push_back(b);
    }
    // Whole inside each picture and the corner, empty everywhere else.
    for (int y = 0; y < a.side; ++y)
        for (int x = 0; x < a.side; ++x) {
            bool inside = x < OTK_ATLAS_WHITE_SIDE && y < OTK_ATLAS_WHITE_SIDE;
            for (size_t i = 1; i < blocks.size(); ++i) {
                const OtkAtlasRect &b = blocks[i];
                inside = inside ||
                         (x > b.x && x < b.x + b.width - 1 && y > b.y && y < b.y + b.height - 1);
            }
            ASSERT_EQ(texel(a, x, y), inside ? 255 : 0) << x << ", " << y;
        }
    // Emptied again, only the corner is left.
    ASSERT_TRUE(a.reset(32));
    EXPECT_EQ(texel(a, 1, 1), 255);
    EXPECT_EQ(texel(a, 4, 3), 0);
}

// The side for a set of pictures is the smallest that holds them with
// their borders and the corner's shelf; none when even the largest does
// not.
TEST(LabelAtlas, TheSideIsTheSmallestThatHoldsEveryPicture) {
    const int first = OTK_ATLAS_FIRST_SIDE, max = OTK_ATLAS_SIDE_MAX;
    const int b = 2 * OTK_ATLAS_BORDER, corner = OTK_ATLAS_WHITE_SIDE;
    struct Case {
        std::vector<OtkAtlasSize> sizes;
        int side;
    };
    const Case cases[] = {
        {{}, first},
        {{{first - b, 10}}, first},           // exactly as wide as the atlas
        {{{first - b + 1, 10}}, 2 * first},   // a texel wider
        {{{10, first - b - corner}}, first},  // as tall as the room below the corner
        {{{10, first - b - corner + 1}}, 2 * first},
        {std::vector<OtkAtlasSize>(4, {200, 200}), first},  // two shelves of two
        {std::vector<OtkAtlasSize>(5, {200, 200}), 2 * first},
        {{{200, 300}, {200, 300}, {100, 100}}, first},  // the small one beside the others
        {{{max - b, 1}}, max},
        {{{max - b + 1, 1}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.side));
        EXPECT_EQ(otk_atlas_side_for(c.sizes.data(), c.sizes.size()), c.side);
    }
}

namespace {

// A painter's copy of the atlas, kept from the lists alone as a platform
// keeps its texture: the changed rectangles when it holds the version they
// were changed from, else the whole atlas. `whole` counts the times it had
// to take the whole atlas at a side it had already.
struct Mirror {
    int side = 0;
    uint64_t version = 0;
    std::vector<uint8_t> pixels;
    int whole = 0;
    void follow(const OtkAtlasView &a) {
        if (a.side != side || a.changed_from != version) {
            whole += a.side == side;
            side = a.side;
            pixels.assign(a.pixels, a.pixels + size_t(side) * side);
        } else {
            for (const OtkAtlasRect &r : a.changed)
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x)
                        pixels[size_t(y) * side + x] = a.pixels[size_t(y) * side + x];
        }
        version = a.version;
    }
};

// The texels a label's quad samples, with the ring of texels around them.
struct Sampled {
    std::vector<uint8_t> inside;
    bool ring_empty = true;
};
Sampled sampled(const OtkDrawList &l, const OtkDrawLabel &label) {
    const OtkVertex *q = &l.vertices[label.first];
    const int s = l.atlas.side;
    const int x0 = int(std::lround(q[0].u * float(s))), y0 = int(std::lround(q[0].v * float(s)));
    const int x1 = int(std::lround(q[2].u * float(s))), y1 = int(std::lround(q[2].v * float(s)));
    EXPECT_EQ(x1 - x0, int(q[2].x - q[0].x)) << "one texel a pixel";
    EXPECT_EQ(y1 - y0, int(q[2].y - q[0].y));
    // Every corner of both triangles samples the texel of its own pixel.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(int(std::lround(q[i].u * float(s))) - x0, int(q[i].x - q[0].x)) << "corner " << i;
        EXPECT_EQ(int(std::lround(q[i].v * float(s))) - y0, int(q[i].y - q[0].y)) << "corner " << i;
    }
    Sampled out;
    for (int y = y0 - 1; y <= y1; ++y)
        for (int x = x0 - 1; x <= x1; ++x) {
            const uint8_t t = l.atlas.pixels[size_t(y) * s + x];
            if (x >= x0 && x < x1 && y >= y0 && y < y1)
                out.inside.push_back(t);
            else
                out.ring_empty = out.ring_empty && t == 0;
        }
    return out;
}

}  // namespace

using LabelAtlasInLists = KitTest;

// Frames of new labels, large ones, more than the first side holds at
// once, then smaller ones: the atlas grows, is packed anew (under labels
// already in the list), shrinks again, and the lists' changes alone keep a
// copy equal to it. Every label samples its own picture's texels, the same ones in every
// frame, with the empty border around them.
TEST_F(LabelAtlasInLists, ChangesKeepACopyAndLabelsKeepTheirTexels) {
    Mirror mirror;
    std::map<uint32_t, std::vector<uint8_t>> seen;  // each picture's texels, when first painted
    bool grew = false, packed_in_place = false, shrank = false;
    int last_side = 0;
    OtkDrawList l;
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        // Two labels stay from frame to frame; the others are new.
        const bool large = frame < 20;
        const int count = large ? 3 + (frame % 5) * 2 : 8;
        std::vector<OtkObject *> labels;
        for (int k = 0; k < count; ++k) {
            const std::string text =
                k < 2 ? "Time step " + std::to_string(k)
                      : "Frame " + std::to_string(frame) + "/" + std::to_string(k);
            labels.push_back(OtkMakeTextLabel(OtkOuterWindow, text.c_str(), OtkSetColor(1, 1, 1),
                                              large ? 3.f + float(k % 4) : 2.f, 1,
                                              float(k % 3) * 20, float(k) * 8));
        }
        ASSERT_TRUE(otk_build_draw_list(l));
        ASSERT_GT(l.atlas.side, 0);
        ASSERT_EQ(l.labels.size(), size_t(count)) << "every label has its picture";
        for (const OtkAtlasRect &r : l.atlas.changed)
            if (r.x == 0 && r.y == 0 && r.width == l.atlas.side && l.atlas.side == last_side)
                packed_in_place = true;
        grew = grew || l.atlas.side > OTK_ATLAS_FIRST_SIDE;
        shrank = shrank || (last_side > 0 && l.atlas.side < last_side);
        last_side = l.atlas.side;

        mirror.follow(l.atlas);
        ASSERT_TRUE(std::equal(mirror.pixels.begin(), mirror.pixels.end(), l.atlas.pixels))
            << "a change the list does not name";
        EXPECT_EQ(mirror.whole, 0) << "a painter that saw every list took the whole atlas";
        for (const OtkDrawLabel &label : l.labels) {
            SCOPED_TRACE(label.picture);
            const Sampled s = sampled(l, label);
            EXPECT_TRUE(s.ring_empty);
            auto [known, added] = seen.emplace(label.picture, s.inside);
            EXPECT_TRUE(added || known->second == s.inside) << "another picture's texels";
        }
        for (OtkObject *t : labels) Otk_RemoveObject(t);
    }
    EXPECT_TRUE(grew);
    EXPECT_TRUE(packed_in_place);
    EXPECT_TRUE(shrank);
}
