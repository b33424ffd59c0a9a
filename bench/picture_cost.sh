#!/usr/bin/env bash
# The fixed cost per picture in the running program: CPU per picture while
# Pixlo snaps every second from its built-in source (JPEG at 320 x 240 and at
# 1500 x 1125, offscreen), against a GStreamer pipeline doing the same job at
# one frame a second, and Pixlo's CPU while it counts down a long interval.
# Runs interleaved; prints min / median / max and the ratio of the minimums,
# and where Pixlo's CPU per picture goes, thread by thread. Every CPU figure is
# the scheduler's own run time of each thread, in nanoseconds
# (/proc/PID/task/*/schedstat), not the process's 10 ms clock ticks: at about
# a millisecond a picture, ticks made the pipeline's figure a coin toss.
#
# With PIXLO_BASELINE set to another build of the program (an older one),
# that build runs too, at 320 x 240, right after this one in every round, and
# the GUI thread's CPU per picture of the two is compared: the window's own
# work per snap, old against new on the same machine in the same run.
#
#   bench/picture_cost.sh PIXLO [RUNS] [SECONDS]
#   PIXLO_BASELINE=old/pixlo bench/picture_cost.sh PIXLO [RUNS] [SECONDS]
set -euo pipefail
pixlo="$(realpath "$1")"
baseline="${PIXLO_BASELINE:+$(realpath "$PIXLO_BASELINE")}"
runs="${2:-5}"
seconds="${3:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Run time of all the threads of process $1 so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
count() { find "$1" -maxdepth 1 -name "$2" | wc -l; }

# A program directory whose pixlo.ini starts a run on load with this interval.
program_dir() {
  local dir="$work/$1" interval="$2" width="${3:-320}" height="${4:-240}"
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen timeout 3 "$pixlo" -d . >/dev/null 2>&1 || true)
  # Lines: 6 interval, 7 file type, 8 snap size, 12 directory, 18 start on load.
  sed -i -e "6s/.*/$interval\r/" -e "7s/.*/JPG\r/" -e "8s/.*/ $width, $height\r/" \
    -e "12s|.*|$dir/\r|" -e "18s/.*/1\r/" \
    "$dir/pixlo.ini"
  rm -f "$dir"/PX_*
  echo "$dir"
}

# CPU (ms) per picture over the measured window, after a warm-up.
per_picture() { # dir pattern pid
  local before_t before_n after_t after_n
  sleep 3
  before_t=$(cpu_ns "$3"); before_n=$(count "$1" "$2")
  sleep "$seconds"
  after_t=$(cpu_ns "$3"); after_n=$(count "$1" "$2")
  awk -v t=$((after_t - before_t)) -v n=$((after_n - before_n)) \
    'BEGIN { if (n > 0) printf "%.2f\n", t / 1e6 / n; else print "nan" }'
}

# Run time (ns) of each thread of a process, one "tid name ns" a line.
thread_times() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "${t##*/} $(tr ' ' '_' < "$t/comm") $(cut -d' ' -f1 "$t/schedstat")"
  done 2>/dev/null | sort
}

# The CPU per picture (ms) of each group of Pixlo's threads: the GUI thread,
# the video source (its control thread and GStreamer's threads), the
# picture workers. Appends "gui source workers" to the file $4.
thread_split() { # before after pictures pid out
  join "$1" "$2" | awk -v n="$3" -v pid="$4" '
    { d = ($5 - $3) / 1e6 / n
      if ($1 == pid) gui += d
      else if ($2 ~ /^Thread_/) work += d
      else src += d }
    END { printf "%.2f %.2f %.2f\n", gui, src, work }' >> "$5"
}

pixlo_run() { # width height [program]
  local pixlo="${3:-$pixlo}"
  local dir; dir=$(program_dir pixlo 1 "$1" "$2")
  (cd "$dir" && QT_QPA_PLATFORM=offscreen exec env -u PIXLO_SOURCE "$pixlo" -d . >/dev/null 2>&1) &
  local pid=$!
  sleep 0.5
  local child; child=$(pgrep -P "$pid" || echo "$pid")
  local before_t before_n after_t after_n
  sleep 3
  thread_times "$child" > "$work/threads0"
  before_t=$(cpu_ns "$child"); before_n=$(count "$dir" 'PX_*.JPG')
  sleep "$seconds"
  after_t=$(cpu_ns "$child"); after_n=$(count "$dir" 'PX_*.JPG')
  thread_times "$child" > "$work/threads1"
  kill "$child" "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  thread_split "$work/threads0" "$work/threads1" $((after_n - before_n)) "$child" "$work/s${4:-}$1x$2"
  awk -v t=$((after_t - before_t)) -v n=$((after_n - before_n)) \
    'BEGIN { if (n > 0) printf "%.2f\n", t / 1e6 / n; else print "nan" }'
}

