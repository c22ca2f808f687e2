// The how-to topics and the theme and start-up pickers (which nothing offers).

#include "tests/Classes/Settings/SettingsFixture.h"

#include "Classes/Core/Language.h"
#include "Classes/Reference/CheckmarkPicker.h"
#include "Classes/Reference/HowToUseController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIApplication.h"
#include "tests/support/DocsScreenshot.h"
#include "tests/support/LabelFit.h"
#include "tests/support/TextPicture.h"
#include "toolkit/controllers/TTWebController.h"

namespace {

// Offered by the More menu; an article is one of our pages, shown in the web page screen over
// the list.
// The list as the More menu opens it, over the tabs in its own navigation controller.
class HowToTest : public SettingsTest {
protected:
    // Launches the app, taps row index 6 of the More menu, then keeps the navigation controller
    // presented over the tabs and the list at its top. A failed ASSERT only returns from this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void openHowTo() {
        launch();
        openMenuRow(6);
        howToNav = dynamic_cast<UINavigationController*>(tabs->modalViewController());
        ASSERT_NE(howToNav, nullptr);
        howTo = dynamic_cast<HowToUseController*>(howToNav->topViewController());
        ASSERT_NE(howTo, nullptr);
    }
    // The web page screen over the list, once its page has loaded.
    TTWebController* shownPage() {
        // The web page screen is presented modally by howToNav inside its own navigation
        // controller. If either cast fails the result is null: that is recorded as a failure and
        // still returned, so the caller can stop.
        auto* webNav = dynamic_cast<UINavigationController*>(howToNav->modalViewController());
        auto* web = webNav ? dynamic_cast<TTWebController*>(webNav->topViewController()) : nullptr;
        EXPECT_NE(web, nullptr);
        if (!web) return nullptr;
        // Pumps the main run loop for up to 5 seconds until the title leaves the "Loading..."
        // placeholder. settle() then lets layout finish before the caller reads the title, the URL
        // or the drawn blocks.
        EXPECT_TRUE(RunLoop::main().runUntil([web] { return web->title() != "Loading..."; }, 5));
        settle();
        return web;
    }
    // Both pointers are set by openHowTo and stay null in tests that never call it. They are not
    // owned here.
    UINavigationController* howToNav = nullptr;
    HowToUseController* howTo = nullptr;
};

// Every row is tapped in turn. A topic with an alert title must show that alert and present
// nothing. Any other topic must match one entry of the article table by its row.
TEST_F(HowToTest, HowToTopicsAnswerInAnAlertOrShowOurArticleInTheWebPageScreen) {
    ASSERT_NO_FATAL_FAILURE(openHowTo());
    EXPECT_EQ(howTo->title(), "How to Use Lumeno");
    EXPECT_EQ(howToNav->navigationBar()->topItem()->title(), "How to Use Lumeno");
    UITableView& table = *howTo->table;
    ASSERT_EQ(table.numberOfRowsInSection(0), 14);
    EXPECT_EQ(howTo->titleForHeaderInSection(&table, 0), "How do I...");
    docs_screenshot::shoot(backend, "how-to-portrait.png");

    struct Article {
        int row;
        const char* file;
        const char* title;
    };
    // Rows 0, 10, 11 and 12 are the only topics expected to open a page. Any other row without an
    // alert title fails the ASSERT on the lookup below.
    const Article articles[] = {{0, "about/maker/kb/article-147.html", "Terms and conditions"},
                                {10, "about/maker/kb/index.html", "Questions and answers"},
                                {11, "about/maker/kb/article-145.html", "Search the Quran"},
                                {12, "about/maker/kb/article-146.html", "Reveal Searched Verses"}};
    for (int row = 0; row < 14; ++row) {
        SCOPED_TRACE(row);
        // Every row is expected to be 45 points high, whatever it opens.
        EXPECT_EQ(table.rectForRowAtIndexPath(NSIndexPath{0, row}).size.height, 45);
        const auto& topic = HowToUseController::topic(row);
        tapRow(table, NSIndexPath{0, row});
        if (topic.alertTitle) {
            ASSERT_TRUE(howTo->alert());
            EXPECT_TRUE(howTo->alert()->isVisible());
            EXPECT_EQ(howTo->alert()->title(), topic.alertTitle);
            EXPECT_FALSE(howTo->alert()->message().empty());
            EXPECT_EQ(howToNav->modalViewController(), nullptr);
            // Button 0 dismisses the alert so the next tap reaches the list again.
            howTo->alert()->clickButtonAtIndex(0);
            settle();
            continue;
        }
        const Article* article = nullptr;
        for (const Article& a : articles)
            if (a.row == row) article = &a;
        ASSERT_NE(article, nullptr);
        TTWebController* web = nullptr;
        ASSERT_NO_FATAL_FAILURE(web = shownPage());
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->title(), article->title);
        // The expected URL is the bundled file's absolute path, percent-escaped, after a file
        // scheme. A page loaded from anywhere else, or escaped differently, fails.
        EXPECT_EQ(web->URL(), "file://" + str::percentEscape(Paths::bundleResource(article->file)));
        EXPECT_EQ(web->alert(), nullptr);
        if (row == 11) docs_screenshot::shoot(backend, "how-to-article.png");
        // After the close button the web screen must be gone, while the list stays presented over
        // the tabs, ready for the next row.
        web->closeButton()->trigger();
        settle();
        EXPECT_EQ(howToNav->modalViewController(), nullptr);
        EXPECT_EQ(tabs->modalViewController(), howToNav);  // back on the list
    }
    // Each names what the reader shows: the Settings section and the download sheet's button.
    EXPECT_EQ(HowToUseController::topic(8).text,
              std::string("You can manage downloaded Audios from the Settings View under 'Manage Recitations'."));
    EXPECT_NE(std::string(HowToUseController::topic(9).text).find("\"Download all Audios\""), std::string::npos);

    // The list turns with the device.
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    // After rotating, the table is expected to have widened to 480 points. Rotating back to
    // portrait leaves the list as the later steps expect it.
    EXPECT_DOUBLE_EQ(table.bounds().size.width, 480);
    docs_screenshot::shoot(backend, "how-to-landscape.png");
    backend.rotate(UIDeviceOrientationPortrait);
    settle();

    // Done closes the list.
    ASSERT_TRUE(howTo->navigationItem()->rightBarButtonItem());
    // Done is the right bar button. Triggering it must dismiss the whole modal navigation
    // controller, leaving the tabs with nothing presented.
    howTo->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    EXPECT_EQ(tabs->modalViewController(), nullptr);
}

