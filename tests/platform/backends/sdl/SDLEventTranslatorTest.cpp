/*
 * Checks how SDL events become input actions and what those actions then do. Fingers and the mouse
 * become touches, with pixels halved into points at 2 pixels per point. Keys become rotation,
 * remote-control, editing or text actions. The wheel scrolls whatever is under the pointer, and
 * window events move the application between its states. The fixture covers the 320×480 window
 * with a PressView. Its feed helper translates an event, applies every action and runs the main
 * loop until idle, so the views and the application show the effects. Calls made straight to
 * translate check only the actions produced.
 */
#include <gtest/gtest.h>

#include "platform/backends/sdl/SDLEventTranslator.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "platform/ui/hosting/UIViewController.h"
#include "platform/foundation/NSTimer.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {
// Finger coordinates are SDL's fractions of the window, not pixels. The device defaults to 1,
// which is not SDL_MOUSE_TOUCHID, so the translator takes the event as a real finger.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The which argument defaults to 0, a real mouse. Passing SDL_TOUCH_MOUSEID marks the event as
// SDL's mouse copy of a finger, which must produce no touch of its own. Coordinates are window
// pixels.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Only a key-down is made, with no text event beside it, so a case sees the command mapping alone.
SDL_Event key(SDL_Keycode sym, Uint16 mod = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The reading screen's long press: a 0.55 s timer from touch-down.
class PressView : public UIView {
public:
    using UIView::UIView;
    // Each touch-down starts a one-shot 0.55 s timer that counts a long press, and touchesEnded
    // invalidates it. A second touch-down would overwrite timer without stopping the first, so a
    // duplicated press could count two long presses; the first test rules that out.
    void touchesBegan(const UITouchSet&, UIEvent*) override
    {
        ++began;
        timer = NSTimer::scheduledTimer(0.55, false, [this](NSTimer&) { ++longPresses; });
    }
    void touchesEnded(const UITouchSet&, UIEvent*) override
    {
        ++ended;
        if (timer) timer->invalidate();
    }
    int began = 0, ended = 0, longPresses = 0;
    std::shared_ptr<NSTimer> timer;
};

class SDLEventTranslatorTest : public UITest {
protected:
    // The window's scale of 2 matches the translator's 2 pixels per point, so points computed from
    // pixels land where the views are.
    double scale() const override { return 2; }
    void SetUp() override
    {
        UITest::SetUp();
        view = std::make_shared<PressView>(CGRectMake(0, 0, 320, 480));
        window->addSubview(view);
        translator.setPixelsPerPoint(2);  // scale 2, zoom 1
    }
    // Actions are applied before the loop runs, so timers and changes they start have settled when
    // feed returns. The actions are also returned, so a test can count them or check that an event
    // made none.
    std::vector<InputAction> feed(const SDL_Event& e)
    {
        auto actions = translator.translate(e);
        for (auto& a : actions) SDLEventTranslator::apply(a);
        RunLoop::main().runUntilIdle();
        return actions;
    }
    SDLEventTranslator translator;
    std::shared_ptr<PressView> view;
};
}  // namespace

