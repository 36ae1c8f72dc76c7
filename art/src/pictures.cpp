/*
 * Draws the program's raster art with cairo: each public function makes a Canvas, draws in pixel
 * units or under a transform, and returns its pixels through image(). Shapes are built with
 * roundedRect or raw path calls and consumed by fillAndOutline, so each new shape starts from an
 * empty path. thumbsUp draws in its own 20x20 box and is reused by likeGlyph and settingsPicture
 * under translate and scale. Everything is drawn back to front, so later shapes cover earlier
 * ones. For the non-Zorvane glyph, chineseFontFace loads one exact family and throws if fontconfig
 * lacks it.
 */
#include "pictures.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "butterfly.h"
#include "fly.h"
#include "lettering.h"
#include "paint.h"

namespace art {
namespace {

const Colour kOutline{0.36, 0.20, 0.10};
const Colour kSkin{1.0, 0.84, 0.68};
const Colour kShirt{0.98, 0.55, 0.12};

// Runs clockwise in cairo's y-down space from the top-right corner; new_sub_path stops the first
// arc being joined to any current point. r should not exceed w/2 or h/2.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Fill comes before stroke so the outline's inner half lies over the fill edge, and the stroke
// then clears the path. The width is read in the user space at stroke time, so under a scale the
// outline scales too.
void fillAndOutline(cairo_t* cr, const Colour& fill, const Colour& line, double width) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A fist with the thumb up in a 20x20 box (fingers toward +x), optionally with a cuff.
void thumbsUp(cairo_t* cr, const Colour* cuff, double line) {
    // The cuff goes first so the hand covers its right edge.
    if (cuff) {
        roundedRect(cr, 0.6, 8.6, 4.6, 10.8, 1.2);
        fillAndOutline(cr, *cuff, kOutline, line);
    }
    // Back of the hand.
    roundedRect(cr, 4.8, 8.0, 8.0, 11.4, 2.4);
    fillAndOutline(cr, kSkin, kOutline, line);
    // Curled fingers, stacked.
    for (int i = 0; i < 4; ++i) {
        // Fingers sit at y = 8.2, 11.0, 13.8 and 16.6 with widths 7.6, 7.0, 6.4 and 5.8; the last
        // ends at 19.4, level with the bottom of the hand.
        const double y = 8.2 + i * 2.8;
        roundedRect(cr, 9.4, y, 7.6 - 0.6 * i, 2.8, 1.35);
        fillAndOutline(cr, kSkin, kOutline, line);
    }
    // The thumb, rising from the top of the fist.
    cairo_move_to(cr, 5.6, 9.0);
    // Drawn last so it covers the top of the hand and fingers; the close returns to (5.6, 9.0).
    cairo_curve_to(cr, 5.8, 6.0, 6.8, 3.2, 7.6, 1.6);
    cairo_curve_to(cr, 8.4, 0.0, 11.2, 0.4, 11.0, 2.4);
    cairo_curve_to(cr, 10.8, 4.2, 10.2, 6.4, 10.4, 8.6);
    cairo_curve_to(cr, 9.0, 9.2, 7.0, 9.3, 5.6, 9.0);
    cairo_close_path(cr);
    fillAndOutline(cr, kSkin, kOutline, line);
}

cairo_font_face_t* chineseFontFace() {
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(kChineseFontFamily));
    // Configuration and default substitution fill the pattern in the same way as an ordinary
    // lookup before matching.
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    // FcFontMatch returns the best available face, which may belong to another family, hence the
    // exact name check below.
    FcPattern* match = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(family), kChineseFontFamily) != 0 ||
        FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        if (match) FcPatternDestroy(match);
        throw std::runtime_error(std::string("font family not installed: ") + kChineseFontFamily);
    }
    // The result is not checked: if the match has no index, index stays 0.
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // Only the file and face index: no hinting from the user's configuration.
    FcPattern* exact = FcPatternCreate();
    FcPatternAddString(exact, FC_FILE, file);
    FcPatternAddInteger(exact, FC_INDEX, index);
    // family and file point into match, so match is destroyed only after file has been added to
    // exact.
    FcPatternDestroy(match);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(exact);
    FcPatternDestroy(exact);
    return face;
}

// The canvas starts transparent, so whatever draw leaves unpainted stays clear.
RgbaImage iconOf(int size, const std::function<void(cairo_t*)>& draw) {
    Canvas canvas(size, size);
    draw(canvas.cr);
    return canvas.image();
}

}  // namespace