// In the Arabic interface the topics that open a page open our Arabic page, which reads from
// the right: each line of its first paragraph ends at the right margin, and the ragged edge is the
// left one.
TEST_F(HowToTest, ArticlesOpenInTheInterfaceLanguageFromTheRight) {
    // The language is switched before openHowTo so that the list and its pages are built in
    // Arabic. It is set back to English at the end.
    Language::setLanguage("ar");
    ASSERT_NO_FATAL_FAILURE(openHowTo());
    const struct {
        int row;
        const char* file;
        const char* title;
    } articles[] = {{0, "about/maker/kb/article-147.ar.html", "شروط وأحكام الاستخدام"},
                    {10, "about/maker/kb/index.ar.html", "أسئلة وأجوبة"},
                    {11, "about/maker/kb/article-145.ar.html", "ابحث في القرآن"},
                    {12, "about/maker/kb/article-146.ar.html", "أظهر الآيات التي بحثت عنها"}};
    for (const auto& article : articles) {
        SCOPED_TRACE(article.row);
        tapRow(*howTo->table, NSIndexPath{0, article.row});
        TTWebController* web = nullptr;
        ASSERT_NO_FATAL_FAILURE(web = shownPage());
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->title(), article.title);
        EXPECT_EQ(web->URL(), "file://" + str::percentEscape(Paths::bundleResource(article.file)));

        // The first paragraph as drawn.
        const auto& blocks = web->webView()->document().blocks;
        // Skips any leading headings or other blocks to reach the first block of paragraph kind.
        // The ASSERT fails if the page has none.
        size_t first = 0;
        while (first < blocks.size() && blocks[first].kind != HTMLBlock::Kind::Paragraph) ++first;
        ASSERT_LT(first, blocks.size());
        UIView* paragraph = web->webView()->viewForBlock(first);
        ASSERT_NE(paragraph, nullptr);
        // The paragraph view's bounds are converted to window coordinates, so the picture samples
        // the drawn pixels of just that paragraph.
        const CGRect frame = paragraph->convertRectToView(paragraph->bounds(), nullptr);
        text_picture::Picture picture(backend, frame);
        // inkBands(2) splits the picture into horizontal bands that hold ink, one per drawn line.
        // At least two lines are needed for a ragged edge to exist.
        const auto lines = picture.inkBands(2);
        ASSERT_GE(lines.size(), 2u);
        for (const auto& line : lines) {
            // columnsWith gives the first and last columns of dark ink in a line. Each line's last
            // column must lie within 8 points of the picture's right edge.
            const auto ink = picture.columnsWith(text_picture::darkInk, line.first, line.second);
            ASSERT_TRUE(ink);
            EXPECT_GT(ink->second, picture.width() - 8) << "a line does not end at the right";
        }
        // The largest left start over all lines must exceed 20. For example, a short last line
        // starting at column 140 passes, while lines that all start at column 3 fail.
        int ragged = 0;
        for (const auto& line : lines)
            ragged = std::max(ragged, picture.columnsWith(text_picture::darkInk, line.first, line.second)->first);
        EXPECT_GT(ragged, 20) << "no line leaves the left bare";
        web->closeButton()->trigger();
        settle();
    }
    Language::setLanguage("en");
}

