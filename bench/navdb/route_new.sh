#!/bin/sh
# Wall time of `cirro route new` through 49 waypoints (the process as a
# pilot runs it: start, 49 five-kind searches, the route file written), the
# median of RUNS runs (default 11). The target is at most 20 ms.
#
#   bench/navdb/route_new.sh [DATA_DIR [ID…]]
#   FLAGS=--airways TARGET_MS=8 bench/navdb/route_new.sh "" KSEA KJFK
#
# DATA_DIR defaults to the bundled database of the first build*/ of the
# checkout; the identifiers default to 49 airports and VORs across the
# continental US. Exits 1 over the target, 2 when it cannot be measured.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
runs=${RUNS:-11}
flags=${FLAGS:-}
target=${TARGET_MS:-20}
cirro=""
for dir in ${BUILD_DIR:-} "$repo"/build*; do
    if [ -n "$dir" ] && [ -x "$dir/src/cli/cirro" ]; then cirro="$dir/src/cli/cirro"; data=${1:-$dir/navdata}; break; fi
done
[ -n "$cirro" ] || { echo "route_new: no built cirro" >&2; exit 2; }
[ $# -gt 0 ] && shift
if [ $# -eq 0 ]; then
    set -- KSEA KPDX KBOI KSLC KDEN KCOS KABQ KPHX KTUS KELP KMAF KDFW KAUS KSAT KIAH KMSY KJAN KBHM KATL KCLT \
        KRDU KRIC KDCA KBWI KPHL KEWR KJFK KBOS KBDL KALB KBUF KCLE KDTW KORD KMKE KMSP KFSD KOMA KMCI KSTL \
        KMEM KBNA KSDF KCVG KIND KCMH KPIT KBTV KPWM
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=""
i=0
while [ $i -lt "$runs" ]; do
    t0=$(date +%s%N)
    # shellcheck disable=SC2086
    "$cirro" route new "$@" $flags -o "$work/R.RTE" --data "$data" --dir "$repo/data/aircraft" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 2; }
    t1=$(date +%s%N)
    times="$times $(( (t1 - t0) / 1000 ))"
    i=$((i + 1))
done
echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk -v n="$#" -v runs="$runs" -v target="$target" '
    { t[NR] = $1 }
    END {
        m = t[int((NR + 1) / 2)] / 1000
        printf "cirro route new, %d waypoints: median %.1f ms of %d runs (fastest %.1f ms; target <= %s ms)\n", n, m, runs, t[1] / 1000, target
        exit (m <= target ? 0 : 1)
    }'
