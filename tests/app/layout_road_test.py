#!/usr/bin/env python3
"""The layout of MZW.exe's windows as a mapper meets it, driven with X mouse and keys (xdotool) on
the test's Xvfb server; the probe only reads windows and pixels.

The road: the first document and File > New, whose Top view and walk window stand clear of the
side bar, and whose side bar shows the gallery under the highlighted Gallery tab; a box drawn in
the Top view (see the last step) and the walk window activated, the tools palette showing the
walk palettes with no old buttons behind them; Save As, quit, start again and File > Open (its
dialog in front of the side bar), and every window stands where it was saved, clear of the side
bar, the tools palette in the palette area left of the document area; the frame maximized and the
Edit menu opened and closed, and the tools palette still above the side bar; a Quake Export, after
which the side bar shows what its highlighted tab names; the windows tiled in the maximized frame,
filling its client with no band under them, and saved, quit, start again and Open: the frame is
maximized again with every window where it was saved and the tools palette brought onto the
screen just right of the side bar, which it does not cover; the first document opened into that
maximized frame, which stays so where it was, at the screen's top, its windows where they were in
the frame, and active: Ctrl+W with no click first closes the document, and the frame shows no
document: the start-up frame's caption and the information bar along its bottom; the document
opened again, the Textures tab, and the frame restored, and the Textures bar fills the side bar of
the smaller frame; File > Close (Ctrl+W) once more.  Before the first save, Quake Object Properties' tabs
Attributes, Object, Attributes each show their own page, the tab strip drawn, and as it closes
Alt+W opens the Window menu with no click first.

Every wait is bounded; a failed read is a failure, never taken as black.

  layout_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (drive, road_main, FRAME, FRAME_UNTITLED, PANE, WINDOID, Ppm,  # noqa: E402
                                   Road, RoadError, log, parse_report, wait_for, windows_path)

SIDE_BAR = ("3-D Galleries", "2-D Galleries", "Textures")
VIEWS = ("Top View", "Walk Window")
# The tabs over the side bar, "Gallery" then "Textures": the middle of each in the strip's row.
TAB_MIDDLES = {"Gallery": 25, "Textures": 85}


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class LayoutRoad(Road):
    def __init__(self, args):
        args.bspcheck = ""
        args.engine_data = ""
        super().__init__(args)
        self.document = os.path.join(self.work, "layout.mzw")
        self.maximized_document = os.path.join(self.work, "tiled.mzw")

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
        the side bar (its caption can be seen) and within the frame.  (The client's left edge
        lies under the bar's one-pixel border, where a tiled window starts.)"""
        def settled():
            frames, client = self.view_frames()
            side = self.side_bar()
            if len(frames) != len(VIEWS) or not client:
                return None
            for caption, rect in frames.items():
                if (rect[0] < side[2] - 1 or rect[0] < client[0] or rect[1] < client[1]
                        or rect[2] > client[2] or rect[3] > client[3]):
                    return None
            return frames
        try:
            return wait_for("the windows clear of the side bar", settled, timeout=10)
        except RoadError:
            raise RoadError("a window does not stand whole in the client, right of the side bar: "
                            "%s, side bar %s"
                            % (self.view_frames(), self.side_bar()))

    def frame_client(self):
        """The frame's client area on the screen (below its caption and menu bar)."""
        frame = next(w for w in self.s.describe(self.caption) if w.cls == "Torvex:DocProc")
        left, top, right, bottom = frame.rect
        width = frame.client[2] - frame.client[0]
        height = frame.client[3] - frame.client[1]
        border = (right - left - width) // 2
        return (left + border, bottom - border - height, right - border, bottom - border)

    def content_of(self, handle):
        """A windoid's client area on the screen: its rectangle less its border and caption."""
        window = parse_report(self.s.probe("show", "--handle", handle).stdout)[0]
        left, top, right, bottom = window.rect
        width = window.client[2] - window.client[0]
        height = window.client[3] - window.client[1]
        border = (right - left - width) // 2
        return (left + border, bottom - border - height, left + border + width, bottom - border)

    def palette_in_palette_area(self, when):
        """The tools palette stands where the frame's palette area is: left of the document area,
        15 pixels down from its top (within the border); or, when that area lies off the
        screen's left edge, as for a maximized frame, whole on the screen just right of the side
        bar, which it does not cover, below the frame's menu bar.  (Its small caption and the
        frame it is measured with leave its client area a few pixels off the area's top.)"""
        client = self.frame_client()
        area_left = client[0] - 69 + 1
        area_top = client[1] + 15 + 1
        width, height = self.screen_size()

        def placed():
            entry, handle = self.tools_palette_entry()
            content = self.content_of(handle)
            if area_left >= 5:
                return content[0] == area_left and abs(content[1] - area_top) <= 6
            side = self.side_bar()
            return (not overlaps(entry, side) and side[2] <= entry[0] <= side[2] + 10
                    and client[1] <= entry[1] and entry[2] <= width and entry[3] <= height)
        try:
            wait_for("the tools palette in the palette area", placed, timeout=6)
        except RoadError:
            raise RoadError("%s: the tools palette stands at %s (its client area at %s), not in "
                            "the palette area at %s of the frame's client area %s beside the side "
                            "bar %s" % (
                                when, self.tools_palette_entry()[0],
                                self.content_of(self.tools_palette_entry()[1])[:2],
                                (area_left, area_top), client, self.side_bar()))
        log("%s: the tools palette stands in the palette area" % when)

    def screen_size(self):
        """The Wine desktop's width and height."""
        if not hasattr(self, "_screen"):
            done = subprocess.run(["xdotool", "search", "--name", "Wine desktop"],
                                  stdout=subprocess.PIPE, text=True)
            ids = done.stdout.split()
            if not ids:
                raise RoadError("the Wine desktop is not found")
            done = subprocess.run(["xdotool", "getwindowgeometry", ids[0]],
                                  stdout=subprocess.PIPE, text=True)
            m = re.search(r"Geometry: (\d+)x(\d+)", done.stdout)
            if not m:
                raise RoadError("the Wine desktop's size could not be read: " + done.stdout)
            self._screen = (int(m.group(1)), int(m.group(2)))
        return self._screen

    def current_tab(self, caption):
        """The tab that the strip heading a side-bar window highlights: the current tab is drawn
        over the strip's dark base line, which runs under every other tab."""
        seen = []

        def read():
            picture = self.s.pixels(caption, rect=(0, 0, 120, 22), name="strip.ppm")
            dark = lambda x, y: sum(picture.at(x, y)) < 200  # noqa: E731
            # The base line: the lowest row that is dark over a long run (a strip not drawn yet
            # reads as one colour).
            lines = [y for y in range(picture.height)
                     if 40 <= sum(dark(x, y) for x in range(picture.width)) < picture.width]
            if not lines:
                return None
            seen[:] = [tab for tab, x in TAB_MIDDLES.items() if not dark(x, lines[-1])]
            return seen[0] if len(seen) == 1 else None
        try:
            return wait_for("the tab strip over " + caption, read, timeout=6)
        except RoadError:
            raise RoadError("the strip over %s highlights %s" % (caption, seen or "no tab"))

    def side_bar_agrees(self, when):
        """The side bar shows one window, the gallery or the Textures bar, under the tab that its
        strip highlights; the name of that tab."""
        def one():
            shown = [caption for cls, caption, _, _ in self.listed()
                     if cls == WINDOID and caption in SIDE_BAR]
            return shown if len(shown) == 1 else None
        try:
            shown = wait_for("one window in the side bar", one, timeout=6)[0]
        except RoadError:
            raise RoadError("%s: the side bar shows %s" % (when, [
                caption for cls, caption, _, _ in self.listed() if caption in SIDE_BAR]))
        tab = self.current_tab(shown)
        if tab != ("Textures" if shown == "Textures" else "Gallery"):
            raise RoadError("%s: the side bar shows %s under the %s tab" % (when, shown, tab))
        log("%s: the side bar shows %s under the %s tab" % (when, shown, tab))
        return tab

    def maximized(self):
        return wait_for("the maximized frame", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if caption == self.caption and rect[0] <= 0 and rect[1] <= 0), None), 10)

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
        self.side_bar_agrees("File > New")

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
        self.saved_normal = (saved, self.p.frame(self.caption).rect)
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
        self.palette_in_palette_area("reopened")

    def maximize_and_edit_menu(self):
        # The frame's maximize button, the middle one of three at its top right.
        self.s.click(self.frame[2] - 34, self.frame[1] + 13)
        self.frame = self.maximized()
        self.maximized_frame = self.frame
        self.palette_above_side_bar("after the frame was maximized")
        # The Edit menu's title opens the menu; Escape closes it.
        self.s.click(self.frame[0] + 49, self.frame[1] + 34)
        self.s.wait_for_menu_keys("the Edit menu")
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
        # The frame is active again as the dialog closes: Alt+W opens its Window menu at once,
        # with no click first.
        self.window_menu_opens("Quake Object Properties closed")

    def focus_frame(self):
        """A click on the frame's caption: the menu keys go to the frame, not to a view."""
        self.s.click(self.frame[0] + 300, max(self.frame[1], 0) + 10)
        self.s.wait_for_keys(self.caption, "the frame", lambda report: report["active"] == (
            FRAME, self.caption))

    def quake_export(self):
        """File > Quake Export into a Quake folder of the test's, every alert of the compile
        answered; then the side bar shows what its tab names."""
        self.file_menu(["Up", "Up"], "Export Quake World")
        field = wait_for("the Quake Folder field", lambda: next(
            (w for w in self.s.describe(caption="Export Quake World") if w.cls == "Edit"),
            None), 10)
        self.s.click(*field.centre())
        self.s.keys("End", "shift+Home", "BackSpace")
        self.s.type(windows_path(self.quake))
        ok = next(w for w in self.s.describe(caption="Export Quake World")
                  if w.cls == "Button" and w.caption == "OK")
        self.s.click(*ok.centre())
        self.file_dialog("Export Quake Map File", self.map)

        def answered():
            """Presses the OK of the alert in front, if any; true once none came for a while."""
            for w in self.s.describe(caption="Torvex Mazewright"):
                if w.cls == "Button" and w.caption == "OK" and w.visible:
                    self.s.click(*w.centre())
                    self.quiet_since = time.monotonic()
                    return False
            return time.monotonic() - self.quiet_since > 6
        self.quiet_since = time.monotonic()
        wait_for("the export's end", answered, timeout=180, step=1.0)
        if not os.path.exists(self.map):
            raise RoadError("the export did not write " + self.map)
        self.side_bar_agrees("after a Quake Export")

    def save_maximized_and_reopen(self):
        """The windows tiled in the maximized frame and saved; after quitting and starting again
        the document reopens into a maximized frame with them where they were saved."""
        self.focus_frame()
        self.p.menu("w", "h")
        tiled = wait_for("the tiled windows", lambda: self.clear_of_side_bar(), timeout=10)
        self.tiled_fill_client()
        self.focus_frame()
        self.p.menu("f", "a")
        self.file_dialog("Save As", self.maximized_document)
        wait_for("the saved document", lambda: os.path.exists(self.maximized_document), 30)
        self.caption = wait_for("the frame's new caption", lambda: next(
            (c for _, c, _ in self.s.top_windows() if c.startswith("Torvex Mazewright - tiled")),
            None), 20)
        saved, _ = self.view_frames()
        log("saved maximized and tiled with %s" % saved)
        del tiled
        self.quit_and_restart()
        self.caption = FRAME_UNTITLED
        self.file_menu(["Down", "Down"], "Open")
        self.file_dialog("Open", self.maximized_document)
        self.caption = wait_for("the reopened document", lambda: next(
            (c for _, c, _ in self.s.top_windows() if c.startswith("Torvex Mazewright - tiled")),
            None), 30)
        try:
            self.frame = self.maximized()
        except RoadError:
            raise RoadError("the document saved maximized reopens in a frame at %s"
                            % (self.p.frame(self.caption).rect,))
        reopened = self.clear_of_side_bar()
        if reopened != saved:
            raise RoadError("the windows were saved maximized at %s and reopen at %s"
                            % (saved, reopened))
        log("reopened maximized: every window where it was saved")
        self.palette_in_palette_area("reopened maximized")

    def tiled_fill_client(self):
        """The windows tiled one above the other fill the MDI client to its bottom: no band is
        left under them."""
        def filled():
            frames, client = self.view_frames()
            if len(frames) != len(VIEWS) or not client:
                return None
            lowest = max(rect[3] for rect in frames.values())
            return (frames, client) if client[3] - 4 <= lowest <= client[3] else None
        try:
            wait_for("the tiled windows to fill the client", filled, timeout=6)
        except RoadError:
            frames, client = self.view_frames()
            raise RoadError("the tiled windows %s leave a band under them in the client %s"
                            % (frames, client))
        log("tiled: the windows fill the client to its bottom")

    def open_into_maximized_frame(self):
        """The document saved in the normal frame, opened into the maximized one: the frame stays
        maximized where it was, at the screen's top with its information bar whole on the
        screen, the windows keep their place in it, and the frame is active: Ctrl+W closes the
        document at once."""
        self.open_layout_maximized()
        height = self.screen_size()[1]
        if self.frame != self.maximized_frame:
            raise RoadError("the maximized frame stands at %s, not at %s where it was maximized"
                            % (self.frame, self.maximized_frame))
        if self.frame_client()[3] > height:
            raise RoadError("the maximized frame's client area %s runs below the screen's "
                            "bottom %d" % (self.frame_client(), height))
        log("opened into the maximized frame: it stays at %s" % (self.frame,))
        self.close_document(click=False)

    def open_layout_maximized(self):
        saved, saved_frame = self.saved_normal
        self.file_menu(["Down", "Down"], "Open")
        self.file_dialog("Open", self.document)
        self.caption = wait_for("the opened document", lambda: next(
            (c for _, c, _ in self.s.top_windows() if c.startswith("Torvex Mazewright - layout")),
            None), 30)
        try:
            self.frame = self.maximized()
        except RoadError:
            raise RoadError("opening a document un-maximized the frame: it stands at %s"
                            % (self.p.frame(self.caption).rect,))
        dx, dy = self.frame[0] - saved_frame[0], self.frame[1] - saved_frame[1]
        expected = {caption: (r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy)
                    for caption, r in saved.items()}
        opened = self.clear_of_side_bar()
        if opened != expected:
            raise RoadError("in the maximized frame the windows stand at %s, not at %s"
                            % (opened, expected))
        log("opened into the maximized frame: the windows keep their place in it")
        self.side_bar_agrees("opened into the maximized frame")

    def reopen_and_restore(self):
        """The document opened again into the maximized frame; the Textures tab, then the frame
        restored: the Textures bar follows the side bar."""
        self.open_layout_maximized()
        # The Textures tab, then the frame's restore button (the middle of three).
        gallery = self.side_bar()
        self.s.click(gallery[0] + TAB_MIDDLES["Textures"] + 4, gallery[1] + 10)
        wait_for("the Textures bar", lambda: any(
            caption == "Textures" for _, caption, _, _ in self.listed()), timeout=10)
        if self.side_bar_agrees("the Textures tab chosen") != "Textures":
            raise RoadError("the Textures tab does not bring the Textures bar")
        self.s.click(self.frame[2] - 34 - 4, self.frame[1] + 13 + 4)
        self.frame = wait_for("the restored frame", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if caption == self.caption and rect[0] > 0), None), 10)
        client = self.frame_client()

        def fits():
            bar = self.side_bar()
            return bar if bar[1] >= client[1] and bar[3] <= client[3] - 20 else None
        try:
            bar = wait_for("the Textures bar in the side bar", fits, timeout=6)
        except RoadError:
            raise RoadError("the Textures bar stands at %s, outside the restored frame's side "
                            "bar over %s" % (self.side_bar(), client))
        log("restored: the Textures bar %s fills the side bar of the frame %s" % (bar, client))

    def close_document(self, click=True):
        """File > Close (Ctrl+W): the frame shows no document, with the start-up frame's caption,
        its menus and the information bar along its bottom.  Without a click first, the keys go
        to the frame that is active."""
        if click:
            self.focus_frame()
        self.s.keys("ctrl+w")

        def closed():
            frames = [w for w in self.s.describe(cls="Torvex:DocProc") if w.depth == 0]
            return frames and not any(w.caption in VIEWS for w in self.s.describe(cls="MDIClient"))
        try:
            wait_for("the document to close", closed, timeout=20)
        except RoadError:
            raise RoadError("Ctrl+W%s left the document open: %s"
                            % ("" if click else " without a click", self.listed()))
        frames = [caption for cls, caption, _, _ in self.listed() if cls == "Torvex:DocProc"]
        if frames != [FRAME_UNTITLED]:
            raise RoadError("with no document the frame is captioned %s" % frames)
        self.caption = FRAME_UNTITLED
        client = self.frame_client()

        def info_bar():
            return next((rect for cls, caption, rect, _ in self.listed()
                         if cls == WINDOID and caption == "" and rect[3] - rect[1] <= 24
                         and rect[2] - rect[0] > 300), None)
        try:
            bar = wait_for("the information bar", info_bar, timeout=6)
        except RoadError:
            raise RoadError("with no document the frame has no information bar: %s"
                            % self.listed())
        if bar[3] > client[3] + 2 or bar[1] < client[3] - 24 or bar[0] > client[0] + 6:
            raise RoadError("the information bar stands at %s, not along the bottom of %s"
                            % (bar, client))
        log("closed: the frame %r keeps its information bar %s" % (self.caption, bar))

    def run(self):
        drive(self, [self.start, self.new_document, self.draw_a_box, self.quake_tabs,
                     self.activate_walk, self.save_quit_reopen, self.maximize_and_edit_menu,
                     self.quake_export, self.save_maximized_and_reopen,
                     self.open_into_maximized_frame, self.reopen_and_restore,
                     self.close_document])


def main():
    return road_main(LayoutRoad, "the layout's road is open")


if __name__ == "__main__":
    sys.exit(main())
