// A user database with damaged pages (header and schema intact): found at start or when
// SQLite answers that the file is damaged, kept aside byte for byte, and rebuilt with every
// record that still reads. A user database that is a link to a missing file is left alone.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/NSData+Bzip2.h"
#include "tests/Classes/Core/DataStoreFixture.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ReadOnlyFolder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

using fixture::readFile;

// A real MP3 file of the test kit (one second of a tone).
Blob toneMP3() {
    const char* root = std::getenv("LUMENO_SOURCE_DIR");
    const std::string text = readFile(std::string(root ? root : ".") + "/tests/platform/media/fixtures/tone_1s_44k_mono.mp3");
    return Blob(text.begin(), text.end());
}

// A delegate that records what it was told about a repair while running.
class RecordingDelegate : public LumenoSDKAppDelegate {
public:
    int repairsTold = 0;
    bool lastRepaired = false;
    void userDatabaseRepaired(bool repaired, const std::string&, const std::string&) override {
        ++repairsTold;
        lastRepaired = repaired;
    }
};

class DamagedUserDatabase : public StoreTest {
protected:
    std::string userDb() const { return documents + "/lumenodyn.db"; }
    std::string today() const { return NSDateFormatter("yyyy-MM-dd").stringFromDate(NSDate::date()); }

    // Closes the connections as a run ends (the write-ahead log is folded into the file).
    void endRun() {
        app->closeDatabases();
        app.reset();
        ASSERT_FALSE(fs::exists(userDb() + "-wal"));
    }
    bool startAgain() {
        app = std::make_unique<RecordingDelegate>();
        return app->createEditableCopyOfDatabaseIfNeeded() && app->initializeDatabase();
    }
    RecordingDelegate& delegate() { return static_cast<RecordingDelegate&>(*app); }

    std::vector<long long> pages(const std::string& name, const std::string& kind) const {
        return damaged_pages::pagesOf(userDb(), name, kind);
    }
    long long cellsOn(long long page) const {
        SQLiteConnection db = fixture::open(userDb());
        return fixture::scalar(db.get(), "SELECT ncell FROM dbstat WHERE pageno = " + std::to_string(page));
    }
    void damagePage(long long page) const { damaged_pages::damage(userDb(), page); }
    static std::string integrity(const std::string& path) {
        SQLiteConnection db = fixture::open(path);
        SQLiteStatement stmt = DataStoreConnection::prepare(db.get(), "PRAGMA integrity_check");
        if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW) return sqlite3_errmsg(db.get());
        return columnString(stmt.get(), 0);
    }
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(documents))
            if (entry.path().filename().string().rfind("lumenodyn.damaged-", 0) == 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void addSavedSearchWithHits() {
        fixture::exec(user(),
                      "INSERT INTO savedsearches (searchword, hitcount, translation, isuse) VALUES ('mercy', 2, 3, 1);"
                      "INSERT INTO searchmatches VALUES (1, 1, last_insert_rowid()), (2, 2, last_insert_rowid());");
    }
    // A clip of `bytes` MP3-like bytes (not all alike, so it does not compress to nothing).
    static Blob clip(int seed, size_t bytes) {
        Blob data(bytes);
        uint32_t x = 2463534242u + static_cast<uint32_t>(seed);
        for (auto& b : data) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            b = static_cast<uint8_t>(x);
        }
        return data;
    }
};

