/*
 * Wraps Win32 child windows as TControl objects. CreateHandle makes each window, stores a pointer
 * to its object in a window property and subclasses it, so SubclassProc passes every message to
 * the object's virtual WndProc, and FromHandle finds the object again from a window. Notifications
 * that reach the parent come back to the sending control's Notified through Reflect. Standard
 * controls wrap built-in classes. TPaintedControl subclasses register their own classes and draw
 * themselves over a copy of what lies beneath, which PaintBehind builds. CoveringFace picks a font
 * face whose glyphs cover the given texts.
 */
#include "forms/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "forms/application.h"
#include "forms/bitmap.h"
#include "forms/dialogs.h"
#include "forms/text.h"
#include "settings/settings.h"

namespace forms {

namespace {

// The window property under which each control's window stores its TControl pointer; FromHandle
// reads it back.
const wchar_t kControlProp[] = L"forms.TControl";
const wchar_t kImageClass[] = L"TImage";
const wchar_t kSpeedButtonClass[] = L"TSpeedButton";
const wchar_t kLinkLabelClass[] = L"TLinkLabel";

// One subclass id for every control; RemoveWindowSubclass must be given the same id and procedure.
constexpr UINT_PTR kSubclassId = 1;
// Width in pixels of the spin edit's arrows, also used for the edit's right text margin.
constexpr int kArrowsWidth = 15;

bool Inside(HWND window, LPARAM lp) {
    RECT r;
    GetClientRect(window, &r);
    // Mouse coordinates are signed 16-bit values: under capture a point left of the window arrives
    // as x = -5, which the short cast keeps, where LOWORD alone would give 65531.
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    return PtInRect(&r, p) != 0;
}

// Draws into a memory bitmap first: the bobbing button repaints twice a second and must
// not flicker through its background.
template <typename Draw>
void PaintBuffered(HWND window, Draw draw) {
    // EndPaint runs in the destructor, so the paint is ended even if draw throws.
    struct Painting {
        HWND window;
        PAINTSTRUCT ps;
        HDC dc;
        explicit Painting(HWND w) : window(w), dc(BeginPaint(w, &ps)) {}
        ~Painting() { EndPaint(window, &ps); }
    } painting(window);
    RECT r;
    GetClientRect(window, &r);
    // A bitmap the size of the client area; everything is drawn into it and a single BitBlt copies
    // it out.
    OwnedBitmap bitmap(CreateCompatibleBitmap(painting.dc, r.right, r.bottom));
    MemoryDC mem(painting.dc);
    mem.Select(bitmap.Handle());
    draw(mem.Handle());
    BitBlt(painting.dc, 0, 0, r.right, r.bottom, mem.Handle(), 0, 0, SRCCOPY);
}

HBRUSH ClassBrush(HWND window) {
    auto brush = static_cast<INT_PTR>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND));
    // A class brush may be given as a system colour index plus one.
    if (brush > 0 && brush <= COLOR_MENUBAR + 1) return GetSysColorBrush(static_cast<int>(brush - 1));
    // A zero class brush, as RegisterPaintedClass leaves it, falls back to the button-face colour.
    return brush ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_BTNFACE);
}

// True when the face, at character height 11 in that charset, has a glyph for every character of
// every text; with no texts it is true.
bool ShowsAll(HDC dc, const std::wstring& face, BYTE charset, const std::vector<std::wstring>& texts) {
    OwnedFont font(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    HGDIOBJ old = SelectObject(dc, font.Handle());
    bool all = true;
    for (const std::wstring& text : texts) {
        std::vector<WORD> glyphs(text.size());
        // Raster fonts cannot answer; they are taken as they come.
        if (GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
            continue;
        // GGI_MARK_NONEXISTING_GLYPHS sets a missing character's index to 0xFFFF; after one is
        // found, all stays false.
        for (WORD g : glyphs) all = all && g != 0xFFFF;
    }
    // The old font goes back before font's destructor runs on the one selected.
    SelectObject(dc, old);
    return all;
}

// Enumeration callback: adds each family name once to the vector passed as faces; returning 1
// keeps the enumeration going.
int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
    auto& list = *reinterpret_cast<std::vector<std::wstring>*>(faces);
    std::wstring face = font->lfFaceName;
    // '@' families are the vertical-writing variants.
    if (!face.empty() && face[0] != L'@' && std::find(list.begin(), list.end(), face) == list.end())
        list.push_back(face);
    return 1;
}

}  // namespace

