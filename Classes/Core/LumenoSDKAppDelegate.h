#pragma once
// The application delegate: composition root and owner of the three database connections.
// This is the data-store side of the class; the application shell adds the window, the tab bar
// and the screens.

#include "Classes/Audio/InstallOutcome.h"
#include "Classes/Core/DataStoreConnection.h"
#include "Classes/Core/UserChange.h"
#include "Classes/Core/UserDatabaseSalvage.h"
#include "Classes/Core/UserFileMark.h"
#include "platform/foundation/Value.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

class ArabicFont;
class Facebook;
class SavedSearch;
class TabBarViewController;
class UITabBarItem;
class UIView;
class UIWindow;

// Download progress for the one screen that shows it (the reading screen or the chapter
// index); sent on the main thread.
class LumenoSDKAppDownloadDelegate {
public:
    virtual ~LumenoSDKAppDownloadDelegate() = default;
    virtual void didBeginDownloading() {}
    virtual void didUpdateFileSize(int bytes) {}
    virtual void didUpdateDownloadProgress(float progress) {}
    virtual void willPerformAudioSetup() {}
    virtual void didSetupDownloadedAudio() {}
    virtual void downloadRequiresRefreshOfStatus() {}
    virtual void didEndDownloading() {}
};

// Why start-up stopped, for the screen that says so and advises what to do.
struct StartupFailure {
    enum class Cause {
        None,
        TemplateMissing,     // the bundle lacks the user-database template
        FolderNotWritable,   // Documents cannot be written (permissions, read-only disk)
        FolderIsAFile,       // a file stands where Documents (or a folder above it) should be
        DiskFull,            // no space left for the user database
        FileUnreadable,      // the user database cannot be read (permissions)
        NotADatabase,        // the user database is not a database
        StoreUnopenable,     // the user database cannot be opened for a reason not told apart
        DamagedStore,        // the user database is damaged or lacks a table no schema step makes
        SchemaStepFailed,    // a schema step failed and was rolled back
        ContentUnusable,     // the bundle's content database is missing or incomplete
        StoreBusy,           // another program holds the user database's lock (retrying helps)
        LinkTargetMissing,   // the user database is a link to a file that does not exist
        NoRoomToRebuild,     // the user database is damaged; a copy was kept, but the disk is full
        NoteFolderInTheWay,  // a folder lies where the log's owner is noted, every name to set it aside taken
    };
    Cause cause = Cause::None;
    std::string file;    // the file or folder concerned
    std::string detail;  // the system's own reason
    std::string keptCopy;  // a copy of the user database written before the start stopped
};

class LumenoSDKAppDelegate {
public:
    LumenoSDKAppDelegate();
    virtual ~LumenoSDKAppDelegate();
    LumenoSDKAppDelegate(const LumenoSDKAppDelegate&) = delete;
    LumenoSDKAppDelegate& operator=(const LumenoSDKAppDelegate&) = delete;

    // The one delegate of the running program (the most recently made one), or null.
    static LumenoSDKAppDelegate* GetInstance();

