/*
 * Brings SDL's video up on the desktop, sizes a hidden window to the compositor's display at the
 * screen scale times a zoom, and each frame copies the compositor's Cairo surface into a streaming
 * texture drawn over the whole window. step is the loop's one turn: due run-loop work, a present,
 * then a wait in SDL's event queue bounded by the next timer, the next animation frame or 500 ms,
 * after which queued events go through the translator, whose actions may quit, rotate or force a
 * frame. The run loop's wake handler pushes a registered event, so a post ends that wait early.
 * Script actions push SDL events scaled as the window's own and run a step, so they are taken like
 * a user's. The destructor undoes what open set up, even after a failed open.
 */
#include "platform/backends/sdl/SDLBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/backends/sdl/SDLClipboard.h"
#include "platform/backends/sdl/X11Activation.h"
#include "platform/backends/sdl/X11MapWatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIResponder.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewAnimator.h"

void SDLBackend::WindowDeleter::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void SDLBackend::RendererDeleter::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
void SDLBackend::TextureDeleter::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

SDLBackend::SDLBackend(BackendOptions options) : options_(std::move(options)) {}

SDLBackend::~SDLBackend()
{
    // The handler pushes SDL events; it is removed before the window and the video it pushes into
    // go away.
    RunLoop::main().setWakeHandler(nullptr);
    // Unhooked only while the application still points at this backend, so a backend set since is
    // left alone.
    if (auto* app = UIApplication::existing(); app && app->backend() == this) app->setBackend(nullptr);
    if (videoStarted_) UIPasteboard::generalPasteboard().setBackend(nullptr);
    // Texture, renderer, window in that order: in SDL each belongs to the next.
    texture_.reset();
    renderer_.reset();
    window_.reset();
    // showsOnTheDesktop clears videoStarted_ when it stops video itself, so video is never quit
    // twice.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    windowLoss_.reset();
}

