// A user database that another program replaced while the reader runs (a backup restored by
// renaming a copy over it, or by copying it over the file in place): the reader writes
// nothing more into the file at the path, sets its own log aside so that no later opening of
// the new file takes it in, and offers to start again on the new file.
//
// A replaced file is told by its content, not by its time or inode: the file at the path holds
// either the bytes this program left (touched, copied back unchanged, or the same bytes renamed
// over it by a sync tool), or what another SQLite program committed to it meanwhile (another
// reader of the folder), or another file. A new inode holding the same bytes takes this
// program's log, which is no longer folded into the old inode, so that its next opening reads
// the changes made since.
//
// Each commit is followed by a checkpoint, so the file is current and its log empty between
// writes. A log that another program's read keeps from being emptied is noted beside it with
// the mark of the file it belongs to, and set aside at the next start if another file has
// taken the path meanwhile.

#include "Classes/Core/LumenoSDKAppDelegate.h"

#include "Classes/Core/ChapterInfo.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/RunLoop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using FileState = LumenoSDKAppDelegate::FileState;

// How long a checkpoint that another connection kept from emptying the log waits to be tried again.
constexpr double kCheckpointRetrySeconds = 0.5;
// How long a quit waits for another program's read to let the log be emptied into the file.
constexpr double kQuitCheckpointSeconds = 1.5;

std::optional<FileState> stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileState{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool sameFile(const FileState& a, const FileState& b) { return a.device == b.device && a.inode == b.inode; }

bool unchanged(const FileState& a, const FileState& b) {
    return sameFile(a, b) && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// Folds bytes into a content mark (64-bit FNV-1a, taken a word at a time).
struct ContentMark {
    uint64_t value = 0xcbf29ce484222325ull;
    void add(const unsigned char* bytes, size_t count) {
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            value = (value ^ word) * 0x100000001b3ull;
        }
        for (; i < count; ++i) value = (value ^ bytes[i]) * 0x100000001b3ull;
    }
};

constexpr size_t kMarkChunk = 1 << 16;

// The mark of the file SQLite holds open for `db`, read through SQLite's own descriptor: one of
// our own on that file, once closed, would drop the locks SQLite holds on it.
std::optional<uint64_t> markOfOpenFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) return std::nullopt;
    ContentMark mark;
    std::vector<unsigned char> chunk(kMarkChunk);
    for (sqlite3_int64 at = 0; at < size; at += static_cast<sqlite3_int64>(chunk.size())) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(size - at, static_cast<sqlite3_int64>(chunk.size())));
        if (file->pMethods->xRead(file, chunk.data(), n, at) != SQLITE_OK) return std::nullopt;
        mark.add(chunk.data(), static_cast<size_t>(n));
    }
    return mark.value;
}

