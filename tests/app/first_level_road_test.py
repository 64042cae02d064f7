#!/usr/bin/env python3
"""A mapper's first level in MZW.exe, driven as a person drives it: X mouse and keys (xdotool) on
the test's Xvfb server, the probe only to read windows and pixels.

The road: a new document whose rulers stand on the view's grid lines; in the Top view four walls of
a room deeper than the first depth of new boxes (10 feet) drawn with the box tool, a light and a
player start made with the Quake Object Properties dialog; the depth of new boxes set by dragging
the mark of the design box's range on the Top view's left ruler; in the Front view (the view-switch
strip turns the Top view into it) a floor and a ceiling drawn with the box tool, which close the
room; back in the Top view a texture from the Textures tab (Add Textures with the default texture
file) dropped on the selection; the walk window (Window > Walk shows it when hidden) and a walk in
with the arrow keys, where the walls show the texture's colours; Save As, quit, start again, Open,
and the room is there with its texture; File > Quake Export with Create BSP, light and visibility
into a Quake folder the test makes: the .MAP and the .bsp are written with no error alert, the
compile finds no leak, the .bsp holds light and visibility, bspcheck accepts it and, with the engine
data beside the project, the engine loads the level; "Remove Temporary Files" left nothing of the
compile beside the map; the side bar stays drawn while vis runs and the walk palette's last cell is
drawn after it. At the end a zoom redraws both rulers, whose labelled ticks stay on the grid lines.

Every wait is bounded and waits for a window or for pixels.  A failed read is a failure, never
taken as black.

  first_level_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe
                           --bspcheck bspcheck.exe --work FOLDER [--engine-data FOLDER]
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import time

# ---- plumbing ---------------------------------------------------------------------------------


class RoadError(Exception):
    pass


def log(text):
    print(text, flush=True)


def wait_for(what, predicate, timeout=60.0, step=0.2, looks=3):
    """The predicate's first true answer, polled until `timeout` seconds have passed and it was
    asked at least `looks` times: on a busy machine one look through the probe takes seconds,
    and a wait gives up on the program's state, never on a count of seconds alone."""
    deadline = time.monotonic() + timeout
    asked = 0
    while True:
        answer = predicate()
        asked += 1
        if answer:
            return answer
        if time.monotonic() > deadline and asked >= looks:
            raise RoadError("timed out waiting for " + what)
        time.sleep(step)


def settled(what, look, timeout=60.0):
    """What `look` gives once two looks in a row give the same pictures: the program has drawn
    what it was given to draw."""
    last = [look()]

    def same_again():
        now = look()
        same = now.pixels == last[0].pixels
        last[0] = now
        return now if same else None
    return wait_for(what + " to settle", same_again, timeout, step=0.1)


