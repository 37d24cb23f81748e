#!/usr/bin/env bash
# The main job: installs what is missing, builds both programs and runs
#   heartsim | wavescope
# With a display the window simply shows (until its last frame, or Exit).
# Without one, the pipeline runs on a private virtual X server; after the
# window has been up a few seconds a screenshot is saved as a PNG, and the
# pipeline and the server are ended.
#   scripts/run.sh [PNG]     (default out/wavescope.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh build
heartsim=build/generator/heartsim
wavescope=build/viewer/wavescope

if [ -n "${DISPLAY:-}" ]; then
  "$heartsim" | "$wavescope"
  exit
fi

png=${1:-out/wavescope.png}
mkdir -p "$(dirname "$png")"
xvfb_pid="" view_pid=""
cleanup() {
  set +e
  if [ -n "$view_pid" ]; then kill "$view_pid" 2>/dev/null; wait "$view_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server writes its display number once it accepts clients.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
num=""
if ! read -r -t 30 num <&"${XVFB[0]}" || [ -z "$num" ]; then
  echo "run: the virtual X server did not start" >&2
  exit 1
fi
export DISPLAY=":$num"
echo "run: no display; running heartsim | wavescope on the virtual display $DISPLAY"

"$heartsim" | "$wavescope" &
view_pid=$!

# The window opens once heartsim has written its whole signal.
window_up() { xwininfo -root -children 2>/dev/null | grep -q '640x480+'; }
for _ in $(seq 600); do
  window_up && break
  kill -0 "$view_pid" 2>/dev/null || break
  sleep 0.1
done
if ! window_up; then
  echo "run: the wavescope window did not appear" >&2
  exit 1
fi
sleep 3
import -display "$DISPLAY" -window root "$png"
echo "run: screenshot of the window after 3 s: $png"
echo "run: ending the pipeline (a whole default run takes more than five minutes)"
