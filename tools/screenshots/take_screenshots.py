#!/usr/bin/env python3
"""Takes the README's screenshots from the running programs under Wine:

    tools/screenshots/take_screenshots.py [--display :N] [--out docs/screenshots] [--dpi N]

    zorvane-desktop.png, quellum-desktop.png   creatures over a desktop
    zorvane-settings.png, quellum-settings.png the settings windows

With --dpi other than 96 the screen is set to that many dots per inch (150 % is 144) and
the names end in -<N>dpi (zorvane-desktop-144dpi.png, ...).

Needs a build (scripts/build.sh). Starts a screen of its own (Xvfb, 1280 x 800, on the
first free display from :200 unless --display names one that is not running) with a
desktop picture on its root window, over which the X server blends the creatures' soft
edges as Windows does, and a fresh Wine prefix of its own (build/wineprefix-screenshots)
that draws window frames as Windows does. Both programs start from no stored settings but
the number of creatures, which get a few seconds to fly apart; they end without saving."""
import argparse
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

SIZE = (1280, 800)
PREFIX = ROOT / "build" / "wineprefix-screenshots"
CREATURES = {"Zorvane": 5, "Quellum": 9}
FLY_SECONDS = 6
TRAY_CALLBACK, WM_LBUTTONDBLCLK = 1025, 515


def free_display():
    for number in range(200, 300):
        if not Path(f"/tmp/.X{number}-lock").exists() and not Path(f"/tmp/.X11-unix/X{number}").exists():
            return f":{number}"
    sys.exit("no free display from :200 to :299")


def run_quietly(*command, **kwargs):
    return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          **kwargs)


def start_screen(display):
    """Xvfb, a desktop picture on its root window and a compositing manager."""
    if Path(f"/tmp/.X{display.lstrip(':')}-lock").exists():
        sys.exit(f"display {display} is in use: this needs a screen of its own")
    # -noreset: the desktop picture outlives the moments when no client is connected.
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{SIZE[0]}x{SIZE[1]}x24", "-nolisten", "tcp",
                             "-noreset"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = display
    for _ in range(100):
        if run_quietly("xdpyinfo").returncode == 0:
            break
        time.sleep(0.1)
    else:
        xvfb.kill()
        sys.exit(f"Xvfb did not start on {display}")
    wallpaper = PREFIX.parent / "screenshots-wallpaper.png"
    # A sky over a green hill: plain enough that the creatures stand out.
    subprocess.run(["convert", "-size", f"{SIZE[0]}x{SIZE[1]}", "gradient:#5d9fe0-#d6ebff",
                    "-fill", "#6ea84a", "-draw", f"ellipse {SIZE[0] * 0.3:.0f},{SIZE[1] * 1.15:.0f} 900,330 0,360",
                    "-fill", "#8cc063", "-draw", f"ellipse {SIZE[0] * 0.85:.0f},{SIZE[1] * 1.2:.0f} 700,300 0,360",
                    str(wallpaper)], check=True)
    run_quietly("display", "-window", "root", str(wallpaper))  # sets the background, then answers 1
    return [xvfb]


def crop(path, rect):
    left, top, right, bottom = rect
    subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                    "+repage", str(path)], check=True)


def shoot(name, out, suffix=""):
    from harness import PROFILES, Probe, Program, reg_delete_key, reg_set_dword, wait_for

    profile = PROFILES[name]
    probe = Probe()
    program = None
    try:
        reg_set_dword(profile["key"], "Flies", CREATURES[name])
        program = Program(name)
        wait_for(lambda: len([w for w in probe("windows") if w["class"] == "TForm" and w["visible"]])
                 == CREATURES[name], timeout=30, what=f"{name}'s creatures")
        time.sleep(FLY_SECONDS)
        others = {w["pid"] for w in probe("windows") if w["class"] in ("TForm", "TfrmMain")}
        if len(others) != 1:
            raise RuntimeError(f"more programs than {name} on the screen: processes {sorted(others)}")
        crop(out / f"{name.lower()}-desktop{suffix}.png", (0, 0) + SIZE)

        # The settings window alone: a double-click sends each creature away (Zorvane) or
        # hides it (Quellum).
        for w in probe("windows"):
            if w["class"] == "TForm" and w["visible"]:
                probe("post", w["hwnd"], WM_LBUTTONDBLCLK, 1, 10 | 10 << 16)
        wait_for(lambda: not any(w["class"] == "TForm" and w["visible"] for w in probe("windows")),
                 what="the creatures to go")

        control = probe("find", "TfrmMain")
        probe("post", control["hwnd"], TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK)
        window = wait_for(lambda: (lambda w: w if w["visible"] else None)(probe("window", control["hwnd"])),
                          what="the settings window")
        time.sleep(1)  # its first paint
        crop(out / f"{name.lower()}-settings{suffix}.png", window["rect"])
    finally:
        # Ended without a save: no autostart value is left behind.
        if program and program.running():
            program.kill()
        probe.close()
        reg_delete_key(profile["key"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--display", help="an X display number that is not in use, e.g. :205")
    parser.add_argument("--out", default=str(ROOT / "docs" / "screenshots"))
    parser.add_argument("--dpi", type=int, default=96, help="the screen's dots per inch (96 is 100 %%)")
    args = parser.parse_args()
    suffix = "" if args.dpi == 96 else f"-{args.dpi}dpi"
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)

    os.environ["WINEPREFIX"] = str(PREFIX)
    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
    started = start_screen(args.display or free_display())
    try:
        # A fresh prefix each time: nothing stored, no autostart value for Wine's boot to start.
        run_quietly("wineserver", "-k")
        shutil.rmtree(PREFIX, ignore_errors=True)
        PREFIX.mkdir(parents=True)
        run_quietly("wineboot", "-i", check=True)
        # Window frames as Windows draws them, not left to an X window manager (there is
        # none), and no window of Wine's own standing in for the notification area. Read
        # as each process starts: set before the session that takes the shots.
        for value in ("Managed", "ShowSystray"):
            run_quietly("wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", value, "/d", "N", "/f",
                        check=True)
        for key in (r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts",
                    r"HKCU\Control Panel\Desktop"):
            run_quietly("wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(args.dpi), "/f",
                        check=True)
        run_quietly("wineserver", "-k")
        from harness import start_wineserver
        start_wineserver()
        for name in CREATURES:
            shoot(name, out, suffix)
            print(f"{name}: {out}/{name.lower()}-desktop{suffix}.png, {out}/{name.lower()}-settings{suffix}.png")
    finally:
        run_quietly("wineserver", "-k")
        for process in started:
            process.terminate()
            process.wait(timeout=10)


if __name__ == "__main__":
    main()
