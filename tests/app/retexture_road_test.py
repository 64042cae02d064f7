#!/usr/bin/env python3
"""An imported level retextured and exported in MZW.exe, driven as a person drives it: X mouse and
keys (xdotool) on the test's Xvfb server, the probe only to read windows.

The road: File > Quake Import of a sealed level whose "wad" key names a file that is not beside
it: "Find retex.wad:" is answered once with the level's WAD2 file, which lacks one texture the
level names.  The level holds brushes of default faces, brushes whose faces carry an alignment
of their own, a slab of two textures, brushes that hold a brush and one that holds a light.
File > Quake Export without Create BSP File: the .MAP is written and nothing is asked.  Edit >
Select All and a double-click on the "sky1" cell of the Textures bar, then File > Quake Export
with Create BSP File: every face of the written .MAP has sky1, and every brush is the one solid
brush it was, on the planes it was written with before, and nothing is asked.  File > Quake
Import of a level of one brush of two textures, whose faces carry an alignment: the export's
switches are those of the last export (Create BSP File ticked).  The brush chosen alone (Select
All) and a double-click on the "floor" cell: every face of the next export has floor.  File >
Quake Import of a floor and two rooms' walls: one wall chosen alone by a click in the Top view
and a double-click on the "floor" cell, then another by a click and a drag of the "floor" cell
onto it: after each, File > Quake Export writes that wall's faces with floor and every other
brush as before.  File > Quake Import of the rooms with a door (a func_door of one brush) in the
middle wall: the door chosen alone by a click in the Top view and a double-click on the "floor"
cell: the door's brush is written with floor on every face, every world brush as before.  Then a
wall whose faces carry an alignment chosen alone and given floor by a double-click, File > Quake
Export, File > Save As, File > Exit, the program again, File > Open of the saved document and
File > Quake Export again: the two .MAP files are the same bytes, the wall's faces with floor and
the offsets they were read with.  The levels and the WAD2 file are made by the test.

Every wait is bounded and waits for a window.  A failed read is a failure.

  retexture_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import subprocess
import sys
import time

from first_level_road_test import (drive, road_main, dismiss_alerts, alert_text,  # noqa: E402
                                   windows_path, Ppm, RoadError, log, wait_for, WINDOID,
                                   changed_pixels, FRAME)
from import_textures_road_test import Road as ImportRoad, mip_texture, wad2  # noqa: E402

# name: (width, height, first colour of the Quake palette).  sky1 in the blues (208 on), floor in
# the reds (64 on): the test finds their cells by these colours.  "missing1", which the level
# names, is not in the file.
TEXTURES = {"wall": (64, 64, 16), "floor": (64, 64, 64), "sky1": (64, 64, 208)}
PLAIN, SHIFTED = "0 0 0 1 1", "176 16 0 1 1"


def brush(x1, y1, z1, x2, y2, z2, names, values=PLAIN):
    """A brush block of an axial box, its faces' points in the game's order: -x, +x, -y, +y,
    bottom, top; `names` one texture for all or six."""
    faces = [((x1, 0, 0), (x1, 1, 0), (x1, 0, 1)), ((x2, 0, 0), (x2, 0, 1), (x2, 1, 0)),
             ((0, y1, 0), (0, y1, 1), (1, y1, 0)), ((0, y2, 0), (1, y2, 0), (0, y2, 1)),
             ((0, 0, z1), (1, 0, z1), (0, 1, z1)), ((0, 0, z2), (0, 1, z2), (1, 0, z2))]
    names = [names] * 6 if isinstance(names, str) else names
    lines = ["{"]
    for points, name in zip(faces, names):
        lines.append(" ".join("( %d %d %d )" % p for p in points) + " %s %s" % (name, values))
    lines.append("}")
    return "\n".join(lines) + "\n"


def level_map():
    """A sealed room 512 x 512 x 192, its ceiling's top face "missing1", and the brushes that
    kept their textures or were written hollow: a box of default faces, a box whose faces carry
    offsets, a slab whose bottom is "floor", a box holding a box, a box with offsets holding a
    box on three of its faces, and a box holding the light.  14 brushes."""
    t, w, h = 16, 256, 192
    brushes = [brush(-w - t, -w - t, -t, w + t, w + t, 0, "floor"),
               brush(-w - t, -w - t, h, w + t, w + t, h + t, ["sky1"] * 5 + ["missing1"]),
               brush(-w - t, -w - t, 0, -w, w + t, h, "wall"),
               brush(w, -w - t, 0, w + t, w + t, h, "wall"),
               brush(-w, -w - t, 0, w, -w, h, "wall"),
               brush(-w, w, 0, w, w + t, h, "wall"),
               brush(-160, -160, 0, -96, -96, 64, "wall"),
               brush(96, -160, 0, 160, -96, 64, "wall", SHIFTED),
               brush(-40, 32, 128, 40, 160, 144, ["wall"] * 4 + ["floor", "wall"]),
               brush(160, 96, 0, 224, 160, 128, "wall"),
               brush(176, 112, 32, 208, 144, 96, "wall"),
               brush(-224, 96, 0, -160, 160, 128, "wall", SHIFTED),
               brush(-224, 96, 0, -192, 128, 64, "wall"),
               brush(-40, -224, 0, 40, -176, 64, "wall")]
    return ('{\n"classname" "worldspawn"\n"wad" "retex.wad"\n' + "".join(brushes) + "}\n"
            '{\n"classname" "info_player_start"\n"origin" "0 -64 24"\n}\n'
            '{\n"classname" "light"\n"origin" "0 0 96"\n"light" "300"\n}\n'
            '{\n"classname" "light"\n"origin" "0 -200 32"\n"light" "200"\n}\n')


def wall_map():
    """One brush about the origin, its faces shifted, its bottom "floor", its others "wall"."""
    return ('{\n"classname" "worldspawn"\n"wad" "retex.wad"\n'
            + brush(-32, -32, 0, 32, 32, 64, ["wall"] * 4 + ["floor", "wall"], SHIFTED) + "}\n")


# A floor and the walls of two rooms side by side, in map units: (x1, y1, z1, x2, y2, z2,
# texture).  The wall between the rooms and the south wall are the ones retextured alone, each
# chosen by a click at a map point on it (x, y), away from the observer at the origin.
ROOMS = [(-192, -96, -16, 192, 96, 0, "floor"),
         (-192, -96, 0, -176, 96, 128, "wall"),
         (176, -96, 0, 192, 96, 128, "wall"),
         (-176, -96, 0, 176, -80, 128, "wall"),
         (-176, 80, 0, 176, 96, 128, "wall"),
         (-8, -80, 0, 8, 80, 128, "wall")]
MIDDLE_WALL, SOUTH_WALL = ROOMS[5][:6], ROOMS[3][:6]
ON_MIDDLE_WALL, ON_SOUTH_WALL = (0, 48), (96, -88)


def rooms_map():
    return ('{\n"classname" "worldspawn"\n"wad" "retex.wad"\n'
            + "".join(brush(*r) for r in ROOMS) + "}\n")


# The rooms with a door in the middle wall, and the south wall's faces shifted.  The door is
# chosen by a click at a map point on it, away from the observer at the origin.
DOOR = (-8, 24, 0, 8, 56, 128, "wall")
DOOR_ROOMS = ROOMS[:3] + [(-176, -96, 0, 176, -80, 128, "wall", SHIFTED), ROOMS[4],
                          (-8, -80, 0, 8, 24, 128, "wall"), (-8, 56, 0, 8, 80, 128, "wall")]
ON_DOOR = (0, 40)


def door_map():
    return ('{\n"classname" "worldspawn"\n"wad" "retex.wad"\n'
            + "".join(brush(*r) for r in DOOR_ROOMS) + "}\n"
            '{\n"classname" "func_door"\n"angle" "90"\n' + brush(*DOOR) + "}\n"
            '{\n"classname" "info_player_start"\n"origin" "-96 0 24"\n}\n')


def brush_box(faces):
    """The box of a brush of axial faces: on each face's plane all three points share one
    coordinate.  (x1, y1, z1, x2, y2, z2), rounded to whole units."""
    low, high = [None] * 3, [None] * 3
    for plane, _ in faces:
        points = [[float(v) for v in part.split()] for part in plane.strip("( )").split(") (")]
        for axis in range(3):
            values = {round(p[axis]) for p in points}
            if len(values) == 1:
                value = values.pop()
                low[axis] = value if low[axis] is None else min(low[axis], value)
                high[axis] = value if high[axis] is None else max(high[axis], value)
    return tuple(low + high)


def map_brushes(path, classname="worldspawn"):
    """The brushes of the first entity of a class in a .MAP file (the world by default): for
    each, its face lines as (plane part, texture name)."""
    with open(path) as f:
        lines = [line.strip() for line in f]
    entities, depth, current = [], 0, None
    for line in lines:
        if line == "{":
            depth += 1
            if depth == 1:
                entities.append((None, []))
            elif depth == 2:
                current = []
        elif line == "}":
            if depth == 2:
                entities[-1][1].append(current)
            depth -= 1
        elif depth == 1 and line.startswith('"classname"'):
            entities[-1] = (line.split('"')[3], entities[-1][1])
        elif depth == 2 and line.startswith("("):
            close = line.rindex(")")
            current.append((line[:close + 1], line[close + 1:].split()[0]))
    return next((brushes for name, brushes in entities if name == classname), [])


class Road(ImportRoad):
    def __init__(self, args):
        super().__init__(args)
        self.wads = os.path.join(self.work, "wads")
        self.maps_alone = os.path.join(self.work, "alone")
        self.exports = os.path.join(self.work, "export")

    def prepare(self):
        super(ImportRoad, self).prepare(self.maps, self.wads, self.maps_alone, self.exports,
                                        os.path.join(self.quake, "ID1"))
        self.lumps = {name: mip_texture(name, *shape) for name, shape in TEXTURES.items()}
        for folder in (self.wads, self.maps_alone):
            with open(os.path.join(folder, "retex.wad"), "wb") as f:
                f.write(wad2(self.lumps))
        with open(os.path.join(self.maps, "retex.map"), "w") as f:
            f.write(level_map())
        with open(os.path.join(self.maps_alone, "wall.map"), "w") as f:
            f.write(wall_map())
        with open(os.path.join(self.maps_alone, "rooms.map"), "w") as f:
            f.write(rooms_map())
        with open(os.path.join(self.maps_alone, "door.map"), "w") as f:
            f.write(door_map())

    def asked(self):
        return next((c for _, c, _ in self.s.top_windows() if c.startswith("Find ")), None)

    # -- 1. the import: "Find retex.wad:" answered once --

    def import_level(self):
        self.file_menu(["Up", "Up", "Up"], "Import Quake Map File")
        self.file_dialog("Import Quake Map File", os.path.join(self.maps, "retex.map"))
        self.file_dialog("Find retex.wad:", os.path.join(self.wads, "retex.wad"))
        shown = self.dialogs_until_named("retex.map", "the import")
        log("the level imported after %d dialogs" % shown)

    # -- the export --

    def export(self, name, compile_bsp):
        """File > Quake Export into the export folder, with Create BSP File as asked: no question
        for a texture file may come.  Whether Create BSP File was ticked when the dialog opened
        (the lighting switch, which only it enables, is then enabled)."""
        path = os.path.join(self.exports, name)
        bsp = os.path.join(self.quake, "ID1", "MAPS", os.path.splitext(name)[0] + ".bsp")
        for written in (path, bsp):
            if os.path.exists(written):
                os.remove(written)
        ticked = self.export_options(compile_bsp)
        self.file_dialog("Export Quake Map File", path)
        self.export_written(name, bsp if compile_bsp else path)
        log("%s written (Create BSP File %s), nothing asked; the dialog opened with Create BSP "
            "File %s" % (name, "on" if compile_bsp else "off", "on" if ticked else "off"))
        return ticked

    def export_options(self, compile_bsp):
        """File > Quake Export and its dialog's OK, with Create BSP File as asked (and the test's
        Quake folder when it compiles).  Whether Create BSP File was ticked when it opened."""
        dialog = "Export Quake World"
        self.file_menu(["Up", "Up"], dialog)

        def box(caption):
            return next(w for w in self.s.describe(caption=dialog)
                        if w.cls == "Button" and w.caption == caption)
        ticked = box("Compile lighting items").enabled
        if compile_bsp:
            field = next(w for w in self.s.describe(caption=dialog) if w.cls == "Edit")
            self.s.click(*field.centre())
            self.s.keys("End", "shift+Home", "BackSpace")
            self.s.type(windows_path(self.quake))
        if ticked != compile_bsp:
            create = box("Create BSP File")
            self.s.click(create.rect[0] + 8, (create.rect[1] + create.rect[3]) // 2)
            wait_for("Create BSP File set", lambda: box("Compile lighting items").enabled
                     == compile_bsp, 10)
        self.s.click(*box("OK").centre())
        return ticked

    def export_written(self, name, done):
        """Waits until the export of `name` has written `done`, each alert answered: no question
        for a texture file may come."""
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline:
            question = self.asked()
            if question:
                raise RoadError("the export of %s asked for a texture file: %s" % (name, question))
            dismiss_alerts(self.s, self.alerts, limit=1)
            if os.path.exists(done) and alert_text(self.s) is None:
                break
            time.sleep(0.3)
        if not os.path.exists(done):
            raise RoadError("the export wrote no " + done)
        # A question would come right after the .MAP is written.
        for _ in range(6):
            question = self.asked()
            if question:
                raise RoadError("the export of %s asked for a texture file: %s" % (name, question))
            dismiss_alerts(self.s, self.alerts, limit=3)
            time.sleep(0.5)

    def export_before(self):
        self.export("before.map", False)
        self.before = map_brushes(os.path.join(self.exports, "before.map"))
        if len(self.before) != 14 or any(len(b) != 6 for b in self.before):
            raise RoadError("the level was written as %d brushes, not 14 of six faces"
                            % len(self.before))

    # -- 2. Select All and a double-click on a texture: every face, every brush whole --

    def textures_bar(self):
        """The Textures tab shown; the bar's rectangle."""
        self.s.click(self.frame[0] + 93, self.frame[1] + 53)
        return wait_for("the Textures bar", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if cls == WINDOID and caption == "Textures"), None), 10)

    def cell_of(self, name):
        """The centre of a texture's cell in the Textures bar, found by its colour."""
        bar = self.textures_bar()
        left, top, right, bottom = bar
        out = os.path.join(self.work, "bar.ppm")
        if os.path.exists(out):
            os.remove(out)
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
            right - left, bottom - top, self.s.origin[0] + left, self.s.origin[1] + top),
            "-depth", "8", "ppm:" + out], timeout=30, check=True)
        picture = Ppm(out)

        def matches(c):
            if name == "sky1":
                return c[2] > c[0] + 40 and c[2] > c[1] + 40
            return c[0] > c[1] + 40 and c[0] > c[2] + 40
        found = [(x, y) for y in range(picture.height) for x in range(picture.width)
                 if matches(picture.at(x, y))]
        # The list's cells lie above the info pane, which shows the selected texture's picture
        # too: only the cell nearest the bar's top counts.
        top_row = min((y for _, y in found), default=0)
        found = [(x, y) for x, y in found if y < top_row + 60]
        if len(found) < 100:
            raise RoadError("the Textures bar shows no %s cell" % name)
        xs, ys = sorted(x for x, _ in found), sorted(y for _, y in found)
        return left + xs[len(xs) // 2], top + ys[len(ys) // 2]

    def select_all_and_double_click(self, name):
        """Select All (Ctrl+A) in the Top view, made the active window by a click on its
        caption, then a double-click on the texture's cell."""
        view = self.p.child(self.caption, "Top View")
        self.s.click(view.rect[0] + 120, view.rect[1] + 8)
        self.s.wait_for_view_keys(self.caption, "Top View")
        self.s.keys("ctrl+a")
        time.sleep(0.5)
        cell = self.cell_of(name)
        self.s.click(*cell, repeat=2)
        log("%s double-clicked at %s with everything selected" % (name, cell))
        time.sleep(1)

    def check_written(self, name, texture, planes=None):
        brushes = map_brushes(os.path.join(self.exports, name))
        faces = [face for b in brushes for face in b]
        kept = sorted({t for _, t in faces if t != texture})
        if kept:
            raise RoadError("%s: %d of %d faces keep the textures %s, not %s" % (
                name, sum(t != texture for _, t in faces), len(faces), kept, texture))
        if planes is not None and [[p for p, _ in b] for b in brushes] != planes:
            raise RoadError("%s holds %d brushes, not the %d solid brushes on their planes "
                            "written before" % (name, len(brushes), len(planes)))
        log("%s: all %d faces of its %d brushes have %s" % (name, len(faces), len(brushes),
                                                            texture))

    def retexture_everything(self):
        self.select_all_and_double_click("sky1")
        self.export("after.map", True)
        self.check_written("after.map", "sky1", [[p for p, _ in b] for b in self.before])

    # -- 3. a level of one brush: the last switches, a drag and a double-click --

    def import_alone(self):
        self.file_menu(["Up", "Up", "Up"], "Import Quake Map File")
        self.file_dialog("Import Quake Map File", os.path.join(self.maps_alone, "wall.map"))
        self.dialogs_until_named("wall.map", "the import of one brush")
        ticked = self.export("alone.map", False)
        if not ticked:
            raise RoadError("after the import the export's switches are not the last used: "
                            "Create BSP File is off")

    def retexture_the_brush(self):
        self.select_all_and_double_click("floor")
        self.export("clicked.map", False)
        self.check_written("clicked.map", "floor")

    # -- 4. a level of several brushes: one wall chosen alone by a click in the Top view --

    def import_and_export(self, name, what):
        """File > Quake Import of a level beside the WAD2 file, and File > Quake Export of it
        under the same name: the written world's brushes."""
        self.file_menu(["Up", "Up", "Up"], "Import Quake Map File")
        self.file_dialog("Import Quake Map File", os.path.join(self.maps_alone, name))
        self.dialogs_until_named(name, what)
        self.export(name, False)
        return map_brushes(os.path.join(self.exports, name))

    def import_rooms(self):
        self.rooms = self.import_and_export("rooms.map", "the import of the rooms")
        boxes = sorted(brush_box(b) for b in self.rooms)
        if boxes != sorted(r[:6] for r in ROOMS):
            raise RoadError("the rooms were written as the boxes %s" % boxes)

    def choose_wall(self, box, point):
        """The Select tool, then a click in the Top view at a map point on the wall: the new
        window shows half a pixel an inch, the origin at the pane's middle; a map point (x, y)
        is the model point (-1.2 y, 1.2 x)."""
        self.s.click(*self.p.tool_button(1, 0))
        pane = self.p.view_pane(self.caption, "Top View")
        width, height = pane.rect[2] - pane.rect[0], pane.rect[3] - pane.rect[1]
        mx, my = point
        at = (pane.rect[0] + width // 2 + round(-1.2 * my / 2),
              pane.rect[1] + height // 2 - round(1.2 * mx / 2))
        self.s.wait_for_keys(self.caption, "the frame, after the tools palette",
                             lambda report: report["active"] == (FRAME, self.caption))
        before = self.s.screen_pixels("Top View", pane.rect)
        self.s.click(*at)
        try:
            wait_for("the wall to be chosen", lambda: changed_pixels(
                before, self.s.screen_pixels("Top View", pane.rect)) >= 20, 10)
        except RoadError:
            raise RoadError("a click on the wall %s at %s in the Top view changed nothing there"
                            % (box, at))
        self.s.wait_for_view_keys(self.caption, "Top View")
        log("the wall %s clicked at %s in the Top view" % (box, at))
        return at

    def check_wall(self, name, before, box, texture):
        """The export holds the brushes written before on their planes, the wall's faces all of
        the texture, every other face as before."""
        after = map_brushes(os.path.join(self.exports, name))
        if [[p for p, _ in b] for b in after] != [[p for p, _ in b] for b in before]:
            raise RoadError("%s holds %d brushes, not the %d written before on their planes"
                            % (name, len(after), len(before)))
        for old, new in zip(before, after):
            if brush_box(old) == box:
                kept = [t for _, t in new if t != texture]
                if kept:
                    raise RoadError("%s: the chosen wall %s keeps %s on %d of its faces, not %s"
                                    % (name, box, sorted(set(kept)), len(kept), texture))
            elif new != old:
                raise RoadError("%s: the brush %s, not chosen, changed its textures from %s to "
                                "%s" % (name, brush_box(old), [t for _, t in old],
                                        [t for _, t in new]))
        log("%s: the wall %s has %s, the other %d brushes are as before" % (
            name, box, texture, len(after) - 1))
        return after

    def retexture_wall_by_double_click(self):
        self.choose_wall(MIDDLE_WALL, ON_MIDDLE_WALL)
        cell = self.cell_of("floor")
        self.s.click(*cell, repeat=2)
        time.sleep(1)
        self.export("wall-clicked.map", False)
        self.rooms = self.check_wall("wall-clicked.map", self.rooms, MIDDLE_WALL, "floor")

    def retexture_wall_by_drag(self):
        target = self.choose_wall(SOUTH_WALL, ON_SOUTH_WALL)
        cell = self.cell_of("floor")
        self.s.drag(cell, target, steps=12)
        time.sleep(1)
        self.export("wall-dragged.map", False)
        self.check_wall("wall-dragged.map", self.rooms, SOUTH_WALL, "floor")

    # -- 5. a door chosen alone takes the texture; a retextured level saved and opened --

    def import_door(self):
        self.door_rooms = self.import_and_export("door.map", "the import of the rooms with a door")
        door = map_brushes(os.path.join(self.exports, "door.map"), "func_door")
        if [brush_box(b) for b in door] != [DOOR[:6]]:
            raise RoadError("the door was written as the brushes %s" % [brush_box(b) for b in door])

    def retexture_door(self):
        self.choose_wall(DOOR[:6], ON_DOOR)
        cell = self.cell_of("floor")
        self.s.click(*cell, repeat=2)
        time.sleep(1)
        self.export("door-floor.map", False)
        written = os.path.join(self.exports, "door-floor.map")
        if map_brushes(written) != self.door_rooms:
            raise RoadError("the world's brushes changed when the door was given floor")
        door = [t for b in map_brushes(written, "func_door") for _, t in b]
        if len(door) != 6 or set(door) != {"floor"}:
            raise RoadError("the door chosen alone and given floor is written with %s" % door)
        log("the door chosen alone has floor on its 6 faces, the world's brushes are as before")

    def save_and_open_retextured(self):
        self.choose_wall(DOOR_ROOMS[3][:6], ON_SOUTH_WALL)
        cell = self.cell_of("floor")
        self.s.click(*cell, repeat=2)
        time.sleep(1)
        self.export("saved.map", False)
        with open(os.path.join(self.exports, "saved.map"), "rb") as f:
            saved = f.read()
        shifted = saved.count(b" floor 176 16 0.0 1.000 1.000\n")
        if shifted != 6:
            raise RoadError("the shifted wall given floor is written with floor and its offsets on "
                            "%d faces, not 6" % shifted)
        self.save_exit_and_open(os.path.join(self.work, "saved", "door.mzw"))
        self.export("opened.map", False)
        with open(os.path.join(self.exports, "opened.map"), "rb") as f:
            opened = f.read()
        if opened != saved:
            old, new = saved.decode().splitlines(), opened.decode().splitlines()
            first = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b),
                         min(len(old), len(new)))
            raise RoadError("the opened document exports other bytes than before the save: line "
                            "%d was %r, is %r" % (first + 1, old[first] if first < len(old)
                                                  else None, new[first] if first < len(new)
                                                  else None))
        log("the retextured level exports the same %d bytes after Save As, Exit and Open"
            % len(saved))

    def run(self):
        drive(self, [self.start, self.import_level, self.export_before,
                     self.retexture_everything, self.import_alone, self.retexture_the_brush,
                     self.import_rooms, self.retexture_wall_by_double_click,
                     self.retexture_wall_by_drag, self.import_door, self.retexture_door,
                     self.save_and_open_retextured])


def main():
    return road_main(Road, "the retextured level's road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
