// The verse options panel: opening on a long press, bookmarks with and without the group
// question, notes, copying and sending, each dialog acting on the verse it was raised for.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Core/PendingUserWrites.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopQuestions.h"
#include "platform/services/Outbox.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/Compositor.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/HeldDesktopReader.h"
#include "tests/support/MissingTranslations.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Reads the whole file byte for byte into a string by streaming its buffer. Binary mode keeps line
// endings as written, so the mail headers checked later are seen unchanged.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists only the files directly inside the folder whose extension matches, with the dot included
// (".eml", not "eml"). A folder that does not exist gives an empty list, so directory_iterator is
// never asked to open it.
std::vector<std::string> filesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == extension) out.push_back(e.path().string());
    return out;
}

// The pressed verse becomes the panel's verse and the screen's current verse, and Done closes both
// the panel and the dial.
TEST_F(PanelTest, LongPressOpensThePanelOnThatVerseAndDoneClosesIt) {
    open(2, 1, 3);
    pressVerse(3);
    ASSERT_TRUE(hud().showingDialControl());
    // The pressed row is moved to the top of the display.
    EXPECT_EQ(topVerse(), 3);
    EXPECT_TRUE(screen->showingDialControl());
    EXPECT_EQ(screen->iCurrentVerse(), 3);
    ASSERT_TRUE(hud().mouseLocation().has_value());
    // The panel remembers the table row it was raised from, and that row must be the one the
    // screen maps verse 3 to.
    EXPECT_EQ(hud().mouseLocation()->row, screen->verseToRow(3));
    // A fresh panel opens on its first page, with Bookmark offered because 2:3 is not stored,
    // Matches disabled, and the empty-note placeholder showing.
    EXPECT_EQ(hud().currentHUDPage(), 0);
    EXPECT_EQ(hud().btnHUDBookmark->titleForState(UIControlStateNormal), "Bookmark");
    EXPECT_FALSE(hud().btnHUDMatches->isEnabled());
    EXPECT_FALSE(hud().viewEmptyNotesPlaceholder->isHidden());
    // Page 1 shows the verse in the panel's own translation.
    EXPECT_EQ(hud().txtHUDTranslation->text(),
              ChapterInfo::getTranslationFor(app->dbConnectionStatic(),
                                             int(NSUserDefaults::standardUserDefaults().integerForKey("HUDTranslation")), 2, 3));
    // A second long press while open does not reopen it elsewhere.
    hud().showDialControlForVerseCell(nullptr, screen->tblVerses.get(), 4, 2);
    // The call above asks for verse 4, yet the current verse stays 3, so an open panel ignores
    // further presses.
    EXPECT_EQ(screen->iCurrentVerse(), 3);

    // Done is the panel's cancel button; its touch-up action closes it. The 500 ms advance lets
    // the closing animation finish, and runUntilIdle drains the work it queued before the checks.
    hud().btnHUDCancel->sendActionsForControlEvents(UIControlEventTouchUpInside);
    backend.advance(500);
    backend.runUntilIdle();
    EXPECT_FALSE(hud().showingDialControl());
    EXPECT_FALSE(screen->showingDialControl());
    EXPECT_TRUE(hud().viewAyahDial->isHidden());
}

// Covers all three outcomes of Bookmark: through the group sheet, at once under the stored
// setting, and cancelled in the sheet.
TEST_F(PanelTest, BookmarkAsksForAGroupUnlessTheSettingSaysNotTo) {
    open(2, 1, 3);
    int posted = 0;
    // The lambda captures posted by reference, so the observer is removed at the end of the test,
    // before posted goes out of scope.
    NSNotificationCenter::defaultCenter().addObserver(this, "BookmarkDidChange", [&] { ++posted; });

    // Never stored: ask. "Memorizing" is group 2.
    pressVerse(3);
    press(hud().btnHUDBookmark);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->tag(), SurahOptionsHUD::kBookmarkGroupSheet);
    // Five buttons with Cancel last at index 4 means four groups are offered. The panel stays open
    // while the sheet waits.
    EXPECT_EQ(sheet()->numberOfButtons(), 5);
    EXPECT_EQ(sheet()->cancelButtonIndex(), 4);
    EXPECT_TRUE(hud().showingDialControl());
    // The second button is the group the comment above calls Memorizing, and it is stored as group
    // 2. Answering closes the panel, posts one BookmarkDidChange, and puts the count of bookmarks
    // in the tab badge.
    answer(1);
    ASSERT_NE(bookmarkOf(2, 3), nullptr);
    EXPECT_EQ(bookmarkOf(2, 3)->BookmarkGroup(), 2);
    EXPECT_FALSE(hud().showingDialControl());
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("1"));

    // Stored YES: bookmarked at once, without a group (stored as group 0).
    NSUserDefaults::standardUserDefaults().setBool(true, "AskForBookmarkGroup");
    pressVerse(4);
    press(hud().btnHUDBookmark);
    ASSERT_NE(bookmarkOf(2, 4), nullptr);
    EXPECT_EQ(bookmarkOf(2, 4)->BookmarkGroup(), 0);
    EXPECT_FALSE(hud().showingDialControl());
    // The badge now counts both stored bookmarks.
    EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("2"));

    // Cancel in the group sheet bookmarks nothing.
    NSUserDefaults::standardUserDefaults().setBool(false, "AskForBookmarkGroup");
    pressVerse(5);
    press(hud().btnHUDBookmark);
    // Cancel stores nothing and leaves the panel open on verse 5.
    answer(sheet()->cancelButtonIndex());
    EXPECT_EQ(bookmarkOf(2, 5), nullptr);
    EXPECT_TRUE(hud().showingDialControl());
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Two bookmarks in group 1 are stored first; only 2:3 has a note, which is why removing it asks
// for confirmation.
TEST_F(PanelTest, UnbookmarkingANotedVerseConfirmsAndRemovesTheVerseItWasAskedFor) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 3, false, 1, std::string("keep in mind")));
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 4, false, 1, std::string("")));
    open(2, 1, 3);
    EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("2"));
    pressVerse(3);
    EXPECT_EQ(hud().btnHUDBookmark->titleForState(UIControlStateNormal), "Unbookmark");
    EXPECT_TRUE(hud().viewEmptyNotesPlaceholder->isHidden());
    EXPECT_EQ(hud().txtHUDNotesPreview->textView()->text(), "keep in mind");
    // Because 2:3 has a note, Unbookmark raises the delete alert rather than removing it at once.
    press(hud().btnHUDBookmark);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), SurahOptionsHUD::kDeleteBookmarkAlert);
    EXPECT_TRUE(hud().showingDialControl());

    // Playback moves the highlight (and the panel) on before the answer comes.
    screen->highlightForPlayingVerse(4, false);
    screen->highlightVerse(4, false);
    EXPECT_EQ(hud().mouseLocation()->row, screen->verseToRow(4));
    EXPECT_FALSE(hud().viewEmptyNotesPlaceholder->isHidden());  // verse 4 has no note
    EXPECT_EQ(screen->iCurrentVerse(), 4);
    // Confirming must delete 2:3, the verse the alert was raised for, and not verse 4 where the
    // panel now sits. The note goes with the bookmark, and the badge drops from 2 to 1.
    answer(1);
    EXPECT_EQ(bookmarkOf(2, 3), nullptr);
    EXPECT_NE(bookmarkOf(2, 4), nullptr);
    EXPECT_FALSE(ChapterInfo::hasBookmarkNote(app->dbConnection(), 2, 3));
    EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("1"));
    EXPECT_FALSE(hud().showingDialControl());
}

