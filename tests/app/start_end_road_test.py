#!/usr/bin/env python3
"""How MZW.exe ends and takes its frame's keys at start-up and with no document, driven as a
person drives it: X keys and mouse (xdotool) on the test's Xvfb server, the probe only to read
windows and where the keys go.

The road starts the program with galleries made large in its own gallery folders (their items
many times over), so that the start is slow: the start-up card stands for a few seconds, then
the frame shows and its 2-D and 3-D galleries load for several seconds more behind their
progress windows.  First, three starts with Alt+F4 pressed on the start-up card: each time the
program ends by itself with exit status 0, with no frame left standing.  Then a start with a lone
Shift pressed and let go on the card: the card stands on, and the next key ends it before its
time.  Then six starts, each with Alt+F4 pressed
(no click first) at a moment after the frame shows, the moments spread over the loads: while
the palettes come up and take the keys, under the first load's progress window, between the two
loads (the keys on a view of the frame, then of the disabled frame), under the second: each time
the program ends by itself, with no hand to help it.  Then, with the galleries as they ship, a
start, a box drawn in the Top view and nudged twice with the arrow keys (Edit > Undo stands
enabled), File > Close answered No, which leaves the frame with no document, and Ctrl+N with no
click: a new untitled document opens, its Edit > Undo greyed, and Ctrl+Z in it leaves the program
running (the closed document's undo step went with it).  Then About chosen with the keys (Alt+A, Return): the About window stands
after Return's release, and after a lone Shift, and Escape ends it.  Last, Edit > Preferences..., the Rendering tab, a choice from its
Shading list and, with no click between, Alt+F4: the dialog closes as Cancel closes it, and the
setting is the one it was.

Every wait is bounded and waits for a window, a process or where the keys go.

  start_end_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import random
import shutil
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (drive, road_main, changed_pixels, FRAME_UNTITLED,  # noqa: E402
                                   WINDOID, RoadError, RoadSession, log, wait_for)

FRAME_CLASS = "Torvex:DocProc"
PREFERENCES = "Preferences"
# The start-up card's caption (the progress windows of the loads after it bear it too).
CARD_CAPTION = "Torvex Mazewright"
# The moments of Alt+F4 after the card is seen, one at random in each band, in seconds: the card
# stands for 5.76 s from its showing, and seeing it takes the probe a while.
CARD_BANDS = ((0.0, 0.5), (0.5, 1.0), (1.0, 1.5))
# How long the start-up card stands by itself, from its showing.
CARD_SECONDS = 5.76
# How long a showing may take to see a key: it looks at its queue every 16 ms.
KEY_SEEN = 0.8
# The moments of Alt+F4 after the frame shows: one at random in each band, in seconds.  With the
# galleries GALLERY_COPIES times over, the palettes have the keys for the first half second or
# so, then the 2-D gallery loads for some 4 s and the 3-D one for some 6 s (less on an idle
# machine).
ALT_F4_BANDS = ((0.0, 0.5), (0.5, 1.5), (1.5, 3.0), (3.0, 5.0), (5.0, 7.0), (7.0, 9.0))
GALLERY_COPIES = 300
GALLERY_FOLDERS = ("2GALLERY", "3GALLERY")
GALLERY_NAME = "ROOMSNHALLS.SLB"
# How long a program asked to end may take: the gallery being read finishes first.
END_BOUND = 45
FILE_TITLE, EDIT_TITLE = 17, 50  # the menu titles' x on the frame's menu bar


def repeat_library_items(path, copies):
    """Writes the object library at `path` with its items `copies` times over: a 'CAT ' 'KCLP'
    container of 'FORM' items (big-endian lengths), whose items follow one another whole."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"CAT " or data[8:12] != b"KCLP":
        raise RoadError("%s is no object library" % path)
    items = data[12:8 + struct.unpack(">I", data[4:8])[0]] * copies
    with open(path, "wb") as f:
        f.write(b"CAT " + struct.pack(">I", 4 + len(items)) + b"KCLP" + items)


