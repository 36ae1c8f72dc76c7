"""A private X session for the end-to-end tests of the native programs: Xvfb on a
display it picks itself (never an existing $DISPLAY), optionally openbox and xcompmgr,
and the programs under test. Everything started here is ended by close(), pass or fail,
and at interpreter exit as a last resort."""
import atexit
import os
import select
import signal
import subprocess
import tempfile
import time

from Xlib import X, Xatom, Xutil, display
from Xlib.protocol import event as xevent

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("NATIVE_BUILD", os.path.join(ROOT, "build", "native"))
SCREEN = (1024, 768)
XVFB_START_SECONDS = 30
CONTROL_CAPTIONS = {"zorvane": "Zorvane 1.0", "quellum": "Quellum 1.3"}

_live = []  # every process started here that may still run


def _end(proc):
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGCONT)
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
    if proc in _live:
        _live.remove(proc)


@atexit.register
def _end_all():
    for proc in reversed(list(_live)):
        _end(proc)


def start(argv, env=None, **kw):
    proc = subprocess.Popen(argv, env=env, start_new_session=True, **kw)
    _live.append(proc)
    # The entry script ends these too, should this interpreter be killed outright.
    pid_file = os.environ.get("LINUX_E2E_PIDFILE")
    if pid_file:
        with open(pid_file, "a") as f:
            f.write(f"{proc.pid}\n")
    return proc


def wait_until(predicate, timeout=20.0, what="a condition"):
    """Polls predicate until it answers something true; that answer is returned."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.02)


class Session:
    """Xvfb with a black root, then openbox if wm, then xcompmgr if compositor."""

    def __init__(self, wm=True, compositor=False, size=SCREEN):
        self.procs = []
        self.marker = None
        self.home = tempfile.mkdtemp(prefix="x11-e2e-")
        read_fd, write_fd = os.pipe()
        self.xvfb = start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{size[0]}x{size[1]}x24",
                           "-nolisten", "tcp", "-br", "-noreset"],
                          pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.xvfb)
        os.close(write_fd)
        try:
            with os.fdopen(read_fd) as f:
                # Xvfb writes its display number once it listens; one that hangs before
                # that fails the start here instead of blocking the read for good.
                if not select.select([f], [], [], XVFB_START_SECONDS)[0]:
                    raise RuntimeError(f"Xvfb gave no display number within {XVFB_START_SECONDS} s")
                number = f.readline().strip()
            if not number:
                raise RuntimeError("Xvfb did not start")
            self.name = ":" + number
            # The programs' settings and autostart entry go below this HOME; no session
            # bus, so nothing reaches the user's tray.
            self.env = dict(os.environ, DISPLAY=self.name, HOME=self.home,
                            DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.home, "no-bus"),
                            XDG_RUNTIME_DIR=self.home, NO_AT_BRIDGE="1")
            for name in ("XAUTHORITY", "XDG_CONFIG_HOME", "WAYLAND_DISPLAY"):
                self.env.pop(name, None)
            self.d = display.Display(self.name)
            self.root = self.d.screen().root
            # Xvfb draws the pointer into the screen's pixels, and under a compositor
            # leaves stale ones behind when it moves: hidden, it touches no capture.
            self.d.xfixes_query_version()
            self.root.xfixes_hide_cursor()
            self._black_root()
            if wm:
                self.procs.append(start(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
                # The work area comes last in its start: then it manages new windows.
                wait_until(lambda: self.prop(self.root, "_NET_SUPPORTING_WM_CHECK")
                           and self.prop(self.root, "_NET_WORKAREA"), what="openbox")
                self._wm_takes_windows()
            self.compositor = None
            if compositor:
                self.start_compositor()
        except BaseException:
            self.close()
            raise

    def close(self):
        for proc in reversed(self.procs):
            _end(proc)
        self.procs = []

    def start_compositor(self):
        self.compositor = start(["xcompmgr", "-n"], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.compositor)
        wait_until(self.composited, what="xcompmgr")

    def end_compositor(self):
        _end(self.compositor)
        self.procs.remove(self.compositor)
        self.compositor = None
        wait_until(lambda: not self.composited(), what="xcompmgr to let its selection go")

    def atom(self, name):
        return self.d.intern_atom(name)

    def prop(self, window, name, kind=X.AnyPropertyType):
        p = window.get_full_property(self.atom(name), kind)
        return None if p is None else p.value

    def composited(self):
        return self.d.get_selection_owner(self.atom("_NET_WM_CM_S0")) != X.NONE

    def _wm_takes_windows(self):
        """Returns once the window manager maps a window asked to map. A request that
        comes while it is still starting may be lost: the probe asks again."""
        # In the top right corner, away from where the creatures fly at first.
        probe = self.root.create_window(SCREEN[0] - 40, 0, 10, 10, 0, X.CopyFromParent, X.InputOutput,
                                        X.CopyFromParent)
        probe.set_wm_normal_hints(flags=Xutil.USPosition, x=SCREEN[0] - 40, y=0)
        last = [0.0]

        def mapped():
            if probe.get_attributes().map_state == X.IsViewable:
                return True
            if time.monotonic() - last[0] > 0.5:
                probe.map()
                self.d.sync()
                last[0] = time.monotonic()
            return False

        wait_until(mapped, what="the window manager to map windows")
        probe.destroy()
        self.d.sync()
        wait_until(lambda: probe.id not in (self.prop(self.root, "_NET_CLIENT_LIST", Xatom.WINDOW) or []),
                   what="the window manager to let the probe go")

    def _black_root(self):
        # What a desktop's wallpaper setter leaves for a compositor to paint below all.
        pixmap = self.root.create_pixmap(8, 8, self.d.screen().root_depth)
        gc = pixmap.create_gc(foreground=0)
        pixmap.fill_rectangle(gc, 0, 0, 8, 8)
        self.root.change_property(self.atom("_XROOTPMAP_ID"), Xatom.PIXMAP, 32, [pixmap.id])
        self.root.change_property(self.atom("_XSETROOT_ID"), Xatom.PIXMAP, 32, [pixmap.id])
        self.d.sync()

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=20)

    def capture(self, x, y, w, h):
        """B, G, R of each screen pixel in the rectangle."""
        data = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        out = bytearray(w * h * 3)
        out[0::3] = data[0::4]
        out[1::3] = data[1::4]
        out[2::3] = data[2::4]
        return bytes(out)

    def settle(self):
        """Returns once the compositor, if any, has painted everything asked of it so
        far: it handles its events in order, so a change to a marker window made now
        shows on the screen only after the earlier ones."""
        if self.marker is None:
            self.marker = self.root.create_window(SCREEN[0] - 1, SCREEN[1] - 1, 1, 1, 0, X.CopyFromParent,
                                                  X.InputOutput, X.CopyFromParent, background_pixel=0,
                                                  override_redirect=True)
            self.marker.map()
            self.marker_colour = 0
        self.marker_colour = 0x010203 if self.marker_colour != 0x010203 else 0x030201
        self.marker.change_attributes(background_pixel=self.marker_colour)
        self.marker.raise_window()
        self.marker.clear_area()
        self.d.sync()
        want = bytes([self.marker_colour & 255, self.marker_colour >> 8 & 255, self.marker_colour >> 16])
        wait_until(lambda: self.capture(SCREEN[0] - 1, SCREEN[1] - 1, 1, 1) == want, timeout=30,
                   what="the compositor to paint")

    def stable_capture(self, x, y, w, h):
        """The screen once everything asked of it so far is painted. A client stopped a
        moment ago may still have requests in its socket that the server reads after
        ours: the first round lets the server take them, the second lets the compositor
        paint them."""
        self.settle()
        self.settle()
        return self.capture(x, y, w, h)

    def stacking(self):
        """Root's children, bottom first."""
        return [w.id for w in self.root.query_tree().children]

    def toplevel_of(self, window):
        """The child of root that holds window (a window manager's frame, or itself)."""
        while True:
            tree = window.query_tree()
            if tree.parent.id == self.root.id:
                return window.id
            window = tree.parent


