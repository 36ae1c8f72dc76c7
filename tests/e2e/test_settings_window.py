"""The settings window of both programs: shown from the tray, its controls read back
through Win32, OK and the keyboard, the like button's bobbing and the two links."""
import re
import time
import unittest

from harness import OnScaledScreen, WineTestCase, recorded_browser, reg_values, scale_for_dpi, wait_for

TRAY_CALLBACK = 1025
WM_LBUTTONDBLCLK = 515
WM_KEYDOWN = 0x100
WM_LBUTTONDOWN, WM_LBUTTONUP = 0x201, 0x202
BM_CLICK = 0xF5
VK_TAB, VK_RETURN, VK_ESCAPE = 0x09, 0x0D, 0x1B

WS_TABSTOP = 0x10000
WS_CAPTION = 0xC00000
WS_SYSMENU = 0x80000
WS_THICKFRAME = 0x40000
WS_MINIMIZEBOX = 0x20000
WS_EX_CONTROLPARENT = 0x10000
BS_TYPE = 0xF
BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX = 1, 3, 7

# The designed layouts. Rectangles are left, top, width, height in the parent's client
# area (the group box's for its children). Labels size themselves to their text in the
# font the system gives, so only their corner is fixed, and they must end before the
# control to their right (the last number).
LAYOUTS = {
    "Zorvane": dict(
        window=(616, 460, 427, 186), bobs=True,
        controls=[
            ("like", "TSpeedButton", "", (74, 58, 51, 25)),
            ("picture", "TImage", "", (8, 2, 128, 175)),
            ("group", "Button", " Settings ", (152, 12, 265, 125)),
            ("ok", "Button", "OK", (342, 152, 75, 25)),
            ("link", "TLinkLabel", "More fun program...", (152, 160), 342),
        ],
        group=[
            ("onTop", "Button", "Always on top", (16, 32, 97, 17)),
            ("startup", "Button", "Load on startup", (16, 56, 105, 17)),
            ("label", "Static", "Number of butterflies at start", (16, 88), 160),
            ("count", "Edit", "2", (160, 80, 49, 22)),
        ],
        home="/", like="/zorvanelike.html"),
    "Quellum": dict(
        window=(527, 339, 280, 169), bobs=False,
        controls=[
            ("like", "TSpeedButton", "", (136, 136, 53, 25)),
            ("group", "Button", "设置", (8, 4, 265, 125)),
            ("ok", "Button", "确定", (198, 136, 75, 25)),
            ("link", "TLinkLabel", "更多有趣的程序...", (8, 144), 136),
        ],
        group=[
            ("onTop", "Button", "总是最前端", (16, 32, 97, 17)),
            ("startup", "Button", "开机自启动", (16, 56, 105, 17)),
            ("label", "Static", "程序启动时苍蝇的数目", (16, 88), 128),
            ("count", "Edit", "5", (128, 80, 49, 22)),
        ],
        home="/", like="/quellumlikeit.html"),
}


def size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


