#!/usr/bin/env python3
"""How MZW.exe ends and takes its frame's keys at start-up and with no document, driven as a
person drives it: X keys and mouse (xdotool) on the test's Xvfb server, the probe only to read
windows and where the keys go.

The road: five starts, each with Alt+F4 pressed (no click first) at a moment after the frame
shows, the moments spread over its first three seconds while the galleries load behind their
"Reading ..." windows: each time the program ends by itself, with no hand to help it.  Then a
start, File > Close, which leaves the frame with no document, and Ctrl+N with no click: a new
untitled document opens.  Last, Edit > Preferences..., the Rendering tab, a choice from its
Shading list and, with no click between, Alt+F4: the dialog closes as Cancel closes it, and the
setting is the one it was.

Every wait is bounded and waits for a window, a process or where the keys go.

  start_end_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (drive, road_main, changed_pixels, FRAME_UNTITLED,  # noqa: E402
                                   RoadError, RoadSession, log, wait_for)

FRAME_CLASS = "Torvex:DocProc"
PREFERENCES = "Preferences"
# The moments of Alt+F4 after the frame shows: one at random in each band, in seconds.
ALT_F4_BANDS = ((0.0, 0.6), (0.6, 1.2), (1.2, 1.8), (1.8, 2.4), (2.4, 3.0))
# How long a program asked to end may take: the gallery being read finishes first.
END_BOUND = 45
FILE_TITLE, EDIT_TITLE = 17, 50  # the menu titles' x on the frame's menu bar


class StartEndRoad(RoadSession):
    def frame_shown(self):
        """The rectangle of the program's visible frame window, or None."""
        return next((rect for cls, _, rect in self.s.top_windows() if cls == FRAME_CLASS), None)

    def start_program(self):
        self.s.start()
        self.frame = wait_for("the frame", self.frame_shown, 60, step=0.05)
        self.s.find_origin()

    def open_menu(self, title_x, what):
        """A click on a menu title of the frame's menu bar; again while the program still starts
        and takes no input, until the menu shows."""
        for _ in range(6):
            self.s.click(self.frame[0] + title_x, self.frame[1] + 34)
            try:
                return wait_for("the %s menu" % what, lambda: any(
                    cls == "#32768" for cls, _, _ in self.s.top_windows()), 10)
            except RoadError:
                self.s.keys("Escape", "Escape")
        raise RoadError("the %s menu does not open" % what)

    def where_keys_go(self):
        report = self.s.keys_report(FRAME_UNTITLED)
        if not report:
            return "(no keys report)"
        return ", ".join("%s %s" % (k, report.get(k)) for k in ("active", "focus", "foreground"))

    # -- 1. Alt+F4 in the first seconds --

    def alt_f4_at_start(self):
        moments = [random.uniform(*band) for band in ALT_F4_BANDS]
        for moment in moments:
            self.s.start()
            wait_for("the frame", self.frame_shown, 60, step=0.05)
            shown = time.monotonic()
            time.sleep(max(0.0, moment - (time.monotonic() - shown)))
            pressed = time.monotonic() - shown
            self.s.keys("alt+F4")
            windows = sorted({caption for _, caption, _ in self.s.top_windows() if caption})
            try:
                wait_for("the program to end", lambda: not self.s.running(), END_BOUND,
                         step=0.25)
            except RoadError:
                keys = self.where_keys_go()
                self.s.stop()
                raise RoadError("Alt+F4 %.2f s after the frame showed (windows %s) did not end "
                                "the program within %d s; the keys go to %s"
                                % (pressed, windows, END_BOUND, keys))
            self.s.program = None
            log("Alt+F4 %.2f s after the frame showed (windows %s): the program ended"
                % (pressed, windows))

    # -- 2. Ctrl+N in the frame with no document --

    def views(self):
        return [w.caption for w in self.s.describe(cls="MDIClient") if w.visible]

    def ctrl_n_after_close(self):
        self.start_program()
        wait_for("the first document's Top view", lambda: "Top View" in self.views(), 60)
        # A click in the Top view gives it the keys, as work in it does; the close takes them.
        pane = self.p.view_pane(FRAME_UNTITLED, "Top View")
        self.s.click(pane.rect[0] + 40, pane.rect[1] + 40)
        self.s.wait_for_keys(FRAME_UNTITLED, "the Top view", lambda r: r.get("mdi-active") and
                             r["mdi-active"][1] == "Top View")
        self.open_menu(FILE_TITLE, "File")
        self.s.keys("Down", "Down", "Down", "Return")
        wait_for("the document to close", lambda: "Top View" not in self.views(), 20)
        self.s.wait_for_keys(FRAME_UNTITLED, "the frame with no document",
                             lambda r: r.get("active") and r["active"][0] == FRAME_CLASS
                             and not r.get("menu-mode"))
        self.s.keys("ctrl+n")
        try:
            wait_for("a new document", lambda: "Top View" in self.views(), 20)
        except RoadError:
            raise RoadError("Ctrl+N in the frame File > Close left with no document opens "
                            "none; the keys go to %s" % self.where_keys_go())
        log("Ctrl+N in the frame with no document opens a new one")

    # -- 3. Alt+F4 on Preferences after a Shading choice --

    def preferences(self):
        return next((w for w in self.s.describe(caption=PREFERENCES) if w.visible), None)

    def shading_combo(self):
        """The Shading list: the first combo box of the Rendering page."""
        return next((w for w in self.s.describe(caption=PREFERENCES)
                     if w.cls == "ComboBox" and w.visible), None)

    def open_rendering_page(self):
        """Edit > Preferences... from the menu bar, then its Rendering tab."""
        self.open_menu(EDIT_TITLE, "Edit")
        self.s.keys("Up", "Return")
        dialog = wait_for("the Preferences dialog", self.preferences, 20)
        self.s.click(dialog.rect[0] + 110, dialog.rect[1] + 40)
        return wait_for("the Shading list", self.shading_combo, 10)

    def combo_picture(self, combo):
        return self.s.screen_pixels(PREFERENCES, combo.rect)

    def alt_f4_on_preferences(self):
        combo = self.open_rendering_page()
        before = self.combo_picture(combo)
        self.s.click(*combo.centre())
        wait_for("the Shading list's drop-down", lambda: any(
            cls == "ComboLBox" for cls, _, _ in self.s.top_windows()), 10)
        self.s.keys("Down", "Return")
        wait_for("the drop-down to close", lambda: not any(
            cls == "ComboLBox" for cls, _, _ in self.s.top_windows()), 10)
        self.s.wait_for_keys(PREFERENCES, "the Shading list",
                             lambda r: r.get("focus") and r["focus"][0] == "ComboBox")
        if changed_pixels(before, self.combo_picture(combo)) < 20:
            raise RoadError("the Shading list shows no new choice")
        self.s.keys("alt+F4")
        try:
            wait_for("Preferences to close", lambda: self.preferences() is None, 10)
        except RoadError:
            raise RoadError("Alt+F4 on Preferences after a choice from its Shading list leaves "
                            "it open; the keys go to %s" % self.s.keys_report(PREFERENCES))
        combo = self.open_rendering_page()
        changed = changed_pixels(before, self.combo_picture(combo))
        self.s.keys("Escape")
        wait_for("Preferences to close", lambda: self.preferences() is None, 10)
        if changed > 4:
            raise RoadError("Alt+F4 on Preferences kept the Shading choice (%d pixels of the "
                            "list differ from before it)" % changed)
        log("Alt+F4 on Preferences after a Shading choice closes it as Cancel does")

    def run(self):
        drive(self, [self.alt_f4_at_start, self.ctrl_n_after_close, self.alt_f4_on_preferences])


def main():
    return road_main(StartEndRoad, "the start and end road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
