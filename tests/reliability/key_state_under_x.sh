#!/usr/bin/env bash
# Under Xvfb: the key-repeat guard asks the X server about a released key on
# Qt's own connection, the one to the display Qt opened, and makes none of
# its own: after keys pressed and released in the window the program holds
# exactly one connection to the server.
#
#   key_state_under_x.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/xvfb_display.sh"
program="$(realpath "$1")"
work="$(mktemp -d)"
program_log="$work/program.log"
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
use_display 1024x768

# The program's connections to the server: the server's ends of its sockets
# whose peers are the program's sockets.
x_connections() {
  local inodes
  inodes=$(find "/proc/$pid/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')
  ss -x -H | awk -v x="X11-unix/X$display" -v ours="$(tr '\n' ' ' <<<"$inodes")" '
    BEGIN { n = split(ours, list, " "); for (i = 1; i <= n; i++) mine[list[i]] = 1 }
    index($5, x) && ($8 in mine) { count++ }
    END { print count + 0 }'
}

mkdir "$work/home"
env QT_QPA_PLATFORM=xcb PIXLO_SOURCE=videotestsrc "$program" -d "$work/home" \
  >"$work/program.log" 2>&1 &
pid=$!
wait_for "the program showed no window" xdotool search --onlyvisible --pid "$pid"
window=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
[ "$(x_connections)" -eq 1 ] || fail "$(x_connections) connections to the X server at start, not 1"
xdotool windowfocus --sync "$window"
# Keys released, then Alt+O, which opens the Options menu: the program
# handles its events in order, so once the menu shows the releases before it
# have been through the guard.
xdotool key --delay 50 shift shift alt+o
wait_for "Alt+O did not open the Options menu" \
  sh -c "[ \$(xdotool search --onlyvisible --pid $pid | wc -l) -gt 1 ]"
count=$(x_connections)
[ "$count" -eq 1 ] || fail "$count connections to the X server after a key release, not 1"
echo "PASS: the key-repeat guard asks on Qt's own connection"
