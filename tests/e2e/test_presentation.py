"""What the user sees of a creature: its window's place at first show and its pixels."""
import time
import unittest

from harness import FrameSet, Shot, WineTestCase


class PresentationMixin:
    def test_first_show_puts_the_top_left_corner_at_the_screen_centre(self):
        screen = self.probe("screen")
        self.probe.begin("catchshow", "TForm", 20000)
        self.start()
        caught = self.probe.finish(timeout=30)
        try:
            self.assertIsNotNone(caught, "no sprite window was shown")
            size = self.profile["frame"]
            left, top = screen["width"] // 2, screen["height"] // 2
            self.assertEqual(caught["rect"], [left, top, left + size, top + size])
        finally:
            self.probe("resume")

    def test_screen_shows_exactly_a_premultiplied_frame(self):
        frames = FrameSet(self.program_name)
        self.start()
        self.wait_sprites(self.profile["default_count"])
        margin = 40
        for _ in range(30):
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
                # Only a creature alone in its area and wholly on the screen can be matched.
                crowded = any(o is not r and o[0] < area[2] and o[2] > area[0] and o[1] < area[3] and o[3] > area[1]
                              for o in rects)
                if crowded or area[0] < 0 or area[1] < 0 or area[2] > shot.width or area[3] > shot.height:
                    continue
                x, y, rows = shot.region(*area)
                names = frames.match(rows, area[2] - area[0])
                if names:
                    return
            time.sleep(0.3)
        self.fail("no creature on the screen showed the exact pixels of one of its frames")


class ZorvanePresentation(PresentationMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumPresentation(PresentationMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
