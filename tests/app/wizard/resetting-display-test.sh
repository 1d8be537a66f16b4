#!/usr/bin/env bash
# The wizard starts every time at an X server that resets when its last client leaves (Xvfb and
# xvfb-run do so by default): the program started STARTS times in a row at one such server, each
# start ended once the wizard holds its own connection, opens the wizard every time. A start that
# ends before (the toolkit's abort, or "cannot be opened") fails the test.
# Arguments: the program, and how many starts (40 by default).
set -uo pipefail
program=$1
starts=${2:-40}
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody holds.
display=120
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
# The server logs each client's connection with the client's process (-audit 4); it resets by default.
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -audit 4 >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  [ -S "/tmp/.X11-unix/X$display" ] && break
  sleep 0.05
done
[ -S "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start:"; cat "$work/server.log"; exit 1; }

failed=0
for start in $(seq 1 "$starts"); do
  env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>"$work/start.err" &
  pid=$!
  # Up when the server counts two connections of the process (the probe's and the toolkit's) and
  # the process is still there a moment later.
  up=0
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    if [ "$(grep -c "connected from .*pid=$pid )" "$work/server.log")" -ge 2 ]; then
      sleep 0.2
      kill -0 "$pid" 2>/dev/null && up=1
      break
    fi
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  if [ "$up" -ne 1 ]; then
    failed=$((failed + 1))
    echo "start $start of $starts did not open the wizard (status $status): $(head -c 400 "$work/start.err")"
  fi
done
echo "$failed of $starts starts failed at a display that resets"
[ "$failed" -eq 0 ]
