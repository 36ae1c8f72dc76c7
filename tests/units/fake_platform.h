#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/random.h"
#include "commands.h"
#include "sprite.h"
#include "timer_queue.h"

// A window that does nothing; tests of what walks the roster override Free.
struct InertSpriteWindow : units::SpriteWindow {
    void Show() override {}
    bool Present(const units::Picture&, units::Point) override { return true; }
    void Move(units::Point) override {}
    void Hide() override {}
    bool Visible() const override { return true; }
    void SetOnTop(bool) override {}
    void Release() override {}
    units::TickTimer& Timer() override { throw std::logic_error("an inert window has no timer"); }
};

// A platform that keeps its windows in a list, as an application object keeps its
// components, and writes down every window call: "present 1_1 at 960,540",
// "move 961,540", "hide", "ontop 1", "release", "free". Timers ride on a real
// TimerQueue over a clock the test sets.
class FakePlatform : public units::CreaturePlatform, public units::CreatureRoster {
public:
    struct FakePicture : units::Picture {
        explicit FakePicture(std::string n) : name(std::move(n)) {
            width = 140;
            height = 140;
        }
        std::string name;
    };

    class FakeWindow : public units::SpriteWindow {
    public:
        FakeWindow(FakePlatform& platform, std::unique_ptr<units::SpriteEvents> creature)
            : platform_(platform), creature_(std::move(creature)),
              timer_(platform.timers.Add([this] { creature_->OnTimer(); })) {}

        void Show() override {
            creature_->OnShow();
            visible_ = true;
            log("show");
        }
        bool Present(const units::Picture& picture, units::Point at) override {
            const auto& p = static_cast<const FakePicture&>(picture);
            log("present " + p.name + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
            return !platform_.failPresentations;
        }
        void Move(units::Point at) override { log("move " + std::to_string(at.x) + "," + std::to_string(at.y)); }
        void Hide() override {
            visible_ = false;
            log("hide");
        }
        bool Visible() const override { return visible_; }
        void SetOnTop(bool onTop) override { log(onTop ? "ontop 1" : "ontop 0"); }
        void Release() override {
            log("release");
            platform_.released.push_back(this);
        }
        void Free() override {
            log("free");
            platform_.Remove(this);
        }
        units::TickTimer& Timer() override { return *timer_; }

        units::SpriteEvents& Events() { return *creature_; }
        units::TimerQueue::Timer& QueueTimer() { return *timer_; }

    private:
        void log(const std::string& s) { platform_.log.push_back(s); }

        FakePlatform& platform_;
        std::unique_ptr<units::SpriteEvents> creature_;
        std::unique_ptr<units::TimerQueue::Timer> timer_;
        bool visible_ = false;
    };


    units::SpriteWindow& NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) override {
        if (nameDraw) nameDraw->Random(9999);  // as a platform that names its windows does
        windows.push_back(std::make_unique<FakeWindow>(*this, std::move(creature)));
        entries.push_back(windows.back().get());
        log.push_back("new window");
        return *windows.back();
    }
    const units::Picture& PictureNamed(const std::string& name) override {
        if (name == missingFrame) throw std::runtime_error("no frame " + name);
        auto& p = pictures[name];
        if (!p) p = std::make_unique<FakePicture>(name);
        return *p;
    }
    units::Point StartPoint() override { return start; }
    core::WorkAreaSize WorkArea() override { return area; }

    int Count() const override { return static_cast<int>(entries.size()); }
    units::SpriteWindow* CreatureWindowAt(int index) override { return entries[static_cast<size_t>(index)]; }

    // The entry list also holds something else, as the control window is.
    void AddOtherEntry() { entries.push_back(nullptr); }

    void Remove(FakeWindow* w) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == w) entries.erase(entries.begin() + static_cast<long>(i));
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i].get() == w) {
                auto doomed = std::move(windows[i]);
                windows.erase(windows.begin() + static_cast<long>(i));
                return;
            }
    }

    // Runs the releases asked for while an event was handled, as the event loop does after it.
    void RunReleases() {
        auto pending = std::move(released);
        released.clear();
        for (FakeWindow* w : pending) Remove(w);
    }

    // Advances the clock by the given milliseconds and fires what is due.
    void Advance(int milliseconds) {
        now += static_cast<long long>(milliseconds) * 1000;
        timers.Fire();
    }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    long long now = 0;
    units::TimerQueue timers{[this] { return now; }};
    units::Point start{960, 540};
    core::WorkAreaSize area{1920, 1040};
    bool failPresentations = false;
    std::string missingFrame;
    core::RandomSource* nameDraw = nullptr;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<FakeWindow>> windows;
    std::vector<FakeWindow*> entries;  // null for the entries that are not creatures
    std::vector<FakeWindow*> released;
    std::map<std::string, std::unique_ptr<FakePicture>> pictures;
};
