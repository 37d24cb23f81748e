#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the generator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh build
out=${1:-out/heartsim.txt}
mkdir -p "$(dirname "$out")"
build/generator/heartsim -v -f "$out"
echo "run: the signal is in $out ($(wc -l < "$out") samples)"
