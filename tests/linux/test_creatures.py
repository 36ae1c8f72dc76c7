"""End-to-end tests of the native programs on a private Xvfb: under openbox with
xcompmgr, and under openbox alone."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, Xatom, Xutil
from Xlib.ext import shape
from Xlib.protocol import rq

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frames  # noqa: E402
from harness import BUILD, SCREEN, Program, Session, wait_until  # noqa: E402

PROGRAMS = {  # name: (creatures at start, frame size, left/top limit, reach)
    "zorvane": (2, 140, -5, 80),
    "quellum": (5, 60, -20, 40),
}
CENTRE = (SCREEN[0] // 2, SCREEN[1] // 2)
SHOTS = os.path.join(BUILD, "linux-e2e")
_frame_sets = {}


def frame_set(program):
    if program not in _frame_sets:
        _frame_sets[program] = frames.FrameSet(program)
    return _frame_sets[program]


def drain(session):
    """Every event queued on the session's own connection."""
    out = []
    while session.d.pending_events():
        out.append(session.d.next_event())
    return out


def on_screen(geometry):
    # The screen's last pixel is the harness's marker.
    return (geometry.x >= 0 and geometry.y >= 0 and geometry.x + geometry.width < SCREEN[0]
            and geometry.y + geometry.height < SCREEN[1])


def overlap(a, b):
    return a.x < b.x + b.width and b.x < a.x + a.width and a.y < b.y + b.height and b.y < a.y + a.height


class SetMonitor(rq.Request):
    """RandR 1.5 SetMonitor of a monitor without outputs (python-xlib's own cannot pack
    the monitor)."""
    _request = rq.Struct(rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
                         rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"), rq.Card16("outputs"),
                         rq.Int16("x"), rq.Int16("y"), rq.Card16("width"), rq.Card16("height"),
                         rq.Card32("mm_width"), rq.Card32("mm_height"))


def bounding_mask(window, g):
    """How many of the window's bounding shape rectangles hold each pixel."""
    inside = bytearray(g.width * g.height)
    for r in window.shape_get_rectangles(shape.SK.Bounding).rectangles:
        for y in range(r.y, r.y + r.height):
            for x in range(r.x, r.x + r.width):
                inside[y * g.width + x] += 1
    return bytes(inside)


def save_screen(session, name):
    """The whole screen as a PPM file under the build's linux-e2e folder; its path."""
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, name + ".ppm")
    pixels = session.capture(0, 0, *SCREEN)
    rgb = bytearray(len(pixels))
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::3], pixels[1::3], pixels[0::3]
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % SCREEN)
        f.write(rgb)
    return path


class ProgramTest(unittest.TestCase):
    """Runs programs on self.s and checks how each ends."""

    def run_program(self, name, *args):
        prog = Program(self.s, name, *args)
        self.addCleanup(self.end_program, prog)
        return prog

    def end_program(self, prog):
        """Ends a program (once) and checks how it ended; a loop over the programs ends
        each before the next starts, so no creature of one shows in the other's pixels."""
        if prog.proc.stderr.closed:
            return
        if prog.proc.poll() is None:
            self.assertEqual(prog.end(), 0, "an end signal ends the program normally")
        stderr = prog.proc.stderr.read().decode(errors="replace")
        prog.proc.stderr.close()
        self.assertNotIn("X error", stderr)