class SettingsWindowHelpers:
    def setUp(self):
        super().setUp()
        self.layout = LAYOUTS[self.program_name]
        dpi = self.probe("screen")["dpi"]
        # The program scales as MulDiv does: rounded to the nearest pixel.
        self.scale = lambda v: (v * dpi + 48) // 96

    # helpers
    def open_settings(self):
        self.start()
        self.wait_sprites(self.profile["default_count"])
        control = self.control_window()
        self.assertFalse(control["visible"], "the settings window must be hidden at start")
        self.show_settings(control)
        return control

    def show_settings(self, control):
        self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK)
        return wait_for(lambda: (lambda w: w if w["visible"] else None)(self.probe("window", control["hwnd"])),
                        what="the settings window to show")

    def wait_hidden(self, control):
        wait_for(lambda: not self.probe("window", control["hwnd"])["visible"], what="the settings window to hide")

    def controls(self, control):
        """{name: child window} of the window and of its group box."""
        top = self.probe("children", control["hwnd"])
        named = {spec[0]: w for spec, w in zip(self.layout["controls"], top)}
        inner = self.probe("children", named["group"]["hwnd"])
        named.update({spec[0]: w for spec, w in zip(self.layout["group"], inner)})
        return named

    def focus(self, control):
        return self.probe("focus", control["hwnd"])["focus"]

    def press(self, control, key):
        """Posts a key press to whatever has the keyboard focus, as the keyboard would."""
        self.probe("post", self.focus(control), WM_KEYDOWN, key, 1)

    def tab_to(self, control, target):
        for _ in range(6):
            if self.focus(control) == target:
                return
            before = self.focus(control)
            self.press(control, VK_TAB)
            wait_for(lambda: self.focus(control) != before, what="the focus to move on Tab")
        self.assertEqual(self.focus(control), target)

    def on_top_states(self):
        return [w["topmost"] for w in self.sprite_windows()]

    def assert_layout(self, control, label_room=True):
        """Classes, texts and rectangles of every control against the layout, as the
        program sees them (a window the system stretches keeps its designed pixels)."""
        top = self.probe("as", control["hwnd"], "children", control["hwnd"])
        self.assertEqual(len(top), len(self.layout["controls"]))
        group = next(w for spec, w in zip(self.layout["controls"], top) if spec[0] == "group")
        inner = self.probe("as", control["hwnd"], "children", group["hwnd"])
        self.assertEqual(len(inner), len(self.layout["group"]))
        s = self.scale
        for specs, windows in ((self.layout["controls"], top), (self.layout["group"], inner)):
            for spec, w in zip(specs, windows):
                name, cls, text, rect = spec[:4]
                with self.subTest(control=name):
                    self.assertEqual(w["class"], cls)
                    shown = self.probe("gettext", w["hwnd"]) if cls == "Edit" else w["text"]
                    self.assertEqual(shown, text)
                    got = w["inparent"]
                    if len(rect) == 2:  # a label: its corner, and room up to its right neighbour
                        self.assertEqual(got[:2], [s(rect[0]), s(rect[1])])
                        self.assertGreater(got[2] - got[0], 0)
                        if label_room:
                            self.assertLessEqual(got[2], s(spec[4]), "the label runs into its neighbour")
                    elif name == "like" and self.layout["bobs"]:
                        self.assertEqual((got[0], size(got)), (s(rect[0]), (s(rect[2]), s(rect[3]))))
                        self.assertIn(got[1], (s(rect[1]) - 1, s(rect[1])))
                    else:
                        self.assertEqual(got, [s(rect[0]), s(rect[1]), s(rect[0]) + s(rect[2]), s(rect[1]) + s(rect[3])])

    def gdi_beyond_frames(self):
        """The GDI objects the program holds besides its prepared frames' (a bitmap and a
        memory DC each), from two reads that agree: a creature may prepare a frame between
        the two counts of one read."""
        def stable():
            a, b = self.counts(), self.counts()
            same = (a["gdi"], a["prepared"]) == (b["gdi"], b["prepared"])
            return [a["gdi"] - 2 * a["prepared"]] if same else None
        return wait_for(stable, what="two reads of the counts to agree")[0]

    def assert_frame(self, control):
        w = self.probe("as", control["hwnd"], "window", control["hwnd"])
        left, top, width, height = self.layout["window"]
        self.assertEqual((w["rect"][0], w["rect"][1]), (left, top))
        self.assertEqual(size(w["client"]), (self.scale(width), self.scale(height)))
        return w


