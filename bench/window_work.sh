#!/usr/bin/env bash
# The window's own work per picture (pixlo-window-work: repaint passes, widget
# paints, caption, icon and enable changes, GUI events, the GUI thread's CPU)
# at 320 x 240, interval 1, under the X server of $DISPLAY, of this build and,
# when given, of another build's pixlo-window-work (an older one), the two
# taking turns round by round. Prints min / median / max of the GUI thread's
# CPU per picture, the per-round and minimums' ratios, and the counts.
#
#   bench/window_work.sh NEW_TOOL [OLD_TOOL] [ROUNDS] [SECONDS]
set -euo pipefail
new="$1"
old="${2:-}"
rounds="${3:-3}"
seconds="${4:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
stats() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s / %s / %s", v[1], m, v[NR] }'; }
field() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
one() { # tool name
  QT_QPA_PLATFORM=xcb "$1" --seconds "$seconds" --warm-up 3 2>/dev/null > "$work/out" ||
    { echo "pixlo-window-work failed: $1" >&2; exit 1; }
  for k in repaint_passes widget_paints captions icons enables events gui_cpu_ms; do
    field "$k" "$work/out" >> "$work/$2.$k"
  done
}
load_start=$(load)
for ((i = 0; i < rounds; i++)); do
  # The order turns each round.
  if [ -n "$old" ] && [ $((i % 2)) -eq 1 ]; then one "$old" old; one "$new" new
  else one "$new" new; [ -z "$old" ] || one "$old" old; fi
done
echo "| the window's own work per picture, 320 x 240, interval 1, under X ($rounds rounds of $seconds s; min / median / max; load average $load_start at the start, $(load) at the end) | this build | ${old:+baseline ($old)} |"
echo "|---|--:|--:|"
for k in repaint_passes widget_paints captions icons enables events gui_cpu_ms; do
  echo "| $k | $(stats < "$work/new.$k") | $([ -z "$old" ] || stats < "$work/old.$k") |"
done
if [ -n "$old" ]; then
  paste "$work/new.gui_cpu_ms" "$work/old.gui_cpu_ms" | awk '{ printf "%.2f\n", $1 / $2 }' > "$work/ratio"
  echo "| GUI thread CPU per picture, this build / baseline, per round (target at most 0.5) | $(stats < "$work/ratio") | |"
  echo "| ratio of the minimums | $(awk -v n="$(sort -g "$work/new.gui_cpu_ms" | head -1)" -v o="$(sort -g "$work/old.gui_cpu_ms" | head -1)" 'BEGIN { printf "%.2f", n / o }') | |"
fi
