#pragma once
#include "flight/flight_host.h"

namespace core {

// The limits a creature's position must keep: at least `low` at the left and the top
// (whatever the work area's origin), and the position plus `reach` within the work
// area's width and height at the right and the bottom.
struct Limits {
    double low;
    int reach;
};

constexpr double kPushBack = 3.0;

inline bool Inside(const Limits& l, double x, double y, WorkAreaSize area) {
    return x >= l.low && y >= l.low && x + l.reach <= area.width && y + l.reach <= area.height;
}

// Only the failing axes move back; the new direction may well aim at the edge again.
inline void PushBack(const Limits& l, double& x, double& y, WorkAreaSize area) {
    if (x < l.low) x += kPushBack;
    if (y < l.low) y += kPushBack;
    if (x + l.reach > area.width) x -= kPushBack;
    if (y + l.reach > area.height) y -= kPushBack;
}

}  // namespace core
