#!/usr/bin/env bash
# Frames per second of a video made of pictures: pixlo-cli video against
# ffmpeg -framerate N -i PX_%05d.JPG on the same JPEG pictures (1500 x 1125,
# the largest snap size), each format with the same encoder settings on both
# sides where the encoder is the same (libvpx for VP9 and VP8; for MP4 Pixlo
# takes GStreamer's x264enc, else openh264enc, ffmpeg its libx264). Runs are
# interleaved; figures are min / median / max of the wall time, and frames
# per second and the ratio are of the medians.
# Usage: bench/video_fps.sh PIXLO_CLI [RUNS] [PICTURES]
set -euo pipefail
cli="$(realpath "$1")"
runs="${2:-3}"
pictures="${3:-60}"
fps=10 width=1500 height=1125
command -v ffmpeg >/dev/null || {
    echo "video_fps: ffmpeg is missing" >&2
    exit 1
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i "testsrc2=size=${width}x${height}:rate=$fps" -frames:v "$pictures" \
    -q:v 3 "$work/PX_%05d.JPG"
# The bit rate pixlo-cli video chooses: 0.12 bits a pixel.
kbits=$((width * height * fps * 12 / 100 / 1000))
keys=$((2 * fps))

now_ms() { echo "${EPOCHREALTIME/./}" | awk '{ printf "%.1f\n", $1 / 1000 }'; }
timed() { # file, command...
    local out="$1" start end
    shift
    start="$(now_ms)"
    "$@" >/dev/null 2>&1
    end="$(now_ms)"
    echo "$end - $start" | bc >>"$out"
}
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
spread() { sort -n "$1" | awk '{ a[NR] = $1 } END { printf "%.0f / %.0f / %.0f", a[1], a[int((NR + 1) / 2)], a[NR] }'; }

echo "| format | pixlo-cli video, ms | frames/s | ffmpeg, ms | frames/s | Pixlo / ffmpeg (frames/s) |"
echo "|---|---|---|---|---|---|"
for format in webm-vp9 webm-vp8 mp4; do
    case "$format" in
    webm-vp9) ext=webm ff=(-c:v libvpx-vp9 -deadline realtime -cpu-used 5 -row-mt 1 -threads 2) ;;
    webm-vp8) ext=webm ff=(-c:v libvpx -deadline realtime -cpu-used 4 -threads 2) ;;
    mp4) ext=mp4 ff=(-c:v libx264 -preset faster) ;;
    esac
    rm -f "$work/t.pixlo" "$work/t.ffmpeg"
    for ((run = 0; run < runs; run++)); do
        timed "$work/t.pixlo" "$cli" video --fps "$fps" --format "$format" \
            --from "$work" --pattern 'PX_*.JPG' "$work/pixlo.$ext"
        timed "$work/t.ffmpeg" ffmpeg -v error -y -framerate "$fps" -i "$work/PX_%05d.JPG" \
            "${ff[@]}" -b:v "${kbits}k" -g "$keys" -pix_fmt yuv420p "$work/ffmpeg.$ext"
    done
    [ -s "$work/pixlo.$ext" ] || {
        echo "| $format | (not made) | | | | |"
        continue
    }
    p="$(median "$work/t.pixlo")" f="$(median "$work/t.ffmpeg")"
    pf="$(echo "scale=1; $pictures * 1000 / $p" | bc)" ff_fps="$(echo "scale=1; $pictures * 1000 / $f" | bc)"
    echo "| $format | $(spread "$work/t.pixlo") | $pf | $(spread "$work/t.ffmpeg") | $ff_fps | $(echo "scale=2; $f / $p" | bc) |"
done
