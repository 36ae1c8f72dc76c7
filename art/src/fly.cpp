/*
 * Draws a house fly seen from above with cairo, building each part as a path and filling or
 * stroking it at once. drawFly layers legs, abdomen, wings, thorax and head in that order, so each
 * later part covers the earlier ones. The two pose functions read per-phase tables into a FlyPose.
 * flyFrame centres, turns and scales a canvas so the head points along the course, then draws at
 * Full detail. Legs and wings are described for the right side and mirrored with an x scale of -1.
 * Tiny detail drops fine strokes and shortens the legs.
 */
#include "fly.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paint.h"

namespace art {
namespace {

// Converts the pose's sweep angles, which are kept in degrees, to the radians cairo_rotate takes.
constexpr double kDeg = M_PI / 180.0;
// The fly fills the 60-pixel frame with a few pixels to spare at every turn.
constexpr double kFrameScale = 1.2;
const Colour kLeg{0.09, 0.08, 0.08};

// The unit circle is added under a temporary translate, rotate and scale, and the path keeps that
// shape after the restore. Line widths set later are not stretched. The new sub-path stops a
// joining line from the current point, so several ellipses can share one fill.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0.0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Wing outline with the root at the origin, lying along +x.
void wingPath(cairo_t* cr, double width) {
    // The outline reaches about 18 units along x. Only y is multiplied by width, so a width below
    // 1 narrows the wing without shortening it.
    cairo_move_to(cr, 0, -0.2 * width);
    cairo_curve_to(cr, 4.0, -2.3 * width, 11.0, -3.5 * width, 15.5, -2.6 * width);
    cairo_curve_to(cr, 18.3, -1.9 * width, 18.4, 1.5 * width, 15.8, 2.5 * width);
    cairo_curve_to(cr, 11.0, 3.6 * width, 4.0, 2.6 * width, 0, 0.8 * width);
    cairo_close_path(cr);
}

void wingVeins(cairo_t* cr, double width) {
    // Five veins fan out from the root and spread toward the tip; a single cross-vein follows
    // them.
    const double ys[] = {-2.2, -1.0, 0.2, 1.3, 2.1};
    for (double y : ys) {
        cairo_move_to(cr, 0.5, 0.15 * y * width);
        cairo_curve_to(cr, 6.0, 0.7 * y * width, 12.0, 1.05 * y * width, 16.6, 0.9 * y * width);
    }
    cairo_move_to(cr, 8.0, -1.0 * width);
    cairo_line_to(cr, 9.0, 1.1 * width);
}

// One wing (right side in the caller's mirror) at `sweep` degrees from the backward axis.
// `width` below 1 shows the wing turned edge-on at the ends of a stroke.
void paintWing(cairo_t* cr, double sweep, double width, double alpha, bool veins) {
    cairo_save(cr);
    // Moves to the wing root beside the thorax. The rotation turns +x onto +y (backward) at sweep
    // 0 and leaves it along +x (straight out) at sweep 90. At sweep 106 the wing points slightly
    // forward.
    cairo_translate(cr, 3.2, -3.0);
    cairo_rotate(cr, M_PI / 2 - sweep * kDeg);
    cairo_scale(cr, 1.08, 1.0);
    wingPath(cr, width);
    // The gradient runs along the wing's length. The root is greyer and more opaque (alpha × 1.4)
    // and the tip is paler.
    cairo_pattern_t* film = cairo_pattern_create_linear(0, 0, 17, 0);
    cairo_pattern_add_color_stop_rgba(film, 0.0, 0.70, 0.72, 0.72, alpha * 1.4);
    cairo_pattern_add_color_stop_rgba(film, 0.5, 0.86, 0.90, 0.95, alpha);
    cairo_pattern_add_color_stop_rgba(film, 1.0, 0.80, 0.86, 0.94, alpha * 0.9);
    cairo_set_source(cr, film);
    cairo_fill(cr);
    cairo_pattern_destroy(film);
    if (veins) {
        wingVeins(cr, width);
        cairo_set_source_rgba(cr, 0.22, 0.17, 0.12, std::min(1.0, alpha * 1.9));
        cairo_set_line_width(cr, 0.4);
        cairo_stroke(cr);
        // cairo_stroke cleared the vein path, so the outline is rebuilt before it is stroked.
        wingPath(cr, width);
        cairo_set_source_rgba(cr, 0.25, 0.24, 0.26, std::min(1.0, alpha * 1.6));
        cairo_set_line_width(cr, 0.45);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The edge-on look at the ends of the stroke (sweep 20 back, 105 forward).
double strokeWidth(double sweep) {
    // Maps sweep to t in [-1, 1] around 62°, then width = 1 − 0.45·t². For example, sweep 62 gives
    // 1.0. Sweep 24 gives t ≈ −0.84 and width ≈ 0.68. Sweep 106 gives width ≈ 0.57. Sweeps beyond
    // 17 or 107 stay at 0.55.
    const double mid = 62.0, half = 45.0;
    const double t = std::clamp((sweep - mid) / half, -1.0, 1.0);
    return 1.0 - 0.45 * t * t;
}

void paintWings(cairo_t* cr, const FlyPose& pose, Detail detail) {
    // side −1 mirrors the right-hand wing to the left through the x scale.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_scale(cr, side, 1.0);
        if (pose.flying) {
            // Ghost wings from where the wing came from: the blur of a fast beat.
            const int ghosts = detail == Detail::Full ? 5 : 2;
            for (int g = 0; g < ghosts; ++g) {
                // Ghosts start at blurFrom and step toward wingSweep, stopping short of the solid
                // wing. For example, blurFrom 24 and sweep 58 with 5 ghosts give 24, 30.8, 37.6,
                // 44.4 and 51.2, with alpha rising from 0.07 to 0.19.
                const double s = pose.blurFrom + (pose.wingSweep - pose.blurFrom) * g / ghosts;
                paintWing(cr, s, strokeWidth(s), 0.07 + 0.03 * g, false);
            }
            paintWing(cr, pose.wingSweep, strokeWidth(pose.wingSweep), 0.32, detail != Detail::Tiny);
        } else {
            // At rest the wing is drawn at full width and slightly more opaque, with no blur.
            paintWing(cr, pose.wingSweep, 1.0, 0.42, detail != Detail::Tiny);
        }
        cairo_restore(cr);
    }
}

// Three segments from hip to toe in the right side's coordinates.
struct Leg {
    Point hip, knee, ankle, toe;
};

// Each segment is stroked on its own so the pen thins toward the foot: 1.15, 0.85 and 0.6 times
// scale.
void paintLeg(cairo_t* cr, const Leg& leg, double scale) {
    setColour(cr, kLeg);
    cairo_move_to(cr, leg.hip.x, leg.hip.y);
    cairo_line_to(cr, leg.knee.x, leg.knee.y);
    cairo_set_line_width(cr, 1.15 * scale);
    cairo_stroke(cr);
    cairo_move_to(cr, leg.knee.x, leg.knee.y);
    cairo_line_to(cr, leg.ankle.x, leg.ankle.y);
    cairo_set_line_width(cr, 0.85 * scale);
    cairo_stroke(cr);
    cairo_move_to(cr, leg.ankle.x, leg.ankle.y);
    cairo_line_to(cr, leg.toe.x, leg.toe.y);
    cairo_set_line_width(cr, 0.6 * scale);
    cairo_stroke(cr);
}

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

void paintLegs(cairo_t* cr, const FlyPose& pose, Detail detail) {
    // A thicker pen keeps the legs visible at icon size.
    const double pen = detail == Detail::Tiny ? 1.6 : 1.0;
    for (int side = -1; side <= 1; side += 2) {
        // Each side gets three legs: fore, middle and hind, with hips from front to back.
        std::vector<Leg> legs;
        if (pose.flying) {
            // Tucked under the body, trailing.
            legs = {{{1.8, -5.5}, {4.6, -6.0}, {4.4, -1.0}, {3.6, 2.0}},
                    {{3.0, -2.5}, {6.8, -1.0}, {6.2, 5.5}, {5.2, 8.5}},
                    {{2.8, 0.5}, {6.8, 5.0}, {6.0, 13.0}, {5.0, 17.0}}};
        } else {
            // The down and up poses share the hip, so blending them moves only the knee, ankle and
            // toe.
            const Leg down{{1.8, -5.5}, {5.6, -8.4}, {6.0, -14.2}, {6.9, -16.6}};
            // Raised: the feet meet before the head and slide across each other.
            const double cross = pose.foreLegCross * side;
            const Leg up{{1.8, -5.5}, {5.0, -9.6}, {1.2 + cross, -15.0 - 0.6 * cross}, {-0.6 + cross, -16.8 - 0.6 * cross}};
            const double t = pose.foreLegLift;
            legs = {{lerp(down.hip, up.hip, t), lerp(down.knee, up.knee, t), lerp(down.ankle, up.ankle, t),
                     lerp(down.toe, up.toe, t)},
                    {{3.0, -2.5}, {9.2, -4.2}, {13.4, 2.2}, {15.0, 4.6}},
                    {{2.8, 0.5}, {8.6, 6.4}, {10.8, 14.6}, {11.4, 17.8}}};
        }
        // Pulls each joint 62% of the way toward the hip. For example, the lowered fore toe at
        // (6.9, −16.6) with its hip at (1.8, −5.5) becomes about (4.96, −12.38).
        if (detail == Detail::Tiny) {
            // Short legs: at icon size the body matters more than the reach.
            for (Leg& leg : legs)
                for (Point* p : {&leg.knee, &leg.ankle, &leg.toe}) *p = lerp(leg.hip, *p, 0.62);
        }
        cairo_save(cr);
        cairo_scale(cr, side, 1.0);
        for (const Leg& leg : legs) paintLeg(cr, leg, pen);
        cairo_restore(cr);
    }
}

void paintAbdomen(cairo_t* cr, Detail detail) {
    // The highlight centre sits up and to the left of the ellipse's centre, which gives the
    // abdomen a rounded shading.
    ellipsePath(cr, 0, 8.6, 5.1, 7.3);
    cairo_pattern_t* p = cairo_pattern_create_radial(-1.2, 7.0, 0.5, 0, 8.6, 7.3);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.50, 0.48, 0.44);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.33, 0.32, 0.30);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.13, 0.12, 0.12);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // The outline was kept for clipping. Without clearing it here, the next path (the wings) would
    // fill it too.
    if (detail == Detail::Tiny) {
        cairo_new_path(cr);
        return;
    }
    cairo_save(cr);
    // The clip keeps the markings inside the abdomen; the restore removes it again.
    cairo_clip(cr);
    // Buff sides, dark midline and the dark bands of the segments.
    cairo_set_source_rgba(cr, 0.72, 0.58, 0.34, 0.5);
    ellipsePath(cr, -4.2, 6.0, 2.2, 4.0);
    ellipsePath(cr, 4.2, 6.0, 2.2, 4.0);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.08, 0.07, 0.07, 0.8);
    cairo_set_line_width(cr, 1.3);
    cairo_move_to(cr, 0, 1.5);
    cairo_line_to(cr, 0, 16.0);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.7);
    // Each band's ends sit 1.2 above y and its middle bows toward the tail. All three bands share
    // one stroke.
    for (double y : {5.0, 8.8, 12.4}) {
        cairo_move_to(cr, -5.5, y - 1.2);
        cairo_curve_to(cr, -2.0, y + 0.8, 2.0, y + 0.8, 5.5, y - 1.2);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintThorax(cairo_t* cr, Detail detail) {
    // The scutellum is painted first so the thorax overlaps its front edge.
    ellipsePath(cr, 0, 2.2, 2.6, 1.9);  // scutellum
    cairo_set_source_rgb(cr, 0.30, 0.28, 0.26);
    cairo_fill(cr);
    ellipsePath(cr, 0, -2.8, 4.7, 5.0);
    // The thorax uses the same fill, keep, clip and restore steps as the abdomen.
    cairo_pattern_t* p = cairo_pattern_create_radial(-1.0, -4.0, 0.5, 0, -2.8, 5.2);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.66, 0.66, 0.64);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.47, 0.47, 0.46);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.22, 0.22, 0.22);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_clip(cr);
    // The four dark stripes along the back.
    cairo_set_source_rgba(cr, 0.06, 0.06, 0.06, 0.85);
    cairo_set_line_width(cr, detail == Detail::Tiny ? 1.2 : 0.95);
    // The stripes are narrowest at the back (x × 0.85) and slightly narrower at the front (x ×
    // 0.9).
    for (double x : {-2.6, -0.85, 0.85, 2.6}) {
        cairo_move_to(cr, x * 0.9, -8.0);
        cairo_curve_to(cr, x, -5.0, x, -1.0, x * 0.85, 2.0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The bristles are drawn outside the clip, off the thorax's sides at x ±4.2 to ±5.4.
    if (detail == Detail::Full) {
        // A few bristles.
        cairo_set_source_rgba(cr, 0.05, 0.05, 0.05, 0.7);
        cairo_set_line_width(cr, 0.35);
        for (int side = -1; side <= 1; side += 2)
            for (double y : {-5.5, -2.5, 0.5}) {
                cairo_move_to(cr, side * 4.2, y);
                cairo_line_to(cr, side * 5.4, y + 0.9);
            }
        cairo_stroke(cr);
    }
}

void paintHead(cairo_t* cr, Detail detail) {
    ellipsePath(cr, 0, -9.2, 5.0, 3.1);
    cairo_set_source_rgb(cr, 0.26, 0.25, 0.24);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        // Big compound eyes make most of the head seen from above.
        ellipsePath(cr, side * 2.75, -9.6, 2.55, 3.05, side * 0.3);
        cairo_pattern_t* eye = cairo_pattern_create_radial(side * 2.2, -10.8, 0.2, side * 2.75, -9.6, 3.2);
        cairo_pattern_add_color_stop_rgb(eye, 0.0, 0.82, 0.34, 0.20);
        cairo_pattern_add_color_stop_rgb(eye, 0.45, 0.58, 0.14, 0.07);
        cairo_pattern_add_color_stop_rgb(eye, 1.0, 0.32, 0.06, 0.03);
        cairo_set_source(cr, eye);
        cairo_fill(cr);
        cairo_pattern_destroy(eye);
    }
    if (detail != Detail::Tiny) {
        // The pale stripe between the eyes.
        cairo_set_source_rgb(cr, 0.70, 0.68, 0.62);
        cairo_set_line_width(cr, 0.6);
        cairo_move_to(cr, 0, -12.1);
        cairo_line_to(cr, 0, -7.6);
        cairo_stroke(cr);
    }
}

}  // namespace

