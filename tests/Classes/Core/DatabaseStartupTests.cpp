// Start-up: the first-launch copy, opening the three connections and the schema steps.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "tests/Classes/Core/DataStoreFixture.h"
#include "tests/support/HeldDatabase.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "tests/support/AccessRefused.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds its own bundle and Documents folders rather than using StoreTest, so each case decides
// when a delegate copies and opens; the schema-3.0 default and the upgraded flag are cleared
// because they outlive a single case.
class DatabaseStartup : public ::testing::Test {
protected:
    void SetUp() override {
        std::string root = fixture::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        bundle_ = root + "/bundle";
        documents_ = root + "/Documents";
        fs::create_directories(bundle_);
        fs::create_directories(documents_);
        setenv("LUMENO_BUNDLE_DIR", bundle_.c_str(), 1);
        setenv("LUMENO_DOCUMENTS_DIR", documents_.c_str(), 1);
        fixture::createContentDatabase(bundle_ + "/lumeno.db");
        fixture::createUserTemplate(bundle_ + "/lumenodyn.db");
        // Without this key, the first-launch copy decides afresh whether step 3.0 is needed.
        NSUserDefaults::standardUserDefaults().removeObjectForKey(LumenoSDKAppDelegate::schemaVersion3_0());
        LumenoSDKAppDelegate::MarkUpgraded(false);
    }
    // The interface language read its table from this case's bundle.
    void TearDown() override { Language::resetForTesting(); }
    std::string userDb() const { return documents_ + "/lumenodyn.db"; }
    // 0 when the key is absent.
    long long schemaDefault() const {
        return NSUserDefaults::standardUserDefaults().integerForKey(LumenoSDKAppDelegate::schemaVersion3_0());
    }
    // Versions in ascending order, each followed by a space; "" when dbversion cannot be read.
    static std::string versions(sqlite3* db) {
        std::string text;
        SQLiteStatement stmt = DataStoreConnection::prepare(db, "SELECT version FROM dbversion ORDER BY version");
        while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) text += columnString(stmt.get(), 0) + " ";
        return text;
    }
    std::string bundle_, documents_;
};

// The template already has the 3.0 schema, so the copy sets the default to 1 and step 3.0 is
// skipped; steps 3.1 and 3.24 each add a dbversion row.
TEST_F(DatabaseStartup, FirstLaunchCopiesTheTemplateAndRunsSteps3_1And3_24Only) {
    LumenoSDKAppDelegate app;
    LogCapture log;
    ASSERT_TRUE(app.createEditableCopyOfDatabaseIfNeeded());
    EXPECT_EQ(schemaDefault(), 1);
    ASSERT_TRUE(app.initializeDatabase());
    EXPECT_FALSE(log.contains("Running Schema 3.0 Update"));
    EXPECT_TRUE(log.contains("Running Schema 3.1 Update"));
    // The template already has the columns that step 3.24 adds: skipped, nothing logged.
    EXPECT_FALSE(log.contains("Schema ERROR"));
    EXPECT_TRUE(LumenoSDKAppDelegate::HasUpgradedApp());
    EXPECT_EQ(versions(app.dbConnection()), "3.1 3.24 ");
    EXPECT_EQ(ChapterInfo::dbVersion(app.dbConnection()), 3.24);
    ASSERT_NE(app.dbConnectionAudioDownload(), nullptr);
    ASSERT_NE(app.dbConnectionStatic(), nullptr);
    EXPECT_EQ(ChapterInfo::getArabicVerseFor(app.dbConnectionStatic(), 2, 1), "الم");
    // The user connection runs in write-ahead-log mode.
    SQLiteStatement mode = DataStoreConnection::prepare(app.dbConnection(), "PRAGMA journal_mode");
    ASSERT_EQ(sqlite3_step(mode.get()), SQLITE_ROW);
    EXPECT_EQ(columnString(mode.get(), 0), "wal");
    // The content database is read-only.
    EXPECT_NE(sqlite3_exec(app.dbConnectionStatic(), "DELETE FROM hezbmeta", nullptr, nullptr, nullptr), SQLITE_OK);
}

