#!/usr/bin/env python3
"""An imported level edited in MZW.exe with every kind of edit but a texture, driven as a person
drives it: X mouse and keys (xdotool) on the test's Xvfb server, the probe only to read windows.

The level is the one a mapper's edits were tried on: a room's floor, ceiling and walls, a brush
holding a brush (P holds Q), one holding another on three faces, one holding a light, a
trigger_multiple holding an item_health, a func_door and a player start; 16 brushes and 7
entities, the world among them.  File > Quake Import of it, then File > Quake Export after each
edit, without Create BSP File:
- a band drawn in the Top view round the trigger, the item, P, Q and one more brush, and the
  trigger dragged by 40,30 pixels: those brushes and the item are written moved by one offset,
  every other brush on its planes as before;
- a nudge with the Right key: the same objects move again, the rest stays;
- Select All and a double-click on the palette's colour bar (a colour given to every object),
  Edit > Hide Selected and Edit > Show All, Select All and Edit > Lock Selected: each export is
  the one before it.
An export onto a file that exists asks before it replaces it: No keeps the file byte for byte and
writes nothing, Yes replaces it.  Each export holds the 16 brushes and 7 entities of the source,
none written as a slab, the item a point entity of its own.  The level and its WAD2 file are made
by the test.

Every wait is bounded and waits for a window.  A failed read is a failure.

  import_edit_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import re
import sys
import time

from first_level_road_test import (drive, road_main, log, parse_report, RoadError,  # noqa: E402
                                   PANE, WINDOID, alert_text, wait_for)
from import_textures_road_test import Road as ImportRoad, wad2, mip_texture  # noqa: E402
from retexture_road_test import (Road as RetextureRoad, brush, brush_box,  # noqa: E402
                                 level_map, TEXTURES)

# The tools palette's Zoom Out and Select buttons: (row, column).
ZOOM_OUT, SELECT = (0, 0), (1, 0)
# The trigger and its item, and the brushes the band takes with them, in map units.
TRIGGER = (96, -32, 0, 192, 64, 96)
P = (160, 96, 0, 224, 160, 128)
Q = (176, 112, 32, 208, 144, 96)
EAST_BOX = (96, -160, 0, 160, -96, 64)
BANDED = sorted([TRIGGER, P, Q, EAST_BOX])


def edits_map():
    """The retextured road's level with a trigger holding an item, and a door."""
    return (level_map().replace('"retex.wad"', '"edits.wad"')
            + '{\n"classname" "trigger_multiple"\n"target" "t1"\n' + brush(*TRIGGER, "floor")
            + '}\n{\n"classname" "item_health"\n"origin" "144 16 24"\n}\n'
            '{\n"classname" "func_door"\n"angle" "-1"\n"targetname" "t1"\n'
            + brush(-96, 192, 0, 96, 208, 128, "wall") + "}\n")


def map_entities(path):
    """The entities of a .MAP file: (classname, origin or None, [brush box, ...]); a brush
    written as slabs gives a box one unit thin."""
    entities, depth, faces = [], 0, []
    with open(path) as f:
        for line in (raw.strip() for raw in f):
            if line == "{":
                depth += 1
                if depth == 1:
                    entities.append({"classname": None, "origin": None, "brushes": []})
                faces = []
            elif line == "}":
                if depth == 2:
                    entities[-1]["brushes"].append(brush_box([(face, "") for face in faces]))
                depth -= 1
            elif depth == 1 and line.startswith('"'):
                m = re.match(r'"([^"]*)"\s+"([^"]*)"', line)
                if m and m.group(1) == "classname":
                    entities[-1]["classname"] = m.group(2)
                elif m and m.group(1) == "origin":
                    entities[-1]["origin"] = tuple(float(v) for v in m.group(2).split())
            elif depth == 2 and line.startswith("("):
                faces.append(line[:line.rindex(")") + 1])
    return [(e["classname"], e["origin"], e["brushes"]) for e in entities]


