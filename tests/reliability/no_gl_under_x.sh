#!/usr/bin/env bash
# Under an X server the program shows its window without loading a GL
# driver: it draws no GL, and Mesa's software renderer with LLVM would double
# its resident memory. Nor has it loaded any image format plugin (its artwork
# is drawn by Qt SVG, linked in): asked about one image file of unknown
# format, Qt loads every plugin installed (KImageFormats has a score of them,
# with their codec libraries), which delayed the first window by some 40 ms.
#
#   no_gl_under_x.sh PROGRAM
set -euo pipefail
program="$1"
work="$(mktemp -d)"
pid=""
xvfb=""
# Stops the X server and waits until it is gone, so that the next one on
# the same number does not lose its socket to this one's late clean-up.
stop_xvfb() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
# An X server of its own, on a display number it picks. A server that was
# just stopped on the same number can still remove that number's socket as
# it goes, so the display must take a connection before it is used; it gets
# a few tries.
display=""
for _ in 1 2 3; do
  exec 5< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 2>/dev/null)
  xvfb=$!
  display=""
  read -r -u 5 display || true
  if [ -n "$display" ]; then
    for _ in $(seq 20); do
      DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break 2
      sleep 0.1
    done
  fi
  stop_xvfb
  display=""
done
[ -n "$display" ] || { echo "FAIL: no Xvfb display would take a connection"; exit 1; }

cd "$work"
# Built with AddressSanitizer, the strict string check stops the program in
# libxkbcommon-x11 as Qt connects (its strndup of a name that fills its whole
# buffer), before any of the program's own code: relaxed for this one run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
env -u QT_XCB_GL_INTEGRATION DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
  PIXLO_SOURCE=videotestsrc "$program" -d "$work" >"$work/program.log" 2>&1 &
pid=$!
# Until its window is shown (20 s at most).
shown=no
for _ in $(seq 200); do
  if DISPLAY=":$display" xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then
    shown=yes
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$shown" != yes ]; then
  status="still running"
  kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; }
  echo "FAIL: the program showed no window on display :$display (exit status: $status); its output:"
  tail -n 30 "$work/program.log"
  exit 1
fi
if grep -qE '_dri\.so|libLLVM|libgallium' "/proc/$pid/maps"; then
  echo "FAIL: GL drivers loaded:"
  grep -oE '[^ ]*(_dri\.so|libLLVM|libgallium)[^ ]*' "/proc/$pid/maps" | sort -u
  exit 1
fi
plugins=$(grep -oE '[^ ]*/imageformats/[^ ]*' "/proc/$pid/maps" | sort -u || true)
if [ -n "$plugins" ]; then
  echo "FAIL: image format plugins loaded before the first window:"
  echo "$plugins"
  exit 1
fi
echo "PASS: window shown, no GL driver and no image plugin loaded"
