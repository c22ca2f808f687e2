#pragma once
// Changes to the user database made on the main thread, each in one transaction. A change that
// finds the database locked by another program is kept, in order behind any others kept, and
// tried again on the run loop's clock until it is stored or its deadline passes; the main
// thread never waits for the lock longer than the data store's short main-thread wait.
// What waits is also kept in a journal beside the database, so a quit (or a killed program)
// loses none of it: the next start stores it. Two readers may share one data folder, so the
// journal is only ever merged into, under a lock of its own: each reader adds the changes it
// keeps and takes out only those it stored.

#include "Classes/Core/UserChange.h"

#include "platform/foundation/RunLoop.h"

#include <sqlite3.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PendingUserWrites {
public:
    static constexpr double kRetrySeconds = 0.5;
    // How long a kept change waits before the user is told it was not stored.
    static constexpr double kDeadlineSeconds = 30;
    // How long a quit waits for the lock to go before it leaves the changes to the journal.
    static constexpr double kQuitSeconds = 0.5;
    // How long the journal's lock is waited for (another reader stopped while it holds the lock
    // must not freeze this one).
    static constexpr double kJournalLockSeconds = 0.2;

    // `unkept`: waiting, but the journal could not take it, so a quit before the database is
    // free loses it.
    enum class Outcome { stored, waiting, unkept, failed };
    // Main thread, once a kept change was stored (true) or given up (false; the data store's
    // last failure then says why).
    using Settled = std::function<void(bool stored)>;

    static PendingUserWrites& shared();

    // Stores the change now, or keeps it (waiting) while another program holds the database or
    // earlier changes still wait; `settled` is called only for a kept change. Main thread.
    Outcome run(UserChange change, Settled settled);
    bool empty() const { return waiting_.empty(); }
    // At quit, before the connections close: tries the kept changes once more for at most
    // `seconds`, then forgets them without calling them back; the journal keeps those not stored.
    // Returns how many changes were lost: neither stored nor kept in the journal.
    int close(double seconds = kQuitSeconds);
    // Waiting changes the journal did not take: lost unless the database is free before the
    // quit ends. Nothing waits here.
    int unkept() const;
    // Whether this change waits here without the journal holding it.
    bool isUnkept(const UserChange& change) const;

    // The journal beside the user database, and the lock file guarding it.
    static std::string journalPath();
    static std::string journalLockPath();

    // Held while the journal is read and replaced, so readers sharing the folder merge their
    // changes rather than write over each other's; waited for kJournalLockSeconds at most. A
    // lock file that cannot be made (a read-only folder) leaves the journal unguarded, as
    // nothing can write it there either.
    class JournalLock {
    public:
        JournalLock();
        ~JournalLock();
        JournalLock(const JournalLock&) = delete;
        JournalLock& operator=(const JournalLock&) = delete;
        // False when another program held the lock all along.
        bool held() const { return held_; }

    private:
        int fd_ = -1;
        bool held_ = true;
    };

    // What a journal left by an earlier run holds: nothing when there is none; nullopt when it
    // cannot be read, after moving it aside (`setAside` names where) with the reason in `error`.
    // The caller holds the lock.
    static std::optional<std::vector<UserChange>> readJournal(const JournalLock& lock, std::string* error,
                                                              std::string* setAside);
    // Adds changes at the journal's end; false (logged) when it cannot be written or its lock
    // could not be had.
    [[nodiscard]] static bool addToJournal(const std::vector<UserChange>& changes);
    // Why the journal last refused to take changes.
    enum class Refusal { unwritable, locked };
    static Refusal lastRefusal();
    // Takes one line equal to each change out of the journal, leaving the lines of others; false
    // when its lock could not be had. The second form is for a caller that holds the lock.
    [[nodiscard]] static bool removeFromJournal(const std::vector<UserChange>& changes);
    static void removeFromJournal(const JournalLock& lock, const std::vector<UserChange>& changes);

private:
    struct Entry {
        UserChange change;
        Settled settled;
        double deadline;
        bool journaled;  // those that are form a prefix of the queue, so the journal keeps their order
    };
    static Outcome attempt(const UserChange& change);
    void retry();
    void schedule();
    // Adds the waiting changes not yet in the journal; false when some are still not there.
    bool journalTheRest();

    // Stored, but still in the journal while its lock could not be had; taken out later.
    void takeOutOfJournal(std::vector<UserChange> stored);

    std::deque<Entry> waiting_;
    std::vector<UserChange> storedInJournal_;
    RunLoop::TimerId timer_ = 0;
};
