#pragma once
#include <cairo.h>

#include "butterfly.h"
#include "image.h"

namespace art {

// What the fly is doing in one picture.
struct FlyPose {
    bool flying = false;
    double wingSweep = 22.0;    // degrees from the body's backward axis to the wing
    double blurFrom = 22.0;     // in flight, the sweep the wing comes from (ghosts between)
    double foreLegLift = 0.0;   // standing: 0 = on the ground .. 1 = raised before the head
    double foreLegCross = 0.0;  // standing: sideways shift of the raised feet, -1 .. 1
};

// The house fly seen from above: head toward -y, the thorax near the origin, about 30
// units from head to abdomen tip.
void drawFly(cairo_t* cr, const FlyPose& pose, Detail detail);

FlyPose flyFlightPose(int phase);   // 1..6, one wing beat
FlyPose flyLandingPose(int phase);  // 1..5, one leg-rubbing cycle

// The size x size frame with the head along (dx, dy) in screen axes; the drawing is laid
// out for 60 and scaled to the size.
RgbaImage flyFrame(int size, const FlyPose& pose, double dx, double dy);

}  // namespace art
