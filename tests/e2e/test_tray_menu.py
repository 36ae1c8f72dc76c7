"""The tray callback, the popup menu driven through the real menu, and the ways to end."""
import unittest

from harness import (ABOUT, ADD_FIVE, ADD_ONE, CLOSE_ALL, EXIT, RUN_KEY, SETTINGS, TRAY_CALLBACK, WineTestCase,
                     recorded_browser, reg, reg_set_dword, reg_values, wait_for, xdotool)

WM_KEYDOWN = 0x100
VK_ESCAPE = 0x1B
WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK = 0x200, 0x201, 0x202, 0x203
WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONUP = 0x204, 0x205, 0x208
WM_QUERYENDSESSION, WM_ENDSESSION = 0x11, 0x16


class TrayMenuMixin:
    def test_only_a_double_click_or_a_right_button_release_reacts(self):
        self.started()
        control = self.control_window()
        ignored = (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MBUTTONUP)
        # Posted messages are handled in order: once the menu of a right-button release
        # that follows them is open, they have been handled and showed nothing.
        for event in ignored:
            self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, event)
        menu = self.open_menu()
        self.assertFalse(self.probe("window", control["hwnd"])["visible"])
        self.probe("post", menu["hwnd"], WM_KEYDOWN, VK_ESCAPE, 1)
        wait_for(lambda: not (self.probe("find", "#32768") or {}).get("visible"), what="the menu to close")
        # The same with a double-click after them: the settings window, and no menu.
        for event in ignored:
            self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, event)
        self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK)
        wait_for(lambda: self.probe("window", control["hwnd"])["visible"], what="the settings window")
        self.assertFalse((self.probe("find", "#32768") or {}).get("visible"), "a menu opened")

    def test_the_icon_in_the_tray_shows_the_tip_and_calls_back_on_clicks(self):
        # The shell's own icon, as the program registered it: its tip, and real clicks on it
        # reaching the program by the callback message it named.
        self.started()
        tray = self.probe("find", "__winex11_standalone_tray")
        icon, = self.probe("children", tray["hwnd"])
        tips = [text for w in self.probe("windows", tray["pid"]) if w["class"] == "tooltips_class32"
                for text in self.probe("tooltexts", w["hwnd"])]
        self.assertEqual(tips, [self.profile["tip"]])
        r = icon["rect"]
        at = [(r[0] + r[2]) // 2, (r[1] + r[3]) // 2]
        xdotool("mousemove", *at, "click", 3)
        menu = wait_for(lambda: (lambda m: m if m and m["visible"] else None)(self.probe("find", "#32768")),
                        what="the menu of a right-click on the icon")
        self.assertEqual(menu["rect"][:2], at)
        self.probe("post", menu["hwnd"], WM_KEYDOWN, VK_ESCAPE, 1)
        wait_for(lambda: not (self.probe("find", "#32768") or {}).get("visible"), what="the menu to close")
        self.assertFalse(self.control_window()["visible"])
        xdotool("click", "--repeat", 2, "--delay", 80, 1)
        wait_for(lambda: self.control_window()["visible"], what="the settings window on a double-click on the icon")

    def test_right_button_release_opens_the_menu_at_the_cursor(self):
        self.started()
        menu = self.open_menu(at=(333, 222))
        self.assertEqual(menu["rect"][:2], [333, 222])
        self.probe("post", menu["hwnd"], WM_KEYDOWN, VK_ESCAPE, 1)
        wait_for(lambda: not (self.probe("find", "#32768") or {}).get("visible"),
                 what="the menu to close on Escape")
        self.assertEqual(len(self.sprite_windows()), self.profile["default_count"])

    def test_settings_add_one_add_five_and_close_all(self):
        program = self.started()
        n = self.profile["default_count"]
        self.choose(SETTINGS)
        wait_for(lambda: self.control_window()["visible"], what="the settings window")
        self.choose(ADD_ONE)
        self.wait_sprites(n + 1)
        self.choose(ADD_FIVE)
        self.wait_sprites(n + 6)
        self.choose(CLOSE_ALL)
        wait_for(lambda: not self.sprite_windows(visible_only=False), what="every creature to go")
        self.assertIsNotNone(self.control_window(), "Close all must leave the control window")
        self.choose(CLOSE_ALL)  # with none alive: nothing happens
        self.choose(ADD_ONE)  # handled after it, so it proves the program went on
        self.wait_sprites(1)
        self.assertTrue(program.running())
        self.assertIsNotNone(self.control_window())

    def test_added_creatures_on_top_state(self):
        reg_set_dword(self.profile["key"], "OnTop", 0)
        self.started()
        self.assertEqual({w["topmost"] for w in self.sprite_windows()}, {False})
        before = {w["hwnd"] for w in self.sprite_windows()}
        # A creature is shown, then put on top. The second command is handled once the first
        # is done, so the first added creature's state is final when the second shows.
        self.choose(ADD_ONE)
        first = wait_for(lambda: [w["hwnd"] for w in self.sprite_windows() if w["hwnd"] not in before],
                         what="the first new one")[0]
        self.choose(ADD_ONE)
        wait_for(lambda: len([w for w in self.sprite_windows() if w["hwnd"] not in before]) == 2,
                 what="the second new one")
        self.assertEqual(self.probe("window", first)["topmost"], self.added_is_topmost_when_unchecked)

    def test_about_opens_the_home_page(self):
        self.started()
        with recorded_browser() as urls:
            self.choose(ABOUT)
            wait_for(lambda: urls(), timeout=20, what="the home page to open")
            self.assertRegex(urls()[-1], r"^https://[^/]+/$")

    def test_each_way_to_end_saves_removes_the_icon_and_ends_with_its_code(self):
        n = self.profile["default_count"]
        # stored before the start, how it ends, exit code, values saved
        cases = [
            ({}, "Exit", 255, {"OnTop": 1, "Startup": 1, "Flies": n}),
            ({"StartUp": 0}, "Exit", 255, {"OnTop": 1, "Startup": 0, "Flies": n}),
            ({}, "close request", 0, {"OnTop": 1, "Startup": 1, "Flies": n}),
            ({"Flies": 3}, "close request", 0, {"OnTop": 1, "Startup": 1, "Flies": 3}),
        ]
        key, run_value = self.profile["key"], self.profile["run_value"]
        for stored, how, code, saved in cases:
            with self.subTest(stored=stored, how=how):
                reg("delete", key, "/f", check=False)
                reg("delete", RUN_KEY, "/v", run_value, "/f", check=False)
                for name, value in stored.items():
                    reg_set_dword(key, name, value)
                program = self.started(stored.get("Flies"))
                if how == "Exit":
                    self.choose(EXIT)
                else:
                    self.close_request()
                self.assertEqual(program.wait(timeout=30), code)
                self.assertEqual(self.tray_icons(), [])
                values = reg_values(key)
                self.assertEqual({name: values[name] for name in saved},
                                 {name: ("REG_DWORD", hex(value)) for name, value in saved.items()})
                entries = reg_values(RUN_KEY) or {}
                run = entries[run_value] if run_value in entries else None
                if saved["Startup"]:
                    self.assertIsNotNone(run, "no autostart entry")
                    self.assertEqual(run[0], "REG_SZ")
                    self.assertRegex(run[1], r'^"[A-Z]:\\.*\\' + self.program_name + r'\.exe"$')
                else:
                    self.assertIsNone(run, "an autostart entry with load on startup off")

    def test_log_off_runs_the_close_query_and_lets_windows_end(self):
        program = self.started()
        control = self.control_window()
        self.assertEqual(self.probe("send", control["hwnd"], WM_QUERYENDSESSION, 0, 0), 1)
        self.assertEqual(self.tray_icons(), [])
        self.assertIn("Flies", reg_values(self.profile["key"]))
        self.probe("post", control["hwnd"], WM_ENDSESSION, 1, 0)
        self.assertEqual(program.wait(timeout=30), 0)

    def test_a_save_that_fails_keeps_the_program_running_with_its_tray_icon(self):
        # A key that links to itself can be neither opened nor created.
        self.probe("regloop", self.profile["key"].split("\\", 1)[1])
        try:
            program = self.started()
            self.choose(EXIT)
            box = self.wait_box("Failed to set data for 'OnTop'")
            self.probe("post", box["hwnd"], 0x111, 1, 0)  # WM_COMMAND IDOK
            wait_for(lambda: len(self.tray_icons()) == 1, what="the tray icon to come back")
            self.assertTrue(program.running())
        finally:
            self.probe("unlink", self.profile["key"].split("\\", 1)[1])
        self.choose(EXIT)
        self.assertEqual(program.wait(timeout=30), 255)
        self.assertIn("Flies", reg_values(self.profile["key"]))


class ZorvaneTrayMenu(TrayMenuMixin, WineTestCase):
    program_name = "Zorvane"
    added_is_topmost_when_unchecked = False


class QuellumTrayMenu(TrayMenuMixin, WineTestCase):
    program_name = "Quellum"
    added_is_topmost_when_unchecked = True


if __name__ == "__main__":
    unittest.main()
