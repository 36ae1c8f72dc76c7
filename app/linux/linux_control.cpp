/*
 * Runs the program's control side on Linux. The settings window holds the settings, and the tray
 * icon, the running copy's commands, end signals and the session manager all feed one
 * ControlSequence. Run loads the settings and makes the start creatures, then starts the session
 * client and spins the main loop until End quits it. DisplayLost takes the forced path instead.
 * The settings file is read once into the window's controls, and each save writes back what those
 * controls hold then.
 */
#include "linux_control.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "embedded_frames.h"
#include "settings_file.h"
#include "x11_creature_platform.h"

namespace linux_app {

namespace {

std::vector<std::uint8_t> Bytes(const x11::EmbeddedFrame& art) { return {art.begin, art.end}; }

// Every embedded entry with this exact name is kept, in table order. Entries without a name are
// skipped. No match gives an empty list.
std::vector<std::vector<std::uint8_t>> ArtNamed(const char* name) {
    std::vector<std::vector<std::uint8_t>> found;
    for (std::size_t i = 0; i < x11::kEmbeddedArtCount; ++i)
        if (x11::kEmbeddedArt[i].name && std::string(x11::kEmbeddedArt[i].name) == name)
            found.push_back(Bytes(x11::kEmbeddedArt[i]));
    return found;
}

// The picture is optional and the icons may be none, but a missing like glyph throws, and the
// constructor with it.
linux_settings_window::SettingsArt WindowArt() {
    linux_settings_window::SettingsArt art;
    auto pictures = ArtNamed("picture");
    if (!pictures.empty()) art.picturePng = std::move(pictures.front());
    auto likes = ArtNamed("like");
    if (likes.empty()) throw std::runtime_error("The program has no like glyph");
    art.likePng = std::move(likes.front());
    art.iconPngs = ArtNamed("icon");
    return art;
}

}  // namespace

// The language follows profile.chineseTexts, and both texts put the program's name into the middle
// of the sentence.
std::string NoTrayNote(const core::ProductProfile& profile) {
    // 桌面上没有托盘可显示图标。再次启动 Quellum 即可打开此窗口。
    if (profile.chineseTexts)
        return std::string("\xE6\xA1\x8C\xE9\x9D\xA2\xE4\xB8\x8A\xE6\xB2\xA1\xE6\x9C\x89\xE6\x89\x98\xE7\x9B\x98\xE5"
                           "\x8F\xAF\xE6\x98\xBE\xE7\xA4\xBA\xE5\x9B\xBE\xE6\xA0\x87\xE3\x80\x82\xE5\x86\x8D\xE6\xAC\xA1"
                           "\xE5\x90\xAF\xE5\x8A\xA8 ") +
               profile.programName +
               " \xE5\x8D\xB3\xE5\x8F\xAF\xE6\x89\x93\xE5\xBC\x80\xE6\xAD\xA4\xE7\xAA\x97\xE5\x8F\xA3\xE3\x80\x82";
    return std::string("This desktop has no tray to show the icon in. Start ") + profile.programName +
           " again to open this window.";
}

// readlink does not end its result with a NUL and cuts it at the buffer's size. A result that
// fills the buffer may be cut short, so the buffer doubles, 4096 to 8192 and so on, until the path
// fits with room left.
std::string OwnExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) throw std::runtime_error("Cannot find the program's own path (/proc/self/exe)");
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

// The sequence is built with this object before window_ exists, as members are initialised in
// their declaration order.
DesktopControl::DesktopControl(const core::ProductProfile& profile, x11::Creatures& creatures, MainLoop& loop,
                               linux_session::RunningCopy& copy, StartOverrides overrides, std::string configHome,
                               std::string exePath)
    : profile_(profile),
      creatures_(creatures),
      loop_(loop),
      copy_(copy),
      overrides_(overrides),
      configHome_(std::move(configHome)),
      exePath_(std::move(exePath)),
      sequence_(profile, *this) {
    linux_settings_window::SettingsWindow::Options options;
    options.closeRequested = [this] { sequence_.Close(); };
    window_ = std::make_unique<linux_settings_window::SettingsWindow>(
        profile_, WindowArt(), static_cast<units::SettingsWindowOwner&>(*this), std::move(options));
    // Both hooks lead to the same close as the settings window. The destructor empties them, so no
    // callback reaches a destroyed control.
    loop_.OnEndSignal = [this] { sequence_.Close(); };
    copy_.Listen([this](units::TrayCommand command) { sequence_.Run(command); });
}

DesktopControl::~DesktopControl() {
    copy_.Listen(nullptr);
    loop_.OnEndSignal = nullptr;
}

