// main.cpp - entry of the heartsim program (see heartsim.cpp).
#include "heartsim_cli.h"

int main(int argc, char** argv) { return heartsim_main(argc, argv); }
