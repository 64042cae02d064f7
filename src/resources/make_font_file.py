#!/usr/bin/env python3
"""Builds the program's screen font file KRX.FON: a 16-bit Windows font library (an NE module
holding one FNT resource per face and size, and the font directory) with the faces the program
asks for by number.  Glyphs come from the X11 bitmap fonts that Debian installs (xfonts-base,
xfonts-75dpi; converted with pcf2bdf) and from glyphs of our own: the rulers' unit mark, and for
the button face the marks below and the tool buttons' pictures of button_glyphs.py.

Usage: make_font_file.py OUTPUT FONT_ROOT PCF2BDF
"""
import gzip
import os
import struct
import subprocess
import sys
import tempfile

from button_glyphs import button_glyphs

COPYRIGHT = (b"Mazewright screen fonts from X11 bitmap fonts; see LICENSES")
FIRST_CHAR, LAST_CHAR = 0x20, 0xFF
FF_ROMAN, FF_SWISS, FF_MODERN, FF_DECORATIVE = 0x10, 0x20, 0x30, 0x50

# face, family, weight, strikes (font file under FONT_ROOT)
FACES = [
    ("KMonaco", FF_MODERN, 400, ["misc/6x9", "misc/6x10", "misc/6x12", "misc/8x16"]),
    ("KTimes", FF_ROMAN, 400, ["75dpi/charR08", "75dpi/charR10", "75dpi/charR12",
                                "75dpi/charR14"]),
    ("Chicago", FF_SWISS, 400, ["misc/clB6x10", "misc/clB6x12", "misc/clB8x16"]),
    ("BtnFnt", FF_DECORATIVE, 400, ["misc/8x16"]),
    ("VertFnt", FF_MODERN, 400, ["misc/4x6"]),
]

# Glyphs of our own in the button face (16 rows, 8 columns, '#' ink): the drop-down arrow,
# the check mark and the handle marks the editors draw.
OWN_BUTTON_GLYPHS = {
    0x80: ["........", "........", "........", "........", "........", "#######.",
           ".#####..", "..###...", "...#....", "........", "........", "........",
           "........", "........", "........", "........"],
    0x94: ["........", "........", "........", "........", ".......#", "......##",
           ".....##.", "#...##..", "##.##...", ".###....", "..#.....", "........",
           "........", "........", "........", "........"],
    0x86: ["........", "........", "........", "..###...", ".#...#..", "#..#..#.",
           "#.###.#.", "#..#..#.", ".#...#..", "..###...", "........", "........",
           "........", "........", "........", "........"],
    0x87: ["........", "........", "........", "#######.", "#.....#.", "#.....#.",
           "#.....#.", "#.....#.", "#.....#.", "#######.", "........", "........",
           "........", "........", "........", "........"],
    0x88: ["........", "........", "........", "#######.", "#######.", "#######.",
           "#######.", "#######.", "#######.", "#######.", "........", "........",
           "........", "........", "........", "........"],
}

# The rulers' unit mark for feet counted in tenths: the number formatter writes those lengths with
# the suffix 'q', which the rulers draw as code 0x7F, where the faces they label in show a
# prime-like tick (a code no name is typed with: the layer list shares the face, and its names
# keep their letter q).  Keyed by strike, each as wide and as tall as that strike's cells; the 9
# pixel one starts a row below the digits' top, which the horizontal rulers' labels lose.
RULER_UNIT_MARK = 0x7F
RULER_GLYPHS = {
    ("KMonaco", "misc/6x9"): ["......", "......", "....#.", "...##.", "...#..", "..#...",
                              "......", "......", "......"],
    ("VertFnt", "misc/4x6"): ["..#.", ".##.", ".#..", "....", "....", "...."],
}


class Glyph:
    def __init__(self, width, rows):
        self.width = width  # advance in pixels
        self.rows = rows    # one int per cell row, bit (width - 1 - x) for column x


