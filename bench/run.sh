#!/usr/bin/env bash
# Measures Pixlo: builds the benchmark tools (build-bench/), installs what the
# other tools need, times Pixlo against ImageMagick's convert, ffmpeg and
# GStreamer's gst-launch-1.0 on the same work, and in process against
# libimagequant, libturbojpeg and the durable write of the same bytes, in the
# same run (interleaved), and prints every table. Nothing here runs in
# ./test.sh.
#
#   bench/run.sh            everything (about 10 minutes on 2 cores)
#   RUNS=5 bench/run.sh     fewer repetitions per figure (default 15)
#   PIXLO_BASELINE=old/pixlo PIXLO_BASELINE_WINDOW_WORK=old/pixlo-window-work bench/run.sh
#                           the window's work per picture against an older build as well
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-15}"
build="$repo/build-bench"
tools="$build/bench"

"$repo/scripts/install-deps.sh" imagemagick gstreamer1.0-tools ffmpeg xdotool gstreamer1.0-x openbox bc
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$repo" -B "$build" -DPIXLO_BUILD_BENCH=ON -DPIXLO_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 >/dev/null

# ImageMagick's own binary, without any wrapper that may stand first in PATH.
magick="$(command -v convert-im6.q16 || command -v convert)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
results="$build/bench-results.md"
exec > >(tee "$results")

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "# Pixlo benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load average at the start: $(load)"
echo

# A photo-like 1500 x 1125 picture (fractal plasma with sensor-like noise),
# the same on every run.
photo="$work/photo.png"
"$magick" -size 1500x1125 -seed 7 plasma:fractal -blur 0x1 -attenuate 0.25 +noise Gaussian \
  -depth 8 -type TrueColor "$photo"

