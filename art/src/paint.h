#pragma once
#include <cairo.h>

#include <functional>
#include <vector>

#include "image.h"

namespace art {

struct Colour {
    double r, g, b, a = 1.0;
};

inline void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

inline Colour mix(const Colour& x, const Colour& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

struct Point {
    double x, y;
};

// One cubic Bezier piece; a closed outline is a list of pieces that join end to start.
struct Cubic {
    Point p0, c1, c2, p1;
    Point at(double t) const;
};

void appendCubics(cairo_t* cr, const std::vector<Cubic>& pieces, bool moveFirst = true);
// `count` points spread evenly in the curve parameter over the pieces, ends included.
std::vector<Point> samplePieces(const std::vector<Cubic>& pieces, int count);

// Builds a path under an extra transform, then restores the matrix so that a later stroke
// keeps an even pen (cairo stores the path in device space).
void buildUnder(cairo_t* cr, const std::function<void()>& transform, const std::function<void()>& build);

// A transparent ARGB32 surface with a context that has antialiasing on; free with
// cairo_destroy and cairo_surface_destroy.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    RgbaImage image() { return fromCairo(surface); }
};

}  // namespace art
