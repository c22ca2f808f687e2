// The stop signs, the prostration verses and the supplications, opened from the More menu.

#include "tests/Classes/Settings/SettingsFixture.h"

#include <functional>

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/Language.h"
#include "Classes/Reference/HowToUseController.h"
#include "Classes/Reference/SajdaViewController.h"
#include "Classes/Reference/SignCellView.h"
#include "Classes/Reference/StopSignsViewController.h"
#include "Classes/Reference/SupplicationsDetailsController.h"
#include "Classes/Reference/SupplicationsViewController.h"
#include "Classes/Search/SearchViewCell.h"
#include "platform/foundation/Value.h"
#include "tests/support/LabelFit.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Expected height, in points, of a chapter header, which it keeps even when its section is
// collapsed.
constexpr int kRowHeight = 44;

// Chapter and verses of each section of a verse list.
std::vector<std::pair<int, std::vector<int>>> sectionsOf(const SajdaViewController& page) {
    // Flattens the page's sectioned results into (chapter, verses) pairs in display order, so
    // whole sections compare in one EXPECT_EQ. For example, a section of chapter 22 holding verses
    // 18 and 77 becomes {22, {18, 77}}.
    std::vector<std::pair<int, std::vector<int>>> out;
    for (const auto& section : page.sectionedResults()) {
        std::vector<int> verses;
        for (const auto& row : section->AllResults()) verses.push_back(row->verse());
        out.emplace_back(section->surah(), verses);
    }
    return out;
}

// Scrolls the row into view so a cell exists, then reads the text colour of its Arabic verse
// label. The result is null when the cell is not a SearchViewCell or has no such label, and
// isGreen counts null as not green.
UIColorPtr textColourOfRow(UITableView& table, NSIndexPath path) {
    table.scrollToRowAtIndexPath(path, UITableViewScrollPositionMiddle, false);
    auto* cell = dynamic_cast<SearchViewCell*>(table.cellForRowAtIndexPath(path));
    return cell && cell->cellView()->lblArabicVerse ? cell->cellView()->lblArabicVerse->textColor() : nullptr;
}

// A loose test for green: a strong green channel with little red or blue. For example, (0.1, 0.6,
// 0.05) passes, while black (0, 0, 0) and white (1, 1, 1) both fail.
bool isGreen(const UIColorPtr& c) { return c && c->green() > 0.45 && c->red() < 0.2 && c->blue() < 0.1; }

TEST_F(SettingsTest, StopSignsShowSevenUnselectableRowsWithTheirMarks) {
    launch();
    // Menu row 1 opens the stop signs page; a null cast means another screen came up.
    auto* page = dynamic_cast<StopSignsViewController*>(openMenuRow(1));
    ASSERT_NE(page, nullptr);
    UITableView& table = *page->tblGroups;
    ASSERT_EQ(table.numberOfRowsInSection(0), 7);
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        table.scrollToRowAtIndexPath(NSIndexPath{0, row}, UITableViewScrollPositionMiddle, false);
        auto* cell = dynamic_cast<SignCellView*>(table.cellForRowAtIndexPath(NSIndexPath{0, row}));
        ASSERT_NE(cell, nullptr);
        // Each sign row is 53 points high. In the English interface its image sits at the left
        // edge and its title is left-aligned.
        EXPECT_EQ(table.rectForRowAtIndexPath(NSIndexPath{0, row}).size.height, 53);
        EXPECT_EQ(cell->lblTitle->text(), StopSignsViewController::sign(row).title);
        EXPECT_EQ(cell->lblExplanation->text(), StopSignsViewController::sign(row).explanation);
        ASSERT_TRUE(cell->imgSign->image()) << "sign image missing";
        EXPECT_EQ(cell->imgSign->frame().origin.x, 0);
        EXPECT_EQ(cell->lblTitle->textAlignment(), UITextAlignmentLeft);
    }
    // Tapping a row must leave nothing selected and push nothing, since the list only shows the
    // signs.
    tapRow(table, NSIndexPath{0, 3});
    EXPECT_FALSE(table.indexPathForSelectedRow());
    EXPECT_EQ(nav->topViewController(), page);
    // The page may turn to landscape but not upside down.
    EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    EXPECT_FALSE(page->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortraitUpsideDown));
}

