// kit_showcase.cpp - shows what the kit draws, for a person to look at:
// on a private Xvfb, a frame like the viewer's (panel, box, grid, trace,
// small tick labels, titles, a turned title, an Exit button), in the
// viewer's window and places (viewer_plot.h), is painted and the window
// saved as a PPM picture.
//
//   otk_gui_showcase [picture.ppm]
//
// (default: pictures/otk_gui_showcase.ppm beside the program). Convert it
// to look at it, e.g. `convert pictures/otk_gui_showcase.ppm x.png`.
#include "otk.h"
#include "core_private.h"
#include "child_process.h"
#include "gui_test.h"
#include "viewer_plot.h"

#include <cmath>
#include <cstdio>
#include <string>

static void do_nothing(void *) {}

static void build(void) {
    const OtkColor yellow = OtkSetColor(1, 1, 0), white = OtkSetColor(1, 1, 1);
    const OtkColor grey = OtkSetColor(0.25f, 0.25f, 0.25f), red = OtkSetColor(1, 0, 0);
    const ViewerPlace &b = VIEWER_EXIT_PLACE, &p = VIEWER_PLOT_PLACE;
    OtkMakeButton(OtkOuterWindow, " Exit ", do_nothing, nullptr, b.left, b.top, b.width, b.height);
    OtkObject *plot =
        OtkMakePanel(OtkOuterWindow, 0, OtkSetColor(0, 0, 0), p.left, p.top, p.width, p.height);
    Otk_Add_BoundingBox(plot, yellow, 1, 10, 8, 95, 85);
    OtkMakeTextLabel(plot, "Time step", yellow, 1.6f, 1, 45, 92);
    OtkObject *value = OtkMakeTextLabel(plot, "Value", yellow, 1.6f, 1, 0.5f, 55);
    Otk_Rotate_Text(value);
    static const char *xt[5] = {"0", "200", "400", "600", "800"};
    static const char *yt[3] = {"0.0", "0.5", "1.0"};
    for (int i = 0; i < 5; ++i) {
        const float x = 10 + 85.f * float(i) / 4.f;
        Otk_Add_Line(plot, grey, 1, x, 8, x, 85);
        OtkMakeTextLabel(plot, xt[i], white, 1, 1, x - 1, 86);
    }
    for (int i = 0; i < 3; ++i) {
        const float y = 75 - 30.f * float(i);
        Otk_Add_Line(plot, grey, 1, 10, y, 95, y);
        OtkMakeTextLabel(plot, yt[i], white, 1, 1, 5, y - 4);
    }
    for (int i = 0; i < 1023; ++i) {
        auto y = [](int k) {
            const float t = std::fmod(float(k), 256.f);
            return 70.f - (t > 100 && t < 110 ? 55.f : 8.f * std::sin(float(k) * 0.03f));
        };
        Otk_Add_Line(plot, red, 1, 10 + 85.f * float(i) / 1024.f, y(i),
                     10 + 85.f * float(i + 1) / 1024.f, y(i + 1));
    }
}

int main(int argc, char **argv) {
    const std::string own = picture_path("otk_gui_showcase.ppm");
    const char *path = argc > 1 ? argv[1] : own.c_str();
    XvfbServer server(VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT);
    if (!server.ok()) {
        fprintf(stderr, "showcase: %s\n", server.error().c_str());
        return 1;
    }
    server.export_display();
    OtkInitWindow(VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 0, nullptr);
    build();
    // Repaint until the server shows the frame: the middle of the plot
    // panel, clear of grid and trace, is black.
    ScreenShot shot;
    bool ok = poll_until(
                  [&] {
                      Otk_ReDraw_Display();
                      OtkUpdateCheck();
                      return take_screenshot(server.display(), shot) &&
                             rgb_near(shot.at(VIEWER_WINDOW_WIDTH / 2, VIEWER_WINDOW_HEIGHT / 2), 0,
                                      0, 0, 8);
                  },
                  10) &&
              write_ppm(shot, path);
    otk_kit.platform->close(true);
    if (!ok) {
        fprintf(stderr, "showcase: could not write %s\n", path);
        return 1;
    }
    printf("%s: %d x %d\n", path, shot.width, shot.height);
    return 0;
}
