/*
 * Drives the creatures from a GLib main loop through one custom source. The source is ready when X
 * events are waiting or the creatures' next timer is due, and each dispatch runs one Turn. SIGINT,
 * SIGTERM and SIGHUP each call OnEndSignal. Quit sets quitting_ before stopping the loop, so a Run
 * after Quit returns at once. ProcessPending lets start-up code turn the loop without blocking.
 */
#include "linux_main_loop.h"

#include <glib-unix.h>
#include <signal.h>

#include "x11_creature_platform.h"

namespace linux_app {

// Ready when X events wait (read or still queued in Xlib) or the next timer is due,
// which is its ready time, on the clock the queue reads (CLOCK_MONOTONIC, as GLib's).
struct MainLoop::CreatureSource {
    GSource base;
    x11::Creatures* creatures;
    gpointer fd;

    static gboolean Prepare(GSource* source, gint* timeout) {
        auto* self = reinterpret_cast<CreatureSource*>(source);
        *timeout = -1;
        // Events that Xlib has already read from the socket leave the fd quiet, so they must make
        // the source ready here or they would wait for the next packet.
        if (self->creatures->EventsWaiting()) return TRUE;
        const auto due = self->creatures->NextDue();
        // With no timer due, -1 clears the ready time, and only the fd can then wake the source.
        g_source_set_ready_time(source, due ? static_cast<gint64>(*due) : -1);
        return FALSE;
    }
    static gboolean Check(GSource* source) {
        auto* self = reinterpret_cast<CreatureSource*>(source);
        return (g_source_query_unix_fd(source, self->fd) & G_IO_IN) != 0 ||
               XEventsQueued(self->creatures->X().get(), QueuedAlready) > 0;
    }
    static gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
        reinterpret_cast<CreatureSource*>(source)->creatures->Turn();
        return G_SOURCE_CONTINUE;
    }
};

MainLoop::MainLoop(x11::Creatures& creatures) : creatures_(creatures), loop_(g_main_loop_new(nullptr, FALSE)) {
    static GSourceFuncs funcs = {CreatureSource::Prepare, CreatureSource::Check, CreatureSource::Dispatch,
                                 nullptr, nullptr, nullptr};
    // GLib allocates the whole struct with GSource first, which is what makes the casts to
    // CreatureSource valid.
    creatureSource_ = g_source_new(&funcs, sizeof(CreatureSource));
    auto* source = reinterpret_cast<CreatureSource*>(creatureSource_);
    source->creatures = &creatures_;
    // The fd tag is kept so Check can read this fd's poll result.
    source->fd = g_source_add_unix_fd(creatureSource_, ConnectionNumber(creatures_.X().get()), G_IO_IN);
    g_source_set_name(creatureSource_, "creatures");
    g_source_attach(creatureSource_, nullptr);
    // Each signal gets its own source, and G_SOURCE_CONTINUE keeps it, so every later signal calls
    // OnEndSignal again.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        signalSources_.push_back(g_unix_signal_add(
            signal,
            [](gpointer self) -> gboolean {
                auto* loop = static_cast<MainLoop*>(self);
                if (loop->OnEndSignal) loop->OnEndSignal();
                return G_SOURCE_CONTINUE;
            },
            this));
}

MainLoop::~MainLoop() {
    // Signal sources go first, so no end signal calls into a loop that is being torn down.
    for (guint id : signalSources_) g_source_remove(id);
    g_source_destroy(creatureSource_);
    g_source_unref(creatureSource_);
    g_main_loop_unref(loop_);
}

void MainLoop::Run() {
    if (!quitting_) g_main_loop_run(loop_);
}

void MainLoop::Quit() {
    quitting_ = true;
    g_main_loop_quit(loop_);
}

void MainLoop::ProcessPending() {
    creatures_.Turn();
    // At most 100 non-blocking iterations run. The loop stops early when nothing was dispatched or
    // a quit was asked, so the call ends even while sources keep becoming ready.
    for (int i = 0; i < 100 && !quitting_ && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

}  // namespace linux_app
