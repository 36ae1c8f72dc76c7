"""Faults from outside: the process killed hard keeps the last save and starts normally."""
import unittest

from harness import EXIT, WineTestCase, reg_set_dword, reg_values

BS_GROUPBOX = 7


class FaultsMixin:
    def count_box(self):
        control = self.control_window()
        group = next(w for w in self.probe("children", control["hwnd"])
                     if w["class"] == "Button" and w["style"] & 0xF == BS_GROUPBOX)
        return next(w for w in self.probe("children", group["hwnd"]) if w["class"] == "Edit")

    def test_killed_hard_keeps_the_last_save_and_the_next_start_is_normal(self):
        key = self.profile["key"]
        reg_set_dword(key, "Flies", 3)
        program = self.started(3)
        self.choose(EXIT)
        self.assertEqual(program.wait(timeout=30), 255)
        saved = dict(reg_values(key))

        program = self.started(3)
        self.probe("settext", self.count_box()["hwnd"], "7")  # changed, not saved yet
        program.kill()
        self.assertEqual(dict(reg_values(key)), saved)

        program = self.started(3)
        self.assert_no_box_by_now()  # an error box at the next start
        self.choose(EXIT)
        self.assertEqual(program.wait(timeout=30), 255)


class ZorvaneFaults(FaultsMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumFaults(FaultsMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
