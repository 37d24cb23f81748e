// x11_test_control.h - what the X11 platform offers its tests alone: no
// program calls them.
#ifndef OTK_X11_TEST_CONTROL_H
#define OTK_X11_TEST_CONTROL_H

// The frames the painter has painted and the buffer swaps it has made
// (one more than the frames for each new size) since it started.
void otk_x11_painter_counts(long *paints, long *swaps);
// Waits, at most `seconds` on the kit's clock, until the painter has
// painted every list handed over and the server has it all; false if the
// painter is not done by then.
bool otk_x11_painter_idle_within(double seconds);

// Whether the painter is painting a list at this moment.
bool otk_x11_painter_painting(void);
// In a forked child: forgets the platform the parent opened (its painter
// is not in the child), so that the child can open one of its own.
void otk_x11_test_forget_platform(void);

// Called, when set, inside every checked call (otk_x11_checked), after its
// requests, with its `failure`; a request the server refuses made there
// fails the call as a refusal of its own would.
extern void (*otk_x11_checked_hook)(const char *failure);

#endif  // OTK_X11_TEST_CONTROL_H
