// A user database that another program replaced while the reader runs (a backup restored by
// renaming a copy over it, or by copying it over the file in place): the reader writes
// nothing more into the file at the path, sets its own log aside so that no later opening of
// the new file takes it in, and offers to start again on the new file.
//
// A replaced file is told by its SQLite header, read at a cost that does not grow with the
// file: each commit of this program writes a fresh token into it (see UserFileMark), so the
// file at the path holds either the header this program left (touched, copied back unchanged,
// or the same bytes renamed over it by a sync tool), or what another SQLite program committed
// to it meanwhile (another reader of the folder: the connection sees its commit once it looks
// again), or what a checkpoint of another program folded into it from this program's log, or
// another file. A new inode holding the same bytes takes this program's log, which is no
// longer folded into the old inode, so that its next opening reads the changes made since.
//
// Each commit is followed by a checkpoint, so the file is current and its log empty between
// writes. Before each commit a note beside the log names the file's header and what its fold
// leaves there, so that a log left by a kill at any moment has its owner known (a commit whose note
// cannot be written is refused); a log that another program's read keeps from being emptied is
// noted with its own salts too. The next start sets a noted log aside if another file has taken
// the path meanwhile.

#include "Classes/Core/LumenoSDKAppDelegate.h"

#include "Classes/Core/ChapterInfo.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using FileState = LumenoSDKAppDelegate::FileState;
using UserFileMark::Header;

// How long a checkpoint that another connection kept from emptying the log waits to be tried again.
constexpr double kCheckpointRetrySeconds = 0.5;
// How long a quit waits for another program's read to let the log be emptied into the file.
constexpr double kQuitCheckpointSeconds = 1.5;
// Commits whose header a fold of a log not yet emptied may leave; older ones are forgotten.
constexpr size_t kFoldsKept = 4096;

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

// The header of the file SQLite holds open for `db`, read through SQLite's own descriptor: one of
// our own on that file, once closed, would drop the locks SQLite holds on it.
std::optional<Header> headerOfOpenFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    Header header;
    if (file->pMethods->xRead(file, header.data(), static_cast<int>(header.size()), 0) != SQLITE_OK)
        return std::nullopt;
    return header;
}

// The first bytes of a file no connection of this program has open; false when it is shorter.
bool readStart(const std::string& path, unsigned char* bytes, size_t count) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n;
    do n = ::pread(fd, bytes, count, 0);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    return n == static_cast<ssize_t>(count);
}

std::optional<Header> headerOfPath(const std::string& path) {
    Header header;
    if (!readStart(path, header.data(), header.size())) return std::nullopt;
    return header;
}

// Counts the commits `db` has seen, its own and other connections' (SQLite's data version).
unsigned dataVersion(sqlite3* db) {
    unsigned version = 0;
    if (db) sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

// Begins and ends a read on `db`, so that its data version counts what other programs committed
// since its last transaction.
void lookAgain(sqlite3* db) {
    auto guard = DataStoreConnection::lock(db);
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
}

std::string logPath(const std::string& databasePath) { return databasePath + "-wal"; }
std::string logNotePath(const std::string& databasePath) { return logPath(databasePath) + ".of"; }

// A name beside `path` ending in `suffix` (then -2, -3...) that nothing takes yet; empty when
// none is free.
constexpr int kAsideNames = 999;
std::string freeNameBeside(const std::string& path, const std::string& suffix) {
    struct stat st {};
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string name = path + suffix + (n > 1 ? '-' + std::to_string(n) : std::string());
        if (::lstat(name.c_str(), &st) != 0) return name;
    }
    return {};
}

