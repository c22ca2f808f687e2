// The reading screen: opening chapters, the row model, selection, the playing mark,
// chapter navigation, rotation, notes, bookmarks and the saved position.

#include "tests/Classes/Reading/ReadingFixture.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/SurahInfoCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIBarButtonItem.h"
#include "tests/support/MissingTranslations.h"
#include "tests/support/LabelInk.h"

namespace {

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// One opening case: the chapter, verse and translation passed to open, the verse expected
// selected, and the table's row count. With a translation each verse has two rows, plus one
// verse-0 row outside chapters 1 and 9: chapter 2 gives 2×286+1 = 573, chapter 9 gives 2×129 =
// 258.
struct OpenCase {
    const char* name;
    int surah, verse, translation;
    int selected;  // verse selected after opening
    int rows;
};

class OpenChapterTest : public ReadingTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenChapterTest, OpensAtTheVerseWithItsRows) {
    const OpenCase& c = GetParam();
    open(c.surah, c.verse, c.translation);
    // Chapter numbers outside 1–114 wrap, so 0 opens chapter 114 and 115 opens chapter 1.
    const int surah = c.surah < 1 ? 114 : c.surah > 114 ? 1 : c.surah;
    EXPECT_EQ(screen->iCurrentSurah(), surah);
    EXPECT_EQ(screen->selectedVerse(), c.selected);
    EXPECT_EQ(screen->tblVerses->numberOfRowsInSection(0), c.rows);
    EXPECT_EQ(screen->tblVerses->alpha(), 1);
    EXPECT_FALSE(screen->settingUpSurah());
    EXPECT_EQ(defaults().stringForKey("LastSurah"), std::to_string(surah));

