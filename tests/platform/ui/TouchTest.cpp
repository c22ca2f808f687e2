/*
 * Checks how synthesized input reaches views. Each test adds views to the fixture's window, drives
 * the backend with taps, drags, long presses, keys or remote-control events, and then compares
 * what the views and controls recorded. RecordingView keeps one letter per touch phase: a tap
 * reads "be", a drag reads "bme", and an empty string means the view got nothing. Several tests
 * also use the shared UIApplication for the event hook, modal blockers, the status bar, remote
 * control and the first responder.
 */
#include "platform/foundation/NSTimer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"
#include "tests/platform/ui/UITestSupport.h"

class TouchTest : public UITest {};

TEST_F(TouchTest, ATouchStaysWithTheViewItBeganIn)
{
    // The drag starts at (50, 50) inside a and ends at (150, 50) inside b. The touch stays with a
    // for its whole life, so a sees began, moved and ended, while b, under the finger at the end,
    // sees nothing.
    auto a = addView<RecordingView>(*window, CGRectMake(0, 0, 100, 100));
    auto b = addView<RecordingView>(*window, CGRectMake(100, 0, 100, 100));
    backend.drag(CGPointMake(50, 50), CGPointMake(150, 50));
    EXPECT_EQ(a->phases, "bme");
    EXPECT_EQ(b->phases, "");
}

TEST_F(TouchTest, UnhandledTouchesTravelUpTheResponderChain)
{
    auto parent = addView<RecordingView>(*window, CGRectMake(0, 0, 200, 200));
    // addView without a type gives a plain view that does not handle touches. The tap at (20, 20),
    // inside plain's frame of 10..60, is therefore passed on to parent.
    auto plain = addView(*parent, CGRectMake(10, 10, 50, 50));
    backend.tap(CGPointMake(20, 20));
    EXPECT_EQ(parent->phases, "be");

    // The controller slot comes before the superview.
    RecordingView controller;
    // With a controller set, the second tap stops at the controller. parent's phases stay "be"
    // from the first tap, so the controller did not pass the touch on.
    plain->setViewController(&controller);
    backend.tap(CGPointMake(20, 20));
    EXPECT_EQ(controller.phases, "be");
    EXPECT_EQ(parent->phases, "be");
    // controller lives on the stack, so the view's pointer to it is cleared before it goes out of
    // scope while plain stays in the window.
    plain->setViewController(nullptr);
}

TEST_F(TouchTest, ButtonSendsItsControlEvents)
{
    auto holder = addView<RecordingView>(*window, CGRectMake(0, 0, 320, 480));
    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    holder->addSubview(button);
    std::string log;
    button->addAction([&](UIControl*, UIEvent*) { log += "D"; }, UIControlEventTouchDown);
    button->addAction([&](UIControl*, UIEvent*) { log += "I"; }, UIControlEventTouchUpInside);
    button->addAction([&](UIControl*, UIEvent*) { log += "O"; }, UIControlEventTouchUpOutside);
    bool highlightedWhileDown = false;
    // A second TouchDown action reads the highlight state at the moment of touch-down.
    button->addAction([&](UIControl* c, UIEvent*) { highlightedWhileDown = c->isHighlighted(); }, UIControlEventTouchDown);

    // (50, 30) lies inside the button's frame of 10..110 by 10..50, which gives down and then
    // up-inside. The button is highlighted during the touch and no longer after it.
    backend.tap(CGPointMake(50, 30));
    EXPECT_EQ(log, "DI");
    EXPECT_TRUE(highlightedWhileDown);
    EXPECT_FALSE(button->isHighlighted());

    log.clear();
    // The drag ends at (300, 400), far outside the button, so the touch ends as up-outside.
    backend.drag(CGPointMake(50, 30), CGPointMake(300, 400));
    EXPECT_EQ(log, "DO");

    // Disabled: no events, and the touch goes to the view behind it.
    log.clear();
    // holder's phases were still empty because the enabled button took every earlier touch. Once
    // disabled, the button lets the tap fall through to holder.
    button->setEnabled(false);
    backend.tap(CGPointMake(50, 30));
    EXPECT_EQ(log, "");
    EXPECT_EQ(holder->phases, "be");

    // Actions registered for a target can be removed together.
    button->setEnabled(true);
    // owner only serves as an address to group actions under; its value is never read.
    int owner = 0;
    button->addTarget(&owner, [&](UIControl*, UIEvent*) { log += "T"; }, UIControlEventTouchUpInside);
    button->removeTarget(&owner, UIControlEventAllEvents);
    backend.tap(CGPointMake(50, 30));
    EXPECT_EQ(log, "DI");
}

