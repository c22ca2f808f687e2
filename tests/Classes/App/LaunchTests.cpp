// Launch, second launch, termination, the start-up failure screen and the tab titles.

#include "ShellFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/PendingUserWrites.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/UIButton.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/HeldJournalLock.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Builds the user database's path from whatever Paths::documents() returns at the moment of the
// call, so every test that checks, plants, damages or reads the file goes through the same place.
std::string userDbPath() { return str::appendPathComponent(Paths::documents(), "lumenodyn.db"); }

// Reads the whole file as raw bytes, so tests can compare a file before and after a launch byte
// for byte. A missing or unopenable file gives an empty string, because the stream fails and the
// iterator range is empty.
std::string readFile(const std::string& path) {
    // Binary mode keeps line endings untouched, which matters when the bytes are those of a
    // database.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator stop this line from being read as a function
    // declaration.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The start-up error screen's views, in order.
std::vector<UIView*> errorScreenViews(LumenoAppShell& shell) {
    // Filled by collectViews from the root view down; it stays empty when the root controller has
    // no view.
    std::vector<UIView*> views;
    // The window's root controller is the error screen after a failed launch, because the tests
    // check that it is not the tab bar controller.
    if (UIView* screen = shell.window()->rootViewController()->view()) collectViews(screen, views);
    return views;
}

// The texts of the start-up error screen's labels.
std::vector<std::string> errorScreenTexts(LumenoAppShell& shell) {
    // Gives the label texts of the same root view that errorScreenViews walks, so texts and views
    // come from one screen.
    return labelTexts(shell.window()->rootViewController()->view());
}

// The start-up error screen's button (the last one), or null.
UIButton* errorScreenButton(LumenoAppShell& shell) {
    // The loop overwrites this on every button it meets, so the last button in collectViews's
    // order wins. Null means the screen offers no button, which a later test checks.
    UIButton* found = nullptr;
    for (UIView* view : errorScreenViews(shell))
        if (auto* button = dynamic_cast<UIButton*>(view)) found = button;
    return found;
}

// Matches a whole string exactly, not a part of one; checks that need a part of a text use find on
// the string instead.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Reads the titles of the tab bar items in their order, so a comparison with a four-name vector
// also checks the order of the tabs.
std::vector<std::string> tabTitles(LumenoAppShell& shell) {
    std::vector<std::string> titles;
    for (const auto& item : shell.tabBarController()->tabBar()->items()) titles.push_back(item->title());
    return titles;
}

}  // namespace

// The fixture starts with no user database, so this launch has to create the file from the bundled
// template.
TEST_F(ShellTest, FirstLaunchCopiesAndUpgradesTheUserDatabaseAndBuildsTheTabs) {
    ASSERT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(userDbPath()));
    ASSERT_TRUE(launch());
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(userDbPath()));
    // The same version is expected after a second launch and after upgrading a file that lacks the
    // version table, so every path ends at one schema.
    EXPECT_DOUBLE_EQ(ChapterInfo::dbVersion(shell->dbConnection()), 3.24);
    ASSERT_NE(shell->dbConnectionAudioDownload(), nullptr);
    ASSERT_NE(shell->dbConnectionStatic(), nullptr);

    // A new reader's database is already current: nothing was upgraded, so nothing is announced.
    EXPECT_TRUE(dialogs<UIAlertView>().empty());
    // The upgraded flag stays false for a database that was already current.
    EXPECT_FALSE(LumenoSDKAppDelegate::HasUpgradedApp());

    // Four tabs with tags 0 to 3; the bookmark list and the search screen pushed over their roots.
    TabBarViewController* tabs = shell->tabBarController();
    // Exactly four tabs, checked before indexing 0 to 3 below.
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    // The tag of each tab bar item equals its index.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->getViewControllerAtIndex(i)->tabBarItem()->tag(), i);
    EXPECT_EQ(tabTitles(*shell), (std::vector<std::string>{"Quran", "Bookmarks", "Search", "More"}));
    // The selected controller is the first tab.
    EXPECT_EQ(tabs->viewController(), tabs->getViewControllerAtIndex(0));
    // Tabs 1 and 2 are each a navigation stack two screens deep: a list as the root, with another
    // screen on top of it.
    EXPECT_NE(dynamic_cast<BookmarkListScreen*>(tab(1)->topViewController()), nullptr);
    EXPECT_NE(dynamic_cast<BookmarkGroupListScreen*>(tab(1)->viewControllers().front().get()), nullptr);
    EXPECT_NE(dynamic_cast<SearchScreen*>(tab(2)->topViewController()), nullptr);
    EXPECT_NE(dynamic_cast<SavedSearchListScreen*>(tab(2)->viewControllers().front().get()), nullptr);
    // The view is 480 points high and the tab bar starts at 431, so the bar fills the bottom 480 −
    // 431 = 49 points.
    EXPECT_EQ(tabs->view()->bounds().size.height, 480);
    EXPECT_EQ(tabs->tabBar()->frame().origin.y, 431);
}

TEST_F(ShellTest, SecondLaunchFindsEverythingInPlace) {
    ASSERT_TRUE(launch());
    // A bookmark at chapter 2, verse 255 serves as data that has to survive the restart.
    ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, 255, false, 0, std::nullopt));
    // Dialogs from the first launch are dismissed before terminate, so the check below sees only
    // what the second launch shows.
    dismissDialogs();
    terminate();

    // Clears the upgraded flag before the second launch, so a notice could only come from this
    // launch.
    LumenoSDKAppDelegate::MarkUpgraded(false);
    ASSERT_TRUE(launch());
    EXPECT_TRUE(dialogs<UIAlertView>().empty());  // no update notice again
    EXPECT_DOUBLE_EQ(ChapterInfo::dbVersion(shell->dbConnection()), 3.24);
    // The bookmark written in the first run is read back through a fresh connection.
    EXPECT_TRUE(ChapterInfo::isBookmarked(shell->dbConnection(), 2, 255));
    // The gapless check ran once, on the first launch.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey("CheckedSlicedAudio"));
}