    // The selected verse's row is on screen, at the top unless the table ends first.
    const CGRect rect = screen->tblVerses->rectForRowAtIndexPath(
        NSIndexPath::indexPathForRow(screen->verseToRow(c.selected), 0));
    const double offset = screen->tblVerses->contentOffset().y;
    const double maxOffset = screen->tblVerses->maximumContentOffset().y;
    // The expected offset is the row's top, capped at the table's maximum offset. For example, the
    // last verse of chapter 114 cannot reach the top, so the offset equals the maximum.
    EXPECT_NEAR(offset, std::min(rect.origin.y, maxOffset), 1);
    SurahVerseView* row = arabicRow(c.selected);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isSelected());

    const int count = ChapterInfo::getVersesFromNumber(surah);
    // Translation 0 shows Arabic rows only, so there is no text to compare.
    if (c.translation == 0) {
        EXPECT_TRUE(screen->translationArr().empty());
        return;
    }
    ASSERT_EQ(screen->translationArr().size(), static_cast<size_t>(count));
    if (c.selected >= 1) {
        // Translation 1000 shows notes instead of a translation, and these cases insert none, so
        // the row must be empty.
        const std::string expected =
            c.translation == 1000
                ? std::string()
                : ChapterInfo::getTranslationFor(app->dbConnectionStatic(), c.translation, surah, c.selected);
        EXPECT_EQ(screen->transHeightMeta().at(c.selected)->Translation(), expected);
        // The translation row sits one below the Arabic row; scrolling to it puts it on screen so
        // it has a view to inspect.
        screen->tblVerses->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(c.selected) + 1, 0),
                                                  UITableViewScrollPositionTop, false);
        SurahVerseView* text = translationRow(c.selected);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->ThisVerseType(), 1u);
        EXPECT_TRUE(text->isSelected());
        EXPECT_EQ(text->lblTranslation()->text(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, OpenChapterTest,
    ::testing::Values(OpenCase{"Fatiha3", 1, 3, 0, 3, 7}, OpenCase{"FatihaBeyondEnd", 1, 300, 3, 7, 14},
                      OpenCase{"ThroneVerse", 2, 255, 3, 255, 573}, OpenCase{"BaqaraVerse0", 2, 0, 0, 1, 287},
                      OpenCase{"BaqaraTop", 2, -1, 3, 0, 573}, OpenCase{"TawbaNegative", 9, -5, 3, 1, 258},
                      OpenCase{"NasNotes", 114, 4, 1000, 4, 13}, OpenCase{"NasLast", 114, 6, 3, 6, 13},
                      OpenCase{"Chapter0IsNas", 0, 2, 0, 2, 7}, OpenCase{"Chapter115IsFatiha", 115, 2, 0, 2, 7}),
    [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
    // isTranslation is 1 when the row holds a verse's translation and 0 when it holds the Arabic.
    int surah, translation, row, verse, isTranslation;
};

TEST_F(ReadingTest, RowModelMapsRowsAndVersesBothWays) {
    // In chapter 2 with a translation, row 0 is verse 0, then each verse takes two rows: row 1 is
    // verse 1's Arabic, row 2 its translation, and row 4 verse 2's translation. Chapter 1 has no
    // verse-0 row, so verse 7 is row 6 without a translation, or rows 12 and 13 with one.
    const RowCase cases[] = {
        {2, 3, 0, 0, 0},  {2, 3, 1, 1, 0},  {2, 3, 2, 1, 1},  {2, 3, 4, 2, 1},  {2, 0, 0, 0, 0},
        {2, 0, 286, 286, 0}, {1, 0, 6, 7, 0}, {1, 3, 12, 7, 0}, {1, 3, 13, 7, 1}, {9, 3, 0, 1, 0},
    };
    for (const RowCase& c : cases) {
        open(c.surah, 1, c.translation);
        SCOPED_TRACE(::testing::Message() << c.surah << " t" << c.translation << " row " << c.row);
        EXPECT_EQ(screen->rowToVerse(c.row), c.verse);
        EXPECT_EQ(screen->isTranslationRow(c.row), c.isTranslation != 0);
        // verseToRow gives the Arabic row, so the inverse is only checked for Arabic rows.
        if (!c.isTranslation) { EXPECT_EQ(screen->verseToRow(c.verse), c.row); }
    }
    open(2, 1, 3);
    // A negative verse maps to the first row.
    EXPECT_EQ(screen->verseToRow(-1), 0);
}

TEST_F(ReadingTest, NextAndPreviousChapterWrapAndStartOneSwitchAtATime) {
    open(114, 3, 3);
    screen->showNextSurahNow();
    // The second call arrives while the first switch is still running, so it must not turn past
    // chapter 1.
    screen->showNextSurahNow();  // ignored while the first switch runs
    EXPECT_TRUE(screen->isSwitchingSurah());
    backend.advance(300);
    EXPECT_EQ(screen->iCurrentSurah(), 1);
    EXPECT_FALSE(screen->isSwitchingSurah());
    EXPECT_EQ(screen->selectedVerse(), 1);  // a new chapter starts at its top
    // Chapter 1 with translation 3 has 2×7 = 14 rows and no verse-0 row.
    EXPECT_EQ(screen->tblVerses->numberOfRowsInSection(0), 14);

    screen->showPreviousSurahNow();
    backend.advance(300);
    EXPECT_EQ(screen->iCurrentSurah(), 114);
    // Going back from chapter 1 lands on chapter 114's verse-0 row, with the table scrolled to its
    // top.
    EXPECT_EQ(screen->selectedVerse(), 0);
    EXPECT_EQ(screen->tblVerses->contentOffset().y, 0);
}

TEST_F(ReadingTest, HighlightMovesTheSelectionAndScrollsToTheVerse) {
    open(2, 1, 3);
    screen->highlightVerse(6, true, false);
    backend.runUntilIdle();
    EXPECT_EQ(topVerse(), 6);
    ASSERT_NE(arabicRow(6), nullptr);
    ASSERT_NE(translationRow(6), nullptr);
    ASSERT_NE(arabicRow(7), nullptr);
    EXPECT_TRUE(arabicRow(6)->isSelected());
    EXPECT_TRUE(translationRow(6)->isSelected());
    EXPECT_EQ(backgroundOf(*translationRow(6)->viewBGVerse()).g, 235);
    EXPECT_EQ(defaults().integerForKey("CurrentlyShowingVerse"), 6);
    EXPECT_EQ(defaults().stringForKey("LastVerse"), "6");

    screen->highlightVerse(7, false);
    EXPECT_FALSE(arabicRow(6)->isSelected());
    EXPECT_FALSE(translationRow(6)->isSelected());
    EXPECT_TRUE(arabicRow(7)->isSelected());

    // Selecting the selected verse again without force changes nothing.
    arabicRow(7)->setIsSelected(false);
    screen->highlightVerse(7, false, false);
    EXPECT_FALSE(arabicRow(7)->isSelected());

    // Far away: the table scrolls to the verse.
    screen->highlightVerse(250, true, false);
    EXPECT_EQ(topVerse(), 250);
    ASSERT_NE(arabicRow(250), nullptr);
    EXPECT_TRUE(arabicRow(250)->isSelected());
}

TEST_F(ReadingTest, PlayingMarkFollowsTheRecitedVerse) {
    open(2, 6, 3);
    ASSERT_NE(arabicRow(6), nullptr);
    ASSERT_NE(translationRow(6), nullptr);
    ASSERT_NE(arabicRow(7), nullptr);
    screen->highlightForPlayingVerse(6, false);
    EXPECT_TRUE(arabicRow(6)->isPlaying());
    EXPECT_TRUE(translationRow(6)->isPlaying());
    EXPECT_EQ(backgroundOf(*arabicRow(6)->viewBGVerse()).r, 223);
    screen->highlightForPlayingVerse(7, false);
    EXPECT_FALSE(arabicRow(6)->isPlaying());
    EXPECT_TRUE(arabicRow(7)->isPlaying());
    screen->highlightForPlayingVerse(7, true);
    // With the second argument true the mark leaves the row, yet the screen still records verse 7
    // as playing.
    EXPECT_FALSE(arabicRow(7)->isPlaying());
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 7);
}

TEST_F(ReadingTest, RowOffsetsMatchTheTableWithoutATranslation) {
    // Font size 2 adds 16 points to every Arabic row without a translation; the offsets use
    // the same heights as the table, so verse 100 is found where the table put it.
    open(2, 100, 0);
    // Checked at the first, a middle, the opened and the last verse, so any height mismatch adds
    // up to a visible difference.
    for (int verse : {1, 50, 100, 286}) {
        const int row = screen->verseToRow(verse);
        EXPECT_EQ(screen->getTopOffsetForRow(row),
                  static_cast<int>(screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).origin.y))
            << verse;
    }
    // The first row always starts at offset 0.
    EXPECT_EQ(screen->getTopOffsetForRow(0), 0);
}