// Without a note there is nothing to confirm: no dialog appears, the row goes at once, and the
// badge has no value at all rather than "0".
TEST_F(PanelTest, UnbookmarkingTheLastBookmarkWithoutANoteClearsTheBadgeAtOnce) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 3, false, 0, std::string("")));
    open(2, 1, 0);
    pressVerse(3);
    press(hud().btnHUDBookmark);
    EXPECT_EQ(hud().lastDialog(), nullptr);
    EXPECT_EQ(bookmarkOf(2, 3), nullptr);
    EXPECT_FALSE(screen->tabBarItem()->badgeValue().has_value());
}

// Both ways of bookmarking are run against a store that refuses writes; each pass must end with an
// alert and no trace of a bookmark.
TEST_F(PanelTest, ABookmarkTheStoreRefusesIsAnAlertNotABookmark) {
    enum class Way { AtOnce, FromGroupSheet };
    for (Way way : {Way::AtOnce, Way::FromGroupSheet}) {
        SCOPED_TRACE(static_cast<int>(way));
        open(2, 1, 3);
        // True bookmarks at once; false goes through the group sheet, where answer(0) below picks
        // the first group.
        NSUserDefaults::standardUserDefaults().setBool(way == Way::AtOnce, "AskForBookmarkGroup");
        pressVerse(3);
        // query_only makes SQLite reject every write on this connection, so the insert fails while
        // reads still work.
        ASSERT_EQ(sqlite3_exec(userDb(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        press(hud().btnHUDBookmark);
        if (way == Way::FromGroupSheet) answer(0);
        backend.runUntilIdle();
        auto* shown = dynamic_cast<UIAlertView*>(UIApplication::sharedApplication().modalBlocker());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title(), "Bookmark Not Saved");
        // The alert's message carries the store's reason for the failure, which here mentions
        // read-only.
        EXPECT_NE(shown->message().find("read-only"), std::string::npos) << shown->message();
        // The screen, the Arabic row and the badge must all show no bookmark, so nothing was shown
        // optimistically and left behind.
        EXPECT_FALSE(screen->isVerseBookmarked(3));
        EXPECT_FALSE(arabicRow(3)->isBookmarked());
        EXPECT_FALSE(screen->tabBarItem()->badgeValue().has_value());
        shown->dismissWithClickedButtonIndex(0, false);
        backend.runUntilIdle();
        // Writing is turned back on before the store is read, so the second pass starts with a
        // writable database.
        ASSERT_EQ(sqlite3_exec(userDb(), "PRAGMA query_only = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(bookmarkOf(2, 3), nullptr);
        // The panel is closed and its animation run out so the next pass opens cleanly.
        hud().hideDialControl();
        backend.advance(500);
        backend.runUntilIdle();
    }
}

// Another connection holds the user database's lock. The tap must show the bookmark at once and
// write it once the lock is released, or show an alert if the wait outlasts
// PendingUserWrites::kDeadlineSeconds.
TEST_F(PanelTest, ABookmarkTappedWhileAnotherProgramHoldsTheDatabaseShowsAtOnceAndIsStoredWhenItLetsGo) {
    struct Case {
        const char* name;
        double heldSeconds;  // how long the other program keeps its lock after the tap
        bool stored;
    };
    // Five seconds falls inside the deadline. The second case holds one second past it, so the
    // write must give up.
    const Case cases[] = {
        {"lets go in time", 5, true},
        {"holds past the deadline", PendingUserWrites::kDeadlineSeconds + 1, false},
    };
    const std::string file = str::appendPathComponent(Paths::documents(), "lumenodyn.db");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(2, 1, 3);
        NSUserDefaults::standardUserDefaults().setBool(true, "AskForBookmarkGroup");
        pressVerse(3);
        // While this object lives it holds the file. The check confirms the lock is really taken
        // before the tap.
        auto other = std::make_unique<HeldDatabase>(file);
        ASSERT_TRUE(other->holding());
        // The tap goes through the backend at the button's centre on the display, so it follows
        // the real touch path.
        backend.tap(screen_touches::displayCentre(*hud().btnHUDBookmark));
        // At once: shown as bookmarked, no alert, the panel closed; the file has no bookmark yet.
        EXPECT_EQ(UIApplication::sharedApplication().modalBlocker(), nullptr);
        EXPECT_FALSE(hud().showingDialControl());
        EXPECT_TRUE(screen->isVerseBookmarked(3));
        EXPECT_TRUE(arabicRow(3)->isBookmarked());
        EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("1"));
        // The file has no row yet; what the screen shows comes from the pending write alone.
        EXPECT_EQ(bookmarkOf(2, 3), nullptr);
        // The window keeps drawing and the bookmark keeps showing while the lock is held.
        for (double t = 0; t < c.heldSeconds; t += 0.5) {
            backend.advance(500);
            if (c.stored) {
                EXPECT_TRUE(arabicRow(3)->isBookmarked());
            }
        }
        // Dropping the holder releases the lock. The one-second advance gives the pending write
        // its chance to go through.
        other.reset();
        backend.advance(1000);
        backend.runUntilIdle();
        if (c.stored) {
            EXPECT_EQ(UIApplication::sharedApplication().modalBlocker(), nullptr);
            EXPECT_NE(bookmarkOf(2, 3), nullptr);
            EXPECT_TRUE(arabicRow(3)->isBookmarked());
            EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("1"));
            // Clears the stored bookmark directly and tells the screen, so the next case starts
            // with no bookmark.
            ASSERT_TRUE(ChapterInfo::deleteBookmark(userDb(), 2, 3, false));
            screen->bookmarkDidChange();
        } else {
            // Past the deadline the alert names the file that another program is using.
            auto* shown = dynamic_cast<UIAlertView*>(UIApplication::sharedApplication().modalBlocker());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->title(), "Bookmark Not Saved");
            EXPECT_NE(shown->message().find("Another program is using \"" + file + "\""), std::string::npos)
                << shown->message();
            // Told, the screen shows what the file holds again.
            EXPECT_EQ(bookmarkOf(2, 3), nullptr);
            // After the alert the screen, the row and the badge fall back to what the file holds,
            // which is nothing.
            EXPECT_FALSE(screen->isVerseBookmarked(3));
            EXPECT_FALSE(arabicRow(3)->isBookmarked());
            EXPECT_FALSE(screen->tabBarItem()->badgeValue().has_value());
            shown->dismissWithClickedButtonIndex(0, false);
            backend.runUntilIdle();
        }
    }
}

