#!/usr/bin/env python3
"""Whole-program benchmark under Wine: process CPU seconds per wall second and peak private
memory of each program with many creatures, for the program itself (cached) and for its
reference that presents the literal way (bench/wine_literal), and the floor: the bare
window-system update of prepared bitmaps, the same number of windows at the same rate. All
runs in turn, in one session, so their ratios compare.

    python3 bench/wine_cpu.py [--seconds 30] [--quick]

Needs the display and Wine prefix of scripts/wine-env.sh and the builds of scripts/bench.sh.
"""
import argparse
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness import (BUILD, COUNTS_MESSAGE, PROFILES, Probe, reg_set_dword, start_wineserver,  # noqa: E402
                     wait_for, wine_env)


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def private_kib(pid):
    total = 0
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith(("Private_Clean:", "Private_Dirty:")):
            total += int(line.split()[1])
    return total


def xvfb_pid():
    if os.environ.get("XVFB_PID"):  # a private server, started with -displayfd
        return int(os.environ["XVFB_PID"])
    display = os.environ.get("DISPLAY", ":0")
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                cmd = (entry / "cmdline").read_bytes().split(b"\0")
            except OSError:
                continue
            if cmd and cmd[0].endswith(b"Xvfb") and display.encode() in cmd:
                return int(entry.name)
    return None


PRESENTATIONS = 6  # kind of the programs' count query


def measure(probe, pid, counter_window, seconds):
    """CPU seconds per wall second of the process and of the X server, pictures handed
    over per second, and the peak private memory over the window."""
    xvfb = xvfb_pid()
    ask = lambda: probe("send", counter_window, COUNTS_MESSAGE, PRESENTATIONS, 0)
    peak = private_kib(pid)
    c0, x0, p0, t0 = cpu_seconds(pid), cpu_seconds(xvfb) if xvfb else 0.0, ask(), time.monotonic()
    while time.monotonic() - t0 < seconds:
        time.sleep(1)
        peak = max(peak, private_kib(pid))
    wall = time.monotonic() - t0
    shown = (ask() - p0) % 2**32  # the count wraps round on a 32-bit build
    x1 = cpu_seconds(xvfb) if xvfb else 0.0
    return {"cpu": (cpu_seconds(pid) - c0) / wall, "x": (x1 - x0) / wall, "fps": shown / wall, "peak": peak}


def sprites(probe, pid_filter=None):
    return [w for w in probe("windows") if w["class"] == "TForm" and w["visible"]]


def run_program(probe, name, exe, count, seconds, hide=False):
    profile = PROFILES[name]
    reg_set_dword(profile["key"], "Flies", count)
    reg_set_dword(profile["key"], "OnTop", 1)
    reg_set_dword(profile["key"], "Startup", 0)
    proc = subprocess.Popen(["wine", str(BUILD / exe)], env=wine_env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: len(sprites(probe)) >= count, timeout=120, what=f"{count} creatures")
        if hide:
            for w in sprites(probe):
                probe("post", w["hwnd"], 0x0203, 0, (30 << 16) | 30)
            wait_for(lambda: not sprites(probe), timeout=30, what="every fly to hide")
        time.sleep(3)
        # Wine runs the exe in the process it was started as.
        return measure(probe, proc.pid, probe("find", "TfrmMain")["hwnd"], seconds)
    finally:
        control = probe("find", "TfrmMain")
        if control:
            probe("post", control["hwnd"], profile["close_request"], 0, 0)
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def run_floor(probe, count, seconds):
    proc = subprocess.Popen(["wine", str(BUILD / "WineFloor.exe"), str(count)], env=wine_env(),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: len([w for w in probe("windows") if w["class"] == "FloorSprite" and w["visible"]]) >= count,
                 timeout=60,
                 what="the floor's windows")
        time.sleep(3)
        return measure(probe, proc.pid, probe("find", "FloorSprite", "floor", "counter")["hwnd"], seconds)
    finally:
        proc.kill()
        proc.wait()


def line(name, count, build, r):
    per = f"{r['cpu'] / r['fps'] * 1e6:7.0f} us" if r["fps"] else "      -   "
    return (f"{name:8} {count:3} {build:8} cpu {r['cpu']:6.3f} s/s  X server {r['x']:6.3f} s/s  "
            f"{r['fps']:7.0f} pictures/s  cpu per picture {per}  peak private {r['peak'] / 1024:6.1f} MiB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--quick", action="store_true", help="fewer and shorter runs, to try the script")
    args = parser.parse_args()
    seconds = 5 if args.quick else args.seconds
    butterflies = [2, 99] if args.quick else [2, 20, 99]
    flies = [5, 99] if args.quick else [5, 50, 99]

    start_wineserver()
    probe = Probe()
    got = {}
    try:
        for name, counts in (("Zorvane", butterflies), ("Quellum", flies)):
            for count in counts:
                for build, exe in (("cached", f"{name}.exe"), ("literal", f"{name}Literal.exe")):
                    got[name, count, build] = run_program(probe, name, exe, count, seconds)
                    print(line(name, count, build, got[name, count, build]), flush=True)
        for count in butterflies:
            got["Floor", count, "floor"] = run_floor(probe, count, seconds)
            print(line("Floor", count, "floor", got["Floor", count, "floor"]), flush=True)
        hidden = flies[-1]
        got["Quellum", hidden, "hidden"] = run_program(probe, "Quellum", "Quellum.exe", hidden, seconds, hide=True)
        print(line("Quellum", hidden, "hidden", got["Quellum", hidden, "hidden"]), flush=True)
    finally:
        probe.close()

    def per_picture(r):
        return r["cpu"] / r["fps"] if r["fps"] else float("nan")

    print("\nRatios (same session; per picture = CPU seconds per picture handed to the window system):")
    for count in butterflies:
        c, l, f = got["Zorvane", count, "cached"], got["Zorvane", count, "literal"], got["Floor", count, "floor"]
        print(f"  {count:3} butterflies: literal/cached CPU {l['cpu'] / c['cpu']:5.2f}, per picture "
              f"{per_picture(l) / per_picture(c):5.2f};  cached/floor CPU {c['cpu'] / f['cpu']:5.2f}, per picture "
              f"{per_picture(c) / per_picture(f):5.2f}")
    for count in flies:
        c, l = got["Quellum", count, "cached"], got["Quellum", count, "literal"]
        print(f"  {count:3} flies:       literal/cached CPU {l['cpu'] / c['cpu']:5.2f}, per picture "
              f"{per_picture(l) / per_picture(c):5.2f}")
    v, h = got["Quellum", hidden, "cached"], got["Quellum", hidden, "hidden"]
    print(f"  hidden fly / visible fly CPU: {h['cpu'] / v['cpu']:.3f} ({hidden} flies each)")
    first, last = butterflies[0], butterflies[-1]
    size = PROFILES["Zorvane"]["frame"]
    for build in ("cached", "literal"):
        a, b = got["Zorvane", first, build]["peak"], got["Zorvane", last, build]["peak"]
        print(f"  private memory per butterfly beyond the first ({build}): {(b - a) / (last - first):.0f} KiB"
              f" (limit 2 x {size} x {size} x 4 B = {2 * size * size * 4 // 1024} KiB)")


if __name__ == "__main__":
    main()
