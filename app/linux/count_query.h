#pragma once
#include <X11/Xlib.h>

#include "x11_creature_platform.h"
#include "x11_handles.h"

namespace linux_app {

// A hidden window named for the program, by which tools and the tests find it, that
// answers the tests' count query (a _COMPANION_QUERY client message with a serial): the
// answer goes into properties the asker reads, on this window the program's counts, on
// each creature's window its own; the serial comes first so the asker knows it is fresh.
// It reads nothing else from its sender and changes nothing.
class CountQuery {
public:
    explicit CountQuery(x11::Creatures& creatures);
    ~CountQuery();
    CountQuery(const CountQuery&) = delete;
    CountQuery& operator=(const CountQuery&) = delete;

private:
    void Handle(const XEvent& event);
    void Answer(long serial);

    x11::Creatures& creatures_;
    x11::WindowHandle window_;
};

}  // namespace linux_app
