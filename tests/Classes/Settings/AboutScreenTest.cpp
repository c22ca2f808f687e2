// The About screen: presented from the menu, its texts, the credited person's sheet and the
// links: web pages in the web page screen, by default our own pages in the bundle.

#include "tests/Classes/Settings/SettingsFixture.h"

#include <algorithm>

#include "Classes/Settings/AboutViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/DesktopCommand.h"
#include "platform/services/DesktopQuestions.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "tests/platform/net/LoopbackHTTPServer.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/HeldDesktopReader.h"
#include "tests/support/StandInDesktopProgram.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "toolkit/controllers/TTWebController.h"

namespace {

// The count of commits of the sources the program was built from, when they are a checkout.
std::optional<std::string> sourceCommitCount() {
    std::string out;
    const char* source = std::getenv("LUMENO_SOURCE_DIR");
    auto status = DesktopCommand::run({"git", "-C", source ? source : ".", "rev-list", "--count", "HEAD"}, &out);
    if (!status || *status != 0) return std::nullopt;
    return str::trim(out);
}

class AboutTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        UIApplication::sharedApplication().setURLHandlers(
            [this](const std::string& url) {
                opened.push_back(url);
                return true;
            },
            [](const std::string&) { return true; });
    }
    void TearDown() override {
        UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
        DesktopQuestions::resetForTesting();
        SettingsTest::TearDown();
    }
    // Contact's mail link, as the desktop's opener got it (the desktop asked off the main thread).
    std::vector<std::string> mailHandedOver() {
        RunLoop::main().runUntil([&] { return desktop().count("xdg-open") > 0; }, 60);
        std::vector<std::string> links;
        for (const auto& call : desktop().calls)
            if (call.argv.size() == 2 && call.argv[0] == "xdg-open") links.push_back(call.argv[1]);
        desktop().calls.clear();
        return links;
    }
    // The alert shown over the screens, if any.
    UIAlertView* shownAlert() { return shownAlertIn(*window); }
    static UIAlertView* shownAlertIn(UIView& view) {
        for (const auto& v : view.subviews()) {
            if (auto* alert = dynamic_cast<UIAlertView*>(v.get()); alert && alert->isVisible()) return alert;
            if (auto* inner = shownAlertIn(*v)) return inner;
        }
        return nullptr;
    }
    // The desktop's programs stand in once a test reaches for them (the version's line asks the
    // real git).
    FakeDesktop& desktop() {
        if (!fakeDesktop) fakeDesktop = std::make_unique<FakeDesktop>();
        return *fakeDesktop;
    }
    std::unique_ptr<FakeDesktop> fakeDesktop;
    AboutViewController& openAbout() {
        launch();
        openMenuRow(7);
        auto* about = dynamic_cast<AboutViewController*>(tabs->modalViewController());
        EXPECT_NE(about, nullptr);
        return *about;
    }
    void creditChoice(AboutViewController& about, int button) {
        tapView(*about.btnCorvel);
        UIActionSheet* sheet = about.creditSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->numberOfButtons(), 4);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Site");
        EXPECT_EQ(sheet->cancelButtonIndex(), 3);
        sheet->clickButtonAtIndex(button);
    }
    // The web page screen presented over the About screen, as the root of a navigation controller.
    static TTWebController* webScreen(AboutViewController& about) {
        auto* nav = dynamic_cast<UINavigationController*>(about.modalViewController());
        return nav ? dynamic_cast<TTWebController*>(nav->topViewController()) : nullptr;
    }
    bool waitForPage(TTWebController& web) {
        const bool ended = RunLoop::main().runUntil([&web] { return web.title() != "Loading..."; }, 5);
        settle(50);
        return ended;
    }
    void screenshot(const std::string& name) {
        if (const char* tmp = std::getenv("LUMENO_TEMP_DIR")) {
            EXPECT_TRUE(backend.screenshot(std::string(tmp) + "/" + name));
        }
    }
    std::vector<std::string> opened;
};

