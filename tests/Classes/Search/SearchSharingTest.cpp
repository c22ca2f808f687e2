// Sharing from the search screen: a held hit's sheet (mail, SMS), mailing every result, and
// marking the shown search's hits from the More sheet.

#include "tests/Classes/Search/SearchFixture.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Search/SearchViewCell.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"

namespace {

// Every test here starts with mail reported as sendable; TearDown resets both the mail and the
// text-message overrides to nullopt, so a value set inside one test does not carry into the next.
class SearchSharingTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        MFMailComposeViewController::setCanSendMailForTesting(true);
    }
    void TearDown() override {
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
        SearchTest::TearDown();
    }
};

// Shorthand for the shared defaults store, through which each test picks the translation in use
// under the key "CurrentTranslationv22".
NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// The search resumes one character past each match, so overlapping matches count: "aa" in "aaa"
// gives 2.
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each case sets the translation and checks the mail's mark-up: translation 0 gives only the
// Arabic block, 3 adds a translation heading, and 15 also has its translation in a second
// right-to-left block.
TEST_F(SearchSharingTest, AVerseMailCarriesTheTranslationInUseEscapedAndRightToLeftWhereItReads) {
    struct Case {
        int translation;
        int rtlBlocks;
        bool translated;
    } cases[] = {{0, 1, false}, {3, 1, true}, {15, 2, true}};
    for (const Case& c : cases) {
        defaults().setInteger(c.translation, "CurrentTranslationv22");
        const std::string html = SearchViewController::htmlForVerse(19, 7);
        // rfind with position 0 only matches at the start, so this checks a prefix.
        EXPECT_EQ(html.rfind("<b>Surah 19, Verse 7</b>:<br><div dir='rtl'>", 0), 0u) << html;
        EXPECT_EQ(occurrences(html, "<div dir='rtl'>"), c.rtlBlocks) << c.translation;
        EXPECT_EQ(html.find("<b>Translation</b>:") != std::string::npos, c.translated) << c.translation;
        // No raw quote of the verse texts reaches the mark-up.
        EXPECT_EQ(occurrences(html, "\""), 0) << html;
    }
    // A translation without text here says so under its heading, as the reading screen's rows do.
    defaults().setInteger(1, "CurrentTranslationv22");
    EXPECT_NE(SearchViewController::htmlForVerse(19, 7).find("<b>Translation</b>:<br>This translation is not available<br><br>"),
              std::string::npos);
    // And so does a held hit's text message, after the Arabic.
    EXPECT_TRUE(str::hasSuffix(SearchViewController::textForVerse(19, 7),
                               ChapterInfo::getArabicVerseFor(content(), 19, 7) + "\n\nThis translation is not available"))
        << SearchViewController::textForVerse(19, 7);
    // The same verse in translation 3: the mail mark-up carries its quote as &quot;, while the
    // plain text message keeps the raw quote.
    defaults().setInteger(3, "CurrentTranslationv22");
    EXPECT_NE(SearchViewController::htmlForVerse(19, 7).find("&quot;O Zechariah"), std::string::npos);
    const std::string sms = SearchViewController::textForVerse(19, 7);
    // The text message starts with a plain header and a blank line, with no tags.
    EXPECT_EQ(sms.rfind("Surah 19, Verse 7:\n\n", 0), 0u);
    EXPECT_NE(sms.find("\"O Zechariah"), std::string::npos);
}

