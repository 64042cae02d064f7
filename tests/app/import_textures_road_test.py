#!/usr/bin/env python3
"""A level brought in from a .MAP file with a WAD2 file of its own, in MZW.exe, driven as a person
drives it: X mouse and keys (xdotool) on the test's Xvfb server, the probe only to read windows.

The road: File > Quake Import of a map whose "wad" list names one file 6,400 times, a file that is
not WAD2: one alert says so, then the report; File > Quake Import of a small sealed level whose
textures come from its own WAD2 file (beside it, named by its "wad" key), which the program's
texture file lacks: no alert and no question for the file, then the report; File > Quake Export
with Create BSP into a Quake folder the test makes, the map written into another folder: the
compile reports no missing texture and the .bsp's textures lump holds every texture of the level,
the frames of its animated one too, each with the level file's image; Window > Walk shows the
walls in their texture's blue; File > Save As into a folder of its own, File > Exit, the program
again and File > Open of the saved document: no alert, and the walk view shows the walls in that
blue again, their texture read from the level's file; File > Quake Export of the opened document:
the .bsp again holds every texture with the level file's image.  The level and its WAD2 file are
made by the test.

Every wait is bounded and waits for a window.  A failed read is a failure.

  import_textures_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe
                               --work FOLDER
"""
import os
import struct
import sys
import time

from first_level_road_test import (RoadSession, drive, road_main, dismiss_alerts,  # noqa: E402
                                   alert_text, windows_path, FRAME_UNTITLED, Ppm, RoadError, log,
                                   wait_for)

# ---- the level and its texture file -----------------------------------------------------------

# name: (width, height, first colour).  "+1roadbtn" is the animation's second frame, which the
# map does not name: the compile takes it from the level's file.  The walls are in the palette's
# blues (208 on), which nothing else of the level shows: untextured, they would be pink.
LEVEL_TEXTURES = {
    "roadwall": (64, 64, 208),
    "roadfloor": (64, 32, 80),
    "roadceil": (32, 32, 144),
    "+0roadbtn": (16, 16, 192),
    "+1roadbtn": (16, 16, 208),
}


