# Sourced by the scripts that drive the program under X: a scratch directory
# ($work) and an X server of their own, both gone when the script ends.
#   private_display            starts Xvfb on a free display, exports DISPLAY
#   pids+=("$pid")             anything started later is killed at the end too
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

private_display() {
    # Xvfb picks a free number and tells it on fd 3.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
}
