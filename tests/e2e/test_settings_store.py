"""Settings kept in the registry: what stored values start, and bad values reported once."""
import unittest

from harness import EXIT, RUN_KEY, WineTestCase, reg, reg_set_dword, reg_values, wait_for

BS_GROUPBOX = 7


class SettingsStoreMixin:
    def check_boxes(self):
        """{caption: checked} of the settings window's check boxes."""
        control = self.control_window()
        group = next(w for w in self.probe("children", control["hwnd"])
                     if w["class"] == "Button" and w["style"] & 0xF == BS_GROUPBOX)
        return {w["text"]: bool(w["checked"]) for w in self.probe("children", group["hwnd"]) if w["class"] == "Button"}

    def test_first_start_creates_the_empty_key(self):
        self.started()
        self.assertEqual(reg_values(self.profile["key"]), {})

    def test_stored_values_and_what_they_start(self):
        key = self.profile["key"]
        # stored value, creatures at start, creatures topmost, load on startup checked
        cases = [
            (("Flies", 0), 1, True, True),
            (("Flies", -5), 1, True, True),
            (("Flies", 7), 7, True, True),
            (("OnTop", 7), None, True, True),
            (("OnTop", 0), None, False, True),
            (("startup", 0), None, True, False),
            (("STARTUP", 1), None, True, True),
        ]
        for (name, value), count, topmost, startup in cases:
            with self.subTest(name=name, value=value):
                reg("delete", key, "/f", check=False)
                reg_set_dword(key, name, value)
                program = self.started(count)
                # A creature is shown first and put on top right after.
                wait_for(lambda: {w["topmost"] for w in self.sprite_windows()} == {topmost},
                         what=f"every creature's topmost to be {topmost}")
                self.assertEqual(list(self.check_boxes().values())[1], startup)
                program.kill()
                wait_for(lambda: not self.sprite_windows(visible_only=False), what="the program to go")

    def test_count_above_99_starts_99(self):
        reg_set_dword(self.profile["key"], "Flies", 500)
        self.started(99)

    def test_a_bad_value_is_reported_once_and_mended_by_the_next_save(self):
        key = self.profile["key"]
        # A bad "StartUp" takes its state from the autostart entry; any other keeps its default.
        cases = [
            ("StartUp", "REG_SZ", "1", "Invalid data type for 'StartUp'", False, "0x0"),
            ("StartUp", "REG_SZ", "True", "Failed to get data for 'StartUp'", True, "0x1"),
            ("OnTop", "REG_BINARY", "0102030405060708", "Failed to get data for 'OnTop'", False, "0x1"),
        ]
        for name, kind, data, message, run_entry, saved in cases:
            with self.subTest(name=name, kind=kind, data=data, run_entry=run_entry):
                reg("delete", key, "/f", check=False)
                reg("delete", RUN_KEY, "/v", self.profile["run_value"], "/f", check=False)
                reg("add", key, "/v", name, "/t", kind, "/d", data, "/f")
                reg_set_dword(key, "Flies", 3)
                if run_entry:
                    reg("add", RUN_KEY, "/v", self.profile["run_value"], "/d", r'"C:\elsewhere.exe"', "/f")
                program = self.start()
                box = self.wait_box(message)
                self.probe("post", box["hwnd"], 0x111, 1, 0)  # OK
                self.wait_sprites(3, settled=True)
                self.assert_no_box_by_now()  # a second report of the same value
                on_top, startup = self.check_boxes().values()
                self.assertTrue(on_top, "on top keeps its default")
                self.assertEqual(startup, name != "StartUp" or run_entry)
                self.choose(EXIT)
                self.assertEqual(program.wait(timeout=30), 255)
                self.assertEqual(reg_values(key)[name], ("REG_DWORD", saved))
                self.assertEqual(self.profile["run_value"] in (reg_values(RUN_KEY) or {}), saved == "0x1")


class ZorvaneSettingsStore(SettingsStoreMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumSettingsStore(SettingsStoreMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
