#!/usr/bin/env bash
# Wall time of whole wavescope runs against their floor, the sum of the
# 5 ms pauses ((n - 1024) x 5 ms), the CPU time per frame and the repaints
# per second, under a private X server (or $DISPLAY when set).
#
#   bench/viewer/bench_wavescope.sh BUILD_DIR [N | default] ...
#
# N is a signal size (the first N samples of heartsim's default signal);
# "default" is the whole default signal (more than five minutes: run it in
# the background). With no sizes: 2024.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: bench_wavescope.sh BUILD_DIR [N|default]...}" && pwd); shift
sizes=("$@"); [ ${#sizes[@]} -gt 0 ] || sizes=(2024)
viewer=$build/viewer/wavescope
counter=$build/bench/viewer/wavescope_frame_counter
heartsim=$build/generator/heartsim
for exe in "$viewer" "$counter" "$heartsim"; do
  [ -x "$exe" ] || { echo "bench: $exe is not built" >&2; exit 1; }
done

if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/with-xvfb.sh" "$0" "$build" "${sizes[@]}"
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

printf '%-9s %7s %9s %9s %7s %12s %11s\n' samples frames floor_s wall_s ratio cpu_ms/frame repaints/s
for size in "${sizes[@]}"; do
  if [ "$size" = default ]; then
    cp "$tmp/default.txt" "$tmp/signal.txt"
  else
    head -n "$size" "$tmp/default.txt" > "$tmp/signal.txt"
  fi
  n=$(wc -l < "$tmp/signal.txt")
  frames=$(( n > 1024 ? n - 1024 + 1 : 1 ))
  floor=$(awk -v n="$n" 'BEGIN { print (n > 1024 ? (n - 1024) * 0.005 : 0) }')

  measure "$viewer" "$tmp/signal.txt"
  vwall=$wall vcpu=$cpu
  measure "$counter" "$tmp/signal.txt"
  counted=$(sed -n 's/^BENCH: frames=\([0-9]*\) repaints=\([0-9]*\)$/\1 \2/p' "$tmp/err")
  [ "${counted%% *}" = "$frames" ] || echo "bench: expected $frames frames, counted ${counted%% *}" >&2
  repaints=${counted##* }

  awk -v n="$n" -v f="$frames" -v fl="$floor" -v w="$vwall" -v c="$vcpu" -v r="$repaints" -v cw="$wall" \
    'BEGIN { printf "%-9d %7d %9.3f %9.3f %7.4f %12.3f %11.2f\n", n, f, fl, w, (fl > 0 ? w / fl : 0), c * 1000 / f, r / cw }'
done