    // ---- DBHandler ----
    // Opens the content database read-only and checks its tables, before any file is
    // touched. False (after the start-up failure report) when it cannot be used.
    [[nodiscard]] bool openContentDatabase();
    // Copies the template user database into Documents when it is missing or empty (nothing
    // stored in it). False (after the start-up failure report) when the copy failed.
    [[nodiscard]] bool createEditableCopyOfDatabaseIfNeeded();
    // Opens the connections (the content one unless already open), checks the user
    // database's tables, brings its schema up to date and recreates tables a step makes.
    // False (after the start-up failure report) when a database cannot be used or a step
    // failed; a failure changes no file.
    [[nodiscard]] bool initializeDatabase();
    // Why the last start-up call failed.
    const StartupFailure& startupFailure() const { return startupFailure_; }
    // A user database the start found damaged past repair or no database at all, set aside at
    // the user's word (closed, moved to a ".damaged-" name beside it) so that the next start
    // makes a new one. Where it now is, or nullopt with the reason and nothing moved.
    std::optional<std::string> setUnusableUserDatabaseAside(std::string* error);
    // What the last repair of a damaged user database carried over (at start or while running).
    const std::optional<SalvageReport>& salvageReport() const { return salvageReport_; }
    // Changes an earlier run kept waiting for another program's lock, stored at this start.
    struct KeptChanges {
        int stored = 0;
        std::vector<UserChange> leftOut;  // no longer applied (a note whose bookmark was removed)
        int stillWaiting = 0;             // not stored at this start; kept in the journal
        std::string stillWaitingReason;
        std::string unreadableJournal;  // where a journal that could not be read was moved
        std::string unreadableReason;
    };
    const KeptChanges& keptChanges() const { return keptChanges_; }
    // What the last start found of a log left beside the user database for an earlier file.
    struct EarlierLog {
        std::string setAside;        // where it was kept, not taken into the file now there
        bool foldedIntoNew = false;  // another program took it into the file now there
    };
    const EarlierLog& earlierLog() const { return earlierLog_; }
    // Stops the worker threads, finalizes the cached statements and closes the connections
    // in the order they were opened.
    void closeDatabases();
    static std::string schemaVersion3_0() { return "UpdatedSchemav3.054"; }
    static std::string dbFileName() { return "lumeno.db"; }
    static std::string userDbFileName() { return "lumenodyn.db"; }
    static std::string userDatabasePath();

    sqlite3* dbConnection() const { return dbConnection_.get(); }
    sqlite3* dbConnectionAudioDownload() const { return dbConnectionAudioDownload_.get(); }
    sqlite3* dbConnectionStatic() const { return dbConnectionStatic_.get(); }
    // A second read-only connection to the content database for searches, so a long search
    // never holds the lock the drawing reads through.
    sqlite3* dbConnectionSearch() const { return dbConnectionSearch_.get(); }

    // Flag behind the one-time update notice.
    static void MarkUpgraded(bool upgraded);
    static bool HasUpgradedApp();

    // ---- Gapless upgrade ----
    bool hasSlicedAudioInstalled();
    static void upgradeToGaplessRequested();
    void showIndexViewAndBeginDownloading();
    // The chapter the gapless download starts with for a reciter: the highest-numbered one
    // not installed, or 1 when all are.
    int firstChapterToDownload(int reciter);

    // ---- Background tasks (kind 1 = downloading audio, 2 = deleting audio; lumeno_audio) ----
    // Main thread. At most one task per kind is held; a second begin gives the first back.
    void beginBackgroundTask(int kind);
    void endBackgroundTask(int kind);
    // Whether a task of kind 1 or 2 is held (always true where background tasks are unsupported).
    bool isTaskAlreadyInBackground(int kind) const;
    // The platform's expiration handlers of the two kinds: they give the task back.
    void downloadAudioTaskExpired();
    void deletingAudioTaskExpired();

    // ---- Installing a downloaded chapter (lumeno_audio) ----
    // Starts the installation worker for a chapter whose archive has been downloaded.
    void startSetupDownloadedSurahAudio(int surah);
    // The worker: installs, then reports setupSucceeded or setupFailed and finalizeDownload
    // on the main thread, waiting for each.
    void setupDownloadedSurahAudioInBG(int surah);
    // Installs the chapter's archive for the reciter of the download on the installer's
    // connection, with settingUpSurah set meanwhile. False when nothing was installed;
    // setupOutcome() then says why.
    [[nodiscard]] bool setupDownloadedSurahAudio(int surah);
    // How the last installation ended; read on the main thread once the worker reported.
    InstallOutcome setupOutcome() const { return setupOutcome_; }
    // Main thread: tells the listener that the installation begins.
    void willPerformAudioSetup();

