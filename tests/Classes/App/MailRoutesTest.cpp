// The program's mail routes (a verse's Email, the bookmarks' Mail, Tell a Friend) when Send
// cannot keep the message or the mail program fails: nothing typed is lost without a word.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MailComposeScreen.h"
#include "platform/services/Outbox.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UIBarButtonView.h"
#include "platform/ui/hosting/UINavigationBar.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITextField.h"
#include "tests/Classes/App/ShellFixture.h"
#include "tests/support/FirstRunScreens.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Fixture for the mail routes: mail is reported as sendable for the whole test, four screen
// interfaces are registered before launch, and TearDown clears both the mail override and the mail
// command variable, so a case that stops mid-loop cannot carry them into the next test.
class MailRoutesTest : public ShellTest {
public:
    // Order matters: first-run screens are marked seen and mail is forced on before launch(), then
    // the 3.5 s settle and dismissDialogs clear whatever the launch shows, so each route starts
    // from a bare screen.
    void SetUp() override {
        ShellTest::SetUp();
        markFirstRunScreensSeen();
        MFMailComposeViewController::setCanSendMailForTesting(true);
        IndexViewController::registerInterface();
        BookmarksViewController::registerInterface();
        SearchViewController::registerInterface();
        MoreViewController::registerInterface();
        // A fatal failure here returns from SetUp, and gtest then skips the test body.
        ASSERT_TRUE(launch());
        settle(3500);
        dismissDialogs();
        settle();
    }
    void TearDown() override {
        // A failure case may have set the mail command; it is cleared here too, because an
        // assertion can end the loop before the loop's own unsetenv runs.
        unsetenv("LUMENO_MAIL_COMMAND");
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        ShellTest::TearDown();
    }
    // Opens the chapter at verse 1 without animation, waits 1.5 s and returns the chapter screen
    // the index controller holds; the cast and the returned screen are dereferenced unchecked, so
    // both must be non-null.
    SurahViewController& reading(int surah) {
        shell->showSurahView(surah, 1, false, false);
        settle(1500);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }

    // Opens the route's composer; the reader's default translation (3) is shown.
    void openVerseEmail() {
        // Each call reopens chapter 2, so the route does not depend on where the previous case
        // left the reader.
        SurahViewController& screen = reading(2);
        SurahOptionsHUD& hud = screen.optionsHUD();
        screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), 3, 2);
        settle();
        // The Email button raises an action sheet whose choice is what opens the composer.
        hud.ayahHudButtonPressed(hud.btnHUDEmail.get());
        settle();
        auto* sheet = dynamic_cast<UIActionSheet*>(hud.lastDialog());
        // An ASSERT in a void helper only returns from the helper; the caller's own check on
        // composer() then stops the case.
        ASSERT_NE(sheet, nullptr);
        sheet->clickButtonAtIndex(2);  // Both
        settle();
    }
    void openBookmarksMail() {
        SurahViewController& screen = reading(2);
        // addOrRemoveBookmarkForVerse toggles, so it runs only when verse 3 is not already
        // bookmarked; a second route pass would otherwise remove it.
        if (!screen.isVerseBookmarked(3)) screen.addOrRemoveBookmarkForVerse(3);
        tapTab(1);
        settle();
        // The list of every bookmark: shown again when the tab comes back, else picked in the groups.
        if (auto* groups = dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController()))
            screen_touches::tapRow(*backend, *groups->tblGroups, NSIndexPath{0, 0}, [this] { settle(); });
        auto* list = dynamic_cast<BookmarksViewController*>(tab(1)->topViewController());
        ASSERT_NE(list, nullptr);
        // The list fills asynchronously; the loop runs until it has sections or the limit passes,
        // and the ASSERT below catches the timeout.
        RunLoop::main().runUntil([&] { return !list->sections().empty(); }, 20);
        settle();
        ASSERT_FALSE(list->sections().empty());
        // Batch share works from editing mode, and the More button is pressed only when editing is
        // not already on.
        if (!list->IsEditing()) list->btnMorePressed();
        // Every bookmark of the first section is selected, so the shared mail carries all of them.
        for (auto& record : list->sections()[0]->AllBookmarks()) record->setIsSelected(true);
        list->batchEditButtonPressed(list->btnBatchShare.get());
        settle();
    }
    void openTellAFriend() {
        shell->tellAFriend();
        settle();
    }

    // The frontmost controller when it is a mail composer, else null; it serves both to find the
    // composer and to check that it closed.
    MFMailComposeViewController* composer() const { return dynamic_cast<MFMailComposeViewController*>(front()); }
    // Presses Send as a user would: a backend tap at the button's centre in window coordinates,
    // then the main loop runs until the composer stops sending.
    void tapSend(MFMailComposeViewController& mail) {
        // Held here: a Send that ends in the Outbox closes and releases the composer.
        const auto keep = mail.shared_from_this();
        UIView* send = mail.navigationBar()->rightButton();
        ASSERT_NE(send, nullptr);
        // A nullptr target view converts the button's bounds to window coordinates, which is what
        // the backend's tap expects.
        const CGRect r = send->convertRectToView(send->bounds(), nullptr);
        backend->tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
        settle(100);
        RunLoop::main().runUntil([&] { return !mail.isSending(); }, 20);
        settle();
    }
    // The most recently shown alert view, or null when none is up.
    UIAlertView* alert() const {
        auto shown = dialogs<UIAlertView>();
        return shown.empty() ? nullptr : shown.back();
    }
};

