// The note editor and its ruled note pad, headless with the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Bookmarks/DTNotePadView.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/PendingUserWrites.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/MissingTranslations.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"
#include "tests/support/TabletWindow.h"
#include "tests/support/TextPicture.h"
#include "tests/support/TypedLine.h"
#include "tests/support/WordStrokes.h"

namespace {

// The alert shown in front, or null.
UIAlertView* shownAlert() {
    UIAlertView* found = nullptr;
    std::function<void(UIView*)> walk = [&](UIView* v) {
        if (auto* alert = dynamic_cast<UIAlertView*>(v); alert && alert->isVisible()) found = alert;
        for (const auto& child : v->subviews()) walk(child.get());
    };
    for (UIWindow* w : UIApplication::sharedApplication().windows()) walk(w);
    return found;
}

class NoteEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().useVirtualClock();
        RunLoop::main().resetForTesting();
        UIApplication::sharedApplication().resetForTesting();
        UIScreen::mainScreen().configure(UIUserInterfaceIdiomPhone, 1);
        UIImage::clearNamedCache();
        backend.attach();
        UIViewController::installPlatformHooks();
        UIApplication::sharedApplication().setStatusBarHidden(true);
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
        // A database of its own: an earlier test in this process may have broken its one.
        std::filesystem::remove_all(Paths::documents());
        app = std::make_unique<LumenoSDKAppDelegate>();
        ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
        ASSERT_TRUE(app->initializeDatabase());
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        NSNotificationCenter::defaultCenter().addObserver(this, "BookmarkDidChange", [this] { ++posted; });
        MFMailComposeViewController::setCanSendMailForTesting(true);
    }
    void TearDown() override {
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        NSNotificationCenter::defaultCenter().removeObserver(this);
        editor.reset();
        root.reset();
        window.reset();
        app.reset();
        RunLoop::main().resetForTesting();
        UIApplication::sharedApplication().resetForTesting();
    }
    void settle(double ms = 600) {
        backend.advance(ms);
        backend.runUntilIdle();
    }
    void openEditor(int surah, int verse, int translation = 0) {
        NSUserDefaults::standardUserDefaults().setInteger(translation, "CurrentTranslationv22");
        editor = std::make_shared<AddBookmarkNote>("AddNoteView", surah, verse);
        root->presentModalViewController(editor, false);
        settle();
    }
    sqlite3* db() { return app->dbConnection(); }
    // Mail from the editor's More sheet, the keyboard put away first: its composer, or null.
    MFMailComposeViewController* mailFromTheMoreSheet() {
        editor->txtView->textView()->resignFirstResponder();
        settle();
        editor->morePressed();
        editor->moreSheet()->clickButtonAtIndex(1);
        settle();
        return dynamic_cast<MFMailComposeViewController*>(editor->modalViewController());
    }

    HeadlessBackend backend;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<LumenoSDKAppDelegate> app;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<AddBookmarkNote> editor;
    int posted = 0;
};

TEST_F(NoteEditorTest, RulingFollowsTheTextAndTheKeyboardShortensOnlyTheTextView) {
    auto pad = std::make_shared<DTNotePadView>(CGRectMake(0, 0, 320, 200));
    window->addSubview(pad);
    EXPECT_EQ(pad->linesView()->frame(), CGRectMake(0, 8, 320, 200));
    EXPECT_EQ(pad->textView()->frame(), CGRectMake(24, 0, 296, 200));

    std::string many;
    for (int i = 0; i < 40; ++i) many += "line\n";
    pad->textView()->setText(many);
    settle(50);
    const double content = pad->textView()->contentSize().height;
    ASSERT_GT(content, 200);
    EXPECT_EQ(pad->linesView()->frame().size.height, content + 400);
    pad->textView()->setContentOffset(CGPoint{0, 57});
    EXPECT_EQ(pad->linesView()->transform().ty, -57);

    pad->textView()->becomeFirstResponder();
    settle();
    const CGRect keyboard = pad->convertRectFromView(UIKeyboard::userInfo().frameEnd, nullptr);
    EXPECT_EQ(pad->textView()->frame().size.height, keyboard.origin.y);
    EXPECT_EQ(pad->frame().size.height, 200);
    pad->textView()->resignFirstResponder();
    settle();
    EXPECT_EQ(pad->textView()->frame(), CGRectMake(24, 0, 296, 200));
}

// Under the verse the paper carries the pad's ruling alone: the backdrop draws no lines of its
// own between them.
TEST_F(NoteEditorTest, ThePadShowsOnlyItsOwnRuling) {
    (void)ChapterInfo::deleteBookmark(db(), 1, 2, false);
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 2, false, 0, std::string("x")));
    openEditor(1, 2);
    ASSERT_FALSE(UIKeyboard::shared().isVisible());
    const CGRect pad = editor->txtView->convertRectToView(editor->txtView->bounds(), nullptr);
    // The pad's ruling: its lines view sits 8 points down; a rule 24 points into it, then every 24
    // (room for Arabic with its marks at the size of the Latin).
    constexpr double step = 24;
    const double first = pad.origin.y + 8 + 24;
    int rules = 0;
    // (Past the fade the verse area casts on the pad's top.)
    for (double y = pad.origin.y + 6; y < CGRectGetMaxY(pad); y += 1) {
        const auto p = backend.pixelAt(CGPointMake(300, y));
        if (p.r >= 240) continue;
        ++rules;
        const double fromRule = std::fmod(y - first + 2 * step, step);
        EXPECT_TRUE(y >= first - 1 && (fromRule <= 1 || fromRule >= step - 1))
            << "a line at " << y << " off the pad's ruling";
    }
    EXPECT_GE(rules, static_cast<int>((CGRectGetMaxY(pad) - first) / step) - 1);
    EXPECT_TRUE(ChapterInfo::deleteBookmark(db(), 1, 2, false));
}

