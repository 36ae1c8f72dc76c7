#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "forms/component.h"

namespace forms {

enum class BorderStyle { None, Single };

// A top-level window. The handle is made on first use; Show runs OnShow after the handle
// exists and before the window becomes visible. Notifications of the controls on it go
// back to the controls (TControl::Reflect) unless a derived form handles them first.
class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner) : TForm(owner, L"TForm") {}
    // A window of that class name, registered by the layer on first use.
    TForm(TComponent* owner, std::wstring windowClass);
    ~TForm() override;

    HWND Handle();

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    // Only touches the window when something changed.
    void SetBounds(int left, int top, int width, int height);
    // The window was already moved or sized by other means (a layered update): only
    // the remembered bounds follow.
    void NoteBounds(int left, int top, int width, int height) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
    }

    void SetBorderStyle(BorderStyle style) { borderStyle_ = style; }
    void SetCaption(const std::string& caption);
    void SetActivateOnShow(bool activate) { activateOnShow_ = activate; }

    bool Visible() const { return visible_; }
    void Show();
    void Hide();
    // Runs the close query; the main form's close ends the message loop, any other is hidden.
    void Close();
    // Frees the form once the message being handled now is done (posted to its own window,
    // so it is dropped if the window goes first).
    void Release();

    std::function<void()> OnShow;
    std::function<void()> OnHide;
    std::function<void()> OnDblClick;
    std::function<void()> OnMouseMove;
    std::function<void(bool& canClose)> OnCloseQuery;
    // Runs when Release's message arrives; without it the form deletes itself.
    std::function<void()> OnRelease;
    // Runs first thing in the destructor, while the window still exists.
    std::function<void()> OnDestroy;

    // Lets a visible dialog-like form take keyboard navigation messages from the loop.
    virtual bool IsDialogKeyMessage(MSG& msg);

protected:
    virtual void CreateParams(DWORD& style, DWORD& exStyle);
    // After the window exists: child controls, fonts.
    virtual void CreateWnd() {}
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    // A caption still equal to the old name follows the new one.
    void NameChanged(const std::string& oldName) override;
    LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void RegisterWindowClass() const;
    void CreateHandle();

    std::wstring windowClass_;
    HWND handle_ = nullptr;
    std::wstring caption_;
    BorderStyle borderStyle_ = BorderStyle::Single;
    bool activateOnShow_ = true;
    bool visible_ = false;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// The outer size of a window of this style whose client area is `client`, its caption and
// borders measured at `dpi`: the dpi the window is laid out for, which may not be the
// system's. Where the system measures only at its own dpi (before Windows 10 1607), at that.
SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, int dpi);

// Message numbers private to the layer.
constexpr UINT WM_FORM_RELEASE = WM_APP + 1;

}  // namespace forms
