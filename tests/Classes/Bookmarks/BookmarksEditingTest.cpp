// The bookmark list's search with its dimming overlay, batch editing and removal, the
// long-press sheet and the mail of selected bookmarks.

#include "tests/Classes/Bookmarks/BookmarksFixture.h"

#include "Classes/App/CountPhrase.h"
#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/URLOpener.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

class BookmarksEditingTest : public BookmarksTest {
protected:
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        BookmarksTest::TearDown();
    }
    void countNotifications() {
        for (const char* name : {"BookmarkDidChange", "TranslationDidChange"})
            NSNotificationCenter::defaultCenter().addObserver(this, name, [this, name] { posted.push_back(name); });
    }
    // Filters by the text as the search key does, and waits for the list of that text.
    void filter(BookmarksViewController& list, const std::string& text) {
        list.txtSearchBar->setText(text);
        list.searchBarSearchButtonClicked(list.txtSearchBar.get());
        for (int i = 0; i < 20 && (list.loadingBookmarks() || list.lastLoadedSearch() != text); ++i) {
            waitForLoad(list);
            settle(250);
        }
        ASSERT_EQ(list.lastLoadedSearch(), text);
    }
    // The first group's bookmarks, all checked and sent to Mail from the batch bar: its composer, or null.
    MFMailComposeViewController* mailTheFirstGroup() {
        launch();
        BookmarksViewController& list = openGroup(0);
        list.btnMorePressed();
        settle();
        for (auto& record : list.sections()[0]->AllBookmarks()) record->setIsSelected(true);
        list.batchEditButtonPressed(list.btnBatchShare.get());
        settle();
        return dynamic_cast<MFMailComposeViewController*>(tabs->modalViewController());
    }
    void select(BookmarksViewController& list, NSIndexPath path) {
        tapRow(list, path);
        ASSERT_TRUE(list.sections()[path.section]->AllBookmarks()[path.row]->IsSelected());
    }
    std::vector<std::string> posted;
};

