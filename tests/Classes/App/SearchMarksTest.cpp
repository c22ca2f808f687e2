// A saved search's eye turned on or off in the history: the chapter already open on the reading
// screen shows its hits marked, or no longer marked, when the reader goes back to it.

#include <gtest/gtest.h>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/SavedSearch.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SavedSearchCell.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "tests/Classes/App/ShellFixture.h"
#include "tests/support/FirstRunScreens.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

class SearchMarksTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        markFirstRunScreensSeen();
        IndexViewController::registerInterface();
        SearchViewController::registerInterface();
    }
    // The verse-number column of the verse's row as drawn.
    screen_pixels::Pixels badgeColumn(SurahViewController& reading, int verse) {
        UITableView& table = *reading.tblVerses;
        const CGRect row = table.rectForRowAtIndexPath(NSIndexPath{0, reading.verseToRow(verse)});
        return screen_pixels::grab(*backend, screen_touches::displayRect(table, CGRectMake(0, row.origin.y, 60, 44)));
    }
    SavedSearchCell* historyRow(SavedSearchesViewController& history, const std::string& text) {
        for (UITableViewCell* cell : history.tblSavedSearches->visibleCells())
            if (auto* row = dynamic_cast<SavedSearchCell*>(cell); row && row->lblTitle->text() == text) return row;
        return nullptr;
    }
};

}  // namespace

TEST_F(SearchMarksTest, TheEyeMarksAndUnmarksTheOpenChapterAtOnce) {
    ASSERT_TRUE(launch());
    settle(3500);
    dismissDialogs();
    SavedSearch saved;
    saved.setStrSearchText("الرحمن");
    saved.setIHitCount(48);
    ASSERT_GT(ChapterInfo::addSavedSearch(LumenoSDKAppDelegate::GetInstance()->dbConnection(), saved), 0);

    // Chapter 1 on the reading screen: verse 3 reads "the Most Gracious, the Most Merciful".
    LumenoSDKAppDelegate::GetInstance()->showSurahView(1, 1, false, false);
    settle(1500);
    auto* index = dynamic_cast<IndexViewController*>(shell->getIndexViewController());
    ASSERT_NE(index, nullptr);
    SurahViewController& reading = *index->thisSurahController();
    const auto plain = badgeColumn(reading, 3);

    auto toggleEye = [&] {
        tapTab(2);
        settle();
        tab(2)->popToRootViewControllerAnimated(false);
        settle();
        auto* history = dynamic_cast<SavedSearchesViewController*>(tab(2)->topViewController());
        ASSERT_NE(history, nullptr);
        // The history reloads each time it shows: the eye takes taps once it has.
        RunLoop::main().runUntil(
            [&] { return history->btnSearch->isEnabled() && historyRow(*history, "الرحمن") != nullptr; }, 10);
        settle();
        SavedSearchCell* row = historyRow(*history, "الرحمن");
        ASSERT_NE(row, nullptr);
        const bool was = row->ThisSavedSearch()->isReflectedInSurah();
        backend->tap(screen_touches::displayCentre(*row->btnEye));
        ASSERT_NE(row->ThisSavedSearch()->isReflectedInSurah(), was);
        RunLoop::main().runUntil([&] { return history->tblSavedSearches->isUserInteractionEnabled(); }, 10);
        settle();
        tapTab(0);
        settle();
    };

    toggleEye();
    const auto marked = badgeColumn(reading, 3);
    EXPECT_GT(screen_pixels::differing(plain, marked), 0.05) << "verse 3's badge is not drawn as a search hit";
    toggleEye();
    EXPECT_LT(screen_pixels::differing(plain, badgeColumn(reading, 3)), 0.01) << "verse 3's badge still marked";
}
