// needs_cxx_runtime.cpp - a program that needs the shared C++ runtime: a
// library beyond the C library, its mathematics library and the loader.
#include <cstdio>
#include <string>

int main(int argc, char **) { return std::printf("%zu\n", std::string(argc, 'x').size()) < 0; }