TEST_F(AboutTest, ShowsVersionAndCreditsAndBackCloses) {
    AboutViewController& about = openAbout();
    EXPECT_EQ(about.lblVersion->text().rfind("Lumeno III v", 0), 0u);
    EXPECT_NE(about.lblVersion->text().find(" (Build "), std::string::npos);
    // The build's number: the count of commits of the sources it was built from, which are these
    // or (built before the last commits) fewer.
    if (auto count = sourceCommitCount()) {
        const std::string text = about.lblVersion->text();
        const size_t at = text.find(" (Build ");
        ASSERT_NE(at, std::string::npos) << text;
        const int number = std::atoi(text.c_str() + at + 8);
        EXPECT_GT(number, 1) << text;
        EXPECT_LE(number, std::atoi(count->c_str())) << text;
    }
    EXPECT_EQ(about.lblAbout->text(), "About");
    EXPECT_EQ(about.lblDevelopedBy->text(), "Developed by");
    EXPECT_EQ(about.lblAnalysis->text(), "Analysis and Interface");
    EXPECT_NE(about.lblRecitations->text().find("synthetic speech"), std::string::npos);
    EXPECT_EQ(about.btnBack->titleForState(UIControlStateHighlighted), "Back");
    // The makers' questions and answers: a button on the screen, between the two credits.
    ASSERT_TRUE(about.btnMakers);
    EXPECT_EQ(about.btnMakers->titleForState(UIControlStateNormal), "Questions and Answers");
    const CGRect makers = about.btnMakers->convertRectToView(about.btnMakers->bounds(), nullptr);
    EXPECT_TRUE(CGRectContainsRect(about.view()->convertRectToView(about.view()->bounds(), nullptr), makers));
    EXPECT_GT(CGRectGetMinY(makers), CGRectGetMaxY(about.btnDeveloped->convertRectToView(about.btnDeveloped->bounds(), nullptr)));
    EXPECT_LT(CGRectGetMaxY(makers), CGRectGetMinY(about.lblAnalysis->convertRectToView(about.lblAnalysis->bounds(), nullptr)));
    screenshot("about-screen.png");
    EXPECT_TRUE(about.btnDeveloped->backgroundImageForState(UIControlStateHighlighted));
    EXPECT_EQ(about.contentSizeForViewInPopover().height, 476);
    tapView(*about.btnBack);
    EXPECT_EQ(tabs->modalViewController(), nullptr);
}

TEST_F(AboutTest, WebLinksOpenInTheWebPageScreenAndMailGoesToTheDesktop) {
    LoopbackHTTPServer server;
    for (const char* path : {"/mobile/iphone", "/kb", "/credit", "/credit/wp"}) {
        server.route(path, [path](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
            r.send(LoopbackHTTPServer::response(200, "OK", std::string("<title>page ") + path + "</title><p>text</p>",
                                                "Content-Type: text/html\r\n"));
        });
    }
    NSUserDefaults& d = NSUserDefaults::standardUserDefaults();
    d.setString(server.url("/"), "AboutMakerSite");
    d.setString(server.url("/credit"), "AboutCreditSite");
    d.setString("credit@example.org", "AboutCreditMail");
    ASSERT_TRUE(setDesktopHandler("mailto", "mail.desktop"));
    desktop();
    URLOpener::shared().serve(UIApplication::sharedApplication());
    AboutViewController& about = openAbout();

    struct Case {
        std::function<void()> trigger;
        const char* path;  // the page shown; null: no web page screen
        const char* handedOver;  // what the desktop gets, if anything
    } cases[] = {
        {[&] { tapView(*about.btnDeveloped); }, "/mobile/iphone", nullptr},
        {[&] { tapView(*about.btnMakers); }, "/kb", nullptr},
        {[&] { creditChoice(about, 0); }, "/credit", nullptr},
        {[&] { creditChoice(about, 1); }, "/credit/wp", nullptr},
        {[&] { creditChoice(about, 2); }, nullptr, "mailto:credit@example.org"},
        {[&] { creditChoice(about, 3); }, nullptr, nullptr},  // Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : c.handedOver ? c.handedOver : "cancel");
        opened.clear();
        c.trigger();
        settle();
        EXPECT_TRUE(opened.empty());
        if (c.handedOver) EXPECT_EQ(mailHandedOver(), std::vector<std::string>{c.handedOver});
        else EXPECT_EQ(desktop().count("xdg-open"), 0u);
        TTWebController* web = webScreen(about);
        if (!c.path) {
            EXPECT_EQ(web, nullptr);
            continue;
        }
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->URL(), server.url(c.path));
        ASSERT_TRUE(waitForPage(*web));
        EXPECT_EQ(web->title(), std::string("page ") + c.path);
        web->closeButton()->trigger();
        settle();
        EXPECT_EQ(about.modalViewController(), nullptr);
    }
    server.stop();
}

