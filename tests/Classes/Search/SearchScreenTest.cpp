// The search screen on the real content database: the delayed search on its worker, Arabic
// first and then the translation, results by chapter, the count line and the empty states,
// opening a hit, cancelling, and the history it records.

#include "tests/Classes/Search/SearchFixture.h"
#include "tests/Classes/Search/SearchSwitchDrawn.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <tuple>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Search/SearchViewCell.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Value.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UISegmentedControl.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

// Drawing starts the text libraries' own font-loading threads, which lock inside those
// libraries where the thread sanitizer cannot see it. Only reports in them are quiet.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\nrace:libpangoft2-1.0.so\nrace:libpango-1.0.so\nrace:libharfbuzz.so\n"
           "race:libcairo.so\nrace:libglib-2.0.so\nrace:libgobject-2.0.so\n";
}

namespace {

using SearchScreenTest = SearchTest;

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

TEST_F(SearchScreenTest, TypingSearchesOnceAFifthOfASecondAfterTheLastChange) {
    SearchViewController& screen = launchIntoSearch();
    const int before = screen.searchesStarted();
    for (const char* text : {"Z", "Ze", "Zech", "Zechar", "Zechariah"}) {
        screen.txtSearchBar->setText(text);
        backend.advance(150);
        backend.runUntilIdle();
    }
    EXPECT_EQ(screen.searchesStarted(), before);
    backend.advance(60);
    backend.runUntilIdle();
    EXPECT_EQ(screen.searchesStarted(), before + 1);
    waitForSearch(screen);
    EXPECT_EQ(screen.searchesStarted(), before + 1);

    // Not in the Arabic text, so found in the translation in use, with boxed snippets.
    EXPECT_EQ(screen.foundInTrans(), 3);
    EXPECT_EQ(chapters(screen), (std::vector<int>{3, 6, 19, 21}));
    EXPECT_EQ(verses(screen, 2), (std::vector<int>{2, 7, 10}));
    EXPECT_EQ(screen.lblResultsTitle->text(), "7 results in 4 Surahs");
    EXPECT_FALSE(screen.btnMore->isHidden());
    EXPECT_EQ(defaults().integerForKey("LastTranslationSearched"), 3);
    EXPECT_EQ(defaults().stringForKey("LastSearchString").value_or(""), "Zechariah");
    const auto& hit = screen.sections()[2]->AllResults()[0];
    EXPECT_EQ(hit->translator(), 3);
    EXPECT_NE(hit->VerseText().find("<span class=\"yellowBox\">Zechariah</span>"), std::string::npos) << hit->VerseText();
    // Shown as the reader types, it is not recorded yet.
    EXPECT_TRUE(historyTexts().empty());
}

// The history takes the searches the reader finished with: the search key, a hit opened, the
// end of editing; not every pause in the typing.
TEST_F(SearchScreenTest, TheHistoryTakesWhatTheReaderSearchedNotEveryPause) {
    SearchViewController& screen = launchIntoSearch();
    for (const char* text : {"Zech", "Zechar", "Zechariah"}) search(screen, text);
    EXPECT_TRUE(historyTexts().empty());
    screen.searchBarSearchButtonClicked(screen.txtSearchBar.get());
    settle();
    ASSERT_EQ(historyTexts(), std::vector<std::string>{"Zechariah"});
    EXPECT_EQ(ChapterInfo::getSavedSearch(db())[0]->iHitCount(), 7);

    // The search key pressed before its search is shown: recorded once it is.
    screen.txtSearchBar->setText("Jonah");
    screen.searchBarSearchButtonClicked(screen.txtSearchBar.get());
    EXPECT_EQ(historyTexts().front(), "Zechariah");
    waitForSearch(screen);
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"Jonah", "Zechariah"}));

    // A hit opened records its search.
    search(screen, "Elisha");
    ASSERT_FALSE(screen.sections().empty());
    EXPECT_EQ(historyTexts().front(), "Jonah");
    tapRow(*screen.tblSearchResults, NSIndexPath{0, 0});
    ASSERT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(historyTexts().front(), "Elisha");

    // Editing that ends on a text records it.
    screen.txtSearchBar->becomeFirstResponder();
    search(screen, "Moses");
    EXPECT_EQ(historyTexts().front(), "Elisha");
    screen.txtSearchBar->resignFirstResponder();
    settle();
    EXPECT_EQ(historyTexts().front(), "Moses");
    EXPECT_EQ(historyTexts().size(), 4u);
}

// Back to the history while the search bar still edits: the history it shows lists the search.
TEST_F(SearchScreenTest, GoingBackToTheHistoryWhileEditingListsTheSearchThere) {
    SearchViewController& screen = launchIntoSearch();
    screen.txtSearchBar->becomeFirstResponder();
    search(screen, "Zechariah");
    ASSERT_TRUE(historyTexts().empty());
    backend.tap(screen_touches::displayCentre(*screen.btnSavedSearches));
    settle();
    waitForHistory();
    ASSERT_EQ(nav->topViewController(), history.get());
    ASSERT_FALSE(history->savedSearches().empty());
    EXPECT_EQ(history->savedSearches()[0]->strSearchText(), "Zechariah");
    EXPECT_EQ(history->tblSavedSearches->numberOfRowsInSection(0), 1);
}

