/*
 * Turns each SDL event into zero or more InputActions, and apply later hands each action to the
 * shared UIApplication. Between events the translator keeps state: whether the left mouse button
 * is held, which SDL fingers map to which touch ids, and whether the window was minimised. That
 * state lets a touch's moves and end follow only its own begin, and lets a restore bring the app
 * back to the foreground only after a minimise. The owner sets pixelsPerPoint_ so that mouse
 * pixels can be turned into display points.
 */
#include "platform/backends/sdl/SDLEventTranslator.h"

#include "platform/ui/Compositor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIResponder.h"

CGPoint SDLEventTranslator::screenPointFromPixels(double x, double y) const
{
    // A zero or negative ratio falls back to 1, so the division below never uses 0. With 2 pixels
    // per point, the pixel (200, 100) becomes the display point (100, 50) before the Compositor
    // maps it to screen points.
    double k = pixelsPerPoint_ > 0 ? pixelsPerPoint_ : 1;
    return Compositor::screenPointFromDisplayPoint(CGPointMake(x / k, y / k));
}

CGPoint SDLEventTranslator::screenPointFromNormalized(float x, float y) const
{
    // Finger coordinates arrive as fractions of the display. For example, x = 0.5 on a display 320
    // points wide gives 160.
    CGSize d = Compositor::displaySize();
    return Compositor::screenPointFromDisplayPoint(CGPointMake(x * d.width, y * d.height));
}

std::vector<InputAction> SDLEventTranslator::translate(const SDL_Event& e)
{
    std::vector<InputAction> out;
    // Each touch becomes an action of its own, holding exactly one TouchInput.
    auto touch = [&](long id, UITouchPhase phase, CGPoint p) {
        InputAction a;
        a.kind = InputAction::Touches;
        a.touches.push_back({id, phase, p});
        out.push_back(std::move(a));
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Drops SDL's mouse copy of a finger, and any button other than the left.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        touch(kMouseTouchId, UITouchPhaseBegan, screenPointFromPixels(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        // Motion with no held button is hover, and the touch model has no phase for it.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(kMouseTouchId, UITouchPhaseMoved, screenPointFromPixels(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // An up without a matching down, such as a press that started outside the window, produces
        // no Ended phase.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        touch(kMouseTouchId, UITouchPhaseEnded, screenPointFromPixels(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // A repeated down for a finger already tracked is ignored, so the finger never gets a
        // second touch id.
        if (fingers_.count(e.tfinger.fingerId)) break;
        // Ids start at 1 and only grow; 0 is reserved for the mouse, so the two never collide.
        long id = nextTouchId_++;
        fingers_[e.tfinger.fingerId] = id;
        touch(id, UITouchPhaseBegan, screenPointFromNormalized(e.tfinger.x, e.tfinger.y));
        break;
    }
    case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        auto it = fingers_.find(e.tfinger.fingerId);
        // Moves from a finger whose down was dropped are ignored too.
        if (it == fingers_.end()) break;
        touch(it->second, UITouchPhaseMoved, screenPointFromNormalized(e.tfinger.x, e.tfinger.y));
        break;
    }
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        long id = it->second;
        // The finger is erased before its Ended action is emitted, so a later down with the same
        // SDL id starts a fresh touch.
        fingers_.erase(it);
        touch(id, UITouchPhaseEnded, screenPointFromNormalized(e.tfinger.x, e.tfinger.y));
        break;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) out.push_back(wheel(e.wheel));
        break;
    case SDL_TEXTINPUT: {
        InputAction a;
        a.kind = InputAction::Text;
        a.text = e.text.text;
        out.push_back(std::move(a));
        break;
    }
    case SDL_KEYDOWN: keyDown(e.key, out); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(InputAction::of(InputAction::BecomeActive)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(InputAction::of(InputAction::ResignActive)); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            out.push_back(InputAction::of(InputAction::EnterBackground));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // A restore that does not follow a minimise (for example, leaving maximised) only
            // redraws.
            if (minimized_) {
                minimized_ = false;
                out.push_back(InputAction::of(InputAction::EnterForeground));
            }
            out.push_back(InputAction::of(InputAction::Redraw));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.push_back(InputAction::of(InputAction::Redraw)); break;
        default: break;
        }
        break;
    case SDL_QUIT: out.push_back(InputAction::of(InputAction::Quit)); break;
    default: break;
    }
    return out;
}

