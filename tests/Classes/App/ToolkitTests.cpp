// The toolkit inside the program: its navigator, links in styled text shown in the program's
// own tables, and its texts in the interface language.

#include "ShellFixture.h"

#include <cstdlib>

#include "Classes/Core/Language.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITableView.h"
#include "tests/platform/net/LoopbackHTTPServer.h"
#include "tests/support/StandInDesktopProgram.h"
#include "toolkit/controllers/TTWebController.h"
#include "toolkit/foundation/NSString+TTCategory.h"
#include "toolkit/foundation/TTNavigatorHooks.h"
#include "toolkit/navigator/TTNavigator.h"
#include "toolkit/styledtext/TTStyledFrame.h"
#include "toolkit/styledtext/TTStyledLinkNode.h"
#include "toolkit/styledtext/TTStyledTextLabel.h"

namespace {

// One row holding a styled-text label, as the reading and search screens show theirs.
class LabelRows : public UITableViewDataSource, public UITableViewDelegate {
public:
    // The HTML is kept so that each cell the table asks for gets a label built from the same text.
    explicit LabelRows(std::string html) : html_(std::move(html)) {}
    int numberOfRowsInSection(UITableView*, int) override { return 1; }
    // A new cell and label are made on every call, and label is replaced each time, so it refers
    // to the label of the row built last. The label's 80-point height matches the row height
    // returned below.
    UITableViewCellPtr cellForRowAtIndexPath(UITableView*, const NSIndexPath&) override {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "label");
        label = std::make_shared<TTStyledTextLabel>(CGRectMake(0, 0, 300, 80));
        label->setHtml(html_);
        cell->contentView()->addSubview(label);
        return cell;
    }
    double heightForRowAtIndexPath(UITableView*, const NSIndexPath&) override { return 80; }
    // Counts row selections, so the tests can check that a tap on a link does not also select the
    // row.
    void didSelectRowAtIndexPath(UITableView*, const NSIndexPath&) override { ++selections; }

    // Null until the table first asks for a cell; showRow asserts it has been set.
    std::shared_ptr<TTStyledTextLabel> label;
    int selections = 0;

private:
    std::string html_;
};

class ToolkitTest : public ShellTest {
protected:
    // Releasing the navigator's hooks lets the first test see the navigator not yet started. The
    // /page route answers 200 with a titled page. The /slow route holds its reply, so a page
    // opened there stays loading. The first URL handler records every URL it is handed and reports
    // success; the second allows only mailto: URLs.
    void SetUp() override {
        ShellTest::SetUp();
        TTNavigator::releaseHooksForTesting();  // an earlier case may have started it
        server.route("/page", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
            r.send(LoopbackHTTPServer::response(200, "OK", "<title>Recitation notes</title><p>Notes.</p>",
                                                "Content-Type: text/html; charset=utf-8\r\n"));
        });
        server.route("/slow", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) { r.hold(); });
        // Stands in for the desktop: it opens mail links and nothing else.
        UIApplication::sharedApplication().setURLHandlers(
            [this](const std::string& url) {
                desktop.push_back(url);
                return true;
            },
            [](const std::string& url) { return url.rfind("mailto:", 0) == 0; });
    }
    // The handlers are cleared and the server stopped before the shell goes, so nothing set up
    // here outlives the case.
    void TearDown() override {
        UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
        if (table) table->removeFromSuperview();
        server.stop();
        ShellTest::TearDown();
    }

    UIViewController* front() const { return tab(0)->topViewController(); }
    // The web page screen shown modally over the program's screens, or null.
    TTWebController* shownWebPage() const {
        // Walks the chain of modal controllers from the window's root. It returns the first web
        // page found on top of a modally shown navigation controller.
        UIViewController* root = UIApplication::sharedApplication().keyWindow()->rootViewController().get();
        for (UIViewController* c = root; c; c = c->modalViewController())
            if (auto* nav = dynamic_cast<UINavigationController*>(c->modalViewController()))
                if (auto* web = dynamic_cast<TTWebController*>(nav->topViewController())) return web;
        return nullptr;
    }

    // A platform table with one labelled row on the front screen.
    void showRow(const std::string& html) {
        // rows is set before the table is given it as data source and delegate. Running until idle
        // after reloadData lets the table build its one cell, which sets rows->label.
        rows = std::make_unique<LabelRows>(html);
        table = std::make_shared<UITableView>(CGRectMake(10, 60, 300, 200));
        table->setDataSource(rows.get());
        table->setDelegate(rows.get());
        front()->view()->addSubview(table);
        table->reloadData();
        backend->runUntilIdle();
        ASSERT_TRUE(rows->label);
    }
    // The middle of the label's first link, in window coordinates.
    CGPoint linkPoint() const {
        // Layout runs first so that the label's frames exist. The point is taken 4 points in from
        // the left of the first non-empty link box, at half its height, and converted to window
        // coordinates. If no link is found, a non-fatal failure is recorded and (0, 0) is
        // returned.
        TTStyledTextLabel& label = *rows->label;
        label.layoutIfNeeded();
        for (TTStyledFrame* f = label.text()->rootFrame().get(); f; f = f->nextFrame().get()) {
            auto* box = dynamic_cast<TTStyledBoxFrame*>(f);
            // A link broken after the line's last word leaves an empty piece there.
            if (box && box->width() > 0 && dynamic_cast<TTStyledLinkNode*>(box->element()))
                return label.convertPointToView(CGPointMake(box->x() + 4, box->y() + box->height() / 2), nullptr);
        }
        ADD_FAILURE() << "no link in the label";
        return CGPointMake(0, 0);
    }

    LoopbackHTTPServer server;
    std::vector<std::string> desktop;
    std::unique_ptr<LabelRows> rows;
    std::shared_ptr<UITableView> table;
};

