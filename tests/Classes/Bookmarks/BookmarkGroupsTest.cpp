// The bookmark groups screen: counts per group, opening a group, and moving bookmarks.

#include "tests/Classes/Bookmarks/BookmarksFixture.h"

#include "Classes/Bookmarks/BookmarkGroupCellView.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "tests/support/ScreenTouches.h"

namespace {

class BookmarkGroupsTest : public BookmarksTest {
protected:
    // Returns the cell the table gives for a group at row `group` of section 0. It is null when no
    // cell is there or the cell is not a BookmarkGroupCellView, and every caller asserts or
    // dereferences it on that basis.
    BookmarkGroupCellView* row(BookmarkGroupsViewController& screen, int group) {
        return dynamic_cast<BookmarkGroupCellView*>(screen.tblGroups->cellForRowAtIndexPath(NSIndexPath{0, group}));
    }
};

TEST_F(BookmarkGroupsTest, RowsShowEachGroupsCountAndAllCountsEveryBookmark) {
    // The third argument is the group: one bookmark in group 0, two in group 2 and one in group 4.
    // The All row must count all four, not just the one in group 0.
    addBookmark(2, 255, 0);
    addBookmark(3, 1, 2);
    addBookmark(3, 2, 2);
    addBookmark(18, 10, 4);
    launch();
    struct Case {
        int group;
        const char* title;
        const char* count;
    };
    // Groups 1 and 3 hold no bookmark, so their count text is expected empty rather than "0".
    const Case cases[] = {{0, "All Bookmarks", "4"}, {1, "Reading", ""}, {2, "Memorizing", "2"},
                          {3, "Interesting", ""},    {4, "Discussion", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        BookmarkGroupCellView* cell = row(*groups, c.group);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->lblTitle()->text(), c.title);
        EXPECT_EQ(cell->detailTextLabel()->text(), c.count);
        EXPECT_EQ(cell->frame().size.height, 60);
    }
    // Outside moving mode Cancel is hidden; the moving-mode test below expects it shown.
    EXPECT_TRUE(groups->btnCancel->isHidden());
    EXPECT_EQ(groups->lblBottomNotice->text(), "Tap on a group to filter bookmarks");

    // A bookmark added elsewhere shows in the counts the next time the screen appears.
    addBookmark(3, 3, 2);
    // Opening group 3's list and popping back makes the groups screen appear again. Group 2's
    // count, now three after the bookmark added above, must be read afresh.
    app->filterBookmarksOnGroup(3);
    settle();
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(row(*groups, 2)->detailTextLabel()->text(), "3");
}

TEST_F(BookmarkGroupsTest, RowsShrinkInLandscape) {
    launch();
    // Row 4 is expected 44 points high in landscape and 60 again once turned back to portrait, so
    // the height follows each turn.
    ASSERT_TRUE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationLandscapeRight));
    settle();
    EXPECT_EQ(groups->tblGroups->rectForRowAtIndexPath(NSIndexPath{0, 4}).size.height, 44);
    ASSERT_TRUE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationPortrait));
    settle();
    EXPECT_EQ(groups->tblGroups->rectForRowAtIndexPath(NSIndexPath{0, 4}).size.height, 60);
}

TEST_F(BookmarkGroupsTest, TappingAGroupOpensItsListOnTheTab) {
    addBookmark(5, 3, 3);
    launch();
    // The tap lands at the centre of row 3 in screen coordinates. The list pushed onto the
    // navigation stack must filter on group 3 and show only the chapter-5 bookmark.
    backend.tap(screenCentre(*groups->tblGroups, groups->tblGroups->rectForRowAtIndexPath(NSIndexPath{0, 3})));
    settle();
    auto* list = dynamic_cast<BookmarksViewController*>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    waitForLoad(*list);
    EXPECT_EQ(list->currentGroupFilter(), 3);
    EXPECT_EQ(list->lblNavTitle->text(), "Interesting");
    EXPECT_EQ(chapters(*list), std::vector<int>{5});
}