TEST_F(NoteEditorTest, NewNoteOpensWithTheKeyboardAndDoneStoresTheText) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    openEditor(2, 255);
    EXPECT_EQ(editor->lblTitle->text(), "Note");
    EXPECT_EQ(editor->btnAyah->titleForState(UIControlStateDisabled), "255");
    EXPECT_TRUE(editor->txtView->textView()->isFirstResponder());
    EXPECT_TRUE(editor->isKeyboardShowing());
    // Closing the keyboard of an empty note disables More.
    editor->morePressed();
    settle();
    EXPECT_FALSE(editor->isKeyboardShowing());
    EXPECT_FALSE(editor->btnMore->isEnabled());

    editor->txtView->textView()->becomeFirstResponder();
    editor->txtView->textView()->insertText("The Throne Verse");
    EXPECT_TRUE(editor->bookmarkChanged());
    editor->donePressed();
    settle();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, 255), "The Throne Verse");
    EXPECT_EQ(root->modalViewController(), nullptr);
}

// Turned while open: the title stays centred over the wider bar and Done keeps to its right
// end, where a finger finds it.
TEST_F(NoteEditorTest, TurnedToLandscapeTheBarKeepsItsTitleCentredAndDoneAtTheEnd) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    openEditor(2, 255);
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    ASSERT_TRUE(UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()));
    EXPECT_NEAR(CGRectGetMidX(screen_touches::displayRect(*editor->lblTitle)), 240, 1);
    EXPECT_NEAR(CGRectGetMaxX(screen_touches::displayRect(*editor->btnDone)), 472, 1);
    EXPECT_NEAR(CGRectGetMaxX(screen_touches::displayRect(*editor->imgAyahImg)), 476, 1);
    editor->txtView->textView()->insertText("Read in landscape");
    backend.tap(screen_touches::displayCentre(*editor->btnDone));
    settle();
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, 255), "Read in landscape");
    EXPECT_EQ(root->modalViewController(), nullptr);
}

TEST_F(NoteEditorTest, DoneWithoutTypingPostsNothingAndClearedTextIsStoredEmpty) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 2, false, 0, std::string("old")));
    openEditor(1, 2);
    EXPECT_FALSE(editor->isKeyboardShowing());  // a note exists: no keyboard
    editor->donePressed();
    settle();
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 1, 2), "old");

    openEditor(1, 2);
    editor->txtView->textView()->becomeFirstResponder();
    for (int i = 0; i < 3; ++i) editor->txtView->textView()->deleteBackward();
    editor->donePressed();
    settle();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 1, 2), "");
    EXPECT_TRUE(ChapterInfo::isBookmarked(db(), 1, 2));
}

// The verse above the pad stands on plain paper: no rule runs across it, in either orientation.
TEST_F(NoteEditorTest, NoRuleRunsAcrossTheVerse) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::string("x")));
    openEditor(2, 255);
    for (auto orientation : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
        backend.rotate(orientation);
        settle();
        const UIView& verse = *editor->scrollAyahContainer;
        const text_picture::Picture area(backend, verse, verse.bounds());
        const auto rule = [](const text_picture::Pixel& p) {
            return p.b > p.r + 8 && p.r > 150 && p.r < 225 && p.g > 160 && p.g < 230;
        };
        for (int y : area.rowsMostly(rule, 0.3)) ADD_FAILURE() << "a rule across the verse, " << y << " points down";
    }
    EXPECT_TRUE(ChapterInfo::deleteBookmark(db(), 2, 255, false));
}

// A reopened note opens with the keyboard down, yet keys typed at once land in it; a tap on
// the pad then raises the keyboard.
TEST_F(NoteEditorTest, AReopenedNoteTakesTypedKeysAtOnce) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 2, false, 0, std::string("old")));
    openEditor(1, 2);
    EXPECT_FALSE(editor->isKeyboardShowing());
    backend.typeText(" and new");
    settle();
    EXPECT_EQ(editor->txtView->textView()->text(), "old and new");
    EXPECT_FALSE(editor->isKeyboardShowing());
    backend.tap(screen_touches::displayCentre(*editor->txtView));
    settle();
    EXPECT_TRUE(editor->isKeyboardShowing());
    backend.typeText("!");
    backend.tap(screen_touches::displayCentre(*editor->btnDone));
    settle();
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 1, 2), "old and new!");
}

TEST_F(NoteEditorTest, DeleteAsksFirstAndOnlyYesClearsTheNote) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 3, false, 0, std::string("keep")));
    openEditor(1, 3);
    editor->morePressed();
    ASSERT_NE(editor->moreSheet(), nullptr);
    EXPECT_EQ(editor->moreSheet()->buttonTitleAtIndex(0), "Delete");
    editor->moreSheet()->clickButtonAtIndex(0);
    settle();
    ASSERT_NE(editor->lastAlert(), nullptr);
    EXPECT_EQ(editor->lastAlert()->title(), "Delete Note");
    editor->lastAlert()->clickButtonAtIndex(0);  // No
    settle();
    EXPECT_TRUE(ChapterInfo::hasBookmarkNote(db(), 1, 3));
    EXPECT_NE(root->modalViewController(), nullptr);

    editor->deletePressed();
    editor->lastAlert()->clickButtonAtIndex(1);  // Yes
    settle();
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(ChapterInfo::hasBookmarkNote(db(), 1, 3));
    EXPECT_TRUE(ChapterInfo::isBookmarked(db(), 1, 3));
    EXPECT_EQ(root->modalViewController(), nullptr);
}

