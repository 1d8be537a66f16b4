#!/usr/bin/env bash
# The wizard, converting nothing, ends on SIGTERM and on SIGINT (Ctrl-C) as a job does: the line
# "Conversion stopped by SIGTERM." (or SIGINT) on standard output and the status shells give a
# process the signal ended (143, 130).
# Arguments: the program.
set -uo pipefail
program=$1
. "$(dirname "$0")/xvfb-support.sh"
# Background jobs of a script ignore SIGINT unless job control is on; a terminal's Ctrl-C reaches
# a program that does not.
set -m

start_xvfb 140 -noreset

failed=0
for signal in TERM INT; do
  env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" >"$work/out" 2>"$work/err" &
  pid=$!
  # Up when the server counts the toolkit's connection of the process too.
  up=$(wizard_up "$pid" 0.5)
  kill -"$signal" "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  expected=$([ "$signal" = TERM ] && echo 143 || echo 130)
  if [ "$up" -ne 1 ] || [ "$status" -ne "$expected" ] || ! grep -qx "Conversion stopped by SIG$signal." "$work/out"; then
    failed=$((failed + 1))
    echo "SIG$signal: up $up, status $status (not $expected), output: $(head -c 400 "$work/out") $(head -c 400 "$work/err")"
  fi
done
echo "$failed of 2 signals did not stop the wizard as they stop a job"
[ "$failed" -eq 0 ]