std::wstring CoveringFace(const std::wstring& face, BYTE charset, const std::vector<std::wstring>& texts) {
    // One screen DC serves every ShowsAll call and is released at the end.
    HDC dc = GetDC(nullptr);
    std::wstring chosen = face;
    // face is kept when it already covers the texts; otherwise the first enumerated family of
    // charset that covers them wins, and face is kept when none does.
    if (!ShowsAll(dc, face, charset, texts)) {
        LOGFONTW query{};
        query.lfCharSet = charset;
        std::vector<std::wstring> families;
        EnumFontFamiliesExW(dc, &query, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
        for (const std::wstring& family : families) {
            if (ShowsAll(dc, family, charset, texts)) {
                chosen = family;
                break;
            }
        }
    }
    ReleaseDC(nullptr, dc);
    return chosen;
}

TFont::TFont(const wchar_t* face, int height, BYTE charset, bool bold, bool underline)
    : font_(CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE, charset,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)) {}

// ---- TControl

TControl::TControl(TComponent* owner, HWND parent, const TBounds& bounds)
    : TComponent(owner), parent_(parent), bounds_(bounds) {}

// A window already gone through WM_NCDESTROY has left handle_ null, so nothing more is destroyed.
TControl::~TControl() { DestroyHandle(); }

// handle_ is cleared before DestroyWindow, so a second call does nothing and SubclassProc's
// WM_NCDESTROY path does not run for this object.
void TControl::DestroyHandle() {
    if (!handle_) return;
    HWND h = handle_;
    RemoveWindowSubclass(h, SubclassProc, kSubclassId);
    RemovePropW(h, kControlProp);
    handle_ = nullptr;
    DestroyWindow(h);
}

