#!/usr/bin/env bash
# The built program natively under Wayland: a headless weston of its own
# (private XDG_RUNTIME_DIR, no X server, no DISPLAY), the program on Qt's
# wayland platform. Started with Start on Load and a one-second interval it
# takes pictures by itself; SIGTERM ends it with status 143. Qt's wayland
# plug-in is the one loaded, not the X one.
#
#   native_wayland.sh PROGRAM
set -euo pipefail
program="$(realpath "$1")"
work="$(mktemp -d)"
runtime="$work/runtime"
mkdir -m 700 "$runtime"
weston_pid=""
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && tail -n 20 "$work/program.log"
  exit 1
}
# Polls until the command succeeds (30 s at most).
wait_for() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

command -v weston >/dev/null || fail "weston is missing: run scripts/install-deps.sh"
socket="pixlo-wayland-$$"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
  weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
if ! wait_for test -S "$runtime/$socket"; then
  echo "SKIP: weston's headless back end would not start:"
  tail -n 10 "$work/weston.log"
  exit 77
fi

home="$work/home"
mkdir "$home"
run_program() {
  env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
    PIXLO_SOURCE=videotestsrc "$program" -d "$home" >>"$work/program.log" 2>&1 &
  pid=$!
}
# Ends the program by SIGTERM and checks its exit status.
terminate_program() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 143 ] || fail "SIGTERM ended the program with status $status, not 143"
}

# The first start writes the default settings; they are then set to start
# a run of one-second snaps by themselves.
run_program
wait_for test -s "$home/pixlo.ini" || fail "no pixlo.ini written under Wayland"
terminate_program
sed -i -e '6s/.*/1\r/' -e '18s/.*/1\r/' "$home/pixlo.ini"

run_program
pictures() { find "$home" -maxdepth 1 -name 'PX_*.PCX' -size +0 | wc -l; }
two_pictures() { [ "$(pictures)" -ge 2 ]; }
wait_for two_pictures || fail "no pictures taken through Start on Load (found $(pictures))"
maps=$(cat "/proc/$pid/maps")
grep -q 'platforms/libqwayland' <<<"$maps" || fail "Qt's wayland platform plug-in is not loaded"
! grep -q 'platforms/libqxcb' <<<"$maps" || fail "Qt's X platform plug-in is loaded"
terminate_program
[ ! -e "$home/pixlo.lock" ] || fail "pixlo.lock left behind"
echo "PASS: $(pictures) pictures under a headless weston on Qt's wayland platform; SIGTERM gave 143"
