/*
 * Exercises the forms controls as real Win32 windows on a borderless Host form. The controls are
 * driven with synchronously sent messages: clicks, typed characters, key presses and focus
 * changes. Painted output is read back by printing a control into a memory Canvas and sampling its
 * pixels. The spin box cases check when typed text is clamped and how the arrows are laid out.
 * Later groups check how notifications are routed and the tab order, how painted controls click
 * and set the cursor, and that transparency shows what lies beneath. The last group checks that
 * labels and fonts can show their whole text.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/text.h"

using forms::TBounds;

namespace {

// A visible top-level form; a form hands its children's notifications back to them.
class Host : public forms::TForm {
public:
    // Show is told not to activate the form, so the form is made active by hand afterwards; the
    // focus checks in the spin box tests call SetFocus on its children.
    Host() : forms::TForm(nullptr) {
        // Borderless and not brought to the foreground: Wine then takes it for a window
        // no window manager looks after, and does not wait two seconds for one when it goes.
        SetBorderStyle(forms::BorderStyle::None);
        SetBounds(40, 40, 320, 200);
        SetActivateOnShow(false);
        Show();
        SetActiveWindow(Handle());
    }
};

// A memory canvas that a control prints itself into, background and all.
class Canvas {
public:
    // The negative height makes the DIB top-down, so At(x, y) counts rows from the top, the same
    // way the control paints. Each pixel is 32 bits.
    Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The DC's original bitmap is kept so the destructor can put it back: a bitmap still
        // selected into a DC cannot be deleted.
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    void Print(HWND control) {
        // PRF_ERASEBKGND makes the control erase into the canvas as well. The transparency tests
        // depend on this, because they read what shows behind the picture or glyph.
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT | PRF_ERASEBKGND);
        // GDI may batch drawing calls, so the batch is flushed before any pixel is read back.
        GdiFlush();
    }
    // GetPixel answers a COLORREF, so the result compares directly with RGB() and GetSysColor()
    // values.
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// Premultiplied BGRA, as the picture control takes it.
core::Frame SolidFrame(int width, int height, BYTE r, BYTE g, BYTE b, BYTE a) {
    core::Frame f;
    f.width = width;
    f.height = height;
    // Each pixel appends four bytes in blue, green, red, alpha order, with every colour scaled by
    // alpha using truncating division. For example, r=255 with a=128 gives 255*128/255 = 128, and
    // the green frame used below (0, 160, 0, 255) stays {0, 160, 0, 255}.
    for (int i = 0; i < width * height; ++i)
        f.bgra.insert(f.bgra.end(), {BYTE(b * a / 255), BYTE(g * a / 255), BYTE(r * a / 255), a});
    return f;
}

// A 24-bit glyph filled with key, with one block of ink in the middle.
HBITMAP Glyph(int width, int height, COLORREF key, COLORREF ink, RECT inkRect) {
    HDC screen = GetDC(nullptr);
    // The bitmap is made compatible with the screen, not with the memory DC. A fresh memory DC
    // holds a 1x1 monochrome bitmap, so a bitmap compatible with it would have no colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH keyBrush = CreateSolidBrush(key), inkBrush = CreateSolidBrush(ink);
    FillRect(dc, &all, keyBrush);
    // The ink is filled after the key, so inside inkRect it covers the key colour.
    FillRect(dc, &inkRect, inkBrush);
    DeleteObject(keyBrush);
    DeleteObject(inkBrush);
    // The bitmap is deselected before the DC goes, so it can be selected into the control's own DC
    // later. The caller is handed the bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

void Click(HWND window, POINT down, POINT up) {
    // Both messages are sent, not posted, so the click has been handled when Click returns. The up
    // message carries no MK_LBUTTON because the button is released, and its point may differ from
    // the down point.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
}

// Types text into an edit box character by character, as the keyboard would.
void Type(HWND edit, const std::string& text) {
    // Selecting all and then sending a backspace clears whatever the previous case left in the
    // box. Each UTF-16 unit then arrives as its own WM_CHAR. An empty string leaves the box empty.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (wchar_t c : forms::widen(text)) SendMessageW(edit, WM_CHAR, c, 0);
}

}  // namespace

// ---- spin box

struct SpinFixture : testing::Test {
    // The host is declared first, so it is constructed before the two controls that use
    // host.Handle() as their parent.
    Host host;
    // The spin box has the range 1 to 99, which every clamping case below relies on.
    forms::TSpinEdit* spin = new forms::TSpinEdit(&host, host.Handle(), {10, 10, 49, 22}, 1, 99);
    // This button is only a place to move focus to, so that the spin box sees its focus leave.
    forms::TButton* other = new forms::TButton(&host, host.Handle(), {100, 10, 75, 25}, "Other");

    void ClickArrow(bool up) {
        RECT r;
        GetClientRect(spin->Arrows(), &r);
        // The up arrow is clicked two pixels below its top and the down arrow three pixels above
        // its bottom, both at mid-width. For a 16x22 arrow client area that means (8, 2) and (8,
        // 19).
        POINT at{r.right / 2, up ? 2 : r.bottom - 3};
        Click(spin->Arrows(), at, at);
    }
};

TEST_F(SpinFixture, TypedTextStandsUntilAStepOrLeavingTheBox) {
    enum Action { None, Leave, KeyUp, KeyDown, ArrowUp, ArrowDown };
    struct Case {
        const char* typed;
        Action action;
        const char* text;
        int value;
    };
    // The cases run in order on one spin box without a reset, because Type clears the text first.
    // For "150" with KeyDown, 150 - 1 = 149, which is then clamped to 99. "2147483647" with KeyUp
    // must also end at 99.
    const Case cases[] = {
        {"150", None, "150", 150},   // typing does not clamp
        {"150", Leave, "99", 99},
        {"0", Leave, "1", 1},
        {"-7", Leave, "1", 1},
        {"42", Leave, "42", 42},
        {"abc", None, "abc", 1},      // not a number: the minimum
        {"abc", Leave, "abc", 1},     // already within the range, nothing to clamp
        {"", Leave, "", 1},
        {"5", KeyUp, "6", 6},
        {"5", KeyDown, "4", 4},
        {"99", KeyUp, "99", 99},
        {"1", KeyDown, "1", 1},
        {"150", KeyDown, "99", 99},  // the step is taken from 150, then clamped
        {"abc", ArrowUp, "2", 2},
        {"98", ArrowUp, "99", 99},
        {"99", ArrowUp, "99", 99},
        {"2", ArrowDown, "1", 1},
        {"1", ArrowDown, "1", 1},
        {"2147483647", KeyUp, "99", 99},
    };
    for (const Case& c : cases) {
        // The action shows in the trace as its enum number.
        SCOPED_TRACE(std::string(c.typed) + " action " + std::to_string(c.action));
        SetFocus(spin->Handle());
        // If focus did not reach the box, a Leave case would not be a real change of focus.
        ASSERT_EQ(GetFocus(), spin->Handle());
        Type(spin->Handle(), c.typed);
        switch (c.action) {
        case None: break;
        case Leave: SetFocus(other->Handle()); break;
        case KeyUp: SendMessageW(spin->Handle(), WM_KEYDOWN, VK_UP, 0); break;
        case KeyDown: SendMessageW(spin->Handle(), WM_KEYDOWN, VK_DOWN, 0); break;
        case ArrowUp: ClickArrow(true); break;
        case ArrowDown: ClickArrow(false); break;
        }
        EXPECT_EQ(spin->Text(), c.text);
        EXPECT_EQ(spin->Value(), c.value);
    }
}

TEST_F(SpinFixture, SettingTheValueClamps) {
    // Values below 1 clamp to "1" and values above 99 clamp to "99", while 57 stands as it is.
    const std::pair<int, const char*> cases[] = {{500, "99"}, {-3, "1"}, {0, "1"}, {1, "1"}, {57, "57"}, {99, "99"}};
    for (const auto& [value, text] : cases) {
        spin->SetValue(value);
        EXPECT_EQ(spin->Text(), text) << value;
    }
}

TEST_F(SpinFixture, ArrowsSitAtTheBoxsRightEdgeAndTextStopsShortOfThem) {
    // As made, then laid out again larger (a higher dpi) and back.
    const forms::TBounds sizes[] = {{10, 10, 49, 22}, {13, 13, 74, 33}, {10, 10, 49, 22}};
    bool first = true;
    for (const forms::TBounds& b : sizes) {
        SCOPED_TRACE(std::to_string(b.width) + " x " + std::to_string(b.height));
        // The first size is not set again, so the layout made at creation is the one checked
        // first.
        if (!first) spin->SetBounds(b);
        first = false;
        RECT client, arrows, shown;
        GetClientRect(spin->Handle(), &client);
        GetWindowRect(spin->Arrows(), &arrows);
        // The arrows' screen rectangle is mapped as two points into the box's client coordinates.
        MapWindowPoints(nullptr, spin->Handle(), reinterpret_cast<POINT*>(&arrows), 2);
        // What shows of them: a child is clipped to the box.
        ASSERT_TRUE(IntersectRect(&shown, &arrows, &client)) << "the arrows are outside the box";
        EXPECT_EQ(shown.right, client.right) << "the arrows left the right edge";
        EXPECT_EQ(shown.top, 0);
        EXPECT_EQ(shown.bottom, client.bottom) << "the arrows do not fill the box's height";
        LRESULT margins = SendMessageW(spin->Handle(), EM_GETMARGINS, 0, 0);
        // EM_GETMARGINS holds the right margin in its high word. That margin must be at least as
        // wide as the visible part of the arrows.
        EXPECT_GE(HIWORD(margins), shown.right - shown.left) << "digits would run under the arrows";
    }
}

// ---- containers, notifications, keyboard

TEST(GroupBox, ChildrenNotifyTheirOwnObjectsAndTabbingEntersTheBox) {
    Host host;
    auto* group = new forms::TGroupBox(&host, host.Handle(), {8, 4, 200, 100}, "Group");
    // The check box's window parent is the group box, but its owner object is the host.
    auto* check = new forms::TCheckBox(&host, group->Handle(), {16, 32, 97, 17}, "Check");
    auto* button = new forms::TButton(&host, host.Handle(), {220, 60, 75, 25}, "OK", true, IDOK);
    int checkClicks = 0, buttonClicks = 0;
    check->OnClick = [&] { ++checkClicks; };
    button->OnClick = [&] { ++buttonClicks; };

    EXPECT_EQ(GetParent(check->Handle()), group->Handle());
    // The BM_CLICK notification goes to the group box's window first. The click only reaches the
    // check box's OnClick if the group box forwards it.
    SendMessageW(check->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(checkClicks, 1) << "the group box did not pass its child's click on";
    EXPECT_TRUE(check->Checked());
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(buttonClicks, 1);

    // Tab order: into the box first, then the button after it.
    HWND first = GetNextDlgTabItem(host.Handle(), nullptr, FALSE);
    EXPECT_EQ(first, check->Handle());
    EXPECT_EQ(GetNextDlgTabItem(host.Handle(), check->Handle(), FALSE), button->Handle());
}

TEST(PaintedControls, ClickOnlyWhenReleasedOverThemselves) {
    Host host;
    auto* like = new forms::TSpeedButton(&host, host.Handle(), {10, 10, 51, 25});
    auto* link = new forms::TLinkLabel(&host, host.Handle(), {10, 60, 112, 13}, "More fun program...");
    for (forms::TControl* control : {static_cast<forms::TControl*>(like), static_cast<forms::TControl*>(link)}) {
        // The click count is declared inside the loop, so it starts at zero for each control.
        int clicks = 0;
        control->OnClick = [&] { ++clicks; };
        Click(control->Handle(), {5, 5}, {6, 6});
        EXPECT_EQ(clicks, 1);
        // The release point lies at x = 400, which is outside both controls (51 and 112 pixels
        // wide).
        Click(control->Handle(), {5, 5}, {400, 5});  // dragged off before release
        EXPECT_EQ(clicks, 1);
        SendMessageW(control->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));  // release without a press
        EXPECT_EQ(clicks, 1);
        // After each of the three sequences, no mouse capture may be left behind.
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST(PaintedControls, OwnCursorOverTheControlOnly) {
    Host host;
    HCURSOR hand = LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));
    HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    auto* withHand = new forms::TSpeedButton(&host, host.Handle(), {10, 10, 51, 25});
    withHand->SetCursor(hand);
    auto* plain = new forms::TSpeedButton(&host, host.Handle(), {100, 10, 51, 25});
    struct Case { HWND window; HCURSOR expected; };
    for (const Case& c : {Case{withHand->Handle(), hand}, Case{plain->Handle(), arrow}}) {
        ::SetCursor(nullptr);
        SendMessageW(c.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(c.window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), c.expected);
    }
}

// ---- what the painted controls show

TEST(PaintedControls, PictureShowsTheBackgroundThroughItsTransparency) {
    Host host;
    // The image is 3x1 and the canvas below is the same size, so each pixel of the picture maps to
    // one canvas pixel.
    auto* image = new forms::TImage(&host, host.Handle(), {10, 10, 3, 1});
    core::Frame f;
    f.width = 3;
    f.height = 1;
    // transparent, opaque blue, half-transparent red (premultiplied)
    f.bgra = {0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 128, 128};
    image->SetPicture(f);
    Canvas canvas(3, 1);
    canvas.Print(image->Handle());
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(canvas.At(0, 0), face);
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 255));
    COLORREF half = canvas.At(2, 0);
    // The expected value is the premultiplied blend. Red is 128 + face * (255 - 128) / 255; with a
    // face red of 240 that is 128 + 119 = 247. The tolerance of 2 covers rounding.
    EXPECT_NEAR(GetRValue(half), 128 + GetRValue(face) * 127 / 255, 2);
    EXPECT_NEAR(GetGValue(half), GetGValue(face) * 127 / 255, 2);
}

TEST(PaintedControls, LikeGlyphShowsThePictureBeneathWhereItIsTransparent) {
    Host host;
    // The button comes first, so it lies above the picture, as in the settings window.
    auto* like = new forms::TSpeedButton(&host, host.Handle(), {20, 20, 51, 25});
    auto* image = new forms::TImage(&host, host.Handle(), {10, 10, 100, 60});
    image->SetPicture(SolidFrame(100, 60, 0, 160, 0, 255));
    const COLORREF key = RGB(240, 240, 240), ink = RGB(200, 0, 0);
    // The glyph is 49x23 inside a 51x25 button, and its ink covers x 20 to 30 and y 8 to 16.
    like->SetGlyph(Glyph(49, 23, key, ink, {20, 8, 30, 16}));
    Canvas canvas(51, 25);
    canvas.Print(like->Handle());
    const COLORREF green = RGB(0, 160, 0);
    // Pixel (2, 22) falls on the glyph's key colour, so the green picture must show there.
    EXPECT_EQ(canvas.At(2, 22), green) << "the glyph's transparent colour was drawn";
    EXPECT_EQ(canvas.At(25, 12), ink);
    EXPECT_EQ(canvas.At(0, 0), green) << "outside the glyph the picture shows";

    // Off the picture, the form's background shows instead.
    like->SetBounds({150, 20, 51, 25});
    canvas.Print(like->Handle());
    EXPECT_EQ(canvas.At(2, 22), GetSysColor(COLOR_BTNFACE));
}

TEST(PaintedControls, LinkTextInTheHotTrackingColourOverTheBackground) {
    Host host;
    forms::TFont font(L"MS Sans Serif", -11, DEFAULT_CHARSET, true, true);
    auto* link = new forms::TLinkLabel(&host, host.Handle(), {10, 10, 112, 13}, "More fun program...");
    link->SetFont(font.Handle());
    Canvas canvas(link->Width(), link->Height());
    canvas.Print(link->Handle());
    const COLORREF hot = GetSysColor(COLOR_HOTLIGHT), face = GetSysColor(COLOR_BTNFACE);
    int hotPixels = 0;
    for (int x = 0; x < link->Width(); ++x)
        for (int y = 0; y < link->Height(); ++y) hotPixels += canvas.At(x, y) == hot;
    // The underline alone is one solid row of the text's width.
    EXPECT_GE(hotPixels, link->Width() / 2);
    // The top-left corner lies outside the text, so it must show the button face.
    EXPECT_EQ(canvas.At(0, 0), face);
}

// ---- text that must not be cut off or shown as boxes

TEST(Labels, GrowToTheirTextWhateverTheDesignedWidth) {
    Host host;
    forms::TFont font(L"MS Sans Serif", -11, DEFAULT_CHARSET);
    const std::string text = "Number of butterflies at start";
    // The designed width is 20, which is far narrower than the text.
    auto* label = new forms::TLabel(&host, host.Handle(), {16, 88, 20, 13}, text);
    auto* link = new forms::TLinkLabel(&host, host.Handle(), {16, 120, 20, 13}, text);
    for (forms::TControl* c : {static_cast<forms::TControl*>(label), static_cast<forms::TControl*>(link)}) {
        c->SetFont(font.Handle());
        HDC dc = GetDC(c->Handle());
        // The text is measured with the same font the control was given, on the control's own DC.
        // The old font is put back before the DC is released.
        HGDIOBJ old = SelectObject(dc, font.Handle());
        SIZE size;
        std::wstring wide = forms::widen(text);
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(c->Handle(), dc);
        RECT r;
        GetClientRect(c->Handle(), &r);
        // The client rectangle must hold the measured extent in both width and height.
        EXPECT_GE(r.right, size.cx);
        EXPECT_GE(r.bottom, size.cy);
    }
}

TEST(Fonts, CoveringFaceHasAGlyphForEveryCharacter) {
    // Chinese with Latin full stops and digits, as the Chinese window shows them.
    const std::vector<std::wstring> texts = {L"\x66F4\x591A\x6709\x8DA3\x7684\x7A0B\x5E8F...", L"0123456789"};
    std::wstring face = forms::CoveringFace(L"MS Sans Serif", GB2312_CHARSET, texts);
    forms::TFont font(face.c_str(), -11, GB2312_CHARSET);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.Handle());
    for (const std::wstring& text : texts) {
        std::vector<WORD> glyphs(text.size());
        // With GGI_MARK_NONEXISTING_GLYPHS, GDI marks every character that the selected font lacks
        // as 0xFFFF rather than mapping it to a default glyph.
        ASSERT_NE(GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                   GGI_MARK_NONEXISTING_GLYPHS),
                  GDI_ERROR);
        for (size_t i = 0; i < text.size(); ++i) EXPECT_NE(glyphs[i], 0xFFFF) << forms::narrow(face) << " lacks character " << i;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}
