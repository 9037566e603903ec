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

command -v Xvfb >/dev/null 2>&1 || { echo "window_memory: Xvfb is not installed" >&2; exit 2; }
name=window_memory
. "$repo/bench/x_display.sh"
xd_install_build
xd_start_xvfb
xd_start_session "$@"
sleep "$settle"
if [ $use = 1 ]; then
    command -v xdotool >/dev/null 2>&1 || { echo "window_memory: --use needs xdotool" >&2; exit 2; }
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
pid=$(xd_program_pid)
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
