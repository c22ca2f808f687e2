// Changes made while another program holds the user database: kept in a journal beside it
// across a quit, and stored and reported at the next start.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/PendingUserWrites.h"
#include "Classes/Core/UserChange.h"
#include "tests/Classes/Core/DataStoreFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/HeldJournalLock.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

using fixture::readFile;

class WaitingChanges : public ClockedStoreTest {
protected:
    std::string journal() const { return documents + "/lumenodyn.db.waiting"; }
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

// Another program changed the database while the changes waited (a backup restored, another
// reader): each line goes in on its own, and one that no longer applies is left out and named.
TEST_F(WaitingChanges, EachJournalLineIsStoredOnItsOwnAndOneThatNoLongerAppliesIsLeftOut) {
    sqlite3* db = user();
    ASSERT_TRUE(ChapterInfo::insertBookmark(db, 1, 2, false, 2, std::string("kept note")));
    ASSERT_TRUE(ChapterInfo::insertBookmark(db, 1, 3, false, 1, std::string("")));
    ASSERT_TRUE(ChapterInfo::insertBookmark(db, 1, 4, false, 0, std::string("")));
    struct Line {
        UserChange change;
        bool storedOrLeftOut;   // false: left out
        int bookmarks;          // text bookmarks the verse has afterwards
        int group;              // its group (when it has one)
        const char* note;       // its note
    };
    const Line lines[] = {
        // The note's bookmark was removed meanwhile.
        {UserChange::setNote(2, 255, "Ayat al-Kursi"), false, 0, 0, ""},
        // An add onto a bookmark the verse gained meanwhile keeps that bookmark.
        {UserChange::addBookmark(1, 2, 0, ""), true, 1, 2, "kept note"},
        {UserChange::addBookmark(1, 2, 4, "mine"), true, 1, 2, "kept note"},
        // ... and fills in a note only where it has none.
        {UserChange::addBookmark(1, 3, 4, "read at dawn"), true, 1, 1, "read at dawn"},
        {UserChange::addBookmark(3, 1, 4, "new"), true, 1, 4, "new"},
        {UserChange::removeBookmark(1, 4), true, 0, 0, ""},
        // Already gone: nothing to do, nothing wrong.
        {UserChange::removeBookmark(1, 5), true, 0, 0, ""},
    };
    std::vector<UserChange> changes;
    for (const Line& line : lines) changes.push_back(line.change);
    quit();
    std::ofstream(journal(), std::ios::binary) << UserChangeJournal::encode(changes);

    ASSERT_TRUE(startAgain());
    EXPECT_EQ(app->keptChanges().stored, 6);
    EXPECT_EQ(app->keptChanges().leftOut, std::vector<UserChange>{lines[0].change});
    EXPECT_EQ(app->keptChanges().stillWaiting, 0);
    EXPECT_FALSE(fs::exists(journal()));
    for (const Line& line : lines) {
        const UserChange& c = line.change;
        SCOPED_TRACE(std::to_string(c.surah) + ":" + std::to_string(c.verse));
        const std::string where = " FROM bookmarks WHERE is_audio = 0 AND surah = " + std::to_string(c.surah) +
                                  " AND verse = " + std::to_string(c.verse);
        EXPECT_EQ(fixture::scalar(user(), ("SELECT count(*)" + where).c_str()), line.bookmarks);
        if (line.bookmarks == 0) continue;
        EXPECT_EQ(fixture::scalar(user(), ("SELECT bkgroup" + where).c_str()), line.group);
        EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), c.surah, c.verse), line.note);
    }
}

// Two readers on one data folder: each merges into the journal and takes out only its own lines.
TEST_F(WaitingChanges, AReaderKeepsTheOtherReadersLinesInTheSharedJournal) {
    auto other = std::make_unique<HeldDatabase>(userDb());
    ASSERT_TRUE(other->holding());
    const UserChange theirs = UserChange::addBookmark(3, 1, 1, "theirs");
    const UserChange alsoTheirs = UserChange::removeBookmark(4, 1);
    ASSERT_TRUE(PendingUserWrites::addToJournal({theirs}));
    ASSERT_EQ(run(UserChange::addBookmark(2, 255, 0, "mine")), PendingUserWrites::Outcome::waiting);
    ASSERT_TRUE(PendingUserWrites::addToJournal({alsoTheirs}));
    std::string error;
    EXPECT_EQ(UserChangeJournal::parse(readFile(journal()), &error),
              std::optional(std::vector<UserChange>{theirs, UserChange::addBookmark(2, 255, 0, "mine"), alsoTheirs}));

    other.reset();
    RunLoop::main().advance(PendingUserWrites::kRetrySeconds * 1000 + 1);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(settled, std::vector<bool>{true});
    EXPECT_EQ(UserChangeJournal::parse(readFile(journal()), &error),
              std::optional(std::vector<UserChange>{theirs, alsoTheirs}));

    // The next start stores the other reader's changes.
    quit();
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(app->keptChanges().stored, 2);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 1), "theirs");
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 2, 255), "mine");
}

