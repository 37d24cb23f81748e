// kit_state.cpp - the kit's process-wide state and the outer window, which
// every part of the logic reads; a file of its own, so that start-up, the
// objects and the text all build on it and none of them on another.
#include "core_private.h"

OtkKitState otk_kit;
OtkObject *OtkOuterWindow = nullptr;

void otk_window_size(int *width, int *height) {
    if (width) *width = otk_kit.width;
    if (height) *height = otk_kit.height;
}