TEST_F(SearchScreenTest, ArabicWithVowelMarksFindsTheArabicTextGroupedByChapter) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "\u0632\u064E\u0643\u064E\u0631\u0650\u064A\u0651\u064E\u0627");  // zakariyya, with marks
    EXPECT_EQ(screen.foundInTrans(), 0);
    EXPECT_EQ(chapters(screen), (std::vector<int>{3, 6, 19, 21}));
    EXPECT_EQ(verses(screen, 0), (std::vector<int>{37, 38}));
    EXPECT_EQ(screen.totalVerses(), 6);
    for (size_t s = 0; s < screen.sections().size(); ++s) {
        const auto& section = screen.sections()[s];
        EXPECT_TRUE(section->IsSurahSection());
        EXPECT_EQ(section->SectionResultCount(), static_cast<int>(section->AllResults().size()));
        for (size_t r = 0; r < section->AllResults().size(); ++r) {
            const auto& hit = section->AllResults()[r];
            EXPECT_EQ(hit->IsLastInSection(), r + 1 == section->AllResults().size());
            EXPECT_EQ(hit->VerseText(), ChapterInfo::getArabicVerseFor(content(), hit->surah(), hit->verse()));
        }
    }
    EXPECT_EQ(screen.sectionViews().size(), 4u);
    EXPECT_EQ(defaults().integerForKey("LastTranslationSearched"), 0);
    screen.searchBarSearchButtonClicked(screen.txtSearchBar.get());
    settle();
    const auto saved = ChapterInfo::getSavedSearch(db());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->iTranslation(), 0);
}

// A word typed or pasted as the reading screen prints it (alef wasla, Uthmani sukun, superscript
// alef, a hamza on a tatweel) finds what its plain spelling finds.
TEST_F(SearchScreenTest, AWordAsPrintedFindsWhatItsPlainSpellingFinds) {
    SearchViewController& screen = launchIntoSearch();
    struct Case {
        const char* plain;
        std::vector<const char*> printed;
    } cases[] = {
        {"الرحمن", {"ٱلرحمن", "ٱلرَّحۡمَٰنِ", "ٱلرَّحْمَٰنِ"}},
        {"\"الرحمن\"", {"\"ٱلرَّحۡمَٰنِ\""}},
        // as the Quran's text writes it, and in the canonical order of marks other texts use
        {"يئوده", {"\u064A\u064E\u0640\u0654\u064F\u0648\u062F\u064F\u0647\u064F\u06E5",
                   "\u064A\u064E\u0640\u064F\u0654\u0648\u062F\u064F\u0647\u064F\u06E5"}},
    };
    for (const Case& c : cases) {
        search(screen, c.plain);
        const std::string title = screen.lblResultsTitle->text();
        const std::vector<int> found = chapters(screen);
        ASSERT_FALSE(found.empty()) << c.plain;
        for (const char* printed : c.printed) {
            search(screen, printed);
            EXPECT_EQ(screen.foundInTrans(), 0) << printed;
            EXPECT_EQ(screen.lblResultsTitle->text(), title) << printed;
            EXPECT_EQ(chapters(screen), found) << printed;
        }
    }
    search(screen, "الرحمن");
    EXPECT_EQ(screen.lblResultsTitle->text(), "48 results in 18 Surahs");
    search(screen, "يَـُٔودُهُۥ");
    EXPECT_EQ(chapters(screen), std::vector<int>{2});
    EXPECT_EQ(verses(screen, 0), std::vector<int>{255});
}

// A reader types the everyday spelling: alef without its hamza or madda, and alef where the
// Quran writes a waw, a maqsura or a dagger alef. Both spellings find the same verses: as many
// as a count over the vowelled text, read in both spellings apart from this code, finds.
TEST_F(SearchScreenTest, TheEverydaySpellingFindsWhatTheQuransSpellingFinds) {
    SearchViewController& screen = launchIntoSearch();
    const struct {
        const char* everyday;
        const char* quranic;
        int verses;
        int surahs;
    } cases[] = {
        {"انزل", "أنزل", 161, 50},        {"الصلاة", "الصلوة", 61, 28},      {"الزكاة", "الزكوة", 28, 16},
        {"الحياة", "الحيوة", 64, 34},     {"الكتاب", "الكتب", 162, 41},      {"العالمين", "العلمين", 61, 25},
        {"التوراة", "التورىة", 16, 7},    {"السماوات", "السموت", 183, 57},   {"ابراهيم", "إبرهيم", 51, 24},
        {"القران", "القرآن", 50, 32},     {"الاخرة", "الآخرة", 110, 41},     {"مشكاة", "مشكوة", 1, 1},
        {"الشيطان", "الشيطن", 56, 29},    {"سليمان", "سليمن", 16, 7},        {"اسماعيل", "إسمعيل", 12, 8},
        {"الانسان", "الإنسن", 56, 39},    {"أدراك", "أدرىك", 14, 11},        {"مأواهم", "مأوىهم", 12, 9},
        {"هداهم", "هدىهم", 5, 5},         {"الصلاة", "ٱلصَّلَوٰةَ", 61, 28}, {"التوراة", "ٱلتَّوۡرَىٰةَ", 16, 7},
    };
    for (const auto& c : cases) {
        const std::string title = std::to_string(c.verses) + (c.verses > 1 ? " results in " : " result in ") +
                                  std::to_string(c.surahs) + (c.surahs > 1 ? " Surahs" : " Surah");
        for (const char* typed : {c.everyday, c.quranic}) {
            search(screen, typed);
            EXPECT_EQ(screen.foundInTrans(), 0) << typed;
            EXPECT_EQ(screen.lblResultsTitle->text(), title) << typed;
        }
    }
    // Past the limit of hits the two spellings still list the same verses.
    search(screen, "امنوا");
    const std::string title = screen.lblResultsTitle->text();
    const std::vector<int> found = chapters(screen);
    EXPECT_NE(title.find("Too many results"), std::string::npos) << title;
    search(screen, "آمنوا");
    EXPECT_EQ(screen.lblResultsTitle->text(), title);
    EXPECT_EQ(chapters(screen), found);
}