// Returns false at the first failure, with the reason in *error when one is given; what was set up
// before it is left for the destructor.
bool SDLBackend::open(std::string* error)
{
    // Touches and mouse stay separate; the translator drops SDL's copies.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SIGTERM, SIGINT and SIGHUP are the program's (TerminationSignals): SDL's handlers only queue a
    // quit event, which a busy main thread never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that brings the window to the front acts, as in any desktop program.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    windowLoss_ = std::make_unique<X11WindowLoss>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // Stops the video again when SDL fell back to a driver that is not the desktop's.
    if (!showsOnTheDesktop(error)) return false;
    CGSize d = Compositor::displaySize();
    // A chosen zoom is the size, whatever the desktop; without one, a screen larger than the
    // desktop is shrunk to fit.
    zoom_ = options_.zoom.value_or(1.0);
    SDL_Rect usable;
    // Worked example: a 390x844 display at scale 3 is 2532 px long; a 1920x1080 desktop leaves
    // 1026 px of room, so the zoom is 1026/2532, about 0.405, logged as 41%; it never goes below
    // 0.25.
    if (!options_.zoom && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double scale = UIScreen::mainScreen().scale();
        double longest = std::max(d.width, d.height) * scale;
        double room = std::min(usable.w, usable.h) * 0.95;
        if (longest > room) {
            zoom_ = std::max(0.25, room / longest);
            NSLog("The %ix%i screen is shown at %i%% to fit the desktop (--zoom N chooses the size)",
                  static_cast<int>(d.width), static_cast<int>(d.height), static_cast<int>(std::lround(zoom_ * 100)));
        }
    }
    // Window pixels per display point; the same factor sizes the window, scales the input and
    // places scripted pointer events.
    double k = UIScreen::mainScreen().scale() * zoom_;
    int w = static_cast<int>(std::lround(d.width * k)), h = static_cast<int>(std::lround(d.height * k));
    // Hidden until showWindow, which runs once the renderer exists.
    window_.reset(SDL_CreateWindow("Lumeno", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_HIDDEN));
    if (!window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The renderer first: one that needs another kind of window makes it again.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    // A software renderer when no accelerated one can be made.
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) {
        if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    // Watched once the renderer has made it again.
    windowLoss_->watch(window_.get());
    showWindow();
    translator_.setPixelsPerPoint(k);
    wakeEvent_ = SDL_RegisterEvents(1);
    uint32_t wake = wakeEvent_;
    // Pushing this event ends the wait in step, so a post runs without waiting out its timeout.
    RunLoop::main().setWakeHandler([wake] {
        SDL_Event e{};
        e.type = wake;
        SDL_PushEvent(&e);
    });
    SDL_StartTextInput();
    UIPasteboard::generalPasteboard().setBackend(std::make_shared<SDLClipboard>());
    UIApplication::sharedApplication().setBackend(this);
    return true;
}

// When the desktop's display cannot be reached (the server gone, or resetting as the reader
// connects), SDL goes on with the next driver it has: one that draws nowhere, or, for root, the
// console's graphics device. The reader would then run unseen, taking every later start's link.
// Only the desktop's own drivers are taken, or another asked for by name.
bool SDLBackend::showsOnTheDesktop(std::string* error)
{
    // Empty when SDL reports no current driver.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A driver named in SDL_VIDEODRIVER is taken, whichever it is.
    if (driver == "x11" || driver == "wayland" || (asked && *asked)) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string names;
    // With both set, the message lists WAYLAND_DISPLAY first and DISPLAY after a comma; with
    // neither, it has no parentheses.
    if (wayland && *wayland) names = "WAYLAND_DISPLAY=" + str::quoteForMessage(wayland);
    if (x11 && *x11) names += (names.empty() ? "" : ", ") + ("DISPLAY=" + str::quoteForMessage(x11));
    if (error) *error = "cannot show a window: the display does not answer" + (names.empty() ? "" : " (" + names + ")");
    return false;
}

// Under X11, SDL waits for the window to be mapped; the watch bounds that wait.
void SDLBackend::showWindow()
{
    // The watch lives to the end of the function, so it covers the whole of SDL_ShowWindow.
    X11MapWatch watch(window_.get());
    SDL_ShowWindow(window_.get());
}

void SDLBackend::quit()
{
    quit_ = true;
    // Zero until open registers the event; the push ends a wait in step so quit_ is seen at once.
    if (wakeEvent_) {
        SDL_Event e{};
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
    }
}

void SDLBackend::hideForQuit()
{
    // Nothing to hide once the window or the display is gone.
    if (!window_ || X11WindowLoss::windowLost() || X11WindowLoss::displayLost()) return;
    SDL_HideWindow(window_.get());
}

void SDLBackend::setEndWithoutDisplay(std::function<int()> end)
{
    if (windowLoss_) windowLoss_->setEndWithoutDisplay(std::move(end));
}

void SDLBackend::setScreenSaverInhibited(bool inhibited)
{
    // SDL's screensaver calls are made only with video started and the display still reachable.
    if (!videoStarted_ || X11WindowLoss::displayLost()) return;
    if (inhibited)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SDLBackend::setNeedsFrame()
{
    forceFrame_ = true;
}

void SDLBackend::bringToFront(const std::string& startupId)
{
    if (!window_ || X11WindowLoss::windowLost() || X11WindowLoss::displayLost()) return;
    NSLog("window: brought to the front for a second start");
    // Elsewhere than X11, what SDL offers.
    if (!X11Activation::activate(window_.get(), startupId)) {
        SDL_RestoreWindow(window_.get());
        SDL_RaiseWindow(window_.get());
    }
    // Redrawn even when no view changed.
    forceFrame_ = true;
}

void SDLBackend::handle(const SDL_Event& event)
{
    if (event.type == wakeEvent_) return;  // only wakes the loop
    // Window-system events go only to the window-loss watch, never to the translator.
    if (event.type == SDL_SYSWMEVENT) {
        if (windowLoss_) windowLoss_->take(event);
        return;
    }
    // One event may give several actions; each is applied before its effect on the loop here.
    for (const InputAction& a : translator_.translate(event)) {
        SDLEventTranslator::apply(a);
        if (a.kind == InputAction::Quit) quit_ = true;
        if (a.kind == InputAction::Rotate) fitWindowToDisplay();
        if (a.kind == InputAction::Redraw) forceFrame_ = true;
    }
}

// The window takes the display's shape after a rotation.
void SDLBackend::fitWindowToDisplay()
{
    double k = UIScreen::mainScreen().scale() * zoom_;
    CGSize d = Compositor::displaySize();
    SDL_SetWindowSize(window_.get(), static_cast<int>(std::lround(d.width * k)), static_cast<int>(std::lround(d.height * k)));
    forceFrame_ = true;
}

bool SDLBackend::present(const std::string* shot, bool* shotWritten)
{
    // Nothing is drawn into a window another program destroyed.
    if (X11WindowLoss::windowLost()) return false;
    auto& compositor = UIApplication::sharedApplication().compositor();
    bool drew = compositor.renderIfNeeded();
    // After a rotation the status bar orientation may change without a view change.
    if (!drew && !forceFrame_ && !shot) return false;
    forceFrame_ = false;
    cairo_surface_t* s = compositor.displaySurface();
    // Cairo needs its pending drawing flushed before the pixel memory is read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Remade when the surface's size changes; e.g. a 1170x2532 surface turned to 2532x1170 at zoom
    // 0.5 needs a 1266x585 window, and a window still 585x1266 is refitted.
    if (!texture_ || w != textureW_ || h != textureH_) {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
        textureW_ = w;
        textureH_ = h;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_.get(), &ww, &wh);
        if (ww != static_cast<int>(std::lround(w * zoom_)) || wh != static_cast<int>(std::lround(h * zoom_)))
            fitWindowToDisplay();
    }
    if (!texture_) {
        NSLog("cannot make the window's texture: %s", SDL_GetError());
        return false;
    }
    // The surface's rows are copied with its own stride.
    SDL_UpdateTexture(texture_.get(), nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
    SDL_RenderClear(renderer_.get());
    // Null rectangles stretch the texture over the whole window, which is how the zoom scales the
    // picture.
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    // Read back before presenting: afterwards the back buffer's content is undefined.
    if (shot && shotWritten) *shotWritten = writeWindowPNG(*shot);
    SDL_RenderPresent(renderer_.get());
    return true;
}

// Reads back what the renderer drew, so the picture is the window's own.
bool SDLBackend::writeWindowPNG(const std::string& path)
{
    int w = 0, h = 0;
    // The renderer's output size in pixels, so the PNG is as large as the window shows it, not the
    // surface.
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) return false;
    // RGB24 keeps 32-bit pixels with an unused top byte, so ARGB8888 read back fills it as it is.
    CairoSurface img(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    cairo_surface_flush(img.get());
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(img.get()),
                             cairo_image_surface_get_stride(img.get())) != 0) {
        NSLog("cannot read the window's pixels: %s", SDL_GetError());
        return false;
    }
    // Cairo must be told its memory was written directly before it reads it again.
    cairo_surface_mark_dirty(img.get());
    if (cairo_surface_write_to_png(img.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        NSLog("could not write the screenshot %@", path);
        return false;
    }
    return true;
}

bool SDLBackend::step(int maxWaitMs)
{
    auto& loop = RunLoop::main();
    // Runs due work without waiting and returns the seconds to the next timer, infinite when none.
    double untilTimer = loop.runOnce(0);
    bool drew = present();
    // After a quit the loop does not wait, so run ends at once.
    if (quit_) return drew;
    // Sleep until input, a post (the wake handler), the next timer, or the next animation frame.
    double wait = untilTimer;
    if (UIView::hasRunningAnimations() || Compositor::needsFrame()) wait = std::min(wait, 1.0 / 60);
    // Whole milliseconds rounded up: 0.0123 s waits 13 ms, no timer waits 500 ms, and maxWaitMs
    // caps either.
    int ms = std::isinf(wait) ? 500 : std::clamp(static_cast<int>(std::ceil(wait * 1000)), 0, 500);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::min(ms, std::max(0, maxWaitMs)))) {
        handle(e);
        while (!quit_ && SDL_PollEvent(&e)) handle(e);
    }
    // After the events, so a window destroyed meanwhile ends the loop as a close does.
    endIfWindowLost();
    return drew;
}

