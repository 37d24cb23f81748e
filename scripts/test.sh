#!/usr/bin/env bash
# Runs every test: installs what is missing, then
#   1. the normal build and the whole suite (CTest; GUI tests start their own Xvfb),
#      and the Debian package made from that build: its contents, lintian,
#      hardening, man --warnings, and a bit-for-bit double build,
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the kit's and the viewer's suites built with ThreadSanitizer (the
#      painter shares its hand-over with the caller's thread),
#   4. valgrind memcheck on heartsim and wavescope,
#   5. each fuzz target for a bounded time (FUZZ_SECONDS, default 60),
#   6. clang-tidy and cppcheck on the project's own code,
#   7. the portability stage: cross builds for every other release
#      architecture and a clang one, their suites under qemu-user (i386
#      natively), heartsim's output the same as here, and their packages
#      (scripts/stages/cross.sh).
# Any failing stage fails the run. Every test has its own CTest TIMEOUT;
# --timeout bounds any that lacks one. JOBS (default: all processors) sets
# the parallelism of builds and test runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
test_timeout=300
start=$SECONDS
. scripts/lib/presets.sh
normal=$(preset_dir normal) asan=$(preset_dir sanitize) tsan=$(preset_dir tsan)
stage() { printf '\n== %s (%ds)\n' "$*" $((SECONDS - start)); }

scripts/setup.sh

stage "normal build and suite"
cmake --preset normal >/dev/null
cmake --build --preset normal -j"$jobs"
ctest --test-dir "$normal" --output-on-failure -j"$jobs" --timeout "$test_timeout"

stage "Debian package"
scripts/stages/check-package.sh "$normal"

stage "sanitizer build and suite"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan" --output-on-failure -j"$jobs" --timeout "$test_timeout"

stage "ThreadSanitizer build and the kit's and viewer's suites"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:suppressions="$root/tests/tsan.supp" \
  ctest --test-dir "$tsan" --output-on-failure -j"$jobs" --timeout "$test_timeout" \
    -L '^(otk|viewer|gadget|heartsim_library)'

stage "valgrind memcheck"
scripts/stages/memcheck.sh "$normal"

stage "fuzzing"
scripts/stages/fuzz.sh "${FUZZ_SECONDS:-60}"

stage "clang-tidy and cppcheck"
scripts/stages/lint.sh "$normal"

stage "portability: cross builds of every release architecture"
scripts/stages/cross.sh

stage "all stages passed"
