// fuzz_arguments.cpp - arbitrary argument vectors through the argument scan.
//
// The input is split at zero bytes into arguments after the program name.
// The scan must agree with a plain restatement of the rules (first "-h"
// wins, a "-f" without a following word ends the scan, the last "-f" path
// is kept, "-v" and "r"/"-r" set their flags) and its path must point at
// the argument after a "-f".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "heartsim_cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The words are the input itself, cut at its zero bytes: one copy with a
    // terminator after the last word, so that no word is copied again.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::vector<const char *> argv = {"heartsim"};
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\0') {
            argv.push_back(&text[start]);
            start = i + 1;
        }
    }
    if (start < size) argv.push_back(&text[start]);  // a last word with no zero after it
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);

    HeartsimOptions got;
    HeartsimAction action = scan_arguments(argc, argv.data(), &got);

    HeartsimAction want = HEARTSIM_GENERATE;
    bool verbose = false;
    bool randomize = false;
    int path = -1;
    for (int i = 1; i < argc && want == HEARTSIM_GENERATE; ++i) {
        const char *w = argv[i];
        if (std::strcmp(w, "-h") == 0) {
            want = HEARTSIM_HELP;
        } else if (std::strcmp(w, "-v") == 0) {
            verbose = true;
        } else if (std::strcmp(w, "r") == 0 || std::strcmp(w, "-r") == 0) {
            randomize = true;
        } else if (std::strcmp(w, "-f") == 0) {
            if (i + 1 == argc) {
                want = HEARTSIM_MISSING_FILENAME;
            } else {
                path = ++i;
            }
        }
    }
    if (action != want) std::abort();
    if (want == HEARTSIM_GENERATE) {
        if (got.verbose != verbose || got.randomize != randomize) std::abort();
        if (path < 0 ? got.output_path != nullptr : got.output_path != argv[path]) std::abort();
    }
    return 0;
}
