"""Draws the program's pictures as 8-bit BMP files and their resource script.

Bitmaps 300 and 304 are the product picture (400 x 200): the name "Mazewright" over a ramp of
blue; 301 the back of the about card (its maker's name and what the program does, over a ramp
of red), 302 and 303 the alternative front and back (360 x 188, green and ochre), 305 a spare;
32761 and 32762 are the value slider's thumb and its mask (23 x 32, 1 bit: black mask pixels show
the thumb).  The letters are those of the 75 dpi Charter fonts that Debian installs
(xfonts-75dpi; see LICENSES), drawn twice their size for the name.  Usage:
make_pictures.py <output folder> <X11 font folder> <pcf2bdf>
"""
import os
import struct
import sys

from make_font_file import load_bdf

NAME = "Mazewright"
MAKER = "TORVEX"
TAGLINE = "A level editor for Quake"
BACK_LINES = ("Build - Texture - Walk - Compile", "Quake levels from prisms, meshes and groups")

# id: width, height, base colour, the lines drawn (text, font, scale, where its middle stands as
# a share of the height)
PICTURES = {
    300: (400, 200, (32, 64, 160), [(MAKER, "charB14", 1, 0.18), (NAME, "charB24", 2, 0.50),
                                    (TAGLINE, "charB14", 1, 0.82)]),
    301: (400, 200, (96, 32, 32), [(NAME, "charB24", 1, 0.22), (BACK_LINES[0], "charB14", 1, 0.50),
                                   (BACK_LINES[1], "charB12", 1, 0.74)]),
    302: (360, 188, (32, 120, 64), [(MAKER, "charB14", 1, 0.18), (NAME, "charB24", 2, 0.50),
                                    (TAGLINE, "charB14", 1, 0.82)]),
    303: (360, 188, (120, 96, 32), [(NAME, "charB24", 1, 0.22), (BACK_LINES[0], "charB14", 1, 0.50),
                                    (BACK_LINES[1], "charB12", 1, 0.74)]),
    304: (400, 200, (40, 72, 176), [(MAKER, "charB14", 1, 0.18), (NAME, "charB24", 2, 0.50),
                                    (TAGLINE, "charB14", 1, 0.82)]),
    305: (400, 200, (64, 64, 64), [(NAME, "charB24", 2, 0.50)]),
}

# Palette entries: a ramp of the base colour from dark to light, then the letters' colours.
RAMP = 224
SHADOW = 254
INK = 255


