#!/bin/bash
# Screenshots of every screen and dialog the menus reach, one PNG each,
# taken by headless runs of the program: run it before and after a change
# and compare the two folders (diff -r BEFORE AFTER names the pictures that
# differ; compare -metric AE shows where) to see that no screen moved by a
# pixel.
#
#   tools/screenshot-all-dialogs.sh OUTDIR [BUILD_DIR]
#
# BUILD_DIR (default: build/ of this tree) holds cirrowend, cirro and the
# bundled database. Every picture comes from a run of its own in a fresh
# copy of one working folder (the sample aircraft, the fonts and resources,
# the bundled database, a route TRIP.RTE from Seattle to Portland, one user
# waypoint), so one screen's run never changes another's. The pictures that
# show the date (the costing report, the ICAO plan) differ from one day to
# the next. Ends with status 1, naming them, when some runs failed or took
# no picture.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "${1:0:1}" = "-" ]; then
    echo "usage: $0 OUTDIR [BUILD_DIR]" >&2
    exit 2
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$tree/build}" && pwd) || exit 2
program=$build/src/shell/cirrowend
cirro=$build/src/cli/cirro
for f in "$program" "$cirro" "$build/navdata/APT.DAT"; do
    [ -e "$f" ] || { echo "$0: $f is missing: build the program first" >&2; exit 2; }
done
mkdir -p "$1" || exit 2
out=$(cd "$1" && pwd)
export LC_ALL=C TZ=UTC

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cirro-shots-XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT

# The working folder every run starts from.
template=$scratch/template
mkdir "$template"
cp "$tree"/data/fonts/*.FNT "$tree"/data/{HELP.TXT,LOGO.PCX,BDRV.PDT,PRINTERS.CFG} \
   "$tree"/data/aircraft/{*.AIR,DEFAULT.DAT} "$template"/
for f in "$build"/navdata/*; do ln -s "$f" "$template/$(basename "$f")"; done
echo "J. Pilot" > "$template/USER.NAM"
(
    cd "$template" &&
    "$cirro" route new -q KSEA SEA BTG KPDX -o TRIP --alt 6500 &&
    "$cirro" userwpt add "Home strip" HOMEX 47.10 -122.90 --freq 122.8 --elev 300 --runway 2000 >/dev/null
) || { echo "$0: cannot prepare the working folder" >&2; exit 1; }

failed=()
# shot NAME MODE LINE...: runs the program (start mode MODE, "" for a normal
# start) with the script lines, then takes NAME.png where the script ends.
# Every run has the same folder, whose name the file dialogs show.
shot() {
    local name=$1 mode=$2
    shift 2
    local dir=$scratch/pilot/cirrowend-work
    rm -rf "$dir"
    mkdir -p "$scratch/pilot"
    cp -a "$template" "$dir"
    printf '%s\n' "$@" "shot $out/$name.png" > "$scratch/$name.script"
    rm -f "$out/$name.png"
    if ! (cd "$dir" && timeout 60 "$program" $mode --script "$scratch/$name.script" >"$scratch/$name.log" 2>&1) ||
       [ ! -s "$out/$name.png" ]; then
        failed+=("$name")
        echo "$name: FAILED ($(tail -n 1 "$scratch/$name.log"))" >&2
    else
        echo "$name"
    fi
    rm -rf "$dir"
}
# The restart (mode B) with the old-data caution closed and TRIP.RTE open.
open_trip=("key Esc" "key Alt-F" "key o" "type TRIP" "key Enter" "idle 1")
route() {
    local name=$1
    shift
    shot "$name" B "${open_trip[@]}" "$@"
}

# Start-up.
shot startup-picture ""
shot welcome "" "key Space"
shot data-caution B
shot main-empty B "key Esc"
route main-route

# The pull-down menus.
route menu-file "key Alt-F"
route menu-aircraft "key Alt-A"
route menu-chart "key Alt-C"
route menu-route "key Alt-R"
route menu-route-automatic "key Alt-R" "key a"
route menu-weather "key Alt-W"
route menu-output "key Alt-O"
route menu-help "key Alt-H"

# File.
route file-new-question "key Alt-F" "key n"
route file-open "key Alt-F" "key o" "key y"
route file-save-as "key Alt-F" "key v"
route file-append "key Alt-F" "key a"
route file-delete "key Alt-F" "key d"
route file-printer-setup "key Alt-F" "key p"
route file-edit-file "key Alt-F" "key e"
route file-about "key Alt-F" "key f"
route file-exit-question "key Alt-F" "key x"

# Aircraft.
route aircraft-select "key Alt-A" "key s"
route aircraft-new "key Alt-A" "key s" "key Alt-N"
route aircraft-delete-question "key Alt-A" "key s" "key Alt-D"
route aircraft-basic-data "key Alt-A" "key s" "key Alt-B"
route aircraft-costs "key Alt-A" "key s" "key Alt-S"
route aircraft-costs-add "key Alt-A" "key s" "key Alt-S" "key Alt-A"
route aircraft-costs-edit "key Alt-A" "key s" "key Alt-S" "key Alt-E"
route aircraft-check-data "key Alt-A" "key s" "key Alt-W"
route aircraft-check-data-insert "key Alt-A" "key s" "key Alt-W" "key Alt-I"
route aircraft-check-data-edit "key Alt-A" "key s" "key Alt-W" "key Alt-E"
route aircraft-perf-data "key Alt-A" "key s" "key Alt-P"
route aircraft-perf-data-add "key Alt-A" "key s" "key Alt-P" "key Alt-A"
route aircraft-perf-data-edit "key Alt-A" "key s" "key Alt-P" "key Alt-E"
route aircraft-new-perf-table "key Alt-A" "key s" "key Alt-T"
route aircraft-defaults "key Alt-A" "key s" "key Alt-F"
route weight-balance "key F2"
route performance "key F3"
route performance-range "key F3" "key Alt-R"
route performance-air-speed "key F3" "key Alt-A"
route performance-override "key F3" "key Alt-O"

# Chart.
route chart-scale "key Alt-C" "key s"
route chart-redraw "key Alt-C" "key r" "idle 1"
route chart-locate "key Alt-C" "key l"
route chart-locate-not-found "key Alt-C" "key l" "type XQXQX" "key Enter" "idle 1"
route chart-locate-found "key Alt-C" "key l" "type SEATTLE" "key Enter" "idle 2"
route chart-big-picture "key Alt-C" "key b" "idle 1"
route chart-preferences "key Alt-C" "key p"
route chart-preferences-units "key Alt-C" "key p" "key Alt-U"
route chart-preferences-database "key Alt-C" "key p" "key Alt-D"
route chart-preferences-update "key Alt-C" "key p" "key Alt-D" "key Alt-U"
route chart-preferences-pilot "key Alt-C" "key p" "key Alt-P"
route chart-user-waypoints "key Alt-C" "key u"
route chart-user-waypoint-new "key Alt-C" "key u" "key Alt-N"
route chart-user-waypoint-edit "key Alt-C" "key u" "key Alt-E"
route chart-user-waypoint-delete "key Alt-C" "key u" "key Alt-D"
route chart-size-map "key Alt-C" "key z" "idle 1"
route chart-expand "key Alt-C" "key z" "idle 1" "key Alt-C" "key e" "idle 1"
route chart-track "key Alt-C" "key t"

# Route.
route quick-plan-question "key F9"
route quick-plan "key F9" "key y"
route quick-plan-pick-list "key F9" "key y" "type PORTLAND" "key Enter"
typed=("key F9" "key y" "type KSEA" "key Enter" "type KPDX" "key Enter")
route quick-plan-typed "${typed[@]}"
# The route type is built when Build is pressed.
route quick-plan-airways "${typed[@]}" "key Alt-L" "key Alt-B"
route quick-plan-airways-built "${typed[@]}" "key Alt-L" "key Alt-B" "key b" "idle 2"
route quick-plan-great-circle "${typed[@]}" "key Alt-G" "key Alt-B"
route quick-plan-flight-plan "${typed[@]}" "key Alt-F" "idle 1"
route quick-plan-profile "${typed[@]}" "key Alt-P" "idle 1"
route quick-plan-weight-balance "${typed[@]}" "key Alt-W"
route quick-plan-chart "${typed[@]}" "key Alt-C" "idle 1"
# The builders work on a marked leg (SEA to BTG, marked in the Route panel).
marked=("click 10 58" "click 10 74 ctrl")
route great-circle-unmarked "key F5"
route great-circle "${marked[@]}" "key F5"
route low-altitude-airways "${marked[@]}" "key F6"
route point-to-point "${marked[@]}" "key F7"
route waypoint-info-mode "key Alt-R" "key w"
route waypoint-info "key Alt-R" "key w" "click 294 366" "idle 1"
route insert-waypoint-mode "key Alt-R" "key i"
route delete-waypoint "key Alt-R" "key d"
route flip-route "key Alt-R" "key f" "idle 1"
route profile "key F4" "idle 1"
route profile-next "key F4" "idle 1" "key Alt-N" "idle 1"
route profile-leg-winds "key F4" "idle 1" "key Alt-W"
route profile-import-winds "key F4" "idle 1" "key Alt-I"
route profile-optimize "key F4" "idle 1" "key Alt-O" "idle 1"
route profile-log "key F4" "idle 1" "key Alt-L" "idle 1"
route edit-route "key F8"
route edit-route-insert "key F8" "key Alt-I"
route edit-route-airport-info "key F8" "click 150 47" "key Alt-A" "idle 1"
route edit-route-step "key F8" "key Alt-S" "idle 1"
route edit-route-unplaced-word "key F8" "click 300 428" "type KSEA V999 KPDX" "key Enter"
route airport-info-save "key F8" "click 150 47" "key Alt-A" "idle 1" "key Alt-S"

# Weather: Wayfetch, Contel DUAT and Custom Weather hand over at once
# (the program ends), so only Dial DUAT has a screen of its own.
route weather-dial-duat "key Alt-W" "key d"

# Output.
route output-flight-plan "key F10" "idle 1"
route output-flight-plan-save "key F10" "idle 1" "key Alt-S"
route output-flight-plan-print "key F10" "idle 1" "key Alt-P" "idle 1"
route output-costing-report "key Alt-O" "key r" "idle 1"
route output-costing-report-file "key Alt-O" "key r" "idle 1" "key Alt-F"
route output-faa-form "key Alt-O" "key a" "idle 1"
route output-icao-plan "key Alt-O" "key i" "idle 1"
route output-icao-plan-page-2 "key Alt-O" "key i" "idle 1" "key Alt-G" "idle 1"
route output-trimble "key Alt-O" "key t"
route output-print-chart "key Alt-O" "key p" "idle 1"
# LPT2 leads nowhere by default: the printer problem.
route output-printer-not-connected "key Alt-F" "key p" "click 405 272" "key Alt-O" "key Alt-O" "key p" "idle 1"
route output-export-route "key Alt-O" "key e"
route output-export-route-gpx "key Alt-O" "key e" "key g"
route output-import-route "key Alt-O" "key m" "key y"

# Help.
route help "key F1"
route help-page-2 "key F1" "key PgDn"
route help-menu "key Alt-H" "key h"

n=$(find "$out" -maxdepth 1 -name '*.png' | wc -l)
if [ ${#failed[@]} -gt 0 ]; then
    echo "$0: ${#failed[@]} runs failed: ${failed[*]}" >&2
    exit 1
fi
echo "$n pictures in $out"