class BdfFont:
    def __init__(self, text):
        self.glyphs = {}
        props = {}
        lines = iter(text.splitlines())
        for line in lines:
            parts = line.split()
            if not parts:
                continue
            if parts[0] in ("PIXEL_SIZE", "FONT_ASCENT", "FONT_DESCENT"):
                props[parts[0]] = int(parts[1])
            elif parts[0] == "STARTCHAR":
                self._read_char(lines, props)
        self.pixel_size = props["PIXEL_SIZE"]
        self.ascent = props["FONT_ASCENT"]
        self.descent = props["FONT_DESCENT"]
        self.height = self.ascent + self.descent
        self._place()

    def _read_char(self, lines, props):
        encoding, dwidth, bbx, bitmap = -1, 0, (0, 0, 0, 0), []
        for line in lines:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "ENCODING":
                encoding = int(parts[1])
            elif parts[0] == "DWIDTH":
                dwidth = int(parts[1])
            elif parts[0] == "BBX":
                bbx = tuple(int(p) for p in parts[1:5])
            elif parts[0] == "BITMAP":
                for row in lines:
                    if row.strip() == "ENDCHAR":
                        break
                    bitmap.append(row.strip())
                break
        if encoding >= 0:
            self.glyphs[encoding] = (dwidth, bbx, bitmap)

    def _place(self):
        placed = {}
        for code, (dwidth, (bbw, bbh, bbx, bby), bitmap) in self.glyphs.items():
            left = max(bbx, 0)
            width = max(dwidth, left + bbw, 1)
            rows = [0] * self.height
            top = self.ascent - (bby + bbh)
            for i, hexrow in enumerate(bitmap):
                y = top + i
                if not 0 <= y < self.height or not hexrow:
                    continue
                bits = int(hexrow, 16)
                nbits = len(hexrow) * 4
                for x in range(bbw):
                    if bits & (1 << (nbits - 1 - x)) and left + x < width:
                        rows[y] |= 1 << (width - 1 - (left + x))
            placed[code] = Glyph(width, rows)
        self.glyphs = placed


def load_bdf(font_root, name, pcf2bdf):
    with gzip.open(os.path.join(font_root, name + ".pcf.gz")) as packed:
        data = packed.read()
    with tempfile.TemporaryDirectory() as work:
        pcf = os.path.join(work, "font.pcf")
        bdf = os.path.join(work, "font.bdf")
        with open(pcf, "wb") as out:
            out.write(data)
        subprocess.run([pcf2bdf, "-o", bdf, pcf], check=True)
        with open(bdf, encoding="latin-1") as text:
            return BdfFont(text.read())


def own_glyph(art, height):
    rows = [0] * height
    for y, line in enumerate(art[:height]):
        for x, ch in enumerate(line):
            if ch == "#":
                rows[y] |= 1 << (len(line) - 1 - x)
    return Glyph(len(art[0]), rows)


def glyph_for(font, code):
    """Byte codes 0x80-0xFF are Windows-1252 characters (the code page Wine's W calls use)."""
    try:
        char = bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        char = "?"
    return font.glyphs.get(ord(char)) or font.glyphs.get(ord("?"))


