#!/usr/bin/env python3
"""Draws the program's two icons and writes them as Windows .ico files with a resource script:
icon 1, the program (a maze in a square), and icon 5, its editor windows (a framed page).
Each is 32 x 32 at 4 bits per pixel in the standard 16 colours.

Usage: make_icons.py OUTPUT_FOLDER  (writes icons.rc, icon1.ico and icon5.ico)
"""
import os
import struct
import sys

# The standard 16-colour palette, as B, G, R, 0.
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
    (128, 128, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
BLACK, DARK_RED, GREY, WHITE, YELLOW, BLUE = 0, 4, 8, 15, 14, 1


def canvas(colour):
    return [[colour] * 32 for _ in range(32)]


def rect(picture, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            picture[y][x] = colour


def maze_icon():
    picture = canvas(WHITE)
    rect(picture, 1, 1, 31, 31, BLACK)
    rect(picture, 3, 3, 29, 29, YELLOW)
    # Walls of a small maze, as (left, top, right, bottom) in pixels.
    walls = [(3, 9, 22, 11), (9, 15, 29, 17), (3, 21, 14, 23), (19, 21, 21, 29), (13, 3, 15, 9)]
    for wall in walls:
        rect(picture, *wall, DARK_RED)
    rect(picture, 24, 24, 27, 27, BLUE)
    return picture


def window_icon():
    picture = canvas(WHITE)
    rect(picture, 2, 4, 30, 28, BLACK)
    rect(picture, 3, 5, 29, 9, BLUE)
    rect(picture, 3, 10, 29, 27, WHITE)
    for y in range(13, 25, 4):
        rect(picture, 6, y, 26, y + 1, GREY)
    return picture


def ico_file(picture):
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, 32 * 16 + 32 * 4, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (b, g, r) in PALETTE)
    pixels = b""
    for row in reversed(picture):
        pixels += bytes((row[x] << 4) | row[x + 1] for x in range(0, 32, 2))
    mask = bytes(32 * 4)  # every pixel opaque
    image = header + palette + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 22)
    return directory + entry + image


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    lines = []
    for number, picture in ((1, maze_icon()), (5, window_icon())):
        name = "icon%d.ico" % number
        with open(os.path.join(folder, name), "wb") as f:
            f.write(ico_file(picture))
        lines.append('%d ICON "%s"\n' % (number, name))
    with open(os.path.join(folder, "icons.rc"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