// A quoted phrase is searched as the reader spells it: the Quran's own spelling finds its verses
// (the verses holding that word), the everyday one finds none where the Quran writes otherwise.
TEST_F(SearchScreenTest, AQuotedPhraseKeepsTheSpellingTyped) {
    SearchViewController& screen = launchIntoSearch();
    const struct {
        const char* typed;
        const char* title;
    } cases[] = {
        {"\"الصلوة\"", "55 results in 28 Surahs"},
        {"\"أنزل\"", "83 results in 29 Surahs"},
        {"\"الصلاة\"", "No results found"},
        {"\"انزل\"", "No results found"},
        // one phrase as written beside an everyday word
        {"\"وأقيموا الصلوة\" الزكاة", "6 results in 4 Surahs"},
        {"\"وأقيموا الصلاة\" الزكاة", "No results found"},
    };
    for (const auto& c : cases) {
        search(screen, c.typed);
        EXPECT_EQ(screen.lblResultsTitle->text(), c.title) << c.typed;
    }
}

// The search help says what a hit shows: an Arabic hit its plain text without marking, a
// translation hit its first searched word boxed, so with OR only the first word.
TEST_F(SearchScreenTest, TheHelpSaysWhatAHitShows) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "الرحمن");
    ASSERT_FALSE(screen.sections().empty());
    for (const auto& section : screen.sections())
        for (const auto& hit : section->AllResults())
            EXPECT_EQ(hit->VerseText(), ChapterInfo::getArabicVerseFor(content(), hit->surah(), hit->verse()));

    search(screen, "Zechariah OR John");
    int boxed = 0;
    for (const auto& section : screen.sections()) {
        for (const auto& hit : section->AllResults()) {
            const std::string& text = hit->VerseText();
            const size_t box = text.find("<span class=\"yellowBox\">");
            if (box == std::string::npos) continue;
            ++boxed;
            EXPECT_EQ(text.substr(box + 24, 9), "Zechariah") << text;
            EXPECT_EQ(text.find("yellowBox", box + 24), std::string::npos) << text;
        }
    }
    EXPECT_GT(boxed, 0);

    auto page = [](const char* name) {
        std::ifstream in(Paths::bundleResource(std::string("about/maker/kb/") + name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string english = page("article-145.html"), arabic = page("article-145.ar.html");
    EXPECT_NE(english.find("the start of its plain Arabic text on one line, without marking"), std::string::npos);
    EXPECT_NE(english.find("When you search for more than one word, only the first is boxed"), std::string::npos);
    EXPECT_EQ(english.find("with the words you searched for marked"), std::string::npos);
    EXPECT_NE(arabic.find("في سطر واحد دون تمييز"), std::string::npos);
    EXPECT_NE(arabic.find("وإذا بحثت عن أكثر من كلمة لا تُؤطَّر إلا أولاها"), std::string::npos);
    EXPECT_EQ(arabic.find("تُميَّز فيها الكلمات التي بحثت عنها"), std::string::npos);
}

TEST_F(SearchScreenTest, NothingFoundShowsTheEmptyStatesAndStoresNoHistory) {
    SearchViewController& screen = launchIntoSearch();
    // An empty bar shows the operator help, the long one in portrait.
    EXPECT_EQ(screen.lblHintTop->alpha(), 1);
    EXPECT_EQ(screen.lblHintTop->text(), "You can use operators:");
    EXPECT_NE(screen.lblHintTitle->text().find("good -bad"), std::string::npos);
    EXPECT_TRUE(screen.btnMore->isHidden());
    // In landscape the help is the short one.
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    waitForSearch(screen);
    EXPECT_EQ(screen.lblHintTitle->text().find("good -bad"), std::string::npos);
    EXPECT_NE(screen.lblHintTitle->text().find("good AND bad"), std::string::npos);
    backend.rotate(UIDeviceOrientationPortrait);
    settle();
    waitForSearch(screen);

    // Mark-up and quotes typed by the user are only text to search for.
    for (const char* text : {"</span><b>qq", "qq' OR '1'='1"}) {
        search(screen, text);
        EXPECT_TRUE(screen.sections().empty()) << text;
        EXPECT_EQ(screen.lblResultsTitle->text(), "No results found") << text;
        EXPECT_EQ(screen.lblResultsTitle->alpha(), 1);
        EXPECT_TRUE(screen.btnMore->isHidden());
    }
    screen.searchBarSearchButtonClicked(screen.txtSearchBar.get());
    settle();
    waitForSearch(screen);
    EXPECT_TRUE(historyTexts().empty());
    EXPECT_EQ(markCount(), 0);
}

TEST_F(SearchScreenTest, ASnippetOfUserAndVerseTextIsShownEscaped) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Abraham's");
    ASSERT_EQ(chapters(screen), std::vector<int>{29});
    const auto& hit = screen.sections()[0]->AllResults()[0];
    // The user's quote is escaped inside the box; the label shows it as text.
    EXPECT_NE(hit->VerseText().find(">Abraham&#39;s</span>"), std::string::npos) << hit->VerseText();
    auto* cell = dynamic_cast<SearchViewCell*>(screen.tblSearchResults->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    TTStyledTextLabel& label = *cell->cellView()->lblTranslationHighlighted;
    EXPECT_FALSE(label.isHidden());
    ASSERT_TRUE(label.text());
    TTStyledElement* boxed = label.text()->getElementByClassName("yellowBox");
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->firstChild()->outerText(), "Abraham's");
    EXPECT_EQ(label.text()->rootNode()->outerText().find('&'), std::string::npos);
}

TEST_F(SearchScreenTest, ATappedHitOpensItsVerseAndAHeaderCollapsesItsChapter) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    tapRow(*screen.tblSearchResults, NSIndexPath{2, 1});
    ASSERT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(app->opened[0], (OpenedVerse{19, 7, false, false}));

    // Collapsing keeps the chapter's header and hides its rows; the bookmark list's state is untouched.
    SearchCellView& header = *screen.sectionViews()[2];
    header.btnCollapsePressed();
    settle();
    EXPECT_EQ(screen.tblSearchResults->numberOfRowsInSection(2), 0);
    EXPECT_FALSE(ChapterInfo::hasBookmarkSectionCollapsed(db(), 19));
    header.btnCollapsePressed();
    settle();
    EXPECT_EQ(screen.tblSearchResults->numberOfRowsInSection(2), 3);
}

