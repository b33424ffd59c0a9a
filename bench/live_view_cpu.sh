#!/usr/bin/env bash
# The live view's CPU cost under X: the program showing a 30 fps source live
# in its window (Options / Live View), against a GStreamer pipeline that shows
# the same source scaled to the picture area's size
# (... ! videoscale ! video/x-raw,width=W,height=H ! videoconvert ! ximagesink),
# at 640 x 480 and 1280 x 720, under an Xvfb of its own with a window manager.
# The cases run one at a time, in an order that turns each round; each one's
# CPU is the run time of all its threads in nanoseconds
# (/proc/PID/task/*/schedstat) over a window after a warm-up. Prints
# min / median / max (% of one core), the ratio of the minimums and of the
# medians, and the load average. Fails, loudly, when a pipeline or the
# program does not run as asked.
# PIXLO_BASELINE=old/pixlo adds another build of the program to the same
# rounds, for a change measured against the code before it.
# Usage: bench/live_view_cpu.sh PIXLO_BINARY [SECONDS] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$(realpath "$1")"
seconds="${2:-10}"
rounds="${3:-3}"
baseline="${PIXLO_BASELINE:+$(realpath "$PIXLO_BASELINE")}"
warmup=3
# The picture area's contents at 96 DPI (its 4935 x 3615 twips less the box
# line), the size the program makes its live frames.
area_w=327
area_h=239

# Not "fail": the display helper sourced below has one of its own.
die() { echo "live_view_cpu.sh: $*" >&2; exit 1; }
for tool in Xvfb openbox xdotool import compare gst-launch-1.0 gst-inspect-1.0; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh installs it)"
done
for element in videotestsrc videoscale videoconvert ximagesink; do
  gst-inspect-1.0 "$element" >/dev/null 2>&1 ||
    die "the GStreamer element $element is missing (ximagesink: gstreamer1.0-x)"
done

. "$here/../tests/reliability/xvfb_display.sh"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1280x1024 || true
[ -n "$display" ] || die "no Xvfb display would take a connection"
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

source_of() { echo "videotestsrc is-live=true ! video/x-raw,width=${1%x*},height=${1#*x},framerate=30/1"; }

# All threads' run time of process $1 so far, in nanoseconds.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }

# CPU of process $1 over $seconds, in % of one core; fails when it ends.
cpu_of() {
  local before after
  kill -0 "$1" 2>/dev/null || return 1
  before="$(run_ns "$1")"
  sleep "$seconds"
  kill -0 "$1" 2>/dev/null || return 1
  after="$(run_ns "$1")"
  awk -v a="$after" -v b="$before" -v s="$seconds" 'BEGIN {printf "%.2f\n", 100 * (a - b) / 1e9 / s}'
}

# A picture of window $1 in file $2; the X server may refuse a moment.
shot() {
  local try
  for try in 1 2 3 4 5; do
    import -window "$1" "$2" 2>/dev/null && return 0
    sleep 0.3
  done
  die "no picture could be taken of the program's window"
}

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# The program with the live view on: $1 is the source's size, $2 the
# program (this build unless given).
pixlo_case() {
  local dir="$work/pixlo.$1.$RANDOM" pid window binary="${2:-$program}"
  mkdir -p "$dir"
  (cd "$dir" && PIXLO_SOURCE="$(source_of "$1")" exec "$binary" -d .) >"$dir/log" 2>&1 &
  pid=$!
  pids+=("$pid")
  window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Pixlo - ' | head -n 1)" ||
    die "the program showed no window; its output: $(tail -n 5 "$dir/log")"
  xdotool windowactivate --sync "$window"
  sleep 0.5
  shot "$window" "$dir/before.png"
  xdotool key alt+o
  sleep 0.5
  # Live View: the sixth item from the end of the Options menu (above
  # Picture Stamp..., Status Window, Date and Time Names..., Write Log File
  # and Storage...).
  xdotool key Up Up Up Up Up Up Return
  sleep 1
  shot "$window" "$dir/after.png"
  # The picture area shows the source now, or the wrong item was chosen.
  if [ "$(compare -metric AE "$dir/before.png" "$dir/after.png" null: 2>&1 || true)" = 0 ]; then
    die "Live View did not turn on (has the Options menu changed?)"
  fi
  sleep "$warmup"
  cpu_of "$pid" || die "the program ended while it was measured; its output: $(tail -n 5 "$dir/log")"
  stop "$pid"
}