TEST_F(DamagedUserDatabase, ADamagedBookmarksPageAtStartIsKeptAsideAndEveryBookmarkComesOverToASoundFile) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 1, false, 0, std::string("first")));
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 2, false, 2, std::nullopt));
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 3, true, 0, std::string("third")));
    ASSERT_TRUE(ChapterInfo::setBookmarkSectionCollapsed(user(), 2, true));
    addSavedSearchWithHits();
    endRun();
    // The whole table on one page, which is damaged; the index still names the three.
    ASSERT_TRUE(pages("bookmarks", "internal").empty());
    damagePage(pages("bookmarks", "leaf").at(0));
    ASSERT_NE(integrity(userDb()), "ok");
    const std::string damaged = readFile(userDb());
    // An earlier copy of today's date stays as it is.
    const std::string earlier = documents + "/lumenodyn.damaged-" + today() + ".db";
    std::ofstream(earlier) << "an earlier damaged copy";

    LogCapture log;
    ASSERT_TRUE(startAgain());
    EXPECT_TRUE(log.contains("is damaged"));
    // The damaged file beside the new one, byte for byte, under a name of its own.
    EXPECT_EQ(damagedCopies(), (std::vector<std::string>{"lumenodyn.damaged-" + today() + "-2.db",
                                                         "lumenodyn.damaged-" + today() + ".db"}));
    const std::string copy = documents + "/lumenodyn.damaged-" + today() + "-2.db";
    EXPECT_TRUE(readFile(copy) == damaged) << "the damaged copy differs from the damaged file";
    EXPECT_EQ(readFile(earlier), "an earlier damaged copy");
    ASSERT_TRUE(app->salvageReport());
    const SalvageReport& report = *app->salvageReport();
    EXPECT_EQ(report.damagedCopy, copy);
    EXPECT_EQ(report.bookmarks, 3);
    EXPECT_EQ(report.bookmarksFound, 3);
    EXPECT_EQ(report.notesUnreadable, 3);  // the notes were on the damaged page
    EXPECT_EQ(report.savedSearches, 1);
    EXPECT_EQ(report.searchHits, 2);

    // The list and the count read the same three from a sound file.
    EXPECT_EQ(integrity(userDb()), "ok");
    EXPECT_EQ(ChapterInfo::getAllBookmarks(user(), -1).size(), 3u);
    EXPECT_EQ(ChapterInfo::getBookmarkCount(user(), -1, -1), 3);
    EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 1, 3));
    EXPECT_TRUE(ChapterInfo::hasBookmarkSectionCollapsed(user(), 2));
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM searchmatches WHERE savesearch_id = 1"), 2);
    EXPECT_EQ(ChapterInfo::dbVersion(user()), 3.24);
    // The next bookmark goes into the sound file.
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 1, false, 0, std::string("after")));
    endRun();
    EXPECT_EQ(integrity(userDb()), "ok");
    EXPECT_TRUE(readFile(copy) == damaged);
    ASSERT_TRUE(startAgain());
    EXPECT_FALSE(app->salvageReport());
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "after");
    EXPECT_EQ(ChapterInfo::getBookmarkCount(user(), -1, -1), 4);
}

TEST_F(DamagedUserDatabase, RowsOnTheSoundPagesOnEitherSideOfADamagedOneKeepTheirNotes) {
    const std::string longNote(300, 'n');
    for (int verse = 1; verse <= 200; ++verse)
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, verse, false, verse % 4, longNote + std::to_string(verse)));
    endRun();
    const std::vector<long long> leaves = pages("bookmarks", "leaf");
    ASSERT_GE(leaves.size(), 6u);
    const long long lost = cellsOn(leaves[2]) + cellsOn(leaves[4]);
    damagePage(leaves[2]);
    damagePage(leaves[4]);

    ASSERT_TRUE(startAgain());
    ASSERT_TRUE(app->salvageReport());
    EXPECT_EQ(app->salvageReport()->bookmarks, 200);
    EXPECT_EQ(app->salvageReport()->notesUnreadable, lost);
    EXPECT_EQ(app->salvageReport()->notes, 200 - lost);
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks WHERE note IS NOT NULL"), 200 - lost);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 2, 200), longNote + "200");
    EXPECT_EQ(fixture::scalar(user(), "SELECT bkgroup FROM bookmarks WHERE verse = 199"), 3);
    EXPECT_EQ(integrity(userDb()), "ok");
}