// Builds the controller on its own, without launching the app; view() forces its table to load.
TEST_F(SettingsTest, HowToTextsFollowTheInterfaceLanguage) {
    Language::setLanguage("ar");
    HowToUseController howTo;
    howTo.view();
    EXPECT_EQ(howTo.title(), "كيف تستخدم لومينو");
    UITableView& table = *howTo.table;
    EXPECT_EQ(howTo.titleForHeaderInSection(&table, 0), "كيف أقوم بـ...");
    for (int row = 0; row < 14; ++row) {
        SCOPED_TRACE(row);
        const std::string title = howTo.cellForRowAtIndexPath(&table, NSIndexPath{0, row})->textLabel()->text();
        // The cell must show the topic's title looked up in the Arabic table, and that text must
        // differ from the stored title, so a title left untranslated fails.
        EXPECT_NE(title, HowToUseController::topic(row).title);
        EXPECT_EQ(title, Language::get(HowToUseController::topic(row).title, "?"));
    }
    // Row 1 is a topic answered by an alert. Selecting it directly, without a tap, must give an
    // alert whose title, message and button are all translated.
    howTo.didSelectRowAtIndexPath(&table, NSIndexPath{0, 1});
    ASSERT_TRUE(howTo.alert());
    EXPECT_EQ(howTo.alert()->title(), "غيّر الترجمة");
    EXPECT_NE(howTo.alert()->message(), HowToUseController::topic(1).text);
    EXPECT_EQ(howTo.alert()->buttonTitleAtIndex(0), "موافق");
    Language::setLanguage("en");
}

// On a phone in portrait every topic's title reads whole in its row, in either language.
TEST_F(HowToTest, HowToTitlesReadWholeInTheirRows) {
    ASSERT_NO_FATAL_FAILURE(openHowTo());
    // The same list is checked in both languages; reloadData rebuilds the cells with the new
    // language's titles.
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        UITableView& table = *howTo->table;
        table.reloadData();
        for (int row = 0; row < 14; ++row) {
            SCOPED_TRACE(row);
            // Each row is scrolled to the middle first so its cell exists to be fetched.
            // label_fit::readsWhole then checks the label as laid out.
            table.scrollToRowAtIndexPath(NSIndexPath{0, row}, UITableViewScrollPositionMiddle, false);
            settle();
            UITableViewCell* cell = table.cellForRowAtIndexPath(NSIndexPath{0, row});
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(label_fit::readsWhole(*cell->textLabel())) << cell->textLabel()->text();
        }
    }
    Language::setLanguage("en");
}

// Clearing both keys first leaves the pickers with no stored choice, so each must fall back to
// checking row 0.
TEST_F(SettingsTest, PickersCheckTheStoredChoiceAndStoreANewOne) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(Value(), "CurrentTheme");
    defaults.setObject(Value(), "StartupScreen");
    ThemeController theme;
    StartupScreenController startup;
    struct Case {
        CheckmarkPicker* picker;
        const char* key;
        int rows;
    };
    // The theme picker has 2 rows and the start-up picker 4. Both are driven through the
    // CheckmarkPicker base, so one loop covers them.
    for (const Case& c : {Case{&theme, "CurrentTheme", 2}, Case{&startup, "StartupScreen", 4}}) {
        SCOPED_TRACE(c.key);
        c.picker->view();
        UITableView& table = *c.picker->table;
        ASSERT_EQ(table.numberOfRowsInSection(0), c.rows);
        // Absent: the first row is checked.
        EXPECT_EQ(table.cellForRowAtIndexPath(NSIndexPath{0, 0})->accessoryType(), UITableViewCellAccessoryCheckmark);
        // Selecting row 1 must store its index as the string "1", both in the defaults and in what
        // storedOnDisk reads back. It must also move the checkmark from row 0 to row 1.
        c.picker->didSelectRowAtIndexPath(&table, NSIndexPath{0, 1});
        EXPECT_EQ(defaults.stringForKey(c.key).value_or(""), "1");
        EXPECT_EQ(storedOnDisk(c.key).stringValue().value_or(""), "1");
        EXPECT_EQ(table.cellForRowAtIndexPath(NSIndexPath{0, 0})->accessoryType(), UITableViewCellAccessoryNone);
        EXPECT_EQ(table.cellForRowAtIndexPath(NSIndexPath{0, 1})->accessoryType(), UITableViewCellAccessoryCheckmark);
    }
}

}  // namespace
