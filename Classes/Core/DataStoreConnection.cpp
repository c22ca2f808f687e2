/*
 * Keeps, for each SQLite connection, its own recursive lock and its own cache of prepared
 * statements. These live in a process-wide registry keyed by the connection pointer: an entry is
 * created on first lookup and removed by finalizeConnection. The busy handler, which configure
 * installs, sleeps in short steps up to a limit for the thread. The main thread gets a short limit
 * unless another connection of this process is writing. A worker gives up as soon as the main
 * thread waits for that worker's connection. Failed prepares and steps are recorded for each
 * thread, so describe can later turn them into a sentence for the user, and damage codes reach one
 * process-wide handler.
 */
#include "Classes/Core/DataStoreConnection.h"

#include "Classes/Core/Language.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Thread.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <unordered_map>

namespace {

struct ConnectionState {
    // Recursive, so a thread that holds it for a whole operation can still call cached, which
    // takes it again.
    std::recursive_mutex lock;
    // Set while the main thread waits for `lock`: a worker holding it stops waiting for SQLite.
    std::atomic<int> mainThreadWaiting{0};
    // Between a begun write transaction and its commit or rollback.
    std::atomic<bool> writing{false};
    // Keyed by the SQL text. Clearing the map finalizes every statement, so pointers handed out by
    // cached stay valid only until finalizeAll or finalizeConnection runs.
    std::unordered_map<std::string, SQLiteStatement> statements;
};

// Guards the map only; never held while a connection's lock is taken or SQL runs.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

// Each state sits behind a unique_ptr so finalizeConnection can take it out of the map and clear
// its statements after the registry mutex is released.
std::map<sqlite3*, std::unique_ptr<ConnectionState>>& registry() {
    static std::map<sqlite3*, std::unique_ptr<ConnectionState>> r;
    return r;
}

// Any pointer gets a state, even one never passed to configure: operator[] inserts an empty slot,
// which is then filled. The reference stays usable after the guard is released, until
// finalizeConnection erases the entry.
ConnectionState& stateFor(sqlite3* db) {
    std::lock_guard<std::mutex> guard(registryMutex());
    auto& slot = registry()[db];
    if (!slot) slot = std::make_unique<ConnectionState>();
    return *slot;
}

// Short sleeps, so a worker notices soon that the main thread wants the connection.
constexpr int kBusyDelaysMs[] = {1, 2, 5, 10, 15, 20};
constexpr int kBusyDelayCount = sizeof kBusyDelaysMs / sizeof kBusyDelaysMs[0];

// Milliseconds already slept before `attempt`, assuming every earlier attempt slept its full
// delay; past the table each attempt counts the last delay. Example: attempt 3 gives 1+2+5 = 8;
// attempt 7 gives 53 (the whole table) plus 1×20 = 73.
int busyWaitedMs(int attempt) {
    int waited = 0;
    for (int i = 0; i < attempt && i < kBusyDelayCount; ++i) waited += kBusyDelaysMs[i];
    if (attempt > kBusyDelayCount) waited += (attempt - kBusyDelayCount) * kBusyDelaysMs[kBusyDelayCount - 1];
    return waited;
}

// Whether a connection of this process other than `db` holds a write transaction.
bool ownWriterBesides(sqlite3* db) {
    // Held across the whole scan; each state's flag is an atomic read.
    std::lock_guard<std::mutex> guard(registryMutex());
    for (const auto& [other, state] : registry())
        if (other != db && state->writing.load()) return true;
    return false;
}

// Scopes of DataStoreConnection::WithoutWaiting on this thread.
thread_local int waitsRefused = 0;

// SQLite's busy handler: sleeps and asks again (non-zero) until the thread's limit is reached.
int waitForLock(void* connection, int attempt) {
    // Returning 0 makes SQLite give up with SQLITE_BUSY at once.
    if (waitsRefused > 0) return 0;
    auto* db = static_cast<sqlite3*>(connection);
    const bool mainThread = NSThread::isMainThread();
    // A worker holds its connection's lock for a whole operation, so ending its statement here
    // lets the main thread, blocked in lock(), get that lock sooner.
    if (!mainThread && (stateFor(db).mainThreadWaiting.load() > 0 || workersShouldStop())) return 0;
    // When the lock is held by this process's own write transaction, that transaction ends by
    // itself, so the main thread waits as long as a worker does.
    const int limit = mainThread && !ownWriterBesides(db) ? DataStoreConnection::kMainThreadBusyTimeoutMs
                                                          : DataStoreConnection::kBusyTimeoutMs;
    const int waited = busyWaitedMs(attempt);
    // The last step is cut to fit the limit. With a limit of 20: attempts 0–3 sleep 1, 2, 5 and 10
    // (18 in all); attempt 4 would add 15, so it sleeps 2; attempt 5 has waited 20 and stops.
    int delay = kBusyDelaysMs[std::min(attempt, kBusyDelayCount - 1)];
    if (waited + delay > limit) delay = limit - waited;
    if (delay <= 0) return 0;
    sqlite3_sleep(delay);
    return 1;
}

// Rollback hook: the connection no longer writes. (A commit holds the lock until its statement
// returns, well after SQLite's commit hook, so its end is noted by the caller.)
void transactionRolledBack(void* connection) { stateFor(static_cast<sqlite3*>(connection)).writing = false; }

}  // namespace