// The order matters. The body hides the hips, the translucent wings lie over the abdomen, and the
// thorax (reaching x ±4.7) covers the wing roots at x ±3.2.
void drawFly(cairo_t* cr, const FlyPose& pose, Detail detail) {
    paintLegs(cr, pose, detail);
    paintAbdomen(cr, detail);
    paintWings(cr, pose, detail);
    paintThorax(cr, detail);
    paintHead(cr, detail);
}

// Phases above 6 wrap. blurFrom is the previous phase's sweep: phase 1 smears 44→24 and phase 4
// smears 92→106.
FlyPose flyFlightPose(int phase) {
    // Forward on the down stroke, back on the up stroke; each picture smears the wing over
    // the arc it swept since the last one.
    static const double sweep[6] = {24.0, 58.0, 92.0, 106.0, 78.0, 44.0};
    FlyPose pose;
    pose.flying = true;
    pose.wingSweep = sweep[(phase - 1) % 6];
    pose.blurFrom = sweep[(phase + 4) % 6];
    return pose;
}

// Over five phases the fore feet rise, slide one way and then the other, and lower. The wings
// shift only between 22° and 25°.
FlyPose flyLandingPose(int phase) {
    static const double lift[5] = {0.0, 0.75, 1.0, 1.0, 0.45};
    static const double cross[5] = {0.0, 0.0, 0.9, -0.9, 0.0};
    static const double sweep[5] = {22.0, 23.5, 25.0, 24.0, 22.5};
    FlyPose pose;
    pose.wingSweep = sweep[(phase - 1) % 5];
    pose.foreLegLift = lift[(phase - 1) % 5];
    pose.foreLegCross = cross[(phase - 1) % 5];
    return pose;
}

// The translate comes first so the rotation turns about the frame's centre. The head lies along
// −y, and adding π/2 to atan2 turns it onto (dx, dy); for example, dx 1, dy 0 points the head
// along +x. The scale is 1.2 at size 60 and 2.4 at size 120.
RgbaImage flyFrame(int size, const FlyPose& pose, double dx, double dy) {
    Canvas canvas(size, size);
    cairo_translate(canvas.cr, size / 2.0, size / 2.0);
    cairo_rotate(canvas.cr, std::atan2(dy, dx) + M_PI / 2);
    const double scale = kFrameScale * (size / 60.0);
    cairo_scale(canvas.cr, scale, scale);
    drawFly(canvas.cr, pose, Detail::Full);
    return canvas.image();
}

}  // namespace art
