#!/usr/bin/env python3
"""Writes platform/font8x16.cpp, platform/font8x14.cpp and platform/font8x8.cpp, the code page
437 fonts of the text mode and the graphics screens. Run by hand (see README.md); the output
is committed.

Letters, digits and symbols come from the VGA-shaped Linux console fonts of Debian's
console-setup-linux (PSF1, read through their Unicode tables): Uni2-VGA16, Uni2-VGA14 and
Uni2-VGA8 first, then FullGreek-VGA16, Uni2-VGA16 and FullGreek-VGA8 for what those lack.
Drawn here instead, so that a line of them is unbroken in every direction: the box-drawing
characters 179..218 (the single lines exactly as the sources draw them, the double lines
in the same manner), the arrows 24..27 and the pointers 16 and 17; and, where a source
falls short, a block and a few 8-row glyphs (see DRAWN). The generator checks what it
takes: single lines as drawn here, blocks that fill, shades that tile, no two characters
alike.

usage: fontgen.py [--fonts DIR] [--out DIR]
  DIR of --fonts holds the .psf.gz files (default /usr/share/consolefonts);
  --out is the platform/ folder (default: ../../platform beside this script).
"""
import argparse
import os
import sys
import textwrap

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

# Where the lines lie, as the VGA fonts draw their single lines: a vertical line is two
# pixels wide on columns 3 and 4, a horizontal one a single pixel on the row `cy` that the
# source font's "─" uses. A double vertical line is two such strokes on columns 2-3 and 5-6,
# a double horizontal line the rows cy - 1 and cy + 1.
SINGLE_COLUMNS = (3, 4)
LEFT_STROKE = (2, 3)
RIGHT_STROKE = (5, 6)


class Lines:
    """The pixels of one glyph, set by strokes."""

    def __init__(self, height):
        self.height = height
        self.points = set()

    def vertical(self, columns, top, bottom):
        for x in columns:
            for y in range(top, bottom + 1):
                self.points.add((x, y))

    def horizontal(self, row, left, right):
        for x in range(left, right + 1):
            self.points.add((x, row))

    def rows(self):
        return rows_of(self.points, self.height)


def box_glyph(arms, height, cy):
    up, down, left, right = arms
    lines = Lines(height)
    bottom, last = height - 1, WIDTH - 1
    vertical_kind = max(up, down)
    horizontal_kind = max(left, right)
    if vertical_kind == 2 and horizontal_kind == 2:
        double_junction(lines, arms, cy)
        return lines.rows()
    if vertical_kind == 2:
        # A single horizontal arm meets a double vertical line: it stops at the nearer
        # stroke when the vertical line runs on through the cell, else at the farther one.
        through = up and down
        lines.vertical(LEFT_STROKE, 0 if up else cy, cy if not down else bottom)
        lines.vertical(RIGHT_STROKE, 0 if up else cy, cy if not down else bottom)
        if left and right:
            lines.horizontal(cy, 0, last)
        elif left:
            lines.horizontal(cy, 0, LEFT_STROKE[1] if through else RIGHT_STROKE[1])
        elif right:
            lines.horizontal(cy, RIGHT_STROKE[0] if through else LEFT_STROKE[0], last)
        return lines.rows()
    if horizontal_kind == 2:
        # A single vertical arm meets a double horizontal line, the same way turned.
        through = left and right
        first, second = cy - 1, cy + 1
        for row in (first, second):
            lines.horizontal(row, 0 if left else SINGLE_COLUMNS[0],
                             last if right else SINGLE_COLUMNS[1])
        if up and down:
            lines.vertical(SINGLE_COLUMNS, 0, bottom)
        elif up:
            lines.vertical(SINGLE_COLUMNS, 0, first if through else second)
        elif down:
            lines.vertical(SINGLE_COLUMNS, second if through else first, bottom)
        return lines.rows()
    # Single lines only.
    if up:
        lines.vertical(SINGLE_COLUMNS, 0, cy)
    if down:
        lines.vertical(SINGLE_COLUMNS, cy, bottom)
    if left:
        lines.horizontal(cy, 0, SINGLE_COLUMNS[1])
    if right:
        lines.horizontal(cy, SINGLE_COLUMNS[0], last)
    return lines.rows()


