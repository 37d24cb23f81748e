#!/usr/bin/env bash
# The main job: installs what building and running the two programs needs
# and this machine lacks (scripts/setup.sh run; the test command installs
# the rest), builds the two programs alone (the preset "run", with no tests
# and no benchmarks) and runs
#   heartsim | wavescope
# With a display the window simply shows (until its last frame, or Exit).
# Without one, the pipeline runs on a private virtual X server; after the
# window has been up a few seconds a screenshot is saved as a PNG, and the
# pipeline and the server are ended.
#   scripts/run.sh [PNG]     (default out/wavescope.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run -j"$(nproc)"
. scripts/lib/presets.sh
build=$(preset_dir run)
heartsim=$build/generator/heartsim
wavescope=$build/viewer/wavescope

if [ -n "${DISPLAY:-}" ]; then
  "$heartsim" | "$wavescope"
  exit
fi

png=${1:-out/wavescope.png}
mkdir -p "$(dirname "$png")"
. scripts/lib/xvfb.sh
view_pid=""
cleanup() {
  set +e
  if [ -n "$view_pid" ]; then kill "$view_pid" 2>/dev/null; wait "$view_pid" 2>/dev/null; fi
  xvfb_stop
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The screenshot is of the window alone, found by its name.
if ! xvfb_start; then
  echo "run: the virtual X server did not start" >&2
  exit 1
fi
echo "run: no display; running heartsim | wavescope on the virtual display $DISPLAY"

"$heartsim" | "$wavescope" &
view_pid=$!

# The window opens once heartsim has written its whole signal.
window_id() { { xwininfo -name wavescope 2>/dev/null || true; } | awk '/Window id:/ { print $4 }'; }
window=""
for _ in $(seq 600); do
  window=$(window_id)
  [ -n "$window" ] && break
  kill -0 "$view_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "run: the wavescope window did not appear" >&2
  exit 1
fi
sleep 3
import -display "$DISPLAY" -window "$window" "$png"
echo "run: screenshot of the window after 3 s: $png"
echo "run: ending the pipeline (a whole default run takes more than five minutes)"
