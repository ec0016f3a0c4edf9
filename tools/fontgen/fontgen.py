#!/usr/bin/env python3
"""Writes platform/font8x16.cpp, platform/font8x14.cpp and platform/font8x8.cpp, the code page
437 fonts of the text mode and the graphics screens. Run by hand (see README.md); the output
is committed.

Letters, digits and symbols come from the VGA-shaped Linux console fonts of Debian's
console-setup-linux (PSF1, read through their Unicode tables): Uni2-VGA16, Uni2-VGA14 and
Uni2-VGA8 first, FullGreek-VGA16/14/8 of the same package for what a Uni2 font lacks. The
characters that must join up cell to cell are drawn here from geometry instead: the
box-drawing characters 179..218, the blocks 219..223, the shades 176..178 and the arrows
24..27, so a line of them is unbroken in every direction. So are the pointers 16 and 17,
which none of the fonts has.

usage: fontgen.py [--fonts DIR] [--out DIR]
  DIR of --fonts holds the .psf.gz files (default /usr/share/consolefonts);
  --out is the platform/ folder (default: ../../platform beside this script).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import psf  # noqa: E402

# Unicode of the CP437 glyphs 0..31 and 127 (the graphic forms the PC shows).
LOW = [0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB,
       0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C,
       0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194,
       0x25B2, 0x25BC]


def unicode_of(code):
    if code < 32:
        return LOW[code]
    if code == 127:
        return 0x2302
    if code == 255:
        return 0x0020  # no-break space: blank
    return ord(bytes([code]).decode('cp437'))


# Box-drawing characters: the arms (up, down, left, right), 0 none, 1 single, 2 double.
BOX = {
    179: (1, 1, 0, 0), 180: (1, 1, 1, 0), 181: (1, 1, 2, 0), 182: (2, 2, 1, 0),
    183: (0, 2, 1, 0), 184: (0, 1, 2, 0), 185: (2, 2, 2, 0), 186: (2, 2, 0, 0),
    187: (0, 2, 2, 0), 188: (2, 0, 2, 0), 189: (2, 0, 1, 0), 190: (1, 0, 2, 0),
    191: (0, 1, 1, 0), 192: (1, 0, 0, 1), 193: (1, 0, 1, 1), 194: (0, 1, 1, 1),
    195: (1, 1, 0, 1), 196: (0, 0, 1, 1), 197: (1, 1, 1, 1), 198: (1, 1, 0, 2),
    199: (2, 2, 0, 1), 200: (2, 0, 0, 2), 201: (0, 2, 0, 2), 202: (2, 0, 2, 2),
    203: (0, 2, 2, 2), 204: (2, 2, 0, 2), 205: (0, 0, 2, 2), 206: (2, 2, 2, 2),
    207: (1, 0, 2, 2), 208: (2, 0, 1, 1), 209: (0, 1, 2, 2), 210: (0, 2, 1, 1),
    211: (2, 0, 0, 1), 212: (1, 0, 0, 2), 213: (0, 1, 0, 2), 214: (0, 2, 0, 1),
    215: (2, 2, 1, 1), 216: (1, 1, 2, 2), 217: (1, 0, 1, 0), 218: (0, 1, 0, 1),
}

WIDTH = 8
CX = 3  # column of a single vertical line; double lines at CX - 1 and CX + 1


def box_glyph(arms, height):
    """A double arm is the outline of a strip three pixels wide; a single arm a line one
    pixel wide that runs from the cell edge to the centre or to the first double strip."""
    cy = height // 2 - 1
    up, down, left, right = arms
    vertical_double = 2 in (up, down)
    horizontal_double = 2 in (left, right)
    margin = 1
    inside = set()  # pixels (x, y) of the double strips, on a grid one pixel wider all round

    def strip_end(perpendicular):
        # How far a double strip reaches past the centre: over the centre zone when the
        # crossing arms are double, to the centre line when they are single.
        if 2 in perpendicular:
            return 1
        if 1 in perpendicular:
            return 0
        return None

    if vertical_double:
        reach = strip_end((left, right))
        for y in range(-margin, height + margin):
            for x in (CX - 1, CX, CX + 1):
                if up == 2 and (y <= cy + (reach if reach is not None else height)):
                    inside.add((x, y))
                if down == 2 and (y >= cy - (reach if reach is not None else height)):
                    inside.add((x, y))
    if horizontal_double:
        reach = strip_end((up, down))
        for x in range(-margin, WIDTH + margin):
            for y in (cy - 1, cy, cy + 1):
                if left == 2 and (x <= CX + (reach if reach is not None else WIDTH)):
                    inside.add((x, y))
                if right == 2 and (x >= CX - (reach if reach is not None else WIDTH)):
                    inside.add((x, y))

    lit = set()
    for (x, y) in inside:
        if 0 <= x < WIDTH and 0 <= y < height:
            if any((x + dx, y + dy) not in inside for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                lit.add((x, y))

    def single(points):
        for p in points:
            if p in inside:
                return
            lit.add(p)

    if up == 1:
        single([(CX, y) for y in range(0, cy + 1)])
    if down == 1:
        single([(CX, y) for y in range(height - 1, cy - 1, -1)])
    if left == 1:
        single([(x, cy) for x in range(0, CX + 1)])
    if right == 1:
        single([(x, cy) for x in range(WIDTH - 1, CX - 1, -1)])
    return rows_of(lit, height)


def rows_of(points, height):
    rows = [0] * height
    for (x, y) in points:
        if 0 <= x < WIDTH and 0 <= y < height:
            rows[y] |= 0x80 >> x
    return rows


def block_glyph(code, height):
    half = height // 2
    if code == 219:
        return [0xFF] * height
    if code == 220:
        return [0] * half + [0xFF] * (height - half)
    if code == 221:
        return [0xF0] * height
    if code == 222:
        return [0x0F] * height
    if code == 223:
        return [0xFF] * half + [0] * (height - half)
    raise ValueError(code)


def shade_glyph(code, height):
    pattern = {176: (0x22, 0x88), 177: (0x55, 0xAA), 178: (0xDD, 0x77)}[code]
    return [pattern[y % 2] for y in range(height)]


def arrow_glyph(code, height):
    """Arrows whose shafts lie on the box-drawing lines and reach the cell edges."""
    cy = height // 2 - 1
    head = 4 if height >= 14 else 3
    points = set()
    if code in (24, 25):  # up, down
        for y in range(height):
            points.add((CX, y))
        for k in range(head):
            y = k if code == 24 else height - 1 - k
            for x in range(CX - k, CX + k + 1):
                points.add((x, y))
    else:  # 26 right, 27 left
        for x in range(WIDTH):
            points.add((x, cy))
        for k in range(head):
            x = WIDTH - 1 - k if code == 26 else k
            for y in range(cy - k, cy + k + 1):
                points.add((x, y))
    return rows_of(points, height)


def pointer_glyph(code, height, centre):
    """The pointers 16 (right) and 17 (left): solid triangles seven pixels wide, their tips
    on the given row; 16 is 17 mirrored."""
    half = 5 if height >= 16 else 4 if height >= 14 else 3
    rows = [0] * height
    for d in range(-half, half + 1):
        y = centre + d
        if not 0 <= y < height:
            continue
        first = round(abs(d) * 6 / half)
        left_pointing = 0
        for x in range(first, 7):
            left_pointing |= 0x80 >> x
        rows[y] = left_pointing if code == 17 else mirrored(left_pointing)
    return rows


def mirrored(row):
    return int(f'{row:08b}'[::-1], 2)


def source_glyph(sources, code, height):
    """The glyph of a code from the first source font that has its character, cut or padded
    to the cell height (a taller VGA glyph keeps its top rows, which hold the ink)."""
    for font in sources:
        rows = font.glyph(unicode_of(code))
        if rows is not None:
            if any(rows[height:]):
                raise SystemExit(f'code {code}: glyph of {font.height} rows has ink below row {height}')
            return (rows + [0] * height)[:height]
    return None


def make_font(sources, height, centre):
    table = []
    for code in range(256):
        if code in BOX:
            rows = box_glyph(BOX[code], height)
        elif 219 <= code <= 223:
            rows = block_glyph(code, height)
        elif 176 <= code <= 178:
            rows = shade_glyph(code, height)
        elif 24 <= code <= 27:
            rows = arrow_glyph(code, height)
        elif code in (16, 17):
            rows = pointer_glyph(code, height, centre)
        elif code in (0, 32, 255):
            rows = [0] * height
        else:
            rows = source_glyph(sources, code, height)
            if rows is None and height in DRAWN and code in DRAWN[height]:
                rows = list(DRAWN[height][code])
            if rows is None:
                raise SystemExit(f'no glyph for code {code} (U+{unicode_of(code):04X}) in {height} rows')
        table.append(rows)
    return table


# The few code page 437 characters that no 8-row source font has, drawn here in the VGA
# fonts' manner (two-pixel strokes, ink in columns 0..6).
DRAWN = {
    8: {
        158: (0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7),  # peseta sign
        169: (0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00),  # reversed not sign
        236: (0x00, 0x00, 0x76, 0xDB, 0xDB, 0x6E, 0x00, 0x00),  # infinity
        239: (0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00),  # intersection
        240: (0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00),  # identical to
    },
}


HEADER = """\
// GENERATED by tools/fontgen/fontgen.py; do not edit by hand.
//
// The {name} font of the {use}: {h} rows of 8 pixels for each of the 256 code page 437
// characters, the top row first, bit 7 the leftmost pixel.
//
// Source: {src}, VGA-shaped Linux console fonts (PSF) of
// Debian's console-setup-linux, whose copyright file says of them: "All console fonts are
// public domain by nature."  The box-drawing characters 179..218, the blocks 219..223, the shades
// 176..178, the arrows 24..27 and the pointers 16 and 17 are drawn by the generator so that
// they join up cell to cell{extra}. No ROM font of the old PC was used.
#include "platform/fonts.h"