TEST_F(TouchTest, TheEventHookSeesEveryTouchAndMaySwallowIt)
{
    auto v = addView<RecordingView>(*window, CGRectMake(0, 0, 320, 480));
    v->setMultipleTouchEnabled(true);
    size_t seenTouches = 0;
    UIView* seenView = nullptr;
    bool swallow = true;
    // The hook keeps the largest touch count it has seen and the view of the first touch in the
    // set. Its return value decides whether the event is swallowed.
    UIApplication::sharedApplication().setEventHook([&](UIEvent* e) {
        seenTouches = std::max(seenTouches, e->allTouches().size());
        if (!e->allTouches().empty()) seenView = (*e->allTouches().begin())->view();
        return swallow;
    });
    backend.twoFingerTap(CGPointMake(50, 50), CGPointMake(150, 150));
    // While swallowing, the hook saw both fingers on v, yet v recorded no phase.
    EXPECT_EQ(seenTouches, 2u);
    EXPECT_EQ(seenView, v.get());
    EXPECT_EQ(v->phases, "");
    swallow = false;
    backend.twoFingerTap(CGPointMake(50, 50), CGPointMake(150, 150));
    // No longer swallowed, the event reaches v, which gets both fingers at once because multiple
    // touches are enabled.
    EXPECT_EQ(v->phases, "be");
    EXPECT_EQ(v->maxTouches, 2u);
}

TEST_F(TouchTest, ASingleTouchViewGetsOnlyTheFirstFinger)
{
    auto v = addView<RecordingView>(*window, CGRectMake(0, 0, 320, 480));
    // Multiple touches are left off here, so only one finger is delivered and a single began/ended
    // pair is recorded.
    backend.twoFingerTap(CGPointMake(50, 50), CGPointMake(150, 150));
    EXPECT_EQ(v->maxTouches, 1u);
    EXPECT_EQ(v->phases, "be");
}

TEST_F(TouchTest, AModalBlockerKeepsTouchesFromViewsBehindIt)
{
    auto behind = addView<RecordingView>(*window, CGRectMake(0, 0, 320, 480));
    auto alert = addView<RecordingView>(*window, CGRectMake(40, 150, 240, 120));
    auto& app = UIApplication::sharedApplication();
    // The blocker covers 40..280 by 150..270. The tap at (10, 10) lies outside it and is dropped
    // instead of reaching behind, while (100, 200) lands in the alert.
    app.pushModalBlocker(alert.get());
    backend.tap(CGPointMake(10, 10));
    backend.tap(CGPointMake(100, 200));
    EXPECT_EQ(behind->phases, "");
    EXPECT_EQ(alert->phases, "be");
    app.removeModalBlocker(alert.get());
    backend.tap(CGPointMake(10, 10));
    EXPECT_EQ(behind->phases, "be");
}

// A view with the reading screen's long press: a one-shot timer started on touch-down.
class LongPressView : public UIView {
public:
    using UIView::UIView;
    // Each touch-down counts a begin and schedules a 0.55 timer that bumps fired; the new timer
    // replaces the stored one.
    void touchesBegan(const UITouchSet&, UIEvent*) override
    {
        ++began;
        timer = NSTimer::scheduledTimer(0.55, false, [this](NSTimer&) { ++fired; });
    }
    // Ending reads the tap count of the first touch in the set and invalidates the pending timer,
    // so a press shorter than the timer's interval never fires it.
    void touchesEnded(const UITouchSet& t, UIEvent*) override
    {
        ++ended;
        taps = (*t.begin())->tapCount();
        if (timer) timer->invalidate();
    }
    int began = 0, ended = 0, fired = 0, taps = 0;
    std::shared_ptr<NSTimer> timer;
};

