"""Scaled screens: each in a Wine prefix of its own dpi, one start of Zorvane per dpi (and
of Quellum at 150 %). Creatures keep their apparent size: windows, places and frames come
out scaled by dpi / 96, the frames made from the double-size art, and the flight keeps
within the work area taken in 96-dpi pixels. Both settings windows scale themselves."""
import unittest

from harness import (ADD_ONE, CLOSE_ALL, FrameSet, OnScaledScreen, WineTestCase, scale_for_dpi, unscale_for_dpi, wait_for,
                     xdotool)

TRAY_CALLBACK = 1025
WM_LBUTTONDBLCLK = 0x203
PER_MONITOR = 2  # the awareness the probe reports for per-monitor aware windows

# As the flight test allows: a push-back and the window's one-step lag may put a creature
# a few 96-dpi pixels past its limit for a tick or two.
SLACK = 15


def size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


class ScaledCreaturesMixin(OnScaledScreen):
    program_name = "Zorvane"

    def scaled(self, length):
        return scale_for_dpi(length, self.dpi)

    def open_settings(self):
        control = self.control_window()
        self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK)
        return wait_for(lambda: (lambda w: w if w["visible"] else None)(self.probe("window", control["hwnd"])),
                        what="the settings window to show")

    def test_butterflies_and_settings_window_scale_by_the_screens_dpi(self):
        self.assertEqual(self.probe("screen")["dpi"], self.dpi, "Wine did not take the prefix's dpi")
        frame = self.scaled(self.profile["frame"])
        screen = self.probe("screen")
        # Where the first one shows: the screen's centre in 96-dpi pixels, scaled back.
        centre = [self.scaled(unscale_for_dpi(screen["width"], self.dpi) // 2),
                  self.scaled(unscale_for_dpi(screen["height"], self.dpi) // 2)]
        self.probe.begin("catchshow", "TForm", 20000)
        self.start()
        caught = self.probe.finish(timeout=30)
        try:
            self.assertIsNotNone(caught, "no sprite window was shown")
            self.assertEqual(caught["rect"], centre + [centre[0] + frame, centre[1] + frame])
        finally:
            self.probe("resume")

        butterflies = self.wait_sprites(self.profile["default_count"])
        for w in butterflies:
            self.assertEqual(self.probe("dpi", w["hwnd"]), {"dpi": self.dpi, "awareness": PER_MONITOR})
        for rects in self.sample_rects(1.5).values():
            self.assertEqual({size(r) for r in rects}, {(frame, frame)})

        # The pixels are those of a frame as the core makes it for this size, from the
        # double-size art: reduced at 125 and 150 %, as drawn at 200 %.
        names = self.frames_on_screen(FrameSet(self.program_name, frame))
        self.assertTrue(names, f"no butterfly showed the exact pixels of a frame made at {frame} x {frame}")

        wait_for(lambda: len(self.tray_icons()) == 1, what="the tray icon")
        window = self.open_settings()
        left, top, width, height = 616, 460, 427, 186
        self.assertEqual(window["rect"][:2], [left, top], "the window's place is fixed, not scaled")
        self.assertEqual(size(window["client"]), (self.scaled(width), self.scaled(height)))
        self.assertEqual(self.probe("dpi", window["hwnd"]), {"dpi": self.dpi, "awareness": PER_MONITOR})
        ok = next(c for c in self.probe("children", window["hwnd"]) if c["text"] == "OK")
        self.assertEqual(ok["inparent"], [self.scaled(342), self.scaled(152),
                                          self.scaled(342) + self.scaled(75), self.scaled(152) + self.scaled(25)])


class ZorvaneAt96Dpi(ScaledCreaturesMixin, WineTestCase):
    dpi = 96


class ZorvaneAt120Dpi(ScaledCreaturesMixin, WineTestCase):
    dpi = 120


class ZorvaneAt144Dpi(ScaledCreaturesMixin, WineTestCase):
    dpi = 144


class ZorvaneAt192Dpi(ScaledCreaturesMixin, WineTestCase):
    dpi = 192


class QuellumAt144Dpi(OnScaledScreen, WineTestCase):
    program_name = "Quellum"
    dpi = 144

    def test_flies_keep_within_the_scaled_work_area_and_the_settings_window_works(self):
        self.assertEqual(self.probe("screen")["dpi"], self.dpi, "Wine did not take the prefix's dpi")
        work = self.probe("screen")["work"]
        width, height = work[2] - work[0], work[3] - work[1]
        s = lambda v: scale_for_dpi(v, self.dpi)  # noqa: E731
        frame = s(self.profile["frame"])
        low, reach = s(-20 - SLACK), s(40)
        self.start()
        self.wait_sprites(self.profile["default_count"])

        # Flies soon reach the right or bottom edge; until one has, every place seen must
        # keep within the work area as the flight sees it, scaled back to the screen.
        reached = False
        for _ in range(40):
            for rects in self.sample_rects(0.5).values():
                for r in rects:
                    self.assertEqual(size(r), (frame, frame))
                    self.assertGreaterEqual(min(r[0], r[1]), low, r)
                    self.assertLessEqual(r[0] + reach, width + s(SLACK), r)
                    self.assertLessEqual(r[1] + reach, height + s(SLACK), r)
                    reached = reached or r[0] + reach > width - s(SLACK) or r[1] + reach > height - s(SLACK)
            if reached:
                break
        self.assertTrue(reached, "no fly came to the right or bottom edge of the work area")

        control = self.control_window()
        self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK)
        window = wait_for(lambda: (lambda w: w if w["visible"] else None)(self.probe("window", control["hwnd"])),
                          what="the settings window to show")
        # Its 96-dpi layout multiplied by dpi / 96, every control where the design puts it,
        # and a click on OK at the place the screen shows it does its work.
        self.assertEqual(self.probe("dpi", window["hwnd"]), {"dpi": self.dpi, "awareness": PER_MONITOR})
        self.assertEqual(size(window["client"]), (s(280), s(169)))
        ok = next(c for c in self.probe("children", window["hwnd"]) if c["text"] == "确定")
        self.assertEqual(ok["inparent"], [s(198), s(136), s(198) + s(75), s(136) + s(25)])
        x, y = (ok["rect"][0] + ok["rect"][2]) // 2, (ok["rect"][1] + ok["rect"][3]) // 2
        xdotool("mousemove", x, y, "click", 1)
        wait_for(lambda: not self.probe("window", control["hwnd"])["visible"] or None,
                 what="OK to hide the settings window")

    def test_a_fly_added_from_the_menu_is_per_monitor_aware_scaled_and_sharp(self):
        frame = scale_for_dpi(self.profile["frame"], self.dpi)
        self.started()
        self.choose(CLOSE_ALL)
        wait_for(lambda: not self.sprite_windows(visible_only=False), what="every fly to go")
        self.choose(ADD_ONE)
        [fly] = self.wait_sprites(1)
        self.assertEqual(self.probe("dpi", fly["hwnd"]), {"dpi": self.dpi, "awareness": PER_MONITOR})
        self.assertEqual(size(fly["rect"]), (frame, frame))
        self.assertTrue(self.frames_on_screen(FrameSet(self.program_name, frame)),
                        f"the fly did not show the exact pixels of a frame made at {frame} x {frame}")


if __name__ == "__main__":
    unittest.main()