def shifted(box, offset):
    return tuple(v + offset[i % 3] for i, v in enumerate(box))


def near(a, b, reach=1.5):
    return all(abs(x - y) <= reach for x, y in zip(a, b))


class Road(RetextureRoad):
    def prepare(self):
        super(ImportRoad, self).prepare(self.maps, self.exports, os.path.join(self.quake, "ID1"))
        lumps = {name: mip_texture(name, *shape) for name, shape in TEXTURES.items()}
        with open(os.path.join(self.maps, "edits.wad"), "wb") as f:
            f.write(wad2(lumps))
        with open(os.path.join(self.maps, "edits.map"), "w") as f:
            f.write(edits_map())

    def import_level(self):
        # The report, and an alert for the texture the level names and its file lacks.
        self.quake_import("edits.map")
        self.written = self.export_checked("source.map")
        log("the level is written as it was read")

    # -- an export onto an existing file: replaced only after Yes --

    def replace_question(self):
        """The buttons, by caption, of the question before a file is replaced (the program's
        alert with Yes and No; its text is drawn, not a window), shown now, or None."""
        windows = self.s.describe(caption="Torvex Mazewright")
        if not windows or not windows[0].visible:
            return None
        buttons = {w.caption: w for w in windows[1:] if w.cls == "Button"}
        return buttons if "&Yes" in buttons and "&No" in buttons else None

    def export_onto(self, path, answer):
        """File > Quake Export onto the existing file at `path`: the question must come, once,
        and gets `answer` ("&Yes" or "&No")."""
        self.export_options(False)
        self.file_dialog("Export Quake Map File", path)
        buttons = wait_for("the question before the file is replaced", self.replace_question, 30)
        log("asked whether to replace %s: %s" % (os.path.basename(path), answer))
        self.s.click(*buttons[answer].centre())
        wait_for("the question to close", lambda: self.replace_question() is None, 10)

    def no_keeps_the_file(self):
        """An export onto a mapper's own file: No keeps it byte for byte and leaves nothing else
        in its folder (the dialog shows again and is cancelled); Yes replaces it."""
        kept = os.path.join(self.exports, "kept.map")
        original = b"// a mapper's own map\n"
        with open(kept, "wb") as f:
            f.write(original)
        listing = sorted(os.listdir(self.exports))
        self.export_onto(kept, "&No")
        dialog = "Export Quake Map File"
        self.s.wait_window(caption=dialog, timeout=20)
        cancel = wait_for("the dialog's Cancel", lambda: next(
            (w for w in self.s.describe(caption=dialog)
             if w.cls == "Button" and w.caption == "Cancel" and w.visible), None), 10)
        self.s.click(*cancel.centre())
        wait_for("the file dialog to close", lambda: not any(
            w.visible for w in self.s.describe(caption=dialog)), 20)
        if self.replace_question() or alert_text(self.s):
            raise RoadError("after No and Cancel something more was asked or reported")
        with open(kept, "rb") as f:
            if f.read() != original:
                raise RoadError("No at the question, and kept.map was written all the same")
        if sorted(os.listdir(self.exports)) != listing:
            raise RoadError("No at the question left files: %s, before %s"
                            % (sorted(os.listdir(self.exports)), listing))
        log("No keeps kept.map byte for byte, and nothing else is written")

        self.export_onto(kept, "&Yes")
        wait_for("kept.map replaced", lambda: os.path.getsize(kept) != len(original), 60)
        self.export_written("kept.map", kept)
        if self.replace_question():
            raise RoadError("the question came twice")
        if map_entities(kept) != self.written:
            raise RoadError("Yes at the question, and kept.map is not the level")
        if sorted(os.listdir(self.exports)) != listing:
            raise RoadError("the export onto kept.map left files: %s"
                            % sorted(os.listdir(self.exports)))
        log("Yes replaces kept.map with the level, asked once")

    # -- the export and its checks --

    def export_checked(self, name):
        """File > Quake Export into `name`: 7 entities with the source's classes, 16 brushes,
        none thinner than two units (a slab), the item a point entity with an origin."""
        self.export(name, False)
        written = map_entities(os.path.join(self.exports, name))
        classes = sorted(c for c, _, _ in written)
        wanted = sorted(["worldspawn", "info_player_start", "light", "light", "trigger_multiple",
                         "item_health", "func_door"])
        if classes != wanted:
            raise RoadError("%s holds the entities %s, not %s" % (name, classes, wanted))
        brushes = [b for _, _, bs in written for b in bs]
        if len(brushes) != 16:
            raise RoadError("%s holds %d brushes, not 16" % (name, len(brushes)))
        slabs = [b for b in brushes if min(b[3] - b[0], b[4] - b[1], b[5] - b[2]) <= 1]
        if slabs:
            raise RoadError("%s writes slabs: %s" % (name, slabs))
        item = next(e for e in written if e[0] == "item_health")
        if item[1] is None or item[2]:
            raise RoadError("%s writes the item_health as %d brushes, origin %s"
                            % (name, len(item[2]), item[1]))
        return written

    def expect_moved(self, name, before, after, moved_boxes, item_moves):
        """Between two exports: the brushes `moved_boxes` (boxes of `before`) and, when
        `item_moves`, the item's origin moved by one offset, not zero; every other brush and
        origin as before.  The offset."""
        offset, moved = None, []
        for (cls, origin, boxes), (cls_after, origin_after, boxes_after) in zip(before, after):
            if cls != cls_after or len(boxes) != len(boxes_after):
                raise RoadError("%s: the entity %s became %s with %d brushes, not %d"
                                % (name, cls, cls_after, len(boxes_after), len(boxes)))
            pairs = list(zip(boxes, boxes_after))
            if origin is not None:
                pairs.append((origin, origin_after))
            for old, new in pairs:
                if near(old, new, 0):
                    continue
                step = tuple(new[i] - old[i] for i in range(3))
                offset = offset or step
                if not near(new, shifted(old, offset)):
                    raise RoadError("%s: %s %s became %s, not moved by %s"
                                    % (name, cls, old, new, offset))
                moved.append(old if len(old) == 6 else cls)
        wanted = sorted(moved_boxes) + (["item_health"] if item_moves else [])
        got = sorted(m for m in moved if m != "item_health") + (
            ["item_health"] if "item_health" in moved else [])
        if got != wanted:
            raise RoadError("%s: moved %s, not %s" % (name, got, wanted))
        if moved_boxes and not offset:
            raise RoadError("%s: nothing moved" % name)
        return offset

    def export_after(self, name, moved_boxes=(), item_moves=False):
        after = self.export_checked(name)
        offset = self.expect_moved(name, self.written, after, list(moved_boxes), item_moves)
        self.written = after
        return offset

    # -- the Top view: map points on the screen --

    def top_point(self, x, y):
        """The screen point of a map point in the Top view, zoomed out once from a new window's
        half a pixel an inch about the pane's middle: a quarter of a pixel an inch, the origin at
        the pane's middle; a map point (x, y) is the model point (-1.2 y, 1.2 x)."""
        pane = self.p.view_pane(self.caption, "Top View").rect
        return ((pane[0] + pane[2]) // 2 + round(-1.2 * y / 4),
                (pane[1] + pane[3]) // 2 - round(1.2 * x / 4))

    def moved_boxes(self, boxes):
        """Where the boxes of the source stand in the last export."""
        source = map_entities(os.path.join(self.exports, "source.map"))
        found = []
        for (_, _, old), (_, _, new) in zip(source, self.written):
            found += [n for o, n in zip(old, new) if o in boxes]
        return found

    # -- 1. a band round the trigger, the item, P and Q, and a drag of the trigger --

    def band(self):
        pane = self.p.view_pane(self.caption, "Top View").rect
        log("Top view pane %s" % (pane,))
        # The whole room in the view: the Zoom Out tool clicked at its middle.
        self.s.click(*self.p.tool_button(*ZOOM_OUT))
        self.s.click((pane[0] + pane[2]) // 2, (pane[1] + pane[3]) // 2)
        time.sleep(0.5)
        self.s.click(*self.p.tool_button(*SELECT))
        # From beyond the room's north wall (nothing there) to its middle.
        start, end = self.top_point(292, -200), self.top_point(83, 166)
        if not (pane[0] < end[0] < start[0] < pane[2] and pane[1] < start[1] < end[1] < pane[3]):
            raise RoadError("the band %s - %s does not fit in the Top view %s" % (start, end,
                                                                                  pane))
        self.s.drag(start, end, steps=12)
        time.sleep(0.5)

    def drag_move(self):
        # Pressed on the trigger, away from the item.
        grab = self.top_point(104, -24)
        self.s.drag(grab, (grab[0] + 40, grab[1] + 30), steps=12)
        time.sleep(1)
        offset = self.export_after("moved.map", BANDED, True)
        log("the band's objects moved by %s, every other brush and entity as it was" % (offset,))

    # -- 2. a nudge of the same objects --

    def nudge(self):
        """The Right key in the Top view."""
        self.keys_in_top_view("Right")
        time.sleep(0.5)
        offset = self.export_after("nudged.map", self.moved_boxes(BANDED), True)
        log("the Right key moved the band's objects by %s" % (offset,))

    # -- 3. a colour given to every object --

    def colour_bar(self):
        """The centre of the colour bar under the tools palette's buttons."""
        listed = self.s.probe("list").stdout
        for line in listed.splitlines():
            m = re.match(r'^window class="([^"]*)" caption="" rect (-?\d+) (-?\d+) (-?\d+) '
                         r'(-?\d+) handle (\d+)', line)
            if not m or m.group(1) != WINDOID:
                continue
            left, top, right, bottom = (int(v) for v in m.group(2, 3, 4, 5))
            if not (bottom - top > 2 * (right - left) and right - left < 120):
                continue
            shown = self.s.probe("show", "--handle", m.group(6)).stdout
            for w in parse_report(shown):
                if w.cls == PANE and w.visible and w.rect and w.rect[3] - w.rect[1] == 15:
                    return w.centre()
        raise RoadError("the tools palette shows no colour bar")

    def keys_in_top_view(self, keys):
        """The keys in the Top view, made the active window by a click on its caption."""
        view = self.p.child(self.caption, "Top View")
        self.s.click(view.rect[0] + 120, view.rect[1] + 8)
        self.s.wait_for_view_keys(self.caption, "Top View")
        self.s.keys(keys)
        time.sleep(0.5)

    def select_all(self):
        self.keys_in_top_view("ctrl+a")

    def colour_everything(self):
        self.select_all()
        bar = self.colour_bar()
        self.s.click(*bar, repeat=2)
        time.sleep(1)
        self.export_after("coloured.map")
        log("a colour given to every object at %s changes nothing written" % (bar,))

    # -- 4. Hide Selected and Show All; Lock Selected --

    def hide_and_show(self):
        self.select_all()
        self.p.menu("e", "h")
        time.sleep(1)
        self.p.menu("e", "w")
        time.sleep(1)
        self.export_after("shown.map")
        log("every object hidden and shown again changes nothing written")

    def lock(self):
        self.select_all()
        self.p.menu("e", "l")
        time.sleep(1)
        self.export_after("locked.map")
        log("every object locked changes nothing written")

    def run(self):
        drive(self, [self.start, self.import_level, self.no_keeps_the_file, self.band,
                     self.drag_move, self.nudge, self.colour_everything, self.hide_and_show,
                     self.lock])


def main():
    return road_main(Road, "the edited imported level's road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