// The mark of a file no connection of this program has open.
std::optional<uint64_t> markOfPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ContentMark mark;
    std::vector<unsigned char> chunk(kMarkChunk);
    ssize_t n;
    while ((n = ::read(fd, chunk.data(), chunk.size())) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        mark.add(chunk.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    if (n < 0) return std::nullopt;
    return mark.value;
}

// Counts the commits `db` has seen, its own and other connections' (SQLite's data version).
unsigned dataVersion(sqlite3* db) {
    unsigned version = 0;
    if (db) sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

std::string logPath(const std::string& databasePath) { return databasePath + "-wal"; }
std::string logMarkPath(const std::string& databasePath) { return logPath(databasePath) + ".of"; }

off_t logSize(const std::string& databasePath) {
    struct stat st {};
    return ::lstat(logPath(databasePath).c_str(), &st) == 0 ? st.st_size : 0;
}

// Notes beside a log that holds changes the mark of the file they belong to.
void noteLogOwner(const std::string& databasePath, uint64_t mark) {
    char line[32];
    std::snprintf(line, sizeof line, "%016" PRIx64 "\n", mark);
    std::string error;
    if (!NSFileManager::defaultManager().writeAtomically(logMarkPath(databasePath), std::string(line), &error))
        NSLog("Error: the owner of the user database's log could not be noted: %@", error);
}

std::optional<uint64_t> notedLogOwner(const std::string& databasePath) {
    const auto bytes = NSFileManager::defaultManager().contentsAtPath(logMarkPath(databasePath));
    if (!bytes) return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    uint64_t mark = 0;
    if (std::sscanf(text.c_str(), "%" SCNx64, &mark) != 1) return std::nullopt;
    return mark;
}

// SQLite's commit hook: a non-zero answer turns the commit into a rollback.
int refuseCommitToReplacedFile(void* target) {
    auto* hook = static_cast<LumenoSDKAppDelegate::HookTarget*>(target);
    return hook->app->userFileStillOurs(hook->db) ? 0 : 1;
}

// SQLite's hook after each commit in WAL mode (it takes the place of the automatic checkpoint).
int checkpointAfterCommit(void* app, sqlite3* db, const char*, int) {
    static_cast<LumenoSDKAppDelegate*>(app)->checkpointUserFile(db);
    return SQLITE_OK;
}

// The log left at the path of a replaced file goes out of the new file's way: kept under a name
// no SQLite program reads as a log when it holds anything, removed when it holds nothing. With
// `emptyInPlace` it is copied there and emptied where it is, rather than moved: another
// program that still has it open would otherwise fold it into the file when it closes.
void setLogAside(const std::string& databasePath, bool emptyInPlace) {
    const std::string log = logPath(databasePath);
    ::unlink(logMarkPath(databasePath).c_str());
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
        std::string error = "it could not be read";
        bool kept = false;
        if (!emptyInPlace) {
            kept = ::rename(log.c_str(), aside.c_str()) == 0;
            if (!kept) error = std::strerror(errno);
        } else if (const auto bytes = NSFileManager::defaultManager().contentsAtPath(log)) {
            kept = NSFileManager::defaultManager().writeAtomically(aside, *bytes, &error);
            if (kept && ::truncate(log.c_str(), 0) != 0) {
                kept = false;
                error = std::strerror(errno);
            }
        }
        if (kept) NSLog("The log of the replaced user database is kept as %@.", aside);
        else NSLog("Error: the log of the replaced user database could not be set aside: %@", error);
        return;
    }
}

}  // namespace

void LumenoSDKAppDelegate::setStaleLogAside() {
    const std::string path = userDatabasePath();
    if (logSize(path) == 0) {
        ::unlink(logMarkPath(path).c_str());
        return;
    }
    const std::optional<uint64_t> owner = notedLogOwner(path);
    if (!owner || markOfPath(path) == owner) return;
    NSLog("The user database %@ is not the file its log was left for (a backup was put in its place).", path);
    setLogAside(path, true);
    // The index of the log set aside; SQLite makes it again.
    ::unlink((path + "-shm").c_str());
}

void LumenoSDKAppDelegate::watchForReplacement() {
    userFileReplaced_ = false;
    userFileMoved_ = false;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        userFileKnown_.reset();
        userFileCheckpoints_ = 0;
    }
    hookTargets_[0] = {this, dbConnection_.get()};
    hookTargets_[1] = {this, dbConnectionAudioDownload_.get()};
    for (HookTarget& target : hookTargets_) {
        if (!target.db) continue;
        sqlite3_commit_hook(target.db, refuseCommitToReplacedFile, &target);
        sqlite3_wal_hook(target.db, checkpointAfterCommit, this);
        target.dataVersion = dataVersion(target.db);
    }
    // What the start wrote goes into the file before the file is noted.
    if (sqlite3* db = dbConnection_.get()) checkpointUserFile(db);
}