void shoot(HeadlessBackend& backend, const std::string& name) {
    // Screenshots go to LUMENO_TEMP_DIR when it is set, otherwise to the working directory.
    // frame() draws the current screen before it is saved.
    const char* dir = std::getenv("LUMENO_TEMP_DIR");
    backend.frame();
    EXPECT_TRUE(backend.screenshot(std::string(dir ? dir : ".") + "/" + name));
}

}  // namespace

TEST_F(ToolkitTest, TheNavigatorStartsOnTheFirstModelRequestAndRoutesLinks) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    // After launch the openURL hook is still empty. Asking a web controller for its model is what
    // fills it in.
    EXPECT_FALSE(TTNavigatorHooks::shared().openURL) << "nothing has used the navigator yet";
    auto web = std::make_shared<TTWebController>();
    web->model();
    EXPECT_TRUE(TTNavigatorHooks::shared().openURL);

    tt::openURL(server.url("/page"));
    // One second of simulated time lets the navigator present the page modally.
    backend->advance(1000);
    TTWebController* page = shownWebPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->URL(), server.url("/page"));
}

TEST_F(ToolkitTest, AWebLinkInAPlatformTableOpensTheInAppWebPage) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    // The bare URL in the text must be detected as a link for linkPoint to find it.
    showRow("Notes on this recitation: " + server.url("/page") + " for the reader");
    const CGPoint link = linkPoint();
    backend->touchDown(1, link);
    // While the press is held (300 ms), both the table and the label report the link as
    // highlighted. On release, the page opens, both highlights clear, the row stays unselected and
    // nothing reaches the desktop handler.
    backend->advance(300);
    EXPECT_EQ(table->highlightedLinkView(), rows->label.get());
    EXPECT_NE(rows->label->highlightedNode(), nullptr);
    shoot(*backend, "toolkit-link-held.png");
    backend->touchUp(1, link);
    backend->advance(1000);

    TTWebController* page = shownWebPage();
    ASSERT_NE(page, nullptr) << "the table performs the link through the navigator";
    EXPECT_EQ(page->URL(), server.url("/page"));
    EXPECT_EQ(rows->label->highlightedNode(), nullptr);
    EXPECT_EQ(table->highlightedLinkView(), nullptr);
    EXPECT_EQ(rows->selections, 0);
    EXPECT_TRUE(desktop.empty());
    shoot(*backend, "toolkit-web-link-portrait.png");
}

TEST_F(ToolkitTest, ALinkTheProgramCannotShowGoesToTheDesktop) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    showRow("Write to <a href=\"mailto:reader@example.org\">the reader</a> about it");
    // The program has no page of its own for mailto, so the link goes to the handler set up in
    // SetUp, which accepts only mailto.
    backend->tap(linkPoint());
    backend->advance(1000);
    EXPECT_EQ(desktop, std::vector<std::string>{"mailto:reader@example.org"});
    EXPECT_EQ(shownWebPage(), nullptr);
    EXPECT_EQ(rows->label->highlightedNode(), nullptr);
    EXPECT_EQ(rows->selections, 0);
    // After the link, a tap on the row selects it again.
    backend->tap(CGPointMake(300, 130));
    backend->advance(500);
    EXPECT_EQ(rows->selections, 1);
}

