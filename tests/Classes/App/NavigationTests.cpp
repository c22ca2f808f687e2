// Opening chapters for other screens, the re-tap rules, and the life-cycle callbacks.

#include "ShellFixture.h"

#include "Classes/App/TabBarViewController.h"
#include "Classes/Core/SavedSearch.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/URLOpener.h"
#include "platform/services/UILocalNotification.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/ScreenTouches.h"
#include "tests/support/StandInDesktopProgram.h"

namespace {

// Launches the shell and clears the launch's dialogs before each test.
class NavigationTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        dismissDialogs();
    }
    // The review prompt, fallen due two days after the install was noted; null where none shows.
    UIActionSheet* reviewPrompt() {
        // Backdating the install by three days (3 × 86400 s) puts it past the two-day wait. The
        // trip to the background and back triggers a new check, and the 2.5 s advance lets that
        // delayed check run.
        NSUserDefaults::standardUserDefaults().setDate(NSDate::dateWithTimeIntervalSinceNow(-3 * 86400), "AppInstallDate");
        UIApplication& app = UIApplication::sharedApplication();
        app.enterBackground();
        app.enterForeground();
        advanceSeconds(2.5);
        auto sheets = dialogs<UIActionSheet>();
        // Only a lone sheet with tag -10 counts; any other set of sheets gives null.
        return sheets.size() == 1 && sheets[0]->tag() == -10 ? sheets[0] : nullptr;
    }
    // Finds the button by its normal-state title and taps the centre of its ink; a missing title
    // records a failure but does not stop the test.
    void tapButton(UIActionSheet& sheet, const std::string& title) {
        for (int i = 0; i < sheet.numberOfButtons(); ++i)
            if (sheet.buttonAtIndex(i)->titleForState(UIControlStateNormal) == title) {
                backend->tap(screen_touches::inkCentre(*backend, *sheet.buttonAtIndex(i)));
                settle(1000);
                return;
            }
        ADD_FAILURE() << "no button " << title;
    }
};

}  // namespace

// showSurahView from tab 3 and hideSurahView from tab 2 both move the selection to tab 0.
TEST_F(NavigationTest, ShowSurahViewSelectsTheQuranTabAndOpensTheChapter) {
    tapTab(3);
    shell->showSurahView(36, 12, false, false);
    EXPECT_EQ(shell->tabBarController()->selectedIndex(), 0);
    EXPECT_TRUE(index()->IsShowingSurahView());
    EXPECT_EQ(index()->shownSurah(), 36);
    EXPECT_EQ(index()->shownVerse(), 12);
    tapTab(2);
    shell->hideSurahView();
    EXPECT_EQ(shell->tabBarController()->selectedIndex(), 0);
    EXPECT_FALSE(index()->IsShowingSurahView());
}

// On tab 0 the first re-tap only closes the open chapter (no button press); the second, on the
// chapter list, presses the current-chapter button, which reopens chapter 2.
TEST_F(NavigationTest, RetapOnQuranClosesAnOpenChapterOrRunsTheCurrentChapterButton) {
    shell->showSurahView(2, 255, false, false);
    tapTab(0);
    EXPECT_FALSE(index()->IsShowingSurahView());
    EXPECT_EQ(index()->currentSurahButtonPresses(), 0);
    tapTab(0);  // on the chapter list: the current-chapter button, after the tap
    EXPECT_EQ(index()->currentSurahButtonPresses(), 1);
    EXPECT_TRUE(index()->IsShowingSurahView());
    EXPECT_EQ(index()->shownSurah(), 2);
}

// Depth 2 is measured after the first switch to tab 1. After popping to the root, switching back
// to tab 1 pushes nothing, so a change of tab is not handled as a re-tap.
TEST_F(NavigationTest, SwitchingTabsIsNotARetap) {
    tapTab(1);
    size_t bookmarksDepth = tab(1)->viewControllers().size();
    tapTab(0);
    EXPECT_EQ(index()->currentSurahButtonPresses(), 0);
    tab(1)->popToRootViewControllerAnimated(false);
    tapTab(1);  // switch to tab 1 while its group list shows: nothing pushed
    EXPECT_EQ(tab(1)->viewControllers().size(), 1u);
    EXPECT_EQ(bookmarksDepth, 2u);
}

