#!/usr/bin/env bash
# binaries.sh - a check of a finished build's packages: the programs, the
# library and the module hardened, stripped, and needing only what they
# may.
# scripts/stages/check-package.sh makes the packages and runs every check.
#   scripts/stages/package/binaries.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/lib/package.sh" "$1"
require_packages
unpack_all

# 3. The programs, the library and the module as installed.
objects=(usr/bin/heartsim usr/bin/wavescope "usr/lib/$multiarch/libheartsim.so.$version")
[ -z "$module" ] || objects+=("usr/lib/python3/dist-packages/$module")
for object in "${objects[@]}"; do
  file="$unpacked/$object"
  program=${object##*/}
  headers=$(readelf -W --file-header --program-headers --dynamic --section-headers "$file")
  grep -Eq 'Type: +DYN ' <<<"$headers" || fail "$program is not position-independent"
  if [[ $object == usr/bin/* ]]; then
    grep -Eq '\(FLAGS_1\) +Flags:.* NOW.* PIE' <<<"$headers" || fail "$program is not linked with -z now and -pie"
  else
    grep -Eq '\(FLAGS_1\) +Flags:.* NOW' <<<"$headers" || fail "$program is not linked with -z now"
  fi
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$program has no RELRO segment"
  for section in .comment .note .symtab .debug_info; do
    ! grep -Eq "\] \\$section +" <<<"$headers" || fail "$program keeps its $section section"
  done
  grep -Eq '\.note\.gnu\.build-id ' <<<"$headers" || fail "$program lost its build ID"
done
# The loader is the program's interpreter, named by its file name.
loader=$(readelf --program-headers "$unpacked/usr/bin/heartsim" |
  sed -n 's/.*\[Requesting program interpreter: \(.*\)\]/\1/p' | xargs basename)
needed=$(readelf --dynamic "$unpacked/usr/bin/heartsim" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -vxF "$loader" | sort | tr '\n' ' ')
[ "$needed" = "libc.so.6 libm.so.6 " ] || fail "heartsim needs $needed, not only libc.so.6, libm.so.6 and its loader $loader"
needed_lib=$(readelf --dynamic "$unpacked/usr/lib/$multiarch/libheartsim.so.$version" |
  sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -vxF "$loader" | sort | tr '\n' ' ')
[ "$needed_lib" = "libc.so.6 libm.so.6 " ] || fail "libheartsim needs $needed_lib, not only libc.so.6 and libm.so.6"
say "${objects[*]##*/}: PIE or shared, BIND_NOW and RELRO, and stripped; heartsim and libheartsim need only $needed(and the loader, $loader, where named)"