TEST_F(NoteEditorTest, WithoutATranslationTheVerseReadsOnceWithItsMarks) {
    const std::string verse = "\u0627\u0644\u0652\u062D\u064E\u0645\u0652\u062F\u064F \u0644\u0650\u0644\u0651\u064E\u0647\u0650 "
        "\u0631\u064E\u0628\u0651\u0650 \u0627\u0644\u0652\u0639\u064E\u0670\u0644\u064E\u0645\u0650\u064A\u0646\u064E";  // 1:2
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 2, false, 0, std::string("My note")));
    for (int translation : {0, 1000}) {
        SCOPED_TRACE(translation);
        openEditor(1, 2, translation);
        EXPECT_EQ(editor->lblArabicAyah->text(), verse);
        const std::string body = editor->mailBody();
        EXPECT_NE(body.find("<div dir='rtl'>" + verse + "</div><br>"), std::string::npos) << body;
        // the note is mailed once, in its own block
        EXPECT_EQ(body.find("My note"), body.rfind("My note")) << body;
        EXPECT_NE(body.find("Notes:<br>My note<br>"), std::string::npos) << body;
        editor->dismissModalViewControllerAnimated(false);
        root->dismissModalViewControllerAnimated(false);
        settle();
    }
}

// The verse over the note, in the default translation, both interface languages and both
// orientations: its first line at the top of the area, and scrolled to the end, its last line
// whole inside the area with its ink drawn.
TEST_F(NoteEditorTest, TheVerseAreaShowsTheWholeVerseFromItsTop) {
    struct Case {
        const char* language;
        int verse;
        bool landscape;
    };
    const Case cases[] = {{"en", 2, false}, {"en", 255, false}, {"ar", 2, false}, {"ar", 255, false},
                          {"en", 255, true}, {"ar", 2, true}, {"ar", 255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " 2:" + std::to_string(c.verse) + (c.landscape ? " landscape" : ""));
        Language::setLanguage(c.language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, c.verse, false, 0, std::string("note")));
        openEditor(2, c.verse, 3);
        if (c.landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
        settle();
        UIScrollView& area = *editor->scrollAyahContainer;
        UILabel& label = *editor->lblArabicAyah;
        const CGRect shown = screen_touches::displayRect(area);
        const auto lines = lineFramesInWidth(label.text(), *label.font(), label.bounds().size.width);
        ASSERT_GE(lines.size(), 2u);
        text_picture::Picture top(backend, shown);
        const auto inked = top.rowsWith(text_picture::darkInk);
        ASSERT_FALSE(inked.empty());
        EXPECT_LE(inked.front(), 12) << "the verse does not start at the top of its area";

        area.setContentOffset(area.maximumContentOffset());
        settle();
        const CGRect last = screen_touches::displayRect(label, CGRectMake(0, lines.back().top, label.bounds().size.width,
                                                                          lines.back().height));
        EXPECT_TRUE(CGRectContainsRect(CGRectInset(shown, -0.5, -0.5), last)) << "the last line cannot be reached";
        text_picture::Picture end(backend, CGRectIntersection(shown, last));
        EXPECT_FALSE(end.rowsWith(text_picture::darkInk).empty()) << "the last line is not drawn";
        if (c.landscape) backend.rotate(UIDeviceOrientationPortrait);
        editor->dismissModalViewControllerAnimated(false);
        settle();
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// At rest the verse area ends between two lines: a verse that runs on below shows its first lines
// whole, none cut through at the area's foot, upright and turned, translated and in Arabic.
TEST_F(NoteEditorTest, TheVerseAreaCutsNoLineThrough) {
    for (int verse : {4, 255})
        ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, verse, false, 0, std::string("note")));
    for (int verse : {4, 255})
        for (int translation : {3, 0})
            for (bool landscape : {false, true}) {
                SCOPED_TRACE("2:" + std::to_string(verse) + " translation " + std::to_string(translation) +
                             (landscape ? " landscape" : ""));
                openEditor(2, verse, translation);
                if (landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
                settle();
                const CGRect shown = screen_touches::displayRect(*editor->scrollAyahContainer);
                const auto inked = text_picture::Picture(backend, shown).rowsWith(text_picture::darkInk);
                ASSERT_FALSE(inked.empty());
                EXPECT_LT(inked.back(), shown.size.height - 1) << "a line runs through the foot of the area";
                if (landscape) backend.rotate(UIDeviceOrientationPortrait);
                editor->dismissModalViewControllerAnimated(false);
                settle();
            }
}

// On the tablet the verse runs across the whole width of its area, not the phone's: the English
// translation from the area's left, the Arabic from its right, upright and turned, in both
// interface languages.
TEST_F(NoteEditorTest, OnTheTabletTheVerseFillsItsAreasWidth) {
    window = makeTabletWindow();
    window->setRootViewController(root);
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::string("note")));
    for (const char* language : {"en", "ar"})
        for (int translation : {3, 0})
            for (bool landscape : {false, true}) {
                SCOPED_TRACE(std::string(language) + " translation " + std::to_string(translation) +
                             (landscape ? " landscape" : " portrait"));
                Language::setLanguage(language);
                LumenoSDKAppDelegate::ResetArabicCheck();
                openEditor(2, 255, translation);
                if (landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
                settle();
                EXPECT_TRUE(backend.screenshot(Paths::temp() + "/note-verse-tablet-" + language + "-" +
                                               std::to_string(translation) + (landscape ? "-landscape" : "") + ".png"));
                const CGRect area = screen_touches::displayRect(*editor->scrollAyahContainer);
                EXPECT_GT(area.size.width, 600) << "the verse area keeps the phone's width";
                const text_picture::Picture shown(backend, area);
                const auto rows = shown.rowsWith(text_picture::darkInk);
                ASSERT_FALSE(rows.empty());
                const auto ink = shown.columnsWith(text_picture::darkInk, rows.front(), rows.back() + 1);
                ASSERT_TRUE(ink.has_value());
                EXPECT_GT(ink->second - ink->first, 0.85 * area.size.width) << ink->first << ".." << ink->second;
                if (translation == 0) EXPECT_GT(ink->second, area.size.width - 16);
                else EXPECT_LT(ink->first, 16);
                if (landscape) backend.rotate(UIDeviceOrientationPortrait);
                editor->dismissModalViewControllerAnimated(false);
                settle();
            }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
    BackendOptions{}.apply();
}