TEST_F(BookmarksEditingTest, SearchFiltersWhileTypingUnderTheOverlay) {
    addBookmark(2, 255, 0);
    addBookmark(3, 7, 0, "Read at dawn");
    addBookmark(4, 1, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    list.txtSearchBar->becomeFirstResponder();
    settle();
    EXPECT_TRUE(list.isTextFilterResults());
    EXPECT_TRUE(list.viewOpaqueLayer->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(list.viewOpaqueLayer->alpha(), 0.05);
    EXPECT_DOUBLE_EQ(list.viewBgSearch->alpha(), 0.05);

    // Each character reloads; the text typed last is the one listed.
    backend.typeText("D");
    backend.typeText("a");
    backend.typeText("wn");
    for (int i = 0; i < 20 && (list.loadingBookmarks() || list.lastLoadedSearch() != "Dawn"); ++i) {
        waitForLoad(list);
        settle(250);
    }
    EXPECT_EQ(list.lastLoadedSearch(), "Dawn");
    EXPECT_EQ(chapters(list), std::vector<int>{3});  // the note matches, whatever the case
    EXPECT_DOUBLE_EQ(list.tblBookmarks->alpha(), 1);

    // A tap on the overlay ends the editing without opening the row beneath it.
    const CGRect rowRect = list.tblBookmarks->rectForRowAtIndexPath(NSIndexPath{0, 0});
    backend.tap(screenCentre(*list.tblBookmarks, rowRect));
    settle();
    EXPECT_TRUE(app->opened.empty());
    EXPECT_FALSE(list.txtSearchBar->isFirstResponder());
    EXPECT_FALSE(list.viewOpaqueLayer->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(list.viewOpaqueLayer->alpha(), 0);
    EXPECT_TRUE(list.isTextFilterResults());  // the text still filters

    // With the overlay gone, touches reach the list again.
    tapRow(list, NSIndexPath{0, 0});
    ASSERT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(app->opened[0].surah, 3);

    // Cancel keeps the text and its filter; clearing the text lists everything again.
    list.searchBarCancelButtonClicked(list.txtSearchBar.get());
    waitForLoad(list);
    EXPECT_EQ(list.txtSearchBar->text(), "Dawn");
    EXPECT_EQ(chapters(list), std::vector<int>{3});
    list.txtSearchBar->setText("");
    list.searchBarTextDidChange(list.txtSearchBar.get(), "");
    waitForLoad(list);
    list.searchBarTextDidEndEditing(list.txtSearchBar.get());
    EXPECT_FALSE(list.isTextFilterResults());
    EXPECT_EQ(chapters(list), (std::vector<int>{2, 3, 4}));
}

// The filter reads Arabic as the search screen does: the Quran's spelling (alef wasla, seatless
// hamza, vowel marks) and the plain one find the same verses, in the verse and in a note.
TEST_F(BookmarksEditingTest, SearchFindsArabicInTheQuransSpellingAndInThePlainOne) {
    addBookmark(1, 3, 0);
    addBookmark(2, 255, 0);
    addBookmark(3, 7, 0, "قرأتها بَعْدَ ٱلفجر");
    launch();
    BookmarksViewController& list = openGroup(0);
    const struct {
        const char* typed;
        std::vector<int> chapters;
    } cases[] = {
        {"ٱلرحمن", {1}},        {"الرحمن", {1}},     {"ٱلرَّحْمَٰنِ", {1}},
        {"يَـُٔودُهُۥ", {2}},   {"يئوده", {2}},      {"الفجر", {3}},
        {"بعد ٱلفجر", {3}},     {"ٱلقيوم", {2}},     {"ٱلرحيم ٱلملك", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        filter(list, c.typed);
        EXPECT_EQ(chapters(list), c.chapters);
    }
}

// The filter reads the everyday spelling a reader types, as the search screen does: alef
// without hamza, and alef where the Quran writes a dagger alef, or a waw carrying one.
TEST_F(BookmarksEditingTest, SearchFindsArabicInEverydaySpelling) {
    addBookmark(1, 3, 0);
    addBookmark(2, 2, 0);
    addBookmark(2, 43, 0);
    addBookmark(2, 86, 0);
    addBookmark(2, 163, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    const struct {
        const char* typed;
        std::vector<int> verses;  // of chapter 2
    } cases[] = {
        {"الكتاب", {2}},  {"الصلاة", {43}}, {"الزكاة", {43}}, {"الحياة", {86}},
        {"واحد", {163}},  {"اله", {163}},   {"إله", {163}},   {"وإلهكم", {163}},
        {"الكتب", {2}},   {"الصلوة", {43}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        filter(list, c.typed);
        ASSERT_EQ(chapters(list), std::vector<int>{2});
        EXPECT_EQ(verses(list, 0), c.verses);
    }
}

TEST_F(BookmarksEditingTest, BatchRemoveDeletesExactlyTheCheckedBookmarksAndTells) {
    addBookmark(2, 5, 0);
    addBookmark(3, 1, 0);
    addBookmark(3, 9, 0, std::nullopt, true);  // made from the audio
    addBookmark(5, 2, 0);
    addBookmark(6, 4, 0);
    addBookmark(6, 8, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    countNotifications();

    list.btnMorePressed();
    settle();
    EXPECT_TRUE(list.IsEditing());
    EXPECT_TRUE(list.btnMore->isSelected());
    EXPECT_EQ(app->shownAboveTabBar, std::vector<UIView*>{list.viewBatchEditBar.get()});
    EXPECT_FALSE(list.btnBatchRemove->isEnabled());
    // In batch edit a row shows its circle and its content moves right; tapping checks it.
    auto* cell = dynamic_cast<BookmarkCell*>(list.tblBookmarks->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->cellView()->imgEditCircle);
    EXPECT_EQ(cell->cellView()->imgEditCircle->frame(), CGRectMake(1, 0, 43, 44));
    EXPECT_DOUBLE_EQ(cell->cellView()->contentView->frame().origin.x, 44);

    // Both bookmarks of chapter 3 and chapter 5's: two whole sections with one between them.
    select(list, NSIndexPath{1, 0});
    select(list, NSIndexPath{1, 1});
    select(list, NSIndexPath{2, 0});
    select(list, NSIndexPath{3, 1});
    EXPECT_TRUE(app->opened.empty());
    EXPECT_TRUE(list.btnBatchRemove->isEnabled());
    EXPECT_EQ(list.btnBatchRemove->titleForState(UIControlStateNormal), "Remove");

    list.batchEditButtonPressed(list.btnBatchRemove.get());
    settle();
    EXPECT_EQ(chapters(list), (std::vector<int>{2, 6}));
    EXPECT_EQ(verses(list, 1), std::vector<int>{4});
    // Each header still names its own chapter and count.
    ASSERT_EQ(list.sectionViews().size(), 2u);
    EXPECT_EQ(list.sectionViews()[1]->ThisBookmark()->surah(), 6);
    EXPECT_EQ(list.sectionViews()[1]->btnVerseCounter->titleForState(UIControlStateDisabled), "1");
    EXPECT_EQ(list.tblBookmarks->numberOfSections(), 2);
    EXPECT_EQ(list.tblBookmarks->numberOfRowsInSection(1), 1);

    const auto left = ChapterInfo::getAllBookmarks(db(), -1);
    std::vector<std::pair<int, int>> stored;
    for (const auto& b : left) stored.emplace_back(b->surah(), b->verse());
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>>{{2, 5}, {6, 4}}));
    EXPECT_EQ(posted, (std::vector<std::string>{"BookmarkDidChange", "TranslationDidChange"}));
    EXPECT_EQ(nav->tabBarItem()->badgeValue(), std::optional<std::string>("2"));

    // Removing the rest leaves batch edit and shows the notice.
    select(list, NSIndexPath{0, 0});
    select(list, NSIndexPath{1, 0});
    list.batchEditButtonPressed(list.btnBatchRemove.get());
    settle();
    EXPECT_TRUE(list.sections().empty());
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(app->hiddenAboveTabBar, std::vector<UIView*>{list.viewBatchEditBar.get()});
    EXPECT_FALSE(list.btnMore->isEnabled());
    EXPECT_EQ(list.lblNoBookmarks->alpha(), 1);
    EXPECT_EQ(ChapterInfo::getBookmarkCount(db(), -1, 0), 0);
}

TEST_F(BookmarksEditingTest, BatchMoveGoesThroughTheGroupsScreenAndTheListReloadsAfter) {
    addBookmark(2, 5, 0);
    addBookmark(3, 1, 1);
    addBookmark(4, 2, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    countNotifications();
    list.btnMorePressed();
    settle();
    select(list, NSIndexPath{0, 0});
    select(list, NSIndexPath{2, 0});
    const int loads = list.loadsCompleted();
    list.batchEditButtonPressed(list.btnBatchMove.get());
    settle();
    auto* moving = dynamic_cast<BookmarkGroupsViewController*>(tabs->modalViewController());
    ASSERT_NE(moving, nullptr);
    ASSERT_TRUE(moving->IsMovingMode());
    ASSERT_EQ(moving->arrBookmarks().size(), 2u);
    EXPECT_EQ(moving->arrBookmarks()[1]->surah(), 4);

    backend.tap(screenCentre(*moving->tblGroups, moving->tblGroups->rectForRowAtIndexPath(NSIndexPath{0, 3})));
    settle();
    waitForLoad(list);
    EXPECT_EQ(tabs->modalViewController(), nullptr);
    EXPECT_EQ(posted, std::vector<std::string>{"BookmarkDidChange"});
    EXPECT_EQ(ChapterInfo::getBookmarkCount(db(), -1, 3), 2);
    EXPECT_EQ(list.loadsCompleted(), loads + 1);  // stale from the move, reloaded once on reappearing
    for (const auto& section : list.sections())
        EXPECT_EQ(section->AllBookmarks()[0]->BookmarkGroup(), section->surah() == 3 ? 1 : 3);

    // Still in batch edit, nothing checked: the batch buttons are off and Mail writes nothing.
    ASSERT_TRUE(list.IsEditing());
    for (const auto& section : list.sections())
        for (const auto& record : section->AllBookmarks()) EXPECT_FALSE(record->IsSelected());
    for (UIButton* button : {list.btnBatchMove.get(), list.btnBatchShare.get(), list.btnBatchRemove.get()})
        EXPECT_FALSE(button->isEnabled()) << button->titleForState(UIControlStateNormal);
    MFMailComposeViewController::setCanSendMailForTesting(true);
    backend.tap(screen_touches::displayCentre(*list.btnBatchShare));
    settle();
    EXPECT_EQ(tabs->modalViewController(), nullptr);
}

// After Remove nothing is checked, so the bar's buttons go dark and a tap on them does nothing.
TEST_F(BookmarksEditingTest, AfterRemoveTheBatchButtonsAreOff) {
    addBookmark(2, 5, 0);
    addBookmark(2, 6, 0);
    addBookmark(3, 1, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    backend.tap(screen_touches::inkCentre(backend, *list.btnMore));
    settle();
    ASSERT_TRUE(list.IsEditing());
    select(list, NSIndexPath{0, 1});
    ASSERT_TRUE(list.btnBatchRemove->isEnabled());
    backend.tap(screen_touches::inkCentre(backend, *list.btnBatchRemove));
    settle();
    ASSERT_EQ(verses(list, 0), std::vector<int>{5});
    ASSERT_TRUE(list.IsEditing());
    for (UIButton* button : {list.btnBatchMove.get(), list.btnBatchShare.get(), list.btnBatchRemove.get()})
        EXPECT_FALSE(button->isEnabled()) << button->titleForState(UIControlStateNormal);
    backend.tap(screen_touches::inkCentre(backend, *list.btnBatchRemove));
    settle();
    EXPECT_EQ(chapters(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(ChapterInfo::getBookmarkCount(db(), -1, 0), 2);
}

// Removing the last rows while the list is scrolled to its end: the list shows its new end at
// once, as a drag (which springs back to the end) would leave it, not a blank past it.
TEST_F(BookmarksEditingTest, ABatchRemoveAtTheEndShowsTheListsNewEnd) {
    for (int verse = 1; verse <= 20; ++verse) addBookmark(2, verse, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    UITableView& table = *list.tblBookmarks;
    backend.tap(screen_touches::inkCentre(backend, *list.btnMore));
    settle();
    for (int row = 12; row < 20; ++row) select(list, NSIndexPath{0, row});
    table.scrollToRowAtIndexPath(NSIndexPath{0, 19}, UITableViewScrollPositionBottom, false);
    settle();
    backend.tap(screen_touches::inkCentre(backend, *list.btnBatchRemove));
    settle();
    ASSERT_EQ(ChapterInfo::getBookmarkCount(db(), 2, -1), 12);
    const CGRect shown = screen_touches::displayRect(table);
    const screen_pixels::Pixels after = screen_pixels::grab(backend, shown);
    const CGPoint from = CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown));
    backend.drag(from, CGPointMake(from.x, from.y - 40));
    settle(2000);
    EXPECT_EQ(screen_pixels::differing(after, screen_pixels::grab(backend, shown)), 0)
        << "the list was not at its end after the removal";
}

// A move that takes every listed bookmark out of the group (here, the one of the group's
// bookmarks that the text filter shows) leaves batch edit: the bar goes and the tab bar is reachable again.
TEST_F(BookmarksEditingTest, AMoveThatEmptiesAFilteredListLeavesBatchEdit) {
    addBookmark(2, 5, 1);
    addBookmark(3, 7, 1, "Read at dawn");
    launch();
    BookmarksViewController& list = openGroup(1);
    filter(list, "dawn");
    ASSERT_EQ(chapters(list), std::vector<int>{3});
    backend.tap(screen_touches::inkCentre(backend, *list.btnMore));
    settle();
    ASSERT_TRUE(list.IsEditing());
    select(list, NSIndexPath{0, 0});
    backend.tap(screen_touches::inkCentre(backend, *list.btnBatchMove));
    settle();
    auto* moving = dynamic_cast<BookmarkGroupsViewController*>(tabs->modalViewController());
    ASSERT_NE(moving, nullptr);
    backend.tap(screenCentre(*moving->tblGroups, moving->tblGroups->rectForRowAtIndexPath(NSIndexPath{0, 3})));
    settle();
    waitForLoad(list);
    ASSERT_EQ(tabs->modalViewController(), nullptr);
    ASSERT_TRUE(list.sections().empty());
    EXPECT_FALSE(list.IsEditing());
    EXPECT_FALSE(list.btnMore->isSelected());
    EXPECT_TRUE(list.viewBatchEditBar->isHidden());
    EXPECT_EQ(app->hiddenAboveTabBar, std::vector<UIView*>{list.viewBatchEditBar.get()});
    // The tab bar takes its touches again.
    UIView* touched = window->hitTest(screen_touches::displayCentre(*tabs->tabBar()), nullptr);
    bool inTabBar = false;
    for (UIView* v = touched; v; v = v->superview()) inTabBar = inTabBar || v == tabs->tabBar();
    EXPECT_TRUE(inTabBar);
}

TEST_F(BookmarksEditingTest, LeavingBatchEditClearsTheChecks) {
    addBookmark(2, 5, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    auto keep = list.shared_from_this();  // the pop releases the screen
    list.btnMorePressed();
    settle();
    select(list, NSIndexPath{0, 0});
    list.btnGroupPressed();  // Groups in batch edit leaves it first
    settle();
    EXPECT_FALSE(list.IsEditing());
    EXPECT_FALSE(list.sections()[0]->AllBookmarks()[0]->IsSelected());
    EXPECT_EQ(nav->topViewController(), groups.get());
}

TEST_F(BookmarksEditingTest, LongPressOffersTheNoteAndUnbookmarkRemovesTheRow) {
    addBookmark(2, 5, 0, "kept");
    addBookmark(2, 6, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    UITableView& table = *list.tblBookmarks;
    struct Case {
        int row;
        const char* noteButton;
    };
    for (const Case& c : {Case{0, "Edit Note"}, Case{1, "Add Note"}}) {
        SCOPED_TRACE(c.row);
        backend.longPress(screenCentre(table, table.rectForRowAtIndexPath(NSIndexPath{0, c.row})), 0.9);
        settle();
        ASSERT_NE(list.actionSheet(), nullptr);
        ASSERT_TRUE(list.actionSheet()->isVisible());
        EXPECT_EQ(list.actionSheet()->cancelButtonIndex(), 3);
        EXPECT_EQ(list.actionSheet()->title(), c.row == 0 ? "Sura 2, Aya 5" : "Sura 2, Aya 6");
        EXPECT_EQ(list.actionSheet()->buttonTitleAtIndex(0), c.noteButton);
        EXPECT_EQ(list.selectedCell(), (NSIndexPath{0, c.row}));
        list.actionSheet()->clickButtonAtIndex(3);  // Cancel
        settle();
        EXPECT_FALSE(list.selectedCell().has_value());
    }
    EXPECT_TRUE(app->opened.empty());

    // "Edit Note" opens the note editor for that verse.
    backend.longPress(screenCentre(table, table.rectForRowAtIndexPath(NSIndexPath{0, 0})), 0.9);
    settle();
    list.actionSheet()->clickButtonAtIndex(0);
    settle();
    auto* editor = dynamic_cast<AddBookmarkNote*>(tabs->modalViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->verse(), 5);
    list.dismissModalViewControllerAnimated(false);
    settle();

    backend.longPress(screenCentre(table, table.rectForRowAtIndexPath(NSIndexPath{0, 1})), 0.9);
    settle();
    list.actionSheet()->clickButtonAtIndex(1);  // Unbookmark
    settle();
    EXPECT_EQ(verses(list, 0), std::vector<int>{5});
    EXPECT_FALSE(ChapterInfo::isBookmarked(db(), 2, 6));
}

TEST_F(BookmarksEditingTest, NoteMarkOpensTheNoteAndSwipeDeleteRemovesTheVerse) {
    addBookmark(2, 5, 0, "kept");
    addBookmark(2, 6, 0);
    addBookmark(2, 6, 0, std::nullopt, true);  // the same verse, also bookmarked from the audio
    launch();
    BookmarksViewController& list = openGroup(0);
    UITableView& table = *list.tblBookmarks;
    auto* noted = dynamic_cast<BookmarkCell*>(table.cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_NE(noted, nullptr);
    const UIButton& mark = *noted->cellView()->btnVerseMeta;
    backend.tap(screenCentre(mark, mark.bounds()));
    settle();
    auto* editor = dynamic_cast<AddBookmarkNote*>(tabs->modalViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->verse(), 5);
    EXPECT_TRUE(app->opened.empty());
    tabs->dismissModalViewControllerAnimated(false);
    settle();

    countNotifications();
    const CGRect row = table.rectForRowAtIndexPath(NSIndexPath{0, 1});
    backend.swipe(screenCentre(table, CGRectMake(220, row.origin.y, 80, row.size.height)),
                  screenCentre(table, CGRectMake(60, row.origin.y, 80, row.size.height)));
    settle();
    auto* swiped = table.cellForRowAtIndexPath(NSIndexPath{0, 1});
    ASSERT_NE(swiped, nullptr);
    ASSERT_NE(swiped->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(swiped->deleteConfirmationButton()->titleForState(UIControlStateNormal), " - ");
    const UIButton& confirm = *swiped->deleteConfirmationButton();
    backend.tap(screenCentre(confirm, confirm.bounds()));
    settle();
    EXPECT_EQ(verses(list, 0), std::vector<int>{5});
    EXPECT_FALSE(ChapterInfo::isBookmarked(db(), 2, 6));
    EXPECT_EQ(posted, (std::vector<std::string>{"BookmarkDidChange", "TranslationDidChange"}));
}

TEST_F(BookmarksEditingTest, MailOfSelectedBookmarksEscapesTheirTexts) {
    addBookmark(2, 5, 0, "a <b> & \"c\"\nnext");
    addBookmark(2, 6, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    for (auto& record : list.sections()[0]->AllBookmarks()) record->setIsSelected(true);

    NSUserDefaults::standardUserDefaults().setInteger(0, "CurrentTranslationv22");
    std::string body = list.mailBodyForSelection();
    EXPECT_EQ(body.find("I would like to share the following Qur&#39;anic verses with you:<br><br>"), 0u) << body;
    EXPECT_NE(body.find("<b>Surah 2, Verse 5</b>:<br><div dir='rtl'>"), std::string::npos);
    EXPECT_NE(body.find("<br><br>Notes:<br>a &lt;b&gt; &amp; &quot;c&quot;<br>next<br><hr><br><b>Surah 2, Verse 6</b>"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("Translation"), std::string::npos);
    // No program page is set by default: "via Lumeno" closes the mail without a link.
    EXPECT_TRUE(str::hasSuffix(body, "</div><br><br><hr><br><br><br><br>via Lumeno<br><br>")) << body;

    NSUserDefaults::standardUserDefaults().setInteger(3, "CurrentTranslationv22");
    NSUserDefaults::standardUserDefaults().setString("http://127.0.0.1:9/lumeno?a=1&b=2", "ReviewPageURL");
    body = list.mailBodyForSelection();
    EXPECT_NE(body.find("<b>Translation</b>:<br>"), std::string::npos);
    EXPECT_TRUE(str::hasSuffix(body, "<a href='http://127.0.0.1:9/lumeno?a=1&amp;b=2'>via Lumeno</a><br><br>")) << body;
    NSUserDefaults::standardUserDefaults().removeObjectForKey("ReviewPageURL");

    MFMailComposeViewController::setCanSendMailForTesting(false);
    list.btnMorePressed();
    list.batchEditButtonPressed(list.btnBatchShare.get());
    settle();
    ASSERT_NE(list.lastAlert(), nullptr);
    EXPECT_EQ(list.lastAlert()->title(), "Email Not Setup");
    EXPECT_EQ(list.lastAlert()->message(), "Set up a mail program on this computer before using this feature.");
    EXPECT_EQ(tabs->modalViewController(), nullptr);
}

// The mail of bookmarks, as Mail composes it, under a translation without text here (2) says so
// under its heading, as the reading screen's rows do; one with text (3) keeps its heading over its
// text; with the notes in the translation's place (1000) no heading stands over nothing.
TEST_F(BookmarksEditingTest, AMailOfBookmarksSaysATranslationWithoutTextIsNotAvailable) {
    addBookmark(1, 4, 0);
    MFMailComposeViewController::setCanSendMailForTesting(true);
    const struct {
        int translation;
        const char* block;  // after the Arabic, before the rule; none: no translation block
    } cases[] = {
        {3, "<b>Translation</b>:<br>Sovereign of the Day of Recompense<br><br>"},
        {2, "<b>Translation</b>:<br>This translation is not available<br><br>"},
        {1000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation);
        NSUserDefaults::standardUserDefaults().setInteger(c.translation, "CurrentTranslationv22");
        MFMailComposeViewController* mail = mailTheFirstGroup();
        ASSERT_NE(mail, nullptr);
        const std::string body = mail->message().body;
        EXPECT_NE(body.find(std::string("</div><br>") + c.block + "<br><hr><br>"), std::string::npos) << body;
        tabs->dismissModalViewControllerAnimated(false);
        settle();
    }
}

// Bookmarks of the second chapter mailed, with their Arabic and the default translation, make a
// text several times what a mail program takes in a link: the link ends with a note of how many
// bookmarks it leaves out, each one before the note kept whole, and of the Outbox file that holds
// them all, in the reader's language: its digits and, in Arabic, the noun's form for the count
// (five: "علامات"; forty: "علامة").
TEST_F(BookmarksEditingTest, AMailOfManyBookmarksSaysHowManyItsLinkLeavesOut) {
    FakeDesktop desktop;
    ASSERT_TRUE(setDesktopHandler("mailto", "mail-program.desktop"));
    unsetenv("LUMENO_MAIL_COMMAND");
    URLOpener::shared().resetForTesting();
    MFMailComposeViewController::setCanSendMailForTesting(true);
    // The program's wiring of the platform's counts to the interface's (no shell runs here).
    struct CountsAsTheProgram {
        CountsAsTheProgram() {
            setPlatformCountLookup([](long long n, const std::string& key) { return countPhrase(static_cast<int>(n), key); });
        }
        ~CountsAsTheProgram() { setPlatformCountLookup(nullptr); }
    } countsAsTheProgram;
    std::vector<int> forty;
    for (int verse = 1; verse <= 40; ++verse) forty.push_back(verse);
    const std::vector<int> five{25, 26, 164, 213, 255};
    const struct {
        const char* language;
        const std::vector<int>* verses;
        std::string leftOut;  // before the number left out, between it and the total, after the total
        std::string of, rest;
    } cases[] = {{"ar", &forty, "ما لم يُدرج هنا: ", " من ٤٠", " علامة؛ الرسالة كاملة في "},
                 {"en", &forty, "", " of 40", " bookmarks are left out here; the whole message is in "},
                 {"ar", &five, "ما لم يُدرج هنا: ", " من ٥", " علامات؛ الرسالة كاملة في "},
                 {"en", &five, "", " of 5", " bookmarks are left out here; the whole message is in "}};
    // The number left out, in Latin or Arabic-Indic digits, at the start of text.
    auto leadingNumber = [](const std::string& text) {
        int n = 0;
        for (char32_t c : str::toUtf32(text)) {
            if (c >= U'0' && c <= U'9') n = 10 * n + static_cast<int>(c - U'0');
            else if (c >= U'\u0660' && c <= U'\u0669') n = 10 * n + static_cast<int>(c - U'\u0660');
            else break;
        }
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ", " + std::to_string(c.verses->size()) + " bookmarks");
        ASSERT_TRUE(ChapterInfo::deleteAllBookmarks(db(), 2));
        for (int verse : *c.verses) addBookmark(2, verse, 0);
        Language::setLanguage(c.language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        MFMailComposeViewController* composed = mailTheFirstGroup();
        ASSERT_NE(composed, nullptr);
        // Held here: the list lets the composer go once it has sent.
        auto mail = std::dynamic_pointer_cast<MFMailComposeViewController>(composed->shared_from_this());
        ASSERT_NE(mail, nullptr);
        const std::string whole = MailMessage::plainTextFromHTML(mail->message().body);
        desktop.calls.clear();
        mail->send();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !mail->isSending(); }, 20)) << "the hand-over did not settle";
        settle();
        ASSERT_EQ(desktop.count("xdg-open"), 1u);
        const std::string link = desktop.calls.back().argv.at(1);
        EXPECT_LE(link.size(), MailMessage::kMaxMailtoLength);
        const size_t bodyAt = link.find("body=");
        ASSERT_NE(bodyAt, std::string::npos);
        const std::string body = str::percentUnescape(link.substr(bodyAt + 5)).value_or("");
        const size_t noteAt = body.rfind("\r\n\r\n[...] ");
        ASSERT_NE(noteAt, std::string::npos) << body.substr(body.size() > 300 ? body.size() - 300 : 0);
        const std::string note = body.substr(noteAt + 10);
        ASSERT_EQ(note.rfind(c.leftOut, 0), 0u) << note;
        const std::u32string count = str::toUtf32(note.substr(c.leftOut.size()));
        ASSERT_FALSE(count.empty());
        EXPECT_TRUE(std::string(c.language) == "ar" ? count[0] >= U'\u0660' && count[0] <= U'\u0669'
                                                    : count[0] >= U'0' && count[0] <= U'9')
            << note;
        const int leftOut = leadingNumber(note.substr(c.leftOut.size()));
        const std::string total = c.of + c.rest;
        const size_t totalAt = note.find(total);
        ASSERT_NE(totalAt, std::string::npos) << note;
        EXPECT_NE(note.find(mail->writtenPath(), totalAt), std::string::npos) << note;
        // Every bookmark ends at a rule: those whose rule is in the link are there whole.
        const std::string kept = body.substr(0, noteAt);
        size_t rules = 0;
        for (size_t at = kept.find("\r\n----\r\n"); at != std::string::npos; at = kept.find("\r\n----\r\n", at + 1))
            ++rules;
        EXPECT_GT(leftOut, 0);
        EXPECT_EQ(rules, c.verses->size() - static_cast<size_t>(leftOut)) << "left out: " << leftOut;
        // No piece of a bookmark left out stands before the note.
        const size_t lastRule = kept.rfind("\r\n----\r\n");
        ASSERT_NE(lastRule, std::string::npos);
        EXPECT_EQ(kept.find_first_not_of("\r\n", lastRule + 8), std::string::npos)
            << "half a bookmark: " << kept.substr(lastRule);
        if (c.verses == &forty) {
            EXPECT_GT(whole.size(), 2 * kept.size()) << "most of the mail is left out";
        }
        tabs->dismissModalViewControllerAnimated(false);
        settle();
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
    URLOpener::shared().resetForTesting();
}

}  // namespace
