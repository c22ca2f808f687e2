// A backup restored over the user database while the reader runs, by renaming a copy over the
// file (as file managers and backup tools do) or by copying it over the file in place (cp,
// cat >): the reader writes nothing into the new file, and no log of its own is left that a
// later start would replay into it, however the reader ends. A log another program's read kept
// at the quit is taken in by the next start only beside the file and the log its note names.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/PendingUserWrites.h"
#include "tests/Classes/Core/DataStoreFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/KillSwitchCalls.h"
#include "tests/support/KillSwitchFiles.h"
#include "tests/support/OtherSQLiteProgram.h"
#include "tests/support/ReadOnlyFolder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

enum class Restore { renameOver, copyInPlace };

const char* nameOf(Restore how) { return how == Restore::renameOver ? "renamed over" : "copied in place"; }

// Writes all of `bytes` to `fd`.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// What another program does to put the backup in place: plain file I/O, no SQLite.
bool restore(Restore how, const std::string& backup, const std::string& path) {
    const std::string bytes = fixture::readFile(backup);
    const std::string target = how == Restore::copyInPlace ? path : path + ".restoring";
    // In place: the same file (inode) keeps the path, as cp and shell redirection do.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes);
    ::close(fd);
    return written && (how == Restore::copyInPlace || ::rename(target.c_str(), path.c_str()) == 0);
}

// Done in a process of its own, so that no file descriptor of this one touches the database
// file (closing one would drop SQLite's locks on it).
bool restoreFromAnotherProcess(Restore how, const std::string& backup, const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(restore(how, backup, path) ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How a child process ended. One still running after a bound no run of it comes near (a start
// waiting forever) is killed, and said to be.
int waitForChild(pid_t child) {
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the child still ran after two minutes";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// A child process of this one with a pipe each way: the child says on its `ready` end what it has
// done and waits on its `go` end; the parent's ends close with this (a child still waiting then
// reads the end of its go).
class ChildWithPipes {
public:
    // `body(ready, go)` runs in the child and never returns.
    template <class Body>
    explicit ChildWithPipes(Body&& body) {
        int up[2], down[2];
        if (::pipe(up) != 0) return;
        if (::pipe(down) != 0) {
            ::close(up[0]);
            ::close(up[1]);
            return;
        }
        pid = ::fork();
        if (pid == 0) body(up[1], down[0]);
        ::close(up[1]);
        ::close(down[0]);
        ready_ = up[0];
        go_ = down[1];
    }
    ~ChildWithPipes() {
        if (ready_ >= 0) ::close(ready_);
        if (go_ >= 0) ::close(go_);
    }
    ChildWithPipes(const ChildWithPipes&) = delete;
    ChildWithPipes& operator=(const ChildWithPipes&) = delete;

    // What the child said next; false when it ended without saying it.
    template <class T>
    bool hear(T* what) {
        return ::read(ready_, what, sizeof *what) == static_cast<ssize_t>(sizeof *what);
    }
    bool go() {
        const char byte = 'g';
        return ::write(go_, &byte, 1) == 1;
    }

    pid_t pid = -1;

private:
    int ready_ = -1, go_ = -1;
};

class ReplacedDatabase : public ClockedStoreTest {
protected:
    std::string backup() const { return documents + "/backup.db"; }
    std::string log() const { return userDb() + "-wal"; }

    // A backup of two bookmarks, then a third one after it: the file differs from the backup.
    // Made by a backup tool (VACUUM INTO), or by copying the file (cp), which keeps its WAL mode.
    enum class BackupBy { tool, copy };
    void makeBackup(BackupBy by = BackupBy::tool) {
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 1, false, 0, std::string("from the backup")));
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 2, false, 2, std::nullopt));
        if (by == BackupBy::tool) fixture::exec(user(), "VACUUM INTO '" + backup() + "'");
        else ASSERT_TRUE(restoreFromAnotherProcess(Restore::renameOver, userDb(), backup()));
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 255, false, 0, std::string("after the backup")));
        backupBytes = fixture::readFile(backup());
        ASSERT_FALSE(backupBytes.empty());
    }

    // The file at the path is the backup, byte for byte, with no log beside it that holds
    // anything, and the next start finds it whole with the backup's bookmarks.
    void expectTheBackupUntouched() {
        EXPECT_TRUE(fixture::readFile(userDb()) == backupBytes) << "the restored file was written";
        EXPECT_TRUE(!fs::exists(log()) || fs::file_size(log()) == 0) << "a log lies beside the restored file";
        expectTheBackupOpened();
    }

    // The next start finds the restored file whole, with the backup's bookmarks.
    void expectTheBackupOpened() {
        ASSERT_TRUE(startAgain()) << app->startupFailure().detail;
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
                  1);
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 2);
        EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "from the backup");
        EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 2, 255));
    }

    // A run whose log the tool's read, begun once the run started, keeps from being emptied: it
    // holds bookmark 3:1 ("mine"). The tool is made while no run is open, so that its process
    // holds nothing of this one's connections.
    void startWhileAnotherProgramReads(OtherSQLiteProgram& tool) {
        ASSERT_TRUE(startAgain());
        ASSERT_TRUE(tool.begin());
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::string("mine")));
        ASSERT_TRUE(fs::exists(log()) && fs::file_size(log()) > 0) << "the tool's read did not keep the log";
    }
    // The same run, whose quit leaves the log.
    void runLeavingALog(OtherSQLiteProgram& tool) {
        ASSERT_NO_FATAL_FAILURE(startWhileAnotherProgramReads(tool));
        quit();
        ASSERT_TRUE(fs::exists(log()) && fs::file_size(log()) > 0) << "the quit emptied the log";
    }

    std::string backupBytes;
};

// Changes to the file that leave it holding what the readers of the folder left: it is written
// as usual, and what was written is there at the next start.
enum class Harmless { touched, timeSetBack, sameBytesCopiedInPlace, sameBytesRenamedOver, anotherReaderWrote,
                      anotherReaderWroteAfterBothWaited };