// The press lasts 300 + 400 = 700 ms of run-loop time, past the 0.55 s timer. One touch gives
// began, longPresses and ended all equal to 1. If the mouse copy also made a touch, began would be
// 2 and a second timer would run.
TEST_F(SDLEventTranslatorTest, ALongPressOnATouchScreenArrivesOnceDespiteSDLsMouseCopy)
{
    // SDL reports the finger, then the same press again as a mouse.
    feed(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    // This is the same press as the finger above, reported again with SDL_TOUCH_MOUSEID; it must
    // be dropped.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 160, 480, SDL_TOUCH_MOUSEID));
    RunLoop::main().advance(300);
    feed(finger(SDL_FINGERMOTION, 7, 0.251f, 0.5f));
    feed(mouseMotion(161, 480, SDL_TOUCH_MOUSEID));
    RunLoop::main().advance(400);
    feed(finger(SDL_FINGERUP, 7, 0.251f, 0.5f));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 161, 480, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(view->began, 1);
    EXPECT_EQ(view->longPresses, 1);
    EXPECT_EQ(view->ended, 1);
}

TEST_F(SDLEventTranslatorTest, MouseBecomesATouchAtThePointUnderIt)
{
    // Mouse pixel (200, 300) becomes point (100, 150), inside the PressView, as one Touches action
    // in the Began phase.
    auto down = feed(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 300));
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(down[0].kind, InputAction::Touches);
    EXPECT_EQ(down[0].touches[0].phase, UITouchPhaseBegan);
    EXPECT_DOUBLE_EQ(down[0].touches[0].location.x, 100);  // pixels / 2
    EXPECT_DOUBLE_EQ(down[0].touches[0].location.y, 150);
    // While the real mouse is held, motion reported with SDL_TOUCH_MOUSEID is a copy and yields
    // nothing. Motion from the real mouse, on the next line, moves the touch.
    EXPECT_TRUE(feed(mouseMotion(10, 10, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_EQ(feed(mouseMotion(210, 300)).size(), 1u);
    // Mouse copies of fingers that SDL may make are ignored.
    EXPECT_TRUE(feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)).empty());
    // Releasing the button ends the touch. Without that, the motion checked at the end would still
    // count as a drag.
    feed(mouseButton(SDL_MOUSEBUTTONUP, 210, 300));
    EXPECT_EQ(view->began, 1);
    EXPECT_EQ(view->ended, 1);
    EXPECT_TRUE(feed(mouseMotion(220, 300)).empty());  // hovering is no touch
}

TEST_F(SDLEventTranslatorTest, KeysMapToTextRotationAndRemoteControl)
{
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        InputAction::Kind kind;
        int detail;
    } cases[] = {
        {SDLK_r, KMOD_LCTRL, InputAction::Rotate, UIDeviceOrientationLandscapeLeft},
        {SDLK_r, KMOD_LCTRL | KMOD_LSHIFT, InputAction::Rotate, UIDeviceOrientationLandscapeRight},
        {SDLK_F11, 0, InputAction::Rotate, UIDeviceOrientationLandscapeLeft},
        {SDLK_AUDIOPLAY, 0, InputAction::RemoteControl, UIEventSubtypeRemoteControlTogglePlayPause},
        {SDLK_AUDIOSTOP, 0, InputAction::RemoteControl, UIEventSubtypeRemoteControlStop},
        {SDLK_AUDIONEXT, 0, InputAction::RemoteControl, UIEventSubtypeRemoteControlNextTrack},
        {SDLK_AUDIOPREV, 0, InputAction::RemoteControl, UIEventSubtypeRemoteControlPreviousTrack},
        {SDLK_RETURN, 0, InputAction::Key, UIResponder::KeyReturn},
        {SDLK_HOME, 0, InputAction::Key, UIResponder::KeyHome},
        {SDLK_BACKSPACE, 0, InputAction::DeleteBackward, 0},
        {SDLK_PAGEDOWN, 0, InputAction::Key, UIResponder::KeyPageDown},
        {SDLK_a, KMOD_LCTRL, InputAction::Key, UIResponder::KeySelectAll},
        {SDLK_c, KMOD_RCTRL, InputAction::Key, UIResponder::KeyCopy},
        {SDLK_x, KMOD_LCTRL, InputAction::Key, UIResponder::KeyCut},
        {SDLK_v, KMOD_LCTRL, InputAction::Key, UIResponder::KeyPaste},
    };
    // The cases are only translated, not applied, so their rotations leave the application's
    // orientation as it was for the F11 checks below.
    for (auto& c : cases) {
        auto actions = translator.translate(key(c.sym, c.mod));
        ASSERT_EQ(actions.size(), 1u) << c.sym;
        EXPECT_EQ(actions[0].kind, c.kind) << c.sym;
        // The detail field compared depends on the kind. DeleteBackward carries none and compares
        // as 0.
        int detail = c.kind == InputAction::Rotate          ? actions[0].orientation
                     : c.kind == InputAction::RemoteControl ? actions[0].subtype
                     : c.kind == InputAction::Key           ? actions[0].key
                                                            : 0;
        EXPECT_EQ(detail, c.detail) << c.sym;
    }
    EXPECT_TRUE(translator.translate(key(SDLK_r)).empty());  // plain r is text, not a command

    // The rotate key turns back to portrait from landscape.
    feed(key(SDLK_F11));
    // F11 gives the device orientation LandscapeLeft, as in the table, and the interface shows it
    // as LandscapeRight. The next F11 turns back to portrait, so the key toggles.
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
    feed(key(SDLK_F11));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationPortrait);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Writing through "%s" with the buffer's size keeps the copy inside SDL's fixed text array and
    // ends it with a terminator. The UTF-8 Arabic comes back unchanged as one action.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "بسم");
    auto t = translator.translate(text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "بسم");
}

