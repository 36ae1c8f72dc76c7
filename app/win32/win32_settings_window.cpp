#include "win32_settings_window.h"

#include <memory>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/png_object.h"
#include "forms/text.h"
#include "forms/timer.h"
#include "frame/frame.h"
#include "frame/frame_scale.h"
#include "open_page.h"
#include "screen_dpi.h"
#include "settings_design.h"
#include "site.h"

namespace {

// The window as designed at 96 dots per inch (shared with the Linux window): client
// rectangles, and the group box's children relative to the group box.
using Design = units::SettingsDesign;
using units::DesignOf;

forms::TBounds Bounds(const units::DesignBox& box) { return {box.left, box.top, box.width, box.height}; }

// The window scales by the dpi of the monitor its fixed place lies on.
forms::TScale LayoutScale(const Design& design) {
    return forms::TScale{MonitorDpiAt(POINT{design.window.left, design.window.top})};
}

HCURSOR HandCursor() { return LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)); }  // IDC_HAND

}  // namespace

struct SettingsWindow::Impl final : units::SettingsWindowView {
    Impl(forms::TForm& f, units::SettingsWindowOwner& owner, const core::ProductProfile& p)
        : form(f),
          profile(p),
          design(DesignOf(p)),
          scale(LayoutScale(DesignOf(p))),
          values(core::DefaultSettings(p)),
          rules(DesignOf(p).picture, *this, owner) {}

    // units::SettingsWindowView: the bob and OK as the rules shared with Linux say.
    int LikeTop() const override { return like->Top(); }
    void SetLikeTop(int top) override { like->SetTop(top); }
    void SetBobTimer(bool running) override {
        if (timerLike) timerLike->SetEnabled(running);
    }
    bool OnTopChecked() const override { return chbOnTop->Checked(); }
    void HideWindow() override { form.Hide(); }

    forms::TForm& form;
    const core::ProductProfile& profile;
    const Design& design;
    forms::TScale scale;
    core::SettingsControls values;  // held here until the controls exist
    units::SettingsWindowRules rules;
    mutable forms::OwnedIcon trayIcon;
    forms::OwnedIcon smallIcon;  // the caption's
    forms::OwnedIcon largeIcon;  // Alt+Tab's
    std::unique_ptr<forms::TFont> font;
    std::unique_ptr<forms::TFont> linkFont;
    std::vector<forms::TComponent*> made;  // components made here, freed here

    forms::TSpeedButton* like = nullptr;
    forms::TImage* image1 = nullptr;
    forms::TGroupBox* groupBox1 = nullptr;
    forms::TCheckBox* chbOnTop = nullptr;
    forms::TCheckBox* chbStartup = nullptr;
    forms::TLabel* label1 = nullptr;
    forms::TSpinEdit* sedFly = nullptr;
    forms::TButton* bOK = nullptr;
    forms::TLinkLabel* lbHomePage = nullptr;
    forms::TTimer* timerLike = nullptr;
    // The control that had the focus when the window was last deactivated.
    HWND lastFocus = nullptr;
    // What the fonts and the picture's place are made from again when the dpi changes.
    std::wstring face;
    BYTE charset = DEFAULT_CHARSET;
    int pictureWidth = 0, pictureHeight = 0;

    // The text's fonts at the scale now. A control never shows a freed font: the old
    // ones go once every control has taken the new.
    void ApplyFonts() {
        auto text = std::make_unique<forms::TFont>(face.c_str(), -scale(11), charset);
        auto link = std::make_unique<forms::TFont>(face.c_str(), -scale(11), charset, true, true);
        for (forms::TControl* c : {static_cast<forms::TControl*>(groupBox1), static_cast<forms::TControl*>(chbOnTop),
                                   static_cast<forms::TControl*>(chbStartup), static_cast<forms::TControl*>(label1),
                                   static_cast<forms::TControl*>(sedFly), static_cast<forms::TControl*>(bOK)})
            c->SetFont(text->Handle());
        lbHomePage->SetFont(link->Handle());
        font = std::move(text);
        linkFont = std::move(link);
    }