const char* nameOf(Harmless c) {
    static const char* const names[] = {"touched", "time set back", "the same bytes copied in place",
                                        "the same bytes renamed over it", "another reader wrote",
                                        "another reader wrote once both waited"};
    return names[static_cast<int>(c)];
}

// The file's times set to `secondsAgo` before now (touch, touch -d): no descriptor is opened.
bool setTimes(const std::string& path, int secondsAgo) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// What a second reader of the folder does to store a bookmark: a commit of its own connection,
// then the checkpoint that folds it into the file.
void storeAsAnotherReader(const std::string& path, int surah, int verse) {
    SQLiteConnection other = fixture::open(path);
    ASSERT_TRUE(other);
    DataStoreConnection::configure(other.get());
    ASSERT_TRUE(ChapterInfo::insertBookmark(other.get(), surah, verse, false, 0, std::string("theirs")));
    fixture::exec(other.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    DataStoreConnection::finalizeConnection(other.get());
}

TEST_F(ReplacedDatabase, AFileStillHoldingWhatTheReadersLeftIsWrittenAsUsual) {
    for (Harmless c : {Harmless::touched, Harmless::timeSetBack, Harmless::sameBytesCopiedInPlace,
                       Harmless::sameBytesRenamedOver, Harmless::anotherReaderWrote,
                       Harmless::anotherReaderWroteAfterBothWaited}) {
        SCOPED_TRACE(nameOf(c));
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 1, false, 0, std::string("before")));
        LogCapture log;
        std::vector<bool> settled;
        switch (c) {
        case Harmless::touched: ASSERT_TRUE(setTimes(userDb(), 0)); break;
        case Harmless::timeSetBack: ASSERT_TRUE(setTimes(userDb(), 2 * 3600)); break;
        case Harmless::sameBytesCopiedInPlace:
            ASSERT_TRUE(restoreFromAnotherProcess(Restore::copyInPlace, userDb(), userDb()));
            break;
        case Harmless::sameBytesRenamedOver:
            ASSERT_TRUE(restoreFromAnotherProcess(Restore::renameOver, userDb(), userDb()));
            break;
        case Harmless::anotherReaderWrote: storeAsAnotherReader(userDb(), 4, 1); break;
        case Harmless::anotherReaderWroteAfterBothWaited: {
            auto held = std::make_unique<HeldDatabase>(userDb());
            ASSERT_TRUE(held->holding());
            ASSERT_EQ(PendingUserWrites::shared().run(UserChange::addBookmark(3, 1, 0, "mine"),
                                                      [&](bool stored) { settled.push_back(stored); }),
                      PendingUserWrites::Outcome::waiting);
            held.reset();
            // The other reader's retry comes first.
            storeAsAnotherReader(userDb(), 4, 1);
            RunLoop::main().advance(PendingUserWrites::kRetrySeconds * 1000 + 1);
            RunLoop::main().runUntilIdle();
            EXPECT_EQ(settled, std::vector<bool>{true});
            break;
        }
        }
        if (settled.empty()) {
            EXPECT_TRUE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::string("mine")));
        }
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(log.contains("was replaced by another file")) << "taken for a restored backup";
        EXPECT_TRUE(ChapterInfo::setBookmarkSectionCollapsed(user(), 1, true)) << "a later write refused";

        quit();
        ASSERT_TRUE(startAgain());
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
                  1);
        EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "before");
        EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 1), "mine");
        const bool theirs = c == Harmless::anotherReaderWrote || c == Harmless::anotherReaderWroteAfterBothWaited;
        EXPECT_EQ(ChapterInfo::isBookmarked(user(), 4, 1), theirs);
        fixture::exec(user(), "DELETE FROM bookmarks");
    }
}

// The tool's read keeps the quit from emptying the log; a backup then restored is opened intact
// at the next start, the tool still reading it or not, and the log left for the old file is set aside.
TEST_F(ReplacedDatabase, ALogLeftByAQuitIsNotReplayedIntoABackupRestoredAfterIt) {
    for (Restore how : {Restore::renameOver, Restore::copyInPlace})
        for (bool stillReading : {false, true}) {
            SCOPED_TRACE(std::string(nameOf(how)) + (stillReading ? ", the tool still reading" : ""));
            makeBackup();
            quit();
            OtherSQLiteProgram tool(userDb());
            ASSERT_NO_FATAL_FAILURE(runLeavingALog(tool));

            ASSERT_TRUE(restoreFromAnotherProcess(how, backup(), userDb()));
            if (!stillReading) tool.stop();
            LogCapture said;
            bool started = startAgain();
            // The tool's lock on a file copied in place keeps the start waiting until the tool ends.
            if (!started && stillReading && app->startupFailure().cause == StartupFailure::Cause::StoreBusy) {
                tool.stop();
                started = startAgain();
            }
            ASSERT_TRUE(started) << "the restored file was not opened: " << app->startupFailure().detail;
            EXPECT_EQ(
                fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
            EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 2);
            EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "from the backup");
            EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 2, 255));
            EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 3, 1));
            EXPECT_TRUE(fs::exists(log() + ".replaced"));
            EXPECT_TRUE(said.contains("is not the file its log was left for"));
            EXPECT_TRUE(said.contains("kept as " + log() + ".replaced"));
            tool.stop();
            quit();
            ASSERT_TRUE(startAgain());
            EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 2);
            fixture::exec(user(), "DELETE FROM bookmarks");
            fs::remove(backup());
            fs::remove(log() + ".replaced");
        }
}

// Without a restore, the log the tool's read kept is the file's own: the next start takes it in.
TEST_F(ReplacedDatabase, ALogLeftByAQuitIsTakenInByTheNextStartOfTheSameFile) {
    quit();
    OtherSQLiteProgram tool(userDb());
    ASSERT_NO_FATAL_FAILURE(runLeavingALog(tool));
    tool.stop();
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 1), "mine");
    EXPECT_FALSE(fs::exists(log() + ".replaced"));
}

