"""Draws the program's pictures as 8-bit BMP files and their resource script.

Bitmaps 300 and 304 are the product picture (400 x 200), 301 the back of the about card,
302 and 303 the alternative front and back (360 x 188), 305 a spare; 32761 and 32762 are the
value slider's thumb and its mask (23 x 32, 1 bit: black mask pixels show the thumb).  Usage:
make_pictures.py <output folder>
"""
import os
import struct
import sys

PICTURES = {
    300: (400, 200, (32, 64, 160)),
    301: (400, 200, (96, 32, 32)),
    302: (360, 188, (32, 120, 64)),
    303: (360, 188, (120, 96, 32)),
    304: (400, 200, (40, 72, 176)),
    305: (400, 200, (64, 64, 64)),
}


def palette(base):
    """A ramp of the base colour to white in 256 entries (BGR0)."""
    entries = bytearray()
    for i in range(256):
        r, g, b = (c + (255 - c) * i // 255 for c in base)
        entries += bytes((b, g, r, 0))
    return entries


def pixels(width, height):
    """A diagonal ramp with a light band across the middle and a one-pixel dark rim."""
    rows = bytearray()
    stride = (width + 3) & ~3
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray(stride)
        for x in range(width):
            if x == 0 or y == 0 or x == width - 1 or y == height - 1:
                value = 0
            elif height * 2 // 5 <= y < height * 3 // 5:
                value = 230
            else:
                value = (x + y) * 160 // (width + height)
            row[x] = value
        rows += row
    return rows


def bitmap(width, height, base):
    colours = palette(base)
    data = pixels(width, height)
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
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = []
    for ident, (width, height, base) in sorted(PICTURES.items()):
        name = "picture%d.bmp" % ident
        with open(os.path.join(out, name), "wb") as f:
            f.write(bitmap(width, height, base))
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