class Ppm:
    """A binary PPM (P6, 8 bits a channel) as the probe writes it."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise RoadError("not an 8-bit P6 picture: " + path)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:at + 1 + 3 * self.width * self.height]
        if len(self.pixels) != 3 * self.width * self.height:
            raise RoadError("a short picture: " + path)

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def colours(self):
        """How often each colour shows."""
        counts = {}
        for i in range(0, len(self.pixels), 3):
            c = bytes(self.pixels[i:i + 3])
            counts[c] = counts.get(c, 0) + 1
        return counts


class Window:
    """One window of a probe report: class, caption, screen rectangle, client size, depth."""

    def __init__(self, depth, cls, caption, visible, enabled=True):
        self.depth, self.cls, self.caption, self.visible = depth, cls, caption, visible
        self.enabled = enabled
        self.rect = None
        self.client = None
        self.menus = []

    def __repr__(self):
        return "%s %r %r %s" % (" " * self.depth, self.cls, self.caption, self.rect)

    def centre(self):
        left, top, right, bottom = self.rect
        return (left + right) // 2, (top + bottom) // 2


WINDOW_LINE = re.compile(r'^( *)window class="([^"]*)" caption="([^"]*)"(?: id=-?\d+)? '
                         r'visible=(\d) enabled=(\d)')
RECT_LINE = re.compile(r'^ *(rect|client) (-?\d+) (-?\d+) (-?\d+) (-?\d+)')


def parse_report(text):
    windows = []
    for line in text.splitlines():
        m = WINDOW_LINE.match(line)
        if m:
            windows.append(Window(len(m.group(1)), m.group(2), m.group(3), m.group(4) == "1",
                                  m.group(5) == "1"))
            continue
        m = RECT_LINE.match(line)
        if m and windows:
            values = tuple(int(v) for v in m.group(2, 3, 4, 5))
            if m.group(1) == "rect":
                windows[-1].rect = values
            else:
                windows[-1].client = values
    return windows


# The xdotool commands that give the program input, as the failure report lists them.
X_INPUT_COMMANDS = ("mousemove", "click", "mousedown", "mouseup", "key", "keydown", "keyup",
                    "type")


class Session:
    """MZW.exe under Wine, the probe, and X input into the Wine desktop."""

    def __init__(self, args):
        self.args = args
        self.program = None
        self.origin = None  # the Wine desktop's top-left corner on the X screen
        self.began = time.monotonic()
        # The last X inputs: (seconds since the road began, seconds xdotool took, its command).
        self.inputs = collections.deque(maxlen=40)

    # -- Windows side --

    def run_windows(self, *command, timeout=60):
        """A Windows program run to its end; its output goes through a file, since Wine's helper
        processes keep the handles they inherit (a pipe would not end with the program)."""
        out = os.path.join(self.args.work, "windows-output.txt")
        with open(out, "w") as sink:
            done = subprocess.run([self.args.emulator, *command], stdout=sink,
                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                  timeout=timeout)
        with open(out, errors="replace") as f:
            done.stdout = f.read()
        return done

    def probe(self, *arguments, timeout=60, runs=3):
        """The probe's answer.  Wine, on a busy machine, now and then fails to start a program
        (it ends at once with no output of its own) or keeps it from starting for minutes: a
        run that the probe never answered, its own words or a report, is logged and made again,
        up to `runs` runs of at most `timeout` seconds each."""
        for run in range(1, runs + 1):
            try:
                done = self.run_windows(self.args.probe, *arguments, timeout=timeout)
            except subprocess.TimeoutExpired:
                if run == runs:
                    raise
                log("the probe (%s) did not end within %d s; once more" % (" ".join(arguments),
                                                                          timeout))
                continue
            if probe_answered(done) or run == runs:
                return done
            log("the probe (%s) ended with status %d and no word of its own (%r); once more"
                % (" ".join(arguments), done.returncode, done.stdout.strip()[:200]))
        return done

    def keys_report(self, caption=None):
        """Where the keys of the thread of the window with that caption (None: of a frame) go,
        as the probe reads them: a dict of 'foreground', 'active', 'focus', 'capture' and
        'mdi-active' (each the named window's (class, caption), or None) and 'menu-mode' (a
        bool).  None when the probe could not read it."""
        done = self.probe("keys", *(["--caption", caption] if caption else ["--class", FRAME]))
        if done.returncode != 0:
            return None
        report = {}
        for line in done.stdout.splitlines():
            m = re.match(r'^(foreground|active|focus|capture|mdi-active) '
                         r'(?:class="([^"]*)" caption="([^"]*)"|none)', line)
            if m:
                report[m.group(1)] = (m.group(2), m.group(3)) if m.group(2) is not None else None
            m = re.match(r"^menu-mode (\d)", line)
            if m:
                report["menu-mode"] = m.group(1) == "1"
        return report if "active" in report else None

    def wait_for_keys(self, caption, what, predicate, timeout=30.0):
        """Waits until the keys report of the thread of the window with that caption satisfies
        `predicate` (given the report), so that keys pressed next reach where they should;
        raises RoadError naming `what` and the last report when they never do."""
        last = [None]

        def ready():
            last[0] = self.keys_report(caption)
            return last[0] is not None and predicate(last[0])
        try:
            wait_for(what, ready, timeout)
        except RoadError:
            raise RoadError("the keys never went to %s: %s" % (what, last[0]))
        return last[0]

    def wait_for_view_keys(self, frame_caption, view, timeout=30.0):
        """Waits until the keys go to the document window `view` of the frame with that
        caption: the frame is active, `view` is its active document window and holds the
        focus."""
        return self.wait_for_keys(frame_caption, "the " + view, lambda report: (
            report["active"] == (FRAME, frame_caption) and
            (report.get("mdi-active") or (None, None))[1] == view and
            report.get("focus") is not None and report["focus"][0] in (MDI_CHILD, PANE)),
            timeout)

    def wait_for_menu_keys(self, what, timeout=30.0):
        """Waits until an opened menu takes the keys: the program tracks a menu."""
        return self.wait_for_keys(None, what, lambda report: report.get("menu-mode"), timeout)

    def top_windows(self):
        """The visible top-level windows: (class, caption, rect)."""
        listed = self.probe("list").stdout
        found = []
        for line in listed.splitlines():
            m = re.match(r'^window class="([^"]*)" caption="([^"]*)" rect (-?\d+) (-?\d+) '
                         r'(-?\d+) (-?\d+)', line)
            if m:
                found.append((m.group(1), m.group(2), tuple(int(v) for v in m.group(3, 4, 5, 6))))
        return found

    def describe(self, caption=None, cls=None, wait=0):
        query = ["--caption", caption] if caption is not None else ["--class", cls]
        done = self.probe("show", *query, "--wait", str(wait))
        return parse_report(done.stdout) if done.returncode == 0 else []

    def wait_window(self, caption=None, cls=None, timeout=30.0):
        return wait_for("the window %s" % (caption or cls),
                        lambda: next((w for w in self.describe(caption, cls) if w.visible),
                                     None), timeout)

    def pixels(self, window_caption, rect=None, cls=None, name="shot.ppm"):
        out = os.path.join(self.args.work, name)
        if os.path.exists(out):
            os.remove(out)
        query = ["--caption", window_caption] if window_caption is not None else ["--class", cls]
        extra = ["--rect", ",".join(str(v) for v in rect)] if rect else []
        done = self.probe("pixels", *query, "--out", windows_path(out), *extra)
        if done.returncode != 0 or not os.path.exists(out):
            raise RoadError("the pixels could not be read (%d): %s" % (done.returncode,
                                                                      done.stdout))
        return Ppm(out)

    def screen_pixels(self, window_caption, rect):
        """The pixels of a screen rectangle inside the client area of the window with that
        caption (a window whose frame is as wide on the left, the right and the bottom)."""
        def shown():
            self.check_running()
            return next((w for w in self.describe(window_caption) if w.rect and w.client), None)
        window = wait_for("a client area of " + window_caption, shown, 60)
        left, top, right, bottom = window.rect
        width, height = window.client[2] - window.client[0], window.client[3] - window.client[1]
        border = (right - left - width) // 2
        cx, cy = left + border, bottom - border - height
        return self.pixels(window_caption, (rect[0] - cx, rect[1] - cy, rect[2] - cx,
                                            rect[3] - cy), name="part.ppm")

    # -- X side --

    def xdotool(self, *arguments):
        words = [str(a) for a in arguments]
        sent = time.monotonic()
        subprocess.run(["xdotool", *words], check=True, timeout=30)
        if words and words[0] in X_INPUT_COMMANDS:
            self.inputs.append((sent - self.began, time.monotonic() - sent, " ".join(words)))

    def failure_report(self):
        """What a broken step leaves for its reader: the last X inputs with their times, where
        the program's keys go and its shown top-level windows, each as the probe reads them."""
        lines = ["the last X inputs (seconds since the road began, +how long xdotool took;"
                 " screen coordinates, the desktop's corner at %s):" % (self.origin,)]
        lines += ["  %8.3f +%.3f  %s" % entry for entry in self.inputs]
        if not self.running():
            return lines + ["the program is not running"]
        for title, command in (("the keys of the frame's thread", ("keys", "--class", FRAME)),
                               ("the shown top-level windows, front first", ("list",))):
            try:
                done = self.probe(*command, timeout=30, runs=2)
                text = done.stdout.strip() or "(nothing; exit status %d)" % done.returncode
            except (OSError, subprocess.SubprocessError) as error:
                text = "(the probe failed: %s)" % error
            lines.append(title + " at %.3f:" % (time.monotonic() - self.began))
            lines += ["  " + line for line in text.splitlines()]
        return lines

    def find_origin(self):
        """Where the Wine desktop lies on the X screen."""
        def desktop():
            done = subprocess.run(["xdotool", "search", "--name", "Wine desktop"],
                                  stdout=subprocess.PIPE, text=True)
            ids = done.stdout.split()
            return ids[0] if ids else None
        window = wait_for("the Wine desktop", desktop, 30)
        done = subprocess.run(["xdotool", "getwindowgeometry", window], stdout=subprocess.PIPE,
                              text=True, check=True)
        m = re.search(r"Position: (-?\d+),(-?\d+)", done.stdout)
        self.origin = (int(m.group(1)), int(m.group(2))) if m else (0, 0)

    def move(self, x, y):
        self.xdotool("mousemove", "--sync", self.origin[0] + x, self.origin[1] + y)

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        time.sleep(0.05)
        self.xdotool("click", "--repeat", repeat, "--delay", 80, button)
        time.sleep(0.15)

    def drag(self, start, end, steps=8):
        self.move(*start)
        self.xdotool("mousedown", 1)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps,
                      start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.03)
        time.sleep(0.1)
        self.xdotool("mouseup", 1)
        time.sleep(0.2)

    def keys(self, *names, delay=60):
        self.xdotool("key", "--delay", delay, *names)
        time.sleep(0.15)

    def type(self, text):
        self.xdotool("type", "--delay", 30, text)
        time.sleep(0.15)

    # -- the program --

    def start(self, *arguments):
        self.program = subprocess.Popen([self.args.emulator, self.args.program, *arguments],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def running(self):
        return self.program is not None and self.program.poll() is None

    def check_running(self):
        """Raises RoadError when the program the road started has ended."""
        if self.program is not None and self.program.poll() is not None:
            raise RoadError("the program ended (status %d)" % self.program.returncode)

    def stop(self):
        if self.running():
            self.program.kill()
            self.program.wait(timeout=30)
        self.program = None


def probe_answered(done):
    """Whether the probe itself answered: a report (status 0), or its own words on why not
    ("probe: ..." or its usage)."""
    return done.returncode == 0 or "probe:" in done.stdout or "usage: probe" in done.stdout


def windows_path(path):
    """A Unix path as Wine reads it (drive Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# ---- the program's windows ---------------------------------------------------------------------

FRAME_UNTITLED = "Torvex Mazewright - Untitled"
FRAME = "Torvex:DocProc"
MDI_CHILD = "Torvex:WindowProc"
WINDOID = "Torvex:WindoidProc"
PANE = "Torvex:PaneProc"
WALK = "Walk Window"


class Program:
    """What the road reads of MZW.exe's windows."""

    def __init__(self, session):
        self.s = session

    def frame(self, caption):
        return self.s.wait_window(caption=caption, timeout=60)

    def child(self, frame_caption, caption):
        """A visible child window of the frame with that caption."""
        return wait_for("the window " + caption, lambda: next(
            (w for w in self.s.describe(frame_caption) if w.caption == caption and w.visible),
            None), 20)

    def view_pane(self, frame_caption, view_caption, timeout=60):
        """The drawing pane of a design view, its largest pane, once the view shows one."""
        def shown():
            self.s.check_running()
            return self.shown_view_pane(frame_caption, view_caption)
        return wait_for("a drawing pane in " + view_caption, shown, timeout)

    def shown_view_pane(self, frame_caption, view_caption):
        """The drawing pane of a design view as the frame shows it now, or None."""
        windows = self.s.describe(frame_caption)
        inside = False
        best = None
        depth = 0
        for w in windows:
            if w.caption == view_caption and w.cls == "Torvex:WindowProc":
                inside, depth = True, w.depth
                continue
            if inside and w.depth <= depth:
                break
            if inside and w.cls == PANE and w.visible:
                area = (w.rect[2] - w.rect[0]) * (w.rect[3] - w.rect[1])
                if not best or area > best[0]:
                    best = (area, w)
        return best[1] if best else None

    def view_strip(self, frame_caption, view_caption):
        """The view-switch strip over the drawing pane's lower left corner: Top, Front, Right."""
        pane = self.view_pane(frame_caption, view_caption)
        for w in self.s.describe(frame_caption):
            if (w.cls == PANE and w.visible and w is not pane and w.rect
                    and w.rect[0] == pane.rect[0] and pane.rect[1] < w.rect[1]
                    and w.rect[3] <= pane.rect[3] and w.rect[3] - w.rect[1] < 30):
                return w
        raise RoadError("no view-switch strip in " + view_caption)

    def rulers(self, frame_caption, view_caption):
        """The horizontal and the vertical ruler of a design view: the panes along the drawing
        pane's top and left side."""
        pane = self.view_pane(frame_caption, view_caption)
        left, top, right, bottom = pane.rect
        found = {}
        for w in self.s.describe(frame_caption):
            if w.cls != PANE or not w.visible or not w.rect:
                continue
            if w.rect[0] == left and w.rect[2] == right and w.rect[3] == top:
                found["horizontal"] = w
            if w.rect[2] == left and w.rect[1] == top and w.rect[3] == bottom:
                found["vertical"] = w
        if len(found) != 2:
            raise RoadError("the rulers of %s are not both shown" % view_caption)
        return pane, found["horizontal"], found["vertical"]

    def walk_panes(self, frame_caption):
        """The walk view and the strip below it: the walk window's panes, largest first."""
        inside, depth, found = False, 0, []
        for w in self.s.describe(frame_caption):
            if w.caption == WALK and w.cls == "Torvex:WindowProc":
                inside, depth = True, w.depth
                continue
            if inside and w.depth <= depth:
                break
            if inside and w.cls == PANE and w.visible and w.rect:
                found.append(w)
        if len(found) < 2:
            raise RoadError("the walk window shows no view and strip")
        found.sort(key=lambda w: -(w.rect[2] - w.rect[0]) * (w.rect[3] - w.rect[1]))
        return found[0], found[-1]

    def walk_strip_button(self, frame_caption, index):
        """The centre of the walk strip's button `index` (fourteen side by side)."""
        _, strip = self.walk_panes(frame_caption)
        left, top, right, bottom = strip.rect
        width = (right - left) // 14
        return left + width * index + width // 2, (top + bottom) // 2

    def tools_palette(self):
        """The tools palette: the tall, narrow windoid without a caption."""
        for cls, caption, rect in self.s.top_windows():
            width, height = rect[2] - rect[0], rect[3] - rect[1]
            if cls == WINDOID and caption == "" and height > 2 * width and width < 120:
                return rect
        raise RoadError("the tools palette is not shown")

    def tool_button(self, row, column):
        """The centre of the palette's button in that row (0: zoom) and column (0 or 1)."""
        left, top, right, _ = self.tools_palette()
        # Below the caption strip, rows of 25 pixels, two columns of 27.
        return left + 16 + 27 * column, top + 30 + 25 * row

    def menu(self, mnemonic, item):
        """A menu item chosen with the keyboard: Alt and the menu's letter, then, once the menu
        takes the keys, the item's."""
        self.s.keys("alt+" + mnemonic)
        self.s.wait_for_menu_keys("the menu of Alt+" + mnemonic)
        self.s.keys(item)

    def info_bar_text(self):
        """The line the frame's information bar shows (its pane's window carries it as its text),
        or None without the bar: the wide windoid, 20 pixels high, without a caption."""
        for line in self.s.probe("list").stdout.splitlines():
            m = re.match(r'^window class="%s" caption="" rect (-?\d+) (-?\d+) (-?\d+) (-?\d+) '
                         r'handle (\d+)' % WINDOID, line)
            if not m:
                continue
            left, top, right, bottom = (int(v) for v in m.group(1, 2, 3, 4))
            if bottom - top <= 24 and right - left > 300:
                # The line may hold double quotes: the caption runs to the report's last one.
                report = self.s.probe("show", "--handle", m.group(5)).stdout
                return next((t.group(1) for t in re.finditer(
                    r'^ +window class="%s" caption="(.*)"(?: id=-?\d+)? visible=' % PANE, report,
                    re.MULTILINE)), None)
        return None

    def alerts(self):
        """The captions of the dialogs shown now (alerts and questions are top-level)."""
        return [(cls, caption) for cls, caption, _ in self.s.top_windows() if cls == "#32770"
                or "Dialog" in cls]


def texture_like(colour):
    """Neither white, black nor a grey: a colour a texture of the default file shows."""
    r, g, b = colour
    return max(r, g, b) - min(r, g, b) > 24 and max(r, g, b) > 40


def dark(colour):
    return sum(colour) < 240


def grid_columns(view):
    """The columns of a view's picture crossed from top to bottom by a grid line (a colour with
    more blue than red, neither white nor black)."""
    columns = []
    for x in range(view.width):
        blue = sum(1 for y in range(view.height)
                   if view.at(x, y)[2] > view.at(x, y)[0] + 40)
        if blue > view.height * 0.6:
            columns.append(x)
    return columns


def major_tick_columns(ruler):
    """The columns of a horizontal ruler's picture holding a major tick: dark from its outer
    edge down over ten rows (labels are shorter; the frame line is one row)."""
    return [x for x in range(ruler.width)
            if sum(1 for y in range(min(11, ruler.height)) if dark(ruler.at(x, y))) >= 10]


def labelled(ruler, x):
    """Whether a label's dark pixels lie beside the major tick at column x, in the ruler's outer
    rows."""
    return sum(1 for cx in range(max(0, x - 8), min(ruler.width, x + 14)) if cx != x
               for y in range(min(9, ruler.height)) if dark(ruler.at(cx, y))) >= 6


def check_rulers_on_grid(view, ruler, when):
    """Every labelled major tick of the horizontal ruler stands on a grid line of the view
    (the two pictures start at the same column), and there are at least two."""
    grid = set(grid_columns(view))
    ticks = [x for x in major_tick_columns(ruler) if x < view.width - 20]
    if len(ticks) < 2 or len(grid) < 2:
        raise RoadError("%s: too few major ticks (%s) or grid lines (%s)" % (when, ticks,
                                                                          sorted(grid)))
    off = [x for x in ticks if not grid & {x - 1, x, x + 1}]
    if off:
        raise RoadError("%s: the ruler's major ticks %s stand off the grid lines %s"
                        % (when, off, sorted(grid)))
    unlabelled = [x for x in ticks if not labelled(ruler, x)]
    if unlabelled:
        raise RoadError("%s: the major ticks %s carry no label" % (when, unlabelled))
    log("%s: %d labelled major ticks on the grid lines" % (when, len(ticks)))


def changed_pixels(before, after):
    if (before.width, before.height) != (after.width, after.height):
        return before.width * before.height
    return sum(1 for i in range(0, len(before.pixels), 3)
               if before.pixels[i:i + 3] != after.pixels[i:i + 3])


def alert_text(session):
    """The text of the alert shown now (alerts carry the program's title), or None."""
    windows = session.describe(caption="Torvex Mazewright")
    if not windows or not windows[0].visible:
        return None
    if not any(w.cls == "Button" and w.caption == "OK" for w in windows[1:]):
        return None
    texts = [w.caption for w in windows[1:] if w.cls == "Static" and w.caption]
    return "\n".join(texts) or "(an alert)"


def dismiss_alerts(session, seen, limit=6):
    """Presses Return on every alert that shows within a short wait; their texts go to `seen`."""
    for _ in range(limit):
        try:
            text = wait_for("an alert", lambda: alert_text(session), timeout=4)
        except RoadError:
            return
        seen.append(text)
        log("alert: " + text.replace("\n", " | "))
        session.keys("Return")
        wait_for("the alert to close", lambda: alert_text(session) is None, timeout=10)


def most_common_colour(picture, left, right):
    """The colour most of a cell's inside shows (a button's face), its 3-pixel edges left out."""
    counts = {}
    for y in range(3, picture.height - 3):
        for x in range(left + 3, right - 3):
            counts[picture.at(x, y)] = counts.get(picture.at(x, y), 0) + 1
    return max(counts, key=counts.get)


def vis_running(program_folder):
    """Whether the visibility compiler, a program of its own, runs now from the road's copy of
    the program's folder: never another test's vismzw.exe, which the machine may run meanwhile.
    Wine names a Windows program in its command line by its Unix path or its Z: path."""
    wanted = os.path.join(program_folder, "vismzw.exe").replace("\\", "/").lower()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(os.path.join("/proc", entry, "cmdline"), "rb") as f:
                line = f.read().decode(errors="replace").replace("\\", "/").lower()
        except OSError:
            continue  # ended meanwhile
        if wanted in line.replace("z:/", "/"):
            return True
    return False


def bsp_lump_sizes(path):
    """The sizes of a Quake .bsp's visibility and lighting lumps (header: version, then an offset
    and a length for each lump; visibility is the fifth, lighting the ninth)."""
    with open(path, "rb") as f:
        header = f.read(4 + 15 * 8)
    if len(header) < 4 + 15 * 8:
        raise RoadError("a short .bsp: " + path)
    length = lambda lump: int.from_bytes(header[8 + 8 * lump:12 + 8 * lump], "little")
    return {"visibility": length(4), "lighting": length(8)}


# ---- the road ----------------------------------------------------------------------------------

BRICK = "brick1"


class RoadSession:
    """What every road starts from: its arguments, the X session, the program's windows and its
    work folder."""

    def __init__(self, args):
        self.args = args
        self.s = Session(args)
        self.p = Program(self.s)
        self.work = os.path.abspath(args.work)
        self.built_program = os.path.abspath(args.program)

    def prepare(self, *folders):
        """An empty work folder holding `folders` and a copy of the program's folder, with no
        profile beside the program: the program keeps its settings (the game folder among them)
        there, a road starts without them, and roads run side by side."""
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        for folder in folders:
            os.makedirs(folder, exist_ok=True)
        program_folder = os.path.join(self.work, "program")
        shutil.copytree(os.path.dirname(self.built_program), program_folder)
        self.args.program = os.path.join(program_folder, os.path.basename(self.built_program))
        self.profile = os.path.join(program_folder, "MZW.INI")
        if os.path.exists(self.profile):
            os.remove(self.profile)

    def screen_grab(self, rect, name):
        """A screen rectangle as the X screen shows it; a failed read stops the road."""
        left, top, right, bottom = rect
        out = os.path.join(self.work, name)
        if os.path.exists(out):
            os.remove(out)
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
            right - left, bottom - top, self.s.origin[0] + left, self.s.origin[1] + top),
            "-depth", "8", "ppm:" + out], check=True, timeout=30)
        return Ppm(out)

    def file_dialog(self, title, path):
        """Types the path into the system's file dialog of that title and presses Return."""
        self.s.wait_window(caption=title, timeout=30)
        name = wait_for("the file name field", lambda: next(
            (w for w in self.s.describe(caption=title) if w.cls == "Edit" and w.visible), None),
            20)
        self.s.click(*name.centre())
        self.s.keys("End", "shift+Home", "BackSpace")
        self.s.type(windows_path(path))
        self.s.keys("Return")
        wait_for("the file dialog to close", lambda: not any(
            w.visible for w in self.s.describe(caption=title)), 30)

    def open_file_menu(self, timeout=5.0):
        """A click on the File menu's title, and a wait until the menu takes the keys."""
        self.s.click(self.frame[0] + 17, self.frame[1] + 34)
        self.s.wait_for_menu_keys("the File menu", timeout)

    def file_menu(self, keys, window):
        """A File menu item: a click on the menu's title, then arrow keys and Return; again while
        the program still starts and takes no input, until `window` shows."""
        for _ in range(6):
            try:
                self.open_file_menu()
            except RoadError:
                continue
            self.s.keys(*keys, "Return")
            try:
                return self.s.wait_window(caption=window, timeout=10)
            except RoadError:
                self.s.keys("Escape", "Escape")
        raise RoadError("File menu: the window %s did not show" % window)

    def quit_and_restart(self, document=None):
        """File > Exit, the menu's last item (a question about changes since the save is answered
        No), then the program again, with its untitled frame, or on `document` (a path): gives
        the caption of the document's frame."""
        self.open_file_menu()
        self.s.keys("Up", "Return")

        def ended():
            if not self.s.running():
                return True
            no = next((w for w in self.s.describe(caption="Torvex Mazewright")
                       if w.cls == "Button" and w.caption == "&No"), None)
            if no:
                self.s.click(*no.centre())
            return False
        wait_for("the program to end", ended, 60, step=1.0)
        self.s.program = None
        if document:
            self.s.start(windows_path(document))
            named = "Torvex Mazewright - " + os.path.splitext(os.path.basename(document))[0]
            return wait_for("the document's frame", lambda: next(
                (c for _, c, _ in self.s.top_windows() if c.startswith(named)), None), 120)
        self.s.start()
        self.frame = self.p.frame(FRAME_UNTITLED).rect
        return FRAME_UNTITLED

    def open_document(self, path):
        """File > Open..., the menu's second item, and the document at `path`: gives the caption
        of its frame."""
        self.file_menu(["Down", "Down"], "Open")
        self.file_dialog("Open", path)
        named = "Torvex Mazewright - " + os.path.splitext(os.path.basename(path))[0]
        return wait_for("the reopened document", lambda: next(
            (c for _, c, _ in self.s.top_windows() if c.startswith(named)), None), 30)

    def window_menu_opens(self, when):
        """Alt+W, with no click first, opens the Window menu (the frame is active); Escape closes
        it again."""
        self.s.keys("alt+w")
        try:
            wait_for("the Window menu", lambda: any(
                cls == "#32768" for cls, _, _ in self.s.top_windows()), 5)
        except RoadError:
            raise RoadError("Alt+W right after %s opens no menu" % when)
        self.s.keys("Escape", "Escape")
        wait_for("the Window menu to close", lambda: not any(
            cls == "#32768" for cls, _, _ in self.s.top_windows()), 10)
        log("Alt+W opens the Window menu right after " + when)