def double_junction(lines, arms, cy):
    """Double lines meeting double lines. Each stroke of an arm ends where it meets the
    matching stroke of the arm beside it (an inner corner) or, when that arm is missing,
    runs on through the cell if the opposite arm is there, or else turns at the far line
    (an outer corner)."""
    up, down, left, right = arms
    bottom, last = lines.height - 1, WIDTH - 1
    upper, lower = cy - 1, cy + 1

    def reach_down(beside):  # how far an up arm's stroke on the side of `beside` runs
        return upper if beside else (bottom if down else lower)

    def reach_up(beside):
        return lower if beside else (0 if up else upper)

    def reach_right(beside):  # how far a left arm's line on the side of `beside` runs
        return LEFT_STROKE[1] if beside else (last if right else RIGHT_STROKE[1])

    def reach_left(beside):
        return RIGHT_STROKE[0] if beside else (0 if left else LEFT_STROKE[0])

    if up:
        lines.vertical(LEFT_STROKE, 0, reach_down(left))
        lines.vertical(RIGHT_STROKE, 0, reach_down(right))
    if down:
        lines.vertical(LEFT_STROKE, reach_up(left), bottom)
        lines.vertical(RIGHT_STROKE, reach_up(right), bottom)
    if left:
        lines.horizontal(upper, 0, reach_right(up))
        lines.horizontal(lower, 0, reach_right(down))
    if right:
        lines.horizontal(upper, reach_left(up), last)
        lines.horizontal(lower, reach_left(down), last)


def rows_of(points, height):
    rows = [0] * height
    for (x, y) in points:
        if 0 <= x < WIDTH and 0 <= y < height:
            rows[y] |= 0x80 >> x
    return rows


def arrow_glyph(code, height, cy):
    """Arrows whose shafts lie on the box-drawing lines and reach the cell edges, their
    heads at the edge they point to, in the VGA fonts' shape."""
    lines = Lines(height)
    if code in (24, 25):  # up, down: a head of three rows, 2, 4 and 6 pixels wide
        lines.vertical(SINGLE_COLUMNS, 0, height - 1)
        for k in range(3):
            y = k if code == 24 else height - 1 - k
            lines.horizontal(y, SINGLE_COLUMNS[0] - k, SINGLE_COLUMNS[1] + k)
    else:  # 26 right, 27 left: the head's two-pixel strokes slanting back from the tip
        lines.horizontal(cy, 0, WIDTH - 1)
        for k in (1, 2):
            # k rows above and below the tip, k pixels back from it
            left = WIDTH - 2 - k if code == 26 else k
            for y in (cy - k, cy + k):
                lines.horizontal(y, left, left + 1)
    return lines.rows()