TEST_F(NoteEditorTest, MailBodyEscapesEveryInsertedText) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 4, false, 0, std::string("a<b>&\"c\"</div>\nd")));
    sqlite3* content = app->dbConnectionStatic();
    // 1:4 as the reader shows it
    const std::string arabic = "\u0645\u064E\u0670\u0644\u0650\u0643\u0650 \u064A\u064E\u0648\u0652\u0645\u0650 "
                               "\u0627\u0644\u062F\u0651\u0650\u064A\u0646\u0650";

    openEditor(1, 4, 0);
    std::string body = editor->mailBody();
    EXPECT_EQ(body.rfind("Qur&#39;an <b>Surah 1, Verse 4</b>:<br><div dir='rtl'>" + arabic + "</div><br>", 0), 0u) << body;
    EXPECT_EQ(body.find("Translation"), std::string::npos);
    EXPECT_NE(body.find("Notes:<br>a&lt;b&gt;&amp;&quot;c&quot;&lt;/div&gt;<br>d<br><br><br><br>via Lumeno<br>"), std::string::npos)
        << body;
    editor->dismissModalViewControllerAnimated(false);
    root->dismissModalViewControllerAnimated(false);
    settle();

    openEditor(1, 4, 3);
    body = editor->mailBody();
    EXPECT_NE(body.find("<b>Translation</b>:<br>" + ChapterInfo::getTranslationFor(content, 3, 1, 4) + "<br><br>"),
              std::string::npos);
    // Mail from the More sheet lands in a composer with the same body.
    MFMailComposeViewController* composer = mailFromTheMoreSheet();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().body, body);
    EXPECT_TRUE(composer->message().subject.empty());
}

// The mail of a note under a translation without text here (1, and the right-to-left 27) says so
// under its heading, as the reading screen's rows do; one with text (3) keeps its heading over its
// text; with the notes in the translation's place (1000) no heading stands over nothing, the note
// following in its own block.
TEST_F(NoteEditorTest, TheMailSaysATranslationWithoutTextIsNotAvailable) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 4, false, 0, std::string("my note")));
    const struct {
        int translation;
        const char* block;  // after the Arabic, before the note; none: no translation block
    } cases[] = {
        {3, "<b>Translation</b>:<br>Sovereign of the Day of Recompense<br><br>"},
        {1, "<b>Translation</b>:<br>This translation is not available<br><br>"},
        // An Arabic commentary without text: the English sentence reads left to right all the same.
        {27, "<b>Translation</b>:<br>This translation is not available<br><br>"},
        {1000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation);
        openEditor(1, 4, c.translation);
        MFMailComposeViewController* composer = mailFromTheMoreSheet();
        ASSERT_NE(composer, nullptr);
        const std::string body = composer->message().body;
        EXPECT_NE(body.find(std::string("</div><br>") + c.block + "Notes:<br>my note<br>"), std::string::npos) << body;
        editor->dismissModalViewControllerAnimated(false);
        root->dismissModalViewControllerAnimated(false);
        settle();
    }
}

// Under a translation without text here the verse area says so, as the reading screen's rows do:
// the sentence in the interface's language, starting from that language's side.
TEST_F(NoteEditorTest, TheVerseAreaSaysATranslationWithoutTextIsNotAvailable) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 1, 4, false, 0, std::string("my note")));
    inEachLanguageWithoutText(app->dbConnectionStatic(), [&](const std::string& language, int translation) {
        openEditor(1, 4, translation);
        EXPECT_EQ(editor->lblArabicAyah->text(), translationNotAvailableIn(language));
        const CGRect area = screen_touches::displayRect(*editor->scrollAyahContainer);
        const text_picture::Picture shown(backend, area);
        const auto rows = shown.rowsWith(text_picture::darkInk);
        ASSERT_FALSE(rows.empty()) << "the verse area is empty";
        const auto ink = shown.columnsWith(text_picture::darkInk, rows.front(), rows.back() + 1);
        ASSERT_TRUE(ink.has_value());
        if (language == "ar") EXPECT_GT(ink->second, area.size.width - 16) << "the sentence does not start at the right";
        else EXPECT_LT(ink->first, 16) << "the sentence does not start at the left";
        editor->dismissModalViewControllerAnimated(false);
        root->dismissModalViewControllerAnimated(false);
        settle();
    });
}

}  // namespace

