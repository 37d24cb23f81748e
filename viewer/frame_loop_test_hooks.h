// frame_loop_test_hooks.h - what draw_signal offers its tests alone: the
// pause between frames, which the program itself never changes.
#ifndef FRAME_LOOP_TEST_HOOKS_H
#define FRAME_LOOP_TEST_HOOKS_H

#include <sys/types.h>

// The pause between frames, with usleep semantics.
extern int (*wavescope_pause)(useconds_t usec);

#endif
