/*
 * Paints an orange butterfly with cairo in wing units and renders it into square frames. Each side
 * paints the hind wing, then the fore wing over it, the left side by mirroring x, and the body
 * goes on last. Each wing is clipped to its outline, then filled, veined, bordered, spotted and
 * shaded by how narrow its span is. Detail sets vein width, spot counts and line weights.
 * butterflyFrame turns the head along the course (dx, dy) and takes the span from the beat phase.
 */
#include "butterfly.h"

#include <cmath>
#include <vector>

#include "paint.h"

namespace art {
namespace {

// In the frame the butterfly sits a little ahead of the centre, so its mass leads along the
// course; at this size the wing tips clear the frame's edges at every turn.
constexpr double kFrameShift = -7.0;
// Drawing units per pixel at a 140-pixel frame: size 140 gives scale 0.95, size 70 gives 0.475.
constexpr double kFrameScale = 0.95;

const Colour kInk{0.09, 0.06, 0.05};
const Colour kOrangeDeep{0.78, 0.30, 0.03};
const Colour kOrange{0.98, 0.52, 0.08};
const Colour kOrangeLight{1.0, 0.68, 0.22};
const Colour kSpot{1.0, 0.98, 0.93};

// Right wings; the left ones are drawn mirrored.
const std::vector<Cubic> kForeCosta = {
    {{2.0, -5.0}, {9.0, -17.0}, {30.0, -31.0}, {49.0, -34.0}},
};
// Each piece starts where the one before ends: the costa ends at (49, -34), the outer margin runs
// from there to (33, 10), and the inner edge returns near the root.
const std::vector<Cubic> kForeOuter = {
    {{49.0, -34.0}, {54.0, -31.0}, {52.0, -21.0}, {46.0, -8.0}},
    {{46.0, -8.0}, {42.0, 0.0}, {39.0, 6.0}, {33.0, 10.0}},
};
const std::vector<Cubic> kForeInner = {
    {{33.0, 10.0}, {24.0, 9.0}, {10.0, 4.0}, {2.5, 1.0}},
};
const std::vector<Cubic> kHindOuter = {
    {{3.0, -1.0}, {14.0, -6.0}, {33.0, -6.0}, {40.0, 4.0}},
    {{40.0, 4.0}, {45.0, 14.0}, {39.0, 28.0}, {29.0, 35.0}},
    {{29.0, 35.0}, {20.0, 42.0}, {10.0, 41.0}, {5.5, 31.0}},
};
const std::vector<Cubic> kHindInner = {
    {{5.5, 31.0}, {3.0, 23.0}, {2.0, 10.0}, {3.0, -1.0}},
};

void forewingPath(cairo_t* cr) {
    appendCubics(cr, kForeCosta);
    appendCubics(cr, kForeOuter, false);
    appendCubics(cr, kForeInner, false);
    cairo_close_path(cr);
}

void hindwingPath(cairo_t* cr) {
    appendCubics(cr, kHindOuter);
    appendCubics(cr, kHindInner, false);
    cairo_close_path(cr);
}

// Point a fraction `inset` of the way from `p` toward the wing root.
Point toward(Point p, Point root, double inset) {
    return {p.x + (root.x - p.x) * inset, p.y + (root.y - p.y) * inset};
}

struct WingStyle {
    double span;
    Detail detail;
};

void paintWing(cairo_t* cr, const WingStyle& s, bool fore) {
    auto spanX = [&] { cairo_scale(cr, s.span, 1.0); };
    auto outline = [&] { fore ? forewingPath(cr) : hindwingPath(cr); };
    // root centres the radial ground and anchors the veins; reach is the ground's outer radius and
    // turns spot insets into fractions.
    const Point root = fore ? Point{3.0, -2.0} : Point{3.5, 4.0};
    const double reach = fore ? 50.0 : 40.0;

    cairo_save(cr);
    buildUnder(cr, spanX, outline);
    // The clip keeps everything later in this wing inside the outline until the restore at the
    // end; the preserved path is what the ground fills.
    cairo_clip_preserve(cr);

    // Orange ground, deeper toward the root where the wing meets the body; the pattern is
    // foreshortened with the wing.
    cairo_pattern_t* ground = cairo_pattern_create_radial(root.x, root.y, 2.0, root.x, root.y, reach);
    // Pattern space takes user x divided by span, so a point drawn at wing x times span reads the
    // gradient at wing x, and the ground narrows with the wing.
    cairo_matrix_t toWing;
    cairo_matrix_init_scale(&toWing, 1.0 / s.span, 1.0);
    cairo_pattern_set_matrix(ground, &toWing);
    cairo_pattern_add_color_stop_rgb(ground, 0.0, kOrangeDeep.r, kOrangeDeep.g, kOrangeDeep.b);
    cairo_pattern_add_color_stop_rgb(ground, 0.35, kOrange.r, kOrange.g, kOrange.b);
    cairo_pattern_add_color_stop_rgb(ground, 0.75, kOrangeLight.r, kOrangeLight.g, kOrangeLight.b);
    cairo_pattern_add_color_stop_rgb(ground, 1.0, kOrange.r, kOrange.g, kOrange.b);
    cairo_set_source(cr, ground);
    cairo_fill(cr);
    cairo_pattern_destroy(ground);

    const std::vector<Cubic>& margin = fore ? kForeOuter : kHindOuter;
    // Full veins are 1.3 wide, Small 1.1, Tiny none.
    const double vein = s.detail == Detail::Full ? 1.3 : (s.detail == Detail::Small ? 1.1 : 0.0);
    if (vein > 0) {
        // A central cell from the root, with veins fanning from its outer edge to the margin.
        const int veins = fore ? 7 : 6;
        // veins + 2 margin samples minus both ends leave one end per vein; the forewing adds a
        // point on the costa first, giving 8 ends to the hind's 6.
        std::vector<Point> ends = samplePieces(margin, veins + 2);
        ends = std::vector<Point>(ends.begin() + 1, ends.end() - 1);
        if (fore) ends.insert(ends.begin(), samplePieces(kForeCosta, 5)[3]);
        std::vector<Point> cell;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            // Middle cell points sit deeper toward the root: with 6 ends, depth is 0.42 at either
            // end and about 0.53 at i = 2 and 3.
            const double depth = 0.42 + 0.12 * std::sin(M_PI * double(i) / double(ends.size() - 1));
            cell.push_back(toward(ends[i], root, depth));
        }
        const Point inner = fore ? kForeInner[0].at(0.35) : kHindInner[0].at(0.3);
        buildUnder(cr, spanX, [&] {
            for (const Point& edge : {cell.front(), cell.back()}) {
                cairo_move_to(cr, root.x, root.y);
                cairo_curve_to(cr, root.x + (edge.x - root.x) * 0.5, root.y, edge.x - (edge.x - root.x) * 0.2,
                               edge.y, edge.x, edge.y);
            }
            cairo_move_to(cr, cell.front().x, cell.front().y);
            for (std::size_t i = 1; i < cell.size(); ++i) cairo_line_to(cr, cell[i].x, cell[i].y);
            for (std::size_t i = 0; i < ends.size(); ++i) {
                const Point a = cell[i], b = ends[i];
                cairo_move_to(cr, a.x, a.y);
                cairo_curve_to(cr, a.x + (b.x - a.x) * 0.4, a.y + (b.y - a.y) * 0.3, b.x - (b.x - a.x) * 0.3,
                               b.y - (b.y - a.y) * 0.4, b.x, b.y);
            }
            const Point anal = toward(inner, root, 0.15);
            cairo_move_to(cr, root.x, root.y + 1);
            cairo_curve_to(cr, root.x + 6, root.y + 4, anal.x - 6, anal.y - 2, anal.x, anal.y);
        });
        setColour(cr, kInk);
        cairo_set_line_width(cr, vein);
        cairo_stroke(cr);
    }

