// replay_main.cpp - main() of a fuzz target built as a plain program: every
// file in the folders (or the files) named on the command line is handed
// to LLVMFuzzerTestOneInput once, in name order, in a buffer of exactly its
// size, so that the normal and sanitizer builds check the corpus without
// libFuzzer. A fault in the target ends the run as it would the fuzzer's;
// a folder with no inputs is an error, so that a moved corpus is noticed.
//
//   <target>_replay CORPUS...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Optional in a target, as with libFuzzer.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// The regular files at `path` (itself, or those in the folder), sorted.
bool inputs_at(const fs::path &path, std::vector<fs::path> &out) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        out.push_back(path);
        return true;
    }
    std::vector<fs::path> found;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) found.push_back(it->path());
    if (ec || found.empty()) {
        std::fprintf(stderr, "replay: no inputs at %s%s%s\n", path.c_str(), ec ? ": " : "",
                     ec ? ec.message().c_str() : "");
        return false;
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

// The whole file in a buffer of exactly its size (a fresh one for an
// empty file), so that a read past the end is caught by the sanitizer.
bool read_input(const fs::path &path, std::unique_ptr<uint8_t[]> &data, size_t &size) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool ok = !std::ferror(f);
    if (std::fclose(f) != 0 || !ok) return false;
    size = bytes.size();
    data.reset(new (std::nothrow) uint8_t[size]);
    if (data == nullptr) return false;
    std::copy(bytes.begin(), bytes.end(), data.get());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS...\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
        if (!inputs_at(argv[i], inputs)) return 1;
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    for (const fs::path &path : inputs) {
        std::unique_ptr<uint8_t[]> data;
        size_t size = 0;
        if (!read_input(path, data, size)) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), size);
        LLVMFuzzerTestOneInput(data.get(), size);
    }
    std::fprintf(stderr, "replay: %zu inputs\n", inputs.size());
    return 0;
}
