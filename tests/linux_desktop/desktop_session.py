"""What the Linux desktop tests start around the program under test: a private Xvfb
(its number chosen by the server, -displayfd), a private session bus, other programs;
each in its own process group, all ended when the session closes, pass or fail."""
import ctypes
import ctypes.util
import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time

WAIT = 30.0  # seconds for any one thing to happen; the tests wait for events, not time

# Each program's tray menu in order: (label, command), None for a separator.
TRAY_MENUS = {
    "zorvane": [("Settings", "Settings"), None, ("Add butterfly", "AddOne"), ("Add 5 butterflies", "AddFive"),
                ("Close all butterflies", "CloseAll"), None, ("About...", "About"), ("Exit", "Exit")],
    "quellum": [("设置", "Settings"), None, ("添加1只苍蝇", "AddOne"), ("添加5只苍蝇", "AddFive"),
                ("关闭所有苍蝇", "CloseAll"), None, ("关于", "About"), ("退出", "Exit")],
}


class Lines:
    """A process's output, line by line, read in the background."""

    def __init__(self, stream):
        self._lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            self._lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
        self._lines.put(None)

    def next(self, timeout=WAIT):
        try:
            line = self._lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"no line within {timeout} s; seen so far: {self.seen}") from None
        if line is None:
            self._lines.put(None)
            raise AssertionError(f"the output ended; seen: {self.seen}")
        self.seen.append(line)
        return line

    def until(self, wanted, timeout=WAIT):
        """Reads up to the first line that starts with wanted; answers it."""
        deadline = time.monotonic() + timeout
        while True:
            line = self.next(max(0.01, deadline - time.monotonic()))
            if line.startswith(wanted):
                return line

    def pending(self, wait=0.0):
        """Lines that came without being read, after waiting the given time."""
        time.sleep(wait)
        out = []
        while True:
            try:
                line = self._lines.get_nowait()
            except queue.Empty:
                return out
            if line is None:
                self._lines.put(None)
                return out
            self.seen.append(line)
            out.append(line)


class Session:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="linux-desktop-test.")
        self._processes = []
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        # No session bus unless the test starts one: nothing may reach the user's.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.folder, "no-bus")
        self.env["XDG_RUNTIME_DIR"] = self.folder
        self.env["HOME"] = self.folder
        self.env["NO_AT_BRIDGE"] = "1"  # GTK's accessibility bridge would look for its own bus

    def start(self, args, env=None, stdin=False):
        process = subprocess.Popen(
            args, env=env or self.env, start_new_session=True,
            stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        process.out = Lines(process.stdout)
        process.err = Lines(process.stderr)
        self._processes.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        for stream in (process.stdin, process.stdout, process.stderr):
            if stream:
                stream.close()

    def start_xvfb(self, size="1024x768x24"):
        read, write = os.pipe()
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), start_new_session=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self._processes.append(process)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise AssertionError("Xvfb did not start")
                number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()
        return self.env["DISPLAY"]

    def start_bus(self):
        address = "unix:path=" + os.path.join(self.folder, "bus")
        process = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                              "--address=" + address])
        printed = process.out.next()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = printed
        return printed

    def connect_bus(self, test):
        """A client connection to the bus start_bus started, closed when `test` ends."""
        from gi.repository import Gio
        bus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        test.addCleanup(bus.close_sync, None)
        return bus

    def close(self):
        for process in reversed(self._processes):
            if isinstance(getattr(process, "out", None), Lines) or process.poll() is None:
                self.stop(process)
        self._processes.clear()
        shutil.rmtree(self.folder, ignore_errors=True)


def _xlib():
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetSelectionOwner.restype = ctypes.c_ulong
    xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                   ctypes.c_ulong]
    xlib.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


class _Connection:
    def __init__(self, display):
        self.xlib = _xlib()
        self.handle = self.xlib.XOpenDisplay(display.encode())
        if not self.handle:
            raise AssertionError("cannot open display " + display)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.xlib.XCloseDisplay(self.handle)


def selection_owned(display, selection):
    """Whether some client owns the X selection (a system tray owns _NET_SYSTEM_TRAY_S0)."""
    with _Connection(display) as x:
        return x.xlib.XGetSelectionOwner(x.handle, x.xlib.XInternAtom(x.handle, selection.encode(), 0)) != 0


def keyboard_grabbed(display):
    """Whether another client holds the keyboard (an open popup menu does): our own grab
    is then refused as already grabbed."""
    with _Connection(display) as x:
        status = x.xlib.XGrabKeyboard(x.handle, x.xlib.XDefaultRootWindow(x.handle), 0, 1, 1, 0)
        if status == 0:  # GrabSuccess: nobody held it
            x.xlib.XUngrabKeyboard(x.handle, 0)
            x.xlib.XSync(x.handle, 0)
        return status == 1  # AlreadyGrabbed


class WindowGone(Exception):
    """A window went while xwininfo read it: what was asked is to be read again."""


def xwininfo(env, *args):
    """xwininfo's report; WindowGone when a window it was reading went meanwhile."""
    result = subprocess.run(["xwininfo", *args], env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise WindowGone(result.stderr.strip())
    return result.stdout


def settled(read, tries=50):
    """read()'s answer once no window goes while it runs."""
    for _ in range(tries):
        try:
            return read()
        except WindowGone:
            time.sleep(0.02)
    raise AssertionError("windows kept going while the window tree was read")


def wait_for(condition, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)