namespace {

TEST_F(NoteEditorTest, AFailedSaveSaysWhyAndKeepsTheNoteInTheEditor) {
    struct Case {
        const char* breakStore;    // what goes wrong
        const char* mendStore;     // undoes it
        const char* reason;        // what the alert says
    };
    const Case cases[] = {
        {"PRAGMA query_only = 1", "PRAGMA query_only = 0", "read-only"},
        {"DROP TABLE bookmarks", nullptr, "damaged"},
    };
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    const std::string note = "Read again at dawn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakStore);
        openEditor(2, 255);
        editor->txtView->textView()->setText(note);
        ASSERT_EQ(sqlite3_exec(db(), c.breakStore, nullptr, nullptr, nullptr), SQLITE_OK);
        editor->donePressed();
        settle();
        UIAlertView* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Note Not Saved");
        EXPECT_NE(alert->message().find(c.reason), std::string::npos) << alert->message();
        // Still open, with the text, for another try.
        EXPECT_EQ(root->modalViewController(), editor.get());
        EXPECT_EQ(editor->txtView->textView()->text(), note);
        alert->dismissWithClickedButtonIndex(0, false);
        settle();
        if (!c.mendStore) break;
        ASSERT_EQ(sqlite3_exec(db(), c.mendStore, nullptr, nullptr, nullptr), SQLITE_OK);
        editor->donePressed();
        settle();
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, 255), note);
        EXPECT_EQ(root->modalViewController(), nullptr);
    }
}

TEST_F(NoteEditorTest, ANoteWaitingToSaveWhenTheReaderQuitsIsStoredAtTheNextStart) {
    const std::string file = str::appendPathComponent(Paths::documents(), "lumenodyn.db");
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    openEditor(2, 255);
    const std::string note = "Read again after the lock";
    editor->txtView->textView()->insertText(note);
    auto other = std::make_unique<HeldDatabase>(file);
    ASSERT_TRUE(other->holding());
    backend.tap(screen_touches::displayCentre(*editor->btnDone));
    ASSERT_EQ(editor->lblTitle->text(), "Waiting to save...");
    settle(5000);
    // Quit within the wait, the lock still held.
    app->finalizeView();
    app.reset();
    other.reset();

    app = std::make_unique<LumenoSDKAppDelegate>();
    ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
    ASSERT_TRUE(app->initializeDatabase());
    EXPECT_EQ(app->keptChanges().stored, 1);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, 255), note);
}

TEST_F(NoteEditorTest, ANoteSavedWhileAnotherProgramHoldsTheDatabaseWaitsInTheEditor) {
    struct Case {
        const char* name;
        double heldSeconds;  // how long the other program keeps its lock after Done
        bool stored;
    };
    const Case cases[] = {
        {"lets go in time", 4, true},
        {"holds past the deadline", PendingUserWrites::kDeadlineSeconds + 1, false},
    };
    const std::string file = str::appendPathComponent(Paths::documents(), "lumenodyn.db");
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string note = std::string("Read again, ") + c.name;
        ASSERT_TRUE(ChapterInfo::insertBookmarkNote(db(), 2, 255, ""));
        openEditor(2, 255);
        editor->txtView->textView()->insertText(note);
        auto other = std::make_unique<HeldDatabase>(file);
        ASSERT_TRUE(other->holding());
        const CGRect title = screen_touches::displayRect(*editor->lblTitle);
        const screen_pixels::Pixels titleBefore = screen_pixels::grab(backend, title);
        backend.tap(screen_touches::displayCentre(*editor->btnDone));
        // The editor stays, says it waits and keeps the note; the window keeps drawing.
        EXPECT_TRUE(editor->isWaitingToSave());
        EXPECT_EQ(editor->lblTitle->text(), "Waiting to save...");
        EXPECT_GT(screen_pixels::differing(screen_pixels::grab(backend, title), titleBefore), 0.01);
        EXPECT_FALSE(editor->btnDone->isEnabled());
        if (c.stored) {
            EXPECT_TRUE(backend.screenshot(Paths::temp() + "/note-waiting.png"));
        }
        for (double t = 0; t < c.heldSeconds; t += 0.5) {
            settle(500);
            if (c.stored) {
                EXPECT_EQ(root->modalViewController(), editor.get());
            }
        }
        other.reset();
        settle(1000);
        if (c.stored) {
            EXPECT_EQ(shownAlert(), nullptr);
            EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, 255), note);
            EXPECT_EQ(root->modalViewController(), nullptr);
            continue;
        }
        UIAlertView* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Note Not Saved");
        EXPECT_NE(alert->message().find("Another program is using \"" + file + "\""), std::string::npos)
            << alert->message();
        EXPECT_NE(alert->message().find("Your note is still in the editor."), std::string::npos);
        EXPECT_EQ(root->modalViewController(), editor.get());
        EXPECT_EQ(editor->txtView->textView()->text(), note);
        EXPECT_FALSE(editor->isWaitingToSave());
        EXPECT_TRUE(editor->btnDone->isEnabled());
        EXPECT_EQ(editor->lblTitle->text(), "Note");
        EXPECT_NE(ChapterInfo::getBookmarkNote(db(), 2, 255), note);
        alert->dismissWithClickedButtonIndex(0, false);
        settle();
    }
}