// A note on an unbookmarked verse creates its bookmark (group 0) only when saved. The note then
// shows in the panel's preview and as the translation text under translation 1000.
TEST_F(PanelTest, NoteIsWrittenSavedAndShownInThePanelAndAsTheNotesTranslation) {
    open(2, 1, 3);
    pressVerse(3);
    press(hud().btnHUDNote);
    // Not bookmarked before: the editor opens; the bookmark comes with the saved note.
    EXPECT_EQ(bookmarkOf(2, 3), nullptr);
    EXPECT_FALSE(hud().showingDialControl());
    // The editor is presented modally on the screen, and the panel is closed. The 500 ms advance
    // finishes the presentation before its fields are read.
    auto* editor = dynamic_cast<AddBookmarkNote*>(screen->modalViewController());
    ASSERT_NE(editor, nullptr);
    backend.advance(500);
    backend.runUntilIdle();
    EXPECT_EQ(editor->surah(), 2);
    EXPECT_EQ(editor->verse(), 3);
    // A new note opens with the keyboard up.
    EXPECT_TRUE(editor->txtView->textView()->isFirstResponder());
    editor->txtView->textView()->insertText("Patience & prayer");
    int posted = 0;
    NSNotificationCenter::defaultCenter().addObserver(this, "BookmarkDidChange", [&] { ++posted; });
    // Done saves the note. The 800 ms advance covers the dismissal, after which exactly one
    // BookmarkDidChange has been posted.
    editor->donePressed();
    backend.advance(800);
    backend.runUntilIdle();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(screen->modalViewController(), nullptr);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(app->dbConnection(), 2, 3), "Patience & prayer");
    ASSERT_NE(bookmarkOf(2, 3), nullptr);
    EXPECT_EQ(bookmarkOf(2, 3)->BookmarkGroup(), 0);
    EXPECT_EQ(screen->tabBarItem()->badgeValue(), std::optional<std::string>("1"));

    pressVerse(3);
    EXPECT_FALSE(hud().txtHUDNotesPreview->isHidden());
    EXPECT_EQ(hud().txtHUDNotesPreview->textView()->text(), "Patience & prayer");
    hud().hideDialControl();

    // Reopened under translation 1000, the translation text the screen gives back is the saved
    // note itself.
    open(2, 3, 1000);
    EXPECT_EQ(screen->getTranslationForSurah(2, 2), "Patience & prayer");
}

