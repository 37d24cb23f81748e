#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# from its seed corpus (kept beside its source in fuzz/, the folder named in the file
# <target>.corpus the build writes beside each program). New inputs go to a
# scratch folder, so the repository's corpus is never changed.
# scripts/stages/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
secs=${1:-60}
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${JOBS:-$(nproc)}"
. scripts/lib/presets.sh
build=$(preset_dir fuzz)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pids=(); names=()
for exe in "$build"/fuzz/*/fuzz_* "$build"/fuzz/*/*/fuzz_*; do
  [ -x "$exe" ] && [ -f "$exe.corpus" ] || continue
  name=$(basename "$exe")
  corpus=$(cat "$exe.corpus")
  mkdir -p "$tmp/$name"
  echo "fuzz: $name for ${secs}s"
  "$exe" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$tmp/$name/" "$tmp/$name" "$corpus" > "$tmp/$name.log" 2>&1 &
  pids+=($!); names+=("$name")
done
if [ ${#pids[@]} -eq 0 ]; then
  echo "fuzz: no fuzz target was built" >&2
  exit 1
fi
fail=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$tmp/${names[$i]}.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: ${names[$i]} FOUND A FAULT" >&2; tail -n 40 "$tmp/${names[$i]}.log" >&2; fail=1
  fi
done
exit $fail
