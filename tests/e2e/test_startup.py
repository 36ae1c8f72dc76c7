"""Start-up and the close request, for both programs, on a first start with nothing stored."""
import unittest

from harness import WS_EX_LAYERED, WS_EX_TOPMOST, WineTestCase, reg_values, wait_for


class StartupMixin:
    def test_first_start_shows_default_creatures_with_hidden_control_window(self):
        program = self.start()
        # A creature is shown first and put on top right after: wait for both.
        count = self.profile["default_count"]
        sprites = wait_for(lambda: (lambda ws: ws if len(ws) == count and all(w["topmost"] for w in ws) else None)(
            self.sprite_windows()), timeout=20, what=f"{count} sprite windows on top")
        control = self.control_window()
        self.assertIsNotNone(control)
        self.assertEqual(control["text"], self.profile["caption"])
        self.assertFalse(control["visible"], "the control window must stay hidden")
        pids = {w["pid"] for w in sprites}
        self.assertEqual(pids, {control["pid"]})
        names = set()
        for w in sprites:
            self.assertTrue(w["exstyle"] & WS_EX_LAYERED, w)
            self.assertTrue(w["exstyle"] & WS_EX_TOPMOST, w)
            self.assertRegex(w["text"], r"^frmPngFly\d+$")
            width = w["rect"][2] - w["rect"][0]
            self.assertEqual(width, self.profile["frame"])
            names.add(w["text"].lower())
        self.assertEqual(len(names), len(sprites), "sprite window names must be unique")
        # No task-bar button: no visible window of ours without the tool-window style.
        for w in self.probe("windows", control["pid"]):
            if w["visible"]:
                self.assertTrue(w["exstyle"] & 0x80, f"{w['class']} would get a task-bar button")
        self.assertTrue(program.running())

    def test_close_request_saves_and_ends_with_exit_code_0(self):
        program = self.start()
        self.wait_sprites(self.profile["default_count"])
        self.close_request()
        self.assertEqual(program.wait(timeout=30), 0)
        values = reg_values(self.profile["key"])
        self.assertEqual(values["OnTop"], ("REG_DWORD", "0x1"))
        self.assertEqual(values["Startup"], ("REG_DWORD", "0x1"))
        self.assertEqual(values["Flies"], ("REG_DWORD", hex(self.profile["default_count"])))


class ZorvaneStartup(StartupMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumStartup(StartupMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
