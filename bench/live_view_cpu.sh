#!/usr/bin/env bash
# The live view's CPU cost under X: the program showing a 640 x 480, 30 fps
# source live in its window (Options / Live View), against a GStreamer
# pipeline showing the same source in a window, and the program idle with
# the live view off. Each runs alone under a private Xvfb with a window
# manager; CPU is user + system time over a window after a warm-up.
# Usage: bench/live_view_cpu.sh PIXLO_BINARY [SECONDS]
set -euo pipefail
program="$(realpath "$1")"
seconds="${2:-10}"
source='videotestsrc is-live=true ! video/x-raw,width=640,height=480,framerate=30/1'
. "$(dirname "$0")/../scripts/private_display.sh"
private_display
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU of process $1 over $seconds, in percent of one core.
cpu_of() {
    local before after hz
    hz="$(getconf CLK_TCK)"
    before="$(ticks "$1")"
    sleep "$seconds"
    after="$(ticks "$1")"
    echo "scale=1; 100 * ($after - $before) / $hz / $seconds" | bc
}

run_program() { # $1: live or idle
    mkdir -p "$work/$1"
    (cd "$work/$1" && PIXLO_SOURCE="$source" exec "$program" -d .) >/dev/null 2>&1 &
    local pid=$!
    pids+=("$pid")
    local window
    window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Pixlo - ' | head -n 1)"
    if [ "$1" = live ]; then
        xdotool windowactivate --sync "$window"
        xdotool key alt+o
        sleep 0.5
        xdotool key Up Up Return # Live View, just above Write Log File at the end of the Options menu
    fi
    sleep 3
    cpu_of "$pid"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

live="$(run_program live)"
idle="$(run_program idle)"
gst-launch-1.0 -q $source ! videoconvert ! ximagesink >/dev/null 2>&1 &
peer=$!
pids+=("$peer")
sleep 3
shown="$(cpu_of "$peer")"
kill "$peer"

echo "| what | CPU, % of one core |"
echo "|---|--:|"
echo "| Pixlo, Live View on (640 x 480 at 30 fps) | $live |"
echo "| Pixlo, idle, Live View off | $idle |"
echo "| gst-launch-1.0 videotestsrc ! videoconvert ! ximagesink (the same source) | $shown |"
echo
echo "Live view: $(echo "scale=2; $live / $shown" | bc) x the GStreamer pipeline showing the same source."