TEST_F(SearchScreenTest, AChangedTextDuringASearchEndsWithTheNewestQueryOnly) {
    SearchViewController& screen = launchIntoSearch();
    screen.txtSearchBar->setText("the");
    settle(250);
    ASSERT_TRUE(screen.loadingResults());
    screen.txtSearchBar->setText("Zechariah");
    for (int i = 0; i < 40 && (screen.loadingResults() || screen.strLastSearchedWord() != "Zechariah"); ++i) {
        waitForSearch(screen);
        settle(250);
    }
    EXPECT_EQ(screen.strLastSearchedWord(), "Zechariah");
    EXPECT_EQ(chapters(screen), (std::vector<int>{3, 6, 19, 21}));
    EXPECT_EQ(screen.lblResultsTitle->text(), "7 results in 4 Surahs");
}

TEST_F(SearchScreenTest, LeavingDuringASearchCancelsItAndComingBackSearchesAgain) {
    SearchViewController& screen = launchIntoSearch();
    screen.txtSearchBar->setText("Zechariah");
    settle(250);
    ASSERT_TRUE(screen.loadingResults());
    const UIViewControllerPtr keep = screen.shared_from_this();
    nav->popViewControllerAnimated(false);
    settle();
    waitForSearch(screen);
    EXPECT_TRUE(screen.needsRefresh());
    nav->pushViewController(keep, false);
    settle();
    waitForSearch(screen);
    EXPECT_EQ(screen.strLastSearchedWord(), "Zechariah");
    EXPECT_EQ(chapters(screen), (std::vector<int>{3, 6, 19, 21}));
}

TEST_F(SearchScreenTest, ACancelledWorkerHandsBackNothing) {
    SearchViewController::SearchRequest request;
    request.query = "Zechariah";
    request.translation = 3;
    request.contentDb = content();
    std::atomic<bool> cancel{true};
    const auto cancelled = SearchViewController::setupResultsInBG(request, cancel);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.sections.empty());
    EXPECT_EQ(cancelled.totalVerses, 0);
    cancel = false;
    const auto done = SearchViewController::setupResultsInBG(request, cancel);
    EXPECT_FALSE(done.cancelled);
    EXPECT_EQ(done.totalVerses, 7);
    EXPECT_EQ(done.query, "Zechariah");

    // Without a translation, or with the notes, only the Arabic text is searched.
    for (int translation : {0, 1000}) {
        request.translation = translation;
        const auto arabicOnly = SearchViewController::setupResultsInBG(request, cancel);
        EXPECT_EQ(arabicOnly.totalVerses, 0) << translation;
        EXPECT_EQ(arabicOnly.foundInTrans, 0) << translation;
    }
}

TEST_F(SearchScreenTest, ManyHitsEndTheCountLineWithTheLimitNote) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Allah");
    EXPECT_EQ(screen.limitReached(), 1);
    const std::string title = screen.lblResultsTitle->text();
    EXPECT_NE(title.find("results in"), std::string::npos);
    EXPECT_NE(title.find("\nToo many results: narrow with AND"), std::string::npos) << title;
    // One hit in one chapter reads in the singular.
    search(screen, "\u0627\u0644\u0635\u0645\u062F");
    EXPECT_EQ(screen.lblResultsTitle->text(), "1 result in 1 Surah");
}

// Each translation snippet reads on its row's one line, its trailing "…" included, on a
// phone and on a tablet, in portrait and landscape.
class SearchSnippetTest : public SearchTest, public ::testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    UIUserInterfaceIdiom idiom() const override { return GetParam(); }
};

TEST_P(SearchSnippetTest, EachSnippetFitsItsRowOnOneLine) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "forgiv*");
    inEachOrientation(screen, [&](bool) {
        int shown = 0;
        for (UITableViewCell* cell : screen.tblSearchResults->visibleCells()) {
            auto* row = dynamic_cast<SearchViewCell*>(cell);
            if (!row || !row->cellView()->ThisSearchResult()) continue;
            const auto& label = *row->cellView()->lblTranslationHighlighted;
            if (label.isHidden() || !label.text()) continue;
            label.text()->setWidth(label.bounds().size.width);
            EXPECT_LT(label.text()->height(), 1.5 * label.font()->lineHeight())
                << row->cellView()->ThisSearchResult()->VerseText();
            ++shown;
        }
        EXPECT_GE(shown, 3);
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, SearchSnippetTest, ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

// On the phone the segment control names where the hits come from, both titles whole ("En:
// Saheeh", "صحيح إنترناشونال" too), in portrait and landscape, in either interface language,
// and the count line keeps clear of it.
class SearchSegmentPhoneTest : public SearchTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* language() const override { return GetParam(); }
};

TEST_P(SearchSegmentPhoneTest, TheSegmentTitlesReadWhole) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    inEachOrientation(screen, [&](bool) {
        const UISegmentedControl& segment = *screen.segmentSelector;
        ASSERT_EQ(segment.numberOfSegments(), 2);
        EXPECT_EQ(segment.titleForSegmentAtIndex(1), ChapterInfo::getTranslationNameForNumber(3));
        for (int i = 0; i < 2; ++i) {
            const std::string title = segment.titleForSegmentAtIndex(i);
            EXPECT_LE(sizeWithFont(title, *segment.titleFontForSegmentAtIndex(i)).width, segment.titleWidthForSegmentAtIndex(i))
                << title << " is cut";
        }
        EXPECT_FALSE(CGRectIntersectsRect(screen_touches::displayRect(*screen.lblResultsTitle),
                                          screen_touches::displayRect(*screen.segmentSelector)));
        EXPECT_TRUE(CGRectContainsRect(screen.view()->bounds(), screen.segmentSelector->frame()));
    });
}