// The first delegate is destroyed at the end of its block, leaving a database already at 3.24.
TEST_F(DatabaseStartup, ADatabaseAt3_24TakesNoStepOnTheNextLaunch) {
    {
        LumenoSDKAppDelegate first;
        ASSERT_TRUE(first.createEditableCopyOfDatabaseIfNeeded());
        ASSERT_TRUE(first.initializeDatabase());
    }
    // Clears the flag the first launch set, so a false value below means this launch upgraded
    // nothing.
    LumenoSDKAppDelegate::MarkUpgraded(false);
    LumenoSDKAppDelegate app;
    LogCapture log;
    ASSERT_TRUE(app.createEditableCopyOfDatabaseIfNeeded());
    ASSERT_TRUE(app.initializeDatabase());
    EXPECT_FALSE(log.contains("Schema"));
    EXPECT_FALSE(LumenoSDKAppDelegate::HasUpgradedApp());
    EXPECT_EQ(versions(app.dbConnection()), "3.1 3.24 ");
}

TEST_F(DatabaseStartup, ADatabaseFromBefore3_0TakesAllThreeStepsAndKeepsItsBookmarks) {
    fixture::createUserDatabaseBefore3_0(userDb());
    LumenoSDKAppDelegate app;
    LogCapture log;
    ASSERT_TRUE(app.createEditableCopyOfDatabaseIfNeeded());
    EXPECT_EQ(schemaDefault(), 0);  // nothing was copied
    ASSERT_TRUE(app.initializeDatabase());
    EXPECT_TRUE(log.contains("Running Schema 3.0 Update"));
    EXPECT_TRUE(log.contains("Running Schema 3.1 Update"));
    EXPECT_EQ(schemaDefault(), 1);
    EXPECT_EQ(versions(app.dbConnection()), "3.1 3.24 ");
    EXPECT_FALSE(log.contains("Schema ERROR"));
    EXPECT_EQ(ChapterInfo::getBookmarkNote(app.dbConnection(), 2, 255), "kept");
    // The bkgroup column added by the steps gives the old row 0.
    EXPECT_EQ(fixture::scalar(app.dbConnection(), "SELECT bkgroup FROM bookmarks WHERE verse = 255"), 0);
    // All five objects the steps make exist afterwards.
    EXPECT_EQ(fixture::scalar(app.dbConnection(),
                              "SELECT count(*) FROM sqlite_master WHERE name IN "
                              "('optimizedtrans', 'bookmarksections', 'contrecitations', "
                              "'contrecitationmp3s', 'recitations_recsur')"),
              5);
}

