// The More menu and the settings page at scale 2 (docs/more.png, docs/settings.png).

#include "tests/Classes/Settings/SettingsFixture.h"

#include <string>
#include <vector>

#include "Classes/Settings/SettingsSubView.h"
#include "Classes/Settings/SettingsViewController.h"
#include "tests/support/DocsScreenshot.h"

namespace {

class MoreScreenshotTest : public SettingsTest {
protected:
    double scale() const override { return 2; }
    int brightness(double x, double y) { return docs_screenshot::brightness(backend, CGPointMake(x, y)); }
};

// Turned before Settings opens: the decoration along the bar's top runs across the whole width.
TEST_F(MoreScreenshotTest, SettingsBarIsDecoratedAcrossTheLandscapeWidth) {
    launch();
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    openSettings();
    backend.frame();
    for (double y : {1.0, 3.0}) EXPECT_NEAR(brightness(400, y), brightness(100, y), 12) << "row " << y;
}

TEST_F(MoreScreenshotTest, MenuAndSettings) {
    launch();
    // The menu's own top bar is darker than the paper under the rows.
    EXPECT_LT(brightness(160, 5), brightness(300, 400));
    docs_screenshot::shootForDocs(backend, "more.png");

    SettingsViewController& page = openSettings();
    // The brown navigation bar over pale grouped rows.
    EXPECT_LT(brightness(160, 30), brightness(160, 120));
    ASSERT_TRUE(page.switchColoredTrans->window());
    docs_screenshot::shootForDocs(backend, "settings.png");
}

}  // namespace

namespace {

// The font size, Tajweed and language pages, opened by their rows on the settings page: title,
// rows and their heights, and what a new reader's settings mark on them. Their pictures, and
// the About screen's, are kept in the test's temp folder.
TEST_F(MoreScreenshotTest, FontSizeTajweedAndLanguagePages) {
    launch();
    SettingsViewController& root = openSettings();
    const struct {
        NSIndexPath row;
        const char* title;
        std::vector<std::vector<double>> rowHeights;  // by section
    } pages[] = {
        {{1, 0}, "Font Size", {{45, 50, 60, 70, 85}, {45, 45, 50, 55}}},
        {{1, 1}, "Tajweed", {{45}, {45, 45, 45, 45, 45}, {45}}},
        {{0, 0}, "Language", {{45}, {45, 45}}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.title);
        tapRow(*root.myTableView, p.row);
        auto* page = dynamic_cast<SettingsSubView*>(nav->topViewController());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->navigationItem()->title(), p.title);
        UITableView& table = *page->myTableView;
        ASSERT_EQ(table.numberOfSections(), static_cast<int>(p.rowHeights.size()));
        for (int section = 0; section < table.numberOfSections(); ++section) {
            const auto& heights = p.rowHeights[section];
            ASSERT_EQ(table.numberOfRowsInSection(section), static_cast<int>(heights.size())) << "section " << section;
            for (int row = 0; row < static_cast<int>(heights.size()); ++row)
                EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({section, row}).size.height, heights[row])
                    << "section " << section << " row " << row;
        }
        if (page->ThisSetting() == SettingsSubView::FontSizes) {
            // "Normal", the size a new reader has, is ticked in both sections, and only it.
            for (int section : {0, 1})
                for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
                    UITableViewCell* cell = table.cellForRowAtIndexPath({section, row});
                    if (!cell) continue;  // scrolled out of view
                    EXPECT_EQ(cell->accessoryType() == UITableViewCellAccessoryCheckmark, row == 1)
                        << "section " << section << " row " << row;
                }
        }
        if (page->ThisSetting() == SettingsSubView::Tajweed) {
            // Every rule is coloured, so the legend may be shown, and it is.
            for (const auto& rule : {page->switchGHunna, page->switchIkhfa, page->switchIdgham, page->switchIqlab,
                                     page->switchQalqala, page->switchStopSigns, page->switchLegend})
                EXPECT_TRUE(rule->isOn());
            EXPECT_TRUE(page->switchLegend->isEnabled());
        }
        docs_screenshot::shoot(backend, std::string("settings-page-") + p.title + ".png");
        nav->popViewControllerAnimated(true);
        settle();
    }
    nav->popViewControllerAnimated(true);
    settle();
    openMenuRow(7);
    ASSERT_TRUE(tabs->modalViewController());
    docs_screenshot::shoot(backend, "about.png");
}

}  // namespace
