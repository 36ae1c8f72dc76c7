/*
 * Makes a hidden control window and takes over the creatures' OnOtherEvent hook, so every X event
 * the creatures pass on reaches Handle. Only a client message addressed to that window and
 * carrying the query atom leads to Answer. Answer first writes five values on each creature's
 * window, then eight on its own window, then flushes.
 */
#include "count_query.h"

#include <X11/Xatom.h>

#include "creature.h"
#include "x11_sprite_window.h"

namespace linux_app {

CountQuery::CountQuery(x11::Creatures& creatures) : creatures_(creatures) {
    x11::XDisplay& x = creatures_.X();
    Display* d = x.get();
    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from placing or decorating this window.
    attributes.override_redirect = True;
    window_ = x11::WindowHandle(d, XCreateWindow(d, x.Root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                                 CWOverrideRedirect, &attributes));
    const core::ProductProfile& profile = creatures_.Profile();
    x.NameWindow(window_.get(), profile, profile.controlCaption);
    // There is one OnOtherEvent slot, so this replaces any earlier handler. The destructor empties
    // it again, so no event reaches a destroyed query.
    creatures_.OnOtherEvent = [this](const XEvent& event) { Handle(event); };
}

CountQuery::~CountQuery() { creatures_.OnOtherEvent = nullptr; }

void CountQuery::Handle(const XEvent& event) {
    // The serial is the client message's first long, which is copied back unchanged.
    if (event.type == ClientMessage && event.xclient.window == window_.get() &&
        event.xclient.message_type == creatures_.X().Intern("_COMPANION_QUERY"))
        Answer(event.xclient.data.l[0]);
}

void CountQuery::Answer(long serial) {
    Display* d = creatures_.X().get();
    const auto& windows = creatures_.Windows();
    long visible = 0;
    for (const auto& w : windows) visible += w->Visible() ? 1 : 0;
    // The order is serial, live creatures, windows, visible windows, all ticks, all presentations,
    // prepared frames and timers. These are the eight items written below.
    const long counts[] = {serial,
                           units::Creature::LiveCount(),
                           static_cast<long>(windows.size()),
                           visible,
                           static_cast<long>(units::Creature::AllTicks()),
                           static_cast<long>(units::Creature::AllPresentations()),
                           static_cast<long>(creatures_.Frames().Count()),
                           static_cast<long>(creatures_.Timers().Count())};
    const Atom creatureAtom = creatures_.X().Intern("_COMPANION_CREATURE");
    for (const auto& w : windows) {
        auto& creature = static_cast<units::Creature&>(w->Creature());
        const long own[] = {serial, static_cast<long>(creature.Ticks()), static_cast<long>(creature.Presentations()),
                            static_cast<long>(creature.TicksAtMouseMove()),
                            static_cast<long>(creature.PresentationsAtMouseMove())};
        // Format 32 properties take an array of long in Xlib, so the five longs go out as they
        // are.
        XChangeProperty(d, w->Id(), creatureAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(own), 5);
    }
    // Last, so that the creatures' answers are in place once this one is.
    XChangeProperty(d, window_.get(), creatures_.X().Intern("_COMPANION_COUNTS"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(counts), 8);
    // Without a flush the property changes could stay in Xlib's output buffer until the next
    // request.
    XFlush(d);
}

}  // namespace linux_app
