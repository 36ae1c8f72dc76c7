#!/usr/bin/env python3
"""Whole-program benchmark under Wine: process CPU seconds per wall second and peak private
memory of each program with many creatures, for the normal (cached) build and for the
benchmark-only build that presents the literal way, and the floor: the bare window-system
update of prepared bitmaps, the same number of windows at the same rate. All runs in turn,
in one session, so their ratios compare.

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
from harness import BUILD, PROFILES, Probe, reg_set_dword, start_wineserver, wait_for, wine_env  # noqa: E402


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def private_kib(pid):
    total = 0
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith(("Private_Clean:", "Private_Dirty:")):
            total += int(line.split()[1])
    return total


def measure(pid, seconds):
    """CPU seconds per wall second and the peak private memory over the window."""
    peak = private_kib(pid)
    c0, t0 = cpu_seconds(pid), time.monotonic()
    while time.monotonic() - t0 < seconds:
        time.sleep(1)
        peak = max(peak, private_kib(pid))
    return (cpu_seconds(pid) - c0) / (time.monotonic() - t0), peak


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
        return measure(proc.pid, seconds)  # wine runs the exe in the process it started as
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
        wait_for(lambda: len([w for w in probe("windows") if w["class"] == "FloorSprite"]) >= count, timeout=60,
                 what="the floor's windows")
        time.sleep(3)
        return measure(proc.pid, seconds)
    finally:
        proc.kill()
        proc.wait()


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
    rows = []
    try:
        for name, counts in (("Zorvane", butterflies), ("Quellum", flies)):
            for count in counts:
                for build, exe in (("cached", f"{name}.exe"), ("literal", f"{name}Literal.exe")):
                    cpu, mem = run_program(probe, name, exe, count, seconds)
                    rows.append((name, count, build, cpu, mem))
                    print(f"{name:8} {count:3} {build:8} cpu {cpu:6.3f} s/s  peak private {mem / 1024:7.1f} MiB",
                          flush=True)
        for count in butterflies:
            cpu, mem = run_floor(probe, count, seconds)
            rows.append(("Floor", count, "floor", cpu, mem))
            print(f"{'Floor':8} {count:3} {'floor':8} cpu {cpu:6.3f} s/s  peak private {mem / 1024:7.1f} MiB", flush=True)
        hidden = flies[-1]
        cpu, mem = run_program(probe, "Quellum", "Quellum.exe", hidden, seconds, hide=True)
        rows.append(("Quellum", hidden, "hidden", cpu, mem))
        print(f"{'Quellum':8} {hidden:3} {'hidden':8} cpu {cpu:6.3f} s/s  peak private {mem / 1024:7.1f} MiB", flush=True)
    finally:
        probe.close()

    get = {(n, c, b): (cpu, mem) for n, c, b, cpu, mem in rows}
    print("\nRatios (same session):")
    for count in butterflies:
        cached, literal, floor = get[("Zorvane", count, "cached")], get[("Zorvane", count, "literal")], get[("Floor", count, "floor")]
        print(f"  {count:3} butterflies: literal/cached CPU {literal[0] / cached[0]:5.2f}   cached/floor CPU {cached[0] / floor[0]:5.2f}")
    for count in flies:
        cached, literal = get[("Quellum", count, "cached")], get[("Quellum", count, "literal")]
        print(f"  {count:3} flies:       literal/cached CPU {literal[0] / cached[0]:5.2f}")
    visible, hidden_cost = get[("Quellum", hidden, "cached")], get[("Quellum", hidden, "hidden")]
    print(f"  hidden fly / visible fly CPU: {hidden_cost[0] / visible[0]:.3f} ({hidden} flies each)")
    first, last = butterflies[0], butterflies[-1]
    for build in ("cached", "literal"):
        a, b = get[("Zorvane", first, build)][1], get[("Zorvane", last, build)][1]
        print(f"  private memory per butterfly beyond the first ({build}): {(b - a) / (last - first):.0f} KiB"
              f" (limit 2 x 140 x 140 x 4 = {2 * 140 * 140 * 4 // 1024} KiB)")


if __name__ == "__main__":
    main()
