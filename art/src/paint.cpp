/*
 * Cubic Bezier geometry and cairo plumbing: Cubic::at evaluates one piece, appendCubics turns a
 * chain of pieces into path segments, samplePieces spreads points over a chain, buildUnder wraps
 * path building in save/restore, and Canvas owns an image surface and its context, with round caps
 * and joins set for every later stroke.
 */
#include "paint.h"

#include <algorithm>
#include <stdexcept>

namespace art {

Point Cubic::at(double t) const {
    const double u = 1 - t;
    // Bernstein weights that sum to 1, so t = 0 gives p0 and t = 1 gives p1.
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

void appendCubics(cairo_t* cr, const std::vector<Cubic>& pieces, bool moveFirst) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Cubic& p = pieces[i];
        // Only the first piece's p0 is emitted; each later piece starts wherever the previous
        // curve ended. With moveFirst false, a line joins that start to the current point.
        if (i == 0) {
            if (moveFirst)
                cairo_move_to(cr, p.p0.x, p.p0.y);
            else
                cairo_line_to(cr, p.p0.x, p.p0.y);
        }
        cairo_curve_to(cr, p.c1.x, p.c1.y, p.c2.x, p.c2.y, p.p1.x, p.p1.y);
    }
}

std::vector<Point> samplePieces(const std::vector<Cubic>& pieces, int count) {
    std::vector<Point> out;
    if (pieces.empty() || count < 2) return out;
    const double total = double(pieces.size());
    for (int i = 0; i < count; ++i) {
        // A global parameter in [0, pieces]. For example, 2 pieces and count 5 give s = 0, 0.5, 1,
        // 1.5, 2, so piece/t = 0/0, 0/0.5, 1/0, 1/0.5 and, after clamping, 1/1.
        const double s = total * i / (count - 1);
        std::size_t k = std::min(pieces.size() - 1, static_cast<std::size_t>(s));
        out.push_back(pieces[k].at(s - double(k)));
    }
    return out;
}

void buildUnder(cairo_t* cr, const std::function<void()>& transform, const std::function<void()>& build) {
    cairo_save(cr);
    transform();
    build();
    cairo_restore(cr);
}

Canvas::Canvas(int width, int height) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo surface failed");
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace art