RgbaImage likeGlyph(Program program) {
    Canvas canvas(49, 23);
    cairo_t* cr = canvas.cr;
    // Painting the whole surface makes the glyph opaque, with the button-face colour as its
    // background.
    cairo_set_source_rgb(cr, kButtonFace[0] / 255.0, kButtonFace[1] / 255.0, kButtonFace[2] / 255.0);
    cairo_paint(cr);

    const Colour cuff = program == Program::Zorvane ? kShirt : Colour{0.86, 0.12, 0.10};
    cairo_save(cr);
    // The thumb's 20x20 box maps to 1.5..21.1 on both axes, inside the 23-pixel height.
    cairo_translate(cr, 1.5, 1.5);
    cairo_scale(cr, 0.98, 0.98);
    thumbsUp(cr, &cuff, 1.0);
    cairo_restore(cr);

    if (program == Program::Zorvane) {
        cairo_save(cr);
        cairo_translate(cr, 22.0, 17.5);
        cairo_scale(cr, 1.1, 1.1);
        appendLettering(cr, "Like");
        // The matrix is restored before stroking, so the 2.3 pen is in device pixels and is not
        // widened by the 1.1 scale.
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.13, 0.27, 0.58);
        cairo_set_line_width(cr, 2.3);
        cairo_stroke(cr);
    } else {
        cairo_font_face_t* face = chineseFontFace();
        cairo_set_font_face(cr, face);
        cairo_font_options_t* options = cairo_font_options_create();
        // With no hinting and no hinted metrics, the outlines keep the font's own shapes at this
        // small size.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        cairo_set_font_size(cr, 20.0);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, kChineseLike, &ext);
        // Centred in the space right of the thumb.
        const double cx = 34.5, cy = 11.5;
        // Subtracting the bearings and half the ink size puts the centre of the ink box, not the
        // text origin, at (cx, cy). y_bearing is negative for ink above the baseline.
        cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
        cairo_text_path(cr, kChineseLike);
        cairo_set_source_rgb(cr, 0.85, 0.08, 0.08);
        cairo_fill_preserve(cr);
        // A hair of extra weight so the strokes survive the small size.
        cairo_set_line_width(cr, 0.4);
        cairo_stroke(cr);
        // Resetting to the default face drops cr's reference before this one is released.
        cairo_set_font_face(cr, nullptr);
        cairo_font_face_destroy(face);
    }
    return canvas.image();
}

