#!/usr/bin/env python3
"""Builds the program's seven BDF font files and the built-in font table.

Run by hand from the repository root:

    python3 tools/fontgen/fontgen.py            # writes data/fonts/*.FNT and
                                                # src/platform/font_builtin_8x16.cpp
    python3 tools/fontgen/fontgen.py --out DIR  # writes all of them into DIR

The sources are the X11 bitmap fonts Debian ships in xfonts-base (misc) and
xfonts-75dpi (Adobe Helvetica), converted from PCF with pcf2bdf. Only the
standard library is used. The output is deterministic: the same source fonts
give byte-identical files.

Code mapping: 0x20-0x7E and 0xA0-0xFF come from the ISO 8859-1 source; 0xA1
is replaced by the degree sign (the program prints degrees as 0xA1); 0x10
and 0x11 are right- and left-pointing triangles (menus mark sub-menus with
0x10). ICON.FNT holds only the designed glyphs 0x10-0x18.
"""
import gzip
import os
import subprocess
import sys
import tempfile

MISC = "/usr/share/fonts/X11/misc"
DPI75 = "/usr/share/fonts/X11/75dpi"
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def pcf_to_bdf(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "f.bdf")
        subprocess.run(["pcf2bdf", "-o", out, path], check=True)
        with open(out, encoding="latin-1") as f:
            return f.read()


def parse_bdf(text):
    """Returns (properties, glyphs): glyphs maps encoding -> dict."""
    props = {}
    glyphs = {}
    lines = text.splitlines()
    i = 0
    in_props = False
    while i < len(lines):
        parts = lines[i].split()
        i += 1
        if not parts:
            continue
        key = parts[0]
        if key == "STARTPROPERTIES":
            in_props = True
        elif key == "ENDPROPERTIES":
            in_props = False
        elif in_props:
            props[key] = " ".join(parts[1:]).strip('"')
        elif key == "STARTCHAR":
            g = {"name": parts[1] if len(parts) > 1 else "g"}
            enc = -1
            while True:
                p = lines[i].split()
                i += 1
                if not p:
                    continue
                if p[0] == "ENCODING":
                    enc = int(p[1])
                elif p[0] == "DWIDTH":
                    g["adv"] = int(p[1])
                elif p[0] == "BBX":
                    g["w"], g["h"], g["xo"], g["yo"] = (int(v) for v in p[1:5])
                elif p[0] == "BITMAP":
                    rows = []
                    for _ in range(g["h"]):
                        rows.append(int(lines[i].strip(), 16))
                        i += 1
                    g["rows"] = rows
                elif p[0] == "ENDCHAR":
                    break
            if enc >= 0:
                glyphs[enc] = g
    return props, glyphs


def row_bits(g, r):
    """The row r of glyph g as a list of 0/1 of length w."""
    nbytes = (g["w"] + 7) // 8
    v = g["rows"][r]
    return [(v >> (nbytes * 8 - 1 - c)) & 1 for c in range(g["w"])]


def from_pattern(pattern, adv, ascent, x0=0):
    """A glyph from rows of '#'/'.', its top at the cell's top."""
    h = len(pattern)
    w = max(len(r) for r in pattern)
    nbytes = (w + 7) // 8
    rows = []
    for r in pattern:
        v = 0
        for c in range(w):
            if c < len(r) and r[c] == "#":
                v |= 1 << (nbytes * 8 - 1 - c)
        rows.append(v)
    return {"name": "g", "w": w, "h": h, "xo": x0, "yo": ascent - h, "adv": adv, "rows": rows}


