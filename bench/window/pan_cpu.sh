#!/bin/sh
# CPU time of panning the chart in a real window: installs the build into
# a scratch prefix, starts it through the launcher as a new user (the
# bundled database linked in) under a private Xvfb display, and while
# perf stat counts the program's task clock, pans the chart PANS times
# (Ctrl+Right, typed with xdotool, one every 0.3 s). Prints the CPU time per
# pan: the chart redraw plus putting the frame on the screen.
#
#   bench/window/pan_cpu.sh [cirrowend options, e.g. --scale 2]
#
# Environment: BUILD_DIR (default: the first build*/ of the checkout with a
# cirrowend in it), PANS (default 20). Exits 2 when it cannot be measured.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
pans=${PANS:-20}

build=""
for dir in ${BUILD_DIR:-} "$repo"/build*; do
    if [ -n "$dir" ] && [ -x "$dir/src/shell/cirrowend" ]; then build=$dir; break; fi
done
[ -n "$build" ] || { echo "pan_cpu: no built cirrowend; build target cirrowend first" >&2; exit 2; }
for tool in Xvfb xdotool perf; do
    command -v $tool >/dev/null 2>&1 || { echo "pan_cpu: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
xpid=""
spid=""
stop() {
    kill "$1" 2>/dev/null || return 0
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
    kill -9 "$1" 2>/dev/null || true
}
cleanup() {
    if [ -n "$spid" ]; then
        for p in $(ps -o pid= --ppid "$spid" 2>/dev/null); do stop "$p"; done
        stop "$spid"
    fi
    [ -n "$xpid" ] && stop "$xpid"
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "pan_cpu: install failed" >&2; exit 2; }
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "pan_cpu: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
CIRROWEND_HOME="$work/home" "$work/prefix/bin/cirrowend-session" "$@" >"$work/program.log" 2>&1 &
spid=$!
sleep 4
pid=$(ps -o pid= --ppid "$spid" 2>/dev/null | head -n1 | tr -d ' ')
win=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n1)
if [ -z "$pid" ] || [ -z "$win" ]; then
    echo "pan_cpu: the program is not running:" >&2
    cat "$work/program.log" >&2
    exit 2
fi
xdotool key --window "$win" Escape; sleep 0.5   # the welcome
xdotool key --window "$win" Return; sleep 2     # the caution about the data's age
seconds=$(awk -v n="$pans" 'BEGIN { printf "%.1f", n * 0.3 + 1.5 }')
perf stat -x, -e task-clock -p "$pid" -o "$work/perf" -- sleep "$seconds" &
ppid=$!
sleep 0.2
n=0
while [ $n -lt "$pans" ]; do xdotool key --window "$win" ctrl+Right; sleep 0.3; n=$((n + 1)); done
wait "$ppid"
awk -F, -v n="$pans" -v opts="$*" '$3 == "task-clock" {
    printf "cirrowend %s: %d pans, %.1f ms CPU in all, %.2f ms a pan (idle time included)\n", opts, n, $1, $1 / n
}' "$work/perf"