TEST_F(BookmarkGroupsTest, MovingModeCountsInTheInterfacesDigits) {
    // The language is switched with the Arabic check reset each time, here and at the end. No
    // ASSERT sits between the two, so the reset to English always runs.
    Language::setLanguage("ar");
    LumenoSDKAppDelegate::ResetArabicCheck();
    addBookmark(2, 5, 1);
    launch();
    auto moving = std::make_shared<BookmarkGroupsViewController>("BookmarkGroups");
    // Chapter 2 with -1 for the group gives the one bookmark added. The label's count reflects
    // that single bookmark, in the form the expected string gives.
    moving->setupMovingMode(ChapterInfo::getAllBookmarks(db(), 2, -1));
    groups->presentModalViewController(moving, false);
    settle();
    EXPECT_EQ(moving->lblTopLabel->text(), "نقل العلامات (١)");
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

TEST_F(BookmarkGroupsTest, MovingModeMovesTheGivenBookmarksAndCancelMovesNothing) {
    addBookmark(2, 5, 1);
    addBookmark(2, 6, 3);
    addBookmark(9, 1, 0);
    launch();
    int changes = 0;
    // Counts each BookmarkDidChange post so the test can tell that Cancel posts none and a move
    // posts exactly one.
    NSNotificationCenter::defaultCenter().addObserver(this, "BookmarkDidChange", [&changes] { ++changes; });

    // Builds a fresh moving-mode screen for the given bookmarks and presents it over the groups
    // screen without animation. The returned shared_ptr keeps it held while the test reads it.
    auto present = [&](Bookmark::List bookmarks) {
        auto moving = std::make_shared<BookmarkGroupsViewController>("BookmarkGroups");
        moving->setupMovingMode(std::move(bookmarks));
        groups->presentModalViewController(moving, false);
        settle();
        return moving;
    };
    auto moving = present(ChapterInfo::getAllBookmarks(db(), 2, -1));
    ASSERT_EQ(tabs->modalViewController(), moving.get());
    EXPECT_EQ(moving->lblTopLabel->text(), "Move Bookmarks (2)");
    EXPECT_EQ(moving->lblBottomNotice->text(), "Tap a group to move the selected bookmarks to it");
    EXPECT_FALSE(moving->btnCancel->isHidden());
    // In moving mode row 0 reads "No Group" with no count, where the normal screen shows All
    // Bookmarks.
    EXPECT_EQ(row(*moving, 0)->lblTitle()->text(), "No Group");
    EXPECT_EQ(row(*moving, 0)->detailTextLabel()->text(), "");

    // Cancel dismisses the modal without any notification, and group 1 still holds its bookmark.
    moving->btnCancelPressed();
    settle();
    EXPECT_EQ(tabs->modalViewController(), nullptr);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ChapterInfo::getBookmarkCount(db(), -1, 1), 1);

    moving = present(ChapterInfo::getAllBookmarks(db(), 2, -1));
    // Tapping row 4 moves both chapter-2 bookmarks, from groups 1 and 3, into group 4 with one
    // notification. Group 0 still counts 3, every bookmark, as the All row does.
    backend.tap(screenCentre(*moving->tblGroups, moving->tblGroups->rectForRowAtIndexPath(NSIndexPath{0, 4})));
    settle();
    EXPECT_EQ(tabs->modalViewController(), nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ChapterInfo::getBookmarkCount(db(), -1, 4), 2);
    EXPECT_EQ(ChapterInfo::getBookmarkCount(db(), -1, 1), 0);
    EXPECT_EQ(ChapterInfo::getBookmarkCount(db(), -1, 0), 3);
    EXPECT_EQ(ChapterInfo::getAllBookmarks(db(), 9, 0).size(), 1u);  // the one not passed keeps no group
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

class GroupIconsTest : public BookmarkGroupsTest, public testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    // Feeds the parameter into the fixture's idiom hook, so each instance runs on the phone or the
    // tablet.
    UIUserInterfaceIdiom idiom() const override { return GetParam(); }
};

// Each group's icon is drawn inside its own row, also in landscape where the rows are lower than
// the icon's picture: in both languages, on the phone and the tablet.
TEST_P(GroupIconsTest, EachIconStaysInsideItsRow) {
    // The first callable is empty; the second checks all five rows in each run.
    inEachLanguageAndOrientation([] {}, [&] {
        UITableView& table = *groups->tblGroups;
        for (int group = 0; group < 5; ++group) {
            SCOPED_TRACE(group);
            // Each row is scrolled to the middle so it is on screen and cellForRowAtIndexPath
            // returns its cell.
            table.scrollToRowAtIndexPath(NSIndexPath{0, group}, UITableViewScrollPositionMiddle, false);
            settle();
            BookmarkGroupCellView* cell = row(*groups, group);
            ASSERT_NE(cell, nullptr);
            const CGRect rowRect = screen_touches::displayRect(table, table.rectForRowAtIndexPath(NSIndexPath{0, group}));
            // The row and as much of its neighbours as the list shows.
            const CGRect area = CGRectIntersection(CGRectInset(rowRect, 0, -30), screen_touches::displayRect(table));
            // The icon's ink: what changes when it is taken away.
            const screen_pixels::Pixels with = screen_pixels::grab(backend, area);
            // The same area is grabbed with the icon shown and hidden, and the icon is shown
            // again. Pixels that differ between the two grabs are the icon's ink.
            cell->imgSide()->setHidden(true);
            const screen_pixels::Pixels without = screen_pixels::grab(backend, area);
            cell->imgSide()->setHidden(false);
            int ink = 0, outside = 0;
            // Index into both grabs in row order, one sample per pixel centre (the +0.5 offsets),
            // matching the loops' order.
            size_t i = 0;
            for (double y = area.origin.y + 0.5; y < CGRectGetMaxY(area); y += 1)
                for (double x = area.origin.x + 0.5; x < CGRectGetMaxX(area); x += 1, ++i)
                    if (screen_pixels::distance(with[i], without[i]) > 60) {
                        ++ink;
                        // Ink found in the up to 30 points grabbed above or below the row counts
                        // as reaching into a neighbouring row.
                        if (!CGRectContainsPoint(rowRect, CGPointMake(x, y))) ++outside;
                    }
            // More than 150 changed pixels are required, so a hidden or missing icon fails here.
            EXPECT_GT(ink, 150) << "the icon is not drawn";
            EXPECT_EQ(outside, 0) << "the icon reaches into the rows beside its own";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, GroupIconsTest, ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

}  // namespace
