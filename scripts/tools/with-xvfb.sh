#!/usr/bin/env bash
# Runs a command against a private virtual X server: scripts/tools/with-xvfb.sh CMD [ARGS...]
# The server (scripts/lib/xvfb.sh) is stopped when the command ends; the
# command's status is the script's.
set -uo pipefail
. "$(dirname "$0")/../lib/xvfb.sh"
if ! xvfb_start; then
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
"$@"
status=$?
xvfb_stop
exit $status
