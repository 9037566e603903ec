#!/bin/sh
# Peak resident memory (VmHWM) of the program in a real window: installs the
# build into a scratch prefix, starts it through the launcher with a fresh
# working directory (the bundled database linked in, as a new user gets it)
# under a private Xvfb display, lets it settle, and reads /proc of the
# cirrowend process. The target is at most 40 MB.
#
#   bench/memory/window_memory.sh [--use] [cirrowend options, e.g. --accelerated]
#
# With --use (needs xdotool) the pilot first uses the window for a while:
# Quick Plan KSEA to KJFK along low airways, then the navigation log,
# typed into the window.
#
# Environment: BUILD_DIR (default: the first build*/ of the checkout with a
# cirrowend in it), SETTLE_S (default 4), SHOT (with --use: a PNG of the
# screen with the navigation log, to see that the use went through). Exits 1 when the program is over
# the target, 2 when it cannot be measured.
set -eu
use=0
if [ "${1:-}" = "--use" ]; then use=1; shift; fi

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
settle=${SETTLE_S:-4}
target_kb=$((40 * 1024))

build=""
for dir in ${BUILD_DIR:-} "$repo"/build*; do
    if [ -n "$dir" ] && [ -x "$dir/src/shell/cirrowend" ]; then build=$dir; break; fi
done
[ -n "$build" ] || { echo "window_memory: no built cirrowend; build target cirrowend first" >&2; exit 2; }
command -v Xvfb >/dev/null 2>&1 || { echo "window_memory: Xvfb is not installed" >&2; exit 2; }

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

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "window_memory: install failed" >&2; exit 2; }

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "window_memory: Xvfb did not start" >&2; exit 2; }

DISPLAY=":$(head -n1 "$work/display")" CIRROWEND_HOME="$work/home" \
    "$work/prefix/bin/cirrowend-session" "$@" >"$work/program.log" 2>&1 &
spid=$!
sleep "$settle"
if [ $use = 1 ]; then
    command -v xdotool >/dev/null 2>&1 || { echo "window_memory: --use needs xdotool" >&2; exit 2; }
    export DISPLAY=":$(head -n1 "$work/display")"
    win=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n1)
    [ -n "$win" ] || { echo "window_memory: no window to type into" >&2; exit 2; }
    xdotool windowfocus "$win" 2>/dev/null || true
    keys() { xdotool key --window "$win" --delay 150 "$@"; sleep 0.5; }
    keys Escape  # the welcome
    keys Return  # the caution about the data's age
    sleep 1
    keys F9
    xdotool type --window "$win" --delay 100 KSEA; keys Return
    xdotool type --window "$win" --delay 100 KJFK; keys Return
    keys alt+l
    sleep 0.5
    keys b
    sleep 2
    keys alt+d
    sleep 1
    keys F10
    sleep 2
    [ -n "${SHOT:-}" ] && import -window root "$SHOT"
    keys Escape
    sleep 1
fi
pid=$(ps -o pid= --ppid "$spid" 2>/dev/null | head -n1 | tr -d ' ')
if [ -z "$pid" ] || [ ! -r "/proc/$pid/status" ]; then
    echo "window_memory: the program is not running:" >&2
    cat "$work/program.log" >&2
    exit 2
fi
hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
gl=$(grep -c -E 'libLLVM|libGL|dri' "/proc/$pid/maps" 2>/dev/null || true)
awk -v use="$use" -v hwm="$hwm" -v rss="$rss" -v gl="$gl" -v t="$target_kb" -v opts="$*" 'BEGIN {
    printf "cirrowend %s%s: peak resident %.1f MB (now %.1f MB), GL mappings %d (target <= %.0f MB)\n",
           opts, use ? " after use" : "", hwm / 1024, rss / 1024, gl, t / 1024
    exit (hwm <= t ? 0 : 1)
}'
