#!/usr/bin/env bash
# Peak resident memory with a 3840 x 2160 source: the program (offscreen, in a
# temporary program directory whose pixlo.ini starts a run at interval 1)
# snapping 1500 x 1125 every second for MEMORY_SECONDS, once per picture type
# and once with "Still Video", against GStreamer alone converting the same
# source to the frames the program receives. Runs are interleaved round by
# round; each figure is min / median / max over the rounds, and each ratio
# is of the minimums, with the ratio of the medians beside it. Then each type
# again with "Source Size" (the pictures at 3840 x 2160; SOURCE_SIZE=0 leaves
# these out).
# Usage: bench/large_source_memory.sh BUILD_DIR [ROUNDS] [MEMORY_SECONDS]
set -euo pipefail
build="$(realpath "$1")"
rounds="${2:-3}"
seconds="${3:-10}"
width=3840 height=2160
source="videotestsrc ! video/x-raw,width=$width,height=$height"
command -v gst-launch-1.0 >/dev/null || {
    echo "large_source_memory: gst-launch-1.0 is missing (gstreamer1.0-tools)" >&2
    exit 1
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Peak resident memory (MB) of GStreamer alone over as many seconds.
gstreamer_mb() {
    /usr/bin/time -f '%M' -o "$work/time" timeout -s INT "$seconds" gst-launch-1.0 -q \
        $source ! videoconvert ! video/x-raw,format=BGRx ! fakesink >/dev/null 2>&1 || true
    tail -n 1 "$work/time" | awk '{ printf "%.1f\n", $1 / 1024 }'
}

# Peak resident memory (MB, the kernel's VmHWM) of the program; $@: probe options.
pixlo_mb() {
    "$build/bench/pixlo-run-probe" --program "$build/pixlo" --source "$source" --starts 1 \
        --cpu-seconds 0 --memory-seconds "$seconds" "$@" >"$work/probe" 2>/dev/null
    grep -q '^| pictures written in .* | [1-9]' "$work/probe" || {
        echo "large_source_memory: the program wrote no picture ($*)" >&2
        exit 1
    }
    awk -F'|' '/VmHWM/ { gsub(/ /, "", $3); print $3 }' "$work/probe"
}

cases=("gst|" "PCX|--type PCX" "PNG|--type PNG" "BMP|--type BMP" "JPG|--type JPG"
    "TGA|--type TGA" "still|--type PCX --still")
# "Source Size": every picture written at 3840 x 2160.
if [ "${SOURCE_SIZE:-1}" = 1 ]; then
    for type in PCX PNG BMP JPG TGA; do
        cases+=("source-$type|--type $type --source-size")
    done
fi
for ((r = 0; r < rounds; r++)); do
    # The order turns each round, so that none always follows the same one.
    for ((k = 0; k < ${#cases[@]}; k++)); do
        entry="${cases[$(((k + r) % ${#cases[@]}))]}"
        name="${entry%%|*}"
        if [ "$name" = gst ]; then
            gstreamer_mb >>"$work/$name"
        else
            # shellcheck disable=SC2086 # the options are words
            pixlo_mb ${entry#*|} >>"$work/$name"
        fi
    done
done

stats() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f / %.1f / %.1f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
minimum() { sort -n "$1" | head -n 1; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "| ${width} x ${height} source, 1500 x 1125 snaps every second, $rounds rounds of ${seconds} s | peak RSS min / median / max (MB) | ratio of minimums to GStreamer | ratio of medians |"
echo "|---|--:|--:|--:|"
echo "| GStreamer: gst-launch-1.0 $source ! videoconvert ! video/x-raw,format=BGRx ! fakesink | $(stats "$work/gst") | 1.00 | 1.00 |"
for entry in "${cases[@]:1}"; do
    name="${entry%%|*}"
    label="$name"
    [ "$name" = still ] && label='"Still Video" (PCX)'
    [ "${name#source-}" != "$name" ] && label="${name#source-}, \"Source Size\" (3840 x 2160 pictures)"
    echo "| Pixlo, $label | $(stats "$work/$name") | $(ratio "$(minimum "$work/$name")" "$(minimum "$work/gst")") | $(ratio "$(median "$work/$name")" "$(median "$work/gst")") |"
done
