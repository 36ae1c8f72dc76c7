"""End-to-end harness: the real programs under Wine on an X display.

The probe (tools/probe, a Windows console program) answers window queries from inside
the same Wine prefix; screenshots, the mouse and the process table come from Linux.
"""
import json
import os
import queue
import re
import signal
import stat
import struct
import subprocess
import tempfile
import threading
import time
import unittest
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("WIN32_BUILD", ROOT / "build" / "win32"))
NATIVE = Path(os.environ.get("NATIVE_BUILD", ROOT / "build" / "native"))
ART = Path(os.environ.get("ART_DIR", NATIVE / "art"))

PROFILES = {
    "Zorvane": dict(caption="Zorvane 1.0", key=r"HKCU\Software\Zorvane", run_value="Zorvane",
                    close_request=1133, default_count=2, frame=140, art="zorvane", tip="Zorvane"),
    "Quellum": dict(caption="Quellum 1.3", key=r"HKCU\Software\QuellumPro", run_value="QuellumPro",
                    close_request=1127, default_count=5, frame=60, art="quellum", tip="Tessivar"),
}
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
# Both programs' boxes carry this caption, Zorvane's too: users' scripts look for it.
BOX_CAPTION = "Quellum"

# Bounds for the commands the tests run: far beyond what they take, so that one that hangs
# fails where it hangs (also from setUpClass, which no test's alarm covers).
COMMAND_SECONDS = 60
BOOT_SECONDS = 300  # a prefix's first boot, or a boot on a loaded machine

TRAY_CALLBACK = 1025
COUNTS_MESSAGE = 0x8000 + 0x60  # WM_APP + 0x60: the program's own object counts
WM_KEYDOWN = 0x100
WM_RBUTTONUP = 0x205
VK_DOWN, VK_RETURN, VK_ESCAPE = 0x28, 0x0D, 0x1B
# The tray menu's commands in order; the keyboard skips its separators.
SETTINGS, ADD_ONE, ADD_FIVE, CLOSE_ALL, ABOUT, EXIT = range(6)

WS_EX_TOPMOST = 0x8
WS_EX_LAYERED = 0x80000
WS_VISIBLE = 0x10000000


def wine_env():
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
    return env


def ensure_prefix():
    """Creates the current prefix as the scripts do (with the font links of a real system)."""
    subprocess.run(["bash", "-c", 'source "$1" && ensure_prefix', "bash", str(ROOT / "scripts" / "wine-env.sh")],
                   env=wine_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True,
                   timeout=BOOT_SECONDS)


_sessions = set()


def start_wineserver():
    """A persistent server and Wine's background processes, started once per prefix and run
    with no pipe of ours: a process that inherited a pipe would keep it open and hang
    whoever reads it to the end. (Booting again while programs start slows their tray
    icon down.)"""
    prefix = os.environ.get("WINEPREFIX")
    if prefix in _sessions:
        return
    # A restart boot starts nothing from the Run key, where the tests leave autostart entries.
    for command in (["wineserver", "-p"], ["wineboot", "-r"]):
        subprocess.run(command, env=wine_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, timeout=BOOT_SECONDS)
    _sessions.add(prefix)


def stop_wineserver():
    """Ends every process of the current prefix and its server."""
    subprocess.run(["wineserver", "-k"], env=wine_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False, timeout=COMMAND_SECONDS)
    _sessions.discard(os.environ.get("WINEPREFIX"))