// A phrase whose quote is left open finds what the reader did not mean, mostly nothing: the count
// line then says that the quote is not closed, in the interface's language, whole on its lines;
// with the quotes closed, or none, it says only that nothing was found.
class SearchCountLineTest : public SearchTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* language() const override { return GetParam(); }
};

TEST_P(SearchCountLineTest, AQuoteLeftOpenIsNamedWhenNothingIsFound) {
    SearchViewController& screen = launchIntoSearch();
    const bool arabic = std::string(GetParam()) == "ar";
    const std::string open = arabic ? "لم يُعثر على نتائج: علامة تنصيص لم تُغلق.\nضع علامة \" ثانية بعد العبارة."
                                    : "No results found: a quote is not closed.\nPut a second \" after the phrase.";
    const std::string none = arabic ? "لم يُعثر على نتائج" : "No results found";
    const struct {
        const char* typed;
        bool open;
    } cases[] = {{"\"unclosed", true}, {"\"qqzz xxyy", true}, {"\"qq\" \"zz", true},
                 {"\"qqzz xxyy\"", false}, {"qqzz", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        search(screen, c.typed);
        EXPECT_TRUE(screen.sections().empty());
        EXPECT_EQ(screen.lblResultsTitle->text(), c.open ? open : none);
        for (const std::string& line : str::split(screen.lblResultsTitle->text(), "\n"))
            EXPECT_LE(sizeWithFont(line, *screen.lblResultsTitle->font()).width, screen.lblResultsTitle->bounds().size.width)
                << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchCountLineTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param) == "ar" ? "Arabic" : "English"; });

INSTANTIATE_TEST_SUITE_P(Languages, SearchSegmentPhoneTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param) == "ar" ? "Arabic" : "English"; });

// On the tablet the segment control takes the width its titles need, in either interface
// language ("صحيح إنترناشونال" too), upright and turned: each title is drawn whole at the
// control's full size, and the count line keeps clear of it.
class SearchSegmentTabletTest : public SearchTest, public ::testing::WithParamInterface<const char*> {
protected:
    UIUserInterfaceIdiom idiom() const override { return UIUserInterfaceIdiomPad; }
    const char* language() const override { return GetParam(); }
};

TEST_P(SearchSegmentTabletTest, TheSegmentTitlesReadWholeAtFullSize) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    inEachOrientation(screen, [&](bool) {
        const UISegmentedControl& segment = *screen.segmentSelector;
        ASSERT_EQ(segment.numberOfSegments(), 2);
        const double fullSize = segment.titleFontForSegmentAtIndex(-1)->pointSize();
        for (int i = 0; i < 2; ++i) {
            const std::string title = segment.titleForSegmentAtIndex(i);
            const UIFontPtr font = segment.titleFontForSegmentAtIndex(i);
            EXPECT_EQ(font->pointSize(), fullSize) << title << " is drawn smaller";
            EXPECT_LE(sizeWithFont(title, *font).width, segment.titleWidthForSegmentAtIndex(i)) << title << " is cut";
        }
        EXPECT_FALSE(CGRectIntersectsRect(screen_touches::displayRect(*screen.lblResultsTitle),
                                          screen_touches::displayRect(*screen.segmentSelector)));
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchSegmentTabletTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param) == "ar" ? "Arabic" : "English"; });

// Both lines of the count line show whole beside the segment control, in portrait and landscape,
// in either interface language: each fits the label's width on one line and the two its height.
TEST_F(SearchScreenTest, TheCountLineWithTheLimitNoteReadsWhole) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "forgiv*");
    inEachOrientation(screen, [&](bool) {
        for (const char* language : {"en", "ar"}) {
            defaults().setArray({Value(language)}, "AppleLanguages");
            LumenoSDKAppDelegate::ResetArabicCheck();
            screen.checkLandscape();
            settle();
            SCOPED_TRACE(language);
            const UILabel& title = *screen.lblResultsTitle;
            const std::vector<std::string> lines = str::split(title.text(), "\n");
            ASSERT_EQ(lines.size(), 2u) << title.text();
            EXPECT_EQ("\n" + lines[1], Language::get("\nToo many results: narrow with AND", ""));
            // both in the screen's view
            const CGRect shown = title.frame(), segment = screen.segmentSelector->frame();
            EXPECT_LE(CGRectGetMaxX(shown), CGRectGetMinX(segment));
            for (const std::string& line : lines)
                EXPECT_LE(sizeWithFont(line, *title.font()).width, shown.size.width) << line;
            EXPECT_LE(title.sizeThatFits(shown.size).height, shown.size.height);
            EXPECT_EQ(title.sizeThatFits(shown.size).height,
                      sizeWithFont(title.text(), *title.font(), CGSizeMake(shown.size.width, 1000)).height)
                << "the label keeps every line";
        }
    });
    backend.rotate(UIDeviceOrientationPortrait);
    settle();
    waitForSearch(screen);
    defaults().removeObjectForKey("AppleLanguages");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// The empty screen's first line, heading and switch, reads from the interface language's side:
