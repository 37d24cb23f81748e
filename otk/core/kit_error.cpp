// kit_error.cpp - the one report path of the kit and its gadgets: the
// installable handler, its default, and the kit's printf-style front end.
//
// A file of its own: the platform tests link it without the loop, whose
// event interface they replace with their own.
#include "core_private.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static void write_report(void * /*user*/, OtkErrorKind kind, OtkReportOrigin /*origin*/,
                         const char *line) {
    if (kind == OTK_ERROR_LOST_DISPLAY) {
        // What standard output still holds was written before the loss.
        fflush(stdout);
        fprintf(stderr, "%s\n", line);
        return;
    }
    // The stream's lock keeps the line in one piece among other threads'
    // output; it is flushed at once so that it comes out before anything
    // written afterwards on another descriptor, and before an exit.
    flockfile(stdout);
    fputs(line, stdout);
    fputc('\n', stdout);
    funlockfile(stdout);
    fflush(stdout);
}

static OtkReportHandler report_handler = write_report;
static void *report_user = nullptr;

void OtkSetReportHandler(OtkReportHandler handler, void *user) {
    report_handler = handler ? handler : write_report;
    report_user = handler ? user : nullptr;
}

void OtkReport(OtkErrorKind kind, OtkReportOrigin origin, const char *line) {
    report_handler(report_user, kind, origin, line);
}

static void report_formatted(OtkErrorKind kind, const char *format, va_list ap) {
    const char *prefix = kind == OTK_ERROR_MISUSE ? "Otk Error: " : "Error: ";
    const size_t head = strlen(prefix);
    // Lines are short; one naming a long file name takes a block of the
    // kit's memory, and without one it is reported cut short.
    char small[256];
    va_list again;
    va_copy(again, ap);
    memcpy(small, prefix, head + 1);
    const int n = vsnprintf(small + head, sizeof small - head, format, ap);
    char *line = small;
    if (n >= 0 && size_t(n) >= sizeof small - head) {
        if (auto *big = static_cast<char *>(otk_alloc(nullptr, head + size_t(n) + 1))) {
            memcpy(big, prefix, head + 1);
            vsnprintf(big + head, size_t(n) + 1, format, again);
            line = big;
        }
    }
    va_end(again);
    if (n < 0) small[head] = '\0';
    OtkReport(kind, OTK_FROM_KIT, line);
    if (line != small) otk_alloc(line, 0);
}

void otk_error(OtkErrorKind kind, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    report_formatted(kind, format, ap);
    va_end(ap);
}

void otk_error_exit(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    report_formatted(OTK_ERROR_FAILURE, format, ap);
    va_end(ap);
    exit(1);
}
