#!/usr/bin/env bash
# The built program under Xvfb, read over AT-SPI on a private D-Bus session
# as a screen reader reads it: the main window, each dialog and the status
# window, every control and state picture named, once per window. The trees
# read are left in DUMP_FILE.
#
#   screen_reader_tree.sh PROGRAM DUMP_FILE
set -euo pipefail
here="$(dirname "$(realpath "$0")")"
. "$here/xvfb_display.sh"
program="$(realpath "$1")"
dump="$(realpath -m "$2")"
work="$(mktemp -d)"
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

for tool in dbus-run-session /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/install-deps.sh"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "FAIL: python3-pyatspi is missing: run scripts/install-deps.sh"; exit 1; }
start_xvfb 1024x768 || true
[ -n "$display" ] || { echo "FAIL: no Xvfb display would take a connection"; exit 1; }
export DISPLAY=":$display"
if ! dbus-run-session -- true 2>"$work/bus.log"; then
  echo "SKIP: no D-Bus session bus would start:"
  cat "$work/bus.log"
  exit 77
fi

# Inside the session: the program, then the reader; the program ends with the session.
mkdir -p "$(dirname "$dump")"
dbus-run-session -- bash -c '
  set -u
  cd "$1"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb PIXLO_SOURCE=videotestsrc \
    "$2" -d "$1" >"$1/program.log" 2>&1 &
  pid=$!
  /usr/bin/python3 "$3" "$pid" "$4"
  status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ $status -eq 0 ] || tail -n 20 "$1/program.log"
  exit $status
' reader "$work" "$program" "$here/atspi_tree.py" "$dump"