TEST_F(SettingsTest, InTheArabicInterfaceTheSignStandsAtTheRight) {
    // Makes Arabic the preferred language, then ResetArabicCheck makes the app read it again, so
    // the cell built next lays out from the right. The second reset after the checks makes the app
    // read the language again for the tests that follow.
    NSUserDefaults::standardUserDefaults().setArray(Value::Array{Value("ar")}, "AppleLanguages");
    LumenoSDKAppDelegate::ResetArabicCheck();
    SignCellView cell(UITableViewCellStyleDefault, "VerseCell");
    const double w = cell.frame().size.width;
    // The 44-point image must sit flush with the cell's right edge, e.g. at x 276 in a cell 320
    // wide. The title moves to x 0 and both labels align right.
    EXPECT_EQ(cell.imgSign->frame().origin.x, w - 44);
    EXPECT_EQ(cell.lblTitle->frame().origin.x, 0);
    EXPECT_EQ(cell.lblTitle->textAlignment(), UITextAlignmentRight);
    EXPECT_EQ(cell.lblExplanation->textAlignment(), UITextAlignmentRight);
    LumenoSDKAppDelegate::ResetArabicCheck();
}

TEST_F(SettingsTest, ProstrationVersesGroupByChapterWithTheObligatoryOnesGreen) {
    launch();
    auto* page = dynamic_cast<SajdaViewController*>(openMenuRow(2));
    ASSERT_NE(page, nullptr);
    // 14 chapter sections are expected. The sixth, at index 5, is chapter 22 with verses 18 and
    // 77.
    const auto sections = sectionsOf(*page);
    ASSERT_EQ(sections.size(), 14u);
    EXPECT_EQ(sections[5], (std::pair<int, std::vector<int>>{22, {18, 77}}));
    EXPECT_EQ(page->lblBottomLegend->text(), "The ones in green are obligatory");

    UITableView& table = *page->tblTable;
    std::vector<std::string> green;
    // Walks every row, checking that each has verse text and collecting as "chapter:verse" each
    // one drawn green. Exactly four verses must be green, listed in section order.
    for (int s = 0; s < table.numberOfSections(); ++s)
        for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
            const auto& row = page->sectionedResults()[s]->AllResults()[r];
            EXPECT_FALSE(row->VerseText().empty()) << row->surah() << ":" << row->verse();
            if (isGreen(textColourOfRow(table, NSIndexPath{s, r})))
                green.push_back(std::to_string(row->surah()) + ":" + std::to_string(row->verse()));
        }
    EXPECT_EQ(green, (std::vector<std::string>{"32:15", "41:38", "53:62", "96:19"}));

    // A tapped verse opens the reading screen there, without playing.
    tapRow(table, NSIndexPath{5, 1});
    // Section 5, row 1 is chapter 22, verse 77. The delegate must record exactly one request to
    // show it, with the play flag false.
    ASSERT_EQ(app->shownVerses.size(), 1u);
    EXPECT_EQ(app->shownVerses[0], (SettingsRecordingDelegate::Shown{22, 77, false}));

    // Collapsing chapter 22 removes its two rows and keeps its header; expanding brings them back.
    page->sectionHeader(5)->btnCollapsePressed();
    settle();
    EXPECT_EQ(table.numberOfRowsInSection(5), 0);
    EXPECT_EQ(table.rectForHeaderInSection(5).size.height, kRowHeight);
    page->sectionHeader(5)->btnCollapsePressed();
    settle();
    EXPECT_EQ(table.numberOfRowsInSection(5), 2);
}

