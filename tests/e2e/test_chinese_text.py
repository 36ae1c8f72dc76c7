"""Chinese that the window system draws itself (Quellum's popup menu and its message boxes'
OK button) shows real glyphs, not empty boxes: the screen is compared with the same text
drawn directly in the CJK face that the prefix links the UI faces to."""
import collections
import unittest

from harness import Shot, WineTestCase, reg, reg_set_dword, wait_for

CJK_FACE = "WenQuanYi Micro Hei"
WM_KEYDOWN, VK_ESCAPE = 0x100, 0x1B
# Sum of darkness differences over the reference's own darkness where it fits best. Drawn
# through the font link the glyphs are the face's own (near 0); empty boxes are far off.
MOST_MISMATCH = 0.25


def darkness(shot, rect):
    """Rows of how much darker than the region's background each pixel is, 0 to 15."""
    _, _, rows = shot.region(*rect)
    levels = [[(row[i] + row[i + 1] + row[i + 2]) // 3 for i in range(0, len(row), 3)] for row in rows]
    background = collections.Counter(v for row in levels for v in row).most_common(1)[0][0]
    return [[max(0, background - v) // 16 for v in row] for row in levels]


def mismatch(region, reference):
    """The smallest share of the reference's darkness that differs, over every place in the
    region where it fits."""
    ref = [[int(c, 16) for c in row] for row in reference]
    rh, rw = len(ref), len(ref[0])
    total = sum(map(sum, ref))
    best = float("inf")
    for top in range(len(region) - rh + 1):
        for left in range(len(region[0]) - rw + 1):
            diff = 0
            for y in range(rh):
                row = region[top + y]
                diff += sum(abs(a - b) for a, b in zip(ref[y], row[left:left + rw]))
                if diff >= best:
                    break
            best = min(best, diff)
    return best / total


class QuellumChineseText(WineTestCase):
    program_name = "Quellum"

    def assert_shows(self, text, font, rect):
        reference = self.probe("textmask", font, text, CJK_FACE)
        score = mismatch(darkness(Shot(), rect), reference)
        self.assertLess(score, MOST_MISMATCH, f"{text!r} does not show in {CJK_FACE}'s glyphs")

    def test_popup_menu_items_show_their_glyphs(self):
        self.started()
        menu = self.open_menu()
        try:
            for item in ("关闭所有苍蝇", "退出"):
                with self.subTest(item=item):
                    self.assert_shows(item, "menu", menu["rect"])
        finally:
            self.probe("post", menu["hwnd"], WM_KEYDOWN, VK_ESCAPE, 1)
            wait_for(lambda: not (self.probe("find", "#32768") or {}).get("visible"), what="the menu to close")

    def test_message_box_button_shows_its_glyphs(self):
        reg("add", self.profile["key"], "/v", "OnTop", "/t", "REG_SZ", "/d", "1", "/f")
        reg_set_dword(self.profile["key"], "Flies", 1)
        self.start()
        box = self.wait_box("Invalid data type for 'OnTop'")
        button = next(w for w in self.probe("children", box["hwnd"]) if w["id"] == 1)
        self.assertEqual(button["text"], "确定")
        left, top, right, bottom = button["rect"]
        try:
            # Inside the button's frame only: its edges are dark too.
            self.assert_shows("确定", "message", (left + 3, top + 3, right - 3, bottom - 3))
        finally:
            self.probe("post", box["hwnd"], 0x111, 1, 0)  # OK


if __name__ == "__main__":
    unittest.main()