TEST_F(DamagedUserDatabase, AClipFoundDamagedWhileRunningLeavesOutItsChapterOnlyAndTheRestComesOver) {
    // Chapter 1 whole (small clips), chapter 2 with a clip long enough for overflow pages, and
    // chapter 1 of a continuous recitation.
    sqlite3* db = app->dbConnectionAudioDownload();
    for (int verse = 0; verse <= 3; ++verse) ASSERT_TRUE(ChapterInfo::insertMP3Blob(db, 1, verse, 1, clip(verse, 500)));
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 1, 1));
    ASSERT_TRUE(ChapterInfo::insertMP3Blob(db, 2, 1, 1, clip(21, 40000)));
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 2, 1));
    ASSERT_TRUE(ChapterInfo::insertContMP3Blob(db, 1, 1, 5, clip(51, 800)));
    ASSERT_TRUE(ChapterInfo::markContAudioAsInstalled(db, 1, 5, true));
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 7, false, 0, std::string("kept")));
    endRun();
    for (long long page : pages("recitationmp3s", "overflow")) damagePage(page);

    // The start check leaves the clips alone; reading the damaged one finds it.
    ASSERT_TRUE(startAgain());
    EXPECT_FALSE(app->salvageReport());
    EXPECT_TRUE(ChapterInfo::getMP3Recitation(user(), 2, 1, 1).empty());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate().repairsTold, 1);
    EXPECT_TRUE(delegate().lastRepaired);
    ASSERT_TRUE(app->salvageReport());
    EXPECT_EQ(app->salvageReport()->audioChapters, 2);
    EXPECT_EQ(app->salvageReport()->audioChaptersFound, 3);
    EXPECT_EQ(app->salvageReport()->bookmarks, 1);
    EXPECT_EQ(app->salvageReport()->notes, 1);
    EXPECT_EQ(damagedCopies().size(), 1u);

    // Both connections go on with the rebuilt file: chapter 2 is offered for download again.
    for (sqlite3* connection : {user(), app->dbConnectionAudioDownload()}) {
        EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(connection, 1, 1));
        EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(connection, 2, 1));
        EXPECT_TRUE(ChapterInfo::isSurahAudioHQInstalled(connection, 1, 5));
    }
    EXPECT_EQ(ChapterInfo::getMP3Recitation(user(), 1, 3, 1), clip(3, 500));
    EXPECT_EQ(ChapterInfo::getContMP3Recitation(user(), 1, 1, 5), clip(51, 800));
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 2, 7), "kept");
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 2, false, 0, std::nullopt));
    endRun();
    EXPECT_EQ(integrity(userDb()), "ok");
}

TEST_F(DamagedUserDatabase, ContinuousChaptersStayInstalledAndEachChapterCountsOnce) {
    // As the installer stores them: reciter 1's continuous parts under its high-quality code 7,
    // reciter 3's under its own code, each chapter also marked in recitations; and chapter 2 of
    // reciter 1 in verse clips.
    const Blob part = toneMP3();
    ASSERT_GT(part.size(), 1000u);
    sqlite3* db = app->dbConnectionAudioDownload();
    for (const auto& [reciter, surah] : {std::pair{1, 1}, std::pair{3, 2}}) {
        const int code = ChapterInfo::getRemoteReciterHQCode(reciter);
        ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, surah, reciter));
        for (int n = 1; n <= 2; ++n) ASSERT_TRUE(ChapterInfo::insertContMP3Blob(db, surah, n, code, part));
        ASSERT_TRUE(ChapterInfo::markContAudioAsInstalled(db, surah, code, reciter == 1));
    }
    for (int verse = 1; verse <= 3; ++verse) ASSERT_TRUE(ChapterInfo::insertMP3Blob(db, 2, verse, 1, clip(verse, 500)));
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 2, 1));
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 7, false, 0, std::string("kept")));
    endRun();

    struct Case {
        const char* damaged;
        std::vector<std::string> pages;  // the tables and indexes whose pages are overwritten
        int chapters, found;
        bool verseClipsKept;
    };
    const Case cases[] = {
        {"a bookmarks page", {"bookmarks"}, 3, 3, true},
        // The marks of verse clips cannot be found again: that chapter is downloaded again.
        {"the recitations marks and their index", {"recitations", "recitations_recsur"}, 2, 2, false},
    };
    const std::string sound = readFile(userDb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        std::ofstream(userDb(), std::ios::binary) << sound;
        for (const std::string& name : c.pages)
            for (long long page : pages(name, "")) damagePage(page);
        ASSERT_TRUE(startAgain());
        ASSERT_TRUE(app->salvageReport());
        EXPECT_EQ(app->salvageReport()->audioChapters, c.chapters);
        EXPECT_EQ(app->salvageReport()->audioChaptersFound, c.found);
        EXPECT_EQ(app->salvageReport()->audioMarksLost, !c.verseClipsKept);
        // Both reciters stay in the installed-audio lists, their chapters continuous and playing.
        std::vector<int> reciters = ChapterInfo::getInstalledAudioReciters(user());
        EXPECT_EQ(reciters, (std::vector<int>{1, 3}));
        EXPECT_EQ(ChapterInfo::getInstalledAudios(user(), 3), std::vector<int>{2});
        EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(user(), 1, 1));
        EXPECT_TRUE(ChapterInfo::isSurahAudioHQInstalled(user(), 1, 1));
        EXPECT_TRUE(ChapterInfo::isSurahAudioContinuous(user(), 2, 3));
        EXPECT_EQ(ChapterInfo::getContMP3Recitation(user(), 1, 2, 7), part);
        EXPECT_EQ(ChapterInfo::getContMP3Recitation(user(), 2, 1, 3), part);
        EXPECT_EQ(ChapterInfo::isSurahAudioInstalled(user(), 2, 1), c.verseClipsKept);
        EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 2, 7));
        endRun();
        EXPECT_EQ(integrity(userDb()), "ok");
    }
}

