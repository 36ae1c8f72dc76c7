"""Sharp icons at every scale: each icon of both exes holds an image of every size the
system asks for from 100 to 300 %, and the settings window takes the sizes of its dpi (the
window manager receives them from Wine as the window's _NET_WM_ICON)."""
import re
import subprocess
import unittest

from harness import BUILD, OnScaledScreen, WineTestCase, scale_for_dpi, wait_for, wine_env

TRAY_CALLBACK = 1025
WM_LBUTTONDBLCLK = 0x203
WINDOW_ICON_SIZES = [48, 40, 32, 24, 20, 16]


class IconGroupsMixin:
    def test_every_icon_has_each_size_and_the_program_icon_256_too(self):
        path = "Z:" + str(BUILD / f"{self.program_name}.exe").replace("/", "\\")
        self.assertEqual(self.probe("icongroups", path),
                         {"MAINICON": [256] + WINDOW_ICON_SIZES, "TRAY": WINDOW_ICON_SIZES})


class ZorvaneIconGroups(IconGroupsMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumIconGroups(IconGroupsMixin, WineTestCase):
    program_name = "Quellum"


def x_window_icon_sizes(title):
    """The sizes in _NET_WM_ICON of the shown X window of that title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"],
                           env=wine_env(), capture_output=True, text=True)
    windows = found.stdout.split()
    if len(windows) != 1:
        return None
    prop = subprocess.run(["xprop", "-id", windows[0], "_NET_WM_ICON"], env=wine_env(), capture_output=True,
                          text=True).stdout
    return sorted({int(w) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", prop) if w == h}) or None


class WindowIconsMixin(OnScaledScreen):
    def test_the_settings_window_shows_icons_drawn_for_its_dpi(self):
        self.started()
        control = self.control_window()
        self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK)
        wait_for(lambda: self.probe("window", control["hwnd"])["visible"], what="the settings window")
        # The caption's small icon and Alt+Tab's large one, each at its own size.
        expected = [scale_for_dpi(16, self.dpi), scale_for_dpi(32, self.dpi)]
        sizes = wait_for(lambda: x_window_icon_sizes(self.profile["caption"]), what="the window's icons")
        self.assertEqual(sizes, expected)


class ZorvaneWindowIconsAt96Dpi(WindowIconsMixin, WineTestCase):
    program_name = "Zorvane"
    dpi = 96


class ZorvaneWindowIconsAt144Dpi(WindowIconsMixin, WineTestCase):
    program_name = "Zorvane"
    dpi = 144


class QuellumWindowIconsAt144Dpi(WindowIconsMixin, WineTestCase):
    program_name = "Quellum"
    dpi = 144


if __name__ == "__main__":
    unittest.main()
