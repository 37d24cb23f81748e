// loader_reference.h - what load_signal must match, for its tests and its
// differential fuzz target: the loop of fscanf(in, "%f", &value) the loader
// once was, with the C library's own reading and conversion, the lines
// load_signal writes for each outcome, and texts that arrive in pieces or
// fail to read on cue, for the loader and for that loop alike.
#ifndef LOADER_REFERENCE_H
#define LOADER_REFERENCE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// The bytes as a stream in memory. fmemopen of an empty buffer is refused
// by some C libraries; /dev/null reads the same.
inline FILE *memory_stream(const char *data, size_t size) {
    return size ? fmemopen(const_cast<char *>(data), size, "r") : fopen("/dev/null", "r");
}

// The bytes in a memory file, read as a stream on its descriptor; nullptr
// when that cannot be had.
inline FILE *descriptor_stream(const char *data, size_t size) {
    const int fd = memfd_create("text", 0);
    if (fd < 0) return nullptr;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    FILE *f = done == size && lseek(fd, 0, SEEK_SET) == 0 ? fdopen(fd, "r") : nullptr;
    if (f == nullptr) close(fd);
    return f;
}

enum class LoadVerdict { ACCEPTED, NOT_NUMBERS, READ_ERROR };

struct ReferenceLoad {
    std::vector<float> values;  // every value read, also those of a rejected text
    LoadVerdict verdict;
};

inline ReferenceLoad load_with_fscanf(FILE *in) {
    ReferenceLoad r{{}, LoadVerdict::ACCEPTED};
    if (feof(in)) return r;
    for (;;) {
        float v;
        const int got = fscanf(in, "%f", &v);
        if (got == 1) {
            r.values.push_back(v);
            if (feof(in)) break;
        } else {
            // End of input is the normal end only when the stream says so.
            if (got != EOF)
                r.verdict = LoadVerdict::NOT_NUMBERS;
            else if (ferror(in) || !feof(in))
                r.verdict = LoadVerdict::READ_ERROR;
            break;
        }
    }
    return r;
}

// Standard error of load_signal for that outcome.
inline std::string loader_messages(const ReferenceLoad &r) {
    const int n = r.verdict == LoadVerdict::ACCEPTED ? int(r.values.size()) : 0;
    std::string s = "DEBUG: Loaded signal size: " + std::to_string(n) + "\n";
    const std::string after = " (stopped after " + std::to_string(r.values.size()) + " values)\n";
    if (r.verdict == LoadVerdict::NOT_NUMBERS) s += "ERROR: Input is not a list of numbers" + after;
    if (r.verdict == LoadVerdict::READ_ERROR) s += "ERROR: Cannot read the input" + after;
    return s;
}

// A text handed over in pieces of one size that fails for good once
// fail_at bytes are read (fail_at beyond the text: it never fails).
struct TextPieces {
    const char *data;
    size_t size;
    size_t piece;
    size_t fail_at;
    size_t at;
};

// A SignalReadFn over TextPieces.
inline long read_pieces(void *source, char *buf, size_t n) {
    auto *t = static_cast<TextPieces *>(source);
    if (t->at >= t->fail_at) return -1;
    const size_t take = std::min({n, t->piece, t->size - t->at, t->fail_at - t->at});
    memcpy(buf, t->data + t->at, take);
    t->at += take;
    return long(take);
}

// A stream over TextPieces, with no descriptor; nullptr if none can be made.
inline FILE *open_pieces(TextPieces &t) {
    cookie_io_functions_t io{};
    io.read = [](void *cookie, char *buf, size_t n) -> ssize_t {
        return read_pieces(cookie, buf, n);
    };
    return fopencookie(&t, "r", io);
}

#endif
