#!/usr/bin/env python3
"""Two design windows of one document under a mapper's hand: X mouse and keys (xdotool) on the
test's Xvfb server; the probe only reads windows, where the keys go and pixels.

The road writes, with the program's own document writer (two_views_document.cpp), a document
of three boxes, X, Y and Z, whose saved layout holds two design windows, and starts the program
on it: the Top view above and the Front view below.  The tools palette shows Select from the
start, and a first left click in each window, before any tool is chosen, selects the box under
it.  Then what one window frees must leave the other whole.  Y is selected in the Top view (the
pointer over it names it in the Top view's strips), deleted in the Front view, Z clicked there
and nudged with the Right arrow, which ends the step that kept Y: the program runs on, and the
Top view is drawn.  Then X is clicked in the
Top view and duplicated (Ctrl+D), the copy let go by a click on nothing in the Front view
(where it is drawn too), X clicked there and deleted, its copy clicked
there and nudged twice a ruler step to the right (Ctrl+Right; the first nudge ends the step that
kept X), and the Top view, activated by its caption, duplicates again: the new copy lies one
duplicate's move from the copy it was made from, the selection of now, not the freed X's.
At last everything is selected in the Top view, grouped and duplicated; the copy, drawn in the
Front view and picked there, is ungrouped there: its children stay the selection, and Ctrl+D in
the Top view copies them.

Every wait is bounded and waits for a window, a process, where the keys go or for pixels; a
failed read is a failure, never taken as black.

  two_views_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
                         --writer write_two_views_document.exe
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (Road, drive, road_main, FRAME, RoadError,  # noqa: E402
                                   changed_pixels, log, settled, wait_for, windows_path)

TOP, FRONT = "Top View", "Front View"
# The boxes of two_views_document.cpp as the Top view shows them at half a pixel an inch: pane
# pixels from the pane's middle (left, top, right, bottom), each in columns of its own so that
# the Front view shows them apart.
BOXES = {"X": (-150, -60, -102, -12), "Y": (-36, -60, 0, -24), "Z": (72, -60, 108, -24)}


def dark(colour):
    return max(colour) < 80


def dark_bounds(picture, rect):
    """The bounding box (left, top, right, bottom) of the dark pixels of `rect`, or None."""
    left, top, right, bottom = rect
    xs, ys = [], []
    for y in range(max(top, 0), min(bottom, picture.height)):
        for x in range(max(left, 0), min(right, picture.width)):
            if dark(picture.at(x, y)):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


class TwoViewsRoad(Road):
    def __init__(self, args):
        args.bspcheck = ""
        args.engine_data = ""
        super().__init__(args)
        self.document = os.path.join(self.work, "two-views.mzw")

    # -- the panes: points measured from a pane's middle --

    def pane_of(self, view):
        return self.p.view_pane(self.caption, view)

    def at(self, view, h, v):
        """The screen point of a pane pixel of `view` measured from the pane's middle."""
        left, top, right, bottom = self.pane_of(view).rect
        return (left + right) // 2 + h, (top + bottom) // 2 + v

    def middle_of(self, view, box, dh=0):
        """A box's middle in `view` (its columns in the Front view, at the height of a new box's
        middle there), moved `dh` pixels across."""
        left, top, right, bottom = BOXES[box]
        h = (left + right) // 2 + dh
        return self.at(view, h, (top + bottom) // 2 if view == TOP else -30)

    def picture(self, view):
        """The drawing pane of `view` as the program draws it."""
        pane = self.pane_of(view)
        return self.s.screen_pixels(view, pane.rect)

    def activate(self, view):
        """A click on the window's caption, and a wait until the keys go to it."""
        for w in self.s.describe(self.caption):
            if w.caption == view and w.cls == "Torvex:WindowProc" and w.visible:
                self.s.click((w.rect[0] + w.rect[2]) // 2, w.rect[1] + 8)
                return self.s.wait_for_view_keys(self.caption, view)
        raise RoadError("no window " + view)

    def alive(self, what):
        if not self.s.running():
            raise RoadError("the program ended after " + what)
        # It still answers: the keys of its frame can be read, and the Top view is drawn.
        self.s.wait_for_keys(self.caption, "the frame after " + what,
                             lambda report: report.get("active") is not None)
        if len(self.picture(TOP).colours()) < 2:
            raise RoadError("the Top view is blank after " + what)

    def settled_bounds(self, view, rect, before):
        """The dark bounds of `rect` in `view` once they differ from `before` and read the same
        twice running."""
        last = [None]

        def changed():
            if not self.s.running():
                raise RoadError("the program ended while the %s was to change" % view)
            now = dark_bounds(self.picture(view), rect)
            steady = now is not None and now != before and now == last[0]
            last[0] = now
            return now if steady else None
        return wait_for("the %s to change" % view, changed, 20, step=0.3)

    # -- the steps --

    def open_two_views(self):
        """The document written by the program's writer, opened as the program starts: the
        saved layout brings back both design windows."""
        done = self.s.run_windows(self.args.writer, windows_path(self.document))
        if done.returncode != 0 or not os.path.exists(self.document):
            raise RoadError("the document could not be written: " + done.stdout)
        self.s.start(windows_path(self.document))
        self.caption = wait_for("the document's frame", lambda: next(
            (c for _, c, _ in self.s.top_windows()
             if c.startswith("Torvex Mazewright - two-views")), None), 120)
        self.s.find_origin()
        self.frame = self.p.frame(self.caption).rect
        for view in (TOP, FRONT):
            self.p.child(self.caption, view)

        # The galleries load after the frame shows, behind progress windows that bear the
        # start-up card's caption, with the frame disabled.
        def ready():
            if any(caption == "Torvex Mazewright" for _, caption, _ in self.s.top_windows()):
                return False
            frame = next((w for w in self.s.describe(self.caption) if w.cls == FRAME), None)
            return frame is not None and frame.enabled
        wait_for("the frame to take input", ready, 120, step=0.5)
        log("opened with both design windows: %s, Top view pane %s, Front view pane %s"
            % (self.caption, self.pane_of(TOP).rect, self.pane_of(FRONT).rect))

    def box_area(self, view, box, reach=4):
        """A box's rectangle in the picture of `view`'s pane, `reach` pixels wider each way; in
        the Front view from the floor to a new box's height (120 inches)."""
        left, top, right, bottom = BOXES[box]
        if view == FRONT:
            top, bottom = -60, 0
        pane = self.pane_of(view).rect
        h = (pane[2] - pane[0]) // 2
        v = (pane[3] - pane[1]) // 2
        return (h + left - reach, v + top - reach, h + right + reach, v + bottom + reach)

    def dark_count(self, view, box):
        left, top, right, bottom = self.box_area(view, box)
        picture = self.picture(view)
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if dark(picture.at(x, y)))

    def select(self, view, box, dh=0):
        """A click on the box in `view`; waits until the Top view marks it selected (its marks
        add dark pixels there)."""
        before = self.dark_count(TOP, box)
        self.s.click(*self.middle_of(view, box, dh))
        wait_for("%s selected from the %s" % (box, view),
                 lambda: self.dark_count(TOP, box) > before, 10)

    def delete(self, box):
        """Delete in the active view, and a wait until the Top view no longer shows the box."""
        self.s.keys("Delete")
        wait_for("%s to go from the Top view" % box, lambda: self.dark_count(TOP, box) == 0, 10)

    def first_clicks_select(self):
        """The tools palette shows Select from the start: a left click in each window, before
        any tool is chosen, selects the box under it."""
        for view, box in ((TOP, "X"), (FRONT, "Z")):
            self.activate(view)
            self.select(view, box)
        log("a first click selects in the Top view and in the Front view")

    def strips_outlive_a_delete_elsewhere(self):
        self.activate(TOP)
        self.select(TOP, "Y")
        # The pointer rests over Y: the Top view's strips name it.
        self.s.move(*self.middle_of(TOP, "Y", 2))
        self.activate(FRONT)
        self.delete("Y")
        self.select(FRONT, "Z")
        before = self.picture(TOP)
        self.s.keys("Right")
        wait_for("Z to move in the Top view", lambda: dark_bounds(
            self.picture(TOP), self.box_area(TOP, "Z")) != dark_bounds(
            before, self.box_area(TOP, "Z")), 10)
        self.alive("Y deleted in the Front view and Z nudged there")
        self.s.move(*self.middle_of(TOP, "Z"))
        self.alive("the pointer moved over the Top view")
        log("Y deleted in the Front view and its step gone: the Top view's strips let it go")

    def duplicate_follows_the_live_selection(self):
        x_left, x_top, x_right, x_bottom = BOXES["X"]
        # Where X and its copies lie in the Top view's picture (up and right of X), clear of Z.
        region = self.box_area(TOP, "X")
        region = (region[0], region[1] - 60, region[2] + 60, region[3])

        self.activate(TOP)
        self.select(TOP, "X")
        single = dark_bounds(self.picture(TOP), region)
        self.s.keys("ctrl+d")
        pair = self.settled_bounds(TOP, region, single)
        move = (pair[2] - single[2], single[1] - pair[1])
        if move[0] <= 0 or move[1] <= 0:
            raise RoadError("the first copy is not up and right of X: %s, %s" % (single, pair))
        log("the first copy lies %s pixels right and up of X" % (move,))

        self.activate(FRONT)
        # The copy, still selected, is drawn in the Front view too, and its handles reach a
        # few pixels past its sides, over X's left side: a click on nothing lets it go first.
        selected = self.dark_count(TOP, "X")
        self.s.click(*self.at(FRONT, (x_right + BOXES["Y"][0]) // 2, -30))
        wait_for("the copy let go from the Front view",
                 lambda: self.dark_count(TOP, "X") < selected, 10)
        # X alone on its left side, the copy alone on its right side.
        self.s.click(*self.middle_of(FRONT, "X", -(x_right - x_left) // 2 + 3))
        self.s.keys("Delete")
        wait_for("X to go from the Top view", lambda: dark_bounds(
            self.picture(TOP), region)[0] > single[0] + 1, 10)
        unselected = self.dark_count(TOP, "X")
        self.s.click(*self.middle_of(FRONT, "X", (x_right - x_left) // 2 + move[0] - 3))
        wait_for("the copy selected from the Front view",
                 lambda: self.dark_count(TOP, "X") > unselected, 10)
        copy = dark_bounds(self.picture(TOP), region)
        self.s.keys("ctrl+Right", "ctrl+Right")
        nudged = self.settled_bounds(TOP, region, copy)
        if nudged[0] <= copy[0]:
            raise RoadError("Ctrl+Right in the Front view moved the copy nowhere: %s, %s"
                            % (copy, nudged))
        self.alive("X deleted in the Front view and its copy nudged there")

        self.activate(TOP)
        self.s.keys("ctrl+d")
        again = self.settled_bounds(TOP, region, nudged)
        self.alive("Ctrl+D in the Top view")
        second = (again[2] - nudged[2], nudged[1] - again[1])
        log("the second copy lies %s pixels right and up of the first" % (second,))
        if abs(second[0] - move[0]) > 1 or abs(second[1] - move[1]) > 1:
            raise RoadError("the second copy lies %s from the selected copy, not %s: it was "
                            "placed by the freed X" % (second, move))

    def scene(self, view):
        """Where `view` draws boxes: in the Top view the pane above the boxes' lowest side (the
        copies go up and right), in the Front view the band from the floor to a new box's
        height; neither holds the info strips."""
        pane = self.pane_of(view).rect
        middle = (pane[3] - pane[1]) // 2
        top = 0 if view == TOP else middle - 62
        return (0, top, pane[2] - pane[0], middle - 6 if view == TOP else middle + 2)

    def changed_bounds(self, view, keys, what):
        """The dark bounds of `view`'s scene once `keys`, pressed in the active window, changed
        its picture and it settled."""
        before = self.picture(view)
        self.s.keys(*keys)
        wait_for(what, lambda: changed_pixels(before, self.picture(view)) > 0, 10)
        return dark_bounds(settled(what, lambda: self.picture(view)), self.scene(view))

    def ungroup_across_windows(self):
        """A copy of a group ungrouped in the other window leaves its children selected: Ctrl+D
        in the first window copies them."""
        self.activate(TOP)
        self.changed_bounds(TOP, ("ctrl+a",), "Select All in the Top view")
        grouped = self.changed_bounds(TOP, ("ctrl+g",), "Group in the Top view")
        copied = self.changed_bounds(TOP, ("ctrl+d",), "the group's copy in the Top view")
        if copied[2] <= grouped[2]:
            raise RoadError("Ctrl+D made no copy of the group: %s, %s" % (grouped, copied))
        log("the group and its copy in the Top view: %s" % (copied,))

        self.activate(FRONT)
        # The copy, still selected, lies right of every other box: a click just inside its
        # right side, half way up, picks it again.  Its side is measured between the floor and
        # the top, clear of the selection's corner marks.
        front = settled("the Front view", lambda: self.picture(FRONT))
        left, top, right, bottom = self.scene(FRONT)
        right = dark_bounds(front, (left, top + 16, right, bottom - 16))[2]
        pane = self.pane_of(FRONT).rect
        self.s.click(pane[0] + right - 4, (pane[1] + pane[3]) // 2 - 30)
        settled("the copy picked in the Front view", lambda: self.picture(FRONT))
        # The Front view draws the children selected in place of the group.
        self.changed_bounds(FRONT, ("ctrl+shift+g",), "the copy ungrouped in the Front view")
        self.alive("the copy ungrouped in the Front view")

        self.activate(TOP)
        here = dark_bounds(self.picture(TOP), self.scene(TOP))
        again = self.changed_bounds(TOP, ("ctrl+d",), "Ctrl+D in the Top view")
        if again[2] <= here[2]:
            raise RoadError("Ctrl+D in the Top view copied nothing of the ungrouped children: "
                            "%s, %s" % (here, again))
        log("the ungrouped children stay selected, and Ctrl+D in the Top view copies them: %s"
            % (again,))

    def run(self):
        drive(self, [self.open_two_views, self.first_clicks_select,
                     self.strips_outlive_a_delete_elsewhere,
                     self.duplicate_follows_the_live_selection, self.ungroup_across_windows])


def main():
    return road_main(TwoViewsRoad, "the two views' road is open",
                     [("--writer", {"required": True})])


if __name__ == "__main__":
    sys.exit(main())
