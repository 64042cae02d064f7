"""Reads back every BMP file that bmp_writer_display_test wrote with ImageMagick and compares
its pixels with the .expect file beside it (the pixels GetDIBits gave)."""
import pathlib
import re
import shutil
import subprocess
import sys


def pixels_of(path):
    text = subprocess.run(["convert", str(path), "-depth", "8", "txt:-"], check=True,
                          capture_output=True, text=True).stdout
    pixels = {}
    for line in text.splitlines():
        match = re.match(r"(\d+),(\d+):.*?#([0-9A-Fa-f]{6})", line)
        if match:
            pixels[(int(match[1]), int(match[2]))] = match[3].upper()
    return pixels


def main():
    if shutil.which("convert") is None:
        print("SKIPPED: ImageMagick's convert is not installed")
        return 0
    folder = pathlib.Path(sys.argv[1])
    expects = sorted(folder.glob("*.expect"))
    if not expects:
        print(f"no files in {folder}")
        return 1
    failures = 0
    for expect in expects:
        lines = expect.read_text().split("\n")
        width, height = map(int, lines[0].split())
        rows = [line.split() for line in lines[1:1 + height]]
        got = pixels_of(expect.with_suffix(".bmp"))
        want = {(x, y): rows[y][x] for y in range(height) for x in range(width)}
        if got != want:
            failures += 1
            wrong = [k for k in want if got.get(k) != want[k]][:5]
            print(f"{expect.stem}: {len(got)} pixels read, first differences "
                  f"{[(k, got.get(k), want[k]) for k in wrong]}")
    print(f"{len(expects) - failures} of {len(expects)} files read back exactly")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