# The baseline build with the live view on.
old_case() { pixlo_case "$1" "$baseline"; }

# The pipeline showing the same source scaled to the area: $1 is the size.
gst_case() {
  local log="$work/gst.$1.log" pid
  # shellcheck disable=SC2046
  gst-launch-1.0 -q $(source_of "$1") ! videoscale ! \
    "video/x-raw,width=$area_w,height=$area_h" ! videoconvert ! ximagesink >"$log" 2>&1 &
  pid=$!
  pids+=("$pid")
  sleep "$warmup"
  cpu_of "$pid" || die "the GStreamer pipeline failed: $(tail -n 5 "$log")"
  stop "$pid"
}

# The program idle, the live view off: what the live view adds to.
idle_case() {
  local dir="$work/idle.$RANDOM" pid
  mkdir -p "$dir"
  (cd "$dir" && PIXLO_SOURCE="$(source_of 640x480)" exec "$program" -d .) >"$dir/log" 2>&1 &
  pid=$!
  pids+=("$pid")
  timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Pixlo - ' >/dev/null ||
    die "the program showed no window"
  sleep "$warmup"
  cpu_of "$pid" || die "the program ended while it was measured"
  stop "$pid"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
start_load="$(load)"
cases=("pixlo 640x480" "gst 640x480" "pixlo 1280x720" "gst 1280x720")
[ -z "$baseline" ] || cases+=("old 640x480" "old 1280x720")
for ((r = 0; r < rounds; r++)); do
  for ((i = 0; i < ${#cases[@]}; i++)); do
    c="${cases[(i + r) % ${#cases[@]}]}"
    kind="${c% *}" size="${c#* }"
    "${kind}_case" "$size" >>"$work/cpu.$kind.$size"
  done
done
idle_case >"$work/cpu.idle"
end_load="$(load)"

# min / median / max of the figures in $1.
spread() { sort -n "$1" | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.2f / %.2f / %.2f", v[1], m, v[NR]}'; }
minimum() { sort -n "$1" | head -n 1; }
median() { sort -n "$1" | awk '{v[NR]=$1} END {print NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

echo "Live view CPU under Xvfb, 30 fps, $rounds rounds of ${seconds} s after ${warmup} s, the cases' order turning each round; all threads' run time (schedstat, ns); load average $start_load at the start, $end_load at the end."
echo
echo "| source | Pixlo, Live View on: % of one core (min / median / max) | gst-launch-1.0 ... ! videoscale ! ${area_w} x ${area_h} ! videoconvert ! ximagesink | ratio of minimums (target at most 1.5) | ratio of medians | holds |"
echo "|---|--:|--:|--:|--:|---|"
for size in 640x480 1280x720; do
  p="$work/cpu.pixlo.$size" g="$work/cpu.gst.$size"
  rmin="$(ratio "$(minimum "$p")" "$(minimum "$g")")"
  rmed="$(ratio "$(median "$p")" "$(median "$g")")"
  holds="$(awk -v r="$rmin" 'BEGIN {print (r != "-" && r <= 1.5) ? "yes" : "**no**"}')"
  echo "| ${size/x/ x } | $(spread "$p") | $(spread "$g") | $rmin | $rmed | $holds |"
done
if [ -n "$baseline" ]; then
  echo
  echo "| source | baseline ($PIXLO_BASELINE), Live View on: % of one core (min / median / max) | this build / baseline, ratio of minimums | ratio of medians | baseline / pipeline, ratio of minimums |"
  echo "|---|--:|--:|--:|--:|"
  for size in 640x480 1280x720; do
    p="$work/cpu.pixlo.$size" o="$work/cpu.old.$size" g="$work/cpu.gst.$size"
    echo "| ${size/x/ x } | $(spread "$o") | $(ratio "$(minimum "$p")" "$(minimum "$o")") | $(ratio "$(median "$p")" "$(median "$o")") | $(ratio "$(minimum "$o")" "$(minimum "$g")") |"
  done
fi
echo
echo "Pixlo idle, Live View off (640 x 480 source): $(cat "$work/cpu.idle") % of one core."
