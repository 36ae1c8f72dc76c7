"""Whole-program benchmark of the native programs on X11: the CPU of the program and of
the X server (and of the compositor, shown apart) per creature and per presented frame
and pixel, at 2, 20 and 99 creatures, against a floor, and xpenguins beside them in the
same run. Runs on private Xvfb displays (the tests' harness), with xcompmgr and without.

The floor (x11_floor) is the least an X client can do to show what the creatures show:
as many windows, the program's own frames prepared as pixmaps, each present one copy
and one move by a creature's step (3 pixels), in rounds of 100 Hz (the flights' tick)
at the rate the program was just measured to present at, all from one client; without
a compositor its windows are of the default visual and get each frame's bounding shape
with each present, as a shaped creature's must. /floor is the program's CPU per frame
over that floor's. The rows bare140 and bare60 are the bare present of a prepared
pixmap to N ARGB windows at 100 Hz (no move, no shape), for reference.

    /usr/bin/python3 bench/linux/linux_cpu.py [--quick] [--seconds S]
"""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "..", "tests", "linux"))
from harness import BUILD, Program, Session, start, wait_until, _end  # noqa: E402

COUNTS = (2, 20, 99)
SIZES = {"zorvane": 140, "quellum": 60}
PENGUIN = 30  # the Penguins theme's frames are 30 x 30
PENGUIN_DELAY_MS = 60  # the theme's delay between frames
STEP = 3  # pixels a creature moves a tick: butterflies 2.6 to 5, flies 3.2 to 3.6


def floor_frames(name):
    """The program's frames in the order a flight shows them: each course's wing beat
    (butterflies 1 to 8 and back, flies 1 to 6), one course after another."""
    art = os.environ.get("ART_DIR", os.path.join(BUILD, "art"))
    folder = os.path.join(art, name, "frames")
    if name == "zorvane":
        return [os.path.join(folder, f"{f}_{c}.png") for c in range(1, 19) for f in (*range(1, 9), *range(7, 1, -1))]
    return [os.path.join(folder, f"{c}_{f}.png") for c in range(1, 9) for f in range(1, 7)]


def cpu_seconds(pid):
    """CPU time of the process's threads, to the nanosecond (the scheduler's own count,
    not the clock tick's samples, which miss most of a process that runs in short
    bursts). A zombie has no threads left but keeps its main thread's count."""
    tasks = os.listdir(f"/proc/{pid}/task") or ["."]
    total = 0
    for task in tasks:
        path = f"/proc/{pid}/schedstat" if task == "." else f"/proc/{pid}/task/{task}/schedstat"
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # a thread that ended meanwhile
            pass
    return total / 1e9


class Meter:
    """CPU of a set of processes over an interval."""

    def __init__(self, **pids):
        self.pids = {k: v for k, v in pids.items() if v}
        self.t0 = time.monotonic()
        self.c0 = {k: cpu_seconds(p) for k, p in self.pids.items()}

    def stop(self):
        elapsed = time.monotonic() - self.t0
        return elapsed, {k: cpu_seconds(p) - self.c0[k] for k, p in self.pids.items()}


def row(label, n, seconds, cpu, frames, pixels_each):
    own = cpu.get("prog", 0.0)
    x = cpu.get("x", 0.0)
    comp = cpu.get("comp")
    rate = frames / seconds
    both = own + x
    r = {
        "label": label, "n": n, "rate": rate,
        "own_pct": 100 * own / seconds, "x_pct": 100 * x / seconds,
        "comp_pct": None if comp is None else 100 * comp / seconds,
        "per_creature_pct": 100 * both / seconds / n,
        "us_per_frame": 1e6 * both / frames if frames else float("nan"),
        "ns_per_pixel": 1e9 * both / (frames * pixels_each) if frames else float("nan"),
    }
    return r


def show(r, floor=None):
    comp = "" if r["comp_pct"] is None else f"{r['comp_pct']:6.1f}"
    ratio = ""
    if floor:
        ratio = f"{r['us_per_frame'] / floor['us_per_frame']:6.2f}"
    print(f"{r['label']:<10}{r['n']:>4} {r['rate']:>9.0f} {r['own_pct']:>7.1f} {r['x_pct']:>7.1f} {comp:>6} "
          f"{r['per_creature_pct']:>9.3f} {r['us_per_frame']:>9.1f} {r['ns_per_pixel']:>8.3f} {ratio:>6}",
          flush=True)


