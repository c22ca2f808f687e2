/*
 * Runs each bookmarks test against a headless phone screen on a virtual clock, with a fresh user
 * database and empty stored settings. SetUp resets the run loop, application and screen singletons
 * before opening the databases. launch then builds the window, tab bar and navigation stack with
 * the groups list at its root. The delegate keeps unowned pointers to that navigation controller
 * and tab bar controller, so they are set in launch and must outlive its use. The delegate pushes
 * filtered lists when a group is chosen, and TearDown waits for those lists' loads before anything
 * is released.
 */
#include "tests/Classes/Bookmarks/BookmarksFixture.h"

#include <filesystem>

#include "Classes/App/ShellScreens.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/ProgramTabs.h"
#include "tests/support/ScreenTouches.h"

void RecordingAppDelegate::filterBookmarksOnGroup(int group) {
    // Does nothing before launch has set the navigation controller.
    if (!bookmarksNav) return;
    UIViewControllerPtr list = ShellScreenFactory::make("BookmarksView");
    if (auto* screen = dynamic_cast<BookmarkListScreen*>(list.get())) screen->setGroupFilter(group);
    // Held weakly so TearDown can wait on lists that are still alive without keeping them alive.
    lists.push_back(std::dynamic_pointer_cast<BookmarksViewController>(list));
    bookmarksNav->pushViewController(list, true);
}

void RecordingAppDelegate::showViewAboveTabBar(const std::shared_ptr<UIView>& view, int, double, int, int) {
    // Every call is recorded, including ones that show nothing because there is no tab bar, the
    // bar has no superview, or the view is null.
    shownAboveTabBar.push_back(view.get());
    UITabBar* bar = tabs ? tabs->tabBar() : nullptr;
    if (!bar || !bar->superview() || !view) return;
    bar->superview()->insertSubviewAboveSubview(view, bar);
    // The view goes in the bar's own superview, so the bar's frame covers it exactly.
    view->setFrame(bar->frame());
    view->setHidden(false);
}

void RecordingAppDelegate::hideViewAboveTabBar(const std::shared_ptr<UIView>& view, int, double) {
    hiddenAboveTabBar.push_back(view.get());
    if (view) view->setHidden(true);
}

void BookmarksTest::SetUp() {
    RunLoop::main().useVirtualClock();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
    // Uses the virtual idiom and scale, so a subclass can run the same tests on another device.
    UIScreen::mainScreen().configure(idiom(), scale());
    UIImage::clearNamedCache();
    UIView::setAnimationsEnabled(true);
    backend.attach();
    UIViewController::installPlatformHooks();
    UIApplication::sharedApplication().setStatusBarHidden(true);
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    ASSERT_TRUE(std::filesystem::exists(Paths::bundleResource("lumeno.db"))) << "content database not built";
    // Each case starts on a new user database and no stored settings.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(Paths::documents() + "/lumenodyn.db" + suffix);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    for (const auto& [key, value] : defaults.storedValues()) defaults.removeObjectForKey(key);
    app = std::make_unique<RecordingAppDelegate>();
    // Comes after the old user database files are removed, so each case gets a new copy.
    ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
    ASSERT_TRUE(app->initializeDatabase());
    NSUserDefaults::standardUserDefaults().setInteger(3, "CurrentTranslationv22");
    BookmarksViewController::registerInterface();
}

void BookmarksTest::TearDown() {
    // No worker may still be reading when the databases close.
    if (app)
        for (const auto& weak : app->lists)
            if (auto list = weak.lock()) RunLoop::main().runUntil([&list] { return !list->loadingBookmarks(); }, 10);
    // Detaching the root first lets the screens go; the delegate's tab pointer is cleared before
    // the tab bar controller it points at is released.
    if (window) window->setRootViewController(nullptr);
    groups.reset();
    nav.reset();
    if (app) app->tabs = nullptr;
    tabs.reset();
    window.reset();
    // Queued work runs while the delegate and its database connection still exist.
    settle();
    app.reset();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
}

void BookmarksTest::addBookmark(int surah, int verse, int group, std::optional<std::string> note, bool audio) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(db(), surah, verse, audio, group, note));
}

void BookmarksTest::launch() {
    window = std::make_shared<UIWindow>();
    groups = std::dynamic_pointer_cast<BookmarkGroupsViewController>(ShellScreenFactory::make("BookmarkGroups"));
    ASSERT_TRUE(groups);
    nav = std::make_shared<UINavigationController>(groups);
    app->bookmarksNav = nav.get();
    tabs = programTabs(nav, 1);
    app->tabs = tabs.get();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    settle();
}

BookmarksViewController& BookmarksTest::openGroup(int group) {
    app->filterBookmarksOnGroup(group);
    settle();
    // The pushed list is on top only after settle has let the push animation end.
    auto* list = dynamic_cast<BookmarksViewController*>(nav->topViewController());
    EXPECT_NE(list, nullptr);
    waitForLoad(*list);
    return *list;
}

void BookmarksTest::inEachLanguageAndOrientation(const std::function<void()>& open, const std::function<void()>& check) {
    struct BackToEnglish {
        // Runs on any exit, including a fatal assertion inside check, so later cases start in
        // English.
        ~BackToEnglish() {
            Language::setLanguage("en");
            LumenoSDKAppDelegate::ResetArabicCheck();
        }
    } backToEnglish;
    for (const char* language : {"en", "ar"}) {
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        // Each language launches anew, so the per-language steps below cover two launches and four
        // checks in all.
        launch();
        open();
        for (UIDeviceOrientation o : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
            // Labels failures, for example "ar landscape".
            SCOPED_TRACE(std::string(language) + (o == UIDeviceOrientationPortrait ? " portrait" : " landscape"));
            backend.rotate(o);
            settle();
            check();
        }
        // Back to portrait before the next language launches.
        backend.rotate(UIDeviceOrientationPortrait);
        settle();
    }
}

void BookmarksTest::settle(double ms) {
    // Advances the virtual clock by ms, 700 by default, then runs all work that became due.
    backend.advance(ms);
    backend.runUntilIdle();
}

void BookmarksTest::waitForLoad(BookmarksViewController& list) {
    // The bounded wait reports a load that never ends instead of hanging the test; settle then
    // lays out the installed rows.
    EXPECT_TRUE(RunLoop::main().runUntil([&list] { return !list.loadingBookmarks(); }, 10)) << "the load never ended";
    settle();
}

CGPoint BookmarksTest::screenCentre(const UIView& view, CGRect rect) { return screen_touches::screenCentre(view, rect); }

void BookmarksTest::tapRow(BookmarksViewController& list, NSIndexPath path) {
    screen_touches::tapRow(backend, *list.tblBookmarks, path, [this] { settle(); });
}

std::vector<int> BookmarksTest::chapters(const BookmarksViewController& list) {
    std::vector<int> out;
    for (const auto& section : list.sections()) out.push_back(section->surah());
    return out;
}

std::vector<int> BookmarksTest::verses(const BookmarksViewController& list, int section) {
    std::vector<int> out;
    // at() throws for a section index outside the list.
    for (const auto& record : list.sections().at(section)->AllBookmarks()) out.push_back(record->verse());
    return out;
}
