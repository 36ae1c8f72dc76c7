#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/component.h"
#include "forms/gdi.h"
#include "frame/frame.h"

namespace forms {

// Left, top, width, height in pixels of the parent's client area.
struct TBounds {
    int left, top, width, height;
};

// Layouts are designed at 96 dots per inch; a scaled layout multiplies by dpi / 96.
struct TScale {
    int dpi = 96;
    int operator()(int designed) const { return MulDiv(designed, dpi, 96); }
    TBounds operator()(const TBounds& b) const { return {(*this)(b.left), (*this)(b.top), (*this)(b.width), (*this)(b.height)}; }
};

// face when the font the system gives for it (in that character set) has a glyph for
// every character of texts; else the first installed family of the character set that
// has. A substitute for a missing face may cover only part of a script (a CJK fallback
// font without Latin letters shows "..." as boxes).
std::wstring CoveringFace(const std::wstring& face, BYTE charset, const std::vector<std::wstring>& texts);

// A font of the given face, height in pixels (negative: character height) and style.
class TFont {
public:
    TFont(const wchar_t* face, int height, BYTE charset, bool bold = false, bool underline = false);
    HFONT Handle() const { return font_.Handle(); }

private:
    OwnedFont font_;
};

// A child window of a form or of a group box. The control lives as long as its component:
// its owner frees it, and freeing it destroys its window. Every control's window is
// subclassed so the layer sees its messages; notifications that Windows sends to the
// parent come back to the control through Reflect.
class TControl : public TComponent {
public:
    ~TControl() override;

    HWND Handle() const { return handle_; }
    HWND Parent() const { return parent_; }

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.width; }
    int Height() const { return bounds_.height; }
    void SetBounds(const TBounds& bounds);
    void SetTop(int top) { SetBounds({bounds_.left, top, bounds_.width, bounds_.height}); }

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetFont(HFONT font);
    // Shown while the mouse is over the control; null keeps the class cursor.
    void SetCursor(HCURSOR cursor) { cursor_ = cursor; }

    std::function<void()> OnClick;

    // The control whose window this is, or null.
    static TControl* FromHandle(HWND window);
    // For the parent's window procedure: hands WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR* and
    // WM_DRAWITEM to the control that sent them. True when the control handled it.
    static bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

protected:
    TControl(TComponent* owner, HWND parent, const TBounds& bounds);
    // Creates and subclasses the window; WS_CHILD, WS_VISIBLE and WS_CLIPSIBLINGS are added.
    void CreateHandle(const wchar_t* windowClass, const std::string& caption, DWORD style, DWORD exStyle,
                      int id = 0);
    // Registers a window class of the layer's own painted controls (arrow cursor, no brush).
    static void RegisterPaintedClass(const wchar_t* name);

    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    // Runs after the caption or the font changed.
    virtual void AdjustSize() {}
    // Makes the control exactly as large as its caption in that font, on one line.
    void FitToText(HFONT font);
    // A notification this control sent to its parent; see Reflect.
    virtual bool Notified(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);
    // The subclass is detached first, so no message reaches a half-destroyed object.
    void DestroyHandle();

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);

    HWND parent_;
    HWND handle_ = nullptr;
    TBounds bounds_;
    HCURSOR cursor_ = nullptr;
};

// Paints what lies under a control that has no background of its own: the parent's
// background brush, then every visible sibling below it in the z-order that it overlaps
// (through WM_PRINTCLIENT). dc is in the control's client coordinates.
void PaintBehind(HWND control, HDC dc);

// A control with no background of its own: it paints what lies beneath (PaintBehind), then
// Draw, through a memory bitmap, for WM_PAINT and WM_PRINTCLIENT alike.
class TPaintedControl : public TControl {
protected:
    using TControl::TControl;
    virtual void Draw(HDC dc) = 0;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

// A control of the system's button class that is clicked: its click runs OnClick.
class TClickable : public TControl {
protected:
    using TControl::TControl;
    bool Notified(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class TButton : public TClickable {
public:
    // The default button draws as such; the form answers DM_GETDEFID with its id.
    TButton(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption, bool isDefault = false,
            int id = 0);
};

class TCheckBox : public TClickable {
public:
    TCheckBox(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption);
    bool Checked() const;
    void SetChecked(bool checked);
};

// A frame with a caption that holds other controls as its own child windows. Tabbing
// enters it; their notifications go on to the form.
class TGroupBox : public TControl {
public:
    TGroupBox(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

// Plain text in the window-text colour on the parent's background, on one line. Labels
// size themselves to their text, so a wider font than designed clips nothing.
class TLabel : public TControl {
public:
    TLabel(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption);

protected:
    void AdjustSize() override;
};

// An edit box with up and down arrows holding an integer from its minimum to its maximum.
// The value is the text read as a decimal integer, the minimum when it is not one. Setting the
// value, stepping it (arrows, arrow keys) and leaving the box clamp it into the range;
// typing does not.
class TSpinEdit : public TControl {
public:
    TSpinEdit(TComponent* owner, HWND parent, const TBounds& bounds, int minValue, int maxValue);

    int Value() const;
    void SetValue(int value);
    // The text as it stands, clamped or not.
    std::string Text() const { return Caption(); }
    void Step(int delta);
    HWND Arrows() const { return arrows_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void ClampOnExit();

    int min_, max_;
    HWND arrows_ = nullptr;
};

// Shows a premultiplied 32-bit picture with its transparency over what lies beneath,
// scaled to the control's size.
class TImage : public TPaintedControl {
public:
    TImage(TComponent* owner, HWND parent, const TBounds& bounds);
    ~TImage() override;
    void SetPicture(const core::Frame& picture);

protected:
    void Draw(HDC dc) override;

private:
    OwnedBitmap picture_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
};

// A flat button that shows only its glyph over what lies beneath; the glyph's bottom-left
// pixel gives its transparent colour. A thin frame shows while the mouse is over it and
// while it is held down. It never takes the focus.
class TSpeedButton : public TPaintedControl {
public:
    TSpeedButton(TComponent* owner, HWND parent, const TBounds& bounds);
    ~TSpeedButton() override;
    // Takes ownership of the bitmap.
    void SetGlyph(HBITMAP glyph);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void Draw(HDC dc) override;

private:
    void SetState(bool hot, bool down);

    OwnedBitmap glyph_;
    COLORREF transparent_ = 0;
    bool hot_ = false, down_ = false, tracking_ = false;
};

// Text in the system's hot-tracking colour over what lies beneath; a click runs OnClick.
// Sized to its text like TLabel.
class TLinkLabel : public TPaintedControl {
public:
    TLinkLabel(TComponent* owner, HWND parent, const TBounds& bounds, const std::string& caption);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void AdjustSize() override;
    void Draw(HDC dc) override;

private:
    HFONT font_ = nullptr;
    bool down_ = false;
};

}  // namespace forms