// Builds a user database that looks older: the template without its version table.
TEST_F(ShellTest, ADatabaseFromBeforeTheVersionTableIsUpgradedAndSaysSoOnce) {
    // the user database of a reader from before step 3.1
    std::filesystem::create_directories(Paths::documents());
    // Removes leftover -wal and -shm files, so that no journal from an earlier run is applied to
    // the freshly copied file.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(userDbPath() + suffix);
    // overwrite_existing lets the copy replace a file that is already at that path.
    std::filesystem::copy_file(Paths::bundleResource("lumenodyn.db"), userDbPath(),
                               std::filesystem::copy_options::overwrite_existing);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(userDbPath().c_str(), &db), SQLITE_OK);
        // Dropping dbversion is what makes the file look like one from before the version table.
        EXPECT_EQ(sqlite3_exec(db, "DROP TABLE IF EXISTS dbversion", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Stores 1 under the key that schemaVersion3_0() names, so this launch takes the path of an
    // older install.
    NSUserDefaults::standardUserDefaults().setInteger(1, LumenoSDKAppDelegate::schemaVersion3_0());
    LumenoSDKAppDelegate::MarkUpgraded(false);
    ASSERT_TRUE(launch());
    // The launch brings the old file up to the same version a new reader gets.
    EXPECT_DOUBLE_EQ(ChapterInfo::dbVersion(shell->dbConnection()), 3.24);
    auto alerts = dialogs<UIAlertView>();
    // Exactly one alert, the update notice; HasUpgradedApp still reads false afterwards.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Update Notice");
    EXPECT_FALSE(LumenoSDKAppDelegate::HasUpgradedApp());
}

TEST_F(ShellTest, TerminationWritesSettingsAndClosesTheConnections) {
    ASSERT_TRUE(launch());
    // Takes a sleep hold; after termination, both the backend's flag and the hold count must be
    // back to zero.
    LumenoSDKAppDelegate::disableSleep();
    EXPECT_TRUE(backend->screenSaverInhibited());
    // A setting written while the app runs, read back after reload() once termination has
    // happened.
    NSUserDefaults::standardUserDefaults().setInteger(42, "LastSurahYOffset");
    // Captures log lines during terminate; a "failed to close" line would mean that closing one of
    // the connections reported an error.
    LogCapture log;
    terminate();
    // All three connections are null after termination: the main one, the audio download one and
    // the static one.
    EXPECT_EQ(shell->dbConnection(), nullptr);
    EXPECT_EQ(shell->dbConnectionAudioDownload(), nullptr);
    EXPECT_EQ(shell->dbConnectionStatic(), nullptr);
    EXPECT_FALSE(log.contains("failed to close"));
    EXPECT_FALSE(backend->screenSaverInhibited());
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), 0);
    // The value is read after reload(), so the check rests on what reload() reads back rather than
    // on the value that was just set.
    NSUserDefaults::standardUserDefaults().reload();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("LastSurahYOffset"), 42);
}

TEST_F(ShellTest, UnreadableUserDatabaseShowsTheErrorScreenAndKeepsTheFile) {
    {
        // Plain text in place of the user database, written before any launch so that the launch
        // finds it.
        std::ofstream out(userDbPath(), std::ios::binary);
        out << "not a database, but the user's file all the same";
    }
    // Kept so the check below can prove the launch did not rewrite or replace the file.
    const std::string before = readFile(userDbPath());
    LogCapture log;
    EXPECT_FALSE(launch());
    EXPECT_TRUE(log.contains("Failed to open database with message"));
    // startupFailureFile names the file that stopped the start, here the user database itself.
    EXPECT_EQ(shell->startupFailureFile(), userDbPath());
    EXPECT_EQ(readFile(userDbPath()), before);
    // The window shows the error screen, not the tabs.
    EXPECT_EQ(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr);
    EXPECT_TRUE(shell->window()->rootViewController()->isViewLoaded());
}

TEST_F(ShellTest, MissingContentDatabaseIsNamedOnTheErrorScreen) {
    // A bundle with the template only.
    const std::string bundle = str::appendPathComponent(Paths::temp(), "bundle");
    NSFileManager& files = NSFileManager::defaultManager();
    ASSERT_TRUE(files.createDirectoryAtPath(bundle, true));
    ASSERT_TRUE(files.copyItemAtPath(Paths::bundleResource("lumenodyn.db"), str::appendPathComponent(bundle, "lumenodyn.db")));
    // LUMENO_BUNDLE_DIR points the launch at that bundle; the 1 overwrites any value already set.
    setenv("LUMENO_BUNDLE_DIR", bundle.c_str(), 1);
    // EXPECT rather than ASSERT, so unsetenv on the next line still runs if this check fails, and
    // later tests get the default bundle.
    EXPECT_FALSE(launch());
    unsetenv("LUMENO_BUNDLE_DIR");
    // The missing content database lumeno.db is named, not the user database lumenodyn.db, which
    // is present.
    EXPECT_EQ(shell->startupFailureFile(), str::appendPathComponent(bundle, "lumeno.db"));
    // The failed launch did not create an empty content file in its place.
    EXPECT_FALSE(files.fileExistsAtPath(str::appendPathComponent(bundle, "lumeno.db")));  // not created
}

TEST_F(ShellTest, AFullDiskIsNamedOnTheErrorScreenAndLeavesNoPartialFile) {
    bool launchedOnFullDisk = true;
    {
        // The full disk lasts only for this block: the launch runs inside it, and the disk has
        // room again before the checks below.
        FullDisk full(Paths::documents());
        launchedOnFullDisk = launch();
        // Refused writes prove the launch really ran into the full disk and did not fail for some
        // other reason.
        EXPECT_GT(full.refusedWrites(), 0);
    }
    EXPECT_FALSE(launchedOnFullDisk);
    // The Documents folder is named, not a file inside it.
    EXPECT_EQ(shell->startupFailureFile(), Paths::documents());
    // The screen says the disk is full, not that the folder cannot be written.
    const std::vector<std::string> texts = errorScreenTexts(*shell);
    EXPECT_TRUE(contains(texts, "The disk holding this folder is full:"));
    EXPECT_TRUE(contains(texts, "Nothing was changed. Free some disk space, then start Lumeno again."));
    EXPECT_TRUE(contains(texts, Paths::documents()));
    // Neither the database nor a piece of it is left behind.
    EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(Paths::documents()),
              std::optional<std::vector<std::string>>(std::vector<std::string>{}));
}

