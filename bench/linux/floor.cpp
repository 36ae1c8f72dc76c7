// The floor of the X11 benchmark: the bare present of a prepared pixmap to N 32-bit
// ARGB windows at 100 Hz, one server-side copy each, nothing else. Two pixmaps take
// turns so every present changes what the window shows.
//   x11_floor N SIZE SECONDS [move]
// With "move", every present also moves its window by a pixel, as a flying creature's
// does (the floor of a present at a new place). Prints "ready" once the windows show, then after SECONDS of presenting
// "presentations P seconds S" and ends.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s N SIZE SECONDS [move]\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int size = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    const bool move = argc == 5;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "cannot open the display\n");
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

    // Two prepared pictures: a soft disc, premultiplied, in two colours.
    std::vector<Pixmap> pixmaps;
    GC gc = nullptr;
    for (int k = 0; k < 2; ++k) {
        std::vector<unsigned int> pixels(static_cast<size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double dx = x - size / 2.0, dy = y - size / 2.0;
                const double r = (dx * dx + dy * dy) / (size * size / 4.0);
                const unsigned a = r >= 1 ? 0 : static_cast<unsigned>(255 * (1 - r));
                const unsigned c = k ? a : a / 2;
                pixels[static_cast<size_t>(y) * size + x] = a << 24 | c << 16 | (a / 3) << 8 | (k ? 0 : a);
            }
        const Pixmap p = XCreatePixmap(d, root, size, size, 32);
        if (!gc) gc = XCreateGC(d, p, 0, nullptr);
        XImage* image = XCreateImage(d, info.visual, 32, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), size,
                                     size, 32, size * 4);
        image->byte_order = LSBFirst;
        XPutImage(d, p, gc, image, 0, 0, 0, 0, size, size);
        image->data = nullptr;
        XDestroyImage(image);
        pixmaps.push_back(p);
    }

    std::vector<Window> windows;
    std::vector<int> xs, ys;
    const int across = DisplayWidth(d, screen) / size;
    for (int i = 0; i < count; ++i) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.colormap = colormap;
        a.border_pixel = 0;
        a.background_pixmap = None;
        const int x = (i % across) * size, y = (i / across) * size % (DisplayHeight(d, screen) - size);
        const Window w = XCreateWindow(d, root, x, y, size, size, 0, 32, InputOutput, info.visual,
                                       CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixmap, &a);
        XMapWindow(d, w);
        windows.push_back(w);
        xs.push_back(x);
        ys.push_back(y);
    }
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);

    long long presentations = 0;
    const double start = Now();
    double next = start;
    int turn = 0;
    while (Now() - start < seconds) {
        turn ^= 1;
        for (size_t i = 0; i < windows.size(); ++i) {
            if (move) XMoveWindow(d, windows[i], xs[i] + turn, ys[i] + turn);
            XCopyArea(d, pixmaps[turn], windows[i], gc, 0, 0, size, size, 0, 0);
        }
        presentations += static_cast<long long>(windows.size());
        XFlush(d);
        // The next round 10 ms after this one was due; late rounds are not made up.
        next = std::max(next + 0.010, Now());
        const double wait = next - Now();
        if (wait > 0) poll(nullptr, 0, static_cast<int>(wait * 1000 + 0.5));
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
    XSync(d, False);
    std::printf("presentations %lld seconds %.3f\n", presentations, Now() - start);
    return 0;
}
