// alloc_hook.h - the one allocator hook type of every module (the generator's
// vectors, the loader's store, the plot gadget, the kit), and its default.
//
// A hook is called as fn(user, ptr, old_size, new_size), where `user` is
// the pointer given with it to the module's setter:
//   fn(user, nullptr, 0, n)  a new block of n bytes, or nullptr
//   fn(user, p, old, n)      p (of old bytes) resized to n, or nullptr with
//                            p untouched
//   fn(user, p, old, 0)      p released; returns nullptr
// `old` is always the size the block was last given, so a hook needs no
// table of its own to know what it has handed out. Header-only and
// libc-only, so that the generator links nothing more for it.
#ifndef ALLOC_HOOK_H
#define ALLOC_HOOK_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using AllocFn = void *(*)(void *user, void *ptr, size_t old_size, size_t new_size);

// The C library's memory. realloc alone would not do: realloc(nullptr, 0)
// may hand out a block, where the hook's contract says a size of 0 gives
// none.
inline void *system_alloc(void * /*user*/, void *ptr, size_t /*old_size*/,
                          size_t new_size) noexcept {
    if (new_size == 0) {
        std::free(ptr);
        return nullptr;
    }
    return std::realloc(ptr, new_size);
}

// A module's installed hook. Its blocks carry their size in a header in
// front of them, so that the module's callers, which release a block
// without saying how large it is, still give the hook each block's true
// old size. The header keeps the caller's part aligned for any type.
struct AllocHook {
    AllocFn fn = system_alloc;
    void *user = nullptr;

    static constexpr size_t HEADER = alignof(std::max_align_t);

    // nullptr installs system_alloc again (and drops `user`).
    void install(AllocFn hook, void *hook_user) noexcept {
        fn = hook != nullptr ? hook : system_alloc;
        user = hook != nullptr ? hook_user : nullptr;
    }

    // realloc's contract on the caller's side: resize(nullptr, n) a new
    // block, resize(p, n) p resized (nullptr with p untouched when the hook
    // refuses), resize(p, 0) p released, returning nullptr. A block must be
    // resized and released through the hook it was taken from, or through
    // one that accepts that hook's blocks.
    void *resize(void *ptr, size_t size) const noexcept {
        unsigned char *base = nullptr;
        size_t old_size = 0;
        if (ptr != nullptr) {
            base = static_cast<unsigned char *>(ptr) - HEADER;
            std::memcpy(&old_size, base, sizeof old_size);
            old_size += HEADER;
        }
        if (size == 0) {
            if (base != nullptr) fn(user, base, old_size, 0);
            return nullptr;
        }
        if (size > SIZE_MAX - HEADER) return nullptr;
        auto *block = static_cast<unsigned char *>(fn(user, base, old_size, size + HEADER));
        if (block == nullptr) return nullptr;
        std::memcpy(block, &size, sizeof size);
        return block + HEADER;
    }
};

#endif