    // Dark border, foreshortened with the wing (the pen is scaled too), and on the
    // forewing a dark tip.
    cairo_save(cr);
    spanX();
    outline();
    setColour(cr, kInk);
    cairo_set_line_width(cr, s.detail == Detail::Tiny ? 4.5 : 8.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (fore) {
        // The tip shape overshoots the wing; the clip trims it to the outline.
        buildUnder(cr, spanX, [&] {
            cairo_move_to(cr, 30.0, -40.0);
            cairo_curve_to(cr, 34.0, -24.0, 42.0, -14.0, 56.0, -12.0);
            cairo_line_to(cr, 60.0, -40.0);
            cairo_close_path(cr);
        });
        setColour(cr, kInk);
        cairo_fill(cr);
    }

    if (s.detail != Detail::Tiny) {
        // Two rows of small white spots in the border, and pale spots in the dark tip.
        const double r = s.detail == Detail::Full ? 1.15 : 1.4;
        const int count = s.detail == Detail::Full ? (fore ? 9 : 8) : 4;
        const std::vector<Point> edge = samplePieces(margin, count + 2);
        buildUnder(cr, spanX, [&] {
            for (std::size_t i = 1; i + 1 < edge.size(); ++i) {
                // Insets are fractions of the way to the root: 1.6 / 50 = 0.032 on the forewing,
                // 1.6 / 40 = 0.04 on the hind.
                const Point outer = toward(edge[i], root, 1.6 / reach);
                cairo_new_sub_path(cr);
                cairo_arc(cr, outer.x, outer.y, r, 0, 2 * M_PI);
                if (s.detail == Detail::Full) {
                    const Point inner = toward(edge[i], root, 3.6 / reach);
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, inner.x, inner.y, r * 0.8, 0, 2 * M_PI);
                }
            }
            if (fore) {
                const Point tip[] = {{38.5, -27.5}, {42.5, -24.5}, {46.0, -21.0}, {44.0, -29.5}};
                const int n = s.detail == Detail::Full ? 4 : 2;
                for (int i = 0; i < n; ++i) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, tip[i].x, tip[i].y, s.detail == Detail::Full ? 1.5 : 2.0, 0, 2 * M_PI);
                }
            }
        });
        setColour(cr, kSpot);
        cairo_fill(cr);
    }

    // A raised wing faces away from the light: darken it as it rises.
    buildUnder(cr, spanX, outline);
    // Span 1 adds nothing; span 0.16 lays on 0.336 alpha of near-black brown.
    cairo_set_source_rgba(cr, 0.05, 0.02, 0.0, 0.4 * (1.0 - s.span));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Antennae and the three body segments, drawn unmirrored on the centre line over both wings.
