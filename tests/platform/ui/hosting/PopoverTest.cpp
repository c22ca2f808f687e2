/*
 * Exercises a popover controller under the pad idiom: where its box and arrow land around an
 * anchor, how outside taps, Escape and a device turn close it, and what its content controller
 * hears. SetUp applies the pad idiom, makes a root screen and wraps a 320×300 content controller
 * in a popover whose delegate is a counting recorder. TearDown drops the popover and then
 * reapplies default backend options, so later tests do not keep the idiom. The helpers convert the
 * popover's and content's rects into window coordinates, against which the 768×1024 screen checks
 * are made.
 */
#include <gtest/gtest.h>

#include "platform/ui/BackendOptions.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UIPopoverController.h"
#include "platform/ui/hosting/UIPopoverView.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// Records appearance calls in order; `taps` tells whether a touch reached the content.
class ContentController : public UIViewController {
public:
    std::vector<std::string> calls;
    int taps = 0;
    void loadView() override {
        setView(std::make_shared<UIView>(CGRectMake(0, 0, 320, 300)));
        view()->setBackgroundColor(UIColor::whiteColor());
        // Far larger than the 320×300 view, so a tap anywhere inside the content lands on this
        // button.
        auto b = std::make_shared<UIButton>(CGRectMake(0, 0, 2000, 2000));
        b->addAction([this](UIControl*, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
        view()->addSubview(b);
    }
    void viewWillAppear(bool) override { calls.push_back("willAppear"); }
    void viewDidAppear(bool) override { calls.push_back("didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back("didDisappear"); }
};

// `allow` is the answer to the should-dismiss question; `asked` and `dismissed` count the two
// delegate calls separately.
struct PopoverRecorder : UIPopoverControllerDelegate {
    bool allow = true;
    int asked = 0, dismissed = 0;
    bool popoverControllerShouldDismissPopover(UIPopoverController*) override {
        ++asked;
        return allow;
    }
    void popoverControllerDidDismissPopover(UIPopoverController*) override { ++dismissed; }
};

class PopoverTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        BackendOptions tablet;
        tablet.idiom = UIUserInterfaceIdiomPad;
        tablet.apply();
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
        UIViewController::installPlatformHooks();
        screen = std::make_shared<UIViewController>();
        window->setRootViewController(screen);
        content = std::make_shared<ContentController>();
        // Matches the view's own 320×300 frame, which the size checks after presenting expect.
        content->setContentSizeForViewInPopover(CGSizeMake(320, 300));
        popover = std::make_shared<UIPopoverController>(content);
        popover->setDelegate(&recorder);
    }
    void TearDown() override {
        popover.reset();
        UITest::TearDown();
        BackendOptions{}.apply();
    }
    // Passing nullptr converts into window coordinates, the frame in which the 768×1024 screen
    // bound is checked.
    CGRect boxInWindow() const { return popover->popoverView()->convertRectToView(popover->popoverView()->bounds(), nullptr); }
    CGRect contentInWindow() const { return content->view()->convertRectToView(content->view()->bounds(), nullptr); }
    // The tip lies on the edge the arrow comes out of, `arrowOffset` along it: Up gives (o, 0),
    // Down the bottom edge, Left x = 0; the default branch takes Right and any other value to the
    // right edge.
    CGPoint arrowTipInWindow() const {
        UIPopoverView* v = popover->popoverView();
        CGRect b = v->bounds();
        double o = v->arrowOffset();
        CGPoint tip;
        switch (v->arrowDirection()) {
        case UIPopoverArrowDirectionUp: tip = CGPointMake(o, 0); break;
        case UIPopoverArrowDirectionDown: tip = CGPointMake(o, b.size.height); break;
        case UIPopoverArrowDirectionLeft: tip = CGPointMake(0, o); break;
        default: tip = CGPointMake(b.size.width, o); break;
        }
        return v->convertPointToView(tip, nullptr);
    }

    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<ContentController> content;
    UIPopoverControllerPtr popover;
    PopoverRecorder recorder;
};

// Each case anchors in screen coordinates. The first anchor (20,10,60,30) has room below, so the
// arrow points Up and its tip sits at the anchor's bottom centre, (20+30, 10+30) = (50, 40). The
// anchor at y 980 has room only above, so its tip is at the top centre, (730, 980).
TEST_F(PopoverTest, ArrowPointsAtTheAnchorFromTheSideWithRoom) {
    struct Case {
        CGRect anchor;
        unsigned permitted;
        UIPopoverArrowDirection expected;
        CGPoint tip;  // where the arrow's tip lands
    } cases[] = {
        {CGRectMake(20, 10, 60, 30), UIPopoverArrowDirectionAny, UIPopoverArrowDirectionUp, CGPointMake(50, 40)},
        {CGRectMake(700, 980, 60, 30), UIPopoverArrowDirectionAny, UIPopoverArrowDirectionDown, CGPointMake(730, 980)},
        {CGRectMake(0, 400, 40, 40), UIPopoverArrowDirectionLeft | UIPopoverArrowDirectionRight, UIPopoverArrowDirectionLeft, CGPointMake(40, 420)},
        {CGRectMake(700, 400, 40, 40), UIPopoverArrowDirectionLeft | UIPopoverArrowDirectionRight, UIPopoverArrowDirectionRight, CGPointMake(700, 420)},
        // Only Down allowed though the room is below: the box sits above, shrunk to the room.
        {CGRectMake(300, 200, 100, 40), UIPopoverArrowDirectionDown, UIPopoverArrowDirectionDown, CGPointMake(350, 200)},
    };
    for (const Case& c : cases) {
        popover->presentPopoverFromRect(c.anchor, screen->view(), c.permitted, false);
        ASSERT_TRUE(popover->isPopoverVisible());
        EXPECT_EQ(popover->popoverArrowDirection(), c.expected) << c.anchor.origin.x << "," << c.anchor.origin.y;
        EXPECT_TRUE(near(arrowTipInWindow(), c.tip, 0.5)) << c.anchor.origin.x << "," << c.anchor.origin.y;
        CGRect box = boxInWindow();
        // The box stays wholly on the screen for every case.
        EXPECT_TRUE(CGRectContainsRect(CGRectMake(0, 0, 768, 1024), box));
        // Inset by one point because the box edge may touch the anchor where the arrow meets it.
        EXPECT_FALSE(CGRectIntersectsRect(CGRectInset(box, 1, 1), c.anchor));
        popover->dismissPopoverAnimated(false);
    }
    // A box that fits shows the content at its own size.
    popover->presentPopoverFromRect(CGRectMake(20, 10, 60, 30), screen->view(), UIPopoverArrowDirectionAny, false);
    EXPECT_EQ(contentInWindow().size.width, 320);
    EXPECT_EQ(contentInWindow().size.height, 300);
    // The width follows the new size, but 5000 cannot fit, so the height is cut to keep the box
    // above the screen's bottom.
    popover->setPopoverContentSize(CGSizeMake(400, 5000));
    EXPECT_EQ(contentInWindow().size.width, 400);
    EXPECT_LT(CGRectGetMaxY(boxInWindow()), 1024);
}

TEST_F(PopoverTest, TapOutsideAsksTheDelegateAndPassThroughViewsKeepTheirTouches) {
    int behindTaps = 0, passTaps = 0;
    auto behind = std::make_shared<UIButton>(CGRectMake(0, 500, 768, 400));
    behind->addAction([&](UIControl*, UIEvent*) { ++behindTaps; }, UIControlEventTouchUpInside);
    screen->view()->addSubview(behind);
    auto pass = std::make_shared<UIButton>(CGRectMake(600, 10, 100, 40));
    pass->addAction([&](UIControl*, UIEvent*) { ++passTaps; }, UIControlEventTouchUpInside);
    screen->view()->addSubview(pass);
    popover->setPassthroughViews({pass.get()});
    popover->presentPopoverFromRect(CGRectMake(20, 10, 60, 30), screen->view(), UIPopoverArrowDirectionUp, true);
    // Lets the animated presentation finish before any tap is sent.
    backend.advance(300);

    CGRect inside = contentInWindow();
    backend.tap(CGPointMake(CGRectGetMidX(inside), CGRectGetMidY(inside)));
    EXPECT_EQ(content->taps, 1);
    backend.tap(CGPointMake(650, 30));
    EXPECT_EQ(passTaps, 1);
    // A tap on a passthrough view goes to that view and never asks the delegate.
    EXPECT_EQ(recorder.asked, 0);

    recorder.allow = false;
    // A refused outside tap leaves the popover open and still does not reach the button behind it.
    backend.tap(CGPointMake(400, 700));
    EXPECT_EQ(recorder.asked, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(behindTaps, 0);

    recorder.allow = true;
    backend.tap(CGPointMake(400, 700));
    backend.advance(300);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(recorder.dismissed, 1);
    EXPECT_EQ(popover->popoverView()->superview(), nullptr);
    EXPECT_EQ(behindTaps, 0);  // the dismissing tap is swallowed
    backend.tap(CGPointMake(400, 700));
    EXPECT_EQ(behindTaps, 1);

    // Dismissal in code tells nobody.
    popover->presentPopoverFromRect(CGRectMake(20, 10, 60, 30), screen->view(), UIPopoverArrowDirectionUp, false);
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(recorder.dismissed, 1);
    // Two asks: the refused tap and the allowed one; code dismissal adds neither an ask nor a
    // dismissed call.
    EXPECT_EQ(recorder.asked, 2);
}

TEST_F(PopoverTest, ContentHearsAppearanceCallsAndCanBeReplaced) {
    // willAppear arrives at once and didAppear only after the 300 ms advance lets the animation
    // end.
    popover->presentPopoverFromRect(CGRectMake(20, 10, 60, 30), screen->view(), UIPopoverArrowDirectionAny, true);
    EXPECT_EQ(content->calls, (std::vector<std::string>{"willAppear"}));
    backend.advance(300);
    EXPECT_EQ(content->calls, (std::vector<std::string>{"willAppear", "didAppear"}));

    auto second = std::make_shared<ContentController>();
    second->setContentSizeForViewInPopover(CGSizeMake(320, 200));
    // Swapping content while shown gives the old controller didDisappear and the new one both
    // appearance calls with no time advanced.
    popover->setContentViewController(second);
    EXPECT_EQ(content->calls.back(), "didDisappear");
    EXPECT_EQ(second->calls, (std::vector<std::string>{"willAppear", "didAppear"}));
    // The content's container takes the new controller's 200-point height.
    EXPECT_EQ(second->view()->superview()->frame().size.height, 200);
    EXPECT_EQ(content->view()->superview(), nullptr);

    EXPECT_EQ(second->popoverController(), popover.get());
    EXPECT_EQ(content->popoverController(), nullptr);
    second->dismissModalViewControllerAnimated(true);  // the content closes its popover
    // Reported not visible at once, though didDisappear waits for the animation.
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(second->calls.back(), "willDisappear");
    backend.advance(300);
    EXPECT_EQ(second->calls.back(), "didDisappear");
    EXPECT_EQ(second->view()->window(), nullptr);
    EXPECT_EQ(second->popoverController(), nullptr);
    // Closing from the content controller is not a dismissal the delegate hears of.
    EXPECT_EQ(recorder.dismissed, 0);
}

TEST_F(PopoverTest, FromABarButtonItemTheArrowPointsAtItsButton) {
    auto inner = std::make_shared<UIViewController>();
    auto nav = std::make_shared<UINavigationController>(inner);
    window->setRootViewController(nav);
    auto item = std::make_shared<UIBarButtonItem>("Preferences", UIBarButtonItemStyleBordered, [](UIBarButtonItem*) {});
    inner->navigationItem()->setRightBarButtonItem(item, false);
    // A frame is drawn first so the bar and its item button are laid out when the popover is
    // presented from the item.
    backend.frame();
    popover->presentPopoverFromBarButtonItem(item.get(), UIPopoverArrowDirectionAny, false);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), UIPopoverArrowDirectionUp);
    CGPoint tip = arrowTipInWindow();
    EXPECT_GT(tip.x, 600);  // the right-hand item
    EXPECT_GT(tip.y, 22);  // the button's lower edge, inside the 44-point bar
    EXPECT_LE(tip.y, 44);

    // The frame is drawn dark around white content.
    backend.frame();
    CGRect box = boxInWindow();
    // Three points in from the bottom edge falls on the frame, and the centre on the white
    // content.
    auto frameColour = backend.pixelAt(CGPointMake(CGRectGetMidX(box), CGRectGetMaxY(box) - 3));
    auto contentColour = backend.pixelAt(CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box)));
    EXPECT_LT(frameColour.r + frameColour.g + frameColour.b, 200);
    EXPECT_GT(contentColour.r + contentColour.g + contentColour.b, 700);
}