// When the store refuses the save, the editor stays open with the text, and neither a failed save
// nor a later delete leaves an empty bookmark row.
TEST_F(PanelTest, ANoteTheStoreRefusesLeavesNoEmptyBookmarkBehind) {
    open(2, 1, 3);
    pressVerse(3);
    press(hud().btnHUDNote);
    auto* editor = dynamic_cast<AddBookmarkNote*>(screen->modalViewController());
    ASSERT_NE(editor, nullptr);
    backend.advance(500);
    backend.runUntilIdle();
    // Nothing is written while the note is being typed.
    EXPECT_EQ(bookmarkOf(2, 3), nullptr);
    editor->txtView->textView()->insertText("Patience");
    // From here every write on the user connection fails, so Done cannot store the note.
    ASSERT_EQ(sqlite3_exec(userDb(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    editor->donePressed();
    backend.runUntilIdle();
    auto* shown = dynamic_cast<UIAlertView*>(UIApplication::sharedApplication().modalBlocker());
    ASSERT_NE(shown, nullptr);
    // The refusal surfaces as a "Note Not Saved" alert, and dismissing it keeps the editor up.
    EXPECT_EQ(shown->title(), "Note Not Saved");
    shown->dismissWithClickedButtonIndex(0, false);
    backend.runUntilIdle();
    // Writes are allowed again before the checks, so the absence of a bookmark shows that nothing
    // was written, not that the write was blocked.
    ASSERT_EQ(sqlite3_exec(userDb(), "PRAGMA query_only = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(bookmarkOf(2, 3), nullptr);
    EXPECT_FALSE(arabicRow(3)->isBookmarked());
    EXPECT_FALSE(screen->tabBarItem()->badgeValue().has_value());
    // The note is still in the editor; deleting it leaves nothing behind either.
    EXPECT_EQ(screen->modalViewController(), editor);
    // Delete asks for confirmation; button 1 confirms. The editor then closes without storing
    // anything.
    editor->deletePressed();
    editor->lastAlert()->clickButtonAtIndex(1);
    backend.advance(800);
    backend.runUntilIdle();
    EXPECT_EQ(screen->modalViewController(), nullptr);
    EXPECT_EQ(bookmarkOf(2, 3), nullptr);
}

// Each case opens the copy sheet under a translation and picks one button; the pasteboard must
// then hold exactly that choice's text.
TEST_F(PanelTest, CopyPutsTheChosenTextOnTheClipboard) {
    struct Case {
        int translation;
        int index;
        std::string expected;  // "A" Arabic, "T" translation, "AT" both, else literal
    };
    // A web site is set so the online link is offered. Its form is site +
    // "chapter_display-chapter-<surah>-translator-<code>.htm#<verse>", where the code comes from
    // getWebsiteTransCodeFrom for the translation.
    NSUserDefaults::standardUserDefaults().setString("http://127.0.0.1:9/site/", "AyahWebSiteURL");
    const int web = ChapterInfo::getWebsiteTransCodeFrom(3);
    const Case cases[] = {
        {0, 0, "A"},
        {0, 1, "lumeno://2:3"},
        {0, 2, "http://127.0.0.1:9/site/chapter_display-chapter-2-translator-" + std::to_string(ChapterInfo::getWebsiteTransCodeFrom(0)) + ".htm#3"},
        {3, 0, "A"},
        {3, 1, "T"},
        {3, 2, "AT"},
        {3, 3, "lumeno://2:3:3"},
        {3, 4, "http://127.0.0.1:9/site/chapter_display-chapter-2-translator-" + std::to_string(web) + ".htm#3"},
    };
    // The expected Arabic and translation come from the content database, not from the screen.
    // Both must be non-empty, or "A", "T" and "AT" would prove nothing.
    sqlite3* content = app->dbConnectionStatic();
    const std::string arabic = ChapterInfo::getArabicVerseFor(content, 2, 3);
    const std::string translation = ChapterInfo::getTranslationFor(content, 3, 2, 3);
    ASSERT_FALSE(arabic.empty());
    ASSERT_FALSE(translation.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "translation " << c.translation << " choice " << c.index);
        open(2, 1, c.translation);
        pressVerse(3);
        press(hud().btnHUDCopy);
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->numberOfButtons(), c.translation ? 6 : 4);
        answer(c.index);
        // "AT" joins the Arabic and the translation with one blank line ("\n\n").
        const std::string expected = c.expected == "A" ? arabic : c.expected == "T" ? translation
                                     : c.expected == "AT" ? arabic + "\n\n" + translation : c.expected;
        EXPECT_EQ(UIPasteboard::generalPasteboard().valueForPasteboardType("public.utf8-plain-text"), expected);
        EXPECT_FALSE(hud().showingDialControl());
    }
}

// Without a web site for verse pages (none set, or an address that is no web page) the sheet
// offers no online link, and its last choice is Cancel.
TEST_F(PanelTest, CopyOffersNoOnlineLinkWithoutAWebSite) {
    // Each site value, empty or with a scheme that is not http, is tried with and without a
    // translation. Each pass closes the panel so the next opens fresh.
    for (const char* site : {"", "javascript:alert(1)", "file:///etc/passwd", "data:text/html,x"}) {
        for (int translation : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "site '" << site << "' translation " << translation);
            NSUserDefaults::standardUserDefaults().setString(site, "AyahWebSiteURL");
            UIPasteboard::generalPasteboard().setValue("before", "public.utf8-plain-text");
            open(2, 1, translation);
            pressVerse(3);
            press(hud().btnHUDCopy);
            ASSERT_NE(sheet(), nullptr);
            const int buttons = sheet()->numberOfButtons();
            // One button fewer than with a site (5 instead of 6, 3 instead of 4), because only the
            // online link is dropped.
            EXPECT_EQ(buttons, translation ? 5 : 3);
            for (int i = 0; i < buttons; ++i) EXPECT_NE(sheet()->buttonTitleAtIndex(i), "Online Ayah Link");
            EXPECT_EQ(sheet()->buttonTitleAtIndex(buttons - 1), "Cancel");
            // Cancel leaves the pasteboard untouched, still holding the "before" value set above.
            answer(buttons - 1);
            EXPECT_EQ(UIPasteboard::generalPasteboard().valueForPasteboardType("public.utf8-plain-text"), "before");
            hud().hideDialControl();
        }
    }
}

// The verse copied and mailed is the plain text, every hamza on its seat: 2:255 has يَئُودُهُ.
TEST_F(PanelTest, CopiedAndMailedVerseWritesTheHamzaOnItsSeat) {
    // 2:255 is used because its text holds the seated hamza named above. Choice 0 copies the
    // Arabic.
    open(2, 255, 3);
    pressVerse(255);
    press(hud().btnHUDCopy);
    answer(0);
    const std::string copied =
        UIPasteboard::generalPasteboard().valueForPasteboardType("public.utf8-plain-text").value_or("");
    EXPECT_NE(copied.find("يَئُودُهُ"), std::string::npos) << copied;
    // U+0654 is the combining hamza above. Its absence shows the copied text writes the seated
    // letter rather than the mark built on a bare seat.
    EXPECT_EQ(copied.find("\u0654"), std::string::npos) << copied;
    press(hud().btnHUDEmail);
    // The first mail choice puts the same Arabic into the composer's body, which must keep the
    // seated form too.
    answer(0);
    auto* composer = dynamic_cast<MFMailComposeViewController*>(screen->modalViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_NE(composer->message().body.find("يَئُودُهُ"), std::string::npos) << composer->message().body;
}

// The note doubles as the translation under translation 1000. Its <, >, & and newline must reach
// the HTML body escaped, and the saved message must have no Subject header.
TEST_F(PanelTest, MailLandsInTheOutboxWithoutSubjectAndWithEscapedHTML) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 3, false, 0, std::string("a<b> & </div>\nnext")));
    open(2, 1, 1000);
    pressVerse(3);
    EXPECT_TRUE(hud().btnHUDEmail->isEnabled());
    press(hud().btnHUDEmail);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->tag(), SurahOptionsHUD::kEmailSheet);
    // Choice 2 is Both: the body opens with the surah heading, then the Arabic in a right-to-left
    // div, then the translation under its own heading.
    answer(2);
    auto* composer = dynamic_cast<MFMailComposeViewController*>(screen->modalViewController());
    ASSERT_NE(composer, nullptr);
    const std::string body = composer->message().body;
    EXPECT_TRUE(composer->message().isHTML);
    EXPECT_EQ(body.rfind("<b>Surah 2. ", 0), 0u) << body;
    // Escaping maps "a<b> & </div>\nnext" to "a&lt;b&gt; &amp; &lt;/div&gt;<br>next". The newline
    // becomes <br>, and no raw "a<b>" remains to break the markup.
    EXPECT_NE(body.find("a&lt;b&gt; &amp; &lt;/div&gt;<br>next"), std::string::npos) << body;
    EXPECT_EQ(body.find("a<b>"), std::string::npos);
    EXPECT_NE(body.find("<div dir='rtl'>" + ChapterInfo::getArabicVerseFor(app->dbConnectionStatic(), 2, 3)), std::string::npos);
    EXPECT_NE(body.find("<br><br><b>Translation</b>:<br>"), std::string::npos);

    // The outbox is counted before sending, so exactly one new .eml must appear afterwards.
    const auto before = filesIn(Outbox::folder(), ".eml").size();
    composer->send();
    // This desktop has no mail program: the message is kept once it says so (asked off the main
    // thread, it answers in real time), and the composer goes.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !composer->isSending(); }, 60));
    backend.advance(800);
    backend.runUntilIdle();
    const auto mails = filesIn(Outbox::folder(), ".eml");
    ASSERT_EQ(mails.size(), before + 1);
    const std::string written = readFile(mails.back());
    // The message is written without a Subject line at all, and the escaped note survives into the
    // file.
    EXPECT_EQ(written.find("Subject: "), std::string::npos) << written.substr(0, 400);
    EXPECT_NE(written.find("&lt;/div&gt;"), std::string::npos);
    EXPECT_EQ(screen->modalViewController(), nullptr);
}

