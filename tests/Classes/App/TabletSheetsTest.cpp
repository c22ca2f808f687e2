// On the tablet the choices a popover's button asks for open in a popover of their own at that
// button, not as a sheet across the foot of the screen; a tap outside (or Escape) cancels them
// and leaves the popover they came from. The same for the chapter name's menu in landscape.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIPopoverView.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using screen_touches::displayRect;

class TabletSheetsTest : public TabletInterfaceTest {
protected:
    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);
        settle();
        InterfaceLanguageTest::TearDown();
    }
    UIActionSheet* shownSheet() {
        auto sheets = dialogs<UIActionSheet>();
        return sheets.empty() ? nullptr : sheets.back();
    }
    // The sheet shows in a popover whose arrow points at the control, and the foot of the screen
    // stays as it was.
    void expectAtControl(UIActionSheet& sheet, UIView& control, const screen_pixels::Pixels& footBefore, CGRect foot) {
        ASSERT_NE(sheet.popover(), nullptr) << "a sheet of its own";
        const CGRect box = displayRect(*sheet.popover()->popoverView());
        const CGRect at = displayRect(control);
        EXPECT_LT(box.size.width, 400);
        const bool below = box.origin.y >= CGRectGetMaxY(at) - 1 && box.origin.y <= CGRectGetMaxY(at) + 20;
        const bool above = CGRectGetMaxY(box) <= at.origin.y + 1 && CGRectGetMaxY(box) >= at.origin.y - 20;
        EXPECT_TRUE(below || above) << "box y " << box.origin.y << ".." << CGRectGetMaxY(box) << ", control y "
                                    << at.origin.y << ".." << CGRectGetMaxY(at);
        EXPECT_TRUE(box.origin.x < CGRectGetMidX(at) && CGRectGetMidX(at) < CGRectGetMaxX(box));
        EXPECT_EQ(screen_pixels::differing(screen_pixels::grab(*backend, foot), footBefore), 0) << "drawn at the foot";
    }
};

TEST_P(TabletSheetsTest, ThePanelsChoicesOpenAtTheirButtons) {
    NSUserDefaults::standardUserDefaults().setBool(false, "AskForBookmarkGroup");  // the group is asked for
    SurahViewController& screen = reading();
    SurahOptionsHUD& hud = screen.optionsHUD();
    const CGRect foot = CGRectMake(0, 1024 - 120, 768, 120);
    for (auto button : {hud.btnHUDBookmark, hud.btnHUDEmail, hud.btnHUDCopy, hud.btnHUDTweet}) {
        SCOPED_TRACE(button->titleForState(UIControlStateNormal));
        screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), 3, 2);
        settle();
        ASSERT_TRUE(screen.popoverView() && screen.popoverView()->isPopoverVisible());
        const screen_pixels::Pixels footBefore = screen_pixels::grab(*backend, foot);
        backend->tap(screen_touches::inkCentre(*backend, *button));
        settle();
        UIActionSheet* sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        expectAtControl(*sheet, *button, footBefore, foot);
        // A tap outside both cancels the choices alone.
        backend->tap(CGPointMake(700, 1024 - 200));
        settle();
        EXPECT_EQ(shownSheet(), nullptr);
        EXPECT_TRUE(screen.popoverView()->isPopoverVisible()) << "the panel went with the choices";
        hud.hideDialControl();
        settle();
    }
    // Escape cancels them as well.
    screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), 3, 2);
    settle();
    backend->tap(screen_touches::inkCentre(*backend, *hud.btnHUDCopy));
    settle();
    ASSERT_NE(shownSheet(), nullptr);
    backend->pressKey(UIResponder::KeyEscape);
    settle();
    EXPECT_EQ(shownSheet(), nullptr);
    hud.hideDialControl();
    settle();
}

TEST_P(TabletSheetsTest, TheChapterNamesMenuOpensAtTheNameInLandscape) {
    SurahViewController& screen = reading();
    backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    const CGRect foot = CGRectMake(0, 768 - 100, 1024, 100);
    const screen_pixels::Pixels footBefore = screen_pixels::grab(*backend, foot);
    backend->tap(screen_touches::inkCentre(*backend, *screen.imgSurahName));
    settle();
    UIActionSheet* menu = screen.landscapeOptionsSheet();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    expectAtControl(*menu, *screen.imgSurahName, footBefore, foot);
    backend->tap(CGPointMake(900, 600));
    settle();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(screen.isShowingSurahInfo());
}

// A long press on a bookmark of the list: its choices open at the pressed row, upright and
// turned, and act from there.
TEST_P(TabletSheetsTest, ABookmarksLongPressOpensItsChoicesAtTheRow) {
    for (int verse = 1; verse <= 2; ++verse)
        ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, verse, false, 0, std::nullopt));
    tapRow(static_cast<UITableView&>(groups()), NSIndexPath{0, 0});
    auto* list = dynamic_cast<BookmarksViewController*>(tab(1)->topViewController());
    ASSERT_NE(list, nullptr);
    RunLoop::main().runUntil([&] { return !list->loadingBookmarks() && !list->sections().empty(); }, 20);
    settle();
    UITableView& table = *list->tblBookmarks;
    struct Turn {
        UIDeviceOrientation orientation;
        CGRect foot;
    } turns[] = {{UIDeviceOrientationPortrait, CGRectMake(0, 1024 - 120, 768, 120)},
                 {UIDeviceOrientationLandscapeLeft, CGRectMake(0, 768 - 100, 1024, 100)}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.orientation == UIDeviceOrientationPortrait ? "upright" : "turned");
        backend->rotate(turn.orientation);
        settle();
        const screen_pixels::Pixels footBefore = screen_pixels::grab(*backend, turn.foot);
        UIView& row = *table.cellForRowAtIndexPath(NSIndexPath{0, 0});
        backend->longPress(screen_touches::displayCentre(row), 1.0);
        settle();
        UIActionSheet* sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        expectAtControl(*sheet, row, footBefore, turn.foot);
        // Cancelled by a tap outside; the row is not opened.
        backend->tap(CGPointMake(CGRectGetMaxX(screen_touches::displayRect(row)) - 20, turn.foot.origin.y - 10));
        settle();
        EXPECT_EQ(shownSheet(), nullptr);
        EXPECT_EQ(tab(1)->topViewController(), list);
    }
    // Unbookmark, from the popover.
    backend->longPress(screen_touches::displayCentre(*table.cellForRowAtIndexPath(NSIndexPath{0, 0})), 1.0);
    settle();
    ASSERT_NE(shownSheet(), nullptr);
    backend->tap(screen_touches::inkCentre(*backend, *shownSheet()->buttonAtIndex(1)));
    settle();
    EXPECT_FALSE(ChapterInfo::isBookmarked(shell->dbConnection(), 2, 1));
    EXPECT_TRUE(ChapterInfo::isBookmarked(shell->dbConnection(), 2, 2));
}

INSTANTIATE_TEST_SUITE_P(Languages, TabletSheetsTest, testing::Values("en", "ar"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
