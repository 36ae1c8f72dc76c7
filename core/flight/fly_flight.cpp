/*
 * Runs a dart-and-land flight model on a timer. StartFlight draws a segment (a course within one
 * step of the base course, a tick count, a start delay and sometimes a landing), and SetFlight
 * arms the timer with that delay. Each TimerTick then counts down a mouse pause, plays a landing
 * in place, or steps the position along the course. A segment ends when its ticks run out, which
 * keeps the base course, or when the position leaves the work area, which pushes the position back
 * and draws a new base course.
 */
#include "flight/fly_flight.h"

#include <cassert>

#include "base/rounding.h"
#include "flight/courses.h"
#include "flight/edges.h"
#include "flight/frame_name.h"

namespace core {

namespace {
// The position must stay at or above -20 on both axes, and the position plus 40 must stay within
// the work area's width and height.
constexpr Limits kLimits{-20.0, 40};
constexpr int kFlightFrames = 6;
constexpr int kLandingFrames = 5;
constexpr int kLastLandedTicks = 10;  // below this a landing shows flight frame 2
}  // namespace

void FlyFlight::StartFlight(bool newCourse) {
    if (newCourse) FBaseCourse = random_.Random(8) + 1;
    int landedTicks = 0;
    // A landing happens only when Random(8) returns 0 and Random(140) then returns more than 0.
    if (random_.Random(8) == 0) landedTicks = random_.Random(140);
    const int flyingTicks = random_.Random(100) + 10;
    // Drawn even for a landing, so the draws keep their order.
    int course = FBaseCourse + random_.Random(3) - 1;
    // Wraps around the ring of courses: base 1 minus one gives 8, and base 8 plus one gives 1.
    if (course == 0) course = kFlyCourses;
    if (course == kFlyCourses + 1) course = 1;
    // Usually a short delay of Random(1000) + 1 milliseconds; when Random(10) returns 0, a long
    // one of Random(5000) + 1000.
    const int delay = random_.Random(10) != 0 ? random_.Random(1000) + 1 : random_.Random(5000) + 1000;
    // A landing stays on the base course and discards the wobble.
    if (landedTicks > 0) course = FBaseCourse;
    SetFlight(flyingTicks, course, delay, landedTicks);
}

void FlyFlight::SetFlight(int flyingTicks, int course, int delay, int landedTicks) {
    FFlightTicks = flyingTicks;
    FCourse = course;
    FLandTicks = landedTicks;
    host_.SetTimerInterval(delay);
    host_.SetTimerEnabled(true);
}

void FlyFlight::TimerTick() {
    const bool landed = FLandTicks > 0;
    // A landed tick draws its interval even while paused.
    host_.SetTimerInterval(landed ? random_.Random(80) + 30 : 10);
    // While paused, the landing and flight counts stand still; only the interval is reset.
    if (FPauseTicks > 0) {
        --FPauseTicks;
        return;
    }
    assert(FCourse >= 1 && FCourse <= kFlyCourses);

    if (landed) {
        // Landing frames cycle 1 to 5, and a landing may begin on flight frame 6.
        if (FFrame > kLandingFrames) FFrame = 1;
        if (FLandTicks < kLastLandedTicks)
            detail::SetFrameName(FFrameName, "", FCourse, 2);
        else
            detail::SetFrameName(FFrameName, "L", FCourse, FFrame);
        ++FFrame;
        --FLandTicks;
        host_.ShowFrame(FFrameName);
        // When the landing ends, a new segment starts on the same base course.
        if (FLandTicks == 0) {
            host_.SetTimerEnabled(false);
            StartFlight(false);
        }
        return;
    }

    detail::SetFrameName(FFrameName, "", FCourse, FFrame);
    // Flight frames cycle 1 to 6.
    if (++FFrame > kFlightFrames) FFrame = 1;
    // The window trails the position by one step.
    host_.MoveWindow(static_cast<int>(Round(FX)), static_cast<int>(Round(FY)));
    const CourseStep& step = kFlyCourseSteps[FCourse - 1];
    FX += step.dx;
    FY += step.dy;

    const WorkAreaSize area = host_.WorkArea();
    // Inside, the tick counts toward the segment's end. Outside, the frame is not shown, and the
    // axes that failed move back before a new base course is drawn.
    if (Inside(kLimits, FX, FY, area)) {
        host_.ShowFrame(FFrameName);
        --FFlightTicks;
        if (FFlightTicks < 1) {
            host_.SetTimerEnabled(false);
            StartFlight(false);
        }
        return;
    }

    PushBack(kLimits, FX, FY, area);
    host_.SetTimerEnabled(false);
    StartFlight(true);
}

}  // namespace core
