// loader_floor.cpp - the least a loader of the signal text can do, as the
// yardstick of load_signal: every number converted with std::from_chars
// into a float store that doubles from 128, with no check of the text's
// syntax beyond what from_chars does and nothing written but the count.
//
//   loader_floor PATH   the file mapped into memory whole
//   loader_floor        standard input (a pipe) read in large blocks; the
//                       number a block cuts is moved to the front of the next
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

float *store = nullptr;
size_t count = 0, capacity = 0;

void add(float v) {
    if (count == capacity) {
        capacity = capacity ? capacity * 2 : 128;
        store = static_cast<float *>(realloc(store, capacity * sizeof(float)));
        if (store == nullptr) {
            fprintf(stderr, "loader_floor: out of memory\n");
            exit(1);
        }
    }
    store[count++] = v;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Converts the numbers of [p, end) and returns where the last complete one
// ended: the rest may be a number cut by the end of the block (all of it
// when at_end is false).
const char *convert(const char *p, const char *end, bool at_end) {
    for (;;) {
        while (p < end && is_space(*p)) ++p;
        if (p == end) return p;
        float v;
        const auto [stop, ec] = std::from_chars(p + (*p == '+'), end, v);
        // A number cut by the block's end is read again with the next
        // block; near the end, so is one that failed (a sign, a point).
        if (!at_end && (stop == end || (ec != std::errc() && end - p < 64))) return p;
        if (ec != std::errc() || stop == p) {
            fprintf(stderr, "loader_floor: not a number at byte %td of a block\n", stop - p);
            exit(1);
        }
        add(v);
        p = stop;
    }
}

void load_mapped(const char *path) {
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        fprintf(stderr, "loader_floor: %s: %s\n", path, strerror(errno));
        exit(1);
    }
    if (st.st_size == 0) return;
    void *map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
        fprintf(stderr, "loader_floor: mmap: %s\n", strerror(errno));
        exit(1);
    }
    const char *text = static_cast<const char *>(map);
    convert(text, text + st.st_size, true);
}

void load_pipe() {
    enum { BLOCK = 1 << 18 };
    static char buf[BLOCK];
    size_t held = 0;
    for (;;) {
        const ssize_t n = read(0, buf + held, BLOCK - held);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fprintf(stderr, "loader_floor: read: %s\n", strerror(errno));
            exit(1);
        }
        const char *end = buf + held + n;
        const char *rest = convert(buf, end, n == 0);
        if (n == 0) return;
        held = size_t(end - rest);
        if (held == BLOCK) {
            fprintf(stderr, "loader_floor: a number longer than a block\n");
            exit(1);
        }
        memmove(buf, rest, held);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1)
        load_mapped(argv[1]);
    else
        load_pipe();
    fprintf(stderr, "loader_floor: %zu values\n", count);
    free(store);
    return 0;
}