TEST_F(ReadingTest, RotationKeepsTheTopVerse) {
    for (int translation : {0, 3}) {
        // Each pass starts from a portrait status bar, whatever the pass before left.
        UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientationPortrait);
        open(2, 100, translation);
        ASSERT_EQ(topVerse(), 100);
        const double portraitWidth = screen->tblVerses->bounds().size.width;
        backend.rotate(UIDeviceOrientationLandscapeLeft);
        backend.advance(500);
        // The turn must really widen the table, or the top-verse checks would prove nothing.
        EXPECT_GT(screen->tblVerses->bounds().size.width, portraitWidth);
        EXPECT_TRUE(screen->IsInLandscape());
        EXPECT_EQ(topVerse(), 100) << "translation " << translation;
        backend.rotate(UIDeviceOrientationPortrait);
        backend.advance(500);
        EXPECT_EQ(topVerse(), 100) << "translation " << translation;
        EXPECT_FALSE(screen->IsInLandscape());
    }
    // Upside down keeps the current layout.
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortraitUpsideDown));
}

TEST_F(ReadingTest, MissingTranslationTableIsSaidInEveryRow) {
    LogCapture log;
    open(2, 3, 1);  // a catalogue number the content database has no text for
    // The row count matches an ordinary translation: every verse keeps its translation row, and
    // that row carries the notice.
    EXPECT_EQ(screen->tblVerses->numberOfRowsInSection(0), 573);
    EXPECT_EQ(screen->translationArr().size(), 286u);
    ASSERT_NE(translationRow(3), nullptr);
    EXPECT_EQ(translationRow(3)->lblTranslation()->text(), "This translation is not available");
    // A translation without open text is an ordinary sight: said plainly, not as an error.
    EXPECT_TRUE(log.contains("translation 1 has no text for chapter 2"));
    EXPECT_FALSE(log.contains("Error"));
    EXPECT_EQ(topVerse(), 3);
}