def make_fnt(face, family, weight, font, own):
    glyphs = []
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        glyphs.append(own.get(code) or glyph_for(font, code) or Glyph(font.height // 2, [0] * font.height))
    widths = [g.width for g in glyphs]
    fixed = len(set(widths)) == 1
    height = font.height
    count = LAST_CHAR - FIRST_CHAR + 1
    header_size = 148
    table_size = (count + 1) * 6
    bits = bytearray()
    offsets = []
    bits_start = header_size + table_size
    for g in glyphs:
        offsets.append(bits_start + len(bits))
        stripes = (g.width + 7) // 8
        for s in range(stripes):
            for row in g.rows:
                padded = row << (stripes * 8 - g.width)
                bits.append((padded >> (8 * (stripes - 1 - s))) & 0xFF)
    sentinel_offset = bits_start + len(bits)
    bits.extend(b"\0" * height)
    face_offset = bits_start + len(bits)
    face_bytes = face.encode("ascii") + b"\0"
    size = face_offset + len(face_bytes)
    x_glyph = glyphs[ord("x") - FIRST_CHAR]
    header = struct.pack(
        "<HI60sHHHHHHHBBBHBHHBHHBBBBHIIIIB",
        0x300, size, COPYRIGHT, 0,
        font.pixel_size, 72, 72, font.ascent, height - font.pixel_size, 0,
        0, 0, 0, weight, 255,
        widths[0] if fixed else 0, height, family | (0 if fixed else 1),
        x_glyph.width, max(widths),
        FIRST_CHAR, LAST_CHAR, ord("?") - FIRST_CHAR, ord(" ") - FIRST_CHAR, 0, 0,
        face_offset, 0, bits_start, 0)
    header += struct.pack("<IHHHI16s", 1 if fixed else 2, 0, 0, 0, 0, b"")
    assert len(header) == header_size
    table = b"".join(struct.pack("<HI", w, o) for w, o in zip(widths, offsets))
    table += struct.pack("<HI", 0, sentinel_offset)
    return header + table + bytes(bits) + face_bytes


def align16(data):
    return data + b"\0" * (-len(data) % 16)


def make_fon(fnts, faces):
    mz = bytearray(0x40)
    mz[0:2] = b"MZ"
    struct.pack_into("<H", mz, 0x18, 0x40)
    struct.pack_into("<I", mz, 0x3C, 0x40)
    ne_offset = 0x40
    n = len(fnts)
    # Resource table, relative to its own start (which is 0x40 into the NE header).
    res = bytearray(struct.pack("<H", 4))
    fontdir_name_pos = 2 + 8 + 12 + 8 + 12 * n + 2
    res_table_size = fontdir_name_pos + 1 + len(b"FONTDIR") + 1
    resident = bytes([3]) + b"KRX" + struct.pack("<H", 0) + b"\0"
    entry = struct.pack("<H", 0)
    nonresident_text = b"FONTRES 100,96,96 : KRX fonts"
    nonresident = bytes([len(nonresident_text)]) + nonresident_text + struct.pack("<H", 0) + b"\0"
    res_offset = 0x40
    resident_offset = res_offset + res_table_size
    entry_offset = resident_offset + len(resident)
    nonres_abs = ne_offset + entry_offset + len(entry)
    blobs_start = (nonres_abs + len(nonresident) + 15) & ~15

    fontdir = bytearray(struct.pack("<H", n))
    for i, (fnt, face) in enumerate(zip(fnts, faces)):
        fontdir += struct.pack("<H", i + 1) + fnt[:0x71] + b"\0" + face.encode("ascii") + b"\0"
    blobs = [bytes(fontdir)] + fnts
    positions = []
    offset = blobs_start
    for blob in blobs:
        positions.append((offset, len(blob)))
        offset = (offset + len(blob) + 15) & ~15

    def nameinfo(pos, length, flags, ident):
        return struct.pack("<HHHHHH", pos >> 4, (length + 15) >> 4, flags, ident, 0, 0)

    res += struct.pack("<HHI", 0x8007, 1, 0)
    res += nameinfo(*positions[0], 0x0C50, fontdir_name_pos)
    res += struct.pack("<HHI", 0x8008, n, 0)
    for i in range(n):
        res += nameinfo(*positions[i + 1], 0x1C30, 0x8000 | (i + 1))
    res += struct.pack("<H", 0)
    assert len(res) == fontdir_name_pos
    res += bytes([len(b"FONTDIR")]) + b"FONTDIR" + b"\0"
    assert len(res) == res_table_size

    ne = struct.pack("<2sBBHHIHHHHII", b"NE", 5, 10, entry_offset, len(entry), 0, 0x8308, 0, 0,
                     0, 0, 0)
    ne += struct.pack("<HHHHHHHH", 0, 0, len(nonresident), 0x40, res_offset, resident_offset,
                      entry_offset, entry_offset)
    ne += struct.pack("<I", nonres_abs)
    ne += struct.pack("<HHH", 0, 4, 0)
    ne += struct.pack("<BB", 2, 8)
    ne += struct.pack("<HHHH", 0, 0, 0, 0x300)
    assert len(ne) == 64
    out = bytearray(mz) + ne + res + resident + entry + nonresident
    for (pos, _), blob in zip(positions, blobs):
        out += b"\0" * (pos - len(out))
        out += blob
    return bytes(align16(out))


def main():
    output, font_root, pcf2bdf = sys.argv[1:4]
    fnts, faces = [], []
    for face, family, weight, strikes in FACES:
        for strike in strikes:
            font = load_bdf(font_root, strike, pcf2bdf)
            own = {}
            if (face, strike) in RULER_GLYPHS:
                own[RULER_UNIT_MARK] = own_glyph(RULER_GLYPHS[face, strike], font.height)
            if face == "BtnFnt":
                art_by_code = {**button_glyphs(), **OWN_BUTTON_GLYPHS}
                own = {code: own_glyph(art, font.height) for code, art in art_by_code.items()}
            fnts.append(make_fnt(face, family, weight, font, own))
            faces.append(face)
    with open(output, "wb") as out:
        out.write(make_fon(fnts, faces))


if __name__ == "__main__":
    main()
