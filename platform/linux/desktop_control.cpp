/*
 * Joins the settings window, the tray icon and the host that owns the creatures. The constructor
 * builds the window from embedded art; LoadSettings fills it from the settings file, the tray
 * icon's commands go through Run, and Close and Exit save the window's settings before asking the
 * host to end. Errors go through Report, to standard error and to a dialog that blocks nothing.
 */
#include "desktop_control.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "embedded_frames.h"
#include "settings_file.h"

namespace x11 {

namespace {

std::vector<std::uint8_t> Bytes(const EmbeddedFrame& art) { return {art.begin, art.end}; }

// Every embedded item with this name, in table order, copied out; items without a name are
// skipped.
std::vector<std::vector<std::uint8_t>> ArtNamed(const char* name) {
    std::vector<std::vector<std::uint8_t>> found;
    for (std::size_t i = 0; i < kEmbeddedArtCount; ++i)
        if (kEmbeddedArt[i].name && std::string(kEmbeddedArt[i].name) == name) found.push_back(Bytes(kEmbeddedArt[i]));
    return found;
}

linux_settings::SettingsArt WindowArt() {
    linux_settings::SettingsArt art;
    auto pictures = ArtNamed("picture");
    // The picture may be missing and the icons may be none, but a missing like glyph makes the
    // constructor throw.
    if (!pictures.empty()) art.picturePng = std::move(pictures.front());
    auto likes = ArtNamed("like");
    if (likes.empty()) throw std::runtime_error("The program has no like glyph");
    art.likePng = std::move(likes.front());
    art.iconPngs = ArtNamed("icon");
    return art;
}

}  // namespace

std::string OwnExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) throw std::runtime_error("Cannot find the program's own path (/proc/self/exe)");
        // readlink adds no terminating zero and silently cuts a long target, so a result that
        // fills the buffer may be cut: the buffer doubles, 4096 to 8192 and so on, until the
        // result is shorter.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

DesktopControl::DesktopControl(const core::ProductProfile& profile, ControlHost& host, std::string configHome,
                               std::string exePath)
    : profile_(profile), host_(host), configHome_(std::move(configHome)), exePath_(std::move(exePath)) {
    linux_settings::SettingsWindow::Options options;
    options.closeRequested = [this] { Close(); };
    window_ = std::make_unique<linux_settings::SettingsWindow>(profile_, WindowArt(),
                                                                  static_cast<units::SettingsWindowOwner&>(*this),
                                                                  std::move(options));
}

DesktopControl::~DesktopControl() = default;

void DesktopControl::LoadSettings() {
    // The file is only read, so its CloseKey in the destructor has nothing to save.
    linux_config::SettingsFile file(profile_, configHome_);
    core::SettingsControls settings = window_->Get();
    linux_config::LoadSettings(file, profile_, settings, [this](const std::string& error) { Report(error); });
    window_->Set(settings);
}

void DesktopControl::AddTrayIcon() {
    linux_tray::TrayIcon::Options options;
    options.run = [this](units::TrayCommand command) { Run(command); };
    tray_ = std::make_unique<linux_tray::TrayIcon>(profile_, linux_tray::DecodeIconPngs(ArtNamed("icon")),
                                                   std::move(options));
}

void DesktopControl::Run(units::TrayCommand command) {
    using units::TrayCommand;
    switch (command) {
    case TrayCommand::Settings: window_->Show(); break;
    case TrayCommand::AddOne: host_.AddCreature(units::MenuAddOnTop(profile_, Settings().onTop)); break;
    case TrayCommand::AddFive:
        // One AddCreature call per creature, kAddSeveral times, each with the current on-top
        // choice.
        for (int i = 0; i < units::kAddSeveral; ++i) host_.AddCreature(units::MenuAddOnTop(profile_, Settings().onTop));
        break;
    case TrayCommand::CloseAll: units::CloseAll(host_.Roster()); break;
    case TrayCommand::About:
        // The answer is not examined: without a browser nothing is shown.
        g_app_info_launch_default_for_uri(linux_settings::SitePage(profile_.homePagePath).c_str(), nullptr, nullptr);
        break;
    case TrayCommand::Exit: Exit(); break;
    }
}

void DesktopControl::ApplyOnTop(bool onTop) { units::ApplyOnTop(host_.Roster(), onTop); }

bool DesktopControl::WithdrawAndSave() {
    // This may run from the tray icon's own command: it is only withdrawn here, and
    // goes with the control side.
    if (tray_) tray_->Withdraw();
    try {
        linux_config::SettingsFile file(profile_, configHome_);
        core::SaveSettings(file, profile_, window_->Get(), exePath_);
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        // The user keeps a way to control and to end the program.
        AddTrayIcon();
        return false;
    }
}

void DesktopControl::Close() {
    // The host ends only after a successful save; on failure the program keeps running with its
    // tray icon back.
    if (WithdrawAndSave()) host_.End(0);
}

void DesktopControl::Exit() {
    // 255, not 0, on purpose: scripts tell the user's Exit from an end signal by it.
    if (WithdrawAndSave()) host_.End(255);
}

void DesktopControl::Report(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", g_get_prgname(), message.c_str());
    // Flushed at once so the message is out even if the program ends soon after.
    std::fflush(stderr);
    // Also where a desktop's user sees it; it waits for nothing.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), profile_.applicationTitle);
    gtk_dialog_add_button(GTK_DIALOG(dialog), profile_.okCaption, GTK_RESPONSE_OK);
    // The response signal destroys the dialog, whichever button or close action gave it.
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    // Shown without a dialog loop, so the caller returns at once.
    gtk_widget_show(dialog);
}

}  // namespace x11
