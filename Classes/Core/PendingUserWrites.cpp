/*
 * Keeps changes to the user database that meet a lock held by another program, retries them on the
 * main run loop, and mirrors them in a journal file so that a quit loses none of them. run tries a
 * change at once when nothing is queued. Otherwise it queues an Entry, appends the change to the
 * journal under the flock-based JournalLock, and schedule arms a single timer that calls retry.
 * retry stores queued changes front to back, takes the stored ones out of the journal, and only
 * then calls their callbacks. close drains the queue in real time and leaves the rest to the
 * journal, which is read, merged and rewritten whole while the lock is held.
 */
#include "Classes/Core/PendingUserWrites.h"

#include "Classes/Core/DataStoreConnection.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <thread>

namespace {

// A journal is a few lines a change; one far larger is not ours to read in.
constexpr uint64_t kMaxJournalBytes = 64 * 1024 * 1024;

// What the journal holds (the lock held): see readJournal.
std::optional<std::vector<UserChange>> loadJournal(std::string* error, std::string* setAside) {
    const std::string path = PendingUserWrites::journalPath();
    struct stat st {};
    // Any lstat failure, a missing file included, reads as an empty journal, so the first waiting
    // change creates the file.
    if (::lstat(path.c_str(), &st) != 0) return std::vector<UserChange>{};
    std::optional<std::vector<UserChange>> changes;
    // lstat does not follow links, so a symbolic link at the journal path is refused rather than
    // read through.
    if (!S_ISREG(st.st_mode)) {
        *error = "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kMaxJournalBytes) {
        *error = "far larger than a journal of changes";
    } else if (std::optional<std::vector<uint8_t>> bytes = NSFileManager::defaultManager().contentsAtPath(path)) {
        // parse fails on the first malformed line, so one bad line makes the whole journal
        // unreadable instead of partly loaded.
        changes = UserChangeJournal::parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
    } else {
        *error = std::strerror(errno);
    }
    if (changes) return changes;
    // Kept for the user to look at; no later start reads it again.
    for (int n = 1; n < 1000; ++n) {
        // The names tried are "<journal>.unreadable", then "<journal>.unreadable-2" and so on up
        // to "-999"; the first that lstat finds free is used.
        std::string aside = path + ".unreadable";
        if (n > 1) aside += '-' + std::to_string(n);
        struct stat taken {};
        if (::lstat(aside.c_str(), &taken) == 0) continue;
        // A failed rename leaves setAside empty and still ends the loop, so the journal stays in
        // place and the log below says so.
        if (::rename(path.c_str(), aside.c_str()) == 0) *setAside = aside;
        break;
    }
    NSLog("[PendingUserWrites] Error: the changes kept in %@ cannot be read (%@); %@", path, *error,
          setAside->empty() ? std::string("the file stays where it is") : "it is kept as " + *setAside);
    // nullopt makes addToJournal start over from no changes and makes removeFromJournal leave the
    // file untouched.
    return std::nullopt;
}

// Replaces the journal by these changes, or removes it when there are none (the lock held).
bool writeJournal(const std::vector<UserChange>& changes) {
    const std::string path = PendingUserWrites::journalPath();
    if (changes.empty()) {
        // A file that is already gone counts as removed, so clearing the journal twice is not an
        // error.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
        NSLog("[PendingUserWrites] Error: %@ could not be removed: %s", path, std::strerror(errno));
        return false;
    }
    std::string error;
    // The whole list is encoded again, header first, and replaces the file.
    if (NSFileManager::defaultManager().writeAtomically(path, UserChangeJournal::encode(changes), &error)) return true;
    NSLog("[PendingUserWrites] Error: the changes waiting for the user database could not be kept in %@: %@", path,
          error);
    return false;
}

}  // namespace

// A function-local static gives one queue per process, built on first use.
PendingUserWrites& PendingUserWrites::shared() {
    static PendingUserWrites writes;
    return writes;
}

