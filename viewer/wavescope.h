// wavescope.h - the viewer's own unit: loading a signal text and showing it
// as a scrolling strip chart through the kit wrapper (xwin_otk_plot.h).
#ifndef WAVESCOPE_H
#define WAVESCOPE_H

#include <cstddef>
#include <cstdio>
#include <sys/types.h>

// Exit status of a text that is not a list of numbers (or cannot be read).
enum { WAVESCOPE_EXIT_REJECTED = 101 };

// Reads `in` to its end: white-space separated numbers as "%f" reads them,
// held in single precision. Always sets *count. Returns the store (release
// it with free; count may be 0 for a text with no numbers), or nullptr when
// the text was rejected: a token that is not a number, or a read error.
// Writes "DEBUG: Loaded signal size: %d" and, on rejection, one "ERROR: "
// line to standard error. A failed allocation ends the process through
// my_assert (lines 104 and 108).
float *load_signal(FILE *in, int *count);

// Runs the whole animation of values[0 .. count-1] (count > 0): a window of
// at most 1024 samples slid one sample per frame, 5 ms apart. Returns 0.
int draw_signal(const float *values, int count);

// Test seams, never changed by the program itself.
// The store's allocator: realloc semantics (a null pointer allocates).
extern void *(*wavescope_realloc)(void *ptr, size_t size);
// The pause between frames: usleep semantics.
extern int (*wavescope_pause)(useconds_t usec);

#endif
