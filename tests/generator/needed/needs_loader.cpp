// needs_loader.cpp - a program that names the dynamic loader as NEEDED, as
// heartsim does on arm64 (there the stack protector's guard lives in the
// loader): it reads a variable the loader defines.
#include <cstdio>

extern "C" void *__libc_stack_end;

int main() { return std::printf("%d\n", __libc_stack_end != nullptr) < 0; }