void paintBody(cairo_t* cr, Detail detail) {
    const bool tiny = detail == Detail::Tiny;
    setColour(cr, kInk);
    cairo_set_line_width(cr, tiny ? 4.0 : 1.1);
    // Antennae with clubbed tips.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 1.4, -11.5);
        cairo_curve_to(cr, side * 3.5, -20.0, side * 6.0, -29.0, side * 10.5, -36.0);
        cairo_stroke(cr);
        // The club's path keeps its stretched, turned shape after the restore; the stroke above
        // already emptied the path, so the fill takes only the club.
        cairo_save(cr);
        cairo_translate(cr, side * 10.8, -36.5);
        cairo_rotate(cr, side * 0.55);
        cairo_scale(cr, 1.0, 1.9);
        cairo_arc(cr, 0, 0, tiny ? 2.8 : 1.5, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }

    // A unit circle scaled to rx by ry; restoring before the fill leaves the source pattern in
    // unscaled coordinates.
    auto ellipse = [&](double cx, double cy, double rx, double ry) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    auto shaded = [&](double cx, double cy, double rx, double ry) {
        ellipse(cx, cy, rx, ry);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx - rx, cy, cx + rx, cy);
        cairo_pattern_add_color_stop_rgb(p, 0.0, 0.05, 0.04, 0.035);
        cairo_pattern_add_color_stop_rgb(p, 0.4, 0.30, 0.25, 0.21);
        cairo_pattern_add_color_stop_rgb(p, 1.0, 0.05, 0.04, 0.035);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    shaded(0, 16.5, 3.3, 13.5);  // abdomen
    shaded(0, -1.0, 4.8, 7.0);   // thorax
    shaded(0, -9.8, 3.7, 3.4);   // head
    if (!tiny) {
        setColour(cr, kInk);
        cairo_set_line_width(cr, 0.6);
        for (int i = 1; i <= 5; ++i) {
            const double y = 7.0 + i * 3.6;
            // Half width of the abdomen ellipse at y: at i = 1, y = 10.6 gives (10.6 - 16.5) /
            // 13.5 ≈ -0.44 and half ≈ 2.97.
            const double half = 3.3 * std::sqrt(std::max(0.0, 1.0 - std::pow((y - 16.5) / 13.5, 2)));
            cairo_move_to(cr, -half, y);
            cairo_line_to(cr, half, y);
        }
        cairo_stroke(cr);
        // White dots of the head and thorax.
        setColour(cr, {0.96, 0.94, 0.9});
        const Point dots[] = {{-2.4, -3.5}, {2.4, -3.5}, {-1.2, 2.5}, {1.2, 2.5}, {-1.5, -11.2}, {1.5, -11.2}};
        for (const Point& d : dots) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, d.x, d.y, detail == Detail::Full ? 0.7 : 0.9, 0, 2 * M_PI);
        }
        cairo_fill(cr);
        // Eyes.
        setColour(cr, {0.25, 0.2, 0.16});
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, side * 2.9, -10.6, 1.3, 0, 2 * M_PI);
        }
        cairo_fill(cr);
    }
}

}  // namespace

// Phase 1 gives 1.0 and phase 8 gives 0.16, 0.12 less per step.
double butterflySpan(int phase) { return 1.0 - 0.84 * (phase - 1) / 7.0; }

void drawButterfly(cairo_t* cr, double span, Detail detail) {
    const WingStyle style{span, detail};
    // side -1 mirrors x for the left wings.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_scale(cr, side, 1.0);
        paintWing(cr, style, false);
        paintWing(cr, style, true);
        cairo_restore(cr);
    }
    paintBody(cr, detail);
}

RgbaImage butterflyFrame(int size, int phase, double dx, double dy) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr;
    cairo_translate(cr, size / 2.0, size / 2.0);
    // Local -y (the head) onto the course direction.
    cairo_rotate(cr, std::atan2(dy, dx) + M_PI / 2);
    const double scale = kFrameScale * (size / 140.0);
    cairo_scale(cr, scale, scale);
    // The shift applies after scaling, in drawing units: at size 140 the butterfly moves 6.65
    // pixels toward its head.
    cairo_translate(cr, 0.0, kFrameShift);
    drawButterfly(cr, butterflySpan(phase), Detail::Full);
    return canvas.image();
}

}  // namespace art