TEST_F(ReplacedDatabase, ARestoredBackupIsNotWrittenAndStartingAgainOpensIt) {
    for (Restore how : {Restore::renameOver, Restore::copyInPlace}) {
        SCOPED_TRACE(nameOf(how));
        makeBackup();
        ASSERT_TRUE(restoreFromAnotherProcess(how, backup(), userDb()));

        LogCapture log;
        EXPECT_FALSE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::nullopt));
        ASSERT_TRUE(DataStoreConnection::lastFailure());
        EXPECT_EQ(DataStoreConnection::describe(*DataStoreConnection::lastFailure()),
                  "Another program replaced the database file; nothing more is written into it until Lumeno starts "
                  "again.");
        EXPECT_TRUE(log.contains("was replaced by another file while Lumeno ran"));
        // Nor any later write.
        EXPECT_FALSE(ChapterInfo::setBookmarkSectionCollapsed(user(), 1, true));
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(fixture::readFile(userDb()) == backupBytes);

        // Starting again opens the restored file as it was restored, and writes go on into it.
        ASSERT_TRUE(app->reopenUserDatabase());
        EXPECT_FALSE(app->salvageReport());
        EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "from the backup");
        EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 2, 255));
        EXPECT_TRUE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::nullopt));
        quit();
        ASSERT_TRUE(startAgain());
        EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 3, 1));
        fixture::exec(user(), "DELETE FROM bookmarks");
        fs::remove(backup());
    }
}

// A reader in a process of its own, ended after the restore without another write.
enum class End { quit, windowClosed, killed };

struct EndCase {
    Restore how;
    bool changeBefore;  // a bookmark stored just before the restore
    End end;
};

std::string nameOf(const EndCase& c) {
    static const char* const ends[] = {"quit", "window closed", "killed"};
    return std::string(nameOf(c.how)) + (c.changeBefore ? ", a change before" : ", no change before") + ", " +
           ends[static_cast<int>(c.end)];
}

// The child's part: starts on the folder, makes the change, says so on `ready`, waits for
// `go`, then ends as asked (a killed reader waits to be killed).
[[noreturn]] void readerInChild(const EndCase& c, int ready, int go) {
    auto reader = std::make_unique<LumenoSDKAppDelegate>();
    if (!reader->createEditableCopyOfDatabaseIfNeeded() || !reader->initializeDatabase()) ::_exit(2);
    if (c.changeBefore && !ChapterInfo::insertBookmark(reader->dbConnection(), 2, 1, false, 0, std::string("late")))
        ::_exit(3);
    char byte = 'r';
    if (::write(ready, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(4);
    if (c.end == End::killed) for (;;) ::pause();
    if (c.end == End::quit) reader->closeDatabases();
    else reader->finalizeView();  // what the window's close runs
    reader.reset();
    ::_exit(0);
}

TEST_F(ReplacedDatabase, AReaderEndedAfterARestoreLeavesTheBackupUntouched) {
    std::vector<EndCase> cases;
    for (Restore how : {Restore::renameOver, Restore::copyInPlace})
        for (bool changeBefore : {false, true})
            for (End end : {End::quit, End::windowClosed, End::killed}) cases.push_back({how, changeBefore, end});
    for (const EndCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        makeBackup();
        quit();
        ChildWithPipes child([&](int ready, int go) { readerInChild(c, ready, go); });
        ASSERT_GT(child.pid, 0);
        char byte = 0;
        const bool started = child.hear(&byte);
        const bool restored = started && restore(c.how, backup(), userDb());
        if (c.end == End::killed) {
            ::kill(child.pid, SIGKILL);
        } else {
            (void)!child.go();
        }
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ASSERT_TRUE(started) << "the reader did not start";
        ASSERT_TRUE(restored);
        if (c.end != End::killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        expectTheBackupUntouched();
        fixture::exec(user(), "DELETE FROM bookmarks");
        fs::remove(backup());
    }
}

// The reader of a burst of changes, in a process of its own whose user database files go through
// the kill switch: it stores bookmarks 5:1 and 5:2, then arms the switch for the `killAt`-th write,
// sync or truncation from there and stores 5:3 to 5:40, each on its own as the screens do. Unkilled,
// it writes on `out` how many of those events 5:3 took (its commit, its token's, their fold).
[[noreturn]] void burstInChild(long killAt, int out) {
    kill_switch_files::install({"/lumenodyn.db", "/lumenodyn.db-wal"});
    auto reader = std::make_unique<LumenoSDKAppDelegate>();
    if (!reader->createEditableCopyOfDatabaseIfNeeded() || !reader->initializeDatabase()) ::_exit(2);
    auto store = [&](int verse) { return ChapterInfo::insertBookmark(reader->dbConnection(), 5, verse, false, 0, std::string("burst")); };
    if (!store(1) || !store(2)) ::_exit(3);
    kill_switch_files::arm(killAt);
    if (!store(3)) ::_exit(4);
    const long perChange = kill_switch_files::events;
    for (int verse = 4; verse <= 40; ++verse)
        if (!store(verse)) ::_exit(5);
    ::_exit(::write(out, &perChange, sizeof perChange) == sizeof perChange ? 0 : 6);
}

// What follows the kill: a backup put in place (renamed over the file, or copied over it), or
// nothing.
enum class AfterKill { restoredByRename, restoredInPlace, startedAsLeft };

// A reader killed at each moment of a change in a burst (its log then holding a commit, a token,
// or a fold cut short) leaves a log whose owner the next start knows: a backup restored meanwhile
// opens whole with its own rows and nothing of the log, and without a restore the log is taken in.
TEST_F(ReplacedDatabase, AReaderKilledInABurstOfChangesLeavesNoLogThatARestoredBackupTakes) {
    makeBackup(BackupBy::copy);
    quit();
    const std::string before = fixture::readFile(userDb());
    auto burst = [&](long killAt, long* perChange) {
        int out[2];
        if (::pipe(out) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            burstInChild(killAt, out[1]);
        }
        ::close(out[1]);
        const int status = waitForChild(child);
        if (perChange && ::read(out[0], perChange, sizeof *perChange) != sizeof *perChange) *perChange = 0;
        ::close(out[0]);
        return status;
    };
    long perChange = 0;
    const int unkilled = burst(0, &perChange);
    ASSERT_TRUE(WIFEXITED(unkilled) && WEXITSTATUS(unkilled) == 0) << "the burst failed: " << unkilled;
    // A commit and a sync each for the change and its token, a fold's writes, syncs and truncation.
    ASSERT_GE(perChange, 6);

    for (long killAt = 1; killAt <= perChange; ++killAt)
        for (AfterKill then : {AfterKill::restoredByRename, AfterKill::restoredInPlace, AfterKill::startedAsLeft}) {
            SCOPED_TRACE("killed after event " + std::to_string(killAt) + " of " + std::to_string(perChange) +
                         (then == AfterKill::restoredByRename  ? ", a backup renamed over the file"
                          : then == AfterKill::restoredInPlace ? ", a backup copied over the file"
                                                               : ", started as left"));
            for (const char* leftover : {"", "-wal", "-shm", "-wal.of", "-wal.replaced"}) fs::remove(userDb() + leftover);
            {
                std::ofstream(userDb(), std::ios::binary) << before;
            }
            const int status = burst(killAt, nullptr);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed: " << status;

            if (then != AfterKill::startedAsLeft) {
                const Restore how = then == AfterKill::restoredByRename ? Restore::renameOver : Restore::copyInPlace;
                ASSERT_TRUE(restoreFromAnotherProcess(how, backup(), userDb()));
            }
            LogCapture said;
            ASSERT_TRUE(startAgain()) << app->startupFailure().detail;
            EXPECT_EQ(
                fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
            const long long burstRows = fixture::scalar(user(), "SELECT count(*) FROM bookmarks WHERE surah = 5");
            if (then == AfterKill::startedAsLeft) {
                // What was stored before the kill: at least the two changes before the switch was armed.
                EXPECT_GE(burstRows, 2);
                EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 3 + burstRows);
                EXPECT_FALSE(said.contains("is not the file its log was left for"));
                EXPECT_FALSE(fs::exists(log() + ".replaced")) << "the reader's own log was set aside";
            } else {
                EXPECT_EQ(burstRows, 0) << "the log was replayed into the restored file";
                EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 2);
                EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "from the backup");
                EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 2, 255));
            }
            quit();
        }
}

