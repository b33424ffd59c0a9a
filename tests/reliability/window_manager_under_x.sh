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
#   that asks for none, does what Cancel does;
# - Options / Storage... opened by mouse during a run is placed over the
#   main window; a snap that begins behind it and waits for a slow source
#   fails cleanly, and the dialog still answers.
#
#   window_manager_under_x.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/xvfb_display.sh"
program="$(realpath "$1")"
start_desktop 1280x1024

# Starts the program in a fresh program directory; sets `window`.
start_program() {
  local home="$work/$1"
  shift
  mkdir -p "$home"
  (cd "$home" && exec env -u QT_XCB_GL_INTEGRATION QT_QPA_PLATFORM=xcb PIXLO_HOME="$home" \
    PIXLO_SOURCE=videotestsrc "$@" "$program" -d "$home" >"$work/program.log" 2>&1) &
  pid=$!
  activate_main_window "$pid"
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
# The window's outer edges, frame included: left right. The frame is the
# window's ancestor just below the root (the window itself when no window
# manager framed it), so the figure does not wait on a property openbox sets
# in its own time.
outer_edges() {
  local frame="$window" parent root x width
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ { print $4 }') &&
    [ -n "$parent" ] && [ "$((parent))" -ne "$((root))" ]; do
    frame="$parent"
  done
  x=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ { print $4 }')
  width=$(xwininfo -id "$frame" | awk '/Width:/ { print $2 }')
  echo "$x $((x + width))"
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
kill -0 "$wm" 2>/dev/null || fail "openbox ended: $(tail -n 5 "$work/openbox.log")"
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

echo "- Options / Storage... opened by mouse during a run, a snap waiting behind it"
# A source whose first frame comes 10 s after it starts: each snap waits its
# whole grab time-out (3 s) and fails. The run starts on load, one snap
# every 3 s; the window's menus are shut while a snap is under way, so the
# dialog is opened in the countdown and the next snap begins behind it.
slow_source='videotestsrc ! identity sleep-time=10000000'
start_program run env PIXLO_SOURCE="$slow_source"
wait_for "no pixlo.ini written" test -s "$work/run/pixlo.ini"
stop_program
sed -i -e '6s/.*/3\r/' -e '18s/.*/1\r/' "$work/run/pixlo.ini"
start_program run env PIXLO_SOURCE="$slow_source"
counting_down() { xdotool getwindowname "$window" | grep -q '^Pixlo - Next Snap:'; }
wait_for "the run did not start on load" counting_down
# Storage... is the Options menu's last item: clicked with the mouse. The
# menus shut when a snap begins, so a click that comes after the countdown
# (a slow machine) finds no menu: it is tried again in the next countdown.
open_storage_by_mouse() {
  local menu="" before geometry
  counting_down || return 1
  before=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
  xdotool key alt+o
  for _ in $(seq 30); do
    [ "$(xdotool search --onlyvisible --pid "$pid" | wc -l)" -gt "$before" ] &&
      menu=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" | tail -n 1) && break
    sleep 0.1
  done
  geometry=$(xdotool getwindowgeometry --shell "$menu" 2>/dev/null) || menu=""
  if [ -z "$menu" ]; then
    xdotool key Escape
    return 1
  fi
  eval "$geometry"
  xdotool mousemove $((X + 20)) $((Y + HEIGHT - 8)) click 1
  for _ in $(seq 30); do
    shown "Storage" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  xdotool key Escape
  return 1
}
opened=""
for _ in 1 2 3 4 5; do
  wait_for "the run did not count down" counting_down
  if open_storage_by_mouse; then
    opened=yes
    break
  fi
  # The snap that shut the menu runs out its grab time-out first.
  wait_for "the run stayed in its countdown" sh -c "! xdotool getwindowname $window | grep -q '^Pixlo - Next Snap:'"
done
[ -n "$opened" ] || fail "Storage... did not open in five countdowns"
dialog=$(xdotool search --onlyvisible --name '^Storage$' | head -n 1)
# The dialog is placed over the main window: its centre within the window
# (the screen's top-left corner was once seen).
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dialog_x=$((X + WIDTH / 2))
dialog_y=$((Y + HEIGHT / 2))
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$dialog_x" -ge "$X" ] && [ "$dialog_x" -le $((X + WIDTH)) ] &&
  [ "$dialog_y" -ge "$Y" ] && [ "$dialog_y" -le $((Y + HEIGHT)) ] ||
  fail "the Storage dialog is centred at $dialog_x,$dialog_y, off the main window" \
    "(${WIDTH}x$HEIGHT at $X,$Y)"
# A snap begins behind the dialog, waits for its frame and fails cleanly.
wait_for "no snap began behind the Storage dialog" title_is "Pixlo - Taking Snap"
shown "Storage" >/dev/null || fail "the Storage dialog went with the snap"
wait_for "the snap did not fail behind the Storage dialog" grep -q 'failed: ' "$program_log"
wait_for "the run did not count down again after the failed snap" counting_down
! ls "$work/run" | grep -q '^PX_' || fail "a failed snap wrote $(ls "$work/run")"
# The dialog still answers, and the window after it.
xdotool windowactivate --sync "$dialog" key Escape
wait_for "the Storage dialog did not close" not_shown "Storage"
counting_down || wait_for "the run did not go on after the dialog" counting_down
stop_program

echo "PASS: the widened window stays on its screen; a held snap whose release a dialog took" \
  "ends idle with nothing written; the close button leaves Set FileName; Storage... opened" \
  "during a run is over the window and a slow snap fails cleanly behind it"
