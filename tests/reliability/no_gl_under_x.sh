#!/usr/bin/env bash
# Under an X server the program shows its window without loading a GL
# driver: it draws no GL, and Mesa's software renderer with LLVM would double
# its resident memory.
#
#   no_gl_under_x.sh PROGRAM
set -euo pipefail
program="$1"
work="$(mktemp -d)"
# An X server of its own, on a display number it picks.
exec 5< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 2>/dev/null)
xvfb=$!
read -r -u 5 display
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cd "$work"
env -u QT_XCB_GL_INTEGRATION DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
  PIXLO_SOURCE=videotestsrc "$program" >/dev/null 2>&1 &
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
[ "$shown" = yes ] || { echo "FAIL: the program showed no window"; exit 1; }
if grep -qE '_dri\.so|libLLVM|libgallium' "/proc/$pid/maps"; then
  echo "FAIL: GL drivers loaded:"
  grep -oE '[^ ]*(_dri\.so|libLLVM|libgallium)[^ ]*' "/proc/$pid/maps" | sort -u
  exit 1
fi
echo "PASS: window shown, no GL driver loaded"