TEST_F(TouchTest, LongPressFiresOnceAndQuickTapsCountUp)
{
    auto v = addView<LongPressView>(*window, CGRectMake(0, 0, 320, 480));
    // The press lasts 0.8, longer than the 0.55 timer, so the timer fires once before the finger
    // lifts.
    backend.longPress(CGPointMake(100, 100), 0.8);
    EXPECT_EQ(v->began, 1);
    EXPECT_EQ(v->fired, 1);
    EXPECT_EQ(v->ended, 1);

    // After the pause the next tap starts a new count at 1. The following tap comes soon after,
    // within a few points, so the count rises to 2. Both taps end before their timers, so fired
    // stays 1.
    backend.advance(1000);
    backend.tap(CGPointMake(100, 100));
    EXPECT_EQ(v->taps, 1);
    backend.advance(100);
    backend.tap(CGPointMake(102, 101));
    EXPECT_EQ(v->taps, 2);
    EXPECT_EQ(v->fired, 1);
}

// Takes text and remote-control events as the first responder.
class InputView : public UIView {
public:
    using UIView::UIView;
    // accepts lets a test make the view refuse first-responder status.
    bool canBecomeFirstResponder() const override { return accepts; }
    void insertText(const std::string& t) override { text += t; }
    bool takesTypedText() const override { return true; }
    void deleteBackward() override
    {
        if (!text.empty()) text.pop_back();
    }
    void remoteControlReceivedWithEvent(UIEvent* e) override { remotes.push_back(e->subtype()); }
    bool accepts = true;
    std::string text;
    std::vector<int> remotes;
};

TEST_F(TouchTest, TextKeysAndRemoteControlGoToTheFirstResponder)
{
    auto field = addView<InputView>(*window, CGRectMake(0, 0, 100, 30));
    auto other = addView<InputView>(*window, CGRectMake(0, 40, 100, 30));
    // With no first responder yet, "lost" goes nowhere, and field's text never shows it.
    backend.typeText("lost");  // nobody listens yet
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), field.get());
    backend.typeText("سلام ab");
    // One deleteBackward removes the final "b"; on empty text it would do nothing.
    backend.deleteBackward();
    EXPECT_EQ(field->text, "سلام a");

    other->accepts = false;
    // A view that refuses cannot take the status away from field.
    EXPECT_FALSE(other->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());

    auto& app = UIApplication::sharedApplication();
    // Before beginReceivingRemoteControlEvents the application drops remote-control events.
    backend.remoteControl(UIEventSubtypeRemoteControlTogglePlayPause);
    EXPECT_TRUE(field->remotes.empty());  // not receiving yet
    app.beginReceivingRemoteControlEvents();
    backend.remoteControl(UIEventSubtypeRemoteControlNextTrack);
    EXPECT_EQ(field->remotes, std::vector<int>{UIEventSubtypeRemoteControlNextTrack});

    // Leaving the tree gives up first responder status.
    field->removeFromSuperview();
    EXPECT_EQ(app.firstResponder(), nullptr);
}

TEST_F(TouchTest, AStatusBarTapGoesToItsHandlerNotToTheWindow)
{
    auto v = addView<RecordingView>(*window, CGRectMake(0, 0, 320, 480));
    auto& app = UIApplication::sharedApplication();
    int taps = 0;
    app.setStatusBarTapHandler([&] { ++taps; });
    app.setStatusBarHidden(false);
    // With the status bar shown, a tap at y = 10 goes to the handler instead of v.
    backend.tap(CGPointMake(160, 10));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(v->phases, "");
    backend.drag(CGPointMake(160, 10), CGPointMake(160, 200));  // slid off: no tap
    EXPECT_EQ(taps, 1);
    // The Home key also calls the status-bar handler, which counts as the second tap.
    backend.pressKey(UIResponder::KeyHome);
    EXPECT_EQ(taps, 2);
    app.setStatusBarHidden(true);
    // Once the bar is hidden, the same spot belongs to v.
    backend.tap(CGPointMake(160, 10));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(v->phases, "be");
}
