#!/usr/bin/env python3
"""The design tools of MZW.exe under a mapper's hand: X mouse and keys (xdotool) on the test's Xvfb
server, clicks on the tools palette's buttons and the menus; the probe only reads windows and
pixels.

The road, in the Top view of a new document: a box clicked with the Hide tool is gone from the
view, and Edit > Show All brings it back unselected; a box clicked with the Lock tool is drawn
unselected and a click of the Select tool no longer selects it; two boxes grouped with Design >
Group show the group's marks at once, at the corners of their joint box; a polygon of four
corners is closed by a single click on its first corner, so that choosing another tool leaves
the new object, which unselected shows its four edges single and whole; a small Resize drag on
that polygon, pressed on its side just off the middle, stretches the side in proportion and keeps
the height; an anchor set with a Ctrl click of the Resize tool goes when the Resize button is
chosen again, and the next drag scales about the polygon's middle; a Resize drag on a corner of a
box ten times as wide as high changes both its sides; a texture dragged from the Textures bar
onto a box shows on it in the walk view, and Ctrl+Z right after the drag takes it back; a box
moved onto a new layer by a double click on the layer's row in the layers palette (answered OK)
goes when that layer is hidden from the row's menu and comes back unselected when it is shown,
and stays when the other layer is hidden; with the current layer hidden, Ctrl+V and Ctrl+D on
the selected box ask whether to make objects in a hidden layer, and Cancel leaves the world as
it was.  Last, the program is started again on a document of 240 boxes that each carry 1,000
keys (`fixtures/keyed-boxes.mzw`, some 67 MB of what one read may take): Ctrl+A, then Ctrl+D
again and again, each copying the boxes, until the document would pass what File > Open reads:
that Ctrl+D shows the alert naming the bound (its text, which the program draws, is read by the
design view's display test), and the Top view stays as it was.

Every wait is bounded and waits for a window or for pixels.  A failed read is a failure, never
taken as black.

  design_tools_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (Road, Ppm, drive, road_main, FRAME_UNTITLED,  # noqa: E402
                                   FRAME, PANE, WINDOID, RoadError, alert_text, log, parse_report,
                                   settled, wait_for, windows_path)

# The tools palette's buttons: (row, column).
SELECT, LOCK, HIDE, RESIZE, POLYGON, RECTANGLE = (1, 0), (2, 0), (2, 1), (3, 0), (4, 1), (4, 0)


def dark(colour):
    return max(colour) < 80


def differing(a, b, rect):
    """How many pixels of `rect` (left, top, right, bottom) differ between two pictures."""
    left, top, right, bottom = rect
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if a.at(x, y) != b.at(x, y))


def dark_pixels(picture, rect):
    left, top, right, bottom = rect
    return [(x, y) for y in range(top, bottom) for x in range(left, right)
            if dark(picture.at(x, y))]


def dark_box(picture, rect):
    """The bounding box (left, top, right, bottom) of the dark pixels within `rect`."""
    found = dark_pixels(picture, rect)
    if not found:
        return None
    xs, ys = zip(*found)
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def stray_edge_pixels(picture, box):
    """What is wrong with a box's outline drawn one pixel wide around `box` (left, top, right,
    bottom; right and bottom beyond it): the edges' gaps, and the dark pixels two pixels inside
    or outside an edge (a doubled or thickened edge), the corners' 4 pixels left out."""
    left, top, right, bottom = box
    right, bottom = right - 1, bottom - 1
    found = []
    for name, line, inner, outer in (
            ("top", [(x, top) for x in range(left + 4, right - 3)], (0, 2), (0, -2)),
            ("bottom", [(x, bottom) for x in range(left + 4, right - 3)], (0, -2), (0, 2)),
            ("left", [(left, y) for y in range(top + 4, bottom - 3)], (2, 0), (-2, 0)),
            ("right", [(right, y) for y in range(top + 4, bottom - 3)], (-2, 0), (2, 0))):
        gaps = sum(1 for x, y in line if not dark(picture.at(x, y)))
        if gaps > len(line) // 10:
            found.append("%d of the %s edge's %d pixels are not drawn" % (gaps, name, len(line)))
        for side, (dx, dy) in (("inside", inner), ("outside", outer)):
            doubled = sum(1 for x, y in line if 0 <= x + dx < picture.width
                          and 0 <= y + dy < picture.height and dark(picture.at(x + dx, y + dy)))
            if doubled > 2:
                found.append("%d dark pixels beside the %s edge, %s" % (doubled, name, side))
    return found


