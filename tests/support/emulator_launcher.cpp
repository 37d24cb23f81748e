// emulator_launcher.cpp - a program of the build machine that stands in
// for a program of the target in a cross build's tests: it runs that
// program under the build's emulator, with the arguments it was given and
// under the name it was started by (argv[0], which a test gives as the
// path of this launcher, named as the program is), so that the program
// sees what it would see natively. It opens nothing and needs no shell,
// so a test may start it with its standard descriptors closed and no
// descriptor left to open; whatever it is started with, the emulator
// inherits.
// Built with the build machine's compiler (tests/CMakeLists.txt), which
// gives it launcher_words.h: LAUNCH_EMULATOR, the emulator's command as a
// list of C strings, LAUNCH_ARGV0_OPTION, the emulator's option that sets
// the program's argv[0], and LAUNCH_PROGRAM, the target's program.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "launcher_words.h"

namespace {

void report(const char *what, int error) {
    const char *parts[] = {"launcher: ", what, ": ", std::strerror(error), "\n"};
    for (const char *part : parts) {
        const size_t size = std::strlen(part);
        if (write(2, part, size) != ssize_t(size)) break;
    }
}

}  // namespace

int main(int argc, char **argv) {
    static const char *const emulator[] = {LAUNCH_EMULATOR};
    constexpr size_t WORDS = sizeof emulator / sizeof emulator[0];
    // The emulator's words, the argv[0] option and its value, the program,
    // the arguments after argv[0], and the closing null.
    const size_t count = WORDS + 3 + size_t(argc > 1 ? argc - 1 : 0) + 1;
    auto **args = static_cast<const char **>(std::calloc(count, sizeof(char *)));
    if (args == nullptr) {
        report("cannot hold the emulator's arguments", ENOMEM);
        return 127;
    }
    size_t n = 0;
    for (const char *word : emulator) args[n++] = word;
    args[n++] = LAUNCH_ARGV0_OPTION;
    args[n++] = (argc > 0 && argv[0] != nullptr) ? argv[0] : LAUNCH_PROGRAM;
    args[n++] = LAUNCH_PROGRAM;
    for (int i = 1; i < argc; ++i) args[n++] = argv[i];
    args[n] = nullptr;
    execv(args[0], const_cast<char *const *>(args));
    report(args[0], errno);
    return 127;
}