// The rows' notice of a translation without text is written in the interface's language and
// starts from its side, whatever way the translation would read: left to right (1) or right to
// left (16).
TEST_F(ReadingTest, TheNoticeOfAMissingTranslationStartsFromTheInterfaceLanguagesSide) {
    // The helper calls this once for each interface language, with a translation number that has
    // no text.
    inEachLanguageWithoutText(app->dbConnectionStatic(), [&](const std::string& language, int translation) {
        open(2, 3, translation);
        ASSERT_NE(translationRow(3), nullptr);
        UILabel& text = *translationRow(3)->lblTranslation();
        EXPECT_EQ(text.text(), translationNotAvailableIn(language));
        // A frame is drawn first, so the ink is measured on the label as shown.
        backend.frame();
        EXPECT_EQ(label_ink::inkStart(backend, text, 5), language == "ar" ? label_ink::InkStart::right : label_ink::InkStart::left);
    });
}

// The interface's language changed while another screen covers the reading screen, as the
// settings page does it: back in sight, the rows' notice is in the new language, from its side.
TEST_F(ReadingTest, TheNoticeFollowsALanguageChangeMadeWhileTheScreenIsCovered) {
    ScopedInterfaceLanguage language;
    open(2, 3, 1);
    // A plain controller as the window's root covers the reading screen.
    window->setRootViewController(std::make_shared<UIViewController>());
    backend.advance(300);
    backend.runUntilIdle();
    language.use("ar");
    // The warning arrives while the screen is covered; back on display, the rows must still be
    // rebuilt in the new language.
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidReceiveMemoryWarningNotification);
    window->setRootViewController(screen);
    backend.advance(300);
    backend.runUntilIdle();
    ASSERT_NE(translationRow(3), nullptr);
    UILabel& text = *translationRow(3)->lblTranslation();
    EXPECT_EQ(text.text(), translationNotAvailableIn("ar"));
    EXPECT_EQ(label_ink::inkStart(backend, text, 5), label_ink::InkStart::right);
}

TEST_F(ReadingTest, NotesShowInPlaceOfATranslation) {
    // The bookmark and its note go into the user database before opening, so the notes mode (1000)
    // finds them.
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 114, 2, false, 0, "Remember this"));
    ASSERT_TRUE(ChapterInfo::insertBookmarkNote(app->dbConnection(), 114, 2, "Remember this"));
    open(114, 1, 1000);
    ASSERT_EQ(screen->translationArr().size(), 6u);
    EXPECT_EQ(translationRow(2)->lblTranslation()->text(), "Remember this");
    EXPECT_EQ(screen->heightForVerseRow(screen->verseToRow(3) + 1), 1);  // an empty note
    EXPECT_GT(screen->heightForVerseRow(screen->verseToRow(2) + 1), 15);
    EXPECT_TRUE(arabicRow(2)->isBookmarked());
    EXPECT_FALSE(arabicRow(2)->imgBookmarkedNote()->isHidden());

    // Editing the note updates its row.
    ASSERT_TRUE(ChapterInfo::insertBookmarkNote(app->dbConnection(), 114, 2, "Changed"));
    // The note changed behind the screen; this call refreshes the verse's row from the database.
    screen->updateBookmarkForVerse(2, 114);
    backend.runUntilIdle();
    EXPECT_EQ(translationRow(2)->lblTranslation()->text(), "Changed");
}

