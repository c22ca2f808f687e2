// The search screen's switch names the translation in use whenever the Search tab comes back: a
// new reader opens Search once, picks another translation (or none, or the notes) on the
// reading screen's picker, and goes back to Search. The switch is read from its render; where
// the choice has no text to search, a tap on its segment searches nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/PickTranslationController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/Search/SearchSwitchDrawn.h"

namespace {

class SearchSwitchComesBackTest : public InterfaceLanguageTest, public testing::WithParamInterface<const char*> {
protected:
    std::string language() const override { return GetParam(); }

    // A finger on the Search tab, and nothing run after: the screen as it comes back, its
    // search (if any) begun but not shown.
    SearchViewController& comeBackToSearch() {
        const CGRect bar = screen_touches::displayRect(*shell->tabBarController()->tabBar());
        backend->tap(CGPointMake(bar.origin.x + 2.5 * bar.size.width / 4, CGRectGetMidY(bar)));
        auto* screen = dynamic_cast<SearchViewController*>(tab(2)->topViewController());
        if (!screen || !screen->view()->window()) throw std::runtime_error("no search screen shown in the Search tab");
        return *screen;
    }
    // Then its search ended.
    void waitForSearch(SearchViewController& screen) {
        EXPECT_TRUE(RunLoop::main().runUntil([&screen] { return !screen.loadingResults(); }, 20)) << "the search never ended";
        settle();
    }

    // The Quran tab's translation picker: a tap on the translation's row, then on Back.
    void pickOnTheReadingScreen(int translation) {
        tapTab(0);
        settle();
        SurahViewController& screen = reading();
        screen.btnTranslatorPressed();
        settle();
        PickTranslationController* picker = nullptr;
        if (UIPopoverController* popover = screen.popoverView(); popover && popover->isPopoverVisible())
            picker = dynamic_cast<PickTranslationController*>(popover->contentViewController());
        else
            picker = dynamic_cast<PickTranslationController*>(front());
        ASSERT_NE(picker, nullptr) << "the picker shows";
        const std::vector<int>& rows = picker->translations();
        const auto row = std::find(rows.begin(), rows.end(), translation);
        ASSERT_NE(row, rows.end()) << "no row for translation " << translation;
        tapRow(*picker->table, NSIndexPath{0, static_cast<int>(row - rows.begin())});
        ASSERT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"), translation);
        backend->tap(screen_touches::inkCentre(*backend, *picker->btnBack));
        settle();
    }
};

TEST_P(SearchSwitchComesBackTest, TheSwitchNamesTheTranslationPickedWhileSearchWasCovered) {
    SearchViewController& search = comeBackToSearch();
    waitForSearch(search);
    UISegmentedControl& segments = *search.segmentSelector;
    // A new reader: Saheeh International, in whose text the empty search ran.
    EXPECT_TRUE(search_switch::drawnAs(*backend, segments, ChapterInfo::getTranslationNameForNumber(3), true, 1));

    struct Road {
        const char* name;
        int translation;
        bool searchable;
    };
    // Yusuf Ali is listed without text here, 0 is "No Translation", 1000 the reader's notes.
    const Road roads[] = {{"Yusuf Ali", 1, false}, {"No Translation", 0, false}, {"Saheeh", 3, true},
                          {"notes", 1000, false}, {"Saheeh again", 3, true}};
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        pickOnTheReadingScreen(road.translation);
        ASSERT_EQ(&comeBackToSearch(), &search);
        const std::string title = road.translation == 0 ? ChapterInfo::getTranslationFullNameForNumber(0)
                                                        : ChapterInfo::getTranslationNameForNumber(road.translation);
        // No hits of the translation are shown yet: the Quran's segment is chosen. A search that
        // ended while the tab came up (its worker is not held) has already shown its hits.
        const bool shownAlready = road.searchable && !search.loadingResults();
        EXPECT_TRUE(search_switch::drawnAs(*backend, segments, title, road.searchable, shownAlready ? 1 : 0))
            << "as the screen comes back";
        waitForSearch(search);
        EXPECT_TRUE(search_switch::drawnAs(*backend, segments, title, road.searchable, road.searchable ? 1 : 0))
            << "after its search";
        if (road.searchable) continue;
        const int started = search.searchesStarted();
        backend->tap(search_switch::inSecondSegment(segments));
        settle();
        EXPECT_EQ(search.searchesStarted(), started) << "a tap on the segment searched";
        EXPECT_EQ(segments.selectedSegmentIndex(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchSwitchComesBackTest, testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param) == "ar" ? "Arabic" : "English"; });

}  // namespace