TEST_F(ShellTest, AnIntactDatabaseOnAReadOnlyFolderOrAFullDiskIsNotCalledUnopenable) {
    // A database in use, closed as a run ends.
    ASSERT_TRUE(launch());
    ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, 255, false, 0, std::nullopt));
    dismissDialogs();
    terminate();
    // Taken after a clean terminate, so this is the file as the run left it.
    const std::string before = readFile(userDbPath());

    // The fault is built by a factory returning shared_ptr<void>, so guards of different types fit
    // one table; releasing the pointer still runs the right destructor, because make_shared stores
    // the deleter.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>()> fault;
        const char* headline;
        const char* advice;
    };
    // Two faults on the same Documents folder, each with its own headline and the advice expected
    // to go with it.
    const Case cases[] = {
        {"read-only folder", [] { return std::make_shared<ReadOnlyFolder>(Paths::documents()); },
         "This folder cannot be written:",
         "Nothing was changed. Make the folder writable (check its permissions and that its disk is not read-only), "
         "then start Lumeno again."},
        {"full disk", [] { return std::make_shared<FullDisk>(Paths::documents()); },
         "The disk holding this folder is full:", "Nothing was changed. Free some disk space, then start Lumeno again."},
    };
    for (const Case& c : cases) {
        // Labels any failure in the loop with the case's name.
        SCOPED_TRACE(c.name);
        bool started = true;
        {
            // The fault lives only across the launch and is lifted before the checks and before
            // terminate.
            std::shared_ptr<void> fault = c.fault();
            started = launch();
        }
        EXPECT_FALSE(started);
        EXPECT_EQ(shell->startupFailureFile(), Paths::documents());
        const std::vector<std::string> texts = errorScreenTexts(*shell);
        EXPECT_TRUE(contains(texts, c.headline));
        EXPECT_TRUE(contains(texts, c.advice));
        // Restoring an older copy would lose what the file holds: not advised.
        for (const std::string& text : texts) EXPECT_EQ(text.find("backup"), std::string::npos) << text;
        // Each failed start is ended, so the next case launches from the same state.
        terminate();
        // Neither fault changed a byte of the database.
        EXPECT_EQ(readFile(userDbPath()), before);
    }
    // Once the folder can be written again, the reader starts on the same data.
    ASSERT_TRUE(launch());
    // The bookmark from before both faults is still there.
    EXPECT_TRUE(ChapterInfo::isBookmarked(shell->dbConnection(), 2, 255));
}

// An ordinary file where the Documents folder (or a folder above it) should be: the error screen
// names that file as a file, with the system's own "Not a directory", and advises moving it
// rather than mending permissions; the file is not changed. In both interface languages.
TEST_F(ShellTest, AFileInPlaceOfTheDocumentsFolderIsNamedAsAFile) {
    // A guard held for the whole test, across the ScopedInterfaceLanguage::use calls in the loop.
    const ScopedInterfaceLanguage backToEnglish;
    // Saved so that each pass can put the variable back; null means it was unset.
    const char* const before = std::getenv("LUMENO_DOCUMENTS_DIR");
    const std::string documents = Paths::documents();
    // A path in temp where an ordinary file will stand in place of the folder that should hold
    // Documents.
    const std::string above = str::appendPathComponent(Paths::temp(), "a-file-named-lumeno");
    const struct {
        const char* where;
        std::string file, documentsFolder;
    } places[] = {{"Documents", documents, documents}, {"above Documents", above, above + "/Documents"}};
    const struct {
        const char* language;
        const char* headline;
        const char* advice;
    } languages[] = {{"en", "This is a file, where Lumeno needs a folder:",
                      "Nothing was changed. Lumeno keeps its data in a folder at this place. Move or rename the file, "
                      "then start Lumeno again."},
                     {"ar", "هذا ملف، في موضع يحتاج فيه لومينو إلى مجلد:",
                      "لم يتغير شيء. يحفظ لومينو بياناته في مجلد في هذا الموضع. انقل الملف أو غيّر اسمه، ثم شغّل لومينو "
                      "من جديد."}};
    // Two places times two languages: four launches.
    for (const auto& place : places)
        for (const auto& language : languages) {
            SCOPED_TRACE(std::string(place.where) + ", " + language.language);
            ScopedInterfaceLanguage::use(language.language);
            // remove_all also clears a Documents folder left by an earlier launch, so a plain file
            // can take its place.
            std::filesystem::remove_all(place.file);
            // The temporary stream writes the text and closes the file at the end of the
            // statement, before the launch.
            std::ofstream(place.file) << "the reader's own notes";
            setenv("LUMENO_DOCUMENTS_DIR", place.documentsFolder.c_str(), 1);
            const bool started = launch();
            EXPECT_FALSE(started);
            // The file is named, not the folder: for "above Documents" that is the parent path,
            // not the one given in LUMENO_DOCUMENTS_DIR.
            EXPECT_EQ(shell->startupFailureFile(), place.file);
            const std::vector<std::string> texts = errorScreenTexts(*shell);
            EXPECT_TRUE(contains(texts, language.headline));
            EXPECT_TRUE(contains(texts, place.file));
            // Any label ending with the system's text is accepted, since the path or other words
            // come before it.
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [](const std::string& t) { return str::hasSuffix(t, "Not a directory"); }));
            EXPECT_TRUE(contains(texts, language.advice));
            // No text advises anything about permissions.
            for (const std::string& text : texts) EXPECT_EQ(text.find("permission"), std::string::npos) << text;
            terminate();
            // The reader's file keeps its contents.
            EXPECT_EQ(readFile(place.file), "the reader's own notes");
            std::filesystem::remove(place.file);
            // The variable is restored each pass, so the next place starts from the same
            // environment.
            if (before) setenv("LUMENO_DOCUMENTS_DIR", before, 1);
            else unsetenv("LUMENO_DOCUMENTS_DIR");
        }
    // Puts back the Documents folder that the first place's remove_all took away.
    std::filesystem::create_directories(documents);
}

