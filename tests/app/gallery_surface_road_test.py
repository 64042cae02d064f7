#!/usr/bin/env python3
"""A gallery object and the surface editor in MZW.exe, driven as a person drives them: X mouse
(xdotool) on the test's Xvfb server, the probe only to read windows and pixels.

The road: a new document; "Small Room" dragged from the Gallery tab into the Top view, where its
outline shows at the drop point, no drag outline stays behind at the screen's corner, and the
walk view shows its textured walls; then a box drawn with the box tool, the Edit Surface tool
and a click on the box's near edge: "Surface:Outside" opens, its view no longer shows the Top
view's old picture but the wall's outline, as wide as the box and as high as the design box, and
a click on the scroll bar moves that picture; the 2-D gallery's "Door" dragged onto the wall shows
there; the editor's Return button brings the Top view back, with the 3-D gallery in the side bar
again, and the frame active: Alt+W opens the Window menu with no click first.  Then the observer,
dragged in the Top view, faces the door from outside; the walk strip's Select Object and two
clicks on the door in the walk view; Save As; File > Quake Export: the program runs on and the
.MAP names the door's texture; File > Exit, a new start and Open: the saved document brings the
door back with its texture, and its export names it too.  Last, Design > Delete Layer takes the
layer that holds every object, Ctrl+Z, Select Object and two clicks in the walk view, and Quake
Export still writes its .MAP.

  gallery_surface_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe
                               --work FOLDER
"""
import os
import subprocess
import sys
import time

from first_level_road_test import (RoadSession, drive, road_main, FRAME_UNTITLED,  # noqa: E402
                                   WALK, WINDOID, Ppm, RoadError, alert_text, log,
                                   texture_like, wait_for)

SURFACE_CAPTION = "Surface:Outside"
# The door of the 2-D gallery's first cell and the texture it carries.
DOOR_TEXTURE = "plank1"
# The walk strip's Select Object button.
SELECT_OBJECT = 2


def dark(colour):
    return max(colour) < 80


