// The bookmark list's batch-edit bar in the whole program, through turns of the device in each
// state of the screen: its buttons stay drawn across the width where the tab bar was, and a tap
// at their ink acts, on the phone and the tablet, in English and in Arabic.

#include <functional>
#include <string>

#include "platform/services/MFMailComposeViewController.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/Classes/Bookmarks/BatchEditFixture.h"

namespace {

using screen_touches::displayCentre;
using screen_touches::displayRect;
using screen_touches::inkCentre;

class BatchEditTurnTest : public BatchEditTest {
protected:
    void TearDown() override {
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        BatchEditTest::TearDown();
    }

    // Move, Mail and Remove drawn over the tab bar's place, each in its own third of the width,
    // and the tabs beneath them out of reach.
    void expectBarOverTabBar(BookmarksViewController& list, const std::string& when) {
        SCOPED_TRACE(when);
        const CGRect bar = displayRect(*shell->tabBarController()->tabBar());
        const double third = bar.size.width / 3;
        UIButton* buttons[] = {list.btnBatchMove.get(), list.btnBatchShare.get(), list.btnBatchRemove.get()};
        for (int i = 0; i < 3; ++i) {
            const CGPoint ink = inkCentre(*backend, *buttons[i]);
            EXPECT_TRUE(CGRectContainsPoint(bar, ink)) << "button " << i << " inks at " << ink.x << "," << ink.y;
            EXPECT_GT(ink.x, bar.origin.x + i * third) << "button " << i;
            EXPECT_LT(ink.x, bar.origin.x + (i + 1) * third) << "button " << i;
        }
        // Where the Search tab's item would be: with the buttons off, the tap reaches no tab
        // and the list stays in front, in batch edit.
        if (!list.btnBatchShare->isEnabled()) {
            backend->tap(CGPointMake(bar.origin.x + 2.5 * bar.size.width / 4, CGRectGetMidY(bar)));
            settle();
            EXPECT_EQ(shell->tabBarController()->selectedIndex(), 1);
            EXPECT_TRUE(list.IsEditing());
        }
    }
    // A tap at Move's ink opens the group chooser; its Cancel closes it again.
    void expectMoveActs(BookmarksViewController& list, const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(list.btnBatchMove->isEnabled());
        tapInk(*list.btnBatchMove);
        auto* chooser = dynamic_cast<BookmarkGroupsViewController*>(front());
        ASSERT_NE(chooser, nullptr) << "Move did not open the groups";
        tapInk(*chooser->btnCancel);
        EXPECT_EQ(dynamic_cast<BookmarkGroupsViewController*>(front()), nullptr);
    }
};

// A state of the screen in batch edit: how it is brought up and taken down again.
struct ScreenState {
    const char* name;
    bool tick;
    std::function<void()> open, close;
};

const char* orientationName(UIDeviceOrientation o) {
    switch (o) {
        case UIDeviceOrientationLandscapeLeft: return "landscape left";
        case UIDeviceOrientationLandscapeRight: return "landscape right";
        default: return "portrait";
    }
}

TEST_P(BatchEditTurnTest, TheBarCoversTheTabBarAcrossTheWidthAfterEveryTurn) {
    for (int verse = 1; verse <= 8; ++verse) ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, verse, false, 0, std::nullopt));
    BookmarksViewController& list = allBookmarks();
    ASSERT_EQ(list.sections().size(), 1u);

    const ScreenState states[] = {
        {"nothing ticked", false, [] {}, [] {}},
        {"a row ticked", true, [] {}, [] {}},
        {"filter keyboard up", true,
         [&] {
             backend->tap(displayCentre(*list.txtSearchBar));
             settle();
             EXPECT_TRUE(list.txtSearchBar->isFirstResponder());
         },
         // A touch on the dimmed list ends the filter's editing.
         [&] {
             backend->tap(displayCentre(*list.tblBookmarks));
             settle();
             EXPECT_FALSE(list.txtSearchBar->isFirstResponder());
         }},
        {"group chooser open", true,
         [&] {
             tapInk(*list.btnBatchMove);
             EXPECT_NE(dynamic_cast<BookmarkGroupsViewController*>(front()), nullptr);
         },
         [&] {
             auto* chooser = dynamic_cast<BookmarkGroupsViewController*>(front());
             ASSERT_NE(chooser, nullptr);
             tapInk(*chooser->btnCancel);
         }},
        {"no-mail alert open", true,
         [&] {
             MFMailComposeViewController::setCanSendMailForTesting(false);
             tapInk(*list.btnBatchShare);
             EXPECT_EQ(dialogs<UIAlertView>().size(), 1u);
         },
         [&] {
             dismissDialogs();
             MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
         }},
    };
    struct Turn {
        UIDeviceOrientation enter, away;
    };
    // Entered upright and turned either way, and entered turned and set upright.
    const Turn turns[] = {{UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft},
                          {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeRight},
                          {UIDeviceOrientationLandscapeLeft, UIDeviceOrientationPortrait},
                          {UIDeviceOrientationLandscapeRight, UIDeviceOrientationPortrait}};
    for (const Turn& t : turns) {
        for (const ScreenState& state : states) {
            SCOPED_TRACE(std::string(state.name) + ", entered " + orientationName(t.enter) + ", turned " +
                         orientationName(t.away));
            turn(t.enter);
            tapInk(*list.btnMore);
            ASSERT_TRUE(list.IsEditing());
            if (state.tick) tapRow(*list.tblBookmarks, NSIndexPath{0, 0});
            expectBarOverTabBar(list, "entered");
            state.open();
            turn(t.away);
            state.close();
            expectBarOverTabBar(list, "turned");
            if (state.tick) expectMoveActs(list, "turned");
            turn(t.enter);
            expectBarOverTabBar(list, "turned back");
            tapInk(*list.btnMore);  // Done
            ASSERT_FALSE(list.IsEditing());
            if (HasFatalFailure()) return;
        }
    }

    // Remove acts from its ink after a turn.
    turn(UIDeviceOrientationPortrait);
    tapInk(*list.btnMore);
    tapRow(*list.tblBookmarks, NSIndexPath{0, 0});
    turn(UIDeviceOrientationLandscapeLeft);
    const int before = bookmarkCount();
    tapInk(*list.btnBatchRemove);
    EXPECT_EQ(bookmarkCount(), before - 1);
    turn(UIDeviceOrientationPortrait);
}

INSTANTIATE_TEST_SUITE_P(Settings, BatchEditTurnTest,
                         testing::Values(Setting{"en", false}, Setting{"ar", false}, Setting{"en", true},
                                         Setting{"ar", true}),
                         settingName);

}  // namespace