class Desktop(ProgramTest):
    """The checks shared by both desktops; the subclasses choose the session."""
    compositor = None

    @classmethod
    def setUpClass(cls):
        if cls.compositor is None:
            raise unittest.SkipTest("shared base")
        cls.s = Session(wm=True, compositor=cls.compositor)
        # Something to hold the focus, as a user's window does.
        cls.holder = cls.managed_window(40, 40, 200, 100)
        wait_until(lambda: cls.active() == cls.holder.id, what="the holder to take the focus")

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    @classmethod
    def managed_window(cls, x, y, w, h):
        win = cls.s.root.create_window(x, y, w, h, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent,
                                       background_pixel=0x336699, event_mask=X.StructureNotifyMask)
        win.set_wm_name("holder")
        # Where asked, not where the window manager would place it: away from the creatures.
        win.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=x, y=y, width=w, height=h)
        win.map()
        cls.s.d.sync()
        wait_until(lambda: win.get_attributes().map_state == X.IsViewable, what="a managed window")
        return win

    @classmethod
    def active(cls):
        v = cls.s.prop(cls.s.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW)
        return v[0] if v else None

    def still_frame(self, prog, window):
        """With the program stopped: the window's geometry, the names of the frames its
        screen pixels match exactly, and the frame's alpha."""
        g = window.get_geometry()
        pixels = self.s.stable_capture(g.x, g.y, g.width, g.height)
        names = frame_set(prog.name).matching(g.width, g.height, pixels)
        alpha = frame_set(prog.name).frames[names[0]][2][3::4] if names else None
        return g, names, alpha

    def stopped_on_screen_creature(self, prog):
        """Stops the program with one of its creatures wholly on the screen; answers it
        with its geometry, frame names and alpha."""
        self.s.xdotool("mousemove", 0, 0)  # the pointer is drawn into the screen's pixels

        def found():
            prog.stop()
            self.s.settle()  # the server takes what the program had sent before its stop
            windows = [(w, w.get_geometry()) for w in prog.sprites()]
            for w, g in windows:
                if on_screen(g) and not any(overlap(g, o) for v, o in windows if v.id != w.id):
                    return w
            prog.cont()
            return None
        window = wait_until(found, timeout=60, what="a creature wholly on the screen and apart from the others")
        g, names, alpha = self.still_frame(prog, window)
        if not names:
            fs = frame_set(prog.name)
            pixels = self.s.capture(g.x, g.y, g.width, g.height)
            best = min((sum(a != b for a, b in zip(frames.colours(px), pixels)), n) for n, (_, _, px) in fs.frames.items())
            others = [(o.x, o.y) for o in (v.get_geometry() for v in prog.ours()[0])]
            want = frames.colours(fs.frames[best[1]][2])
            apart = sorted({(i // 3 % g.width, i // 3 // g.width) for i in range(len(want)) if want[i] != pixels[i]})
            pointer = self.s.root.query_pointer()
            shot = save_screen(self.s, f"failure-{self.id().split('.')[-1]}-{g.x}-{g.y}")
            others.append(("screen", shot))
            others.append(("apart", apart[:3], apart[-3:], "pointer", pointer.root_x, pointer.root_y))
            self.fail(f"the screen at {g.x},{g.y} shows none of the {prog.name} frames exactly; nearest "
                      f"{best[1]} with {best[0]} bytes apart; windows at {others}")
        return window, g, alpha

    # --- the checks -------------------------------------------------------------------

    def start_and_watch_first_places(self, name):
        """Starts the program; answers it, its creatures' windows and where each showed
        its first picture (x, y, width, height)."""
        count, size = PROGRAMS[name][:2]
        drain(self.s)
        self.s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.s.d.sync()
        prog = self.run_program(name)
        windows = prog.wait_sprites(count)
        ids = {w.id for w in windows}
        first = {}
        for e in drain(self.s):
            if e.type == X.ConfigureNotify and e.window.id in ids and e.window.id not in first \
                    and e.width == size:
                first[e.window.id] = (e.x, e.y, e.width, e.height)
        self.s.root.change_attributes(event_mask=X.PropertyChangeMask)
        return prog, windows, sorted(first.values())

    def test_default_creatures_start_at_the_centre_with_the_frame_size(self):
        for name, (count, size, _, _) in PROGRAMS.items():
            with self.subTest(name):
                prog, windows, first = self.start_and_watch_first_places(name)
                self.assertEqual(first, [(*CENTRE, size, size)] * count,
                                 "each creature's first picture is at the centre of the primary screen")
                for w in windows:
                    # 32-bit with or without a compositor: one that starts later blends them.
                    self.assertEqual(w.get_geometry().depth, 32)
                    self.assertTrue(w.get_attributes().override_redirect)
                counts = prog.query()
                self.assertEqual((counts["creatures"], counts["visible"]), (count, count))
                self.assertEqual(counts["timers"], count, "one timer per creature on the one queue")
                self.end_program(prog)

    def test_screen_shows_the_premultiplied_frame_and_clicks_pass_where_alpha_is_0(self):
        # A window below the creatures that catches what passes through them (black, so
        # the screen still shows the frame over black).
        catcher = self.s.root.create_window(0, 0, SCREEN[0], SCREEN[1], 0, X.CopyFromParent, X.InputOutput,
                                            X.CopyFromParent, background_pixel=0, override_redirect=True,
                                            event_mask=X.ButtonPressMask)
        catcher.map()
        self.s.d.sync()
        self.addCleanup(lambda: (catcher.destroy(), self.s.d.sync()))
        for name in PROGRAMS:
            with self.subTest(name):
                prog = self.run_program(name)
                prog.wait_sprites(PROGRAMS[name][0])
                window, g, alpha = self.stopped_on_screen_creature(prog)
                clear = next(i for i, a in enumerate(alpha) if a == 0)
                solid = min((i for i, a in enumerate(alpha) if a == 255),
                            key=lambda i: abs(i % g.width - g.width // 2) + abs(i // g.width - g.height // 2))
                drain(self.s)
                at_clear = (g.x + clear % g.width, g.y + clear // g.width)
                self.s.xdotool("mousemove", *at_clear, "click", 1)
                presses = wait_until(lambda: [e for e in drain(self.s) if e.type == X.ButtonPress],
                                     what="the click to reach the window below")
                self.assertEqual((presses[0].root_x, presses[0].root_y), at_clear)

                # The body takes a double-click: nothing reaches the window below.
                self.s.xdotool("mousemove", g.x + solid % g.width, g.y + solid // g.width,
                               "click", "--repeat", 2, "--delay", 80, 1)
                self.s.d.sync()
                prog.cont()
                if name == "zorvane":
                    wait_until(lambda: window.id not in [w.id for w in prog.ours()[0]],
                               what="the butterfly to go")
                    self.assertEqual(prog.query()["creatures"], PROGRAMS[name][0] - 1)
                else:
                    wait_until(lambda: window.get_attributes().map_state == X.IsUnmapped,
                               what="the fly to hide")
                    before = prog.query()
                    self.assertEqual((before["creatures"], before["visible"]), (5, 4))
                    wait_until(lambda: prog.query()["own"][window.id]["ticks"] > before["own"][window.id]["ticks"]
                               or None, what="the hidden fly to tick on")
                self.assertFalse([e for e in drain(self.s) if e.type == X.ButtonPress])
                self.assertEqual(self.active(), self.holder.id, "no creature takes the focus")
                self.assertEqual(self.s.d.get_input_focus().focus.id, self.holder.id)
                clients = self.s.prop(self.s.root, "_NET_CLIENT_LIST", Xatom.WINDOW) or []
                self.assertFalse(set(clients) & {w.id for w in prog.ours()[0]}, "no task-bar entry")
                self.end_program(prog)

    def test_pointer_motion_pauses_a_fly_for_200_ticks(self):
        prog = self.run_program("quellum")
        prog.wait_sprites(5)
        # A fly that flew on early is caught only by a look in the pause's last fifty ticks;
        # a loaded machine may look too seldom for that, and then another pause is watched.
        moves_seen = {}
        for _ in range(5):
            if self.watch_a_pause(prog, moves_seen) > 150:
                return
        self.fail("no look landed in the last fifty ticks of a pause, in five pauses")

    def watch_a_pause(self, prog, moves_seen):
        """Moves the pointer onto a fly, checks that it shows nothing and stays in place for
        200 ticks and flies on after them; answers how many ticks into the pause the last
        look before its end came."""
        window, g, alpha = self.stopped_on_screen_creature(prog)
        solid = next(i for i, a in enumerate(alpha) if a == 255)
        self.s.xdotool("mousemove", 0, 0)
        self.s.xdotool("mousemove", g.x + solid % g.width, g.y + solid // g.width)
        prog.cont()
        before = moves_seen.get(window.id, -1)
        own = wait_until(lambda: (lambda o: o if o["ticks_at_move"] != before else None)(prog.query()["own"][window.id]),
                         what="the fly to see the pointer")
        # A tick may have run between the program's waking and its reading the motion.
        pause = {"moved_at": own["ticks_at_move"], "shown_at": own["presentations_at_move"],
                 "at": window.get_geometry(), "watched": 0}

        def resumed():
            geometry = window.get_geometry()  # read before the counts: it is older than they are
            o = prog.query()["own"][window.id]
            if o["ticks_at_move"] != pause["moved_at"]:
                # Another window passed between the fly and the pointer at rest: coming
                # back under it is a move over the fly too, and the pause starts again.
                # Its place is read on the next round, after this answer.
                pause.update(moved_at=o["ticks_at_move"], shown_at=o["presentations_at_move"], at=None, watched=0)
                return False
            ticks = o["ticks"] - pause["moved_at"]
            if ticks <= 200:
                pause["watched"] = max(pause["watched"], ticks)
                self.assertEqual(o["presentations"], pause["shown_at"], f"nothing shown {ticks} ticks in")
                pause["at"] = pause["at"] or geometry
                self.assertEqual((geometry.x, geometry.y), (pause["at"].x, pause["at"].y))
                return False
            return o["presentations"] > pause["shown_at"]

        wait_until(resumed, timeout=60, what="the fly to fly on after its pause")
        # The pointer at rest may stop others as they pass: the next pause must be a new one.
        moves_seen.update((w, o["ticks_at_move"]) for w, o in prog.query()["own"].items())
        return pause["watched"]

    def test_on_top_creatures_stay_above_a_raised_window_and_others_do_not(self):
        for args, above in (((), True), (("--not-on-top",), False)):
            with self.subTest(args):
                prog = self.run_program("zorvane", *args)
                windows = prog.wait_sprites(2)
                other = self.managed_window(300, 300, 400, 300)
                wait_until(lambda: self.active() == other.id, what="the new window to be active")
                prog.query()  # a round trip through the program: it has seen the restack
                order = self.s.stacking()
                frame = self.s.toplevel_of(other)
                for w in windows:
                    self.assertEqual(order.index(w.id) > order.index(frame), above)
                self.end_program(prog)
                other.destroy()
                self.s.d.sync()
                wait_until(lambda: self.active() != other.id, what="the window to go")
                self.holder.set_input_focus(X.RevertToParent, X.CurrentTime)
                self.s.d.sync()


class Composited(Desktop):
    """openbox with xcompmgr: 32-bit windows with per-pixel alpha."""
    compositor = True

    def test_creatures_move_and_keep_within_the_work_area(self):
        # A bottom panel takes 268 rows: the work area is 1024 x 500.
        panel = self.s.root.create_window(0, SCREEN[1] - 268, SCREEN[0], 268, 0, X.CopyFromParent,
                                          X.InputOutput, X.CopyFromParent, background_pixel=0)
        panel.change_property(self.s.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                              [self.s.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        panel.change_property(self.s.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                              [0, 0, 0, 268, 0, 0, 0, 0, 0, 0, 0, SCREEN[0] - 1])
        panel.map()
        self.s.d.sync()

        def work_area():
            v = self.s.prop(self.s.root, "_NET_WORKAREA", Xatom.CARDINAL)
            return v is not None and list(v[:4]) == [0, 0, SCREEN[0], 500]

        wait_until(work_area, what="openbox to shrink the work area")
        try:
            for name, (_, size, low, reach) in PROGRAMS.items():
                with self.subTest(name):
                    self.s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
                    drain(self.s)
                    prog = self.run_program(name, "--count", "8")
                    prog.wait_sprites(8)
                    ids = {w.id for w in prog.sprites()}
                    # The window trails the position by one step, and a push-back moves it by 3.
                    slack = 10
                    places = set()
                    lowest = [-10 ** 6]

                    def reached_bottom():
                        for e in drain(self.s):
                            if e.type == X.ConfigureNotify and e.window.id in ids:
                                places.add((e.x, e.y))
                                self.assertGreaterEqual(e.x, low - slack)
                                self.assertGreaterEqual(e.y, low - slack)
                                self.assertLessEqual(e.x + reach, SCREEN[0] + slack)
                                self.assertLessEqual(e.y + reach, 500 + slack, "the panel's rows stay free")
                                lowest[0] = max(lowest[0], e.y)
                        return lowest[0] + reach >= 500 - slack

                    wait_until(reached_bottom, timeout=120, what=f"a {name} creature to reach the work area's bottom")
                    self.assertGreater(len(places), 20, "the creatures move")
                    self.s.root.change_attributes(event_mask=X.PropertyChangeMask)
                    self.end_program(prog)
        finally:
            panel.destroy()
            self.s.d.sync()


    def test_creatures_start_at_the_centre_of_the_primary_monitor(self):
        # Xvfb has a single output: two monitors made of the screen's halves stand in for
        # two outputs, the right one primary, as the server marks a primary output's.
        half = SCREEN[0] // 2
        made = []
        try:
            for name, left, primary in (("LEFT-HALF", 0, False), ("RIGHT-HALF", half, True)):
                atom = self.s.atom(name)
                SetMonitor(display=self.s.d.display, opcode=self.s.d.display.get_extension_major("RANDR"),
                           window=self.s.root, name=atom, primary=primary, automatic=False, outputs=0, x=left, y=0,
                           width=half, height=SCREEN[1], mm_width=0, mm_height=0)
                made.append(atom)
            self.s.d.sync()
            count, size = PROGRAMS["quellum"][:2]
            prog, _, first = self.start_and_watch_first_places("quellum")
            self.assertEqual(first, [(half + half // 2, SCREEN[1] // 2, size, size)] * count)
            self.end_program(prog)
        finally:
            for atom in made:
                self.s.root.xrandr_delete_monitor(atom)
            self.s.d.sync()

    def dock(self, x, y, w, h, strut):
        """A dock window at x, y reserving the _NET_WM_STRUT_PARTIAL strut."""
        win = self.s.root.create_window(x, y, w, h, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent,
                                        background_pixel=0)
        win.change_property(self.s.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                            [self.s.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        win.change_property(self.s.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32, strut)
        win.map()
        self.addCleanup(lambda: (win.destroy(), self.s.d.sync()))
        return win

    def test_a_creature_among_the_windows_stays_under_panels_and_keep_above_windows(self):
        panel = self.dock(0, 0, SCREEN[0], 24, [0, 0, 24, 0, 0, 0, 0, 0, 0, SCREEN[0] - 1, 0, 0])
        kept = self.s.root.create_window(700, 300, 200, 150, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent,
                                         background_pixel=0x996633)
        kept.set_wm_name("kept above")
        kept.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=700, y=300, width=200, height=150)
        kept.change_property(self.s.atom("_NET_WM_STATE"), Xatom.ATOM, 32, [self.s.atom("_NET_WM_STATE_ABOVE")])
        kept.map()
        self.addCleanup(lambda: (kept.destroy(), self.s.d.sync()))
        normal = self.managed_window(300, 300, 400, 300)
        self.addCleanup(lambda: (normal.destroy(), self.s.d.sync()))
        wait_until(lambda: self.active() == normal.id, what="the normal window to be active")
        wait_until(lambda: {panel.id, kept.id, normal.id} <= set(
            self.s.prop(self.s.root, "_NET_CLIENT_LIST_STACKING", Xatom.WINDOW) or []),
            what="openbox to stack the three")
        prog = self.run_program("zorvane", "--not-on-top")
        windows = prog.wait_sprites(2)
        prog.query()
        order = self.s.stacking()
        under = {"the panel": order.index(self.s.toplevel_of(panel)),
                 "the keep-above window": order.index(self.s.toplevel_of(kept))}
        over = order.index(self.s.toplevel_of(normal))
        for w in windows:
            self.assertGreater(order.index(w.id), over, "over the topmost normal window")
            for name, index in under.items():
                self.assertLess(order.index(w.id), index, "under " + name)
        self.end_program(prog)
        self.holder.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.s.d.sync()

    def test_creatures_fly_in_the_primary_monitors_work_area(self):
        # Two monitors of different sizes: the left one 400 x 768, the primary 624 x 600
        # beside it (the root's rows below it show nothing). A top panel on the primary;
        # a tall bottom panel on the left monitor alone, which cuts the window manager's
        # one work area over both well above the primary's bottom.
        left, top, bottom = 400, 30, 600
        made = []
        for name, x, w, h, primary in (("LEFT-SMALL", 0, left, SCREEN[1], False),
                                       ("RIGHT-PRIMARY", left, SCREEN[0] - left, bottom, True)):
            atom = self.s.atom(name)
            SetMonitor(display=self.s.d.display, opcode=self.s.d.display.get_extension_major("RANDR"),
                       window=self.s.root, name=atom, primary=primary, automatic=False, outputs=0, x=x, y=0,
                       width=w, height=h, mm_width=0, mm_height=0)
            made.append(atom)

        def delete_monitors():
            for atom in made:
                self.s.root.xrandr_delete_monitor(atom)
            self.s.d.sync()
        self.addCleanup(delete_monitors)
        self.dock(left, 0, SCREEN[0] - left, top, [0, 0, top, 0, 0, 0, 0, 0, left, SCREEN[0] - 1, 0, 0])
        self.dock(0, SCREEN[1] - 268, left, 268, [0, 0, 0, 268, 0, 0, 0, 0, 0, 0, 0, left - 1])
        self.s.d.sync()
        wait_until(lambda: list((self.s.prop(self.s.root, "_NET_WORKAREA", Xatom.CARDINAL) or [])[:4])
                   == [0, top, SCREEN[0], SCREEN[1] - top - 268], what="openbox to take both struts")

        for name, (count, size, low, reach) in PROGRAMS.items():
            with self.subTest(name):
                prog, windows, first = self.start_and_watch_first_places(name)
                self.assertEqual(first, [(left + (SCREEN[0] - left) // 2, bottom // 2, size, size)] * count,
                                 "they start at the primary monitor's centre")
                ids = {w.id for w in windows}
                slack = 10  # the window trails the position by one step; a push-back moves it by 3
                extremes = {"left": 10 ** 6, "top": 10 ** 6, "right": 0, "bottom": 0}
                self.s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
                self.s.d.sync()

                def explored():
                    for e in drain(self.s):
                        if e.type == X.ConfigureNotify and e.window.id in ids:
                            extremes["left"] = min(extremes["left"], e.x)
                            extremes["top"] = min(extremes["top"], e.y)
                            extremes["right"] = max(extremes["right"], e.x + reach)
                            extremes["bottom"] = max(extremes["bottom"], e.y + reach)
                    self.assertGreaterEqual(extremes["left"], left + low - slack, "not on the other monitor")
                    self.assertGreaterEqual(extremes["top"], top + low - slack, "not under the top panel")
                    self.assertLessEqual(extremes["right"], SCREEN[0] + slack)
                    self.assertLessEqual(extremes["bottom"], bottom + slack, "not below the primary monitor")
                    return (extremes["bottom"] >= bottom - slack and extremes["left"] <= left + low + slack)

                wait_until(explored, timeout=180,
                           what=f"{name} creatures to reach the work area's left and bottom edges: {extremes}")
                self.s.root.change_attributes(event_mask=X.PropertyChangeMask)
                self.end_program(prog)


class Shaped(Desktop):
    """openbox without a compositor: shaped 24-bit windows over black."""
    compositor = False

    def test_the_window_shape_is_the_frames_visible_pixels(self):
        prog = self.run_program("quellum")
        prog.wait_sprites(5)
        window, g, alpha = self.stopped_on_screen_creature(prog)
        self.assertEqual(bounding_mask(window, g), bytes(1 if a else 0 for a in alpha))
        prog.cont()


BACKDROP = (0x9A, 0x6B, 0x2F)  # B, G, R


def over_backdrop(premultiplied, blended):
    """B, G, R the screen shows for a frame over the backdrop: blended over it as a
    compositor blends a 32-bit window (with pixman's rounding), or else the frame's own
    colours inside its shape (alpha above 0) and the backdrop outside."""
    out = bytearray(len(premultiplied) // 4 * 3)
    for i in range(len(premultiplied) // 4):
        a = premultiplied[4 * i + 3]
        for c in range(3):
            s = premultiplied[4 * i + c]
            if blended:
                t = BACKDROP[c] * (255 - a) + 128
                out[3 * i + c] = min(255, s + ((t + (t >> 8)) >> 8))
            else:
                out[3 * i + c] = s if a else BACKDROP[c]
    return bytes(out)


class ScaledScreens(ProgramTest):
    """The desktop's scale as GTK reads it (Xft.dpi in the resource database): creatures
    as large as the frames of that dpi, starting at the same place on the screen."""

    @classmethod
    def setUpClass(cls):
        cls.s = Session(wm=True, compositor=True)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def test_creatures_are_the_size_of_the_desktops_dpi(self):
        # (dpi, zorvane's size, quellum's size): 150 % and 200 % of 140 and 60.
        for dpi, sizes in ((96, (140, 60)), (144, (210, 90)), (192, (280, 120))):
            self.s.root.change_property(self.s.atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                        f"Xft.antialias:\t1\nXft.dpi:\t{dpi}\n".encode())
            self.s.d.sync()
            for (name, (count, _, _, _)), size in zip(PROGRAMS.items(), sizes):
                with self.subTest(dpi=dpi, program=name):
                    self.s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
                    self.s.d.sync()
                    drain(self.s)
                    prog = self.run_program(name)
                    windows = prog.wait_sprites(count)
                    ids = {w.id for w in windows}
                    first = {}
                    for e in drain(self.s):
                        if e.type == X.ConfigureNotify and e.window.id in ids and e.window.id not in first:
                            first[e.window.id] = (e.x, e.y, e.width, e.height)
                    self.s.root.change_attributes(event_mask=X.PropertyChangeMask)
                    self.assertEqual(sorted(first.values()), [(*CENTRE, size, size)] * count)
                    for w in windows:
                        g = w.get_geometry()
                        self.assertEqual((g.width, g.height), (size, size))
                    self.end_program(prog)
        self.s.root.delete_property(self.s.atom("RESOURCE_MANAGER"))
        self.s.d.sync()

    def test_at_144_dpi_the_screen_shows_the_cores_sized_frames_exactly(self):
        # The frames as the core makes them for 90 pixels from the double-size art
        # (tools/sized_frames), not the 60-pixel ones enlarged.
        folder = tempfile.mkdtemp(prefix="sized-frames.")
        self.addCleanup(shutil.rmtree, folder, True)
        subprocess.run([os.path.join(BUILD, "tools", "sized_frames", "sized_frames"),
                        os.path.join(frames.ART, "quellum", "frames"), "60", "90", folder], check=True)
        sized = {}
        for entry in os.listdir(folder):
            with open(os.path.join(folder, entry), "rb") as f:
                sized[entry[:-len(".bgra")]] = frames.colours(f.read())
        self.s.root.change_property(self.s.atom("RESOURCE_MANAGER"), Xatom.STRING, 8, b"Xft.dpi:\t144\n")
        self.s.d.sync()
        self.addCleanup(lambda: (self.s.root.delete_property(self.s.atom("RESOURCE_MANAGER")), self.s.d.sync()))
        prog = self.run_program("quellum", "--count", "1")
        fly = prog.wait_sprites(1)[0]
        self.s.xdotool("mousemove", 0, 0)

        def stopped_on_screen():
            prog.stop()
            self.s.settle()
            if on_screen(fly.get_geometry()):
                return True
            prog.cont()
            return False

        wait_until(stopped_on_screen, timeout=60, what="the fly wholly on the screen")
        g = fly.get_geometry()
        self.assertEqual((g.width, g.height), (90, 90))
        # Under the compositor, over the black the frames are stored over where alpha is 0.
        below = self.s.root.create_window(g.x, g.y, 90, 90, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent,
                                          background_pixel=0, override_redirect=True)
        below.map()
        below.configure(sibling=fly.id, stack_mode=X.Below)
        self.addCleanup(lambda: (below.destroy(), self.s.d.sync()))
        pixels = self.s.stable_capture(g.x, g.y, 90, 90)
        self.assertTrue([name for name, px in sized.items() if px == pixels],
                        "the screen shows one of the sized frames exactly")
        prog.cont()
        self.end_program(prog)


class CompositorComesAndGoes(ProgramTest):
    """openbox, and xcompmgr started or ended while a program runs, over a coloured
    desktop: a window's black box would show on it as it would not on black."""

    def open_desktop(self, compositor):
        self.s = Session(wm=True, compositor=compositor)
        backdrop = self.s.root.create_window(0, 0, SCREEN[0], SCREEN[1], 0, X.CopyFromParent, X.InputOutput,
                                             X.CopyFromParent, override_redirect=True,
                                             background_pixel=BACKDROP[2] << 16 | BACKDROP[1] << 8 | BACKDROP[0])
        backdrop.map()
        self.s.d.sync()

    def shown_frame(self, prog, window, blended):
        """The window's geometry and the name of the frame the screen shows there, the
        frame blended by a compositor or not; fails when none matches."""
        g = window.get_geometry()
        pixels = self.s.stable_capture(g.x, g.y, g.width, g.height)
        fs = frame_set(prog.name)
        looks = {n: over_backdrop(px, blended) for n, (w, h, px) in fs.frames.items()
                 if (w, h) == (g.width, g.height)}
        names = [n for n, want in looks.items() if want == pixels]
        if not names:
            apart, best = min((sum(a != b for a, b in zip(want, pixels)), n) for n, want in looks.items())
            shot = save_screen(self.s, f"failure-{self.id().split('.')[-1]}-{g.x}-{g.y}")
            self.fail(f"the screen at {g.x},{g.y} shows none of the frames {'blended' if blended else 'shaped'}, "
                      f"compositor running: {self.s.composited()}; nearest {best} with {apart} bytes apart; "
                      f"screen in {shot}")
        return g, names[0]

    def stopped_on_screen(self, prog, window, blended):
        """Stops the program with the window wholly on the screen; its geometry and frame."""
        def found():
            prog.stop()
            self.s.settle()
            if on_screen(window.get_geometry()):
                return True
            prog.cont()
            return False
        wait_until(found, timeout=60, what="the creature wholly on the screen")
        return self.shown_frame(prog, window, blended)

    def presents_on(self, prog, window):
        before = prog.query()["own"][window.id]["presentations"]
        wait_until(lambda: prog.query()["own"][window.id]["presentations"] > before,
                   what="the creature to present again")

    def toggle_compositor(self, prog):
        if self.s.composited():
            self.s.end_compositor()
        else:
            self.s.start_compositor()
        prog.query()  # the program has seen the change: the selection's event came first

    def test_creatures_keep_the_right_look_as_the_compositor_goes_and_comes(self):
        # Windows are 32-bit with per-pixel alpha whether a compositor ran at the start
        # or not: blended while one runs, shaped while none does.
        for at_start in (True, False):
            with self.subTest(compositor_at_start=at_start):
                self.open_desktop(at_start)
                try:
                    self.follow_the_compositor(at_start)
                finally:
                    self.s.close()

    def follow_the_compositor(self, at_start):
        prog = self.run_program("quellum", "--count", "1")
        fly = prog.wait_sprites(1)[0]
        self.s.xdotool("mousemove", 0, 0)
        g, name = self.stopped_on_screen(prog, fly, blended=at_start)

        # A fly under the pointer pauses on one frame: how its window looks after the
        # change is then the change's doing alone, not a new frame's.
        alpha = frame_set("quellum").frames[name][2][3::4]
        solid = next(i for i, a in enumerate(alpha) if a == 255)
        self.s.xdotool("mousemove", g.x + solid % g.width, g.y + solid // g.width)
        prog.cont()
        paused = wait_until(lambda: (lambda o: o if o["ticks_at_move"] >= 0 else None)(prog.query()["own"][fly.id]),
                            what="the fly to see the pointer")
        self.toggle_compositor(prog)
        blended = not at_start  # a compositor that came blends the 32-bit window too
        g = fly.get_geometry()
        mask = bounding_mask(fly, g)
        g, name = self.shown_frame(prog, fly, blended=blended)
        own = prog.query()["own"][fly.id]
        self.assertEqual((own["ticks_at_move"], own["presentations"]),
                         (paused["ticks_at_move"], paused["presentations_at_move"]),
                         "the fly stayed paused on one frame through the checks")
        alpha = frame_set("quellum").frames[name][2][3::4]
        if blended:
            self.assertEqual(mask, bytes([1]) * len(alpha), "blended: the whole window, no bounding shape")
        else:
            self.assertEqual(mask, bytes(1 if a else 0 for a in alpha), "the bounding shape is the visible pixels")

        # New frames after the change look the same way.
        self.presents_on(prog, fly)
        self.stopped_on_screen(prog, fly, blended=blended)
        prog.cont()

        self.toggle_compositor(prog)
        self.presents_on(prog, fly)
        self.stopped_on_screen(prog, fly, blended=at_start)
        prog.cont()
        self.presents_on(prog, fly)
        self.assertEqual(prog.query()["creatures"], 1)
        self.end_program(prog)


if __name__ == "__main__":
    unittest.main()
