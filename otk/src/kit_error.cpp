// kit_error.cpp - the kit's one way of writing an error line, shared by the
// logic and every platform.
//
// A file of its own: the platform tests link it without the loop, whose
// event interface they replace with their own.
#include "platform_seam.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

static void write_line(OtkErrorKind kind, const char *format, va_list ap) {
    // The stream's lock keeps the line in one piece among other threads'
    // output; it is flushed at once so that it comes out before anything
    // written afterwards on another descriptor, and before an exit.
    flockfile(stdout);
    fputs(kind == OTK_ERROR_MISUSE ? "Otk Error: " : "Error: ", stdout);
    vfprintf(stdout, format, ap);
    fputc('\n', stdout);
    funlockfile(stdout);
    fflush(stdout);
}

void otk_error(OtkErrorKind kind, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    write_line(kind, format, ap);
    va_end(ap);
}

void otk_error_exit(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    write_line(OTK_ERROR_FAILURE, format, ap);
    va_end(ap);
    exit(1);
}
