#include <gtest/gtest.h>

#include "platform/ui/UIButton.h"
#include "platform/ui/hosting/UISlider.h"
#include "platform/ui/hosting/UIViewController.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/platform/ui/hosting/HostingTestSupport.h"

namespace {

class ScrollViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
        scroll->setContentSize(CGSizeMake(320, 4000));
        scroll->setDelegate(&recorder);
        window->addSubview(scroll);
    }
    void TearDown() override {
        scroll->removeFromSuperview();
        scroll.reset();
        UITest::TearDown();
    }
    std::vector<std::string> eventsWithoutScroll() const {
        std::vector<std::string> out;
        for (const auto& c : recorder.calls)
            if (c != "didScroll") out.push_back(c);
        return out;
    }
    NumberSource recorder;
    std::shared_ptr<UIScrollView> scroll;
};

TEST_F(ScrollViewTest, AFlickDeceleratesStopsAndReportsInOrder) {
    backend.drag(CGPointMake(160, 350), CGPointMake(160, 150), 100, 6);
    double released = scroll->contentOffset().y;
    EXPECT_GT(released, 150);
    EXPECT_TRUE(scroll->isDecelerating());
    backend.advance(100);
    double later = scroll->contentOffset().y;
    EXPECT_GT(later, released);  // keeps moving after the finger lifts
    backend.advance(5000);
    EXPECT_FALSE(scroll->isDecelerating());
    double stopped = scroll->contentOffset().y;
    EXPECT_GT(stopped, later);
    EXPECT_LE(stopped, 3600);
    backend.advance(500);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, stopped);
    std::vector<std::string> expected = {"willBeginDragging", "didEndDragging(decelerate)", "willBeginDecelerating", "didEndDecelerating"};
    EXPECT_EQ(eventsWithoutScroll(), expected);
    EXPECT_NE(std::find(recorder.calls.begin(), recorder.calls.end(), "didScroll"), recorder.calls.end());
}

TEST_F(ScrollViewTest, ASlowDragEndsWithoutDeceleration) {
    backend.touchDown(1, CGPointMake(160, 300));
    for (int i = 1; i <= 10; ++i) {
        backend.advance(30);
        backend.touchMove(1, CGPointMake(160, 300 - i * 10));
    }
    backend.advance(300);  // the finger rests before lifting
    backend.touchUp(1, CGPointMake(160, 200));
    EXPECT_NEAR(scroll->contentOffset().y, 100, 1);
    EXPECT_FALSE(scroll->isDecelerating());
    std::vector<std::string> expected = {"willBeginDragging", "didEndDragging"};
    EXPECT_EQ(eventsWithoutScroll(), expected);
}

TEST_F(ScrollViewTest, ADragDownTheTurnedScreenScrollsDownTheContent) {
    struct Turning : UIViewController {
        bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    };
    UIViewController::installPlatformHooks();
    auto root = std::make_shared<Turning>();
    window->setRootViewController(root);
    for (UIDeviceOrientation o : {UIDeviceOrientationLandscapeLeft, UIDeviceOrientationLandscapeRight}) {
        backend.rotate(o);
        backend.advance(600);
        scroll->setFrame(root->view()->bounds());
        scroll->setContentOffset(CGPointZero);
        root->view()->addSubview(scroll);
        backend.touchDown(1, CGPointMake(240, 250));
        for (int i = 1; i <= 10; ++i) {
            backend.advance(30);
            backend.touchMove(1, CGPointMake(240, 250 - i * 10));
        }
        backend.advance(300);
        backend.touchUp(1, CGPointMake(240, 150));
        EXPECT_NEAR(scroll->contentOffset().y, 100, 1) << o;
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
    }
}

TEST_F(ScrollViewTest, PullingPastTheTopRubberBandsAndBouncesBack) {
    backend.touchDown(1, CGPointMake(160, 100));
    for (int i = 1; i <= 10; ++i) {
        backend.advance(16);
        backend.touchMove(1, CGPointMake(160, 100 + i * 20));
    }
    // Half the finger's travel beyond the edge.
    EXPECT_NEAR(scroll->contentOffset().y, -100, 1);
    backend.advance(300);
    backend.touchUp(1, CGPointMake(160, 300));
    EXPECT_TRUE(scroll->isDecelerating());
    backend.advance(3000);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, PagingSettlesOnAPage) {
    scroll->setContentSize(CGSizeMake(640, 400));
    scroll->setPagingEnabled(true);
    backend.drag(CGPointMake(250, 200), CGPointMake(150, 200), 200, 8);
    backend.advance(2000);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
    EXPECT_EQ(eventsWithoutScroll().back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, OffsetsBeyondTheContentAreKeptAndInsetsMoveTheRange) {
    scroll->setContentOffset(CGPointMake(0, 5000));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 5000);
    scroll->setContentInset(UIEdgeInsetsMake(8, 0, 30, 0));
    EXPECT_TRUE(near(scroll->minimumContentOffset(), CGPointMake(0, -8)));
    EXPECT_TRUE(near(scroll->maximumContentOffset(), CGPointMake(0, 4000 + 30 - 400)));
}

