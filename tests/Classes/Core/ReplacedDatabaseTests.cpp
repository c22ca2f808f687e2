// A backup restored over the user database while the reader runs (a copy renamed over the
// file, as file managers and backup tools do): the reader writes nothing into the new file.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "tests/Classes/Core/DataStoreFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ReplacedDatabase : public ClockedStoreTest {
protected:
    // How another program (or the next start after a kill) finds the file at the path.
    static void expectWholeWithBookmarks(const std::string& path, long long bookmarks) {
        SQLiteConnection other = fixture::open(path);
        sqlite3_stmt* raw = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other.get(), "PRAGMA integrity_check", -1, &raw, nullptr), SQLITE_OK);
        SQLiteStatement check(raw);
        ASSERT_EQ(sqlite3_step(raw), SQLITE_ROW);
        EXPECT_EQ(columnString(raw, 0), "ok");
        EXPECT_EQ(fixture::scalar(other.get(), "SELECT count(*) FROM bookmarks"), bookmarks);
    }
};

TEST_F(ReplacedDatabase, ABackupRenamedOverTheDatabaseIsNotWrittenAndOpensWhole) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 1, false, 0, std::string("from the backup")));
    const std::string backup = documents + "/backup.db";
    fixture::exec(user(), "VACUUM INTO '" + backup + "'");
    // Made after the backup: it sits in the old file's log.
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 1, false, 0, std::nullopt));
    std::filesystem::rename(backup, userDb());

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
    expectWholeWithBookmarks(userDb(), 1);

    // Starting again opens the restored file as it was restored.
    ASSERT_TRUE(app->reopenUserDatabase());
    EXPECT_FALSE(app->salvageReport());
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "from the backup");
    EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 2, 1));
    // Writing goes on, into the new file.
    EXPECT_TRUE(ChapterInfo::insertBookmark(user(), 3, 1, false, 0, std::nullopt));
    quit();
    ASSERT_TRUE(startAgain());
    EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 3, 1));
}

}  // namespace
