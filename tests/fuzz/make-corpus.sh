#!/bin/sh
# Rebuilds the seed corpora under tests/fuzz/corpus: a handful of small,
# valid files per harness. Binary seeds come from the program's own
# encoders (the fuzz_seeds program of a normal build), text seeds from the
# bundled data and the samples below.
#   tests/fuzz/make-corpus.sh [BUILD_DIR]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
out=$here/corpus
seeds=$build/tests/fuzz/fuzz_seeds
[ -x "$seeds" ] || { echo "make-corpus: $seeds not built (cmake --build $build --target fuzz_seeds)" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
"$seeds" "$out"

put() {  # put HARNESS NAME: the text on stdin
    mkdir -p "$out/$1"
    cat > "$out/$1/$2"
}

mkdir -p "$out/aircraft" "$out/aircraft_text" "$out/printers_cfg" "$out/printer_table" "$out/bdf" "$out/help" "$out/json"
cp "$root"/data/aircraft/*.AIR "$out/aircraft/"
cp "$root"/data/aircraft/*.txt "$out/aircraft_text/"
cp "$root/data/PRINTERS.CFG" "$out/printers_cfg/"
cp "$root/data/BDRV.PDT" "$out/printer_table/"
cp "$root/data/fonts/ICON.FNT" "$out/bdf/"
cp "$root/data/fonts/SYSTEM08.FNT" "$out/bdf/"
head -c 3000 "$root/data/HELP.TXT" > "$out/help/HELP-start.TXT"
cp "$root/data/navsrc/wmm-2025.json" "$out/json/"

printf 'LPT1 = queue office_laser   # spooler\nLPT2 = folder PRINTOUT\n\nLPT3=folder "out dir"\n' | put printers_cfg two-ports.CFG
printf 'short line\r\nline two\n%079d\n%085d\n\n' 0 0 | put help mixed-ends.TXT

put winds raw.ASC <<'T'
Some header text
********  FD WINDS ALOFT
FD1US1
VALID 221800Z FOR USE 1400-2100Z. TEMPS NEG ABV 24000
FT  3000    6000    9000   12000   18000   24000  30000  34000  39000
SEA 2312 2714-05 2720-09 2830-15 2845-27 7545-39 256034 256543 256352
PDX 3010 3015+02

OTHER TEXT
T
put winds bulletin.ASC <<'T'
000
FBUS31 KWNO 221359
FD1US1
DATA BASED ON 221200Z
VALID 221800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000

FT  3000    6000    9000   12000   18000   24000  30000  34000  39000
BLI 2420 2530+04 2635-01 2740-07 2755-19 2770-31 288746 289154 289562
DEN              2413-04 2422-15 2432-27 244041 245751 246859
T
put winds plain.ASC <<'T'
WINDS AND TEMPERATURES ALOFT FORECAST
FD WINDS
VALID 221800Z
FT   3000    6000    9000   12000   18000   24000  30000  34000  39000  45000  53000
SEA 2312 2714-05 2720-09 2830-15 2845-27 7545-39 256034 256543 256352 255555 254545

GF WINDS
VALID 221800Z
FT   6000    9000   12000   18000   24000   30000   34000   39000   45000   53000
PDX 3015+02 3120-02         3240-20 3350-32  337045  338050  339055  330060  331065
T

put script menus.txt <<'T'
# open the File menu, look, leave
idle 3
key Alt-F
shot file-menu.png
key Down
key Esc
click 320 240
press 10 10 right shift
move 20 30
release 20 30 right shift
type N5172T
key Ctrl-Alt-Delete
key Shift-F10
T
put script typing.txt <<'T'
type  hello, world!
key Enter
idle 10000
key F1
key PgDn
T

put gpx route.gpx <<'T'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="47.449" lon="-122.309"><name>KSEA</name></wpt>
  <rte><name>R</name>
    <rtept lat="47.449" lon="-122.309"><name>KSEA</name></rtept>
    <rtept lat="45.589" lon="-122.597"><name>KPDX</name></rtept>
  </rte>
  <trk><trkseg>
    <trkpt lat="47.5" lon="-122.3"><ele>120</ele><time>2024-05-01T10:00:00Z</time></trkpt>
    <trkpt lat="47.6" lon="-122.2"/>
  </trkseg></trk>
</gpx>
T
put gpx prefixed.gpx <<'T'
<g:gpx xmlns:g="http://www.topografix.com/GPX/1/1"><g:trk><g:trkseg><g:trkpt lat="1" lon="2"/></g:trkseg></g:trk></g:gpx>
T

# The compiler's sources: the head of each bundled file and a few lines of
# the later versions.
zcat "$root/data/navsrc/Airports/apt.dat.gz" | head -c 6000 | sed '$d' | put xplane_apt head.dat
printf '99\n' >> "$out/xplane_apt/head.dat"
put xplane_apt v1100.dat <<'T'
A
1100 Version - data cycle 1802, build 20180218

1    433 1 0 KSEA Seattle Tacoma Intl
1302 city Seattle
1302 country United States
1302 state Washington
100 46.02 1 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0
54 11990 SEA TWR
55 12060 SEA APP
99
T
put xplane_apt v1200.dat <<'T'
I
1200 Version - data cycle 2303
1    433 1 0 KSEA Seattle Tacoma Intl
100 46.02 20 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0
1054 119900 SEA TWR
99
T
zcat "$root/data/navsrc/Navaids/nav.dat.gz" | head -n 40 | put xplane_nav head.dat
printf '99\n' >> "$out/xplane_nav/head.dat"
put xplane_nav v1100.dat <<'T'
I
1100 Version - data cycle 1802

3  47.43538889 -122.30961111    356 11680 130   19.0 SEA  K1 SEATTLE VORTAC
2  47.55          -122.31         0   362  25    0.0 BF   K1 NOLLA NDB
12 47.43538889 -122.30961111    356 11680 130    0.0 SEA  K1 SEATTLE VORTAC DME
99
T
zcat "$root/data/navsrc/Navaids/fix.dat.gz" | head -n 40 | put xplane_fix head.dat
printf '99\n' >> "$out/xplane_fix/head.dat"
put xplane_fix v1100.dat <<'T'
I
1100 Version - data cycle 1802

  47.58000000 -122.41000000 ALKIS ENRT K1 2115159
  47.90000000 -122.28000000 PAE   ENRT K1 4530263
99
T
zcat "$root/data/navsrc/Navaids/awy.dat.gz" | head -n 40 | put xplane_awy head.dat
printf '99\n' >> "$out/xplane_awy/head.dat"
put xplane_awy v1100.dat <<'T'
I
1100 Version - data cycle 1802

SEA   K1 3 ALKIS K1 11 N 1   30 180 V4
ALKIS K1 11 PAE K1 11 N 1   40 180 V4-V495
BF    K1 2 SEA  K1 3 F 2  100 450 J5
99
T

put openair sample.txt <<'T'
* a restricted area, a class B circle and one we do not draw
AC R
AN R-6703A
AL SFC
AH FL180
DP 47:00:00 N 122:40:00 W
DP 47:10:00 N 122:40:00 W
DP 47:10:00 N 122:20:00 W
V X=47:05:00 N 122:20:00 W
V D=-
DB 47:10:00 N 122:20:00 W, 47:00:00 N 122:20:00 W
AC B
AN SEATTLE CLASS B
AL 3000ft MSL
AH 10000ft MSL
V X=47:26:56 N 122:18:34 W
DC 5
AC D
AN BOEING CLASS D
DP 47:30:00 N 122:18:00 W
DP 47:31:00 N 122:18:00 W
DP 47:31:00 N 122:17:00 W
T
put ourairports all.csv <<'T'
id,ident,type,name,latitude_deg,longitude_deg,elevation_ft,iso_country,iso_region,municipality,gps_code,local_code,airport_ref,airport_ident,length_ft,width_ft,surface,closed,le_ident,le_latitude_deg,le_longitude_deg,he_ident,he_latitude_deg,he_longitude_deg,description,frequency_mhz,frequency_khz,usageType,power,slaved_variation_deg
3875,KSEA,large_airport,"Seattle, Tacoma ""Intl""",47.449,-122.309,433,US,US-WA,Seattle,KSEA,SEA,3875,KSEA,11901,150,CON,0,16L,47.4638,-122.308,34R,47.4312,-122.308,SEATTLE TWR,118.805,116800,BOTH,HIGH,19.0
1,SEA,VORTAC,Seattle,47.435,-122.309,354,US,,,,,3875,KSEA,,,,1,,,,,,,"two
lines",bad,362,LO,,
T
put openair arcs.txt <<'T'
AC Q
AN DANGER ONE
AL 2000 AGL
AH UNL
V X=46:00:00 N 120:00:00 W
V D=+
DA 10,0,90
DP 46:10:00 N 120:00:00 W
AC C
AN CHARLIE
AL GND
AH 4500MSL
V X=46.5 N 121.5 W
DC 2.5
T

put topojson states.json <<'T'
{"type":"Topology","transform":{"scale":[0.001,0.001],"translate":[-125,40]},
 "objects":{"states":{"type":"GeometryCollection","geometries":[
   {"type":"Polygon","id":"41","properties":{"name":"Oregon"},"arcs":[[0,1]]},
   {"type":"MultiPolygon","id":"53","properties":{"name":"Washington"},"arcs":[[[-1,2]]]},
   {"type":"LineString","arcs":[3]},
   {"type":"MultiLineString","arcs":[[3],[-4]]}]}},
 "arcs":[[[0,0],[5000,0],[0,3000]],[[5000,3000],[-5000,0],[0,-3000]],[[5000,3000],[0,3000],[-5000,0],[0,-3000]],[[100,100],[200,200]]]}
T
put topojson plain.json <<'T'
{"type":"Topology","objects":{"land":{"type":"Polygon","arcs":[[0]]}},"arcs":[[[-98,40],[-97,40],[-97,41],[-98,40]]]}
T
put json values.json <<'T'
{"a":[1,-2.5e3,0.25,true,false,null],"s":"esc \" \\ \/ \b\f\n\r\t \u00e9 \ud83d\ude00","o":{},"e":[]}
T

zcat "$root/data/navsrc/cities.tsv.gz" | head -n 12 | put cities_tsv head.tsv

# A real database of a small region from the bundled sources, packed as
# the navdb harness reads it (navdb_input.h); the magnetic variation grid
# is cut short and the chart outlines are left out to keep the seed small.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
"$build/src/cli/cirro" navdata build --quiet --src "$root/data/navsrc" --out "$db" \
    --region 47.3 47.7 -122.5 -122.1 --date 2026-07-01 >/dev/null
i=0
for name in APT.DAT APT1.DAT NAMES.DAT VHF.DAT NAMEVHF.DAT NAMEINT.DAT NDB.DAT EWP.DAT city.dat RUNWAY.DAT \
            COMM.DAT USER.DAT MAGVAR.DAT NEW_W.DAT NEW_PT.DAT NEW_NAME.DAT MEAS.TXT HEADER.DAT SEGMENT.DAT; do
    if [ -f "$db/$name" ]; then
        printf "CWDB\\$(printf %03o $i)"
        head -c 2048 "$db/$name"
    fi
    i=$((i + 1))
done > "$out/navdb/seattle-database"

du -sh "$out"