// Settings reset beside a Documents folder whose database took its steps: step 3.0 runs again,
// says nothing of what is in place, makes what is not and keeps every row. An object of one of
// its names but of another shape is still told of.
TEST_F(DatabaseStartup, Step3_0AgainBesideItsOwnSchemaSaysNothingOfWhatIsInPlace) {
    // Each case starts from a freshly copied template holding a bookmark and a section row,
    // applies its change, then starts again with the default removed, so step 3.0 runs over a
    // schema it already has.
    struct Case {
        const char* name;
        const char* change;
        const char* logged;
    } const cases[] = {
        {"every change in place", "", nullptr},
        {"two indexes gone", "DROP INDEX bookmarksections_surah; DROP INDEX recitations_recsur;", nullptr},
        {"an index of the name over another column",
         "DROP INDEX bookmarksections_surah; CREATE INDEX bookmarksections_surah ON bookmarksections (collapsed);",
         "[4] 3.0 Schema ERROR: message 'index bookmarksections_surah already exists'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Documents is emptied so the first delegate copies the template anew.
        fs::remove_all(documents_);
        fs::create_directories(documents_);
        NSUserDefaults::standardUserDefaults().removeObjectForKey(LumenoSDKAppDelegate::schemaVersion3_0());
        {
            LumenoSDKAppDelegate first;
            ASSERT_TRUE(first.createEditableCopyOfDatabaseIfNeeded());
            ASSERT_TRUE(first.initializeDatabase());
            fixture::exec(first.dbConnection(),
                          std::string("INSERT INTO bookmarks (surah, verse, is_audio, note) VALUES (2, 255, 0, 'kept');"
                                      "INSERT INTO bookmarksections (surah, collapsed) VALUES (2, 1);") +
                              c.change);
        }
        // Removing the key again is what makes the second start run step 3.0.
        NSUserDefaults::standardUserDefaults().removeObjectForKey(LumenoSDKAppDelegate::schemaVersion3_0());
        LumenoSDKAppDelegate::MarkUpgraded(false);
        LumenoSDKAppDelegate app;
        LogCapture log;
        ASSERT_TRUE(app.createEditableCopyOfDatabaseIfNeeded());
        ASSERT_TRUE(app.initializeDatabase());
        EXPECT_TRUE(log.contains("Running Schema 3.0 Update"));
        // Only an index whose name is taken by a different definition is reported, once, with the
        // step's tag; missing indexes are remade quietly.
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
            EXPECT_EQ(log.count("Schema ERROR"), 1u);
        } else {
            EXPECT_FALSE(log.contains("Schema ERROR"));
        }
        EXPECT_EQ(schemaDefault(), 1);
        EXPECT_EQ(versions(app.dbConnection()), "3.1 3.24 ");
        EXPECT_EQ(ChapterInfo::getBookmarkNote(app.dbConnection(), 2, 255), "kept");
        EXPECT_EQ(fixture::scalar(app.dbConnection(), "SELECT count(*) FROM bookmarksections"), 1);
        // Both indexes exist at the end, including the two that the second case dropped.
        EXPECT_EQ(fixture::scalar(app.dbConnection(),
                                  "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                  "('bookmarksections_surah', 'recitations_recsur')"),
                  2);
    }
}

// Builds a database at 3.1: optimizedtrans without the three columns step 3.24 adds, a version row
// of 3.1, and a contrecitations table without ishq that holds one row.
TEST_F(DatabaseStartup, Step3_24AddsTheColumnsA3_1DatabaseLacks) {
    fixture::createUserTemplate(userDb());
    {
        SQLiteConnection db = fixture::open(userDb());
        fixture::exec(db.get(),
                      "DROP TABLE optimizedtrans;"
                      "CREATE TABLE optimizedtrans (translation INTEGER NOT NULL, surah INTEGER NOT NULL, verse INTEGER "
                      "NOT NULL, height INTEGER NOT NULL, islandscape INTEGER NOT NULL DEFAULT 0, potraitwidth INTEGER "
                      "NOT NULL, landscapewidth INTEGER NOT NULL, devicescale DOUBLE NOT NULL DEFAULT 1);"
                      "CREATE UNIQUE INDEX optimizedtrans_all ON optimizedtrans (translation, surah, verse);"
                      "CREATE TABLE dbversion ('version' double); INSERT INTO dbversion VALUES (3.1);"
                      "CREATE TABLE contrecitations ('reciter' integer, 'surah' integer);"
                      "CREATE INDEX contrecitsurahrecit ON contrecitations (reciter, surah);"
                      "INSERT INTO contrecitations VALUES (1, 2);");
    }
    // Marks step 3.0 as done; the file is already in Documents, so the test opens it without the
    // copy step.
    NSUserDefaults::standardUserDefaults().setInteger(1, LumenoSDKAppDelegate::schemaVersion3_0());
    LumenoSDKAppDelegate app;
    LogCapture log;
    ASSERT_TRUE(app.initializeDatabase());
    // This database also lacks contrecitationmp3s: the steps run once more to make it, and say
    // nothing of what is in place.
    EXPECT_FALSE(log.contains("Schema ERROR"));
    EXPECT_TRUE(log.contains("lacks table contrecitationmp3s"));
    EXPECT_FALSE(log.contains("duplicate column"));
    EXPECT_EQ(ChapterInfo::dbVersion(app.dbConnection()), 3.24);
    EXPECT_EQ(fixture::scalar(app.dbConnection(),
                              "SELECT count(*) FROM pragma_table_info('optimizedtrans') WHERE name IN "
                              "('isipad', 'fontscale', 'isfullscreen')"),
              3);
    // The added ishq column gives the existing row 0.
    EXPECT_EQ(fixture::scalar(app.dbConnection(), "SELECT ishq FROM contrecitations WHERE surah = 2"), 0);
}

// The template plus a dbversion table whose only column is "other".
TEST_F(DatabaseStartup, AFailingStepIsRolledBackAndRecordsNoVersion) {
    fixture::createUserTemplate(userDb());
    {
        // Step 3.1 indexes dbversion's column "version", which this table lacks.
        SQLiteConnection db = fixture::open(userDb());
        fixture::exec(db.get(), "CREATE TABLE dbversion (other double)");
    }
    NSUserDefaults::standardUserDefaults().setInteger(1, LumenoSDKAppDelegate::schemaVersion3_0());
    LumenoSDKAppDelegate app;
    LogCapture log;
    EXPECT_FALSE(app.initializeDatabase());
    // The error carries the step and sub-step tag "[1.2]", and the start reports SchemaStepFailed.
    EXPECT_TRUE(log.contains("[1.2] 3.1 Schema ERROR:"));
    EXPECT_TRUE(log.contains("Failed to open database with message"));
    EXPECT_EQ(app.startupFailure().cause, StartupFailure::Cause::SchemaStepFailed);
    SQLiteConnection db = fixture::open(userDb());
    // Neither the dbver index nor contrecitations is left, so the failed step was rolled back as a
    // whole.
    EXPECT_EQ(fixture::scalar(db.get(),
                              "SELECT count(*) FROM sqlite_master WHERE name IN ('dbver', 'contrecitations')"),
              0);
}

// All steps of one start commit together: when 3.1 fails, 3.0's tables and bkgroup column go too,
// the default stays 0 so 3.0 runs again next time, and the old bookmark is untouched.
TEST_F(DatabaseStartup, AStartWhoseLaterStepFailsKeepsNoneOfItsEarlierSteps) {
    fixture::createUserDatabaseBefore3_0(userDb());
    {
        // Step 3.0 applies; step 3.1 then fails on this version table.
        SQLiteConnection db = fixture::open(userDb());
        fixture::exec(db.get(), "CREATE TABLE dbversion (other double)");
    }
    {
        LumenoSDKAppDelegate app;
        LogCapture log;
        EXPECT_FALSE(app.initializeDatabase());
        EXPECT_TRUE(log.contains("Running Schema 3.0 Update"));
        EXPECT_TRUE(log.contains("[1.2] 3.1 Schema ERROR:"));
    }
    EXPECT_EQ(schemaDefault(), 0);  // step 3.0 is still to come
    SQLiteConnection db = fixture::open(userDb());
    EXPECT_EQ(fixture::scalar(db.get(),
                              "SELECT count(*) FROM sqlite_master WHERE name IN "
                              "('optimizedtrans', 'bookmarksections', 'dbver', 'contrecitations')"),
              0);
    EXPECT_EQ(fixture::scalar(db.get(), "SELECT count(*) FROM pragma_table_info('bookmarks') WHERE name = 'bkgroup'"), 0);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(db.get(), 2, 255), "kept");
}

