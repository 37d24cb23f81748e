/*
 * Captures what a callback prints on standard output, reads files whole and hashes text, so that
 * tests can compare output directly or by digest.
 */
#include "text_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

std::string stdout_of(const std::function<void()> &action) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

uint64_t fnv1a(const std::string &text) {
    uint64_t h = 0xcbf29ce484222325u;
    // The unsigned char keeps bytes above 127 from being sign-extended into the upper bits of h.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3u;
    return h;
}

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