// Equal changes made twice are two lines: taking one out leaves the other, and the order stays.
TEST_F(WaitingChanges, TakingChangesOutOfTheJournalLeavesExactlyTheOtherLinesInOrder) {
    const UserChange a = UserChange::addBookmark(2, 255, 0, ""), b = UserChange::removeBookmark(2, 255),
                     c = UserChange::setNote(1, 1, "x"), d = UserChange::addBookmark(3, 1, 1, "theirs");
    ASSERT_TRUE(PendingUserWrites::addToJournal({a, b, d, a, c, b, a, d}));
    EXPECT_TRUE(PendingUserWrites::removeFromJournal({b, a, a, c, UserChange::removeBookmark(4, 1)}));
    std::string error;
    EXPECT_EQ(UserChangeJournal::parse(readFile(journal()), &error), std::optional(std::vector<UserChange>{d, b, a, d}));
    EXPECT_TRUE(PendingUserWrites::removeFromJournal({d, b, a, d}));
    EXPECT_FALSE(fs::exists(journal()));
}

// The start waits, with nothing written, as it does for the database's own lock.
TEST_F(WaitingChanges, AStartWaitsWhileAnotherProgramHoldsTheJournalsLock) {
    quit();
    ASSERT_TRUE(PendingUserWrites::addToJournal(someChanges()));
    const std::string kept = readFile(journal());
    {
        HeldJournalLock held(PendingUserWrites::journalLockPath());
        ASSERT_TRUE(held.holding());
        EXPECT_FALSE(startAgain());
        EXPECT_EQ(app->startupFailure().cause, StartupFailure::Cause::StoreBusy);
        EXPECT_EQ(app->startupFailure().file, PendingUserWrites::journalLockPath());
        EXPECT_EQ(readFile(journal()), kept);
        app.reset();
    }
    ASSERT_TRUE(startAgain());
    EXPECT_EQ(app->keptChanges().stored, 3);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 2, 255), "Ayat al-Kursi\nread at night");
}

// The database and the journal's lock both held: the change waits in memory, and says so,
// until the journal can take it.
TEST_F(WaitingChanges, AChangeThatCannotHaveTheJournalsLockIsKeptInMemoryAndSaidSo) {
    auto other = std::make_unique<HeldDatabase>(userDb());
    ASSERT_TRUE(other->holding());
    auto held = std::make_unique<HeldJournalLock>(PendingUserWrites::journalLockPath());
    ASSERT_TRUE(held->holding());
    EXPECT_EQ(run(UserChange::addBookmark(2, 255, 0, "")), PendingUserWrites::Outcome::unkept);
    EXPECT_FALSE(fs::exists(journal()));

    held.reset();
    RunLoop::main().advance(PendingUserWrites::kRetrySeconds * 1000 + 1);
    RunLoop::main().runUntilIdle();
    std::string error;
    EXPECT_EQ(UserChangeJournal::parse(readFile(journal()), &error),
              std::optional(std::vector<UserChange>{UserChange::addBookmark(2, 255, 0, "")}));

    other.reset();
    RunLoop::main().advance(PendingUserWrites::kRetrySeconds * 1000 + 1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(settled, std::vector<bool>{true});
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 2, 255));
}

// Documents full while another program holds the lock: the change cannot be kept across a quit.
TEST_F(WaitingChanges, AChangeTheJournalCannotTakeIsSaidSoAndCountedAsLostAtTheQuit) {
    auto other = std::make_unique<HeldDatabase>(userDb());
    ASSERT_TRUE(other->holding());
    {
        FullDisk full(documents);
        EXPECT_EQ(run(UserChange::addBookmark(2, 255, 0, "")), PendingUserWrites::Outcome::unkept);
        // Behind it, so the journal would not hold a later change before an earlier one.
        EXPECT_EQ(run(UserChange::removeBookmark(2, 255)), PendingUserWrites::Outcome::unkept);
    }
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(run(UserChange::addBookmark(3, 1, 0, "")), PendingUserWrites::Outcome::unkept);
    {
        FullDisk full(documents);
        EXPECT_EQ(PendingUserWrites::shared().close(0), 3);
    }
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(WaitingChanges, ChangesTheJournalCouldNotTakeAreKeptOnceThereIsRoom) {
    auto other = std::make_unique<HeldDatabase>(userDb());
    ASSERT_TRUE(other->holding());
    {
        FullDisk full(documents);
        ASSERT_EQ(run(UserChange::addBookmark(2, 255, 0, "")), PendingUserWrites::Outcome::unkept);
    }
    EXPECT_EQ(PendingUserWrites::shared().close(0), 0);
    std::string error;
    EXPECT_EQ(UserChangeJournal::parse(readFile(journal()), &error),
              std::optional(std::vector<UserChange>{UserChange::addBookmark(2, 255, 0, "")}));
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
