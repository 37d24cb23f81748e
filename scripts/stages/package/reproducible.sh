#!/usr/bin/env bash
# reproducible.sh - a check of a finished build's packages: two fresh
# builds give the same packages as the build folder.
# scripts/stages/check-package.sh makes the packages and runs every check.
#   scripts/stages/package/reproducible.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/lib/package.sh" "$1"
require_packages

# 5. Reproducible. SOURCE_DATE_EPOCH is left as the caller has it: unset,
# each build takes the commit's time (cmake/source-date-epoch.cmake).
# REPRODUCIBLE=no leaves it out (scripts/stages/cross.sh, on most of its targets).
if [ "${REPRODUCIBLE:-yes}" = no ]; then
  say "reproducible: not checked (REPRODUCIBLE=no)"
  exit 0
fi
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
mkdir -p "$again/one" "$again/two/elsewhere"
ln -s "$root" "$again/one/src"
ln -s "$root" "$again/two/elsewhere/source"
# The second build an hour or two later, with the other generator: Ninja
# compiles in other folders than Make does.
for tool in faketime ninja; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done
later=(faketime -f '+2h')
second_generator=Ninja
# fresh_build SRC BUILD GENERATOR [PREFIX...]: configure, build and package
# the programs, under PREFIX (faketime) if given.
fresh_build() {
  local src=$1 dir=$2 generator=$3
  shift 3
  "$@" cmake -S "$src" -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" \
    -DECG_BUILD_TESTS=OFF -DECG_BUILD_BENCH=OFF "${target_options[@]}" > "$again/configure.log" 2>&1 \
    || { cat "$again/configure.log" >&2; fail "configuring $dir failed"; }
  "$@" cmake --build "$dir" -j"$jobs" > "$again/build.log" 2>&1 \
    || { cat "$again/build.log" >&2; fail "building $dir failed"; }
  make_package "$dir" "$@"
}
fresh_build "$again/one/src" "$again/one/build" "Unix Makefiles"
"${later[@]}" true  # faketime itself works
fresh_build "$again/two/elsewhere/source" "$again/two/elsewhere/build-later" "$second_generator" "${later[@]}"
for package in "${packages[@]}"; do
name="${package}_${version}_${arch}.deb"
first="$again/one/build/$name"
second="$again/two/elsewhere/build-later/$name"
for other in "$second" "$build/$name"; do
  if ! cmp "$first" "$other"; then
    kept="$build/not-reproducible"
    rm -rf "$kept" && mkdir -p "$kept"
    cp "$first" "$kept/first-$name"
    cp "$other" "$kept/other-$name"
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress --text - "$first" "$other" | head -n 400 || true
    else
      echo "check-package: diffoscope is not installed; compare by hand the two packages in $kept" >&2
    fi
    fail "$first and $other differ (both kept in $kept)"
  fi
done
done
say "reproducible: two fresh builds in two folders (the second${later:+ under ${later[*]},} with $second_generator) and $build give the same ${#packages[@]} packages:"
(cd "$build" && sha256sum "${debs[@]##*/}")