// Four bad bundles or user files, each checked on a fresh delegate; none of the files present is
// replaced.
TEST_F(DatabaseStartup, BadFilesGiveTheStartUpFailureAndAreNotReplaced) {
    {  // no template in the bundle
        fs::remove(bundle_ + "/lumenodyn.db");
        LumenoSDKAppDelegate app;
        LogCapture log;
        EXPECT_FALSE(app.createEditableCopyOfDatabaseIfNeeded());
        EXPECT_TRUE(log.contains("Failed to create writable database file with message"));
        EXPECT_FALSE(fs::exists(userDb()));
    }
    {  // a user database that is not a database
        // A non-empty file that is not a database: the copy leaves it in place and reports
        // success, opening fails, and the file's size is unchanged.
        std::ofstream(userDb()) << "not a database, but the user's file";
        auto before = fs::file_size(userDb());
        LumenoSDKAppDelegate app;
        LogCapture log;
        EXPECT_TRUE(app.createEditableCopyOfDatabaseIfNeeded());
        EXPECT_FALSE(app.initializeDatabase());
        EXPECT_TRUE(log.contains("Failed to open database with message 'file is not a database'."));
        EXPECT_EQ(fs::file_size(userDb()), before);
        fs::remove(userDb());
    }
    {  // no content database: not created, start-up fails
        // A valid user database, so only the missing content database can fail the start.
        fixture::createUserTemplate(userDb());
        fs::remove(bundle_ + "/lumeno.db");
        LumenoSDKAppDelegate app;
        LogCapture log;
        EXPECT_FALSE(app.initializeDatabase());
        EXPECT_TRUE(log.contains("Failed to open database with message"));
        // The content database is opened without creating it, so no empty file appears.
        EXPECT_FALSE(fs::exists(bundle_ + "/lumeno.db"));
    }
    {  // a content database without its tables
        // fixture::open creates an empty database file there, and the temporary connection closes
        // at the end of the statement.
        fixture::open(bundle_ + "/lumeno.db");
        LumenoSDKAppDelegate app;
        LogCapture log;
        EXPECT_FALSE(app.initializeDatabase());
        EXPECT_TRUE(log.contains("Failed to open database with message 'missing table surahdata'."));
    }
}