class StartEndRoad(RoadSession):
    def prepare(self):
        """The program's folder with its galleries many times over, the shipped ones kept aside
        for the steps that do not start slowly."""
        super().prepare()
        program = os.path.dirname(self.args.program)
        self.galleries = [os.path.join(program, folder, GALLERY_NAME)
                          for folder in GALLERY_FOLDERS]
        for path in self.galleries:
            shutil.copyfile(path, path + ".shipped")
            repeat_library_items(path, GALLERY_COPIES)

    def ship_galleries(self):
        for path in self.galleries:
            shutil.copyfile(path + ".shipped", path)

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

    # -- 1. Alt+F4 on the start-up card --

    def card_shown(self):
        """The start-up card's rectangle while it shows and no frame does yet, else None."""
        windows = self.s.top_windows()
        if any(cls == FRAME_CLASS for cls, _, _ in windows):
            return None
        return next((rect for cls, caption, rect in windows
                     if cls == WINDOID and caption == CARD_CAPTION), None)

    def alt_f4_on_card(self):
        for band in CARD_BANDS:
            self.s.start()
            wait_for("the start-up card", self.card_shown, 60, step=0.05)
            seen = time.monotonic()
            time.sleep(max(0.0, random.uniform(*band) - (time.monotonic() - seen)))
            pressed = time.monotonic() - seen
            self.s.keys("alt+F4")
            try:
                wait_for("the program to end", lambda: not self.s.running(), END_BOUND,
                         step=0.25)
            except RoadError:
                windows = sorted({"%s %s" % (cls, caption)
                                  for cls, caption, _ in self.s.top_windows()})
                keys = self.where_keys_go()
                self.s.stop()
                raise RoadError("Alt+F4 %.2f s after the start-up card was seen did not end the "
                                "program within %d s: it went on to %s; the keys go to %s"
                                % (pressed, END_BOUND, windows, keys))
            status = self.s.program.returncode
            self.s.program = None
            if status != 0:
                raise RoadError("Alt+F4 %.2f s after the start-up card was seen ended the program "
                                "with exit status %s, not 0" % (pressed, status))
            log("Alt+F4 %.2f s after the start-up card was seen: the program ended (status 0)"
                % pressed)

    # -- 1b. a lone Shift on the start-up card --

    def learn_card(self):
        """Where the start-up card shows and what it shows, from a start seen through the
        probe: later starts watch that rectangle of the X screen, which is read much faster
        than the probe reads windows, so that the card's own time ends nothing unseen."""
        self.s.start()
        rect = wait_for("the start-up card", self.card_shown, 60, step=0.05)
        self.s.find_origin()
        self.card_rect = rect
        self.card_picture = self.screen_grab(rect, "card.ppm")
        self.s.stop()
        if not self.card_on_screen(self.card_picture):
            raise RoadError("the start-up card's picture could not be read from the screen")

    def card_on_screen(self, grab=None):
        """Whether the card's rectangle shows the card as it was learnt (most of its pixels)."""
        grab = grab or self.screen_grab(self.card_rect, "card-now.ppm")
        if (grab.width, grab.height) != (self.card_picture.width, self.card_picture.height):
            return False
        return changed_pixels(self.card_picture, grab) * 10 < grab.width * grab.height

    def look_at_card(self):
        """When the look began, whether the card showed and when the look ended."""
        began = time.monotonic()
        shown = self.card_on_screen()
        return began, shown, time.monotonic()

    def start_and_see_card(self):
        """Starts the program and watches for its start-up card; answers the moment before which
        it had not shown (when the last look that did not see it began): the card ends by
        itself no sooner than CARD_SECONDS after it."""
        not_before = time.monotonic()
        deadline = not_before + 60
        self.s.start()
        while True:
            began, shown, _ = self.look_at_card()
            if shown:
                return not_before
            if began > deadline:
                raise RoadError("timed out waiting for the start-up card")
            not_before = began
            time.sleep(0.02)

    def lone_shift_keeps_card(self):
        """A lone Shift pressed and let go on the card leaves it standing; a key pressed then ends
        it.  A start where the card's own time could have ended it proves nothing and is taken
        again."""
        self.learn_card()
        for attempt in range(1, 4):
            own_end = self.start_and_see_card() + CARD_SECONDS
            self.s.keys("shift")
            time.sleep(KEY_SEEN)
            _, shown, looked = self.look_at_card()
            if not shown and looked < own_end:
                raise RoadError("a lone Shift ended the start-up card (gone %.2f s before its "
                                "time)" % (own_end - looked))
            if shown:
                self.s.keys("space")
                pressed = time.monotonic()
                while True:
                    began, shown, looked = self.look_at_card()
                    if not shown:
                        break
                    if began > pressed + 2 * KEY_SEEN and looked < own_end:
                        raise RoadError("the start-up card stood %.2f s after a key was pressed "
                                        "on it" % (began - pressed))
                    if began > pressed + END_BOUND:
                        raise RoadError("the start-up card never ended")
                    time.sleep(0.02)
                self.s.stop()
                if looked < own_end:
                    log("a lone Shift on the start-up card left it standing; a key ended it %.2f s "
                        "before its time" % (own_end - looked))
                    return
                log("start %d: the card ended when its own time could end it: taken again"
                    % attempt)
            else:
                self.s.stop()
                log("start %d: the card was gone when its own time could end it: taken again"
                    % attempt)
        raise RoadError("in three starts no lone Shift and key came on the start-up card before "
                        "its own time")

    # -- 2. Alt+F4 in the first seconds after the frame shows --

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

    # -- 3. Ctrl+N in the frame with no document --

    def views(self):
        return [w.caption for w in self.s.describe(cls="MDIClient") if w.visible]

    def undo_greyed(self):
        """Whether the Edit menu's Undo item, its first row, is greyed, read from the screen while
        the menu is open (the frame sets the items' states as it opens; the probe cannot read
        another program's menus under Wine): black text where it is enabled, grey text and no
        black where it is greyed.  The menu is closed again."""
        self.open_menu(EDIT_TITLE, "Edit")
        try:
            left, top, right, _ = next(rect for cls, _, rect in self.s.top_windows()
                                       if cls == "#32768")
            row = self.screen_grab((left + 3, top + 3, right - 3, top + 19), "undo-row.ppm")
        finally:
            self.s.keys("Escape", "Escape")
            wait_for("the Edit menu to close", lambda: not any(
                cls == "#32768" for cls, _, _ in self.s.top_windows()), 10)
        black = grey = 0
        for colour, count in row.colours().items():
            if max(colour) < 48:
                black += count
            elif 96 <= min(colour) and max(colour) <= 176 and max(colour) - min(colour) < 16:
                grey += count
        if black >= 10:
            return False
        if grey >= 10:
            return True
        raise RoadError("the Edit menu's Undo row shows neither black nor grey text (%d black, "
                        "%d grey pixels)" % (black, grey))

    def answer_no(self):
        """Clicks the No of a question about the changes, when one shows."""
        no = next((w for w in self.s.describe(caption=CARD_CAPTION)
                   if w.cls == "Button" and w.caption == "&No"), None)
        if no:
            self.s.click(*no.centre())

    def ctrl_n_after_close(self):
        self.ship_galleries()
        self.start_program()
        wait_for("the first document's Top view", lambda: "Top View" in self.views(), 60)
        # A box drawn with the Rectangle tool and nudged twice: an edit to undo.  The work in
        # the Top view gives it the keys; the close takes them.
        pane = self.p.view_pane(FRAME_UNTITLED, "Top View")
        self.s.click(*self.p.tool_button(4, 0))
        self.s.drag((pane.rect[0] + 60, pane.rect[1] + 60),
                    (pane.rect[0] + 140, pane.rect[1] + 120))
        self.s.wait_for_keys(FRAME_UNTITLED, "the Top view", lambda r: r.get("mdi-active") and
                             r["mdi-active"][1] == "Top View")
        self.s.keys("Right", "Right")
        if self.undo_greyed():
            raise RoadError("Edit > Undo is greyed after a box was drawn and nudged")
        self.open_menu(FILE_TITLE, "File")
        self.s.keys("Down", "Down", "Down", "Return")

        def closed():
            self.answer_no()
            return "Top View" not in self.views()
        wait_for("the document to close", closed, 20, step=0.5)
        self.s.wait_for_keys(FRAME_UNTITLED, "the frame with no document",
                             lambda r: r.get("active") and r["active"][0] == FRAME_CLASS
                             and not r.get("menu-mode"))
        self.s.keys("ctrl+n")
        try:
            wait_for("a new document", lambda: "Top View" in self.views(), 20)
        except RoadError:
            raise RoadError("Ctrl+N in the frame File > Close left with no document opens "
                            "none; the keys go to %s" % self.where_keys_go())
        if not self.undo_greyed():
            raise RoadError("Edit > Undo stands enabled in the new document after File > Close "
                            "of an edited one")
        self.s.keys("ctrl+z")
        time.sleep(2.0)
        if not self.s.running():
            raise RoadError("Ctrl+Z in the new document after File > Close of an edited one "
                            "ended the program (status %s)" % self.s.program.returncode)
        log("Ctrl+N in the frame with no document opens a new one, its Edit > Undo greyed; "
            "Ctrl+Z leaves the program running")

    # -- 4. About chosen with the keys --

    def about_shown(self):
        """The About window's rectangle while it shows, else None."""
        return next((rect for cls, caption, rect in self.s.top_windows()
                     if cls == WINDOID and caption == CARD_CAPTION), None)

    def about_drawn(self):
        """Whether the About window shows its picture: many colours, none of them most of it."""
        picture = self.s.pixels(CARD_CAPTION, name="about.ppm")
        counts = picture.colours()
        return len(counts) > 50 and max(counts.values()) < picture.width * picture.height // 2

    def about_stands(self, after):
        if not self.about_shown():
            raise RoadError("the About window was gone %s" % after)
        if not self.about_drawn():
            raise RoadError("the About window showed no picture %s" % after)

    def about_with_keys(self):
        self.s.wait_for_keys(FRAME_UNTITLED, "the frame", lambda r: r.get("active") and
                             r["active"][0] == FRAME_CLASS and not r.get("menu-mode"))
        self.s.keys("alt+a")
        self.s.wait_for_menu_keys("the About menu")
        # Return held until the About window shows, then let go, as a slow hand does.
        self.s.xdotool("keydown", "Return")
        try:
            wait_for("the About window", self.about_shown, 20, step=0.05)
        except RoadError:
            raise RoadError("About chosen with Return was never seen while Return was held (its "
                            "repeats end it?)")
        finally:
            self.s.xdotool("keyup", "Return")
        time.sleep(1.0)
        self.about_stands("1 s after the release of the Return that chose it")
        self.s.keys("shift")
        time.sleep(1.0)
        self.about_stands("1 s after a lone Shift")
        self.s.keys("Escape")
        try:
            wait_for("the About window to end", lambda: self.about_shown() is None, 10)
        except RoadError:
            raise RoadError("Escape did not end the About window")
        log("About chosen with the keys stands after Return's release and a lone Shift; Escape "
            "ends it")

    # -- 5. Alt+F4 on Preferences after a Shading choice --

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
        drive(self, [self.alt_f4_on_card, self.lone_shift_keeps_card, self.alt_f4_at_start,
                     self.ctrl_n_after_close, self.about_with_keys, self.alt_f4_on_preferences])


def main():
    return road_main(StartEndRoad, "the start and end road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
