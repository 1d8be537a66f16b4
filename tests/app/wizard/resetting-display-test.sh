#!/usr/bin/env bash
# The wizard starts every time at an X server that resets when its last client leaves (Xvfb and
# xvfb-run do so by default): the program started STARTS times in a row at one such server, each
# start ended once the wizard holds its own connection, opens the wizard every time. A start that
# ends before (the toolkit's abort, or "cannot be opened") fails the test.
# Arguments: the program, and how many starts (40 by default).
set -uo pipefail
program=$1
starts=${2:-40}
. "$(dirname "$0")/xvfb-support.sh"

# The server resets by default.
start_xvfb 120

failed=0
for start in $(seq 1 "$starts"); do
  env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>"$work/start.err" &
  pid=$!
  up=$(wizard_up "$pid" 0.2)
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