// The screen turns under an open popover: what it pointed at has moved, so it closes as a
// tap outside would, and the next touch reaches the screen.
TEST_F(PopoverTest, ATurnClosesThePopoverAndTellsTheDelegate) {
    // Accepts every orientation so the rotate below actually turns the screen.
    class Turning : public UIViewController {
        bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    };
    auto turning = std::make_shared<Turning>();
    window->setRootViewController(turning);
    turning->view()->setBackgroundColor(UIColor::redColor());
    popover->presentPopoverFromRect(CGRectMake(400, 60, 80, 30), turning->view(), UIPopoverArrowDirectionAny, false);
    backend.advance(500);
    ASSERT_TRUE(popover->isPopoverVisible());

    backend.rotate(UIDeviceOrientationLandscapeLeft);
    backend.advance(500);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(recorder.dismissed, 1);
    // A turn closes the popover and tells the delegate without asking it first.
    EXPECT_EQ(recorder.asked, 0);
    // Red shows where the popover stood, so its views are off screen; (512, 200) lies within the
    // landscape width.
    const auto screenColour = backend.pixelAt(CGPointMake(512, 200));
    EXPECT_GT(screenColour.r, 200);
    EXPECT_LT(screenColour.g, 60);
    backend.tap(CGPointMake(512, 200));
    backend.advance(300);
    // The tap at that spot goes to the screen, not to the old content.
    EXPECT_EQ(content->taps, 0);
}