// A folder in the note's place would refuse every note, and so every change: an empty one goes,
// one holding anything is renamed beside it, never removed with what it holds.
void clearFolderInNotePlace(const std::string& note) {
    if (::rmdir(note.c_str()) == 0) return;
    if (errno != ENOTEMPTY && errno != EEXIST) {
        NSLog("Error: the folder %@ in place of the note beside the user database's log could not be removed: %@",
              note, std::strerror(errno));
        return;
    }
    const std::string aside = freeNameBeside(note, ".folder");
    if (!aside.empty() && ::rename(note.c_str(), aside.c_str()) == 0) {
        NSLog("The folder %@ was in the place of the note beside the user database's log; it is kept, with what "
              "it holds, as %@.",
              note, aside);
        return;
    }
    NSLog("Error: the folder %@ in place of the note beside the user database's log could not be moved aside: %@",
          note,
          aside.empty() ? "every name it is set aside under (" + note + ".folder through .folder-" +
                              std::to_string(kAsideNames) + ") is taken"
                        : std::string(std::strerror(errno)));
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes the note beside the log, or a folder put in its place.
void removeLogNote(const std::string& databasePath) {
    const std::string note = logNotePath(databasePath);
    if (::unlink(note.c_str()) != 0 && errno == EISDIR) clearFolderInNotePlace(note);
}

off_t logSize(const std::string& databasePath) {
    struct stat st {};
    return ::lstat(logPath(databasePath).c_str(), &st) == 0 ? st.st_size : 0;
}

std::optional<WriteAheadLog::Salts> saltsOfLog(const std::string& databasePath) {
    unsigned char header[WriteAheadLog::kHeaderBytes];
    if (!readStart(logPath(databasePath), header, sizeof header)) return std::nullopt;
    return WriteAheadLog::salts(std::string_view(reinterpret_cast<const char*>(header), sizeof header));
}

// Notes beside the log which log it is (none: whichever lies there) and the file it belongs to.
// False (logged, with errno set) when the note could not be written.
bool writeLogNote(const std::string& databasePath, const UserFileMark::LogOwnerNote& note, std::string* why = nullptr) {
    const std::string path = logNotePath(databasePath);
    // A FIFO or a link there is replaced by the rename; a folder is not.
    if (isFolder(path)) clearFolderInNotePlace(path);
    std::string error;
    if (NSFileManager::defaultManager().writeAtomically(path, UserFileMark::format(note), &error)) return true;
    const int code = errno;
    NSLog("Error: the owner of the user database's log could not be noted: %@", error);
    if (why) *why = error;
    errno = code;
    return false;
}

// 64-bit FNV-1a, over a page's number and its bytes.
void addToDigest(uint64_t* digest, const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) *digest = (*digest ^ bytes[i]) * 0x100000001b3ull;
}

// Reads the file SQLite holds open for `db` (none: the file at the path, which no connection has
// open): a descriptor of our own on a file SQLite has open, once closed, would drop its locks.
class FileReader {
public:
    FileReader(const std::string& path, sqlite3* db) {
        if (db && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file_) == SQLITE_OK && file_ &&
            file_->pMethods)
            return;
        file_ = nullptr;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~FileReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    // Fills `count` bytes from `offset`; false when the file does not hold them all.
    bool read(unsigned char* bytes, size_t count, off_t offset) {
        if (file_) return file_->pMethods->xRead(file_, bytes, static_cast<int>(count), offset) == SQLITE_OK;
        ssize_t n;
        do n = fd_ < 0 ? -1 : ::pread(fd_, bytes, count, offset);
        while (n < 0 && errno == EINTR);
        return n == static_cast<ssize_t>(count);
    }

private:
    sqlite3_file* file_ = nullptr;
    int fd_ = -1;
};

