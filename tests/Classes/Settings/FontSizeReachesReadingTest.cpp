// A font size or language picked on the settings pages reaches the reading screen: its verse
// rows grow, and it comes back at the verse it showed.

#include "tests/Classes/Reading/ReadingFixture.h"

#include "tests/support/ScreenTouches.h"

#include "Classes/Reading/FastScrollView.h"
#include "Classes/Settings/SettingsSubView.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

TEST_F(ReadingTest, PickedFontSizesRelayOutTheOpenChapter) {
    open(2, 1, 3);
    const int arabicRow = screen->verseToRow(5), translationRow = arabicRow + 1;
    const double arabicBefore = screen->heightForVerseRow(arabicRow);
    const double translationBefore = screen->heightForVerseRow(translationRow);
    ASSERT_GT(arabicBefore, 0);

    // The settings page takes the screen, as the More tab does; the reading screen comes back after.
    auto page = std::make_shared<SettingsSubView>("SettingsView", SettingsSubView::FontSizes);
    window->setRootViewController(std::make_shared<UINavigationController>(page));
    backend.advance(500);
    backend.runUntilIdle();
    page->myTableView->userSelectRowAtIndexPath(NSIndexPath{0, 4});  // Huge
    page->myTableView->userSelectRowAtIndexPath(NSIndexPath{1, 3});  // the largest translation size
    backend.advance(500);
    backend.runUntilIdle();
    window->setRootViewController(screen);
    backend.advance(500);
    backend.runUntilIdle();
    EXPECT_GT(screen->heightForVerseRow(arabicRow), arabicBefore * 1.3);
    EXPECT_GT(screen->heightForVerseRow(translationRow), translationBefore);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("ArabicFontSize"), 4);
}


// Changing a font size or the language on the settings pages and coming back shows the verse
// that was at the top, at the top, with the legend bar as the settings say.
struct SettingsChange {
    const char* name;
    SettingsSubView::Page page;
    NSIndexPath row;
};

class SettingsChangeKeepsTheVerse : public ReadingTest, public ::testing::WithParamInterface<SettingsChange> {};

TEST_P(SettingsChangeKeepsTheVerse, ComingBackShowsTheVerseAtTheTop) {
    const SettingsChange& c = GetParam();
    open(2, 255, 3);
    ASSERT_EQ(topVerse(), 255);
    auto page = std::make_shared<SettingsSubView>("SettingsView", c.page);
    window->setRootViewController(std::make_shared<UINavigationController>(page));
    backend.advance(500);
    backend.runUntilIdle();
    screen_touches::tapRow(backend, *page->myTableView, c.row, [this] {
        backend.advance(300);
        backend.runUntilIdle();
    });
    window->setRootViewController(screen);
    backend.advance(1500);
    backend.runUntilIdle();

    UITableView& table = *screen->tblVerses;
    const CGRect rect = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(255), 0));
    EXPECT_NEAR(table.contentOffset().y, rect.origin.y, 1);
    EXPECT_EQ(topVerse(), 255);
    EXPECT_EQ(screen->iCurrentVerse(), 255);
    // The legend bar sits over the foot of the verses, and the fast-scroll strip is there.
    ASSERT_NE(screen->viewTajweedBar, nullptr);
    ASSERT_EQ(screen->viewTajweedBar->superview(), table.superview());
    EXPECT_NEAR(CGRectGetMaxY(screen->viewTajweedBar->frame()), CGRectGetMaxY(table.frame()), 1);
    ASSERT_NE(screen->viewFastScroll, nullptr);
    EXPECT_EQ(screen->viewFastScroll->superview(), screen->viewSurahDisplay.get());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SettingsChangeKeepsTheVerse,
    ::testing::Values(SettingsChange{"ArabicSmall", SettingsSubView::FontSizes, NSIndexPath{0, 0}},
                      SettingsChange{"ArabicHuge", SettingsSubView::FontSizes, NSIndexPath{0, 4}},
                      SettingsChange{"TranslationLarge", SettingsSubView::FontSizes, NSIndexPath{1, 3}},
                      SettingsChange{"LanguageArabic", SettingsSubView::LanguagePage, NSIndexPath{1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
