#!/usr/bin/env python3
"""A walk through a new document's lone box in MZW.exe, recorded and played back as a tour, driven
as a person drives it: X mouse and keys (xdotool) on the test's Xvfb server, the probe only to
read windows and pixels.

The road: a new document; in the Top view a box drawn with the box tool ahead of the observer;
Window > Walk.  A held arrow key turns the observer until the box has left the view: the view
then shows the background alone, no pixel of the frames drawn during the turn.  The walk
strip's Home button brings the first view back.  The record palette's Record, at once (no click
on the view) a walk with held arrow keys and a click on the walk strip's Up button, Stop, Home,
Play: the view moves through the recorded walk and comes to rest where the recording ended; Home
still goes home.  A second recording, a walk back from the box with a held key, plays back in
about the time it took.

  walk_tour_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import subprocess
import sys
import time

from first_level_road_test import (RoadSession, drive, road_main, changed_pixels,  # noqa: E402
                                   FRAME_UNTITLED, WALK, WINDOID, Ppm, RoadError, log, wait_for)

# The walk strip's buttons: up and Home.
UP = 9
HOME = 13
# The cross hair at the view's middle: 13 pixels each way, left out of the background checks.
CROSS_HAIR = 14


def lit(colour):
    """Anything but the background's black."""
    return max(colour) > 24