def mip_texture(name, width, height, colour):
    """A mip-texture lump: its header, then four levels of palette indices in a pattern."""
    levels = []
    for level in range(4):
        w, h = width >> level, height >> level
        levels.append(bytes((colour + (x // 4 + y // 4) % 8) % 256
                            for y in range(h) for x in range(w)))
    header_size = 40
    offsets, at = [], header_size
    for data in levels:
        offsets.append(at)
        at += len(data)
    return (name.encode().ljust(16, b"\0") + struct.pack("<6i", width, height, *offsets)
            + b"".join(levels))


def wad2(textures):
    """A WAD2 file holding the mip textures (name: lump)."""
    body, directory = b"", b""
    at = 12
    for name, lump in textures.items():
        directory += struct.pack("<3i4B", at + len(body), len(lump), len(lump), ord("D"), 0, 0,
                                 0) + name.encode().ljust(16, b"\0")
        body += lump
    return b"WAD2" + struct.pack("<2i", len(textures), 12 + len(body)) + body + directory


def box(x1, y1, z1, x2, y2, z2, texture):
    """A brush block of an axial box, its faces' points in the game's order."""
    faces = [((x1, 0, 0), (x1, 1, 0), (x1, 0, 1)), ((x2, 0, 0), (x2, 0, 1), (x2, 1, 0)),
             ((0, y1, 0), (0, y1, 1), (1, y1, 0)), ((0, y2, 0), (1, y2, 0), (0, y2, 1)),
             ((0, 0, z1), (1, 0, z1), (0, 1, z1)), ((0, 0, z2), (0, 1, z2), (1, 0, z2))]
    lines = ["{"]
    for points in faces:
        lines.append(" ".join("( %d %d %d )" % p for p in points) + " %s 0 0 0 1 1" % texture)
    lines.append("}")
    return "\n".join(lines) + "\n"


def level_map():
    """A sealed room 256 x 256 x 128 inside 16-unit walls, a button on a wall, a player start and
    a light."""
    t = 16
    brushes = [box(-t, -t, -t, 256 + t, 256 + t, 0, "roadfloor"),
               box(-t, -t, 128, 256 + t, 256 + t, 128 + t, "roadceil"),
               box(-t, -t, 0, 0, 256 + t, 128, "roadwall"),
               box(256, -t, 0, 256 + t, 256 + t, 128, "roadwall"),
               box(0, -t, 0, 256, 0, 128, "roadwall"),
               box(0, 256, 0, 256, 256 + t, 128, "roadwall"),
               box(96, 240, 16, 160, 256, 80, "+0roadbtn")]
    return ('{\n"classname" "worldspawn"\n"wad" "level.wad"\n' + "".join(brushes) + "}\n"
            '{\n"classname" "info_player_start"\n"origin" "64 64 40"\n}\n'
            '{\n"classname" "light"\n"origin" "128 128 96"\n"light" "300"\n}\n')


def repeats_map():
    """A room whose "wad" list names one file that is not WAD2 6,400 times (a short name: the
    line stays within the import's longest line)."""
    listed = ";".join(["x.wad"] * 6400)
    return ('{\n"classname" "worldspawn"\n"wad" "%s"\n' % listed
            + box(0, 0, 0, 64, 64, 16, "wall") + box(0, 0, 64, 64, 64, 80, "floor") + "}\n")


def bsp_textures(path):
    """The textures lump of a .bsp: {name: (width, height, full-size texels)} of the textures it
    holds, and the count of those it lacks (offset -1)."""
    with open(path, "rb") as f:
        data = f.read()
    version, = struct.unpack_from("<i", data, 0)
    if version != 29:
        raise RoadError("the .bsp is version %d" % version)
    offset, length = struct.unpack_from("<2i", data, 4 + 8 * 2)
    lump = data[offset:offset + length]
    count, = struct.unpack_from("<i", lump, 0)
    held, missing = {}, 0
    for k in range(count):
        at, = struct.unpack_from("<i", lump, 4 + 4 * k)
        if at == -1:
            missing += 1
            continue
        name = lump[at:at + 16].split(b"\0")[0].decode("latin-1")
        width, height, first = struct.unpack_from("<3i", lump, at + 16)
        texels = lump[at + first:at + first + width * height]
        if width <= 0 or height <= 0 or len(texels) != width * height:
            raise RoadError("the .bsp's texture %s has no whole image" % name)
        held[name] = (width, height, texels)
    return held, missing


# ---- the road ----------------------------------------------------------------------------------


class Road(RoadSession):
    def __init__(self, args):
        super().__init__(args)
        self.maps = os.path.join(self.work, "maps")
        self.quake = os.path.join(self.work, "quake")
        self.exported = os.path.join(self.work, "export", "level.map")
        self.caption = FRAME_UNTITLED
        self.alerts = []

    def prepare(self):
        super().prepare(self.maps, os.path.join(self.quake, "ID1"), os.path.dirname(self.exported))
        self.lumps = {name: mip_texture(name, *shape) for name, shape in LEVEL_TEXTURES.items()}
        with open(os.path.join(self.maps, "level.wad"), "wb") as f:
            f.write(wad2(self.lumps))
        with open(os.path.join(self.maps, "level.map"), "w") as f:
            f.write(level_map())
        with open(os.path.join(self.maps, "x.wad"), "w") as f:
            f.write("WAD3 is not what this program reads\n")
        with open(os.path.join(self.maps, "repeats.map"), "w") as f:
            f.write(repeats_map())

    def start(self):
        self.s.start()
        self.frame = self.p.frame(FRAME_UNTITLED).rect
        self.s.find_origin()

    def file_menu(self, keys, window):
        """A File menu item: a click on the menu's title, then arrow keys and Return; again while
        the program still starts and takes no input, until `window` shows.  A question whether
        to keep the changes of the document the frame holds is answered No."""
        for _ in range(6):
            try:
                self.open_file_menu()
            except RoadError:
                continue
            self.s.keys(*keys, "Return")
            try:
                return wait_for("the window " + window, lambda: self.answer_no() or next(
                    (w for w in self.s.describe(caption=window) if w.visible), None), 10)
            except RoadError:
                self.s.keys("Escape", "Escape")
        raise RoadError("File menu: the window %s did not show" % window)

    def answer_no(self):
        no = next((w for w in self.s.describe(caption="Torvex Mazewright")
                   if w.cls == "Button" and w.caption == "&No"), None)
        if no:
            self.s.click(*no.centre())
        return None

    def quake_import(self, name):
        """File > Quake Import (the third item from the end) of a map of the maps folder.  The
        number of dialogs (alerts and the import's report, whose texts are drawn, not windows)
        shown until the frame takes the map's name, each closed with Return."""
        self.file_menu(["Up", "Up", "Up"], "Import Quake Map File")
        self.file_dialog("Import Quake Map File", os.path.join(self.maps, name))
        return self.dialogs_until_named(name, "the import")

    def dialogs_until_named(self, name, what):
        """The number of dialogs shown (each closed with Return) until the frame takes the
        file's name; no question for a texture file may come."""
        base = "torvex mazewright - " + os.path.splitext(name)[0].lower() + "."
        shown = 0
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            asked = next((c for _, c, _ in self.s.top_windows() if c.startswith("Find ")), None)
            if asked:
                raise RoadError("%s asked for a texture file: %s" % (what, asked))
            text = alert_text(self.s)
            if text is not None:
                shown += 1
                log("%s: dialog %d: %s" % (what, shown, text.replace("\n", " | ")))
                if shown > 3:
                    raise RoadError("%s shows dialog after dialog" % what)
                self.s.keys("Return")
                try:
                    wait_for("the dialog to close", lambda: alert_text(self.s) is None, 5)
                except RoadError:
                    pass  # the next one, counted as such
                continue
            caption = next((c for _, c, _ in self.s.top_windows()
                            if c.lower().startswith(base)), None)
            if caption:
                self.caption = caption
                self.frame = self.p.frame(caption).rect
                log("%s: %s after %d dialogs" % (what, caption, shown))
                return shown
            time.sleep(0.3)
        raise RoadError("%s of %s did not end" % (what, name))

    # -- 1. a "wad" list that names one bad file 6,400 times: one alert, then the report --

    def import_repeats(self):
        shown = self.quake_import("repeats.map")
        if shown != 2:
            raise RoadError("a list naming one bad file showed %d dialogs, not the alert and "
                            "the report" % shown)

    # -- 2. the level with its own texture file: only the report --

    def import_level(self):
        shown = self.quake_import("level.map")
        if shown != 1:
            raise RoadError("the level's import showed %d dialogs, not only its report" % shown)

    # -- 3. File > Quake Export with Create BSP: the .bsp holds the level's textures --

    def export(self):
        bsp = os.path.join(self.quake, "ID1", "MAPS", "level.bsp")
        for written in (self.exported, bsp):  # an earlier export's files: no Replace question
            if os.path.exists(written):
                os.remove(written)
        dialog = "Export Quake World"
        self.file_menu(["Up", "Up"], dialog)
        field = wait_for("the Quake Folder field", lambda: next(
            (w for w in self.s.describe(caption=dialog) if w.cls == "Edit"), None), 10)
        self.s.click(*field.centre())
        self.s.keys("End", "shift+Home", "BackSpace")
        self.s.type(windows_path(self.quake))

        def box(caption):
            return next(w for w in self.s.describe(caption=dialog)
                        if w.cls == "Button" and w.caption == caption)
        # An imported level's world keeps its own switches: Create BSP File is ticked here when
        # the lighting switch, which only it enables, is greyed.
        if not box("Compile lighting items").enabled:
            create = box("Create BSP File")
            self.s.click(create.rect[0] + 8, (create.rect[1] + create.rect[3]) // 2)
            wait_for("Create BSP File ticked", lambda: box("Compile lighting items").enabled, 10)
        self.s.click(*box("OK").centre())
        self.file_dialog("Export Quake Map File", self.exported)
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline:
            dismiss_alerts(self.s, self.alerts, limit=1)
            if os.path.exists(bsp) and alert_text(self.s) is None:
                time.sleep(1)
                dismiss_alerts(self.s, self.alerts, limit=3)
                break
        if not os.path.exists(bsp):
            raise RoadError("the export wrote no .bsp")
        held, missing = bsp_textures(bsp)
        log("the .bsp holds %s, lacks %d" % (sorted(held), missing))
        if missing or sorted(held) != sorted(LEVEL_TEXTURES):
            raise RoadError("the .bsp holds the textures %s and lacks %d, not %s"
                            % (sorted(held), missing, sorted(LEVEL_TEXTURES)))
        for name, (width, height, texels) in held.items():
            lump = self.lumps[name]
            w, h, first = struct.unpack_from("<3i", lump, 16)
            if (width, height, texels) != (w, h, lump[first:first + w * h]):
                raise RoadError("the .bsp's %s is not the level file's image" % name)
        log("every texture of the level is in the .bsp with its image")

    # -- 4. Window > Walk: the walls in their texture's blue --

    def blue_share(self):
        """The share of the walk view's pixels in the blues of the wall texture, however shaded
        (blue well above red and green); a picture that cannot be read fails."""
        out = os.path.join(self.work, "walk.ppm")
        if os.path.exists(out):
            os.remove(out)
        done = self.s.probe("pixels", "--caption", "Walk Window", "--out", windows_path(out))
        if done.returncode != 0 or not os.path.exists(out):
            raise RoadError("the walk view's pixels could not be read: " + done.stdout)
        picture = Ppm(out)
        blue = sum(n for c, n in picture.colours().items()
                   if c[2] > c[0] + 40 and c[2] > c[1] + 40)
        return blue / max(1, picture.width * picture.height)

    def walk(self, when):
        """Window > Walk when the walk window is hidden (a level opens with it shown), then
        turns on the spot until the walls fill a fifth of the view."""
        if not any(w.caption == "Walk Window" and w.visible
                   for w in self.s.describe(self.caption)):
            self.p.menu("w", "w")
        walk = self.p.child(self.caption, "Walk Window")
        self.s.click(walk.rect[0] + 120, walk.rect[1] + 10)  # its caption: the window is active
        share = self.blue_share()
        for _ in range(12):
            if share > 0.2:
                break
            self.s.keys("Left", "Left")
            share = self.blue_share()
        log("%s: %.0f%% of the walk view in the walls' blue" % (when, 100 * share))
        if share <= 0.2:
            raise RoadError("%s: the walk view shows no wall in its texture's blue" % when)

    def walk_imported(self):
        self.walk("imported")

    # -- 5. Save As, Exit, the program again, Open: the textures come from the level's file --

    def save_exit_open(self):
        saved = os.path.join(self.work, "saved", "level.mzw")
        self.save_exit_and_open(saved)
        self.walk("saved and opened")

    def save_exit_and_open(self, saved):
        """File > Save As `saved` (in a new folder), File > Exit, the program again and File >
        Open of the saved document: no alert may come."""
        os.makedirs(os.path.dirname(saved))
        self.p.menu("f", "a")
        self.file_dialog("Save As", saved)
        wait_for("the saved document", lambda: os.path.exists(saved), 30)
        # File > Exit, the menu's last item; changes since the save are not kept.
        self.open_file_menu()
        self.s.keys("Up", "Return")

        def ended():
            self.answer_no()
            return not self.s.running()
        wait_for("the program to end", ended, 60, step=1.0)
        self.s.program = None
        self.s.start()
        self.caption = FRAME_UNTITLED
        self.frame = self.p.frame(FRAME_UNTITLED).rect
        # File > Open..., the menu's second item.
        self.file_menu(["Down", "Down"], "Open")
        self.file_dialog("Open", saved)
        shown = self.dialogs_until_named(os.path.basename(saved), "the open")
        if shown:
            raise RoadError("opening the saved document showed %d dialogs" % shown)

    def run(self):
        drive(self, [self.start, self.import_repeats, self.import_level, self.export,
                     self.walk_imported, self.save_exit_open, self.export])


def main():
    return road_main(Road, "the imported level's textures road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
