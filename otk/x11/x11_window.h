// x11_window.h - the platform's window (x11_window.cpp) and its events
// (x11_events.cpp).
#ifndef OTK_X11_WINDOW_H
#define OTK_X11_WINDOW_H

#include <cstddef>

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------

// Takes the window's title and class from the program's name: the last
// component of argv[0], else the name the process was started under, else
// the kit's own ("Otk"). Called before the window is created.
void otk_x11_set_program_name(int argc, char **argv);
// The window's class for the name `name`: the name with its first letter
// in capitals, into cls (at most `size` - 1 bytes and the NUL).
void otk_x11_class_name(const char *name, char *cls, size_t size);
// Creates the (unmapped) window on otk_x11.visual. On failure writes an
// "Error: X11: ..." line and returns false.
bool otk_x11_create_window(int width, int height);
// Maps the window and waits, at most about a second on the kit's clock,
// until it is mapped.
void otk_x11_map_window(void);
void otk_x11_destroy_window(void);

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void otk_x11_poll_events(void);

#endif  // OTK_X11_WINDOW_H