// The identity of the file at the path (`db`: a connection holding it open), with the digest of the
// pages `pages` names (none: of pages spread over the file that the log beside it does not hold);
// nullopt when it cannot be read.
std::optional<UserFileMark::FileIdentity> identityOf(const std::string& databasePath, sqlite3* db,
                                                     const std::vector<uint32_t>* pages = nullptr) {
    Header header;
    struct stat st {};
    FileReader file(databasePath, db);
    if (::stat(databasePath.c_str(), &st) != 0 || !file.read(header.data(), header.size(), 0)) return std::nullopt;
    // The page size, in the header's bytes 16 and 17 (1 stands for 65536).
    const size_t stored = size_t{header[16]} << 8 | header[17];
    const size_t pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512) return std::nullopt;
    UserFileMark::FileIdentity id{st.st_dev, st.st_ino, {}, 0xcbf29ce484222325ull};
    if (pages) {
        id.pages = *pages;
    } else {
        const std::optional<std::vector<uint8_t>> log = NSFileManager::defaultManager().contentsAtPath(logPath(databasePath));
        std::vector<uint32_t> inLog = WriteAheadLog::committedPages(
            log ? std::string_view(reinterpret_cast<const char*>(log->data()), log->size()) : std::string_view());
        std::sort(inLog.begin(), inLog.end());
        const uint64_t count = static_cast<uint64_t>(st.st_size) / pageSize;
        for (uint64_t i = 0; i < UserFileMark::kIdentityPages && i < count; ++i) {
            // The first page from this share of the file on that the log does not hold.
            for (uint64_t page = 1 + i * count / UserFileMark::kIdentityPages; page <= count; ++page) {
                if (std::binary_search(inLog.begin(), inLog.end(), static_cast<uint32_t>(page))) continue;
                if (id.pages.empty() || id.pages.back() < page) id.pages.push_back(static_cast<uint32_t>(page));
                break;
            }
        }
    }
    std::vector<unsigned char> bytes(pageSize);
    for (uint32_t page : id.pages) {
        const unsigned char number[4] = {static_cast<unsigned char>(page >> 24), static_cast<unsigned char>(page >> 16),
                                         static_cast<unsigned char>(page >> 8), static_cast<unsigned char>(page)};
        addToDigest(&id.digest, number, sizeof number);
        // A page past the file's end adds nothing, which differs from any page.
        if (file.read(bytes.data(), pageSize, static_cast<off_t>(page - 1) * static_cast<off_t>(pageSize)))
            addToDigest(&id.digest, bytes.data(), pageSize);
    }
    return id;
}

// Notes beside a log that holds changes which log it is and the file it belongs to; a log that
// cannot be named is noted by nothing.
void noteLogOwner(const std::string& databasePath, sqlite3* db, const Header& file,
                  std::optional<UserFileMark::Folded> folded) {
    const std::optional<WriteAheadLog::Salts> salts = saltsOfLog(databasePath);
    if (!salts) removeLogNote(databasePath);
    else writeLogNote(databasePath, {salts, file, folded, identityOf(databasePath, db)});
}