// A route as its trace name and a member-function pointer, invoked on the fixture with ->*.
struct Route {
    const char* name;
    void (MailRoutesTest::*open)();
};
const Route kRoutes[] = {
    {"a verse's Email", &MailRoutesTest::openVerseEmail},
    {"the bookmarks' Mail", &MailRoutesTest::openBookmarksMail},
    {"Tell a Friend", &MailRoutesTest::openTellAFriend},
};

// One way for Send to fail; `kept` picks which outcome the test checks: a single .eml in the
// Outbox, or the composer left open with its text.
struct Failure {
    const char* name;
    // Sets the failure up for the Send; what it returns lasts for the Send only.
    std::function<std::shared_ptr<void>()> arrange;
    bool kept;  // the message is in the Outbox (the mail program failed)
};

// Deletes the Outbox and recreates it empty, then hands its path to `block`, which builds the
// guard that spoils it. The shared_ptr<void> keeps the guard type's deleter, so releasing it runs
// that guard's destructor.
std::shared_ptr<void> outboxAs(std::function<std::shared_ptr<void>(const std::string&)> block) {
    std::string ignored;
    (void)NSFileManager::defaultManager().removeItemAtPath(Outbox::folder(), &ignored);
    (void)NSFileManager::defaultManager().createDirectoryAtPath(Outbox::folder(), true, &ignored);
    return block(Outbox::folder());
}

// The first four cases stop the message from being written at all (expected unkept); the last two
// let it be written and make the mail program fail (expected kept).
const Failure kFailures[] = {
    {"read-only Outbox", [] { return outboxAs([](const std::string& f) { return std::make_shared<ReadOnlyFolder>(f); }); }, false},
    {"full disk", [] { return outboxAs([](const std::string& f) { return std::make_shared<FullDisk>(f); }); }, false},
    {"no free file entries",
     [] { return outboxAs([](const std::string& f) { return std::make_shared<NoFreeFileEntries>(f); }); }, false},
    {"a file in the Outbox's place",
     [] {
         // A plain file takes the Outbox's path, so nothing can be written there. There is nothing
         // to undo, hence the empty pointer; the loop's removeItemAtPath clears the file before
         // the next case.
         std::string ignored;
         (void)NSFileManager::defaultManager().removeItemAtPath(Outbox::folder(), &ignored);
         (void)NSFileManager::defaultManager().writeAtomically(Outbox::folder(), std::string("not a folder"));
         return std::shared_ptr<void>();
     },
     false},
    {"a mail program that fails",
     [] {
         // The last argument 1 overwrites any earlier value; `false` exits with a failure status.
         setenv("LUMENO_MAIL_COMMAND", "false %f", 1);
         return std::shared_ptr<void>();
     },
     true},
    {"a missing mail program",
     [] {
         // A path that does not exist, so the program cannot be started at all.
         setenv("LUMENO_MAIL_COMMAND", "/nonexistent/mail-program %f", 1);
         return std::shared_ptr<void>();
     },
     true},
};

}  // namespace

