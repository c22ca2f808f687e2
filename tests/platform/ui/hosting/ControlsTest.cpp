/*
 * Exercises the hosted controls one at a time. Each test places a switch, slider, segmented
 * control, page control, search bar or text view in the fixture's window. It then drives the
 * control with synthesized taps, drags and keys and checks its value, its value-changed count or
 * its delegate calls. countChanges hands out a counter that each value-changed event bumps, so a
 * user change can be told from a programmatic one.
 */
#include <gtest/gtest.h>

#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UIPageControl.h"
#include "platform/ui/hosting/UISearchBar.h"
#include "platform/ui/hosting/UISegmentedControl.h"
#include "platform/ui/hosting/UISlider.h"
#include "platform/ui/hosting/UISwitch.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// Resetting UIKeyboard both before and after each test keeps keyboard state from one test out of
// the next.
class ControlsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        UIKeyboard::shared().reset();
    }
    void TearDown() override {
        UIKeyboard::shared().reset();
        UITest::TearDown();
    }
    // Counts value-changed events of a control.
    template <class C>
    int* countChanges(C& control) {
        // The counter lives in a shared_ptr held both by the action and by counters, so the
        // returned raw pointer stays valid for the whole test.
        auto n = std::make_shared<int>(0);
        counters.push_back(n);
        control.addAction([n](UIControl*, UIEvent*) { ++*n; }, UIControlEventValueChanged);
        return n.get();
    }
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(ControlsTest, SwitchFlipsOnTapAndReportsOnlyUserChanges) {
    auto sw = std::make_shared<UISwitch>(CGRectMake(100, 100, 10, 10));
    window->addSubview(sw);
    // The switch takes a 94 by 27 size whatever size it was given.
    EXPECT_TRUE(near(sw->frame(), CGRectMake(100, 100, 94, 27)));
    int* changes = countChanges(*sw);
    // Setting the value in code, with the second argument false, sends no value-changed event.
    sw->setOn(true, false);
    EXPECT_EQ(*changes, 0);
    // The tap inside the face flips the switch from on to off. After the animation time the thumb
    // sits at 0 and one change is counted.
    backend.tap(CGPointMake(140, 112));
    backend.advance(300);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(*changes, 1);
    EXPECT_DOUBLE_EQ(sw->thumbPosition(), 0);
    // A drag from the left side to the right turns the switch back on and counts a second change.
    backend.drag(CGPointMake(110, 112), CGPointMake(185, 112), 200, 5);  // slid across
    backend.advance(300);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(*changes, 2);
}

// Disabled, a switch reads faded against the page in either position, and a tap leaves it as
// it is; enabled again it is drawn and works as before.
TEST_F(ControlsTest, ADisabledSwitchIsDrawnFadedAndIgnoresTaps) {
    auto sw = std::make_shared<UISwitch>(CGRectMake(100, 100, 10, 10));
    window->addSubview(sw);
    int* changes = countChanges(*sw);
    const CGRect face = CGRectMake(100, 100, 94, 27);
    // How far the switch's pixels lie from the white page, all told.
    auto ink = [&] {
        backend.frame();
        long sum = 0;
        for (const auto& p : backend.pixelsIn(face)) sum += (255 - p.r) + (255 - p.g) + (255 - p.b);
        return sum;
    };
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        sw->setOn(on, false);
        sw->setEnabled(true);
        const long enabled = ink();
        sw->setEnabled(false);
        const long disabled = ink();
        // Disabled, the switch must keep between 30% and 70% of its enabled ink. For example, 5000
        // against an enabled 10000 passes.
        EXPECT_LT(disabled, enabled * 0.7) << "a disabled switch is drawn as an enabled one";
        EXPECT_GT(disabled, enabled * 0.3) << "a disabled switch still shows";
        // A tap inside the face of the disabled switch must neither flip it nor count a change.
        backend.tap(CGPointMake(147, 112));
        backend.advance(300);
        EXPECT_EQ(sw->isOn(), on);
        EXPECT_EQ(*changes, 0);
        sw->setEnabled(true);
        // Enabled again, the drawing must match the first one exactly.
        EXPECT_EQ(ink(), enabled);
    }
}

TEST_F(ControlsTest, SliderFollowsTheFingerWithinItsRange) {
    auto slider = std::make_shared<UISlider>(CGRectMake(10, 100, 223, 23));
    slider->setMinimumValue(0);
    slider->setMaximumValue(10);
    window->addSubview(slider);
    int* changes = countChanges(*slider);
    // The drag starts 11.5 points in from the slider's left edge and moves 100 points, which the
    // test takes as half the track. The value lands near 5 of 0..10, and a continuous slider
    // reports several changes on the way.
    backend.drag(CGPointMake(10 + 11.5, 111), CGPointMake(10 + 11.5 + 100, 111), 200, 4);  // half the track
    EXPECT_NEAR(slider->value(), 5, 0.01);
    EXPECT_GE(*changes, 2);
    // A slider that is not continuous reports once, at the end. The finger carried past the
    // track's end clamps the value to the maximum of 10.
    slider->setContinuous(false);
    *changes = 0;
    backend.drag(CGPointMake(121, 111), CGPointMake(400, 111), 200, 4);
    EXPECT_DOUBLE_EQ(slider->value(), 10);
    EXPECT_EQ(*changes, 1);
    // A value below the minimum clamps to 0.
    slider->setValue(-3);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
}

