// recorded_reports.h - the kit's and the gadget's reports as a test sees
// them: a recording handler in place of the default. A header only, like
// headless_kit.h: a program that uses it links otk_core.
#ifndef TESTS_SUPPORT_RECORDED_REPORTS_H
#define TESTS_SUPPORT_RECORDED_REPORTS_H

#include "otk.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct Report {
    OtkErrorKind kind;
    std::string line;
    OtkReportOrigin origin = OTK_FROM_KIT;
    bool operator==(const Report &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Report &r) {
    static const char *const kinds[] = {"misuse", "failure", "lost display", "warning"};
    static const char *const origins[] = {"kit", "gadget"};
    return os << "{" << (unsigned(r.kind) < 4 ? kinds[r.kind] : "?") << " from "
              << (unsigned(r.origin) < 2 ? origins[r.origin] : "?") << ", \"" << r.line << "\"}";
}

// The reports `action` makes, in order; the default handler is back when
// it returns.
inline std::vector<Report> reports_of(const std::function<void()> &action) {
    std::vector<Report> got;
    OtkSetReportHandler(
        [](void *user, OtkErrorKind kind, OtkReportOrigin origin, const char *line) {
            static_cast<std::vector<Report> *>(user)->push_back({kind, line, origin});
        },
        &got);
    action();
    OtkSetReportHandler(nullptr, nullptr);
    return got;
}

// For a child that ends the process: from now on each report is written
// on standard error as "<kind number>: <line>", so that the parent sees
// the kind and the text, and that nothing went to standard output.
inline void report_on_stderr() {
    OtkSetReportHandler(
        [](void *, OtkErrorKind kind, OtkReportOrigin, const char *line) {
            std::fprintf(stderr, "%u: %s\n", unsigned(kind), line);
        },
        nullptr);
}

#endif
