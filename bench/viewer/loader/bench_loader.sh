#!/usr/bin/env bash
# The loader on a day-long signal text against its yardsticks, each run
# side by side with the others, several times, medians:
#
#   bench/viewer/loader/bench_loader.sh [-r REPEATS] BUILD_DIR
#
# The text is written once, in a scratch folder: heartsim's default signal
# 335 times over, 22,033,620 "%lf" lines (207 MB), 24 hours at 256 Hz. It
# is read from the page cache, as a file just written or copied is. Rows:
#   before     loader_fscanf: the loader as it was, fscanf("%f") per value
#   after      loader_load: load_signal as wavescope calls it
#   wavescope  the program itself with no display: it ends once loaded
#   floor      loader_floor: from_chars into a doubling store; the file
#              mapped whole, a pipe read in large blocks
#   numpy      numpy.loadtxt(path, dtype=float32), when a python3 has numpy
# "file" is the path as argument (numpy: its own open); "pipe" is the same
# text through `cat file |`, timed as the whole pipeline. Then the ratios
# of each run's pair: after / floor and numpy / after.
set -euo pipefail
repeats=5
if [ "${1:-}" = -r ]; then repeats=$2; shift 2; fi
build=$(cd "${1:?usage: bench_loader.sh [-r REPEATS] BUILD_DIR}" && pwd)
before=$build/bench/viewer/loader/loader_fscanf
after=$build/bench/viewer/loader/loader_load
floor=$build/bench/viewer/loader/loader_floor
viewer=$build/viewer/wavescope
heartsim=$build/generator/heartsim
for exe in "$before" "$after" "$floor" "$viewer" "$heartsim"; do
  [ -x "$exe" ] || { echo "bench: $exe is not built" >&2; exit 1; }
done
# The first python3 with numpy: $PYTHON, the one on the path, the system's.
numpy=no
for py in ${PYTHON:-} python3 /usr/bin/python3; do
  if "$py" -c 'import numpy' 2> /dev/null; then numpy=yes; break; fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
text=$tmp/day.txt
"$heartsim" > "$tmp/default.txt"
for ((k = 0; k < 335; ++k)); do cat "$tmp/default.txt"; done > "$text"
lines=$(wc -l < "$text")

# Runs "$@" once (a pipeline when given as one string to bash -c); sets
# wall in seconds and keeps standard error.
measure() {
  local TIMEFORMAT='%R'
  { time "$@" > /dev/null 2> "$tmp/err"; } 2> "$tmp/time" || true
  wall=$(cat "$tmp/time")
}
# Every loader must have loaded every line, or its time means nothing.
expect_count() {
  grep -q -E "(: |^)$lines( values)?\$" "$tmp/err" ||
    { echo "bench: $1 did not load $lines values:" >&2; cat "$tmp/err" >&2; exit 1; }
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

declare -A runs
add() { runs[$1]="${runs[$1]:-} $2"; }
loadtxt='import sys, numpy; a = numpy.loadtxt(sys.argv[1], dtype=numpy.float32); print(a.size, file=sys.stderr)'
for ((k = 0; k < repeats; ++k)); do
  measure "$before" "$text"; expect_count before; add before_file "$wall"
  measure bash -c "cat '$text' | '$before'"; expect_count before; add before_pipe "$wall"
  measure "$after" "$text"; expect_count after; add after_file "$wall"; a_file=$wall
  measure bash -c "cat '$text' | '$after'"; expect_count after; add after_pipe "$wall"; a_pipe=$wall
  measure env -u DISPLAY "$viewer" "$text"; expect_count wavescope; add viewer_file "$wall"
  measure bash -c "cat '$text' | env -u DISPLAY '$viewer'"; expect_count wavescope; add viewer_pipe "$wall"
  measure "$floor" "$text"; expect_count floor; add floor_file "$wall"
  add ratio_file "$(ratio "$a_file" "$wall")"
  measure bash -c "cat '$text' | '$floor'"; expect_count floor; add floor_pipe "$wall"
  add ratio_pipe "$(ratio "$a_pipe" "$wall")"
  if [ $numpy = yes ]; then
    measure "$py" -c "$loadtxt" "$text"; expect_count numpy; add numpy_file "$wall"
    add ratio_numpy "$(ratio "$wall" "$a_file")"
  fi
done

m() { median ${runs[$1]}; }
echo "$lines values, $(( $(stat -c %s "$text") / 1000000 )) MB; medians of $repeats runs, seconds"
printf '%-34s %8s %8s\n' what file pipe
printf '%-34s %8.3f %8.3f\n' "before: fscanf per value" "$(m before_file)" "$(m before_pipe)"
printf '%-34s %8.3f %8.3f\n' "after: load_signal" "$(m after_file)" "$(m after_pipe)"
printf '%-34s %8.3f %8.3f\n' "wavescope, no display" "$(m viewer_file)" "$(m viewer_pipe)"
printf '%-34s %8.3f %8.3f\n' "floor: from_chars" "$(m floor_file)" "$(m floor_pipe)"
if [ $numpy = yes ]; then
  printf '%-34s %8.3f %8s\n' "numpy.loadtxt" "$(m numpy_file)" -
fi
printf '%-34s %8.3f %8.3f\n' "after / floor" "$(m ratio_file)" "$(m ratio_pipe)"
if [ $numpy = yes ]; then
  printf '%-34s %8.3f %8s\n' "numpy.loadtxt / after" "$(m ratio_numpy)" -
else
  echo "numpy.loadtxt: python3 has no numpy here (apt-get install python3-numpy), row skipped"
fi
