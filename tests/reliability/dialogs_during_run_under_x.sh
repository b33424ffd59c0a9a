#!/usr/bin/env bash
# Under Xvfb with openbox, during an automatic run (interval 2, started on
# load, JPG pictures), every dialog of the menus is opened by the mouse:
# a click on the menu's title, then on the item. Each dialog must show over
# the main window, take a key (Tab) and a mouse click on its own area, and
# close by OK (Return), Cancel (Escape) or the window manager's close button
# (clicked on openbox's frame), in turn; then the run counts down again. A
# picture is saved while each dialog is open (Interval ends the run as it
# opens, so START is clicked after it; Set FileName is greyed during a run). Once with a fast source, once
# with a slow one (a frame every 2 s), where snaps begin and wait behind the
# dialogs. At the end every picture the log names is on disk, numbered
# without a gap or a double, and no snap failed.
# A screenshot of each dialog is left in SHOTS when given.
#
#   dialogs_during_run_under_x.sh PROGRAM [SHOTS]
set -euo pipefail
. "$(dirname "$0")/xvfb_display.sh"
program="$(realpath "$1")"
shots="${2:-}"
[ -z "$shots" ] || mkdir -p "$shots"
here="$(dirname "$(realpath "$0")")"
start_desktop 1280x1024

# The menu titles' centres, from the window's left edge, and the menus'
# item rows: 22 pixels a row, 2 a separator, 11 to the first row's middle
# (Qt's Fusion style at 96 DPI).
title_x() {
  case "$1" in file) echo 20 ;; options) echo 70 ;; help) echo 290 ;; esac
}
row_y() { echo $((11 + 22 * $1 + 2 * $2)); }

# Dialog: menu, row, separators above, window title, close method.
dialogs=(
  "file 1 0 Command Line After Snap cancel"
  "file 4 1 Make Video from Pictures close-button"
  "options 0 0 Set Interval ok stops"
  "options 1 0 Set J-PEG Quality cancel"
  "options 2 0 Adjustments close-button"
  "options 12 3 Set Snappy Printer Port cancel"
  "options 13 3 Skip Frames After Opening ok"
  "options 15 4 Picture Stamp cancel"
  "options 17 4 Date and Time Names close-button"
  "options 19 4 Storage ok"
  "help 0 0 About PIXLO! ok"
  "help 1 0 PIXLO.TXT close-button"
)