RgbaImage settingsPicture() {
    // Drawn back to front: legs and shoes, then the body over the top of the legs (body y 56..130,
    // legs from 120), then head, hair, face, arm, laptop, the holding hand over the deck, and the
    // butterfly last.
    Canvas canvas(128, 175);
    cairo_t* cr = canvas.cr;
    const Colour trousers{0.27, 0.38, 0.62}, shoes{0.22, 0.16, 0.13}, hair{0.40, 0.23, 0.10};
    const double line = 1.4;

    // Legs and shoes.
    roundedRect(cr, 47, 120, 15, 44, 4);
    fillAndOutline(cr, trousers, kOutline, line);
    roundedRect(cr, 68, 120, 15, 44, 4);
    fillAndOutline(cr, trousers, kOutline, line);
    for (double x : {52.0, 80.0}) {
        cairo_save(cr);
        cairo_translate(cr, x, 167.5);
        // A unit circle under this scale becomes an 11x5.5 ellipse. Restoring before
        // fillAndOutline keeps the outline an even width.
        cairo_scale(cr, 11.0, 5.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        fillAndOutline(cr, shoes, kOutline, line);
    }

    // Body in an orange shirt.
    roundedRect(cr, 40, 56, 56, 74, 14);
    fillAndOutline(cr, kShirt, kOutline, line);

    // Head.
    cairo_arc(cr, 68, 28, 22, 0, 2 * M_PI);
    fillAndOutline(cr, kSkin, kOutline, line);
    // Hair: a few round tufts over the top.
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
        // Angles run from 1.1π to 1.9π in steps of 0.2π. With y pointing down their sines are
        // negative, so the tuft centres sit above (68, 24) on an ellipse with radii 19 and 17.
        const double a = M_PI * (1.1 + 0.2 * i);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 68 + 19 * std::cos(a), 24 + 17 * std::sin(a), 8.5, 0, 2 * M_PI);
    }
    setColour(cr, hair);
    // No outline; under the default nonzero rule the overlapping circles fill as one shape.
    cairo_fill(cr);
    // Face.
    for (double x : {60.0, 77.0}) {
        cairo_save(cr);
        cairo_translate(cr, x, 27);
        cairo_scale(cr, 2.6, 3.6);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.15, 0.09, 0.06);
        cairo_fill(cr);
        // A white highlight up and to the right of each eye's centre.
        cairo_arc(cr, x + 0.9, 25.6, 1.0, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    for (double x : {54.0, 83.0}) {
        cairo_arc(cr, x, 35, 3.6, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1.0, 0.45, 0.40, 0.45);
        cairo_fill(cr);
    }
    // With y pointing down, 0.15π..0.85π runs through the bottom of the circle, which gives a
    // smile.
    cairo_arc(cr, 68.5, 34, 7.5, M_PI * 0.15, M_PI * 0.85);
    setColour(cr, kOutline);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);

    // The raised arm and the thumbs-up.
    cairo_move_to(cr, 45, 70);
    cairo_curve_to(cr, 34, 80, 26, 86, 22, 80);
    cairo_curve_to(cr, 19, 75, 19, 66, 20, 58);
    setColour(cr, kOutline);
    // Two strokes over one preserved path: the 11.5 outline, then 8.6 of skin, leave (11.5 −
    // 8.6)/2 = 1.45 pixels of outline on each side.
    cairo_set_line_width(cr, 11.5);
    cairo_stroke_preserve(cr);
    setColour(cr, kSkin);
    cairo_set_line_width(cr, 8.6);
    cairo_stroke(cr);
    // Short sleeve over the shoulder.
    cairo_save(cr);
    cairo_translate(cr, 42, 70);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 10.5, 8.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fillAndOutline(cr, kShirt, kOutline, line);
    cairo_save(cr);
    cairo_translate(cr, 9.5, 37);
    // The thumb box maps to 9.5..30.5 by 37..58, so the arm's end point (20, 58) meets its bottom
    // edge.
    cairo_scale(cr, 1.05, 1.05);
    thumbsUp(cr, nullptr, 1.2);
    cairo_restore(cr);

    // The laptop: lid facing us, keyboard deck tipped toward us below it.
    roundedRect(cr, 57, 44, 69, 50, 4);
    fillAndOutline(cr, {0.26, 0.28, 0.32}, {0.12, 0.13, 0.16}, line);
    cairo_rectangle(cr, 61, 48, 61, 42);
    cairo_pattern_t* glow = cairo_pattern_create_linear(61, 48, 122, 90);
    cairo_pattern_add_color_stop_rgb(glow, 0.0, 0.78, 0.90, 1.0);
    cairo_pattern_add_color_stop_rgb(glow, 1.0, 0.46, 0.70, 0.92);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_move_to(cr, 56, 94);
    cairo_line_to(cr, 127, 94);
    cairo_line_to(cr, 127, 104);
    // The deck is a trapezoid: the top edge runs 56..127 at y 94 and the bottom edge 50..127 at y
    // 104, so the left side slants outward.
    cairo_line_to(cr, 50, 104);
    cairo_close_path(cr);
    fillAndOutline(cr, {0.80, 0.82, 0.86}, {0.30, 0.32, 0.36}, line);
    cairo_set_source_rgb(cr, 0.55, 0.57, 0.62);
    cairo_set_line_width(cr, 0.9);
    for (int row = 0; row < 2; ++row) {
        const double y = 96.8 + row * 2.8;
        const double x0 = 60 - row * 2.0, x1 = 116 - row * 0.5;
        // Row 0 places dashes at x = 60, 64.6, …, 115.2, which is 13 dashes. Row 1 starts at 58
        // and stops before 115.5, also 13. All of them go into one path that is stroked once
        // below.
        for (double x = x0; x < x1; x += 4.6) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 2.6, y);
        }
    }
    cairo_stroke(cr);

    // The hand that holds it, over the deck's right end.
    cairo_move_to(cr, 98, 121);
    cairo_curve_to(cr, 106, 117, 112, 112, 116, 104);
    setColour(cr, kOutline);
    cairo_set_line_width(cr, 10.5);
    cairo_stroke_preserve(cr);
    setColour(cr, kSkin);
    cairo_set_line_width(cr, 7.8);
    cairo_stroke(cr);
    // The fist covers the forearm's end point (116, 104), which lies inside 110..122 by 96..108.
    roundedRect(cr, 110, 96, 12, 12, 5);
    fillAndOutline(cr, kSkin, kOutline, line);

    // A butterfly keeps them company.
    cairo_save(cr);
    cairo_translate(cr, 20, 15);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 0.2, 0.2);
    drawButterfly(cr, 0.8, Detail::Small);
    cairo_restore(cr);
    return canvas.image();
}

RgbaImage butterflyIcon(int size) {
    // The lambda captures size by reference; iconOf calls it before returning, so the reference is
    // still live.
    return iconOf(size, [&](cairo_t* cr) {
        // 48 and up is Full, 32..47 is Small, and below 32 is Tiny.
        const Detail detail = size >= 48 ? Detail::Full : size >= 32 ? Detail::Small : Detail::Tiny;
        // The centre is lowered by 3% of the size. Drawing units span 108 across the icon, so 48
        // px gives a scale of 0.444.
        cairo_translate(cr, size / 2.0, size / 2.0 + size * 0.03);
        const double scale = size / 108.0;
        cairo_scale(cr, scale, scale);
        drawButterfly(cr, 1.0, detail);
    });
}

RgbaImage flyIcon(int size) {
    return iconOf(size, [&](cairo_t* cr) {
        const Detail detail = size >= 32 ? Detail::Full : Detail::Tiny;
        cairo_translate(cr, size / 2.0, size / 2.0);
        // The small icon has short legs (see drawFly), so the body can be drawn larger.
        const double scale = size / (detail == Detail::Tiny ? 30.5 : 38.0);
        cairo_scale(cr, scale, scale);
        // Applied after the scale, so it lifts the fly by one drawing unit, which is scale pixels.
        cairo_translate(cr, 0.0, -1.0);
        drawFly(cr, flyLandingPose(1), detail);
    });
}

}  // namespace art
