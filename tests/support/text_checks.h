// text_checks.h - what tests compare output with: the text a call writes
// on standard output, and a digest that stands for a long text.
#ifndef TESTS_SUPPORT_TEXT_CHECKS_H
#define TESTS_SUPPORT_TEXT_CHECKS_H

#include <cstdint>
#include <functional>
#include <string>

// What `action` writes on standard output (flushed before and after).
std::string stdout_of(const std::function<void()> &action);

// The whole contents of the file at `path` ("" when it cannot be read).
std::string file_text(const std::string &path);

// The 64-bit FNV-1a digest of `text`.
uint64_t fnv1a(const std::string &text);

#endif