gst_run() { # width height
  local dir="$work/gst"; rm -rf "$dir"; mkdir -p "$dir"
  gst-launch-1.0 -q videotestsrc is-live=true pattern=smpte horizontal-speed=4 ! \
    video/x-raw,width=640,height=480,framerate=1/1 ! videoscale ! video/x-raw,width="$1",height="$2" ! \
    jpegenc quality=60 ! multifilesink location="$dir/g%05d.jpg" >/dev/null 2>&1 &
  local pid=$!
  per_picture "$dir" 'g*.jpg' "$pid"
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
}

countdown_run() {
  local dir; dir=$(program_dir countdown 60)
  (cd "$dir" && QT_QPA_PLATFORM=offscreen exec env -u PIXLO_SOURCE "$pixlo" -d . >/dev/null 2>&1) &
  local pid=$!
  sleep 0.5
  local child; child=$(pgrep -P "$pid" || echo "$pid")
  sleep 4 # the first picture, then the source rests
  local before after
  before=$(cpu_ns "$child"); sleep "$seconds"; after=$(cpu_ns "$child")
  kill "$child" "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  awk -v t=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f\n", 100 * t / 1e9 / s }'
}

stats() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s / %s / %s", v[1], m, v[NR] }'; }
column() { awk -v c="$1" '{ print $c }' "$2" | stats; }
minimum() { sort -g "$1" | head -n 1; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
load_start=$(load)

: > "$work/c"
sizes=(320x240 1500x1125)
for size in "${sizes[@]}"; do : > "$work/p$size"; : > "$work/g$size"; : > "$work/r$size"; : > "$work/s$size"; done
: > "$work/sold320x240"; : > "$work/rgui"
for ((i = 0; i < runs; i++)); do
  for size in "${sizes[@]}"; do
    w=${size%x*}; h=${size#*x}
    p=$(pixlo_run "$w" "$h"); g=$(gst_run "$w" "$h")
    echo "$p" >> "$work/p$size"; echo "$g" >> "$work/g$size"
    awk -v p="$p" -v g="$g" 'BEGIN { printf "%.2f\n", p / g }' >> "$work/r$size"
    if [ -n "$baseline" ] && [ "$size" = 320x240 ]; then
      pixlo_run "$w" "$h" "$baseline" old >/dev/null
      paste <(tail -n 1 "$work/s$size") <(tail -n 1 "$work/sold$size") |
        awk '{ printf "%.2f\n", $1 / $4 }' >> "$work/rgui"
    fi
  done
  countdown_run >> "$work/c"
done
echo "| fixed cost per picture: built-in source, JPEG, interval 1, offscreen ($runs runs of ${seconds} s; min / median / max; load average $load_start at the start, $(load) at the end) | figure |"
echo "|---|--:|"
for size in "${sizes[@]}"; do
  echo "| $size: Pixlo, CPU per picture (ms) | $(stats < "$work/p$size") |"
  echo "| $size: gst-launch videotestsrc ! videoscale ! jpegenc ! multifilesink at 1 fps, CPU per picture (ms) | $(stats < "$work/g$size") |"
  target=3; [ "$size" = 320x240 ] || target=1.2
  echo "| $size: ratio Pixlo / gst-launch per run (target at most $target) | $(stats < "$work/r$size") |"
  echo "| $size: ratio of the minimums | $(awk -v p="$(minimum "$work/p$size")" -v g="$(minimum "$work/g$size")" 'BEGIN { printf "%.2f", p / g }') |"
  echo "| $size: Pixlo's GUI thread (window, snap cycle, save with its data sync), CPU per picture (ms) | $(column 1 "$work/s$size") |"
  echo "| $size: Pixlo's video source (control thread and GStreamer's threads), CPU per picture (ms) | $(column 2 "$work/s$size") |"
  echo "| $size: Pixlo's picture workers (time stamp, processing, encoding, preview), CPU per picture (ms) | $(column 3 "$work/s$size") |"
done
if [ -n "$baseline" ]; then
  echo "| 320x240: the baseline build ($baseline), GUI thread CPU per picture (ms), run right after this build's in every round | $(column 1 "$work/sold320x240") |"
  echo "| 320x240: GUI thread CPU per picture, this build / the baseline, per round (target at most 0.5) | $(stats < "$work/rgui") |"
  echo "| 320x240: GUI thread, ratio of the minimums | $(awk -v p="$(column 1 "$work/s320x240" | cut -d' ' -f1)" -v o="$(column 1 "$work/sold320x240" | cut -d' ' -f1)" 'BEGIN { printf "%.2f", p / o }') |"
fi
echo "| Pixlo counting down a 60 s interval, CPU (% of one core; target under 1) | $(stats < "$work/c") |"
