"""Flight seen from outside: creatures leave the centre, change frames, keep inside the
work area, and react to the mouse."""
import threading
import time
import unittest

from harness import FrameSet, Probe, Shot, WineTestCase, reg_set_dword, wait_for, xdotool

# A push-back moves back by 3 pixels while a step can reach 6, and the window trails the
# position by one step: a creature may stand a few pixels past its limit for a few ticks.
SLACK = 15


class MouseOver:
    """Mouse moves posted to flies without pause by a probe of its own, however slowly the
    test's side goes: a move holds a fly for 200 of its ticks (2 s at the least)."""

    def __init__(self, hwnds, holding=True):
        self.hwnds = list(hwnds)
        self.holding = threading.Event()
        if holding:
            self.holding.set()
        self.stop = threading.Event()

    def __enter__(self):
        self.probe = Probe()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()
        return self

    def _run(self):
        while not self.stop.is_set():
            if self.holding.is_set():
                for hwnd in self.hwnds:
                    self.probe("post", hwnd, 0x0200, 0, (30 << 16) | 30)  # WM_MOUSEMOVE
            self.stop.wait(0.05)

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(timeout=30)
        self.probe.close()


class FlightMixin:
    left_limit = None   # the position may not go below this
    right_margin = None  # position + margin may not exceed the work area's width
    longest_still = None  # seconds a creature may keep its place from the start, at most

    def test_creatures_leave_the_centre_and_stay_within_the_work_area(self):
        screen = self.probe("screen")
        work = screen["work"]
        width, height = work[2] - work[0], work[3] - work[1]
        centre = [screen["width"] // 2, screen["height"] // 2]
        self.start()
        self.wait_sprites(self.profile["default_count"])
        # Eight seconds of flight at least, and on until one has moved: every creature may
        # start with its longest stay in place.
        samples = {}
        began = time.monotonic()
        while True:
            for hwnd, rects in self.sample_rects(1).items():
                samples.setdefault(hwnd, []).extend(rects)
            elapsed = time.monotonic() - began
            moved = sum(any(r[:2] != centre for r in rects) for rects in samples.values())
            if elapsed >= 8 and (moved or elapsed >= self.longest_still + 10):
                break
        for hwnd, rects in samples.items():
            for r in rects:
                x, y = r[0], r[1]
                self.assertGreaterEqual(x, self.left_limit - SLACK, r)
                self.assertGreaterEqual(y, self.left_limit - SLACK, r)
                self.assertLessEqual(x + self.right_margin, width + SLACK, r)
                self.assertLessEqual(y + self.right_margin, height + SLACK, r)
        self.assertGreater(moved, 0, "no creature left the centre")

    def test_frames_change_while_flying(self):
        frames = FrameSet(self.program_name)
        self.start()
        self.wait_sprites(self.profile["default_count"])
        seen = set()
        deadline = time.monotonic() + 40
        while time.monotonic() < deadline and len(seen) < 3:
            rects = [w["rect"] for w in self.sprite_windows()]
            shot = Shot()
            for r in rects:
                area = [r[0] - 40, r[1] - 40, r[2] + 40, r[3] + 40]
                if any(o is not r and o[0] < area[2] and o[2] > area[0] and o[1] < area[3] and o[3] > area[1]
                       for o in rects):
                    continue
                if area[0] < 0 or area[1] < 0 or area[2] > shot.width or area[3] > shot.height:
                    continue
                _, _, rows = shot.region(*area)
                seen.update(frames.match(rows, area[2] - area[0]))
            time.sleep(0.2)
        self.assertGreaterEqual(len(seen - {"1_1"}), 2, f"frames seen: {sorted(seen)}")


class ZorvaneFlight(FlightMixin, WineTestCase):
    program_name = "Zorvane"
    left_limit = -5
    right_margin = 80
    longest_still = 36  # a rest of up to 699 ticks at up to 49 ms, after up to 19 held ticks

    def test_double_click_removes_that_butterfly_only(self):
        self.start()
        first, second = self.wait_sprites(2)
        self.probe("post", first["hwnd"], 0x0203, 0, (10 << 16) | 10)  # WM_LBUTTONDBLCLK
        wait_for(lambda: self.probe("window", first["hwnd"])["class"] == "", timeout=5,
                 what="the double-clicked window to be destroyed")
        remaining = self.sprite_windows()
        self.assertEqual([w["hwnd"] for w in remaining], [second["hwnd"]])
        # The other one flies on (or rests: either way it ticks).
        ticks = self.counts()["ticks"]
        wait_for(lambda: self.counts()["ticks"] > ticks + 20, timeout=10, what="the other butterfly to tick on")
        self.assertEqual(self.counts()["creatures"], 1, "the removed butterfly's object was not released")


class QuellumFlight(FlightMixin, WineTestCase):
    program_name = "Quellum"
    left_limit = -20
    right_margin = 40
    longest_still = 22  # a first wait of up to 6 s, then a landing of up to 139 ticks at up to 109 ms

    def test_mouse_moves_freeze_every_fly_until_they_stop(self):
        self.start()
        flies = self.wait_sprites(5)
        with MouseOver(w["hwnd"] for w in flies):
            frozen = self.held_still()
            deadline = time.monotonic() + 4.0
            while time.monotonic() < deadline:
                now = {w["hwnd"]: w["rect"] for w in self.sprite_windows()}
                self.assertEqual(now, frozen, "a fly moved while the mouse kept moving over it")
                time.sleep(0.2)
        wait_for(lambda: {w["hwnd"]: w["rect"] for w in self.sprite_windows()} != frozen,
                 timeout=self.longest_still + 10, what="the flies to move again after the mouse left them")

    def held_still(self):
        """{hwnd: rect} once two looks a second apart agree."""
        def still():
            before = {w["hwnd"]: w["rect"] for w in self.sprite_windows()}
            time.sleep(1)
            return before if {w["hwnd"]: w["rect"] for w in self.sprite_windows()} == before else None
        return wait_for(still, timeout=20, what="every fly to hold still")

    def test_double_click_on_the_body_hides_the_fly_and_not_on_its_transparent_corner(self):
        reg_set_dword(self.profile["key"], "Flies", 2)
        frames = FrameSet(self.program_name)
        self.start()
        flies = self.wait_sprites(2)
        screen = self.probe("screen")

        def placeable(rects):
            """Each fly wholly on the screen and apart from the other."""
            return len(rects) == 2 and all(
                r[0] >= 0 and r[1] >= 0 and r[2] <= screen["width"] and r[3] <= screen["height"] and
                all(o[2] <= r[0] or o[0] >= r[2] or o[3] <= r[1] or o[1] >= r[3] for h, o in rects.items() if h != hwnd)
                for hwnd, r in rects.items())

        with MouseOver((w["hwnd"] for w in flies), holding=False) as mouse:
            for _ in range(10):
                mouse.holding.clear()
                wait_for(lambda: placeable({w["hwnd"]: w["rect"] for w in self.sprite_windows()}), timeout=60,
                         what="the flies apart and wholly on the screen")
                mouse.holding.set()
                rects = self.held_still()
                if not placeable(rects):
                    continue
                # Each showing a frame exactly, so that its clear and opaque pixels are known.
                shot = Shot()
                placed = [(hwnd, r, frames.alpha[names[0]]) for hwnd, r in rects.items()
                          for names in [frames.match(shot.region(*r)[2], 60)] if names]
                if len(placed) == 2:
                    break
            else:
                self.fail("the flies never held still apart and wholly on the screen")
            (first, r1, alpha1), (second, r2, alpha2) = placed
            clear = next((x, y) for y in range(60) for x in range(60) if alpha1[y * 60 + x] == 0)
            opaque = [next((x, y) for y in range(20, 40) for x in range(20, 40) if a[y * 60 + x] == 255)
                      for a in (alpha1, alpha2)]
            # A double-click where the first is clear goes through to what lies below. The
            # program handles its input in order: once a double-click on the second fly's
            # body has hidden it, the first would be hidden too had the click reached it.
            xdotool("mousemove", r1[0] + clear[0], r1[1] + clear[1], "click", "--repeat", 2, "--delay", 80, 1)
            xdotool("mousemove", r2[0] + opaque[1][0], r2[1] + opaque[1][1], "click", "--repeat", 2, "--delay", 80, 1)
            wait_for(lambda: not self.probe("window", second)["visible"], timeout=10,
                     what="the double-clicked fly to hide")
            self.assertTrue(self.probe("window", first)["visible"], "a click on a clear pixel reached the fly")
            xdotool("mousemove", r1[0] + opaque[0][0], r1[1] + opaque[0][1], "click", "--repeat", 2, "--delay", 80, 1)
            wait_for(lambda: not self.probe("window", first)["visible"], timeout=10,
                     what="the other double-clicked fly to hide")
        for hwnd in (first, second):
            self.assertEqual(self.probe("window", hwnd)["class"], "TForm", "the window must stay")
        # Their timers keep running (the program counts the ticks of all its creatures),
        # and they stay hidden.
        ticks = self.counts()["ticks"]
        wait_for(lambda: self.counts()["ticks"] > ticks + 50, timeout=30, what="the hidden flies to tick on")
        self.assertEqual([w for w in self.sprite_windows()], [], "a hidden fly showed again")


if __name__ == "__main__":
    unittest.main()
