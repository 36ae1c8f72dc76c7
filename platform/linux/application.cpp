#include "application.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <glib-unix.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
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

}  // namespace

// The main loop's source for the creatures: the X connection and the timer queue. Ready
// when X events wait (read or still queued in Xlib) or the next timer is due, which is
// its ready time, on the clock the queue reads (CLOCK_MONOTONIC, as GLib's).
struct Application::XSource {
    GSource base;
    Application* application;
    gpointer fd;

    static gboolean Prepare(GSource* source, gint* timeout) {
        auto* self = reinterpret_cast<XSource*>(source);
        *timeout = -1;
        if (self->application->XReady()) return TRUE;
        const auto due = self->application->timers_.NextDue();
        g_source_set_ready_time(source, due ? static_cast<gint64>(*due) : -1);
        return FALSE;
    }
    static gboolean Check(GSource* source) {
        auto* self = reinterpret_cast<XSource*>(source);
        return (g_source_query_unix_fd(source, self->fd) & G_IO_IN) != 0 ||
               XEventsQueued(self->application->display_.get(), QueuedAlready) > 0;
    }
    static gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
        reinterpret_cast<XSource*>(source)->application->Turn();
        return G_SOURCE_CONTINUE;
    }
};

Application::Application(const core::ProductProfile& profile, core::RandomSource& random, StartOverrides overrides,
                         std::string configHome)
    : profile_(profile),
      random_(random),
      overrides_(overrides),
      timers_(MonotonicMicroseconds, kTimerGrid),
      frames_(display_) {
    display_.OnRestack = [this] {
        for (auto& w : windows_) w->KeepOnTop();
    };
    display_.OnCompositorChange = [this] {
        for (auto& w : windows_) w->ReapplyShape();
    };
    MakeControlWindow();
    desktop_ = std::make_unique<DesktopControl>(profile_, *this, std::move(configHome), OwnExecutablePath());
    AddMainLoopSources();
}

Application::~Application() {
    for (guint id : signalSources_) g_source_remove(id);
    if (xSource_) {
        g_source_destroy(xSource_);
        g_source_unref(xSource_);
    }
    // The tray icon and the settings window before the creatures they command.
    desktop_.reset();
    windows_.clear();  // every creature's window before the display goes
    if (loop_) g_main_loop_unref(loop_);
}

void Application::AddMainLoopSources() {
    static GSourceFuncs funcs = {XSource::Prepare, XSource::Check, XSource::Dispatch, nullptr, nullptr, nullptr};
    xSource_ = g_source_new(&funcs, sizeof(XSource));
    auto* x = reinterpret_cast<XSource*>(xSource_);
    x->application = this;
    x->fd = g_source_add_unix_fd(xSource_, ConnectionNumber(display_.get()), G_IO_IN);
    g_source_set_name(xSource_, "creatures");
    g_source_attach(xSource_, nullptr);
    // Log-out, kill and Ctrl-C: the close query, then the end with 0.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        signalSources_.push_back(g_unix_signal_add(
            signal,
            [](gpointer self) -> gboolean {
                static_cast<Application*>(self)->desktop_->Close();
                return G_SOURCE_CONTINUE;
            },
            this));
}

// Sends what waits, then tells whether X events wait in Xlib's queue.
bool Application::XReady() {
    Display* d = display_.get();
    XFlush(d);
    return XEventsQueued(d, QueuedAlready) > 0;
}

void Application::MakeControlWindow() {
    Display* d = display_.get();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    control_ = WindowHandle(d, XCreateWindow(d, display_.Root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                             CWOverrideRedirect, &attributes));
    display_.NameWindow(control_.get(), profile_.programName, profile_.controlCaption);
}

units::SpriteWindow& Application::NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) {
    auto window = std::make_unique<SpriteWindow>(*this, std::move(creature), profile_.mouseMovePauses);
    SpriteWindow& w = *window;
    byId_[w.Id()] = &w;
    windows_.push_back(std::move(window));
    return w;
}

units::Point Application::StartPoint() {
    // The monitor's centre, in the work area's coordinates that the flight uses.
    const Rect m = display_.PrimaryMonitor(), a = display_.WorkArea();
    return {m.x + m.width / 2 - a.x, m.y + m.height / 2 - a.y};
}

core::WorkAreaSize Application::WorkArea() {
    const Rect a = display_.WorkArea();
    return {a.width, a.height};
}

units::SpriteWindow* Application::CreatureWindowAt(int index) { return windows_[static_cast<std::size_t>(index)].get(); }

void Application::AddCreature(bool onTop) { units::Creature::Add(*this, profile_, random_, onTop); }

int Application::StartCount() {
    if (overrides_.count > 0) return overrides_.count;
    return core::SpinValue(desktop_->Settings().countText, profile_.minCreatures);
}

bool Application::OnTop() {
    if (starting_ && overrides_.notOnTop) return false;
    return desktop_->Settings().onTop;
}

void Application::End(int exitCode) {
    exitCode_ = exitCode;
    terminated_ = true;
    if (loop_) g_main_loop_quit(loop_);
}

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

// One turn of the creatures' source: the X events, then the due timers.
void Application::Turn() {
    DispatchPending();
    timers_.Fire();
    RunReleases();
    XFlush(display_.get());
}

// During start-up, between creatures: the creatures' turn and whatever else of the main
// loop is ready (a command, an end signal, GTK's drawing), without waiting.
void Application::ProcessMessages() {
    Turn();
    for (int i = 0; i < 100 && !terminated_ && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

int Application::Run() {
    units::LoadSettingsAndStart(*this);
    starting_ = false;
    if (!terminated_) {
        loop_ = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(loop_);
    }
    return exitCode_;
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
