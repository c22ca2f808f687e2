/*
 * Sets up the Search tab fixture, tears it down, and supplies the helpers that search tests use to
 * drive it. SetUp resets the platform singletons, the virtual clock and the stored defaults,
 * deletes the editable database, and has the delegate copy and open it again. launch builds the
 * window, the tabs and the navigation stack with the history at its root. openSearch and search
 * then push the search screen and run queries. settle is the common step: it advances the virtual
 * clock and drains the run loop. waitForSearch and waitForHistory also poll with a bound of 20
 * until background work ends, and TearDown waits out that work before it releases anything.
 */
#include "tests/Classes/Search/SearchFixture.h"

#include <filesystem>

#include "Classes/App/ShellScreens.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

#include <sqlite3.h>
#include "tests/support/ProgramTabs.h"
#include "tests/support/ScreenTouches.h"

// searchNav stays null until launch, so an earlier call does nothing. If the search screen is
// already on top it is filtered in place; otherwise the factory makes a new one, which is filtered
// before it is pushed.
void SearchAppDelegate::filterSearchViewWithSavedSearch(const std::shared_ptr<SavedSearch>& savedSearch) {
    if (!searchNav) return;
    if (auto* shown = dynamic_cast<SearchScreen*>(searchNav->topViewController())) {
        shown->filterWithSavedSearch(savedSearch);
        return;
    }
    UIViewControllerPtr screen = ShellScreenFactory::make("SearchView");
    if (auto* search = dynamic_cast<SearchScreen*>(screen.get())) search->filterWithSavedSearch(savedSearch);
    searchNav->pushViewController(screen, true);
}

void SearchTest::SetUp() {
    Language::setLanguage(language());
    LumenoSDKAppDelegate::ResetArabicCheck();
    RunLoop::main().useVirtualClock();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
    UIScreen::mainScreen().configure(idiom(), scale());
    UIDevice::currentDevice().setUserInterfaceIdiom(idiom());
    UIImage::clearNamedCache();
    UIView::setAnimationsEnabled(true);
    backend.attach();
    UIViewController::installPlatformHooks();
    // As the program does at launch: the platform's words and reading direction follow the interface.
    setPlatformStringLookup(&Language::get);
    setPlatformRightToLeftLookup(&LumenoSDKAppDelegate::IsLanguageArabic);
    UIApplication::sharedApplication().setStatusBarHidden(true);
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    // The editable database is removed together with its WAL, shared-memory and journal files, so
    // each test gets a freshly copied database.
    ASSERT_TRUE(std::filesystem::exists(Paths::bundleResource("lumeno.db"))) << "content database not built";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(Paths::documents() + "/lumenodyn.db" + suffix);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    // These keys are removed so that no earlier test's query, scroll offset, translation or
    // first-install flag carries over.
    for (const char* key : {"FirstTimeInstall", "LastSearchString", "LastSearchYOffset", "LastTranslationSearched"})
        defaults.removeObjectForKey(key);
    defaults.setInteger(3, "CurrentTranslationv22");
    app = std::make_unique<SearchAppDelegate>();
    // The editable copy and both connections must exist before any screen is made, because db()
    // and content() read them from the delegate.
    ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
    ASSERT_TRUE(app->initializeDatabase());
    SearchViewController::registerInterface();
}

void SearchTest::TearDown() {
    // No worker may still be reading when the databases close.
    if (nav)
        for (const auto& controller : nav->viewControllers())
            if (auto* screen = dynamic_cast<SearchViewController*>(controller.get()))
                RunLoop::main().runUntil([screen] { return !screen->loadingResults(); }, 20);
    if (history)
        RunLoop::main().runUntil([this] { return !history->isSettingUp() && !history->isReflecting(); }, 20);
    // The window lets go of the root first. The screens are then released, and settle runs
    // whatever they queued while the delegate's connections are still open.
    if (window) window->setRootViewController(nullptr);
    history.reset();
    nav.reset();
    tabs.reset();
    window.reset();
    settle();
    app.reset();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
    setPlatformStringLookup(nullptr);
    setPlatformRightToLeftLookup(nullptr);
}

