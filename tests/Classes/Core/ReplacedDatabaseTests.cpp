// A backup restored over the user database while the reader runs, by renaming a copy over the
// file (as file managers and backup tools do) or by copying it over the file in place (cp,
// cat >): the reader writes nothing into the new file, and no log of its own is left that a
// later start would replay into it, however the reader ends.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "tests/Classes/Core/DataStoreFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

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

class ReplacedDatabase : public ClockedStoreTest {
protected:
    std::string backup() const { return documents + "/backup.db"; }
    std::string log() const { return userDb() + "-wal"; }

    // A backup of two bookmarks, then a third one after it: the file differs from the backup.
    void makeBackup() {
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 1, false, 0, std::string("from the backup")));
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 2, false, 2, std::nullopt));
        fixture::exec(user(), "VACUUM INTO '" + backup() + "'");
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 255, false, 0, std::string("after the backup")));
        backupBytes = fixture::readFile(backup());
        ASSERT_FALSE(backupBytes.empty());
    }

    // The file at the path is the backup, byte for byte, with no log beside it that holds
    // anything, and the next start finds it whole with the backup's bookmarks.
    void expectTheBackupUntouched() {
        EXPECT_TRUE(fixture::readFile(userDb()) == backupBytes) << "the restored file was written";
        EXPECT_TRUE(!fs::exists(log()) || fs::file_size(log()) == 0) << "a log lies beside the restored file";
        ASSERT_TRUE(startAgain());
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
                  1);
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 2);
        EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "from the backup");
        EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 2, 255));
    }

    std::string backupBytes;
};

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
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        if (child == 0) readerInChild(c, ready[1], go[0]);
        ::close(ready[1]);
        ::close(go[0]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        const bool restored = started && restore(c.how, backup(), userDb());
        if (c.end == End::killed) {
            ::kill(child, SIGKILL);
        } else {
            (void)!::write(go[1], &byte, 1);
        }
        ::close(ready[0]);
        ::close(go[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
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

}  // namespace