// in Arabic the heading ends at the right edge and the switch stands at the left, never inked over.
TEST_F(SearchScreenTest, TheOperatorHeadingStartsAtTheLanguagesSideBesideTheSwitch) {
    struct Case {
        const char* language;
        const char* heading;
        bool fromTheRight;
    };
    const Case cases[] = {{"en", "You can use operators:", false}, {"ar", "يمكنك استخدام العوامل:", true}};
    struct BackToEnglish {
        ~BackToEnglish() {
            Language::setLanguage("en");
            LumenoSDKAppDelegate::ResetArabicCheck();
        }
    } backToEnglish;
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Language::setLanguage(c.language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        SearchViewController& screen = openSearch();
        ASSERT_EQ(screen.lblHintTop->text(), c.heading);
        UIView& heading = *screen.lblHintTop;
        UIView& segment = *screen.segmentSelector;
        const CGRect line = CGRectUnion(screen_touches::displayRect(heading), screen_touches::displayRect(segment));
        const double width = window->bounds().size.width;
        // The display columns of the line that a view inks, against the line without it.
        auto inked = [&](UIView& view) {
            const CGRect band = CGRectMake(0, line.origin.y, width, line.size.height);
            view.setHidden(true);
            const screen_pixels::Pixels without = screen_pixels::grab(backend, band);
            view.setHidden(false);
            const screen_pixels::Pixels with = screen_pixels::grab(backend, band);
            std::vector<bool> columns(static_cast<size_t>(width));
            for (size_t i = 0; i < with.size() && i < without.size(); ++i)
                if (screen_pixels::distance(with[i], without[i]) > 60) columns[i % columns.size()] = true;
            return columns;
        };
        const std::vector<bool> text = inked(heading), control = inked(segment);
        const int textFirst = label_ink::firstInk(text), textLast = label_ink::lastInk(text);
        const int controlFirst = label_ink::firstInk(control), controlLast = label_ink::lastInk(control);
        ASSERT_LT(textFirst, textLast);
        ASSERT_LT(controlFirst, controlLast);
        if (c.fromTheRight) {
            EXPECT_GT(textLast, width - 30);
            EXPECT_LT(controlLast, textFirst);
        } else {
            EXPECT_LT(textFirst, 30);
            EXPECT_LT(textLast, controlFirst);
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SearchScreenTest, TheSearchKeyOnTheShownTextRecordsWithoutSearchingAgain) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    const int started = screen.searchesStarted();
    ASSERT_TRUE(historyTexts().empty());
    screen.searchBarSearchButtonClicked(screen.txtSearchBar.get());
    settle(500);
    EXPECT_EQ(screen.searchesStarted(), started);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"Zechariah"});

    // The operator keys only append; the text change searches 0.2 s later.
    screen.txtSearchBar->setText("heaven");
    screen.keybarButtonPressed(screen.btnBarOR.get());
    screen.keybarButtonPressed(screen.btnBarQoute.get());
    screen.keybarButtonPressed(screen.btnBarAsterisk.get());
    screen.keybarButtonPressed(screen.btnBarMinus.get());
    EXPECT_EQ(screen.txtSearchBar->text(), "heaven OR \"*-");
}

}  // namespace

namespace {

TEST_F(SearchScreenTest, EditingDimsTheResultsAndRaisesTheOperatorKeysAboveTheKeyboard) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    const double tableHeight = screen.tblSearchResults->frame().size.height;
    const double viewHeight = screen.view()->bounds().size.height;
    ASSERT_TRUE(screen.txtSearchBar->becomeFirstResponder());
    settle();
    EXPECT_TRUE(screen.keyboardIsShowing());
    EXPECT_NEAR(screen.viewOpaqueLayer->alpha(), 0.2, 1e-6);
    EXPECT_TRUE(screen.viewOpaqueLayer->isUserInteractionEnabled());
    ASSERT_NE(screen.viewSearchBar->superview(), nullptr);
    const CGRect keys = screen.viewSearchBar->frame();
    EXPECT_LT(keys.origin.y, viewHeight);
    EXPECT_LT(screen.tblSearchResults->frame().size.height, tableHeight);
    // Editing drops the saved search and keeps the shown results in place.
    EXPECT_EQ(screen.useSavedSearchFromHistory(), nullptr);

    // A touch on the dimmed results ends the editing.
    backend.tap(screenCentre(*screen.viewOpaqueLayer, CGRectMake(0, 20, 320, 20)));
    settle();
    EXPECT_FALSE(screen.txtSearchBar->isFirstResponder());
    EXPECT_FALSE(screen.keyboardIsShowing());
    EXPECT_EQ(screen.viewOpaqueLayer->alpha(), 0);
    EXPECT_EQ(screen.tblSearchResults->frame().size.height, tableHeight);
    EXPECT_EQ(screen.viewSearchBar->frame().origin.y, viewHeight);
    EXPECT_TRUE(app->opened.empty());
}

// Turning the device with the keyboard up: the operator keys follow the keyboard to its new top
// through every turn, and the results end where the keyboard begins.
TEST_F(SearchScreenTest, TheOperatorKeysFollowTheKeyboardThroughEveryTurn) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    ASSERT_TRUE(screen.txtSearchBar->becomeFirstResponder());
    settle();
    for (UIDeviceOrientation turn : {UIDeviceOrientationLandscapeLeft, UIDeviceOrientationPortrait,
                                     UIDeviceOrientationLandscapeRight, UIDeviceOrientationLandscapeLeft,
                                     UIDeviceOrientationPortrait}) {
        backend.rotate(turn);
        settle();
        SCOPED_TRACE(turn);
        ASSERT_TRUE(screen.keyboardIsShowing());
        const UIKeyboardPanel* keyboard = UIKeyboard::shared().panel();
        ASSERT_NE(keyboard, nullptr);
        const CGRect keys = screen_touches::displayRect(*screen.viewSearchBar);
        const CGRect board = screen_touches::displayRect(*keyboard);
        const CGRect results = screen_touches::displayRect(*screen.tblSearchResults);
        EXPECT_NEAR(CGRectGetMaxY(keys), board.origin.y, 1) << "the keys sit on the keyboard";
        EXPECT_NEAR(keys.size.width, board.size.width, 1);
        EXPECT_NEAR(CGRectGetMaxY(results), board.origin.y, 1);
    }
}