TEST_F(ReadingTest, BookmarkToggleUpdatesTheBadgeAndStoresNoGroupAsZero) {
    open(2, 1, 0);
    int posted = 0;
    NSNotificationCenter::defaultCenter().addObserver(&posted, "BookmarkDidChange", [&posted] { ++posted; });
    // Verse 0 toggles no bookmark and posts nothing.
    screen->addOrRemoveBookmarkForVerse(0);
    EXPECT_EQ(posted, 0);
    screen->addOrRemoveBookmarkForVerse(5);
    // The badge shows the bookmark count; removing the last bookmark clears it rather than showing
    // "0".
    EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("1"));
    EXPECT_TRUE(screen->isVerseBookmarked(5));
    // The bookmark is stored under group 0, since no group was asked for.
    EXPECT_EQ(ChapterInfo::getAllBookmarks(app->dbConnection(), 2, 0).size(), 1u);
    screen->addOrRemoveBookmarkForVerse(5);
    EXPECT_FALSE(screen->tabBarItem()->badgeValue().has_value());
    // Two posts: one for the add and one for the remove.
    EXPECT_EQ(posted, 2);
    NSNotificationCenter::defaultCenter().removeObserver(&posted);
}

TEST_F(ReadingTest, LeavingSavesThePositionAndChangesMarkTheScreenForReload) {
    open(1, 1, 0);
    screen->highlightVerse(3, false);
    // Leaving the screen writes the chapter and verse under both pairs of keys.
    screen->viewWillDisappear(false);
    EXPECT_EQ(defaults().stringForKey("LastSurah"), "1");
    EXPECT_EQ(defaults().stringForKey("LastVerse"), "3");
    EXPECT_EQ(defaults().integerForKey("CurrentlyShowingVerse"), 3);
    EXPECT_EQ(defaults().integerForKey("LastSurahShowing"), 1);

    defaults().setInteger(3, "CurrentTranslationv22");
    NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    // The change marks the screen for reload and updates the button at once; the rows change only
    // on the next display.
    EXPECT_TRUE(screen->RequiresReload());
    EXPECT_EQ(screen->iCurrentTranslation(), 3);
    EXPECT_EQ(screen->btnTranslation->titleForState(UIControlStateNormal), ChapterInfo::getTranslationNameForNumber(3));
    screen->viewDidAppear(false);
    backend.advance(200);
    // After the reload, chapter 1 with translation 3 has 14 rows and verse 3 is still selected.
    EXPECT_EQ(screen->tblVerses->numberOfRowsInSection(0), 14);
    EXPECT_EQ(screen->selectedVerse(), 3);
}

TEST_F(ReadingTest, ChapterInformationPanelListsTheChapter) {
    open(2, 1, 0);
    EXPECT_EQ(screen->isShowingSurahInfo(), false);
    screen->surahNameButtonPressed();
    backend.advance(400);
    EXPECT_EQ(screen->viewSurahInfoHUD->alpha(), 1);
    const int rows = screen->tblSurahInfo->numberOfRowsInSection(0);
    // The panel has 7 rows when the chapter has an alternate name and 5 otherwise; the verse count
    // is then at row 4 or 2.
    EXPECT_EQ(rows, ChapterInfo::getAltNameFromNumber(2).empty() ? 5 : 7);
    auto* first = dynamic_cast<SurahInfoCell*>(screen->tblSurahInfo->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lblRightLabel()->text(), "2 " + ChapterInfo::getNameFromNumber(2));
    auto* count = dynamic_cast<SurahInfoCell*>(
        screen->tblSurahInfo->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(rows == 7 ? 4 : 2, 0)));
    ASSERT_NE(count, nullptr);
    // rfind from position 0 returning 0 means the text starts with "286 ".
    EXPECT_EQ(count->lblRightLabel()->text().rfind("286 ", 0), 0u);
    screen->surahNameButtonPressed();
    backend.advance(400);
    EXPECT_EQ(screen->viewSurahInfoHUD->alpha(), 0);
}

}  // namespace