// A backup copied over the file in place while another program (a sqlite3 shell) holds a read
// that keeps the log from being emptied: nothing of the log goes into it, neither through this
// reader nor through the other program's close, which folds the log into the file when it is the
// last connection. The read ends before the quit (a change made then is refused, not shown as
// made), after it, or while the reader starts again on the new file: that start waits for the
// read to end and says why, then opens the restored file whole.
TEST_F(ReplacedDatabase, ABackupRestoredInPlaceWhileAnotherProgramReadsIsNotWritten) {
    enum class ReadEnds { beforeQuit, afterQuit, whileStartingAgain };
    for (ReadEnds c : {ReadEnds::beforeQuit, ReadEnds::afterQuit, ReadEnds::whileStartingAgain}) {
        SCOPED_TRACE(c == ReadEnds::beforeQuit  ? "the read ended before the quit"
                     : c == ReadEnds::afterQuit ? "the read ended after the quit"
                                                : "the read ended while the reader started again");
        makeBackup(BackupBy::copy);
        quit();
        OtherSQLiteProgram shell(userDb(), OtherSQLiteProgram::kRead, OtherSQLiteProgram::Access::readWrite);
        ASSERT_NO_FATAL_FAILURE(startWhileAnotherProgramReads(shell));
        LogCapture said;
        ASSERT_TRUE(restoreFromAnotherProcess(Restore::copyInPlace, backup(), userDb()));
        if (c == ReadEnds::beforeQuit) shell.stop();
        if (c != ReadEnds::afterQuit) {
            EXPECT_FALSE(ChapterInfo::insertBookmark(user(), 3, 2, false, 0, std::nullopt)) << "shown as made";
        }
        RunLoop::main().runUntilIdle();
        if (c == ReadEnds::whileStartingAgain) {
            EXPECT_FALSE(app->reopenUserDatabase()) << "started on a file whose log another program still holds";
            EXPECT_EQ(app->startupFailure().cause, StartupFailure::Cause::StoreBusy);
            EXPECT_EQ(app->startupFailure().file, userDb());
            EXPECT_EQ(app->startupFailure().detail,
                      "it still reads the log of the file that was replaced, which Lumeno set aside")
                << "not the true cause";
            shell.stop();
            ASSERT_TRUE(app->reopenUserDatabase()) << app->startupFailure().detail;
            EXPECT_EQ(
                fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
            EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 2);
        }
        quit();
        shell.stop();
        EXPECT_TRUE(said.contains("was replaced by another file while Lumeno ran"));
        if (c == ReadEnds::whileStartingAgain) expectTheBackupOpened();
        else expectTheBackupUntouched();
        fixture::exec(user(), "DELETE FROM bookmarks");
        fs::remove(backup());
        fs::remove(log() + ".replaced");
    }
}

// Removes the files a run leaves beside the user database: its log, index, note and copies kept aside.
void removeLeftovers(const std::string& documents) {
    for (const fs::directory_entry& entry : fs::directory_iterator(documents))
        if (entry.path().filename().string().starts_with("lumenodyn.db-")) fs::remove(entry.path());
}

