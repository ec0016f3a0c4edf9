"""A small reader of X11 PCF bitmap fonts (the format of Debian's xfonts-* packages).

read_pcf(path) -> Font with .ascent, .descent and .glyph(codepoint) -> Glyph or None.
A Glyph has the ink box (lsb, rsb, ascent, descent), its advance width and rows of bits.
"""
import gzip
import struct

PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_BYTE_MASK = 1 << 2
PCF_BIT_MASK = 1 << 3
PCF_COMPRESSED_METRICS = 0x100


class Glyph:
    def __init__(self, lsb, rsb, width, ascent, descent, rows):
        self.lsb, self.rsb, self.width = lsb, rsb, width
        self.ascent, self.descent = ascent, descent
        self.rows = rows  # list of lists of 0/1, (ascent + descent) rows of (rsb - lsb) bits

    def pixel(self, x, y_from_baseline_up):
        """Ink at x (from the origin) and y counted upward from the baseline (0 is the row
        just above the baseline)."""
        col = x - self.lsb
        row = self.ascent - 1 - y_from_baseline_up
        if 0 <= row < len(self.rows) and 0 <= col < (self.rsb - self.lsb):
            return self.rows[row][col]
        return 0


class Font:
    def __init__(self, ascent, descent, glyphs, encoding):
        self.ascent, self.descent = ascent, descent
        self._glyphs, self._encoding = glyphs, encoding

    def glyph(self, codepoint):
        index = self._encoding.get(codepoint)
        return None if index is None else self._glyphs[index]


class _Reader:
    def __init__(self, data, offset):
        self.data, self.pos = data, offset
        (self.format,) = struct.unpack_from('<i', data, offset)
        self.pos += 4
        self.big = bool(self.format & PCF_BYTE_MASK)

    def _get(self, fmt):
        fmt = ('>' if self.big else '<') + fmt
        value = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return value

    def i32(self):
        return self._get('i')[0]

    def i16(self):
        return self._get('h')[0]

    def u16(self):
        return self._get('H')[0]

    def u8(self):
        v = self.data[self.pos]
        self.pos += 1
        return v


def read_pcf(path):
    data = gzip.open(path).read() if path.endswith('.gz') else open(path, 'rb').read()
    if data[:4] != b'\x01fcp':
        raise ValueError(f'{path}: not a PCF font')
    (count,) = struct.unpack_from('<i', data, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from('<iiii', data, 8 + 16 * i)
        tables[kind] = offset

    acc = _Reader(data, tables.get(PCF_BDF_ACCELERATORS, tables.get(PCF_ACCELERATORS)))
    acc.pos += 8
    ascent, descent = acc.i32(), acc.i32()

    m = _Reader(data, tables[PCF_METRICS])
    metrics = []
    if m.format & PCF_COMPRESSED_METRICS:
        for _ in range(m.i16()):
            lsb, rsb, width, asc, desc = (m.u8() - 0x80 for _ in range(5))
            metrics.append((lsb, rsb, width, asc, desc))
    else:
        for _ in range(m.i32()):
            lsb, rsb, width, asc, desc, _attr = (m.i16() for _ in range(6))
            metrics.append((lsb, rsb, width, asc, desc))

    b = _Reader(data, tables[PCF_BITMAPS])
    n = b.i32()
    offsets = [b.i32() for _ in range(n)]
    sizes = [b.i32() for _ in range(4)]
    pad = 1 << (b.format & 3)
    msb_bits = bool(b.format & PCF_BIT_MASK)
    unit = 1 << ((b.format >> 4) & 3)
    base = b.pos
    glyphs = []
    for index, (lsb, rsb, width, asc, desc) in enumerate(metrics):
        w = rsb - lsb
        stride = ((w + 7) // 8 + pad - 1) // pad * pad
        start = base + offsets[index]
        rows = []
        for r in range(asc + desc):
            raw = bytearray(data[start + r * stride:start + (r + 1) * stride])
            if unit > 1 and b.big != msb_bits:
                for k in range(0, len(raw), unit):
                    raw[k:k + unit] = raw[k:k + unit][::-1]
            bits = []
            for x in range(w):
                byte = raw[x // 8]
                bit = (byte >> (7 - x % 8)) & 1 if msb_bits else (byte >> (x % 8)) & 1
                bits.append(bit)
            rows.append(bits)
        glyphs.append(Glyph(lsb, rsb, width, asc, desc, rows))
    del sizes

    e = _Reader(data, tables[PCF_BDF_ENCODINGS])
    min2, max2, min1, max1, _default = e.i16(), e.i16(), e.i16(), e.i16(), e.i16()
    encoding = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = e.u16()
            if index != 0xFFFF:
                encoding[(b1 << 8) | b2] = index
    return Font(ascent, descent, glyphs, encoding)
