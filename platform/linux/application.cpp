#include "application.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "creature.h"
#include "sprite_window.h"

namespace x11 {

namespace {

// Creatures' ticks come on a 10 ms grid, the flights' own step: every flying creature
// ticks in the same round, and the program, the X server and a compositor wake once a
// step for all of them rather than once for each creature's phase.
constexpr long long kTimerGrid = 10000;

long long MonotonicMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The signals that end the program arrive on a descriptor the event loop watches.
int BlockEndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) throw std::runtime_error("Cannot block the end signals");
    const int fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) throw std::runtime_error(std::string("signalfd: ") + std::strerror(errno));
    return fd;
}

}  // namespace

Application::Application(const core::ProductProfile& profile, core::RandomSource& random, StartSettings settings)
    : profile_(profile),
      random_(random),
      settings_(settings),
      timers_(MonotonicMicroseconds, kTimerGrid),
      frames_(display_) {
    display_.OnRestack = [this] {
        for (auto& w : windows_) w->KeepOnTop();
    };
    display_.OnCompositorChange = [this] {
        for (auto& w : windows_) w->ReapplyShape();
    };
    MakeControlWindow();
    signalFd_ = BlockEndSignals();
}

Application::~Application() {
    windows_.clear();  // every creature's window before the display goes
    if (signalFd_ >= 0) close(signalFd_);
}

void Application::MakeControlWindow() {
    Display* d = display_.get();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    control_ = WindowHandle(d, XCreateWindow(d, display_.Root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                             CWOverrideRedirect, &attributes));
    const std::string program = profile_.programName;
    std::string instance = program;
    for (char& c : instance) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    XClassHint classHint{instance.data(), const_cast<char*>(program.c_str())};
    XSetClassHint(d, control_.get(), &classHint);
    XStoreName(d, control_.get(), profile_.controlCaption);
    const long pid = getpid();
    XChangeProperty(d, control_.get(), display_.Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

units::SpriteWindow& Application::NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) {
    auto window = std::make_unique<SpriteWindow>(*this, std::move(creature), profile_.mouseMovePauses);
    SpriteWindow& w = *window;
    byId_[w.Id()] = &w;
    windows_.push_back(std::move(window));
    return w;
}

units::Point Application::StartPoint() {
    const Rect m = display_.PrimaryMonitor();
    return {m.x + m.width / 2, m.y + m.height / 2};
}

core::WorkAreaSize Application::WorkArea() {
    const Rect a = display_.WorkArea();
    return {a.width, a.height};
}

units::SpriteWindow* Application::CreatureWindowAt(int index) { return windows_[static_cast<std::size_t>(index)].get(); }

void Application::AddCreature(bool onTop) { units::Creature::Add(*this, profile_, random_, onTop); }

void Application::Release(SpriteWindow* window) {
    if (std::find(releases_.begin(), releases_.end(), window) == releases_.end()) releases_.push_back(window);
}

void Application::Free(SpriteWindow* window) {
    releases_.erase(std::remove(releases_.begin(), releases_.end(), window), releases_.end());
    byId_.erase(window->Id());
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it != windows_.end()) windows_.erase(it);
}

void Application::RunReleases() {
    while (!releases_.empty()) Free(releases_.back());
}

void Application::Dispatch(XEvent& event) {
    if (display_.HandleEvent(event)) return;
    if (event.type == ClientMessage && event.xclient.window == control_.get() &&
        event.xclient.message_type == display_.Intern("_COMPANION_QUERY")) {
        AnswerCountQuery(event.xclient.data.l[0]);
        return;
    }
    auto it = byId_.find(event.xany.window);
    if (it != byId_.end()) it->second->HandleEvent(event);
}

void Application::DispatchPending() {
    Display* d = display_.get();
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        Dispatch(event);
        RunReleases();  // a window released by its own event goes once that is handled
    }
}

void Application::ProcessMessages() {
    DispatchPending();
    timers_.Fire();
    RunReleases();
    XFlush(display_.get());
}

// Sleeps until an X event, an end signal or the next timer is due.
void Application::Wait() {
    Display* d = display_.get();
    XFlush(d);
    if (XEventsQueued(d, QueuedAlready) > 0) return;
    timespec timeout{};
    timespec* wait = nullptr;
    if (auto due = timers_.NextDue()) {
        const long long left = std::max(0LL, *due - timers_.Now());
        timeout.tv_sec = static_cast<time_t>(left / 1000000);
        timeout.tv_nsec = static_cast<long>(left % 1000000) * 1000;
        wait = &timeout;
    }
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {signalFd_, POLLIN, 0}};
    if (ppoll(fds, 2, wait, nullptr) < 0 && errno != EINTR)
        throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    if (fds[1].revents & POLLIN) {
        signalfd_siginfo info;
        while (read(signalFd_, &info, sizeof info) == sizeof info) {}
        terminated_ = true;
    }
}

int Application::Run() {
    units::LoadSettingsAndStart(*this);
    while (!terminated_) {
        DispatchPending();
        timers_.Fire();
        RunReleases();
        if (!terminated_) Wait();
    }
    return 0;
}

// The answer goes into properties the asker reads: on the control window the program's
// counts, on each creature's window its own; the serial comes first so the asker knows
// the answer is fresh.
void Application::AnswerCountQuery(long serial) {
    Display* d = display_.get();
    long visible = 0;
    for (const auto& w : windows_) visible += w->Visible() ? 1 : 0;
    const long counts[] = {serial,
                           units::Creature::LiveCount(),
                           static_cast<long>(windows_.size()),
                           visible,
                           static_cast<long>(units::Creature::AllTicks()),
                           static_cast<long>(units::Creature::AllPresentations()),
                           static_cast<long>(frames_.Count()),
                           static_cast<long>(timers_.Count())};
    const Atom creatureAtom = display_.Intern("_COMPANION_CREATURE");
    for (const auto& w : windows_) {
        auto& creature = static_cast<units::Creature&>(w->Creature());
        const long own[] = {serial, static_cast<long>(creature.Ticks()), static_cast<long>(creature.Presentations()),
                            static_cast<long>(creature.TicksAtMouseMove()),
                            static_cast<long>(creature.PresentationsAtMouseMove())};
        XChangeProperty(d, w->Id(), creatureAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(own), 5);
    }
    // Last, so that the creatures' answers are in place once this one is.
    XChangeProperty(d, control_.get(), display_.Intern("_COMPANION_COUNTS"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(counts), 8);
    XFlush(d);
}

}  // namespace x11
