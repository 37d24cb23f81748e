#!/usr/bin/env bash
# Builds the Debian packages from a finished build (cpack -G DEB in the
# build folder: ecg-tools, libheartsim0, libheartsim-dev and, where the
# build has the Python module, python3-heartsim) and checks every one as
# Debian would:
#   1. what each holds: ecg-tools exactly both programs in /usr/bin and
#      both compressed manual pages, the library package the shared library
#      under its soname, the development package the header, the .so link,
#      heartsim.pc and heartsim(3), the Python package the module; each its
#      copyright file (DEP-5) and changelog; their fields; one version in
#      debian/changelog, project(), the packages, the manual pages' headers
#      and heartsim's help;
#   2. lintian --pedantic -I --display-experimental on all of them: any tag
#      at all fails;
#   3. the programs, the library and the module: hardened (lintian's
#      checks, and PIE, BIND_NOW and RELRO read here), stripped of .comment
#      and .note; heartsim and the library needing only libc and libm (and
#      the dynamic loader, part of the C library, where the architecture
#      needs it: arm64);
#   4. man --warnings on the manual pages: silent;
#   4b. installed into a clean root, all packages unpacked together (and
#      the build installed with cmake --install into an empty prefix): a C
#      program built with pkg-config's flags against it, run natively, and
#      `import heartsim` from it giving heartsim's signal;
#   5. reproducible: the same source built again in two fresh folders (other
#      paths for the source, through a symbolic link, and for the build;
#      the programs only; the second under faketime two hours later, and
#      with Ninja where installed, the first with Make) gives the same .deb
#      bytes as the first, and as BUILD_DIR's; on a difference diffoscope,
#      where installed, shows where (REPRODUCIBLE=no: not checked).
# Each check is a script of its own in scripts/stages/package/ (contents,
# lintian, binaries, manuals, installed, reproducible), run in that order
# once the packages are made; what they share is scripts/lib/package.sh.
# A cross build (scripts/stages/cross.sh) is checked alike: its package has the
# target's architecture, its programs run under the build's emulator, and
# the fresh builds use its toolchain file and sysroot.
#   scripts/stages/check-package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/presets.sh"
build=${1:-$(preset_dir normal)}
. "$root/scripts/lib/package.sh" "$build"
make_package "$build"
for check in contents lintian binaries manuals installed reproducible; do
  "$root/scripts/stages/package/$check.sh" "$build"
done
