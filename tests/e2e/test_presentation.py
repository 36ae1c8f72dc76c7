"""What the user sees of a creature: its window's place at first show and its pixels."""
import unittest

from harness import FrameSet, WineTestCase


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
        self.assertTrue(self.frames_on_screen(frames),
                        "no creature on the screen showed the exact pixels of one of its frames")


class ZorvanePresentation(PresentationMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumPresentation(PresentationMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