// dbVersion gives 1.0 when no dbversion table exists.
TEST_F(DatabaseStartup, VersionTableKeepsOneRowPerVersionAndReadsOneWithoutTable) {
    SQLiteConnection db = fixture::open(userDb());
    EXPECT_EQ(ChapterInfo::dbVersion(db.get()), 1.0);
    fixture::exec(db.get(),
                  "CREATE TABLE dbversion ('version' double); CREATE UNIQUE INDEX dbver ON dbversion (version)");
    EXPECT_TRUE(ChapterInfo::setDBVersion(db.get(), 3.1));
    // With the unique index, setting the same version twice still succeeds and keeps one row.
    EXPECT_TRUE(ChapterInfo::setDBVersion(db.get(), 3.1));
    EXPECT_EQ(fixture::scalar(db.get(), "SELECT count(*) FROM dbversion"), 1);
    EXPECT_EQ(ChapterInfo::dbVersion(db.get()), 3.1);
    DataStoreConnection::finalizeConnection(db.get());
}

}  // namespace

// Unlike a non-empty file that is not a database, an empty user file is replaced by the template
// and then takes the usual steps to 3.24.
TEST_F(DatabaseStartup, AnEmptyUserDatabaseIsReplacedByTheTemplate) {
    std::ofstream(userDb()).close();
    LumenoSDKAppDelegate app;
    LogCapture log;
    ASSERT_TRUE(app.createEditableCopyOfDatabaseIfNeeded());
    EXPECT_TRUE(log.contains("is empty; replacing it with the template"));
    ASSERT_TRUE(app.initializeDatabase());
    EXPECT_EQ(ChapterInfo::dbVersion(app.dbConnection()), 3.24);
}