// A drag that begins on a button scrolls, up and down and sideways in a pager; a tap still
// presses the button, and a slider keeps a sideways drag that begins on it.
TEST_F(ScrollViewTest, ADragFromAButtonScrollsATapPressesIt) {
    int presses = 0;
    auto button = addView<UIButton>(*scroll, CGRectMake(40, 150, 240, 60), UIColor::grayColor());
    button->addAction([&](UIControl*, UIEvent*) { ++presses; }, UIControlEventTouchUpInside);
    backend.drag(CGPointMake(160, 180), CGPointMake(160, 30));
    backend.advance(3000);
    EXPECT_GT(scroll->contentOffset().y, 120);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->isHighlighted());

    scroll->setContentOffset(CGPointZero);
    backend.tap(CGPointMake(160, 180));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    scroll->setContentSize(CGSizeMake(320 * 4, 400));
    scroll->setPagingEnabled(true);
    backend.drag(CGPointMake(250, 180), CGPointMake(60, 180));
    backend.advance(3000);
    EXPECT_EQ(scroll->contentOffset().x, 320);
    EXPECT_EQ(presses, 1);

    scroll->setContentOffset(CGPointZero);
    auto slider = addView<UISlider>(*scroll, CGRectMake(20, 300, 280, 30));
    slider->setValue(0);
    backend.drag(CGPointMake(30, 315), CGPointMake(290, 315));
    backend.advance(1000);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_GT(slider->value(), 0.8);
}

// A finger laid on a gliding view stops it where it is, and the button under it is not pressed
// (nor lit); once it rests, the same touch presses it. One laid on the way back from past the
// end, or between two pages, lets the view go on to its edge, or a page, when it lifts. Either
// way the scroll indicators fade after.
TEST_F(ScrollViewTest, ATouchOnAGlideStopsItAndPressesNothing) {
    int presses = 0;
    auto button = addView<UIButton>(*scroll, CGRectMake(0, 0, 320, 4000), UIColor::grayColor());
    button->addAction([&](UIControl*, UIEvent*) { ++presses; }, UIControlEventTouchUpInside);
    enum Way { Gliding, BouncingBack, Paging };
    for (const Way way : {Gliding, BouncingBack, Paging}) {
        SCOPED_TRACE(way == Gliding ? "gliding" : way == BouncingBack ? "bouncing back" : "paging");
        scroll->setContentOffset(CGPointZero);
        if (way == Paging) {
            scroll->setContentSize(CGSizeMake(320 * 4, 400));
            scroll->setPagingEnabled(true);
            button->setFrame(CGRectMake(0, 0, 320 * 4, 400));
            backend.drag(CGPointMake(250, 180), CGPointMake(60, 180), 100, 6);
        } else if (way == BouncingBack) {
            backend.drag(CGPointMake(160, 100), CGPointMake(160, 300), 600, 20);
        } else {
            backend.drag(CGPointMake(160, 350), CGPointMake(160, 150), 100, 6);
        }
        backend.advance(50);
        ASSERT_TRUE(scroll->isDecelerating());
        backend.touchDown(1, CGPointMake(160, 200));
        const CGPoint stopped = scroll->contentOffset();
        backend.advance(200);
        EXPECT_EQ(scroll->contentOffset(), stopped);
        EXPECT_FALSE(button->isHighlighted());
        backend.touchUp(1, CGPointMake(160, 200));
        backend.advance(2000);
        EXPECT_FALSE(scroll->isDecelerating());
        const CGPoint rest = way == Gliding ? stopped : way == BouncingBack ? CGPointZero : CGPointMake(320, 0);
        EXPECT_EQ(scroll->contentOffset(), rest);
        EXPECT_EQ(presses, 0);
        EXPECT_DOUBLE_EQ(scroll->verticalScrollIndicator()->alpha(), 0);
        EXPECT_DOUBLE_EQ(scroll->horizontalScrollIndicator()->alpha(), 0);
    }
    backend.tap(CGPointMake(160, 200));
    EXPECT_EQ(presses, 1);
}

