#!/usr/bin/env python3
"""Where the keys and menus of MZW.exe go while a newcomer works an imported level, driven as a
person drives it: X mouse and keys (xdotool) on the test's Xvfb server, the probe only to read
windows and pixels.

The road: File > Quake Import of a sealed room whose textures come from its own WAD2 file beside
it; the report closed with Return and at once, with no click, Ctrl+A; the Textures tab and a
double-click on the "sky1" cell: the walk view shows the sky's blue on the walls while the
observer stands still, a single click on the File menu's title opens the menu, and File > Quake
Export writes every face of the room with sky1.  The room imported again, its report closed, a
click on the walk window's caption and one on the Textures tab, then Ctrl+A (which reaches the
design view) and a double-click on the "floor" cell: every face of the export has floor.  The level and its WAD2 file are made by the test.

Every wait is bounded and waits for a window or for pixels.  A failed read is a failure.

  focus_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import drive, road_main, RoadError, log, wait_for  # noqa: E402
from import_textures_road_test import mip_texture, wad2  # noqa: E402
from retexture_road_test import Road as RetextureRoad, TEXTURES, brush, map_brushes  # noqa: E402

MENU = "#32768"


def room_map():
    """A sealed room 512 x 512 x 192 of "wall", a pillar of "floor" in it, the ceiling's top
    face "sky1" (the Textures bar lists what the level names), a light and the player start at
    its middle, looking at a wall."""
    t, w, h = 16, 256, 192
    brushes = [brush(-w - t, -w - t, -t, w + t, w + t, 0, "wall"),
               brush(-w - t, -w - t, h, w + t, w + t, h + t, ["wall"] * 5 + ["sky1"]),
               brush(-w - t, -w - t, 0, -w, w + t, h, "wall"),
               brush(w, -w - t, 0, w + t, w + t, h, "wall"),
               brush(-w, -w - t, 0, w, -w, h, "wall"),
               brush(-w, w, 0, w, w + t, h, "wall"),
               brush(96, 96, 0, 160, 160, 128, "floor")]
    return ('{\n"classname" "worldspawn"\n"wad" "room.wad"\n' + "".join(brushes) + "}\n"
            '{\n"classname" "info_player_start"\n"origin" "0 0 24"\n}\n'
            '{\n"classname" "light"\n"origin" "0 0 128"\n"light" "300"\n}\n')


class Road(RetextureRoad):
    def prepare(self):
        super().prepare()
        with open(os.path.join(self.maps_alone, "room.wad"), "wb") as f:
            f.write(wad2({name: mip_texture(name, *shape) for name, shape in TEXTURES.items()}))
        with open(os.path.join(self.maps_alone, "room.map"), "w") as f:
            f.write(room_map())

    def import_room(self):
        """File > Quake Import of the room: its report closed with Return, nothing clicked
        since."""
        self.file_menu(["Up", "Up", "Up"], "Import Quake Map File")
        self.file_dialog("Import Quake Map File", os.path.join(self.maps_alone, "room.map"))
        self.dialogs_until_named("room.map", "the import of the room")

    def blue_share(self):
        """The share of the walk view's pixels in the sky's blues, however shaded."""
        picture = self.s.pixels("Walk Window", name="walk.ppm")
        blue = sum(n for c, n in picture.colours().items()
                   if c[2] > c[0] + 40 and c[2] > c[1] + 40)
        return blue / max(1, picture.width * picture.height)

    def menu_opens(self, title_x, what):
        """A single click on a menu title of the frame's menu bar opens its menu; Escape closes
        it again."""
        self.s.click(self.frame[0] + title_x, self.frame[1] + 34)
        try:
            wait_for("the %s menu" % what, lambda: any(
                cls == MENU for cls, _, _ in self.s.top_windows()), 4)
        except RoadError:
            raise RoadError("a first click on %s right after the Textures bar opens no menu"
                            % what)
        self.s.keys("Escape", "Escape")
        wait_for("the menu to close", lambda: not any(
            cls == MENU for cls, _, _ in self.s.top_windows()), 10)
        log("a first click on %s opens its menu" % what)

    def check_every_face(self, name, texture):
        brushes = map_brushes(os.path.join(self.exports, name))
        faces = [t for b in brushes for _, t in b]
        kept = [t for t in faces if t != texture]
        if len(brushes) != 7 or kept:
            raise RoadError("%s: %d of the %d faces of its %d brushes keep %s, not %s"
                            % (name, len(kept), len(faces), len(brushes), sorted(set(kept)),
                               texture))
        log("%s: all %d faces have %s" % (name, len(faces), texture))

    # -- 1. Ctrl+A right after the import's report --

    def select_all_after_import(self):
        self.import_room()
        self.s.keys("ctrl+a")
        time.sleep(0.5)
        before = self.blue_share()
        cell = self.cell_of("sky1")
        self.s.click(*cell, repeat=2)
        log("sky1 double-clicked at %s after Ctrl+A" % (cell,))
        try:
            share = wait_for("the walls' blue in the walk view", lambda: (
                lambda v: v if v > 0.2 else None)(self.blue_share()), 10)
        except RoadError:
            raise RoadError("the walk view shows %.0f%% in the sky's blue after the double-click"
                            " (%.0f%% before)" % (100 * self.blue_share(), 100 * before))
        log("the walk view shows %.0f%% in the sky's blue (%.0f%% before)"
            % (100 * share, 100 * before))
        self.menu_opens(17, "File")
        self.export("sky.map", False)
        self.check_every_face("sky.map", "sky1")

    # -- 2. the walk window clicked, the Textures tab, then Ctrl+A --

    def select_all_after_textures_tab(self):
        self.import_room()
        walk = self.p.child(self.caption, "Walk Window")
        self.s.click(walk.rect[0] + 120, walk.rect[1] + 10)  # its caption: the window is active
        self.textures_bar()
        time.sleep(0.5)
        self.s.keys("ctrl+a")
        time.sleep(0.5)
        cell = self.cell_of("floor")
        self.s.click(*cell, repeat=2)
        time.sleep(1)
        self.export("floor.map", False)
        self.check_every_face("floor.map", "floor")

    def run(self):
        drive(self, [self.start, self.select_all_after_import,
                     self.select_all_after_textures_tab])


def main():
    return road_main(Road, "the focus road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