void SDLBackend::endIfWindowLost()
{
    if (quit_ || !X11WindowLoss::windowLost()) return;
    NSLog("window: destroyed by another program; the reader ends as when it is closed");
    quit_ = true;
}

int SDLBackend::run()
{
    // No window means open did not succeed; exits with 1.
    if (!window_) return 1;
    while (!quit_) step(500);
    return 0;
}

// --- Script actions: events into SDL's queue, taken by the loop like a user's ---

void SDLBackend::pushMouse(uint32_t type, CGPoint p)
{
    // Points to window pixels as open sized it: (100, 200) at scale 3 and zoom 0.5 is (150, 300).
    const double k = UIScreen::mainScreen().scale() * zoom_;
    const int x = static_cast<int>(std::lround(p.x * k)), y = static_cast<int>(std::lround(p.y * k));
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window_.get());
        e.motion.which = 0;
        // Motion is reported with the left button held, as a dragging finger.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(window_.get());
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
    // Takes the pushed event at once, with no wait.
    step(0);
}

void SDLBackend::fingerDown(CGPoint p) { pushMouse(SDL_MOUSEBUTTONDOWN, p); }
void SDLBackend::fingerMove(CGPoint p) { pushMouse(SDL_MOUSEMOTION, p); }
void SDLBackend::fingerUp(CGPoint p) { pushMouse(SDL_MOUSEBUTTONUP, p); }

