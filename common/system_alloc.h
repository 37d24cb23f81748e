// system_alloc.h - the default behind the modules' allocator hooks.
//
// A hook has realloc's contract with one difference: a size of 0 always
// releases and returns nullptr. realloc itself would not do as the
// default, since realloc(nullptr, 0) may hand out a block.
#ifndef SYSTEM_ALLOC_H
#define SYSTEM_ALLOC_H

#include <cstddef>
#include <cstdlib>

inline void *system_alloc(void *ptr, size_t size) noexcept {
    if (size == 0) {
        std::free(ptr);
        return nullptr;
    }
    return std::realloc(ptr, size);
}

#endif