TEST_F(DamagedUserDatabase, RowsOnDamagedPagesThatNoIndexNamesAreSaidToBeLost) {
    for (int verse = 1; verse <= 200; ++verse) {
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, verse, false, 0, std::string(300, 'n')));
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 3, verse, false, 1, std::nullopt));
    }
    for (int n = 0; n < 60; ++n)
        fixture::exec(user(), "INSERT INTO savedsearches (searchword, hitcount, translation, isuse) VALUES ('" +
                                  std::string(100, 'w') + std::to_string(n) + "', 0, 3, 0)");
    endRun();
    ASSERT_FALSE(pages("bookmarks", "internal").empty());
    ASSERT_FALSE(pages("savedsearches", "internal").empty());

    struct Case {
        const char* damaged;
        std::vector<std::pair<std::string, std::string>> pages;  // (table or index, page kind)
        bool bookmarksLost, searchesLost;
        int bookmarksFound;  // -1: fewer than were stored
    };
    const Case cases[] = {
        // The index names every row of the table: the count is true.
        {"the bookmarks table's top page", {{"bookmarks", "internal"}}, false, false, 400},
        {"the bookmarks table and its index", {{"bookmarks", "internal"}, {"bookmarks_surahverseaudio", ""}}, true,
         false, -1},
        {"a page of saved searches", {{"savedsearches", "internal"}}, false, true, 400},
    };
    const std::string sound = readFile(userDb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        std::ofstream(userDb(), std::ios::binary) << sound;
        std::vector<long long> damaged;
        for (const auto& [name, kind] : c.pages)
            for (long long page : pages(name, kind)) damaged.push_back(page);
        for (long long page : damaged) damagePage(page);
        ASSERT_TRUE(startAgain());
        ASSERT_TRUE(app->salvageReport());
        const SalvageReport& report = *app->salvageReport();
        EXPECT_EQ(report.bookmarksLost, c.bookmarksLost);
        EXPECT_EQ(report.savedSearchesLost, c.searchesLost);
        if (c.bookmarksFound >= 0) EXPECT_EQ(report.bookmarksFound, c.bookmarksFound);
        else EXPECT_LT(report.bookmarksFound, 400);
        EXPECT_LT(report.savedSearchesFound, c.searchesLost ? 60 : 61);
        endRun();
    }
}

TEST_F(DamagedUserDatabase, BookmarksLostToDamageFoundWhileRunningAreSaidToBeLost) {
    for (int verse = 1; verse <= 200; ++verse)
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, verse, false, 0, std::string(300, 'n')));
    endRun();
    ASSERT_TRUE(startAgain());
    EXPECT_FALSE(app->salvageReport());
    // The disk fails under the running reader: a leaf of the table and its whole index.
    std::vector<long long> damaged = pages("bookmarks_surahverseaudio", "");
    damaged.push_back(pages("bookmarks", "leaf").at(2));
    for (long long page : damaged) damagePage(page);
    sqlite3_db_release_memory(user());
    (void)ChapterInfo::getAllBookmarks(user(), -1, -1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate().repairsTold, 1);
    ASSERT_TRUE(app->salvageReport());
    EXPECT_LT(app->salvageReport()->bookmarksFound, 200);
    EXPECT_TRUE(app->salvageReport()->bookmarksLost);
    endRun();
}