    // The window's icons drawn for `dpi`: a size of its own at each scale, not one stretched.
    void ApplyIcons(HWND window, int dpi) {
        HINSTANCE instance = forms::Application->Instance();
        const int small = SmallIconSizeForDpi(dpi), large = LargeIconSizeForDpi(dpi);
        forms::OwnedIcon newSmall(static_cast<HICON>(LoadImageW(instance, L"TRAY", IMAGE_ICON, small, small, 0)));
        forms::OwnedIcon newLarge(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, large, large, 0)));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(newSmall.Handle()));
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(newLarge.Handle()));
        // The window shows the new ones now: the old ones may go.
        smallIcon = std::move(newSmall);
        largeIcon = std::move(newLarge);
    }

    template <typename T>
    T* Add(T* component, const char* name) {
        made.push_back(component);
        component->SetName(name);
        return component;
    }
};

SettingsWindow::SettingsWindow(forms::TForm& form, units::SettingsWindowOwner& owner,
                               const core::ProductProfile& profile)
    : impl_(std::make_unique<Impl>(form, owner, profile)) {}

SettingsWindow::~SettingsWindow() {
    // The controls go while the form's window still exists, last made first, and before
    // the fonts they show.
    for (auto it = impl_->made.rbegin(); it != impl_->made.rend(); ++it) delete *it;
}

void SettingsWindow::CreateParams(DWORD& style, DWORD& exStyle, RECT& bounds) const {
    style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;
    const units::DesignBox& w = impl_->design.window;
    const SIZE client{impl_->scale(w.width), impl_->scale(w.height)};
    // Caption and borders at the dpi the layout is scaled for, the monitor's.
    const SIZE outer = forms::WindowSizeForClient(client, style, exStyle, impl_->scale.dpi);
    bounds = {w.left, w.top, w.left + outer.cx, w.top + outer.cy};
}

