#!/usr/bin/env python3
"""The README's `scripts/run` with a document named by its Linux path: absolute, in a folder whose
name has a blank, and relative to the folder the command starts in (not the one it moves to).
Each time the document's frame shows, with no alert ("Cannot load ..."), and the program is ended.
The script starts the test's copy of the built program (MW_RUN_PROGRAM): nothing is built.

  run_script_test.py --emulator WINE_RUN --program MZW.exe --probe probe.exe --script scripts/run
                     --work FOLDER
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_level_road_test import (RoadError, RoadSession, alert_text, drive, log,  # noqa: E402
                                   road_main, wait_for)

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "road.mzw")
DOCUMENT_FRAME = "Torvex Mazewright - E1"


class Road(RoadSession):
    def prepare(self):
        self.maps = os.path.join(self.work, "my maps")
        super().prepare(self.maps)
        shutil.copy(FIXTURE, os.path.join(self.maps, "E1.MZW"))

    def run_script(self, argument):
        """scripts/run ARGUMENT started in the work folder; the document's frame must show."""
        environment = dict(os.environ, MW_RUN_PROGRAM=self.args.program)
        self.s.program = subprocess.Popen(
            [os.path.abspath(self.args.script), argument], cwd=self.work, env=environment,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def shown():
            if not self.s.running():
                raise RoadError("scripts/run %s ended before the document showed" % argument)
            alert = alert_text(self.s)
            if alert:
                raise RoadError("scripts/run %s: the alert %r" % (argument, alert))
            return next((caption for _, caption, _ in self.s.top_windows()
                         if caption.startswith(DOCUMENT_FRAME)), None)
        caption = wait_for("the document's frame after scripts/run " + argument, shown, 90, 0.5)
        log("scripts/run %s opens %r" % (argument, caption))
        self.s.stop()

    def absolute_path(self):
        self.run_script(os.path.join(self.maps, "E1.MZW"))

    def relative_path(self):
        self.run_script(os.path.join("my maps", "E1.MZW"))

    def run(self):
        drive(self, [self.absolute_path, self.relative_path])


def main():
    return road_main(Road, "scripts/run opens a document named by its Linux path",
                     more_arguments=[("--script", {"required": True})])


if __name__ == "__main__":
    sys.exit(main())
