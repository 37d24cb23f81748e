// kit_test_control.h - what the kit's logic offers its tests alone: counts
// and stand-ins that no program calls. The files that define them include
// it; the program's headers do not.
#ifndef OTK_KIT_TEST_CONTROL_H
#define OTK_KIT_TEST_CONTROL_H

#include "alloc_hook.h"

// Installs the kit's allocator hook (otk_alloc, platform_seam.h), called
// with `user`; nullptr: the C library's memory again. The pooled objects
// and texts first go back to the hook that made them; blocks still in use
// are released later through the new hook, so it must accept them (the C
// library's memory and the tests' allocator do).
void otk_set_allocator(AllocFn fn, void *user);

// Objects currently alive (the outer window included).
long otk_live_objects(void);
// Replaces the kit's clock, for the loop and the platforms alike
// (nullptr: the monotonic clock again).
void otk_test_set_clock(double (*clock)(void));
// Start-up reads this font file instead of asking fontconfig (nullptr:
// ask fontconfig again).
void otk_test_set_font_file(const char *file);
// Forgets that the window was mapped and painted, as if no OtkUpdateCheck
// had run yet.
void otk_test_reset_loop(void);

#endif  // OTK_KIT_TEST_CONTROL_H