// On a tablet the chapter headers of the prostration and supplication verse pages span the list,
// and a touch anywhere on one (its number and its name included) collapses or expands it.
TEST_F(SettingsTest, OnATabletAChapterHeaderSpansTheListAndEveryPartOfItCollapses) {
    // Four runs: each language with each of the two pages. The supplications page is reached
    // through the first theme.
    for (const bool arabic : {false, true})
        for (const bool supplications : {false, true}) {
            SCOPED_TRACE(std::string(arabic ? "arabic" : "english") + (supplications ? " supplications" : " prostrations"));
            // Sets the screen to a tablet, clears the delegate's cached facts and redoes the
            // language check before launching, so the app is rebuilt with the tablet layout in the
            // chosen language.
            UIScreen::mainScreen().configure(UIUserInterfaceIdiomPad, 1);
            LumenoSDKAppDelegate::resetCachedFactsForTesting();
            Language::setLanguage(arabic ? "ar" : "en");
            LumenoSDKAppDelegate::ResetArabicCheck();
            launch();
            SajdaViewController* page = nullptr;
            if (supplications) {
                auto* themes = dynamic_cast<SupplicationsViewController*>(openMenuRow(3));
                ASSERT_NE(themes, nullptr);
                tapRow(*themes->tblTable, NSIndexPath{0, 0});
                page = dynamic_cast<SajdaViewController*>(nav->topViewController());
            } else {
                page = dynamic_cast<SajdaViewController*>(openMenuRow(2));
            }
            ASSERT_NE(page, nullptr);
            UITableView& table = *page->tblTable;
            // A table wider than 700 points confirms the tablet layout took effect.
            ASSERT_GT(table.bounds().size.width, 700);
            const CGRect header = screen_touches::displayRect(table, table.rectForHeaderInSection(0));
            // The header's band is drawn alike at its left and at its right end.
            backend.frame();
            const auto near = backend.pixelAt(CGPointMake(header.origin.x + 150, header.origin.y + 3));
            const auto far = backend.pixelAt(CGPointMake(CGRectGetMaxX(header) - 20, header.origin.y + 3));
            EXPECT_LT(std::abs(near.r - far.r) + std::abs(near.g - far.g) + std::abs(near.b - far.b), 30);

            SearchCellView& view = *page->sectionHeader(0);
            const int rows = table.numberOfRowsInSection(0);
            ASSERT_GT(rows, 0);
            bool collapsed = false;
            // Taps the chapter number, the chapter name, and points 10 in from each end of the
            // header. Each tap toggles the section, so after the first and third taps it must be
            // empty and after the second and fourth it must hold all its rows again.
            for (const CGPoint at : {screen_touches::displayCentre(*view.lblSurahNumLabel),
                                     screen_touches::displayCentre(*view.lblEngSurahLabel),
                                     CGPointMake(CGRectGetMaxX(header) - 10, CGRectGetMidY(header)),
                                     CGPointMake(header.origin.x + 10, CGRectGetMidY(header))}) {
                backend.tap(at);
                settle();
                collapsed = !collapsed;
                EXPECT_EQ(table.numberOfRowsInSection(0), collapsed ? 0 : rows) << "at " << at.x << ", " << at.y;
            }
            // Tears down the window, tabs, navigation and menu so the next run's launch starts
            // fresh with its own idiom and language.
            window->setRootViewController(nullptr);
            tabs.reset();
            nav.reset();
            menu.reset();
            window.reset();
            settle();
        }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

TEST_F(SettingsTest, SupplicationThemesListTheirCountsAndOpenTheirVerses) {
    launch();
    auto* themes = dynamic_cast<SupplicationsViewController*>(openMenuRow(3));
    ASSERT_NE(themes, nullptr);
    UITableView& table = *themes->tblTable;
    ASSERT_EQ(table.numberOfRowsInSection(0), 10);
    // Expected verse counts per theme, in row order. Each must appear as the row's detail text and
    // match the size of that theme's reference list.
    const char* counts[] = {"6", "12", "19", "12", "15", "9", "7", "2", "5", "11"};
    for (int row = 0; row < 10; ++row) {
        table.scrollToRowAtIndexPath(NSIndexPath{0, row}, UITableViewScrollPositionMiddle, false);
        UITableViewCell* cell = table.cellForRowAtIndexPath(NSIndexPath{0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->detailTextLabel()->text(), counts[row]);
        EXPECT_EQ(std::to_string(SupplicationsDetailsController::theme(row).references.size()), counts[row]);
        EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryDisclosureIndicator);
    }

    struct Case {
        int theme;
        size_t headers;
    };
    // Theme 7 must give 2 chapter sections and themes 1 and 9 ten each. No supplication verse may
    // be drawn green, unlike on the prostration page.
    for (const Case& c : {Case{7, 2}, Case{1, 10}, Case{9, 10}}) {
        SCOPED_TRACE(c.theme);
        tapRow(table, NSIndexPath{0, c.theme});
        auto* verses = dynamic_cast<SupplicationsDetailsController*>(nav->topViewController());
        ASSERT_NE(verses, nullptr);
        EXPECT_EQ(verses->strHeader(), SupplicationsDetailsController::theme(c.theme).name);
        EXPECT_EQ(verses->sectionedResults().size(), c.headers);
        for (int s = 0; s < verses->tblTable->numberOfSections(); ++s)
            for (int r = 0; r < verses->tblTable->numberOfRowsInSection(s); ++r)
                EXPECT_FALSE(isGreen(textColourOfRow(*verses->tblTable, NSIndexPath{s, r})));
        nav->popViewControllerAnimated(true);
        settle();
        // Back on the themes, the chosen row is let go.
        EXPECT_FALSE(table.indexPathForSelectedRow());
    }
    // Theme 9 holds chapter 12 with verses 64 and 101.
    SupplicationsDetailsController protection;
    // Built on its own: setIsection picks theme 9 before view() loads it. Its fifth section must
    // be chapter 12 with verses 64 and 101.
    protection.setIsection(9);
    protection.view();
    EXPECT_EQ(sectionsOf(protection)[4], (std::pair<int, std::vector<int>>{12, {64, 101}}));
}

// Every label of the top bar of the reference screens the More menu opens reads whole, in
// either interface language.
TEST_F(SettingsTest, TheReferenceScreensBarTitlesReadWhole) {
    launch();
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(row);
            // Opens each of the first four menu rows in turn; each must bring up a screen other
            // than the menu itself.
            UIViewController* screen = openMenuRow(row);
            ASSERT_NE(screen, menu.get());
            std::vector<const UILabel*> labels;
            std::function<void(const UIView&)> collect = [&](const UIView& view) {
                if (auto* label = dynamic_cast<const UILabel*>(&view); label && !label->text().empty() && !label->isHidden())
                    labels.push_back(label);
                for (const auto& child : view.subviews()) collect(*child);
            };
            // Only direct subviews at the very top of the screen, no taller than 44 points, count
            // as the top bar. Their visible labels with text are collected recursively; at least
            // two are expected, the title and the back button's.
            for (const auto& child : screen->view()->subviews())
                if (child->frame().origin.y < 1 && child->frame().size.height <= 44) collect(*child);
            EXPECT_GE(labels.size(), 2u) << "the title and the back button's";
            for (const UILabel* label : labels) EXPECT_TRUE(label_fit::readsWhole(*label)) << label->text();
            // Pops without animation so the next openMenuRow starts from the menu.
            nav->popViewControllerAnimated(false);
            settle();
        }
    }
    Language::setLanguage("en");
}

