#pragma once
// Changes to the user database made on the main thread, each in one transaction. A change that
// finds the database locked by another program is kept, in order behind any others kept, and
// tried again on the run loop's clock until it is stored or its deadline passes; the main
// thread never waits for the lock longer than the data store's short main-thread wait.
// What waits is also kept in a journal beside the database, written whole each time it
// changes, so a quit (or a killed program) loses none of it: the next start stores it.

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

    enum class Outcome { stored, waiting, failed };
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
    void close(double seconds = kQuitSeconds);

    // The journal beside the user database.
    static std::string journalPath();
    // What a journal left by an earlier run holds: nothing when there is none; nullopt when it
    // cannot be read, after moving it aside (`setAside` names where) with the reason in `error`.
    static std::optional<std::vector<UserChange>> readJournal(std::string* error, std::string* setAside);
    static void removeJournal();

private:
    struct Entry {
        UserChange change;
        Settled settled;
        double deadline;
    };
    static Outcome attempt(const UserChange& change);
    void retry();
    void schedule();
    // Writes what waits to the journal, or removes it when nothing does; false (logged) when
    // the journal could not be written.
    [[nodiscard]] bool keepJournal() const;

    std::deque<Entry> waiting_;
    RunLoop::TimerId timer_ = 0;
};