TEST_F(NoteEditorTest, ANoteForAVerseWhoseBookmarkWentAwayIsNotReportedSaved) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    openEditor(2, 255);
    editor->txtView->textView()->insertText("Read again at dawn");
    // Another screen removes the bookmark while the editor is open: the note has no row to go in.
    ASSERT_TRUE(ChapterInfo::deleteBookmark(db(), 2, 255, false));
    editor->donePressed();
    settle();
    UIAlertView* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Note Not Saved");
    EXPECT_EQ(root->modalViewController(), editor.get());
    EXPECT_EQ(editor->txtView->textView()->text(), "Read again at dawn");
    EXPECT_FALSE(ChapterInfo::isBookmarked(db(), 2, 255));
    alert->dismissWithClickedButtonIndex(0, false);
    settle();
}

}  // namespace

namespace {

// A note of 300,000 Arabic letters without a blank: the editor opens on its start, drawn from
// the right, lays out the rest a little at a time, and keeps the note whole.
TEST_F(NoteEditorTest, AVeryLongArabicNoteOpensAtItsStartAndStaysWhole) {
    const std::string piece = "بسماللهالرحمنالرحيم";
    std::string note;
    for (size_t length = 0; length < 300000; length += str::utf16Length(piece)) note += piece;
    (void)ChapterInfo::deleteBookmark(db(), 2, 255, false);
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, note));
    openEditor(2, 255);
    UITextView& text = *editor->txtView->textView();
    EXPECT_EQ(text.text(), note);
    EXPECT_GT(text.blocksAwaitingLayout(), 0u) << "the whole note was laid out at once";

    const CGRect frame = CGRectIntersection(text.convertRectToView(text.bounds(), nullptr), window->bounds());
    const screen_pixels::Pixels pixels = screen_pixels::grab(backend, frame);
    const int width = static_cast<int>(frame.size.width);
    int rightmost = -1, inked = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const auto& p = pixels[i];
        if (p.r < 110 && p.g < 110 && p.b < 110) {
            rightmost = std::max(rightmost, static_cast<int>(i % static_cast<size_t>(width)));
            ++inked;
        }
    }
    EXPECT_GT(inked, 500) << "the start of the note is not drawn";
    EXPECT_GT(rightmost, width - 16) << "the Arabic does not run from the right";

    // The rest is laid out between frames; the content then holds every line.
    const double estimated = text.contentSize().height;
    for (int i = 0; i < 200 && text.blocksAwaitingLayout() > 0; ++i) settle(100);
    EXPECT_EQ(text.blocksAwaitingLayout(), 0u);
    EXPECT_GT(text.contentSize().height, 10000);
    EXPECT_GT(estimated, 0);

    text.becomeFirstResponder();
    text.insertText("!");
    EXPECT_EQ(text.text(), note + "!");
    editor->donePressed();
    settle();
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, 255), note + "!");
    EXPECT_TRUE(ChapterInfo::deleteBookmark(db(), 2, 255, false));
}

}  // namespace

namespace {

// Twelve lines of a note: English with capitals and descenders, and verses with their marks.
const char* const kEnglishNote =
    "Patience, gratitude and prayer\nRead Al-Baqarah again in July\nQuiet reflection before Fajr\n"
    "Giving quietly, expecting nothing\nKeep company with the patient\nYour Lord is ever forgiving\n"
    "Pray for the sick, the poor\nJoy in small good deeds\nRemember: give before you speak\n"
    "Study the meaning, apply it\nQuestion: why this order?\nEnough thinking; go pray";
const char* const kArabicNote =
    "بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ\nالْحَمْدُ لِلَّهِ رَبِّ الْعَالَمِينَ\nالرَّحْمَٰنِ الرَّحِيمِ\n"
    "مَالِكِ يَوْمِ الدِّينِ\nإِيَّاكَ نَعْبُدُ وَإِيَّاكَ نَسْتَعِينُ\nاهْدِنَا الصِّرَاطَ الْمُسْتَقِيمَ\n"
    "صِرَاطَ الَّذِينَ أَنْعَمْتَ عَلَيْهِمْ\nغَيْرِ الْمَغْضُوبِ عَلَيْهِمْ وَلَا الضَّالِّينَ\nقُلْ هُوَ اللَّهُ أَحَدٌ\n"
    "اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ\nلَمْ يَلِدْ وَلَمْ يُولَدْ\nوَلَمْ يَكُن لَّهُ كُفُوًا أَحَدٌ";

// On ruled paper each line of text stands on its own rule: none runs through the ink, and one
// lies just under every line, from the first line down.
TEST_F(NoteEditorTest, EveryLineOfANoteStandsOnItsRule) {
    std::string wrapped;
    for (int i = 0; i < 14; ++i) wrapped += "a long thought that goes on past the edge of the page, ";
    std::string longNote;
    for (int i = 0; i < 8; ++i) longNote += std::string(kEnglishNote) + "\n" + kArabicNote + "\n";
    struct Case {
        const char* name;
        std::string note;
        bool landscape;
        bool toTheEnd;  // scrolled to the end of the note
        bool tablet;
    } cases[] = {
        {"english", kEnglishNote, false, false, false},
        {"arabic", kArabicNote, false, false, false},
        {"english-landscape", kEnglishNote, true, false, false},
        {"arabic-landscape", kArabicNote, true, false, false},
        {"wrapped", wrapped, false, false, false},
        {"long-end", longNote, false, true, false},
        {"tablet-arabic", kArabicNote, false, false, true},  // the last: the window stays a tablet's
    };
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ChapterInfo::insertBookmarkNote(db(), 2, 255, c.note));
        if (c.tablet) {
            window = makeTabletWindow();
            window->setRootViewController(root);
        }
        openEditor(2, 255);
        if (c.landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
        settle();
        UITextView& text = *editor->txtView->textView();
        if (c.toTheEnd) {
            text.setContentOffset(text.maximumContentOffset());
            settle();
        }
        const CGRect pad = screen_touches::displayRect(*editor->txtView);
        // Below the fade the verse area casts on the pad's top.
        const text_picture::Picture page(backend, CGRectMake(pad.origin.x, pad.origin.y + 6, pad.size.width,
                                                              pad.size.height - 6));
        EXPECT_TRUE(backend.screenshot(Paths::temp() + "/note-ruled-" + c.name + ".png"));
        // Rules: the rows the paper's left margin, where no text goes, shows grey.
        std::vector<int> rules;
        for (int y = 0; y < page.height(); ++y) {
            bool grey = true;
            for (int x = 4; x < 18 && grey; ++x) grey = page.at(x, y).r < 240;
            if (grey) rules.push_back(y);
        }
        const auto lines = page.inkBands(2);
        ASSERT_GE(lines.size(), c.landscape ? 8u : 12u);
        ASSERT_FALSE(rules.empty());
        if (!c.toTheEnd) {
            EXPECT_GT(rules.front(), lines.front().first) << "a rule above the first line";
        }
        for (int rule : rules) {
            for (const auto& line : lines) {
                EXPECT_FALSE(rule >= line.first && rule < line.second)
                        << "rule " << rule << " through the line at " << line.first << ".." << line.second;
            }
        }
        for (const auto& line : lines) {
            if (line.second + 4 >= page.height()) continue;  // its rule is cut off
            EXPECT_TRUE(std::any_of(rules.begin(), rules.end(),
                                    [&](int r) { return r >= line.second && r <= line.second + 3; }))
                << "no rule just under the line at " << line.first << ".." << line.second;
        }
        if (c.landscape) backend.rotate(UIDeviceOrientationPortrait);
        editor->dismissModalViewControllerAnimated(false);
        root->dismissModalViewControllerAnimated(false);
        settle();
    }
}


