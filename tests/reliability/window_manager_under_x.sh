#!/usr/bin/env bash
# The built program under Xvfb with openbox, driven by xdotool as a user
# drives it:
# - at QT_SCALE_FACTOR=2 on a 1280 x 1024 screen, Options / Auto Event
#   Control widens the window near the screen's right edge, and the window
#   stays on the screen;
# - SNAP NOW held with the mouse while a dialog is opened by keyboard takes
#   the release into the dialog: once the dialog is closed the window is
#   idle again, and no picture was written;
# - the window manager's close button (Alt+F4) on Set FileName, a dialog
#   that asks for none, does what Cancel does.
#
#   window_manager_under_x.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/xvfb_display.sh"
program="$(realpath "$1")"
work="$(mktemp -d)"
pid=""
wm=""
stop_program() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
cleanup() {
  stop_program
  [ -z "$wm" ] || { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; }
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && tail -n 20 "$work/program.log"
  exit 1
}
# Polls until the command succeeds (20 s at most): the X server, the window
# manager and the program each answer in their own time.
wait_for() {
  local what="$1"
  shift
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "$what"
}

start_xvfb 1280x1024 || true
[ -n "$display" ] || fail "no Xvfb display would take a connection"
export DISPLAY=":$display"
openbox >"$work/openbox.log" 2>&1 &
wm=$!
wait_for "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window'

# Starts the program in a fresh program directory; sets `window`.
window=""
start_program() {
  local home="$work/$1"
  shift
  mkdir -p "$home"
  (cd "$home" && exec env -u QT_XCB_GL_INTEGRATION QT_QPA_PLATFORM=xcb PIXLO_HOME="$home" \
    PIXLO_SOURCE=videotestsrc "$@" "$program" -d "$home" >"$work/program.log" 2>&1) &
  pid=$!
  wait_for "the program showed no window" xdotool search --onlyvisible --pid "$pid"
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
  wait_for "the window did not become active" \
    sh -c "xdotool windowactivate $window; [ \"\$(xdotool getactivewindow)\" = $window ]"
}
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
shown() { xdotool search --onlyvisible --name "^$1\$"; }
not_shown() { ! xdotool search --onlyvisible --name "^$1\$"; }
# Opens a menu of the program by its key: one more window of the program shows.
open_menu() {
  local before
  before=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
  xdotool key "$1"
  wait_for "the menu did not open" \
    sh -c "[ \$(xdotool search --onlyvisible --pid $pid | wc -l) -gt $before ]"
}
# The window's outer edges, frame included: left right.
outer_edges() {
  local x width extents
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
  width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  set -- $extents
  echo "$((x - ${1:-0})) $((x + width + ${2:-0}))"
}

echo "- the widened window"
start_program wide env QT_SCALE_FACTOR=2
narrow=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
xdotool windowmove "$window" 1 0
wait_for "the window did not move to the left edge" \
  sh -c "[ \$(xwininfo -id $window | awk '/Absolute upper-left X/ { print \$4 }') -le 2 ]"
open_menu alt+o
xdotool key Down Down Return # Interval, Image Adjustments, Auto Event Control
wait_for "Auto Event Control did not widen the window" \
  sh -c "[ \$(xwininfo -id $window | awk '/Width:/ { print \$2 }') -gt $narrow ]"
read -r left right < <(outer_edges)
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
[ "$left" -ge 0 ] && [ "$right" -le "$screen_width" ] ||
  fail "the widened window spans x = $left to $right on a screen $screen_width pixels wide"
stop_program

echo "- a held snap whose release a dialog takes"
start_program snap
xdotool mousemove --window "$window" 400 222 # on SNAP NOW!
xdotool mousedown 1
wait_for "the press did not prepare a snap" title_is "Pixlo - Ready to Snap"
open_menu alt+f
xdotool key Return # Set Command Line After Snap (Set FileName is greyed while held)
wait_for "the command line dialog did not open" shown "Command Line After Snap"
xdotool mouseup 1
xdotool key Escape
wait_for "the command line dialog did not close" not_shown "Command Line After Snap"
wait_for "the window stayed \"$(xdotool getwindowname "$window")\" after the dialog" \
  title_is "Pixlo - Idle"
if ls "$work/snap" | grep -q '^PX_'; then
  fail "a picture was written: $(ls "$work/snap")"
fi

echo "- the close button of Set FileName"
open_menu alt+f
xdotool key Return # Set FileName
wait_for "Set FileName did not open" shown "Set FileName"
xdotool key alt+F4
wait_for "Set FileName stayed open after the window manager closed it" not_shown "Set FileName"
stop_program

echo "PASS: the widened window stays on its screen; a held snap whose release a dialog took" \
  "ends idle with nothing written; the close button leaves Set FileName"
