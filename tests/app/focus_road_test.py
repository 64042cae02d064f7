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
design view) and a double-click on the "floor" cell: every face of the export has floor.  The
room imported again and, with no click between the keys: the pillar right-clicked in the Top
view opens Quake Object Properties, which Escape closes, and again, after a click on its caption,
Alt+F4; each time the Top view is the active window again.  The walk window made active by a
click on its caption, the pillar right-clicked in the Top view and the dialog closed with Escape:
the Right key moves the pillar (the right-click activated the Top view).  The pillar deleted, the
Edit menu opened by a click and closed with Escape, then Ctrl+Z: the pillar is back, and a single
click on the File or the Edit title opens its menu.  Window > Tools hides the tools palette and
shows it again, then Alt+W, W hides the walk window.  Last, with nothing selected, Ctrl+A selects
every object right after Render from the layers palette's row menu, after Duplicate Texture from
the Textures bar's menu, after the gallery's item menu closed with Escape and after a colour
picked from the colour palette that a press held on the colour bar pops up.  The level and its
WAD2 file are made by the test.

Every wait is bounded and waits for a window, for pixels or for where the program's keys go
(the probe's report).  A failed read is a failure.

  focus_road_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --work FOLDER
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (drive, road_main, changed_pixels, RoadError, log,  # noqa: E402
                                   wait_for, WINDOID)
from import_textures_road_test import mip_texture, wad2  # noqa: E402
from retexture_road_test import Road as RetextureRoad, TEXTURES, brush, map_brushes  # noqa: E402
from design_tools_road_test import ToolsRoad  # noqa: E402
from import_edit_road_test import Road as ImportEditRoad  # noqa: E402

MENU = "#32768"
PROPERTIES = "Quake Object Properties"
FILE_TITLE, EDIT_TITLE = 17, 50  # the menu titles' x on the frame's menu bar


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
    layers_palette, layer_row, layer_menu = (ToolsRoad.layers_palette, ToolsRoad.layer_row,
                                             ToolsRoad.layer_menu)
    colour_bar = ImportEditRoad.colour_bar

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

    def menu_shown(self):
        return any(cls == MENU for cls, _, _ in self.s.top_windows())

    def menu_opens(self, title_x, what, when="the Textures bar"):
        """A single click on a menu title of the frame's menu bar opens its menu; Escape closes
        it again."""
        self.s.click(self.frame[0] + title_x, self.frame[1] + 34)
        try:
            wait_for("the %s menu" % what, self.menu_shown, 4)
        except RoadError:
            raise RoadError("a first click on %s right after %s opens no menu" % (what, when))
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
        # Only read, not waited for: the keys must reach the view by themselves.  A failure below
        # then tells whether Ctrl+A met the view or another window.
        log("the keys before Ctrl+A: %s" % self.s.keys_report(self.caption))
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
        # The bar handed the activation back: the keys go to the walk window in the frame.
        self.s.wait_for_view_keys(self.caption, "Walk Window")
        self.s.keys("ctrl+a")
        cell = self.cell_of("floor")
        self.s.click(*cell, repeat=2)
        time.sleep(1)
        self.export("floor.map", False)
        self.check_every_face("floor.map", "floor")

    # -- 3. the keys of a dialog, a menu and a palette, with no click between --

    def mdi_active(self):
        """The caption of the frame's active document window, as the probe reads it."""
        out = self.s.probe("keys", "--caption", self.caption).stdout
        return next((m.group(1) for m in re.finditer(r'^mdi-active .*caption="([^"]*)"', out,
                                                     re.MULTILINE)), None)

    def pillar_in_top_view(self):
        """The screen point of the pillar's middle in the Top view: its outline's dark pixels
        near where it lies about the origin at the pane's middle (map 128, 128; half a pixel an
        inch, a map point (x, y) the model point (-1.2 y, 1.2 x)), the walls' long lines left
        out.  A view laid out beside the walk window keeps the origin off its middle."""
        pane = self.p.view_pane(self.caption, "Top View")
        picture = self.top_view_pixels()
        ex = picture.width // 2 + round(-1.2 * 128 / 2)
        ey = picture.height // 2 - round(1.2 * 128 / 2)
        xs = range(max(0, ex - 40), min(picture.width, ex + 40))
        ys = range(max(0, ey - 40), min(picture.height, ey + 40))
        dark = {(x, y) for y in ys for x in xs if sum(picture.at(x, y)) < 300}
        long_columns = {x for x in xs if sum(1 for y in ys if (x, y) in dark) > 60}
        long_rows = {y for y in ys if sum(1 for x in xs if (x, y) in dark) > 60}
        dark = [(x, y) for x, y in dark if x not in long_columns and y not in long_rows]
        if len(dark) < 20:
            raise RoadError("the Top view shows no pillar near (%d, %d)" % (ex, ey))
        left, right = min(x for x, _ in dark), max(x for x, _ in dark)
        top, bottom = min(y for _, y in dark), max(y for _, y in dark)
        return pane.rect[0] + (left + right) // 2, pane.rect[1] + (top + bottom) // 2

    def top_view_pixels(self):
        return self.s.screen_pixels("Top View", self.p.view_pane(self.caption, "Top View").rect)

    def properties_take_keys(self):
        self.import_room()
        self.s.click(*self.p.tool_button(1, 0))
        at = self.pillar_in_top_view()
        for keys, on_caption in (("Escape", False), ("alt+F4", True)):
            self.s.click(*at, button=3)
            dialog = self.s.wait_window(caption=PROPERTIES, timeout=20)
            if on_caption:
                self.s.click((dialog.rect[0] + dialog.rect[2]) // 2, dialog.rect[1] + 8)
            self.s.keys(keys)
            try:
                wait_for("Quake Object Properties to close", lambda: not any(
                    caption == PROPERTIES for _, caption, _ in self.s.top_windows()), 5)
            except RoadError:
                raise RoadError("Quake Object Properties opened by a right-click takes no %s%s"
                                % (keys, " after a click on its caption" if on_caption else ""))
            active = self.mdi_active()
            if active != "Top View":
                raise RoadError("after %s on Quake Object Properties the active window is %s, "
                                "not the Top view" % (keys, active))
            log("Quake Object Properties closes with %s; the Top view is active again" % keys)

    # -- 4. a right-click activates its view, as a left click does --

    def pillar_area(self, at):
        """The Top view's pixels about the pillar's middle."""
        return self.s.screen_pixels("Top View", (at[0] - 30, at[1] - 30, at[0] + 30, at[1] + 30))

    def right_click_activates_view(self):
        """The walk window made active by a click on its caption, then the pillar right-clicked
        in the Top view and Quake Object Properties closed with Escape: the Right key, with no
        click between, moves the pillar (the keys are the Top view's, not the walk window's)."""
        walk = self.p.child(self.caption, "Walk Window")
        self.s.click(walk.rect[0] + 120, walk.rect[1] + 10)
        self.s.wait_for_view_keys(self.caption, "Walk Window")
        at = self.pillar_in_top_view()
        self.s.click(*at, button=3)
        self.s.wait_window(caption=PROPERTIES, timeout=20)
        self.s.keys("Escape")
        wait_for("Quake Object Properties to close", lambda: not any(
            caption == PROPERTIES for _, caption, _ in self.s.top_windows()), 5)
        before = self.pillar_area(at)
        self.s.keys("Right")
        try:
            wait_for("the pillar to move", lambda: changed_pixels(
                before, self.pillar_area(at)) > 20, 5)
        except RoadError:
            raise RoadError("the Right key after Quake Object Properties, opened by a "
                            "right-click in the Top view while the walk window was active, "
                            "moves nothing: the keys go to %s" % (self.mdi_active(),))
        self.s.keys("Left")
        log("a right-click in the Top view activates it: the Right key then moves the pillar")

    def undo_after_edit_menu(self):
        self.s.click(*self.pillar_in_top_view())
        self.s.wait_for_view_keys(self.caption, "Top View")
        before = self.top_view_pixels()
        self.s.keys("Delete")
        try:
            wait_for("the pillar to go", lambda: changed_pixels(
                before, self.top_view_pixels()) >= 20, 5)
        except RoadError:
            raise RoadError("Delete left the pillar in the Top view")
        self.s.click(self.frame[0] + EDIT_TITLE, self.frame[1] + 34)
        wait_for("the Edit menu", self.menu_shown, 4)
        self.s.keys("Escape")
        wait_for("the Edit menu to close", lambda: not self.menu_shown(), 10)
        self.s.keys("ctrl+z")
        try:
            wait_for("the pillar back", lambda: changed_pixels(
                before, self.top_view_pixels()) <= 20, 5)
        except RoadError:
            left = changed_pixels(before, self.top_view_pixels())
            raise RoadError("Ctrl+Z after the Edit menu closed with Escape: %d pixels of the Top "
                            "view differ from before the Delete" % left)
        log("Ctrl+Z after the Edit menu closed with Escape brings the pillar back")
        self.menu_opens(FILE_TITLE, "File", "the Edit menu's Escape")
        self.menu_opens(EDIT_TITLE, "Edit", "the Edit menu's Escape")

    def walk_shown(self):
        return any(w.caption == "Walk Window" and w.visible
                   for w in self.s.describe(self.caption))

    def tools_keep_keys(self):
        self.p.menu("w", "t")
        wait_for("the tools palette to go", lambda: not self.palette_shown(), 10)
        self.p.menu("w", "t")
        wait_for("the tools palette", self.palette_shown, 10)
        shown = self.walk_shown()
        self.p.menu("w", "w")
        try:
            wait_for("Window > Walk", lambda: self.walk_shown() != shown, 5)
        except RoadError:
            raise RoadError("Alt+W, W right after Window > Tools showed the palette leaves the "
                            "walk window %s" % ("shown" if shown else "hidden"))
        log("Alt+W, W right after Window > Tools %s the walk window"
            % ("hides" if shown else "shows"))

    def palette_shown(self):
        try:
            return self.p.tools_palette() is not None
        except RoadError:
            return False

    # -- 5. the keys after a palette's or bar's menu, with no click between --

    def unselect_all(self):
        """Edit > Unselect All, the Top view made active by a click on its caption."""
        view = self.p.child(self.caption, "Top View")
        self.s.click(view.rect[0] + 120, view.rect[1] + 8)
        self.s.wait_for_view_keys(self.caption, "Top View")
        self.p.menu("e", "a")
        self.s.wait_for_view_keys(self.caption, "Top View")

    def menu_closed(self, what):
        wait_for(what + " to close", lambda: not self.menu_shown(), 10)

    def select_all_after(self, what):
        """Ctrl+A right after `what`, with no click between, selects every object: the Top
        view's picture changes (the selection's handles)."""
        before = self.top_view_pixels()
        self.s.keys("ctrl+a")
        try:
            wait_for("Ctrl+A to select", lambda: changed_pixels(
                before, self.top_view_pixels()) > 50, 5)
        except RoadError:
            raise RoadError("Ctrl+A right after %s selects nothing: the keys go to %s"
                            % (what, self.s.keys_report(self.caption)))
        log("Ctrl+A right after %s selects every object" % what)

    def layer_menu_gives_keys_back(self):
        self.unselect_all()
        if not self.layers_palette():
            self.p.menu("w", "l")
        self.layer_pane = wait_for("the layers palette", self.layers_palette, 10)
        self.layer_menu(0, 7)  # Render
        self.select_all_after("Render from the layers palette's row menu")
        self.layer_menu(0, 7)

    def texture_menu_gives_keys_back(self):
        self.unselect_all()
        self.s.click(*self.cell_of("floor"))
        bar = self.textures_bar()
        self.s.click(bar[0] + 189, bar[1] + 389)  # the bar's menu
        self.s.wait_for_menu_keys("the Textures bar's menu")
        self.s.keys("d")  # Duplicate Texture
        self.menu_closed("the Textures bar's menu")
        self.select_all_after("Duplicate Texture from the Textures bar's menu")

    def gallery_menu_gives_keys_back(self):
        self.unselect_all()
        self.s.click(self.frame[0] + 40, self.frame[1] + 53)  # the Gallery tab
        gallery = wait_for("the Gallery bar", lambda: next(
            (rect for cls, caption, rect in self.s.top_windows()
             if cls == WINDOID and caption == "3-D Galleries"), None), 20)
        self.s.click(gallery[0] + 30, gallery[1] + 70, button=3)  # the first cell
        self.s.wait_for_menu_keys("the gallery's item menu")
        self.s.keys("Escape")
        self.menu_closed("the gallery's item menu")
        self.select_all_after("the gallery's item menu closed with Escape")

    def colour_bar_gives_keys_back(self):
        """A press held on the tools palette's colour bar pops up the colour palette; the
        release over its middle picks a colour."""
        self.unselect_all()
        x, y = self.colour_bar()
        self.s.move(x, y)
        self.s.xdotool("mousedown", 1)
        time.sleep(0.5)  # held longer than the bar's 15 ticks of 16 ms
        self.s.move(x + 1, y)
        try:
            popup = wait_for("the colour palette", lambda: next(
                (rect for _, caption, rect in self.s.top_windows() if caption == "Pop Up"),
                None), 10)
            self.s.move((popup[0] + popup[2]) // 2, (popup[1] + popup[3]) // 2)
        finally:
            self.s.xdotool("mouseup", 1)
        wait_for("the colour palette to close", lambda: not any(
            caption == "Pop Up" for _, caption, _ in self.s.top_windows()), 10)
        self.select_all_after("a colour picked from the colour bar's palette")

    def run(self):
        drive(self, [self.start, self.select_all_after_import,
                     self.select_all_after_textures_tab, self.properties_take_keys,
                     self.right_click_activates_view, self.undo_after_edit_menu,
                     self.tools_keep_keys, self.layer_menu_gives_keys_back,
                     self.texture_menu_gives_keys_back, self.gallery_menu_gives_keys_back,
                     self.colour_bar_gives_keys_back])


def main():
    return road_main(Road, "the focus road is open", needs_import=True)


if __name__ == "__main__":
    sys.exit(main())