// A re-tap while the group list shows pushes the full bookmark list (group filter 0); a re-tap
// while that list is on top pops back to the root.
TEST_F(NavigationTest, RetapOnTheGroupListPushesAllBookmarks) {
    tapTab(1);
    tab(1)->popToRootViewControllerAnimated(false);
    backend->runUntilIdle();
    tapTab(1);
    ASSERT_EQ(tab(1)->viewControllers().size(), 2u);
    auto* list = dynamic_cast<PlaceholderBookmarksViewController*>(tab(1)->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->groupFilter(), 0);
    tapTab(1);  // the list is on top now: the tab goes back to its root, nothing is pushed
    backend->runUntilIdle();
    EXPECT_EQ(tab(1)->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, RetapOnTheSearchHistoryPushesOneNewSearchScreen) {
    tapTab(2);
    tab(2)->popToRootViewControllerAnimated(false);
    backend->runUntilIdle();
    tapTab(2);
    EXPECT_EQ(tab(2)->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<SearchScreen*>(tab(2)->topViewController()), nullptr);
}

// From tab 0 the saved search selects tab 2 and filters a search screen once. Started again from
// the history root, it pushes a single new screen, so the depth stays 2.
TEST_F(NavigationTest, SavedSearchReusesAVisibleSearchScreen) {
    auto saved = std::make_shared<SavedSearch>();
    saved->setStrSearchText("mercy");
    tapTab(0);
    shell->filterSearchViewWithSavedSearch(saved);
    backend->runUntilIdle();
    EXPECT_EQ(shell->tabBarController()->selectedIndex(), 2);
    ASSERT_EQ(tab(2)->viewControllers().size(), 2u);
    auto* search = dynamic_cast<PlaceholderSearchViewController*>(tab(2)->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->filterCount(), 1);
    // From the history: a new search screen, only one.
    tab(2)->popToRootViewControllerAnimated(false);
    backend->runUntilIdle();
    shell->filterSearchViewWithSavedSearch(saved);
    backend->runUntilIdle();
    EXPECT_EQ(tab(2)->viewControllers().size(), 2u);
}

// Pushes the list filtered on group 3 onto tab 1 while tab 0 stays selected.
TEST_F(NavigationTest, FilterBookmarksPushesWithoutChangingTab) {
    shell->filterBookmarksOnGroup(3);
    backend->runUntilIdle();
    EXPECT_EQ(shell->tabBarController()->selectedIndex(), 0);
    auto* list = dynamic_cast<PlaceholderBookmarksViewController*>(tab(1)->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->groupFilter(), 3);
}

// The launch's check only notes the date. After the backdating, a real background trip plus an
// extra applicationWillEnterForeground without one must still give a single sheet.
TEST_F(NavigationTest, ReviewPromptShowsOncePerForegroundPeriod) {
    NSUserDefaults::standardUserDefaults().setString("https://127.0.0.1:9/review", "ReviewPageURL");
    advanceSeconds(2.5);  // the launch's check: the first one only notes the date
    EXPECT_TRUE(dialogs<UIActionSheet>().empty());
    NSUserDefaults::standardUserDefaults().setDate(NSDate::dateWithTimeIntervalSinceNow(-3 * 86400), "AppInstallDate");
    UIApplication& app = UIApplication::sharedApplication();
    app.enterBackground();
    EXPECT_TRUE(shell->IsInBackground());
    app.enterForeground();
    EXPECT_FALSE(shell->IsInBackground());
    shell->applicationWillEnterForeground(app);  // again, without a stay in the background
    advanceSeconds(2.5);
    auto sheets = dialogs<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->tag(), -10);
}

// An install date five years ahead does not count as due: nothing shows, and the wait starts over
// from now, so three days later the prompt appears.
TEST_F(NavigationTest, AnInstallDateAheadOfTheClockStartsTheReviewWaitAnew) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString("http://127.0.0.1:9/review", "ReviewPageURL");
    defaults.setDate(NSDate::dateWithTimeIntervalSinceNow(5 * 365 * 86400.0), "AppInstallDate");
    UIApplication& app = UIApplication::sharedApplication();
    app.enterBackground();
    app.enterForeground();
    advanceSeconds(2.5);
    EXPECT_TRUE(dialogs<UIActionSheet>().empty());  // the wait starts now
    advanceSeconds(3 * 86400);
    app.enterBackground();
    app.enterForeground();
    advanceSeconds(2.5);
    auto sheets = dialogs<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->tag(), -10);
}

