// main.cpp - entry of the heartsim program (see heartsim.cpp).
#include <fcntl.h>

#include "heartsim_cli.h"
#include "standard_descriptors.h"

int main(int argc, char **argv) {
    // A closed standard output gets /dev/null read-only: writing the signal
    // there fails as it would on the closed descriptor (EBADF), so the run
    // takes its write-error path (status 101) like on a full disk, instead of
    // reporting success for a signal that went nowhere. Standard input and
    // error get it read-write: nothing is read, and lost messages are no
    // failure.
    static const int open_flags[3] = {O_RDWR, O_RDONLY, O_RDWR};
    if (open_standard_descriptors(open_flags) < 0) return 1;
    return heartsim_main(argc, argv);
}
