#!/usr/bin/env python3
"""Object libraries and gallery drops in MZW.exe, driven as a person drives them: X mouse and keys
(xdotool) on the test's Xvfb server, the probe only to read windows and pixels.

The road: a texture dragged from the Textures bar into the Top view leaves no stub of its drag
outline on the bar's right edge or on the view's left ruler; the shipped "Pillar" dropped into
the Front view stands, taller than wide; a new gallery made with "Create New Gallery", a box of
the Top view dragged onto it: while "Save object as" asks for its name the view shows no drag
outline, and after OK the item is in the library's .SLB, shows again when the library is chosen
anew from the gallery pop-up, and drops back into the view; then File > Quake Import replaces the
document, and the Gallery bar shows the cells of the gallery its title names.

Every wait is bounded; a failed read is a failure, never taken as black.

  library_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (drive, road_main, PANE, WINDOID, Ppm, Road, RoadError,  # noqa: E402
                                   changed_pixels, dismiss_alerts, log, wait_for)

GALLERY = "3-D Galleries"
NAME_PROMPT = "Save object as"
ITEM_NAME = "Crate"
# The gallery pop-up's items: "Add Gallery to List...", "Remove Gallery from List...", "Create
# New Gallery", a line, then the galleries in the order of their names.
CREATE_GALLERY = 3
FIRST_GALLERY = 4

# A box of one brush, textured from the default texture file beside the map.
IMPORTED_MAP = """{
"classname" "worldspawn"
"wad" "torvex.wad"
{
( 64 -16 0 ) ( -16 -16 0 ) ( -16 64 0 ) floor1 0 0 0 1 1
( -16 64 -16 ) ( -16 -16 -16 ) ( 64 -16 -16 ) floor1 0 0 0 1 1
( 64 64 -16 ) ( 64 -16 -16 ) ( 64 -16 0 ) floor1 0 0 0 1 1
( -16 -16 0 ) ( -16 -16 -16 ) ( -16 64 -16 ) floor1 0 0 0 1 1
( -16 64 0 ) ( -16 64 -16 ) ( 64 64 -16 ) floor1 0 0 0 1 1
( 64 -16 -16 ) ( -16 -16 -16 ) ( -16 -16 0 ) floor1 0 0 0 1 1
}
}
"""


def box_of_changes(before, after):
    """The bounding box (left, top, right, bottom) of the pixels that differ, or None."""
    xs, ys = [], []
    for y in range(before.height):
        for x in range(before.width):
            if before.at(x, y) != after.at(x, y):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def changed_outside(before, after, hole):
    """How many pixels differ outside `hole` (left, top, right, bottom, picture coordinates)."""
    return sum(1 for y in range(before.height) for x in range(before.width)
               if not (hole[0] <= x < hole[2] and hole[1] <= y < hole[3])
               and before.at(x, y) != after.at(x, y))


def shows_cells(picture):
    """Whether a grid's picture shows cells: their pictures and names in several colours, not
    the one colour of an empty grid."""
    counts = sorted(picture.colours().values(), reverse=True)
    return len(counts) > 3 and sum(counts[1:]) > 200


def alike(a, b):
    return changed_pixels(a, b) <= a.width * a.height // 100


class LibraryRoad(Road):
    def __init__(self, args):
        args.bspcheck = ""
        args.engine_data = ""
        super().__init__(args)
        self.library = os.path.join(self.work, "LIBRARY.SLB")
        self.imported = os.path.join(self.work, "import.map")
        self.panes = None

    # -- what the road reads --

    def screen(self, rect, name="screen.ppm"):
        """What the X screen shows in a rectangle of the Wine desktop: drawings straight on the
        screen (drag outlines) included."""
        out = os.path.join(self.work, name)
        if os.path.exists(out):
            os.remove(out)
        left, top, right, bottom = rect
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
            right - left, bottom - top, self.s.origin[0] + left, self.s.origin[1] + top),
            "-depth", "8", "ppm:" + out], check=True, timeout=30)
        if not os.path.exists(out):
            raise RoadError("the screen could not be read")
        return Ppm(out)

    def gallery_panes(self):
        """The gallery window's chooser (its title) and its grid of cells, read once for each
        document frame."""
        if self.panes:
            return self.panes

        def panes():
            windows = self.s.describe(GALLERY)
            window = next((w for w in windows if w.caption == GALLERY and w.visible), None)
            children = [w for w in windows if w.cls == PANE and w.visible and w.rect
                        and w.rect[3] - w.rect[1] > 0]
            if not window or not children:
                return None
            # From the top: the tab strip, the chooser, the grid (the tallest pane).
            grid = max(children, key=lambda w: w.rect[3] - w.rect[1])
            chooser = next((w for w in children if w.rect[3] == grid.rect[1]), None)
            return (chooser.rect, grid.rect) if chooser else None
        self.panes = wait_for("the gallery window", panes, 30)
        return self.panes

    def cell_centre(self, index):
        """The middle of a cell's picture in the grid: three cells of (width - 16) / 3 to a row
        68 pixels high, the picture above the name."""
        _, grid = self.gallery_panes()
        width = (grid[2] - grid[0] - 16) // 3
        return grid[0] + width * (index % 3) + width // 2, grid[1] + 68 * (index // 3) + 30

    def choose_in_gallery_menu(self, downs):
        """An item of the gallery pop-up, chosen with the arrow keys."""
        chooser, _ = self.gallery_panes()
        self.s.click((chooser[0] + chooser[2]) // 2, (chooser[1] + chooser[3]) // 2)
        wait_for("the gallery pop-up", lambda: any(
            cls == "#32768" for cls, _, _ in self.s.top_windows()), 10)
        self.s.keys(*(["Down"] * downs), "Return")
        wait_for("the pop-up to close", lambda: not any(
            cls == "#32768" for cls, _, _ in self.s.top_windows()), 10)

    def choose_gallery(self, index):
        self.choose_in_gallery_menu(FIRST_GALLERY + index)
        time.sleep(1.5)

    def gallery_pictures(self):
        """The pictures of the gallery's title and of its grid."""
        chooser, grid = self.gallery_panes()
        return self.screen(chooser, "title.ppm"), self.screen(grid, "grid.ppm")

    # -- 1. a texture's drag leaves no stub of its outline --

    def texture_drag(self):
        bar = self.add_first_texture()
        cell = (bar[0] + 68, bar[1] + 40)
        x0, y0 = self.top.rect[0], self.top.rect[1]
        width, height = self.top.rect[2] - x0, self.top.rect[3] - y0
        target = (x0 + width // 2 - 40, y0 + height * 3 // 4)
        # Right of the cell the drag starts on (its frame shows the choice), across the bar's
        # right edge, the frame's border and the view's left ruler, below the view's caption.
        band = (cell[0] + 42, y0, x0 + 2, min(self.top.rect[3], target[1] + 30))
        self.s.move(*target)
        time.sleep(1.0)
        before = self.screen(band, "band-before.ppm")
        self.s.drag(cell, target, steps=30)
        self.s.move(*target)
        time.sleep(1.5)
        after = self.screen(band, "band-after.ppm")
        stub = box_of_changes(before, after)
        if stub:
            raise RoadError("the texture's drag left its outline at %s (band %s)"
                            % ((stub[0] + band[0], stub[1] + band[1], stub[2] + band[0],
                                stub[3] + band[1]), band))
        log("no stub of the texture's drag outline on the bar's edge or the ruler")
        self.s.click(self.frame[0] + 40, self.frame[1] + 53)  # the Gallery tab
        wait_for("the Gallery bar", lambda: any(
            cls == WINDOID and caption == GALLERY for cls, caption, _ in self.s.top_windows()),
            10)

    # -- 2. the shipped Pillar stands --

    def pillar_stands(self):
        self.turn_view("Front View", 1)
        pane = self.top.rect
        before = self.screen(pane, "front-before.ppm")
        width, height = pane[2] - pane[0], pane[3] - pane[1]
        # "Pillar", the tenth cell.
        self.s.drag(self.cell_centre(9), (pane[0] + width // 2 - 60, pane[1] + height // 2),
                    steps=12)
        time.sleep(1.5)
        shown = box_of_changes(before, self.screen(pane, "front-after.ppm"))
        if not shown:
            raise RoadError("the dropped Pillar shows nowhere in the Front view")
        wide, high = shown[2] - shown[0], shown[3] - shown[1]
        log("the Pillar in the Front view: %d pixels wide, %d high" % (wide, high))
        # 4 feet wide and 13'4" high: half a pixel an inch, handles around it.
        if high < 2 * wide:
            raise RoadError("the dropped Pillar lies on its side: %d wide, %d high"
                            % (wide, high))
        self.turn_view("Top View", 0)

    # -- 3. a selection stored in a new library --

    def new_library(self):
        self.choose_in_gallery_menu(CREATE_GALLERY)
        self.file_dialog("Name the New Library", self.library)
        wait_for("the new library", lambda: os.path.exists(self.library), 20)
        self.empty_size = os.path.getsize(self.library)
        time.sleep(1.0)
        log("a new library of %d bytes" % self.empty_size)

    def store_selection(self):
        x0, y0 = self.top.rect[0], self.top.rect[1]
        width = self.top.rect[2] - x0
        box = (width // 2 + 100, 30, width // 2 + 160, 90)
        self.draw_box(*box)
        self.s.click(*self.p.tool_button(1, 0))  # Select
        middle = (x0 + (box[0] + box[2]) // 2, y0 + (box[1] + box[3]) // 2)
        self.s.click(*middle)
        time.sleep(0.5)
        before = self.screen(self.top.rect, "top-before.ppm")
        _, grid = self.gallery_panes()
        # A drag whose last point in the view stands 150 pixels left of its press, then onto
        # the grid.
        self.s.move(*middle)
        self.s.xdotool("mousedown", 1)
        time.sleep(0.2)
        self.s.move(middle[0] - 75, middle[1] + 10)
        self.s.move(middle[0] - 150, middle[1] + 20)
        time.sleep(0.5)
        self.s.move((grid[0] + grid[2]) // 2, (grid[1] + grid[3]) // 2)
        time.sleep(0.5)
        self.s.xdotool("mouseup", 1)
        prompt = wait_for("the name prompt", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows() if caption == NAME_PROMPT),
            None), 20)
        time.sleep(1.0)
        asking = self.screen(self.top.rect, "top-asking.ppm")
        hole = (prompt[0] - self.top.rect[0], prompt[1] - self.top.rect[1],
                prompt[2] - self.top.rect[0], prompt[3] - self.top.rect[1])
        left = changed_outside(before, asking, hole)
        if left > 0:
            raise RoadError("while the name is asked, %d pixels of the Top view show the drag"
                            % left)
        self.s.keys("ctrl+a")
        self.s.type(ITEM_NAME)
        self.s.keys("Return")
        wait_for("the prompt to close", lambda: not any(
            caption == NAME_PROMPT for _, caption, _ in self.s.top_windows()), 20)
        time.sleep(1.5)
        with open(self.library, "rb") as f:
            stored = f.read()
        if ITEM_NAME.encode() not in stored or len(stored) <= self.empty_size:
            raise RoadError("the library's file holds no item \"%s\" (%d bytes)"
                            % (ITEM_NAME, len(stored)))
        log("the selection is stored in the library: %d bytes" % len(stored))

    def reopen_and_drop_back(self):
        # The galleries by name: LIBRARY, then the shipped ROOMSNHALLS.
        self.choose_gallery(1)
        self.rooms = self.gallery_pictures()
        self.choose_gallery(0)
        self.mine = self.gallery_pictures()
        if not shows_cells(self.mine[1]):
            raise RoadError("the library chosen again shows no cell")
        if alike(self.mine[0], self.rooms[0]):
            raise RoadError("the two galleries show one title")
        x0, y0 = self.top.rect[0], self.top.rect[1]
        width, height = self.top.rect[2] - x0, self.top.rect[3] - y0
        before = self.screen(self.top.rect, "top-before-drop.ppm")
        self.s.drag(self.cell_centre(0), (x0 + width // 2 - 150, y0 + height // 2 + 40),
                    steps=12)
        time.sleep(1.5)
        changed = changed_pixels(before, self.screen(self.top.rect, "top-after-drop.ppm"))
        if changed < 150:
            raise RoadError("the stored item dropped into the Top view shows nowhere")
        log("the stored item drops back into the Top view (%d pixels changed)" % changed)
        self.choose_gallery(1)

    # -- 4. File > Quake Import: the Gallery bar shows the cells its title names --

    def quake_import(self):
        with open(self.imported, "w") as f:
            f.write(IMPORTED_MAP)
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(self.args.program)),
                                 "textures", "torvex.wad"), self.work)
        # File > Quake Import, three above the end of the menu; the changes are not saved.
        self.open_file_menu()
        self.s.keys("Up", "Up", "Up", "Return")

        def asked_or_open():
            no = next((w for w in self.s.describe(caption="Torvex Mazewright")
                       if w.cls == "Button" and w.caption == "&No"), None)
            if no:
                self.s.click(*no.centre())
            return any(caption == "Import Quake Map File"
                       for _, caption, _ in self.s.top_windows())
        wait_for("the import's file dialog", asked_or_open, 30)
        self.file_dialog("Import Quake Map File", self.imported)

        def imported():
            # The import's report comes before the document takes the map's name.
            dismiss_alerts(self.s, self.alerts, limit=1)
            return any(caption.startswith("Torvex Mazewright - import")
                       for _, caption, _ in self.s.top_windows())
        wait_for("the imported document", imported, 60)
        time.sleep(2.0)
        self.panes = None
        title, grid = self.gallery_pictures()
        if not shows_cells(grid):
            raise RoadError("after the import the gallery grid is blank")
        if not any(alike(title, t) and alike(grid, g) for t, g in (self.mine, self.rooms)):
            raise RoadError("after the import the gallery grid shows cells of another gallery "
                            "than its title names")
        log("after the import the Gallery bar shows the cells of the gallery it names")

    def start(self):
        super().start()
        self.gallery_panes()

    def run(self):
        drive(self, [self.start, self.texture_drag, self.pillar_stands, self.new_library,
                     self.store_selection, self.reopen_and_drop_back, self.quake_import])


def main():
    return road_main(LibraryRoad, "the library road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
