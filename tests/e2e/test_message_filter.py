"""A copy run with administrator rights still hears the shell and the setup program, which
run with normal rights: the control window lets "TaskbarCreated" and the close request
through the filter that would drop them. Wine filters nothing; it reports each change of
the filter on stderr, which is read here."""
import re
import subprocess
import tempfile
import unittest

from harness import BUILD, WineTestCase, wait_for, wine_env

ALLOW = 1
FILTER_CHANGE = re.compile(r"ChangeWindowMessageFilterEx ([0-9a-fA-F]+) ([0-9a-fA-F]+) (\d+)")


class MessageFilterMixin:
    def test_the_control_window_lets_the_shell_and_the_setup_program_through(self):
        with tempfile.TemporaryFile("w+") as stderr:
            env = dict(wine_env(), WINEDEBUG="-all,fixme+msg")
            program = subprocess.Popen(["wine", str(BUILD / f"{self.program_name}.exe")], env=env,
                                       stdout=subprocess.DEVNULL, stderr=stderr)
            try:
                self.wait_sprites(self.profile["default_count"])
                wait_for(lambda: len(self.tray_icons()) == 1, what="the tray icon")
                control = self.control_window()["hwnd"]
                taskbar_created = self.probe("message", "TaskbarCreated")
            finally:
                program.kill()
                program.wait(timeout=10)
            stderr.seek(0)
            allowed = {(int(w, 16), int(m, 16)) for w, m, a in FILTER_CHANGE.findall(stderr.read())
                       if int(a) == ALLOW}
        self.assertIn((control, taskbar_created), allowed)
        self.assertIn((control, self.profile["close_request"]), allowed)


class ZorvaneMessageFilter(MessageFilterMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumMessageFilter(MessageFilterMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