// For a user database at "x/user.db", the journal is "x/user.db.waiting" and its lock is
// "x/user.db.waiting.lock".
std::string PendingUserWrites::journalPath() { return LumenoSDKAppDelegate::userDatabasePath() + ".waiting"; }

std::string PendingUserWrites::journalLockPath() { return journalPath() + ".lock"; }

PendingUserWrites::JournalLock::JournalLock()
    : fd_(::open(journalLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    // When open fails, held_ stays true with no descriptor, so callers go on without a guard.
    if (fd_ < 0) return;
    // Real time: the run loop's clock does not move while the main thread waits here.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kJournalLockSeconds);
    for (;;) {
        // Non-blocking tries every 5 ms: with kJournalLockSeconds at 0.2, that is about 40 tries
        // before giving up.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno == EINTR) continue;
        // Any error other than contention gives up at once; contention gives up only at the
        // deadline.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    held_ = false;
}

PendingUserWrites::JournalLock::~JournalLock() {
    // Closing the descriptor is what releases the flock.
    if (fd_ >= 0) ::close(fd_);
}

PendingUserWrites::Outcome PendingUserWrites::attempt(const UserChange& change) {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    sqlite3* db = app ? app->dbConnection() : nullptr;
    // With no app or connection, the change fails outright and is never queued, because only a
    // busy database yields waiting.
    if (!db) return Outcome::failed;
    auto guard = DataStoreConnection::lock(db);
    // Cleared so that lastFailure below reflects only this attempt's statements.
    DataStoreConnection::clearLastFailure();
    // A transaction a worker opened on this connection takes the change in with its own.
    const bool own = sqlite3_get_autocommit(db) != 0;
    auto run = [db](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        DataStoreConnection::recordFailure(db, sqlite3_extended_errcode(db));
        return false;
    };
    // IMMEDIATE takes the write lock first, so a locked database fails before anything is written.
    if (own && !run("BEGIN IMMEDIATE TRANSACTION")) {
        const auto failure = DataStoreConnection::lastFailure();
        // A busy BEGIN means another program holds the write lock, so the change waits; any other
        // failure is final.
        return failure && DataStoreConnection::isBusy(failure->code) ? Outcome::waiting : Outcome::failed;
    }
    // When own is false, the change joins the open transaction and is neither committed nor rolled
    // back here.
    bool stored = change.apply(db);
    if (own) {
        if (stored) stored = run("COMMIT TRANSACTION");
        // Autocommit is checked again because some failures end the transaction themselves, and a
        // ROLLBACK would then fail.
        if (!stored && sqlite3_get_autocommit(db) == 0 &&
            sqlite3_exec(db, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK)
            NSLog("[PendingUserWrites] Error: rollback failed with message '%s'.", sqlite3_errmsg(db));
    }
    if (stored) return Outcome::stored;
    const auto failure = DataStoreConnection::lastFailure();
    // A COMMIT that returns SQLITE_BUSY is recorded by run, so the change is kept waiting rather
    // than dropped.
    return failure && DataStoreConnection::isBusy(failure->code) ? Outcome::waiting : Outcome::failed;
}

PendingUserWrites::Outcome PendingUserWrites::run(UserChange change, Settled settled) {
    // Behind kept changes, so they reach the file in the order they were made.
    Outcome outcome = waiting_.empty() ? attempt(change) : Outcome::waiting;
    // Stored and failed changes return at once; settled is never called for them.
    if (outcome != Outcome::waiting) return outcome;
    NSLog("The user database is locked by another program; the change waits for it.");
    // Behind a change the journal could not take, this one stays out too, so the journal keeps the order.
    const bool journaled = (waiting_.empty() || waiting_.back().journaled) && addToJournal({change});
    // The deadline is kDeadlineSeconds (30) past now on the run loop's clock, which retry compares
    // against.
    waiting_.push_back({std::move(change), std::move(settled), RunLoop::main().now() + kDeadlineSeconds, journaled});
    schedule();
    // An unkept change is still queued; the caller learns that a quit before the database frees up
    // would lose it.
    return journaled ? Outcome::waiting : Outcome::unkept;
}

bool PendingUserWrites::journalTheRest() {
    std::vector<UserChange> rest;
    // Since journaled entries form a prefix, the unjournaled ones are the tail, and appending them
    // in queue order keeps the journal in change order.
    for (const Entry& entry : waiting_)
        if (!entry.journaled) rest.push_back(entry.change);
    if (rest.empty()) return true;
    if (!addToJournal(rest)) return false;
    // Every entry is marked only after one successful append of the whole tail; a failure marks
    // none.
    for (Entry& entry : waiting_) entry.journaled = true;
    return true;
}

void PendingUserWrites::schedule() {
    // One timer at a time, and none when nothing is queued and no journal removal is pending.
    if (timer_ || (waiting_.empty() && storedInJournal_.empty())) return;
    timer_ = RunLoop::main().addTimer(kRetrySeconds, [this] {
        // Cleared before retry so that the schedule call at the end of retry can arm the next
        // timer.
        timer_ = 0;
        retry();
    }, this, "PendingUserWrites");
}

void PendingUserWrites::retry() {
    std::vector<UserChange> done;
    std::vector<std::pair<Settled, bool>> settled;
    while (!waiting_.empty()) {
        const Outcome outcome = attempt(waiting_.front().change);
        // A busy change before its deadline ends the pass and holds back everything behind it.
        // Past its deadline, a busy change is given up like a failure.
        if (outcome == Outcome::waiting && RunLoop::main().now() < waiting_.front().deadline) break;
        Entry entry = std::move(waiting_.front());
        waiting_.pop_front();
        // Given-up changes leave the queue too, and their journal lines are taken out, so the next
        // start does not replay them.
        if (outcome != Outcome::stored)
            NSLog("[PendingUserWrites] Error: a change waiting for the user database was not stored.");
        // An unjournaled entry has no line to take out.
        if (entry.journaled) done.push_back(entry.change);
        // Callbacks are only collected here and run after the journal is updated.
        settled.emplace_back(std::move(entry.settled), outcome == Outcome::stored);
    }
    // The journal first: a callback may quit.
    takeOutOfJournal(std::move(done));
    // Room may have come meanwhile.
    journalTheRest();
    for (auto& [callback, stored] : settled)
        if (callback) callback(stored);
    // Re-arms while anything waits or a journal removal is still pending.
    schedule();
}

void PendingUserWrites::takeOutOfJournal(std::vector<UserChange> stored) {
    storedInJournal_.insert(storedInJournal_.end(), std::make_move_iterator(stored.begin()),
                            std::make_move_iterator(stored.end()));
    // Merged with removals left over from earlier lock failures; the list is cleared only once the
    // locked rewrite ran, otherwise the next call tries again.
    if (!storedInJournal_.empty() && removeFromJournal(storedInJournal_)) storedInJournal_.clear();
}

int PendingUserWrites::unkept() const {
    int count = 0;
    // Journaled entries form a prefix, so this counts the tail.
    for (const Entry& entry : waiting_) count += entry.journaled ? 0 : 1;
    return count;
}

bool PendingUserWrites::isUnkept(const UserChange& change) const {
    for (const Entry& entry : waiting_)
        if (!entry.journaled && entry.change == change) return true;
    return false;
}

int PendingUserWrites::close(double seconds) {
    // With the timer gone, no settled callback runs after close.
    if (timer_) RunLoop::main().cancelTimer(timer_);
    timer_ = 0;
    // Real time: the run loop's clock does not move while the program quits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<UserChange> stored;
    for (;;) {
        // Only stored changes leave the queue. A busy or failed change at the front stays and is
        // tried again in the next round.
        while (!waiting_.empty() && attempt(waiting_.front().change) == Outcome::stored) {
            if (waiting_.front().journaled) stored.push_back(waiting_.front().change);
            waiting_.pop_front();
        }
        // With kQuitSeconds at 0.5 and 50 ms sleeps, that is about ten rounds.
        if (waiting_.empty() || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    takeOutOfJournal(std::move(stored));
    if (!storedInJournal_.empty()) {
        NSLog("[PendingUserWrites] Error: %i stored changes are still in %@; the next start stores them again.",
              static_cast<int>(storedInJournal_.size()), journalPath());
        // Dropped, since nothing retries after close.
        storedInJournal_.clear();
    }
    // Failed changes still queued are journaled as well and stored at the next start.
    const bool kept = journalTheRest();
    const int left = static_cast<int>(waiting_.size());
    // Cleared without calling any settled callback.
    waiting_.clear();
    if (left == 0) return 0;
    if (kept) {
        NSLog("%i changes waiting for the user database are kept in %@ and stored at the next start.", left,
              journalPath());
        return 0;
    }
    NSLog("[PendingUserWrites] Error: %i changes waiting for the user database were not stored.", left);
    return left;
}

namespace {

// Reads unwritable until a refusal records why; lastRefusal returns it.
std::atomic<PendingUserWrites::Refusal> lastJournalRefusal{PendingUserWrites::Refusal::unwritable};

bool lockedOut(const PendingUserWrites::JournalLock& lock) {
    if (lock.held()) return false;
    NSLog("[PendingUserWrites] Error: another program holds %@; the journal of waiting changes is left as it is.",
          PendingUserWrites::journalLockPath());
    return true;
}

}  // namespace

bool PendingUserWrites::addToJournal(const std::vector<UserChange>& changes) {
    JournalLock lock;
    if (lockedOut(lock)) {
        // Recorded so that a caller that got false from run can tell a busy journal from an
        // unwritable one.
        lastJournalRefusal = Refusal::locked;
        return false;
    }
    std::string error, aside;
    // An unreadable journal was already moved aside by loadJournal, so the new file holds only
    // these changes.
    std::vector<UserChange> all = loadJournal(&error, &aside).value_or(std::vector<UserChange>{});
    // Appended after the existing lines, so changes other readers added keep their places ahead of
    // these.
    all.insert(all.end(), changes.begin(), changes.end());
    if (writeJournal(all)) return true;
    lastJournalRefusal = Refusal::unwritable;
    return false;
}

PendingUserWrites::Refusal PendingUserWrites::lastRefusal() { return lastJournalRefusal; }

bool PendingUserWrites::removeFromJournal(const std::vector<UserChange>& changes) {
    JournalLock lock;
    if (lockedOut(lock)) return false;
    // The lock held here is what the second form requires.
    removeFromJournal(lock, changes);
    return true;
}

void PendingUserWrites::removeFromJournal(const JournalLock&, const std::vector<UserChange>& changes) {
    std::string error, aside;
    std::optional<std::vector<UserChange>> all = loadJournal(&error, &aside);
    // An unreadable journal is left as loadJournal left it.
    if (!all) return;
    // One pass: each change takes out the first line equal to it not taken yet.
    std::map<UserChange, size_t> toTake;
    // The counts act as a multiset. Taking out {A, A} from lines A B A A removes the first two A
    // lines and leaves B A.
    for (const UserChange& change : changes) ++toTake[change];
    std::vector<UserChange> kept;
    kept.reserve(all->size());
    for (UserChange& line : *all) {
        auto found = toTake.find(line);
        if (found != toTake.end() && found->second > 0) {
            --found->second;
            continue;
        }
        kept.push_back(std::move(line));
    }
    // Rewritten only when a line was taken out; an empty result removes the file.
    if (kept.size() != all->size()) (void)writeJournal(kept);
}

std::optional<std::vector<UserChange>> PendingUserWrites::readJournal(const JournalLock&, std::string* error,
                                                                      std::string* setAside) {
    // The lock parameter only shows that the caller holds the lock.
    return loadJournal(error, setAside);
}