void SearchTest::launch() {
    window = std::make_shared<UIWindow>();
    history = std::dynamic_pointer_cast<SavedSearchesViewController>(ShellScreenFactory::make("SavedSearches"));
    ASSERT_TRUE(history);
    nav = std::make_shared<UINavigationController>(history);
    app->searchNav = nav.get();
    // The navigation stack becomes tab 2, the tab the tests treat as the Search tab.
    tabs = programTabs(nav, 2);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    settle();
    waitForHistory();
}

SearchViewController& SearchTest::openSearch() {
    history->btnSearchPressed();
    settle();
    auto* screen = dynamic_cast<SearchViewController*>(nav->topViewController());
    EXPECT_NE(screen, nullptr);
    waitForSearch(*screen);
    return *screen;
}

SearchViewController& SearchTest::launchIntoSearch() {
    // Setting the flag before launch marks the examples' seeding as already done.
    NSUserDefaults::standardUserDefaults().setInteger(1, "FirstTimeInstall");
    launch();
    return openSearch();
}

void SearchTest::search(SearchViewController& screen, const std::string& text) {
    screen.txtSearchBar->setText(text);
    // The 250 ms step lets the text change reach the screen, and waitForSearch then waits for the
    // search it starts.
    settle(250);
    waitForSearch(screen);
}

// Both steps are needed: advancing the clock fires timers and animations that are due, and
// runUntilIdle runs the work they queue.
void SearchTest::settle(double ms) {
    backend.advance(ms);
    backend.runUntilIdle();
}

void SearchTest::waitForSearch(SearchViewController& screen) {
    // A false result from runUntil means the bound ran out. That is recorded as a failure, but the
    // test goes on, and settle then lays out whatever results arrived.
    EXPECT_TRUE(RunLoop::main().runUntil([&screen] { return !screen.loadingResults(); }, 20)) << "the search never ended";
    settle();
}

void SearchTest::inEachOrientation(SearchViewController& screen, const std::function<void(bool portrait)>& check) {
    // The order is portrait, then landscape; check receives true only on the first pass.
    for (UIDeviceOrientation orientation : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
        backend.rotate(orientation);
        settle();
        waitForSearch(screen);
        SCOPED_TRACE(orientation == UIDeviceOrientationPortrait ? "portrait" : "landscape");
        check(orientation == UIDeviceOrientationPortrait);
    }
}

void SearchTest::waitForHistory() {
    EXPECT_TRUE(RunLoop::main().runUntil([this] { return !history->isSettingUp() && !history->isReflecting(); }, 20))
        << "the history never finished";
    settle();
}

CGPoint SearchTest::screenCentre(const UIView& view, CGRect rect) { return screen_touches::screenCentre(view, rect); }

void SearchTest::tapRow(UITableView& table, NSIndexPath path) {
    screen_touches::tapRow(backend, table, path, [this] { settle(); });
}

std::vector<int> SearchTest::chapters(const SearchViewController& screen) {
    std::vector<int> out;
    for (const auto& section : screen.sections()) out.push_back(section->surah());
    return out;
}

std::vector<int> SearchTest::verses(const SearchViewController& screen, int section) {
    std::vector<int> out;
    // at throws for a section index out of range instead of reading past the end.
    for (const auto& hit : screen.sections().at(section)->AllResults()) out.push_back(hit->verse());
    return out;
}

std::vector<std::string> SearchTest::historyTexts() const {
    std::vector<std::string> out;
    for (const auto& saved : ChapterInfo::getSavedSearch(db())) out.push_back(saved->strSearchText());
    return out;
}

int SearchTest::markCount() const {
    sqlite3_stmt* stmt = nullptr;
    // Counts rows in the editable database's searchmatches table, and gives -1 when the statement
    // cannot be prepared or returns no row.
    if (sqlite3_prepare_v2(db(), "SELECT count(*) FROM searchmatches", -1, &stmt, nullptr) != SQLITE_OK) return -1;
    const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
}
