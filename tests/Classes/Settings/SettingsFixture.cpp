/*
 * Shared fixture for the settings tests. SetUp puts the main run loop on a virtual clock and
 * resets the application, screen and device. It then empties the stored defaults down to the
 * registered ones, sets English and makes a fresh user database. launch() must run before the open
 * helpers, which rely on its window, More menu, navigation controller and tabs. Every tap goes
 * through the backend at screen points and is followed by settle(), which advances the virtual
 * clock and drains the run loop.
 */
#include "tests/Classes/Settings/SettingsFixture.h"

#include <filesystem>

#include "Classes/App/ShellScreens.h"
#include "Classes/Core/Language.h"
#include "Classes/Settings/SettingsSubView.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/ProgramTabs.h"
#include "tests/support/ScreenTouches.h"

namespace {
// The only names NotificationCounter observes. A post under any other name never shows up in its
// counts.
constexpr const char* kAnnounced[] = {"TranslationDidChange",     "ReciterDidChange",         "ArabicFontChanged",
                                      "ArabicLanguageChanged",    "TajweedBarDisplayToggled", "BookmarkDidChange",
                                      UIApplicationDidReceiveMemoryWarningNotification};
}

// One observer per name, all registered under this counter. The destructor can then remove them in
// one call before the captured `this` goes stale.
NotificationCounter::NotificationCounter() {
    for (const char* name : kAnnounced)
        NSNotificationCenter::defaultCenter().addObserver(this, name, [this, name] { ++counts_[name]; });
}

NotificationCounter::~NotificationCounter() { NSNotificationCenter::defaultCenter().removeObserver(this); }

// A name never posted reads as 0 without inserting an entry into counts_.
int NotificationCounter::count(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

void SettingsTest::SetUp() {
    RunLoop::main().useVirtualClock();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
    // scale() is virtual; MoreScreenshotTest returns 2 from it.
    UIScreen::mainScreen().configure(UIUserInterfaceIdiomPhone, scale());
    UIDevice::currentDevice().setSystemVersion("5.1");
    UIImage::clearNamedCache();
    UIView::setAnimationsEnabled(true);
    backend.attach();
    UIViewController::installPlatformHooks();
    UIApplication::sharedApplication().setStatusBarHidden(true);
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    ASSERT_TRUE(std::filesystem::exists(Paths::bundleResource("lumeno.db"))) << "content database not built";
    // Every test starts from the registered defaults alone.
    NSUserDefaults& d = NSUserDefaults::standardUserDefaults();
    // Removing every stored key leaves only the registered defaults. Synchronizing writes the
    // emptied store to the file, so storedOnDisk cannot see a previous test's values.
    for (const auto& [key, value] : d.storedValues()) d.removeObjectForKey(key);
    d.synchronize();
    LumenoSDKAppDelegate::initialize();
    Language::setLanguage("en");
    // and from a fresh user database.
    std::filesystem::remove(Paths::documents() + "/" + LumenoSDKAppDelegate::userDbFileName());
    app = std::make_unique<SettingsRecordingDelegate>();
    ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
    ASSERT_TRUE(app->initializeDatabase());
    MoreViewController::registerInterface();
}

void SettingsTest::TearDown() {
    // The root is detached first, then the controllers are released. The settle runs work queued
    // by their teardown while the app delegate still exists.
    if (window) window->setRootViewController(nullptr);
    menu.reset();
    nav.reset();
    tabs.reset();
    window.reset();
    settle();
    app.reset();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
    UIDevice::currentDevice().setSystemVersion("5.1");
    // Clears any installed audio maker so it does not carry into the next test.
    SettingsViewController::setInstalledAudioMaker(nullptr);
}

void SettingsTest::launch() {
    window = std::make_shared<UIWindow>();
    menu = std::dynamic_pointer_cast<MoreViewController>(ShellScreenFactory::make("More"));
    ASSERT_TRUE(menu);
    nav = std::make_shared<UINavigationController>(menu);
    tabs = programTabs(nav, 3);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    settle();
}

// Advances the virtual clock by ms, then runs everything that has become due.
void SettingsTest::settle(double ms) {
    backend.advance(ms);
    backend.runUntilIdle();
}

void SettingsTest::tapRow(UITableView& table, NSIndexPath path) {
    screen_touches::tapRow(backend, table, path, [this] { settle(); });
}

void SettingsTest::tapView(UIView& view) {
    // Converting to a nil view gives window coordinates. The tap lands on the centre, e.g. a 51×31
    // view at (260, 100) is tapped at (285.5, 115.5).
    const CGRect r = view.convertRectToView(view.bounds(), nullptr);
    backend.tap(CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    settle();
}

// Taps a row in section 0 of the More menu and returns whatever controller is then on top of the
// navigation stack.
UIViewController* SettingsTest::openMenuRow(int row) {
    tapRow(*menu->tblGroups, NSIndexPath{0, row});
    return nav->topViewController();
}

SettingsViewController& SettingsTest::openSettings() {
    // Settings is row 4 of the More menu.
    auto* page = dynamic_cast<SettingsViewController*>(openMenuRow(4));
    EXPECT_NE(page, nullptr);
    return *page;
}

SettingsSubView& SettingsTest::openSubPage(NSIndexPath rowInSettings) {
    SettingsViewController& settings = openSettings();
    tapRow(*settings.myTableView, rowInSettings);
    auto* page = dynamic_cast<SettingsSubView*>(nav->topViewController());
    EXPECT_NE(page, nullptr);
    return *page;
}

Value SettingsTest::storedOnDisk(const std::string& key) {
    // A new defaults object over the same file reads only what has been written to disk, not the
    // shared store's unsynchronized memory.
    NSUserDefaults fresh(NSUserDefaults::standardUserDefaults().filePath());
    return fresh.objectForKey(key);
}
