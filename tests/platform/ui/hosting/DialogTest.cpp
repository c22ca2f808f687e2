/*
 * Tests action sheets and alert views as a user meets them. It covers how button indexes are laid
 * out and what a tap, a key or a programmatic dismiss reports to the delegate. It also checks how
 * a shown dialog blocks the views behind it and where dialogs sit after the device turns. Recorder
 * logs each delegate call as a string of call name, dialog tag and button index, and tests compare
 * that log with the calls they expect. After showing, tapping or turning, the backend clock is
 * advanced so the dialog's animations finish before the next step.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIButton.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UITabBarController.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Each entry reads "name tag index", e.g. "clicked 1001 1" for a tap on button 1 of the sheet
// tagged 1001. Alert will-dismiss has no override here, so it leaves no entry.
struct Recorder : UIActionSheetDelegate, UIAlertViewDelegate {
    std::vector<std::string> calls;
    void actionSheetClickedButtonAtIndex(UIActionSheet* s, int i) override { add("clicked", s->tag(), i); }
    void actionSheetWillDismissWithButtonIndex(UIActionSheet* s, int i) override { add("willDismiss", s->tag(), i); }
    void actionSheetDidDismissWithButtonIndex(UIActionSheet* s, int i) override { add("didDismiss", s->tag(), i); }
    void alertViewClickedButtonAtIndex(UIAlertView* a, int i) override { add("alertClicked", a->tag(), i); }
    void alertViewDidDismissWithButtonIndex(UIAlertView* a, int i) override { add("alertDidDismiss", a->tag(), i); }
    void add(const std::string& what, long tag, int i) { calls.push_back(what + " " + std::to_string(tag) + " " + std::to_string(i)); }
};

class DialogTest : public UITest {
protected:
    // Finds the button by index, converts its bounds to window coordinates and taps their centre.
    // The ASSERT returns from this helper only, so the calling test carries on.
    void tapButton(UIDialogView& d, int index) {
        UIButton* b = d.buttonAtIndex(index);
        ASSERT_NE(b, nullptr);
        CGRect r = b->convertRectToView(b->bounds(), nullptr);
        backend.tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    }
    Recorder recorder;
};

TEST_F(DialogTest, ActionSheetIndexesFollowThePlatform) {
    struct Case {
        std::string cancel, destructive;
        std::vector<std::string> others;
        // Expected indexes for each case, with -1 for a button that does not exist.
        int cancelIndex, destructiveIndex, firstOther, count;
    } cases[] = {
        {"Cancel", "Download this Audio", {"Download all Audios"}, 2, 0, 1, 3},
        {"No", "Yes", {}, 1, 0, -1, 2},
        {"Cancel", "", {"Mirror 1 (US)", "Mirror 2 (US)", "Mirror 3 (US)", "Mirror 4 (UK)", "Mirror 5 (US)", "Mirror 6 (EU)", "Random (Recommended)"}, 7, -1, 0, 8},
        {"", "", {"Review Now", "Tell a Friend", "Later", "No, Thanks"}, -1, -1, 0, 4},
        {"Cancel", "Delete", {"Mail"}, 2, 0, 1, 3},
    };
    // An empty title adds no button. The cases give the order: destructive first, then the others,
    // cancel last. For example, the first case has destructive at 0, "Download all Audios" at 1
    // and Cancel at 2, three buttons in all.
    for (const Case& c : cases) {
        auto sheet = std::make_shared<UIActionSheet>("t", &recorder, c.cancel, c.destructive, c.others);
        // others.size() is printed so a failure shows which case it came from.
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex) << c.others.size();
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther);
        EXPECT_EQ(sheet->numberOfButtons(), c.count);
        if (c.cancelIndex >= 0) { EXPECT_EQ(sheet->buttonTitleAtIndex(c.cancelIndex), c.cancel); }
    }
    // For an alert the cancel button comes first, at 0, and the others follow.
    auto alert = std::make_shared<UIAlertView>("Al-Kahf", "Read it now?", &recorder, "No", std::vector<std::string>{"Yes"});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Yes");
    // An index past the last button gives an empty title.
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "");
}

TEST_F(DialogTest, SheetFromTheTabBarIsModalAndReportsTheChoice) {
    auto tabs = std::make_shared<UITabBarController>();
    auto content = std::make_shared<UIViewController>();
    tabs->setViewControllers({content});
    UIViewController::installPlatformHooks();
    window->setRootViewController(tabs);
    int behindTaps = 0;
    // A full-size button behind the sheet counts every tap that gets past it.
    auto behind = std::make_shared<UIButton>(CGRectMake(0, 0, 320, 400));
    behind->addAction([&](UIControl*, UIEvent*) { ++behindTaps; }, UIControlEventTouchUpInside);
    content->view()->addSubview(behind);

    auto sheet = std::make_shared<UIActionSheet>("Download\n1. Al-Fatiha", &recorder, "Cancel", "Download this Audio",
                                                 std::vector<std::string>{"Download all Audios"});
    sheet->setTag(1001);
    sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    sheet->showFromTabBar(tabs->tabBar());
    backend.advance(400);
    EXPECT_TRUE(sheet->isVisible());
    // Shown from the tab bar, the sheet's bottom edge must meet the bottom of the tab controller's
    // view.
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(sheet->frame()), tabs->view()->bounds().size.height);
    // (160, 60) is on the button behind, above the sheet, and the sheet must block it.
    backend.tap(CGPointMake(160, 60));  // behind the sheet: nothing happens
    EXPECT_EQ(behindTaps, 0);
    EXPECT_TRUE(sheet->isVisible());

    // Index 1 is "Download all Audios". The click, will-dismiss and did-dismiss calls all carry
    // it, and afterwards the sheet is out of the view tree and taps reach the button again.
    tapButton(*sheet, 1);
    backend.advance(400);
    std::vector<std::string> expected = {"clicked 1001 1", "willDismiss 1001 1", "didDismiss 1001 1"};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->superview(), nullptr);
    backend.tap(CGPointMake(160, 60));
    EXPECT_EQ(behindTaps, 1);
}

// The review sheet comes from the tab bar while a screen (a notice) is presented over the tabs:
// it shows over that screen and answers, instead of blocking every touch from under it.
TEST_F(DialogTest, ASheetFromUnderAPresentedScreenShowsInFrontAndAnswers) {
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({std::make_shared<UIViewController>()});
    UIViewController::installPlatformHooks();
    window->setRootViewController(tabs);
    auto notice = std::make_shared<UIViewController>();
    // The notice covers the tabs. Its white background lets the test see whether the sheet is
    // drawn over it.
    tabs->presentModalViewController(notice, false);
    notice->view()->setBackgroundColor(UIColor::whiteColor());
    backend.advance(400);

    auto sheet = std::make_shared<UIActionSheet>("Review", &recorder, "", "",
                                                 std::vector<std::string>{"Review Now", "Tell a Friend", "Later", "No, Thanks"});
    sheet->setTag(7);
    sheet->showFromTabBar(tabs->tabBar());
    backend.advance(400);
    // The "Later" button is drawn on the screen: its middle differs from the notice's white.
    const CGPoint later = screen_touches::displayCentre(*sheet->buttonAtIndex(2));
    backend.frame();
    const auto ink = backend.pixelAt(later);
    EXPECT_FALSE(ink.r == 255 && ink.g == 255 && ink.b == 255);
    backend.tap(later);
    backend.advance(400);
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.front(), "clicked 7 2");
    // Answering the sheet clears the application's modal blocker.
    EXPECT_EQ(UIApplication::sharedApplication().modalBlocker(), nullptr);
}

// Return answers an alert's default button, Escape its cancel button; a sheet has no default.
// Keys never reach a text field behind the dialog.
TEST_F(DialogTest, ReturnAndEscapeAnswerTheDialogInFront) {
    // Each case shows one dialog tagged 1 and presses one key.
    struct Case {
        bool sheet;
        std::string cancel;
        std::vector<std::string> others;
        int key;
        std::string expected;  // first delegate call; empty: none
    } cases[] = {
        {false, "No", {"Yes"}, UIResponder::KeyReturn, "alertClicked 1 1"},
        {false, "No", {"Yes"}, UIResponder::KeyEscape, "alertClicked 1 0"},
        {false, "OK", {}, UIResponder::KeyReturn, "alertClicked 1 0"},
        {false, "", {"OK"}, UIResponder::KeyEscape, ""},
        {true, "Cancel", {"Mail"}, UIResponder::KeyReturn, ""},
        {true, "Cancel", {"Mail"}, UIResponder::KeyEscape, "clicked 1 1"},
    };
    // Traced through the cases: for an alert with No and Yes, Return picks Yes at 1 and Escape
    // picks No at 0. An alert with only OK takes Return as 0, and one without a cancel button
    // ignores Escape. A sheet ignores Return, and Escape picks Cancel, which follows Mail at index
    // 1.
    for (const Case& c : cases) {
        // Cleared each round, since the previous case's closing dismiss may have logged calls.
        recorder.calls.clear();
        std::shared_ptr<UIDialogView> dialog;
        if (c.sheet) {
            auto sheet = std::make_shared<UIActionSheet>("t", &recorder, c.cancel, "", c.others);
            sheet->setTag(1);
            sheet->showInView(window.get());
            dialog = sheet;
        } else {
            auto alert = std::make_shared<UIAlertView>("t", "m", &recorder, c.cancel, c.others);
            alert->setTag(1);
            alert->show();
            dialog = alert;
        }
        backend.advance(400);
        backend.pressKey(c.key);
        backend.advance(400);
        EXPECT_EQ(recorder.calls.empty() ? "" : recorder.calls.front(), c.expected) << c.sheet << " " << c.key;
        // A dialog left open by an ignored key is closed so the next case starts clear.
        if (dialog->isVisible()) dialog->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(DialogTest, ProgrammaticDismissSkipsTheClick) {
    auto alert = std::make_shared<UIAlertView>("Update", "Switch to gapless audio?", &recorder, "No", std::vector<std::string>{"Yes"});
    alert->setTag(10908);
    alert->show();
    backend.advance(400);
    EXPECT_TRUE(alert->isVisible());
    // Dismissing in code logs only the did-dismiss call, with no click.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"alertDidDismiss 10908 0"});
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(UIApplication::sharedApplication().modalBlocker(), nullptr);
    // A second dismiss of an alert already hidden logs nothing.
    alert->dismissWithClickedButtonIndex(1, false);  // already gone: nothing
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST_F(DialogTest, AlertButtonsReportTheirIndex) {
    auto alert = std::make_shared<UIAlertView>("Al-Kahf", "You haven't read Al-Kahf today.", &recorder, "No", std::vector<std::string>{"Yes"});
    alert->setTag(1);
    alert->show();
    backend.advance(400);
    tapButton(*alert, 1);
    backend.advance(400);
    // Tapping Yes at 1 logs the click and then the dismissal.
    std::vector<std::string> expected = {"alertClicked 1 1", "alertDidDismiss 1 1"};
    EXPECT_EQ(recorder.calls, expected);
}

// A dialog shown in one orientation and turned to another (or not): it sits on the
// screen as that orientation wants, and every button can be reached and tapped.
class DialogTurnTest : public DialogTest {
protected:
    // A root controller that accepts every orientation, so turning the device turns the interface.
    struct Turning : UIViewController {
        bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    };
    struct Case {
        const char* name;
        bool sheet;
        std::string title, message;  // no message for a sheet
        std::string destructive;     // sheets only
        std::vector<std::string> others;
        UIDeviceOrientation shownIn, turnedTo;
    };

    void SetUp() override {
        DialogTest::SetUp();
        UIViewController::installPlatformHooks();
        window->setRootViewController(std::make_shared<Turning>());
    }
    // The wait after rotating lets the turn finish.
    void turn(UIDeviceOrientation o) {
        backend.rotate(o);
        backend.advance(600);
    }
    // Sheets get Cancel and alerts get OK as their cancel button, so every dialog has at least one
    // button. The tag is set after showing and before the wait.
    std::shared_ptr<UIDialogView> show(const Case& c, int tag) {
        std::shared_ptr<UIDialogView> d;
        if (c.sheet) {
            auto sheet = std::make_shared<UIActionSheet>(c.title, &recorder, "Cancel", c.destructive, c.others);
            sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
            sheet->showInView(window->rootViewController()->view());
            d = sheet;
        } else {
            auto alert = std::make_shared<UIAlertView>(c.title, c.message, &recorder, "OK", c.others);
            alert->show();
            d = alert;
        }
        d->setTag(tag);
        backend.advance(400);
        return d;
    }
    // Blue means blue exceeds red by more than 40 and is above 60, e.g. (30, 60, 120). Light means
    // every channel is above 200.
    static bool isBlue(HeadlessBackend::Pixel p) { return p.b > p.r + 40 && p.b > 60; }
    static bool isLight(HeadlessBackend::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
};

TEST_F(DialogTurnTest, EveryButtonShowsOnScreenAndAnswersATap) {
    using namespace screen_touches;
    const std::vector<std::string> mirrors = {"Mirror 1 (US)", "Mirror 2 (US)", "Mirror 3 (US)", "Mirror 4 (UK)",
                                              "Mirror 5 (US)", "Mirror 6 (EU)", "Random (Recommended)"};
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "Tap a verse to bookmark it, add a note or share it. ";
    const auto P = UIDeviceOrientationPortrait, L = UIDeviceOrientationLandscapeLeft;
    const Case cases[] = {
        {"topic alert turned", false, "Bookmarks", "Tap and hold a verse to bookmark it.", "", {}, P, L},
        {"question alert turned", false, "Al-Kahf", "You haven't read Al-Kahf today.", "", {"Yes"}, P, L},
        {"long alert in landscape", false, "How to Use", longText, "", {"More"}, L, L},
        {"long alert turned", false, "How to Use", longText, "", {}, P, L},
        {"download sheet turned", true, "Download\n1. Al-Fatiha", "", "Download this Audio", {"Download all Audios"}, P, L},
        {"mirror sheet in landscape", true, "Select server to download audios from. If one fails, please try another.", "", "", mirrors, L, L},
        {"mirror sheet turned", true, "Select server", "", "Delete", mirrors, P, L},
        {"mirror sheet turned upright", true, "Select server", "", "Delete", mirrors, L, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = 0;
        // count is unknown until the first dialog is shown, so count == 0 admits the first round.
        // Each round shows a fresh dialog and taps the button at index, which covers each button
        // once.
        for (int index = 0; count == 0 || index < count; ++index) {
            SCOPED_TRACE(index);
            turn(c.shownIn);
            recorder.calls.clear();
            auto d = show(c, 7);
            count = d->numberOfButtons();
            if (c.turnedTo != c.shownIn) turn(c.turnedTo);
            bool landscape = c.turnedTo == L;
            // The screen in points: 480 by 320 in landscape, 320 by 480 upright.
            CGRect screen = landscape ? CGRectMake(0, 0, 480, 320) : CGRectMake(0, 0, 320, 480);
            CGRect box = displayRect(*d);
            EXPECT_TRUE(CGRectContainsRect(screen, box)) << box.origin.y << " " << box.size.height;
            if (c.sheet) {
                // A sheet must meet the bottom and span the width. Thirty points in from the right
                // edge, at the first other button's height, it must be light.
                EXPECT_NEAR(CGRectGetMaxY(box), screen.size.height, 0.5);
                EXPECT_NEAR(box.size.width, screen.size.width, 0.5);
                EXPECT_TRUE(isLight(backend.pixelAt(CGPointMake(screen.size.width - 30, CGRectGetMidY(displayRect(*d->buttonAtIndex(d->firstOtherButtonIndex())))))));
            } else {
                // An alert must be centred within a point, blue just inside its left edge and not
                // blue just outside it.
                EXPECT_NEAR(CGRectGetMidX(box), CGRectGetMidX(screen), 1);
                EXPECT_NEAR(CGRectGetMidY(box), CGRectGetMidY(screen), 1);
                EXPECT_TRUE(isBlue(backend.pixelAt(CGPointMake(box.origin.x + 8, CGRectGetMidY(box)))));
                EXPECT_FALSE(isBlue(backend.pixelAt(CGPointMake(box.origin.x - 8, CGRectGetMidY(box)))));
            }
            UIButton* b = d->buttonAtIndex(index);
            // dragIntoView must succeed, with its callback advancing the clock by 2000. Afterwards
            // the button must lie wholly on the screen, and the drag must not have logged any
            // call.
            ASSERT_TRUE(dragIntoView(backend, *b, [&] { backend.advance(2000); }));
            EXPECT_TRUE(CGRectContainsRect(screen, displayRect(*b)));
            EXPECT_TRUE(recorder.calls.empty());  // a drag on a button clicks nothing
            backend.tap(displayCentre(*b));
            backend.advance(400);
            ASSERT_FALSE(recorder.calls.empty());
            // The tap must report the button's index, e.g. "clicked 7 3" for the fourth button of
            // a sheet.
            EXPECT_EQ(recorder.calls[0], (c.sheet ? "clicked 7 " : "alertClicked 7 ") + std::to_string(index));
            EXPECT_FALSE(d->isVisible());
        }
    }
}

}  // namespace
