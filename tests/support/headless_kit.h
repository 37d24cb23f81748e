// headless_kit.h - the kit on its null platform, started once per test
// program. A header only: test_support itself does not link the kit, so
// that tests of the generator stay free of it; a program that calls this
// links otk_core.
#ifndef TESTS_SUPPORT_HEADLESS_KIT_H
#define TESTS_SUPPORT_HEADLESS_KIT_H

#include "otk.h"

// Starts the headless kit (640 x 480) the first time it is called.
inline void headless_kit() {
    static const bool started = (OtkInitHeadless(640, 480), true);
    (void)started;
}

#endif