// The roads to restore a backup that the README and docs/known-limits.md give, each followed to the
// letter after a quit that a sqlite3 shell's read kept from emptying the log ("Another program still
// reads the user database: its log ... is left beside it"), and the two that lose the restore, which
// the next start says. The backup holds 402 bookmarks; the file the reader left holds them with
// other notes, and one more.
TEST_F(ReplacedDatabase, EachWrittenRestoreRoadKeepsTheBackupOrTheNextStartSaysItWasUndone) {
    enum class Road {
        shellEndedThenCopied,      // the reader closed and no other program reading: cp
        shellEndedThenRenamed,     // the same: mv
        renamedReaderOpensFirst,   // mv while the shell reads; the reader is the next to open the path
        copiedWhileShellReads,     // cp while the shell reads: its end takes the log into the backup
        renamedSqliteOpensFirst,   // mv while the shell reads; another sqlite3 opens the path first
    };
    static const char* const names[] = {"the shell ended, then copied", "the shell ended, then renamed",
                                        "renamed while the shell reads, the reader next",
                                        "copied while the shell reads", "renamed while the shell reads, sqlite3 next"};
    for (Road road : {Road::shellEndedThenCopied, Road::shellEndedThenRenamed, Road::renamedReaderOpensFirst,
                      Road::copiedWhileShellReads, Road::renamedSqliteOpensFirst}) {
        SCOPED_TRACE(names[static_cast<int>(road)]);
        for (int i = 0; i < 402; ++i)
            ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1 + i % 114, 1 + i / 114, false, 0, std::string("backup")));
        ASSERT_TRUE(restoreFromAnotherProcess(Restore::renameOver, userDb(), backup()));
        // Every row's page differs from the backup's, not only those the log will hold.
        fixture::exec(user(), "UPDATE bookmarks SET note = 'changed after the backup'");
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 255, false, 0, std::string("after the backup")));
        quit();
        OtherSQLiteProgram shell(userDb(), OtherSQLiteProgram::kRead, OtherSQLiteProgram::Access::readWrite);
        LogCapture said;
        ASSERT_NO_FATAL_FAILURE(runLeavingALog(shell));
        ASSERT_TRUE(said.contains("Another program still reads the user database: its log"));

        const bool copied = road == Road::shellEndedThenCopied || road == Road::copiedWhileShellReads;
        if (road == Road::shellEndedThenCopied || road == Road::shellEndedThenRenamed) shell.stop();
        ASSERT_TRUE(restoreFromAnotherProcess(copied ? Restore::copyInPlace : Restore::renameOver, backup(), userDb()));
        shell.stop();
        if (road == Road::renamedSqliteOpensFirst) {
            OtherSQLiteProgram sqlite3(userDb(), "SELECT count(*) FROM bookmarks", OtherSQLiteProgram::Access::readWrite);
            ASSERT_TRUE(sqlite3.begin());
        }

        ASSERT_TRUE(startAgain()) << app->startupFailure().detail;
        const bool lost = road == Road::copiedWhileShellReads || road == Road::renamedSqliteOpensFirst;
        EXPECT_EQ(app->earlierLog().foldedIntoNew, lost) << "the next start did not say what became of the restore";
        if (!lost) {
            EXPECT_EQ(
                fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
            EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 402);
            EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 1), "backup");
            EXPECT_EQ(app->earlierLog().setAside.empty(), road != Road::renamedReaderOpensFirst);
        }
        quit();
        fs::remove(userDb());
        removeLeftovers(documents);
        fs::remove(backup());
        ASSERT_TRUE(startAgain());
    }
}

// Runs what another program does while a thread of the reader is held at a step of its writes (a
// capture of the window holds the main thread for a moment while the other threads go on): at
// the first step `at` the main thread reaches, the action runs and the thread goes on after it.
class HeldAtWriteStep {
public:
    using Step = LumenoSDKAppDelegate::WriteStep;
    HeldAtWriteStep(Step at, std::function<void()> action) : at_(at), action_(std::move(action)) {
        LumenoSDKAppDelegate::setWriteStepHookForTesting([this, main = std::this_thread::get_id()](Step step, sqlite3*) {
            if (step != at_ || std::this_thread::get_id() != main || reached.exchange(true)) return;
            action_();
        });
    }
    ~HeldAtWriteStep() { LumenoSDKAppDelegate::setWriteStepHookForTesting(nullptr); }
    HeldAtWriteStep(const HeldAtWriteStep&) = delete;
    HeldAtWriteStep& operator=(const HeldAtWriteStep&) = delete;

    std::atomic<bool> reached{false};

private:
    Step at_;
    std::function<void()> action_;
};

