#!/bin/sh
# Prints the path of the published GPX 1.1 schema, unpacked into DIR from
# the Debian package pytrainer (which ships it) without installing it.
# The tests call it; it fails with a reason on stderr when the package
# cannot be had.
set -eu
dir=${1:?usage: gpx-schema.sh DIR}
xsd="$dir/Topografix_gpx11.xsd"
if [ -s "$xsd" ]; then echo "$xsd"; exit 0; fi
mkdir -p "$dir"
work=$(mktemp -d "$dir/deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && apt-get download pytrainer >/dev/null 2>&1); then
    echo "apt-get download pytrainer failed (no package source reachable)" >&2
    exit 1
fi
deb=$(ls "$work"/pytrainer_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "apt-get download pytrainer gave no package" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/x"
found=$(find "$work/x" -name Topografix_gpx11.xsd | head -n 1)
[ -n "$found" ] || { echo "pytrainer no longer ships Topografix_gpx11.xsd" >&2; exit 1; }
cp "$found" "$xsd.tmp" && mv "$xsd.tmp" "$xsd"
echo "$xsd"