void SettingsWindow::Create(HWND window) {
    Impl& m = *impl_;
    const Design& d = m.design;
    const forms::TScale& s = m.scale;
    HINSTANCE instance = forms::Application->Instance();
    m.charset = m.profile.chineseTexts ? GB2312_CHARSET : DEFAULT_CHARSET;
    m.face = forms::CoveringFace(
        L"MS Sans Serif", m.charset,
        {forms::widen(d.groupCaption), forms::widen(d.onTopCaption), forms::widen(d.startupCaption),
         forms::widen(d.labelCaption), forms::widen(d.okCaption), forms::widen(d.linkCaption), L"0123456789"});
    m.ApplyIcons(window, MonitorDpiAt(POINT{d.window.left, d.window.top}));

    // Children are created in z-order, top first, which for tab stops is the tab order.
    // The like button lies on the picture, so it comes before it.
    m.like = m.Add(new forms::TSpeedButton(&m.form, window, s(Bounds(d.like))), d.likeName);
    m.like->SetGlyph(static_cast<HBITMAP>(LoadImageW(instance, L"LIKE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    m.like->OnClick = [this] { bLikeClick(); };
    if (d.picture) {
        m.like->SetCursor(HandCursor());
        forms::TPNGObject png;
        png.LoadFromResourceName(instance, "PICTURE");
        // Sized to its picture.
        m.pictureWidth = png.Width();
        m.pictureHeight = png.Height();
        m.image1 = m.Add(
            new forms::TImage(&m.form, window, s({d.image.left, d.image.top, m.pictureWidth, m.pictureHeight})),
            "Image1");
        m.image1->SetPicture(core::ConvertFrame(png.Image()));
    }

    m.groupBox1 = m.Add(new forms::TGroupBox(&m.form, window, s(Bounds(d.group)), d.groupCaption), "GroupBox1");
    HWND group = m.groupBox1->Handle();
    m.chbOnTop = m.Add(new forms::TCheckBox(&m.form, group, s(Bounds(d.onTop)), d.onTopCaption), "chbOnTop");
    m.chbStartup = m.Add(new forms::TCheckBox(&m.form, group, s(Bounds(d.startup)), d.startupCaption), "chbStartup");
    m.label1 = m.Add(new forms::TLabel(&m.form, group, s(Bounds(d.label)), d.labelCaption), "Label1");
    m.sedFly = m.Add(new forms::TSpinEdit(&m.form, group, s(Bounds(d.count)), m.profile.minCreatures, m.profile.maxCreatures),
                     "sedFly");

    m.bOK = m.Add(new forms::TButton(&m.form, window, s(Bounds(d.ok)), d.okCaption, true, IDOK), "bOK");
    m.bOK->OnClick = [this] { bOKClick(); };

    m.lbHomePage = m.Add(new forms::TLinkLabel(&m.form, window, s(Bounds(d.link)), d.linkCaption), "lbHomePage");
    m.lbHomePage->SetCursor(HandCursor());
    m.lbHomePage->OnClick = [this] { lbHomePageClick(); };

    m.ApplyFonts();

    if (d.picture) {
        m.timerLike = m.Add(new forms::TTimer(&m.form), "TimerLike");
        m.timerLike->SetEnabled(false);
        m.timerLike->SetInterval(units::LikeBob::kIntervalMs);
        m.timerLike->OnTimer = [this] { TimerLikeTimer(); };
    }
    Set(m.values);
}

void SettingsWindow::DpiChanged(int dpi, const RECT& suggested) {
    Impl& m = *impl_;
    if (!m.bOK) return;
    m.ApplyIcons(m.form.Handle(), core::EffectiveDpi(dpi));
    const Design& d = m.design;
    const forms::TScale before = m.scale;
    m.scale = forms::TScale{core::EffectiveDpi(dpi)};
    const forms::TScale& s = m.scale;
    // The like button keeps its place in the bob.
    forms::TBounds like = s(Bounds(d.like));
    like.top += m.like->Top() - before(d.like.top);
    m.like->SetBounds(like);
    if (m.image1) m.image1->SetBounds(s({d.image.left, d.image.top, m.pictureWidth, m.pictureHeight}));
    m.groupBox1->SetBounds(s(Bounds(d.group)));
    m.chbOnTop->SetBounds(s(Bounds(d.onTop)));
    m.chbStartup->SetBounds(s(Bounds(d.startup)));
    m.label1->SetBounds(s(Bounds(d.label)));  // sized to its text again by the new font
    m.sedFly->SetBounds(s(Bounds(d.count)));
    m.bOK->SetBounds(s(Bounds(d.ok)));
    m.lbHomePage->SetBounds(s(Bounds(d.link)));
    m.ApplyFonts();
    m.form.SetBounds(suggested.left, suggested.top, suggested.right - suggested.left, suggested.bottom - suggested.top);
}

core::SettingsControls SettingsWindow::Get() const {
    const Impl& m = *impl_;
    if (!m.sedFly) return m.values;
    return {m.chbStartup->Checked(), m.chbOnTop->Checked(), m.sedFly->Text()};
}

void SettingsWindow::Set(const core::SettingsControls& settings) {
    Impl& m = *impl_;
    m.values = settings;
    if (!m.sedFly) return;
    m.chbStartup->SetChecked(settings.startup);
    m.chbOnTop->SetChecked(settings.onTop);
    m.sedFly->SetValue(core::SpinValue(settings.countText, m.profile.minCreatures));
}

HICON SettingsWindow::TrayIcon() const {
    if (!impl_->trayIcon) {
        const int size = SmallIconSizeForDpi(PrimaryMonitorDpi());
        impl_->trayIcon.Reset(
            static_cast<HICON>(LoadImageW(forms::Application->Instance(), L"TRAY", IMAGE_ICON, size, size, 0)));
    }
    return impl_->trayIcon.Handle();
}

void SettingsWindow::FormShow() {
    impl_->rules.Shown();
    impl_->lastFocus = nullptr;
    SetFocus(impl_->form.Handle());
}

void SettingsWindow::FormHide() {
    impl_->rules.Hidden();
    impl_->lastFocus = nullptr;
}

void SettingsWindow::TimerLikeTimer() { impl_->rules.BobTick(); }

void SettingsWindow::bOKClick() { impl_->rules.OkPressed(); }

void SettingsWindow::lbHomePageClick() { OpenPage(units::SitePage(impl_->profile.homePagePath)); }
void SettingsWindow::bLikeClick() { OpenPage(units::SitePage(impl_->profile.likePagePath)); }

int SettingsWindow::DefaultButtonId() const { return impl_->bOK ? GetDlgCtrlID(impl_->bOK->Handle()) : 0; }

bool SettingsWindow::Activated(WPARAM state) {
    Impl& m = *impl_;
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = GetFocus();
        m.lastFocus = focus && IsChild(m.form.Handle(), focus) ? focus : nullptr;
        return false;
    }
    if (m.lastFocus && IsWindow(m.lastFocus) && m.form.Visible()) {
        SetFocus(m.lastFocus);
        return true;
    }
    return false;
}

bool SettingsWindow::IsDialogKeyMessage(MSG& msg) { return IsDialogMessageW(impl_->form.Handle(), &msg) != 0; }