void LumenoSDKAppDelegate::checkpointUserFile(sqlite3* db) {
    if (!userFileStillOurs(db)) return;
    // The log belongs to a new inode holding the same bytes: folded into the old one, it would be lost.
    if (userFileMoved_) return;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        ++userFileCheckpoints_;
    }
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    const std::string path = userDatabasePath();
    const std::optional<FileState> now = stateOf(path);
    const std::optional<uint64_t> mark = markOfOpenFile(db);
    const unsigned version = dataVersion(db);
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        --userFileCheckpoints_;
        userFileKnown_ = now;
        userFileMark_ = mark;
        // A log not emptied: another connection's checkpoint may still fold it into the file.
        userFileSettled_ = rc == SQLITE_OK;
        for (HookTarget& target : hookTargets_)
            if (target.db == db) target.dataVersion = version;
    }
    if (rc == SQLITE_OK) ::unlink(logMarkPath(path).c_str());
    else if (mark) noteLogOwner(path, *mark);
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

void LumenoSDKAppDelegate::emptyLogBeforeQuit() {
    sqlite3* db = dbConnection_.get();
    const std::string path = userDatabasePath();
    if (!db || userFileReplaced_ || userFileMoved_ || logSize(path) == 0) return;
    // Real time: the run loop's clock does not move while the program quits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitCheckpointSeconds);
    auto guard = DataStoreConnection::lock(db);
    for (;;) {
        checkpointUserFile(db);
        if (logSize(path) == 0 || userFileReplaced_ || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (logSize(path) > 0)
        NSLog("Another program still reads the user database: its log %@ is left beside it.", logPath(path));
}

bool LumenoSDKAppDelegate::userFileStillOurs(sqlite3* db) {
    if (userFileReplaced_) return false;
    if (!db) db = dbConnection_.get();
    const std::string path = userDatabasePath();
    const std::optional<FileState> now = stateOf(path);
    std::optional<FileState> known;
    std::optional<uint64_t> knownMark;
    bool settled = true;
    unsigned knownVersion = 0;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        if (!userFileKnown_) return true;
        // A checkpoint of this program under way changes the file's size and time.
        if (now && (userFileCheckpoints_ > 0 && !userFileMoved_ ? sameFile(*now, *userFileKnown_)
                                                                  : unchanged(*now, *userFileKnown_)))
            return true;
        known = userFileKnown_;
        knownMark = userFileMark_;
        settled = userFileSettled_;
        for (const HookTarget& target : hookTargets_)
            if (target.db == db) knownVersion = target.dataVersion;
    }
    // The file's time or place changed: its content tells.
    enum class Verdict { same, written, moved, replaced } verdict = Verdict::replaced;
    // The path still names the file SQLite holds open (the one noted, unless it moved).
    const bool sameInode = now && known && sameFile(*now, *known) && !userFileMoved_;
    if (now) {
        const std::optional<uint64_t> mark = sameInode ? markOfOpenFile(db) : markOfPath(path);
        const unsigned version = dataVersion(db);
        if (mark && mark == knownMark) verdict = sameInode || userFileMoved_ ? Verdict::same : Verdict::moved;
        // Written by another SQLite program (another reader of the folder): the connection saw its commit,
        // or a log not yet emptied was folded in.
        else if (mark && sameInode && (!settled || version != knownVersion)) verdict = Verdict::written;
        std::lock_guard<std::mutex> guard(userFileMutex_);
        if (verdict != Verdict::replaced) {
            userFileKnown_ = now;
            if (verdict == Verdict::written) {
                userFileMark_ = mark;
                for (HookTarget& target : hookTargets_)
                    if (target.db == db) target.dataVersion = version;
            }
        }
    }
    if (verdict == Verdict::moved && !userFileMoved_.exchange(true)) {
        NSLog("The user database %@ was put back unchanged as a new file; changes go into its log.", path);
        if (knownMark) noteLogOwner(path, *knownMark);
    }
    if (verdict != Verdict::replaced) return true;
    if (userFileReplaced_.exchange(true)) return false;
    NSLog("The user database %@ was replaced by another file while Lumeno ran; nothing more is written to it.", path);
    setLogAside(path, false);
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
    // A connection's close would empty its log into the file SQLite holds open, not the one at the path.
    for (sqlite3* db : {dbConnection_.get(), dbConnectionAudioDownload_.get()})
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool LumenoSDKAppDelegate::reopenUserDatabase() {
    closeDatabases();
    return openContentDatabase() && createEditableCopyOfDatabaseIfNeeded() && initializeDatabase();
}
