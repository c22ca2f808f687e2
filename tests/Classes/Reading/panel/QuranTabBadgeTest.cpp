// The Quran tab's badge: the number of bookmarked verses of the chapter the reading screen
// shows, read from the tab bar's pixels with the screen pushed in the Quran tab as the program
// does it.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include "tests/support/ScreenPixels.h"

namespace {

using screen_touches::displayRect;

class QuranTabBadgeTest : public TabbedPanelTest {
protected:
    // A tab's cell of the tab bar on the display.
    CGRect tabCell(int tab) {
        const CGRect bar = displayRect(*tabs->tabBar());
        const double w = bar.size.width / MainWindow::kTabCount;
        return CGRectMake(bar.origin.x + w * tab, bar.origin.y, w, bar.size.height);
    }
    // Share of the badge's red in a tab's cell.
    double badgeRed(int tab) {
        int red = 0;
        const screen_pixels::Pixels pixels = screen_pixels::grab(backend, tabCell(tab));
        for (const auto& p : pixels) red += p.r > 180 && p.g < 70 && p.b < 70 ? 1 : 0;
        return static_cast<double>(red) / pixels.size();
    }
};

TEST_F(QuranTabBadgeTest, ShowsTheOpenChaptersBookmarkCountAndFollowsABookmarkMade) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(userDb(), 2, 5, false, 1, std::string("")));
    ASSERT_TRUE(ChapterInfo::insertBookmark(userDb(), 2, 7, false, 2, std::string("")));
    ASSERT_TRUE(ChapterInfo::insertBookmark(userDb(), 3, 2, false, 2, std::string("")));
    // Chapter 3 by its ornament and back again: its own count each time, none in other tabs.
    tap(*screen->btnTopRightOrnTop);
    ASSERT_EQ(screen->iCurrentSurah(), 3);
    const screen_pixels::Pixels one = screen_pixels::grab(backend, tabCell(0));
    EXPECT_GT(badgeRed(0), 0.02);
    tap(*screen->btnTopLeftOrnTop);
    ASSERT_EQ(screen->iCurrentSurah(), 2);
    EXPECT_GT(badgeRed(0), 0.02);
    const screen_pixels::Pixels two = screen_pixels::grab(backend, tabCell(0));
    EXPECT_GT(screen_pixels::differing(one, two), 0.002) << "1 and 2 look alike";
    for (int tab = 1; tab < MainWindow::kTabCount; ++tab) EXPECT_LT(badgeRed(tab), 0.001) << tab;

    // A verse bookmarked through its options panel ("Reading" in the group question).
    pressVerse(3);
    ASSERT_TRUE(hud().showingDialControl());
    tap(*hud().btnHUDBookmark);
    ASSERT_NE(sheet(), nullptr);
    tap(*sheet()->buttonAtIndex(0));
    ASSERT_NE(bookmarkOf(2, 3), nullptr);
    EXPECT_GT(badgeRed(0), 0.02);
    EXPECT_GT(screen_pixels::differing(two, screen_pixels::grab(backend, tabCell(0))), 0.002) << "still 2";

    // A chapter without bookmarks shows none.
    screen->setupBasicSurah(4, 1, false);
    screen->asyncSurahReload();
    settle();
    EXPECT_LT(badgeRed(0), 0.001);
}

}  // namespace
