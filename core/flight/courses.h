#pragma once

namespace core {

// Step per flying tick in screen pixels (x right, y down). The art draws course k's
// creature with its head along these steps, so the two must never disagree.
struct CourseStep {
    double dx;
    double dy;
};

constexpr int kButterflyCourses = 18;
constexpr int kFlyCourses = 8;

// Course k (1-based) is element k - 1; headings 20 * (k - 1) .. under 20 * k degrees.
constexpr CourseStep kButterflyCourseSteps[kButterflyCourses] = {
    {-1.6, -2.1}, {-0.4, -2.2}, {+0.4, -2.1}, {+1.0, -2.1}, {+1.5, -1.7}, {+2.3, -1.1},
    {+2.5, 0.0},  {+2.4, +0.5}, {+2.0, +1.0}, {+1.6, +1.6}, {+0.8, +2.5}, {-0.8, +2.5},
    {-1.3, +2.2}, {-1.8, +1.8}, {-2.5, +1.3}, {-3.0, 0.0},  {-2.5, -0.7}, {-2.0, -1.5},
};

// Clockwise on the screen: courses 8 and 1 are neighbours.
constexpr CourseStep kFlyCourseSteps[kFlyCourses] = {
    {-1.5, -3.0}, {+1.0, -3.0}, {+3.0, -2.0}, {+2.5, +1.0},
    {+2.0, +3.0}, {-1.0, +2.5}, {-3.0, +1.5}, {-3.0, -1.5},
};

}  // namespace core
