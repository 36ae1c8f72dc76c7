#pragma once
// platform/linux/settings_window: the settings window in GTK 3. Includes core/, units/
// (its design and rules) and GTK; nothing of platform/x11 or app/.
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/profile.h"
#include "settings/settings.h"
#include "settings_design.h"
#include "settings_window_rules.h"

namespace linux_settings_window {

// The pictures the window shows, as PNG files held in memory.
struct SettingsArt {
    std::vector<std::uint8_t> picturePng;  // Zorvane's 128 x 175 picture; empty for Quellum
    std::vector<std::uint8_t> likePng;     // the 49 x 23 like glyph with alpha
    std::vector<std::vector<std::uint8_t>> iconPngs;  // the window's icon, at any sizes
};

// The settings window in GTK 3: the Windows window's controls, captions, picture, like
// button and link, in the same places relative to each other and in the desktop's
// theme. Its three setting controls are the settings' home while the program runs
// (Get/Set); it saves nothing itself. OK applies the on-top choice through the owner
// and hides the window; Zorvane's like button bobs while the window is shown. The
// window manager's close asks the program to close (closeRequested) and does not close
// the window itself. Needs GTK initialised and the GLib main loop running.
class SettingsWindow final : private units::SettingsWindowView {
public:
    struct Options {
        std::function<void()> closeRequested;
        // Opens a web page; the desktop's default browser when not set.
        std::function<void(const std::string& uri)> openUri;
    };

    SettingsWindow(const core::ProductProfile& profile, const SettingsArt& art, units::SettingsWindowOwner& owner,
                   Options options = {});
    ~SettingsWindow();
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    // Shows the window, or only brings it to the front when it is already shown.
    void Show();
    void Hide();
    bool Visible() const;
    // A line under the controls, for what the user must know to find the window again.
    void ShowNote(const std::string& text);

    core::SettingsControls Get() const;
    void Set(const core::SettingsControls& settings);

    GtkWindow* Window() const { return GTK_WINDOW(window_); }

private:
    // units::SettingsWindowView
    int LikeTop() const override { return likeTop_; }
    void SetLikeTop(int top) override;
    void SetBobTimer(bool running) override;
    bool OnTopChecked() const override;
    void HideWindow() override { Hide(); }

    void Build(const SettingsArt& art);
    void PlaceOnScreen();
    GtkWidget* BuildGroup();
    void Open(const char* path);

    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static void OnHide(GtkWidget*, gpointer self);
    static gint OnSpinInput(GtkSpinButton* spin, gdouble* value, gpointer self);
    static gboolean OnLink(GtkLabel*, gchar* uri, gpointer self);
    static gboolean OnBobTimer(gpointer self);

    const core::ProductProfile& profile_;
    const units::SettingsDesign& design_;
    Options options_;
    units::SettingsWindowRules rules_;
    GtkWidget* window_ = nullptr;
    GtkWidget* like_ = nullptr;
    GtkWidget* onTop_ = nullptr;
    GtkWidget* startup_ = nullptr;
    GtkWidget* count_ = nullptr;
    GtkWidget* ok_ = nullptr;
    GtkWidget* note_ = nullptr;
    int likeTop_;
    guint bobTimer_ = 0;
    bool placed_ = false;
};

}  // namespace linux_settings_window
