// A user database that another program replaced while the reader runs (a backup restored by
// renaming a copy over it): the connections still have the old file open, and its log lies
// beside the new one. The reader stops writing, empties the log into the old file and offers
// to start again on the new one.

#include "Classes/Core/LumenoSDKAppDelegate.h"

#include "Classes/Core/ChapterInfo.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <sys/stat.h>

namespace {

// SQLite's commit hook: a non-zero answer turns the commit into a rollback.
int refuseCommitToReplacedFile(void* app) {
    return static_cast<LumenoSDKAppDelegate*>(app)->userFileStillOurs() ? 0 : 1;
}

}  // namespace

void LumenoSDKAppDelegate::watchForReplacement() {
    userFileReplaced_ = false;
    userFileIdentity_.reset();
    struct stat st {};
    if (::stat(userDatabasePath().c_str(), &st) == 0) userFileIdentity_ = FileIdentity{st.st_dev, st.st_ino};
    for (sqlite3* db : {dbConnection_.get(), dbConnectionAudioDownload_.get()})
        if (db) sqlite3_commit_hook(db, refuseCommitToReplacedFile, this);
}

bool LumenoSDKAppDelegate::userFileStillOurs() {
    if (userFileReplaced_) return false;
    if (!userFileIdentity_) return true;
    struct stat st {};
    if (::stat(userDatabasePath().c_str(), &st) == 0 && st.st_dev == userFileIdentity_->device &&
        st.st_ino == userFileIdentity_->inode)
        return true;
    if (userFileReplaced_.exchange(true)) return false;
    NSLog("The user database %@ was replaced by another file while Lumeno ran; nothing more is written to it.",
          userDatabasePath());
    RunLoop::main().post([] {
        if (LumenoSDKAppDelegate* app = GetInstance()) app->stopWritingToReplacedFile();
    });
    return false;
}

void LumenoSDKAppDelegate::stopWritingToReplacedFile() {
    sqlite3* db = dbConnection_.get();
    if (!db) return;
    {
        // The log beside the new file still holds the old file's pages: they go into the old
        // file (which the connection has open), so a later opening of the new file finds none.
        auto guard = DataStoreConnection::lock(db);
        if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
            NSLog("Error: the log of the replaced user database could not be emptied: '%s'.", sqlite3_errmsg(db));
    }
    userDatabaseReplaced();
}

bool LumenoSDKAppDelegate::reopenUserDatabase() {
    closeDatabases();
    return openContentDatabase() && createEditableCopyOfDatabaseIfNeeded() && initializeDatabase();
}