namespace {

TEST_F(ReadingTest, ObservedNotificationsReachTheirHandlers) {
    open(2, 1, 0);
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // Starting a download disables play and the reciter picker; finishing enables both again.
    center.postNotificationName("WillBeginDownloadingAudio");
    EXPECT_FALSE(screen->btnPlay->isEnabled());
    EXPECT_FALSE(screen->btnReciter->isEnabled());
    center.postNotificationName("DidFinishDownloadingAudio");
    EXPECT_TRUE(screen->btnPlay->isEnabled());
    EXPECT_TRUE(screen->btnReciter->isEnabled());

    defaults().setInteger(3, "CurrentReciterv22");
    center.postNotificationName("ReciterDidChange");
    EXPECT_EQ(screen->btnReciter->titleForState(UIControlStateNormal),
              ChapterInfo::getReciterShortNameFromNumber(screen->currentReciter()));
    // The stored code is resolved for chapter 2, so the screen may show a reciter other than 3.
    EXPECT_EQ(screen->currentReciter(), ChapterInfo::getResolvedReciterCode(app->dbConnection(), 3, 2));

    // Written straight into the database, the bookmark stays unseen until BookmarkDidChange is
    // posted.
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 4, false, 1, ""));
    EXPECT_FALSE(screen->isVerseBookmarked(4));
    center.postNotificationName("BookmarkDidChange");
    EXPECT_TRUE(screen->isVerseBookmarked(4));

    // Covered, the full reload waits for the next display (on display it is made at once).
    screen->viewWillDisappear(false);
    for (const char* name : {"ArabicFontChanged", "SurahDidChangeFromIndex"}) {
        // The flag is cleared before each post, so a true value can only come from the
        // notification.
        screen->setRequiresReload(false);
        center.postNotificationName(name);
        EXPECT_TRUE(screen->RequiresReload()) << name;
    }

    // After the view unloads nothing reaches the screen.
    screen->viewDidUnload();
    center.postNotificationName("WillBeginDownloadingAudio");
    EXPECT_TRUE(screen->btnPlay->isEnabled());
}

TEST_F(ReadingTest, DeviceMaySleepAfterThreeMinutesWithoutSelection) {
    open(2, 1, 0);
    EXPECT_FALSE(LumenoSDKAppDelegate::isSleepEnabled());  // held while the screen shows
    // Time runs on the virtual clock: after 179 s the screen still holds off sleep.
    RunLoop::main().advance(179 * 1000);
    EXPECT_FALSE(LumenoSDKAppDelegate::isSleepEnabled());
    RunLoop::main().advance(32 * 1000);  // the first check 180 s after the last selection
    EXPECT_TRUE(LumenoSDKAppDelegate::isSleepEnabled());
    // A new selection restarts the count, so 30 s later sleep is held again.
    screen->highlightVerse(5, false);
    RunLoop::main().advance(30 * 1000);
    EXPECT_FALSE(LumenoSDKAppDelegate::isSleepEnabled());
    screen->viewWillDisappear(false);
    // Leaving the screen gives the hold up at once.
    EXPECT_TRUE(LumenoSDKAppDelegate::isSleepEnabled());
}

}  // namespace
