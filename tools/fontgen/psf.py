"""A small reader of PSF1 console fonts (the Linux console's format), gzipped or not.

A PSF1 file is a four-byte header (magic 0x36 0x04, a mode byte, the glyph height in bytes
of one row each), then 256 or 512 glyphs of 8 pixels by `height` rows (bit 7 leftmost),
then, when the mode says so, a Unicode table: for each glyph in order, little-endian 16-bit
code points ending with 0xFFFF (0xFFFE starts sequences, which a one-byte code page never
needs and which are skipped).
"""
import gzip
import struct

MAGIC = b'\x36\x04'
MODE_512 = 0x01
MODE_HAS_TABLE = 0x02
MODE_HAS_SEQUENCES = 0x04
TABLE_END = 0xFFFF
SEQUENCE_START = 0xFFFE


class PsfFont:
    def __init__(self, height, glyphs, by_unicode):
        self.height = height
        self.glyphs = glyphs          # list of lists of row bytes, one per glyph
        self.by_unicode = by_unicode  # code point -> glyph index

    def glyph(self, code_point):
        """The rows of the glyph showing this code point, or None when the font has none."""
        index = self.by_unicode.get(code_point)
        return None if index is None else list(self.glyphs[index])


def parse_psf1(data):
    if len(data) < 4 or data[:2] != MAGIC:
        raise ValueError('not a PSF1 font')
    mode, height = data[2], data[3]
    if height == 0:
        raise ValueError('PSF1 font of height 0')
    count = 512 if mode & MODE_512 else 256
    body = data[4:4 + count * height]
    if len(body) != count * height:
        raise ValueError('PSF1 font cut short in its glyphs')
    glyphs = [body[i * height:(i + 1) * height] for i in range(count)]
    by_unicode = {}
    if mode & (MODE_HAS_TABLE | MODE_HAS_SEQUENCES):
        table = data[4 + count * height:]
        if len(table) % 2:
            raise ValueError('PSF1 Unicode table of odd length')
        entries = struct.unpack(f'<{len(table) // 2}H', table)
        index, in_sequence = 0, False
        for value in entries:
            if index >= count:
                break
            if value == TABLE_END:
                index, in_sequence = index + 1, False
            elif value == SEQUENCE_START:
                in_sequence = True
            elif not in_sequence:
                # The first glyph listing a code point keeps it.
                by_unicode.setdefault(value, index)
        if index < count:
            raise ValueError('PSF1 Unicode table cut short')
    else:
        # No table: glyph i shows code point i.
        by_unicode = {i: i for i in range(count)}
    return PsfFont(height, glyphs, by_unicode)


def read_psf(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:2] == b'\x1f\x8b':
        data = gzip.decompress(data)
    return parse_psf1(data)