TEST_F(ShellTest, ADatabaseAnotherProgramHoldsIsNamedWhileTheReaderWaitsAndItStartsWhenTheLockGoes) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, 255, false, 0, std::nullopt));
    dismissDialogs();
    terminate();
    const std::string before = readFile(userDbPath());

    // Held through a unique_ptr so that the lock can be released in the middle of the test with
    // reset().
    auto other = std::make_unique<HeldDatabase>(userDbPath());
    // Confirms the lock was taken before the launch tries the file.
    ASSERT_TRUE(other->holding());
    LogCapture log;
    EXPECT_FALSE(launch());
    // The log names the path in quotes.
    EXPECT_TRUE(log.contains("another program is using \"" + userDbPath() + "\""));
    // The cause is logged as another program's use, not as a question of free disk space.
    EXPECT_FALSE(log.contains("disk has free space"));
    // The waiting screen names the cause and the file, and offers to quit.
    const auto showsWaitingScreen = [&] {
        const std::vector<std::string> texts = errorScreenTexts(*shell);
        return contains(texts, "Lumeno is waiting") &&
               contains(texts, "Another program is using this database file:") && contains(texts, userDbPath());
    };
    EXPECT_TRUE(showsWaitingScreen());
    EXPECT_EQ(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr);
    // The last button on the screen, the only one the test expects.
    UIButton* quit = errorScreenButton(*shell);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->currentTitle(), "Quit");
    // Pictures of the screen for a look, both ways up.
    backend->frame();
    EXPECT_TRUE(backend->screenshot(str::appendPathComponent(Paths::temp(), "waiting-portrait.png")));
    // One second after turning lets the rotation finish before the texts are checked again.
    backend->rotate(UIDeviceOrientationLandscapeLeft);
    advanceSeconds(1);
    EXPECT_TRUE(showsWaitingScreen());
    EXPECT_TRUE(backend->screenshot(str::appendPathComponent(Paths::temp(), "waiting-landscape.png")));
    backend->rotate(UIDeviceOrientationPortrait);
    advanceSeconds(1);

    // Tried again on the clock while the lock is held, logged once; nothing is written meanwhile.
    advanceSeconds(5);
    EXPECT_EQ(log.count("another program is using"), 1u);
    EXPECT_TRUE(showsWaitingScreen());
    // While the lock is held, the retries leave the file's bytes as they were.
    EXPECT_EQ(readFile(userDbPath()), before);

    // The other program lets go: the reader starts on the same data.
    other.reset();
    // One full retry interval after the release is enough for the start to go through.
    advanceSeconds(LumenoAppShell::kDatabaseRetrySeconds);
    // ASSERT, because tab(1) below needs the tab bar to exist.
    ASSERT_NE(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr);
    // The failure file is cleared once the start succeeds.
    EXPECT_TRUE(shell->startupFailureFile().empty());
    EXPECT_NE(dynamic_cast<BookmarkListScreen*>(tab(1)->topViewController()), nullptr);
    EXPECT_TRUE(ChapterInfo::isBookmarked(shell->dbConnection(), 2, 255));
}

// A second reader stopped while it wrote the journal of waiting changes holds its lock: the
// start waits on the same screen, naming the lock, and goes on once the lock goes.
TEST_F(ShellTest, AJournalLockAnotherReaderHoldsKeepsTheStartOnTheWaitingScreenUntilItGoes) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    terminate();
    // The lock's path comes from PendingUserWrites, the same path the waiting screen has to name.
    const std::string lock = PendingUserWrites::journalLockPath();
    auto other = std::make_unique<HeldJournalLock>(lock);
    ASSERT_TRUE(other->holding());
    EXPECT_FALSE(launch());
    const std::vector<std::string> texts = errorScreenTexts(*shell);
    EXPECT_TRUE(contains(texts, "Lumeno is waiting"));
    EXPECT_TRUE(contains(texts, "Another program is using this database file:"));
    // The lock's path is named under the same headline that the database case uses.
    EXPECT_TRUE(contains(texts, lock));
    // With the lock still held, a full retry interval leaves the waiting screen in place.
    advanceSeconds(LumenoAppShell::kDatabaseRetrySeconds);
    EXPECT_EQ(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr);

    other.reset();
    // After the release, one more interval brings up the tabs.
    advanceSeconds(LumenoAppShell::kDatabaseRetrySeconds);
    EXPECT_NE(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr);
    EXPECT_TRUE(shell->startupFailureFile().empty());
}

TEST_F(ShellTest, TheWaitingScreensQuitButtonEndsTheProgram) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    terminate();
    // Held on the stack for the whole test, so the launch cannot get past the waiting screen.
    HeldDatabase other(userDbPath());
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(launch());
    UIButton* quit = errorScreenButton(*shell);
    ASSERT_NE(quit, nullptr);
    // False before the tap, so the tap is what sets it.
    EXPECT_FALSE(backend->quitRequested());
    backend->tap(screen_touches::displayCentre(*quit));
    EXPECT_TRUE(backend->quitRequested());
}

