// A user database that another program replaced while the reader runs (a backup restored by
// renaming a copy over it, or by copying it over the file in place): the reader writes
// nothing more into the file at the path, sets its own log aside so that no later opening of
// the new file takes it in, and offers to start again on the new file.
//
// Each commit is followed by a checkpoint, so the file is current and its log empty between
// writes: a reader killed at any time leaves no log that could be replayed into a file put in
// its place.

#include "Classes/Core/LumenoSDKAppDelegate.h"

#include "Classes/Core/ChapterInfo.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// How long a checkpoint that another connection kept from emptying the log waits to be tried again.
constexpr double kCheckpointRetrySeconds = 0.5;

std::optional<LumenoSDKAppDelegate::FileState> stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return LumenoSDKAppDelegate::FileState{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool sameFile(const LumenoSDKAppDelegate::FileState& a, const LumenoSDKAppDelegate::FileState& b) {
    return a.device == b.device && a.inode == b.inode;
}

bool sameContent(const LumenoSDKAppDelegate::FileState& a, const LumenoSDKAppDelegate::FileState& b) {
    return sameFile(a, b) && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// SQLite's commit hook: a non-zero answer turns the commit into a rollback.
int refuseCommitToReplacedFile(void* app) {
    return static_cast<LumenoSDKAppDelegate*>(app)->userFileStillOurs() ? 0 : 1;
}

// SQLite's hook after each commit in WAL mode (it takes the place of the automatic checkpoint).
int checkpointAfterCommit(void* app, sqlite3* db, const char*, int) {
    static_cast<LumenoSDKAppDelegate*>(app)->checkpointUserFile(db);
    return SQLITE_OK;
}

// The log left at the path of a replaced file goes out of the new file's way: moved to a name
// no SQLite program reads as a log when it holds anything, removed when it holds nothing.
void setLogAside(const std::string& databasePath) {
    const std::string log = databasePath + "-wal";
    struct stat st {};
    if (::lstat(log.c_str(), &st) != 0) return;
    if (st.st_size == 0) {
        ::unlink(log.c_str());
        return;
    }
    for (int n = 1; n < 1000; ++n) {
        std::string aside = log + ".replaced";
        if (n > 1) aside += '-' + std::to_string(n);
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(log.c_str(), aside.c_str()) == 0)
            NSLog("The log of the replaced user database is kept as %@.", aside);
        else NSLog("Error: the log of the replaced user database could not be moved aside: %s", std::strerror(errno));
        return;
    }
}

}  // namespace

void LumenoSDKAppDelegate::watchForReplacement() {
    userFileReplaced_ = false;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        userFileKnown_.reset();
        userFileCheckpoints_ = 0;
    }
    for (sqlite3* db : {dbConnection_.get(), dbConnectionAudioDownload_.get()}) {
        if (!db) continue;
        sqlite3_commit_hook(db, refuseCommitToReplacedFile, this);
        sqlite3_wal_hook(db, checkpointAfterCommit, this);
    }
    // What the start wrote goes into the file before the file is noted.
    if (sqlite3* db = dbConnection_.get()) checkpointUserFile(db);
}

void LumenoSDKAppDelegate::checkpointUserFile(sqlite3* db) {
    if (!userFileStillOurs()) return;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        ++userFileCheckpoints_;
    }
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        --userFileCheckpoints_;
        userFileKnown_ = stateOf(userDatabasePath());
    }
    if (rc == SQLITE_OK || checkpointRetryPosted_.exchange(true)) return;
    RunLoop::main().post([] {
        LumenoSDKAppDelegate* app = GetInstance();
        if (!app) return;
        RunLoop::main().performAfterDelay(app, kCheckpointRetrySeconds, [] {
            LumenoSDKAppDelegate* app = GetInstance();
            if (!app) return;
            app->checkpointRetryPosted_ = false;
            if (sqlite3* db = app->dbConnection()) {
                auto guard = DataStoreConnection::lock(db);
                app->checkpointUserFile(db);
            }
        });
    });
}

bool LumenoSDKAppDelegate::userFileStillOurs() {
    if (userFileReplaced_) return false;
    const std::string path = userDatabasePath();
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        if (!userFileKnown_) return true;
        const std::optional<FileState> now = stateOf(path);
        // A checkpoint of this program under way changes the file's size and time.
        if (now && (userFileCheckpoints_ > 0 ? sameFile(*now, *userFileKnown_) : sameContent(*now, *userFileKnown_)))
            return true;
    }
    if (userFileReplaced_.exchange(true)) return false;
    NSLog("The user database %@ was replaced by another file while Lumeno ran; nothing more is written to it.", path);
    setLogAside(path);
    RunLoop::main().post([] {
        if (LumenoSDKAppDelegate* app = GetInstance()) app->stopWritingToReplacedFile();
    });
    return false;
}

void LumenoSDKAppDelegate::stopWritingToReplacedFile() {
    if (!dbConnection_ || !userFileReplaced_) return;
    keepLogOutOfReplacedFile();
    userDatabaseReplaced();
}

void LumenoSDKAppDelegate::keepLogOutOfReplacedFile() {
    // A connection's close would empty its log into the file at the path.
    for (sqlite3* db : {dbConnection_.get(), dbConnectionAudioDownload_.get()})
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool LumenoSDKAppDelegate::reopenUserDatabase() {
    closeDatabases();
    return openContentDatabase() && createEditableCopyOfDatabaseIfNeeded() && initializeDatabase();
}
