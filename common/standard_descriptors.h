// standard_descriptors.h - make sure descriptors 0, 1 and 2 are open before
// a program opens anything else.
//
// A program started with one of them closed would otherwise receive that
// number for the next file or socket it opens, and everything it writes to
// standard output or error would land in that file or socket (for the
// viewer: in the X protocol stream). Each closed one gets /dev/null, so a
// closed standard output or error swallows what is written and a closed
// standard input reads as empty. Header-only and libc-only, so that the
// generator links nothing more for it.
#ifndef STANDARD_DESCRIPTORS_H
#define STANDARD_DESCRIPTORS_H

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Bit n of the result of open_standard_descriptors: descriptor n was closed.
enum : unsigned {
    STANDARD_INPUT_WAS_CLOSED = 1U << 0,
    STANDARD_OUTPUT_WAS_CLOSED = 1U << 1,
    STANDARD_ERROR_WAS_CLOSED = 1U << 2,
};

// Opens /dev/null with open_flags[n] (O_RDWR, or O_RDONLY where writes must
// fail as they would on the closed descriptor) on every closed descriptor n
// of 0, 1 and 2. Returns the mask of the ones that were closed, or -1 after
// writing one line on standard error (if that is open) when one of them
// could not be filled; the caller then ends the process.
inline int open_standard_descriptors(const int (&open_flags)[3]) noexcept {
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closed |= 1U << fd;
        int got;
        do {
            got = open("/dev/null", open_flags[fd]);
        } while (got < 0 && errno == EINTR);
        // The lower ones are open by now, so the lowest free number is fd
        // itself; the move is there only for a caller that broke that.
        if (got >= 0 && got != fd) {
            const int moved = dup2(got, fd);
            const int saved = errno;
            (void)close(got);
            errno = saved;
            got = moved;
        }
        if (got != fd) {
            const int why = errno;
            (void)fprintf(stderr,
                          "ERROR: Cannot open /dev/null in place of closed descriptor %d: %s\n", fd,
                          strerror(why));
            return -1;
        }
    }
    return static_cast<int>(closed);
}

#endif
