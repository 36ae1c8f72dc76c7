"""Start-up and the close request, for both programs, on a first start with nothing stored."""
import tempfile
import unittest
from pathlib import Path

from harness import ART, BUILD, ROOT, WS_EX_LAYERED, WS_EX_TOPMOST, WineTestCase, reg_values, wait_for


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

    def test_a_start_that_fails_shows_the_application_error_and_ends_with_1(self):
        # A copy whose first frame is damaged: the first creature cannot be shown.
        frame = (ART / self.profile["art"] / "frames" / "1_1.png").read_bytes()
        exe = (BUILD / f"{self.program_name}.exe").read_bytes()
        self.assertEqual(exe.count(frame), 1, "the frame is not linked in unchanged, once")
        with tempfile.TemporaryDirectory(dir=ROOT / "build") as folder:
            damaged = Path(folder) / f"{self.program_name}.exe"
            damaged.write_bytes(exe.replace(frame, frame[:8] + bytes(len(frame) - 8)))
            program = self.start(exe=damaged)

            def error_box():
                box = self.probe("find", "#32770")
                texts = [w["text"] for w in self.probe("children", box["hwnd"])] if box else []
                return (box, texts) if any(t.startswith('EPNGError: Frame "1_1"') for t in texts) else None
            box, texts = wait_for(error_box, timeout=30, what="the start-up error box")
            self.assertEqual(self.box_caption(box), "Application Error", texts)
            self.assertEqual(self.sprite_windows(), [], "a creature shows beside the error")
            self.assertTrue(program.running(), "the program must wait for the box")
            self.probe("post", box["hwnd"], 0x111, 1, 0)  # WM_COMMAND IDOK
            self.assertEqual(program.wait(timeout=30), 1)
        self.assertEqual(self.tray_icons(), [], "the tray icon outlived the program")
        self.assertFalse(reg_values(self.profile["key"]), "a start that failed saved settings")


class ZorvaneStartup(StartupMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumStartup(StartupMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
