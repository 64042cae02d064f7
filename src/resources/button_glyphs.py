"""The tool buttons' pictures: glyphs of the button face, one per tool code, drawn here with lines,
boxes and circles on a 16 x 16 grid.  make_font_file.py puts them into BtnFnt.

Each picture is 16 rows of 16 characters, '#' for ink.
"""

SIZE = 16


class Picture:
    def __init__(self):
        self.ink = [[False] * SIZE for _ in range(SIZE)]

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink[y][x] = True

    def line(self, x0, y0, x1, y1, dash=0):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err, step = dx + dy, 0
        while True:
            if not dash or (step // dash) % 2 == 0:
                self.dot(x0, y0)
            if (x0, y0) == (x1, y1):
                return
            step += 1
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def path(self, points, closed=True, dash=0):
        ends = list(zip(points, points[1:] + (points[:1] if closed else [])))
        for (x0, y0), (x1, y1) in ends:
            self.line(x0, y0, x1, y1, dash)

    def box(self, left, top, right, bottom, dash=0):
        self.path([(left, top), (right, top), (right, bottom), (left, bottom)], dash=dash)

    def fill(self, left, top, right, bottom):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.dot(x, y)

    def circle(self, cx, cy, r, arc=None):
        """An outline; `arc` keeps only the points whose angle (degrees, 0 right, counter-clockwise
        with y up) lies in [start, end)."""
        import math
        for k in range(360):
            if arc and not (arc[0] <= k < arc[1]):
                continue
            a = math.radians(k)
            self.dot(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)))

    def rows(self):
        return ["".join("#" if i else "." for i in row) for row in self.ink]


def polygon(sides, cx=7.5, cy=7.5, r=6.5, start=90):
    import math
    return [(round(cx + r * math.cos(math.radians(start + 360 * k / sides))),
             round(cy - r * math.sin(math.radians(start + 360 * k / sides)))) for k in range(sides)]


def drawn(rows):
    p = Picture()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "#":
                p.dot(x, y)
    return p


def arrow():
    return drawn(["................",
                  "..#.............",
                  "..##............",
                  "..###...........",
                  "..####..........",
                  "..#####.........",
                  "..######........",
                  "..#######.......",
                  "..########......",
                  "..#####.........",
                  "..##.##.........",
                  "..#...##........",
                  ".......##.......",
                  ".......##.......",
                  "................",
                  "................"])


def magnifier(sign):
    p = Picture()
    p.circle(6, 6, 4.6)
    for k in range(3):
        p.line(9 + k, 10 + k - 1, 10 + k, 10 + k)
        p.line(10 + k, 10 + k, 11 + k, 10 + k)
    p.line(4, 6, 8, 6)
    if sign == "+":
        p.line(6, 4, 6, 8)
    return p


def zoom_rectangle():
    p = magnifier("")
    p.box(0, 0, 15, 15, dash=2)
    return p


def lock():
    p = Picture()
    p.circle(7.5, 5.5, 3.5, arc=(0, 181))
    p.line(4, 5, 4, 7)
    p.line(11, 5, 11, 7)
    p.fill(2, 7, 13, 14)
    for y in (9, 10, 11):
        p.ink[y][7] = p.ink[y][8] = False
    return p


def hide():
    p = Picture()
    p.path([(1, 8), (4, 5), (7, 4), (8, 4), (11, 5), (14, 8), (11, 11), (8, 12), (7, 12),
            (4, 11)])
    p.circle(7.5, 8, 2)
    p.line(2, 14, 13, 2)
    return p


def resize():
    p = Picture()
    p.box(1, 4, 11, 14)
    p.box(1, 1, 14, 14, dash=2)
    p.line(7, 8, 13, 2)
    p.line(10, 2, 13, 2)
    p.line(13, 2, 13, 5)
    return p


def skew():
    p = Picture()
    p.path([(5, 3), (14, 3), (10, 12), (1, 12)])
    p.box(1, 3, 10, 12, dash=2)
    return p


def rectangle():
    p = Picture()
    p.box(1, 3, 14, 12)
    return p


