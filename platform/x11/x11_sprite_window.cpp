#include "x11_sprite_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace x11 {

SpriteWindow::SpriteWindow(SpriteHost& host, std::unique_ptr<units::SpriteEvents> creature, bool wantsMotion)
    : host_(host), display_(host.X().get()), creature_(std::move(creature)) {
    XDisplay& x = host.X();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.colormap = x.CreatureColormap();
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    attributes.event_mask = ButtonPressMask | (wantsMotion ? PointerMotionMask | EnterWindowMask : 0);
    window_ = WindowHandle(display_, XCreateWindow(display_, x.Root(), 0, 0, 1, 1, 0, x.CreatureDepth(), InputOutput,
                                                   x.CreatureVisual(),
                                                   CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixmap |
                                                       CWEventMask,
                                                   &attributes));
    const Window w = window_.get();

    // What tools and compositors read: whose window it is and that it is no task.
    x.NameWindow(w, host.Profile(), host.Profile().programName);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(display_, w, &hints);
    const Atom type = x.Intern("_NET_WM_WINDOW_TYPE_UTILITY");
    XChangeProperty(display_, w, x.Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);

    timer_ = host.Timers().Add([this] { creature_->OnTimer(); });
}

SpriteWindow::~SpriteWindow() = default;

void SpriteWindow::Show() {
    creature_->OnShow();  // places the window and hands it its first frame
    XMapWindow(display_, window_.get());
    visible_ = true;
}

void SpriteWindow::ApplyShape(const PreparedFrame& frame) {
    const Window w = window_.get();
    // With a compositor the alpha hides the pixels of alpha 0 and the input shape lets
    // the pointer through them. Without one only the bounding shape keeps them from
    // showing black, and it bounds the input as well, so the input shape is left whole.
    const bool bounding = !host_.X().Argb() || !host_.X().Composited();
    if (bounding) {
        XFixesSetWindowShapeRegion(display_, w, ShapeBounding, 0, 0, frame.visible.get());
        if (inputShaped_) XFixesSetWindowShapeRegion(display_, w, ShapeInput, 0, 0, None);
    } else {
        XFixesSetWindowShapeRegion(display_, w, ShapeInput, 0, 0, frame.visible.get());
        if (boundingShaped_) XFixesSetWindowShapeRegion(display_, w, ShapeBounding, 0, 0, None);
    }
    boundingShaped_ = bounding;
    inputShaped_ = !bounding;
}

void SpriteWindow::ReapplyShape() {
    if (shown_) ApplyShape(*shown_);
}

bool SpriteWindow::Present(const units::Picture& picture, units::Point at) {
    const auto& frame = static_cast<const PreparedFrame&>(picture);
    const Window w = window_.get();
    const bool newFrame = &frame != shown_;
    if (newFrame) {
        // The background is what the server paints by itself where the window is
        // uncovered or first shown; the copy below is what a present paints.
        XSetWindowBackgroundPixmap(display_, w, frame.pixmap.get());
        ApplyShape(frame);
    }
    if (frame.width != width_ || frame.height != height_) {
        width_ = frame.width;
        height_ = frame.height;
        at_ = at;
        const units::Point place = host_.OnScreen(at);
        XMoveResizeWindow(display_, w, place.x, place.y, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    } else {
        Move(at);
    }
    // One copy on the server, from the prepared pixmap into the window.
    if (newFrame && visible_)
        XCopyArea(display_, frame.pixmap.get(), w, host_.X().CreatureGc(), 0, 0, static_cast<unsigned>(width_),
                  static_cast<unsigned>(height_), 0, 0);
    shown_ = &frame;
    return true;
}

void SpriteWindow::Move(units::Point at) {
    if (at.x == at_.x && at.y == at_.y) return;
    at_ = at;
    // The flight's 96-dpi place, scaled out for the screen.
    const units::Point place = host_.OnScreen(at);
    XMoveWindow(display_, window_.get(), place.x, place.y);
}

void SpriteWindow::Hide() {
    if (!visible_) return;
    visible_ = false;
    XUnmapWindow(display_, window_.get());
}

void SpriteWindow::SetOnTop(bool onTop) {
    onTop_ = onTop;
    XDisplay& x = host_.X();
    // On top: above everything, and raised again whenever the window manager restacks.
    // Not on top: just above the topmost normal window (under panels and keep-above
    // windows), so the next window the window manager raises comes above it, as on the
    // other platform.
    const std::optional<Window> frame = onTop ? std::nullopt : x.AnchorFrame();
    if (frame && *frame != None) {
        XWindowChanges changes{};
        changes.sibling = *frame;
        changes.stack_mode = Above;
        XConfigureWindow(display_, window_.get(), CWSibling | CWStackMode, &changes);
    } else if (frame) {
        // Only panels and keep-above windows: under them all.
        XLowerWindow(display_, window_.get());
    } else {
        XRaiseWindow(display_, window_.get());
    }
    std::vector<Atom> state{x.Intern("_NET_WM_STATE_SKIP_TASKBAR"), x.Intern("_NET_WM_STATE_SKIP_PAGER")};
    if (onTop) state.push_back(x.Intern("_NET_WM_STATE_ABOVE"));
    XChangeProperty(display_, window_.get(), x.Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state.data()), static_cast<int>(state.size()));
}

void SpriteWindow::KeepOnTop() {
    if (onTop_ && visible_) XRaiseWindow(display_, window_.get());
}

void SpriteWindow::Release() { host_.Release(this); }

void SpriteWindow::Free() { host_.Free(this); }

void SpriteWindow::HandleEvent(const XEvent& event) {
    switch (event.type) {
    case ButtonPress:
        if (event.xbutton.button == Button1 &&
            clicks_.Press(event.xbutton.time, event.xbutton.x_root, event.xbutton.y_root))
            creature_->OnDoubleClick();
        break;
    case MotionNotify:
    case EnterNotify:  // the creature came under a pointer at rest: a move over it too
        creature_->OnMouseMove();
        break;
    default:
        break;
    }
}

}  // namespace x11
