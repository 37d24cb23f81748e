// gui_test_main.cpp - main() of a GUI test program: its private server, and
// the pixel comparisons of gui_test.h.
#include "gui_test.h"

#include <cstdlib>

namespace {

// Null except between SetUp and TearDown, so test_server() gives a server only while the tests
// run.
XvfbServer *server = nullptr;

class ServerEnv : public ::testing::Environment {
public:
    void SetUp() override {
        server = new XvfbServer(1024, 768);
        // A fatal failure here leaves SetUp before the display is exported, and GoogleTest then
        // runs none of the tests; TearDown still runs and deletes the server.
        ASSERT_TRUE(server->ok()) << server->error();
        server->export_display();
    }
    void TearDown() override {
        delete server;
        server = nullptr;
    }
};

}  // namespace

XvfbServer *test_server() { return server; }

bool rgb_near(const uint8_t *px, int r, int g, int b, int tol) {
    // The bytes promote to int, so differences may be negative, and the tolerance is inclusive:
    // 250 against 255 passes with `tol` 5 and fails with 4.
    return std::abs(px[0] - r) <= tol && std::abs(px[1] - g) <= tol && std::abs(px[2] - b) <= tol;
}

::testing::AssertionResult pixel_near(const ScreenShot &s, int x, int y, int r, int g, int b, int tol) {
    // at() does no range check, so (x, y) must lie inside the picture.
    const uint8_t *px = s.at(x, y);
    if (rgb_near(px, r, g, b, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(px[0]) << " "
                                         << int(px[1]) << " " << int(px[2]) << ", wanted " << r << " "
                                         << g << " " << b;
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ServerEnv);
    return RUN_ALL_TESTS();
}
