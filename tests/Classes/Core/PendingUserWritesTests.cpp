// Changes made while another program holds the user database: kept in a journal beside it
// across a quit, and stored and reported at the next start.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/PendingUserWrites.h"
#include "Classes/Core/UserChange.h"
#include "tests/Classes/Core/DataStoreFixture.h"
#include "tests/support/HeldDatabase.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

using fixture::readFile;

class WaitingChanges : public StoreTest {
protected:
    void SetUp() override {
        RunLoop::main().useVirtualClock();
        RunLoop::main().resetForTesting();
        StoreTest::SetUp();
    }
    void TearDown() override {
        StoreTest::TearDown();
        RunLoop::main().resetForTesting();
    }
    std::string userDb() const { return documents + "/lumenodyn.db"; }
    std::string journal() const { return documents + "/lumenodyn.db.waiting"; }
    // The quit of a run: the connections close.
    void quit() {
        app->closeDatabases();
        app.reset();
    }
    bool startAgain() {
        app = std::make_unique<LumenoSDKAppDelegate>();
        return app->createEditableCopyOfDatabaseIfNeeded() && app->initializeDatabase();
    }
    // The changes of a reading: a bookmark tapped, a note saved on it, another bookmark removed.
    static std::vector<UserChange> someChanges() {
        return {UserChange::addBookmark(2, 255, 3, ""), UserChange::setNote(2, 255, "Ayat al-Kursi\nread at night"),
                UserChange::removeBookmark(1, 1)};
    }
    std::vector<bool> settled;
    PendingUserWrites::Outcome run(const UserChange& change) {
        return PendingUserWrites::shared().run(change, [this](bool stored) { settled.push_back(stored); });
    }
};

TEST_F(WaitingChanges, AQuitWhileAnotherProgramHoldsTheDatabaseKeepsTheChangesForTheNextStart) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 1, false, 0, std::nullopt));
    auto other = std::make_unique<HeldDatabase>(userDb());
    ASSERT_TRUE(other->holding());
    for (const UserChange& change : someChanges()) EXPECT_EQ(run(change), PendingUserWrites::Outcome::waiting);
    // Kept on disk as soon as they wait, not only at the quit.
    EXPECT_TRUE(fs::exists(journal()));
    LogCapture log;
    quit();
    EXPECT_TRUE(log.contains("3 changes waiting for the user database are kept in " + journal()));
    EXPECT_TRUE(settled.empty());
    const std::string kept = readFile(journal());
    std::string error;
    ASSERT_EQ(UserChangeJournal::parse(kept, &error), std::optional(someChanges())) << error;

    // A start while the other program still holds the file stores nothing and keeps the journal.
    EXPECT_FALSE(startAgain());
    EXPECT_EQ(app->startupFailure().cause, StartupFailure::Cause::StoreBusy);
    EXPECT_EQ(readFile(journal()), kept);
    app.reset();

    other.reset();
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(app->keptChanges().stored, 3);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 2, 255));
    EXPECT_EQ(fixture::scalar(user(), "SELECT bkgroup FROM bookmarks WHERE surah = 2 AND verse = 255"), 3);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 2, 255), "Ayat al-Kursi\nread at night");
    EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 1, 1));
    // Stored once: the start after says nothing.
    quit();
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(app->keptChanges().stored, 0);
}

TEST_F(WaitingChanges, ALockThatGoesBeforeTheQuitLetsTheQuitStoreTheChanges) {
    auto other = std::make_unique<HeldDatabase>(userDb());
    ASSERT_TRUE(other->holding());
    for (const UserChange& change : someChanges()) ASSERT_EQ(run(change), PendingUserWrites::Outcome::waiting);
    // Gone before the retry came round.
    other.reset();
    quit();
    EXPECT_FALSE(fs::exists(journal()));
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(app->keptChanges().stored, 0);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 2, 255), "Ayat al-Kursi\nread at night");
}

TEST_F(WaitingChanges, AChangeStoredOnTheRetryLeavesTheJournal) {
    auto other = std::make_unique<HeldDatabase>(userDb());
    ASSERT_TRUE(other->holding());
    ASSERT_EQ(run(UserChange::addBookmark(2, 255, 0, "")), PendingUserWrites::Outcome::waiting);
    ASSERT_TRUE(fs::exists(journal()));
    other.reset();
    RunLoop::main().advance(PendingUserWrites::kRetrySeconds * 1000 + 1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(settled, std::vector<bool>{true});
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(WaitingChanges, AJournalThatCannotBeReadIsSetAsideAndTheStartGoesOn) {
    quit();
    std::ofstream(journal(), std::ios::binary) << "lumeno waiting changes 1\nadd 115 1 0 -\n";
    LogCapture log;
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(app->keptChanges().stored, 0);
    EXPECT_EQ(app->keptChanges().unreadableJournal, journal() + ".unreadable");
    EXPECT_EQ(app->keptChanges().unreadableReason, "line 2: no such verse");
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(readFile(journal() + ".unreadable"), "lumeno waiting changes 1\nadd 115 1 0 -\n");
    EXPECT_TRUE(log.contains("cannot be read"));
}

TEST(UserChangeJournal, WritesAndReadsEveryKindOfChangeAndRefusesWhatIsNotOne) {
    const std::vector<UserChange> changes = {UserChange::addBookmark(114, 6, 4, "one \"line\"\nand é"),
                                             UserChange::addBookmark(1, 7, 0, ""), UserChange::setNote(2, 286, ""),
                                             UserChange::removeBookmark(9, 129)};
    std::string error;
    EXPECT_EQ(UserChangeJournal::parse(UserChangeJournal::encode(changes), &error), std::optional(changes)) << error;
    EXPECT_EQ(UserChangeJournal::parse(UserChangeJournal::encode({}), &error), std::optional(std::vector<UserChange>{}));

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "not a file of waiting changes"},
        {"lumeno waiting changes 2\n", "not a file of waiting changes"},
        {"lumeno waiting changes 1\nremove 2 255", "the last line is cut short"},
        {"lumeno waiting changes 1\nmove 2 255\n", "line 2: unknown change"},
        {"lumeno waiting changes 1\nremove 2 255 0\n", "line 2: wrong number of fields"},
        {"lumeno waiting changes 1\nremove  2 255\n", "line 2: wrong number of fields"},
        {"lumeno waiting changes 1\nremove 0 1\n", "line 2: no such verse"},
        {"lumeno waiting changes 1\nremove 1 8\n", "line 2: no such verse"},
        {"lumeno waiting changes 1\nremove 2 -1\n", "line 2: no such verse"},
        {"lumeno waiting changes 1\nremove 2 99999999999\n", "line 2: no such verse"},
        {"lumeno waiting changes 1\nadd 2 1 5 -\n", "line 2: no such bookmark group"},
        {"lumeno waiting changes 1\nnote 2 1 @@@\n", "line 2: unreadable note"},
        {"lumeno waiting changes 1\nnote 2 1 /w==\n", "line 2: unreadable note"},  // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(UserChangeJournal::parse(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