TEST_F(AboutTest, DefaultLinksAreOurOwnPagesAndNeverSilent) {
    AboutViewController& about = openAbout();
    std::optional<HeldDesktopReader> held;
    struct Case {
        std::function<void()> trigger;
        const char* title;
        const char* file;
    } cases[] = {
        {[&] { tapView(*about.btnDeveloped); }, "Lumeno on your device", "about/maker/mobile/iphone/index.html"},
        {[&] { tapView(*about.btnMakers); }, "Questions and answers", "about/maker/kb/index.html"},
        {[&] { creditChoice(about, 0); }, "Analysis and interface", "about/credit/index.html"},
        {[&] { creditChoice(about, 1); }, "Notes on the design", "about/credit/wp/index.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.trigger();
        settle();
        TTWebController* web = webScreen(about);
        ASSERT_NE(web, nullptr);
        ASSERT_TRUE(waitForPage(*web));
        EXPECT_EQ(web->title(), c.title);
        EXPECT_EQ(web->URL(), "file://" + str::percentEscape(Paths::bundleResource(c.file)));
        if (std::string(c.title) == "Lumeno on your device") {
            // Our pages lead to each other.
            web->webView()->followLink("../../kb/index.html");
            ASSERT_TRUE(waitForPage(*web));
            EXPECT_EQ(web->title(), "Questions and answers");
            EXPECT_TRUE(web->backButton()->isEnabled());
            screenshot("about-web-page.png");
        }
        web->dismissView();
        settle();
    }
    ASSERT_TRUE(setDesktopHandler("mailto", "mail.desktop"));
    desktop();
    URLOpener::shared().serve(UIApplication::sharedApplication());
    creditChoice(about, 2);
    EXPECT_EQ(mailHandedOver(), std::vector<std::string>{"mailto:lumeno@localhost"});

    // A link whose address the user cleared opens nothing.
    NSUserDefaults::standardUserDefaults().setString("", "AboutMakerSite");
    tapView(*about.btnDeveloped);
    settle();
    EXPECT_EQ(webScreen(about), nullptr);
}

// Contact hands the address to the desktop's opener, whatever the desktop's files say, and says
// what kept the mail program from opening only where the opener failed, as Send does: no program
// for mail links in those files, a program (named by its own name) that ends failing, or, where
// the files did not answer in time, that the desktop handed the mail to no program (asked again
// at the next Contact, never kept as a no).
TEST_F(AboutTest, ContactSaysWhyTheMailProgramDidNotOpen) {
    desktop().failing.push_back("xdg-open");
    URLOpener::shared().serve(UIApplication::sharedApplication());
    AboutViewController& about = openAbout();
    std::optional<HeldDesktopReader> held;
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* title;
        const char* says;
    } const cases[] = {
        {"no program", [] {}, "Cannot Open Link", "No program on this computer opens \"\u2066mailto:\u2069\" links."},
        {"the program fails", [&] { ASSERT_TRUE(setDesktopHandler("mailto", "mail.desktop")); }, "Mail Not Sent",
         "did not open the mail to"},
        {"the desktop does not tell in time",
         [&] {
             DesktopQuestions::setDeadlineForTesting(0.01);
             held.emplace(DesktopProgram{"mail.desktop", "Mail"});
         },
         "Mail Not Sent", "The desktop did not hand the mail to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        creditChoice(about, 2);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return shownAlert() != nullptr; }, 60)) << "Contact said nothing";
        UIAlertView* alert = shownAlert();
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_NE(alert->message().find(c.says), std::string::npos) << alert->message();
        if (std::string(c.name) == "the program fails") {
            EXPECT_NE(alert->message().find("mail.desktop"), std::string::npos) << "the program is not named";
        }
        EXPECT_EQ(mailHandedOver(), std::vector<std::string>{"mailto:lumeno@localhost"});
        alert->dismissWithClickedButtonIndex(0, false);
        settle();
    }
    // An opener that takes the mail says nothing more.
    held->release();
    DesktopQuestions::setDeadlineForTesting(std::nullopt);
    desktop().failing.clear();
    creditChoice(about, 2);
    EXPECT_EQ(mailHandedOver(), std::vector<std::string>{"mailto:lumeno@localhost"});
    settle(3000);
    EXPECT_EQ(shownAlert(), nullptr);
}

// About > Questions and Answers: its "Write to us" mail link reaches the desktop's mail program,
// the first time in a fresh run; where that program fails, "Mail Not Sent" names it, as Send and
// Contact do.
TEST_F(AboutTest, WriteToUsReachesTheMailProgramOrSaysItsFailure) {
    if (!StandInDesktopProgram::available()) GTEST_SKIP() << "the desktop's opener (xdg-utils) is not installed";
    AboutViewController& about = openAbout();
    for (const auto behaviour : {StandInDesktopProgram::Behaviour::keepsTheLink, StandInDesktopProgram::Behaviour::fails}) {
        const bool takes = behaviour == StandInDesktopProgram::Behaviour::keepsTheLink;
        SCOPED_TRACE(takes ? "a mail program that takes the mail" : "a mail program that fails");
        StandInDesktopProgram mail("stand-in-mail", {"mailto"}, behaviour);
        URLOpener::shared().serve(UIApplication::sharedApplication());
        tapView(*about.btnMakers);
        settle();
        TTWebController* web = webScreen(about);
        ASSERT_NE(web, nullptr);
        ASSERT_TRUE(waitForPage(*web));
        const auto& blocks = web->webView()->document().blocks;
        const auto link = std::find_if(blocks.begin(), blocks.end(), [](const HTMLBlock& b) {
            return b.kind == HTMLBlock::Kind::Link && b.text == "Write to us";
        });
        ASSERT_NE(link, blocks.end()) << "no \"Write to us\" link";
        UIView* block = web->webView()->viewForBlock(static_cast<size_t>(link - blocks.begin()));
        ASSERT_NE(block, nullptr);
        // Scrolled into view, as a reader scrolls down to it.
        UIScrollView* scroll = web->webView()->scrollView();
        const double bottom = std::max(0.0, scroll->contentSize().height - scroll->bounds().size.height);
        scroll->setContentOffset(CGPointMake(0, std::min(bottom, std::max(0.0, block->frame().origin.y - 100))));
        settle();
        const CGRect r = block->convertRectToView(block->bounds(), nullptr);
        ASSERT_TRUE(CGRectContainsPoint(web->webView()->convertRectToView(web->webView()->bounds(), nullptr),
                                        CGPointMake(CGRectGetMinX(r) + 10, CGRectGetMidY(r))))
            << "the link is not in view";
        backend.tap(CGPointMake(CGRectGetMinX(r) + 10, CGRectGetMidY(r)));  // on the link's words
        settle();
        if (takes) {
            const auto received = mail.receivedLink();
            ASSERT_TRUE(received) << "the mail program was not started";
            EXPECT_EQ(received->rfind("mailto:lumeno@localhost", 0), 0u) << *received;
            settle(3000);
            EXPECT_EQ(shownAlert(), nullptr);
        } else {
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return shownAlert() != nullptr; }, 60)) << "the failure said nothing";
            UIAlertView* alert = shownAlert();
            EXPECT_EQ(alert->title(), "Mail Not Sent");
            EXPECT_NE(alert->message().find("stand-in-mail.desktop"), std::string::npos) << "the program is not named: "
                                                                                           << alert->message();
            EXPECT_NE(alert->message().find("lumeno@localhost"), std::string::npos) << alert->message();
            alert->dismissWithClickedButtonIndex(0, false);
        }
        web->dismissView();
        settle();
        UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
    }
}

// With no program for mail links, the alert names the scheme with its colon as one left-to-right
// run, in either interface language: in Arabic the colon stays after "mailto", not before it.
TEST_F(AboutTest, TheSchemeNoProgramOpensReadsLeftToRightInEitherLanguage) {
    const ScopedInterfaceLanguage backToEnglish;
    desktop().failing.push_back("xdg-open");
    URLOpener::shared().serve(UIApplication::sharedApplication());
    const struct {
        const char* language;
        const char* says;
    } cases[] = {{"en", "No program on this computer opens \"\u2066mailto:\u2069\" links."},
                 {"ar", "لا يوجد على هذا الحاسوب برنامج يفتح روابط \"\u2066mailto:\u2069\"."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ScopedInterfaceLanguage::use(c.language);
        AboutViewController& about = openAbout();
        tapView(*about.btnCorvel);
        ASSERT_NE(about.creditSheet(), nullptr);
        about.creditSheet()->clickButtonAtIndex(2);  // Contact
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return shownAlert() != nullptr; }, 60)) << "Contact said nothing";
        EXPECT_EQ(shownAlert()->message(), c.says);
        shownAlert()->dismissWithClickedButtonIndex(0, false);
        settle();
    }
}

}  // namespace
