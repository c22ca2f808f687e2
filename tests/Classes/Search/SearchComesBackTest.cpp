// The search screen brings its results in line with the device when it comes back on display:
// a turn made while another tab was shown or a page covered it leaves no snippet cut for the
// other width. Read from the render: each snippet's ink lies within its row, on one line.

#include "tests/Classes/Search/SearchFixture.h"

#include <algorithm>

#include "Classes/App/MainWindow.h"
#include "Classes/Search/SearchViewCell.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

// A screen that turns with the device, as the reading screen and the chapter index do.
class TurningPage : public UIViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override {
        return o != UIInterfaceOrientationPortraitUpsideDown;
    }
};

struct Setting {
    UIUserInterfaceIdiom idiom;
    const char* language;
};

class SearchComesBackTest : public SearchTest, public ::testing::WithParamInterface<Setting> {
protected:
    UIUserInterfaceIdiom idiom() const override { return GetParam().idiom; }
    const char* language() const override { return GetParam().language; }

    // A tap in the middle of a tab's item, where the bar draws it.
    void tapTab(int index) {
        UITabBar& bar = *tabs->tabBar();
        const CGRect b = bar.bounds();
        double first = -1, last = -1;
        for (double x = 0.5; x < b.size.width; x += 1)
            if (bar.itemIndexAt(CGPointMake(x, b.size.height / 2)) == index) {
                if (first < 0) first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << "no tab " << index;
        backend.tap(screen_touches::displayCentre(bar, CGRectMake(first, 0, last - first, b.size.height)));
    }

    // Each shown snippet's ink, found by drawing its row with and without it: within the row
    // (clear of both edges) and no taller than one line. The rows checked, counted.
    int checkSnippets(SearchViewController& screen) {
        UITableView& table = *screen.tblSearchResults;
        const CGRect list = screen_touches::displayRect(table);
        const double bottom = std::min(CGRectGetMaxY(list), CGRectGetMinY(screen_touches::displayRect(*tabs->tabBar())));
        int checked = 0;
        for (UITableViewCell* cell : table.visibleCells()) {
            auto* row = dynamic_cast<SearchViewCell*>(cell);
            if (!row || !row->cellView()->ThisSearchResult()) continue;
            auto& label = *row->cellView()->lblTranslationHighlighted;
            if (label.isHidden()) continue;
            const CGRect rect = screen_touches::displayRect(*cell);
            if (rect.origin.y < list.origin.y || CGRectGetMaxY(rect) > bottom) continue;  // partly scrolled away
            const screen_pixels::Pixels shown = screen_pixels::grab(backend, rect);
            label.setHidden(true);
            const screen_pixels::Pixels none = screen_pixels::grab(backend, rect);
            label.setHidden(false);
            const int width = static_cast<int>(rect.size.width);
            int left = width, right = -1, top = static_cast<int>(rect.size.height), low = -1;
            for (size_t i = 0; i < shown.size() && i < none.size(); ++i) {
                if (screen_pixels::distance(shown[i], none[i]) <= 60) continue;
                const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), low = std::max(low, y);
            }
            const std::string text = row->cellView()->ThisSearchResult()->VerseText();
            if (right < 0) {
                ADD_FAILURE() << "a snippet without ink: " << text;
                continue;
            }
            EXPECT_GE(left, 3) << "ink at the row's left edge: " << text;
            EXPECT_LE(right, width - 4) << "ink running off the row's right edge: " << text;
            EXPECT_LT(low - top, 1.5 * label.font()->lineHeight()) << "a second line: " << text;
            ++checked;
        }
        return checked;
    }
};

// A turn either way while the Quran tab is shown or a page covers the results, then the
// results again: every snippet fits the width the screen has now.
TEST_P(SearchComesBackTest, SnippetsFitTheRowsAfterATurnMadeWhileCovered) {
    SearchViewController& screen = launchIntoSearch();
    std::vector<UIViewControllerPtr> controllers = tabs->viewControllers();
    controllers[0] = std::make_shared<TurningPage>();
    controllers[0]->setTabBarItem(MainWindow::tabBarItem(0));
    tabs->setViewControllers(controllers);
    tabs->setSelectedIndex(2);
    settle();
    struct Cover {
        const char* name;
        std::function<void()> cover, uncover;
    };
    const Cover covers[] = {
        {"another tab", [&] { tapTab(0); }, [&] { tapTab(2); }},
        {"a page", [&] { nav->pushViewController(std::make_shared<TurningPage>(), true); },
         [&] { nav->popViewControllerAnimated(true); }},
    };
    for (const Cover& c : covers)
        for (UIDeviceOrientation from : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
            const UIDeviceOrientation to =
                from == UIDeviceOrientationPortrait ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait;
            SCOPED_TRACE(std::string(c.name) + (from == UIDeviceOrientationPortrait ? ", turned to landscape" : ", turned upright"));
            // Searched in the first orientation, so its snippets are cut for that width.
            backend.rotate(from);
            settle();
            search(screen, "");
            search(screen, "prayer");
            c.cover();
            settle();

            ASSERT_NE(tabs->selectedIndex() == 2 ? nav->topViewController() : nullptr, &screen) << "still shown";
            backend.rotate(to);
            settle();
            c.uncover();
            settle();
            waitForSearch(screen);
            ASSERT_EQ(nav->topViewController(), &screen);
            ASSERT_EQ(tabs->selectedIndex(), 2);
            EXPECT_GE(checkSnippets(screen), 3);
        }
}

INSTANTIATE_TEST_SUITE_P(Settings, SearchComesBackTest,
                         ::testing::Values(Setting{UIUserInterfaceIdiomPhone, "en"}, Setting{UIUserInterfaceIdiomPhone, "ar"},
                                           Setting{UIUserInterfaceIdiomPad, "en"}, Setting{UIUserInterfaceIdiomPad, "ar"}),
                         [](const auto& info) {
                             return std::string(info.param.idiom == UIUserInterfaceIdiomPad ? "Tablet" : "Phone") +
                                    (std::string(info.param.language) == "ar" ? "Arabic" : "English");
                         });

}  // namespace