TEST_F(DamagedUserDatabase, ARebuildTheDiskHasNoRoomForKeepsOneCopyAndRunsOnceThereIsRoom) {
    for (int verse = 1; verse <= 250; ++verse)
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, verse, false, verse % 5, std::string(300, 'n')));
    endRun();
    // The index still names every bookmark on the damaged page.
    damagePage(pages("bookmarks", "leaf").at(1));
    const std::string damaged = readFile(userDb());
    const uint64_t size = damaged.size();

    // Room for a copy and the new database, not for writing it over the file; then, the copy
    // kept, room for less than the new database.
    for (const double room : {2.6, 0.5}) {
        SCOPED_TRACE(room);
        {
            FullDisk disk(documents, static_cast<uint64_t>(size * room));
            EXPECT_FALSE(startAgain());
            EXPECT_GT(disk.refusedWrites(), 0);
        }
        const StartupFailure& failure = app->startupFailure();
        EXPECT_EQ(failure.cause, StartupFailure::Cause::NoRoomToRebuild);
        EXPECT_EQ(failure.file, documents);
        // The reason shown is the disk's, not the list of damaged pages (that goes to the log).
        EXPECT_FALSE(failure.detail.empty());
        EXPECT_EQ(failure.detail.find("database main"), std::string::npos) << failure.detail;
        // One copy, the same at the second start; the database file as it was.
        EXPECT_EQ(damagedCopies(), std::vector<std::string>{"lumenodyn.damaged-" + today() + ".db"});
        EXPECT_EQ(failure.keptCopy, documents + "/" + damagedCopies().at(0));
        EXPECT_TRUE(readFile(failure.keptCopy) == damaged);
        EXPECT_TRUE(readFile(userDb()) == damaged);
        EXPECT_FALSE(fs::exists(userDb() + ".rebuilding"));
        app.reset();
    }
    // Space freed: the rebuild runs, from the same copy, and every bookmark comes over.
    ASSERT_TRUE(startAgain());
    ASSERT_TRUE(app->salvageReport());
    EXPECT_EQ(app->salvageReport()->bookmarks, 250);
    EXPECT_EQ(app->salvageReport()->damagedCopy, documents + "/lumenodyn.damaged-" + today() + ".db");
    EXPECT_EQ(damagedCopies().size(), 1u);
    EXPECT_EQ(ChapterInfo::getBookmarkCount(user(), -1, -1), 250);
    endRun();
    EXPECT_EQ(integrity(userDb()), "ok");
}

// Another program's writes into the log of the database, in a process of its own that ends
// without closing (as a kill ends it): nothing is checkpointed into the file.
void writeIntoLogAndEnd(const std::string& path, const char* sql) {
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(1);
        ::_exit(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A salvage killed while it rebuilt: the copy was kept, the rebuild file lies beside the
// database, and the rebuild's writes into the damaged file's log were cut short. The next start
// uses the copy again, and no copy has a log SQLite would fold into it.
TEST_F(DamagedUserDatabase, ASalvageKilledWhileItRebuiltLeavesOneCopyAndNoLogBesideIt) {
    for (int verse = 1; verse <= 250; ++verse)
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, verse, false, verse % 5, std::string(300, 'n')));
    endRun();
    damagePage(pages("bookmarks", "leaf").at(1));
    // A reader killed after a change: a whole transaction in the log.
    writeIntoLogAndEnd(userDb(), "INSERT INTO savedsearches (searchword, hitcount, translation, isuse) VALUES "
                                 "('mercy', 0, 3, 1)");
    const std::string log = readFile(userDb() + "-wal");
    ASSERT_FALSE(log.empty());
    const std::string damaged = readFile(userDb());

    // What the killed start left.
    std::string error;
    int systemError = 0;
    const std::optional<std::string> copy = UserDatabaseSalvage::keepAside(userDb(), &error, &systemError);
    ASSERT_TRUE(copy) << error;
    fs::copy_file(bundle + "/lumenodyn.db", userDb() + ".rebuilding");
    writeIntoLogAndEnd(userDb(), "PRAGMA cache_size = 2; BEGIN; CREATE TABLE rebuilt (x); "
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                 "INSERT INTO rebuilt SELECT randomblob(1000) FROM n;");
    ASSERT_GT(readFile(userDb() + "-wal").size(), log.size());

    ASSERT_TRUE(startAgain());
    ASSERT_TRUE(app->salvageReport());
    EXPECT_EQ(app->salvageReport()->damagedCopy, *copy);
    EXPECT_EQ(app->salvageReport()->bookmarks, 250);
    EXPECT_EQ(app->salvageReport()->savedSearches, 1);
    EXPECT_EQ(damagedCopies(), (std::vector<std::string>{"lumenodyn.damaged-" + today() + ".db",
                                                         "lumenodyn.damaged-" + today() + ".db-wal.kept"}));
    EXPECT_TRUE(readFile(*copy) == damaged);
    EXPECT_TRUE(readFile(*copy + "-wal.kept") == log);
    EXPECT_FALSE(fs::exists(userDb() + ".rebuilding"));
}