// A counter rather than a flag, so nested scopes work; it is thread_local, so other threads keep
// waiting.
DataStoreConnection::WithoutWaiting::WithoutWaiting() { ++waitsRefused; }

DataStoreConnection::WithoutWaiting::~WithoutWaiting() { --waitsRefused; }

// Tries first without blocking. Only when that fails on the main thread does it raise
// mainThreadWaiting while it blocks, and the worker holding the lock then sees the counter in
// waitForLock.
std::unique_lock<std::recursive_mutex> DataStoreConnection::lock(sqlite3* db) {
    ConnectionState& state = stateFor(db);
    std::unique_lock<std::recursive_mutex> guard(state.lock, std::try_to_lock);
    if (guard.owns_lock()) return guard;
    if (!NSThread::isMainThread()) {
        guard.lock();
        return guard;
    }
    ++state.mainThreadWaiting;
    guard.lock();
    --state.mainThreadWaiting;
    return guard;
}

// The caller checks owns_lock(). Because the mutex is recursive, a thread that already holds it
// gets it again.
std::unique_lock<std::recursive_mutex> DataStoreConnection::tryLock(sqlite3* db) {
    return std::unique_lock<std::recursive_mutex>(stateFor(db).lock, std::try_to_lock);
}

// The lock is taken here too, so the map is never touched by two threads at once, even by a caller
// that did not take lock(db).
sqlite3_stmt* DataStoreConnection::cached(sqlite3* db, const char* sql, const char* tag) {
    if (!db) return nullptr;
    ConnectionState& state = stateFor(db);
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    auto found = state.statements.find(sql);
    if (found != state.statements.end()) return found->second.get();
    sqlite3_stmt* raw = nullptr;
    // A prepare that succeeds without a statement (SQL with nothing to run) counts as a failure as
    // well. Nothing is cached on failure, so the next call prepares again.
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK || !raw) {
        recordFailure(db, sqlite3_extended_errcode(db));
        sqlite3_finalize(raw);
        if (tag && *tag) logPrepareFailure(db, tag);
        return nullptr;
    }
    // The map owns the statement; the raw pointer returned is only borrowed.
    state.statements.emplace(sql, SQLiteStatement(raw));
    return raw;
}

// Neither cached nor locked: the caller owns the result. With a null db, nothing is recorded.
SQLiteStatement DataStoreConnection::prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        if (db) recordFailure(db, sqlite3_extended_errcode(db));
        sqlite3_finalize(raw);
        return SQLiteStatement();
    }
    return SQLiteStatement(raw);
}

SQLiteStatement DataStoreConnection::prepare(sqlite3* db, const std::string& sql, const char* tag) {
    SQLiteStatement stmt = prepare(db, sql);
    if (!stmt && db) logPrepareFailure(db, tag);
    return stmt;
}

// Pointers are gathered under the registry mutex, and each cache is cleared under its own lock
// only after that mutex is released. This keeps to the rule that the registry mutex is never held
// while a connection's lock is taken.
void DataStoreConnection::finalizeAll() {
    std::vector<ConnectionState*> states;
    {
        std::lock_guard<std::mutex> guard(registryMutex());
        for (auto& [db, state] : registry()) states.push_back(state.get());
    }
    for (ConnectionState* state : states) {
        std::lock_guard<std::recursive_mutex> guard(state->lock);
        state->statements.clear();
    }
}

// After the entry is erased, a later stateFor for the same pointer gets a fresh state. Clearing
// under the connection's lock first waits for any operation another thread is running on it; the
// state is destroyed on return.
void DataStoreConnection::finalizeConnection(sqlite3* db) {
    std::unique_ptr<ConnectionState> state;
    {
        std::lock_guard<std::mutex> guard(registryMutex());
        auto found = registry().find(db);
        if (found == registry().end()) return;
        state = std::move(found->second);
        registry().erase(found);
    }
    std::lock_guard<std::recursive_mutex> guard(state->lock);
    state->statements.clear();
}

void DataStoreConnection::configure(sqlite3* db) {
    // The connection itself is passed as user data, so both callbacks find its state.
    sqlite3_busy_handler(db, waitForLock, db);
    sqlite3_rollback_hook(db, transactionRolledBack, db);
}

void DataStoreConnection::noteWriteTransaction(sqlite3* db) {
    // sqlite3_get_autocommit is 0 only inside an open transaction: called after BEGIN, this sets
    // the flag; called after COMMIT, it clears it.
    if (db) stateFor(db).writing = sqlite3_get_autocommit(db) == 0;
}

void DataStoreConnection::logPrepareFailure(sqlite3* db, const char* tag) {
    NSLog("[%s] Error: failed to prepare statement with message '%s'.", tag, sqlite3_errmsg(db));
}

