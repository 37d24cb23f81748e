#!/usr/bin/env bash
# installed.sh - a check of a finished build's packages: a C program
# built with pkg-config's flags against the packages and against an
# installed prefix, and the module imported.
# scripts/stages/check-package.sh makes the packages and runs every check.
#   scripts/stages/package/installed.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/lib/package.sh" "$1"
require_packages
unpack_all

# 4b. Installed into a clean root: the packages unpacked together,
# and the build installed into an empty prefix. A C program is built with
# pkg-config's flags against each and run (natively: a cross build's
# program is only built), and the module imported (natively).
installed=$(mktemp -d)
trap 'rm -rf "$unpacked" "$installed"' EXIT
cmake --install "$build" --prefix "$installed/prefix" > "$installed/install.log" 2>&1 \
  || { cat "$installed/install.log" >&2; fail "cmake --install into an empty prefix failed"; }
# The build's own C compiler, as the build calls it (a toolchain file
# names it outside the cache; clang takes its target).
IFS=';' read -r -a c_compiler <<< "$(cache ECG_C_COMPILER_COMMAND)"
[ ${#c_compiler[@]} -gt 0 ] && [ -n "${c_compiler[0]}" ] || fail "the build names no C compiler"
expected_head=$($emulator "$unpacked/usr/bin/heartsim" | sed -n 1,5p)
for tree in "$unpacked/usr" "$installed/prefix"; do
  pcdir="$tree/lib/$multiarch/pkgconfig"
  if [ "$tree" = "$unpacked/usr" ]; then
    flags=$(PKG_CONFIG_SYSROOT_DIR="$unpacked" PKG_CONFIG_LIBDIR="$pcdir" pkg-config --cflags --libs heartsim)
  else
    flags=$(PKG_CONFIG_LIBDIR="$pcdir" pkg-config --cflags --libs heartsim)
  fi || fail "pkg-config --cflags --libs heartsim fails in $tree"
  # shellcheck disable=SC2086
  "${c_compiler[@]}" -std=c99 -Wall -Werror -o "$installed/c_interface" "$root/tests/generator/c_interface.c" $flags \
    || fail "a C program does not build against $tree with '$flags'"
  if [ -z "$emulator" ]; then
    LD_LIBRARY_PATH="$tree/lib/$multiarch" "$installed/c_interface" || fail "the C program fails against $tree"
    [ -z "$module" ] || {
      head=$(PYTHONPATH="$tree/lib/python3/dist-packages" /usr/bin/python3 -c \
        'import heartsim; print("\n".join("%f" % v for v in heartsim.generate()[:5]))') || fail "import heartsim fails from $tree"
      [ "$head" = "$expected_head" ] || fail "heartsim.generate() from $tree is not heartsim's signal"
    }
  fi
done
runs=" and runs"
[ -z "$emulator" ] || runs=""
imports=""
[ -z "$module" ] || [ -n "$emulator" ] || imports=", and import heartsim gives the program's signal"
say "installed (packages unpacked together, cmake --install): a C program builds with pkg-config's flags$runs$imports"
