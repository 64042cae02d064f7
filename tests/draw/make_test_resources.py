#!/usr/bin/env python3
"""Writes the display tests' resources: a 4 x 3 24-bit bitmap (resource 390, clear of the
program's pictures) whose top row is red, green, blue, white and whose other rows are black,
and the resource script naming it.
Usage: make_test_resources.py OUTPUT_FOLDER"""
import os
import struct
import sys

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
width, height = 4, 3
top = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
rows = []
for y in range(height):
    colours = top if y == 0 else [(0, 0, 0)] * width
    row = b"".join(bytes([b, g, r]) for r, g, b in colours)
    rows.append(row + b"\0" * (-len(row) % 4))
pixels = b"".join(reversed(rows))  # bottom-up
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
bitmap = os.path.join(folder, "test_picture.bmp")
with open(bitmap, "wb") as out:
    out.write(header + info + pixels)
with open(os.path.join(folder, "test_resources.rc"), "w") as out:
    out.write('390 BITMAP "%s"\n' % os.path.abspath(bitmap).replace("\\", "/"))
