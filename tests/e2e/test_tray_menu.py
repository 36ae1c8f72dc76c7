"""The tray callback, the popup menu driven through the real menu, and the ways to end."""
import unittest

from harness import (ABOUT, ADD_FIVE, ADD_ONE, CLOSE_ALL, EXIT, RUN_KEY, SETTINGS, TRAY_CALLBACK, WineTestCase,
                     recorded_browser, reg_set_dword, reg_values, wait_for)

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
        self.choose(ADD_ONE)
        added = wait_for(lambda: [w for w in self.sprite_windows() if w["hwnd"] not in before], what="the new one")
        self.assertEqual(added[0]["topmost"], self.added_is_topmost_when_unchecked)

    def test_about_opens_the_home_page(self):
        self.started()
        with recorded_browser() as urls:
            self.choose(ABOUT)
            wait_for(lambda: urls(), timeout=20, what="the home page to open")
            self.assertRegex(urls()[-1], r"^https://[^/]+/$")

    def test_exit_saves_removes_the_icon_and_ends_with_255(self):
        program = self.started()
        self.choose(EXIT)
        self.assertEqual(program.wait(timeout=30), 255)
        self.assertEqual(self.tray_icons(), [])
        values = reg_values(self.profile["key"])
        self.assertEqual(values["OnTop"], ("REG_DWORD", "0x1"))
        self.assertEqual(values["Startup"], ("REG_DWORD", "0x1"))
        self.assertEqual(values["Flies"], ("REG_DWORD", hex(self.profile["default_count"])))
        run = reg_values(RUN_KEY)[self.profile["run_value"]]
        self.assertEqual(run[0], "REG_SZ")
        self.assertRegex(run[1], r'^"[A-Z]:\\.*\\' + self.program_name + r'\.exe"$')

    def test_exit_with_load_on_startup_off_leaves_no_run_entry_and_no_error(self):
        reg_set_dword(self.profile["key"], "StartUp", 0)
        program = self.started()
        self.choose(EXIT)
        self.assertEqual(program.wait(timeout=30), 255)
        self.assertNotIn(self.profile["run_value"], reg_values(RUN_KEY) or {})
        self.assertEqual(reg_values(self.profile["key"])["Startup"], ("REG_DWORD", "0x0"))

    def test_close_request_removes_the_icon_saves_and_ends_with_0(self):
        reg_set_dword(self.profile["key"], "Flies", 3)
        program = self.started(3)
        self.close_request()
        self.assertEqual(program.wait(timeout=30), 0)
        self.assertEqual(self.tray_icons(), [])
        self.assertEqual(reg_values(self.profile["key"])["Flies"], ("REG_DWORD", "0x3"))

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
