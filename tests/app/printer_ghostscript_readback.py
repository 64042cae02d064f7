"""Renders the page that app_printer_display_test printed through Wine's PostScript driver with
Ghostscript: it must render without error."""
import shutil
import subprocess
import sys


def main():
    if shutil.which("gs") is None:
        print("SKIPPED: Ghostscript is not installed")
        return 0
    run = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                          sys.argv[1]], capture_output=True, text=True)
    if run.returncode != 0 or "Error" in run.stdout + run.stderr:
        print(f"Ghostscript failed ({run.returncode}): {run.stdout}{run.stderr}")
        return 1
    print("Ghostscript renders the printed page")
    return 0


if __name__ == "__main__":
    sys.exit(main())