// A backup copied over the file in place while a sqlite3 shell's read keeps the reader's log,
// with the main thread held at each step of its next change or of its quit; meanwhile a worker
// stores a bookmark through the audio installer's connection, or nothing. No write of either
// thread goes into the backup, the reader says it was replaced, and once the shell has ended
// (its close folds whatever the log holds into the file) the backup is as it was restored.
TEST_F(ReplacedDatabase, ABackupCopiedInPlaceWhileTheMainThreadIsHeldAtAnyStepIsNeverWritten) {
    using Step = LumenoSDKAppDelegate::WriteStep;
    static const char* const names[] = {"the commit checked", "committed", "its token written",
                                        "the checkpoint begun", "the checkpoint done", "the quit closing"};
    for (Step step : {Step::commitChecked, Step::committed, Step::stamped, Step::checkpointBegins, Step::checkpointed,
                      Step::closing})
        for (bool workerWrites : {false, true}) {
            SCOPED_TRACE(std::string("held at ") + names[static_cast<int>(step)] +
                         (workerWrites ? ", a worker writing meanwhile" : ""));
            makeBackup(BackupBy::copy);
            quit();
            OtherSQLiteProgram shell(userDb(), OtherSQLiteProgram::kRead, OtherSQLiteProgram::Access::readWrite);
            ASSERT_NO_FATAL_FAILURE(startWhileAnotherProgramReads(shell));
            LogCapture said;
            bool restored = false;
            std::thread worker;
            {
                HeldAtWriteStep held(step, [&] {
                    restored = restoreFromAnotherProcess(Restore::copyInPlace, backup(), userDb());
                    // Not waited for: it may need the lock the held thread has.
                    if (workerWrites)
                        worker = std::thread([db = app->dbConnectionAudioDownload()] {
                            (void)ChapterInfo::insertBookmark(db, 4, 1, false, 0, std::string("worker"));
                        });
                });
                (void)ChapterInfo::insertBookmark(user(), 3, 2, false, 0, std::string("next"));
                if (worker.joinable()) worker.join();
                RunLoop::main().advance(1000);
                RunLoop::main().runUntilIdle();
                (void)ChapterInfo::insertBookmark(user(), 3, 3, false, 0, std::string("later"));
                quit();
                if (worker.joinable()) worker.join();
                ASSERT_TRUE(held.reached) << "the step was not reached";
            }
            ASSERT_TRUE(restored);
            EXPECT_TRUE(said.contains("was replaced by another file while Lumeno ran")) << "the restore was not noticed";
            shell.stop();
            expectTheBackupUntouched();
            EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 4, 1));
            fixture::exec(user(), "DELETE FROM bookmarks");
            quit();
            removeLeftovers(documents);
            fs::remove(backup());
            ASSERT_TRUE(startAgain());
        }
}

// Another reader of the folder stores a change after this reader's: its quit looks at the file
// again and does not take it for a replaced one, nor set the shared log aside.
TEST_F(ReplacedDatabase, AQuitAfterAnotherReadersWriteDoesNotTakeTheFileForAReplacedOne) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::string("mine")));
    storeAsAnotherReader(userDb(), 4, 1);
    LogCapture said;
    quit();
    EXPECT_FALSE(said.contains("was replaced by another file"));
    EXPECT_FALSE(fs::exists(log() + ".replaced"));
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 1), "mine");
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 4, 1), "theirs");
}

// The note left beside a log names that log only: once another program's close has folded it
// into the file, a later log of another SQLite program (a sqlite3 shell still open) is its own
// and is taken in as usual.
TEST_F(ReplacedDatabase, ANoteLeftForAFoldedLogDoesNotClaimAnotherProgramsLog) {
    quit();
    OtherSQLiteProgram tool(userDb());
    ASSERT_NO_FATAL_FAILURE(runLeavingALog(tool));
    ASSERT_TRUE(fs::exists(log() + ".of"));
    tool.stop();
    {
        OtherSQLiteProgram folding(userDb(), "SELECT count(*) FROM bookmarks", OtherSQLiteProgram::Access::readWrite);
        ASSERT_TRUE(folding.begin());
    }
    ASSERT_FALSE(fs::exists(log()) && fs::file_size(log()) > 0) << "the other program's close did not fold the log";
    OtherSQLiteProgram shell(userDb(),
                       "INSERT INTO bookmarks (surah, verse, is_audio, note, bkgroup) VALUES (4, 1, 0, 'theirs', 0)",
                       OtherSQLiteProgram::Access::readWrite);
    ASSERT_TRUE(shell.begin());
    ASSERT_TRUE(fs::exists(log()) && fs::file_size(log()) > 0);

    LogCapture said;
    ASSERT_TRUE(startAgain());
    EXPECT_FALSE(said.contains("is not the file its log was left for"));
    EXPECT_FALSE(fs::exists(log() + ".replaced"));
    EXPECT_FALSE(fs::exists(log() + ".of"));
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 1), "mine");
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 4, 1), "theirs");
    quit();
    shell.stop();
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 4, 1), "theirs");
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
}

// Puts a socket file at `path`, as a program listening there would. Its folder is named through
// a descriptor of it, as a socket's address holds only a short path.
bool makeSocketFile(const fs::path& path) {
    const int folder = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const std::string name = "/proc/self/fd/" + std::to_string(folder) + "/" + path.filename().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool bound = false;
    if (name.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
    }
    ::close(folder);
    return bound;
}

// A note that cannot be read (one of an older version, garbage, a huge file, a folder, a link to
// /dev/zero, a FIFO no one writes to, a socket) says so, naming itself, and the start goes on
// without waiting on it: the log beside it, whose file cannot be told, is kept aside rather than
// folded in, and the note goes. The start runs in a process of its own under a memory limit.
TEST_F(ReplacedDatabase, ANoteThatCannotBeReadIsNamedAndItsLogKeptAside) {
    enum class Note { olderVersion, garbage, huge, folder, linkToZeros, fifo, socket };
    static const char* const names[] = {"an older version", "garbage", "huge",  "a folder",
                                        "a link to /dev/zero", "a FIFO",  "a socket"};
    for (Note c : {Note::olderVersion, Note::garbage, Note::huge, Note::folder, Note::linkToZeros, Note::fifo,
                   Note::socket}) {
        SCOPED_TRACE(names[static_cast<int>(c)]);
        quit();
        OtherSQLiteProgram tool(userDb());
        ASSERT_NO_FATAL_FAILURE(runLeavingALog(tool));
        tool.stop();
        const std::string note = log() + ".of";
        ASSERT_TRUE(fs::exists(note));
        fs::remove(note);
        switch (c) {
        case Note::olderVersion: std::ofstream(note) << "0123456789abcdef\n"; break;
        case Note::garbage: std::ofstream(note) << "\x7f\x01garbage\n"; break;
        case Note::huge:
            std::ofstream{note};
            fs::resize_file(note, 4ull << 30);
            break;
        case Note::folder: fs::create_directory(note); break;
        case Note::linkToZeros: fs::create_symlink("/dev/zero", note); break;
        case Note::fifo: ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0); break;
        case Note::socket: ASSERT_TRUE(makeSocketFile(note)); break;
        }
        const pid_t child = ::fork();
        if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
            // 512 MB more than the process maps now: far less than the note.
            unsigned long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            const rlim_t room = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (512ul << 20);
            rlimit now{};
            if (pages > 0 && ::getrlimit(RLIMIT_AS, &now) == 0 && now.rlim_cur > room) {
                const rlimit limit{room, now.rlim_max};
                ::setrlimit(RLIMIT_AS, &limit);
            }
#endif
            LogCapture said;
            const bool started = startAgain();
            quit();
            ::_exit(!started ? 1 : !said.contains("The note " + note + " beside the user database's log cannot be read") ? 2 : 0);
        }
        // A start that waits on the note never ends: this process's own start would not either.
        const int status = waitForChild(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the start " << (WIFEXITED(status) ? "ended with " + std::to_string(WEXITSTATUS(status)) : "was killed");
        EXPECT_FALSE(fs::exists(fs::symlink_status(note)));
        EXPECT_TRUE(fs::exists(log() + ".replaced"));
        ASSERT_TRUE(startAgain());
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
                  1);
        EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 3, 1));
        fs::remove(log() + ".replaced");
        fs::remove_all(note);
    }
}

