// The search history: the first-start examples, recording rules, marking and unmarking hits
// for the reading view, deleting, and running a saved search again.

#include "tests/Classes/Search/SearchFixture.h"

#include <algorithm>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Search/SavedSearchCell.h"
#include "Classes/Search/SavedSearchStore.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/foundation/StringUtils.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

class SavedSearchesTest : public SearchTest {
protected:
    // Records a search a little later than the one before, as a user would.
    void record(const std::string& text, int translation, int hits) {
        backend.advance(1000);
        ASSERT_TRUE(SavedSearchStore::recordSearch(db(), content(), text, translation, hits)) << text;
    }
};

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// A case that switches the interface language leaves English behind it.
struct BackToEnglish {
    ~BackToEnglish() {
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
};

TEST_F(SavedSearchesTest, TheFirstStartSeedsTheExamplesOnceAndMarksNothing) {
    launch();
    const auto& list = history->savedSearches();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]->strSearchText(), "\u0628\u0633\u0645 \u0627\u0644\u0644\u0647");
    EXPECT_EQ(list[1]->strSearchText(), "Allah AND Good");
    EXPECT_EQ(list[2]->strSearchText(), "heaven OR hell");
    EXPECT_EQ(list[3]->strSearchText(), "forgiv*");
    EXPECT_EQ(list[4]->strSearchText(), "\"This is\" OR Test");
    // No verse is marked until the reader turns an eye on: no eye shows on, no verse has a mark.
    for (const auto& saved : list) EXPECT_FALSE(saved->isReflectedInSurah()) << saved->strSearchText();
    EXPECT_EQ(markCount(), 0);
    auto* cell = dynamic_cast<SavedSearchCell*>(history->tblSavedSearches->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->btnEye->backgroundImageForState(UIControlStateNormal), UIImage::imageNamed("search-eye.png"));
    EXPECT_EQ(defaults().stringForKey("FirstTimeInstall").value_or(""), "1");
    EXPECT_EQ(history->lblTopNotice->text(), "Tapping the Eye icon toggles visibility of these results in your reading");

    // Deleting every entry leaves the history empty for good.
    while (!history->savedSearches().empty()) history->deleteSearchAtIndexPath(NSIndexPath{0, 0});
    EXPECT_EQ(markCount(), 0);
    history->setupView();
    waitForHistory();
    EXPECT_TRUE(history->savedSearches().empty());
    EXPECT_EQ(history->lblTopNotice->text(), "No Search History Found");
}

// Searches made before the history is first shown: the examples are stored before the first
// search is recorded, so each text is listed once, and an example already stored is not added.
TEST_F(SavedSearchesTest, SearchesBeforeTheFirstHistoryAreListedOnceWithTheExamples) {
    SavedSearch earlier;  // stored by an earlier run, before any example
    earlier.setStrSearchText("FORGIV*");
    earlier.setIHitCount(200);
    earlier.setITranslation(3);
    ASSERT_GT(ChapterInfo::addSavedSearch(db(), earlier), 0);
    record("heaven OR hell", 3, 170);
    record("Zechariah", 3, 7);
    launch();
    std::vector<std::string> texts;
    for (const auto& saved : history->savedSearches()) texts.push_back(saved->strSearchText());
    // The examples were stored in one instant, just before "heaven OR hell" was recorded.
    EXPECT_EQ(texts, (std::vector<std::string>{"Zechariah", "\u0628\u0633\u0645 \u0627\u0644\u0644\u0647",
                                               "Allah AND Good", "heaven OR hell", "\"This is\" OR Test", "FORGIV*"}));
}