TEST_F(SettingsTest, InTheArabicInterfaceTheCountsUseArabicDigits) {
    // With Arabic preferred and the check reset before launch, the counts are drawn in Arabic
    // digits. The detail label of row 2 must hold its count in that form rather than in ASCII
    // digits.
    NSUserDefaults::standardUserDefaults().setArray(Value::Array{Value("ar")}, "AppleLanguages");
    LumenoSDKAppDelegate::ResetArabicCheck();
    launch();
    auto* themes = dynamic_cast<SupplicationsViewController*>(openMenuRow(3));
    ASSERT_NE(themes, nullptr);
    UITableViewCell* cell = themes->tblTable->cellForRowAtIndexPath(NSIndexPath{0, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->detailTextLabel()->text(), "\u0661\u0669");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

}  // namespace

namespace {

// True when the label draws its whole text on one line: at the size it is drawn, the measured text
// fits the label's width.
::testing::AssertionResult showsWhole(const UILabel& label) {
    // Asks the label which font it draws with at its current width, so any shrinking to fit is
    // included. It measures the text in that font and passes if the text fits the bounds; a
    // failure reports the width needed, the width available and the point size.
    UIFontPtr font = label.fontForWidth(label.bounds().size.width);
    const double width = sizeWithFont(label.text(), *font).width;
    if (width <= label.bounds().size.width) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << label.text() << "\" needs " << width << " of "
                                         << label.bounds().size.width << " points at " << font->pointSize();
}

// Titles and topics longer than their room shrink to show whole, in both interfaces.
TEST_F(SettingsTest, LongTitlesAndTopicsShowWhole) {
    // For each language the app is launched again, then the themes' top label and every how-to row
    // label are measured.
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        launch();
        auto* themes = dynamic_cast<SupplicationsViewController*>(openMenuRow(3));
        ASSERT_NE(themes, nullptr);
        ASSERT_TRUE(themes->lblTopLabel);
        EXPECT_TRUE(showsWhole(*themes->lblTopLabel));
        nav->popViewControllerAnimated(false);
        settle();
        // Row 6 presents the how-to list modally over the tabs, so it is reached through the tabs'
        // modal controller. It is dismissed again at the end of each run.
        openMenuRow(6);
        auto* howToNav = dynamic_cast<UINavigationController*>(tabs->modalViewController());
        ASSERT_NE(howToNav, nullptr);
        auto* howTo = dynamic_cast<HowToUseController*>(howToNav->topViewController());
        ASSERT_NE(howTo, nullptr);
        for (int row = 0; row < howTo->table->numberOfRowsInSection(0); ++row) {
            howTo->table->scrollToRowAtIndexPath(NSIndexPath{0, row}, UITableViewScrollPositionMiddle, false);
            UITableViewCell* cell = howTo->table->cellForRowAtIndexPath(NSIndexPath{0, row});
            ASSERT_NE(cell, nullptr);
            // layoutIfNeeded gives the cell's text label its final bounds before they are
            // measured.
            cell->layoutIfNeeded();
            EXPECT_TRUE(showsWhole(*cell->textLabel())) << row;
        }
        tabs->dismissModalViewControllerAnimated(false);
        settle();
    }
    Language::setLanguage("en");
}

}  // namespace
