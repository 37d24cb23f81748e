# xvfb.sh - the one way the scripts start a private virtual X server.
# Sourced by bash scripts (tools/with-xvfb.sh, run.sh):
#   . scripts/lib/xvfb.sh
#   xvfb_start [SCREEN] || exit 1     # SCREEN as Xvfb's -screen 0, default 1024x768x24
#   ...                               # DISPLAY names the server
#   xvfb_stop
# The server reports its display number through -displayfd once it accepts
# clients, so nothing sleeps or guesses.
xvfb_pid=""

# Starts the server and exports DISPLAY; false (and no server left) when it
# did not start within 30 s.
xvfb_start() {
  local screen=${1:-1024x768x24} num=""
  coproc XVFB { exec Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp -noreset 2>/dev/null; }
  xvfb_pid=$XVFB_PID
  if ! read -r -t 30 num <&"${XVFB[0]}" || [ -z "$num" ]; then
    xvfb_stop
    return 1
  fi
  export DISPLAY=":$num"
}

# Stops the server started by xvfb_start, if there is one.
xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}