def header(title):
    print(f"\n== {title}")
    print(f"{'':<10}{'n':>4} {'frames/s':>9} {'prog%':>7} {'X%':>7} {'comp%':>6} "
          f"{'%/creat.':>9} {'us/frame':>9} {'ns/pixel':>8} {'/floor':>6}")
    print("  (prog% and X%: share of one core; %/creat., us/frame and ns/pixel count the program "
          "and the X server together; /floor: us/frame over that of the floor in the next row, made to present as the program did)")


def run_program(session, name, n, seconds, comp_pid):
    prog = Program(session, name, "--count", str(n))
    try:
        prog.wait_sprites(n, timeout=120)
        # Every creature made and on its way before the interval starts.
        wait_until(lambda: prog.query()["ticks"] > 20 * n or None, timeout=60, what="the creatures to fly")
        q0 = prog.query()
        meter = Meter(prog=prog.proc.pid, x=session.xvfb.pid, comp=comp_pid)
        time.sleep(seconds)  # the measured interval
        q1 = prog.query()
        elapsed, cpu = meter.stop()
    finally:
        prog.end()
    frames = q1["presentations"] - q0["presentations"]
    return row(name, n, elapsed, cpu, frames, SIZES[name] ** 2)


def run_floor(session, name, n, seconds, comp_pid, rate=None, shaped=False):
    """The floor for the program name's frames; rate None: the bare 100 Hz present
    without a move, else that many presents a second per window, each with a move."""
    options = ["--rate", f"{rate:.2f}", "--step", str(STEP)] if rate else []
    if shaped:
        options.append("--shaped")
    floor = start([os.path.join(BUILD, "bench", "linux", "x11_floor"), *options, str(n), str(seconds),
                   *floor_frames(name)],
                  env=session.env, stdout=subprocess.PIPE, text=True)
    try:
        assert floor.stdout.readline().strip() == "ready"
        meter = Meter(x=session.xvfb.pid, comp=comp_pid)
        c0 = cpu_seconds(floor.pid)
        line = floor.stdout.readline().split()
        elapsed, cpu = meter.stop()
        cpu["prog"] = cpu_seconds(floor.pid) - c0  # a zombie until reaped keeps its times
        floor.wait(30)
    finally:
        _end(floor)
    frames = int(line[1])
    size = SIZES[name]
    return row(f"floor{size}" if rate else f"bare{size}", n, elapsed, cpu, frames, size * size)


def run_xpenguins(session, n, seconds):
    pen = start(["xpenguins", "-q", "-n", str(n)], env=session.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)  # its toons come in one by one
        meter = Meter(prog=pen.pid, x=session.xvfb.pid)
        time.sleep(seconds)
        elapsed, cpu = meter.stop()
    finally:
        _end(pen)
    # It moves and redraws every toon once a frame; it reports nothing itself.
    frames = n * elapsed * 1000 / PENGUIN_DELAY_MS
    return row("xpenguins", n, elapsed, cpu, frames, PENGUIN * PENGUIN)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--quick", action="store_true", help="3 s intervals, 2 and 20 creatures only")
    ap.add_argument("--seconds", type=float, default=8.0)
    ap.add_argument("--counts", type=lambda s: tuple(int(x) for x in s.split(",")), default=None,
                    help="creature counts to measure, e.g. 20,99 (default 2,20,99)")
    args = ap.parse_args()
    seconds = 3.0 if args.quick else args.seconds
    counts = args.counts or (COUNTS[:2] if args.quick else COUNTS)
    print(f"Xvfb 1024x768x24 with no window manager (the creatures' windows bypass it); "
          f"{seconds:.0f} s per measurement; load average now {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")

    for composited in (True, False):
        session = Session(wm=False, compositor=composited)
        try:
            comp_pid = session.procs[-1].pid if composited else None
            header("with xcompmgr (32-bit ARGB windows)" if composited else
                   "without a compositor (shaped 32-bit windows; the bare floor stays unshaped)")
            for n in counts:
                for name in ("zorvane", "quellum"):
                    program = run_program(session, name, n, seconds, comp_pid)
                    floor = run_floor(session, name, n, seconds, comp_pid, rate=program["rate"] / n,
                                      shaped=not composited)
                    show(program, floor)
                    show(floor)
                for name in ("zorvane", "quellum"):
                    show(run_floor(session, name, n, seconds, comp_pid))
                if not composited:
                    show(run_xpenguins(session, n, seconds))
        finally:
            session.close()


if __name__ == "__main__":
    main()