// A folder holding a file where the note beside the log goes (made by hand or by another
// program), found at a start or made while the reader runs: the folder is renamed beside it with
// what it holds, the log says where, and the start and the changes go on.
TEST_F(ReplacedDatabase, AFolderInTheNotesPlaceIsSetAsideWithWhatItHolds) {
    for (bool atAStart : {true, false}) {
        SCOPED_TRACE(atAStart ? "found at a start" : "made while the reader runs");
        const std::string note = log() + ".of";
        const std::string aside = note + ".folder";
        auto makeFolder = [&] {
            ASSERT_TRUE(fs::create_directory(note));
            std::ofstream(note + "/kept.txt") << "what the folder holds";
        };
        quit();
        LogCapture said;
        if (atAStart) {
            ASSERT_NO_FATAL_FAILURE(makeFolder());
        }
        ASSERT_TRUE(startAgain()) << app->startupFailure().detail;
        if (!atAStart) {
            ASSERT_NO_FATAL_FAILURE(makeFolder());
        }
        EXPECT_TRUE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::string("mine")));
        EXPECT_FALSE(fs::is_directory(note)) << "the folder is still in the note's place";
        EXPECT_EQ(fixture::readFile(aside + "/kept.txt"), "what the folder holds");
        EXPECT_TRUE(said.contains("it is kept, with what it holds, as " + aside)) << "where it went is not said";
        quit();
        ASSERT_TRUE(startAgain());
        EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 1), "mine");
        fixture::exec(user(), "DELETE FROM bookmarks");
        fs::remove_all(aside);
    }
}

// A log left for another file, at a start on a full disk: setting it aside needs room it does
// not find, so the start stops before the file is opened and says why; the restored file is
// untouched, and the next start with room sets the log aside.
TEST_F(ReplacedDatabase, ALogThatCannotBeSetAsideStopsTheStartBeforeTheFileIsOpened) {
    makeBackup();
    quit();
    OtherSQLiteProgram tool(userDb());
    ASSERT_NO_FATAL_FAILURE(runLeavingALog(tool));
    tool.stop();
    ASSERT_TRUE(restoreFromAnotherProcess(Restore::copyInPlace, backup(), userDb()));
    {
        // No room for a new byte; writes over what the files hold go through.
        FullDisk full(documents, 0);
        EXPECT_FALSE(startAgain());
        EXPECT_EQ(app->startupFailure().cause, StartupFailure::Cause::DiskFull);
        EXPECT_NE(app->startupFailure().detail.find("could not be set aside"), std::string::npos)
            << app->startupFailure().detail;
        app.reset();
    }
    EXPECT_TRUE(fixture::readFile(userDb()) == backupBytes) << "the restored file was written";
    expectTheBackupOpened();
    EXPECT_TRUE(fs::exists(log() + ".replaced"));
}

// A backup copied in place while a sqlite3 shell's read keeps the reader's log full, on a disk
// with no room to keep a copy of that log: the log is emptied where it is all the same, so the
// shell's close folds nothing into the restored file, and the reader says the log was not kept.
TEST_F(ReplacedDatabase, ALogThatFindsNoRoomForItsCopyIsStillEmptiedAndSaidNotKept) {
    makeBackup(BackupBy::copy);
    quit();
    OtherSQLiteProgram shell(userDb(), OtherSQLiteProgram::kRead, OtherSQLiteProgram::Access::readWrite);
    ASSERT_NO_FATAL_FAILURE(startWhileAnotherProgramReads(shell));
    ASSERT_TRUE(restoreFromAnotherProcess(Restore::copyInPlace, backup(), userDb()));
    {
        // No write at all: the room the emptied log leaves would otherwise take its copy.
        FullDisk full(documents);
        EXPECT_FALSE(ChapterInfo::insertBookmark(user(), 3, 2, false, 0, std::nullopt)) << "shown as made";
        RunLoop::main().runUntilIdle();
    }
    EXPECT_NE(app->replacedLog().notKept.find("No space left on device"), std::string::npos)
        << "not said: '" << app->replacedLog().notKept << "'";
    EXPECT_FALSE(app->replacedLog().leftInPlace);
    EXPECT_FALSE(fs::exists(log() + ".replaced"));
    quit();
    // Its close folds whatever the log still holds into the file at the path.
    shell.stop();
    expectTheBackupUntouched();
}

