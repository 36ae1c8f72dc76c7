"""The tray icon stays reachable: a new shell announces itself with "TaskbarCreated" and the
icon comes back, unless the program removed it on its way out."""
import unittest

from harness import EXIT, WineTestCase, wait_for

WM_QUERYENDSESSION, WM_ENDSESSION = 0x11, 0x16
TRAY_ICON_ID = 1


class TrayReachableMixin:
    def shell_restarts(self, control):
        """What a restarted shell does: our icon is gone, then the new shell announces itself."""
        self.probe("traydelete", control["hwnd"], TRAY_ICON_ID)
        wait_for(lambda: not self.tray_icons(), what="the icon to go")
        self.probe("send", control["hwnd"], self.probe("message", "TaskbarCreated"), 0, 0)

    def test_the_icon_comes_back_for_a_new_shell_and_still_works(self):
        program = self.started()
        self.shell_restarts(self.control_window())
        wait_for(lambda: len(self.tray_icons()) == 1, what="the icon to come back")
        self.choose(EXIT)  # through the icon's own menu
        self.assertEqual(program.wait(timeout=30), 255)
        self.assertEqual(self.tray_icons(), [])

    def test_an_icon_removed_on_the_way_out_stays_away(self):
        self.started()
        control = self.control_window()
        # Windows asks before a log-off: the close query removes the icon, and a new shell
        # does not bring it back while the log-off may still go ahead.
        self.assertEqual(self.probe("send", control["hwnd"], WM_QUERYENDSESSION, 0, 0), 1)
        self.assertEqual(self.tray_icons(), [])
        self.probe("send", control["hwnd"], self.probe("message", "TaskbarCreated"), 0, 0)
        self.assertEqual(self.tray_icons(), [])

    def test_a_log_off_called_off_brings_the_icon_back_for_good(self):
        program = self.started()
        control = self.control_window()
        self.assertEqual(self.probe("send", control["hwnd"], WM_QUERYENDSESSION, 0, 0), 1)
        self.assertEqual(self.tray_icons(), [])
        ticks = self.counts()["ticks"]
        self.probe("send", control["hwnd"], WM_ENDSESSION, 0, 0)
        wait_for(lambda: len(self.tray_icons()) == 1, what="the icon to come back")
        wait_for(lambda: self.counts()["ticks"] - ticks > 10, what="the creatures to fly on")
        self.assertEqual(len(self.sprite_windows()), self.profile["default_count"])
        # A new shell after that brings it back too, and its menu still ends the program.
        self.shell_restarts(control)
        wait_for(lambda: len(self.tray_icons()) == 1, what="the icon to come back for the new shell")
        self.choose(EXIT)
        self.assertEqual(program.wait(timeout=30), 255)


class ZorvaneTrayReachable(TrayReachableMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumTrayReachable(TrayReachableMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
