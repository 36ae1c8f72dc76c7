#pragma once
#include "frame/frame.h"

namespace core {

// The frame brought to width x height by averaging over exact coverage: each new pixel is
// the mean of the source area it covers, every source pixel weighted by the part of it
// that lies inside (a box filter, separable, in exact integer arithmetic). The mean is
// rounded once, to the nearest integer with halves rounded up.
//
// Why this filter for premultiplied pixels: the art is rasterised by coverage, and
// coverage adds up over areas, so the mean of a larger frame's pixels is what the shapes
// cover at the smaller size. Every weight is non-negative, so no ringing halo appears
// around the creature, nothing needs clamping, and as rounding keeps order, a colour
// never exceeds its alpha when no source colour does. A uniform frame stays uniform.
// Enlarging works the same way (each new pixel covers part of one or two source pixels).
//
// Throws std::invalid_argument for a target below 1 x 1, an empty source, a pixel buffer
// of the wrong size, or a source of more than 2^24 pixels (the sums are 32-bit).
Frame ResizeFrame(const Frame& source, int width, int height);

}  // namespace core