start_program() {
  local home="$1" source="$2"
  (cd "$home" && exec env -u QT_XCB_GL_INTEGRATION QT_QPA_PLATFORM=xcb PIXLO_HOME="$home" \
    PIXLO_SOURCE="$source" "$program" -d "$home" >"$program_log" 2>&1) &
  pid=$!
  activate_main_window "$pid"
}
counting_down() { xdotool getwindowname "$window" | grep -q '^Pixlo - Next Snap:'; }
shown() { xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" | head -n 1; }
not_shown() { [ -z "$(shown "$1")" ]; }
saved() { grep -c ' saved ' "$program_log" || true; }

# The frame openbox puts around a window: the window's ancestor just below
# the root.
frame_of() {
  local frame="$1" parent root
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ { print $4 }') &&
    [ -n "$parent" ] && [ "$((parent))" -ne "$((root))" ]; do
    frame="$parent"
  done
  echo "$frame"
}

# Clicks the menu's title and then its item; the menus are shut while a snap
# is under way, so a title that opens nothing is clicked again.
open_by_mouse() {
  local menu="$1" row="$2" seps="$3" title="$4" popup="" try
  for try in $(seq 50); do
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool mousemove --window "$window" "$(title_x "$menu")" 10 click 1
    sleep 0.3
    popup=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" | tail -n 1) || true
    if [ -n "$popup" ] && not_shown "$title"; then
      eval "$(xdotool getwindowgeometry --shell "$popup")"
      xdotool mousemove $((X + 40)) $((Y + $(row_y "$row" "$seps"))) click 1
      for _ in $(seq 30); do
        [ -n "$(shown "$title")" ] && return 0
        sleep 0.1
      done
    fi
    xdotool key Escape
    sleep 0.2
  done
  fail "$title did not open from its menu by the mouse"
}

# check_dialogs HOME: every dialog of the list in turn, the run going on.
check_dialogs() {
  local home="$1" entry menu row seps method title dialog before frame
  for entry in "${dialogs[@]}"; do
    read -r menu row seps rest <<<"$entry"
    stops=""
    [ "${rest##* }" != stops ] || { stops=1; rest="${rest% *}"; }
    method="${rest##* }"
    title="${rest% *}"
    before=$(saved)
    open_by_mouse "$menu" "$row" "$seps" "$title"
    dialog=$(shown "$title")
    # Over the main window: the dialog's centre within it.
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    local cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2)) w=$WIDTH h=$HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$cx" -ge "$X" ] && [ "$cx" -le $((X + WIDTH)) ] && [ "$cy" -ge "$Y" ] && [ "$cy" -le $((Y + HEIGHT)) ] ||
      fail "$title is centred at $cx,$cy, off the main window (${WIDTH}x$HEIGHT at $X,$Y)"
    [ -z "$shots" ] || xwd -id "$dialog" | convert xwd:- "png:$shots/$(basename "$home")-${title// /_}.png"
    # It takes a key and a click on its own area, and stays.
    xdotool windowactivate --sync "$dialog" key Tab
    xdotool mousemove --window "$dialog" $((w / 2)) 3 click 1
    # A picture is saved while it is open: the run goes on behind it. The
    # interval dialog ends the run as it opens.
    [ -n "$stops" ] || wait_for "no picture was saved while $title was open" sh -c "[ \$(grep -c ' saved ' '$program_log') -gt $before ]"
    [ -n "$(shown "$title")" ] || fail "$title closed by itself"
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    case "$method" in
    ok) xdotool key Return ;;
    cancel) xdotool key Escape ;;
    close-button)
      frame=$(frame_of "$dialog")
      eval "$(xdotool getwindowgeometry --shell "$frame")"
      xdotool mousemove $((X + WIDTH - 12)) $((Y + 10)) click 1
      ;;
    esac
    wait_for "$title did not close by $method" not_shown "$title"
    if [ -n "$stops" ]; then
      ! counting_down || fail "the run went on with $title open"
      xdotool windowactivate --sync "$window" mousemove --window "$window" 389 178 click 1 # START
    fi
    wait_for "the run did not count down again after $title" counting_down
  done
}

# check_pictures HOME: each picture the log names is there, PX_00000 up
# without a gap or a double, and no snap failed.
check_pictures() {
  local home="$1" count files expected
  count=$(saved)
  files=$(cd "$home" && ls PX_*.JPG | tr '\n' ' ')
  expected=$(for i in $(seq 0 $((count - 1))); do printf 'PX_%05d.JPG ' "$i"; done)
  [ "$files" = "$expected" ] ||
    fail "$count pictures logged, on disk: $files"
  [ "$(grep -c ' saved ' "$program_log")" -eq "$(grep ' saved ' "$program_log" | sort -u | wc -l)" ] ||
    fail "a picture was logged twice"
  echo "  $count pictures, every one logged once and on disk"
}

for run in fast slow; do
  home="$work/$run"
  mkdir -p "$home"
  source="videotestsrc"
  [ "$run" = fast ] || source="videotestsrc is-live=true ! video/x-raw,framerate=1/2"
  echo "- every dialog during a run, $run source"
  # pixlo.ini: interval 2 (line 6), JPG (line 7), Start on Load (line 18).
  sed -e '6s/.*/2\r/' -e '7s/.*/JPG\r/' -e '18s/.*/1\r/' "$here/../../pixlo.ini" >"$home/pixlo.ini"
  start_program "$home" "$source"
  wait_for "the run did not start on load" counting_down
  check_dialogs "$home"
  # (A snap under way when the program is ended is dropped, and says so.)
  ! grep ' failed: ' "$program_log" || fail "a snap failed during the dialogs"
  # The last picture's save is under way or done: the run is stopped by the
  # end of the program, and the pictures counted once it is gone.
  stop_program
  check_pictures "$home"
done

echo "PASS: every dialog opened by the mouse during a run showed over the window, took" \
  "keys and clicks, closed by OK, Cancel or the close button, and the run went on" \
  "with every picture saved once, fast and slow source"
