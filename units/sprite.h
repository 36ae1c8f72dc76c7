#pragma once
// units/: what both programs do alike, over small interfaces each platform implements
// (this file, control_sequence.h, startup.h, commands.h): the creature, start-up, the
// control sequence, Close all and on-top, the timer queue, the tray menu, the settings
// window's design and rules. Includes core/ only; no platform header.
#include <memory>
#include <string>

#include "flight/flight_host.h"

// What a creature needs of its platform, in small interfaces each platform implements.
// Nothing here includes a platform header.
namespace units {

struct Point {
    int x;
    int y;
};

// A frame as the window system holds it, ready to be shown. The platform's prepared
// frame derives from it; a creature only needs its size and its identity.
struct Picture {
    int width = 0;
    int height = 0;

protected:
    ~Picture() = default;
};

// A timer owned by a creature's window. Changing the interval or enabling it starts a
// fresh period; a disabled timer never fires.
class TickTimer {
public:
    virtual void SetInterval(int milliseconds) = 0;
    virtual void SetEnabled(bool enabled) = 0;

protected:
    ~TickTimer() = default;
};

// The creature as its window sees it: the window hands it its events.
class SpriteEvents {
public:
    virtual ~SpriteEvents() = default;
    // Runs inside SpriteWindow::Show, before the window becomes visible.
    virtual void OnShow() = 0;
    virtual void OnDoubleClick() = 0;
    // The pointer moved over the window's visible pixels.
    virtual void OnMouseMove() = 0;
    virtual void OnTimer() = 0;
};

// One creature's window. The platform's application object owns it, and it owns the
// creature that drives it (its SpriteEvents) and its timer: freeing the window ends
// the creature.
class SpriteWindow {
public:
    // The first show: the creature's OnShow runs first, then the window appears where
    // and as that left it.
    virtual void Show() = 0;
    // Shows the picture with the window's top-left corner at (left, top), moving and
    // sizing the window with it. False when the window system refused; the platform
    // has told the user, and the window is only moved.
    virtual bool Present(const Picture& picture, Point at) = 0;
    // Moves the window without a new picture.
    virtual void Move(Point at) = 0;
    // Closed as a window that is not the program's main one: hidden for good; the
    // window, its timer and its creature stay.
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // Above other windows, or among them.
    virtual void SetOnTop(bool onTop) = 0;
    // Frees the window, with its creature, once the event being handled now is over.
    virtual void Release() = 0;
    // Frees the window, with its creature, now.
    virtual void Free() = 0;
    virtual TickTimer& Timer() = 0;

protected:
    ~SpriteWindow() = default;
};

// The platform services a creature uses.
class CreaturePlatform {
public:
    // A new window, not shown yet, that takes ownership of the creature driving it.
    // Its timer exists, stopped.
    virtual SpriteWindow& NewSpriteWindow(std::unique_ptr<SpriteEvents> creature) = 0;
    // The prepared frame of that name; throws for a name without a valid frame.
    virtual const Picture& PictureNamed(const std::string& name) = 0;
    // Where a new creature's top-left corner starts: the centre of the primary screen.
    virtual Point StartPoint() = 0;
    // The work area's size, as the flight's edge test takes it.
    virtual core::WorkAreaSize WorkArea() = 0;

protected:
    ~CreaturePlatform() = default;
};

}  // namespace units