# One timed run of a command, in microseconds; the command's output is dropped.
time_us() {
  local start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  echo $(( ${EPOCHREALTIME/./} - start ))
}
median_ms() { sort -n "$1" | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.1f", m / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

# Times the commands of one case, interleaved run by run, into $work/t.<name>.
# Each argument is "name|command line".
time_case() {
  local entry name
  for entry in "$@"; do : > "$work/t.${entry%%|*}"; done
  for ((i = 0; i < runs; i++)); do
    for entry in "$@"; do
      name="${entry%%|*}"
      eval "time_us ${entry#*|}" >> "$work/t.$name"
    done
  done
}

every="$("$tools/pixlo-stages" --print-every)"
# ImageMagick doing about the same: brightness and contrast, mid-tone gamma,
# unsharp mask, saturation and hue, channel gains, 256 colours with dithering.
magick_every="-brightness-contrast 10x15 -gamma 1.15 -unsharp 0x1+0.4 -modulate 100,130,110 \
-channel R -evaluate multiply 1.05 -channel G -evaluate multiply 0.95 -channel B -evaluate multiply 1.05 +channel \
-dither FloydSteinberg -colors 256"
gst_png="filesrc location=$photo ! pngdec ! videoconvert"

spread() { sort -n "$1" | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.1f / %.1f / %.1f", v[1] / 1000, m / 1000, v[NR] / 1000}'; }
psnr() { "$tools/pixlo-peers" --psnr "$photo" "$1" 2>/dev/null; }
kb() { echo $(( $(stat -c %s "$1") / 1024 )); }

echo "## Whole process: a 1500 x 1125 photo (PNG) written as each type"
echo
echo "Each tool's runs interleaved with Pixlo's, $runs runs; ms as min / median / max; ratio = tool's median / Pixlo's (above 1: Pixlo is faster)."
echo "ffmpeg's PCX, BMP and Targa encoders write the same pixels (Targa with -rle 0, uncompressed as Pixlo's); none of the other tools syncs the file to the disk, Pixlo does."
echo
echo "| settings | type | pixlo-convert | convert | ratio | ffmpeg | ratio |"
echo "|---|---|--:|--:|--:|--:|--:|"
for settings in neutral every; do
  for type in PCX BMP TGA; do
    ext="${type,,}"
    if [ "$settings" = neutral ]; then ours=""; theirs=""; else ours="$every"; theirs="$magick_every"; fi
    cases=("pixlo|$tools/pixlo-convert $ours $photo $work/out.$type"
           "magick|$magick $photo $theirs $work/im.$ext")
    rle=""; [ "$type" != TGA ] || rle="-rle 0"
    [ "$settings" != neutral ] ||
      cases+=("ffmpeg|ffmpeg -v error -y -i $photo $rle -frames:v 1 $work/ff.$ext")
    time_case "${cases[@]}"
    p=$(median_ms "$work/t.pixlo"); m=$(median_ms "$work/t.magick")
    if [ "$settings" = neutral ]; then f="$(spread "$work/t.ffmpeg")"; fr=$(ratio "$(median_ms "$work/t.ffmpeg")" "$p"); else f="-"; fr="-"; fi
    echo "| $settings | $type | $(spread "$work/t.pixlo") | $(spread "$work/t.magick") | $(ratio "$m" "$p") | $f | $fr |"
  done
done
echo
echo "JPEG, quality 60 (ms as above; PSNR of the neutral picture against the photo; ImageMagick optimises its Huffman tables by default, a smaller file for more work; jpegenc gets I420 from videoconvert):"
echo
echo "| settings | tool | ms | ratio to Pixlo | PSNR (dB) | KB |"
echo "|---|---|--:|--:|--:|--:|"
gst_png="filesrc location=$photo ! pngdec ! videoconvert"
time_case "pixlo|$tools/pixlo-convert --quality 60 $photo $work/out.JPG" \
  "magick|$magick $photo -quality 60 $work/im.jpg" \
  "plain|$magick $photo -define jpeg:optimize-coding=false -quality 60 $work/plain.jpg" \
  "gst|gst-launch-1.0 -q $gst_png ! video/x-raw,format=I420 ! jpegenc quality=60 ! filesink location=$work/gst.jpg"
p=$(median_ms "$work/t.pixlo")
echo "| neutral | pixlo-convert | $(spread "$work/t.pixlo") | 1.00 | $(psnr "$work/out.JPG") | $(kb "$work/out.JPG") |"
echo "| neutral | convert | $(spread "$work/t.magick") | $(ratio "$(median_ms "$work/t.magick")" "$p") | $(psnr "$work/im.jpg") | $(kb "$work/im.jpg") |"
echo "| neutral | convert -define jpeg:optimize-coding=false | $(spread "$work/t.plain") | $(ratio "$(median_ms "$work/t.plain")" "$p") | $(psnr "$work/plain.jpg") | $(kb "$work/plain.jpg") |"
echo "| neutral | gst-launch jpegenc | $(spread "$work/t.gst") | $(ratio "$(median_ms "$work/t.gst")" "$p") | $(psnr "$work/gst.jpg") | $(kb "$work/gst.jpg") |"
time_case "pixlo|$tools/pixlo-convert $every --quality 60 $photo $work/every.JPG" \
  "magick|$magick $photo $magick_every -quality 60 $work/every.jpg"
p=$(median_ms "$work/t.pixlo")
echo "| every | pixlo-convert | $(spread "$work/t.pixlo") | 1.00 | - | $(kb "$work/every.JPG") |"
echo "| every | convert | $(spread "$work/t.magick") | $(ratio "$(median_ms "$work/t.magick")" "$p") | - | $(kb "$work/every.jpg") |"
time_case "pixlo|$tools/pixlo-convert --source --size 1500x1125 --quality 60 $work/src.JPG" \
  "gst|gst-launch-1.0 -q videotestsrc num-buffers=1 pattern=smpte ! video/x-raw,width=1500,height=1125 ! videoconvert ! video/x-raw,format=I420 ! jpegenc quality=60 ! filesink location=$work/src.jpg"
p=$(median_ms "$work/t.pixlo")
echo "| source | pixlo-convert --source | $(spread "$work/t.pixlo") | 1.00 | - | $(kb "$work/src.JPG") |"
echo "| source | gst-launch videotestsrc jpegenc | $(spread "$work/t.gst") | $(ratio "$(median_ms "$work/t.gst")" "$p") | - | $(kb "$work/src.jpg") |"
echo
echo "\"every\": pixlo-convert $every; convert $magick_every."
echo "\"source\": one snap from the built-in test source (Pixlo: started, a settled frame, the time of day drawn, scaled from 640 x 480) against videotestsrc's first frame made at 1500 x 1125."
echo "Load average after: $(load)"
echo

echo "## In process, on the same decoded photo: palette, encoders and writers against their peers and floors"
echo
"$tools/pixlo-peers" --runs "$runs" "$photo" 2>/dev/null
echo "Load average after: $(load)"
echo
# A row holds when it holds in three consecutive runs: the palette and the
# writers twice more.
for again in 2 3; do
  echo "Run $again of 3 of the palette and the writers (load average $(load)):"
  echo
  "$tools/pixlo-peers" --runs "$runs" --tables palette,writers "$photo" 2>/dev/null | tail -n +3
done
echo "Load average after: $(load)"
echo

echo "## One snap, in process, stage by stage (ms, medians)"
echo
echo "Frames from a photo source (the picture above, as a live source at 30 fps through PIXLO_SOURCE):"
echo
PIXLO_SOURCE="filesrc location=$photo ! pngdec ! imagefreeze is-live=true ! video/x-raw,framerate=30/1" \
  "$tools/pixlo-stages" --runs "$runs" 2>/dev/null
echo
echo "Frames from the built-in test source (what Pixlo snaps with no camera):"
echo
"$tools/pixlo-stages" --runs "$runs" --sizes 1500x1125 2>/dev/null
echo

echo "## Shutter lag: Snap to the capture of the frame saved"
echo
"$tools/pixlo-shutter-lag" --snaps 60 2>/dev/null || echo "(no figures: the source gave no picture)"
echo

echo "## The GUI thread during a snap: 1500 x 1125, every adjustment, optimised 8-bit palette"
echo
for type in PCX JPG; do
  "$tools/pixlo-gui-stall" --snaps "$runs" --type "$type" 2>/dev/null | { [ "$type" = PCX ] && cat || tail -n 1; } ||
    echo "(no figures for $type: the source gave no picture)"
done
echo

echo "## A slow disk (every sync 500 ms): the GUI thread over a snap and its save, the save off and on it in turn"
echo
for type in PCX JPG; do
  LD_PRELOAD="$tools/libpixlo-slow-sync.so" PIXLO_SLOW_SYNC_MS=500 \
    "$tools/pixlo-slow-disk" --rounds "$runs" --type "$type" 2>/dev/null | { [ "$type" = PCX ] && cat || tail -n 1; } ||
    echo "(no figures for $type: the source gave no picture, or a picture was lost)"
done
echo

echo "## Large pictures: snaps of 1500 x 1125 from a 3840 x 2160 source to disk, each type against the durable floor, and the GUI thread's longest stall"
echo
PIXLO_SOURCE='videotestsrc ! video/x-raw,width=3840,height=2160' \
  "$tools/pixlo-large-pictures" --rounds "$runs" 2>/dev/null || echo "(no figures: the large source gave no picture)"
echo

echo "## The live view: a snap with it off and on (interleaved), and its CPU under X"
echo
"$tools/pixlo-live-view" --snaps "$runs" 2>/dev/null || echo "(no figures: the source gave no picture)"
echo
# Fails, saying why, when ximagesink or the program does not run as asked.
"$repo/bench/live_view_cpu.sh" "$build/pixlo" 10 3 || echo "(no CPU figures for the live view: see above)"
echo

echo "## The program itself, started on load: offscreen, and under X (Xvfb)"
echo
# This needs a program that reads pixlo.ini and honours "Start on Load".
"$tools/pixlo-run-probe" --program "$build/pixlo" --type PCX --starts 5 2>/dev/null | tee "$work/offscreen.md" ||
  echo "(the program wrote no picture: does it read pixlo.ini and start on load?)"
echo
"$tools/pixlo-run-probe" --program "$build/pixlo" --type JPG --every --starts 3 --cpu-seconds 0 \
  2>/dev/null || echo "(the program wrote no picture)"
echo
# An X server of its own, on a display number it picks.
exec 5< <(Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x1024x24 2>/dev/null)
xvfb_pid=$!
read -r -u 5 display
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
DISPLAY=":$display" "$tools/pixlo-run-probe" --program "$build/pixlo" --platform xcb --type PCX \
  --starts 3 --window-starts "$runs" --cpu-seconds 0 2>/dev/null | tee "$work/x.md" ||
  echo "(the program wrote no picture under X)"
echo
# The window's own work per snap; with PIXLO_BASELINE_WINDOW_WORK set to an
# older build's pixlo-window-work, against it round by round.
DISPLAY=":$display" "$repo/bench/window_work.sh" "$tools/pixlo-window-work" \
  "${PIXLO_BASELINE_WINDOW_WORK:-}" 3 10 || echo "(no figures for the window's work per picture)"
rss() { awk -F'|' '/peak VmRSS/ {gsub(/ /, "", $3); print $3}' "$1"; }
echo
echo "Resident memory under X / offscreen (peak VmRSS, the same run; target at most 1.3): $(ratio "$(rss "$work/x.md")" "$(rss "$work/offscreen.md")")"
echo
"$repo/bench/picture_cost.sh" "$build/pixlo" 5 20 || echo "(no figures for the fixed cost per picture)"
echo
echo "## Memory with a 3840 x 2160 source: the program snapping 1500 x 1125 every second against GStreamer alone"
echo "(target: at most 1.5 x, ratio of the minimums, every type; \"Still Video\" reported)"
"$repo/bench/large_source_memory.sh" "$build" 3 10 || echo "(no figures for memory with a large source)"
echo
echo "## \"Source Size\" at 3840 x 2160 per type, and the picture stamp's cost, in process"
"$tools/pixlo-source-size" --runs "$runs" 2>/dev/null || echo "(no figures for Source Size)"
echo
echo "## Making a video: pixlo-cli video against ffmpeg -framerate 10 -i PX_%05d.JPG, 60 pictures of 1500 x 1125"
"$repo/bench/video_fps.sh" "$build/pixlo-cli" 3 60 || echo "(no figures for making a video)"
echo
echo "Load average at the end: $(load)"
echo
echo "(Written to $results as well.)"