// Escape closes the popover as a tap outside does: the delegate is asked and told, and the
// screen behind shows again.
TEST_F(PopoverTest, EscapeClosesThePopoverAsATapOutsideDoes) {
    // Red behind and white content let one pixel tell which is on top: green above 200 means
    // content, below 60 the screen.
    screen->view()->setBackgroundColor(UIColor::redColor());
    popover->presentPopoverFromRect(CGRectMake(300, 60, 80, 30), screen->view(), UIPopoverArrowDirectionUp, false);
    backend.advance(300);
    const CGRect box = boxInWindow();
    const CGPoint middle = CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
    EXPECT_GT(backend.pixelAt(middle).g, 200);  // the white content

    recorder.allow = false;
    // With `allow` false, Escape only asks, as a refused outside tap does.
    backend.pressKey(UIResponder::KeyEscape);
    backend.advance(300);
    EXPECT_EQ(recorder.asked, 1);
    EXPECT_TRUE(popover->isPopoverVisible());

    recorder.allow = true;
    backend.pressKey(UIResponder::KeyEscape);
    backend.advance(300);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(recorder.dismissed, 1);
    EXPECT_LT(backend.pixelAt(middle).g, 60);  // the screen behind
    backend.tap(middle);
    // After closing, a tap at the box's old middle does not reach the content.
    EXPECT_EQ(content->taps, 0);
}

}  // namespace