TEST_F(DamagedUserDatabase, DamageFoundWhileRunningThatCannotBeRepairedStopsEveryWriteToTheFile) {
    sqlite3* db = app->dbConnectionAudioDownload();
    ASSERT_TRUE(ChapterInfo::insertMP3Blob(db, 2, 1, 1, clip(21, 40000)));
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 2, 1));
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 2, 7, false, 0, std::string("kept")));
    endRun();
    for (long long page : pages("recitationmp3s", "overflow")) damagePage(page);
    ASSERT_TRUE(startAgain());
    const std::string before = readFile(userDb());

    {
        // No copy can be made beside the file, so it cannot be kept aside and rebuilt.
        NoFreeFileEntries full(documents);
        EXPECT_TRUE(ChapterInfo::getMP3Recitation(user(), 2, 1, 1).empty());
        RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(delegate().repairsTold, 1);
    EXPECT_FALSE(delegate().lastRepaired);
    EXPECT_TRUE(damagedCopies().empty());
    // What still reads is read; nothing is written into the damaged file by either connection.
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 2, 7), "kept");
    EXPECT_FALSE(ChapterInfo::insertBookmark(user(), 1, 2, false, 0, std::nullopt));
    EXPECT_FALSE(ChapterInfo::markAudioAsInstalled(app->dbConnectionAudioDownload(), 3, 1));
    app->closeDatabases();
    app.reset();
    EXPECT_EQ(readFile(userDb()), before);
}

TEST_F(DamagedUserDatabase, AUserDatabaseLinkedToAMissingFileIsNamedAndLeftAlone) {
    endRun();
    fs::remove(userDb());
    const std::string target = documents + "/unmounted/lumenodyn.db";
    fs::create_symlink(target, userDb());
    app = std::make_unique<LumenoSDKAppDelegate>();
    LogCapture log;
    EXPECT_FALSE(app->createEditableCopyOfDatabaseIfNeeded());
    EXPECT_EQ(app->startupFailure().cause, StartupFailure::Cause::LinkTargetMissing);
    EXPECT_EQ(app->startupFailure().file, target);
    EXPECT_TRUE(log.contains("which is missing; nothing was changed"));
    // The link is still the link, and nothing was made in its place or at its target.
    EXPECT_TRUE(fs::is_symlink(userDb()));
    EXPECT_EQ(fs::read_symlink(userDb()), target);
    EXPECT_FALSE(fs::exists(documents + "/unmounted"));
}

TEST_F(DamagedUserDatabase, MovingAsideTakesTheLogAlongLeavesNothingBehindAndUndoesAFailedMove) {
    endRun();
    auto write = [](const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
    write(userDb(), "first");
    write(userDb() + "-wal", "its log");
    write(userDb() + "-journal", "");
    write(userDb() + "-shm", "index");
    std::string error;
    int systemError = 0;
    const std::optional<std::string> first = UserDatabaseSalvage::moveAside(userDb(), &error, &systemError);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(*first, documents + "/lumenodyn.damaged-" + today() + ".db");
    EXPECT_EQ(readFile(*first), "first");
    EXPECT_EQ(readFile(*first + "-wal"), "its log");
    for (const char* suffix : {"", "-wal", "-journal", "-shm"}) EXPECT_FALSE(fs::exists(userDb() + suffix)) << suffix;

    // A second one takes the next name; the first stays as it is.
    write(userDb(), "second");
    const std::optional<std::string> second = UserDatabaseSalvage::moveAside(userDb(), &error, &systemError);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(*second, documents + "/lumenodyn.damaged-" + today() + "-2.db");
    EXPECT_EQ(readFile(*second), "second");
    EXPECT_EQ(readFile(*first), "first");

    // On a folder that refuses the move, the file and its log stay where they were.
    write(userDb(), "third");
    write(userDb() + "-wal", "third log");
    {
        ReadOnlyFolder readOnly(documents);
        EXPECT_FALSE(UserDatabaseSalvage::moveAside(userDb(), &error, &systemError));
        EXPECT_EQ(systemError, EROFS);
    }
    EXPECT_EQ(readFile(userDb()), "third");
    EXPECT_EQ(readFile(userDb() + "-wal"), "third log");
    EXPECT_FALSE(fs::exists(documents + "/lumenodyn.damaged-" + today() + "-3.db"));
}

}  // namespace