// The front screen's main list moves with the keys no responder takes: arrows by a line, Page
// Down and space by a screen less a line, Page Up back, End to the end and Home to the top (by
// the status-bar tap's rule). A screen that is not shown hears nothing.
TEST_F(ScrollViewTest, KeysScrollTheMainListOfTheScreenInFront) {
    scroll->removeFromSuperview();
    auto screen = std::make_shared<UIViewController>();
    UIViewController::installPlatformHooks();
    window->setRootViewController(screen);
    screen->view()->addSubview(scroll);
    auto small = addView<UIScrollView>(*screen->view(), CGRectMake(0, 400, 320, 60));
    small->setContentSize(CGSizeMake(320, 600));
    struct Step {
        int key;
        double offset;
    } steps[] = {
        {UIResponder::KeyDown, 40},  {UIResponder::KeyPageDown, 400}, {UIResponder::KeySpace, 760},
        {UIResponder::KeyUp, 720},   {UIResponder::KeyPageUp, 360},    {UIResponder::KeyEnd, 3600},
        {UIResponder::KeyDown, 3600}, {UIResponder::KeyHome, 0},
    };
    for (const Step& s : steps) {
        backend.pressKey(s.key);
        backend.advance(400);
        EXPECT_EQ(scroll->contentOffset().y, s.offset) << "key " << s.key;
    }
    EXPECT_EQ(small->contentOffset().y, 0);

    screen->view()->setHidden(true);
    backend.pressKey(UIResponder::KeyPageDown);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// A screen that takes the keyboard for the media keys (a first responder that takes no text)
// lets the typed space through: it scrolls the screen's list.
TEST_F(ScrollViewTest, SpaceScrollsPastAFirstResponderThatTakesNoText) {
    class MediaKeysScreen : public UIViewController {
    public:
        bool canBecomeFirstResponder() const override { return true; }
    };
    scroll->removeFromSuperview();
    auto screen = std::make_shared<MediaKeysScreen>();
    UIViewController::installPlatformHooks();
    window->setRootViewController(screen);
    screen->view()->addSubview(scroll);
    ASSERT_TRUE(screen->becomeFirstResponder());
    backend.pressKey(UIResponder::KeySpace);
    backend.advance(400);
    EXPECT_EQ(scroll->contentOffset().y, 360);
    backend.typeText("x");  // other text goes nowhere
    backend.pressKey(UIResponder::KeyPageDown);
    backend.advance(400);
    EXPECT_EQ(scroll->contentOffset().y, 720);
    EXPECT_TRUE(screen->isFirstResponder());
}

// The wheel scrolls the innermost view under the pointer that can move that way: a list inside
// the page scrolls itself, and the page once the list is at its end.
TEST_F(ScrollViewTest, TheWheelScrollsTheInnermostViewThatCanMove) {
    auto inner = addView<UIScrollView>(*scroll, CGRectMake(20, 100, 280, 100));
    inner->setContentSize(CGSizeMake(280, 180));
    backend.wheel(CGPointMake(160, 150), CGPointMake(0, 60));
    EXPECT_EQ(inner->contentOffset().y, 60);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    backend.wheel(CGPointMake(160, 150), CGPointMake(0, 60));
    EXPECT_EQ(inner->contentOffset().y, 80);  // held at its end
    backend.wheel(CGPointMake(160, 150), CGPointMake(0, 60));
    EXPECT_EQ(scroll->contentOffset().y, 60);
    std::vector<std::string> expected = {"willBeginDragging", "didEndDragging"};
    EXPECT_EQ(eventsWithoutScroll(), expected);
    backend.wheel(CGPointMake(160, 350), CGPointMake(0, -100));
    EXPECT_EQ(scroll->contentOffset().y, 0);  // not above the top
}

TEST_F(ScrollViewTest, StatusBarTapScrollsToTopWhenTheDelegateAgrees) {
    struct Gate : NumberSource {
        bool allow = false;
        bool shouldScrollCalled = false;
        bool scrollViewShouldScrollToTop(UIScrollView*) override {
            shouldScrollCalled = true;
            return allow;
        }
        void scrollViewDidScrollToTop(UIScrollView*) override { note("didScrollToTop"); }
    } gate;
    scroll->setDelegate(&gate);
    scroll->setContentOffset(CGPointMake(0, 900));
    EXPECT_FALSE(UIScrollView::handleStatusBarTap(*window));
    EXPECT_TRUE(gate.shouldScrollCalled);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 900);
    gate.allow = true;
    EXPECT_TRUE(UIScrollView::handleStatusBarTap(*window));
    backend.advance(400);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(gate.calls.back(), "didScrollToTop");
}

TEST_F(ScrollViewTest, IndicatorsShowWhileScrollingAndFadeAfter) {
    scroll->flashScrollIndicators();
    EXPECT_DOUBLE_EQ(scroll->verticalScrollIndicator()->alpha(), 1);
    EXPECT_DOUBLE_EQ(scroll->horizontalScrollIndicator()->alpha(), 0);  // nothing to scroll sideways
    backend.advance(1500);
    EXPECT_DOUBLE_EQ(scroll->verticalScrollIndicator()->alpha(), 0);
}

}  // namespace