    // ---- Supplied by the application shell ----
    // Closes the reading screen when the chapter index shows it.
    virtual void hideSurahViewIfShowing() {}
    // Offers the download of a chapter's audio for the current reciter.
    virtual void requestDownloadSurahAudioAlert(int surah) {}
    // How a chapter's stored audio failed: it did not start, or it stopped before its end.
    enum class AudioFault { unplayable, stopsMidway };
    // Tells the user that the chapter's stored audio does not play and offers its download.
    virtual void offerDownloadOfUnplayableAudio(int surah, AudioFault fault) {}
    // Another program put a new file where the user database was (a restored backup): nothing
    // more is written; the shell offers to start again on the new file. Main thread.
    virtual void userDatabaseReplaced() {}
    // What became of the old file's log once the file was found replaced.
    struct ReplacedLog {
        // Why what it held could not be kept aside (the disk full...); empty when it was kept or
        // held nothing.
        std::string notKept;
        // It could not even be emptied (an I/O error, an append-only file): a program still
        // reading the database folds it into the new file when it ends.
        bool leftInPlace = false;
    };
    ReplacedLog replacedLog();
    // Closes the user database and opens the file its path now names; false (the start-up
    // failure says why) when that file cannot be used.
    [[nodiscard]] bool reopenUserDatabase();
    // Whether the user database's path still holds what this program, or another SQLite program
    // such as a second reader of the folder, left in it (not a backup put in its place); notes the
    // first time it does not. `db`: the connection asking (the main one when null). Any thread.
    // With mayLookAgain (not inside SQLite's commit hook) the connection first begins a read, so
    // that it counts what other programs committed since its last transaction.
    bool userFileStillOurs(sqlite3* db = nullptr, bool mayLookAgain = true);
    // After each commit on a user connection (any thread): a fresh token goes into the file's
    // header (see UserFileMark), then the log into the file.
    void userFileCommitted(sqlite3* db);
    // The log goes into the file, unless the file was replaced, and the file is noted as left;
    // tried again later while another connection still reads the log.
    void checkpointUserFile(sqlite3* db);
    // A file as the checks above see it at first: a change of these sends them to its content.
    struct FileState {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
    };
    // What SQLite's commit hook of a user connection is given.
    struct HookTarget {
        LumenoSDKAppDelegate* app = nullptr;
        sqlite3* db = nullptr;
        unsigned dataVersion = 0;  // the connection's data version when the file was last noted (under userFileMutex_)
        // Whether dataVersion counts what the other connection of this program committed since:
        // when it does not, a change it counts cannot be told from another program's (under userFileMutex_).
        bool versionCurrent = true;
        // Its own commits since: each counts in its data version too (under userFileMutex_).
        unsigned ownCommits = 0;
        bool stamping = false;     // while its token is written (by the thread using the connection)
        int token = 0;             // the token its commit under way writes, drawn before that commit
        bool committing = false;   // from the note of its commit until its checkpoint (under logNoteMutex_)
    };
    // SQLite's commit hook of a user connection, before anything is written: the note beside the
    // log names the file and what the commit's fold leaves in its header, so that a log left by a
    // kill from now on has its owner known. False when the note could not be written: the commit
    // is then refused (the data store's failure says why).
    bool noteLogOwnerBeforeCommit(HookTarget& target);
    // The commit of the connection goes ahead: its own data version will count it.
    void countOwnCommit(HookTarget& target);
    // The moments of a write to the user database at which a thread may be held for a while (a
    // capture of the window holds the main thread) while the others go on: tests run there what
    // another program does meanwhile. `db`: the connection writing.
    enum class WriteStep { commitChecked, committed, stamped, checkpointBegins, checkpointed, closing };
    static void setWriteStepHookForTesting(std::function<void(WriteStep, sqlite3*)> hook);
    static void reachWriteStep(WriteStep step, sqlite3* db);
    // The start of a quit, before anything waits (a forced end may cut the rest short): changes
    // that wait for another program's lock and that the journal did not take are said lost now.
    void quitBegins();
    // A quit loses changes that waited for another program's lock: the journal could not take
    // them, as another reader held its lock (journalLocked) or for want of room.
    virtual void changesLostAtQuit(int count, bool journalLocked) {}
    // Changes said lost at the quit's start were stored after all, before the quit ended.
    virtual void changesStoredAfterAll(int count) {}
    // Damage found while running was repaired (salvageReport() tells what came over), or could
    // not be (why says so, keptCopy names the copy written, if one was); main thread.
    virtual void userDatabaseRepaired(bool repaired, const std::string& why, const std::string& keptCopy) {}

