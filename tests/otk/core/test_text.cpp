// test_text.cpp - text metrics (exact proportions, the aspect's root,
// rotation), UTF-8 decoding, glyph outlines and triangles, and start-up
// without a usable font.
#include "kit_fixture.h"

#include "test_alloc.h"

#include <cmath>

namespace {

const OtkColor color_white{1, 1, 1};

float width_of(OtkObject *t) {
    float w, h;
    Otk_Get_Text_Size(t, &w, &h);
    return w;
}
float height_of(OtkObject *t) {
    float w, h;
    Otk_Get_Text_Size(t, &w, &h);
    return h;
}

// Twice the signed area of the triangles (em units).
double triangle_area(const std::vector<float> &t) {
    double sum = 0;
    for (size_t i = 0; i + 5 < t.size(); i += 6)
        sum += std::fabs((t[i + 2] - t[i]) * (t[i + 5] - t[i + 1]) -
                         (t[i + 4] - t[i]) * (t[i + 3] - t[i + 1]));
    return sum / 2;
}

}  // namespace

using Text = KitTest;

// The gadget fits its labels from one measurement: the width must scale
// exactly with scale x stretch and the height with scale / stretch.
TEST_F(Text, WidthAndHeightAreExactlyProportional) {
    OtkObject *t = OtkMakeTextLabel(OtkOuterWindow, "Time step", color_white, 1, 1, 1, 100);
    const float w1 = width_of(t), h1 = height_of(t);
    EXPECT_GT(w1, 5.f);
    EXPECT_EQ(h1, 4.f);  // a line of text is four window units high at scale 1
    for (float s : {0.1f, 0.5f, 0.8f, 2.f, 3.7f, 117.f}) {
        SCOPED_TRACE(s);
        Otk_Modify_Text_Scale(t, s);
        EXPECT_FLOAT_EQ(width_of(t), s * w1);
        EXPECT_FLOAT_EQ(height_of(t), s * h1);
        Otk_Modify_Text_Scale(t, 1);
        Otk_Modify_Text_Aspect(t, s * s);
        EXPECT_EQ(t->stretch, sqrtf(s * s));
        EXPECT_FLOAT_EQ(width_of(t), t->stretch * w1);
        EXPECT_FLOAT_EQ(height_of(t), h1 / t->stretch);
        Otk_Modify_Text_Aspect(t, 1);
    }
    // Widths add up glyph by glyph: the digits share one advance.
    OtkObject *one = OtkMakeTextLabel(OtkOuterWindow, "0", color_white, 1, 1, 0, 0);
    OtkObject *five = OtkMakeTextLabel(OtkOuterWindow, "01234", color_white, 1, 1, 0, 0);
    EXPECT_FLOAT_EQ(width_of(five), 5 * width_of(one));
    EXPECT_EQ(width_of(OtkMakeTextLabel(OtkOuterWindow, "", color_white, 1, 1, 0, 0)), 0.f);
}

// At the initial window size an em takes as many pixels across as down.
TEST_F(Text, GlyphsAreUndistortedAtStretchOne) {
    const double px_across = otk_text_em_across() * 640 / 100,
                 px_down = otk_text_em_down() * 480 / 100;
    EXPECT_NEAR(px_across, px_down, 1e-9);
}

TEST_F(Text, ExtentsOfPlainAndTurnedLabels) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_white, 10, 10, 50, 50);
    OtkObject *t = OtkMakeTextLabel(p, "Value", color_white, 1.5f, 1, 20, 80);
    float w, h;
    Otk_Get_Text_Size(t, &w, &h);
    EXPECT_FLOAT_EQ(t->left, 20.f);
    EXPECT_FLOAT_EQ(t->top, 50.f);
    EXPECT_FLOAT_EQ(t->right, 20.f + w);
    EXPECT_FLOAT_EQ(t->bottom, 50.f + h);
    // Turned, it reads upwards from its position and is H thick to the right.
    Otk_Rotate_Text(t);
    float rw, rh;
    Otk_Get_Text_Size(t, &rw, &rh);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_FLOAT_EQ(t->left, 20.f);
    EXPECT_FLOAT_EQ(t->right, 20.f + h);
    EXPECT_FLOAT_EQ(t->bottom, 50.f);
    EXPECT_FLOAT_EQ(t->top, 50.f - w);
    // A new position keeps the turn.
    Otk_Modify_Text_Position(t, 40, 60);
    EXPECT_FLOAT_EQ(t->left, 30.f);
    EXPECT_FLOAT_EQ(t->bottom, 40.f);
    EXPECT_FLOAT_EQ(t->top, 40.f - w);
}

