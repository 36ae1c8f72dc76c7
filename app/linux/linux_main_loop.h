#pragma once
#include <glib.h>

#include <functional>
#include <vector>

namespace x11 {
class Creatures;
}

namespace linux_app {

// The program's one GLib main loop: the creatures' X connection and timer queue are one
// source of it, beside GTK's and GDBus's own; log-out, kill and Ctrl-C reach it as the
// end signals SIGHUP, SIGTERM and SIGINT.
class MainLoop {
public:
    explicit MainLoop(x11::Creatures& creatures);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Runs until Quit; returns at once when Quit came first.
    void Run();
    void Quit();
    bool Quitting() const { return quitting_; }
    // The creatures' turn and whatever else of the loop is ready (a command, an end
    // signal, GTK's drawing), without waiting: start-up runs it between creatures.
    void ProcessPending();

    // An end signal came.
    std::function<void()> OnEndSignal;

private:
    struct CreatureSource;

    x11::Creatures& creatures_;
    GMainLoop* loop_;
    GSource* creatureSource_ = nullptr;
    std::vector<guint> signalSources_;
    bool quitting_ = false;
};

}  // namespace linux_app