TEST_F(ControlsTest, SegmentedControlSelectsAndMomentaryForgets) {
    auto seg = std::make_shared<UISegmentedControl>(std::vector<std::string>{"Surah", "Juz"});
    seg->setFrame(CGRectMake(60, 100, 200, 30));
    seg->setSelectedSegmentIndex(0);
    window->addSubview(seg);
    int* changes = countChanges(*seg);
    // x = 210 lies in the right half of the control's 60..260 span, which selects segment 1.
    backend.tap(CGPointMake(210, 115));
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    // Tapping the selected segment again sends no further change.
    backend.tap(CGPointMake(210, 115));  // already selected
    EXPECT_EQ(*changes, 1);
    seg->setMomentary(true);
    int seen = -2;
    // The action reads the index while the event is being sent. The momentary control shows
    // segment 0 at that moment and no segment afterwards.
    seg->addAction([&](UIControl* c, UIEvent*) { seen = static_cast<UISegmentedControl*>(c)->selectedSegmentIndex(); },
                   UIControlEventValueChanged);
    backend.tap(CGPointMake(100, 115));
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), UISegmentedControlNoSegment);
    // Inserting at 0 moves "Surah" from index 0 to 1.
    seg->insertSegmentWithTitle("All", 0);
    EXPECT_EQ(seg->titleForSegmentAtIndex(1), "Surah");
}

TEST_F(ControlsTest, PageControlStepsOnePageTowardsTheTap) {
    auto pc = std::make_shared<UIPageControl>(CGRectMake(0, 400, 320, 36));
    pc->setNumberOfPages(2);
    window->addSubview(pc);
    int* changes = countChanges(*pc);
    // A tap on one side steps one page that way. The tap at the last page changes nothing and is
    // not counted, so there are two changes in all.
    backend.tap(CGPointMake(300, 418));
    EXPECT_EQ(pc->currentPage(), 1);
    backend.tap(CGPointMake(300, 418));  // no page beyond the last
    EXPECT_EQ(pc->currentPage(), 1);
    backend.tap(CGPointMake(20, 418));
    EXPECT_EQ(pc->currentPage(), 0);
    EXPECT_EQ(*changes, 2);
    // An out-of-range page clamps to the last one, here 1.
    pc->setCurrentPage(7);
    EXPECT_EQ(pc->currentPage(), 1);
}

TEST_F(ControlsTest, SearchBarReportsTypingSearchAndCancel) {
    struct Recorder : UISearchBarDelegate {
        std::vector<std::string> calls;
        void searchBarTextDidBeginEditing(UISearchBar*) override { calls.push_back("begin"); }
        void searchBarTextDidChange(UISearchBar*, const std::string& t) override { calls.push_back("change " + t); }
        void searchBarSearchButtonClicked(UISearchBar*) override { calls.push_back("search"); }
        void searchBarCancelButtonClicked(UISearchBar* b) override {
            calls.push_back("cancel");
            // Resigning here is what produces the "end" call in the expected list.
            b->resignFirstResponder();
        }
        void searchBarTextDidEndEditing(UISearchBar*) override { calls.push_back("end"); }
    } recorder;
    auto bar = std::make_shared<UISearchBar>(CGRectMake(0, 0, 320, 44));
    bar->setDelegate(&recorder);
    bar->setShowsCancelButton(true);
    window->addSubview(bar);
    // The background view must be the bar's first, lowest subview.
    EXPECT_EQ(bar->subviews().front().get(), bar->backgroundView());
    backend.tap(CGPointMake(100, 22));
    // "ab" arrives as one piece of typing, which gives a single "change ab".
    backend.typeText("ab");
    backend.pressKey(UIResponder::KeyReturn);
    EXPECT_TRUE(bar->isFirstResponder());  // search does not close the keyboard by itself
    CGRect c = bar->cancelButton()->frame();
    backend.tap(CGPointMake(CGRectGetMidX(c), CGRectGetMidY(c)));
    std::vector<std::string> expected = {"begin", "change ab", "search", "cancel", "end"};
    EXPECT_EQ(recorder.calls, expected);
    // Cancel keeps the typed text.
    EXPECT_EQ(bar->text(), "ab");
}

TEST_F(ControlsTest, TextViewGrowsWithItsText) {
    struct Recorder : UITextViewDelegate {
        int changes = 0;
        void textViewDidChange(UITextView*) override { ++changes; }
    } recorder;
    auto tv = std::make_shared<UITextView>(CGRectMake(0, 0, 320, 100));
    tv->setDelegate(&recorder);
    window->addSubview(tv);
    std::vector<double> heights;
    tv->setContentSizeChangeHandler([&](CGSize s) { heights.push_back(s.height); });
    backend.tap(CGPointMake(100, 50));
    ASSERT_TRUE(tv->isEditing());
    double start = tv->contentSize().height;
    // Each of the 6 rounds types "line" and presses Return, two changes per round and 12 in all.
    for (int i = 0; i < 6; ++i) {
        backend.typeText("line");
        backend.pressKey(UIResponder::KeyReturn);
    }
    EXPECT_EQ(tv->text(), "line\nline\nline\nline\nline\nline\n");
    EXPECT_EQ(recorder.changes, 12);
    // The height must rise by more than 5 × 17 = 85 points over where it started.
    EXPECT_GT(tv->contentSize().height, start + 5 * 17);
    ASSERT_FALSE(heights.empty());
    EXPECT_DOUBLE_EQ(heights.back(), tv->contentSize().height);
    // After growing, the view keeps its content offset at the maximum.
    EXPECT_DOUBLE_EQ(tv->contentOffset().y, tv->maximumContentOffset().y);  // the end stays in view
}

}  // namespace