InputAction SDLEventTranslator::wheel(const SDL_MouseWheelEvent& w) const
{
    // A notch moves three lines' worth; a touchpad gives fractions of one.
    constexpr double kPointsPerNotch = 40;
    // A flipped wheel is negated here, so the delta always points the same way for the user. One
    // notch up (preciseY = 1) gives delta.y = -40, and a touchpad's 0.25 sideways gives delta.x =
    // 10.
    const double flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    InputAction a;
    a.kind = InputAction::Wheel;
    a.point = screenPointFromPixels(w.mouseX, w.mouseY);
    // SDL's y is positive away from the user, which shows what lies above.
    a.delta = CGPointMake(flip * w.preciseX * kPointsPerNotch, -flip * w.preciseY * kPointsPerNotch);
    return a;
}

void SDLEventTranslator::keyDown(const SDL_KeyboardEvent& key, std::vector<InputAction>& out)
{
    SDL_Keycode sym = key.keysym.sym;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    auto remote = [&](UIEventSubtype s) {
        InputAction a;
        a.kind = InputAction::RemoteControl;
        a.subtype = s;
        out.push_back(a);
    };
    auto k = [&](int code) {
        InputAction a;
        a.kind = InputAction::Key;
        a.key = code;
        out.push_back(a);
    };
    if ((ctrl && sym == SDLK_r) || sym == SDLK_F11) {
        // Auto-repeat is ignored, so holding the key rotates only once.
        if (key.repeat) return;
        InputAction a;
        a.kind = InputAction::Rotate;
        a.orientation = UIDevice::currentDevice().orientationAfterRotateKey((key.keysym.mod & KMOD_SHIFT) != 0);
        out.push_back(a);
        return;
    }
    // Ctrl with any other key falls through to the plain switch; for example, Ctrl+Left still
    // yields KeyLeft.
    if (ctrl) {
        switch (sym) {
        case SDLK_a: k(UIResponder::KeySelectAll); return;
        case SDLK_c: k(UIResponder::KeyCopy); return;
        case SDLK_x: k(UIResponder::KeyCut); return;
        case SDLK_v: k(UIResponder::KeyPaste); return;
        default: break;
        }
    }
    switch (sym) {
    case SDLK_AUDIOPLAY: remote(UIEventSubtypeRemoteControlTogglePlayPause); break;
    case SDLK_AUDIOSTOP: remote(UIEventSubtypeRemoteControlStop); break;
    case SDLK_AUDIONEXT: remote(UIEventSubtypeRemoteControlNextTrack); break;
    case SDLK_AUDIOPREV: remote(UIEventSubtypeRemoteControlPreviousTrack); break;
    // Backspace has its own action kind rather than a key code.
    case SDLK_BACKSPACE: out.push_back(InputAction::of(InputAction::DeleteBackward)); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: k(UIResponder::KeyReturn); break;
    case SDLK_ESCAPE: k(UIResponder::KeyEscape); break;
    case SDLK_TAB: k(UIResponder::KeyTab); break;
    case SDLK_LEFT: k(UIResponder::KeyLeft); break;
    case SDLK_RIGHT: k(UIResponder::KeyRight); break;
    case SDLK_UP: k(UIResponder::KeyUp); break;
    case SDLK_DOWN: k(UIResponder::KeyDown); break;
    case SDLK_HOME: k(UIResponder::KeyHome); break;
    case SDLK_END: k(UIResponder::KeyEnd); break;
    case SDLK_PAGEUP: k(UIResponder::KeyPageUp); break;
    case SDLK_PAGEDOWN: k(UIResponder::KeyPageDown); break;
    case SDLK_DELETE: k(UIResponder::KeyDelete); break;
    // Unmapped keys produce nothing here; printable characters arrive separately as SDL_TEXTINPUT.
    default: break;
    }
}

void SDLEventTranslator::apply(const InputAction& a)
{
    // apply is static and holds no translator state, so it acts only through the shared
    // application.
    auto& app = UIApplication::sharedApplication();
    switch (a.kind) {
    case InputAction::Touches: app.handleTouches(a.touches); break;
    case InputAction::Wheel: app.handleScrollWheel(a.point, a.delta); break;
    case InputAction::Text: app.handleText(a.text); break;
    case InputAction::Key: app.handleKey(a.key); break;
    case InputAction::DeleteBackward: app.handleDeleteBackward(); break;
    case InputAction::RemoteControl: app.handleRemoteControl(a.subtype); break;
    case InputAction::Rotate: app.deviceDidRotate(a.orientation); break;
    case InputAction::BecomeActive: app.becomeActive(); break;
    case InputAction::ResignActive: app.resignActive(); break;
    case InputAction::EnterBackground: app.enterBackground(); break;
    case InputAction::EnterForeground: app.enterForeground(); break;
    case InputAction::Quit: break;  // the program ends its loop, then terminates
    case InputAction::Redraw: app.setNeedsFrame(); break;
    }
}
