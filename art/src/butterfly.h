#pragma once
#include <cairo.h>

#include "image.h"

namespace art {

enum class Detail { Full, Small, Tiny };

// The butterfly seen from above in its own frame: head toward -y, the thorax at the origin,
// about 100 units from wing tip to wing tip. `span` is how much of the wings' width is seen
// (1 = spread flat, toward 0 = raised shut over the back).
void drawButterfly(cairo_t* cr, double span, Detail detail);

// Span of wing phase 1..8: the projected width falls evenly so a beat reads smoothly.
double butterflySpan(int phase);

// The size x size frame of a wing phase and course direction (dx, dy in screen axes); the
// drawing is laid out for 140 and scaled to the size.
RgbaImage butterflyFrame(int size, int phase, double dx, double dy);

}  // namespace art