TEST_F(ShellTest, AnUnusableDatabaseIsSetAsideAtTheUsersWordAndTheReaderStartsAnew) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    terminate();
    // The bytes of a sound, closed database, used to make the cut-short case.
    const std::string sound = readFile(userDbPath());
    struct Case {
        const char* name;
        std::string bytes;
        const char* headline;
    };
    // "cut short" keeps the first 5 × 4096 = 20480 bytes of the sound file.
    const Case cases[] = {
        {"not a database", "not a database, but the user's file all the same", "This file is not a database:"},
        // Its schema runs past what is left of the file.
        {"cut short", sound.substr(0, 5 * 4096), "This database file is damaged:"},
    };
    // The same advice is expected for both cases; only the headline differs.
    const std::string advice =
        "Nothing was changed. Restore the file from a backup, then start Lumeno again. Or start anew: Lumeno keeps "
        "the file aside and starts with no bookmarks.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed and written anew each pass, so every case starts from its own bytes alone.
        std::filesystem::remove(userDbPath());
        std::ofstream(userDbPath(), std::ios::binary) << c.bytes;
        EXPECT_FALSE(launch());
        const std::vector<std::string> texts = errorScreenTexts(*shell);
        EXPECT_TRUE(contains(texts, c.headline));
        EXPECT_TRUE(contains(texts, advice));
        EXPECT_EQ(readFile(userDbPath()), c.bytes);  // nothing changed before the user's word
        UIButton* startAnew = errorScreenButton(*shell);
        ASSERT_NE(startAnew, nullptr);
        EXPECT_EQ(startAnew->currentTitle(), "Start Anew");
        // A frame is drawn, then a picture is taken, named after the case.
        backend->frame();
        EXPECT_TRUE(backend->screenshot(str::appendPathComponent(Paths::temp(), std::string(c.name) + ".png")));

        // The tap sets the file aside; half a second lets the new start finish.
        backend->tap(screen_touches::displayCentre(*startAnew));
        advanceSeconds(0.5);
        // ASSERT, because the bookmark calls below need the new connection.
        ASSERT_NE(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr);
        EXPECT_TRUE(shell->startupFailureFile().empty());
        // The old file is kept byte for byte, and the alert says where.
        auto alerts = dialogs<UIAlertView>();
        // Searched by title, since other alerts may be up at the same time.
        auto told = std::find_if(alerts.begin(), alerts.end(), [](UIAlertView* a) { return a->title() == "Started Anew"; });
        ASSERT_NE(told, alerts.end());
        const std::string prefix = "Lumeno started with a new database. The old file is kept as:\n";
        // rfind with a start of 0 matches only at position 0, so this is a starts-with test.
        ASSERT_EQ((*told)->message().rfind(prefix, 0), 0u) << (*told)->message();
        // The rest of the message after the prefix is the path of the file that was set aside.
        const std::string aside = (*told)->message().substr(prefix.size());
        // The set-aside file holds exactly the bytes that were planted.
        EXPECT_EQ(readFile(aside), c.bytes);
        // The set-aside file lies in the Documents folder, beside the new database.
        EXPECT_EQ(str::deletingLastPathComponent(aside), Paths::documents());
        // The new database takes bookmarks.
        EXPECT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, 255, false, 0, std::nullopt));
        EXPECT_TRUE(ChapterInfo::isBookmarked(shell->dbConnection(), 2, 255));
        // Dismissed and ended, so the next case launches fresh.
        dismissDialogs();
        terminate();
    }
}

TEST_F(ShellTest, TabTitlesFollowTheInterfaceLanguage) {
    ASSERT_TRUE(launch());
    Language::setLanguage("ar");
    // Called after each setLanguage, so that the titles are read again in the language just set.
    shell->resetTabbarLabels();
    EXPECT_EQ(tabTitles(*shell), (std::vector<std::string>{"القرآن", "العلامات", "بحث", "المزيد"}));
    Language::setLanguage("en");
    shell->resetTabbarLabels();
    EXPECT_EQ(tabTitles(*shell), (std::vector<std::string>{"Quran", "Bookmarks", "Search", "More"}));
}


TEST_F(ShellTest, AStartOnADamagedDatabaseSaysWhatCameOverAndWhereTheDamagedCopyIs) {
    ASSERT_TRUE(launch());
    // Three bookmarks in chapter 2, verses 1 to 3, each with a note.
    for (int verse : {1, 2, 3}) ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, verse, false, 0, std::string("note")));
    dismissDialogs();
    terminate();

    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        // The one page of the bookmarks table; its index still names the three.
        const std::vector<long long> pages = damaged_pages::pagesOf(userDbPath(), "bookmarks");
        // The three bookmarks fit one page of the table; ASSERT, because pages[0] is read next.
        ASSERT_EQ(pages.size(), 1u);
        damaged_pages::damage(userDbPath(), pages[0]);
        // The damaged file as it stands, to be compared with the copy the repair keeps.
        const std::string damaged = readFile(userDbPath());
        Language::setLanguage(language);
        // The launch succeeds despite the damage, which is the repair path.
        ASSERT_TRUE(launch());
        advanceSeconds(1);  // the alert has come up
        // The English pass's copy is still there during the Arabic pass, so that pass expects the
        // name with "-2".
        const std::string copy = str::appendPathComponent(Paths::documents(), std::string("lumenodyn.damaged-2026-12-16") +
                                                                                  (language == std::string("ar") ? "-2" : "") + ".db");
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch prints only the short note, not
        // two whole files.
        EXPECT_TRUE(readFile(copy) == damaged) << "the damaged copy differs from the damaged file";
        auto alerts = dialogs<UIAlertView>();
        ASSERT_EQ(alerts.size(), 1u);
        UIAlertView* alert = alerts[0];
        const bool arabic = language == std::string("ar");
        EXPECT_EQ(alert->title(), arabic ? "أُصلحت قاعدة البيانات التالفة" : "Damaged Database Repaired");
        const std::string counts = arabic ? "نُقل: 3 من 3 علامة (0 منها بملاحظات)" : "Carried over: 3 of 3 bookmarks (0 with notes)";
        EXPECT_NE(alert->message().find(counts), std::string::npos) << alert->message();
        EXPECT_NE(alert->message().find(copy), std::string::npos) << alert->message();
        // The message is drawn: white letters on the alert's dark body where its label lies.
        std::vector<UIView*> views;
        collectViews(alert, views);
        // The message label is found as the label whose text equals the whole message.
        const UILabel* message = nullptr;
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v); label && label->text() == alert->message()) message = label;
        ASSERT_NE(message, nullptr);
        // Converts the label's bounds to window coordinates and clips them to the 320 × 480
        // screen, so sampling stays on screen.
        const CGRect onScreen = CGRectIntersection(message->convertRectToView(message->bounds(), nullptr),
                                                   CGRectMake(0, 0, 320, 480));
        // More than 60 points of the label are on screen, so several lines get sampled.
        ASSERT_GT(onScreen.size.height, 60);
        int white = 0, dark = 0;
        backend->frame();
        // Samples every 2 points from a half-point offset; near-white needs each channel above
        // 235, dark needs a channel sum below 360.
        for (double y = onScreen.origin.y + 0.5; y < CGRectGetMaxY(onScreen); y += 2)
            for (double x = onScreen.origin.x + 0.5; x < CGRectGetMaxX(onScreen); x += 2) {
                const auto p = backend->pixelAt(CGPointMake(x, y));
                white += p.r > 235 && p.g > 235 && p.b > 235;
                dark += p.r + p.g + p.b < 360;
            }
        // Over 100 white samples, and more dark than white: light letters on a dark body.
        EXPECT_GT(white, 100);
        EXPECT_GT(dark, white);
        ASSERT_TRUE(backend->screenshot(Paths::temp() + "/repaired-" + language + ".png"));
        backend->rotate(UIDeviceOrientationLandscapeLeft);
        advanceSeconds(1);
        ASSERT_TRUE(backend->screenshot(Paths::temp() + "/repaired-" + language + "-landscape.png"));
        backend->rotate(UIDeviceOrientationPortrait);
        advanceSeconds(1);
        dismissDialogs();
        // All three bookmarks are there once the alert is gone.
        EXPECT_EQ(ChapterInfo::getBookmarkCount(shell->dbConnection(), -1, -1), 3);
        terminate();
    }
    // English is put back for the tests that follow.
    Language::setLanguage("en");
}