TEST(Utf8, DecodesValidSequencesAndPassesStrayBytesThrough) {
    struct Case {
        const char *bytes;
        std::vector<uint32_t> points;
    };
    const Case cases[] = {
        {"A1", {'A', '1'}},
        {"\xC3\xA9", {0xE9}},                  // é
        {"\xE2\x82\xAC", {0x20AC}},            // €
        {"\xF0\x9F\x98\x80", {0x1F600}},       // four bytes
        {"\xC3", {0xC3}},                      // cut short by the end
        {"\xC3(", {0xC3, '('}},                // bad continuation
        {"\xC0\xAF", {0xC0, 0xAF}},            // overlong form
        {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},  // a surrogate
        {"\xFF", {0xFF}},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> got;
        const unsigned char *s = reinterpret_cast<const unsigned char *>(c.bytes);
        while (*s) got.push_back(otk_utf8_next(&s));
        EXPECT_EQ(got, c.points) << c.bytes;
    }
}

// Filled glyphs come out as triangles that cover their outline's area:
// "o" has a hole (its area is well under that of its bounding box), "l"
// is a solid bar, a space has nothing to fill.
TEST_F(Text, GlyphsTessellateIntoTrianglesOfTheirOutline) {
    struct Case {
        uint32_t cp;
        bool empty;
    };
    for (const Case &c : {Case{'l', false}, Case{'o', false}, Case{'@', false}, Case{' ', true},
                          Case{0x20AC, false}}) {
        SCOPED_TRACE(c.cp);
        OtkGlyph *g = otk_glyph(c.cp);
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->advance, 0.0);
        otk_glyph_tessellate(c.cp, g);
        EXPECT_TRUE(g->tessellated);
        EXPECT_EQ(g->triangles.size() % 6, 0u);
        EXPECT_EQ(g->triangles.empty(), c.empty);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (size_t i = 0; i < g->triangles.size(); i += 2) {
            x0 = std::fmin(x0, g->triangles[i]), x1 = std::fmax(x1, g->triangles[i]);
            y0 = std::fmin(y0, g->triangles[i + 1]), y1 = std::fmax(y1, g->triangles[i + 1]);
        }
        if (!c.empty) {
            EXPECT_GE(y0, -(otk_font_line() - otk_font_ascender()) - 1e-6);
            EXPECT_LE(y1, otk_font_ascender() + 1e-6);
        }
        if (c.cp == 'l') {
            EXPECT_NEAR(triangle_area(g->triangles), (x1 - x0) * (y1 - y0), 1e-3);
        }
        if (c.cp == 'o') {
            EXPECT_LT(triangle_area(g->triangles), 0.6 * (x1 - x0) * (y1 - y0));
        }
    }
    // The same glyph is not tessellated twice.
    OtkGlyph *l = otk_glyph('l');
    const float *first = l->triangles.data();
    otk_glyph_tessellate('l', l);
    EXPECT_EQ(l->triangles.data(), first);
}

TEST(Outline, FillRulesAndCrossingContoursTessellate) {
    // Two overlapping squares: with the non-zero rule their union, with
    // even-odd the union less the overlap.
    OtkContours c;
    c.points = {0, 0, 2, 0, 2, 2, 0, 2, 1, 1, 3, 1, 3, 3, 1, 3};
    c.ends = {4, 8};
    std::vector<float> t;
    ASSERT_TRUE(otk_tessellate(c, t));
    EXPECT_NEAR(triangle_area(t), 7.0, 1e-6);
    c.even_odd = true;
    ASSERT_TRUE(otk_tessellate(c, t));
    EXPECT_NEAR(triangle_area(t), 6.0, 1e-6);
    // A bow tie crosses itself; the tessellator adds the crossing point.
    c.points = {0, 0, 2, 2, 2, 0, 0, 2};
    c.ends = {4};
    c.even_odd = false;
    ASSERT_TRUE(otk_tessellate(c, t));
    EXPECT_NEAR(triangle_area(t), 2.0, 1e-6);
}

