#!/usr/bin/env bash
# clang-tidy (configuration in .clang-tidy) and cppcheck over the project's
# own sources. scripts/stages/lint.sh BUILD_DIR (a build with compile_commands.json)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/presets.sh"
build=${1:-$(preset_dir normal)}
cd "$root"
# Without a compilation database clang-tidy checks nothing and says so only
# in its log: stop here instead of reporting a clean run.
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build has no compile_commands.json (configure it with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files 'common/*.cpp' 'generator/*.cpp' 'otk/*.cpp' 'python/*.cpp' 'viewer/*.cpp')
if [ ${#files[@]} -eq 0 ]; then
  echo "lint: no sources listed (run it in a git checkout of the project)" >&2
  exit 1
fi
echo "lint: clang-tidy on ${#files[@]} files"
run-clang-tidy -quiet -p "$build" -j"${JOBS:-$(nproc)}" "${files[@]/#/$root/}" > "$build/clang-tidy.log" 2>&1 || true
if grep -q -E 'Error while|error: unable to' "$build/clang-tidy.log"; then
  grep -m 5 -E 'Error while|error: unable to' "$build/clang-tidy.log" >&2
  echo "lint: clang-tidy could not check the sources" >&2; exit 1
fi
if grep -E '(warning|error): ' "$build/clang-tidy.log" | grep -v '^Suppressed' | grep -q .; then
  grep -E -A3 '(warning|error): ' "$build/clang-tidy.log" | head -n 80 >&2
  echo "lint: clang-tidy found problems" >&2; exit 1
fi
echo "lint: cppcheck"
cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --inline-suppr \
  --std=c++20 --suppressions-list="$root/tests/cppcheck.supp" \
  -I common -I generator/include -I otk/include -I otk/seam -I otk/core -I otk/x11 -I generator -I viewer \
  -I viewer/gadget -I viewer/loader "${files[@]}"
echo "lint: clean"