def around(point, reach):
    return point[0] - reach, point[1] - reach, point[0] + reach + 1, point[1] + reach + 1


class ToolsRoad(Road):
    def __init__(self, args):
        args.bspcheck = ""
        args.engine_data = ""
        super().__init__(args)

    # -- the Top view: its pixels measured from its middle, its pictures, the tools --

    def start(self):
        self.s.start()
        self.frame = self.p.frame(FRAME_UNTITLED).rect
        self.s.find_origin()
        self.top = self.p.view_pane(FRAME_UNTITLED, "Top View")
        left, top, right, bottom = self.top.rect
        self.width, self.height = right - left, bottom - top
        log("Top view pane %s" % (self.top.rect,))

    def at(self, h, v):
        """The screen point of a pane pixel measured from the pane's middle (v down)."""
        return self.top.rect[0] + self.width // 2 + h, self.top.rect[1] + self.height // 2 + v

    def pane(self, h, v):
        """The picture's pixel of a point measured from the pane's middle."""
        return self.width // 2 + h, self.height // 2 + v

    def rect(self, left, top, right, bottom):
        """A picture rectangle measured from the pane's middle."""
        return (self.width // 2 + left, self.height // 2 + top, self.width // 2 + right,
                self.height // 2 + bottom)

    def picture(self):
        """What the Top view shows once it has drawn what it was given."""
        return settled("the Top view", lambda: self.s.screen_pixels("Top View", self.top.rect))

    def tool(self, button):
        self.s.click(*self.p.tool_button(*button))

    def box(self, left, top, right, bottom):
        """A box drawn with the Rectangle tool, corners from the pane's middle."""
        self.tool(RECTANGLE)
        self.s.drag(self.at(left, top), self.at(right, bottom))

    def ctrl_click(self, point):
        self.s.move(*point)
        time.sleep(0.05)
        self.s.xdotool("keydown", "ctrl")
        self.s.xdotool("click", "1")
        self.s.xdotool("keyup", "ctrl")
        time.sleep(0.3)

    def deselect(self):
        """A click of the Select tool on empty space, right of the pane's middle."""
        self.tool(SELECT)
        self.s.click(*self.at(150, 30))

    def walk_picture(self):
        """What the walk view shows once it has drawn what it was given."""
        out = os.path.join(self.work, "walk.ppm")

        def look():
            if os.path.exists(out):
                os.remove(out)
            done = self.s.probe("pixels", "--caption", "Walk Window", "--out", windows_path(out))
            if done.returncode != 0 or not os.path.exists(out):
                raise RoadError("the walk view's pixels could not be read: " + done.stdout)
            return Ppm(out)
        return settled("the walk view", look)

    def same(self, a, b, rect, what):
        changed = differing(a, b, rect)
        if changed > 2:
            raise RoadError("%s: %d pixels differ" % (what, changed))

    # -- 1. the Hide and Lock tools --

    def hide_tool(self):
        area = self.rect(-256, -96, -194, -44)
        empty = self.picture()
        self.box(-250, -90, -200, -50)
        self.deselect()
        unselected = self.picture()
        if len(dark_pixels(unselected, area)) < 100:
            raise RoadError("the box to hide does not show")
        self.tool(HIDE)
        self.s.click(*self.at(-225, -70))
        self.same(empty, self.picture(), area, "the box clicked with the Hide tool still shows")
        # Shown again, it is not selected: it looks as before.
        self.p.menu("e", "w")
        self.same(unselected, self.picture(), area, "Show All brought the hidden box back "
                  "otherwise than it was (selected?)")
        log("the Hide tool hides a box and leaves it unselected")

    def lock_tool(self):
        area = self.rect(-176, -96, -114, -44)
        self.box(-170, -90, -120, -50)
        self.deselect()
        unselected = self.picture()
        self.tool(LOCK)
        self.s.click(*self.at(-145, -70))
        self.same(unselected, self.picture(), area, "the box clicked with the Lock tool is not "
                  "drawn as an unselected box")
        self.tool(SELECT)
        self.s.click(*self.at(-145, -70))
        self.same(unselected, self.picture(), area, "the locked box was selected by a click")
        log("the Lock tool locks a box, which is drawn unselected and cannot be selected")

    # -- 2. a group's marks right after Design > Group --

    def group_marks(self):
        self.box(-80, -95, -40, -70)
        self.box(-30, -55, 10, -30)
        # Both with a rubber band of the Select tool.
        self.tool(SELECT)
        self.s.drag(self.at(-90, -100), self.at(20, -22))
        before = self.picture()
        # The corners of the joint box that neither box covers.
        corners = [self.pane(10, -95), self.pane(-80, -30)]
        for corner in corners:
            if dark_pixels(before, around(corner, 5)):
                raise RoadError("the joint box's corner %s is not empty before grouping"
                                % (corner,))
        self.p.menu("d", "g")
        after = self.picture()
        marked = [len(dark_pixels(after, around(corner, 5))) for corner in corners]
        log("the group's corners: %s dark pixels" % marked)
        if min(marked) < 9:
            raise RoadError("Design > Group shows no marks at the group's corners")
        self.deselect()

    # -- 3. a polygon closed by a single click on its first corner --

    def polygon_closes(self):
        # Ten feet wide and five high; its last corner stands straight below its first.
        corners = [(60, -42), (120, -42), (120, -12), (60, -12)]
        self.polygon = self.rect(30, -60, 180, 10)
        empty = self.picture()
        self.tool(POLYGON)
        for corner in corners:
            self.s.click(*self.at(*corner))
            time.sleep(0.3)
        self.s.click(*self.at(*corners[0]))
        time.sleep(0.5)
        # Another tool drops a polygon still being drawn, but not an object.
        self.tool(SELECT)
        shown = self.picture()
        drawn = dark_box(shown, self.polygon)
        if not drawn or differing(empty, shown, self.polygon) < 100:
            raise RoadError("a single click on the polygon's first corner made no object")
        log("the polygon closed by a click on its first corner: %s" % (drawn,))
        # Unselected, it is drawn as a redraw draws it: the outline drawn while it was made
        # and its rubber line are gone, and its four edges stand single and whole.
        self.deselect()
        edges = dark_box(self.picture(), self.polygon)
        if not edges or edges[2] - edges[0] < 50 or edges[3] - edges[1] < 20:
            raise RoadError("the new polygon, unselected, shows edges within %s only: the "
                            "outline drawn while it was made took them off" % (edges,))
        bad = stray_edge_pixels(self.picture(), edges)
        if bad:
            raise RoadError("the new polygon's edges are not single and whole: %s" % bad)
        log("unselected, the new polygon shows its four edges only: %s" % (edges,))
        # Selected again for the Resize tool.
        self.s.click(*self.at(90, -27))
        self.polygon_box = dark_box(self.picture(), self.polygon)
        if self.polygon_box != drawn:
            raise RoadError("a click on the polygon selected it otherwise: %s, not %s"
                            % (self.polygon_box, drawn))

    # -- 4. a small Resize drag --

    def resize_proportionate(self):
        # The new polygon is selected.  Pressed on its right side one pixel above its middle and
        # dragged 10 pixels right and 10 down.
        self.tool(RESIZE)
        self.s.drag(self.at(120, -28), self.at(130, -18), steps=5)
        left, top, right, bottom = self.polygon_box
        after = dark_box(self.picture(), self.polygon)
        log("a Resize drag: %s became %s" % (self.polygon_box, after))
        if not after:
            raise RoadError("the polygon is gone after a small Resize drag")
        width, height = after[2] - after[0], after[3] - after[1]
        # Scaled about its middle by (30 + 10) / 30, give or take the grid: 60 pixels wide
        # (and the marks) become about 80; the height stays.
        if not 70 <= width <= 100 or abs(height - (bottom - top)) > 4:
            raise RoadError("a small Resize drag made the polygon %d by %d pixels, not about 80 "
                            "by %d" % (width, height, bottom - top))
        self.p.menu("e", "u")
        restored = dark_box(self.picture(), self.polygon)
        if restored != self.polygon_box:
            raise RoadError("Undo left the polygon at %s, not %s" % (restored, self.polygon_box))

    # -- 5. re-choosing Resize drops an anchor set before --

    def resize_anchor_dropped(self):
        anchor = self.pane(200, -80)
        before = self.picture()
        self.ctrl_click(self.at(200, -80))
        marked = self.picture()
        if differing(before, marked, around(anchor, 12)) < 20:
            raise RoadError("a Ctrl click of the Resize tool shows no anchor")
        self.tool(RESIZE)
        self.same(before, self.picture(), around(anchor, 12),
                  "the anchor stays on the view after the Resize button was chosen again")
        # The next drag scales about the polygon's middle, which stays where it was.
        left, top, right, bottom = self.polygon_box
        self.s.drag(self.at(120, -28), self.at(130, -28), steps=5)
        shown = self.picture()
        after = dark_box(shown, self.polygon)
        log("a Resize drag after the anchor went: %s became %s" % (self.polygon_box, after))
        if not after or abs((after[0] + after[2]) - (left + right)) > 6:
            raise RoadError("the Resize drag did not scale about the polygon's middle: %s, "
                            "from %s" % (after, self.polygon_box))
        self.same(before, shown, around(anchor, 12), "a redraw brought the dropped anchor back")
        log("re-choosing Resize drops the anchor")

    # -- 6. a Resize drag on a corner of a long box --

    def resize_long_box(self):
        # Ten times as wide as high; drawn, it is selected.  Pressed on its lower right corner,
        # 120 pixels right of its middle and 12 below, and dragged 24 right and 12 down: about
        # its middle, 1.2 times as wide and twice as high.
        area = self.rect(-278, 6, 40, 72)
        self.box(-240, 20, 0, 44)
        drawn = dark_box(self.picture(), area)
        if not drawn:
            raise RoadError("the long box does not show")
        self.tool(RESIZE)
        self.s.drag(self.at(0, 44), self.at(24, 56), steps=6)
        resized = dark_box(self.picture(), area)
        log("a Resize drag on the long box's corner: %s became %s" % (drawn, resized))
        if not resized:
            raise RoadError("the long box is gone after a Resize drag")
        wider = (resized[2] - resized[0]) - (drawn[2] - drawn[0])
        higher = (resized[3] - resized[1]) - (drawn[3] - drawn[1])
        if not 36 <= wider <= 60 or not 14 <= higher <= 34:
            raise RoadError("a Resize drag on the long box's corner made it %d pixels wider "
                            "and %d higher, not about 48 and 24" % (wider, higher))
        self.p.menu("e", "u")
        restored = dark_box(self.picture(), area)
        if restored != drawn:
            raise RoadError("Undo left the long box at %s, not %s" % (restored, drawn))
        log("a corner drag resizes a long box along both sides")

    # -- 7. Ctrl+Z right after a texture's drag --

    def texture_undone_by_keys(self):
        # A box north of the observer shows in the walk view; selected as it is drawn.
        self.box(20, -100, 50, -60)
        plain = self.walk_picture()
        bar = self.add_first_texture()
        self.s.drag((bar[0] + 68, bar[1] + 40), self.at(35, -80), steps=12)
        textured = self.walk_picture()
        changed = differing(plain, textured, (0, 0, plain.width, plain.height))
        log("the texture's drop changed %d pixels of the walk view" % changed)
        if changed < 200:
            raise RoadError("the texture dropped on the box does not show in the walk view")
        self.s.keys("ctrl+z")
        left = differing(plain, self.walk_picture(), (0, 0, plain.width, plain.height))
        if left > 20:
            raise RoadError("Ctrl+Z right after the texture's drag left %d pixels of the walk "
                            "view as the texture made them" % left)
        log("Ctrl+Z right after a texture's drag takes the texture back")

    # -- 8. a box moved onto a new layer, and the layers hidden in turn --

    def layers_palette(self):
        """The layers palette's list pane (Window > Layers shows it): the pane of the narrow
        windoid, 75 pixels wide, that the tools palette is not."""
        tools = self.p.tools_palette()
        for line in self.s.probe("list").stdout.splitlines():
            m = re.match(r'^window class="%s" caption="" rect (-?\d+) (-?\d+) (-?\d+) (-?\d+) '
                         r'handle (\d+)' % WINDOID, line)
            if not m:
                continue
            rect = tuple(int(v) for v in m.group(1, 2, 3, 4))
            if rect == tools or not 60 <= rect[2] - rect[0] <= 90 or rect[3] - rect[1] < 100:
                continue
            panes = [w for w in parse_report(self.s.probe("show", "--handle", m.group(5)).stdout)
                     if w.cls == PANE and w.visible and w.rect]
            if panes:
                return max(panes, key=lambda w: (w.rect[2] - w.rect[0]) * (w.rect[3] - w.rect[1]))
        return None

    def layer_row(self, index):
        """The screen point on a layer's name in the palette, rows of 13 pixels from the top."""
        left, top, _, _ = self.layer_pane.rect
        return left + 30, top + 2 + 13 * index + 6

    def new_layer(self, name):
        """Design > New Layer: the layer, named in the prompt, goes before the selected row and
        is selected."""
        self.p.menu("d", "n")
        self.s.wait_window(caption="New Layer", timeout=20)
        self.s.keys("ctrl+a")
        self.s.type(name)
        self.s.keys("Return")
        wait_for("the prompt to close", lambda: not any(
            w.visible for w in self.s.describe(caption="New Layer")), 20)

    def layer_menu(self, index, downs):
        """A layer row's menu, popped up by a press held on the row, and its item `downs` arrow
        presses down (1 Change Name..., 2 Change Color..., 3 Color by Object, 4 Lock, 5 Hide)."""
        x, y = self.layer_row(index)
        self.s.move(x, y)
        self.s.xdotool("mousedown", 1)
        time.sleep(1.4)
        self.s.move(x + 1, y)
        try:
            wait_for("the layer's menu", lambda: any(
                cls == "#32768" for cls, _, _ in self.s.top_windows()), 10)
        finally:
            self.s.xdotool("mouseup", 1)
        time.sleep(0.3)
        self.s.keys(*["Down"] * downs, "Return")
        wait_for("the layer's menu to close", lambda: not any(
            cls == "#32768" for cls, _, _ in self.s.top_windows()), 10)

    def layers_hide_their_objects(self):
        # The box, drawn on the only layer ("Unnamed"), selected; its pictures unselected and
        # selected.  Every tool is chosen before the layers palette shows: narrow and without a
        # caption too, it could be taken for the tools palette.
        area = self.rect(164, -6, 236, 46)
        empty = self.picture()
        self.box(170, 0, 230, 40)
        self.deselect()
        unselected = self.picture()
        if len(dark_pixels(unselected, area)) < 100:
            raise RoadError("the box to move onto a layer does not show")
        self.s.click(*self.at(200, 20))
        selected = self.picture()
        if differing(selected, unselected, area) < 8:
            raise RoadError("a click on the box does not select it")
        if not self.layers_palette():
            # Window > Layers, the menu's fourth item.
            self.s.keys("alt+w")
            self.s.wait_for_menu_keys("the Window menu")
            self.s.keys("Down", "Down", "Down", "Return")
        self.layer_pane = wait_for("the layers palette", self.layers_palette, 10)
        log("the layers palette: %s" % (self.layer_pane.rect,))
        # A click on the Top view's caption gives it the keys back; then "Walls" goes before
        # "Unnamed" and becomes the chosen row.
        caption = next(w for w in self.s.describe(FRAME_UNTITLED)
                       if w.caption == "Top View" and w.rect)
        self.s.click(caption.rect[2] - 120, caption.rect[1] + 10)
        self.new_layer("Walls")
        # A double click on the "Walls" row asks (OK and Cancel; the text is drawn, not a
        # window's), and is answered OK.  It comes once the frame has the keys back from the
        # prompt; the program may still be repainting what the prompt covered, and meets the
        # first click's release late, which must not make the click a long press (the row's menu).
        self.s.wait_for_keys(FRAME_UNTITLED, "the frame, after the prompt", lambda report: (
            report["active"] == (FRAME, FRAME_UNTITLED) and not report.get("menu-mode")))
        x, y = self.layer_row(0)
        self.s.click(x, y, repeat=2)
        wait_for("the question", lambda: any(
            w.cls == "Button" and w.caption == "Cancel"
            for w in self.s.describe(caption="Torvex Mazewright")[1:]), 10)
        self.s.keys("Return")
        wait_for("the question to close", lambda: alert_text(self.s) is None, 10)
        self.same(selected, self.picture(), area, "the box moved onto a shown layer changed")
        # Walls hidden: the box goes.
        self.layer_menu(0, 5)
        self.same(empty, self.picture(), area, "the box moved onto \"Walls\" still shows after "
                  "\"Walls\" was hidden")
        # Shown again, it is no longer selected: hidden, it left the selection.
        self.layer_menu(0, 5)
        self.same(unselected, self.picture(), area, "the box, its layer shown again, is not "
                  "drawn as it was unselected (still selected?)")
        # The other layer hidden: the box stays.
        self.layer_menu(1, 5)
        self.same(unselected, self.picture(), area, "the box on \"Walls\" went when "
                  "\"Unnamed\" was hidden")
        self.layer_menu(1, 5)
        log("a box moved onto a new layer goes with that layer only")

    # -- 9. Paste and Duplicate into a hidden current layer ask first --

    def question_cancelled(self, keys):
        """The keys meet the question about a locked or hidden layer (OK and Cancel; its text is
        drawn), which is answered Cancel."""
        self.s.keys(keys)
        cancel = wait_for("the question about the hidden layer after %s" % keys, lambda: next((
            w for w in self.s.describe(caption="Torvex Mazewright")[1:]
            if w.cls == "Button" and w.caption == "Cancel" and w.rect), None), 10)
        left, top, right, bottom = cancel.rect
        self.s.click((left + right) // 2, (top + bottom) // 2)
        wait_for("the question to close", lambda: alert_text(self.s) is None, 10)

    def paste_asks_for_hidden_layer(self):
        # The box on "Walls" is unselected, "Unnamed" (row 1) the layer chosen last.  Hidden
        # from its menu, it stays the current layer, and new objects would go there unseen.
        area = self.rect(164, -6, 260, 46)
        self.layer_menu(1, 5)
        caption = next(w for w in self.s.describe(FRAME_UNTITLED)
                       if w.caption == "Top View" and w.rect)
        self.s.click(caption.rect[2] - 120, caption.rect[1] + 10)
        self.tool(SELECT)
        self.s.click(*self.at(200, 20))
        selected = self.picture()
        self.s.keys("ctrl+c")
        self.question_cancelled("ctrl+v")
        self.question_cancelled("ctrl+d")
        # Shown again, the layer holds nothing new: the box alone, still selected.
        self.layer_menu(1, 5)
        self.same(selected, self.picture(), area, "Paste or Duplicate answered Cancel still "
                  "made an object")
        log("Paste and Duplicate into a hidden layer ask first, and Cancel makes nothing")

    # -- 10. Duplicate at the bound of what File > Open reads says so and changes nothing --

    def duplicate_at_the_bound(self):
        copy = os.path.join(self.work, "keyed-boxes.mzw")
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures",
                                 "keyed-boxes.mzw"), copy)
        caption = self.quit_and_restart(copy)
        # The frame shows once the document is read; its Top view shows the boxes.
        self.top = top = self.p.view_pane(caption, "Top View")
        # A click in the Top view right of the boxes, on nothing, gives it the keys.
        self.s.click(top.rect[2] - 40, (top.rect[1] + top.rect[3]) // 2)
        self.s.wait_for_view_keys(caption, "Top View")
        width, height = top.rect[2] - top.rect[0], top.rect[3] - top.rect[1]
        whole = (0, 0, width, height)
        unselected = self.picture()
        self.s.keys("ctrl+a")
        wait_for("Ctrl+A to select the boxes", lambda: differing(
            unselected, self.s.screen_pixels("Top View", top.rect), whole) > 50, 180, step=1.0)

        def shot():
            return self.s.screen_pixels("Top View", top.rect)
        # Each Ctrl+D adds as much again as the document held at first: by 640 MB the bound
        # has met one of them.
        for press in range(1, 11):
            before = self.picture()
            self.s.keys("ctrl+d")
            seen = wait_for("Ctrl+D number %d to copy the boxes or be refused" % press,
                            lambda: alert_text(self.s) or (differing(before, shot(), whole) > 50
                                                           and "copied"), 180, step=1.0)
            if seen == "copied":
                log("Ctrl+D number %d copied the boxes" % press)
                continue
            log("alert after Ctrl+D number %d: %s" % (press, seen.replace("\n", " | ")))
            # The program draws its alerts' text (the display test reads it in the program);
            # where a reader shows it, it must name the bound.
            if seen != "(an alert)" and not re.search(
                    r"^Not done: the document would take more than [0-9.]+ MB of memory once "
                    r"read, the most that File > Open reads\.$", seen):
                raise RoadError("Ctrl+D at the bound: the alert does not name the bound: " + seen)
            if press == 1:
                raise RoadError("the first Ctrl+D, to twice the document, was refused")
            self.s.keys("Return")
            wait_for("the alert to close", lambda: alert_text(self.s) is None, 10)
            self.same(before, self.picture(), whole,
                      "Ctrl+D refused at the bound changed the Top view")
            log("Duplicate at the bound says so, naming the bound, and changes nothing")
            return
        raise RoadError("ten Ctrl+D copied the boxes and met no bound")

    def run(self):
        drive(self, [self.start, self.hide_tool, self.lock_tool, self.group_marks,
                     self.polygon_closes, self.resize_proportionate, self.resize_anchor_dropped,
                     self.resize_long_box, self.texture_undone_by_keys,
                     self.layers_hide_their_objects, self.paste_asks_for_hidden_layer,
                     self.duplicate_at_the_bound])


def main():
    return road_main(ToolsRoad, "the design tools' road is open")


if __name__ == "__main__":
    sys.exit(main())
