/*
 * Wraps a top-level window whose handle is made on first use: Handle registers the class once,
 * asks CreateParams for the styles, and creates the window with the form as its creation
 * parameter. StaticWndProc links the window to the form through the window's user data at
 * WM_NCCREATE and sends each later message, through Application->Guard, to the virtual WndProc.
 * WndProc lets child controls take reflected notifications before its own switch. Bounds and
 * caption are kept in fields, so they can be set before the window exists and are used when it is
 * created.
 */
#include "forms/form.h"

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/text.h"

namespace forms {

TForm::TForm(TComponent* owner, std::wstring windowClass)
    : TComponent(owner), windowClass_(std::move(windowClass)) {
    Application->FormCreated(this);
}

TForm::~TForm() {
    if (OnDestroy) {
        // Moved out before the call, so OnDestroy is already empty while its handler runs and
        // cannot run a second time.
        auto notify = std::move(OnDestroy);
        notify();
    }
    // Timers and controls owned by this form go before the window does.
    DestroyComponents();
    if (handle_) {
        // With the user data cleared, the messages DestroyWindow sends reach DefWindowProcW
        // through StaticWndProc instead of this half-destroyed form.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
        handle_ = nullptr;
    }
    Application->FormDestroyed(this);
}

// Every form class of the layer: double-clicks, the arrow, the button-face background.
void TForm::RegisterWindowClass() const {
    HINSTANCE instance = Application->Instance();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class is already registered by an earlier form with this class name, so each class name
    // is registered only once per instance.
    if (GetClassInfoExW(instance, windowClass_.c_str(), &wc)) return;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    // A system colour index plus one, cast to a brush, is the WNDCLASS convention for a
    // system-colour background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = windowClass_.c_str();
    if (!RegisterClassExW(&wc))
        throw Exception("EOutOfResources", "Error registering window class: " + SysErrorMessage(GetLastError()));
}

void TForm::CreateParams(DWORD& style, DWORD& exStyle) {
    if (borderStyle_ == BorderStyle::None) {
        style = WS_POPUP;
        // No task-bar button for a borderless window.
        exStyle = WS_EX_TOOLWINDOW;
    } else {
        style = WS_POPUP | WS_CAPTION | WS_BORDER;
        // WS_EX_CONTROLPARENT lets dialog-style keyboard navigation step into the child controls.
        exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    }
}

void TForm::CreateHandle() {
    RegisterWindowClass();
    DWORD style = 0, exStyle = 0;
    CreateParams(style, exStyle);
    // Owned by the application's hidden window, as long as nothing says otherwise.
    HWND h = CreateWindowExW(exStyle, windowClass_.c_str(), caption_.c_str(), style, left_, top_, width_,
                             height_, Application->Handle(), nullptr, Application->Instance(), this);
    if (!h) throw Exception("EOutOfResources", "Error creating window: " + SysErrorMessage(GetLastError()));
    // StaticWndProc already stored handle_ during WM_NCCREATE inside CreateWindowExW, so h is only
    // checked here, and CreateWnd runs with the handle in place.
    CreateWnd();
}

HWND TForm::Handle() {
    if (!handle_) CreateHandle();
    return handle_;
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // Unchanged bounds make no SetWindowPos call, so no WM_WINDOWPOSCHANGED follows.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool moved = left != left_ || top != top_;
    bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (handle_) {
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        // For example, SetLeft(50) from left 0 is moved but not sized, so SWP_NOSIZE keeps the
        // window's size and only the position changes.
        if (!moved) flags |= SWP_NOMOVE;
        if (!sized) flags |= SWP_NOSIZE;
        SetWindowPos(handle_, nullptr, left, top, width, height, flags);
    }
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = widen(caption);
    if (handle_) SetWindowTextW(handle_, caption_.c_str());
}

void TForm::NameChanged(const std::string& oldName) {
    // For example, a form captioned "Form1" and renamed to "Main" takes the caption "Main", while
    // any other caption stays as it is.
    if (caption_ == widen(oldName)) SetCaption(Name());
}

void TForm::Show() {
    HWND h = Handle();
    if (!visible_) {
        if (OnShow) OnShow();
        visible_ = true;
        // SW_SHOWNA shows the window without taking focus from the current window.
        ShowWindow(h, activateOnShow_ ? SW_SHOW : SW_SHOWNA);
    }
    // The window is raised to the top even when it is already visible, and it is activated only
    // when activateOnShow_ is set.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | (activateOnShow_ ? 0 : SWP_NOACTIVATE));
    if (activateOnShow_) SetForegroundWindow(h);
}

void TForm::Hide() {
    // An already hidden form returns early, so OnHide runs once for each change to hidden.
    if (!visible_) return;
    visible_ = false;
    if (handle_) ShowWindow(handle_, SW_HIDE);
    if (OnHide) OnHide();
}

void TForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) return;
    if (Application->MainForm() == this)
        Application->Terminate(0);
    else
        Hide();
}

void TForm::Release() {
    if (handle_) PostMessageW(handle_, WM_FORM_RELEASE, 0, 0);
}

bool TForm::IsDialogKeyMessage(MSG&) { return false; }

SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, int dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi"));
    RECT r{0, 0, client.cx, client.cy};
    // Falls back to measuring at the system dpi when the per-dpi function is missing or fails.
    if (!(adjustForDpi && adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // The adjusted rectangle starts at negative coordinates, so the size is taken from the
    // differences.
    return {r.right - r.left, r.bottom - r.top};
}

LRESULT CALLBACK TForm::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* form = static_cast<TForm*>(cs->lpCreateParams);
        form->handle_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no form in the user data and get default
    // handling.
    if (!form) return DefWindowProcW(hwnd, msg, wp, lp);
    return Application->Guard([&] { return form->WndProc(msg, wp, lp); });
}

LRESULT TForm::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(handle_, msg, wp, lp);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (TControl::Reflect(msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_LBUTTONDBLCLK:
        if (OnDblClick) OnDblClick();
        return 0;
    case WM_MOUSEMOVE:
        if (OnMouseMove) OnMouseMove();
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_QUERYENDSESSION: {
        // The same close query as a close; Windows may end the program whatever it says.
        bool canClose = true;
        if (OnCloseQuery) OnCloseQuery(canClose);
        // TRUE is returned whatever canClose ends as, so this form never holds up the end of the
        // session.
        return TRUE;
    }
    case WM_ENDSESSION:
        // A non-zero wp means the session really ends; Halt is called directly, without the close
        // query or Close.
        if (wp) Application->Halt(0);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        // The remembered bounds follow moves and sizes made by the user or the system, so
        // SetBounds compares against the window's real place.
        if (!(pos->flags & SWP_NOMOVE)) {
            left_ = pos->x;
            top_ = pos->y;
        }
        if (!(pos->flags & SWP_NOSIZE)) {
            width_ = pos->cx;
            height_ = pos->cy;
        }
        // DefWindowProcW turns this message into the WM_MOVE and WM_SIZE messages.
        return DefaultHandler(msg, wp, lp);
    }
    case WM_FORM_RELEASE:
        if (OnRelease) {
            // The callback may free this form: run it from a copy, touch nothing after.
            auto release = OnRelease;
            release();
        } else {
            // The form no longer exists after this line, so only the return follows it.
            delete this;
        }
        return 0;
    default:
        return DefaultHandler(msg, wp, lp);
    }
}

}  // namespace forms