TEST_F(SavedSearchesTest, RecordingMovesAMatchingEntryUpAndKeepsAtMostTwoHundred) {
    defaults().setInteger(1, "FirstTimeInstall");
    record("Zechariah", 3, 7);
    record("mercy", 3, 200);
    SavedSearch mercy = *ChapterInfo::getSavedSearch(db()).front();
    ASSERT_TRUE(SavedSearchStore::reflectSearchedVerses(db(), content(), mercy, true));
    ASSERT_GT(markCount(), 0);
    // Another letter case with the same translation: the entry moves to the top, its count kept.
    record("ZECHARIAH", 3, 1);
    auto saved = ChapterInfo::getSavedSearch(db());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]->strSearchText(), "Zechariah");
    EXPECT_EQ(saved[0]->iHitCount(), 7);
    // The same text found in another translation is another entry.
    record("Zechariah", 5, 7);
    EXPECT_EQ(ChapterInfo::getSavedSearch(db()).size(), 3u);

    // Full: a new search replaces the least recently run one, whose marks go with it.
    for (int i = 0; i < 197; ++i) record("word" + std::to_string(i), 3, 1);
    ASSERT_EQ(ChapterInfo::getSavedSearch(db()).size(), 200u);
    ASSERT_EQ(ChapterInfo::getSavedSearch(db()).back()->strSearchText(), "mercy");
    record("newest", 3, 1);
    const auto full = ChapterInfo::getSavedSearch(db());
    EXPECT_EQ(full.size(), 200u);
    EXPECT_EQ(full.front()->strSearchText(), "newest");
    for (const auto& entry : full) EXPECT_NE(entry->strSearchText(), "mercy");
    EXPECT_EQ(markCount(), 0);
}

TEST_F(SavedSearchesTest, TheEyeMarksEveryHitAndUnmarksThemAll) {
    defaults().setInteger(1, "FirstTimeInstall");
    record("Zechariah", 3, 7);
    launch();
    ASSERT_EQ(history->savedSearches().size(), 1u);
    auto* cell = dynamic_cast<SavedSearchCell*>(history->tblSavedSearches->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->btnTrans->titleForState(UIControlStateDisabled), ChapterInfo::getTranslationAbbrNameForNumber(3));
    EXPECT_EQ(cell->lblResults->text(), "7 results");

    backend.tap(screenCentre(*cell->btnEye, cell->btnEye->bounds()));
    EXPECT_FALSE(history->tblSavedSearches->isUserInteractionEnabled());
    waitForHistory();
    EXPECT_TRUE(history->tblSavedSearches->isUserInteractionEnabled());
    EXPECT_TRUE(history->savedSearches()[0]->isReflectedInSurah());
    EXPECT_TRUE(ChapterInfo::getSavedSearch(db())[0]->isReflectedInSurah());
    EXPECT_EQ(markCount(), 7);
    EXPECT_TRUE(ChapterInfo::isReflectedSearch(db(), 19, 10));
    EXPECT_FALSE(ChapterInfo::isReflectedSearch(db(), 19, 11));
    EXPECT_EQ(ChapterInfo::getFirstSavedSearch(db(), 19, 10)->strSearchText(), "Zechariah");

    cell->btnEyePressed();
    waitForHistory();
    EXPECT_FALSE(history->savedSearches()[0]->isReflectedInSurah());
    EXPECT_EQ(markCount(), 0);
    EXPECT_FALSE(ChapterInfo::isReflectedSearch(db(), 19, 10));
}

TEST_F(SavedSearchesTest, UnmarkingAndDeletingRemoveMarksEvenWhenTheSearchFindsNothingNow) {
    defaults().setInteger(1, "FirstTimeInstall");
    record("Zechariah", 3, 7);
    SavedSearch saved = *ChapterInfo::getSavedSearch(db())[0];
    ASSERT_TRUE(SavedSearchStore::reflectSearchedVerses(db(), content(), saved, true));
    ASSERT_EQ(markCount(), 7);
    // The same id under a translation that no longer finds it: unmarking still clears its marks.
    SavedSearch moved = saved;
    moved.setITranslation(-1);
    ASSERT_TRUE(SavedSearchStore::reflectSearchedVerses(db(), content(), moved, false));
    EXPECT_EQ(markCount(), 0);

    ASSERT_TRUE(SavedSearchStore::reflectSearchedVerses(db(), content(), saved, true));
    launch();
    ASSERT_TRUE(history->savedSearches()[0]->isReflectedInSurah());
    history->btnEditPressed();
    EXPECT_TRUE(history->btnEdit->isSelected());
    history->commitEditingStyle(history->tblSavedSearches.get(), UITableViewCellEditingStyleDelete, NSIndexPath{0, 0});
    settle();
    EXPECT_TRUE(history->savedSearches().empty());
    EXPECT_TRUE(historyTexts().empty());
    EXPECT_EQ(markCount(), 0);
    // A row beyond the list is ignored.
    history->deleteSearchAtIndexPath(NSIndexPath{0, 3});
}