// The child's part: starts on the folder, says so on `ready` and waits on `go` (another program's
// read begins meanwhile); stores a bookmark, which that read keeps in the log, says so and waits
// again (a backup is copied over the file meanwhile); then arms the kill switch for the `killAt`-th
// truncation or flush of the log or a copy of it and stores another bookmark: the reader finds the
// file replaced and sets its log aside. Unkilled, it writes on `ready` how many such calls it took.
[[noreturn]] void setLogAsideInChild(long killAt, int ready, int go) {
    auto reader = std::make_unique<LumenoSDKAppDelegate>();
    if (!reader->createEditableCopyOfDatabaseIfNeeded() || !reader->initializeDatabase()) ::_exit(2);
    char byte = 'r';
    if (::write(ready, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(3);
    if (!ChapterInfo::insertBookmark(reader->dbConnection(), 3, 1, false, 0, std::string("mine"))) ::_exit(4);
    if (::write(ready, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(5);
    kill_switch_calls::arm({"/lumenodyn.db-wal"}, killAt);
    if (ChapterInfo::insertBookmark(reader->dbConnection(), 3, 2, false, 0, std::nullopt)) ::_exit(6);
    const long calls = kill_switch_calls::counted();
    ::_exit(::write(ready, &calls, sizeof calls) == sizeof calls ? 0 : 7);
}

// The same restore, with the reader killed right after each step of setting its log aside (each
// truncation or flush of the log and of its copy), then without a kill: the shell's close never
// folds the old log into the restored file, and the next start opens the backup as it was.
TEST_F(ReplacedDatabase, AReaderKilledAtEachStepOfSettingItsLogAsideLeavesNothingToFoldIn) {
    makeBackup(BackupBy::copy);
    quit();
    const std::string before = fixture::readFile(userDb());
    // Far more calls than setting the log aside takes: a run that never ends unkilled fails.
    constexpr long kCallsAtMost = 20;
    for (long killAt = 1;; ++killAt) {
        ASSERT_LE(killAt, kCallsAtMost) << "setting the log aside never ended";
        SCOPED_TRACE("killed after call " + std::to_string(killAt));
        removeLeftovers(documents);
        {
            std::ofstream(userDb(), std::ios::binary | std::ios::trunc) << before;
        }
        OtherSQLiteProgram shell(userDb(), OtherSQLiteProgram::kRead, OtherSQLiteProgram::Access::readWrite);
        ChildWithPipes child([&](int ready, int go) { setLogAsideInChild(killAt, ready, go); });
        ASSERT_GT(child.pid, 0);
        char byte = 0;
        const bool started = child.hear(&byte) && shell.begin() && child.go();
        const bool stored = started && child.hear(&byte);
        const bool logFull = stored && fs::file_size(log()) > 0;
        const bool restored =
            stored && restoreFromAnotherProcess(Restore::copyInPlace, backup(), userDb()) && child.go();
        const int status = waitForChild(child.pid);
        long calls = 0;
        const bool unkilled = WIFEXITED(status) && WEXITSTATUS(status) == 0 && child.hear(&calls);
        ASSERT_TRUE(started && stored) << "the reader did not store its bookmark: " << status;
        ASSERT_TRUE(logFull) << "the shell's read did not keep the log";
        ASSERT_TRUE(restored);
        ASSERT_TRUE(unkilled || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << "ended with " << status;

        shell.stop();
        expectTheBackupUntouched();
        quit();
        if (unkilled) {
            // Emptying the log and flushing its copy at least, each of them killed after once.
            EXPECT_GE(calls, 2);
            EXPECT_EQ(killAt, calls + 1);
            break;
        }
    }
}

// A bookmark stored while Documents has no free file entries left, so that the note naming the
// file its log belongs to cannot be made, while a backup tool's read keeps the log from being
// emptied: the change is refused as on a full disk, rather than committed into a log with no
// owner known. The reader then quits (the tool still reading) or is killed; a backup renamed
// over the file before the next start opens whole, with its own rows.
TEST_F(ReplacedDatabase, AChangeWhoseLogCannotBeNotedIsRefusedAsOnAFullDisk) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the reader killed" : "the reader quit while the tool read");
        makeBackup();
        quit();
        OtherSQLiteProgram tool(userDb());
        if (killed) {
            ChildWithPipes child([&](int ready, int go) {
                auto reader = std::make_unique<LumenoSDKAppDelegate>();
                if (!reader->createEditableCopyOfDatabaseIfNeeded() || !reader->initializeDatabase()) ::_exit(2);
                char byte = 'r';
                if (::write(ready, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(3);
                NoFreeFileEntries full(documents);
                byte = ChapterInfo::insertBookmark(reader->dbConnection(), 3, 1, false, 0, std::string("mine")) ? 's'
                                                                                                                : 'n';
                if (::write(ready, &byte, 1) != 1) ::_exit(4);
                for (;;) ::pause();
            });
            ASSERT_GT(child.pid, 0);
            char byte = 0;
            const bool answered = child.hear(&byte) && tool.begin() && child.go() && child.hear(&byte);
            ::kill(child.pid, SIGKILL);
            waitForChild(child.pid);
            ASSERT_TRUE(answered) << "the reader did not try the change";
            EXPECT_EQ(byte, 'n') << "stored into a log whose owner is not noted";
        } else {
            ASSERT_TRUE(startAgain());
            ASSERT_TRUE(tool.begin());
            LogCapture said;
            {
                NoFreeFileEntries full(documents);
                EXPECT_FALSE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::string("mine")))
                    << "stored into a log whose owner is not noted";
                ASSERT_TRUE(DataStoreConnection::lastFailure());
                EXPECT_EQ(DataStoreConnection::describe(*DataStoreConnection::lastFailure()),
                          "The disk is full. Free some space and try again.");
                quit();
            }
            EXPECT_TRUE(said.contains("the owner of the user database's log could not be noted"));
        }
        ASSERT_TRUE(restoreFromAnotherProcess(Restore::renameOver, backup(), userDb()));
        tool.stop();
        LogCapture said;
        expectTheBackupOpened();
        EXPECT_FALSE(said.contains("invalid page number"));
        fixture::exec(user(), "DELETE FROM bookmarks");
        quit();
        removeLeftovers(documents);
        fs::remove(backup());
        ASSERT_TRUE(startAgain());
    }
}

}  // namespace