void SDLBackend::pushFingerPair(uint32_t type, CGPoint a, CGPoint b)
{
    // A touch device id of the script's own; SDL gives real devices theirs.
    constexpr SDL_TouchID kScriptTouchDevice = 0x5C817;
    const CGSize d = Compositor::displaySize();
    // Fingers are given as fractions of the display, so an empty display would divide by zero.
    if (d.width <= 0 || d.height <= 0) return;
    // Fingers 1 and 2 each time, so down, move and up of a pair name the same two fingers.
    SDL_FingerID finger = 1;
    for (CGPoint p : {a, b}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = kScriptTouchDevice;
        e.tfinger.fingerId = finger++;
        // (195, 422) on a 390x844 display is (0.5, 0.5).
        e.tfinger.x = static_cast<float>(p.x / d.width);
        e.tfinger.y = static_cast<float>(p.y / d.height);
        e.tfinger.pressure = 1;
        e.tfinger.windowID = SDL_GetWindowID(window_.get());
        SDL_PushEvent(&e);
    }
    step(0);
}

void SDLBackend::fingerPairDown(CGPoint a, CGPoint b) { pushFingerPair(SDL_FINGERDOWN, a, b); }
void SDLBackend::fingerPairMove(CGPoint a, CGPoint b) { pushFingerPair(SDL_FINGERMOTION, a, b); }
void SDLBackend::fingerPairUp(CGPoint a, CGPoint b) { pushFingerPair(SDL_FINGERUP, a, b); }

void SDLBackend::typeText(const std::string& utf8)
{
    // One event per character, as a keyboard sends them.
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window_.get());
        // At most the field's size less one, which keeps the zero ending that SDL_Event{} left.
        utf8.copy(e.text.text, std::min(n, sizeof e.text.text - 1), i);
        SDL_PushEvent(&e);
        step(0);
        i += n;
    }
}

void SDLBackend::wheel(CGPoint p, CGPoint delta)
{
    // As a mouse reports it: notches of 40 points, positive away from the user.
    const double k = UIScreen::mainScreen().scale() * zoom_;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window_.get());
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.preciseX = static_cast<float>(delta.x / 40);
    // 80 points toward the user gives -2 notches; away is positive.
    e.wheel.preciseY = static_cast<float>(-delta.y / 40);
    // Whole notches rounded half away from zero: a 20-point delta is 0.5, reported as 1.
    e.wheel.x = static_cast<Sint32>(std::lround(e.wheel.preciseX));
    e.wheel.y = static_cast<Sint32>(std::lround(e.wheel.preciseY));
    e.wheel.mouseX = static_cast<Sint32>(std::lround(p.x * k));
    e.wheel.mouseY = static_cast<Sint32>(std::lround(p.y * k));
    SDL_PushEvent(&e);
    step(0);
}

