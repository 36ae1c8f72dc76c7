#pragma once
#include <string>

namespace core {

struct WorkAreaSize {
    int width;
    int height;
};

// What a flight model needs of its creature: the timer, the window's place and the
// presentation. The shared creature (units/creature) implements it on every platform;
// tests implement it with a recorder.
class FlightHost {
public:
    virtual ~FlightHost() = default;
    virtual void SetTimerInterval(int milliseconds) = 0;
    virtual void SetTimerEnabled(bool enabled) = 0;
    // Writes the sprite window's Left and Top.
    virtual void MoveWindow(int left, int top) = 0;
    // Presents the named frame at the window's current Left and Top.
    virtual void ShowFrame(const std::string& frameName) = 0;
    // The primary screen's work area (right - left, bottom - top), read afresh each call.
    virtual WorkAreaSize WorkArea() = 0;
};

}  // namespace core
