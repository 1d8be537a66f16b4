#!/usr/bin/env bash
# The wizard, converting nothing, ends on SIGTERM and on SIGINT (Ctrl-C) as a job does: the line
# "Conversion stopped by SIGTERM." (or SIGINT) on standard output and the status shells give a
# process the signal ended (143, 130).
# Arguments: the program.
set -uo pipefail
program=$1
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Background jobs of a script ignore SIGINT unless job control is on; a terminal's Ctrl-C reaches
# a program that does not.
set -m

display=140
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset -audit 4 >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  [ -S "/tmp/.X11-unix/X$display" ] && break
  sleep 0.05
done
[ -S "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start:"; cat "$work/server.log"; exit 1; }

failed=0
for signal in TERM INT; do
  env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" >"$work/out" 2>"$work/err" &
  pid=$!
  # Up when the server counts the toolkit's connection of the process too.
  up=0
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    if [ "$(grep -c "connected from .*pid=$pid )" "$work/server.log")" -ge 2 ]; then
      sleep 0.5
      kill -0 "$pid" 2>/dev/null && up=1
      break
    fi
    sleep 0.05
  done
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