    // ==== Settings, device facts, sleep control, shared glyph font ====
    // Class operations, defined in the application library (lumeno_app). Everything here
    // is for the main thread except getSharedArabicFontLoader.

    // Registers the default settings (once; every operation below makes sure it ran).
    static void initialize();
    // Stores `host` ("name" or "name:port") as all seven recitation mirrors; "demo" removes the
    // stored hosts, so the registered demo mirror applies again.
    static void setMirrorHosts(const std::string& host);
    static bool IsLanguageArabic();
    // A number as the interface shows it: Arabic-Indic digits in the Arabic interface.
    static std::string InterfaceNumber(int n);
    static void ResetArabicCheck();
    static bool IsDeviceIPad();
    static bool IsDeviceRetina();
    static bool IsIPhoneOS4();
    static bool IsIPhoneOS5();
    static bool BackgroundTasksSupported();
    // No ubiquity container on this platform: logged and empty.
    static std::optional<std::string> GetiCloudPath();
    // The two font-size settings, read once and cached until reset.
    static int ArabicFontSize();
    static void ResetArabicFontSize();
    static int TranslationFontSize();
    static void ResetTranslationFontSize();
    // Counted hold on the idle timer (the screen saver stays off while one is held).
    static bool isSleepEnabled();
    static void disableSleep();
    static void enableSleep();
    static void resetSleep();
    static int sleepHoldCount();
    // The shared glyph font, made and released on the main thread; any thread may ask
    // (it waits). Empty when no delegate exists.
    static std::shared_ptr<ArabicFont> getSharedArabicFontLoader(int resolution, bool forceRecreate);
    // Instance side (main thread): the held font, made on first use at that resolution.
    std::shared_ptr<ArabicFont> getSharedArabicFontLoader(int resolution);
    void releaseSharedArabicFontLoader();
    // Forgets every cached fact and the hold count (tests).
    static void resetCachedFactsForTesting();
    // Dictionaries kept as files in Documents.
    static void saveDictionaryToDisk(const Value::Map& dictionary, const std::string& fileName);
    static std::optional<Value::Map> getDictionaryFromFile(const std::string& fileName);

    // ==== Friday reminder (class operations, lumeno_app) ====
    static void SetupAlKahfReminders();
    static void RemindAlKahfNow();
    // The reading screen calls it whenever it sets up chapter 18.
    static void MarkAlKahfRead();
    // Forgets that the Friday alert was shown in this run (tests).
    static void resetReminderStateForTesting();

    // ==== Operations of the running program ====
    // The application shell overrides these; on a bare delegate (tests of other screens)
    // they do nothing, as messages to a missing object would.

    // Navigation.
    virtual void showSurahView(int surah, int verse, bool play, bool animated) {}
    virtual void hideSurahView() {}
    virtual void setTabbarItemIndex(int index) {}
    virtual void reloadSurahView() {}
    virtual void refreshSurahViewWith(int surah, int verse) {}
    virtual void reloadIndexView() {}
    virtual void refreshTheme() {}
    virtual void refreshIndexSurahRow(int surah) {}
    virtual void refreshSettings() {}
    bool isiPadInFullScreen() const { return false; }
    bool isiPadLandscape() const { return false; }
    virtual void filterBookmarksOnGroup(int group) {}
    virtual void filterSearchViewWithSavedSearch(const std::shared_ptr<SavedSearch>& savedSearch) {}
    virtual void resetTabbarLabels() {}
    virtual void finalizeView() { closeDatabases(); }
    // The one social network session, made on first use; null on a bare delegate.
    virtual Facebook* facebook() { return nullptr; }
    // The session if one was made (never makes one).
    virtual Facebook* existingFacebook() const { return nullptr; }
    // A login reported to the application succeeded.
    virtual void fbDidLogin() {}

