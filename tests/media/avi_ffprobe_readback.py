"""Reads the uncompressed AVI that media_avi_test wrote with ffprobe: 30 frames of raw 24-bit
video (bgr24), 320 x 240, at 15 frames a second."""
import shutil
import subprocess
import sys

EXPECTED = {
    "codec_name": "rawvideo",
    "pix_fmt": "bgr24",
    "width": "320",
    "height": "240",
    "r_frame_rate": "15/1",
    "nb_read_frames": "30",
}


def main():
    if shutil.which("ffprobe") is None:
        print("SKIPPED: ffprobe (ffmpeg) is not installed")
        return 0
    fields = ",".join(EXPECTED)
    text = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                           "-show_entries", f"stream={fields}", "-of", "default=noprint_wrappers=1",
                           sys.argv[1]], check=True, capture_output=True, text=True).stdout
    got = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    wrong = {key: (got.get(key), want) for key, want in EXPECTED.items() if got.get(key) != want}
    if wrong:
        print(f"ffprobe read {got}; differences (read, wanted): {wrong}")
        return 1
    print("ffprobe reads 30 frames of rawvideo bgr24 320 x 240 at 15 fps")
    return 0


if __name__ == "__main__":
    sys.exit(main())
