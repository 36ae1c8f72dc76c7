#!/usr/bin/python3
"""Takes the README's screenshots of the native programs on X11:

    tools/screenshots/take_linux_screenshots.py [--out docs/screenshots]

    zorvane-linux-composited.png, quellum-linux-composited.png   under xcompmgr
    zorvane-linux-shaped.png, quellum-linux-shaped.png           without a compositor
    linux-edges.png    a butterfly four times enlarged, with a compositor (left) and without

Needs the native build (build/native, or NATIVE_BUILD) and Debian's python3-xlib. Each
desktop is a private Xvfb (1024 x 768) under openbox with a desktop picture on its root
window, with xcompmgr or without; the creatures get a few seconds to fly apart, then the
program is stopped and the whole screen taken once everything is painted. Everything it
starts is gone when it ends."""
import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "linux"))
from harness import SCREEN, Program, Session, wait_until  # noqa: E402
from Xlib import X, Xatom  # noqa: E402

CREATURES = {"zorvane": 5, "quellum": 9}
FLY_SECONDS = 5
ZOOM = 4


def wallpaper(session):
    """A sky over a green hill on the root window, where a compositor looks for it too."""
    w, h = SCREEN
    d, root = session.d, session.root
    pixmap = root.create_pixmap(w, h, d.screen().root_depth)
    gc = pixmap.create_gc()
    band = 32
    for top in range(0, h, band):
        rows = bytearray()
        for y in range(top, min(top + band, h)):
            t = y / (h - 1)
            sky = (int(0x5d + (0xd6 - 0x5d) * t), int(0x9f + (0xeb - 0x9f) * t), int(0xe0 + (0xff - 0xe0) * t))
            for x in range(w):
                r, g, b = sky
                if ((x - 0.3 * w) / 640) ** 2 + ((y - 1.15 * h) / 330) ** 2 < 1:
                    r, g, b = 0x6e, 0xa8, 0x4a
                if ((x - 0.85 * w) / 500) ** 2 + ((y - 1.2 * h) / 300) ** 2 < 1:
                    r, g, b = 0x8c, 0xc0, 0x63
                rows += bytes((b, g, r, 0))
        pixmap.put_image(gc, 0, top, w, len(rows) // (4 * w), X.ZPixmap, 24, 0, bytes(rows))
    for name in ("_XROOTPMAP_ID", "_XSETROOT_ID"):
        root.change_property(session.atom(name), Xatom.PIXMAP, 32, [pixmap.id])
    root.change_attributes(background_pixmap=pixmap)
    root.clear_area()
    d.sync()


def save_png(session, pixels, width, height, path, zoom=1):
    """B, G, R pixels (the harness's capture) as a PNG, each pixel zoom x zoom."""
    with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
        rgb = bytearray(len(pixels))
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::3], pixels[1::3], pixels[0::3]
        ppm.write(b"P6 %d %d 255\n" % (width, height) + bytes(rgb))
        ppm.flush()
        subprocess.run(["convert", ppm.name, "-scale", f"{zoom * 100}%", "-strip", str(path)], check=True)


def shoot(session, name, tag, out):
    """The whole screen with the program's creatures spread out; then one creature alone
    on the screen (the window and what it shows) for the close-up."""
    prog = Program(session, name, "--count", str(CREATURES[name]))
    try:
        prog.wait_sprites(CREATURES[name])
        time.sleep(FLY_SECONDS)
        prog.stop()
        session.settle()
        session.settle()
        path = out / f"{name}-linux-{tag}.png"
        save_png(session, session.capture(0, 0, *SCREEN), *SCREEN, path)
        print(path)
        prog.cont()
        if name != "zorvane":
            return None

        def alone():
            prog.stop()
            session.settle()
            geometries = [w.get_geometry() for w in prog.sprites()]
            for g in geometries:
                inside = g.x >= 0 and g.y >= 0 and g.x + g.width < SCREEN[0] and g.y + g.height < SCREEN[1]
                apart = all(o is g or g.x + g.width <= o.x or o.x + o.width <= g.x or g.y + g.height <= o.y
                            or o.y + o.height <= g.y for o in geometries)
                if inside and apart:
                    return g
            prog.cont()
            return None

        g = wait_until(alone, timeout=60, what="a butterfly wholly on the screen and apart")
        session.settle()
        return g.width, g.height, session.capture(g.x, g.y, g.width, g.height)
    finally:
        prog.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=str(ROOT / "docs" / "screenshots"))
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    closeups = []
    for composited, tag in ((True, "composited"), (False, "shaped")):
        session = Session(wm=True, compositor=composited)
        try:
            wallpaper(session)
            for name in CREATURES:
                closeup = shoot(session, name, tag, out)
                if closeup:
                    closeups.append(closeup)
        finally:
            session.close()
    # Side by side, a gap of sky between them.
    (w1, h1, a), (w2, h2, b) = closeups
    gap = 8
    width, height = w1 + gap + w2, max(h1, h2)
    sky = bytes((0xff, 0xeb, 0xd6))
    pixels = bytearray(sky * (width * height))
    for y in range(h1):
        pixels[3 * y * width:3 * (y * width + w1)] = a[3 * y * w1:3 * (y + 1) * w1]
    for y in range(h2):
        start = 3 * (y * width + w1 + gap)
        pixels[start:start + 3 * w2] = b[3 * y * w2:3 * (y + 1) * w2]
    path = out / "linux-edges.png"
    save_png(None, bytes(pixels), width, height, path, zoom=ZOOM)
    print(path)


if __name__ == "__main__":
    main()