// Each example's row shows the count of hits that its own search gives with this content, as the
// search screen counts them when the example is run from the history, and again after that run.
TEST_F(SavedSearchesTest, EachExampleShowsTheCountItsSearchGives) {
    launch();
    ASSERT_EQ(history->savedSearches().size(), 5u);
    auto rowCount = [&](const std::string& text) -> std::string {
        for (int row = 0; row < 5; ++row) {
            auto* cell = dynamic_cast<SavedSearchCell*>(history->tblSavedSearches->cellForRowAtIndexPath(NSIndexPath{0, row}));
            if (cell && cell->lblTitle->text() == text) return cell->lblResults->text();
        }
        return "(no row)";
    };
    for (const std::string text : {"\u0628\u0633\u0645 \u0627\u0644\u0644\u0647", "Allah AND Good", "heaven OR hell",
                                   "forgiv*", "\"This is\" OR Test"}) {
        SCOPED_TRACE(text);
        launch();
        const std::string shown = rowCount(text);
        int row = 0;
        while (row < 5 && history->savedSearches()[static_cast<size_t>(row)]->strSearchText() != text) ++row;
        ASSERT_LT(row, 5);
        tapRow(*history->tblSavedSearches, NSIndexPath{0, row});
        auto* screen = dynamic_cast<SearchViewController*>(nav->topViewController());
        ASSERT_NE(screen, nullptr);
        waitForSearch(*screen);
        // "202 results in 56 Surahs": the count before " in ".
        const std::string line = screen->lblResultsTitle->text();
        const std::string found = line.substr(0, line.find(" in "));
        ASSERT_NE(found.find(" result"), std::string::npos) << line;
        EXPECT_EQ(shown, found);
        launch();
        EXPECT_EQ(rowCount(text), found) << "after the search ran again";
    }
}

TEST_F(SavedSearchesTest, TappingAnEntryRunsItInItsTranslationOnTheSearchScreen) {
    defaults().setInteger(1, "FirstTimeInstall");
    record("Zechariah", 3, 7);
    record("mercy", 3, 200);
    // The current translation is another one: the entry's own is searched.
    defaults().setInteger(5, "CurrentTranslationv22");
    launch();
    ASSERT_EQ(history->savedSearches()[1]->strSearchText(), "Zechariah");
    tapRow(*history->tblSavedSearches, NSIndexPath{0, 1});
    auto* screen = dynamic_cast<SearchViewController*>(nav->topViewController());
    ASSERT_NE(screen, nullptr);
    waitForSearch(*screen);
    EXPECT_EQ(screen->txtSearchBar->text(), "Zechariah");
    EXPECT_EQ(screen->foundInTrans(), 3);
    EXPECT_EQ(chapters(*screen), (std::vector<int>{3, 6, 19, 21}));
    // Run again, it is the most recent entry.
    EXPECT_EQ(historyTexts().front(), "Zechariah");
    EXPECT_EQ(screen->getCurrentSavedSearch()->strSearchText(), "Zechariah");

    // Handed another saved search while on display, the screen shows and runs it at once.
    auto mercy = ChapterInfo::getSavedSearch(db())[1];
    ASSERT_EQ(mercy->strSearchText(), "mercy");
    app->filterSearchViewWithSavedSearch(mercy);
    settle();
    waitForSearch(*screen);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->txtSearchBar->text(), "mercy");
    EXPECT_EQ(screen->strLastSearchedWord(), "mercy");
}

}  // namespace