// A verse mailed from the panel under a translation without text here (4) says so, alone and
// after the Arabic under its heading, as the reading screen's rows do; one with text (3) keeps it.
TEST_F(PanelTest, AMailedVerseSaysATranslationWithoutTextIsNotAvailable) {
    // Translation 3 has text for 1:4; translation 4 has none here and must show the notice
    // instead.
    const struct {
        int translation;
        const char* text;
    } cases[] = {{3, "Sovereign of the Day of Recompense"}, {4, "This translation is not available"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation);
        for (int choice : {1, 2}) {  // "Translation", "Both"
            SCOPED_TRACE(choice);
            open(1, 1, c.translation);
            pressVerse(4);
            press(hud().btnHUDEmail);
            answer(choice);
            auto* composer = dynamic_cast<MFMailComposeViewController*>(screen->modalViewController());
            ASSERT_NE(composer, nullptr);
            const std::string body = composer->message().body;
            // Choice 1 puts the text straight after the heading. Choice 2 puts it after the Arabic
            // div and the Translation heading. In both, the signature follows at once, so the text
            // ends the verse part.
            const std::string shown = std::string(choice == 1 ? "</b>:<br><br>" : "</div><br><br><b>Translation</b>:<br>") +
                                      c.text + "<br><br><br>via Lumeno";
            EXPECT_NE(body.find(shown), std::string::npos) << body;
            // The composer is dismissed and the run loop drained so the next pass can present its
            // own.
            screen->dismissModalViewControllerAnimated(false);
            backend.runUntilIdle();
        }
    }
}