void TControl::CreateHandle(const wchar_t* windowClass, const std::string& caption, DWORD style, DWORD exStyle,
                            int id) {
    // Automatic ids count up from 1000 for the whole process, shared by all controls; a nonzero id
    // from the caller, such as a default button's, is used as given.
    static int nextId = 1000;
    if (id == 0) id = nextId++;
    HWND h = CreateWindowExW(exStyle, windowClass, widen(caption).c_str(), style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                             bounds_.left, bounds_.top, bounds_.width, bounds_.height, parent_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Application->Instance(), nullptr);
    // The exception carries the system's text for the failure; handle_ stays null.
    if (!h) throw Exception("EOutOfResources", "Error creating window: " + SysErrorMessage(GetLastError()));
    handle_ = h;
    // The property and subclass come after creation, so messages sent during CreateWindowExW
    // itself reach only the class procedure.
    SetPropW(h, kControlProp, this);
    SetWindowSubclass(h, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TControl::RegisterPaintedClass(const wchar_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // A class this instance already knows is left as it is, so every painted control can call
    // this.
    if (GetClassInfoExW(Application->Instance(), name, &wc)) return;
    // DefWindowProcW as the class procedure: all behaviour comes from the subclass, and
    // hbrBackground stays null.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = Application->Instance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

TControl* TControl::FromHandle(HWND window) {
    // A window not made by CreateHandle has no property and gives null.
    return window ? static_cast<TControl*>(GetPropW(window, kControlProp)) : nullptr;
}

bool TControl::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND from = nullptr;
    // For menu and accelerator commands lp is zero, FromHandle gives null and Reflect returns
    // false.
    if (msg == WM_COMMAND || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC))
        from = reinterpret_cast<HWND>(lp);
    else if (msg == WM_NOTIFY && lp)
        from = reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
    else if (msg == WM_DRAWITEM && lp)
        from = reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem;
    TControl* control = FromHandle(from);
    return control && control->Notified(msg, wp, lp, result);
}

void TControl::SetBounds(const TBounds& b) {
    // bounds_ changes even without a window, so Left and Width report the new bounds either way.
    bounds_ = b;
    // Painted controls show what lies beneath them, so their old pixels cannot be copied.
    if (handle_)
        SetWindowPos(handle_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

std::string TControl::Caption() const {
    if (!handle_) return {};
    int n = GetWindowTextLengthW(handle_);
    // One more character for the terminating null GetWindowTextW writes; the string is then cut to
    // the count it reports.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(handle_, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return narrow(text);
}

void TControl::SetCaption(const std::string& caption) {
    if (!handle_) return;
    SetWindowTextW(handle_, widen(caption).c_str());
    // Erase TRUE so a longer old caption does not remain behind a shorter new one.
    InvalidateRect(handle_, nullptr, TRUE);
    AdjustSize();
}

void TControl::SetFont(HFONT font) {
    if (!handle_) return;
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    AdjustSize();
}

void TControl::FitToText(HFONT font) {
    if (!handle_) return;
    std::wstring text = widen(Caption());
    HDC dc = GetDC(handle_);
    // With no font the text is measured in the stock system font.
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and sets r.right and r.bottom to the text's extent: text 40 by 13
    // pixels gives bounds of width 40 and height 13 at the same left and top.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(handle_, dc);
    SetBounds({bounds_.left, bounds_.top, r.right, r.bottom});
}

LRESULT TControl::Default(UINT msg, WPARAM wp, LPARAM lp) { return DefSubclassProc(handle_, msg, wp, lp); }

LRESULT TControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Only the client area takes cursor_; over other hit-test areas the default handling sets its
    // own cursor.
    if (msg == WM_SETCURSOR && cursor_ && LOWORD(lp) == HTCLIENT) {
        ::SetCursor(cursor_);
        return TRUE;
    }
    return Default(msg, wp, lp);
}

// By default a notification is not handled, so the parent goes on with its own handling.
bool TControl::Notified(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK TControl::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    // data is the this pointer that CreateHandle gave SetWindowSubclass.
    auto* control = reinterpret_cast<TControl*>(data);
    if (msg == WM_NCDESTROY) {
        // Destroyed with its parent: the object lives on without a window.
        RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
        RemovePropW(hwnd, kControlProp);
        control->handle_ = nullptr;
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    // Every other message runs the virtual WndProc through Application->Guard, and its result goes
    // back to Windows.
    return Application->Guard([&] { return control->WndProc(msg, wp, lp); });
}

void PaintBehind(HWND control, HDC dc) {
    HWND parent = GetParent(control);
    RECT self;
    GetClientRect(control, &self);
    // The parent's class brush first, so parts that no sibling covers look like the parent.
    FillRect(dc, &self, ClassBrush(parent));

    RECT at;
    GetWindowRect(control, &at);
    // Both rectangles are put in the parent's client coordinates so they can be compared.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
    std::vector<HWND> below;
    // GW_HWNDNEXT walks down the z-order from the control, so only siblings beneath it are
    // collected, topmost first.
    for (HWND w = GetWindow(control, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w)) continue;
        RECT r, overlap;
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        if (IntersectRect(&overlap, &r, &at)) below.push_back(w);
    }
    // The lowest first, so the ones above cover it.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        RECT r;
        GetWindowRect(*it, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        int saved = SaveDC(dc);
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        // Moves the origin so the sibling's (0,0) lands at its offset from the control: a sibling
        // at left 10 under a control at left 30 draws from x = -20.
        SetViewportOrgEx(dc, origin.x + r.left - at.left, origin.y + r.top - at.top, nullptr);
        // Clipped to the sibling's own size so it paints nothing outside itself.
        IntersectClipRect(dc, 0, 0, r.right - r.left, r.bottom - r.top);
        // PRF_CLIENT without PRF_ERASEBKGND: a painted sibling only runs its Draw and does not
        // call PaintBehind again for itself.
        SendMessageW(*it, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // Origin and clip are restored for the next sibling.
        RestoreDC(dc, saved);
    }
}

// ---- standard controls

bool TClickable::Notified(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // The button's notification code is in the high word of wp; other commands are left to the
    // parent.
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return false;
    if (OnClick) OnClick();
    // true with result 0 tells the parent the message is handled.
    result = 0;
    return true;
}

TButton::TButton(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption, bool isDefault,
                 int id)
    : TClickable(owner, parent, bounds) {
    CreateHandle(L"Button", caption, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, id);
}

TCheckBox::TCheckBox(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption)
    : TClickable(owner, parent, bounds) {
    // BS_AUTOCHECKBOX toggles its own check when clicked.
    CreateHandle(L"Button", caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0);
}

// An indeterminate box also reads as unchecked.
bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) { SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

TGroupBox::TGroupBox(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption)
    : TControl(owner, parent, bounds) {
    // WS_CLIPCHILDREN keeps the frame's painting off the controls inside it.
    CreateHandle(L"Button", caption, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

LRESULT TGroupBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Only the children send these here; the form is where they are handled.
        return SendMessageW(Parent(), msg, wp, lp);
    case WM_ERASEBKGND: {
        // The button class leaves a group box's inside unpainted.
        RECT r;
        GetClientRect(Handle(), &r);
        // The parent's class brush, so the inside matches the form; returning 1 reports the
        // background erased.
        FillRect(reinterpret_cast<HDC>(wp), &r, ClassBrush(Parent()));
        return 1;
    }
    default:
        return TControl::WndProc(msg, wp, lp);
    }
}

TLabel::TLabel(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption)
    : TControl(owner, parent, bounds) {
    // SS_LEFTNOWORDWRAP shows one line without wrapping, as FitToText measures it.
    CreateHandle(L"Static", caption, SS_LEFTNOWORDWRAP, 0);
    AdjustSize();
}

// WM_GETFONT gives null when no font was set, and FitToText then measures in the system font.
void TLabel::AdjustSize() { FitToText(reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0))); }

// ---- spin edit

TSpinEdit::TSpinEdit(TComponent* owner, HWND parent, const TBounds& bounds, int minValue, int maxValue)
    : TControl(owner, parent, bounds), min_(minValue), max_(maxValue) {
    // A function-local static: the up-down class is registered once per process, before the first
    // spin edit.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    // The box starts showing its minimum.
    CreateHandle(L"Edit", std::to_string(min_), WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(Handle(), &client);
    // The arrows sit inside the box, so the box keeps its designed size. They are only a
    // pair of arrows: the value lives in the text, and every step comes through UDN_DELTAPOS.
    arrows_ = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, client.right - kArrowsWidth, 0,
                              kArrowsWidth, client.bottom, Handle(), nullptr, Application->Instance(), nullptr);
    if (!arrows_) throw Exception("EOutOfResources", "Error creating window: " + SysErrorMessage(GetLastError()));
    // Range 0 to 2 at position 1: since every UDN_DELTAPOS is refused, the position stays in the
    // middle, neither arrow ever reaches a limit, and each click yields a delta.
    SendMessageW(arrows_, UDM_SETRANGE32, 0, 2);
    SendMessageW(arrows_, UDM_SETPOS32, 0, 1);
    // A right margin one pixel wider than the arrows keeps typed text from running under them.
    SendMessageW(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kArrowsWidth + 1));
}

