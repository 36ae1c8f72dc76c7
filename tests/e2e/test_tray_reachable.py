"""The tray icon stays reachable: a new shell announces itself with "TaskbarCreated" and the
icon comes back, unless the program removed it on its way out."""
import unittest

from harness import EXIT, WineTestCase, wait_for

WM_QUERYENDSESSION = 0x11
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
        # Windows asks before a log-off: the close query removes the icon. When the log-off is
        # then called off, the program runs on without it, as before.
        self.assertEqual(self.probe("send", control["hwnd"], WM_QUERYENDSESSION, 0, 0), 1)
        self.assertEqual(self.tray_icons(), [])
        self.probe("send", control["hwnd"], self.probe("message", "TaskbarCreated"), 0, 0)
        self.assertEqual(self.tray_icons(), [])


class ZorvaneTrayReachable(TrayReachableMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumTrayReachable(TrayReachableMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