def pointer_glyph(code, height, centre):
    """The pointers 16 (right) and 17 (left): solid triangles seven pixels wide, their tips
    on the given row; 16 is 17 mirrored."""
    half = 5 if height >= 16 else 4 if height >= 14 else 3
    rows = [0] * height
    for d in range(-half, half + 1):
        y = centre + d
        if not 0 <= y < height:
            continue
        first = (abs(d) * 6 + half // 2) // half  # rounded half up
        left_pointing = 0
        for x in range(first, 7):
            left_pointing |= 0x80 >> x
        rows[y] = left_pointing if code == 17 else mirrored(left_pointing)
    return rows


def mirrored(row):
    return int(f'{row:08b}'[::-1], 2)


def source_glyph(sources, code, height):
    """The glyph of a code from the first source font that has its character, cut or padded
    to the cell height (a taller VGA glyph keeps its top rows, which hold the ink). A blank
    glyph for a visible character (Uni2-VGA14 has one for the pilcrow) counts as missing."""
    for font in sources:
        rows = font.glyph(unicode_of(code))
        if rows is not None and any(rows):
            if any(rows[height:]):
                raise SystemExit(f'code {code}: glyph of {font.height} rows has ink below row {height}')
            return (rows + [0] * height)[:height]
    return None


def make_font(sources, height):
    cy = line_row(sources[0], height)
    check_single_lines(sources[0], height, cy)
    table, adjusted = [], []
    for code in range(256):
        if 219 <= code <= 223:
            # The source's blocks, unless one falls short of its part of the cell (then a
            # half block above another would leave a gap between them).
            rows = source_glyph(sources, code, height)
            if rows != block_glyph(code, height):
                rows = block_glyph(code, height)
                adjusted.append(code)
        elif code in BOX:
            rows = box_glyph(BOX[code], height, cy)
        elif 24 <= code <= 27:
            rows = arrow_glyph(code, height, cy)
        elif code in (16, 17):
            rows = pointer_glyph(code, height, cy)
        elif code in (0, 32, 255):
            rows = [0] * height
        elif code in DRAWN.get(height, {}):
            rows = list(DRAWN[height][code])
        else:
            rows = source_glyph(sources, code, height)
            if rows is None:
                raise SystemExit(f'no glyph for code {code} (U+{unicode_of(code):04X}) in {height} rows')
        table.append(rows)
    check_shades(table, height)
    check_distinct(table, height)
    return table, adjusted


def line_row(font, height):
    """The row of the source font's horizontal line "─"."""
    rows = font.glyph(0x2500)
    lit = [y for y in range(height) if rows[y]]
    if len(lit) != 1 or rows[lit[0]] != 0xFF:
        raise SystemExit(f'the {height}-row source has no one-row line U+2500')
    return lit[0]


def check_single_lines(font, height, cy):
    """The drawn single-line characters must be the source font's own: the geometry above
    only adds what the fonts lack (double lines) or do not join (arrows)."""
    for code, arms in BOX.items():
        if 2 in arms:
            continue
        ours, theirs = box_glyph(arms, height, cy), font.glyph(unicode_of(code))
        if theirs[:height] != ours:
            raise SystemExit(f'{height} rows: the source draws code {code} otherwise')


def block_glyph(code, height):
    """The blocks as they must be to fill the cell: full, lower and upper halves of
    height // 2 rows each, left and right halves of four columns."""
    half = height // 2
    return {219: [0xFF] * height, 220: [0] * half + [0xFF] * (height - half),
            221: [0xF0] * height, 222: [0x0F] * height,
            223: [0xFF] * half + [0] * (height - half)}[code]


def check_shades(table, height):
    """Shades come from the source fonts; they must tile the cell across and down."""
    for code in (176, 177, 178):
        rows = table[code]
        if any(r != rows[y % 2] or (r >> 4) != (r & 15) for y, r in enumerate(rows)):
            raise SystemExit(f'{height} rows: shade {code} does not tile')



# The 8-row glyphs drawn here in the VGA fonts' manner (two-pixel strokes, seven columns):
# 158, 169, 236, 239 and 240, which no 8-row source has, and 224..240 but 225 and 230, whose bitmaps
# in the 8-row sources are other characters' (alpha shows a sharp s, Gamma a line
# junction, pi the identity sign, and so on).
DRAWN = {
    8: {
        158: (0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7),  # peseta sign
        169: (0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00),  # reversed not sign
        224: (0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00),  # alpha
        226: (0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00),  # Gamma
        227: (0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00),  # pi
        228: (0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00),  # Sigma
        229: (0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00),  # sigma
        231: (0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00),  # tau
        232: (0x7E, 0x18, 0x3C, 0x66, 0x66, 0x3C, 0x18, 0x7E),  # Phi
        233: (0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00),  # Theta
        234: (0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00),  # Omega
        235: (0x1E, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00),  # delta
        236: (0x00, 0x00, 0x76, 0xDB, 0xDB, 0x6E, 0x00, 0x00),  # infinity
        237: (0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0),  # phi
        238: (0x38, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x38, 0x00),  # epsilon
        239: (0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00),  # intersection
        240: (0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00),  # identical to
    },
}


def check_distinct(table, height):
    """No two visible characters may share a glyph: a source that shows one character's
    bitmap for another must be corrected above."""
    seen = {}
    for code in range(1, 255):
        if code == 32:
            continue
        other = seen.setdefault(tuple(table[code]), code)
        if other != code:
            raise SystemExit(f'{height} rows: code {code} looks like code {other}')


def header(name, use, height, src, extra):
    """The comment at the head of a generated file: what the font is, its source and the
    source's licence, and which glyphs the generator drew itself."""
    paragraphs = [
        f'The {name} font of the {use}: {height} rows of 8 pixels for each of the 256 code '
        'page 437 characters, the top row first, bit 7 the leftmost pixel.',
        f'Source: {src}, VGA-shaped Linux console fonts (PSF) of Debian\'s '
        'console-setup-linux, whose copyright file says of them: "All console fonts are '
        'public domain by nature."  The box-drawing characters 179..218 (single lines as '
        'the source draws them, double lines added in the same manner), the arrows 24..27 '
        'and the pointers 16 and 17 are drawn by the generator so that they join up cell to '
        f'cell{extra}. No ROM font of the old PC was used.',
    ]
    lines = ['// GENERATED by tools/fontgen/fontgen.py; do not edit by hand.', '//']
    for i, text in enumerate(paragraphs):
        if i:
            lines.append('//')
        lines += ['// ' + line for line in textwrap.wrap(text, 89)]
    return '\n'.join(lines) + '\n'


def write_table(path, name, use, src, extra, table):
    height = len(table[0])
    with open(path, 'w') as out:
        out.write(header(name, use, height, src, extra))
        out.write(f'#include "platform/fonts.h"\n\nnamespace pc {{\n\n'
                  f'const uint8_t {name}[256][{height}] = {{\n')
        for code, rows in enumerate(table):
            body = ', '.join(f'0x{r:02X}' for r in rows)
            out.write(f'    {{{body}}},  // {code}\n')
        out.write('};\n\n}  // namespace pc\n')


# name, cell height, what uses it, source fonts in order, a note on glyphs drawn here.
FONTS = [
    ('font8x16', 16, 'text mode', ['Uni2-VGA16', 'FullGreek-VGA16'], ''),
    ('font8x14', 14, 'graphics screens (640 x 350)', ['Uni2-VGA14', 'Uni2-VGA16'],
     ''),
    ('font8x8', 8, 'graphics screens (320 x 200)', ['Uni2-VGA8', 'FullGreek-VGA8'],
     '; so are 158, 169 and 224..240 but 225 and 230, which the 8-row sources lack or '
     'show with other characters\' bitmaps'),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--fonts', default='/usr/share/consolefonts')
    parser.add_argument('--out', default=os.path.join(here, '..', '..', 'platform'))
    parser.add_argument('--only', help='write only this font (e.g. font8x16)')
    args = parser.parse_args()
    for name, height, use, names, extra in FONTS:
        if args.only and name != args.only:
            continue
        sources = [psf.read_psf(os.path.join(args.fonts, n + '.psf.gz')) for n in names]
        table, adjusted = make_font(sources, height)
        if adjusted:
            extra += ('; so is the block ' + ', '.join(map(str, adjusted))
                      + ', which in the source falls short of its half of the cell')
        src = ', then '.join(names)
        write_table(os.path.join(args.out, name + '.cpp'), name, use, src, extra, table)
        print(f'{name}: from {src}; blocks redrawn: {adjusted or "none"}')


if __name__ == '__main__':
    main()
