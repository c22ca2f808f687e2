/*
 * Implements the reading-screen test fixture. SetUp puts the main run loop on a virtual clock and
 * resets the application, screen, image cache and backend. It then opens a white phone window and
 * builds a fresh user database and default settings before making a new
 * CountingSurahViewController; TearDown deletes the database files and every stored default. open
 * takes the screen to a chapter and verse and lets the backend settle, and the row helpers find a
 * verse's table rows through the screen's verseToRow. useTablet replaces the window, so a case
 * calls it after SetUp and before open.
 */
#include "tests/Classes/Reading/ReadingFixture.h"

#include "tests/support/FirstRunScreens.h"
#include "tests/support/TabletWindow.h"

#include <cmath>
#include <filesystem>

#include "Classes/Core/Language.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/hosting/UIViewController.h"

void ReadingTest::SetUp() {
    // The virtual clock comes first, so timers and animations set up later run only when a test
    // advances time.
    RunLoop::main().useVirtualClock();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
    // Every case starts on the phone idiom; useTablet swaps in a tablet window afterwards.
    UIScreen::mainScreen().configure(UIUserInterfaceIdiomPhone, scale());
    UIImage::clearNamedCache();
    UIView::setAnimationsEnabled(true);
    backend.attach();
    UIViewController::installPlatformHooks();
    UIApplication::sharedApplication().setStatusBarHidden(true);
    window = std::make_shared<UIWindow>();
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();

    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    LumenoSDKAppDelegate::initialize();  // the settings' defaults, as at the program's start
    app = std::make_unique<LumenoSDKAppDelegate>();
    app->setSplashHasDisplayed(true);  // the one-time fade has a test of its own
    // A fresh user database: bookmarks and notes of a test before are not this one's.
    const std::string userDb = LumenoSDKAppDelegate::userDatabasePath();
    // The old file is removed before createEditableCopyOfDatabaseIfNeeded, so a new copy is always
    // made; a failed removal stops the case.
    if (NSFileManager::defaultManager().fileExistsAtPath(userDb)) {
        ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(userDb));
    }
    ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
    ASSERT_TRUE(app->initializeDatabase());
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    // Both font sizes are pinned to 1, so row heights and offsets match from case to case.
    defaults.setInteger(1, "ArabicFontSize");
    defaults.setInteger(1, "TranslationFontSize");
    // What a test before may have chosen goes back to the default.
    for (const char* key : {"CurrentReciterv22", "AskForBookmarkGroup"}) defaults.removeObjectForKey(key);
    Language::setLanguage("en");  // the interface language a test before may have changed
    markFirstRunScreensSeen();
    screen = std::make_shared<CountingSurahViewController>();
}

void ReadingTest::useTablet() { window = makeTabletWindow(); }

void ReadingTest::TearDown() {
    window.reset();
    screen.reset();
    app.reset();
    // The next case starts on a new user database and no stored settings.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(Paths::documents() + "/lumenodyn.db" + suffix);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    // Every stored key goes, not only those SetUp writes, so values the screen saved during a case
    // do not reach the next one.
    for (const auto& [key, value] : defaults.storedValues()) defaults.removeObjectForKey(key);
    // Default options undo a turned start, such as the landscape window a header test applies.
    BackendOptions{}.apply();
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    RunLoop::main().resetForTesting();
    UIApplication::sharedApplication().resetForTesting();
}

void ReadingTest::open(int surah, int verse, int translation) {
    NSUserDefaults::standardUserDefaults().setInteger(translation, "CurrentTranslationv22");
    screen->setupBasicSurah(surah, verse, false);
    // A screen already on display reloads in place; otherwise it is flagged for reload, and
    // becoming the window's root shows it.
    if (screen->viewIsVisible()) {
        screen->asyncSurahReload();
    } else {
        screen->setRequiresReload(true);
        window->setRootViewController(screen);
    }
    // The 300 ms of virtual time let the reload's animations finish before runUntilIdle drains
    // what is left.
    backend.advance(300);
    backend.runUntilIdle();
}

SurahVerseView* ReadingTest::arabicRow(int verse) { return screen->rowViewAt(screen->verseToRow(verse)); }

// The translation row is the one just after the verse's Arabic row, so this only fits while a
// translation or the notes are shown.
SurahVerseView* ReadingTest::translationRow(int verse) { return screen->rowViewAt(screen->verseToRow(verse) + 1); }

int ReadingTest::topVerse() {
    // Probes one point below the top of the visible content; -100 means no row is there, a value
    // no verse has (verse 0 is a real row).
    auto path = screen->tblVerses->indexPathForRowAtPoint(CGPoint{1, screen->tblVerses->contentOffset().y + 1});
    return path ? screen->rowToVerse(path->row) : -100;
}

// dx and dy are measured from the row's top-left in table coordinates, then converted to window
// coordinates for touches.
CGPoint ReadingTest::pointInRow(int verse, double dx, double dy) {
    const CGRect rect = screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(verse), 0));
    return screen->tblVerses->convertPointToView(CGPoint{rect.origin.x + dx, rect.origin.y + dy}, nullptr);
}

// Without a background colour this gives transparent black; channels are rounded to 0–255, so
// green 235/255 comes back as 235, while alpha stays a fraction.
RGBA backgroundOf(const UIView& view) {
    RGBA out{0, 0, 0, 0};
    if (!view.backgroundColor()) return out;
    double r = 0, g = 0, b = 0, a = 0;
    view.backgroundColor()->getRed(&r, &g, &b, &a);
    return RGBA{static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
                static_cast<int>(std::lround(b * 255)), a};
}
