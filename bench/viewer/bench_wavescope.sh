#!/usr/bin/env bash
# Whole wavescope runs under a private X server (or $DISPLAY when set),
# each measured side by side with its yardsticks, several times, medians:
#
#   bench/viewer/bench_wavescope.sh [-r REPEATS] BUILD_DIR [N | default | start | floor] ...
#
# N is a signal size (the first N samples of heartsim's default signal);
# "default" is the whole default signal (more than five minutes: run it in
# the background). With no sizes: 2024. For each, the columns are
#   floor_s      the sum of the 5 ms pauses, (n - 1024) x 5 ms
#   wall_s       the viewer's run, start to exit
#   minimal_s    wavescope_minimal_gl with the same pauses: one 640 x 480
#                frame of a 1024-point line strip, then the pauses
#   ratio        wall_s / minimal_s
#   cpu_ms/frame user + system time of the viewer (the driver's threads too)
#   cpu/s        CPU seconds per second of the run
#   repaints/s   repaints the kit made (counted by wavescope_frame_counter)
#                per second of that run
# "start" compares a one-frame run (1024 samples) with the start of a bare
# GLX context (`glxinfo -B`, when installed).
# "floor" prints what an empty frame and the yardstick's one-strip frame
# cost a repaint on this display (wavescope_minimal_gl --frame-cost), once
# per repeat: at thirty repaints a second, 3 % of the time is 1 ms each.
# Runs of one size alternate between the programs, so a change in the
# machine's load falls on all of them alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
repeats=5
if [ "${1:-}" = -r ]; then repeats=$2; shift 2; fi
build=$(cd "${1:?usage: bench_wavescope.sh [-r REPEATS] BUILD_DIR [N|default|start|floor]...}" && pwd); shift
sizes=("$@"); [ ${#sizes[@]} -gt 0 ] || sizes=(2024)
viewer=$build/viewer/wavescope
counter=$build/bench/viewer/wavescope_frame_counter
minimal=$build/bench/viewer/wavescope_minimal_gl
heartsim=$build/generator/heartsim
for exe in "$viewer" "$counter" "$minimal" "$heartsim"; do
  [ -x "$exe" ] || { echo "bench: $exe is not built" >&2; exit 1; }
done

if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/tools/with-xvfb.sh" "$0" -r "$repeats" "$build" "${sizes[@]}"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$heartsim" > "$tmp/default.txt"

# Runs "$@" once; sets wall and cpu (user + system) in seconds, keeps stderr.
measure() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" > /dev/null 2> "$tmp/err"; } 2> "$tmp/time" || true
  wall=$(awk '{ print $1 }' "$tmp/time")
  cpu=$(awk '{ print $2 + $3 }' "$tmp/time")
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for size in "${sizes[@]}"; do
  [ "$size" = floor ] || continue
  for ((k = 0; k < repeats; ++k)); do "$minimal" --frame-cost; done
done

for size in "${sizes[@]}"; do
  [ "$size" = start ] || continue
  head -n 1024 "$tmp/default.txt" > "$tmp/signal.txt"
  vw=() gw=()
  for ((k = 0; k < repeats; ++k)); do
    measure "$viewer" "$tmp/signal.txt"; vw+=("$wall")
    if command -v glxinfo > /dev/null; then measure glxinfo -B; gw+=("$wall"); fi
  done
  v=$(median "${vw[@]}")
  if [ ${#gw[@]} -gt 0 ]; then
    g=$(median "${gw[@]}")
    awk -v v="$v" -v g="$g" -v r="$repeats" \
      'BEGIN { printf "one frame: %.3f s, glxinfo -B: %.3f s, ratio %.2f (medians of %d)\n", v, g, v / g, r }'
  else
    echo "one frame: $v s (median of $repeats; glxinfo is not installed)"
  fi
done

runs=0
for size in "${sizes[@]}"; do [ "$size" = start ] || [ "$size" = floor ] || runs=1; done
[ "$runs" = 1 ] && printf '%-9s %7s %9s %9s %9s %7s %12s %7s %11s\n' \
  samples frames floor_s wall_s minimal_s ratio cpu_ms/frame cpu/s repaints/s
for size in "${sizes[@]}"; do
  [ "$size" != start ] && [ "$size" != floor ] || continue
  if [ "$size" = default ]; then
    cp "$tmp/default.txt" "$tmp/signal.txt"
  else
    head -n "$size" "$tmp/default.txt" > "$tmp/signal.txt"
  fi
  n=$(wc -l < "$tmp/signal.txt")
  frames=$(( n > 1024 ? n - 1024 + 1 : 1 ))
  pauses=$(( n > 1024 ? n - 1024 : 0 ))
  floor=$(awk -v p="$pauses" 'BEGIN { print p * 0.005 }')

  walls=() mins=() ratios=() cpus=() rates=()
  for ((k = 0; k < repeats; ++k)); do
    measure "$viewer" "$tmp/signal.txt"; vwall=$wall vcpu=$cpu
    measure "$minimal" "$pauses"; mwall=$wall
    measure "$counter" "$tmp/signal.txt"
    counted=$(sed -n 's/^BENCH: frames=\([0-9]*\) repaints=\([0-9]*\)$/\1 \2/p' "$tmp/err")
    [ "${counted%% *}" = "$frames" ] || echo "bench: expected $frames frames, counted ${counted%% *}" >&2
    walls+=("$vwall") mins+=("$mwall") cpus+=("$vcpu")
    ratios+=("$(awk -v a="$vwall" -v b="$mwall" 'BEGIN { print a / b }')")
    rates+=("$(awk -v r="${counted##* }" -v w="$wall" 'BEGIN { print r / w }')")
  done
  awk -v n="$n" -v f="$frames" -v fl="$floor" -v w="$(median "${walls[@]}")" \
    -v m="$(median "${mins[@]}")" -v q="$(median "${ratios[@]}")" -v c="$(median "${cpus[@]}")" \
    -v r="$(median "${rates[@]}")" \
    'BEGIN { printf "%-9d %7d %9.3f %9.3f %9.3f %7.4f %12.3f %7.3f %11.2f\n",
             n, f, fl, w, m, q, c * 1000 / f, c / w, r }'
done
