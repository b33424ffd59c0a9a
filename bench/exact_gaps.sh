#!/bin/bash
# The timing modes as the built program keeps them: a run started on load
# under a private Xvfb, snapping from the built-in source, and the gaps
# between the file times of the pictures it writes.
#   bench/exact_gaps.sh PROGRAM [INTERVAL] [SECONDS] [EXACT] [TYPE] [SIZE]
#   bench/exact_gaps.sh build/pixlo 1 60 True BMP "1500, 1125"
# EXACT is "True" (Exact) or "False" (Snap End to Next). A file's time is the
# end of its save, so each gap also carries the difference between two
# snaps' grab and save times; the exact mode's promise is about the starts.
set -euo pipefail
program="$(realpath "${1:?program}")"
interval="${2:-1}"
seconds="${3:-60}"
exact="${4:-True}"
type="${5:-BMP}"
size="${6:-1500, 1125}"
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/private_display.sh"
private_display

home="$work/home"
mkdir -p "$home"
# The program writes the default settings file at its first start.
(cd "$home" && PIXLO_HOME="$home" QT_QPA_PLATFORM=offscreen exec "$program" >/dev/null 2>&1) &
pid=$!
pids+=("$pid")
for _ in $(seq 100); do [ -s "$home/pixlo.ini" ] && break; sleep 0.1; done
kill -TERM "$pid"
wait "$pid" || true

# Lines of pixlo.ini: 6 interval, 7 file type, 8 snap size, 12 directory,
# 13 calibrated minimum, 14 exact mode, 18 start on load.
awk -v i="$interval" -v t="$type" -v s="$size" -v d="$home/" -v e="$exact" '
    BEGIN { RS = "\r\n"; ORS = "\r\n" }
    NR == 6 { $0 = i } NR == 7 { $0 = t } NR == 8 { $0 = " " s } NR == 12 { $0 = d }
    NR == 13 { $0 = "0" } NR == 14 { $0 = e } NR == 18 { $0 = " 1" }
    { print }' "$home/pixlo.ini" >"$work/pixlo.ini"
mv "$work/pixlo.ini" "$home/pixlo.ini"

(cd "$home" && PIXLO_HOME="$home" exec "$program" >/dev/null 2>&1) &
pid=$!
pids+=("$pid")
sleep "$seconds"
kill -TERM "$pid"
wait "$pid" || true

find "$home" -maxdepth 1 -name "PX_*" -printf '%T@\n' | sort -n | awk -v i="$interval" '
    NR > 1 { g = $1 - last; n++; sum += g; if (n == 1 || g < min) min = g; if (g > max) max = g
             if (g < i - 0.05 || g > i + 0.05) off++ }
    { last = $1; if (NR == 1) first = $1 }
    END {
        if (n < 1) { print "fewer than two pictures"; exit 1 }
        printf "pictures %d, mean gap %.3f s (first to last over %d gaps), min %.3f, max %.3f, gaps off the interval by more than 50 ms: %d, pictures an hour %.0f\n",
               n + 1, (last - first) / n, n, min, max, off + 0, 3600 * n / (last - first)
    }'
find "$home" -maxdepth 1 -name "PX_*" -printf 'picture %f, %s bytes\n' | head -1
