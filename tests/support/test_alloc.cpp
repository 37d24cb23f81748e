#include "test_alloc.h"

#include <cstdlib>
#include <unordered_map>

namespace {

long remaining = -1;  // requests still allowed; < 0: no limit
long requests = 0;
long refused = 0;

// The blocks handed out and not yet released, with their sizes. Its own
// memory comes from the C++ allocator, never from a module's hook.
std::unordered_map<void *, size_t> &blocks() {
    static auto *table = new std::unordered_map<void *, size_t>();
    return *table;
}
size_t bytes_out = 0;
std::string faults;

int user_tag;  // its address is the user data test_alloc expects

void fault(const char *what, size_t told, size_t real) {
    faults += std::string(what) + " (" + std::to_string(told) + " for " + std::to_string(real) +
              " bytes); ";
}

// The table's entry for ptr (end() for an earlier hook's block), after
// checking the old size the caller brought.
std::unordered_map<void *, size_t>::iterator entry(void *ptr, size_t old_size) {
    auto it = blocks().find(ptr);
    if (it != blocks().end() && it->second != old_size)
        fault("wrong old size", old_size, it->second);
    return it;
}

void forget(std::unordered_map<void *, size_t>::iterator it) {
    if (it == blocks().end()) return;
    bytes_out -= it->second;
    blocks().erase(it);
}

}  // namespace

void *test_alloc_user(void) { return &user_tag; }

void *test_alloc(void *user, void *ptr, size_t old_size, size_t new_size) {
    if (user != &user_tag) faults += "wrong user data; ";
    if (ptr == nullptr && old_size != 0) fault("old size of no block", old_size, 0);
    const auto it = ptr != nullptr ? entry(ptr, old_size) : blocks().end();
    if (new_size == 0) {
        forget(it);
        std::free(ptr);
        return nullptr;
    }
    ++requests;
    if (remaining == 0) {
        ++refused;
        return nullptr;
    }
    if (remaining > 0) --remaining;
    void *block = std::realloc(ptr, new_size);
    if (block == nullptr) return nullptr;
    forget(it);
    blocks()[block] = new_size;
    bytes_out += new_size;
    return block;
}

void test_alloc_fail_after(long n) {
    remaining = n < 0 ? -1 : n;
    requests = 0;
    refused = 0;
}

long test_alloc_requests(void) { return requests; }
long test_alloc_refused(void) { return refused; }

std::string test_alloc_leaks(void) {
    std::string report = faults;
    faults.clear();
    if (!blocks().empty())
        report += std::to_string(blocks().size()) + " blocks of " + std::to_string(bytes_out) +
                  " bytes outstanding";
    return report;
}