namespace {

// A search of 100,000 characters in the history (a written-out passage): its row shows the
// start of it on one line, and the history opens at once.
TEST_F(SavedSearchesTest, AVeryLongSearchShowsTheStartOfItsTextInItsRow) {
    defaults().setInteger(1, "FirstTimeInstall");
    const std::string piece = "الرحمنالرحيم";
    std::string passage;
    for (size_t length = 0; length < 100000; length += str::utf16Length(piece)) passage += piece;
    SavedSearch search;
    search.setStrSearchText(passage);
    search.setIHitCount(0);
    search.setITranslation(3);
    ASSERT_GT(ChapterInfo::addSavedSearch(db(), search), 0);
    launch();
    ASSERT_EQ(history->savedSearches().size(), 1u);
    auto* cell = dynamic_cast<SavedSearchCell*>(history->tblSavedSearches->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    const std::string shown = cell->lblTitle->text();
    ASSERT_TRUE(str::hasSuffix(shown, "\u2026")) << "the row holds the whole search";
    const std::string start = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(passage.rfind(start, 0), 0u);
    EXPECT_GE(str::utf16Length(start), 40u);  // more than the row's width shows
    EXPECT_LE(str::utf16Length(start), 400u);
    EXPECT_EQ(history->savedSearches()[0]->strSearchText(), passage);  // kept whole for running it
}

// Editing the history leaves its rows unindented and puts each row's delete circle beside its
// eye, never on it: the eye shows whole, in either language, phone and tablet, upright and turned.
class SavedSearchesEditTest : public SavedSearchesTest, public testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    UIUserInterfaceIdiom idiom() const override { return GetParam(); }
};

TEST_P(SavedSearchesEditTest, TheDeleteCircleLeavesTheEyeUncovered) {
    const BackToEnglish backToEnglish;
    auto red = [](const HeadlessBackend::Pixel& p) { return p.r > 170 && p.g < 90 && p.b < 90; };
    for (const char* language : {"en", "ar"}) {
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        launch();  // rows made in the language's reading direction
        for (UIDeviceOrientation o : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
            SCOPED_TRACE(std::string(language) + (o == UIDeviceOrientationPortrait ? " portrait" : " landscape"));
            backend.rotate(o);
            settle();
            UITableView& list = *history->tblSavedSearches;
            for (int row = 0; row < 3; ++row) {
                SCOPED_TRACE(row);
                auto* cell = dynamic_cast<SavedSearchCell*>(list.cellForRowAtIndexPath(NSIndexPath{0, row}));
                ASSERT_NE(cell, nullptr);
                const screen_pixels::Pixels eye = screen_pixels::grab(backend, screen_touches::displayRect(*cell->btnEye));
                backend.tap(screen_touches::inkCentre(backend, *history->btnEdit));
                settle();
                ASSERT_TRUE(list.isEditing());
                const CGRect rowRect = screen_touches::displayRect(list, list.rectForRowAtIndexPath(NSIndexPath{0, row}));
                const CGRect eyeRect = screen_touches::displayRect(*cell->btnEye);
                int circle = 0, onEye = 0;
                backend.frame();
                for (double y = rowRect.origin.y + 0.5; y < CGRectGetMaxY(rowRect); y += 1)
                    for (double x = rowRect.origin.x + 0.5; x < CGRectGetMaxX(rowRect); x += 1)
                        if (red(backend.pixelAt(CGPointMake(x, y)))) {
                            ++circle;
                            if (CGRectContainsPoint(eyeRect, CGPointMake(x, y))) ++onEye;
                        }
                EXPECT_GE(circle, 100) << "no delete circle drawn";
                EXPECT_EQ(onEye, 0) << "the delete circle lies on the eye";
                EXPECT_LT(screen_pixels::differing(screen_pixels::grab(backend, eyeRect), eye), 0.03)
                    << "the eye is not drawn whole";
                backend.tap(screen_touches::inkCentre(backend, *history->btnEdit));
                settle();
                ASSERT_FALSE(list.isEditing());
            }
        }
        backend.rotate(UIDeviceOrientationPortrait);
        settle();
    }
}

// The first frame of Edit's animation may come at any moment after the tap: in a window it comes
// within a millisecond, when the delete circles are far under a pixel. The screen still ends
// with its top bar, its tab bar and every row's delete circle drawn, upright and turned.
TEST_P(SavedSearchesEditTest, EditDrawsTheWholeScreenWhenItsFirstFrameComesAtOnce) {
    auto red = [](const HeadlessBackend::Pixel& p) { return p.r > 170 && p.g < 90 && p.b < 90; };
    launch();
    for (UIDeviceOrientation o : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
        SCOPED_TRACE(o == UIDeviceOrientationPortrait ? "portrait" : "landscape");
        backend.rotate(o);
        settle();
        UITableView& list = *history->tblSavedSearches;
        const CGRect bars[] = {screen_touches::displayRect(*tabs->tabBar()),
                               screen_touches::displayRect(*history->lblTopLabel)};
        std::vector<screen_pixels::Pixels> before;
        for (const CGRect& bar : bars) before.push_back(screen_pixels::grab(backend, bar));
        backend.tap(screen_touches::inkCentre(backend, *history->btnEdit));
        backend.advance(0.001);
        settle();
        ASSERT_TRUE(list.isEditing());
        EXPECT_LT(screen_pixels::differing(screen_pixels::grab(backend, bars[0]), before[0]), 0.03) << "the tab bar";
        EXPECT_LT(screen_pixels::differing(screen_pixels::grab(backend, bars[1]), before[1]), 0.03) << "the title";
        for (UITableViewCell* cell : list.visibleCells()) {
            const CGRect rowRect = screen_touches::displayRect(*cell);
            if (CGRectGetMaxY(rowRect) > CGRectGetMinY(bars[0])) continue;  // a row the tab bar covers
            const screen_pixels::Pixels row = screen_pixels::grab(backend, rowRect);
            EXPECT_GE(std::count_if(row.begin(), row.end(), red), 100) << "a row without its delete circle";
        }
        backend.tap(screen_touches::inkCentre(backend, *history->btnEdit));
        settle();
        ASSERT_FALSE(list.isEditing());
    }
    backend.rotate(UIDeviceOrientationPortrait);
    settle();
}

// In edit mode the Edit button reads "Done"; deleting every row there leaves the word that the
// history is empty in place of the hint about the eyes, and ends the editing: the button reads
// "Edit" again. In either language, phone and tablet.
TEST_P(SavedSearchesEditTest, EditReadsDoneAndAnEmptiedHistorySaysItIsEmpty) {
    const BackToEnglish backToEnglish;
    auto shown = [](const char* text) { return Language::get(text, text); };
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        defaults().setInteger(1, "FirstTimeInstall");
        record("mercy", 3, 12);
        record("patience", 3, 40);
        launch();
        ASSERT_EQ(history->savedSearches().size(), 2u);
        UIButton& edit = *history->btnEdit;
        EXPECT_EQ(edit.titleLabel()->text(), shown("Edit"));
        EXPECT_EQ(history->lblTopNotice->text(),
                  shown("Tapping the Eye icon toggles visibility of these results in your reading"));

        backend.tap(screen_touches::inkCentre(backend, edit));
        settle();
        UITableView& list = *history->tblSavedSearches;
        ASSERT_TRUE(list.isEditing());
        EXPECT_EQ(edit.titleLabel()->text(), shown("Done"));
        while (!history->savedSearches().empty()) {
            UITableViewCell* row = list.cellForRowAtIndexPath(NSIndexPath{0, 0});
            ASSERT_NE(row, nullptr);
            ASSERT_NE(row->editingControl(), nullptr);
            backend.tap(screen_touches::displayCentre(*row->editingControl()));
            settle();
            ASSERT_NE(row->deleteConfirmationButton(), nullptr);
            const size_t before = history->savedSearches().size();
            backend.tap(screen_touches::displayCentre(*row->deleteConfirmationButton()));
            settle();
            ASSERT_EQ(history->savedSearches().size(), before - 1) << "the delete was not taken";
        }
        EXPECT_TRUE(historyTexts().empty());
        EXPECT_EQ(history->lblTopNotice->text(), shown("No Search History Found"));
        // With nothing left to edit the editing ends by itself.
        EXPECT_FALSE(list.isEditing());
        EXPECT_EQ(edit.titleLabel()->text(), shown("Edit"));
    }
}