// The note beside the log: nullopt when there is none, or (with why) when it cannot be read as one.
std::optional<UserFileMark::LogOwnerNote> notedLogOwner(const std::string& databasePath, bool* present,
                                                        std::string* why) {
    const std::string path = logNotePath(databasePath);
    // Without blocking: a FIFO put in its place would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    *present = fd >= 0 || errno != ENOENT;
    if (fd < 0) {
        *why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than a note may take tells a larger file, which is not read further.
    std::string text(UserFileMark::kNoteMaxBytes + 1, '\0');
    size_t length = 0;
    for (ssize_t n; length < text.size(); length += static_cast<size_t>(n)) {
        n = ::read(fd, text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR) n = 0;
        else if (n <= 0) break;
    }
    ::close(fd);
    text.resize(length);
    return UserFileMark::parseNote(text, why);
}

// What the fold of a commit that writes `token` leaves in the header of the file `header` holds.
UserFileMark::Folded foldedBy(const Header& header, int token) {
    return {UserFileMark::foldedOf(header).schemaCookie, static_cast<uint32_t>(token)};
}

// Whether a header's facts are what folding in this program's log, or a part of it, leaves: the
// state of one of its commits since the log was last emptied, or of the last one before.
bool isOwnFold(const UserFileMark::Folded& folded, const std::optional<Header>& knownHeader,
               const std::vector<UserFileMark::Folded>& folds) {
    if (knownHeader && UserFileMark::foldedOf(*knownHeader) == folded) return true;
    return std::find(folds.begin(), folds.end(), folded) != folds.end();
}

// SQLite's commit hook, before anything of the commit is written: a non-zero answer turns the
// commit into a rollback. No statement may run on the connection here, so the check does not look
// at the file through it again.
int beforeCommit(void* target) {
    auto* hook = static_cast<LumenoSDKAppDelegate::HookTarget*>(target);
    DataStoreConnection::setCommitRefusal(std::nullopt);
    if (!hook->app->userFileStillOurs(hook->db, false)) return 1;
    LumenoSDKAppDelegate::reachWriteStep(LumenoSDKAppDelegate::WriteStep::commitChecked, hook->db);
    if (!hook->app->noteLogOwnerBeforeCommit(*hook)) return 1;
    hook->app->countOwnCommit(*hook);
    return 0;
}

std::mutex writeStepHookMutex;
std::function<void(LumenoSDKAppDelegate::WriteStep, sqlite3*)> writeStepHook;

// SQLite's hook after each commit in WAL mode (it takes the place of the automatic checkpoint).
int afterCommit(void* app, sqlite3* db, const char*, int) {
    static_cast<LumenoSDKAppDelegate*>(app)->userFileCommitted(db);
    return SQLITE_OK;
}

// Keeps what the log held under a free name beside it; false with the reason and the system's
// error when it could not be kept.
bool keepCopyOfLog(const std::string& log, const std::optional<std::vector<uint8_t>>& bytes, int readError,
                   std::string* why, int* code, std::string* keptAs = nullptr) {
    if (!bytes) {
        *code = readError;
        *why = std::string("it could not be read: ") + std::strerror(readError);
        return false;
    }
    // A name no SQLite program reads as a log.
    const std::string aside = freeNameBeside(log, ".replaced");
    if (aside.empty()) {
        *code = EEXIST;
        *why = "no free name beside it";
        return false;
    }
    if (!NSFileManager::defaultManager().writeAtomically(aside, *bytes, why)) {
        *code = errno;
        return false;
    }
    NSLog("The log of the replaced user database is kept as %@.", aside);
    if (keptAs) *keptAs = aside;
    return true;
}

// Empties the log where it is: a program that still has it open then finds nothing to fold in.
bool emptyLogInPlace(const std::string& log, std::string* why, int* code) {
    if (::truncate(log.c_str(), 0) == 0) return true;
    *code = errno;
    *why = std::string("it could not be emptied: ") + std::strerror(*code);
    return false;
}

// A log that holds nothing (or is not there) goes, with its note: there is nothing to set aside.
bool holdsNothing(const std::string& databasePath) {
    const std::string log = logPath(databasePath);
    struct stat st {};
    if (::lstat(log.c_str(), &st) == 0 && st.st_size > 0) return false;
    ::unlink(log.c_str());
    removeLogNote(databasePath);
    return true;
}

// At a start, before the file is opened: the log left for another file is kept under a name no
// SQLite program reads as a log, then emptied where it is (copied rather than moved: a program
// that still has it open would fold it in at its close, however it is named). False, with the
// reason and the system's error, when it could not be set aside: the log is then left as it was,
// for a start with room to set it aside.
bool setLogAside(const std::string& databasePath, std::string* error, int* systemError, std::string* keptAs) {
    if (holdsNothing(databasePath)) return true;
    const std::string log = logPath(databasePath);
    const std::optional<std::vector<uint8_t>> bytes = NSFileManager::defaultManager().contentsAtPath(log);
    const int readError = errno;
    std::string why;
    int code = 0;
    if (!keepCopyOfLog(log, bytes, readError, &why, &code, keptAs) || !emptyLogInPlace(log, &why, &code)) {
        NSLog("Error: the log of the replaced user database could not be set aside: %@", why);
        *error = "the log " + log + " left for another file could not be set aside: " + why;
        *systemError = code;
        return false;
    }
    removeLogNote(databasePath);
    return true;
}

// While running, once the file at the path is found replaced: another program's read may still
// hold the log, and its close would fold whatever the log holds then into the new file. So the
// log is emptied where it is before anything else, whether or not a copy can be kept (a kill at
// any later moment leaves nothing to fold in), and only then is what it held copied aside from
// memory.
LumenoSDKAppDelegate::ReplacedLog emptyLogOfReplacedFile(const std::string& databasePath) {
    if (holdsNothing(databasePath)) return {};
    const std::string log = logPath(databasePath);
    const std::optional<std::vector<uint8_t>> bytes = NSFileManager::defaultManager().contentsAtPath(log);
    const int readError = errno;
    std::string why;
    int code = 0;
    if (!emptyLogInPlace(log, &why, &code)) {
        NSLog("Error: the log of the replaced user database could not be emptied; another program's close may "
              "fold it into the new file: %@", why);
        return {std::strerror(code), true};
    }
    const bool kept = keepCopyOfLog(log, bytes, readError, &why, &code);
    // Emptied, it names no file: a note left beside it would set aside another program's later log.
    removeLogNote(databasePath);
    if (kept) return {};
    NSLog("Error: the log of the replaced user database was emptied but could not be kept: %@", why);
    return {why, false};
}

}  // namespace

