#pragma once
#include <cairo.h>

#include <string>

namespace art {

// Our own stroked lettering, so no font is involved: the letters of "Like" and the digits.
// Appends the strokes of `text` to the path with the baseline's left end at the origin and
// a cap height of 10 units; returns the advance. The caller strokes with a round pen
// (about 2 units reads as bold). Unknown characters are skipped.
double appendLettering(cairo_t* cr, const std::string& text);
double letteringWidth(const std::string& text);

}  // namespace art
