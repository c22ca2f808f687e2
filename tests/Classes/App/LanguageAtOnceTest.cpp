// Picking the other interface language in the settings applies at once, to what stays in sight
// as well: the language page's own words and switch captions, and the tab badges' digits; and to
// what lies out of sight, as it comes back: the settings' switches, the reading screen's verse
// numbers, its Tajweed legend and a verse's options panel opened before, and the search history.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reading/SurahVerseView.h"
#include "Classes/Search/SavedSearchCell.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Settings/SettingsSubView.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/hosting/UISwitch.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/TurningFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"
#include "tests/support/DrawnText.h"
#include "tests/support/ScreenPixels.h"

namespace {

// A number in the language's digits: Arabic-Indic in Arabic, Latin otherwise.
std::string digitsOf(int n, const std::string& language) {
    std::string out;
    for (char c : std::to_string(n))
        if (language == "ar") str::appendUtf8(out, U'\u0660' + static_cast<char32_t>(c - '0'));
        else out += c;
    return out;
}

// Turned in a case, the next starts upright again.
class LanguageAtOnceTest : public TurningTest, public testing::WithParamInterface<const char*> {
protected:
    std::string language() const override { return GetParam(); }
    void pickEachLanguageAndLook();
    void panelFollowsEachPick();
    void legendFollowsEachPick();
    // Settings > Language > the language's row, as the reader picks it.
    void pickInSettings(const std::string& code) {
        SettingsViewController& root = settings();
        tapRow(*root.myTableView, NSIndexPath{0, 0});
        auto* page = dynamic_cast<SettingsSubView*>(tab(3)->topViewController());
        ASSERT_NE(page, nullptr);
        tapRow(*page->myTableView, NSIndexPath{1, code == "ar" ? 0 : 1});
        ASSERT_EQ(Language::currentLanguage(), code);
    }
    // The Quran tab again, its reading screen in front.
    SurahViewController& backToReading() {
        tapTab(0);
        settle(1500);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    void openPanel(SurahViewController& screen, int verse) {
        reading_shown::holdVerse(*backend, screen, verse);
        settle();
        ASSERT_TRUE(screen.showingDialControl()) << "no panel for verse " << verse;
    }
    void closePanel(SurahViewController& screen) {
        backend->tap(screen_touches::inkCentre(*backend, *screen.optionsHUD().btnHUDCancel));
        settle();
        ASSERT_FALSE(screen.showingDialControl());
    }
};

// The same on a tablet.
class TabletLanguageAtOnceTest : public LanguageAtOnceTest {
protected:
    bool tablet() const override { return true; }
};

TEST_P(LanguageAtOnceTest, TheWholeInterfaceTurnsWhenTheLanguageIsPicked) {
    const bool fromArabic = language() == "ar";
    SurahViewController& screen = reading();
    screen.addOrRemoveBookmarkForVerse(3);
    screen.addOrRemoveBookmarkForVerse(5);
    settle();
    ASSERT_EQ(tab(0)->tabBarItem()->badgeValue(), std::optional<std::string>(fromArabic ? "٢" : "2"));

    SettingsViewController& root = settings();
    tapRow(*root.myTableView, NSIndexPath{0, 0});
    auto* page = dynamic_cast<SettingsSubView*>(tab(3)->topViewController());
    ASSERT_NE(page, nullptr);
    tapRow(*page->myTableView, NSIndexPath{1, fromArabic ? 1 : 0});
    ASSERT_EQ(Language::currentLanguage(), fromArabic ? "en" : "ar");

    // The page's words, in the language picked.
    EXPECT_EQ(page->title(), fromArabic ? "Language" : "اللغة");
    EXPECT_EQ(page->btnBack->titleForState(UIControlStateNormal), fromArabic ? "More" : "المزيد");
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem()->title(), fromArabic ? "Quit" : "خروج");
    // The switch shows the caption of the language picked: it looks as it does drawn anew.
    UISwitch& names = *page->switchArabicTitles;
    ASSERT_TRUE(names.window());
    const CGRect r = screen_touches::displayRect(names);
    const screen_pixels::Pixels shown = screen_pixels::grab(*backend, r);
    names.setNeedsDisplay();
    EXPECT_EQ(screen_pixels::differing(shown, screen_pixels::grab(*backend, r)), 0) << "the caption of before";
    // The Quran tab counts in the language's digits.
    EXPECT_EQ(tab(0)->tabBarItem()->badgeValue(), std::optional<std::string>(fromArabic ? "2" : "٢"));
}

// A view on screen shows what it would draw now: its render is unchanged by drawing it anew.
::testing::AssertionResult drawnAsNow(HeadlessBackend& backend, UIView& view) {
    if (!view.window()) return ::testing::AssertionFailure() << "not on screen";
    const CGRect r = screen_touches::displayRect(view);
    const screen_pixels::Pixels shown = screen_pixels::grab(backend, r);
    view.setNeedsDisplay();
    const double off = screen_pixels::differing(shown, screen_pixels::grab(backend, r));
    if (off > 0) return ::testing::AssertionFailure() << "drawn as before the pick (" << off << ")";
    return ::testing::AssertionSuccess();
}

// Each pick, the other language and back, reaches every switch of the settings (the page's, and
// the root page's under it), and the verse numbers of the reading screen on another tab.
void LanguageAtOnceTest::pickEachLanguageAndLook() {
    const std::string first = language(), other = first == "ar" ? "en" : "ar";
    reading();
    SettingsViewController& root = settings();
    for (const std::string& picked : {other, first}) {
        SCOPED_TRACE("picked " + picked);
        tapRow(*root.myTableView, NSIndexPath{0, 0});
        auto* page = dynamic_cast<SettingsSubView*>(tab(3)->topViewController());
        ASSERT_NE(page, nullptr);
        tapRow(*page->myTableView, NSIndexPath{1, picked == "ar" ? 0 : 1});
        ASSERT_EQ(Language::currentLanguage(), picked);
        EXPECT_TRUE(drawnAsNow(*backend, *page->switchArabicTitles)) << "Calligraphic Names";

        backend->tap(screen_touches::inkCentre(*backend, *page->btnBack));
        settle();
        ASSERT_EQ(tab(3)->topViewController(), &root);
        const std::tuple<const char*, NSIndexPath, UISwitch*> switches[] = {
            {"Colored Translation", NSIndexPath{1, 2}, root.switchColoredTrans.get()},
            {"Al-Kahf reminders", NSIndexPath{1, 3}, root.switchKahf.get()},
            {"Ask for groups", NSIndexPath{2, 0}, root.switchAskForBookmarkGroups.get()}};
        for (const auto& [name, row, control] : switches) {
            ASSERT_NE(control, nullptr) << name;
            root.myTableView->scrollToRowAtIndexPath(row, UITableViewScrollPositionMiddle, false);
            settle();
            EXPECT_TRUE(drawnAsNow(*backend, *control)) << name;
        }

        tapTab(0);
        settle(1500);
        SurahViewController& screen = *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
        const CGRect shown = screen_touches::displayRect(*screen.viewSurahDisplay);
        int numbers = 0;
        for (int row = 0; row < screen.numberOfVerseRows(); ++row) {
            SurahVerseView* view = screen.isTranslationRow(row) ? nullptr : screen.rowViewAt(row);
            const int verse = view ? screen.rowToVerse(row) : 0;
            if (verse < 1 || !view->btnAyahNum()->window()) continue;
            if (!CGRectContainsRect(shown, screen_touches::displayRect(*view->btnAyahNum()))) continue;
            ++numbers;
            EXPECT_TRUE(drawn_text::buttonDrawnWith(*backend, *view->btnAyahNum(), digitsOf(verse, picked)))
                << "verse " << verse;
        }
        EXPECT_GT(numbers, 0) << "no verse number in sight";
        tapTab(3);
        settle();
    }
}

TEST_P(LanguageAtOnceTest, EverySwitchAndVerseNumberFollowsEachPick) { pickEachLanguageAndLook(); }
TEST_P(TabletLanguageAtOnceTest, EverySwitchAndVerseNumberFollowsEachPick) { pickEachLanguageAndLook(); }

// A text in each interface language, as the string tables word it.
struct Worded {
    const char* english;
    const char* arabic;
    const char* in(const std::string& language) const { return language == "ar" ? arabic : english; }
};

// The options panel's buttons on its first page.
struct PanelButton {
    Worded title;
    UIButton& (*of)(SurahOptionsHUD&);
};
const PanelButton kPanelButtons[] = {
    {{"Matches", "النتائج"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDMatches; }},
    {{"Note", "ملاحظة"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDNote; }},
    {{"Bookmark", "علامة"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDBookmark; }},
    {{"Translation", "الترجمة"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDTranslation; }},
    {{"Email", "البريد الإلكتروني"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDEmail; }},
    {{"SMS", "رسالة نصية"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDSMS; }},
    {{"Copy", "نسخ"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDCopy; }},
    {{"Share", "مشاركة"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDTweet; }},
    {{"Log", "السجل"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDTallowmir; }},
    {{"Done", "تم"}, [](SurahOptionsHUD& p) -> UIButton& { return *p.btnHUDCancel; }},
};

// A verse's options panel, opened and closed before each pick, opens again with every title, and
// the notes area's invitation, in the language picked: its words and their direction.
void LanguageAtOnceTest::panelFollowsEachPick() {
    const std::string first = language(), other = first == "ar" ? "en" : "ar";
    SurahViewController& before = reading();
    openPanel(before, 1);
    closePanel(before);
    for (const std::string& picked : {other, first}) {
        SCOPED_TRACE("picked " + picked);
        pickInSettings(picked);
        SurahViewController& screen = backToReading();
        openPanel(screen, 1);
        SurahOptionsHUD& panel = screen.optionsHUD();
        for (const PanelButton& b : kPanelButtons)
            EXPECT_TRUE(drawn_text::buttonDrawnWith(*backend, b.of(panel), b.title.in(picked))) << b.title.english;
        ASSERT_FALSE(panel.viewEmptyNotesPlaceholder->isHidden()) << "a note on the verse";
        EXPECT_TRUE(drawn_text::labelDrawnWith(*backend, *panel.lblHUDEmptyNotesPlaceHolder,
                                               Worded{"Add a Note", "أضف ملاحظة"}.in(picked)));
        closePanel(screen);
    }
}

TEST_P(LanguageAtOnceTest, AnOptionsPanelOpenedBeforeFollowsEachPick) { panelFollowsEachPick(); }
TEST_P(TabletLanguageAtOnceTest, AnOptionsPanelOpenedBeforeFollowsEachPick) { panelFollowsEachPick(); }

// The Tajweed legend over the verses' foot names each rule in the language picked, also once the
// verses are scrolled and the screen turned.
void LanguageAtOnceTest::legendFollowsEachPick() {
    const std::string first = language(), other = first == "ar" ? "en" : "ar";
    const std::pair<Worded, std::shared_ptr<UIButton> SurahViewController::*> rules[] = {
        {{"Qalqala", "القلقلة"}, &SurahViewController::btnTajweedQalqala},
        {{"Iqlab", "الإقلاب"}, &SurahViewController::btnTajweedIqlab},
        {{"Idgham", "الإدغام"}, &SurahViewController::btnTajweedIdgham},
        {{"Ikhfa", "الإخفاء"}, &SurahViewController::btnTajweedIkhfa},
        {{"Ghunna", "الغنة"}, &SurahViewController::btnTajweedGhunna}};
    reading();
    for (const std::string& picked : {other, first}) {
        SCOPED_TRACE("picked " + picked);
        pickInSettings(picked);
        SurahViewController& screen = backToReading();
        for (const char* step : {"as it comes back", "scrolled", "turned"}) {
            if (step == std::string("scrolled")) {
                screen.tblVerses->setContentOffset(CGPointMake(0, screen.tblVerses->contentOffset().y + 400));
                settle();
            } else if (step == std::string("turned")) {
                backend->rotate(UIDeviceOrientationLandscapeLeft);
                settle(1500);
            }
            for (const auto& [name, button] : rules) {
                UIButton& shown = *(screen.*button);
                ASSERT_TRUE(shown.window()) << name.english << ", " << step;
                EXPECT_TRUE(drawn_text::buttonDrawnWith(*backend, shown, name.in(picked))) << name.english << ", " << step;
            }
        }
        backend->rotate(UIDeviceOrientationPortrait);
        settle(1500);
    }
}

TEST_P(LanguageAtOnceTest, TheTajweedLegendFollowsEachPick) { legendFollowsEachPick(); }
TEST_P(TabletLanguageAtOnceTest, TheTajweedLegendFollowsEachPick) { legendFollowsEachPick(); }

// In the Arabic interface, a Latin query in the search history reads as typed, its star last.
TEST_P(LanguageAtOnceTest, TheHistoryShowsALatinQueryAsTyped) {
    // Arabic from the start, or picked.
    if (language() == "en") pickInSettings("ar");
    ASSERT_EQ(Language::currentLanguage(), "ar");
    tapTab(2);
    settle();
    tab(2)->popToRootViewControllerAnimated(false);
    settle();
    auto* history = dynamic_cast<SavedSearchesViewController*>(tab(2)->topViewController());
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(RunLoop::main().runUntil([history] { return !history->savedSearches().empty(); }, 20));
    settle();
    SavedSearchCell* row = nullptr;
    for (int i = 0; i < history->tblSavedSearches->numberOfRowsInSection(0) && !row; ++i)
        if (auto* cell = dynamic_cast<SavedSearchCell*>(history->tblSavedSearches->cellForRowAtIndexPath(NSIndexPath{0, i}));
            cell && history->savedSearches()[static_cast<size_t>(i)]->strSearchText() == "forgiv*")
            row = cell;
    ASSERT_NE(row, nullptr) << "no row of forgiv*";
    // A left-to-right mark after the letters keeps the star on their right whatever the row's direction.
    EXPECT_TRUE(drawn_text::labelDrawnWith(*backend, *row->lblTitle, "forgiv\u200E*"));
}

std::string startName(const testing::TestParamInfo<const char*>& info) {
    return std::string(info.param) == "ar" ? "FromArabic" : "FromEnglish";
}
INSTANTIATE_TEST_SUITE_P(Languages, LanguageAtOnceTest, testing::Values("ar", "en"), startName);
INSTANTIATE_TEST_SUITE_P(Languages, TabletLanguageAtOnceTest, testing::Values("ar", "en"), startName);

}  // namespace
