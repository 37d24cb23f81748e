// wavescope_test_control.h - what draw_signal offers its tests alone: the
// pause between frames, which the program itself never changes.
#ifndef WAVESCOPE_TEST_CONTROL_H
#define WAVESCOPE_TEST_CONTROL_H

#include <sys/types.h>

// The pause between frames, with usleep semantics.
extern int (*wavescope_pause)(useconds_t usec);

#endif
