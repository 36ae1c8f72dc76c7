#pragma once

namespace x11 {

// Tells a double-click from two presses of the first button, by the window system's
// event times (milliseconds, wrapping at 32 bits) and the pointer's place: the second
// press within kMaxMilliseconds of the first and within kMaxDistance pixels on each
// axis completes one. A third press starts anew.
class DoubleClick {
public:
    static constexpr unsigned long kMaxMilliseconds = 500;
    static constexpr int kMaxDistance = 2;

    // True when this press completes a double-click.
    bool Press(unsigned long time, int x, int y) {
        const bool completes = pending_ && static_cast<unsigned int>(time - time_) <= kMaxMilliseconds &&
                               Near(x, x_) && Near(y, y_);
        pending_ = !completes;
        time_ = time;
        x_ = x;
        y_ = y;
        return completes;
    }

private:
    static bool Near(int a, int b) { return a - b <= kMaxDistance && b - a <= kMaxDistance; }

    bool pending_ = false;
    unsigned long time_ = 0;
    int x_ = 0, y_ = 0;
};

}  // namespace x11