class Road(RoadSession):
    def __init__(self, args):
        super().__init__(args)
        self.document = os.path.join(self.work, "room.mzw")
        self.quake = os.path.join(self.work, "quake")
        self.map = os.path.join(self.work, "maps", "room.map")
        self.caption = FRAME_UNTITLED
        self.view_caption = "Top View"
        self.alerts = []

    def prepare(self):
        super().prepare(os.path.join(self.work, "maps"), os.path.join(self.quake, "ID1"))

    def add_first_texture(self):
        """On the Textures tab (beside the Gallery tab, above the side column), Texture Options >
        Add Textures...: the default texture file's first texture, brick1, joins the document.
        Gives the Textures bar's rectangle."""
        self.s.click(self.frame[0] + 93, self.frame[1] + 53)
        bar = wait_for("the Textures bar", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if cls == WINDOID and caption == "Textures"), None), 10)
        self.s.click(bar[0] + 189, bar[1] + 389)
        self.s.keys("a")
        chooser = wait_for("the texture chooser", lambda: next(
            (w for w in self.s.describe(caption="Torvex Mazewright") if w.cls == "ListBox"),
            None), 20)
        self.s.click(chooser.rect[0] + 14, chooser.rect[1] + 5)
        ok = next(w for w in self.s.describe(caption="Torvex Mazewright")
                  if w.cls == "Button" and w.caption == "OK")
        self.s.click(*ok.centre())
        wait_for("the chooser to close", lambda: not any(
            w.cls == "ListBox" for w in self.s.describe(caption="Torvex Mazewright")), 20)
        return bar

    def textures_bar(self):
        return next(rect for cls, caption, rect in self.s.top_windows()
                    if cls == WINDOID and caption == "Textures")

    # -- 1. a new document and the boxes of a room, drawn in the Top view --

    def start(self):
        self.s.start()
        frame = self.p.frame(FRAME_UNTITLED)
        self.s.find_origin()
        self.frame = frame.rect
        self.top = self.p.view_pane(FRAME_UNTITLED, "Top View")
        log("frame %s, Top view pane %s" % (self.frame, self.top.rect))
        # The first Top view's rulers measure what it shows from the start.
        view, ruler = self.view_and_ruler_pixels()
        check_rulers_on_grid(view, ruler, "at the start")

    def view_and_ruler_pixels(self):
        """The pictures of the Top view's drawing pane and of its horizontal ruler."""
        pane, horizontal, _ = self.p.rulers(self.caption, "Top View")
        return (self.s.screen_pixels("Top View", pane.rect),
                self.s.screen_pixels("Top View", horizontal.rect))

    def pixel_of(self, x, y):
        """The pane pixel (from the pane's top-left corner) of a model point in the view's plane:
        a new window shows half a pixel an inch, the plane's origin at the pane's middle."""
        width = self.top.rect[2] - self.top.rect[0]
        height = self.top.rect[3] - self.top.rect[1]
        return width // 2 + x // 2, height // 2 - y // 2

    def draw_box(self, left, top, right, bottom):
        """A box drawn with the Rectangle tool, in pane pixels."""
        self.s.click(*self.p.tool_button(4, 0))
        x0, y0 = self.top.rect[0], self.top.rect[1]
        self.s.drag((x0 + left, y0 + top), (x0 + right, y0 + bottom))

    def draw_model_box(self, x0, y0, x1, y1):
        """A box drawn with the Rectangle tool between two model corners of the view's plane."""
        self.draw_box(*self.pixel_of(x0, y1), *self.pixel_of(x1, y0))

    def draw_walls(self):
        # A new box in the Top view stands from the floor's depth to the ceiling's (the design
        # box's height, 0 to 120 inches).  The room is 16 feet deep, deeper than the depth a
        # new box in the Front view takes at first (0 to 120): set_room_depth widens it.  The
        # side walls run its whole depth and the others between them, a foot thick (the drawing
        # snaps to feet); the right wall, drawn last, reaches out south so that its centre lies
        # at the height of the centre of a box drawn in the Top view, y = z = 60.
        self.walls = [(-192, 0, 192, 12), (-192, 180, 192, 192), (-216, 0, -192, 192),
                      (192, -72, 216, 192)]
        before = self.s.pixels(FRAME_UNTITLED).colours()
        for box in self.walls:
            self.draw_model_box(*box)
        after = self.s.pixels(FRAME_UNTITLED).colours()
        if before == after:
            raise RoadError("drawing the walls changed nothing on the screen")
        # The observer, at the origin in the near wall, steps into the room.
        self.s.click(*self.p.tool_button(1, 0))
        x0, y0 = self.top.rect[0], self.top.rect[1]
        ox, oy = self.pixel_of(0, 0)
        self.s.drag((x0 + ox, y0 + oy), (x0 + ox, y0 + oy - 30))
        left, top = self.pixel_of(-216, 192)
        right, bottom = self.pixel_of(216, -72)
        self.room = (left, top, right, bottom)
        log("walls drawn")

    def set_room_depth(self):
        # In the Top view the left ruler shows the design box's north-south range (0 to 120) as
        # a band between two marks: its upper mark, dragged to the far wall's outer side, sets
        # the depth of new boxes in the Front view to 0 to 192.
        _, _, vertical = self.p.rulers(self.caption, "Top View")
        x = vertical.rect[2] - 4
        y0 = self.top.rect[1]
        self.s.drag((x, y0 + self.pixel_of(0, 120)[1]), (x, y0 + self.pixel_of(0, 192)[1]))
        log("the depth of new boxes set to the room's")

    def turn_view(self, caption, button):
        """A click on the view-switch strip's button (0 Top, 1 Front, 2 Right), until the design
        window has that caption."""
        strip = self.p.view_strip(self.caption, self.view_caption)
        self.s.click(strip.rect[0] + 12 + 25 * button, (strip.rect[1] + strip.rect[3]) // 2)
        wait_for("the " + caption, lambda: any(
            w.caption == caption and w.cls == "Torvex:WindowProc"
            for w in self.s.describe(self.caption)), 20)
        self.view_caption = caption
        self.top = self.p.view_pane(self.caption, caption)

    def draw_floor_and_ceiling(self):
        # The turn keeps the selection's centre on its pixel: the player start's, (72, 60, 60),
        # so the Front view's middle shows x 0 and height 0.  Floor and ceiling reach past the
        # side walls; the room inside is 100 inches high.
        self.turn_view("Front View", 1)
        # With the box tool over the view, the info bar tells the depth the mark gave new boxes.
        self.s.click(*self.p.tool_button(4, 0))
        x, y = self.top.centre()
        self.s.move(x - 4, y)
        self.s.move(x, y)
        depth = 'New object: depth 0" to 16\'0"'
        try:
            wait_for("the new boxes' depth in the info bar",
                     lambda: depth in (self.p.info_bar_text() or ""), timeout=6)
        except RoadError:
            raise RoadError("with the box tool over the Front view the info bar says %r"
                            % self.p.info_bar_text())
        log("the info bar: " + self.p.info_bar_text())
        before = self.s.pixels(self.caption).colours()
        for slab in ((-228, -24, 228, 0), (-228, 120, 228, 144)):
            self.draw_model_box(*slab)
        if self.s.pixels(self.caption).colours() == before:
            raise RoadError("drawing the floor and ceiling changed nothing on the screen")
        # The right wall, which only it covers at its middle in this view, is selected: its
        # centre (204, 60, 60) keeps its pixel on the turn back, so the Top view is as before.
        self.s.click(*self.p.tool_button(1, 0))
        x, y = self.pixel_of(204, 60)
        self.s.click(self.top.rect[0] + x, self.top.rect[1] + y)
        self.turn_view("Top View", 0)
        log("floor and ceiling drawn in the Front view")

    # -- 2. a texture from the Textures tab, dropped on the selection --

    def texture_walls(self):
        # The room's boxes are selected with a rubber band of the Select tool.
        self.s.click(*self.p.tool_button(1, 0))
        x0, y0 = self.top.rect[0], self.top.rect[1]
        left, top, right, bottom = self.room
        self.s.drag((x0 + left - 16, y0 + top - 8), (x0 + right + 16, y0 + bottom + 8))
        bar = self.add_first_texture()
        # The new cell, dragged onto a selected wall.
        cell = (bar[0] + 68, bar[1] + 40)
        wall = self.pixel_of(204, 60)
        target = (x0 + wall[0], y0 + wall[1])
        self.s.drag(cell, target, steps=12)
        log("texture dropped")

    # -- 3. a light and a player start through Quake Object Properties --

    def place_entity(self, box, letter, presses):
        self.draw_model_box(*box)
        x0, y0 = self.top.rect[0], self.top.rect[1]
        x, y = self.pixel_of((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
        self.s.click(x0 + x, y0 + y, button=3)
        dialog = self.s.wait_window(caption="Quake Object Properties", timeout=20)
        combo = next(w for w in self.s.describe(caption="Quake Object Properties")
                     if w.cls == "ComboBox")
        self.s.click(*combo.centre())
        self.s.keys("Escape")
        for _ in range(presses):
            self.s.keys(letter)
        ok = next(w for w in self.s.describe(caption="Quake Object Properties")
                  if w.cls == "Button" and w.caption == "OK")
        self.s.click(*ok.centre())
        wait_for("the dialog to close", lambda: not any(
            w.visible for w in self.s.describe(caption="Quake Object Properties")), 20)
        del dialog

    def place_entities(self):
        # On the room's middle line, where the largest hull has room too.  "L": Light; "P" three
        # times: Pentagram, Platform/Lift, Player Start Location.
        self.place_entity((-84, 48, -60, 72), "L", 1)
        self.place_entity((60, 48, 84, 72), "P", 3)
        log("light and player start placed")

    # -- 4. Window > Walk, a walk in with the arrow keys, the texture's colours on the walls --

    def walk_pixels(self):
        pane = self.p.view_pane(self.caption, "Walk Window")
        picture = self.s.pixels(self.caption)
        left = pane.rect[0] - self.frame[0] - 8 + 4
        # The frame's client area starts below its caption and menu: measure in the pane itself.
        del left
        return pane, picture

    def textured_share(self):
        """The share of the walk view's pixels that show a texture's colour."""
        out = os.path.join(self.work, "walk.ppm")
        pane = self.p.view_pane(self.caption, "Walk Window")
        done = self.s.probe("pixels", "--caption", "Walk Window", "--out", windows_path(out))
        if done.returncode != 0:
            raise RoadError("the walk view's pixels could not be read: " + done.stdout)
        picture = Ppm(out)
        counts = picture.colours()
        textured = sum(n for c, n in counts.items() if texture_like(tuple(c)))
        del pane
        return textured / max(1, picture.width * picture.height)

    def walk(self):
        # The walk window is open from the start; Window > Walk shows it when it is hidden.
        if not any(w.caption == "Walk Window" and w.visible
                   for w in self.s.describe(self.caption)):
            self.p.menu("w", "w")
        walk = self.p.child(self.caption, "Walk Window")
        self.s.click(walk.rect[0] + 120, walk.rect[1] + 10)  # its caption: the window is active
        share = 0.0
        # The observer stands inside the closed room, every side of which is textured: turns on
        # the spot look past the entities' boxes, then steps forward.
        for key in ["Left"] * 24 + ["Up"] * 6:
            self.s.keys(key)
            share = self.textured_share()
            if share > 0.2:
                break
        log("walk view: %.0f%% of its pixels in the texture's colours" % (100 * share))
        if share <= 0.2:
            raise RoadError("the walk view shows no textured wall")

    def walk_palette_last_row(self, name):
        """The walk palette's last row (the record palette's Play, then a cell no button takes)
        as the screen shows it: the tall palette window the active walk window shows."""
        rect = wait_for("the walk window's palette", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if cls == WINDOID and caption == "" and rect[3] - rect[1] > 2 * (rect[2] - rect[0])),
            None), 10)
        left, _, right, bottom = rect
        return self.screen_grab((left + 4, bottom - 30, right - 4, bottom - 4), name)

    def side_bar(self, name):
        """The side bar's tabs and cells, left in the frame."""
        left, top = self.frame[0], self.frame[1]
        return self.screen_grab((left + 6, top + 50, left + 200, top + 300), name)

    # -- 5. Save As, quit, start again, Open --

    def saved_caption(self):
        return "Torvex Mazewright - " + os.path.basename(self.document)

    def save_quit_reopen(self):
        self.p.menu("f", "a")
        self.file_dialog("Save As", self.document)
        wait_for("the saved document", lambda: os.path.exists(self.document), 30)
        frame = wait_for("the frame's new caption", lambda: next(
            (c for _, c, _ in self.s.top_windows() if c.startswith("Torvex Mazewright - room")),
            None), 20)
        log("saved: " + frame)
        self.quit_and_restart()
        self.caption = self.open_document(self.document)
        frame = self.p.frame(self.caption)
        self.frame = frame.rect
        self.top = self.p.view_pane(self.caption, "Top View")
        log("reopened: " + self.caption)
        # The room is there with its texture: the walk view shows it again.
        self.walk()

    # -- 6. File > Quake Export with Create BSP into the test's Quake folder --

    @staticmethod
    def check_drawn(picture, what):
        """A drawn part shows its tabs, cells and pictures: never one flat colour or two (a grey
        left blank)."""
        if len(picture.colours()) < 3:
            raise RoadError("%s is blank: %d colours" % (what, len(picture.colours())))

    def export(self):
        # The walk window is active; the side bar is drawn before the export.
        self.check_drawn(self.side_bar("side-before.ppm"), "the side bar before the export")
        # File > Quake Export, the item above Exit.
        self.file_menu(["Up", "Up"], "Export Quake World")
        field = wait_for("the Quake Folder field", lambda: next(
            (w for w in self.s.describe(caption="Export Quake World") if w.cls == "Edit"),
            None), 10)
        self.s.click(*field.centre())
        self.s.keys("End", "shift+Home", "BackSpace")
        self.s.type(windows_path(self.quake))
        # The level is lit and its visibility compiled too.
        for switch in ("Compile lighting items", "Compile visibility information"):
            box = next(w for w in self.s.describe(caption="Export Quake World")
                       if w.cls == "Button" and w.caption == switch)
            self.s.click(box.rect[0] + 8, (box.rect[1] + box.rect[3]) // 2)
        ok = next(w for w in self.s.describe(caption="Export Quake World")
                  if w.cls == "Button" and w.caption == "OK")
        self.s.click(*ok.centre())
        self.file_dialog("Export Quake Map File", self.map)
        bsp = os.path.join(self.quake, "ID1", "MAPS", "room.bsp")
        # The end of the export: the report, or the copy when nothing is reported.  While the
        # visibility compiler runs, the side bar stays drawn.
        deadline = time.monotonic() + 300
        vis_seen = False
        while time.monotonic() < deadline:
            if vis_running(os.path.dirname(self.args.program)):
                side = self.side_bar("vis-side.ppm")
                if len(side.colours()) < 3:
                    # Which windows stood there, front first.
                    log("windows while vis runs:\n" + self.s.probe("list").stdout)
                self.check_drawn(side, "the side bar while vis runs")
                vis_seen = True
            dismiss_alerts(self.s, self.alerts, limit=1)
            if os.path.exists(bsp) and alert_text(self.s) is None:
                time.sleep(1)
                dismiss_alerts(self.s, self.alerts, limit=3)
                break
        errors = [a for a in self.alerts if "ERROR" in a or "Error" in a or "cannot" in a]
        if errors:
            raise RoadError("the export alerted an error: " + " / ".join(errors))
        for path in (self.map, os.path.join(self.work, "maps", "room.bsp"), bsp):
            if not os.path.exists(path):
                raise RoadError("the export did not write " + path)
        with open(self.map, encoding="latin-1") as f:
            text = f.read()
        for needed in ('"classname" "light"', "info_player_start", BRICK):
            if needed not in text:
                raise RoadError("the .MAP lacks " + needed)
        # The room is closed, with its entities inside in every hull: no report of a leak or an
        # error, and the compile's log, kept only for a failed or leaking compile, is gone with
        # the other leftovers ("Remove Temporary Files" is ticked).
        log_path = os.path.join(self.work, "maps", "err.out")
        if os.path.exists(log_path):
            with open(log_path, errors="replace") as f:
                raise RoadError("the compile kept its log:\n" + f.read())
        reported = "\n".join(self.alerts)
        for fault in ("eak", "rror", "No entities", "in solid"):
            if fault in reported:
                raise RoadError("the compile reports %r:\n%s" % (fault, reported))
        left = [name for name in os.listdir(os.path.join(self.work, "maps"))
                if os.path.splitext(name)[1] in (".prt", ".h1", ".h2", ".pts")]
        if left:
            raise RoadError("the compile left %s beside the map" % left)
        log("exported: %s and %s" % (self.map, bsp))
        log("the side bar was drawn while vis ran" if vis_seen else "vis ended between looks")
        # The walk palette is drawn whole again after the export's windows and alerts: its last
        # cell an empty box, not the window's blank grey.
        def faces():
            row = self.walk_palette_last_row("palette-after.ppm")
            return tuple(most_common_colour(row, x, x + row.width // 2)
                         for x in (0, row.width // 2))

        def drawn():
            shown = faces()
            return shown if shown[0] == shown[1] else None
        try:
            play, last = wait_for("the walk palette's last cell drawn", drawn, 30)
        except RoadError:
            play, last = faces()
        if last != play:
            raise RoadError("after the export the walk palette's last cell is %s, not a button "
                            "face (%s)" % (last, play))
        lumps = bsp_lump_sizes(bsp)
        if lumps["lighting"] == 0 or lumps["visibility"] == 0:
            raise RoadError("the .bsp lacks its light or visibility data: %s" % lumps)
        log("the .bsp holds %(lighting)d bytes of light and %(visibility)d of visibility"
            % lumps)
        done = self.s.run_windows(self.args.bspcheck, windows_path(bsp), timeout=120)
        if done.returncode != 0:
            raise RoadError("bspcheck refused the .bsp:\n" + done.stdout)
        log("bspcheck accepts the .bsp")
        self.bsp = bsp

    # -- 7. a zoom: the rulers follow it and stay on the grid --

    def rulers_follow_zoom(self):
        # Window > Tile Horizontal: the design window wholly in sight.
        self.p.menu("w", "h")
        time.sleep(1)
        design = self.p.child(self.caption, "Top View")
        self.s.click(design.rect[0] + 120, design.rect[1] + 10)  # its caption: it is active
        self.top = self.p.view_pane(self.caption, "Top View")
        _, horizontal, vertical = self.p.rulers(self.caption, "Top View")
        before = [self.s.screen_pixels("Top View", r.rect) for r in (horizontal, vertical)]
        view, ruler = self.view_and_ruler_pixels()
        check_rulers_on_grid(view, ruler, "before the zoom")
        # The Zoom In tool, then a click in the view.
        self.s.click(*self.p.tool_button(0, 1))
        self.s.click(*self.top.centre())

        def rulers_now():
            return [self.s.screen_pixels("Top View", r.rect) for r in (horizontal, vertical)]
        try:
            wait_for("both rulers to follow the zoom", lambda: all(
                changed_pixels(old, new) >= 30 for old, new in zip(before, rulers_now())), 60)
        except RoadError:
            pass  # the checks below name the ruler that kept its pixels
        after = [settled("the %s ruler" % name, lambda r=r: self.s.screen_pixels("Top View",
                                                                               r.rect))
                 for name, r in (("horizontal", horizontal), ("vertical", vertical))]
        for name, old, new in zip(("horizontal", "vertical"), before, after):
            changed = changed_pixels(old, new)
            log("the %s ruler: %d pixels changed by the zoom" % (name, changed))
            if changed < 30:
                raise RoadError("the %s ruler kept its pixels through the zoom" % name)
        view, ruler = self.view_and_ruler_pixels()
        check_rulers_on_grid(view, ruler, "after the zoom")

    def engine(self):
        data = self.args.engine_data
        engine = shutil.which("quakespasm") or (
            "/usr/games/quakespasm" if os.path.exists("/usr/games/quakespasm") else None)
        if not data or not os.path.exists(os.path.join(data, "id1", "progs.dat")) or not engine:
            log("the engine or its data is not here: the level is not loaded")
            return
        base = os.path.join(self.work, "engine")
        os.makedirs(os.path.join(base, "road", "maps"))
        os.symlink(os.path.join(data, "id1"), os.path.join(base, "id1"))
        shutil.copy(self.bsp, os.path.join(base, "road", "maps", "room.bsp"))
        import random
        for _ in range(4):
            port = str(27000 + random.randrange(10000))
            done = subprocess.run([engine, "-basedir", base, "-game", "road", "-dedicated", "1",
                                   "-ip", "127.0.0.1", "-port", port, "+map", "room", "+status",
                                   "+quit"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, errors="replace",
                                  timeout=120)
            if "UDP_Listen" not in done.stdout:
                break
        if (done.returncode != 0 or not re.search(r"map: +room\n", done.stdout)
                or re.search(r"Couldn't spawn|ERROR|Missing frame", done.stdout)):
            raise RoadError("the engine did not load the level:\n" + done.stdout)
        log("the engine loads the level")

    def take_picture(self):
        """The frame as it shows now, with the side bar over it: the README's picture."""
        left, top, right, bottom = self.frame
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
            right - left, bottom - top, self.s.origin[0] + left, self.s.origin[1] + top),
            os.path.join(self.work, "picture.png")], timeout=30)

    def run(self):
        drive(self, [self.start, self.draw_walls, self.place_entities, self.set_room_depth,
                     self.draw_floor_and_ceiling, self.texture_walls, self.walk,
                     self.take_picture, self.save_quit_reopen, self.export,
                     self.rulers_follow_zoom, self.engine])


def drive(road, steps):
    """Prepares the road and takes its steps in order.  When one breaks, what the screen showed is
    kept as failure.png in the road's folder for the one who reads the failure, and the road
    prints its last X inputs with their times, where the program's keys go and its shown windows;
    the program is always stopped and the road's profile removed."""
    road.prepare()
    try:
        for step in steps:
            step()
    except Exception:
        subprocess.run(["import", "-window", "root", os.path.join(road.work, "failure.png")],
                       timeout=30)
        log("the step %s broke at %.3f s" % (getattr(step, "__name__", step),
                                              time.monotonic() - road.s.began))
        for line in road.s.failure_report():
            log(line)
        raise
    finally:
        road.s.stop()
        if os.path.exists(road.profile):
            os.remove(road.profile)


def road_main(make_road, open_text, more_arguments=(), needs_import=False):
    """A road's command line: the emulator, program, probe and work folder, then its own
    (argparse keyword dictionaries by name).  Skips without a display or the X tools, runs the
    road and says FAILED with the reason, or `open_text`."""
    parser = argparse.ArgumentParser()
    for name in ("--emulator", "--program", "--probe", "--work"):
        parser.add_argument(name, required=True)
    for name, options in more_arguments:
        parser.add_argument(name, **options)
    args = parser.parse_args()
    tools = ["xdotool"] + (["import"] if needs_import else [])
    if not os.environ.get("DISPLAY") or not all(shutil.which(tool) for tool in tools):
        needed = "xdotool and ImageMagick's import" if needs_import else "xdotool"
        print("SKIPPED: the road needs an X display and %s (scripts/setup installs it)" % needed)
        return 0
    try:
        make_road(args).run()
    except (RoadError, subprocess.TimeoutExpired) as error:
        print("FAILED: %s" % error, flush=True)
        return 1
    print(open_text)
    return 0


def main():
    return road_main(Road, "the first level's road is open",
                     [("--bspcheck", {"required": True}), ("--engine-data", {"default": ""})])


if __name__ == "__main__":
    sys.exit(main())
