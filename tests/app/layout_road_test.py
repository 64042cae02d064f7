#!/usr/bin/env python3
"""The layout of MZW.exe's windows as a mapper meets it, driven with X mouse and keys (xdotool) on
the test's Xvfb server; the probe only reads windows and pixels.

The road: the first document and File > New, whose Top view and walk window stand clear of the side bar; a box drawn in
the Top view (see the last step) and the walk window activated, the tools palette showing the walk palettes with no
old buttons behind them; Save As, quit, start again and File > Open (its dialog in front of the
side bar), and every window stands where it was saved, clear of the side bar; the frame
maximized and the Edit menu opened and closed, and the tools palette still above the side bar;
and before the save, Quake Object Properties' tabs Attributes, Object, Attributes each show their
own page, the tab strip drawn.

Every wait is bounded; a failed read is a failure, never taken as black.

  layout_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (drive, road_main, FRAME_UNTITLED, PANE, WINDOID, Ppm, Road,  # noqa: E402
                                   RoadError, log, parse_report, wait_for, windows_path)

SIDE_BAR = ("3-D Galleries", "2-D Galleries", "Textures")
VIEWS = ("Top View", "Walk Window")


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class LayoutRoad(Road):
    def __init__(self, args):
        args.bspcheck = ""
        args.engine_data = ""
        super().__init__(args)
        self.document = os.path.join(self.work, "layout.mzw")

    # -- what the probe reads --

    def listed(self):
        """The visible top-level windows, front first: (class, caption, rect, handle)."""
        found = []
        for line in self.s.probe("list").stdout.splitlines():
            m = re.match(r'^window class="([^"]*)" caption="([^"]*)" rect (-?\d+) (-?\d+) '
                         r'(-?\d+) (-?\d+) handle (\d+)', line)
            if m:
                found.append((m.group(1), m.group(2), tuple(int(v) for v in m.group(3, 4, 5, 6)),
                              m.group(7)))
        return found

    def side_bar(self):
        rects = [rect for cls, caption, rect, _ in self.listed()
                 if cls == WINDOID and caption in SIDE_BAR]
        if not rects:
            raise RoadError("no side bar is shown")
        return max(rects, key=lambda r: r[2])

    def view_frames(self):
        """The document windows' frames and the MDI client's rectangle."""
        windows = self.s.describe(self.caption)
        client = next((w.rect for w in windows if w.cls == "MDIClient"), None)
        frames = {w.caption: w.rect for w in windows
                  if w.cls == "Torvex:WindowProc" and w.caption in VIEWS and w.visible}
        return frames, client

    def clear_of_side_bar(self):
        """The design and walk windows' frames, once each stands whole in the client, right of
        the side bar (its caption can be seen) and within the frame."""
        def settled():
            frames, client = self.view_frames()
            side = self.side_bar()
            if len(frames) != len(VIEWS) or not client:
                return None
            for caption, rect in frames.items():
                if (rect[0] < side[2] or rect[0] < client[0] or rect[1] < client[1]
                        or rect[2] > client[2] or rect[3] > client[3]):
                    return None
            return frames
        try:
            return wait_for("the windows clear of the side bar", settled, timeout=10)
        except RoadError:
            raise RoadError("a window does not stand whole in the client, right of the side bar: "
                            "%s, side bar %s"
                            % (self.view_frames(), self.side_bar()))

    def tools_palette_entry(self):
        for cls, caption, rect, handle in self.listed():
            width, height = rect[2] - rect[0], rect[3] - rect[1]
            if cls == WINDOID and caption == "" and height > 2 * width and width < 120:
                return rect, handle
        raise RoadError("the tools palette is not shown")

    def palette_above_side_bar(self, when):
        """The tools palette stands in front of every side-bar window it overlaps."""
        def in_front():
            order = self.listed()
            palette = next(i for i, (cls, caption, rect, _) in enumerate(order)
                           if cls == WINDOID and caption == "" and
                           rect[3] - rect[1] > 2 * (rect[2] - rect[0]))
            behind = [caption for cls, caption, rect, _ in order[:palette]
                      if caption in SIDE_BAR and overlaps(rect, order[palette][2])]
            return not behind
        try:
            wait_for("the tools palette in front", in_front, timeout=6)
        except RoadError:
            raise RoadError("the tools palette lies behind the side bar " + when)
        log("the tools palette stands above the side bar " + when)

    def palette_has_no_old_buttons(self):
        """What the palettes leave free in the tools palette is one plain colour."""
        _, handle = self.tools_palette_entry()
        done = self.s.probe("show", "--handle", handle)
        windows = parse_report(done.stdout)
        if done.returncode != 0 or not windows:
            raise RoadError("the tools palette could not be read")
        outer = windows[0]
        panes = [w.rect for w in windows[1:] if w.cls == PANE and w.visible]
        out = os.path.join(self.work, "palette.ppm")
        if os.path.exists(out):
            os.remove(out)
        done = self.s.probe("pixels", "--handle", handle, "--out", windows_path(out))
        if done.returncode != 0 or not os.path.exists(out):
            raise RoadError("the tools palette's pixels could not be read: " + done.stdout)
        picture = Ppm(out)
        # The client area on the screen: the frame less its border on every side and its
        # caption strip at the top.
        width, height = picture.width, picture.height
        border = (outer.rect[2] - outer.rect[0] - width) // 2
        cx = outer.rect[0] + border
        cy = outer.rect[3] - border - height
        free = {}
        for y in range(height):
            for x in range(width):
                sx, sy = cx + x, cy + y
                if any(p[0] <= sx < p[2] and p[1] <= sy < p[3] for p in panes):
                    continue
                colour = picture.at(x, y)
                free[colour] = free.get(colour, 0) + 1
        if len(free) > 1:
            raise RoadError("the tools palette shows old pixels beside its palettes: %s" % free)
        log("the tools palette's free part is plain (%s)" % free)

    # -- the road --

    def new_document(self):
        log("at the start: the windows stand clear of the side bar: %s"
            % self.clear_of_side_bar())
        self.p.menu("f", "n")
        time.sleep(2)
        self.frame = self.p.frame(FRAME_UNTITLED).rect
        self.top = self.p.view_pane(self.caption, "Top View")
        frames = self.clear_of_side_bar()
        log("File > New: the windows stand clear of the side bar: %s" % frames)

    def draw_a_box(self):
        self.draw_model_box(-96, 0, 96, 96)

    def activate_walk(self):
        walk = self.p.child(self.caption, "Walk Window")
        self.s.click(walk.rect[0] + 150, walk.rect[1] + 10)  # its caption: the window is active
        time.sleep(1)
        self.palette_has_no_old_buttons()

    def save_quit_reopen(self):
        saved, _ = self.view_frames()
        self.p.menu("f", "a")
        self.file_dialog("Save As", self.document)
        wait_for("the saved document", lambda: os.path.exists(self.document), 30)
        self.caption = wait_for("the frame's new caption", lambda: next(
            (c for _, c, _ in self.s.top_windows() if c.startswith("Torvex Mazewright - layout")),
            None), 20)
        saved, _ = self.view_frames()
        log("saved with %s" % saved)
        self.quit_and_restart()
        self.caption = FRAME_UNTITLED
        self.file_menu(["Down", "Down"], "Open")
        order = self.listed()
        dialog = next(i for i, entry in enumerate(order) if entry[1] == "Open")
        behind = [e[1] for e in order[:dialog] if e[1] in SIDE_BAR and overlaps(e[2],
                                                                                 order[dialog][2])]
        if behind:
            raise RoadError("the Open dialog lies behind the side bar")
        log("the Open dialog stands in front of the side bar")
        self.file_dialog("Open", self.document)
        self.caption = wait_for("the reopened document", lambda: next(
            (c for _, c, _ in self.s.top_windows() if c.startswith("Torvex Mazewright - layout")),
            None), 30)
        self.frame = self.p.frame(self.caption).rect
        reopened = self.clear_of_side_bar()
        if reopened != saved:
            raise RoadError("the windows were saved at %s and reopen at %s" % (saved, reopened))
        log("reopened: every window where it was saved, clear of the side bar")

    def maximize_and_edit_menu(self):
        # The frame's maximize button, the middle one of three at its top right.
        self.s.click(self.frame[2] - 34, self.frame[1] + 13)
        self.frame = wait_for("the maximized frame", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if caption == self.caption and rect[0] <= 0 and rect[1] <= 0), None), 10)
        self.palette_above_side_bar("after the frame was maximized")
        # The Edit menu's title opens the menu; Escape closes it.
        self.s.click(self.frame[0] + 49, self.frame[1] + 34)
        time.sleep(0.6)
        self.s.keys("Escape", "Escape")
        time.sleep(0.6)
        self.palette_above_side_bar("after the Edit menu")
        self.clear_of_side_bar()

    def quake_tabs(self):
        x, y = self.pixel_of(0, 48)
        self.s.click(self.top.rect[0] + x, self.top.rect[1] + y, button=3)
        dialog = self.s.wait_window(caption="Quake Object Properties", timeout=20)
        pages = {"Object": "Beginner", "Attributes": "Light Starts On", "Advanced":
                 "Solid Geometry"}
        tabs = {"Object": 32, "Attributes": 91}
        for tab in ("Attributes", "Object", "Attributes"):
            self.s.click(dialog.rect[0] + tabs[tab], dialog.rect[1] + 36)

            def shown():
                captions = {w.caption for w in self.s.describe(caption="Quake Object Properties")
                            if w.visible}
                return all((mark in captions) == (page == tab) for page, mark in pages.items())
            try:
                wait_for("the %s page" % tab, shown, timeout=6)
            except RoadError:
                raise RoadError("a click on the %s tab does not show its page" % tab)
            # The tab strip is drawn: its row holds the dark pixels of the tabs' names.
            out = os.path.join(self.work, "tabs.ppm")
            if os.path.exists(out):
                os.remove(out)
            done = self.s.probe("pixels", "--caption", "Quake Object Properties", "--out",
                                windows_path(out), "--rect", "0,5,540,24")
            if done.returncode != 0 or not os.path.exists(out):
                raise RoadError("the tab strip's pixels could not be read: " + done.stdout)
            strip = Ppm(out)
            dark = sum(n for c, n in strip.colours().items() if max(c) < 96)
            if dark < 40:
                raise RoadError("the tab strip is not drawn on the %s page" % tab)
        log("Quake Object Properties: Attributes, Object, Attributes each show their page")
        self.s.keys("Escape")
        wait_for("the dialog to close", lambda: not any(
            w.visible for w in self.s.describe(caption="Quake Object Properties")), 20)

    def run(self):
        drive(self, [self.start, self.new_document, self.draw_a_box, self.quake_tabs, self.activate_walk, self.save_quit_reopen, self.maximize_and_edit_menu])


def main():
    return road_main(LayoutRoad, "the layout's road is open")


if __name__ == "__main__":
    sys.exit(main())