    // The tab bar and the panels that take its place (orientation: interface orientation
    // value; speed: seconds, 0 = at once).
    bool hiddenTabBar() const { return hiddenTabBar_; }
    virtual bool isTabBarPhysicallyVisible(int orientation) { return !hiddenTabBar_; }
    void showHideTabBar(int orientation) { showHideTabBar(orientation, 0.25); }
    void showHideTabBar(int orientation, double speed) { showHideTabBar(orientation, speed, true); }
    virtual void showHideTabBar(int orientation, double speed, bool animateMainContainer) {}
    virtual void addToTabbar(const std::shared_ptr<UIView>& view) {}
    virtual void showViewAboveTabBar(const std::shared_ptr<UIView>& view, int orientation, double speed,
                                     int startY = -1, int height = -1) {}
    virtual void hideViewAboveTabBar(const std::shared_ptr<UIView>& view, int orientation, double speed) {}
    virtual void showViewInPlaceOfTabbar(const std::shared_ptr<UIView>& view, int orientation, double speed) {}
    void hideViewInPlaceOfTabbar(const std::shared_ptr<UIView>& view, int orientation, double speed,
                                 bool showTabbar) {}

    // The chapter-audio download (the audio subsystem completes these).
    virtual void requestDownloadServerSelection(int surah) {}
    virtual void downloadAllSurahAudio() {}
    virtual void downloadSurahAudioAlert(int surah) {}
    virtual void cancelDownload() {}
    // The end of an installation, on the main thread (the download flow completes these).
    virtual void setupSucceeded() {}
    virtual void setupFailed() {}
    virtual void finalizeDownload() {}
    // The reciter whose archive the running download fetches, fixed when it starts.
    int downloadingReciter() const { return downloadingReciter_; }
    void setDownloadingReciter(int reciter) { downloadingReciter_ = reciter; }
    // The running download's archive size from the size table (0: unknown), which bounds its unpacking.
    void setDownloadingExpectedBytes(long long bytes) { downloadingExpectedBytes_ = bytes; }
    LumenoSDKAppDownloadDelegate* downloadDelegate() const { return downloadDelegate_; }
    // Unretained; the listener clears it before it goes away.
    void setDownloadDelegate(LumenoSDKAppDownloadDelegate* d) { downloadDelegate_ = d; }
    bool downloadingAllSurahs() const { return downloadingAllSurahs_; }
    bool isDownloading() const { return isDownloading_; }
    int downloadingSurah() const { return downloadingSurah_; }
    float lastDownloadProgress() const { return lastDownloadProgress_; }
    int fileSize() const { return fileSize_; }
    bool settingUpSurah() const { return settingUpSurah_; }

