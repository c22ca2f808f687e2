// The template user database, copied as the reader does at first launch.
#include "ContentDbFixture.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Each test works on a fresh copy of the bundled template database, placed under the documents
// directory named in the environment, or the system temp directory when that is unset, and opened
// read-write so the tests can insert, replace and delete.
class UserTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* docs = std::getenv("LUMENO_DOCUMENTS_DIR");
        // The subdirectory name is fixed, so every test and every run writes to the same file
        // path.
        fs::path dir = fs::path(docs ? docs : fs::temp_directory_path().string()) / "contentdb-template";
        fs::create_directories(dir);
        path_ = (dir / "lumenodyn.db").string();
        // overwrite_existing matters because the path is reused: without it copy_file throws from
        // the second test on, and each test would otherwise see rows an earlier one inserted.
        fs::copy_file(bundlePath("lumenodyn.db"), path_, fs::copy_options::overwrite_existing);
        db_ = std::make_unique<SqliteDb>(path_, SQLITE_OPEN_READWRITE);
    }

    // Runs one statement as a schema step does: prepare, step once; false when either fails.
    bool run(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        // Passing -1 reads the SQL up to its terminating NUL, and only the first statement in the
        // string is compiled; a syntax error or an unknown table or column makes run false before
        // any step.
        if (sqlite3_prepare_v2(db_->get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        // One step is enough for the INSERT, REPLACE and DELETE statements used here, and a
        // constraint violation is reported by this step, which is how the uniqueness checks see
        // false.
        int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    std::string path_;
    std::unique_ptr<SqliteDb> db_;
};

TEST_F(UserTemplate, IsAtTheCurrentSchemaVersion)
{
    // a first launch finds every step done: the versions 3.1 and 3.24 are recorded
    EXPECT_EQ(db_->rows("SELECT version FROM dbversion ORDER BY version"),
              (std::vector<std::vector<std::string>>{{"3.1"}, {"3.24"}}));
    // A version already present must be refused by a constraint, so a schema step that records its
    // version twice cannot leave duplicates.
    EXPECT_FALSE(run("INSERT INTO dbversion (version) VALUES (3.24)")) << "dbver is unique";
    // Indexes are listed alongside tables, and SQLite's own objects such as automatic indexes are
    // left out; the set makes the presence checks independent of order.
    auto names = db_->rows("SELECT name FROM sqlite_master WHERE type IN ('table', 'index') AND name NOT LIKE 'sqlite_%'");
    std::set<std::string> have;
    for (const auto& r : names)
        have.insert(r[0]);
    // Each name is checked on its own, so a failure reports the missing object; objects beyond
    // this list are allowed.
    for (const char* name : {"bookmarks", "savedsearches", "searchmatches", "recitations", "recitationmp3s",
                             "optimizedtrans", "optimizedtrans_all", "bookmarksections", "bookmarksections_surah",
                             "recitations_recsur", "searchmatches_surahverse", "dbversion", "dbver", "contrecitations",
                             "contrecitsurahrecit", "contrecitationmp3s", "contrecitationmp3s_recitersurah",
                             "contrecitationmp3s_recitersurahpart"})
        EXPECT_TRUE(have.count(name)) << name;
    // the columns the steps add, with their defaults
    ASSERT_TRUE(run("INSERT INTO bookmarks (surah, verse, is_audio, note) VALUES (2, 255, 0, NULL)"));
    // The insert leaves bkgroup out, so the value read back is the column's default.
    EXPECT_EQ(db_->value("SELECT bkgroup FROM bookmarks"), "0");
    ASSERT_TRUE(run("INSERT INTO savedsearches (searchword, hitcount, translation, isuse) VALUES ('mercy', 3, 3, 0)"));
    // The default reads back as "0.0", which shows a real default rather than an integer one.
    EXPECT_EQ(db_->value("SELECT datesearched FROM savedsearches"), "0.0");
    ASSERT_TRUE(run("INSERT INTO contrecitations (reciter, surah) VALUES (7, 18)"));
    EXPECT_EQ(db_->value("SELECT ishq FROM contrecitations"), "0");
    ASSERT_TRUE(run("INSERT INTO optimizedtrans (translation, surah, verse, height, potraitwidth, landscapewidth) "
                    "VALUES (3, 1, 1, 40, 320, 480)"));
    EXPECT_EQ(db_->rows("SELECT isipad, fontscale, isfullscreen FROM optimizedtrans"),
              (std::vector<std::vector<std::string>>{{"0", "0", "0"}}));
    // The second insert differs only in the mp3 blob, so its refusal shows that reciter, surah and
    // part alone form the unique key.
    ASSERT_TRUE(run("INSERT INTO contrecitationmp3s (reciter, surah, part, mp3) VALUES (7, 18, 1, x'01')"));
    EXPECT_FALSE(run("INSERT INTO contrecitationmp3s (reciter, surah, part, mp3) VALUES (7, 18, 1, x'02')"))
        << "one row per part";
}

TEST_F(UserTemplate, ReplaceOverwritesTheSameKey)
{
    // The first two rows share surah, verse and is_audio, so the second replaces the first; the
    // third differs in is_audio and is added, leaving two rows, with the is_audio = 0 row holding
    // the second row's note and group.
    ASSERT_TRUE(run("REPLACE INTO bookmarks (surah, verse, is_audio, note, bkgroup) VALUES (2, 255, 0, 'a', 0)"));
    ASSERT_TRUE(run("REPLACE INTO bookmarks (surah, verse, is_audio, note, bkgroup) VALUES (2, 255, 0, 'b', 3)"));
    ASSERT_TRUE(run("REPLACE INTO bookmarks (surah, verse, is_audio, note, bkgroup) VALUES (2, 255, 1, NULL, 0)"));
    EXPECT_EQ(db_->rows("SELECT note, bkgroup FROM bookmarks WHERE is_audio = 0"),
              (std::vector<std::vector<std::string>>{{"b", "3"}}));
    EXPECT_EQ(db_->value("SELECT count(*) FROM bookmarks"), "2");

    // In the same way the reciter 1 row is replaced by the two-byte blob, while reciter 2 adds a
    // second row.
    ASSERT_TRUE(run("REPLACE INTO recitationmp3s (reciter, surah, verse, mp3) VALUES (1, 1, 1, x'01')"));
    ASSERT_TRUE(run("REPLACE INTO recitationmp3s (reciter, surah, verse, mp3) VALUES (1, 1, 1, x'0203')"));
    ASSERT_TRUE(run("REPLACE INTO recitationmp3s (reciter, surah, verse, mp3) VALUES (2, 1, 1, x'04')"));
    EXPECT_EQ(db_->value("SELECT hex(mp3) FROM recitationmp3s WHERE reciter = 1"), "0203");
    EXPECT_EQ(db_->value("SELECT count(*) FROM recitationmp3s"), "2");

    ASSERT_TRUE(run("INSERT INTO recitations (reciter, surah) VALUES (1, 2)"));
    EXPECT_FALSE(run("INSERT INTO recitations (reciter, surah) VALUES (1, 2)")) << "recitations_recsur is unique";

    // savesearch_id is the row id, and a deleted id is not handed out again
    ASSERT_TRUE(run("INSERT INTO savedsearches (searchword, hitcount, translation, isuse) VALUES ('a', 1, 3, 0)"));
    // Rowids 1 and 2 hold only because the fresh copy starts with no saved searches.
    ASSERT_TRUE(run("INSERT INTO savedsearches (searchword, hitcount, translation, isuse) VALUES ('b', 1, 3, 0)"));
    EXPECT_EQ(sqlite3_last_insert_rowid(db_->get()), 2);
    EXPECT_EQ(db_->value("SELECT savesearch_id FROM savedsearches WHERE searchword = 'b'"), "2");
    ASSERT_TRUE(run("DELETE FROM savedsearches WHERE savesearch_id = 2"));
    ASSERT_TRUE(run("INSERT INTO savedsearches (searchword, hitcount, translation, isuse) VALUES ('c', 1, 3, 0)"));
    // An integer primary key without AUTOINCREMENT would hand out max(rowid)+1 = 2 again after row
    // 2 is deleted; getting 3 shows the table keeps the highest id ever used.
    EXPECT_EQ(db_->value("SELECT savesearch_id FROM savedsearches WHERE searchword = 'c'"), "3");
}

} // namespace
