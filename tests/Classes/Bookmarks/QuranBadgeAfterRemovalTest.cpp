// The Quran tab's badge counts the bookmarks of the chapter being read, also while the chapter index
// is in front of it. Bookmarks of that chapter removed in the bookmark list, one by its long-press
// sheet or several by batch Remove: when the Quran tab is shown again, its badge reads the new
// count, drawn as a chapter with that many bookmarks draws it.

#include "Classes/App/MainWindow.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "tests/Classes/Bookmarks/BatchEditFixture.h"
#include "tests/support/ScreenPixels.h"

namespace {

using screen_touches::displayRect;

class QuranBadgeAfterRemovalTest : public BatchEditTest {
protected:
    // The Quran tab's cell of the tab bar, as drawn.
    screen_pixels::Pixels quranTab() {
        const CGRect bar = displayRect(*shell->tabBarController()->tabBar());
        return screen_pixels::grab(*backend, CGRectMake(bar.origin.x, bar.origin.y,
                                                        bar.size.width / MainWindow::kTabCount, bar.size.height));
    }
    screen_pixels::Pixels readingChapter(int surah) {
        shell->showSurahView(surah, 1, false, false);
        settle(1500);
        return quranTab();
    }
};

TEST_P(QuranBadgeAfterRemovalTest, TheQuranTabsBadgeShowsTheCountLeftAfterARemoval) {
    const int bookmarks[][2] = {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {4, 1}};
    for (const auto& b : bookmarks) ASSERT_TRUE(ChapterInfo::insertBookmark(db(), b[0], b[1], false, 0, std::nullopt));
    // How the badge looks for 3 and 1 bookmarks: chapters 3 and 4; chapter 2, read on, has 4.
    const screen_pixels::Pixels three = readingChapter(3), one = readingChapter(4), four = readingChapter(2);
    ASSERT_GT(screen_pixels::differing(three, four), 0.002) << "3 and 4 look alike";
    // The Quran tab again: the chapter index, which keeps the badge of the chapter read.
    tapTab(0);
    settle(1500);
    ASSERT_EQ(screen_pixels::differing(quranTab(), four), 0);
    BookmarksViewController& list = allBookmarks();

    // 2:1 by its long-press sheet's Unbookmark.
    const CGRect row = displayRect(*list.tblBookmarks, list.tblBookmarks->rectForRowAtIndexPath(NSIndexPath{0, 0}));
    backend->longPress(CGPointMake(CGRectGetMidX(row), CGRectGetMidY(row)), 1.0);
    settle();
    auto sheets = dialogs<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    tapInk(*sheets[0]->buttonAtIndex(1));
    ASSERT_EQ(ChapterInfo::getBookmarkCount(db(), 2, -1), 3);
    tapTab(0);
    settle(1500);
    ASSERT_EQ(shell->tabBarController()->selectedIndex(), 0);
    EXPECT_EQ(screen_pixels::differing(quranTab(), three), 0) << "the badge does not read 3";

    // 2:2 and 2:3 by batch Remove.
    tapTab(1);
    tapInk(*list.btnMore);
    tapRow(*list.tblBookmarks, NSIndexPath{0, 0});
    tapRow(*list.tblBookmarks, NSIndexPath{0, 1});
    tapInk(*list.btnBatchRemove);
    tapInk(*list.btnMore);  // Done
    ASSERT_EQ(ChapterInfo::getBookmarkCount(db(), 2, -1), 1);
    tapTab(0);
    settle(1500);
    ASSERT_EQ(shell->tabBarController()->selectedIndex(), 0);
    EXPECT_EQ(screen_pixels::differing(quranTab(), one), 0) << "the badge does not read 1";
}

INSTANTIATE_TEST_SUITE_P(Settings, QuranBadgeAfterRemovalTest,
                         testing::Values(Setting{"en", false}, Setting{"ar", false}, Setting{"en", true},
                                         Setting{"ar", true}),
                         settingName);

}  // namespace
