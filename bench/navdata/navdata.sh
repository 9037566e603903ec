#!/bin/bash
# Times of the navigation-data updates with the full sources:
#   bench/navdata/navdata.sh CIRRO FETCH_DIR [OLD_CIRRO]
# FETCH_DIR is a `cirro navdata fetch` folder (its .download holds the
# Debian package). Prints wall time and peak memory of
#   1. a fetch that finds nothing new,
#   2. a fetch whose package must be unpacked again, beside the peer
#      `dpkg-deb --fsys-tarfile | tar -x` of the same files,
#   3. navdata regions --src (and OLD_CIRRO's, when given).
set -eu
cirro=${1:?usage: navdata.sh CIRRO FETCH_DIR [OLD_CIRRO]}
src=${2:?usage: navdata.sh CIRRO FETCH_DIR [OLD_CIRRO]}
old=${3:-}
runs=${RUNS:-3}

measure() {  # label command...: the median wall time of $runs runs and the largest peak
    local label=$1; shift
    local times=() peak=0 out stats
    stats=$(mktemp)
    for ((i = 0; i < runs; i++)); do
        if [[ -n "${BEFORE:-}" ]]; then eval "$BEFORE"; fi
        /usr/bin/time -o "$stats" -f '%e %M' "$@" >/dev/null 2>&1 || true
        out=$(tail -1 "$stats")
        times+=("${out% *}")
        if (( ${out#* } > peak )); then peak=${out#* }; fi
    done
    rm -f "$stats"
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
    printf '%-44s %7s s %8d MB\n' "$label" "$median" $(( peak / 1024 ))
}

"$cirro" navdata fetch --dir "$src" >/dev/null 2>&1  # everything in place
measure "fetch, nothing new" "$cirro" navdata fetch --dir "$src"
BEFORE="sed -i '/^unpacked flightgear-data-base/d' '$src/.download/UNPACKED.TXT'" \
    measure "fetch, package unpacked again (libarchive)" "$cirro" navdata fetch --dir "$src"
deb=$(ls "$src"/.download/flightgear-data-base_*.deb)
peer=$(mktemp -d)
measure "peer: dpkg-deb --fsys-tarfile | tar -x" bash -c \
    "dpkg-deb --fsys-tarfile '$deb' | tar -x -C '$peer' --wildcards './usr/share/games/flightgear/Airports/apt.dat*' './usr/share/games/flightgear/Navaids/*.dat*'"
rm -rf "$peer"
measure "regions --src" "$cirro" navdata regions --src "$src" --date 2024-01-01
[[ -n "$old" ]] && measure "regions --src (before: one reading per region)" "$old" navdata regions --src "$src" --date 2024-01-01
exit 0
