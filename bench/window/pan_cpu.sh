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

for tool in Xvfb xdotool perf; do
    command -v $tool >/dev/null 2>&1 || { echo "pan_cpu: $tool is not installed" >&2; exit 2; }
done
name=pan_cpu
. "$repo/bench/x_display.sh"
xd_install_build
xd_start_xvfb
xd_start_session "$@"
sleep 4
pid=$(xd_program_pid)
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
