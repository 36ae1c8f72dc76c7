"""The tray icon's fallback where no StatusNotifierWatcher is: an XEmbed icon in a real
system tray (trayer) on a private Xvfb. It docks as a child of the tray, a primary click
runs Settings, a secondary click opens the menu, and it follows the tray's coming and
going."""
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from desktop_session import Session, keyboard_grabbed, selection_owned, settled, wait_for, xwininfo  # noqa: E402

HOST = os.environ["TRAY_HOST"]
WATCHER = os.path.join(os.path.dirname(__file__), "fake_watcher.py")
ART = os.environ["ART_DIR"]


class XEmbedTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.start_xvfb()

    def x(self, *args):
        return subprocess.run(args, env=self.session.env, check=True, capture_output=True, text=True).stdout

    def start_tray(self):
        tray = self.session.start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                   "--height", "32", "--transparent", "false"])
        wait_for(lambda: selection_owned(self.session.env["DISPLAY"], "_NET_SYSTEM_TRAY_S0"), "the tray")
        return tray

    def start_host(self, program="zorvane"):
        host = self.session.start([HOST, program, ART], stdin=True)
        self.assertEqual(host.out.next(), "display")
        return host

    def icon_window(self, tip="Zorvane"):
        """The icon's window and its parent, from the window tree; None when absent."""
        return settled(lambda: self._icon_window(tip))

    def _icon_window(self, tip):
        env = self.session.env
        tree = xwininfo(env, "-root", "-tree")
        match = re.search(r'^\s*(0x[0-9a-f]+) "' + re.escape(tip) + '": \\("linux_tray_host"', tree, re.M)
        if not match:
            return None
        info = xwininfo(env, "-id", match.group(1), "-tree")
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", info).group(1)
        root = re.search(r"Root window id: (0x[0-9a-f]+)", info).group(1)
        return match.group(1), parent, root

    def ancestors(self, window):
        out = []
        while True:
            info = xwininfo(self.session.env, "-id", window, "-tree")
            window = re.search(r"Parent window id: (0x[0-9a-f]+)", info).group(1)
            if window == re.search(r"Root window id: (0x[0-9a-f]+)", info).group(1):
                return out
            out.append(window)

    def centre(self, window):
        info = xwininfo(self.session.env, "-id", window)
        value = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        return (value["Absolute upper-left X"] + value["Width"] // 2,
                value["Absolute upper-left Y"] + value["Height"] // 2)

    def wait_for_menu(self):
        wait_for(lambda: self.visible_menus() > 0, "the popup menu")
        # Keys reach the menu once it holds the keyboard.
        wait_for(lambda: keyboard_grabbed(self.session.env["DISPLAY"]), "the menu to take the keyboard")

    def visible_menus(self):
        """Mapped top-level windows of the host: GTK's popup menus (the icon is the tray's child)."""
        return settled(self._visible_menus)

    def _visible_menus(self):
        env = self.session.env
        tree = xwininfo(env, "-root", "-children")
        return sum("IsViewable" in xwininfo(env, "-id", window)
                   for window in re.findall(r'^\s+(0x[0-9a-f]+) [^\n]*: \("linux_tray_host"', tree, re.M))

    def test_the_icon_docks_into_the_tray_and_its_clicks_run_settings_and_the_menu(self):
        self.start_tray()
        host = self.start_host()
        host.out.until("placed XEmbed")
        window, parent, root = wait_for(self.icon_window, "the icon's window")
        self.assertNotEqual(parent, root, "the icon is a child of the tray")
        self.assertTrue(any('"trayer"' in self.x("xprop", "-id", w, "WM_CLASS") for w in self.ancestors(window)),
                        "the icon lies inside the tray's window")
        x, y = self.centre(window)
        self.x("xdotool", "mousemove", str(x), str(y), "click", "1")
        self.assertEqual(host.out.next(), "command Settings")

        self.x("xdotool", "mousemove", str(x), str(y), "click", "3")
        self.wait_for_menu()
        # Settings, then past the separator to the first creature command.
        self.x("xdotool", "key", "Down", "Down", "Return")
        self.assertEqual(host.out.next(), "command AddOne")
        wait_for(lambda: self.visible_menus() == 0, "the menu to close")
        self.x("xdotool", "mousemove", str(x), str(y), "click", "3")
        self.wait_for_menu()
        self.x("xdotool", "key", "Up", "Return")  # from the top, up wraps to the last item
        self.assertEqual(host.out.next(), "command Exit")

    def test_at_gdk_scale_2_the_icon_shows_the_32_pixel_picture_as_drawn(self):
        sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "linux"))
        from frames import read_png_rgba  # noqa: E402
        # A tray whose slots are 32 pixels high inside its border.
        self.session.start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                            "--height", "34", "--transparent", "false"])
        wait_for(lambda: selection_owned(self.session.env["DISPLAY"], "_NET_SYSTEM_TRAY_S0"), "the tray")
        self.session.env["GDK_SCALE"] = "2"
        host = self.start_host()
        host.out.until("placed XEmbed")
        window, _, _ = wait_for(self.icon_window, "the icon's window")
        info = xwininfo(self.session.env, "-id", window)
        value = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        self.assertEqual((value["Width"], value["Height"]), (32, 32), "16 pixels of GTK's at scale 2")
        width, height, rgba = read_png_rgba(os.path.join(ART, "zorvane", "icons", "32.png"))
        self.assertEqual((width, height), (32, 32))
        from Xlib import X, display  # noqa: E402
        x = display.Display(self.session.env["DISPLAY"])
        self.addCleanup(x.close)

        def opaque_pixels_as_drawn():
            data = x.screen().root.get_image(value["Absolute upper-left X"], value["Absolute upper-left Y"], 32, 32,
                                             X.ZPixmap, 0xFFFFFFFF).data
            opaque = [i for i in range(32 * 32) if rgba[4 * i + 3] == 255]
            return opaque and all(tuple(data[4 * i:4 * i + 3]) == (rgba[4 * i + 2], rgba[4 * i + 1], rgba[4 * i])
                                  for i in opaque)

        wait_for(opaque_pixels_as_drawn, "the icon's opaque pixels as the 32-pixel picture has them, not enlarged")

    def test_withdrawing_takes_the_icon_out_of_the_tray(self):
        self.start_tray()
        host = self.start_host()
        host.out.until("placed XEmbed")
        wait_for(self.icon_window, "the icon's window")
        host.stdin.write(b"withdraw\n")
        host.stdin.flush()
        host.out.until("withdrawn")
        self.assertIsNone(self.icon_window())
        self.assertIsNone(host.poll())

    def test_without_a_tray_it_says_so_once_and_docks_when_a_tray_comes_and_again_after_a_restart(self):
        host = self.start_host("quellum")
        host.out.until("placed nowhere")
        self.assertIn("no tray", host.err.next())
        tray = self.start_tray()
        host.out.until("placed XEmbed")
        wait_for(lambda: self.icon_window("Tessivar"), "the icon in the tray")
        self.session.stop(tray)
        host.out.until("placed nowhere")
        self.start_tray()
        host.out.until("placed XEmbed")
        window, parent, root = wait_for(lambda: self.icon_window("Tessivar"), "the icon in the new tray")
        self.assertNotEqual(parent, root)
        self.assertEqual(host.err.pending(0.2), [], "said once only")
        self.assertIsNone(host.poll())


    def test_a_watcher_that_comes_takes_the_icon_from_the_tray_and_gives_it_back_when_it_goes(self):
        address = self.session.start_bus()
        self.start_tray()
        host = self.start_host()
        host.out.until("placed XEmbed")
        wait_for(self.icon_window, "the icon in the tray")
        watcher = self.session.start([sys.executable, WATCHER, address], stdin=True)
        watcher.out.until("ready")
        host.out.until("placed StatusNotifierItem")
        wait_for(lambda: self.icon_window() is None, "the icon to leave the tray: not shown twice")
        # A host that asks the item for its menu gets the GTK popup at the pointer.
        self.x("xdotool", "mousemove", "500", "400")
        self.x("gdbus", "call", "--address", address, "--dest", f"org.kde.StatusNotifierItem-{host.pid}-1",
               "--object-path", "/StatusNotifierItem", "--method", "org.kde.StatusNotifierItem.ContextMenu",
               "500", "400")
        self.wait_for_menu()
        self.x("xdotool", "key", "Down", "Down", "Down", "Return")
        self.assertEqual(host.out.next(), "command AddFive")
        self.session.stop(watcher)
        host.out.until("placed XEmbed")
        wait_for(self.icon_window, "the icon back in the tray")
        self.assertEqual(host.err.pending(0.2), [], "a tray was there all along: nothing to say")

    def test_a_watcher_without_a_host_leaves_the_icon_in_the_tray_until_a_host_comes(self):
        address = self.session.start_bus()
        self.start_tray()
        watcher = self.session.start([sys.executable, WATCHER, address, "--no-host"], stdin=True)
        watcher.out.until("ready")
        host = self.start_host()
        watcher.out.until("registered ")
        host.out.until("placed XEmbed")
        wait_for(self.icon_window, "the icon in the tray: nothing would draw the item")
        watcher.stdin.write(b"host\n")
        watcher.stdin.flush()
        host.out.until("placed StatusNotifierItem")
        wait_for(lambda: self.icon_window() is None, "the icon to leave the tray")
        self.assertEqual(host.err.pending(0.2), [])


if __name__ == "__main__":
    unittest.main()
