/*
 * Drives the application without a window. Every scripted input goes straight to UIApplication,
 * converted from display points to screen points, and is followed by running the main run loop
 * until idle, so each step's effects settle before the next. Time passes only through advance,
 * which moves the run loop's clock in frame-sized steps and renders after each one, skipping
 * frames that would look the same. Pixel reads and screenshots render any change first, then read
 * the compositor's display surface.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewAnimator.h"

namespace {
constexpr double kFrameMs = 1000.0 / 60;
}

// Detaches only if the application still exists and still holds this backend, so a backend set in
// its place is kept.
HeadlessBackend::~HeadlessBackend()
{
    auto* app = UIApplication::existing();
    if (attached_ && app && app->backend() == this) app->setBackend(nullptr);
}

void HeadlessBackend::attach()
{
    UIApplication::sharedApplication().setBackend(this);
    attached_ = true;
}

int HeadlessBackend::run()
{
    // An unattached backend attaches itself first; a screenshot that cannot be written makes the
    // exit status 1.
    if (!attached_) attach();
    RunLoop::main().runUntilIdle();
    UIApplication::sharedApplication().compositor().renderIfNeeded();
    if (!options_.shotsDir.empty()) {
        std::string path = options_.shotsDir + "/screen.png";
        if (!screenshot(path)) return 1;
        NSLog("screenshot written to %@", path);
    }
    return 0;
}

void HeadlessBackend::advance(double milliseconds)
{
    auto& loop = RunLoop::main();
    double left = milliseconds;
    bool drawn = false;
    // The 1e-9 margin keeps a floating-point remainder from the repeated subtraction from costing
    // an extra frame.
    while (left > 1e-9) {
        double step = std::min(left, kFrameMs);
        // Once a frame is drawn with nothing left moving, waiting or due, the frames until the
        // next timer would all show that picture: the clock passes them by, whole frames at once.
        if (drawn && !Compositor::needsFrame() && !ViewAnimator::shared().hasRunning() && loop.pendingPostCount() == 0) {
            // With the next timer 410 ms away and more than that left, floor(410 / 16.67) = 24
            // frames (400 ms) pass in one step, and the next normal step reaches the timer.
            const double quiet = std::min(left, loop.secondsToNextTimer() * 1000);
            step = std::max(step, std::floor(quiet / kFrameMs) * kFrameMs);
        }
        loop.advance(step);
        left -= step;
        frame();
        drawn = true;
    }
    loop.runUntilIdle();
}

void HeadlessBackend::runUntilIdle()
{
    RunLoop::main().runUntilIdle();
    frame();
}

void HeadlessBackend::send(long id, UITouchPhase phase, CGPoint displayPoint)
{
    TouchInput in{id, phase, Compositor::screenPointFromDisplayPoint(displayPoint)};
    UIApplication::sharedApplication().handleTouches({in});
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::sendPair(UITouchPhase phase, CGPoint a, CGPoint b)
{
    UIApplication::sharedApplication().handleTouches(
        {{kScriptPairFirst, phase, Compositor::screenPointFromDisplayPoint(a)},
         {kScriptPairSecond, phase, Compositor::screenPointFromDisplayPoint(b)}});
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::touchDown(long id, CGPoint p) { send(id, UITouchPhaseBegan, p); }
void HeadlessBackend::touchMove(long id, CGPoint p) { send(id, UITouchPhaseMoved, p); }
void HeadlessBackend::touchUp(long id, CGPoint p) { send(id, UITouchPhaseEnded, p); }
// A cancel carries no position, so the zero point is sent.
void HeadlessBackend::touchCancel(long id) { send(id, UITouchPhaseCancelled, CGPointZero); }

void HeadlessBackend::tap(CGPoint p, double holdMs)
{
    // Automatic ids start at 1000, above the script's fixed ids 997 to 999, so a tap never
    // collides with a script finger that is held down.
    long id = nextAutoId_++;
    touchDown(id, p);
    advance(holdMs);
    touchUp(id, p);
}

void HeadlessBackend::longPress(CGPoint p, double seconds)
{
    tap(p, seconds * 1000);
}

void HeadlessBackend::drag(CGPoint from, CGPoint to, double durationMs, int steps)
{
    long id = nextAutoId_++;
    // Steps below 1 become 1. With 300 ms and 10 steps, each move comes 30 ms after the last; move
    // 5 lands at t = 0.5, the midpoint, and the last one lands exactly on `to`.
    steps = std::max(1, steps);
    touchDown(id, from);
    for (int i = 1; i <= steps; ++i) {
        advance(durationMs / steps);
        double t = static_cast<double>(i) / steps;
        touchMove(id, CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    touchUp(id, to);
}

void HeadlessBackend::twoFingerTap(CGPoint a, CGPoint b, double holdMs)
{
    long ida = nextAutoId_++, idb = nextAutoId_++;
    auto& app = UIApplication::sharedApplication();
    // Both fingers go in one handleTouches call, so the application sees them begin, and later
    // end, in the same event.
    app.handleTouches({{ida, UITouchPhaseBegan, Compositor::screenPointFromDisplayPoint(a)},
                       {idb, UITouchPhaseBegan, Compositor::screenPointFromDisplayPoint(b)}});
    advance(holdMs);
    app.handleTouches({{ida, UITouchPhaseEnded, Compositor::screenPointFromDisplayPoint(a)},
                       {idb, UITouchPhaseEnded, Compositor::screenPointFromDisplayPoint(b)}});
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::typeText(const std::string& utf8)
{
    UIApplication::sharedApplication().handleText(utf8);
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::wheel(CGPoint displayPoint, CGPoint delta)
{
    UIApplication::sharedApplication().handleScrollWheel(Compositor::screenPointFromDisplayPoint(displayPoint), delta);
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::pressKey(int key)
{
    if (key == UIResponder::KeySpace) return typeText(" ");
    UIApplication::sharedApplication().handleKey(key);
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::deleteBackward()
{
    UIApplication::sharedApplication().handleDeleteBackward();
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::remoteControl(UIEventSubtype subtype)
{
    UIApplication::sharedApplication().handleRemoteControl(subtype);
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::rotate(UIDeviceOrientation orientation)
{
    UIApplication::sharedApplication().deviceDidRotate(orientation);
    RunLoop::main().runUntilIdle();
}

void HeadlessBackend::pressRotateKey(bool otherSide)
{
    rotate(UIDevice::currentDevice().orientationAfterRotateKey(otherSide));
}

bool HeadlessBackend::frame()
{
    return UIApplication::sharedApplication().compositor().renderIfNeeded();
}

cairo_surface_t* HeadlessBackend::surface()
{
    frame();
    return UIApplication::sharedApplication().compositor().displaySurface();
}

namespace {
HeadlessBackend::Pixel readPixel(cairo_surface_t* s, CGPoint p)
{
    double scale = UIScreen::mainScreen().scale();
    // Points become pixels by the screen scale, floored: at scale 2, point (10.7, 3.2) reads pixel
    // (21, 6). A pixel outside the surface comes back as all zeros.
    int x = static_cast<int>(std::floor(p.x * scale)), y = static_cast<int>(std::floor(p.y * scale));
    HeadlessBackend::Pixel px;
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s)) return px;
    const unsigned char* row = cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
    // One native-endian 32-bit word per pixel with alpha in the top byte; RGB24 leaves that byte
    // unused, so those surfaces count as opaque.
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    int a = opaque ? 255 : static_cast<int>(v >> 24);
    // Cairo stores colour premultiplied by alpha; this divides it back out with rounding, clamped
    // to 255. At alpha 128, a stored 64 gives (64*255+64)/128 = 128. Zero alpha gives black.
    auto un = [&](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
    px.r = un((v >> 16) & 0xff);
    px.g = un((v >> 8) & 0xff);
    px.b = un(v & 0xff);
    px.a = a;
    return px;
}
} // namespace

HeadlessBackend::Pixel HeadlessBackend::pixelAt(CGPoint p)
{
    cairo_surface_t* s = surface();
    // Flushed before its data is read directly, so pending drawing is in memory.
    cairo_surface_flush(s);
    return readPixel(s, p);
}

std::vector<HeadlessBackend::Pixel> HeadlessBackend::pixelsIn(CGRect r)
{
    cairo_surface_t* s = surface();
    cairo_surface_flush(s);
    std::vector<Pixel> out;
    // Samples the centre of each whole point from the rectangle's origin: a 2 by 1 rectangle at
    // (0,0) reads points (0.5, 0.5) and (1.5, 0.5).
    for (double y = r.origin.y + 0.5; y < CGRectGetMaxY(r); y += 1)
        for (double x = r.origin.x + 0.5; x < CGRectGetMaxX(r); x += 1) out.push_back(readPixel(s, CGPointMake(x, y)));
    return out;
}

bool HeadlessBackend::screenshot(const std::string& path)
{
    frame();
    return UIApplication::sharedApplication().compositor().writePNG(path);
}
