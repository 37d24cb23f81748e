#include "text_checks.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string stdout_of(const std::function<void()> &action) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

uint64_t fnv1a(const std::string &text) {
    uint64_t h = 0xcbf29ce484222325u;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3u;
    return h;
}