// That sentence reads as the interface's language does, whatever way the missing translation
// would: right to left only in the Arabic interface.
TEST_F(PanelTest, TheMailedNoticeOfAMissingTranslationReadsAsTheInterfaceLanguage) {
    // Each case switches the interface language through this object, then mails verse 1:4 with the
    // Translation choice alone.
    ScopedInterfaceLanguage language;
    const struct {
        const char* language;
        int translation;
        bool rightToLeft;
    } cases[] = {{"en", 16, false}, {"en", 4, false}, {"ar", 4, true}, {"ar", 16, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.translation));
        language.use(c.language);
        // The notice is looked up in the case's interface language, and it must appear in the body
        // either way.
        const std::string notice = translationNotAvailableIn(c.language);
        open(1, 1, c.translation);
        pressVerse(4);
        press(hud().btnHUDEmail);
        answer(1);  // "Translation"
        auto* composer = dynamic_cast<MFMailComposeViewController*>(screen->modalViewController());
        ASSERT_NE(composer, nullptr);
        const std::string body = composer->message().body;
        // Right-to-left means the notice sits alone in a div with dir='rtl'.
        const bool inRightToLeft = body.find("<div dir='rtl'>" + notice + "</div>") != std::string::npos;
        EXPECT_EQ(inRightToLeft, c.rightToLeft) << body;
        EXPECT_NE(body.find(notice), std::string::npos) << body;
        screen->dismissModalViewControllerAnimated(false);
        backend.runUntilIdle();
    }
}

// With no translation there is nothing to choose, so SMS opens the composer at once with the
// Arabic as its body.
TEST_F(PanelTest, WithoutATranslationSendingUsesTheArabicTextAtOnce) {
    open(2, 1, 0);
    pressVerse(3);
    press(hud().btnHUDSMS);
    auto* message = dynamic_cast<MFMessageComposeViewController*>(screen->modalViewController());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->body(), ChapterInfo::getArabicVerseFor(app->dbConnectionStatic(), 2, 3));
    // A failed send reported by the composer raises an "SMS Not Sent" alert once its dismissal has
    // run.
    hud().messageComposeViewController(*message, MessageComposeResultFailed);
    backend.advance(800);
    backend.runUntilIdle();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "SMS Not Sent");

    // With mail unavailable, the refresh disables the Email button. Calling emailText directly
    // still ends in an "Email Not Setup" alert.
    MFMailComposeViewController::setCanSendMailForTesting(false);
    hud().refreshHUDButtons();
    EXPECT_FALSE(hud().btnHUDEmail->isEnabled());
    hud().emailText("x", 2, 3);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "Email Not Setup");
}

// Without registered link schemes, Log and Tweet report that their app is not installed. With
// schemes registered they open links, and opened records each link handed to the system.
TEST_F(PanelTest, OtherAppsOpenThroughTheirLinksOrReportNotInstalled) {
    open(2, 1, 3);
    pressVerse(3);
    press(hud().btnHUDTallowmir);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "Tallowmir Not Installed");
    hud().lastDialog()->dismissWithClickedButtonIndex(0, false);

    // Share raises a sheet. Its second button, Tweet, checks for the tweet app before anything
    // else.
    press(hud().btnHUDTweet);  // the Share button
    EXPECT_EQ(sheet()->tag(), SurahOptionsHUD::kShareSheet);
    answer(1);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "Twitter Not Installed");
    hud().lastDialog()->dismissWithClickedButtonIndex(0, false);

    // Registering the schemes makes the apps count as installed; opened is cleared so only this
    // press's link is seen.
    setSchemes({"tallowmirlog", "twitterrific"});
    opened.clear();
    press(hud().btnHUDTallowmir);
    // The Log link carries surah and verse as "<scheme>://2:3".
    EXPECT_EQ(opened, std::vector<std::string>{"tallowmirlog://2:3"});

    // Tweet the translation; a long Arabic verse would be replaced by its search text.
    press(hud().btnHUDTweet);
    answer(1);
    // With the app installed, Tweet first raises a sheet asking what to send; Cancel there opens
    // nothing.
    ASSERT_EQ(sheet()->tag(), SurahOptionsHUD::kTweetSheet);
    opened.clear();
    answer(sheet()->cancelButtonIndex());
    EXPECT_TRUE(opened.empty());
    press(hud().btnHUDTweet);
    answer(1);
    // The second answer(1) picks the translation. The link carries the reference with its colon
    // escaped, "2%3A3".
    answer(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("twitterrific://post?message=", 0), 0u);
    EXPECT_NE(opened[0].find("2%3A3"), std::string::npos) << opened[0];
}