std::optional<std::string> LumenoSDKAppDelegate::folderInLogNotePlace() {
    const std::string note = logNotePath(userDatabasePath());
    if (!isFolder(note)) return std::nullopt;
    return note;
}

bool LumenoSDKAppDelegate::setStaleLogAside(std::string* error, int* systemError) {
    const std::string path = userDatabasePath();
    earlierLog_ = {};
    bool present = false;
    std::string why;
    if (logSize(path) == 0) {
        // A log left at a quit is gone: another program folded it into the file at the path.
        const std::optional<UserFileMark::LogOwnerNote> note = notedLogOwner(path, &present, &why);
        if (note && note->log && note->identity) foldedElsewhere(path, *note);
        removeLogNote(path);
        return true;
    }
    const std::optional<UserFileMark::LogOwnerNote> note = notedLogOwner(path, &present, &why);
    if (!present) return true;
    if (!note) {
        // Whose the log is cannot be told: it is kept, not folded into a file it may not belong to.
        NSLog("The note %@ beside the user database's log cannot be read (%@); the log is not taken in.",
              logNotePath(path), why);
    } else if (note->log && saltsOfLog(path) != note->log) {
        // The log the note was written for was folded in by another program; this one is another's.
        NSLog("The note %@ names an earlier log than the one beside the user database; it is removed.",
              logNotePath(path));
        removeLogNote(path);
        return true;
    } else {
        const std::optional<Header> header = headerOfPath(path);
        if (header && (*header == note->file || UserFileMark::foldedOf(*header) == note->folded)) return true;
        NSLog("The user database %@ is not the file its log was left for (a backup was put in its place).", path);
    }
    // The index beside it stays: another program that still reads the file shares it, and the
    // first connection to open the file alone makes it anew.
    return setLogAside(path, error, systemError, &earlierLog_.setAside);
}

void LumenoSDKAppDelegate::foldedElsewhere(const std::string& path, const UserFileMark::LogOwnerNote& note) {
    const std::optional<UserFileMark::FileIdentity> now = identityOf(path, nullptr, &note.identity->pages);
    const std::optional<Header> header = headerOfPath(path);
    if (!now || !header) return;
    if (now->device == note.identity->device && now->inode == note.identity->inode &&
        now->digest == note.identity->digest)
        return;
    // Another file took the path after the log was left (a restored backup). What its header
    // holds tells whether that log went into it.
    if (UserFileMark::foldedOf(*header) != note.folded) {
        NSLog("The user database %@ is not the file Lumeno left its log beside; that log was not taken into it.", path);
        return;
    }
    NSLog("The user database %@ is not the file Lumeno left its log beside, and another program took that log into "
          "it: a backup restored there holds Lumeno's later changes over it.",
          path);
    earlierLog_.foldedIntoNew = true;
}

