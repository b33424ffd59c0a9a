#!/usr/bin/env bash
# Under Xvfb with openbox, as a user drives it by the keyboard and the mouse:
# Options / Picture Stamp... turns the stamp on with a title, Snap Size /
# Source Size is chosen, both land in pixlo-options.ini, and SNAP NOW! then
# writes a picture at the source's own size (1024 x 600); after a restart
# Source Size is still in force.
#
#   stamp_and_source_size_under_x.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/xvfb_display.sh"
program="$(realpath "$1")"
start_desktop 1280x1024

home="$work/home"
mkdir -p "$home"
start_program() {
  (cd "$home" && exec env -u QT_XCB_GL_INTEGRATION QT_QPA_PLATFORM=xcb PIXLO_HOME="$home" \
    PIXLO_SOURCE='videotestsrc ! video/x-raw,width=1024,height=600' \
    "$program" -d "$home" >"$work/program.log" 2>&1) &
  pid=$!
  activate_main_window "$pid"
}
shown() { xdotool search --onlyvisible --name "^$1\$"; }
not_shown() { ! xdotool search --onlyvisible --name "^$1\$"; }
open_menu() {
  local before
  before=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
  xdotool key "$1"
  wait_for "the menu did not open" \
    sh -c "[ \$(xdotool search --onlyvisible --pid $pid | wc -l) -gt $before ]"
}
options_hold() { grep -q "$1" "$home/pixlo-options.ini"; }
# The size a PCX header gives: XMax + 1 and YMax + 1.
pcx_size() {
  od -An -tu2 -j8 -N4 "$1" | awk '{ print $1 + 1 "x" $2 + 1 }'
}

echo "- the stamp and Source Size chosen"
start_program
open_menu alt+o
xdotool key p # Picture Stamp...
wait_for "Picture Stamp did not open" shown "Picture Stamp"
xdotool key space # the check box, which has the focus
xdotool key alt+i
xdotool type --delay 20 "Gate"
xdotool key Return
wait_for "Picture Stamp stayed open after Enter" not_shown "Picture Stamp"
wait_for "the stamp was not kept" options_hold '^On=true'
options_hold '^Title=Gate' || fail "the title was not kept: $(cat "$home/pixlo-options.ini")"

open_menu alt+z
xdotool key Up Return # the last item: Source Size
wait_for "Source Size was not kept" options_hold '^SourceSize=true'

echo "- a snap at the source's size"
xdotool mousemove --window "$window" 400 222 # on SNAP NOW!
xdotool click 1
wait_for "no picture was written" test -s "$home/PX_00000.PCX"
wait_for "the picture is not 1024 x 600: $(pcx_size "$home/PX_00000.PCX")" \
  test "$(pcx_size "$home/PX_00000.PCX")" = 1024x600
stop_program

echo "- a restart"
start_program
open_menu alt+z
xdotool key Escape
xdotool mousemove --window "$window" 400 222
xdotool click 1
wait_for "no picture was written after the restart" test -s "$home/PX_00001.PCX"
[ "$(pcx_size "$home/PX_00001.PCX")" = 1024x600 ] ||
  fail "the picture after the restart is $(pcx_size "$home/PX_00001.PCX")"
stop_program

echo "PASS: the stamp and Source Size chosen by a user are kept, and the pictures are at the" \
  "source's size"
