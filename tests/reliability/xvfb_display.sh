# Sourced by the tests that run the built program under an X server of its
# own. start_xvfb SIZE starts Xvfb on a display number it picks and sets
# `xvfb` (its process) and `display` (the number, empty when none would do);
# stop_xvfb stops it and waits until it is gone, so that the next server on
# the same number does not lose its socket to this one's late clean-up.

xvfb=""
display=""

# Built with AddressSanitizer, the strict string check stops the program in
# libxkbcommon-x11 as Qt connects (its strndup of a name that fills its whole
# buffer), before any of the program's own code: relaxed for programs run
# under these servers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"

stop_xvfb() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}

# A server that was just stopped on the same number can still remove that
# number's socket as it goes, so the display must take a connection before
# it is used; it gets a few tries.
start_xvfb() {
  local size="$1"
  for _ in 1 2 3; do
    exec 5< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 "${size}x24" 2>/dev/null)
    xvfb=$!
    display=""
    read -r -u 5 display || true
    if [ -n "$display" ]; then
      for _ in $(seq 20); do
        DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
      done
    fi
    stop_xvfb
    display=""
  done
  return 1
}

# What the scripts under these servers share. fail MESSAGE says so, with the
# end of $program_log when the script names one, and ends the script;
# wait_for WHAT COMMAND... polls until the command succeeds (20 s at most:
# the X server, the window manager and the program each answer in their own
# time), else fails with WHAT.
program_log="${program_log:-}"
fail() {
  echo "FAIL: $*"
  [ -n "$program_log" ] && [ -f "$program_log" ] && tail -n 20 "$program_log"
  exit 1
}
wait_for() {
  local what="$1"
  shift
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "$what"
}

# use_display SIZE: an X server of its own as DISPLAY, or the script fails.
use_display() {
  start_xvfb "$1" || true
  [ -n "$display" ] || fail "no Xvfb display would take a connection"
  export DISPLAY=":$display"
}

# start_window_manager LOG: openbox on DISPLAY (`wm`, its process), once it
# has taken the screen; stop_window_manager ends it.
wm=""
start_window_manager() {
  openbox >"$1" 2>&1 &
  wm=$!
  wait_for "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window'
}
stop_window_manager() {
  [ -n "$wm" ] || return 0
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=""
}

# start_desktop SIZE: a fresh work directory (`work`, with `program_log` in
# it), an X server of SIZE as DISPLAY and openbox on it; when the script ends,
# the program it started as `pid` (stop_program ends it and waits), openbox,
# the server and the work directory go.
pid=""
stop_program() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
start_desktop() {
  work="$(mktemp -d)"
  program_log="$work/program.log"
  trap 'stop_program; stop_window_manager; stop_xvfb; rm -rf "$work"' EXIT
  use_display "$1"
  start_window_manager "$work/openbox.log"
}

# activate_main_window PID: waits for the program's main window (its title
# begins "Pixlo - ") and gives it the focus, asking again while it has not
# taken it; sets `window`. The window is looked up anew on every try, so a
# tooltip or a window the program replaced is never asked for in vain; a start
# under load gets 40 s. When no main window shows or it never takes the
# focus, the script fails with the windows the server shows.
window="${window:-}"
describe_program_windows() {
  local pid="$1" each
  echo "windows of the program:"
  for each in $(xdotool search --pid "$pid" 2>/dev/null); do
    echo "  $each \"$(xdotool getwindowname "$each" 2>/dev/null)\"" \
      "$(xwininfo -id "$each" 2>/dev/null | awk '/Map State|Override Redirect/ { printf "%s ", $NF }')"
  done
  echo "active: $(xdotool getactivewindow 2>&1); focus: $(xdotool getwindowfocus 2>&1)"
}
activate_main_window() {
  local pid="$1" try
  for try in $(seq 400); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Pixlo - ' 2>/dev/null | head -n 1) || true
    if [ -n "$window" ]; then
      if [ $((try % 20)) -eq 0 ]; then
        xdotool windowfocus "$window" 2>/dev/null || true
      else
        xdotool windowactivate "$window" 2>/dev/null || true
      fi
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && return 0
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its main window took the focus"
    sleep 0.1
  done
  describe_program_windows "$pid"
  fail "the main window ${window:-(none shown)} did not take the focus in 40 s"
}