void LumenoSDKAppDelegate::watchForReplacement() {
    userFileReplaced_ = false;
    userFileMoved_ = false;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        replacedLog_ = {};
        userFileKnown_.reset();
        userFileFolds_.clear();
    }
    hookTargets_[0] = {this, dbConnection_.get()};
    hookTargets_[1] = {this, dbConnectionAudioDownload_.get()};
    for (HookTarget& target : hookTargets_) {
        if (!target.db) continue;
        sqlite3_commit_hook(target.db, beforeCommit, &target);
        sqlite3_wal_hook(target.db, afterCommit, this);
        target.dataVersion = dataVersion(target.db);
    }
}

bool LumenoSDKAppDelegate::noteLogOwnerBeforeCommit(HookTarget& target) {
    // The token's own commit: the note written before the change covers it.
    if (target.stamping) return true;
    const std::optional<Header> header = headerOfOpenFile(target.db);
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        target.token = std::uniform_int_distribution<int>()(userFileTokens_);
        // The other connection sees this commit as another program's until it looks again.
        for (HookTarget& other : hookTargets_)
            if (&other != &target) other.versionCurrent = false;
    }
    std::lock_guard<std::mutex> guard(logNoteMutex_);
    target.committing = true;
    // A file that cannot be read here cannot be told at the next start either.
    if (!header) return true;
    std::string why;
    if (writeLogNote(userDatabasePath(), {std::nullopt, *header, foldedBy(*header, target.token)}, &why)) return true;
    // A log left by a kill, or kept by another program's read past the quit, would have no owner
    // known: a backup put in the file's place before the next start would take it in. The change
    // is refused as one the disk cannot take.
    target.committing = false;
    const int code = errno;
    const bool refused = code == EROFS || code == EACCES || code == EPERM;
    DataStoreConnection::setCommitRefusal(DataStoreConnection::Failure{
        code == ENOSPC || code == EDQUOT ? SQLITE_FULL
        : code == EROFS                  ? SQLITE_READONLY
        : refused                        ? SQLITE_PERM
                                         : SQLITE_IOERR,
        "the owner of the log could not be noted: " + why, {},
        // The note is made in the database's folder, which may refuse it while the file takes writes.
        refused ? Paths::documents() : std::string()});
    NSLog("The change is not stored: without that note its log could be taken into another file.");
    return false;
}

void LumenoSDKAppDelegate::userFileCommitted(sqlite3* db) {
    HookTarget* target = nullptr;
    for (HookTarget& t : hookTargets_)
        if (t.db == db) target = &t;
    // The token's own commit.
    if (!target || target->stamping) return;
    reachWriteStep(WriteStep::committed, db);
    if (userFileStillOurs(db)) {
        target->stamping = true;
        {
            // Another writer that took the lock meanwhile keeps the old token: the check then
            // tells this state by the rest of the header.
            DataStoreConnection::WithoutWaiting now;
            sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(target->token)).c_str(), nullptr, nullptr,
                         nullptr);
        }
        std::optional<UserFileMark::Folded> folded;
        queryCached(
            db, "SELECT * FROM pragma_schema_version(), pragma_user_version()", "",
            [&](sqlite3_stmt* stmt) {
                folded = UserFileMark::Folded{static_cast<uint32_t>(sqlite3_column_int64(stmt, 0)),
                                              static_cast<uint32_t>(sqlite3_column_int64(stmt, 1))};
                return false;
            });
        target->stamping = false;
        if (folded) {
            std::lock_guard<std::mutex> guard(userFileMutex_);
            if (userFileFolds_.size() >= kFoldsKept) userFileFolds_.erase(userFileFolds_.begin());
            userFileFolds_.push_back(*folded);
        }
        reachWriteStep(WriteStep::stamped, db);
    }
    checkpointUserFile(db);
}