def triangle(right, cell_w, ascent, descent):
    """A filled triangle sized to the cell, pointing right or left."""
    height = ascent + descent
    th = max(3, (height * 2 // 3) | 1)  # odd, so the tip is one pixel
    half = th // 2
    tw = min(cell_w - 1, half + 1)
    pattern = []
    for r in range(th):
        d = half - abs(r - half)  # 0 at the ends, half at the middle
        n = min(tw, d + 1)
        row = "#" * n + "." * (tw - n)
        pattern.append(row if right else row[::-1])
    top = (height - th) // 2
    g = from_pattern(pattern, cell_w, ascent)
    g["yo"] = ascent - top - th
    g["xo"] = (cell_w - tw) // 2
    return g


def degree(cell_w, ascent, proportional):
    size = 4 if ascent < 12 else 5
    if ascent <= 6:
        size = 3
    if size == 3:
        pat = [".#.", "#.#", ".#."]
    elif size == 4:
        pat = [".##.", "#..#", "#..#", ".##."]
    else:
        pat = [".###.", "#...#", "#...#", "#...#", ".###."]
    adv = size + 2 if proportional else cell_w
    g = from_pattern(pat, adv, ascent, 1 if proportional else max(0, (cell_w - size) // 2))
    g["yo"] = ascent - size - (1 if ascent > 6 else 0)
    return g


# The icon font, 12 pixels high. 0x10-0x14 are the left panel's mode icons
# (12 x 12, advance 14); 0x15-0x18 the pan arrows north, south, west, east
# (9 x 9 at the cell's top-left, advance 10, so four fit in a small cross).
ICONS = {
    0x10: [  # normal mode: a right-pointing triangle
        "............", "..#.........", "..##........", "..###.......", "..####......",
        "..#####.....", "..######....", "..#####.....", "..####......", "..###.......",
        "..##........", "..#.........",
    ],
    0x11: [  # waypoint information: an "i" in a circle
        "...######...", "..#......#..", ".#...##...#.", "#....##....#", "#..........#",
        "#...###....#", "#....##....#", "#....##....#", "#....##....#", ".#..####..#.",
        "..#......#..", "...######...",
    ],
    0x12: [  # insert waypoint: a plus with a point
        "............", ".....##.....", ".....##.....", ".....##.....", ".....##.....",
        ".##########.", ".##########.", ".....##.....", ".....##.....", ".....##.....",
        ".....##.....", "............",
    ],
    0x13: [  # pointing mode: an arrow pointer
        "#...........", "##..........", "#.#.........", "#..#........", "#...#.......",
        "#....#......", "#.....#.....", "#....###....", "#.#..#......", "##.#..#.....",
        "#...#.#.....", "....##......",
    ],
    0x14: [  # zoom: a magnifying glass
        "..####......", ".#....#.....", "#......#....", "#......#....", "#......#....",
        "#......#....", ".#....#.....", "..#####.....", "......###...", ".......###..",
        "........###.", ".........##.",
    ],
    0x15: [  # pan north
        "....#....", "...###...", "..#####..", ".#######.", "#########", "...###...",
        "...###...", "...###...", "...###...",
    ],
    0x16: [  # pan south
        "...###...", "...###...", "...###...", "...###...", "#########", ".#######.",
        "..#####..", "...###...", "....#....",
    ],
    0x17: [  # pan west
        "....#....", "...##....", "..###....", ".########", "#########", ".########",
        "..###....", "...##....", "....#....",
    ],
    0x18: [  # pan east
        "....#....", "....##...", "....###..", "########.", "#########", "########.",
        "....###..", "....##...", "....#....",
    ],
}

# (file, source, kind, cell height, ascent, note)
FONTS = [
    ("SYSTEM16.FNT", (MISC, "8x16.pcf.gz"), "fixed", 16, 14),
    ("SYSTEM08.FNT", (MISC, "clR8x8.pcf.gz"), "fixed", 8, 7),
    ("SYSTEM06.FNT", (MISC, "4x6.pcf.gz"), "fixed", 6, 5),
    ("FONT07.FNT", (MISC, "5x7.pcf.gz"), "fixed", 7, 6),
    ("BOSTON26.FNT", (DPI75, "helvR24-ISO8859-1.pcf.gz"), "prop", 26, 21),
    ("BOSTON15.FNT", (DPI75, "helvR12-ISO8859-1.pcf.gz"), "prop", 15, 11),
]


def wanted_codes():
    return list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))


def clip_glyph(g, cell_h, ascent):
    """Crops rows outside the cell so every glyph fits its text cell."""
    top = ascent - (g["yo"] + g["h"])  # first row's offset from the cell top
    rows = g["rows"]
    h = g["h"]
    while h and top < 0:
        rows = rows[1:]
        h -= 1
        top += 1
    while h and top + h > cell_h:
        rows = rows[:-1]
        h -= 1
    g = dict(g, rows=rows, h=h)
    if h == 0:
        g["w"] = 0
    g["yo"] = ascent - top - h
    return g


def build(kind, src_glyphs, cell_h, ascent, cell_w):
    out = {}
    for code in wanted_codes():
        if code in src_glyphs:
            out[code] = clip_glyph(src_glyphs[code], cell_h, ascent)
    if 0xB0 in out:
        out[0xA1] = dict(out[0xB0])
    else:
        out[0xA1] = degree(cell_w, ascent, kind == "prop")
    if 0xB0 not in out:
        out[0xB0] = out[0xA1]
    out[0x10] = triangle(True, cell_w, ascent, cell_h - ascent)
    out[0x11] = triangle(False, cell_w, ascent, cell_h - ascent)
    return out


def bdf_text(name, cell_h, ascent, glyphs, copyright_note, spacing):
    maxw = max([g["w"] for g in glyphs.values()] + [1])
    lines = [
        "STARTFONT 2.1",
        f"FONT {name}",
        f"SIZE {cell_h} 75 75",
        f"FONTBOUNDINGBOX {maxw} {cell_h} 0 {ascent - cell_h}",
        "STARTPROPERTIES 5",
        f'COPYRIGHT "{copyright_note}"',
        f'SPACING "{spacing}"',
        f"FONT_ASCENT {ascent}",
        f"FONT_DESCENT {cell_h - ascent}",
        "DEFAULT_CHAR 32",
        "ENDPROPERTIES",
        f"CHARS {len(glyphs)}",
    ]
    for code in sorted(glyphs):
        g = glyphs[code]
        nbytes = (g["w"] + 7) // 8
        lines += [
            f"STARTCHAR C{code:02X}",
            f"ENCODING {code}",
            f"SWIDTH {g['adv'] * 1000 // cell_h} 0",
            f"DWIDTH {g['adv']} 0",
            f"BBX {g['w']} {g['h']} {g['xo']} {g['yo']}",
            "BITMAP",
        ]
        for r in g["rows"]:
            lines.append(f"{r:0{max(1, nbytes) * 2}X}")
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return "\n".join(lines) + "\n"


def cell_bitmap(g, cell_w, cell_h, ascent):
    """The glyph as cell_h row bytes of an 8-pixel-wide cell."""
    out = [0] * cell_h
    top = ascent - (g["yo"] + g["h"])
    for r in range(g["h"]):
        y = top + r
        if not 0 <= y < cell_h:
            continue
        for c, bit in enumerate(row_bits(g, r)):
            x = g["xo"] + c
            if bit and 0 <= x < cell_w:
                out[y] |= 0x80 >> x
    return out


def builtin_cpp(glyphs):
    lines = [
        "// Generated by tools/fontgen/fontgen.py from the X11 misc 8x16 font",
        "// (Copyright (c) 1987, 1988 Sony Corp., permissive licence; see",
        "// data/fonts/README). Do not edit by hand.",
        '#include "platform/font_builtin_8x16.h"',
        "",
        "namespace cw::platform {",
        "",
        "const std::array<BuiltinGlyphRows, 256> kBuiltinFontRows = {{",
    ]
    for code in range(256):
        if code in glyphs:
            rows = cell_bitmap(glyphs[code], 8, 16, 14)
            body = ", ".join(f"0x{v:02X}" for v in rows)
            lines.append(f"    {{true, {{{body}}}}},  // 0x{code:02X}")
        else:
            lines.append(f"    {{false, {{}}}},  // 0x{code:02X}")
    lines += ["}};", "", "}  // namespace cw::platform", ""]
    return "\n".join(lines)


def main():
    out_dir = os.path.join(ROOT, "data", "fonts")
    table_path = os.path.join(ROOT, "src", "platform", "font_builtin_8x16.cpp")
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        out_dir = sys.argv[2]
        table_path = os.path.join(out_dir, "font_builtin_8x16.cpp")
    elif len(sys.argv) != 1:
        print("usage: fontgen.py [--out DIR]", file=sys.stderr)
        return 2
    os.makedirs(out_dir, exist_ok=True)
    builtin = None
    for fname, (d, src), kind, cell_h, ascent in FONTS:
        props, src_glyphs = parse_bdf(pcf_to_bdf(os.path.join(d, src)))
        cell_w = src_glyphs[0x41]["adv"] if kind == "fixed" else 8
        glyphs = build(kind, src_glyphs, cell_h, ascent, cell_w)
        note = f"From {src}: {props.get('COPYRIGHT', 'no notice')}".replace('"', "'")
        text = bdf_text(fname.split(".")[0], cell_h, ascent, glyphs, note,
                        "C" if kind == "fixed" else "P")
        with open(os.path.join(out_dir, fname), "w", encoding="ascii", newline="\n") as f:
            f.write(text)
        if fname == "SYSTEM16.FNT":
            builtin = glyphs
    icons = {code: from_pattern(p, 14, 12, 1) if code < 0x15 else from_pattern(p, 10, 12, 0)
             for code, p in ICONS.items()}
    icons[0x20] = {"name": "space", "w": 0, "h": 0, "xo": 0, "yo": 0, "adv": 14, "rows": []}
    icons[0xA1] = degree(8, 10, True)
    with open(os.path.join(out_dir, "ICON.FNT"), "w", encoding="ascii", newline="\n") as f:
        f.write(bdf_text("ICON", 12, 12, icons, "Cirrowend icon glyphs, drawn for this program", "P"))
    with open(table_path, "w", encoding="ascii", newline="\n") as f:
        f.write(builtin_cpp(builtin))
    return 0


if __name__ == "__main__":
    sys.exit(main())
