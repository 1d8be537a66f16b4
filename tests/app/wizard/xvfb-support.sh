# Sourced by the wizard's shell tests: a scratch folder, an Xvfb of their own that logs each client's
# connection with the client's process (-audit 4), and the test of a wizard being up on it.

work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb FIRST [XVFB-OPTION...]: a server at the first display number from FIRST that nobody
# holds; sets display and server, or ends the test when it does not start.
start_xvfb() {
  display=$1
  shift
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -audit 4 "$@" >"$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 1 100); do
    [ -S "/tmp/.X11-unix/X$display" ] && break
    sleep 0.05
  done
  [ -S "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start:"; cat "$work/server.log"; exit 1; }
}

# wizard_up PID SETTLE: prints 1 when the server counts two connections of the process (the probe's
# and the toolkit's) and the process is still there SETTLE seconds later, else 0.
wizard_up() {
  for _ in $(seq 1 600); do
    kill -0 "$1" 2>/dev/null || break
    if [ "$(grep -c "connected from .*pid=$1 )" "$work/server.log")" -ge 2 ]; then
      sleep "$2"
      kill -0 "$1" 2>/dev/null && { echo 1; return; }
      break
    fi
    sleep 0.05
  done
  echo 0
}