// Edit is offered only while there is a search to edit: with none it is drawn put out and a tap
// on it changes nothing; a search saved on the search screen brings it back, and deleting the
// last row in edit mode puts it out again. In either language, phone and tablet.
TEST_P(SavedSearchesEditTest, EditIsOutWhileTheHistoryIsEmpty) {
    const BackToEnglish backToEnglish;
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        defaults().setInteger(1, "FirstTimeInstall");
        launch();
        ASSERT_TRUE(history->savedSearches().empty());
        UIButton& edit = *history->btnEdit;
        auto look = [&] { return screen_pixels::grab(backend, screen_touches::displayRect(edit)); };
        auto tapEdit = [&] {
            backend.tap(screen_touches::displayCentre(edit));
            settle();
        };
        const screen_pixels::Pixels out = look();
        tapEdit();
        EXPECT_LT(screen_pixels::differing(look(), out), 0.01) << "Edit answered a tap with nothing to edit";

        // Searched, its search key pressed, and back: the history holds the search, its row's
        // badge clear of its count.
        auto searchAndComeBack = [&] {
            SearchViewController& screen = openSearch();
            backend.tap(screen_touches::displayCentre(*screen.txtSearchBar->textField()));
            settle();
            backend.pressKey(UIResponder::KeySelectAll);  // the search shown last, if any, goes
            backend.typeText("Zechariah");
            settle(250);
            waitForSearch(screen);
            backend.pressKey(UIResponder::KeyReturn);
            waitForSearch(screen);
            backend.tap(screen_touches::inkCentre(backend, *screen.btnSavedSearches));
            settle();
            waitForHistory();
            ASSERT_EQ(historyTexts(), std::vector<std::string>{"Zechariah"});
            ASSERT_EQ(nav->topViewController(), history.get());
            auto* cell = dynamic_cast<SavedSearchCell*>(history->tblSavedSearches->cellForRowAtIndexPath(NSIndexPath{0, 0}));
            ASSERT_NE(cell, nullptr);
            const std::vector<bool> ink = label_ink::inkColumns(backend, *cell->lblResults);
            ASSERT_GT(label_ink::lastInk(ink), label_ink::firstInk(ink)) << "no count drawn";
            const CGRect count = screen_touches::displayRect(*cell->lblResults);
            const CGRect badge = screen_touches::displayRect(*cell->btnTrans);
            const double inkFrom = count.origin.x + label_ink::firstInk(ink), inkTo = count.origin.x + label_ink::lastInk(ink);
            EXPECT_TRUE(inkTo < CGRectGetMinX(badge) || inkFrom >= CGRectGetMaxX(badge))
                << "the count's ink from " << inkFrom << " to " << inkTo << " lies under the badge at " << badge.origin.x;
        };
        searchAndComeBack();
        const screen_pixels::Pixels in = look();
        EXPECT_GT(screen_pixels::differing(in, out), 0.05) << "Edit still looks put out";

        tapEdit();
        EXPECT_GT(screen_pixels::differing(look(), in), 0.05) << "Edit did not turn to Done";
        UITableView& list = *history->tblSavedSearches;
        UITableViewCell* row = list.cellForRowAtIndexPath(NSIndexPath{0, 0});
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->editingControl(), nullptr);
        backend.tap(screen_touches::displayCentre(*row->editingControl()));
        settle();
        ASSERT_NE(row->deleteConfirmationButton(), nullptr);
        backend.tap(screen_touches::displayCentre(*row->deleteConfirmationButton()));
        settle();
        EXPECT_TRUE(historyTexts().empty());
        EXPECT_LT(screen_pixels::differing(look(), out), 0.01) << "Edit is not put out after the last row";
        tapEdit();
        EXPECT_LT(screen_pixels::differing(look(), out), 0.01) << "Edit answered a tap with nothing to edit";
        // A row after the emptied list is laid out as the first one was.
        searchAndComeBack();
        history->deleteSearchAtIndexPath(NSIndexPath{0, 0});  // the next language starts empty
    }
}


