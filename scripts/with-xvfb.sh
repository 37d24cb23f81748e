#!/usr/bin/env bash
# Runs a command against a private virtual X server: scripts/with-xvfb.sh CMD [ARGS...]
# The server reports its display number through -displayfd once it accepts
# clients, so nothing sleeps or guesses; it is stopped when the command ends.
set -uo pipefail
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
num=""
if ! read -r -t 30 num <&"${XVFB[0]}" || [ -z "$num" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
export DISPLAY=":$num"
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