def wait_for(predicate, timeout=10.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = predicate()
        if last:
            return last
        time.sleep(interval)
    raise AssertionError(f"timed out after {timeout}s waiting for {what} (last: {last!r})")


class Probe:
    """One long-running probe process; one JSON answer per command. An answer that does not
    come in time fails the test instead of hanging it (the probe's own window calls time
    out after 5 s)."""

    ANSWER_SECONDS = 15

    def __init__(self):
        self.proc = subprocess.Popen(
            ["wine", str(BUILD / "probe.exe")], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, env=wine_env(), text=True, encoding="utf-8", bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def _answer(self, timeout=None):
        try:
            line = self.lines.get(timeout=timeout or self.ANSWER_SECONDS)
        except queue.Empty:
            raise AssertionError(f"the probe gave no answer within {timeout or self.ANSWER_SECONDS} s") from None
        if line is None:
            raise RuntimeError("probe ended")
        return json.loads(line)

    def _send(self, words):
        self.proc.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.proc.stdin.flush()

    def __call__(self, *words):
        self._send(words)
        answer = self._answer()
        if isinstance(answer, dict) and "error" in answer:
            raise RuntimeError(f"probe: {answer['error']}")
        return answer

    def begin(self, *words):
        """Starts a command that answers twice: "ready" at once, the result later (finish)."""
        self._send(words)
        ready = self._answer()
        if ready != "ready":
            raise RuntimeError(f"probe: {ready}")

    def finish(self, timeout=None):
        return self._answer(timeout)

    def close(self):
        try:
            self._send(["quit"])
            self.proc.wait(timeout=5)
        except Exception:
            self.proc.kill()
            self.proc.wait(timeout=5)
        self.proc.stdin.close()


class Program:
    """A program started under Wine from Linux; its exit code comes back through wine."""

    def __init__(self, name, exe=None):
        self.name = name
        self.profile = PROFILES[name]
        self.proc = subprocess.Popen(["wine", str(exe or BUILD / f"{name}.exe")], env=wine_env(),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.win_pid = None

    def wait(self, timeout=20):
        return self.proc.wait(timeout=timeout)

    def running(self):
        return self.proc.poll() is None

    def linux_pid(self):
        """Wine runs the exe in the process it was started as."""
        return self.proc.pid if self.proc.poll() is None else None

    def rss_kib(self):
        pid = self.linux_pid()
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
        return None

    def cpu_seconds(self):
        pid = self.linux_pid()
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks

    def kill(self):
        pid = self.linux_pid()
        if pid:
            os.kill(pid, signal.SIGKILL)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def reg(*args, check=True):
    return subprocess.run(["wine", "reg", *args], env=wine_env(), capture_output=True, text=True,
                          check=check, timeout=COMMAND_SECONDS)


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True, env=wine_env(), timeout=COMMAND_SECONDS)


def reg_set_dword(key, name, value):
    reg("add", key, "/v", name, "/t", "REG_DWORD", "/d", str(value & 0xFFFFFFFF), "/f")


def reg_delete_key(key):
    reg("delete", key, "/f", check=False)


class ValueNames(dict):
    """Value names compare without regard to case, as the registry's do."""

    def __getitem__(self, name):
        for key in self.keys():
            if key.lower() == name.lower():
                return dict.__getitem__(self, key)
        raise KeyError(name)

    def __contains__(self, name):
        return any(key.lower() == name.lower() for key in self.keys())


def reg_values(key):
    """{name: (type, data)} of a key, or None when it does not exist."""
    out = reg("query", key, check=False)
    if out.returncode != 0:
        return None
    values = ValueNames()
    for line in out.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
    return values


def screenshot():
    """The whole X screen as (width, height, rgb bytes)."""
    data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                          capture_output=True, check=True, timeout=COMMAND_SECONDS).stdout
    header = []
    pos = 0
    while len(header) < 4:
        end = data.index(b"\n" if len(header) == 3 else b"\n", pos)
        for token in data[pos:end].split():
            header.append(token)
        pos = end + 1
    width, height = int(header[1]), int(header[2])
    return width, height, data[pos:pos + width * height * 3]


def read_png_rgba(path):
    """Decodes one of our frames (8-bit RGBA, not interlaced) for pixel comparisons."""
    data = Path(path).read_bytes()
    pos = 8
    idat = b""
    width = height = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 6
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, b"".join(rows)


def premultiplied_rgb(rgba):
    """What a layered window shows over black: each colour times alpha, truncated."""
    out = bytearray()
    for i in range(0, len(rgba), 4):
        a = rgba[i + 3]
        out += bytes((rgba[i] * a // 255, rgba[i + 1] * a // 255, rgba[i + 2] * a // 255))
    return bytes(out)


class recorded_browser:
    """Points Wine's browser launcher at a script that notes each address it gets, and
    puts the launcher's setting back afterwards."""
    KEY = r"HKCU\Software\Wine\WineBrowser"

    def __enter__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.log = Path(self.dir.name) / "urls"
        script = Path(self.dir.name) / "browser"
        script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.log}"\n')
        script.chmod(script.stat().st_mode | stat.S_IXUSR)
        out = reg("query", self.KEY, "/v", "Browsers", check=False)
        match = re.search(r"Browsers\s+REG_SZ\s+(.*)", out.stdout)
        self.previous = match.group(1).strip() if match else None
        reg("add", self.KEY, "/v", "Browsers", "/d", str(script), "/f")
        return lambda: self.log.read_text().split() if self.log.exists() else []

    def __exit__(self, *exc):
        if self.previous is None:
            reg("delete", self.KEY, "/v", "Browsers", "/f", check=False)
        else:
            reg("add", self.KEY, "/v", "Browsers", "/d", self.previous, "/f", check=False)
        self.dir.cleanup()


class Shot:
    """A screenshot with pixel access; the screen's black shows where nothing is drawn."""

    def __init__(self):
        self.width, self.height, self.rgb = screenshot()

    def region(self, left, top, right, bottom):
        """Rows of RGB bytes of a rectangle clipped to the screen."""
        left, top = max(0, left), max(0, top)
        right, bottom = min(self.width, right), min(self.height, bottom)
        return left, top, [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3]
                           for y in range(top, bottom)]


def nonblack_bbox(rows, width):
    """(x0, y0, x1, y1) of the pixels that are not black, or None."""
    x0 = y0 = None
    x1 = y1 = -1
    for y, row in enumerate(rows):
        xs = [i // 3 for i in range(0, min(len(row), width * 3), 3) if row[i] or row[i + 1] or row[i + 2]]
        if xs:
            y0 = y if y0 is None else y0
            y1 = y
            x0 = min(xs) if x0 is None else min(x0, min(xs))
            x1 = max(x1, max(xs))
    return None if y0 is None else (x0, y0, x1 + 1, y1 + 1)


class FrameSet:
    """A program's frames as a layered window shows them over black, for exact matching:
    the 96-dpi frames as stored (the double-size frames, "<name>@2x", are left out), or,
    given a size, each frame as the programs prepare it for a screen where frames are that
    large, made by the core itself (tools/sized_frames)."""

    def __init__(self, program, size=None):
        folder = ART / PROFILES[program]["art"] / "frames"
        self.frames = {}
        self.alpha = {}
        if size is None:
            for path in sorted(folder.glob("*.png")):
                if "@" in path.stem:
                    continue
                width, height, rgba = read_png_rgba(path)
                self._add(path.stem, width, height, rgba[3::4], premultiplied_rgb(rgba))
            return
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([str(NATIVE / "tools" / "sized_frames" / "sized_frames"), str(folder),
                            str(PROFILES[program]["frame"]), str(size), out], check=True,
                           timeout=COMMAND_SECONDS)
            for path in sorted(Path(out).glob("*.bgra")):
                bgra = path.read_bytes()
                rgb = bytearray(size * size * 3)
                rgb[0::3], rgb[1::3], rgb[2::3] = bgra[2::4], bgra[1::4], bgra[0::4]
                self._add(path.stem, size, size, bgra[3::4], bytes(rgb))

    def _add(self, name, width, height, alpha, rgb):
        self.alpha[name] = alpha
        rows = [rgb[y * width * 3:(y + 1) * width * 3] for y in range(height)]
        self.frames[name] = (width, rows, nonblack_bbox(rows, width))

    def match(self, rows, width):
        """Names of the frames whose visible pixels equal this region's, aligned by their
        bounding boxes; the region must hold one creature and nothing else."""
        box = nonblack_bbox(rows, width)
        if box is None:
            return []
        bw, bh = box[2] - box[0], box[3] - box[1]
        found = []
        for name, (fw, frows, fbox) in self.frames.items():
            if fbox is None or (fbox[2] - fbox[0], fbox[3] - fbox[1]) != (bw, bh):
                continue
            if all(rows[box[1] + y][box[0] * 3:box[2] * 3] == frows[fbox[1] + y][fbox[0] * 3:fbox[2] * 3]
                   for y in range(bh)):
                found.append(name)
        return found


class OnScaledScreen:
    """Mixed into a WineTestCase: its programs run on a screen set to `dpi` dots per inch,
    in a Wine prefix of that screen's own (build/wineprefix-<dpi>dpi), so the other tests
    keep their 96."""

    dpi = 96

    @classmethod
    def setUpClass(cls):
        cls.saved_prefix = os.environ.get("WINEPREFIX")
        os.environ["WINEPREFIX"] = str(ROOT / "build" / f"wineprefix-{cls.dpi}dpi")
        ensure_prefix()
        for key in (r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts",
                    r"HKCU\Control Panel\Desktop"):
            reg("add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(cls.dpi), "/f")
        # A session begun before the setting keeps the old dpi in some answers (a window's
        # own dpi, as other processes ask for it): begin a new one.
        stop_wineserver()
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        stop_wineserver()
        if cls.saved_prefix is None:
            os.environ.pop("WINEPREFIX", None)
        else:
            os.environ["WINEPREFIX"] = cls.saved_prefix


def scale_for_dpi(length, dpi):
    """A 96-dpi length on a screen of `dpi`, rounded to the nearest, halves upward."""
    return (2 * length * dpi + 96) // 192


def unscale_for_dpi(length, dpi):
    """A screen's length in 96-dpi pixels, rounded down."""
    return length * 96 // dpi


class TestTookTooLong(AssertionError):
    pass


def _took_too_long(signum, frame):
    raise TestTookTooLong("the test ran past its time limit (a wait that never ended)")


class WineTestCase(unittest.TestCase):
    """Each test starts from no program running and no stored settings. A test that runs past
    its limit fails there, whatever it was waiting for."""

    program_name = "Zorvane"
    time_limit = 300  # seconds; far beyond what a passing test takes

    def run(self, result=None):
        previous = signal.signal(signal.SIGALRM, _took_too_long)
        signal.alarm(self.time_limit)
        try:
            return super().run(result)
        finally:
            signal.alarm(0)
            signal.signal(signal.SIGALRM, previous)

    @classmethod
    def setUpClass(cls):
        start_wineserver()
        cls.probe = Probe()

    @classmethod
    def tearDownClass(cls):
        cls.probe.close()

    def setUp(self):
        self.profile = PROFILES[self.program_name]
        self.programs = []
        # Whatever an earlier test or run left behind goes first.
        for pid in {w["pid"] for w in self.probe("windows") if w["class"] in ("TForm", "TfrmMain")}:
            self.probe("kill", pid)
        for key in (self.profile["key"],):
            reg_delete_key(key)
        reg("delete", RUN_KEY, "/v", self.profile["run_value"], "/f", check=False)

    def tearDown(self):
        for p in self.programs:
            if p.running():
                p.kill()
        wait_for(lambda: not self.sprite_windows(visible_only=False) and self.control_window() is None,
                 timeout=10, what="windows of the last program to go")

    # helpers
    def start(self, name=None, exe=None):
        p = Program(name or self.program_name, exe)
        self.programs.append(p)
        return p

    def control_window(self):
        return self.probe("find", "TfrmMain")

    def sprite_windows(self, visible_only=True):
        return [w for w in self.probe("windows") if w["class"] == "TForm" and
                (w["visible"] or not visible_only)]

    def wait_sprites(self, count, visible_only=True, timeout=None, settled=False):
        """The sprite windows once there are `count`. Settled: and once creation has stopped,
        so that a program that makes more (or starts with fewer and adds) fails: the count
        must then hold for three times the pace at which these came, at least a second."""
        # Each creature is made and shown in turn while the earlier ones fly: slow on a busy machine.
        timeout = timeout or 20 + 1.5 * count
        began = time.monotonic()
        windows = wait_for(lambda: (lambda ws: ws if len(ws) == count else None)(
            self.sprite_windows(visible_only)), timeout=timeout, what=f"{count} sprite windows")
        if not settled:
            return windows
        hold = max(1.0, 3 * (time.monotonic() - began) / max(count, 1))
        deadline = time.monotonic() + hold
        while time.monotonic() < deadline:
            windows = self.sprite_windows(visible_only)
            self.assertEqual(len(windows), count, f"the count did not stay at {count}")
            time.sleep(0.1)
        return windows

    def sample_rects(self, seconds, interval=0.05):
        """{hwnd: [rect, ...]} of the visible sprite windows over a while."""
        samples = {}
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for w in self.sprite_windows():
                samples.setdefault(w["hwnd"], []).append(w["rect"])
            time.sleep(interval)
        return samples

    def tray_icons(self):
        tray = self.probe("find", "__winex11_standalone_tray")
        return [] if tray is None else self.probe("children", tray["hwnd"])

    def open_menu(self, at=(300, 300)):
        self.probe("cursor", *at)
        self.probe("post", self.control_window()["hwnd"], TRAY_CALLBACK, 0, WM_RBUTTONUP)
        return wait_for(lambda: (lambda m: m if m and m["visible"] else None)(self.probe("find", "#32768")),
                        what="the popup menu")

    def choose(self, command):
        menu = self.open_menu()
        for _ in range(command + 1):
            self.probe("post", menu["hwnd"], WM_KEYDOWN, VK_DOWN, 1)
        self.probe("post", menu["hwnd"], WM_KEYDOWN, VK_RETURN, 1)
        wait_for(lambda: not (self.probe("find", "#32768") or {}).get("visible"),
                 what="the menu to close")

    def wait_box(self, message, caption=BOX_CAPTION):
        """The message box that shows this text, which must carry this caption. A box is
        found before its text is, so wait for the text: the box's children are created
        after the box itself."""
        def showing():
            box = self.probe("find", "#32770")
            texts = [w["text"] for w in self.probe("children", box["hwnd"])] if box else []
            return box if message in texts else None
        box = wait_for(showing, what=f"a box saying {message!r}")
        self.assertEqual(self.box_caption(box), caption, f"the caption of the box saying {message!r}")
        return box

    def box_caption(self, box):
        """A box's caption, read again: the box may have been found before it was set."""
        return wait_for(lambda: self.probe("window", box["hwnd"])["text"], what="the box's caption")

    def assert_no_box_by_now(self):
        """No message box open once the program has handled what came before: the menu of a
        tray callback posted now opens only after that, and a box would be showing by then."""
        menu = self.open_menu()
        self.assertIsNone(self.probe("find", "#32770"), "a message box")
        self.probe("post", menu["hwnd"], WM_KEYDOWN, VK_ESCAPE, 1)
        wait_for(lambda: not (self.probe("find", "#32768") or {}).get("visible"), what="the menu to close")

    def started(self, count=None):
        """Starts the program and waits for its creatures, all of them made, and its tray icon."""
        program = self.start()
        self.wait_sprites(self.profile["default_count"] if count is None else count, settled=True)
        wait_for(lambda: len(self.tray_icons()) == 1, what="the tray icon")
        return program

    def frames_on_screen(self, frames, seconds=60, margin=40):
        """Names of the frames that some creature on the screen shows with exactly their
        pixels, looking again for up to `seconds` (a busy machine looks less often); empty
        when none did. Only a creature alone in its area and wholly on the screen can be
        matched."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            before = {w["hwnd"]: w["rect"] for w in self.sprite_windows()}
            shot = Shot()
            after = {w["hwnd"]: w["rect"] for w in self.sprite_windows()}
            rects = [r for h, r in before.items() if h in after]
            for h, r in before.items():
                if h not in after:
                    continue
                a = after[h]
                area = [min(r[0], a[0]) - margin, min(r[1], a[1]) - margin,
                        max(r[2], a[2]) + margin, max(r[3], a[3]) + margin]
                crowded = any(o is not r and o[0] < area[2] and o[2] > area[0] and o[1] < area[3] and o[3] > area[1]
                              for o in rects)
                if crowded or area[0] < 0 or area[1] < 0 or area[2] > shot.width or area[3] > shot.height:
                    continue
                _, _, rows = shot.region(*area)
                names = frames.match(rows, area[2] - area[0])
                if names:
                    return names
            time.sleep(0.3)
        return []

    COUNT_KINDS = ("components", "creatures", "gdi", "prepared", "timers", "ticks", "presentations")

    def counts(self):
        """What the program says it holds and has done (its own tally, read by a message)."""
        control = self.control_window()
        return {kind: self.probe("send", control["hwnd"], COUNTS_MESSAGE, i, 0)
                for i, kind in enumerate(self.COUNT_KINDS)}

    def close_request(self):
        control = self.control_window()
        self.assertIsNotNone(control)
        self.probe("post", control["hwnd"], self.profile["close_request"], 0, 0)