// While a row's delete button shows, swiped or in edit mode, its query keeps the room the row has
// left: a query that fits is shown as wide as before, one that does not fill that room up to the
// badge. In either language, phone and tablet.
TEST_P(SavedSearchesEditTest, AQueryKeepsTheRoomLeftBesideTheDeleteButton) {
    const BackToEnglish backToEnglish;
    const std::string longQuery = "\"those who believe and do righteous deeds\" OR \"the gardens beneath which rivers flow\"";
    defaults().setInteger(1, "FirstTimeInstall");
    record(longQuery, 3, 30);
    record("Allah AND Good", 3, 169);
    struct Way {
        const char* name;
        bool editMode;
    };
    for (const char* language : {"en", "ar"})
        for (const Way way : {Way{"swiped", false}, Way{"edit mode", true}})
            for (int r = 0; r < 2; ++r) {
                SCOPED_TRACE(std::string(language) + ", " + way.name + ", row " + std::to_string(r));
                Language::setLanguage(language);
                LumenoSDKAppDelegate::ResetArabicCheck();
                launch();
                UITableView& list = *history->tblSavedSearches;
                auto* cell = dynamic_cast<SavedSearchCell*>(list.cellForRowAtIndexPath(NSIndexPath{0, r}));
                ASSERT_NE(cell, nullptr);
                const std::vector<bool> before = label_ink::inkColumns(backend, *cell->lblTitle);
                const double beforeWidth = label_ink::lastInk(before) - label_ink::firstInk(before);
                ASSERT_GT(beforeWidth, 40);
                const CGRect row = list.rectForRowAtIndexPath(NSIndexPath{0, r});
                if (way.editMode) {
                    backend.tap(screen_touches::inkCentre(backend, *history->btnEdit));
                    settle();
                    ASSERT_NE(cell->editingControl(), nullptr);
                    backend.tap(screen_touches::displayCentre(*cell->editingControl()));
                } else {
                    // Across the row from its far end (the left in Arabic).
                    const bool arabic = std::string(language) == "ar";
                    const CGRect from = CGRectMake(arabic ? 60 : row.size.width - 100, row.origin.y, 40, row.size.height);
                    const CGRect to = CGRectMake(arabic ? row.size.width - 100 : 60, row.origin.y, 40, row.size.height);
                    backend.swipe(screenCentre(list, from), screenCentre(list, to));
                }
                settle();
                ASSERT_NE(cell->deleteConfirmationButton(), nullptr);
                ASSERT_FALSE(cell->deleteConfirmationButton()->isHidden());
                const std::vector<bool> during = label_ink::inkColumns(backend, *cell->lblTitle);
                const double duringWidth = label_ink::lastInk(during) - label_ink::firstInk(during);
                // Along the row in display points: the query's ink, and what lies beside it.
                const CGRect title = screen_touches::displayRect(*cell->lblTitle);
                const double inkFrom = title.origin.x + label_ink::firstInk(during);
                const double inkTo = title.origin.x + label_ink::lastInk(during);
                const CGRect eye = screen_touches::displayRect(*cell->btnEye);
                const CGRect remove = screen_touches::displayRect(*cell->deleteConfirmationButton());
                const double room = std::max(CGRectGetMinX(remove) - CGRectGetMaxX(eye), CGRectGetMinX(eye) - CGRectGetMaxX(remove));
                if (r == 0) EXPECT_GE(duringWidth, beforeWidth - 2) << "the query that fits is cut";
                else EXPECT_GE(duringWidth, room / 2) << "the long query leaves the row's room unused";
                for (const CGRect& beside : {eye, remove, screen_touches::displayRect(*cell->btnTrans)})
                    EXPECT_TRUE(inkTo < CGRectGetMinX(beside) || inkFrom >= CGRectGetMaxX(beside))
                        << "the query's ink from " << inkFrom << " to " << inkTo << " runs over " << beside.origin.x << "+"
                        << beside.size.width;
            }
}

INSTANTIATE_TEST_SUITE_P(Devices, SavedSearchesEditTest,
                         ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

}  // namespace