// The desktop's files do not answer in time: Log and Tweet say so in their own words (not that
// the app is missing), and the next press asks the desktop again.
TEST_F(PanelTest, LogAndTweetSayWhenTheDesktopHasNotToldYetAndAskAgain) {
    // The fake desktop records commands launched; the held reader keeps the desktop entry from
    // being read, so the installed question cannot be answered.
    FakeDesktop desktop;
    URLOpener::shared().serve(UIApplication::sharedApplication());
    HeldDesktopReader held(DesktopProgram{"links.desktop", "Links"});
    // A 10 ms deadline makes each question time out almost at once.
    DesktopQuestions::setDeadlineForTesting(0.01);
    open(2, 1, 3);
    pressVerse(3);
    const struct {
        const char* name;
        std::function<void()> action;
        const char* title;
        const char* says;
    } cases[] = {
        {"Log", [&] { press(hud().btnHUDTallowmir); }, "Tallowmir", "whether the Tallowmir app is installed"},
        {"Tweet",
         [&] {
             press(hud().btnHUDTweet);
             answer(1);
         },
         "Tweet", "whether a Twitter app is installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.action();
        // The alert comes on the main run loop once the deadline passes. The wait ends when the
        // alert with the case's title shows, or at the limit of 60.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return alert() && alert()->title() == c.title; }, 60));
        EXPECT_NE(alert()->message().find(c.says), std::string::npos) << alert()->message();
        hud().lastDialog()->dismissWithClickedButtonIndex(0, false);
        backend.runUntilIdle();
    }
    // Once the reader is released and the deadline restored, a new press asks again. This time the
    // link goes to xdg-open.
    held.release();
    DesktopQuestions::setDeadlineForTesting(std::nullopt);
    press(hud().btnHUDTallowmir);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return desktop.count("xdg-open") > 0; }, 60));
    EXPECT_EQ(desktop.calls.back().argv, (std::vector<std::string>{"xdg-open", "tallowmirlog://2:3"}));
    // Shared question state and the URL handlers are reset so later tests start without them.
    DesktopQuestions::resetForTesting();
    UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
}

// The 18 characters ";/?:@&=+$,[]#!'()*" each become % followed by two uppercase hex digits. The
// blank and "%" pass through unchanged, so "%a" stays "%a".
TEST_F(PanelTest, UrlencodeEscapesItsEighteenCharacters) {
    EXPECT_EQ(SurahOptionsHUD::urlencode(";/?:@&=+$,[]#!'()* %a"),
              "%3B%2F%3F%3A%40%26%3D%2B%24%2C%5B%5D%23%21%27%28%29%2A %a");
}

TEST_F(PanelTest, RotationIsRefusedWhileThePanelIsOpenAndOtherwiseRelaysTheScreen) {
    open(2, 1, 3);
    // Turning is allowed before the panel opens, refused while it is open (both by the check and
    // by an actual turn), and allowed again after it closes.
    EXPECT_TRUE(screen->canTurnLandscape(UIInterfaceOrientationLandscapeRight));
    pressVerse(3);
    EXPECT_FALSE(screen->canTurnLandscape(UIInterfaceOrientationLandscapeRight));
    EXPECT_FALSE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationLandscapeRight));
    EXPECT_FALSE(screen->IsInLandscape());
    hud().hideDialControl();
    EXPECT_TRUE(screen->canTurnLandscape(UIInterfaceOrientationLandscapeRight));

    // A turn hides the table during the turn and fades it back in; the layout follows.
    const int top = topVerse();
    EXPECT_TRUE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationLandscapeRight));
    backend.advance(1000);
    backend.runUntilIdle();
    EXPECT_TRUE(screen->IsInLandscape());
    EXPECT_FALSE(screen->isRotating());
    // The table, hidden during the turn, has faded fully back in once the 1000 ms advance has run
    // the turn out.
    EXPECT_EQ(screen->tblVerses->alpha(), 1);
    EXPECT_EQ(topVerse(), top);
    // The panel opened in landscape takes the landscape layout.
    pressVerse(3);
    // A panel opened in landscape uses the landscape frames for the scroll area and the Bookmark
    // button.
    EXPECT_EQ(hud().viewScrollHUD->frame().size, CGSizeMake(480, 217));
    EXPECT_EQ(hud().btnHUDBookmark->frame(), CGRectMake(384, 20, 96, 66));
    hud().hideDialControl();
    // Laying out during the initial set-up leaves the table visible.
    EXPECT_TRUE(screen->prepareForPortraitWithAnimation(false, true));
    EXPECT_EQ(screen->tblVerses->alpha(), 1);
    EXPECT_FALSE(screen->IsInLandscape());
}

// Opened on a turned phone: the note strip spans the screen in the header's place, with its
// placeholder inside it.
TEST_F(PanelTest, InLandscapeTheNoteStripSpansTheScreenInTheHeadersPlace) {
    // The phone is turned before the press, so the panel is laid out for landscape from the start.
    open(2, 1, 3);
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    backend.advance(1000);
    backend.runUntilIdle();
    ASSERT_TRUE(screen->IsInLandscape());
    pressVerse(3);
    ASSERT_TRUE(screen->showingDialControl());
    // (The harness has no tab shell to turn the panel with the screen: its parts are checked
    // against the strip rather than on the display.)
    const CGRect strip = hud().viewHUDNotesContainer->bounds();
    // The strip is 480 by 44 points, and every subview of the notes container fills it exactly.
    EXPECT_EQ(strip.size, CGSizeMake(480, 44));
    for (const auto& part : hud().viewHUDNotesContainer->subviews()) EXPECT_EQ(part->frame(), strip);
    const CGRect placeholder = hud().lblHUDEmptyNotesPlaceHolder->convertRectToView(
        hud().lblHUDEmptyNotesPlaceHolder->bounds(), hud().viewHUDNotesContainer.get());
    EXPECT_TRUE(CGRectContainsRect(strip, placeholder));
    // The placeholder lies wholly inside the strip and is centred on it vertically within one
    // point.
    EXPECT_NEAR(CGRectGetMidY(placeholder), CGRectGetMidY(strip), 1);
}