// In a fresh run, with nothing asked of the desktop yet, a link in styled text that leaves the
// program reaches the program the desktop's own opener starts, the first time: another program's
// link goes to that program, a mail link to the mail program.
TEST_F(ToolkitTest, ALinkThatLeavesTheProgramReachesTheDesktopsProgramTheFirstTime) {
    if (!StandInDesktopProgram::available()) GTEST_SKIP() << "the desktop's opener (xdg-utils) is not installed";
    ASSERT_TRUE(launch());
    dismissDialogs();
    const struct {
        std::vector<std::string> schemes;
        std::string link;
    } cases[] = {
        {{"tallowmirlog"}, "tallowmirlog://2:255"},
        {{"mailto"}, "mailto:reader@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        StandInDesktopProgram program("stand-in-program", c.schemes);
        URLOpener::shared().serve(UIApplication::sharedApplication());
        // The previous case's table is taken off the front screen, so the tap lands on the new
        // row.
        if (table) table->removeFromSuperview();
        showRow("Read <a href=\"" + c.link + "\">the page</a> about it");
        backend->tap(linkPoint());
        backend->advance(1000);
        EXPECT_EQ(program.receivedLink(), c.link) << "the desktop's program was not started";
        EXPECT_EQ(shownWebPage(), nullptr);
    }
}

TEST_F(ToolkitTest, DraggingTheTableDropsAHeldLink) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    showRow("Notes on this recitation: " + server.url("/page") + " for the reader");
    // Bouncing lets the table be dragged even though its one row fits.
    table->setAlwaysBounceVertical(true);
    const CGPoint link = linkPoint();
    backend->touchDown(1, link);
    backend->advance(100);
    ASSERT_EQ(table->highlightedLinkView(), rows->label.get());
    // Five moves of 8 points, 16 ms apart, drag 40 points down. The test expects this drag to drop
    // the highlight, so the release at +40 opens nothing.
    for (int step = 1; step <= 5; ++step) {
        backend->touchMove(1, CGPointMake(link.x, link.y + 8 * step));
        backend->advance(16);
    }
    EXPECT_EQ(table->highlightedLinkView(), nullptr);
    EXPECT_EQ(rows->label->highlightedNode(), nullptr);
    backend->touchUp(1, CGPointMake(link.x, link.y + 40));
    backend->advance(1000);
    EXPECT_EQ(shownWebPage(), nullptr);
}

// The texts expected from the web page screen in one interface language.
struct TextsCase {
    const char* language;
    const char* loading;
    const char* close;
    const char* cancel;
    const char* browser;
};

class ToolkitTextsTest : public ToolkitTest, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(ToolkitTextsTest, TheWebPageScreenSpeaksTheInterfaceLanguage) {
    const TextsCase& c = GetParam();
    ASSERT_TRUE(launch());
    dismissDialogs();
    // The language is set before the page opens, so its texts are created in that language.
    Language::setLanguage(c.language);
    // The /slow reply is held, so the title stays at the loading text.
    tt::openURL(server.url("/slow"));
    backend->advance(1000);
    TTWebController* page = shownWebPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), c.loading);
    ASSERT_NE(page->closeButton(), nullptr);
    EXPECT_EQ(page->closeButton()->title(), c.close);
    // The share action's sheet gives the cancel and browser titles, checked by their indexes.
    page->shareAction();
    backend->advance(500);
    ASSERT_NE(page->actionSheet(), nullptr);
    UIActionSheet& sheet = *page->actionSheet();
    EXPECT_EQ(sheet.buttonTitleAtIndex(sheet.cancelButtonIndex()), c.cancel);
    EXPECT_EQ(sheet.buttonTitleAtIndex(sheet.firstOtherButtonIndex()), c.browser);
    shoot(*backend, std::string("toolkit-web-texts-") + c.language + ".png");
    // The sheet is closed without animation, and the language is set back to English so the next
    // case starts from English.
    sheet.dismissWithClickedButtonIndex(sheet.cancelButtonIndex(), false);
    Language::setLanguage("en");
}

// Each case is named by its language code.
INSTANTIATE_TEST_SUITE_P(Languages, ToolkitTextsTest,
                         ::testing::Values(TextsCase{"en", "Loading...", "Close", "Cancel", "Open in Web Browser"},
                                           TextsCase{"ar", "جارٍ التحميل...", "إغلاق", "إلغاء", "افتح في المتصفح"}),
                         [](const auto& info) { return std::string(info.param.language); });