void DataStoreConnection::logStepFailure(sqlite3* db, const char* tag, int rc) {
    // The failure is recorded before the log line is written. A null or empty tag is logged as
    // "ChapterInfo".
    recordFailure(db, sqlite3_extended_errcode(db));
    NSLog("[%s] Error: failed to run statement (%i) with message '%s'.", (tag && *tag) ? tag : "ChapterInfo", rc,
          sqlite3_errmsg(db));
}

namespace {
// Per thread, so one thread's failure never replaces another's.
thread_local std::optional<DataStoreConnection::Failure> lastFailureOnThread;
thread_local std::optional<DataStoreConnection::Failure> commitRefusalOnThread;

std::mutex damageHandlerMutex;
// The handler is copied out under the mutex and called outside it, so a handler may call
// setDamageHandler without blocking on the non-recursive mutex.
std::function<void(sqlite3*)> damageHandler;
}  // namespace

// When the commit hook refused a commit and this thread set a reason, the recorded failure takes
// that reason's code, message and folder, with this connection's file. Otherwise it takes SQLite's
// own message, or the text for the code when db is null.
void DataStoreConnection::recordFailure(sqlite3* db, int code) {
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (code == SQLITE_CONSTRAINT_COMMITHOOK && commitRefusalOnThread)
        lastFailureOnThread = Failure{commitRefusalOnThread->code, commitRefusalOnThread->message, file ? file : "",
                                      commitRefusalOnThread->folder};
    else
        lastFailureOnThread = Failure{code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code), file ? file : ""};
    if (!isDamage(code) || !db) return;
    std::function<void(sqlite3*)> handler;
    {
        std::lock_guard<std::mutex> guard(damageHandlerMutex);
        handler = damageHandler;
    }
    if (handler) handler(db);
}

void DataStoreConnection::setCommitRefusal(std::optional<Failure> why) { commitRefusalOnThread = std::move(why); }

// An extended code keeps its primary code in the low byte, so every corrupt or not-a-database
// variant matches.
bool DataStoreConnection::isDamage(int code) {
    return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB;
}

void DataStoreConnection::setDamageHandler(std::function<void(sqlite3*)> handler) {
    std::lock_guard<std::mutex> guard(damageHandlerMutex);
    damageHandler = std::move(handler);
}

// Returns a copy; callers clear it before an operation so an older failure is not reported for it.
std::optional<DataStoreConnection::Failure> DataStoreConnection::lastFailure() { return lastFailureOnThread; }

void DataStoreConnection::clearLastFailure() { lastFailureOnThread.reset(); }

namespace {
// The English text is both the lookup key and the fallback.
std::string text(const char* english) { return Language::get(english, english); }
std::string withDetail(const char* english, const std::string& detail) {
    return stringWithFormat(text(english).c_str(), detail);
}
}  // namespace

std::string DataStoreConnection::describe(const Failure& failure) {
    const int code = failure.code & 0xFF;
    // A known folder takes precedence for the permission-like codes; SQLITE_FULL still gets the
    // disk-full sentence even with a folder.
    if (!failure.folder.empty() && (code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_CANTOPEN))
        // The path on a line of its own, one left-to-right run, so an Arabic sentence cannot break it.
        return withDetail("This folder cannot be written:\n%@\nCheck its permissions and try again.",
                          str::leftToRightIsolate(str::quoteForMessage(failure.folder, 4096)));
    switch (code) {
    case SQLITE_FULL: return text("The disk is full. Free some space and try again.");
    case SQLITE_READONLY: return text("The database file is read-only. Check its permissions and try again.");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return text("The database file cannot be written. Check its permissions and try again.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return withDetail("The data store is damaged (%@).", failure.message);
    case SQLITE_IOERR: return withDetail("The disk could not be written (%@).", failure.message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // The file is quoted for the message and capped at 4096.
        if (!failure.file.empty())
            return withDetail("Another program is using %@. Try again when it has finished.",
                              str::quoteForMessage(failure.file, 4096));
        return text("Another program is using the data store. Try again when it has finished.");
    case SQLITE_CONSTRAINT:
        // Refused by the check that the database file is still the one opened.
        if (failure.code == SQLITE_CONSTRAINT_COMMITHOOK)
            return text("Another program replaced the database file; nothing more is written into it until Lumeno "
                        "starts again.");
        break;
    case SQLITE_ERROR:
        // Messages such as "no such table" mean the schema lacks what a statement needs, so they
        // are reported as damage.
        if (failure.message.find("no such") != std::string::npos)
            return withDetail("The data store is damaged (%@).", failure.message);
        break;
    default: break;
    }
    return withDetail("The data store reported an error (%@).", failure.message);
}

bool DataStoreConnection::isBusy(int code) {
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

std::string columnString(sqlite3_stmt* stmt, int column) {
    return columnOptionalString(stmt, column).value_or(std::string());
}

// SQL NULL gives a null pointer. The byte count is read after the text, so it measures the
// converted text, and embedded zero bytes are kept.
std::optional<std::string> columnOptionalString(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

Blob columnBlob(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    // SQL NULL and a zero-length blob both give an empty Blob.
    if (!data || size <= 0) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return Blob(bytes, bytes + size);
}