class Road(RoadSession):
    def __init__(self, args):
        super().__init__(args)
        self.view_rect = None

    # -- the walk window's parts --

    def view(self):
        """The walk view's picture as the X screen shows it: quick enough to catch a tour's
        views on their way (the view's place is found once)."""
        if not self.view_rect:
            view, _ = self.p.walk_panes(FRAME_UNTITLED)
            self.view_rect = view.rect
        left, top, right, bottom = self.view_rect
        out = os.path.join(self.work, "view.ppm")
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
            right - left, bottom - top, self.s.origin[0] + left, self.s.origin[1] + top),
            "-depth", "8", "ppm:" + out], check=True, timeout=30)
        return Ppm(out)

    def record_palette(self, mode):
        """The centre of the record palette's button for `mode`: the palette window's last two
        rows, record and stop above, play below."""
        palette = next((rect for cls, caption, rect in self.s.top_windows()
                        if cls == WINDOID and caption == ""
                        and rect[3] - rect[1] > 2 * (rect[2] - rect[0])), None)
        if not palette:
            raise RoadError("the walk window's palette is not shown")
        left, _, _, bottom = palette
        column, row = {"record": (0, 0), "stop": (1, 0), "play": (0, 1)}[mode]
        return left + 16 + 27 * column, bottom - 40 + 26 * row

    def hold(self, key, seconds):
        self.s.xdotool("keydown", key)
        time.sleep(seconds)
        self.s.xdotool("keyup", key)
        time.sleep(0.3)

    def lit_outside_cross_hair(self, picture):
        cx, cy = picture.width // 2, picture.height // 2
        return sum(1 for y in range(picture.height) for x in range(picture.width)
                   if (abs(x - cx) > CROSS_HAIR or abs(y - cy) > CROSS_HAIR)
                   and lit(picture.at(x, y)))

    def settled_view(self):
        """The view once two pictures in a row agree."""
        last = self.view()
        for _ in range(10):
            time.sleep(0.3)
            now = self.view()
            if changed_pixels(last, now) == 0:
                return now
            last = now
        raise RoadError("the walk view keeps changing")

    def go_home(self, home, when):
        """The strip's Home, and the view as it was at the start."""
        self.s.click(*self.p.walk_strip_button(FRAME_UNTITLED, HOME))
        wait_for("the walk view at home " + when,
                 lambda: changed_pixels(home, self.view()) == 0, 10)
        log("Home went home " + when)

    # -- 1. a box ahead of the observer, and the walk window --

    def start(self):
        self.s.start()
        self.p.frame(FRAME_UNTITLED)
        self.s.find_origin()
        top = self.p.view_pane(FRAME_UNTITLED, "Top View")
        # A new Top view shows half a pixel an inch with the origin, where the observer stands
        # looking north, at its middle: a box 8 feet wide, 10 to 14 feet ahead.
        x0, y0 = top.rect[0], top.rect[1]
        cx, cy = (top.rect[2] - x0) // 2, (top.rect[3] - y0) // 2
        self.s.click(*self.p.tool_button(4, 0))
        self.s.drag((x0 + cx - 24, y0 + cy - 84), (x0 + cx + 24, y0 + cy - 60))
        for _ in range(4):
            self.p.menu("w", "w")
            try:
                walk = self.p.child(FRAME_UNTITLED, WALK)
                break
            except RoadError:
                self.s.keys("Escape", "Escape")
        else:
            raise RoadError("Window > Walk shows no walk window")
        self.s.click(walk.rect[0] + 120, walk.rect[1] + 10)  # its caption: the window is active
        self.home = self.settled_view()
        if self.lit_outside_cross_hair(self.home) < 500:
            raise RoadError("the walk view does not show the box ahead")
        log("the walk view shows the box")

    # -- 2. a turn beside the box leaves nothing of its frames --

    def turn_away(self):
        view, _ = self.p.walk_panes(FRAME_UNTITLED)
        self.s.click((view.rect[0] + view.rect[2]) // 2, (view.rect[1] + view.rect[3]) // 2)
        self.hold("Left", 1.5)
        turned = self.settled_view()
        left = self.lit_outside_cross_hair(turned)
        if left:
            raise RoadError("%d pixels of the view keep frames drawn during the turn" % left)
        log("after the turn the view shows the background alone")
        self.go_home(self.home, "after the turn")

    # -- 3. a recorded walk played back as a tour --

    def record_walk(self):
        # Right after the click on Record, with no click on the view, the arrow keys walk.
        self.s.click(*self.record_palette("record"))
        # Towards the box, back past where the walk began, a turn to the right with the key,
        # then up with a click on the strip: the box stays in sight, and every step of the walk
        # shows a view of its own.  The tour plays at the pace of the recording, so the walk
        # lasts long enough for the road to see it on the way.
        self.hold("Up", 0.3)
        self.hold("Down", 1.5)
        self.hold("Right", 0.5)
        walked = changed_pixels(self.home, self.settled_view())
        if walked < 1000:
            raise RoadError("the arrow keys right after Record moved the view little (%d pixels "
                            "changed)" % walked)
        self.s.click(*self.p.walk_strip_button(FRAME_UNTITLED, UP))
        self.end = self.settled_view()
        self.s.click(*self.record_palette("stop"))
        if changed_pixels(self.home, self.end) < 1000:
            raise RoadError("the recorded walk changed the view too little")
        log("walk recorded")
        self.go_home(self.home, "after the recording")

    def play(self):
        self.s.click(*self.record_palette("play"))
        # The pictures on the way, neither the first view nor the last.
        between = set()
        deadline = time.monotonic() + 30
        shown = None
        while time.monotonic() < deadline:
            shown = self.view()
            if changed_pixels(self.end, shown) == 0:
                break
            if changed_pixels(self.home, shown) != 0:
                between.add(shown.pixels)
        else:
            raise RoadError("the tour did not come to rest where the recording ended (%d "
                            "pixels differ)" % changed_pixels(self.end, shown))
        if len(between) < 2:
            raise RoadError("the view did not move during the tour (%d views on the way)"
                            % len(between))
        time.sleep(1.0)
        if changed_pixels(self.end, self.view()) != 0:
            raise RoadError("the view moved on after the tour's last viewpoint")
        log("the tour showed %d views on its way and ended where the recording did"
            % len(between))
        self.go_home(self.home, "after the tour")

    # -- 4. a tour plays at the pace it was recorded --

    def tour_pace(self):
        self.s.click(*self.record_palette("record"))
        view, _ = self.p.walk_panes(FRAME_UNTITLED)
        self.s.click((view.rect[0] + view.rect[2]) // 2, (view.rect[1] + view.rect[3]) // 2)
        # Back from the box: every step of the walk shows a smaller box, to the last.
        held = 1.5
        self.hold("Down", held)
        end = self.settled_view()
        self.s.click(*self.record_palette("stop"))
        self.go_home(self.home, "before the paced tour")
        self.s.click(*self.record_palette("play"))
        began = time.monotonic()
        while changed_pixels(end, self.view()) != 0:
            if time.monotonic() - began > 30:
                raise RoadError("the paced tour did not come to rest where its recording ended")
        took = time.monotonic() - began
        # Generous bounds: a tour of one viewpoint per tick of the program's timer took several
        # times as long as its recording; one that jumped to its end would take no time at all.
        if not held * 0.4 <= took <= held * 2 + 0.5:
            raise RoadError("a walk recorded in %.1f s played back in %.1f s" % (held, took))
        log("a walk recorded in %.1f s played back in %.1f s" % (held, took))
        self.go_home(self.home, "after the paced tour")

    def run(self):
        drive(self, [self.start, self.turn_away, self.record_walk, self.play, self.tour_pace])


def main():
    return road_main(Road, "the walk tour road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