class SettingsWindowMixin(SettingsWindowHelpers):
    def test_window_frame_and_place(self):
        control = self.open_settings()
        w = self.assert_frame(control)
        self.assertEqual(w["text"], self.profile["caption"])
        self.assertTrue(w["style"] & WS_CAPTION == WS_CAPTION)
        for bit, what in ((WS_SYSMENU, "system menu"), (WS_THICKFRAME, "sizing border"), (WS_MINIMIZEBOX, "minimize box")):
            self.assertFalse(w["style"] & bit, what)
        # A second double-click only brings it to the front.
        self.show_settings(control)
        self.assertEqual(self.probe("window", control["hwnd"])["rect"], w["rect"])

    def test_controls_match_the_layout(self):
        control = self.open_settings()
        self.assert_layout(control)
        named = self.controls(control)
        self.assertEqual(named["group"]["style"] & BS_TYPE, BS_GROUPBOX)
        self.assertTrue(named["group"]["exstyle"] & WS_EX_CONTROLPARENT, "tabbing could not enter the group box")
        self.assertEqual(named["ok"]["style"] & BS_TYPE, BS_DEFPUSHBUTTON)
        for name in ("onTop", "startup"):
            self.assertEqual(named[name]["style"] & BS_TYPE, BS_AUTOCHECKBOX)
            self.assertEqual(named[name]["checked"], 1, f"{name} starts checked")
        stops = {name for name, w in named.items() if w["style"] & WS_TABSTOP}
        self.assertEqual(stops, {"onTop", "startup", "count", "ok"})

    def test_tab_order_follows_the_tables_and_escape_does_nothing(self):
        control = self.open_settings()
        named = self.controls(control)
        # The window itself has the focus when it shows.
        self.assertEqual(self.focus(control), control["hwnd"])
        order = []
        for _ in range(5):
            before = self.focus(control)
            self.press(control, VK_TAB)
            order.append(wait_for(lambda: (lambda f: f if f != before else None)(self.focus(control)),
                                  what="the focus to move on Tab"))
        names = {w["hwnd"]: name for name, w in named.items()}
        self.assertEqual([names.get(h, h) for h in order], ["onTop", "startup", "count", "ok", "onTop"])
        # Escape, then a Tab behind it: once the Tab has moved the focus, Escape was handled.
        self.press(control, VK_ESCAPE)
        self.press(control, VK_TAB)
        wait_for(lambda: self.focus(control) == named["startup"]["hwnd"], what="the Tab after Escape")
        self.assertTrue(self.probe("window", control["hwnd"])["visible"], "Escape hid the window")
        # Showing it again while visible does not run the show handling, which would give
        # the focus back to the window itself: a Tab posted behind it goes on from here.
        self.probe("post", control["hwnd"], TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK)
        self.press(control, VK_TAB)
        wait_for(lambda: self.focus(control) != named["startup"]["hwnd"], what="the Tab after showing again")
        self.assertEqual(self.focus(control), named["count"]["hwnd"], "the show handling ran again")

    def test_ok_applies_the_on_top_choice_to_every_creature_and_hides(self):
        control = self.open_settings()
        named = self.controls(control)
        self.assertTrue(all(self.on_top_states()))
        self.probe("send", named["onTop"]["hwnd"], BM_CLICK, 0, 0)
        self.assertEqual(self.probe("children", named["group"]["hwnd"])[0]["checked"], 0)
        self.assertTrue(all(self.on_top_states()), "the check box alone must not change the creatures")
        self.probe("send", named["ok"]["hwnd"], BM_CLICK, 0, 0)
        self.wait_hidden(control)
        states = self.on_top_states()
        self.assertEqual(len(states), self.profile["default_count"])
        self.assertFalse(any(states), "a creature stayed topmost")

        self.show_settings(control)
        self.probe("send", named["onTop"]["hwnd"], BM_CLICK, 0, 0)
        self.probe("send", named["ok"]["hwnd"], BM_CLICK, 0, 0)
        self.wait_hidden(control)
        self.assertTrue(all(self.on_top_states()), "a creature did not become topmost")

    def test_enter_presses_ok_from_any_control(self):
        control = self.open_settings()
        named = self.controls(control)
        self.probe("send", named["onTop"]["hwnd"], BM_CLICK, 0, 0)
        for start in ("count", "startup"):
            with self.subTest(focus=start):
                self.tab_to(control, named[start]["hwnd"])
                self.press(control, VK_RETURN)
                self.wait_hidden(control)
                self.assertFalse(any(self.on_top_states()), "Enter did not run OK")
                self.show_settings(control)

    def test_count_is_clamped_when_the_box_is_left_and_saved_as_shown(self):
        control = self.open_settings()
        named = self.controls(control)
        count = named["count"]["hwnd"]
        self.tab_to(control, count)
        self.probe("settext", count, "150")
        self.assertEqual(self.probe("gettext", count), "150", "typing must not clamp")
        self.press(control, VK_TAB)
        wait_for(lambda: self.probe("gettext", count) == "99", what="the count to be clamped on leaving")
        self.close_request()
        self.assertEqual(self.programs[-1].wait(timeout=30), 0)
        self.assertEqual(reg_values(self.profile["key"])["Flies"], ("REG_DWORD", "0x63"))

    def test_links_open_their_pages(self):
        control = self.open_settings()
        named = self.controls(control)
        with recorded_browser() as urls:
            for name, path in (("link", self.layout["home"]), ("like", self.layout["like"])):
                with self.subTest(control=name):
                    seen = len(urls())
                    self.probe("post", named[name]["hwnd"], WM_LBUTTONDOWN, 1, 5 | 5 << 16)
                    self.probe("post", named[name]["hwnd"], WM_LBUTTONUP, 0, 5 | 5 << 16)
                    wait_for(lambda: len(urls()) > seen, timeout=20, what=f"{name} to open a page")
                    self.assertRegex(urls()[-1], r"^https://[^/]+" + re.escape(path) + "$")
        self.assertTrue(self.probe("window", control["hwnd"])["visible"])

    def test_a_dpi_change_lays_the_window_out_again_and_a_change_back_restores_it(self):
        """As the system tells a window moved to a monitor of another dpi: the layout
        follows it and takes the suggested rectangle."""
        control = self.open_settings()
        hwnd = control["hwnd"]
        window = self.probe("window", hwnd)
        # The like button bobs; the layout check allows for that.
        rects = {name: w["inparent"] for name, w in self.controls(control).items() if name != "like"}
        gdi = self.gdi_beyond_frames()
        frame = [a - b for a, b in zip(size(window["rect"]), size(window["client"]))]
        width, height = self.layout["window"][2:]
        # Moved too, so that taking the suggested place shows.
        for dpi, shift in ((144, 40), (96, 0)):
            with self.subTest(dpi=dpi):
                left, top = window["rect"][0] + shift, window["rect"][1] + shift
                suggested = [left, top, left + frame[0] + scale_for_dpi(width, dpi),
                             top + frame[1] + scale_for_dpi(height, dpi)]
                self.assertEqual(self.probe("dpichanged", hwnd, dpi, *suggested), 0)
                now = self.probe("window", hwnd)
                self.scale = lambda v, dpi=dpi: scale_for_dpi(v, dpi)
                self.assertEqual(now["rect"], suggested)
                self.assertEqual(size(now["client"]), (self.scale(width), self.scale(height)))
                self.assert_layout(control, label_room=False)
                # The text's new font sizes the labels again.
                named = self.controls(control)
                for name in ("label", "link"):
                    grew = size(named[name]["inparent"])[1] > size(rects[name])[1]
                    self.assertEqual(grew, dpi > 96, name)
        # Back at 96 every rectangle is as it was, and the fonts made for 144 are freed.
        self.assertEqual({name: w["inparent"] for name, w in self.controls(control).items() if name != "like"}, rects)
        self.assertEqual(self.probe("window", hwnd)["rect"], window["rect"])
        self.assertEqual(self.gdi_beyond_frames(), gdi)

    def like_tops(self, control, seconds):
        like = self.controls(control)["like"]["hwnd"]
        tops = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            tops.append(next(w for w in self.probe("children", control["hwnd"]) if w["hwnd"] == like)["inparent"][1])
            time.sleep(0.1)
        return tops