// Each case drops one table from a started database: three of these tables are remade at the next
// start, while a missing bookmarks or savedsearches table is reported as damage.
TEST_F(DatabaseStartup, MissingUserTablesAreRecreatedOrNamedAsDamageWithoutAnyChange) {
    struct Case {
        const char* table;
        bool recreated;
    };
    for (const Case& c : {Case{"bookmarksections", true}, Case{"contrecitations", true}, Case{"dbversion", true},
                          Case{"bookmarks", false}, Case{"savedsearches", false}}) {
        SCOPED_TRACE(c.table);
        fs::remove(userDb());
        {
            LumenoSDKAppDelegate first;
            ASSERT_TRUE(first.createEditableCopyOfDatabaseIfNeeded());
            ASSERT_TRUE(first.initializeDatabase());
            fixture::exec(first.dbConnection(), std::string("DROP TABLE ") + c.table);
            first.closeDatabases();
        }
        // With the leftover -wal and -shm files removed, a -wal file after the next start can only
        // come from that start.
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(userDb() + suffix);
        // Its write time shows below whether the refused start touched the file.
        const auto before = fs::last_write_time(userDb());
        LumenoSDKAppDelegate app;
        EXPECT_EQ(app.initializeDatabase(), c.recreated);
        if (c.recreated) {
            EXPECT_EQ(fixture::scalar(app.dbConnection(),
                                      std::string("SELECT count(*) FROM sqlite_master WHERE name = '") + c.table + "'"),
                      1);
            EXPECT_EQ(ChapterInfo::dbVersion(app.dbConnection()), 3.24);
        } else {
            // The detail names the missing table, as in "missing table bookmarks".
            EXPECT_EQ(app.startupFailure().cause, StartupFailure::Cause::DamagedStore);
            EXPECT_EQ(app.startupFailure().detail, std::string("missing table ") + c.table);
            EXPECT_EQ(fs::last_write_time(userDb()), before);
            EXPECT_FALSE(fs::exists(userDb() + "-wal"));
        }
        app.closeDatabases();
    }
}

// Documents is made read-and-search only for everyone, so the template cannot be copied into it;
// the failure names the folder as the cause, and no user file appears.
TEST_F(DatabaseStartup, AFolderThatCannotBeWrittenIsNamedAsTheCause) {
    LumenoSDKAppDelegate app;
    bool copied = true;
    runWithAccessRefused(documents_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                         [&] { copied = app.createEditableCopyOfDatabaseIfNeeded(); });
    EXPECT_FALSE(copied);
    EXPECT_EQ(app.startupFailure().cause, StartupFailure::Cause::FolderNotWritable);
    EXPECT_EQ(app.startupFailure().file, documents_);
    EXPECT_FALSE(fs::exists(userDb()));
}

// Another program holds the user database while the delegate starts: a database already in WAL
// mode faces a writer, and one still on the rollback journal faces an exclusive lock.
TEST_F(DatabaseStartup, ADatabaseAnotherProgramHoldsIsNamedAsSuchAndOpensOnceItLetsGo) {
    struct Case {
        const char* name;
        bool walAlready;  // a database the reader ran on before is in WAL mode
        HeldDatabase::Kind kind;
    };
    const Case cases[] = {
        {"WAL, a writer", true, HeldDatabase::Kind::immediate},
        {"rollback journal, readers kept out too", false, HeldDatabase::Kind::exclusive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(userDb());
        {
            LumenoSDKAppDelegate first;
            ASSERT_TRUE(first.createEditableCopyOfDatabaseIfNeeded());
            // Only the WAL case opens the database, which puts it in WAL mode; the other leaves
            // the copied template as it is.
            if (c.walAlready) {
                ASSERT_TRUE(first.initializeDatabase());
            }
        }
        const auto before = fs::last_write_time(userDb());
        LumenoSDKAppDelegate app;
        {
            // HeldDatabase keeps its hold until the end of this block.
            HeldDatabase other(userDb(), c.kind);
            ASSERT_TRUE(other.holding());
            LogCapture log;
            EXPECT_FALSE(app.initializeDatabase());
            EXPECT_EQ(app.startupFailure().cause, StartupFailure::Cause::StoreBusy);
            EXPECT_EQ(app.startupFailure().file, userDb());
            EXPECT_TRUE(log.contains("another program is using \"" + userDb() + "\""));
            // The start fails before any schema step runs, leaving no user connection open and the
            // file unchanged.
            EXPECT_FALSE(log.contains("schema step"));
            EXPECT_EQ(app.dbConnection(), nullptr);
            EXPECT_EQ(fs::last_write_time(userDb()), before);
        }
        // The start is tried again once the other program lets go.
        ASSERT_TRUE(app.initializeDatabase());
        // The same delegate, tried again, reaches 3.24.
        EXPECT_EQ(ChapterInfo::dbVersion(app.dbConnection()), 3.24);
    }
}
