#!/usr/bin/env bash
# A camera down all night, through the built pixlo-cli run (one process, a
# snap every second): each kind of failure below, FAILURES times (1000 by
# default), all kinds side by side.
# - the camera's picture is missing (a source that fails at once);
# - the camera gives what cannot be decoded (a source that fails at once,
#   after it started);
# - the camera's open never returns;
# - frames come, then an error, every time (nothing mends this one: the
#   source is fixed for the process);
# - the output directory is read-only (a read-only mount);
# - the output volume is full (a small tmpfs, the free-space guard off, so
#   every save meets the full disk itself).
# After the first failure, the 100th and the last, the process's open
# descriptors, threads, resident memory (VmRSS, VmHWM) and the files in the
# output directory are counted: from the 100th to the last nothing may grow
# beyond a small bound, and no file may be left. Each failure is one log line
# (no flood, none lost). Then the failure is taken away and the next snap of
# the same process must save a picture; SIGTERM ends it with 143.
# (An output directory removed is no failure: the pictures go to the program
# directory until it is back.)
# Read-only and full need mounts: as root the script runs in a private mount
# namespace of its own; otherwise those two kinds are skipped (said so).
#
#   repeated_failures.sh PIXLO_CLI [FAILURES]
set -euo pipefail
cli="$(realpath "$1")"
failures="${2:-1000}"
here="$(dirname "$(realpath "$0")")"

if [ "$(id -u)" -eq 0 ] && [ -z "${PIXLO_PRIVATE_MOUNTS:-}" ] &&
  unshare -m --propagation private true 2>/dev/null; then
  exec env PIXLO_PRIVATE_MOUNTS=1 unshare -m --propagation private "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${PIXLO_PRIVATE_MOUNTS:-}" ]; then
    umount "$work"/*/out 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A picture the camera gives once it is back.
gst-launch-1.0 -q videotestsrc num-buffers=1 ! video/x-raw,width=320,height=240 ! jpegenc ! \
  filesink location="$work/good.jpg" >/dev/null
[ -s "$work/good.jpg" ] || { echo "FAIL: no test picture could be made"; exit 1; }

# pixlo.ini with the output directory (line 12) and a 1-second interval
# (line 6); pixlo-options.ini with the guard off.
prepare_home() {
  local home="$1" out="$2"
  mkdir -p "$home"
  sed -e "6s/.*/1\r/" -e "12s|.*|$out/\r|" "$here/../../pixlo.ini" >"$home/pixlo.ini"
  printf '[Storage]\nFreeSpaceGuardMB=0\n' >"$home/pixlo-options.ini"
}

# What /proc tells of PID: descriptors threads VmRSS VmHWM (kB), and the
# entries of the output directory.
footprint() {
  local pid="$1" out="$2"
  echo "$(ls "/proc/$pid/fd" | wc -l) $(ls "/proc/$pid/task" | wc -l)" \
    "$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")" \
    "$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")" \
    "$(ls -A "$out" 2>/dev/null | grep -cvx '.fill' || true)"
}
failed_lines() { grep -c '^pixlo: [^ ]* failed: ' "$1" || true; }
# What the window shows in its notice box is one line of pixlo-cli's own.
notice_lines() { grep -c '^pixlo-cli: ' "$1" || true; }