// The last search, "Zechariah", was found in translation 3; another translation is current now.
void storeALastSearchFoundInAnotherTranslation() {
    defaults().setInteger(1, "FirstTimeInstall");
    defaults().setString("Zechariah", "LastSearchString");
    defaults().setInteger(3, "LastTranslationSearched");
    defaults().setInteger(5, "CurrentTranslationv22");
}

TEST_F(SearchScreenTest, TheLastSearchIsRestoredAndATranslationChangeSearchesAgain) {
    // The restored search keeps the translation it was found in.
    storeALastSearchFoundInAnotherTranslation();
    launch();
    SearchViewController& screen = openSearch();
    EXPECT_EQ(screen.txtSearchBar->text(), "Zechariah");
    EXPECT_EQ(screen.foundInTrans(), 3);
    EXPECT_EQ(chapters(screen), (std::vector<int>{3, 6, 19, 21}));

    // After a change of translation the screen searches the current one when next shown.
    NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    EXPECT_TRUE(screen.needsRefresh());
    const int started = screen.searchesStarted();
    screen.viewWillDisappear(false);
    screen.viewWillAppear(false);
    screen.viewDidAppear(false);
    waitForSearch(screen);
    EXPECT_EQ(screen.searchesStarted(), started + 1);
    EXPECT_EQ(screen.foundInTrans(), 5);
}

TEST_F(SearchScreenTest, TheSegmentSelectorShowsWhereHitsCameFromAndSearchesTheCurrentTranslation) {
    storeALastSearchFoundInAnotherTranslation();
    launch();
    SearchViewController& screen = openSearch();
    ASSERT_NE(screen.segmentSelector, nullptr);
    UISegmentedControl& segments = *screen.segmentSelector;
    EXPECT_EQ(segments.titleForSegmentAtIndex(0), "Quran");
    EXPECT_EQ(segments.titleForSegmentAtIndex(1), ChapterInfo::getTranslationNameForNumber(3));
    EXPECT_EQ(segments.selectedSegmentIndex(), 1);

    // A press searches again in the current translation, dropping the one restored.
    const int started = screen.searchesStarted();
    const CGRect quran = segments.convertRectToView(
        CGRectMake(0, 0, segments.bounds().size.width / 2, segments.bounds().size.height), nullptr);
    backend.tap(CGPointMake(CGRectGetMidX(quran), CGRectGetMidY(quran)));
    waitForSearch(screen);
    EXPECT_EQ(screen.searchesStarted(), started + 1);
    EXPECT_EQ(screen.foundInTrans(), 5);
    EXPECT_EQ(segments.titleForSegmentAtIndex(1), ChapterInfo::getTranslationNameForNumber(5));
    EXPECT_EQ(segments.selectedSegmentIndex(), 1);

    // Hits in the Quran's own text select the first segment.
    search(screen, "الرحمن");
    EXPECT_EQ(screen.foundInTrans(), 0);
    EXPECT_EQ(segments.selectedSegmentIndex(), 0);
}

// A search run again by a press on the segment control is kept in the history once its hits
// show, as any search the reader runs is.
TEST_F(SearchScreenTest, ASearchRunAgainByTheSegmentControlIsKeptInTheHistory) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    ASSERT_EQ(screen.foundInTrans(), 3);
    ASSERT_TRUE(historyTexts().empty());
    UISegmentedControl& segments = *screen.segmentSelector;
    backend.tap(screen_touches::displayCentre(
        segments, CGRectMake(0, 0, segments.bounds().size.width / 4, segments.bounds().size.height)));
    waitForSearch(screen);
    const auto kept = ChapterInfo::getSavedSearch(db());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->strSearchText(), "Zechariah");
    EXPECT_EQ(kept[0]->iTranslation(), 3);
    EXPECT_EQ(kept[0]->iHitCount(), 7);
}

}  // namespace

namespace {

// With the reader's notes in place of a translation, the second segment names them but the
// search never reads them: it is drawn disabled, and a tap on it searches nothing.
TEST_F(SearchScreenTest, TheNotesSegmentIsDrawnDisabledAndATapOnItDoesNothing) {
    defaults().setInteger(1000, "CurrentTranslationv22");
    SearchViewController& screen = launchIntoSearch();
    search(screen, "\u0627\u0644\u0631\u062D\u0645\u0646");
    ASSERT_EQ(screen.foundInTrans(), 0);
    UISegmentedControl& segments = *screen.segmentSelector;
    ASSERT_EQ(segments.titleForSegmentAtIndex(1), ChapterInfo::getTranslationNameForNumber(1000));
    const CGRect notes = screen_touches::displayRect(
        segments, CGRectMake(segments.bounds().size.width / 2, 0, segments.bounds().size.width / 2,
                             segments.bounds().size.height));
    // The segment as shown, against the same drawn enabled and drawn disabled.
    const screen_pixels::Pixels shown = screen_pixels::grab(backend, notes);
    const bool enabled = segments.isEnabledForSegmentAtIndex(1);
    segments.setEnabled(true, 1);
    const screen_pixels::Pixels asEnabled = screen_pixels::grab(backend, notes);
    segments.setEnabled(false, 1);
    const screen_pixels::Pixels asDisabled = screen_pixels::grab(backend, notes);
    segments.setEnabled(enabled, 1);
    backend.frame();
    ASSERT_GT(screen_pixels::differing(asEnabled, asDisabled), 0);
    EXPECT_EQ(screen_pixels::differing(shown, asDisabled), 0) << "the notes segment is drawn enabled";

    const int started = screen.searchesStarted();
    backend.tap(CGPointMake(CGRectGetMidX(notes), CGRectGetMidY(notes)));
    settle();
    waitForSearch(screen);
    EXPECT_EQ(screen.searchesStarted(), started);
    EXPECT_EQ(segments.selectedSegmentIndex(), 0);
    EXPECT_EQ(screen.foundInTrans(), 0);
    defaults().setInteger(3, "CurrentTranslationv22");
}

}  // namespace