// Arabic in a note looks as large as the Latin beside it: an alef stands as tall as a capital's
// stem (within 15%), in a line holding both and in a line of each, phone and tablet, upright and
// turned, in either interface language.
TEST_F(NoteEditorTest, ArabicInANoteIsAsLargeAsTheLatinBesideIt) {
    struct Case {
        const char* language;
        bool landscape;
        bool tablet;
    } cases[] = {
        {"en", false, false}, {"ar", false, false}, {"en", true, false},
        {"ar", true, false},  {"en", false, true},  {"ar", false, true},  // tablets last: the window stays one
    };
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::string("HIT دار\nدار\nHIT")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.landscape ? " landscape" : "") + (c.tablet ? " tablet" : ""));
        Language::setLanguage(c.language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        if (c.tablet && UI_USER_INTERFACE_IDIOM() != UIUserInterfaceIdiomPad) {
            window = makeTabletWindow();
            window->setRootViewController(root);
        }
        openEditor(2, 255);
        if (c.landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
        settle();
        const CGRect pad = screen_touches::displayRect(*editor->txtView);
        // Below the fade the verse area casts on the pad's top.
        const text_picture::Picture page(backend, CGRectMake(pad.origin.x, pad.origin.y + 6, pad.size.width,
                                                              pad.size.height - 6));
        const auto lines = page.inkBands(2);
        ASSERT_GE(lines.size(), 3u);
        const word_strokes::Strokes mixed = word_strokes::strokesIn(page, lines[0]);
        const int arabic = word_strokes::strokesIn(page, lines[1]).left;
        const int latin = word_strokes::strokesIn(page, lines[2]).left;
        EXPECT_GE(latin, 9) << "the capitals are not drawn at the note's size";
        EXPECT_NEAR(mixed.right, mixed.left, 0.15 * mixed.left) << "in one line: alef " << mixed.right << ", capital " << mixed.left;
        EXPECT_NEAR(arabic, latin, 0.15 * latin) << "line by line: alef " << arabic << ", capital " << latin;
        if (c.landscape) backend.rotate(UIDeviceOrientationPortrait);
        editor->dismissModalViewControllerAnimated(false);
        root->dismissModalViewControllerAnimated(false);
        settle();
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// While the keyboard goes down and the note's area grows, the note keeps the size of its letters:
// it is not stretched or squeezed to the area's passing height.
TEST_F(NoteEditorTest, TheNoteKeepsItsSizeWhileTheKeyboardGoesDown) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    openEditor(2, 255);
    ASSERT_TRUE(editor->isKeyboardShowing());
    editor->txtView->textView()->insertText("HIT\nHIT");
    settle();
    auto capital = [&] {
        const CGRect pad = screen_touches::displayRect(*editor->txtView);
        const text_picture::Picture page(backend, CGRectMake(pad.origin.x, pad.origin.y + 6, pad.size.width, 80));
        const auto lines = page.inkBands(2);
        return lines.empty() ? 0 : word_strokes::strokesIn(page, lines.front()).left;
    };
    const int settled = capital();
    ASSERT_GE(settled, 9);
    editor->morePressed();  // with the keyboard up: closes it
    for (int ms = 50; ms <= 400; ms += 50) {
        backend.advance(50);
        EXPECT_EQ(capital(), settled) << ms << " ms after the keyboard began to go down";
    }
    EXPECT_FALSE(editor->isKeyboardShowing());
}

}  // namespace

