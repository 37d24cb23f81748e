#!/usr/bin/env bash
# valgrind memcheck on a default heartsim run and on wavescope with a small
# signal under a private X server: no invalid access, no leak of our own.
# scripts/stages/memcheck.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/presets.sh"
build=${1:-$(preset_dir normal)}
supp=$root/tests/valgrind.supp
vg=(valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect
    --errors-for-leak-kinds=definite,indirect --suppressions="$supp")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "memcheck: heartsim (default signal)"
"${vg[@]}" "$build/generator/heartsim" > "$tmp/signal.txt"
echo "memcheck: heartsim clean, $(wc -l < "$tmp/signal.txt") samples"

if [ -x "$build/viewer/wavescope" ]; then
  head -n 300 "$tmp/signal.txt" > "$tmp/small.txt"
  echo "memcheck: wavescope (300 samples, under Xvfb)"
  "$root/scripts/tools/with-xvfb.sh" "${vg[@]}" "$build/viewer/wavescope" "$tmp/small.txt" > "$tmp/out.txt" 2> "$tmp/err.txt" || {
    cat "$tmp/err.txt" >&2; echo "memcheck: wavescope failed" >&2; exit 1; }
  echo "memcheck: wavescope clean"
fi