// A folder where the note of the database log's owner goes, when every name to set it aside
// under is taken: the error screen names that folder and the cause, not the disk's free space;
// with one name freed, the next start sets the folder aside with what it holds and runs.
TEST_F(ShellTest, AFolderInTheLogNotesPlaceWithEveryAsideNameTakenIsNamedOnTheErrorScreen) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    terminate();
    // The note's path: the user database path with "-wal.of" appended.
    const std::string note = userDbPath() + "-wal.of";
    // aside(1) is note + ".folder" and aside(n) for n > 1 adds "-n"; for example aside(500) ends
    // in ".folder-500".
    const auto aside = [&](int n) { return note + ".folder" + (n > 1 ? "-" + std::to_string(n) : std::string()); };
    // A folder, with a file in it, stands where the note should be.
    ASSERT_TRUE(std::filesystem::create_directory(note));
    std::ofstream(note + "/kept.txt") << "what the folder holds";
    // All 999 set-aside names are created, so none is free.
    for (int n = 1; n <= 999; ++n) ASSERT_TRUE(std::filesystem::create_directory(aside(n)));
    EXPECT_FALSE(launch());
    // The failure names the note's path.
    EXPECT_EQ(shell->startupFailureFile(), note);
    const std::vector<std::string> texts = errorScreenTexts(*shell);
    EXPECT_TRUE(contains(texts, "A folder lies where Lumeno notes which database its log belongs to:"));
    EXPECT_TRUE(contains(texts, note));
    EXPECT_TRUE(contains(texts, "Nothing was changed. Lumeno sets such a folder aside beside it, under its name with "
                                "\".folder\" to \".folder-999\" added, but all those names are taken. Move that "
                                "folder, or the folders set aside beside it, out of this folder (or remove the ones "
                                "you do not need), then start Lumeno again."));
    // Free space is not given as the cause.
    for (const std::string& text : texts) EXPECT_EQ(text.find("free space"), std::string::npos) << text;
    terminate();
    // Names 1 to 499 are still taken, so the expectation below rests on 500 being the first free
    // name.
    std::filesystem::remove(aside(500));
    ASSERT_TRUE(launch());
    dismissDialogs();
    EXPECT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, 255, false, 0, std::nullopt));
    // The folder was moved under aside(500) together with its contents.
    EXPECT_EQ(readFile(aside(500) + "/kept.txt"), "what the folder holds");
}

TEST_F(ShellTest, AUserDatabaseLinkedToAMissingFileIsNamedOnTheErrorScreenAndKept) {
    // The target lies in a folder that does not exist, so the link dangles.
    const std::string target = str::appendPathComponent(Paths::temp(), "unmounted/lumenodyn.db");
    // Documents is created first, because create_symlink does not create parent folders.
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(Paths::documents(), true));
    std::filesystem::create_symlink(target, userDbPath());
    EXPECT_FALSE(launch());
    const std::vector<std::string> texts = errorScreenTexts(*shell);
    EXPECT_TRUE(contains(texts, "This database file is a link to a file that is missing:"));
    EXPECT_TRUE(contains(texts, target));
    EXPECT_TRUE(contains(texts, "Nothing was changed. Connect the disk or mount the folder that holds the file, then "
                                "start Lumeno again."));
    // The link still points to the same target; it was neither replaced nor removed.
    EXPECT_EQ(std::filesystem::read_symlink(userDbPath()), target);
}

