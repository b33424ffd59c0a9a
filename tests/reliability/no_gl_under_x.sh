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
. "$(dirname "$0")/xvfb_display.sh"
program="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1024x768 || true
[ -n "$display" ] || { echo "FAIL: no Xvfb display would take a connection"; exit 1; }

cd "$work"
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
