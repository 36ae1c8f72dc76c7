#pragma once
#include <X11/Xlib.h>
#include <glib.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/profile.h"
#include "base/random.h"
#include "commands.h"
#include "desktop_control.h"
#include "frame_store.h"
#include "sprite.h"
#include "startup.h"
#include "timer_queue.h"
#include "x_display.h"
#include "x_handles.h"

namespace x11 {

class SpriteWindow;

// The program on X11: the display, the creatures' windows in the order they were made,
// the prepared frames, one timer queue, and the desktop's control side (settings file,
// tray icon, settings window). One GLib main loop runs it all: the X connection and the
// timer queue are one source of it, beside GTK's and GDBus's own.
class Application final : public units::CreaturePlatform,
                          public units::CreatureRoster,
                          public units::StartupShell,
                          public ControlHost {
public:
    // Start settings given on the command line: they replace the stored ones for the
    // creatures made at start of this run, and are not saved.
    struct StartOverrides {
        int count = 0;  // 0: the stored count
        bool notOnTop = false;
    };

    Application(const core::ProductProfile& profile, core::RandomSource& random, StartOverrides overrides,
                std::string configHome);
    ~Application();

    // Start-up, then the main loop until Exit (255) or an end signal or the settings
    // window's close (0); answers the exit code.
    int Run();

    XDisplay& X() { return display_; }
    units::TimerQueue& Timers() { return timers_; }
    const core::ProductProfile& Profile() const { return profile_; }

    // A window asks to go after the event being handled, or now.
    void Release(SpriteWindow* window);
    void Free(SpriteWindow* window);

    // units::CreaturePlatform
    units::SpriteWindow& NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) override;
    const units::Picture& PictureNamed(const std::string& name) override { return frames_.Named(name); }
    units::Point StartPoint() override;
    core::WorkAreaSize WorkArea() override;

    // units::CreatureRoster
    int Count() const override { return static_cast<int>(windows_.size()); }
    units::SpriteWindow* CreatureWindowAt(int index) override;

    // units::StartupShell
    void LoadSettings() override { desktop_->LoadSettings(); }
    void AddTrayIcon() override { desktop_->AddTrayIcon(); }
    int StartCount() override;
    bool OnTop() override;
    void AddCreature(bool onTop) override;
    void ProcessMessages() override;
    bool Terminated() override { return terminated_; }

    // ControlHost
    units::CreatureRoster& Roster() override { return *this; }
    void End(int exitCode) override;

private:
    struct XSource;
    void MakeControlWindow();
    void AddMainLoopSources();
    bool XReady();
    void Turn();
    void DispatchPending();
    void Dispatch(XEvent& event);
    void RunReleases();
    void AnswerCountQuery(long serial);

    const core::ProductProfile& profile_;
    core::RandomSource& random_;
    StartOverrides overrides_;
    bool starting_ = true;
    XDisplay display_;
    units::TimerQueue timers_;
    FrameStore frames_;
    WindowHandle control_;  // hidden; answers the count query
    std::vector<std::unique_ptr<SpriteWindow>> windows_;
    std::unordered_map<Window, SpriteWindow*> byId_;
    std::vector<SpriteWindow*> releases_;
    std::unique_ptr<DesktopControl> desktop_;
    GSource* xSource_ = nullptr;
    std::vector<guint> signalSources_;
    GMainLoop* loop_ = nullptr;
    bool terminated_ = false;
    int exitCode_ = 0;
};

}  // namespace x11
