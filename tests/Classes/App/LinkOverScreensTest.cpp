// A lumeno:// link handed over while a screen is presented over the tabs: the screen closes and
// the verse is shown; a composer with unsent text stays, and the verse opens once it closes.

#include <gtest/gtest.h>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Settings/AboutViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITabBarController.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/Classes/App/ShellFixture.h"
#include "tests/support/FirstRunScreens.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"
#include "toolkit/controllers/TTWebController.h"

namespace {

class LinkOverScreensTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        markFirstRunScreensSeen();
        IndexViewController::registerInterface();
        MoreViewController::registerInterface();
        ASSERT_TRUE(launch());
        settle(3500);
        dismissDialogs();
    }
    void tapAtInk(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle();
    }
    void hand(const std::string& link) {
        ASSERT_TRUE(UIApplication::sharedApplication().openURLFromOutside(link));
        settle();
    }
    IndexViewController& indexScreen() const { return *dynamic_cast<IndexViewController*>(shell->getIndexViewController()); }
    // The verse shown on the reading screen in front: its row lies on the screen.
    void expectVerseInFront(int surah, int verse) {
        EXPECT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
        ASSERT_TRUE(indexScreen().IsShowingSurahView());
        SurahViewController& reading = *indexScreen().thisSurahController();
        EXPECT_EQ(tab(0)->topViewController(), &reading);
        EXPECT_EQ(reading.iCurrentSurah(), surah);
        UITableView& table = *reading.tblVerses;
        ASSERT_TRUE(reading.view()->window());
        const CGRect row = table.convertRectToView(table.rectForRowAtIndexPath(NSIndexPath{0, reading.verseToRow(verse)}), nullptr);
        const CGRect shown = table.convertRectToView(table.bounds(), nullptr);
        EXPECT_TRUE(CGRectIntersectsRect(row, shown)) << "verse " << verse << " is not on the screen";
    }
};

}  // namespace

// More > About > Questions and Answers: the web page is in front when the link comes.
TEST_F(LinkOverScreensTest, ALinkClosesTheWebPageOverAboutAndShowsTheVerse) {
    auto* about = aboutFromMore();
    ASSERT_NE(about, nullptr);
    ASSERT_NE(makersPage(*about), nullptr);
    // The web page is white in the middle of the screen.
    backend->frame();
    const auto page = backend->pixelAt(CGPointMake(160, 300));

    hand("lumeno://18:109");
    expectVerseInFront(18, 109);
    backend->frame();
    EXPECT_GT(screen_pixels::distance(backend->pixelAt(CGPointMake(160, 300)), page), 30) << "the page still shows";
    // The Quran tab keeps the verse after a visit to another tab.
    tapTab(3);
    tapTab(0);
    expectVerseInFront(18, 109);
}

// A note being written: the link waits, says so, and the verse opens once Done closes the editor.
TEST_F(LinkOverScreensTest, ALinkWaitsForTheNoteEditorWithUnsavedText) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, 255, false, 0, std::nullopt));
    auto editor = std::make_shared<AddBookmarkNote>("AddNoteView", 2, 255);
    UIApplication::sharedApplication().keyWindow()->rootViewController()->presentModalViewController(editor, false);
    settle();
    ASSERT_EQ(front(), editor.get());
    backend->typeText("Ayat al-Kursi");
    settle();
    ASSERT_EQ(editor->txtView->textView()->text(), "Ayat al-Kursi");

    hand("lumeno://18:109");
    EXPECT_EQ(front(), editor.get());
    ASSERT_EQ(dialogs<UIAlertView>().size(), 1u);
    EXPECT_EQ(dialogs<UIAlertView>()[0]->title(), "Link Waiting");
    EXPECT_EQ(dialogs<UIAlertView>()[0]->message(), "The verse 18:109 opens when you close this screen.");
    dismissDialogs();
    settle(2000);
    EXPECT_EQ(front(), editor.get());
    EXPECT_EQ(editor->txtView->textView()->text(), "Ayat al-Kursi");

    tapAtInk(*editor->btnDone);
    settle(2000);
    expectVerseInFront(18, 109);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(shell->dbConnection(), 2, 255), "Ayat al-Kursi");
}

// An editor whose text was not touched holds nothing unsent: it closes at once.
TEST_F(LinkOverScreensTest, ALinkClosesANoteEditorWithNothingTyped) {
    auto editor = std::make_shared<AddBookmarkNote>("AddNoteView", 2, 255);
    UIApplication::sharedApplication().keyWindow()->rootViewController()->presentModalViewController(editor, false);
    settle();
    hand("lumeno://2:255");
    EXPECT_TRUE(dialogs<UIAlertView>().empty());
    expectVerseInFront(2, 255);
}