class ZorvaneSettingsWindow(SettingsWindowMixin, WineTestCase):
    program_name = "Zorvane"

    def test_like_button_bobs_only_while_the_window_is_visible(self):
        control = self.open_settings()
        top = self.scale(58)
        tops = self.like_tops(control, 1.6)
        self.assertEqual(set(tops), {top - 1, top}, tops)
        changes = sum(1 for a, b in zip(tops, tops[1:]) if a != b)
        self.assertLessEqual(changes, 4, "more than one step each half second")

        self.probe("send", self.controls(control)["ok"]["hwnd"], BM_CLICK, 0, 0)
        self.wait_hidden(control)
        still = self.like_tops(control, 1.2)
        self.assertEqual(len(set(still)), 1, "it moved while hidden")

        # Shown again it goes on from where it stopped.
        self.show_settings(control)
        moved = wait_for(lambda: (lambda t: t if t[-1] != still[0] else None)(self.like_tops(control, 0.2)),
                         timeout=3, what="the bobbing to go on")
        self.assertIn(moved[-1], (top - 1, top))


class QuellumSettingsWindow(SettingsWindowMixin, WineTestCase):
    program_name = "Quellum"

    def test_like_button_stays_still(self):
        control = self.open_settings()
        self.assertEqual(set(self.like_tops(control, 1.2)), {136})


class ScaledScreenMixin(OnScaledScreen, SettingsWindowHelpers):
    """The programs on a screen set to 120 dots per inch."""
    dpi = 120

    def test_layout_follows_the_screens_dots_per_inch_where_designed_so(self):
        self.assertEqual(self.probe("screen")["dpi"], 120)
        control = self.open_settings()
        self.assert_frame(control)
        # Labels fit their text in whatever font the system gives for the face, which may
        # be wider than designed; only their corner is fixed.
        self.assert_layout(control, label_room=False)


class ZorvaneOnA120DpiScreen(ScaledScreenMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumOnA120DpiScreen(ScaledScreenMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