// The text as parsed by core::SpinValue with min_ as its fallback; not clamped.
int TSpinEdit::Value() const { return core::SpinValue(Text(), min_); }

// The value is clamped by core::ClampSpin before it is written as the text.
void TSpinEdit::SetValue(int value) { SetCaption(std::to_string(core::ClampSpin(value, min_, max_))); }

void TSpinEdit::Step(int delta) {
    // In 64 bits: a typed value near the int limits must not overflow before the clamp.
    long long next = static_cast<long long>(Value()) + delta;
    // With max 100, a typed 2147483647 plus 1 is 2147483648 here, above max, so the box shows 100.
    SetValue(next < min_ ? min_ : next > max_ ? max_ : static_cast<int>(next));
}

void TSpinEdit::ClampOnExit() {
    // Range 1 to 10, typed 25: rewritten as 10; text already in range is left untouched.
    int value = Value();
    if (core::ClampSpin(value, min_, max_) != value) SetValue(value);
}

LRESULT TSpinEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
        if (wp == VK_UP || wp == VK_DOWN) {
            // The key is consumed, so the edit's own handling never sees it.
            Step(wp == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        // No return here: the edit's own focus-loss handling still runs.
        ClampOnExit();
        break;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lp);
        if (nm->hdr.hwndFrom == arrows_ && nm->hdr.code == UDN_DELTAPOS) {
            // Only the sign counts, so one click steps by 1 whatever the size of the delta.
            if (nm->iDelta != 0) Step(nm->iDelta > 0 ? 1 : -1);
            return TRUE;  // the arrows keep their own position
        }
        break;
    }
    case WM_VSCROLL:
        // The arrows also send WM_VSCROLL to the edit; the step already came through UDN_DELTAPOS,
        // so it is swallowed.
        if (reinterpret_cast<HWND>(lp) == arrows_) return 0;
        break;
    case WM_SIZE:
        // A box laid out again (another dpi) keeps its arrows at its right edge.
        if (arrows_)
            SetWindowPos(arrows_, nullptr, LOWORD(lp) - kArrowsWidth, 0, kArrowsWidth, HIWORD(lp),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    return TControl::WndProc(msg, wp, lp);
}