int DesktopControl::Run() {
    units::LoadSettingsAndStart(*this);
    // From here on OnTop ignores the command-line notOnTop override, so creatures added later
    // follow the stored setting.
    starting_ = false;
    // A launcher's command is run only if the start did not already end the program.
    if (overrides_.command && !loop_.Quitting()) sequence_.Run(*overrides_.command);
    // Connected once started: a save asked for then has the settings read.
    linux_session::SessionEndEvents events;
    events.queryEnd = [this] { return sequence_.CloseQuery(); };
    events.end = [this] { sequence_.Close(); };
    events.cancelled = [this] { sequence_.SessionGoesOn(); };
    // The desktop's session manager on the bus when there is one: it may speak XSMP as
    // well, and one client of it is enough.
    busSessionManager_ = std::make_unique<linux_session::DBusSessionClient>(core::LowerCaseName(profile_), events);
    // XSMP is tried only when no session manager registered this client over the bus.
    if (!busSessionManager_->Registered())
        sessionManager_ = std::make_unique<linux_session::XsmpClient>(exePath_, std::move(events));
    loop_.Run();
    // Both session clients go once the loop returns, before any later teardown could answer one of
    // their questions.
    sessionManager_.reset();
    busSessionManager_.reset();
    return exitCode_;
}

// The file's values are loaded over the controls' current values, each unreadable one reported
// through Report, then written back. loaded_ allows a later forced save.
void DesktopControl::LoadSettings() {
    linux_config::SettingsFile file(profile_, configHome_);
    core::SettingsControls settings = window_->Get();
    linux_config::LoadSettings(file, profile_, settings, [this](const std::string& error) { Report(error); });
    window_->Set(settings);
    loaded_ = true;
}

int DesktopControl::DisplayLost() {
    // A save before the file was read would put the defaults over the user's settings.
    if (!loaded_) return 1;
    displayLost_ = true;
    // The answer is the exit code as it stands after the forced end has run.
    sequence_.ForcedEnd();
    return exitCode_;
}

void DesktopControl::AddTrayIcon() {
    linux_tray::TrayIcon::Options options;
    options.run = [this](units::TrayCommand command) { sequence_.Run(command); };
    options.report = [this](const std::string& message) { NoTray(message); };
    // Menu commands go through the same sequence as the running copy's commands. A tray that
    // cannot be shown goes to NoTray.
    tray_ = std::make_unique<linux_tray::TrayIcon>(profile_, linux_tray::DecodeIconPngs(ArtNamed("icon")),
                                                   std::move(options));
}

int DesktopControl::StartCount() {
    // A positive command-line count wins; otherwise the count comes from the profile and the
    // current controls.
    if (overrides_.count > 0) return overrides_.count;
    return units::StartCount(profile_, Settings());
}

bool DesktopControl::OnTop() {
    // The override holds only while starting_ is true, which is during LoadSettingsAndStart.
    if (starting_ && overrides_.notOnTop) return false;
    return Settings().onTop;
}

void DesktopControl::AddCreature(bool onTop) { creatures_.Add(onTop); }

units::CreatureRoster& DesktopControl::Roster() { return creatures_; }

void DesktopControl::ApplyOnTop(bool onTop) { units::ApplyOnTop(creatures_, onTop); }

void DesktopControl::OpenPage(const std::string& url) {
    // GIO opens the link with the desktop's default handler, and any failure is ignored.
    g_app_info_launch_default_for_uri(url.c_str(), nullptr, nullptr);
}

// This may run from the tray icon's own command: it is only withdrawn here, and goes
// with the control side.
void DesktopControl::WithdrawTrayIcon() {
    if (!tray_) return;
    // With the display gone the icon is abandoned rather than withdrawn, since nothing can reach
    // the display any more.
    if (displayLost_)
        tray_->Abandon();
    else
        tray_->Withdraw();
}

void DesktopControl::SaveSettings() {
    linux_config::SettingsFile file(profile_, configHome_);
    // The values saved are the controls' values at this moment. exePath_ goes along for the
    // autostart entry.
    core::SaveSettings(file, profile_, window_->Get(), exePath_);
}

void DesktopControl::End(int exitCode) {
    // Run returns this value once the loop has stopped.
    exitCode_ = exitCode;
    loop_.Quit();
}

// Nowhere to show the icon (a desktop without any tray): the settings window is the
// only door left, and it says how to open it again. Without a session bus a later start
// cannot reach this copy, so the line would not hold: stderr alone says it then.
void DesktopControl::NoTray(const std::string& message) {
    // Reachable is false when a later start cannot hand its commands to this copy.
    if (!copy_.Reachable()) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    std::fprintf(stderr, "%s; starting it again opens its settings window\n", message.c_str());
    std::fflush(stderr);
    window_->ShowNote(NoTrayNote(profile_));
    window_->Show();
}

void DesktopControl::Report(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", g_get_prgname(), message.c_str());
    std::fflush(stderr);
    // With the display gone only stderr is written, since a dialog needs the display.
    if (displayLost_) return;
    // Also where a desktop's user sees it; it waits for nothing.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), profile_.applicationTitle);
    gtk_dialog_add_button(GTK_DIALOG(dialog), profile_.okCaption, GTK_RESPONSE_OK);
    // Any response, the OK button included, destroys the dialog, so nothing waits on it.
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(dialog);
}

}  // namespace linux_app