def free_polygon():
    p = Picture()
    corners = [(2, 4), (9, 1), (14, 7), (10, 14), (3, 11)]
    p.path(corners)
    for x, y in corners:
        p.fill(x - 1, y - 1, x + 1, y + 1)
    return p


def regular(sides):
    p = Picture()
    p.path(polygon(sides))
    return p


def connect():
    p = Picture()
    p.box(0, 3, 6, 12)
    p.box(9, 3, 15, 12)
    p.fill(6, 7, 9, 8)
    return p


def rotate():
    p = Picture()
    p.circle(7.5, 8, 5.5, arc=(60, 360))
    p.line(10, 1, 11, 3)
    p.path([(8, 0), (11, 3), (7, 5)], closed=False)
    return p


def edit_surface():
    p = Picture()
    p.path([(4, 2), (14, 2), (11, 13), (1, 13)])
    for y in range(4, 13, 2):
        for x in range(2, 15, 2):
            if x + (y - 2) * 3 // 11 > 3 + (13 - y) * 3 // 11 + 1 and x + (13 - y) * 3 // 11 < 12 + 0:
                p.dot(x + (y % 4) // 2, y)
    return p


def handle():
    p = Picture()
    p.line(1, 13, 12, 2)
    p.fill(4, 8, 8, 12)
    p.line(11, 9, 15, 9)
    p.line(13, 7, 13, 11)
    return p


def hand():
    return drawn(["................",
                  "......##........",
                  "...##.##.##.....",
                  "...##.##.##.##..",
                  "...##.##.##.##..",
                  "...##.##.##.##..",
                  "...##.##.##.##..",
                  "...###########..",
                  "##.###########..",
                  ".#############..",
                  "..############..",
                  "...##########...",
                  "....########....",
                  ".....######.....",
                  "................",
                  "................"])


def slice_tool():
    p = Picture()
    p.box(2, 4, 13, 13)
    p.line(0, 15, 15, 0, dash=2)
    return p


def dropper():
    p = Picture()
    p.fill(11, 1, 13, 3)
    p.line(10, 3, 12, 5)
    p.path([(10, 4), (3, 11), (3, 12), (4, 12), (11, 5)])
    p.dot(2, 13)
    p.dot(1, 14)
    return p


def return_arrow():
    p = Picture()
    p.path([(13, 2), (13, 9), (3, 9)], closed=False)
    p.path([(6, 6), (3, 9), (6, 12)], closed=False)
    p.line(12, 2, 12, 8)
    return p


def cube(face):
    """A box seen from above, front and right, the named face filled."""
    p = Picture()
    top = [(1, 5), (5, 1), (14, 1), (10, 5)]
    front = [(1, 5), (10, 5), (10, 14), (1, 14)]
    right = [(10, 5), (14, 1), (14, 10), (10, 14)]
    for quad in (top, front, right):
        p.path(quad)
    if face == "front":
        p.fill(1, 5, 10, 14)
    elif face == "top":
        for y in range(1, 6):
            p.line(6 - y, y, 15 - y, y)
    else:
        for x in range(10, 15):
            p.line(x, 15 - x + 4 - 5, x, 24 - x)
    return p


def opaque():
    p = Picture()
    p.fill(2, 2, 13, 13)
    return p


def transparent():
    p = Picture()
    p.box(2, 2, 13, 13)
    for y in range(4, 12, 2):
        for x in range(4, 12, 2):
            p.dot(x + (y // 2) % 2, y)
    return p


def flat():
    p = Picture()
    p.path(polygon(8, r=6.5, start=22.5))
    p.line(2, 8, 13, 8)
    p.line(8, 2, 8, 13)
    return p


def smooth():
    p = Picture()
    p.circle(7.5, 7.5, 6.5)
    for y in range(3, 13):
        for x in range(3, 13):
            if (x - 9.5) ** 2 + (y - 9.5) ** 2 < 12 and (x + y) % 2 == 0:
                p.dot(x, y)
    return p


def arrow_head(p, x, y, direction, size=3):
    """A filled head with its tip at (x, y), pointing "up", "down", "left" or "right"."""
    for k in range(size + 1):
        if direction == "up":
            p.line(x - k, y + k, x + k, y + k)
        elif direction == "down":
            p.line(x - k, y - k, x + k, y - k)
        elif direction == "left":
            p.line(x + k, y - k, x + k, y + k)
        else:
            p.line(x - k, y - k, x - k, y + k)


def straight_arrow(direction):
    """A thick arrow across the cell: the walk window's forward and backward moves."""
    p = Picture()
    if direction == "up":
        p.fill(7, 5, 8, 12)
        tips = ((7, 2), (8, 2))
    else:
        p.fill(7, 3, 8, 10)
        tips = ((7, 13), (8, 13))
    for x, y in tips:
        arrow_head(p, x, y, direction, 5)
    return p


def move_vertical(direction):
    """Up or down onto a floor line: the walk window's climb and descent."""
    p = Picture()
    if direction == "up":
        p.line(1, 1, 14, 1)
        p.fill(7, 6, 8, 14)
        arrow_head(p, 7, 3, "up", 4)
        arrow_head(p, 8, 3, "up", 4)
    else:
        p.line(1, 14, 14, 14)
        p.fill(7, 1, 8, 9)
        arrow_head(p, 7, 12, "down", 4)
        arrow_head(p, 8, 12, "down", 4)
    return p


def turn(direction):
    """A bent arrow: the walk window's turns."""
    p = Picture()
    if direction == "left":
        p.circle(8, 9, 5, arc=(0, 181))
        p.line(13, 9, 13, 14)
        arrow_head(p, 3, 11, "down", 3)
    else:
        p.circle(7, 9, 5, arc=(0, 181))
        p.line(2, 9, 2, 14)
        arrow_head(p, 12, 11, "down", 3)
    return p


def circling(direction):
    """An arrow around a point: the gallery's rotate buttons."""
    p = Picture()
    p.circle(7.5, 8, 5.5, arc=(30, 330))
    if direction == "left":
        arrow_head(p, 12, 6, "up", 3)
    else:
        arrow_head(p, 12, 10, "down", 3)
    p.fill(7, 7, 8, 8)
    return p


def footprints():
    p = Picture()
    for left, top in ((2, 7), (9, 2)):
        p.fill(left + 1, top, left + 3, top + 4)
        p.fill(left, top + 1, left + 4, top + 3)
        p.fill(left + 1, top + 6, left + 3, top + 7)
    return p


def pointer_on(shape):
    """The arrow pointing at a box or at one face: select object, select surface."""
    p = Picture()
    if shape == "object":
        p.box(6, 6, 14, 14)
        p.line(6, 6, 9, 3)
        p.line(14, 6, 14, 6)
        p.path([(9, 3), (15, 3), (15, 11), (14, 12)], closed=False)
    else:
        p.path([(7, 6), (15, 6), (13, 14), (5, 14)])
        for y in range(8, 14, 2):
            p.line(8 - (y - 8) // 4, y, 13 - (y - 8) // 4, y)
    for k in range(7):
        p.line(0, k, k, k)
    p.line(3, 5, 6, 9)
    return p


def paint_roller():
    """The texture tool: a checkered square laid with a brush."""
    p = Picture()
    p.box(1, 6, 10, 14)
    for y in range(7, 14):
        for x in range(2, 10):
            if (x // 2 + y // 2) % 2 == 0:
                p.dot(x, y)
    p.fill(9, 1, 14, 4)
    p.line(12, 4, 12, 7)
    p.line(12, 7, 8, 9)
    return p


def level_observer():
    """An eye over a level line."""
    p = Picture()
    p.path([(1, 6), (4, 3), (11, 3), (14, 6), (11, 9), (4, 9)])
    p.fill(6, 5, 9, 7)
    p.line(0, 13, 15, 13)
    p.line(0, 12, 0, 14)
    p.line(15, 12, 15, 14)
    return p


def house():
    p = Picture()
    p.path([(1, 8), (7, 2), (8, 2), (14, 8)], closed=False)
    p.box(3, 8, 12, 14)
    p.fill(6, 10, 8, 14)
    return p


def record_button(kind):
    p = Picture()
    if kind == "record":
        for y in range(16):
            for x in range(16):
                if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 20:
                    p.dot(x, y)
    elif kind == "stop":
        p.fill(4, 4, 11, 11)
    else:
        for k in range(6):
            p.line(5 + k, 2 + k, 5 + k, 13 - k)
    return p


def axis(name):
    """An axis lock: a double-headed arrow along x, y or z."""
    p = Picture()
    if name == "x":
        p.line(1, 8, 14, 8)
        arrow_head(p, 1, 8, "left", 3)
        arrow_head(p, 14, 8, "right", 3)
    elif name == "y":
        p.line(8, 1, 8, 14)
        arrow_head(p, 8, 1, "up", 3)
        arrow_head(p, 8, 14, "down", 3)
    else:
        p.line(2, 13, 13, 2)
        p.path([(13, 2), (9, 2), (13, 6)])
        p.path([(2, 13), (2, 9), (6, 13)])
    return p


def profile(points):
    """A profile's cross-section: the outline of a solid's edge seen from its side."""
    p = Picture()
    p.path(points)
    return p


def side_arrows(which):
    """A face seen edge on with the side or sides it shows: outer, inner, both."""
    p = Picture()
    p.fill(7, 1, 8, 14)
    if which in ("outer", "both"):
        p.line(9, 8, 15, 8)
        arrow_head(p, 15, 8, "right", 3)
    if which in ("inner", "both"):
        p.line(0, 8, 6, 8)
        arrow_head(p, 0, 8, "left", 3)
    return p


BUTTON_PICTURES = {
    35: lambda: regular(5),
    36: lambda: regular(3),
    37: lambda: regular(4),
    38: lambda: regular(6),
    39: lambda: regular(8),
    50: rectangle,
    53: free_polygon,
    56: arrow,
    57: hide,
    61: edit_surface,
    63: handle,
    64: hand,
    65: hand,
    67: connect,
    68: lambda: axis("y"),
    69: lambda: axis("z"),
    70: lambda: axis("x"),
    73: rotate,
    75: slice_tool,
    91: zoom_rectangle,
    92: lambda: magnifier("-"),
    93: lambda: magnifier("+"),
    94: transparent,
    96: opaque,
    101: dropper,
    102: lambda: profile([(1, 14), (1, 8), (7, 1), (8, 1), (14, 8), (14, 14)]),
    103: lambda: profile([(1, 14), (1, 9), (5, 9), (5, 5), (10, 5), (10, 1), (14, 1), (14, 14)]),
    104: lambda: profile([(1, 14), (1, 5), (5, 1), (14, 1), (14, 14)]),
    105: lambda: profile(polygon(10, cy=11, r=8)[:6] + [(14, 14), (1, 14)]),
    107: lambda: profile([(1, 14), (1, 1), (5, 1), (9, 3), (12, 6), (14, 10), (14, 14)]),
    108: flat,
    109: smooth,
    110: lambda: profile([(1, 14), (1, 3), (14, 3), (14, 14)]),
    111: lambda: profile([(1, 14), (1, 4), (3, 2), (12, 2), (14, 4), (14, 14)]),
    121: lambda: record_button("record"),
    122: lambda: record_button("stop"),
    123: lambda: record_button("play"),
    138: lock,
    139: skew,
    140: resize,
    150: footprints,
    152: lambda: pointer_on("object"),
    154: lambda: pointer_on("surface"),
    160: lambda: turn("left"),
    162: lambda: straight_arrow("up"),
    164: lambda: turn("right"),
    166: lambda: move_vertical("up"),
    168: lambda: move_vertical("down"),
    170: house,
    172: lambda: cube("top"),
    174: lambda: cube("front"),
    176: lambda: cube("right"),
    178: lambda: magnifier("-"),
    180: lambda: magnifier("+"),
    192: lambda: circling("left"),
    194: lambda: circling("right"),
    196: lambda: straight_arrow("down"),
    198: lambda: side_arrows("inner"),
    200: lambda: side_arrows("outer"),
    202: lambda: side_arrows("both"),
    204: return_arrow,
    215: level_observer,
    216: paint_roller,
}


def button_glyphs():
    """{code: 16 rows}: every tool picture."""
    return {code: draw().rows() for code, draw in BUTTON_PICTURES.items()}


if __name__ == "__main__":
    for code, rows in sorted(button_glyphs().items()):
        print(code)
        print("\n".join(rows))