    // The window and the root tab bar controller (null on a bare delegate).
    UIWindow* window() const { return window_.get(); }
    TabBarViewController* tabBarController() const { return tabBarController_.get(); }
    bool SplashHasDisplayed() const { return splashHasDisplayed_; }
    void setSplashHasDisplayed(bool shown) { splashHasDisplayed_ = shown; }
    bool IsInBackground() const { return isInBackground_; }
    void setIsInBackground(bool background) { isInBackground_ = background; }

protected:
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<TabBarViewController> tabBarController_;
    bool hiddenTabBar_ = false;
    bool splashHasDisplayed_ = false;
    bool isInBackground_ = false;
    bool checkedNagScreen_ = false;
    // Download state, written by the download flow.
    LumenoSDKAppDownloadDelegate* downloadDelegate_ = nullptr;
    bool downloadingAllSurahs_ = false;
    bool isDownloading_ = false;
    int downloadingSurah_ = 0;
    int fileSize_ = 0;
    float lastDownloadProgress_ = 0;
    int totalBytesDownloaded_ = 0;
    // Written by the installation worker, read on the main thread.
    std::atomic<bool> settingUpSurah_{false};
    InstallOutcome setupOutcome_ = InstallOutcome::installed;
    int downloadingReciter_ = 0;
    long long downloadingExpectedBytes_ = 0;
    int nextDownloadSurah_ = 0;
    int downloadServer_ = 0;  // never chosen: mirror 1

private:
    std::shared_ptr<ArabicFont> arabicFontLoader_;
    SQLiteConnection dbConnection_;
    SQLiteConnection dbConnectionAudioDownload_;
    SQLiteConnection dbConnectionStatic_;
    SQLiteConnection dbConnectionSearch_;
    StartupFailure startupFailure_;
    void failStartup(StartupFailure::Cause cause, std::string file, std::string detail, std::string keptCopy = {});
    // A start that waits for another program's lock tries again every second: the same failure
    // is logged once, not once a try.
    void reportOpenFailure(const std::string& message);
    std::string lastOpenFailure_;
    // ---- Salvage (LumenoSDKAppDelegate+Salvage.cpp) ----
    std::optional<SalvageReport> salvageReport_;
    KeptChanges keptChanges_;
    EarlierLog earlierLog_;
    int lossSaid_ = 0;  // changes said lost at the start of the quit under way
    bool repairedWhileRunning_ = false;
    // Keeps the damaged user database aside and rebuilds it through dbConnection. False with
    // the reason, and the system's error when the copy or the rebuilt database could not be
    // written; keptCopy then names the copy once it was written.
    [[nodiscard]] bool repairUserDatabase(const std::string& damage, std::string* error, int* systemError,
                                          std::string* keptCopy);
    // From now on, damage SQLite reports on a user-database connection is repaired.
    void watchForDamage();
    void repairAfterDamage(sqlite3* db);
    // ---- A user database replaced while running (LumenoSDKAppDelegate+ReplacedFile.cpp) ----
    // The user database file as this program last left it (see FileState). Lock order: a
    // connection's own lock, then this one.
    std::mutex userFileMutex_;  // guards the five below, replacedLog_ and the hook targets' data versions
    std::optional<FileState> userFileKnown_;
    std::optional<UserFileMark::Header> userFileHeader_;  // its SQLite header
    bool userFileSettled_ = true;  // false while the log holds what no checkpoint folded in yet
    // What each commit since the log was last emptied leaves in the header once folded in.
    std::vector<UserFileMark::Folded> userFileFolds_;
    std::mt19937 userFileTokens_{std::random_device{}()};
    HookTarget hookTargets_[2];
    // Writes and removes the note beside the log, so that one connection's checkpoint does not
    // remove the note of another's commit under way.
    std::mutex logNoteMutex_;
    std::atomic<bool> userFileReplaced_{false};
    // The path names a new inode holding the bytes this program left: the log is left for it.
    std::atomic<bool> userFileMoved_{false};
    std::atomic<bool> checkpointRetryPosted_{false};
    ReplacedLog replacedLog_;  // under userFileMutex_
    // From now on, a commit on the user connections open now is refused once the path names
    // another file or the file was changed by another program, noted beside the log before it is
    // written, and followed by a checkpoint, so that the log beside the file holds nothing between
    // writes. Called before the start writes, and again once every connection is open.
    void watchForReplacement();
    // After a checkpoint on `db`: the other user connection, when it is free, looks again, so that
    // its count of commits holds those of this program.
    void countOtherConnectionsUp(sqlite3* db);
    // The connection's data version counts every commit the file has seen from now on (under userFileMutex_).
    static void noteDataVersion(HookTarget& target, unsigned version);
    // Closes a user connection at quit, checked just before: the last close folds the log into the file.
    void closeUserConnection(SQLiteConnection& connection);
    // Main thread, once: the user is told.
    void stopWritingToReplacedFile();
    // No connection empties its log into the file at the path when it closes.
    void keepLogOutOfReplacedFile();
    // At quit: waits a while for another program's read to let the log be emptied into the file.
    void emptyLogBeforeQuit();
    // At start, before the file is opened: a log left for another file than the one at the path
    // (a backup put in its place since), or beside a note that cannot be read, is set aside; a
    // note left for an earlier log is removed. False, with the reason and the system's error,
    // when the log could not be set aside: the file must not be opened then.
    [[nodiscard]] bool setStaleLogAside(std::string* error, int* systemError);
    // A folder in the place of the note beside the log that could not be set aside, every name
    // for it being taken: its path (every change is refused while it lies there), or none.
    static std::optional<std::string> folderInLogNotePlace();
    // At start: the log noted beside the user database was folded in by another program; notes
    // (earlierLog_) when the file at the path is another one than the note names and took it.
    void foldedElsewhere(const std::string& path, const UserFileMark::LogOwnerNote& note);
    // Held platform task identifiers by kind.
    std::map<int, std::uint64_t> backgroundTasks_;
};