# check KIND SOURCE BREAK MEND: runs pixlo-cli run in its own program
# directory, BREAK (a shell command, in the kind's directory) having made
# every snap fail, until FAILURES failures; then MEND, and the next snap
# must save. Writes its result to KIND.result.
check() {
  local kind="$1" source="$2" break_it="$3" mend="$4"
  local dir="$work/$kind" log="$work/$kind/stderr" pid first hundred last started
  local fd0 th0 rss0 hwm0 files0 fd1 th1 rss1 hwm1 files1 fd2 th2 rss2 hwm2 files2
  local result="$work/$kind.result" early=$((failures < 100 ? failures : 100))
  mkdir -p "$dir/out"
  prepare_home "$dir/home" "$dir/out"
  (cd "$dir" && eval "$break_it") || { echo "FAIL $kind: could not set up: $break_it" >"$result"; return; }
  started=$SECONDS
  (cd "$dir" && exec env PIXLO_SOURCE="$source" "$cli" run -d "$dir/home" 2>"$log") &
  pid=$!
  # The check runs in a subshell of its own: whatever ends it ends the program.
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  # Polls the log every 0.2 s until N failures are logged.
  reach() {
    local n="$1" limit
    limit=$((SECONDS + 3 * $1 + 60))
    while [ "$(failed_lines "$log")" -lt "$n" ]; do
      kill -0 "$pid" 2>/dev/null || return 1
      [ "$SECONDS" -lt "$limit" ] || return 1
      sleep 0.2
    done
  }
  reach 1 || { echo "FAIL $kind: no failure logged; $(tail -n 3 "$log")" >"$result"; return; }
  read -r fd0 th0 rss0 hwm0 files0 < <(footprint "$pid" "$dir/out")
  reach "$early" || { echo "FAIL $kind: ended or stalled before $early failures; $(tail -n 3 "$log")" >"$result"; return; }
  read -r fd1 th1 rss1 hwm1 files1 < <(footprint "$pid" "$dir/out")
  reach "$failures" || { echo "FAIL $kind: ended or stalled before $failures failures; $(tail -n 3 "$log")" >"$result"; return; }
  read -r fd2 th2 rss2 hwm2 files2 < <(footprint "$pid" "$dir/out")
  local lines failed notices others elapsed=$((SECONDS - started))
  failed=$(failed_lines "$log")
  lines=$(wc -l <"$log")
  notices=$(notice_lines "$log")
  others=$((lines - failed - notices))
  (cd "$dir" && eval "$mend")
  local saved_by=$((SECONDS + 30))
  until [ -z "$mend" ] || grep -q '^pixlo: [^ ]* saved ' "$log"; do
    [ "$SECONDS" -lt "$saved_by" ] || { echo "FAIL $kind: no picture saved after the mend; $(tail -n 3 "$log")" >"$result"; return; }
    sleep 0.2
  done
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  local problems=""
  [ "$fd2" -le $((fd1 + 2)) ] || problems+=" descriptors $fd1 -> $fd2;"
  [ "$th2" -le $((th1 + 2)) ] || problems+=" threads $th1 -> $th2;"
  [ $((rss2 - rss1)) -lt 8192 ] || problems+=" VmRSS $rss1 -> $rss2 kB;"
  [ $((hwm2 - hwm1)) -lt 8192 ] || problems+=" VmHWM $hwm1 -> $hwm2 kB;"
  [ "$files2" -eq 0 ] || problems+=" $files2 files left in the output directory;"
  # One line a failure: no more failures than seconds run, a few other lines.
  [ "$failed" -le $((elapsed + 2)) ] || problems+=" $failed failure lines in $elapsed s;"
  [ "$notices" -le "$failed" ] || problems+=" $notices notices for $failed failures;"
  [ "$others" -le 5 ] || problems+=" $others other lines: $(grep -v ' failed: ' "$log" | head -n 3 | tr '\n' ' ');"
  [ "$status" -eq 143 ] || problems+=" SIGTERM ended it with $status;"
  local figures="fds $fd0/$fd1/$fd2 threads $th0/$th1/$th2 VmRSS $rss0/$rss1/$rss2 kB VmHWM $hwm0/$hwm1/$hwm2 kB files $files0/$files1/$files2, $failed failure lines, $notices notices, $others others in ${elapsed}s"
  if [ -n "$problems" ]; then
    echo "FAIL $kind:$problems ($figures)" >"$result"
  else
    echo "ok   $kind: $figures" >"$result"
  fi
}

camera="filesrc location=camera.jpg ! jpegdec ! imagefreeze"
kinds=()
run_kind() {
  kinds+=("$1")
  check "$@" &
  pids+=($!)
}
run_kind missing-camera "$camera" "true" "cp ../good.jpg camera.jpg"
run_kind undecodable "$camera" "head -c 5000 /dev/urandom >camera.jpg" "cp ../good.jpg camera.jpg"
# A pipe with no writer: the source's open never returns, as a wedged camera
# node's; a writer lets the opens through once the picture is in its place.
run_kind never-opens "$camera" "mkfifo camera.jpg" \
  "exec 7<>camera.jpg; cp ../good.jpg new.jpg; mv -f new.jpg camera.jpg; exec 7>&-"
# Frames, then an error before the frames skipped after opening are over
# (pixlo-options.ini SkipFrames=3); nothing takes this one away.
run_kind frame-then-error "videotestsrc ! identity error-after=2" \
  "printf '[Source]\\nSkipFrames=3\\n' >>home/pixlo-options.ini" ""
if [ -n "${PIXLO_PRIVATE_MOUNTS:-}" ]; then
  run_kind read-only-directory "videotestsrc" \
    "mount -t tmpfs -o size=4m tmpfs out && mount -o remount,ro out" "mount -o remount,rw out"
  run_kind full-volume "videotestsrc" \
    "mount -t tmpfs -o size=1m tmpfs out && mkdir out/.fill && (dd if=/dev/zero of=out/.fill/zero bs=64k 2>/dev/null || true)" \
    "rm -rf out/.fill"
else
  echo "skipped: the read-only and full output directory (they need root for their mounts)"
fi
for pid in "${pids[@]}"; do wait "$pid" || true; done
pids=()

failed=0
for kind in "${kinds[@]}"; do
  if [ -f "$work/$kind.result" ]; then cat "$work/$kind.result"; else echo "FAIL $kind: no result"; fi
  grep -q '^ok ' "$work/$kind.result" 2>/dev/null || failed=1
done
[ "$failed" -eq 0 ] || { echo "FAIL: see above"; exit 1; }
echo "PASS: $failures failures of each kind left descriptors, threads, memory and the output" \
  "directory flat, one log line each, and the next snap saved once the failure was gone"
