// Otk_Plot_Init: the panel, the frame box and the two fitted titles.
#include "gadget_fixture.h"

#include <cmath>

namespace {

// The children tagged as the plot's own, by what they are.
struct FixedParts {
    const OtkObject *box = nullptr, *x_title = nullptr, *y_title = nullptr;
    int count = 0;
};

FixedParts fixed_parts(const OtkObject *plot) {
    FixedParts f;
    for (const OtkObject *c = plot->children; c != nullptr; c = c->next) {
        if (c->kind != OTK_KIND_XYGRAPH) continue;
        f.count++;
        if (c->object_class == OTK_CLASS_BOX)
            f.box = c;
        else if (c->object_class == OTK_CLASS_TEXT && c->rotated)
            f.y_title = c;
        else if (c->object_class == OTK_CLASS_TEXT)
            f.x_title = c;
    }
    return f;
}

// The width of a text at scale 1 and stretch 1, which decides k.
float natural_width(const char *text) {
    OtkObject *probe = OtkMakeTextLabel(OtkOuterWindow, text, color_white, 1, 1, 0, 0);
    float w, h;
    Otk_Get_Text_Size(probe, &w, &h);
    Otk_RemoveObject(probe);
    return w;
}

void size_of(const OtkObject *label, float *w, float *h) {
    Otk_Get_Text_Size(const_cast<OtkObject *>(label), w, h);
}

}  // namespace

TEST_F(PlotTest, PanelAndFrameBox) {
    EXPECT_EQ(plot->kind, OTK_KIND_XYGRAPH);
    EXPECT_EQ(plot->object_class, OTK_CLASS_CONTAINER);
    EXPECT_EQ(plot->border, 0.2f);
    EXPECT_EQ(plot->gadget_data, nullptr);
    EXPECT_EQ(plot->hidden, nullptr);  // no range holder until the axes are set

    const FixedParts f = fixed_parts(plot);
    EXPECT_EQ(f.count, 3);
    ASSERT_NE(f.box, nullptr);
    EXPECT_FLOAT_BITS(f.box->x1, 21.0f);
    EXPECT_FLOAT_BITS(f.box->y1, 5.0f);
    EXPECT_FLOAT_BITS(f.box->x2, 96.0f);
    EXPECT_FLOAT_BITS(f.box->y2, 84.0f);
    EXPECT_EQ(f.box->thickness, 2.0f);
    EXPECT_EQ(f.box->color.b, color_yellow.b);
    ASSERT_NE(f.x_title, nullptr);
    ASSERT_NE(f.y_title, nullptr);
    EXPECT_STREQ(f.x_title->text, "Time step");
    EXPECT_STREQ(f.y_title->text, "Value");
    int total = 0;
    for (const OtkObject *c = plot->children; c != nullptr; c = c->next) total++;
    EXPECT_EQ(total, 3);
}

// The x title comes out 0.8 x 0.9 pw wide and 0.8 x 0.09 ph high and stands
// at (14.784, 91.2): with the setup's sans-serif font two units below 14.784
// and a unit above 91.2, to the last bit. The y title is 0.9 k ph long and
// 0.036 pw thick and starts at exactly 77.9583125 (k = 0.65, narrower than
// 10 units as created) or 87.8358125 (k = 0.85).
TEST(GadgetPlotInit, TitlesAreFittedAndPlaced) {
    headless_kit();
    const struct {
        const char *y_title;
        bool short_title;
        float y;
    } cases[] = {
        {"V", true, 77.9583125f},
        {"Amplitude of the recorded signal", false, 87.8358125f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.y_title);
        ASSERT_EQ(natural_width(c.y_title) < 10.0f, c.short_title);
        OtkObject *plot = Otk_Plot_Init(OtkOuterWindow, "Time step", c.y_title, 2, 4, 96, 90,
                                        color_yellow, color_black);
        ASSERT_NE(plot, nullptr);
        const float pw = plot_width(plot), ph = plot_height(plot);
        const FixedParts f = fixed_parts(plot);
        ASSERT_NE(f.x_title, nullptr);
        ASSERT_NE(f.y_title, nullptr);

        EXPECT_FLOAT_BITS(f.x_title->x, 0x1.d91684p+3f);
        EXPECT_FLOAT_BITS(f.x_title->y, 0x1.6ccccep+6f);
        float w, h;
        size_of(f.x_title, &w, &h);
        EXPECT_NEAR(w, 0.8 * 0.9 * pw, 1e-4 * pw);
        EXPECT_NEAR(h, 0.8 * 0.09 * ph, 1e-4 * ph);

        const double k = c.short_title ? 0.65 : 0.85;
        EXPECT_TRUE(f.y_title->rotated);
        EXPECT_FLOAT_BITS(f.y_title->x, 2.0f);
        EXPECT_FLOAT_BITS(f.y_title->y, c.y);
        size_of(f.y_title, &w, &h);
        EXPECT_NEAR(w, 0.9 * k * ph, 1e-4 * ph);
        EXPECT_NEAR(h, 0.036 * pw, 1e-4 * pw);
        Otk_RemoveObject(plot);
    }
}

TEST(GadgetPlotInit, RefusesAParentThatIsNotAContainer) {
    headless_kit();
    OtkObject *label = OtkMakeTextLabel(OtkOuterWindow, "not a panel", color_white, 1, 1, 0, 0);
    int before = 0;
    for (const OtkObject *c = OtkOuterWindow->children; c != nullptr; c = c->next) before++;
    OtkObject *plot = nullptr;
    const std::vector<Report> out = reports_of(
        [&] { plot = Otk_Plot_Init(label, "x", "y", 0, 0, 50, 50, color_yellow, color_black); });
    EXPECT_EQ(plot, nullptr);
    EXPECT_EQ(out, gadget_misuse({"Otk Error: Add Plot-Gadget parent not container panel."}));
    EXPECT_EQ(reports_of([&] {
                  plot = Otk_Plot_Init(nullptr, "x", "y", 0, 0, 50, 50, color_yellow, color_black);
              }),
              gadget_misuse({"Otk Error: Add Plot-Gadget parent not container panel."}));
    int after = 0;
    for (const OtkObject *c = OtkOuterWindow->children; c != nullptr; c = c->next) after++;
    EXPECT_EQ(after, before);
    Otk_RemoveObject(label);
}

// Titles that measure nothing (empty) and a panel without area are kept as
// created rather than given undefined sizes.
TEST(GadgetPlotInit, EmptyTitlesAndFlatPanelsStayDefined) {
    headless_kit();
    const struct {
        const char *xt, *yt;
        float w, h;
    } cases[] = {{"", "", 96, 90}, {nullptr, nullptr, 96, 90}, {"x", "y", 0, 0}, {"x", "y", 96, 0}};
    for (const auto &c : cases) {
        OtkObject *plot =
            Otk_Plot_Init(OtkOuterWindow, c.xt, c.yt, 2, 4, c.w, c.h, color_yellow, color_black);
        ASSERT_NE(plot, nullptr);
        for (const OtkObject *o = plot->children; o != nullptr; o = o->next) {
            EXPECT_TRUE(std::isfinite(o->x) && std::isfinite(o->y));
            EXPECT_TRUE(std::isfinite(o->scale) && std::isfinite(o->stretch));
        }
        Otk_RemoveObject(plot);
    }
}
