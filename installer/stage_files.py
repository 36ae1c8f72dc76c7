#!/usr/bin/env python3
"""Lays out the files one product ships, for its setup program and its portable zip:

    stage_files.py EXE LICENSE README OUT_DIR

OUT_DIR gets the exe as it is, LICENSE.txt and README.txt. The texts get Windows line
ends, and the README (UTF-8: Quellum's menu is Chinese) a byte-order mark, so that every
Notepad reads them right."""
import shutil
import sys
from pathlib import Path


def windows_text(path):
    text = Path(path).read_text(encoding="utf-8")
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def main(exe, license_file, readme, out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(exe, out / Path(exe).name)
    (out / "LICENSE.txt").write_bytes(windows_text(license_file).encode("utf-8"))
    (out / "README.txt").write_bytes(b"\xef\xbb\xbf" + windows_text(readme).encode("utf-8"))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