namespace {

// The search screen with its second segment disabled.
class DisabledSegmentTest : public SearchTest {
protected:
    // A tap on the second segment's title searches nothing and selects nothing.
    void tapOnTheSecondSegmentSearchesNothing(SearchViewController& screen) {
        UISegmentedControl& segments = *screen.segmentSelector;
        const CGPoint inSecond = search_switch::inSecondSegment(segments);
        ASSERT_EQ(segments.segmentAt(segments.convertPointFromView(inSecond, nullptr)), 1);
        const int started = screen.searchesStarted();
        backend.tap(inSecond);
        settle();
        waitForSearch(screen);
        EXPECT_EQ(screen.searchesStarted(), started);
        EXPECT_EQ(segments.selectedSegmentIndex(), 0);
    }
};

// With "No Translation" the second segment names that choice, in the interface's language, drawn
// whole and disabled: a tap on its ink searches nothing.
class SearchNoTranslationSegmentTest : public DisabledSegmentTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* language() const override { return GetParam(); }
};

TEST_P(SearchNoTranslationSegmentTest, TheSecondSegmentNamesNoTranslationAndIsDisabled) {
    defaults().setInteger(0, "CurrentTranslationv22");
    SearchViewController& screen = launchIntoSearch();
    search(screen, "\u0627\u0644\u0631\u062D\u0645\u0646");
    ASSERT_EQ(screen.foundInTrans(), 0);
    UISegmentedControl& segments = *screen.segmentSelector;
    const std::string expected = Language::get("No Translation", "No Translation");
    const CGRect control = screen_touches::displayRect(segments);
    // The control as drawn, against the same drawn with the expected title, with the Quran
    // text's name ("Arabic") and with the segment enabled.
    const screen_pixels::Pixels shown = screen_pixels::grab(backend, control);
    const std::string title = segments.titleForSegmentAtIndex(1);
    const bool enabled = segments.isEnabledForSegmentAtIndex(1);
    auto drawn = [&](const std::string& text, bool on) {
        segments.setTitle(text, 1);
        segments.setEnabled(on, 1);
        return screen_pixels::grab(backend, control);
    };
    const screen_pixels::Pixels named = drawn(expected, false);
    const screen_pixels::Pixels arabic = drawn(ChapterInfo::getTranslationNameForNumber(0), false);
    const screen_pixels::Pixels asEnabled = drawn(expected, true);
    segments.setTitle(title, 1);
    segments.setEnabled(enabled, 1);
    backend.frame();
    ASSERT_GT(screen_pixels::differing(named, arabic), 0);
    ASSERT_GT(screen_pixels::differing(named, asEnabled), 0);
    EXPECT_EQ(screen_pixels::differing(shown, named), 0) << "the second segment reads \"" << title << "\"";
    EXPECT_LE(sizeWithFont(expected, *segments.titleFontForSegmentAtIndex(1)).width, segments.titleWidthForSegmentAtIndex(1))
        << "the title is cut";

    tapOnTheSecondSegmentSearchesNothing(screen);
    defaults().setInteger(3, "CurrentTranslationv22");
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchNoTranslationSegmentTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param) == "ar" ? "Arabic" : "English"; });

}  // namespace

namespace {

// A translation without text here cannot be searched: chosen while the search screen is covered,
// the second segment names it, drawn disabled as for the notes, and the word shown before, found
// nowhere in the Quran, ends with the Quran segment chosen and "No results found"; a tap on the
// second segment searches nothing.
class SearchTranslationWithoutTextSegmentTest : public DisabledSegmentTest,
                                                public ::testing::WithParamInterface<std::tuple<const char*, int>> {
protected:
    const char* language() const override { return std::get<0>(GetParam()); }
};

TEST_P(SearchTranslationWithoutTextSegmentTest, TheSecondSegmentIsDrawnDisabledAndATapOnItSearchesNothing) {
    const int translation = std::get<1>(GetParam());
    ASSERT_FALSE(ChapterInfo::hasTranslationText(content(), translation));
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    ASSERT_EQ(screen.foundInTrans(), 3);
    // The reader picks the translation while the search screen is covered, and comes back.
    screen.viewWillDisappear(false);
    defaults().setInteger(translation, "CurrentTranslationv22");
    NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    screen.viewWillAppear(false);
    screen.viewDidAppear(false);
    waitForSearch(screen);
    UISegmentedControl& segments = *screen.segmentSelector;
    EXPECT_EQ(segments.titleForSegmentAtIndex(1), ChapterInfo::getTranslationNameForNumber(translation));
    EXPECT_EQ(screen.lblResultsTitle->text(), Language::get("No results found", "No results found"));
    // The control as drawn, against the same with the Quran chosen and the second segment
    // disabled.
    EXPECT_TRUE(search_switch::drawnAs(backend, segments, ChapterInfo::getTranslationNameForNumber(translation), false, 0));

    tapOnTheSecondSegmentSearchesNothing(screen);
    defaults().setInteger(3, "CurrentTranslationv22");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndDirections, SearchTranslationWithoutTextSegmentTest,
                         ::testing::Combine(::testing::Values("en", "ar"), ::testing::Values(1, 16)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) == "ar" ? "Arabic" + std::to_string(std::get<1>(info.param))
                                                                                 : "English" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