void LumenoSDKAppDelegate::checkpointUserFile(sqlite3* db) {
    reachWriteStep(WriteStep::checkpointBegins, db);
    if (!userFileStillOurs(db)) return;
    // The log belongs to a new inode holding the same bytes: folded into the old one, it would be lost.
    if (userFileMoved_) return;
    int rc;
    {
        // Nothing waits between the check and the write: a thread held meanwhile (a capture of the
        // window holds the main thread) would let a file put in place after the check be written.
        // A read or a write of another connection makes it end at once; it is tried again later.
        DataStoreConnection::WithoutWaiting now;
        rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    reachWriteStep(WriteStep::checkpointed, db);
    // What the checkpoint left is judged as any other change of the file, never taken as ours
    // unseen: a file put in place since the check holds another header.
    if (!userFileStillOurs(db)) return;
    const std::string path = userDatabasePath();
    const unsigned version = dataVersion(db);
    // The first checkpoint after the connections were opened: the file as the start left it.
    bool first;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        first = !userFileKnown_;
    }
    const std::optional<FileState> started = first ? stateOf(path) : std::nullopt;
    const std::optional<Header> startHeader = first ? headerOfOpenFile(db) : std::nullopt;
    std::optional<Header> header;
    std::optional<UserFileMark::Folded> folded;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        if (first) {
            userFileKnown_ = started;
            userFileHeader_ = startHeader;
        }
        header = userFileHeader_;
        // A log not emptied: another connection's checkpoint may still fold it into the file.
        userFileSettled_ = rc == SQLITE_OK;
        if (userFileSettled_) userFileFolds_.clear();
        else if (!userFileFolds_.empty()) folded = userFileFolds_.back();
        for (HookTarget& target : hookTargets_)
            if (target.db == db) noteDataVersion(target, version);
    }
    countOtherConnectionsUp(db);
    {
        std::lock_guard<std::mutex> guard(logNoteMutex_);
        const HookTarget* committing = nullptr;
        for (HookTarget& target : hookTargets_) {
            // This connection's own commit, if any, has ended.
            if (target.db == db) target.committing = false;
            else if (target.committing) committing = &target;
        }
        // The note of another connection's commit under way stays, naming the file as it is now.
        if (committing) {
            if (header)
                writeLogNote(path, {std::nullopt, *header, foldedBy(*header, committing->token)});
        } else if (rc == SQLITE_OK) {
            removeLogNote(path);
        } else if (header) {
            noteLogOwner(path, db, *header, folded);
        }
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

void LumenoSDKAppDelegate::countOtherConnectionsUp(sqlite3* db) {
    for (HookTarget& target : hookTargets_) {
        if (!target.db || target.db == db) continue;
        // A connection in use stays as its last look left it; it looks again at its own next write.
        auto guard = DataStoreConnection::tryLock(target.db);
        if (!guard.owns_lock()) continue;
        DataStoreConnection::WithoutWaiting now;
        lookAgain(target.db);
        const unsigned version = dataVersion(target.db);
        const std::optional<Header> header = headerOfOpenFile(target.db);
        std::lock_guard<std::mutex> lock(userFileMutex_);
        // Only while the file is still as this program left it: a change since is judged by its count.
        if (!header || header != userFileHeader_) continue;
        noteDataVersion(target, version);
    }
}

void LumenoSDKAppDelegate::noteDataVersion(HookTarget& target, unsigned version) {
    target.dataVersion = version;
    target.versionCurrent = true;
    target.ownCommits = 0;
}

void LumenoSDKAppDelegate::countOwnCommit(HookTarget& target) {
    std::lock_guard<std::mutex> guard(userFileMutex_);
    ++target.ownCommits;
}

void LumenoSDKAppDelegate::setWriteStepHookForTesting(std::function<void(WriteStep, sqlite3*)> hook) {
    std::lock_guard<std::mutex> guard(writeStepHookMutex);
    writeStepHook = std::move(hook);
}

void LumenoSDKAppDelegate::reachWriteStep(WriteStep step, sqlite3* db) {
    std::function<void(WriteStep, sqlite3*)> hook;
    {
        std::lock_guard<std::mutex> guard(writeStepHookMutex);
        hook = writeStepHook;
    }
    if (hook) hook(step, db);
}

bool LumenoSDKAppDelegate::userFileStillOurs(sqlite3* db, bool mayLookAgain) {
    if (userFileReplaced_) return false;
    if (!db) db = dbConnection_.get();
    const std::string path = userDatabasePath();
    const std::optional<FileState> now = stateOf(path);
    std::optional<FileState> known;
    std::optional<Header> knownHeader;
    std::vector<UserFileMark::Folded> folds;
    unsigned knownVersion = 0;
    bool versionCurrent = false;
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        if (!userFileKnown_) return true;
        known = userFileKnown_;
        knownHeader = userFileHeader_;
        folds = userFileFolds_;
        // The connection's own commits count in its data version as well.
        for (const HookTarget& target : hookTargets_)
            if (target.db == db) {
                knownVersion = target.dataVersion + target.ownCommits;
                versionCurrent = target.versionCurrent;
            }
    }
    // A copy made within the tick of the file's clock keeps its time (and size, a copy of the same
    // database): the header tells then too.
    if (now && unchanged(*now, *known)) {
        const std::optional<Header> header = userFileMoved_ ? headerOfPath(path) : headerOfOpenFile(db);
        if (header && header == knownHeader) return true;
    }
    // The file's time or place changed: its header tells.
    enum class Verdict { same, folded, written, moved, replaced } verdict = Verdict::replaced;
    // The path still names the file SQLite holds open (the one noted, unless it moved).
    const bool sameInode = now && known && sameFile(*now, *known) && !userFileMoved_;
    std::optional<Header> header;
    unsigned version = 0;
    if (now) {
        // Outside a commit the connection looks again, so that it counts what others committed.
        if (sameInode && mayLookAgain && db) lookAgain(db);
        version = dataVersion(db);
        header = sameInode ? headerOfOpenFile(db) : headerOfPath(path);
        if (header && header == knownHeader) verdict = sameInode || userFileMoved_ ? Verdict::same : Verdict::moved;
        // This program's log folded in, in part or whole, by its own checkpoint or another program's.
        else if (header && sameInode && isOwnFold(UserFileMark::foldedOf(*header), knownHeader, folds))
            verdict = Verdict::folded;
        // Written by another SQLite program (another reader of the folder): the connection saw its
        // commit. While it has not looked since the other connection of this program committed,
        // that commit would count as well: the change is not told from a file put in place then.
        else if (header && sameInode && versionCurrent && version > knownVersion)
            verdict = Verdict::written;
    }
    if (verdict != Verdict::replaced) {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        userFileKnown_ = now;
        if (verdict == Verdict::folded || verdict == Verdict::written) userFileHeader_ = header;
        for (HookTarget& target : hookTargets_)
            if (target.db == db && (verdict == Verdict::written || (verdict == Verdict::same && sameInode && !versionCurrent)))
                noteDataVersion(target, version);
    }
    if (verdict == Verdict::moved && !userFileMoved_.exchange(true)) {
        NSLog("The user database %@ was put back unchanged as a new file; changes go into its log.", path);
        if (knownHeader) noteLogOwner(path, db, *knownHeader, std::nullopt);
    }
    if (verdict != Verdict::replaced) return true;
    if (userFileReplaced_.exchange(true)) return false;
    NSLog("The user database %@ was replaced by another file while Lumeno ran; nothing more is written to it.", path);
    // Emptied in place: another program that still has the log open (a read kept it from being
    // emptied) folds it into the file at the path when it closes last, however it is named.
    const ReplacedLog log = emptyLogOfReplacedFile(path);
    {
        std::lock_guard<std::mutex> guard(userFileMutex_);
        replacedLog_ = log;
    }
    RunLoop::main().post([] {
        if (LumenoSDKAppDelegate* app = GetInstance()) app->stopWritingToReplacedFile();
    });
    return false;
}

LumenoSDKAppDelegate::ReplacedLog LumenoSDKAppDelegate::replacedLog() {
    std::lock_guard<std::mutex> guard(userFileMutex_);
    return replacedLog_;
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