namespace {

// The pad is ruled paper under the whole of the text, whatever its length and scroll: a note
// typed line by line past the page, scrolled back to its top, then emptied and written again
// shows a rule every 24 points down the part of the pad above the keyboard.
TEST_F(NoteEditorTest, TheRulingStaysUnderANoteTypedPastThePageScrolledAndEmptied) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    openEditor(2, 255);
    UITextView& text = *editor->txtView->textView();
    ASSERT_TRUE(text.isFirstResponder());
    // The rows of the pad above the keyboard that the paper's margin, where no text goes, shows grey.
    auto rulesShown = [&](double* height) {
        const CGRect pad = screen_touches::displayRect(*editor->txtView);
        const double keyboardTop = screen_touches::displayRect(*window, UIKeyboard::userInfo().frameEnd).origin.y;
        // Below the fade the verse area casts on the pad's top.
        *height = std::min(CGRectGetMaxY(pad), keyboardTop) - (pad.origin.y + 6);
        const text_picture::Picture page(backend, CGRectMake(pad.origin.x, pad.origin.y + 6, pad.size.width, *height));
        int rules = 0;
        for (int y = 0; y < page.height(); ++y) {
            bool grey = true;
            for (int x = 4; x < 18 && grey; ++x) grey = page.at(x, y).r < 240;
            rules += grey ? 1 : 0;
        }
        return rules;
    };
    const struct Stage {
        const char* name;
        std::function<void()> act;
    } stages[] = {
        {"typed past the page",
         [&] {
             for (int line = 1; line <= 30; ++line) {
                 backend.typeText("line " + std::to_string(line) + "\n");
                 settle(50);
             }
             ASSERT_GT(text.contentOffset().y, 100) << "the note did not run past the page";
         }},
        {"scrolled to its top", [&] { text.setContentOffset(text.minimumContentOffset()); }},
        {"emptied and written again",
         [&] {
             backend.pressKey(UIResponder::KeySelectAll);
             backend.deleteBackward();
             backend.typeText("hello");
         }},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        stage.act();
        settle();
        double height = 0;
        const int rules = rulesShown(&height);
        EXPECT_GE(rules, static_cast<int>(height / LinesView::kLineStep) - 1) << "of " << height << " points";
    }
}

// A long note emptied (all selected and deleted, or replaced by code) and written again: the
// page shows the new word on its first line with the caret after it, on its rules, upright and
// turned, phone and tablet.
TEST_F(NoteEditorTest, ANoteWrittenAgainAfterALongOneWasEmptiedIsDrawn) {
    struct Road {
        const char* name;
        std::function<void(UITextView&)> empty;
    } roads[] = {
        {"all selected, Backspace", [&](UITextView&) { backend.pressKey(UIResponder::KeySelectAll); backend.deleteBackward(); }},
        {"all selected, Delete", [&](UITextView&) { backend.pressKey(UIResponder::KeySelectAll); backend.pressKey(UIResponder::KeyDelete); }},
        {"emptied by code", [&](UITextView& text) { text.setText(""); }},
    };
    struct Device {
        const char* name;
        bool landscape, tablet;
    } devices[] = {{"phone", false, false}, {"phone turned", true, false}, {"tablet", false, true}};  // the tablet last
    std::string words;
    for (int i = 0; i < 150; ++i) words += "word ";
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, 255, false, 0, std::nullopt));
    for (const Device& device : devices) {
        if (device.tablet) {
            window = makeTabletWindow();
            window->setRootViewController(root);
        }
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(device.name) + ", " + road.name);
            openEditor(2, 255);
            if (device.landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
            settle();
            UITextView& text = *editor->txtView->textView();
            ASSERT_TRUE(text.isFirstResponder());
            // (A tablet's page takes more words to fill.)
            for (int i = 0; i < 6 && text.contentOffset().y <= 100; ++i) {
                backend.typeText(words);
                settle();
            }
            ASSERT_GT(text.contentOffset().y, 100) << "the end of the note is not in view";
            road.empty(text);
            backend.typeText("hello");
            ASSERT_EQ(text.text(), "hello");
            settle();
            const CGRect pad = screen_touches::displayRect(*editor->txtView);
            // Below the fade the verse area casts on the pad's top.
            const text_picture::Picture page(backend, CGRectMake(pad.origin.x, pad.origin.y + 6, pad.size.width, 90));
            EXPECT_TRUE(text_picture::showsTypedWordAtTop(page, 30));
            // Rules: the rows the paper's left margin, where no text goes, shows grey.
            int rules = 0;
            for (int y = 0; y < page.height(); ++y) {
                bool grey = true;
                for (int x = 4; x < 18 && grey; ++x) grey = page.at(x, y).r < 240;
                rules += grey ? 1 : 0;
            }
            EXPECT_GE(rules, 3) << "the page has lost its rules";
            editor->donePressed();
            settle();
            EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, 255), "hello");
            ASSERT_TRUE(ChapterInfo::insertBookmarkNote(db(), 2, 255, ""));
            if (device.landscape) backend.rotate(UIDeviceOrientationPortrait);
            settle();
        }
    }
}

}  // namespace