def dark_box(picture, inside):
    """The bounding box (left, top, right, bottom) of the dark pixels within `inside`."""
    left, top, right, bottom = inside
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if dark(picture.at(x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def changed_pixels(a, b):
    """How many pixels differ between two pictures of one size."""
    if (a.width, a.height) != (b.width, b.height):
        return a.width * a.height
    return sum(1 for i in range(0, len(a.pixels), 3) if a.pixels[i:i + 3] != b.pixels[i:i + 3])


class Road(RoadSession):
    def __init__(self, args):
        super().__init__(args)
        self.document = os.path.join(self.work, "door.mzw")
        self.caption = FRAME_UNTITLED

    def prepare(self):
        super().prepare(os.path.join(self.work, "maps"))

    def start(self):
        self.s.start()
        frame = self.p.frame(FRAME_UNTITLED)
        self.s.find_origin()
        self.frame = frame.rect
        self.top = self.p.view_pane(FRAME_UNTITLED, "Top View")

    def in_client(self, caption, pane, inset=0):
        """A pane's rectangle in its window's client area, where the probe's pixels start: the
        client area lies within the window's even border, at its bottom."""
        window = next(w for w in self.s.describe(caption) if w.caption == caption)
        border = (window.rect[2] - window.rect[0] - window.client[2]) // 2
        left = window.rect[0] + border
        top = window.rect[3] - border - window.client[3]
        return (pane.rect[0] - left + inset, pane.rect[1] - top + inset,
                pane.rect[2] - left - inset, pane.rect[3] - top - inset)

    def screen_corner(self):
        """The X screen's top-left corner, where a drag that began nowhere draws its outline."""
        out = os.path.join(self.work, "corner.ppm")
        subprocess.run(["import", "-window", "root", "-crop", "64x64+%d+%d" % self.s.origin,
                        "-depth", "8", "ppm:" + out], check=True, timeout=30)
        return Ppm(out)

    def walk_textured_share(self):
        picture = self.s.pixels("Walk Window")
        counts = picture.colours()
        textured = sum(n for c, n in counts.items() if texture_like(tuple(c)))
        return textured / max(1, picture.width * picture.height)

    # -- 1. a gallery object dropped into the Top view --

    def drop_gallery_object(self):
        gallery = wait_for("the Gallery bar", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if cls == WINDOID and caption == "3-D Galleries"), None), 20)
        corner_before = self.screen_corner()
        walk_before = self.walk_textured_share()
        x0, y0 = self.top.rect[0], self.top.rect[1]
        width, height = self.top.rect[2] - x0, self.top.rect[3] - y0
        drop = (width // 2 - 24, height // 2 - 15)
        top_before = self.s.pixels("Top View")
        # The first cell, "Small Room": its picture lies below the gallery chooser.
        self.s.drag((gallery[0] + 30, gallery[1] + 70), (x0 + drop[0], y0 + drop[1]), steps=12)
        time.sleep(1.0)
        top_after = self.s.pixels("Top View")
        # The room's outline and its selection handles: a few hundred pixels.
        if changed_pixels(top_before, top_after) < 150:
            raise RoadError("the dropped object shows nowhere in the Top view")
        corner_after = self.screen_corner()
        if corner_after.pixels != corner_before.pixels:
            raise RoadError("the drag left an outline at the screen's corner")
        share = wait_for("the walk view to show the object", lambda: (
            lambda v: v if v > 0.2 else None)(self.walk_textured_share()), 20)
        log("walk view: %.0f%% textured after the drop (%.0f%% before)"
            % (100 * share, 100 * walk_before))
        if walk_before > 0.05:
            raise RoadError("the walk view showed texture before anything was added")

    # -- 2. the surface editor on a box's edge --

    def edit_surface(self):
        # A box in the empty part of the view, right of the middle.
        x0, y0 = self.top.rect[0], self.top.rect[1]
        width, height = self.top.rect[2] - x0, self.top.rect[3] - y0
        box = (width // 2 + 120, height // 2 - 60, width // 2 + 220, height // 2 + 40)
        self.s.click(*self.p.tool_button(4, 0))
        self.s.drag((x0 + box[0], y0 + box[1]), (x0 + box[2], y0 + box[3]))
        time.sleep(0.5)
        top_before = self.s.pixels(FRAME_UNTITLED)
        # Its outline's depth in the Top view: the wall along its left edge is as wide.
        pane = self.in_client("Top View", self.top)
        shown = dark_box(self.s.pixels("Top View"), (pane[0] + box[0] - 8, pane[1] + box[1] - 8,
                                                     pane[0] + box[2] + 8, pane[1] + box[3] + 8))
        if not shown:
            raise RoadError("the box does not show in the Top view")
        # The near wall, which the observer will face from outside: as wide as the box.
        self.box = tuple(v - o for v, o in zip(shown, (pane[0], pane[1], pane[0], pane[1])))
        depth = shown[2] - shown[0]
        self.s.click(*self.p.tool_button(6, 0))  # Edit Surface
        self.s.click(x0 + (shown[0] + shown[2]) // 2 - pane[0], y0 + shown[3] - 1 - pane[1])
        wait_for("the surface editor", lambda: any(
            w.caption == SURFACE_CAPTION and w.cls == "Torvex:WindowProc"
            for w in self.s.describe(FRAME_UNTITLED)), 20)
        time.sleep(1.5)
        view = self.p.view_pane(FRAME_UNTITLED, SURFACE_CAPTION)
        after = self.s.pixels(FRAME_UNTITLED)
        picture = self.s.pixels(SURFACE_CAPTION)
        # The view less its scroll bars and the view-switch strip over its lower left corner.
        rect = self.in_client(SURFACE_CAPTION, view)
        rect = (rect[0] + 2, rect[1] + 2, rect[2] - 20, rect[3] - 40)
        if changed_pixels(top_before, after) < 2000:
            raise RoadError("the surface editor's view shows the Top view's old picture")
        wall = dark_box(picture, rect)
        if not wall:
            raise RoadError("the surface editor's view shows no outline")
        wide, high = wall[2] - wall[0], wall[3] - wall[1]
        log("surface view: the wall's outline is %d by %d pixels (the box is %d wide)"
            % (wide, high, depth))
        # The design box's height is 120 inches: 60 pixels at the first zoom.  Handles reach 2
        # pixels beyond the outline.
        if abs(wide - depth) > 6 or abs(high - 60) > 6:
            raise RoadError("the surface editor's view does not draw the wall: %d by %d, "
                            "not %d by 60" % (wide, high, depth))
        # Clicks on the horizontal scroll bar's right arrow, left of the vertical bar, move the
        # picture.
        self.s.click(view.rect[2] - 25, view.rect[3] - 9, repeat=3)
        time.sleep(1.0)
        moved = dark_box(self.s.pixels(SURFACE_CAPTION), rect)
        if not moved or moved[0] == wall[0]:
            raise RoadError("a scroll moved the surface editor's picture not at all")
        log("the scroll moved the wall from x %d to %d" % (wall[0], moved[0]))
        self.surface_view, self.wall, self.wall_rect = view, moved, rect

    # -- 3. the 2-D gallery's Door dropped on the wall --

    def drop_door(self):
        gallery = wait_for("the 2-D gallery", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if cls == WINDOID and caption == "2-D Galleries"), None), 20)
        before = self.s.pixels(SURFACE_CAPTION)
        # The door stands on the drop point, 96 inches (48 pixels) high: dropped just above the
        # wall's foot, in its middle.  The view's pixels start at the client area's corner.
        view, wall, rect = self.surface_view, self.wall, self.wall_rect
        drop = (view.rect[0] + (wall[0] + wall[2]) // 2 - rect[0] + 2,
                view.rect[1] + wall[3] - 6 - rect[1] + 2)
        self.s.drag((gallery[0] + 30, gallery[1] + 70), drop, steps=12)
        time.sleep(1.0)
        shown = changed_pixels(before, self.s.pixels(SURFACE_CAPTION))
        if shown < 100:
            raise RoadError("the dropped door shows nowhere on the wall (%d pixels changed)"
                            % shown)
        log("the door dropped on the wall: %d pixels of the view changed" % shown)

    # -- 4. Return: the design view and the 3-D gallery beside it again --

    def shown_gallery(self):
        return next((caption for cls, caption, _ in self.s.top_windows()
                     if cls == WINDOID and caption.endswith("Galleries")), None)

    def return_to_design(self):
        if self.shown_gallery() != "2-D Galleries":
            raise RoadError("the surface editor came without the 2-D gallery: %s"
                            % self.shown_gallery())
        self.s.click(*self.p.tool_button(0, 0))  # the return palette's button
        wait_for("the Top view again", lambda: any(
            w.caption == "Top View" and w.cls == "Torvex:WindowProc"
            for w in self.s.describe(FRAME_UNTITLED)), 20)
        wait_for("the 3-D gallery in the side bar",
                 lambda: self.shown_gallery() == "3-D Galleries", 10)
        log("back in the Top view, beside the 3-D gallery")
        self.window_menu_opens("the surface editor's Return")

    # -- 5. the door picked in the walk view, Save As and Quake Export --

    def face_the_door(self):
        """The observer, dragged in the Top view from the view's middle (where a new document
        puts it, looking north) to 100 pixels south of the box's middle: the door ahead."""
        x0, y0 = self.top.rect[0], self.top.rect[1]
        width, height = self.top.rect[2] - x0, self.top.rect[3] - y0
        walk_before = self.s.pixels(WALK)
        self.s.click(*self.p.tool_button(1, 0))  # the select tool
        target = ((self.box[0] + self.box[2]) // 2, self.box[3] + 100)
        self.s.drag((x0 + width // 2, y0 + height // 2), (x0 + target[0], y0 + target[1]),
                    steps=12)
        wait_for("the walk view to follow the observer", lambda: changed_pixels(
            walk_before, self.s.pixels(WALK)) > 1000, 20)
        log("the observer stands south of the box")

    def pick_the_door(self):
        self.s.click(*self.p.walk_strip_button(self.caption, SELECT_OBJECT))
        view, _ = self.p.walk_panes(self.caption)
        # The door stands from the wall's foot to just above the eye: a little below the cross
        # hair.
        door = ((view.rect[0] + view.rect[2]) // 2,
                (view.rect[1] + view.rect[3]) // 2 + (view.rect[3] - view.rect[1]) // 12)
        self.s.click(*door)
        time.sleep(0.5)
        self.s.click(*door)
        time.sleep(1.0)
        if not self.s.running():
            raise RoadError("the program ended at the clicks in the walk view")
        log("the door picked twice in the walk view")

    def save_as(self):
        self.p.menu("f", "a")
        self.file_dialog("Save As", self.document)
        wait_for("the saved document", lambda: os.path.exists(self.document), 30)
        with open(self.document, "rb") as f:
            saved = f.read()
        if DOOR_TEXTURE.encode() not in saved:
            raise RoadError("the saved document (%d bytes) lacks the door's texture %s"
                            % (len(saved), DOOR_TEXTURE))
        log("saved %d bytes with the door's texture" % len(saved))

    def click_alert_ok(self):
        """Clicks OK on the alert shown now: gives its text, or None when none shows."""
        text = alert_text(self.s)
        if not text:
            return None
        log("alert: " + text.replace("\n", " | "))
        ok = next((w for w in self.s.describe(caption="Torvex Mazewright")
                   if w.cls == "Button" and w.caption == "OK"), None)
        if ok:
            self.s.click(*ok.centre())
        return text

    def quake_export(self, name, untick_bsp, door=True):
        """File > Quake Export (the item above Exit): the .MAP, which must name the door's
        texture.  `untick_bsp` turns Create BSP File off (the profile keeps it so)."""
        self.file_menu(["Up", "Up"], "Export Quake World")
        if untick_bsp:
            create = next(w for w in self.s.describe(caption="Export Quake World")
                          if w.cls == "Button" and w.caption == "Create BSP File")
            self.s.click(create.rect[0] + 8, (create.rect[1] + create.rect[3]) // 2)
        ok = next(w for w in self.s.describe(caption="Export Quake World")
                  if w.cls == "Button" and w.caption == "OK")
        self.s.click(*ok.centre())
        path = os.path.join(self.work, "maps", name)
        self.file_dialog("Export Quake Map File", path)
        # A lone untextured box without a player start: the export warns before it writes and
        # after; each warning's OK is clicked, until the .MAP stands and no warning follows.
        quiet_since = None
        deadline = time.monotonic() + 60
        while self.s.running() and time.monotonic() < deadline:
            if self.click_alert_ok():
                quiet_since = None
            elif os.path.exists(path):
                quiet_since = quiet_since or time.monotonic()
                if time.monotonic() - quiet_since > 3:
                    break
            time.sleep(0.5)
        if not self.s.running():
            raise RoadError("the program ended in the Quake export")
        if not os.path.exists(path):
            raise RoadError("the Quake export wrote no " + name)
        with open(path, encoding="latin-1") as f:
            text = f.read()
        if door and DOOR_TEXTURE not in text:
            raise RoadError("the .MAP %s does not name the door's texture %s"
                            % (name, DOOR_TEXTURE))
        log("exported %s%s" % (name, " with the door's texture" if door else ""))

    def export_and_reopen(self):
        self.quake_export("door.map", untick_bsp=True)
        self.quit_and_restart()
        self.caption = self.open_document(self.document)
        self.frame = self.p.frame(self.caption).rect
        log("reopened: " + self.caption)
        self.quake_export("reopened.map", untick_bsp=False)

    # -- 6. a layer holding the objects deleted, Undo, a pick in the walk view, the export --

    def delete_layer_and_export(self):
        """Design > Delete Layer takes the current layer, which holds every object, then Ctrl+Z;
        Select Object and two clicks in the walk view; Quake Export still writes its .MAP."""
        top = self.p.child(self.caption, "Top View")
        self.s.click(top.rect[0] + 120, top.rect[1] + 10)  # its caption: the Design menu shows
        self.p.menu("d", "d")
        ok = wait_for("the question before the layer goes", lambda: next(
            (w for w in self.s.describe(caption="Torvex Mazewright")
             if w.cls == "Button" and w.caption == "OK" and w.visible), None), 10)
        self.s.click(*ok.centre())
        time.sleep(1.0)
        self.s.keys("ctrl+z")
        time.sleep(1.0)
        self.pick_the_door()
        self.quake_export("undone.map", untick_bsp=False, door=False)

    def run(self):
        drive(self, [self.start, self.drop_gallery_object, self.edit_surface, self.drop_door,
                     self.return_to_design, self.face_the_door, self.pick_the_door, self.save_as,
                     self.export_and_reopen, self.delete_layer_and_export])


def main():
    return road_main(Road, "the gallery and surface road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