// ---- painted controls

LRESULT TPaintedControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // Erasing is skipped: PaintBehind supplies the background inside the buffer, and a direct
    // erase would flash.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintBuffered(Handle(), [this](HDC dc) {
            PaintBehind(Handle(), dc);
            Draw(dc);
        });
        return 0;
    case WM_PRINTCLIENT:
        // The caller's dc is drawn into directly, without a buffer, and the background only when
        // asked for.
        if (lp & PRF_ERASEBKGND) PaintBehind(Handle(), reinterpret_cast<HDC>(wp));
        Draw(reinterpret_cast<HDC>(wp));
        return 0;
    }
    return TControl::WndProc(msg, wp, lp);
}

// ---- picture

TImage::TImage(TComponent* owner, HWND parent, const TBounds& bounds) : TPaintedControl(owner, parent, bounds) {
    RegisterPaintedClass(kImageClass);
    CreateHandle(kImageClass, "", 0, 0);
}

// The window goes before the picture it shows.
TImage::~TImage() { DestroyHandle(); }

void TImage::SetPicture(const core::Frame& picture) {
    // The picture's size is kept as the source size for GdiAlphaBlend.
    picture_ = CreateFrameBitmap(picture);
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
    // FALSE: WM_ERASEBKGND erases nothing here anyway.
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TImage::Draw(HDC dc) {
    if (!picture_) return;
    RECT r;
    GetClientRect(Handle(), &r);
    MemoryDC mem(dc);
    mem.Select(picture_.Handle());
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Stretches the whole picture over the client area, a 32 by 32 picture into 48 by 48 at 1.5
    // times; AC_SRC_ALPHA blends by each pixel's alpha.
    GdiAlphaBlend(dc, 0, 0, r.right, r.bottom, mem.Handle(), 0, 0, pictureWidth_, pictureHeight_, blend);
}

// ---- speed button

TSpeedButton::TSpeedButton(TComponent* owner, HWND parent, const TBounds& bounds) : TPaintedControl(owner, parent, bounds) {
    RegisterPaintedClass(kSpeedButtonClass);
    CreateHandle(kSpeedButtonClass, "", 0, 0);
}

// The window goes before the glyph it shows.
TSpeedButton::~TSpeedButton() { DestroyHandle(); }

void TSpeedButton::SetGlyph(HBITMAP glyph) {
    // A null glyph leaves the button with no glyph, and transparent_ keeps its last value.
    glyph_.Reset(glyph);
    if (glyph_) {
        BITMAP info{};
        GetObjectW(glyph_.Handle(), sizeof info, &info);
        MemoryDC mem;
        mem.Select(glyph_.Handle());
        // Bottom-left is x 0, y bmHeight - 1, since rows count down from the top in a DC.
        transparent_ = GetPixel(mem.Handle(), 0, info.bmHeight - 1);
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TSpeedButton::Draw(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    // A sunken frame while pressed, a raised one while hot, no frame otherwise.
    if (down_)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (hot_)
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    if (!glyph_) return;
    BITMAP info{};
    GetObjectW(glyph_.Handle(), sizeof info, &info);
    int shift = down_ ? 1 : 0;
    // A client area of 24 by 24 and a glyph of 16 by 16 give x = y = 4; pressed, 5 and 5, so the
    // glyph looks pushed in.
    int x = (r.right - info.bmWidth) / 2 + shift;
    int y = (r.bottom - info.bmHeight) / 2 + shift;
    MemoryDC mem(dc);
    mem.Select(glyph_.Handle());
    // Pixels of transparent_'s colour are not copied, so the background from PaintBehind shows
    // through.
    GdiTransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, mem.Handle(), 0, 0, info.bmWidth, info.bmHeight,
                      transparent_);
}

void TSpeedButton::SetState(bool hot, bool down) {
    // Unchanged state is not repainted, so ordinary mouse moves cost nothing.
    if (hot == hot_ && down == down_) return;
    hot_ = hot;
    down_ = down;
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT TSpeedButton::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Read before the switch, so WM_LBUTTONUP sees the capture as it was before its own
    // ReleaseCapture.
    const bool held = GetCapture() == Handle();
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!tracking_) {
            // A TME_LEAVE request ends with the WM_MOUSELEAVE it produces, so the next move asks
            // again.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
            tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        // Under capture, moves outside arrive too: dragging off shows the button flat, dragging
        // back shows it pressed again.
        SetState(Inside(Handle(), lp), held && Inside(Handle(), lp));
        return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        // While held, leaving changes nothing; moves under capture keep the state current.
        if (!held) SetState(false, false);
        return 0;
    case WM_LBUTTONDOWN:
        // Capture makes the button-up arrive even outside; returning without Default keeps the
        // system's own click handling out.
        SetCapture(Handle());
        SetState(true, true);
        return 0;
    case WM_LBUTTONUP:
        if (held) {
            // The click is decided by where the button was released, before the capture is given
            // up.
            bool click = Inside(Handle(), lp);
            ReleaseCapture();  // WM_CAPTURECHANGED draws it up again
            if (click && OnClick) OnClick();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture lost in any way, even to another window, ends the pressed look but keeps the hot
        // one.
        SetState(hot_, false);
        return 0;
    }
    return TPaintedControl::WndProc(msg, wp, lp);
}

// ---- link label

TLinkLabel::TLinkLabel(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption)
    : TPaintedControl(owner, parent, bounds) {
    RegisterPaintedClass(kLinkLabelClass);
    CreateHandle(kLinkLabelClass, caption, 0, 0);
    // font_ is still null here, so this first fit uses the system font.
    AdjustSize();
}

void TLinkLabel::AdjustSize() { FitToText(font_); }

void TLinkLabel::Draw(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    std::wstring text = widen(Caption());
    // A null font_ draws in the stock system font, the one FitToText measured with.
    HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(SYSTEM_FONT));
    // TRANSPARENT keeps PaintBehind's background around the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_HOTLIGHT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    SelectObject(dc, oldFont);
}

LRESULT TLinkLabel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETFONT:
        // DefWindowProcW, the class procedure, keeps no font, so the control stores it; the low
        // word of lp asks for a redraw. TControl::SetFont then refits the size through AdjustSize.
        font_ = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        // Standard controls answer WM_GETFONT the same way.
        return reinterpret_cast<LRESULT>(font_);
    case WM_LBUTTONDOWN:
        SetCapture(Handle());
        down_ = true;
        return 0;
    case WM_LBUTTONUP:
        // Both checks are needed: a button-up without a press on this control does nothing.
        if (down_ && GetCapture() == Handle()) {
            down_ = false;
            bool click = Inside(Handle(), lp);
            ReleaseCapture();
            if (click && OnClick) OnClick();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Any capture loss cancels a pending click.
        down_ = false;
        return 0;
    }
    return TPaintedControl::WndProc(msg, wp, lp);
}

}  // namespace forms