void SDLBackend::pushKey(int sym, uint16_t mod)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_.get());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    // Filled from the keycode so the event carries both, as a real press does.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    // The same event pushed again as a release, so each key is a full press.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    step(0);
}

void SDLBackend::pressKey(int key)
{
    static const std::pair<int, SDL_Keycode> keys[] = {
        {UIResponder::KeyReturn, SDLK_RETURN}, {UIResponder::KeyEscape, SDLK_ESCAPE}, {UIResponder::KeyTab, SDLK_TAB},
        {UIResponder::KeyLeft, SDLK_LEFT},     {UIResponder::KeyRight, SDLK_RIGHT},   {UIResponder::KeyUp, SDLK_UP},
        {UIResponder::KeyDown, SDLK_DOWN},     {UIResponder::KeyHome, SDLK_HOME},     {UIResponder::KeyEnd, SDLK_END},
        {UIResponder::KeyPageUp, SDLK_PAGEUP}, {UIResponder::KeyPageDown, SDLK_PAGEDOWN},
        {UIResponder::KeyDelete, SDLK_DELETE},
    };
    static const std::pair<int, SDL_Keycode> commands[] = {
        {UIResponder::KeySelectAll, SDLK_a}, {UIResponder::KeyCopy, SDLK_c},
        {UIResponder::KeyCut, SDLK_x},       {UIResponder::KeyPaste, SDLK_v},
    };
    // Space goes as typed text, not as a key.
    if (key == UIResponder::KeySpace) return typeText(" ");
    for (const auto& [ours, sym] : keys)
        if (ours == key) return pushKey(sym, KMOD_NONE);
    for (const auto& [ours, sym] : commands)
        if (ours == key) return pushKey(sym, KMOD_LCTRL);
    // A key with no counterpart is logged and nothing is pushed.
    NSLog("no key of the window stands for key %d", key);
}

void SDLBackend::deleteBackward() { pushKey(SDLK_BACKSPACE, KMOD_NONE); }

// The window turns the device with Ctrl+R (portrait <-> landscape, Shift for the right side).
void SDLBackend::rotate(UIDeviceOrientation orientation)
{
    const UIDeviceOrientation now = UIDevice::currentDevice().orientation();
    if (now == orientation) return;
    // From landscape to landscape right: Ctrl+R back to portrait, then Ctrl+Shift+R; from portrait
    // to landscape left, one Ctrl+R.
    if (UIInterfaceOrientationIsLandscape(now)) pushKey(SDLK_r, KMOD_LCTRL);
    if (orientation == UIDeviceOrientationLandscapeLeft) pushKey(SDLK_r, KMOD_LCTRL);
    if (orientation == UIDeviceOrientationLandscapeRight) pushKey(SDLK_r, KMOD_LCTRL | KMOD_LSHIFT);
}

void SDLBackend::advance(double milliseconds)
{
    // A negative time counts as none.
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0, milliseconds));
    for (Uint64 now = SDL_GetTicks64(); now < end && !quit_; now = SDL_GetTicks64())
        step(static_cast<int>(std::min<Uint64>(end - now, 500)));
}

void SDLBackend::runUntilIdle()
{
    // Quiet: nothing drawn or animating, no input queued, for this long in a row.
    constexpr Uint64 kQuietMs = 200, kBoundMs = 20000;
    const Uint64 start = SDL_GetTicks64();
    Uint64 quietSince = start;
    while (!quit_) {
        const Uint64 now = SDL_GetTicks64();
        // Ends after 200 ms of quiet in a row, or 20 s in all whatever happens.
        if (now - quietSince >= kQuietMs || now - start >= kBoundMs) break;
        // A step that drew counts as busy.
        bool busy = step(16);
        busy = busy || UIView::hasRunningAnimations() || Compositor::needsFrame() ||
               SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
               RunLoop::main().pendingPostCount() > 0 || runningWorkerCount() > 0;
        // Stamped after the step, so its own time is not counted as quiet.
        if (busy) quietSince = SDL_GetTicks64();
    }
}

bool SDLBackend::screenshot(const std::string& path)
{
    bool written = false;
    // present draws even with nothing changed when a shot is asked for; written stays false when
    // the window is lost or the texture cannot be made.
    present(&path, &written);
    return written;
}