// An upright-only screen (the tips) over a device that lies keeps the interface upright; the
// rotate key still turns the device from the way it lies, so a turn there stands up the device
// and the screens under it show upright once that screen closes.
TEST_F(SDLEventTranslatorTest, TheRotateKeyTurnsTheDeviceAsItLiesWhateverTheScreenInFrontShows)
{
    auto& app = UIApplication::sharedApplication();
    // The first Ctrl+R turns the device from its starting position to LandscapeLeft.
    feed(key(SDLK_r, KMOD_LCTRL));
    ASSERT_EQ(UIDevice::currentDevice().orientation(), UIDeviceOrientationLandscapeLeft);
    app.setStatusBarOrientation(UIInterfaceOrientationPortrait);  // the upright-only screen in front

    // The interface was set upright, yet Ctrl+R goes from the device's LandscapeLeft to Portrait.
    // The turn follows the device, not the status bar.
    feed(key(SDLK_r, KMOD_LCTRL));
    EXPECT_EQ(UIDevice::currentDevice().orientation(), UIDeviceOrientationPortrait);
    // From the now upright device, F11 turns to LandscapeLeft, and the status bar follows as
    // LandscapeRight.
    feed(key(SDLK_F11));
    EXPECT_EQ(UIDevice::currentDevice().orientation(), UIDeviceOrientationLandscapeLeft);
    EXPECT_EQ(app.statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
}

// A wheel notch away from the user shows what lies above (the offset falls) under the pointer;
// a touchpad's fractions scroll by as much less; a flipped wheel turns the other way.
TEST_F(SDLEventTranslatorTest, TheWheelScrollsWhatIsUnderThePointer)
{
    // The list spans points 100 to 300 in y. It starts scrolled to 500, with 2000 of content.
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 100, 320, 200));
    scroll->setContentSize(CGSizeMake(320, 2000));
    scroll->setContentOffset(CGPointMake(0, 500));
    window->addSubview(scroll);
    // The integer y is the truncated notch count and preciseY keeps the fraction. mouseX 320
    // pixels is point 160, across the list.
    auto wheel = [](float y, int mouseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        e.wheel.mouseX = 320;  // pixels at scale 2
        e.wheel.mouseY = mouseY;
        return e;
    };
    // Pixel 400 is point 200, inside the list. One notch up lowers the offset from 500 to 460, so
    // a notch is 40 points.
    feed(wheel(1, 400));
    EXPECT_EQ(scroll->contentOffset().y, 460);
    // -2.5 notches give 460 + 2.5 × 40 = 560. The truncated -2 would give 540, so preciseY is the
    // value used.
    feed(wheel(-2.5f, 400));
    EXPECT_EQ(scroll->contentOffset().y, 560);
    // On a flipped wheel, -1 scrolls as +1 does: 560 − 40 = 520.
    feed(wheel(-1, 400, SDL_MOUSEWHEEL_FLIPPED));
    EXPECT_EQ(scroll->contentOffset().y, 520);
    // Pixel 100 is point 50, above the list's top at 100, so no scroll view is under the pointer.
    feed(wheel(-1, 100));  // over the view above the list: nothing there scrolls
    EXPECT_EQ(scroll->contentOffset().y, 520);
    scroll->removeFromSuperview();
}

// The space bar arrives as text; with a screen in front that takes the keyboard for the media
// keys but no text, it scrolls the screen's list by a screen less a line.
TEST_F(SDLEventTranslatorTest, TheSpaceBarScrollsPastAScreenThatTakesNoText)
{
    // This screen can become first responder, so it takes the keys, but it accepts no text.
    class MediaKeysScreen : public UIViewController {
    public:
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto screen = std::make_shared<MediaKeysScreen>();
    UIViewController::installPlatformHooks();
    window->setRootViewController(screen);
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    scroll->setContentSize(CGSizeMake(320, 4000));
    screen->view()->addSubview(scroll);
    ASSERT_TRUE(screen->becomeFirstResponder());
    SDL_Event space{};
    space.type = SDL_TEXTINPUT;
    std::snprintf(space.text.text, sizeof space.text.text, "%s", " ");
    // A space makes a text event. With no text view in front, it scrolls the 400-point list by 400
    // − 40 = 360, a screen less one 40-point line.
    feed(space);
    // The offset is read after 400 ms of run-loop time, so a scroll that takes time has ended by
    // then.
    RunLoop::main().advance(400);
    EXPECT_EQ(scroll->contentOffset().y, 360);
    // Page Down scrolls by the same 360 points, from 360 to 720.
    feed(key(SDLK_PAGEDOWN));
    RunLoop::main().advance(400);
    EXPECT_EQ(scroll->contentOffset().y, 720);
    window->setRootViewController(nullptr);
}

TEST_F(SDLEventTranslatorTest, WindowFocusAndMinimisingDriveTheLifeCycle)
{
    auto& app = UIApplication::sharedApplication();
    // The application is launched first, so it is active and each window event below has a state
    // to move from.
    app.launch();
    // Losing focus gives Inactive, minimising gives Background, and restoring gives Active again.
    // Focus lost then regained also ends Active.
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(app.applicationState(), UIApplicationStateInactive);
    feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(app.applicationState(), UIApplicationStateBackground);
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(app.applicationState(), UIApplicationStateActive);
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(app.applicationState(), UIApplicationStateActive);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quit is checked only as the translated action; it is not fed.
    auto q = translator.translate(quit);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].kind, InputAction::Quit);
}
