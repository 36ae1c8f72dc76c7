/*
 * Builds text from straight strokes and arcs instead of a font. letter appends one glyph at pen
 * position x and returns its advance, and appendLettering adds the advances up. With a null
 * context the helpers draw nothing, so letteringWidth measures by running the same code.
 */
#include "lettering.h"

#include <cmath>

namespace art {
namespace {

// Cap height 10 and x-height 6.6, y up from the baseline is negative.
double letter(cairo_t* cr, char c, double x) {
    // Each helper returns early on a null context, so measuring gets the same advances without
    // touching a path.
    auto line = [&](double x0, double y0, double x1, double y1) {
        if (!cr) return;
        cairo_move_to(cr, x + x0, y0);
        cairo_line_to(cr, x + x1, y1);
    };
    auto arc = [&](double cx, double cy, double r, double a0, double a1, bool negative) {
        if (!cr) return;
        // Starting a new sub-path keeps the arc from joining the previous stroke with a line.
        cairo_new_sub_path(cr);
        if (negative)
            cairo_arc_negative(cr, x + cx, cy, r, a0, a1);
        else
            cairo_arc(cr, x + cx, cy, r, a0, a1);
    };
    auto dot = [&](double cx, double cy) {
        if (!cr) return;
        cairo_move_to(cr, x + cx, cy);
        cairo_close_path(cr);  // a zero-length closed stroke: a round dot with round caps
    };
    // Seven-segment digits: a top, b upper right, c lower right, d bottom, e lower left,
    // f upper left, g middle.
    static const char* const kSegments[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc",
                                              "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    switch (c) {
        case 'L':
            line(0, -10, 0, 0);
            line(0, 0, 5.4, 0);
            return 7.2;
        case 'i':
            line(0, -6.6, 0, 0);
            dot(0, -9.6);
            return 3.4;
        case 'k':
            line(0, -10, 0, 0);
            line(4.8, -6.6, 0.3, -2.6);
            line(1.9, -3.8, 5.0, 0);
            return 6.9;
        case 'e':
            line(0.1, -3.3, 5.9, -3.3);
            // Going negative from 0 to 0.3π sweeps the long way round, 1.7π, which leaves the 'e'
            // open at the lower right.
            arc(3.0, -3.3, 3.0, 0.0, M_PI * 0.3, true);
            return 7.6;
        case ' ':
            return 4.0;
        default:
            break;
    }
    // Digits look up their segments on a 5 × 10 box and all advance 7.5.
    if (c >= '0' && c <= '9') {
        const double w = 5.0, h = 10.0;
        for (const char* s = kSegments[c - '0']; *s; ++s) {
            switch (*s) {
                case 'a': line(0, -h, w, -h); break;
                case 'b': line(w, -h, w, -h / 2); break;
                case 'c': line(w, -h / 2, w, 0); break;
                case 'd': line(0, 0, w, 0); break;
                case 'e': line(0, -h / 2, 0, 0); break;
                case 'f': line(0, -h, 0, -h / 2); break;
                case 'g': line(0, -h / 2, w, -h / 2); break;
                default: break;
            }
        }
        return 7.5;
    }
    // Any other character adds no strokes and no advance.
    return 0.0;
}

}  // namespace

// Each glyph is placed at the running advance. For example, "Li" draws 'i' at 7.2 and returns
// 10.6.
double appendLettering(cairo_t* cr, const std::string& text) {
    double x = 0;
    for (char c : text) x += letter(cr, c, x);
    return x;
}

double letteringWidth(const std::string& text) { return appendLettering(nullptr, text); }

}  // namespace art
