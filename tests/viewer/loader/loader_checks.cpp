// loader_checks.cpp - the runs of loader_checks.h.
#include "loader_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include <unistd.h>

#include "float_bits.h"
#include "signal_loader.h"

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
// without a stream the result is a default ReferenceLoad.
ReferenceLoad fscanf_load(const std::string &text) {
    FILE *f = memory_stream(text.data(), text.size());
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return {};
    ReferenceLoad r = load_with_fscanf(f);
    fclose(f);
    return r;
}

FILE *descriptor_stream(const std::string &text) {
    return descriptor_stream(text.data(), text.size());
}

// The thread keeps a reference to `text`, so the string must outlive it. On a nullptr return
// *writer is left as it was and there is nothing to join.
FILE *pipe_stream(const std::string &text, std::thread *writer) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    FILE *f = fdopen(fds[0], "r");
    if (f == nullptr) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    *writer = std::thread([&text, fd = fds[1]] {
        size_t done = 0;
        // Sizes run 1, 4, 13, 40, 121 and so on; the remainder keeps them at 100003 or less, and
        // the + 1 keeps them from reaching 0.
        for (size_t piece = 1; done < text.size(); piece = piece * 3 % 100003 + 1) {
            const ssize_t n = write(fd, text.data() + done, std::min(piece, text.size() - done));
            if (n <= 0) break;
            done += size_t(n);
        }
        // The reader sees end of file only once this end is closed.
        close(fd);
    });
    return f;
}

void expect_like_fscanf(const ReferenceLoad &want, const std::string &how,
                        const std::function<float *(int *)> &load) {
    SCOPED_TRACE(how);
    // Starts at a value no load should leave, so a loader that never sets the count fails the
    // checks below.
    int count = -1;
    testing::internal::CaptureStderr();
    float *store = load(&count);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, loader_messages(want));
    const bool accepted = want.verdict == LoadVerdict::ACCEPTED;
    EXPECT_EQ(store != nullptr, accepted);
    // Values are compared only when both sides accepted; a disagreement has already been reported
    // above.
    if (store != nullptr && accepted) {
        EXPECT_EQ(count, int(want.values.size()));
        for (int i = 0; i < count && i < int(want.values.size()); i++) {
            const testing::AssertionResult same =
                float_bits_equal("the loader's value", "the loop's", store[i], want.values[i]);
            if (!same) {
                ADD_FAILURE() << "value " << i << ": " << same.message();
                // One differing value is enough: a shifted text could otherwise report millions.
                break;
            }
        }
    } else {
        EXPECT_EQ(count, 0);
    }
    release_signal(store);
}

void expect_every_way_like_fscanf(const std::string &text, bool every_cut) {
    const ReferenceLoad want = fscanf_load(text);
    expect_like_fscanf(want, "a stream with no descriptor", [&](int *count) {
        FILE *f = memory_stream(text.data(), text.size());
        float *store = f ? load_signal(f, count) : nullptr;
        if (f) fclose(f);
        return store;
    });
    expect_like_fscanf(want, "a descriptor", [&](int *count) {
        FILE *f = descriptor_stream(text);
        float *store = f ? load_signal(f, count) : nullptr;
        if (f) fclose(f);
        return store;
    });
    expect_like_fscanf(want, "a pipe", [&](int *count) {
        std::thread writer;
        FILE *f = pipe_stream(text, &writer);
        float *store = f ? load_signal(f, count) : nullptr;
        if (f) {
            // A rejected text is not read to its end: let the writer finish.
            char drain[4096];
            while (fread(drain, 1, sizeof drain, f) > 0) {
            }
            // Closing before the drain could leave the writer writing to a pipe with no reader,
            // which raises SIGPIPE and by default ends the whole test process.
            fclose(f);
            writer.join();
        }
        return store;
    });
    // Builds a loader that gets `text` as a head of `first` bytes and a tail in pieces of `rest`.
    // Both sizes are captured by value, as the parameters are gone by the time the returned lambda
    // runs.
    auto in_pieces = [&](size_t first, size_t rest) {
        // The first piece, then pieces of `rest` bytes.
        return [&, first, rest](int *count) {
            struct Source {
                TextPieces head, tail;
            } s{{text.data(), std::min(first, text.size()), SIZE_MAX, SIZE_MAX, 0},
                {text.data() + std::min(first, text.size()),
                 text.size() - std::min(first, text.size()), rest, SIZE_MAX, 0}};
            // Captures nothing and finds its state through `source`. A read never joins head and
            // tail, so the cut stays where it was put: "12 3" with a head of 1 arrives as "1" and
            // then "2 3", and must still load as 12 and 3.
            auto read_both = [](void *source, char *buf, size_t n) -> long {
                auto *both = static_cast<Source *>(source);
                if (both->head.at < both->head.size) return read_pieces(&both->head, buf, n);
                return read_pieces(&both->tail, buf, n);
            };
            return load_signal_from(read_both, &s, count);
        };
    };
    const bool big = text.size() > 100000;
    for (size_t piece : big ? std::vector<size_t>{4093, 65537} : std::vector<size_t>{1, 2, 3, 7})
        expect_like_fscanf(want, "pieces of " + std::to_string(piece), in_pieces(0, piece));
    // A text of n bytes takes n - 1 full loads, so the cost grows with the square of its length;
    // texts of 0 or 1 byte have no cut.
    if (every_cut)
        for (size_t cut = 1; cut < text.size(); cut++)
            expect_like_fscanf(want, "cut at " + std::to_string(cut), in_pieces(cut, SIZE_MAX));
}
