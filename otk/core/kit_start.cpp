// kit_start.cpp - the kit's start-up on a platform and the shutdown at
// exit.
#include "core_private.h"
#include "font_face.h"
#include "glyph_cache.h"
#include "label_pictures.h"
#include "text_metrics.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The platform is closed at exit, its painter stopped first; the display
// is not spoken to once it has gone (that would only raise the same error
// again). A painter the display holds in the middle of a frame cannot be
// stopped: the process then ends at once with its status, running nothing
// more that the painter might be using.
static void shutdown_at_exit(int status, void *) {
    if (otk_kit.platform && !otk_kit.platform->close(!otk_kit.display_lost)) {
        fflush(stdout);
        fflush(stderr);
        _exit(status);
    }
    otk_kit.platform = nullptr;
    otk_text_images_release();
    otk_glyph_cache_release();
    otk_font_release();
    otk_object_pool_release();
}

void otk_core_start(const OtkPlatform *platform, int width, int height) {
    if (otk_kit.platform) {
        otk_error(OTK_ERROR_MISUSE, "the window is already open.");
        return;
    }
    if (width <= 0 || height <= 0 || width > OTK_WINDOW_SIZE_MAX || height > OTK_WINDOW_SIZE_MAX)
        otk_error_exit("Otk cannot make a window of %d x %d pixels.", width, height);
    // Both write their own "Error: " line when they fail.
    if (!platform->open(width, height)) exit(1);
    otk_kit.platform = platform;
    if (on_exit(shutdown_at_exit, nullptr) != 0) {
        platform->close(true);
        otk_kit.platform = nullptr;
        otk_error_exit("Otk cannot arrange its shutdown at exit.");
    }
    if (!otk_font_load(nullptr)) exit(1);
    if (!otk_glyph_cache_start()) otk_error_exit("Otk ran out of memory loading its font.");

    otk_kit.initial_width = otk_kit.width = width;
    otk_kit.initial_height = otk_kit.height = height;
    otk_text_metrics_update();
    OtkObject *outer = otk_object_new(OTK_CLASS_CONTAINER, OTK_KIND_PANEL, "OtkInitWindow");
    if (!outer) otk_error_exit("Otk ran out of memory at start-up.");
    outer->width = outer->height = 100.f;
    outer->color = otk_window_background;
    outer->scale = outer->stretch = 1.f;
    OtkOuterWindow = outer;
    otk_layout(outer);
}