// A fresh kit in a child: the parent's may already be open.
static void forget_the_kit() {
    otk_glyph_cache_release();
    otk_font_release();
    otk_kit = OtkKitState();
    OtkOuterWindow = nullptr;
}

// A font that cannot be read ends start-up with one failure report and
// status 1.
TEST(Startup, NoUsableFontEndsWithAMessageAndStatusOne) {
    for (const char *file : {"/nonexistent/font.ttf", "/etc/hostname"}) {
        ChildEnd end = in_child([&] {
            forget_the_kit();
            report_on_stderr();
            otk_test_set_font_file(file);
            OtkInitHeadless(640, 480);
        });
        EXPECT_EQ(end.status, 1) << file;
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, std::to_string(OTK_ERROR_FAILURE) +
                               ": Error: Otk could not read the font file " + file + ".\n");
    }
}

// A font file name longer than a short line still reaches the report whole.
TEST(Startup, ALongFontFileNameIsReportedWhole) {
    const std::string file = "/nonexistent/" + std::string(600, 'f') + ".ttf";
    ChildEnd end = in_child([&] {
        forget_the_kit();
        report_on_stderr();
        otk_test_set_font_file(file.c_str());
        OtkInitHeadless(640, 480);
    });
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, std::to_string(OTK_ERROR_FAILURE) +
                           ": Error: Otk could not read the font file " + file + ".\n");
}

// Each request of start-up, in turn, is refused: start-up ends with status
// 1 after the failure's report; with every request granted it returns.
TEST(Startup, RunningOutOfMemoryEndsWithAMessageAndStatusOne) {
    const std::string font =
        std::to_string(OTK_ERROR_FAILURE) + ": Error: Otk ran out of memory loading its font.\n";
    const std::string outer =
        std::to_string(OTK_ERROR_MISUSE) + ": Otk Error: OtkInitWindow is out of memory.\n" +
        std::to_string(OTK_ERROR_FAILURE) + ": Error: Otk ran out of memory at start-up.\n";
    long n = 0, font_refusals = 0;
    for (;; ++n) {
        SCOPED_TRACE("request " + std::to_string(n) + " refused");
        ASSERT_LT(n, TEST_ALLOC_SWEEP_MAX);
        ChildEnd end = in_child([&] {
            forget_the_kit();
            report_on_stderr();
            kit_uses_test_alloc();
            test_alloc_fail_after(n);
            OtkInitHeadless(640, 480);
        });
        if (end.status == CHILD_BODY_RETURNED) break;
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.out, "");
        EXPECT_TRUE(end.err == font || end.err == outer) << end.err;
        if (end.err == font) ++font_refusals;
    }
    EXPECT_GT(n, 1);
    // The glyph cache's refusal is reported as such, not left for the
    // outer window's to stand for.
    EXPECT_GT(font_refusals, 0);
}

// The kit checks the size once, for every platform: each side 1 to 32767
// pixels. A body that returns ends its child with 77.
TEST(Startup, AWindowSizeThatCannotBeEndsWithStatusOne) {
    struct Case {
        int width, height;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {0, 480, 1, "Error: Otk cannot make a window of 0 x 480 pixels.\n"},
        {640, -1, 1, "Error: Otk cannot make a window of 640 x -1 pixels.\n"},
        {32768, 480, 1, "Error: Otk cannot make a window of 32768 x 480 pixels.\n"},
        {640, 32768, 1, "Error: Otk cannot make a window of 640 x 32768 pixels.\n"},
        {32767, 1, 77, ""},
    };
    for (const Case &c : cases) {
        ChildEnd end = in_child([&] {
            forget_the_kit();
            OtkInitHeadless(c.width, c.height);
        });
        EXPECT_EQ(end.status, c.status) << c.width << " x " << c.height;
        EXPECT_EQ(end.out, c.message);
    }
}