// Runs every route against every failure, 3 × 6 = 18 cases, each starting with no mail command and
// no Outbox folder.
TEST_F(MailRoutesTest, SendNeverLosesTheMessageWithoutAWord) {
    for (const Route& route : kRoutes) {
        for (const Failure& failure : kFailures) {
            SCOPED_TRACE(testing::Message() << route.name << ", " << failure.name);
            unsetenv("LUMENO_MAIL_COMMAND");
            std::string ignored;
            (void)NSFileManager::defaultManager().removeItemAtPath(Outbox::folder(), &ignored);
            (this->*route.open)();
            MFMailComposeViewController* mail = composer();
            ASSERT_NE(mail, nullptr) << "no composer";
            auto* fields = dynamic_cast<MailComposeScreen*>(mail->topViewController());
            ASSERT_NE(fields, nullptr);
            // An address is typed so there is something to lose; the unkept branch checks it is
            // still there.
            fields->toField()->setText("friend@localhost");
            {
                // The guard lives only for this block, so the failure is undone right after Send
                // and the checks below read a normal Outbox.
                auto during = failure.arrange();
                tapSend(*mail);
            }
            // Every case must end in an alert; a Send that only failed silently stops here.
            UIAlertView* said = alert();
            ASSERT_NE(said, nullptr) << "Send ended without a word";
            EXPECT_EQ(said->title(), "Mail Not Sent");
            if (failure.kept) {
                // The composer is gone with the result; the alert names the kept file.
                EXPECT_EQ(composer(), nullptr) << "the composer stayed";
                std::vector<std::string> kept;
                // directory_iterator throws if the Outbox folder cannot be opened, which also
                // fails the case.
                for (const auto& entry : std::filesystem::directory_iterator(Outbox::folder()))
                    if (entry.path().extension() == ".eml") kept.push_back(entry.path().string());
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_NE(said->message().find(kept[0]), std::string::npos) << said->message();
            } else {
                // Unkept: the same composer is still in front with its recipient, and the alert
                // says the message remains. The alert is then dismissed and the composer cancelled
                // by hand.
                EXPECT_EQ(composer(), mail) << "the composer closed with the message unkept";
                EXPECT_EQ(fields->toField()->text(), "friend@localhost");
                EXPECT_NE(said->message().find("your message is still here"), std::string::npos) << said->message();
                said->dismissWithClickedButtonIndex(0, false);
                settle();
                mail->cancel();  // the route's answer closes the composer
                settle();
            }
            // Clears leftover dialogs and goes back to tab 0, so the next route opens from the
            // same place; the ASSERT stops the loop if a composer survived.
            dismissDialogs();
            settle(1500);
            ASSERT_EQ(composer(), nullptr);
            tapTab(0);
            settle();
        }
    }
}

// Review addresses that are no web pages are never put in a mail as links.
TEST_F(MailRoutesTest, OnlyWebAddressesAreLinkedInMails) {
    // Only the https address is expected in the body; the three other schemes must not appear.
    for (const char* page : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", "https://127.0.0.1:9/app"}) {
        SCOPED_TRACE(page);
        NSUserDefaults::standardUserDefaults().setString(page, "ReviewPageURL");
        // rfind with position 0 only matches at the start, so this is a prefix test.
        const bool web = std::string(page).rfind("https:", 0) == 0;
        // Only the verse Email and Tell a Friend routes are checked here.
        for (const Route& route : {kRoutes[0], kRoutes[2]}) {
            SCOPED_TRACE(route.name);
            (this->*route.open)();
            MFMailComposeViewController* mail = composer();
            ASSERT_NE(mail, nullptr);
            const std::string body = mail->message().body;
            // The page must be in the body exactly when it is a web address.
            EXPECT_EQ(body.find(page) != std::string::npos, web) << body;
            // The composer is cancelled and its modal dismissed without animation before the next
            // route opens.
            mail->cancel();
            mail->dismissModalViewControllerAnimated(false);
            settle();
            dismissDialogs();
            tapTab(0);
            settle();
        }
    }
}
