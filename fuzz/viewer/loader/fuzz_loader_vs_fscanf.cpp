// fuzz_loader_vs_fscanf.cpp - load_signal against the fscanf("%f") loop it
// replaced, on arbitrary bytes: the same count, the same verdict (with the
// same "stopped after N"), the same bits in every value, or an abort that
// names the difference. The loader is run on every way a text reaches it:
//   - a stream with no descriptor (fmemopen), read through fread;
//   - a stream on a descriptor (a memory file), read with read(2);
//   - pieces of several sizes, so that numbers are cut at every place;
//   - the same text failing to read at a point the bytes choose, against
//     the loop on a stream that fails at the same point.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>

#include "loader_reference.h"
#include "signal_loader.h"

namespace {

[[noreturn]] void differ(const char *path, const std::string &what) {
    fprintf(stderr, "fuzz_loader_vs_fscanf: %s: %s\n", path, what.c_str());
    abort();
}

// Runs one load with its standard error lines caught: the stream, not the
// descriptor, is swapped, so a sanitizer's report still reaches the log.
template <class Load>
void check(const char *path, const ReferenceLoad &want, Load load) {
    char *caught = nullptr;
    size_t caught_size = 0;
    FILE *lines = open_memstream(&caught, &caught_size);
    if (lines == nullptr) abort();
    FILE *saved = stderr;
    stderr = lines;
    int count = -1;
    float *store = load(&count);
    stderr = saved;
    fclose(lines);
    const std::string err(caught, caught_size);
    free(caught);

    const std::string want_err = loader_messages(want);
    if (err != want_err) differ(path, "wrote \"" + err + "\", the loop \"" + want_err + "\"");
    const bool accepted = want.verdict == LoadVerdict::ACCEPTED;
    if ((store != nullptr) != accepted)
        differ(path, "store given for a rejected text or kept back");
    const size_t n = accepted ? want.values.size() : 0;
    if (count != int(n)) differ(path, "count");
    for (size_t i = 0; i < n; i++)
        if (memcmp(&store[i], &want.values[i], sizeof(float)) != 0)
            differ(path, "bits of value " + std::to_string(i));
    release_signal(store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    FILE *f = memory_stream(text, size);
    if (f == nullptr) abort();
    const ReferenceLoad want = load_with_fscanf(f);
    fclose(f);

    check("fread", want, [&](int *count) {
        FILE *in = memory_stream(text, size);
        if (in == nullptr) abort();
        float *store = load_signal(in, count);
        fclose(in);
        return store;
    });

    check("a file's descriptor", want, [&](int *count) {
        FILE *in = descriptor_stream(text, size);
        if (in == nullptr) abort();
        float *store = load_signal(in, count);
        fclose(in);
        return store;
    });

    for (size_t piece : {1, 2, 3, 5, 8, 64}) {
        check("pieces", want, [&](int *count) {
            TextPieces p{text, size, piece, SIZE_MAX, 0};
            return load_signal_from(read_pieces, &p, count);
        });
    }

    // A read error on cue, somewhere the bytes choose.
    size_t fail_at = 0;
    for (size_t i = 0; i < size; i++) fail_at = fail_at * 31 + data[i];
    fail_at %= size + 1;
    TextPieces ref_pieces{text, size, SIZE_MAX, fail_at, 0};
    FILE *failing = open_pieces(ref_pieces);
    if (failing == nullptr) abort();
    const ReferenceLoad want_cut = load_with_fscanf(failing);
    fclose(failing);
    check("pieces failing", want_cut, [&](int *count) {
        TextPieces p{text, size, 3, fail_at, 0};
        return load_signal_from(read_pieces, &p, count);
    });
    check("fread failing", want_cut, [&](int *count) {
        TextPieces p{text, size, SIZE_MAX, fail_at, 0};
        FILE *in = open_pieces(p);
        if (in == nullptr) abort();
        float *store = load_signal(in, count);
        fclose(in);
        return store;
    });
    return 0;
}