// Screenshots of the panel's two pages, the translation picker and the note editor are taken, with
// a stored note so the preview has text.
TEST_F(PanelTest, RendersBothPagesAndTheNoteEditor) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 3, false, 0, std::string("Remember this verse")));
    // Page 1 shows the verse in HUDTranslation, set here to translation 5.
    NSUserDefaults::standardUserDefaults().setInteger(5, "HUDTranslation");
    open(2, 1, 3);
    pressVerse(3);
    backend.advance(500);
    backend.runUntilIdle();
    const std::string dir = Paths::temp();
    ASSERT_TRUE(backend.screenshot(dir + "/panel-page0.png"));
    // The panel's lower part is the dark panel background, not the verse table.
    const auto p = backend.pixelAt(CGPoint{160, 300});
    // A channel sum under 400 (of 765 at most) at this point means dark panel background rather
    // than the light verse table.
    EXPECT_LT(p.r + p.g + p.b, 400);
    press(hud().btnHUDTranslation);
    backend.advance(800);
    backend.runUntilIdle();
    EXPECT_EQ(hud().currentHUDPage(), 1);
    // Page 1 sits exactly one page width into the scroll view.
    EXPECT_DOUBLE_EQ(hud().viewScrollHUD->contentOffset().x, hud().viewScrollHUD->frame().size.width);
    ASSERT_TRUE(backend.screenshot(dir + "/panel-page1.png"));
    hud().showTranslationPicker();
    // The picker's view is added to the window by hand so it is drawn into the screenshot.
    window->addSubview(hud().pickTranslationView()->viewPtr());
    backend.advance(500);
    backend.runUntilIdle();
    ASSERT_TRUE(backend.screenshot(dir + "/panel-picker.png"));
    hud().translationPickerCancelled();
    backend.advance(500);
    backend.runUntilIdle();
    // Cancelling the picker releases it, so the panel no longer holds one.
    EXPECT_EQ(hud().pickTranslationView(), nullptr);
    press(hud().btnHUDNote);
    backend.advance(800);
    backend.runUntilIdle();
    ASSERT_TRUE(backend.screenshot(dir + "/note-editor.png"));
    // When LUMENO_KEEP_SHOTS names a folder, the four shots are copied there, overwriting earlier
    // copies.
    if (const char* keep = std::getenv("LUMENO_KEEP_SHOTS"))
        for (const char* name : {"panel-page0.png", "panel-page1.png", "panel-picker.png", "note-editor.png"})
            std::filesystem::copy_file(dir + "/" + name, std::string(keep) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

namespace {

// Sleep is held off while the reading screen shows and is allowed only after three idle minutes;
// opening the panel counts as activity.
TEST_F(PanelTest, IdleCheckLetsTheDeviceSleepAfterThreeMinutesWithoutActivity) {
    open(2, 1, 3);
    ASSERT_TRUE(screen->viewIsVisible());
    EXPECT_FALSE(LumenoSDKAppDelegate::isSleepEnabled());  // held while the screen shows
    // Checks run every 30 s: the one at 180 s finds just under three minutes idle.
    backend.advance(180 * 1000);
    backend.runUntilIdle();
    EXPECT_FALSE(LumenoSDKAppDelegate::isSleepEnabled());
    // The check at 210 s finds more than three minutes idle and lets the device sleep.
    backend.advance(30 * 1000);
    backend.runUntilIdle();
    EXPECT_TRUE(LumenoSDKAppDelegate::isSleepEnabled());
    // Opening the panel is activity: the next check holds sleep off again.
    pressVerse(3);
    // 31 s is enough for at least one 30 s check to run after the press.
    backend.advance(31 * 1000);
    backend.runUntilIdle();
    EXPECT_FALSE(LumenoSDKAppDelegate::isSleepEnabled());
}

TEST_F(PanelTest, NoteIconOpensTheEditorForThatVerse) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 4, false, 0, std::string("n")));
    open(2, 1, 3);
    pressVerse(3);
    // The qualified call runs SurahViewController's own version even if the test screen overrides
    // it. It opens the editor for verse 4, not the panel's verse 3, and closes the panel.
    screen->SurahViewController::showNotesViewForVerse(4);
    EXPECT_FALSE(hud().showingDialControl());
    auto* editor = dynamic_cast<AddBookmarkNote*>(screen->modalViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->verse(), 4);
}

}  // namespace

namespace {

// Without a translation the tweet carries the Arabic text of translation 0: the verse once, as shown.
TEST_F(PanelTest, WithoutATranslationTheTweetCarriesTheVerseOnceAsShown) {
    const std::string verse =
        "\u0627\u0644\u0652\u062D\u064E\u0645\u0652\u062F\u064F \u0644\u0650\u0644\u0651\u064E\u0647\u0650 "
        "\u0631\u064E\u0628\u0651\u0650 \u0627\u0644\u0652\u0639\u064E\u0670\u0644\u064E\u0645\u0650\u064A\u0646\u064E";  // 1:2
    // Translation 0 is passed as the third argument, so no translation is shown, and the tweet
    // must carry the verse's Arabic as the screen shows it.
    open(1, 2, 0);
    setSchemes({"twitterrific"});
    pressVerse(2);
    press(hud().btnHUDTweet);  // the Share button
    answer(1);                  // Tweet
    // Exactly one link is opened, so the verse goes out once.
    ASSERT_EQ(opened.size(), 1u);
    std::string escaped;  // the link's escapes: every byte of the Arabic text and the blanks
    // Each byte at or above 0x80 and each blank becomes %XX in uppercase hex. For example a byte
    // 0xD8 gives "%D8" and a blank gives "%20". The added blank is the one between the verse and
    // its bracketed reference.
    for (unsigned char c : verse + " ") escaped += c >= 0x80 || c == ' ' ? stringWithFormat("%%%02X", c) : std::string(1, c);
    // The reference follows the escaped text as "[1%3A2]", with only its colon escaped.
    EXPECT_EQ(opened[0], "twitterrific://post?message=" + escaped + "[1%3A2]");
}

}  // namespace