namespace pc {{

const uint8_t {name}[256][{h}] = {{
"""


def write_table(path, name, use, src, extra, table):
    height = len(table[0])
    with open(path, 'w') as out:
        out.write(HEADER.format(name=name, use=use, h=height, src=src, extra=extra))
        for code, rows in enumerate(table):
            body = ', '.join(f'0x{r:02X}' for r in rows)
            out.write(f'    {{{body}}},  // {code}\n')
        out.write('};\n\n}  // namespace pc\n')


# name, cell height, what uses it, source fonts in order, fallback note, centre row of the
# pointers.
FONTS = [
    ('font8x16', 16, 'text mode', ['Uni2-VGA16', 'FullGreek-VGA16'], '', 7),
    ('font8x14', 14, 'graphics screens (640 x 350)', ['Uni2-VGA14', 'FullGreek-VGA14', 'Uni2-VGA16'],
     '', 7),
    ('font8x8', 8, 'graphics screens (320 x 200)', ['Uni2-VGA8', 'FullGreek-VGA8'],
     '; 158, 169, 236, 239 and 240, which no 8-row source has, are drawn by it too', 4),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--fonts', default='/usr/share/consolefonts')
    parser.add_argument('--out', default=os.path.join(here, '..', '..', 'platform'))
    parser.add_argument('--only', help='write only this font (e.g. font8x16)')
    args = parser.parse_args()
    for name, height, use, names, extra, centre in FONTS:
        if args.only and name != args.only:
            continue
        sources = [psf.read_psf(os.path.join(args.fonts, n + '.psf.gz')) for n in names]
        table = make_font(sources, height, centre)
        src = ', then '.join(names)
        write_table(os.path.join(args.out, name + '.cpp'), name, use, src, extra, table)


if __name__ == '__main__':
    main()