// The review prompt falls due whether or not a review page is set; "Review Now" needs a web page
// to open, so without one (none set, or an address that is no web page) the sheet leaves it out,
// and its other choices still do what they say: "Tell a Friend" writes the recommendation mail.
TEST_F(NavigationTest, ReviewPromptLeavesReviewNowOutWithoutAReviewPage) {
    // The reset sits in a destructor, so it runs even when an ASSERT returns early from the test.
    struct MailSetUp {
        MailSetUp() { MFMailComposeViewController::setCanSendMailForTesting(true); }
        ~MailSetUp() { MFMailComposeViewController::setCanSendMailForTesting(std::nullopt); }
    } mailSetUp;
    // Lets the launch's check pass first, so reviewPrompt sees only the check it triggers.
    advanceSeconds(2.5);
    auto titles = [](UIActionSheet& sheet) {
        std::vector<std::string> out;
        for (int i = 0; i < sheet.numberOfButtons(); ++i) out.push_back(sheet.buttonAtIndex(i)->titleForState(UIControlStateNormal));
        return out;
    };
    // An empty address and four that are no web page; each should drop only "Review Now".
    for (const char* page : {"", "javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", "http://"}) {
        SCOPED_TRACE(page);
        NSUserDefaults::standardUserDefaults().setString(page, "ReviewPageURL");
        UIActionSheet* sheet = reviewPrompt();
        ASSERT_NE(sheet, nullptr) << "no review prompt";
        EXPECT_EQ(titles(*sheet), (std::vector<std::string>{"Tell a Friend", "Later", "No, Thanks"}));
        tapButton(*sheet, "Tell a Friend");
        auto* mail = dynamic_cast<MFMailComposeViewController*>(front());
        ASSERT_NE(mail, nullptr) << "\"Tell a Friend\" wrote no mail";
        EXPECT_EQ(mail->message().subject, "Check out this app");
        // No page to name: the mail names none.
        EXPECT_EQ(mail->message().body.find("App Store"), std::string::npos) << mail->message().body;
        // Without a page the greeting ends with a period, not with a colon that leads nowhere.
        EXPECT_NE(mail->message().body.find("thought you might like it too.<br><br>salam,"), std::string::npos)
            << mail->message().body;
        // Tell a Friend leaves DontNagMe off, so the prompt can come back in the next pass of the
        // loop.
        EXPECT_FALSE(NSUserDefaults::standardUserDefaults().boolForKey("DontNagMe"));
        mail->cancel();
        settle();
    }
    // With a web page all four choices show; "No, Thanks" sets DontNagMe, after which no prompt
    // appears.
    NSUserDefaults::standardUserDefaults().setString("https://127.0.0.1:9/review", "ReviewPageURL");
    UIActionSheet* sheet = reviewPrompt();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(titles(*sheet), (std::vector<std::string>{"Review Now", "Tell a Friend", "Later", "No, Thanks"}));
    tapButton(*sheet, "No, Thanks");
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey("DontNagMe"));
    EXPECT_EQ(reviewPrompt(), nullptr);
}

