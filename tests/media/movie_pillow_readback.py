"""Reads back the FLI and FLC files that media_display_test wrote with Pillow and compares each
frame with the .rgb file beside it (the pixels GetDIBits gave for that placement at 8 bits;
without one, the frames are only decoded), the frame count and each frame's duration with the
.expect file."""
import os
import pathlib
import sys

DEBIAN_PYTHON = "/usr/bin/python3"


def import_pillow():
    try:
        from PIL import Image
        return Image
    except ImportError:
        return None


def check(movie, expect_path):
    from PIL import Image
    width, height, frames, duration = map(int, expect_path.read_text().split())
    pixels = expect_path.with_suffix(".rgb")
    want = pixels.read_bytes() if pixels.exists() else None
    frame_bytes = width * height * 3
    problems = []
    with Image.open(movie) as image:
        if image.size != (width, height):
            problems.append(f"size {image.size}, want {(width, height)}")
        if image.n_frames != frames:
            problems.append(f"n_frames {image.n_frames}, want {frames}")
        for index in range(min(image.n_frames, frames)):
            image.seek(index)
            if image.info.get("duration") != duration:
                problems.append(f"frame {index}: duration {image.info.get('duration')}")
            got = image.convert("RGB").tobytes()
            if want is not None and got != want[index * frame_bytes:(index + 1) * frame_bytes]:
                problems.append(f"frame {index}: pixels differ")
    return problems


def main():
    if import_pillow() is None:
        # Debian's python3-pil serves Debian's own interpreter; another python3 first on the
        # path hands the run to it.
        if os.path.exists(DEBIAN_PYTHON) and os.path.realpath(sys.executable) != DEBIAN_PYTHON:
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, __file__, *sys.argv[1:]])
        print("SKIPPED: Pillow (python3-pil) is not installed")
        return 0
    folder = pathlib.Path(sys.argv[1])
    expects = sorted(folder.glob("*.expect"))
    if not expects:
        print(f"no files in {folder}")
        return 1
    failures = 0
    for expect in expects:
        movie = next(p for p in folder.glob(expect.stem + ".*") if p.suffix in (".fli", ".flc"))
        problems = check(movie, expect)
        if problems:
            failures += 1
            print(f"{movie.name}: {problems[:5]}")
    print(f"{len(expects) - failures} of {len(expects)} movies read back exactly")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
