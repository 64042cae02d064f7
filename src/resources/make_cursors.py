#!/usr/bin/env python3
"""Draws the program's cursors and writes them as Windows .cur files with a resource script:
the tool cursors 10000-10015 and the seven frames (128-134) of the busy cursor.

Pictures: 'X' black, 'o' white, '.' transparent; each cursor is 32 x 32, its picture placed at
the top left.  Usage: make_cursors.py OUTPUT_FOLDER  (writes cursors.rc and the .cur files)
"""
import math
import os
import struct
import sys

ARROW = [
    "X...........",
    "XX..........",
    "XoX.........",
    "XooX........",
    "XoooX.......",
    "XooooX......",
    "XoooooX.....",
    "XooooooX....",
    "XoooooooX...",
    "XooooooooX..",
    "XoooooXXXXX.",
    "XooXooX.....",
    "XoX.XooX....",
    "XX..XooX....",
    "X....XooX...",
    ".....XooX...",
    "......XX....",
]

OPEN_HAND = [
    "......XX........",
    "...XX.XoX.XX....",
    "..XooXXoXXooX...",
    "..XooXXoXXooX.X.",
    "...XooXoXooX.XoX",
    "...XooXoXooXXooX",
    ".XX.XoooooooXooX",
    "XooXXoooooooXoX.",
    "XoooXoooooooooX.",
    ".XooooooooooooX.",
    "..XoooooooooooX.",
    "..XooooooooooX..",
    "...XoooooooooX..",
    "....XoooooooX...",
    ".....XooooooX...",
    ".....XooooooX...",
]

CLOSED_HAND = [
    "................",
    "................",
    "................",
    "................",
    "....XX.XX.XX....",
    "...XooXooXooXX..",
    "...XoooooooooXX.",
    "....XooooooooXoX",
    "...XXoooooooooX.",
    "..XoooooooooooX.",
    "..XoooooooooooX.",
    "..XooooooooooX..",
    "...XoooooooooX..",
    "....XoooooooX...",
    ".....XooooooX...",
    ".....XooooooX...",
]

POINTING_HAND = [
    ".....XX.........",
    "....XooX........",
    "....XooX........",
    "....XooX........",
    "....XooXXX......",
    "....XooXooXXX...",
    "....XooXooXooXX.",
    "XX..XooXooXooXoX",
    "XoX.XoooooooooooX",
    "XooXXoooooooooooX",
    ".XooooooooooooooX",
    "..XoooooooooooooX",
    "..XooooooooooooX.",
    "...XoooooooooooX.",
    "....XoooooooooX..",
    ".....XooooooooX..",
]

EYEDROPPER = [
    "............XXX.",
    "...........XXXXX",
    "..........XXXXXX",
    "........X.XXXXXX",
    ".........XXXXXX.",
    "........XoXXXX..",
    ".......XoooXX...",
    "......XoooX.X...",
    ".....XoooX......",
    "....XoooX.......",
    "...XoooX........",
    "..XoooX.........",
    ".XoooX..........",
    ".XooX...........",
    "X.XX............",
    "................",
]

MAGNIFIER = [
    "....XXXX........",
    "..XXooooXX......",
    ".XoooooooX......",
    ".XoooooooX......",
    "XoooooooooX.....",
    "XoooooooooX.....",
    "XoooooooooX.....",
    "XoooooooooX.....",
    ".XoooooooX......",
    ".XoooooooXX.....",
    "..XXooooXXXX....",
    "....XXXX..XXX...",
    "...........XXX..",
    "............XXX.",
    ".............XXX",
    "..............X.",
]

NO_ENTRY = [
    ".....XXXXXX.....",
    "...XXooooooXX...",
    "..XooXXXXXXooX..",
    ".XoXX......XXoX.",
    ".XoX......XXXoX.",
    "XoX......XXoXoX.",
    "XoX.....XXoX.XoX",
    "XoX....XXoX..XoX",
    "XoX...XXoX...XoX",
    "XoX..XXoX....XoX",
    ".XoXXXoX....XoX.",
    ".XoXXoX....XXoX.",
    "..XooXXXXXXooX..",
    "...XXooooooXX...",
    ".....XXXXXX.....",
    "................",
]


def blank():
    return [["."] * 32 for _ in range(32)]


def stamp(canvas, art, left=0, top=0):
    for y, line in enumerate(art):
        for x, ch in enumerate(line):
            if ch != "." and 0 <= top + y < 32 and 0 <= left + x < 32:
                canvas[top + y][left + x] = ch