TEST_F(ShellTest, ARebuildTheDiskHasNoRoomForNamesTheDiskAndTheCopyAndRunsOnceSpaceIsFreed) {
    ASSERT_TRUE(launch());
    // 250 bookmarks with 300-character notes, so the table spans several leaf pages.
    for (int verse = 1; verse <= 250; ++verse)
        ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, verse, false, 0, std::string(300, 'n')));
    dismissDialogs();
    terminate();
    // A page of bookmarks whose index still names them all.
    damaged_pages::damage(userDbPath(), damaged_pages::pagesOf(userDbPath(), "bookmarks", "leaf").at(1));
    const std::string damaged = readFile(userDbPath());
    // The copy's expected path, the same in both passes.
    const std::string copy = str::appendPathComponent(Paths::documents(), "lumenodyn.damaged-2026-12-16.db");

    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        bool started = true;
        {
            // Room for a copy of the file, not for the rebuild as well.
            FullDisk disk(Paths::documents(), damaged.size() * 3 / 2);
            started = launch();
        }
        EXPECT_FALSE(started);
        const std::vector<std::string> texts = errorScreenTexts(*shell);
        const bool arabic = language == std::string("ar");
        EXPECT_TRUE(contains(texts, arabic ? "القرص الذي يحوي هذا المجلد ممتلئ:" : "The disk holding this folder is full:"));
        EXPECT_TRUE(contains(texts, Paths::documents()));
        EXPECT_TRUE(contains(texts, copy));
        if (!arabic) {
            // In English, the text names the copy, asks for at least some free space and says the
            // database is then rebuilt.
            EXPECT_TRUE(contains(texts, "A copy of the damaged file was written as:"));
            const auto advice = std::find_if(texts.begin(), texts.end(),
                                             [](const std::string& t) { return t.find("Free at least") != std::string::npos; });
            ASSERT_NE(advice, texts.end());
            EXPECT_NE(advice->find("the database is then rebuilt"), std::string::npos) << *advice;
            // "Nothing was changed" must be absent, since a copy was written.
            for (const std::string& text : texts) EXPECT_EQ(text.find("Nothing was changed"), std::string::npos) << text;
        } else {
            // The room to free, in Arabic digits and the Arabic unit.
            const auto advice = std::find_if(texts.begin(), texts.end(),
                                             [](const std::string& t) { return t.find("على الأقل") != std::string::npos; });
            ASSERT_NE(advice, texts.end());
            // The room to free is taken from between these two markers in the advice text.
            const std::string before = "حرّر ", after = " على الأقل";
            const size_t from = advice->find(before) + before.size();
            std::string room = advice->substr(from, advice->find(after) - from);
            // One of the two unit suffixes the test accepts.
            const bool inMB = str::hasSuffix(room, " م.ب"), inKB = str::hasSuffix(room, " ك.ب");
            EXPECT_TRUE(inMB || inKB) << room;
            // Drops the unit and the space before it, leaving only the figure.
            room.erase(room.rfind(' '));
            static const std::string digits[] = {"٠", "١", "٢", "٣", "٤", "٥", "٦", "٧", "٨", "٩"};
            // Walks the figure one digit at a time; each digit string is several UTF-8 bytes, so
            // the position moves on by that digit's size, and any other character fails the check.
            for (size_t at = 0; at < room.size();) {
                const auto digit = std::find_if(std::begin(digits), std::end(digits),
                                                [&](const std::string& d) { return room.compare(at, d.size(), d) == 0; });
                ASSERT_NE(digit, std::end(digits)) << room;
                at += digit->size();
            }
            // At least one digit, so an empty figure cannot pass the loop.
            EXPECT_FALSE(room.empty());
        }
        // Nothing offered that would start without the bookmarks the file still holds.
        EXPECT_EQ(errorScreenButton(*shell), nullptr);
        // The damaged file and its copy are both byte-identical to the file before the start.
        EXPECT_TRUE(readFile(userDbPath()) == damaged);
        EXPECT_TRUE(readFile(copy) == damaged);
        backend->frame();
        ASSERT_TRUE(backend->screenshot(Paths::temp() + "/no-room-" + language + ".png"));
        // In landscape the screen scrolls down to where the copy is, drawn there.
        backend->rotate(UIDeviceOrientationLandscapeLeft);
        advanceSeconds(1);
        UILabel* copyLabel = nullptr;
        for (UIView* view : errorScreenViews(*shell))
            if (auto* label = dynamic_cast<UILabel*>(view); label && label->text() == copy) copyLabel = label;
        ASSERT_NE(copyLabel, nullptr);
        // Drags until the label comes into view, waiting a second between moves; it returns
        // whether the label got there.
        EXPECT_TRUE(screen_touches::dragIntoView(*backend, *copyLabel, [&] { advanceSeconds(1); }));
        backend->frame();
        const CGRect shown = screen_touches::displayRect(*copyLabel);
        // The landscape screen is 320 high; the half point allows for rounding.
        EXPECT_LE(CGRectGetMaxY(shown), 320.5);
        int ink = 0;
        for (double y = shown.origin.y + 0.5; y < CGRectGetMaxY(shown); y += 2)
            for (double x = shown.origin.x + 0.5; x < CGRectGetMaxX(shown); x += 2) {
                const auto p = backend->pixelAt(CGPointMake(x, y));
                // Dark samples, with a channel sum below 300, mark drawn letters; more than 25 are
                // needed.
                ink += p.r + p.g + p.b < 300;
            }
        EXPECT_GT(ink, 25);
        ASSERT_TRUE(backend->screenshot(Paths::temp() + "/no-room-" + language + "-landscape.png"));
        backend->rotate(UIDeviceOrientationPortrait);
        advanceSeconds(1);
        terminate();
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
    // The second start kept no second copy.
    const std::vector<std::string> names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(Paths::documents()).value();
    // Only one copy after the two failed starts: the second start did not keep another.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.find(".damaged-") != std::string::npos; }), 1);

    // Space freed: the rebuild runs and says where the copy is.
    ASSERT_TRUE(launch());
    advanceSeconds(1);
    auto alerts = dialogs<UIAlertView>();
    ASSERT_EQ(alerts.size(), 1u);
    // All 250 bookmarks are carried over.
    EXPECT_NE(alerts[0]->message().find("Carried over: 250 of 250 bookmarks"), std::string::npos) << alerts[0]->message();
    EXPECT_NE(alerts[0]->message().find(copy), std::string::npos);
    dismissDialogs();
    EXPECT_EQ(ChapterInfo::getBookmarkCount(shell->dbConnection(), -1, -1), 250);
}

