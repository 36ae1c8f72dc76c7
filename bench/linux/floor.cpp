// The floor of the X11 benchmark: the least an X client can do to show what the
// creatures show. N windows each present a prepared pixmap (one server-side copy) RATE
// times a second, in shared rounds, cycling through the given frames (PNGs, the
// programs' own art) so that every present shows a new picture; with --step each
// present also moves its window by that many pixels (in a straight line that bounces
// off the screen's edges), as a flying creature's does.
//   x11_floor [options] N SECONDS FRAME.png...
//     --rounds HZ     rounds a second, all windows' presents due in one round
//                     made together (default 100, the creatures' tick)
//     --rate HZ       presents a second per window (default: one a round)
//     --step PIXELS   move each window this far with each present (default 0)
//     --shaped        bounding shape of each frame's pixels of alpha above 0 set with
//                     each present (what a window needs without a compositor); the
//                     windows are 32-bit ARGB either way, as the programs' are
// Prints "ready" once the windows show, then after SECONDS of presenting
// "presentations P seconds S" and ends.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "png/png_decoder.h"
#include "shape_rects.h"

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Prepared {
    Pixmap pixmap;
    XserverRegion visible;
    int width, height;
};

struct Mover {
    Window window;
    double x, y, dx, dy;
};

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--rounds HZ] [--rate HZ] [--step PIXELS] [--shaped] N SECONDS FRAME.png...\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double rounds = 100, rate = 0, step = 0;
    bool shaped = false;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        const std::string option = argv[arg];
        if (option == "--rate" && arg + 1 < argc) {
            rate = std::atof(argv[++arg]);
        } else if (option == "--step" && arg + 1 < argc) {
            step = std::atof(argv[++arg]);
        } else if (option == "--shaped") {
            shaped = true;
        } else if (option == "--rounds" && arg + 1 < argc) {
            rounds = std::atof(argv[++arg]);
        } else {
            return Usage(argv[0]);
        }
    }
    if (rate <= 0) rate = rounds;
    if (argc - arg < 3 || rounds <= 0 || rate > rounds) return Usage(argv[0]);
    const int count = std::atoi(argv[arg]);
    const double seconds = std::atof(argv[arg + 1]);

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XFixesQueryExtension(d, &event, &error) || !XFixesQueryVersion(d, &major, &minor) ||
        !XShapeQueryExtension(d, &event, &error)) {
        std::fprintf(stderr, "no XFIXES or SHAPE extension\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    XVisualInfo info{};
    if (!XMatchVisualInfo(d, screen, 32, TrueColor, &info)) {
        std::fprintf(stderr, "no 32-bit visual\n");
        return 1;
    }
    const Colormap colormap = XCreateColormap(d, root, info.visual, AllocNone);

    std::vector<Prepared> frames;
    GC gc = nullptr;
    for (int i = arg + 2; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.empty()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        core::Frame frame = core::ConvertFrame(core::DecodePng(bytes.data(), bytes.size()));
        const Pixmap p = XCreatePixmap(d, root, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height),
                                       static_cast<unsigned>(info.depth));
        if (!gc) {
            XGCValues values{};
            values.graphics_exposures = False;  // no NoExpose event for every copy
            gc = XCreateGC(d, p, GCGraphicsExposures, &values);
        }
        XImage* image = XCreateImage(d, info.visual, static_cast<unsigned>(info.depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(frame.bgra.data()), static_cast<unsigned>(frame.width),
                                     static_cast<unsigned>(frame.height), 32, frame.width * 4);
        image->byte_order = LSBFirst;
        XPutImage(d, p, gc, image, 0, 0, 0, 0, static_cast<unsigned>(frame.width),
                  static_cast<unsigned>(frame.height));
        image->data = nullptr;
        XDestroyImage(image);
        std::vector<XRectangle> rects;
        for (const x11::ShapeRect& r : x11::VisibleRects(frame))
            rects.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                             static_cast<unsigned short>(r.height)});
        frames.push_back({p, XFixesCreateRegion(d, rects.data(), static_cast<int>(rects.size())), frame.width,
                          frame.height});
    }
    const int width = frames[0].width, height = frames[0].height;
    const int screenWidth = DisplayWidth(d, screen), screenHeight = DisplayHeight(d, screen);

    std::vector<Mover> movers;
    srand(1);
    for (int i = 0; i < count; ++i) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.colormap = colormap;
        a.border_pixel = 0;
        a.background_pixmap = None;
        const double angle = 2 * M_PI * (rand() % 360) / 360.0;
        Mover m{0, static_cast<double>(rand() % (screenWidth - width)),
                static_cast<double>(rand() % (screenHeight - height)), step * std::cos(angle),
                step * std::sin(angle)};
        m.window = XCreateWindow(d, root, static_cast<int>(m.x), static_cast<int>(m.y), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, info.depth, InputOutput, info.visual,
                                 CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixmap, &a);
        XMapWindow(d, m.window);
        movers.push_back(m);
    }
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);

    // Rounds at ROUNDS Hz, as the creatures' ticks come; in each, the windows whose
    // share of RATE falls due present (spread evenly over the rounds).
    long long presentations = 0;
    const double start = Now(), period = 1 / rounds;
    double next = start;
    std::vector<double> share(movers.size());
    for (std::size_t i = 0; i < movers.size(); ++i) share[i] = static_cast<double>(i) / static_cast<double>(count);
    std::vector<std::size_t> turns(movers.size(), 0);
    while (Now() - start < seconds) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            share[i] += rate / rounds;
            if (share[i] < 1) continue;
            share[i] -= 1;
            Mover& m = movers[i];
            turns[i] = (turns[i] + 1) % frames.size();
            const Prepared& f = frames[turns[i]];
            if (step > 0) {
                m.x += m.dx;
                m.y += m.dy;
                if (m.x < 0 || m.x > screenWidth - width) m.dx = -m.dx, m.x += 2 * m.dx;
                if (m.y < 0 || m.y > screenHeight - height) m.dy = -m.dy, m.y += 2 * m.dy;
                XMoveWindow(d, m.window, static_cast<int>(std::lround(m.x)), static_cast<int>(std::lround(m.y)));
            }
            if (shaped) XFixesSetWindowShapeRegion(d, m.window, ShapeBounding, 0, 0, f.visible);
            XCopyArea(d, f.pixmap, m.window, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      0);
            ++presentations;
        }
        XFlush(d);
        // The next round one period after this one was due; late rounds are not made up.
        next = std::max(next + period, Now());
        const double wait = next - Now();
        if (wait > 0) {
            const timespec pause{static_cast<time_t>(wait), static_cast<long>((wait - std::floor(wait)) * 1e9)};
            nanosleep(&pause, nullptr);
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
    XSync(d, False);
    std::printf("presentations %lld seconds %.3f\n", presentations, Now() - start);
    return 0;
}