// In a fresh run, with nothing asked of the desktop yet, "Review Now" reaches the browser the
// desktop's own opener starts and ends the prompt for good. Where that browser fails, an alert
// gives the page's address and the prompt comes back another day.
TEST_F(NavigationTest, ReviewNowReachesTheDesktopsBrowserTheFirstTime) {
    if (!StandInDesktopProgram::available()) GTEST_SKIP() << "the desktop's opener (xdg-utils) is not installed";
    const std::string page = "https://127.0.0.1:9/review";
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(page, "ReviewPageURL");
    advanceSeconds(2.5);
    // The failing browser runs first: it leaves DontNagMe off, so the prompt can still appear for
    // the second run.
    for (const auto behaviour : {StandInDesktopProgram::Behaviour::fails, StandInDesktopProgram::Behaviour::keepsTheLink}) {
        const bool takes = behaviour == StandInDesktopProgram::Behaviour::keepsTheLink;
        SCOPED_TRACE(takes ? "a browser that takes the page" : "a browser that fails");
        StandInDesktopProgram browser("stand-in-browser", {"http", "https"}, behaviour);
        URLOpener::shared().serve(UIApplication::sharedApplication());
        UIActionSheet* sheet = reviewPrompt();
        ASSERT_NE(sheet, nullptr) << "no review prompt";
        tapButton(*sheet, "Review Now");
        if (takes) {
            EXPECT_EQ(browser.receivedLink(), page) << "the browser was not started";
            // Waits up to 60 for DontNagMe, which is set once the page has been handed over.
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return defaults.boolForKey("DontNagMe"); }, 60))
                << "the prompt was not ended by a page handed over";
            settle(3000);
            EXPECT_TRUE(dialogs<UIAlertView>().empty()) << "an opened page is said to have failed";
            EXPECT_EQ(reviewPrompt(), nullptr);
        } else {
            // The failure comes back as an alert that gives the page's address; its first button
            // is tapped to close it.
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return !dialogs<UIAlertView>().empty(); }, 60))
                << "Review Now failed without a word";
            UIAlertView* alert = dialogs<UIAlertView>().back();
            EXPECT_EQ(alert->title(), "Cannot Open Link");
            EXPECT_NE(alert->message().find(page), std::string::npos) << alert->message();
            EXPECT_FALSE(defaults.boolForKey("DontNagMe"));
            backend->tap(screen_touches::inkCentre(*backend, *alert->buttonAtIndex(0)));
            settle(1000);
        }
        UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
    }
}

// Without a page to name, the recommendation's greeting ends its sentence instead of leading to a
// line that is not there, in either interface language; with one, the colon leads to the link.
TEST_F(NavigationTest, TheRecommendationEndsItsSentenceWithoutAPage) {
    // Puts the interface language back when the test ends, after the per-case switches below.
    const ScopedInterfaceLanguage backToEnglish;
    MFMailComposeViewController::setCanSendMailForTesting(true);
    const struct {
        const char* language;
        const char* page;
        const char* says;
    } cases[] = {
        {"en", "", "I'm really enjoying using Lumeno, thought you might like it too.<br><br>salam,<br>"},
        {"ar", "", "أستمتع كثيرًا باستخدام لومينو، وأظنه سيعجبك أيضًا.<br><br>والسلام،<br>"},
        {"en", "https://127.0.0.1:9/review",
         "thought you might like it too:<br><br>Lumeno on the App Store: <a href=\"https://127.0.0.1:9/review\">"},
        {"ar", "https://127.0.0.1:9/review",
         "سيعجبك أيضًا:<br><br>لومينو في متجر التطبيقات: <a href=\"https://127.0.0.1:9/review\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.page);
        ScopedInterfaceLanguage::use(c.language);
        NSUserDefaults::standardUserDefaults().setString(c.page, "ReviewPageURL");
        shell->tellAFriend();
        settle(1000);
        auto* mail = dynamic_cast<MFMailComposeViewController*>(front());
        ASSERT_NE(mail, nullptr);
        const std::string& body = mail->message().body;
        EXPECT_NE(body.find(c.says), std::string::npos) << body;
        // Without a page, no colon may appear anywhere in the body.
        if (!*c.page) {
            EXPECT_EQ(body.find(':'), std::string::npos) << body;
        }
        mail->cancel();
        settle();
    }
    MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
}

// From tab 2, the local notification selects tab 0 and opens chapter 18 at verse 1.
TEST_F(NavigationTest, LocalNotificationOpensChapter18) {
    tapTab(2);
    shell->applicationDidReceiveLocalNotification(UIApplication::sharedApplication(), UILocalNotification());
    EXPECT_EQ(shell->tabBarController()->selectedIndex(), 0);
    EXPECT_EQ(index()->shownSurah(), 18);
    EXPECT_EQ(index()->shownVerse(), 1);
}
