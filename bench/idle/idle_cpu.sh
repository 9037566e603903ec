#!/bin/sh
# Idle CPU of a window program: runs it under a private Xvfb display, lets it
# settle, then reads its CPU time from /proc over 10 s and prints the share
# of one core. The target is under 2 %.
#
#   bench/idle/idle_cpu.sh                  # the e2e probe of a build tree
#   bench/idle/idle_cpu.sh ./cirrowend B    # any command line
#
# Environment: BUILD_DIR (where to find the probe, default: the first
# build*/ of the checkout holding it), SETTLE_S (default 3), MEASURE_S
# (default 10). Exits 1 when the program is at or over the target, 2 when it
# cannot be measured.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
settle=${SETTLE_S:-3}
measure=${MEASURE_S:-10}

if [ $# -eq 0 ]; then
    probe=""
    for dir in ${BUILD_DIR:-} "$repo"/build*; do
        if [ -n "$dir" ] && [ -x "$dir/tests/platform/window/cirro_e2e_probe" ]; then
            probe="$dir/tests/platform/window/cirro_e2e_probe"
            break
        fi
    done
    if [ -z "$probe" ]; then
        echo "idle_cpu: no cirro_e2e_probe built; build target cirro_e2e_probe or give a command" >&2
        exit 2
    fi
    set -- "$probe" --scale 2
fi
for tool in Xvfb; do
    command -v "$tool" >/dev/null 2>&1 || { echo "idle_cpu: $tool is not installed" >&2; exit 2; }
done

name=idle_cpu
. "$repo/bench/x_display.sh"
xd_start_xvfb
"$@" >"$work/program.log" 2>&1 &
spid=$!
sleep "$settle"
kill -0 "$spid" 2>/dev/null || { echo "idle_cpu: the program ended:" >&2; cat "$work/program.log" >&2; exit 2; }

# utime + stime (fields 14 and 15) of the program and its direct children,
# in clock ticks; the command name in field 2 may hold blanks, so count
# fields after its closing parenthesis.
ticks() {
    total=0
    for p in "$spid" $(ps -o pid= --ppid "$spid" 2>/dev/null); do
        [ -r "/proc/$p/stat" ] || continue
        t=$(sed 's/.*) //' "/proc/$p/stat" | awk '{print $12 + $13}')
        total=$((total + t))
    done
    echo "$total"
}

t0=$(ticks)
sleep "$measure"
t1=$(ticks)
hz=$(getconf CLK_TCK)
awk -v d="$((t1 - t0))" -v hz="$hz" -v s="$measure" -v cmd="$*" 'BEGIN {
    pct = d / hz / s * 100
    printf "idle CPU of %s: %.2f %% of one core over %d s (target < 2 %%)\n", cmd, pct, s
    exit (pct < 2 ? 0 : 1)
}'