class Program:
    """One of the native programs on the session's display."""

    def __init__(self, session, name, *args, command=None):
        """Runs the build's program, or command (a list) when given."""
        self.s = session
        self.name = name
        self.proc = start(command or [os.path.join(BUILD, name), *args], env=session.env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        session.procs.append(self.proc)
        self.serial = 0

    def ours(self):
        """Our top-level windows: (sprites, control)."""
        sprites, control = [], None
        for w in self.s.root.query_tree().children:
            try:
                pid = self.s.prop(w, "_NET_WM_PID", Xatom.CARDINAL)
                if not pid or pid[0] != self.proc.pid:
                    continue
                if w.get_attributes().win_class == X.InputOnly:
                    # GTK's hidden leader window carries the pid and class too; ours
                    # has the settings window's caption.
                    if w.get_wm_name() == CONTROL_CAPTIONS[self.name]:
                        control = w
                else:
                    sprites.append(w)
            except Exception:  # a window that went meanwhile
                continue
        return sprites, control

    def sprites(self, mapped=True):
        return [w for w in self.ours()[0]
                if not mapped or w.get_attributes().map_state == X.IsViewable]

    def wait_sprites(self, count, timeout=30):
        return wait_until(lambda: (lambda s: s if len(s) == count else None)(self.sprites()),
                          timeout, f"{count} creature windows")

    def query(self):
        """The program's counts, and each creature window's own, fresh."""
        self.serial += 1
        serial = self.serial
        control = wait_until(lambda: self.ours()[1], what="the control window")
        ev = xevent.ClientMessage(window=control, client_type=self.s.atom("_COMPANION_QUERY"),
                                  data=(32, [serial, 0, 0, 0, 0]))
        control.send_event(ev, event_mask=0)
        self.s.d.flush()

        def answered():
            v = self.s.prop(control, "_COMPANION_COUNTS", Xatom.CARDINAL)
            return v if v is not None and v[0] == serial else None

        v = wait_until(answered, what="the count query's answer")
        counts = dict(zip(["serial", "creatures", "windows", "visible", "ticks", "presentations", "frames",
                           "timers"], v))
        own = {}
        for w in self.ours()[0]:
            c = self.s.prop(w, "_COMPANION_CREATURE", Xatom.CARDINAL)
            if c is not None and c[0] == serial:
                signed = [x - (1 << 32) if x >= 1 << 31 else x for x in c]
                own[w.id] = dict(zip(["serial", "ticks", "presentations", "ticks_at_move",
                                      "presentations_at_move"], signed))
        counts["own"] = own
        return counts

    def stop(self):
        os.kill(self.proc.pid, signal.SIGSTOP)

    def cont(self):
        os.kill(self.proc.pid, signal.SIGCONT)

    def end(self):
        """SIGTERM, then the exit code."""
        self.cont()
        self.proc.terminate()
        return self.proc.wait(10)