TEST_F(ShellTest, ABookmarkWaitingForAnotherProgramsLockAtQuitIsStoredAndToldAtTheNextStart) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    auto other = std::make_unique<HeldDatabase>(userDbPath());
    ASSERT_TRUE(other->holding());
    // With the lock held, the change comes back as waiting.
    ASSERT_EQ(PendingUserWrites::shared().run(UserChange::addBookmark(18, 10, 2, ""), nullptr),
              PendingUserWrites::Outcome::waiting);
    // The window's close, within the 30 seconds.
    advanceSeconds(5);
    // Ended while the change is still waiting; the lock is released only after the quit.
    terminate();
    other.reset();

    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        ASSERT_TRUE(launch());
        advanceSeconds(1);
        auto alerts = dialogs<UIAlertView>();
        // The Arabic pass is the second launch; break ends the loop before that pass's terminate.
        if (language == std::string("ar")) {
            // Told once.
            EXPECT_TRUE(alerts.empty());
            break;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "Waiting Changes");
        // The exact English message, with the count of 1.
        EXPECT_EQ(alerts[0]->message(), "When Lumeno last quit, another program was using its database, and 1 of your "
                                        "changes to bookmarks and notes were waiting for it. They are saved now.");
        dismissDialogs();
        // The waiting bookmark, chapter 18 verse 10, is saved.
        EXPECT_TRUE(ChapterInfo::isBookmarked(shell->dbConnection(), 18, 10));
        terminate();
    }
    Language::setLanguage("en");
}

TEST_F(ShellTest, TheRepairAlertSaysRowsWereLostAndEveryLineOfItCanBeRead) {
    // A Documents folder deep under long names, as some desktops have it.
    const std::string sandbox = Paths::documents();
    // A long Documents path under the sandbox folder.
    const std::string documents =
        str::appendPathComponent(sandbox, "Reader data kept on the second disk/Synchronised folders of the household/"
                                          "Quran reader (Lumeno)/Documents");
    // Set before the first launch, so all of this test's files live under the long path.
    setenv("LUMENO_DOCUMENTS_DIR", documents.c_str(), 1);
    ASSERT_TRUE(launch());
    for (int verse : {1, 2, 3}) ASSERT_TRUE(ChapterInfo::insertBookmark(shell->dbConnection(), 2, verse, false, 0, std::nullopt));
    dismissDialogs();
    terminate();
    // The sound file, rewritten at the start of each pass.
    const std::string sound = readFile(userDbPath());

    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool arabic = language == std::string("ar");
        // The bookmarks and the index that names them are unreadable.
        std::ofstream(userDbPath(), std::ios::binary) << sound;
        // Every page of the table and of its index is damaged.
        for (const char* name : {"bookmarks", "bookmarks_surahverseaudio"})
            for (long long page : damaged_pages::pagesOf(userDbPath(), name)) damaged_pages::damage(userDbPath(), page);
        Language::setLanguage(language);
        ASSERT_TRUE(launch());
        advanceSeconds(1);
        auto alerts = dialogs<UIAlertView>();
        ASSERT_EQ(alerts.size(), 1u);
        UIAlertView* alert = alerts[0];
        EXPECT_NE(alert->message().find(arabic ? "كانت علامات أخرى في صفحات تالفة من الملف ولم تمكن قراءتها أصلًا."
                                               : "More bookmarks were on damaged pages of the file and could not be read "
                                                 "at all."),
                  std::string::npos)
            << alert->message();
        std::vector<UIView*> views;
        collectViews(alert, views);
        UILabel* message = nullptr;
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v); label && label->text() == alert->message()) message = label;
        ASSERT_NE(message, nullptr);
        // The same checks in both orientations.
        for (UIDeviceOrientation orientation : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
            SCOPED_TRACE(orientation == UIDeviceOrientationPortrait ? "portrait" : "landscape");
            backend->rotate(orientation);
            advanceSeconds(1);
            // The message is dragged up, as a finger would, until its last line shows.
            const CGRect shown = screen_touches::displayRect(*message->superview());
            // Up to 20 drags of 60 points each, from 10 points above the area's bottom, while the
            // message still ends below that bottom.
            for (int i = 0; i < 20 && CGRectGetMaxY(screen_touches::displayRect(*message)) > CGRectGetMaxY(shown) + 0.5; ++i) {
                const CGPoint from = CGPointMake(CGRectGetMidX(shown), CGRectGetMaxY(shown) - 10);
                backend->drag(from, CGPointMake(from.x, from.y - 60));
                advanceSeconds(1);
            }
            // After the drags, the message's last line is within the area.
            EXPECT_LE(CGRectGetMaxY(screen_touches::displayRect(*message)), CGRectGetMaxY(shown) + 0.5);
            // The last line (the copy's file name) is drawn in white at the bottom of the message.
            backend->frame();
            int white = 0;
            // Samples the bottom 18 points of the area; a sample counts as white when every
            // channel is above 200.
            for (double y = CGRectGetMaxY(shown) - 18; y < CGRectGetMaxY(shown); y += 2)
                for (double x = shown.origin.x + 0.5; x < CGRectGetMaxX(shown); x += 2) {
                    const auto p = backend->pixelAt(CGPointMake(x, y));
                    white += p.r > 200 && p.g > 200 && p.b > 200;
                }
            EXPECT_GT(white, 10);
            ASSERT_TRUE(backend->screenshot(Paths::temp() + "/repair-lost-" + language +
                                            (orientation == UIDeviceOrientationPortrait ? "" : "-landscape") + ".png"));
        }
        // Turned back upright before the alert is dismissed.
        backend->rotate(UIDeviceOrientationPortrait);
        advanceSeconds(1);
        dismissDialogs();
        terminate();
    }
    // Puts the language back to English and sets the variable to the sandbox folder that
    // Paths::documents() gave before.
    Language::setLanguage("en");
    setenv("LUMENO_DOCUMENTS_DIR", sandbox.c_str(), 1);
}
