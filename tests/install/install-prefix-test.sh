#!/usr/bin/env bash
# The program installed into an empty prefix: the files are where a user looks for them, the
# installed rastova converts a drawing, and with a display `rastova` alone opens the wizard from the
# installed module. Arguments: the build folder and the source folder.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for f in bin/rastova lib/rastova/librastova_wizard.so share/doc/rastova/rastova.html share/doc/rastova/example.qcf \
         share/man/man1/rastova.1; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; cat "$work/install.log"; exit 1; }
done
grep -q "The settings file" "$prefix/share/doc/rastova/rastova.html" || { echo "the help page lacks the settings"; exit 1; }
grep -q 'href="example.qcf"' "$prefix/share/doc/rastova/rastova.html" || { echo "the help page does not lead to the example"; exit 1; }
# The man page names the files where they went, and has its examples.
man=$prefix/share/man/man1/rastova.1
grep -q "PREFIX" "$man" && { echo "the man page names PREFIX:"; grep PREFIX "$man"; exit 1; }
grep -q "^.I $prefix/share/doc/rastova/example.qcf" "$man" || { echo "the man page does not name the installed files"; exit 1; }
for section in EXAMPLES "SEE ALSO"; do
  grep -q "^.SH $section" "$man" || { echo "the man page has no $section"; exit 1; }
done
# The example settings converts as it is, with its folders replaced.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/rastova" /F "$source/samples/house.dxf" /O "$work/example" \
   /C "$prefix/share/doc/rastova/example.qcf" >"$work/example.out" 2>"$work/example.err") || {
  echo "the example settings failed the job"; cat "$work/example.out" "$work/example.err"; exit 1; }
[ -s "$work/example/house.png" ] || { echo "no picture with the example settings"; exit 1; }

# A job, run from elsewhere: the installed program alone.
mkdir -p "$work/out"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/rastova" /F "$source/samples/house.dxf" /O "$work/out" \
   /C "$source/samples/house.qcf" >"$work/job.out" 2>"$work/job.err") || {
  echo "the installed program failed the job"; cat "$work/job.out" "$work/job.err"; exit 1; }
[ -s "$work/out/house.png" ] || { echo "no picture"; cat "$work/job.out"; exit 1; }

# Without a display the usage, status 2.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/rastova" >/dev/null 2>"$work/usage.err" || status=$?
[ "$status" -eq 2 ] || { echo "without a display: status $status"; exit 1; }
grep -q "needs a display" "$work/usage.err" || { echo "without a display:"; cat "$work/usage.err"; exit 1; }

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed: the wizard was not started"
  exit 0
fi
# With a display: the wizard stays open, its module loaded from the prefix, until it is ended.
cat >"$work/wizard.sh" <<'INNER'
#!/usr/bin/env bash
"$1/bin/rastova" 2>"$2/wizard.err" &
pid=$!
for _ in $(seq 1 100); do
  grep -q "$1/lib/rastova/librastova_wizard.so" "/proc/$pid/maps" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then echo "the wizard did not stay open"; cat "$2/wizard.err"; exit 1; fi
grep -q "$1/lib/rastova/librastova_wizard.so" "/proc/$pid/maps" || { echo "the installed module was not loaded"; kill "$pid"; exit 1; }
kill -TERM "$pid"
wait "$pid" || true
INNER
QT_QPA_PLATFORM=xcb xvfb-run -a bash "$work/wizard.sh" "$prefix" "$work"
echo "installed into $prefix: job and wizard ran"
