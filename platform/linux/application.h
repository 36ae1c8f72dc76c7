#pragma once
#include <X11/Xlib.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/profile.h"
#include "base/random.h"
#include "commands.h"
#include "frame_store.h"
#include "sprite.h"
#include "startup.h"
#include "timer_queue.h"
#include "x_display.h"
#include "x_handles.h"

namespace x11 {

class SpriteWindow;

// The program on X11: the display, the creatures' windows in the order they were made,
// the prepared frames, one timer queue and one event loop for all of them.
class Application final : public units::CreaturePlatform,
                          public units::CreatureRoster,
                          public units::StartupShell {
public:
    // The settings start-up uses until the settings file exists.
    struct StartSettings {
        int count;
        bool onTop;
    };

    Application(const core::ProductProfile& profile, core::RandomSource& random, StartSettings settings);
    ~Application();

    // Start-up, then the event loop until SIGINT, SIGTERM or SIGHUP; answers the exit code.
    int Run();
    void Terminate() { terminated_ = true; }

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
    void LoadSettings() override {}  // the settings file comes with the tray; defaults until then
    void AddTrayIcon() override {}   // no tray yet on this platform
    int StartCount() override { return settings_.count; }
    bool OnTop() override { return settings_.onTop; }
    void AddCreature(bool onTop) override;
    void ProcessMessages() override;
    bool Terminated() override { return terminated_; }

private:
    void MakeControlWindow();
    void DispatchPending();
    void Dispatch(XEvent& event);
    void RunReleases();
    void Wait();
    void AnswerCountQuery(long serial);

    const core::ProductProfile& profile_;
    core::RandomSource& random_;
    StartSettings settings_;
    XDisplay display_;
    units::TimerQueue timers_;
    FrameStore frames_;
    WindowHandle control_;  // hidden; answers the count query
    std::vector<std::unique_ptr<SpriteWindow>> windows_;
    std::unordered_map<Window, SpriteWindow*> byId_;
    std::vector<SpriteWindow*> releases_;
    int signalFd_ = -1;
    bool terminated_ = false;
};

}  // namespace x11