def palette(base):
    """The base colour's ramp from half of it through it to nearly halfway to white, then the
    shadow and white (BGR0)."""
    dark = tuple(c // 2 for c in base)
    light = tuple(c + (255 - c) * 2 // 5 for c in base)
    half = RAMP // 2
    entries = bytearray()
    for i in range(256):
        if i < half:
            r, g, b = (d + (c - d) * i // half for d, c in zip(dark, base))
        elif i < RAMP:
            r, g, b = (c + (l - c) * (i - half) // (RAMP - 1 - half) for c, l in zip(base, light))
        elif i == SHADOW:
            r, g, b = 12, 12, 20
        elif i == INK:
            r, g, b = 255, 255, 255
        else:
            r, g, b = base
        entries += bytes((b, g, r, 0))
    return entries


def text_ink(font, text, scale):
    """The text's pixels at the scale: (width, height, rows of 0 and 1), cut to its ink."""
    glyphs = [font.glyphs.get(ord(c)) or font.glyphs[ord("?")] for c in text]
    width = sum(g.width for g in glyphs)
    rows = [[0] * width for _ in range(font.height)]
    x0 = 0
    for g in glyphs:
        for y, bits in enumerate(g.rows):
            for x in range(g.width):
                if bits & (1 << (g.width - 1 - x)):
                    rows[y][x0 + x] = 1
        x0 += g.width
    inked = [y for y, row in enumerate(rows) if any(row)]
    columns = [x for x in range(width) if any(row[x] for row in rows)]
    if not inked:
        return 0, 0, []
    rows = [row[columns[0]:columns[-1] + 1] for row in rows[inked[0]:inked[-1] + 1]]
    scaled = []
    for row in rows:
        wide = [v for v in row for _ in range(scale)]
        scaled.extend(list(wide) for _ in range(scale))
    return len(scaled[0]), len(scaled), scaled


def pixels(width, height, lines, fonts):
    """A diagonal ramp with a one-pixel dark rim and the lines centred on it, each white over
    a dark shadow one pixel down and right (two at twice the size)."""
    canvas = [[(x + y) * (RAMP - 1) // (width + height - 2) for x in range(width)]
              for y in range(height)]
    for y in range(height):
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                canvas[y][x] = SHADOW
    for text, font, scale, middle in lines:
        w, h, ink = text_ink(fonts[font], text, scale)
        if w > width - 8:
            raise SystemExit("%r does not fit %d pixels" % (text, width))
        left, top = (width - w) // 2, int(height * middle) - h // 2
        for colour, offset in ((SHADOW, scale), (INK, 0)):
            for y, row in enumerate(ink):
                for x, on in enumerate(row):
                    if on:
                        canvas[top + y + offset][left + x + offset] = colour
    rows = bytearray()
    stride = (width + 3) & ~3
    for row in reversed(canvas):  # bottom-up rows
        rows += bytes(row) + bytes(stride - width)
    return rows


def bitmap(width, height, base, lines, fonts):
    colours = palette(base)
    data = pixels(width, height, lines, fonts)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    return header + info + colours + data


THUMB_WIDTH = 23
THUMB_HEIGHT = 32


def thumb_inside(x, y):
    """The thumb: a block with a point towards the scale on its left."""
    if 4 <= y < THUMB_HEIGHT - 4 and 8 <= x < THUMB_WIDTH:
        return True
    return x < 8 and abs(y - THUMB_HEIGHT // 2) <= x * 3 // 2


def thumb_pixel(x, y, mask):
    """1 (white) or 0 (black): the mask is black inside; the thumb is white with a black rim."""
    inside = thumb_inside(x, y)
    if mask:
        return 0 if inside else 1
    if not inside:
        return 1
    rim = any(not thumb_inside(x + dx, y + dy) or not 0 <= x + dx < THUMB_WIDTH
              or not 0 <= y + dy < THUMB_HEIGHT for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    return 0 if rim else 1


def one_bit_bitmap(mask):
    colours = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    stride = ((THUMB_WIDTH + 31) // 32) * 4
    data = bytearray()
    for y in range(THUMB_HEIGHT - 1, -1, -1):  # bottom-up rows
        row = bytearray(stride)
        for x in range(THUMB_WIDTH):
            if thumb_pixel(x, y, mask):
                row[x // 8] |= 0x80 >> (x % 8)
        data += row
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, THUMB_WIDTH, THUMB_HEIGHT, 1, 1, 0, len(data), 2835,
                       2835, 2, 0)
    return header + info + colours + bytes(data)


def main():
    out, font_root, pcf2bdf = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    fonts = {name: load_bdf(font_root, "75dpi/" + name, pcf2bdf)
             for name in sorted({line[1] for picture in PICTURES.values() for line in picture[3]})}
    lines = []
    for ident, (width, height, base, text) in sorted(PICTURES.items()):
        name = "picture%d.bmp" % ident
        with open(os.path.join(out, name), "wb") as f:
            f.write(bitmap(width, height, base, text, fonts))
        lines.append('%d BITMAP "%s"\n' % (ident, name))
    for ident, mask in ((32761, False), (32762, True)):
        name = "picture%d.bmp" % ident
        with open(os.path.join(out, name), "wb") as f:
            f.write(one_bit_bitmap(mask))
        lines.append('%d BITMAP "%s"\n' % (ident, name))
    with open(os.path.join(out, "pictures.rc"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