TEST_F(SearchSharingTest, AHeldHitOffersMailAndTextAndTheReleaseOpensNothing) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    UITableView& table = *screen.tblSearchResults;
    // Section 2, row 1 is the hit the sheet titles as chapter 19, verse 7; the row is scrolled to
    // the middle first so the long press lands on it.
    const NSIndexPath held{2, 1};
    table.scrollToRowAtIndexPath(held, UITableViewScrollPositionMiddle, false);
    settle();
    backend.longPress(screenCentre(table, table.rectForRowAtIndexPath(held)), 1.0);
    settle();
    ASSERT_NE(screen.actionSheet(), nullptr);
    EXPECT_EQ(screen.actionSheet()->title(), "Sura 19, Aya 7");
    EXPECT_EQ(screen.selectedCell(), held);
    // The long press opens only the sheet; nothing is handed to the application's URL opener.
    EXPECT_TRUE(app->opened.empty());

    // Button 0 is mail; opening the composer clears the held row's selection.
    screen.actionSheet()->clickButtonAtIndex(0);
    settle();
    auto* mail = dynamic_cast<MFMailComposeViewController*>(tabs->modalViewController());
    ASSERT_NE(mail, nullptr);
    EXPECT_NE(mail->message().body.find("<b>Surah 19, Verse 7</b>"), std::string::npos);
    // No program page is set by default: the words without a link to anyone's site.
    EXPECT_NE(mail->message().body.find("<br><br><br>via Lumeno<br><br>"), std::string::npos) << mail->message().body;
    EXPECT_EQ(mail->message().body.find("href"), std::string::npos);
    EXPECT_FALSE(screen.selectedCell());
    mail->cancel();
    settle();
    EXPECT_EQ(tabs->modalViewController(), nullptr);

    // With text sending reported unavailable, button 1 raises an alert instead of a composer;
    // tapAndHoldRow reopens the sheet without a gesture.
    MFMessageComposeViewController::setCanSendTextForTesting(false);
    screen.tapAndHoldRow(dynamic_cast<SearchViewCell*>(table.cellForRowAtIndexPath(held)));
    screen.actionSheet()->clickButtonAtIndex(1);
    settle();
    ASSERT_NE(screen.lastAlert(), nullptr);
    EXPECT_EQ(screen.lastAlert()->title(), "Cannot Send SMS");
    // It speaks of this computer, not of a handheld.
    EXPECT_EQ(screen.lastAlert()->message(), "Text messages cannot be sent from this computer.");
}

TEST_F(SearchSharingTest, TheMoreSheetMailsEveryHitAndMarksTheShownSearch) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "Zechariah");
    // Collapsing section 1 hides its rows, so the mail below shows that every result is sent, not
    // only the rows shown.
    screen.sectionViews()[1]->btnCollapsePressed();
    settle();

    screen.btnMorePressed();
    ASSERT_NE(screen.actionSheet(), nullptr);
    EXPECT_EQ(screen.actionSheet()->buttonTitleAtIndex(1), "Highlight Results");
    screen.actionSheet()->clickButtonAtIndex(0);
    settle();
    auto* mail = dynamic_cast<MFMailComposeViewController*>(tabs->modalViewController());
    ASSERT_NE(mail, nullptr);
    const std::string& body = mail->message().body;
    // The apostrophe reaches the body escaped as &#39;.
    EXPECT_EQ(body.rfind("I would like to share the following Qur&#39;anic verses with you:<br><br>", 0), 0u) << body;
    // The collapsed chapter's hit is there too.
    EXPECT_EQ(occurrences(body, "<br><hr><br>"), 7);
    EXPECT_NE(body.find("<b>Surah 6, Verse 85</b>"), std::string::npos);
    mail->cancel();
    settle();

    // Button 1 toggles: once the hits are marked, its title turns to Unhighlight, and clicking it
    // again removes all seven marks.
    screen.btnMorePressed();
    screen.actionSheet()->clickButtonAtIndex(1);
    settle();
    EXPECT_EQ(markCount(), 7);
    // Chapter 21, verse 89 stands for one of the marked hits, checked in the database.
    EXPECT_TRUE(ChapterInfo::isReflectedSearch(db(), 21, 89));
    screen.btnMorePressed();
    EXPECT_EQ(screen.actionSheet()->buttonTitleAtIndex(1), "Unhighlight Results");
    screen.actionSheet()->clickButtonAtIndex(1);
    settle();
    EXPECT_EQ(markCount(), 0);
}

}  // namespace