def box(canvas, left, top, size, filled):
    for y in range(size):
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            canvas[top + y][left + x] = "X" if (edge or filled) else "o"


def bar(canvas, left, top, width, height):
    for y in range(height):
        for x in range(width):
            canvas[top + y][left + x] = "X"


def cross_hair():
    c = blank()
    for i in range(15):
        if i != 7:
            c[7][i] = "X"
            c[i][7] = "X"
    return c, (7, 7)


def arrow_with(badge):
    c = blank()
    stamp(c, ARROW)
    badge(c)
    return c, (0, 0)


def divider(horizontal):
    c = blank()
    for i in range(15):
        for j in (6, 8):
            if horizontal:
                c[i][j] = "X"
            else:
                c[j][i] = "X"
    for k in range(1, 4):
        for j in range(7 - k, 8 + k):
            if horizontal:
                c[j][3 - k + 1] = "X"
                c[j][11 + k - 1] = "X"
            else:
                c[3 - k + 1][j] = "X"
                c[11 + k - 1][j] = "X"
    return c, (7, 7)


def four_way():
    c, _ = divider(True)
    d, _ = divider(False)
    for y in range(32):
        for x in range(32):
            if d[y][x] != ".":
                c[y][x] = d[y][x]
    return c, (7, 7)


def picture(art, hotspot):
    c = blank()
    stamp(c, art)
    return c, hotspot


def magnifier(plus):
    c = blank()
    stamp(c, MAGNIFIER)
    for x in range(2, 9):
        c[6][x] = "X"
    if plus:
        for y in range(3, 10):
            c[y][5] = "X"
    return c, (5, 6)


def rotate():
    c = blank()
    for step in range(0, 300, 4):
        a = math.radians(step)
        x, y = 7 + round(6 * math.cos(a)), 7 - round(6 * math.sin(a))
        c[y][x] = "X"
    stamp(c, ["XXXXX", ".XXX.", "..X.."], 11, 8)
    return c, (7, 7)


def busy_frame(frame):
    c = blank()
    for dot in range(7):
        a = math.radians(90 - dot * 360 / 7)
        cx, cy = 8 + 6 * math.cos(a), 8 - 6 * math.sin(a)
        lit = (dot - frame) % 7 == 0
        for y in range(16):
            for x in range(16):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= 2.2:
                    c[y][x] = "X" if lit or d > 1.4 else "o"
    return c, (8, 8)


def tool_cursors():
    return {
        10000: cross_hair(),
        10001: arrow_with(lambda c: box(c, 12, 12, 6, True)),
        10002: picture(OPEN_HAND, (8, 8)),
        10003: picture(CLOSED_HAND, (8, 8)),
        10004: divider(True),
        10005: divider(False),
        10006: four_way(),
        10007: picture(POINTING_HAND, (5, 0)),
        10008: picture(EYEDROPPER, (0, 14)),
        10009: arrow_with(lambda c: box(c, 12, 12, 6, False)),
        10010: arrow_with(lambda c: (bar(c, 12, 14, 7, 2), bar(c, 14, 12, 2, 7))),
        10011: arrow_with(lambda c: (bar(c, 12, 12, 2, 7), bar(c, 16, 12, 2, 7))),
        10012: magnifier(False),
        10013: magnifier(True),
        10014: rotate(),
        10015: picture(NO_ENTRY, (7, 7)),
    }


def cur_file(canvas, hotspot):
    xor_rows, and_rows = [], []
    for line in canvas:
        xor = and_ = 0
        for x, ch in enumerate(line):
            bit = 1 << (31 - x)
            if ch == ".":
                and_ |= bit
            elif ch == "o":
                xor |= bit
        xor_rows.append(struct.pack(">I", xor))
        and_rows.append(struct.pack(">I", and_))
    image = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 256, 0, 0, 2, 0)
    image += bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image += b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    return header + entry + image


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    cursors = dict(tool_cursors())
    for frame in range(7):
        cursors[128 + frame] = busy_frame(frame)
    lines = []
    for ident, (canvas, hotspot) in sorted(cursors.items()):
        name = "cursor%d.cur" % ident
        with open(os.path.join(folder, name), "wb") as out:
            out.write(cur_file(canvas, hotspot))
        path = os.path.abspath(os.path.join(folder, name)).replace("\\", "/")
        lines.append('%d CURSOR "%s"' % (ident, path))
    with open(os.path.join(folder, "cursors.rc"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
