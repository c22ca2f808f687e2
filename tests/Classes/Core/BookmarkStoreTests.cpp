// Bookmarks, notes, groups, moves and collapsed sections.

#include "Classes/Core/ChapterInfo.h"
#include "tests/Classes/Core/DataStoreFixture.h"
#include "tests/support/AccessRefused.h"
#include "tests/support/ReadOnlyFolder.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace {

// Runs on StoreTest's databases with the fixture's content database; the current-translation
// preference is set to 3 so that listings carry the English text of the fixture's trans3 table.
class BookmarkStore : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Set after StoreTest::SetUp so it is in place before any listing in the case reads it;
        // the listing test later switches it to 1000 to show a translation that has no table.
        NSUserDefaults::standardUserDefaults().setInteger(3, "CurrentTranslationv22");
    }
    // Goes through ChapterInfo::insertBookmark on the user connection; a failed ASSERT returns
    // from this helper only, so the calling test records the failure but keeps running.
    void add(int surah, int verse, bool audio, int group, std::optional<std::string> note) {
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), surah, verse, audio, group, note));
    }
    // "S<chapter>(<count>)" for a section row, "<chapter>:<verse>" for a bookmark, "!" when last.
    static std::string shape(const Bookmark::List& list) {
        // Each entry ends with a space, so an empty list gives "" and, for instance, a collapsed
        // chapter 2 section holding one bookmark, followed by that bookmark, gives "S2(1)c 2:1! ".
        std::string out;
        for (const auto& b : list) {
            // Section rows carry the chapter and the number of bookmarks listed under them;
            // bookmark rows carry chapter and verse.
            if (b->IsSurahSection())
                out += stringWithFormat("S%i(%i)%s ", b->surah(), b->SectionBookmarkCount(),
                                        b->IsSectionCollapsed() ? "c" : "");
            else
                out += stringWithFormat("%i:%i%s ", b->surah(), b->verse(), b->IsLastInSection() ? "!" : "");
        }
        return out;
    }
};

// Two rows for verse 1:1 are made, one not audio with no note and one audio with a note of spaces;
// the checks show that a missing note is stored as an empty string and that a note of spaces does
// not count as a note.
TEST_F(BookmarkStore, NotesAreStoredAsGivenAndBlankNotesDoNotCount) {
    add(1, 1, false, 0, std::nullopt);
    add(1, 1, true, 0, std::string("   "));
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks WHERE note IS NULL"), 0);  // nil stored as ""
    EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 1, 1));
    EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 1, 2));
    // The audio row's note of spaces still leaves hasBookmarkNote false.
    EXPECT_FALSE(ChapterInfo::hasBookmarkNote(user(), 1, 1));
    // A verse without a bookmark row takes no note, and says so.
    EXPECT_FALSE(ChapterInfo::insertBookmarkNote(user(), 1, 2, "nowhere to go"));
    EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 1, 2));

    // A note is set on every row of the verse, quotes and SQL included as plain text.
    const std::string note = "Don't forget'); DROP TABLE bookmarks; --";
    ASSERT_TRUE(ChapterInfo::insertBookmarkNote(user(), 1, 1, note));
    // The SQL literal doubles each single quote, so it matches the stored note character for
    // character; the count is 2 because both the audio and the non-audio row of 1:1 took the note.
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks WHERE surah = 1 AND verse = 1 AND note = '" +
                                          std::string("Don''t forget''); DROP TABLE bookmarks; --") + "'"),
              2);
    EXPECT_TRUE(ChapterInfo::hasBookmarkNote(user(), 1, 1));
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), note);

    ASSERT_TRUE(ChapterInfo::deleteBookmarkNote(user(), 1, 1));
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "");
    // A Bookmark with only chapter and verse set is enough for loadBookmarkNote to find the row.
    Bookmark loaded;
    loaded.setSurah(1);
    loaded.setVerse(1);
    ChapterInfo::loadBookmarkNote(user(), loaded);
    EXPECT_EQ(loaded.BookmarkedNote(), std::optional<std::string>(""));  // NULL note reads as empty

    // The last argument picks the audio (true) or the non-audio row, so the two rows of 1:1 are
    // removed one at a time.
    ASSERT_TRUE(ChapterInfo::deleteBookmark(user(), 1, 1, true));
    EXPECT_TRUE(ChapterInfo::isBookmarked(user(), 1, 1));  // the non-audio row remains
    ASSERT_TRUE(ChapterInfo::deleteBookmark(user(), 1, 1, false));
    EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 1, 1));
}

// Chapter 1 gets three bookmarks across groups 1 and 2, chapter 2 gets one in group 0, and only
// chapter 2's section is collapsed before listing.
TEST_F(BookmarkStore, ListingBuildsSectionsWithCountsTextsAndCollapsedState) {
    add(1, 1, false, 1, std::string("Remember mercy"));
    add(1, 2, false, 1, std::string("   "));
    add(1, 3, false, 2, std::nullopt);
    add(2, 1, false, 0, std::nullopt);
    ASSERT_TRUE(ChapterInfo::setBookmarkSectionCollapsed(user(), 2, true));

    // With sections on, every group (-1) and no search text, the list holds indexes 0 to 5 as S1,
    // 1:1, 1:2, 1:3, S2, 2:1, which the checks below use by index; only the last bookmark of each
    // section is marked last.
    Bookmark::List all = ChapterInfo::getAllBookmarks(user(), true, -1, std::nullopt);
    EXPECT_EQ(shape(all), "S1(3) 1:1 1:2 1:3! S2(1)c 2:1! ");
    // 1:1 has a real note; 1:2's note of spaces gives hasNote false.
    EXPECT_TRUE(all[1]->hasNote());
    EXPECT_FALSE(all[2]->hasNote());
    EXPECT_EQ(all[1]->BookmarkGroup(), 1);
    EXPECT_TRUE(all[1]->HasExtraDetails());
    EXPECT_EQ(all[1]->Translation(), std::optional<std::string>("In the name of Allah, the Most Merciful"));
    // all[5] is 2:1, whose Arabic comes from the content database's simplearabic row.
    EXPECT_EQ(all[5]->ArabicVerse(), std::optional<std::string>("الم"));
    EXPECT_FALSE(all[1]->BookmarkedNote().has_value());  // notes are loaded only for a search

    // Without sections no section rows appear and only the final bookmark of the whole list is
    // marked last; a group of 0 lists group 0 alone, so just 2:1.
    EXPECT_EQ(shape(ChapterInfo::getAllBookmarks(user(), -1)), "1:1 1:2 1:3 2:1! ");
    EXPECT_EQ(shape(ChapterInfo::getAllBookmarks(user(), 0)), "2:1! ");
    // The last argument keeps only bookmarks with a note that is not blank, so 1:2 drops out and
    // chapter 1's section counts one; chapter 2 has no note and gets no section at all.
    EXPECT_EQ(shape(ChapterInfo::getAllBookmarks(user(), true, -1, std::nullopt, true)), "S1(1) 1:1! ");

    // Each search lists only matching bookmarks, with section counts of the matches: "MERCIFUL"
    // hits the trans3 texts of 1:1 and 1:3, and an empty search text gives the same list as no
    // search, collapsed state included.
    struct SearchCase {
        const char* text;
        const char* expected;
    } searches[] = {
        {"MERCIFUL", "S1(2) 1:1 1:3! "},  // translation, case-insensitive
        {"remember", "S1(1) 1:1! "},      // note
        {"الرحمن", "S1(1) 1:1! "},        // Arabic without its marks
        {"nothing like this", ""},       {"", "S1(3) 1:1 1:2 1:3! S2(1)c 2:1! "},
    };
    // The search text is streamed on failure so the failing case is named.
    for (const SearchCase& c : searches)
        EXPECT_EQ(shape(ChapterInfo::getAllBookmarks(user(), true, -1, std::string(c.text))), c.expected) << c.text;

    NSUserDefaults::standardUserDefaults().setInteger(1000, "CurrentTranslationv22");
    // No translation table exists for id 1000, so the first bookmark's Translation holds no value
    // rather than an empty string.
    EXPECT_FALSE(ChapterInfo::getAllBookmarks(user(), -1).front()->Translation().has_value());
}

// Three bookmarks: 1:1 in group 1, 1:2 as audio in group 2 with note "n", and 2:1 in group 1.
TEST_F(BookmarkStore, ChapterListingsAndCountsByGroup) {
    add(1, 1, false, 1, std::nullopt);
    add(1, 2, true, 2, std::string("n"));
    add(2, 1, false, 1, std::nullopt);
    // Chapter 1 with group -1 lists both of its rows in verse order, which the index checks rely
    // on: 1:2 comes second.
    Bookmark::List chapter = ChapterInfo::getAllBookmarks(user(), 1, -1);
    ASSERT_EQ(chapter.size(), 2u);
    EXPECT_TRUE(chapter[1]->isAudio());
    EXPECT_TRUE(chapter[1]->hasNote());
    EXPECT_EQ(ChapterInfo::getAllBookmarks(user(), 1, 2).size(), 1u);
    // In listings 0 selects group 0, which chapter 1 does not use.
    EXPECT_TRUE(ChapterInfo::getAllBookmarks(user(), 1, 0).empty());

    struct CountCase {
        int surah, group, expected;
    } counts[] = {{-1, 0, 3}, {-1, 1, 2}, {1, 0, 2}, {1, 1, 1}, {2, 2, 0}, {3, -1, 0}};
    for (const CountCase& c : counts)
        EXPECT_EQ(ChapterInfo::getBookmarkCount(user(), c.surah, c.group), c.expected) << c.surah << "/" << c.group;
}

// Both chapter 3 bookmarks are in group 1 before the move to group 4; afterwards the count for
// group 4 is 2 and the note reads back unchanged.
TEST_F(BookmarkStore, MovingKeepsTheStoredNoteAndDeletingAChapterExpandsItsSection) {
    add(3, 7, false, 1, std::string("keep me"));
    add(3, 8, false, 1, std::nullopt);
    Bookmark::List list = ChapterInfo::getAllBookmarks(user(), 3, -1);
    ASSERT_TRUE(ChapterInfo::moveBookmarks(user(), list, 4));
    EXPECT_EQ(ChapterInfo::getBookmarkCount(user(), 3, 4), 2);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 3, 7), "keep me");
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks"), 2);  // replaced, not duplicated
    // A verse with a text and an audio bookmark: each row keeps its own note.
    add(3, 9, false, 1, std::string("text note"));
    add(3, 9, true, 1, std::string("audio note"));
    // The list for chapter 3, group 1 now holds only the two 3:9 rows; the query counts rows in
    // group 2 whose note matches their own is_audio value, so 2 means neither note was swapped or
    // lost.
    ASSERT_TRUE(ChapterInfo::moveBookmarks(user(), ChapterInfo::getAllBookmarks(user(), 3, 1), 2));
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarks WHERE surah = 3 AND verse = 9 AND bkgroup = 2 AND "
                                      "note = CASE is_audio WHEN 1 THEN 'audio note' ELSE 'text note' END"),
              2);

    // Collapsing the same chapter twice leaves one bookmarksections row for it.
    ASSERT_TRUE(ChapterInfo::setBookmarkSectionCollapsed(user(), 3, true));
    ASSERT_TRUE(ChapterInfo::setBookmarkSectionCollapsed(user(), 3, true));
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM bookmarksections WHERE surah = 3"), 1);
    // Deleting the chapter's bookmarks also clears its collapsed state.
    ASSERT_TRUE(ChapterInfo::deleteAllBookmarks(user(), 3));
    EXPECT_EQ(ChapterInfo::getBookmarkCount(user(), 3, 0), 0);
    EXPECT_FALSE(ChapterInfo::hasBookmarkSectionCollapsed(user(), 3));
}

// Dropping the bookmarks table makes every statement on it fail to prepare: writes return false
// and log their operation tag with SQLite's message, while reads return an empty list, 0 or "".
TEST_F(BookmarkStore, WritesReportFailureAndReadsGiveEmptyResultsWithoutTheirTable) {
    fixture::exec(user(), "DROP TABLE bookmarks");
    LogCapture log;
    EXPECT_FALSE(ChapterInfo::insertBookmark(user(), 1, 1, false, 0, std::nullopt));
    EXPECT_TRUE(
        log.contains("[insertBookmark] Error: failed to prepare statement with message 'no such table: bookmarks'."));
    EXPECT_TRUE(ChapterInfo::getAllBookmarks(user(), true, -1, std::nullopt).empty());
    EXPECT_TRUE(log.contains("[getAllBookmarks] Error: failed to prepare statement"));
    EXPECT_EQ(ChapterInfo::getBookmarkCount(user(), -1, 0), 0);
    EXPECT_EQ(ChapterInfo::getBookmarkNote(user(), 1, 1), "");
    EXPECT_FALSE(ChapterInfo::deleteAllBookmarks(user(), 1));
}

}  // namespace

namespace {

// A plain StoreTest for refused writes; each case reads the failure that DataStoreConnection keeps
// for the last change.
class WriteFailureTest : public StoreTest {};

TEST_F(WriteFailureTest, AFailedWriteKeepsWhyForTheScreenThatAsked) {
    struct Case {
        const char* breakStore;
        const char* reason;
    };
    const std::string note(100000, 'n');  // more pages than a full disk leaves
    // The cases run in order on the same connection, so each break stays in place for the next
    // one.
    for (const Case& c : {Case{"PRAGMA max_page_count = 1", "The disk is full"},
                          Case{"PRAGMA query_only = 1", "read-only"},
                          Case{"DROP TABLE bookmarks", "damaged (no such table: bookmarks)"}}) {
        SCOPED_TRACE(c.breakStore);
        // The previous case's query_only would refuse the DROP itself, so it is turned off first.
        if (std::string(c.breakStore).find("DROP") != std::string::npos)
            fixture::exec(user(), "PRAGMA query_only = 0");
        fixture::exec(user(), c.breakStore);
        // Cleared before the insert, so lastFailure reports only this insert.
        DataStoreConnection::clearLastFailure();
        EXPECT_FALSE(ChapterInfo::insertBookmark(user(), 2, 255, false, 0, note));
        auto failure = DataStoreConnection::lastFailure();
        ASSERT_TRUE(failure.has_value());
        // describe turns the kept failure into text; the check needs only the case's reason
        // somewhere inside it, and the whole text is printed when it is missing.
        EXPECT_NE(DataStoreConnection::describe(*failure).find(c.reason), std::string::npos)
            << DataStoreConnection::describe(*failure);
    }
}

// The database file takes writes but its folder does not (its permissions, or a read-only mount
// of the folder alone): a change needs a file beside the database, so it is refused, and the
// reason names the folder, not the file.
TEST_F(WriteFailureTest, AFolderThatCannotBeWrittenIsNamedRatherThanTheDatabaseFile) {
    namespace fs = std::filesystem;
    // Read and search access for the owner only: the folder can be listed and entered, but no file
    // can be made in it.
    const fs::perms openToReading = fs::perms::owner_read | fs::perms::owner_exec;
    // Each case runs the given work while the folder refuses writes; the second does so for the
    // lifetime of a ReadOnlyFolder on the stack.
    const struct Case {
        const char* name;
        std::function<void(const std::function<void()>&)> refused;
    } cases[] = {
        {"its permissions", [&](const std::function<void()>& work) { runWithAccessRefused(documents, openToReading, work); }},
        {"read-only",
         [&](const std::function<void()>& work) {
             ReadOnlyFolder readOnly(documents);
             work();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts true so that the EXPECT_FALSE below fails if the work never ran.
        bool stored = true;
        std::optional<DataStoreConnection::Failure> failure;
        // The failure is kept per thread: it is read where the change was tried.
        c.refused([&] {
            DataStoreConnection::clearLastFailure();
            stored = ChapterInfo::insertBookmark(user(), 2, 255, false, 0, std::string("a note"));
            failure = DataStoreConnection::lastFailure();
        });
        EXPECT_FALSE(stored);
        ASSERT_TRUE(failure.has_value());
        // The folder path sits between the Unicode isolate marks U+2066 and U+2069, which keep its
        // text direction apart from the sentence around it.
        EXPECT_EQ(DataStoreConnection::describe(*failure),
                  "This folder cannot be written:\n\u2066\"" + documents +
                      "\"\u2069\nCheck its permissions and try again.");
        // The refused change left no bookmark behind.
        EXPECT_FALSE(ChapterInfo::isBookmarked(user(), 2, 255));
    }
    // Once the folder takes writes again, so does the store.
    EXPECT_TRUE(ChapterInfo::insertBookmark(user(), 2, 255, false, 0, std::string("a note")));
}

}  // namespace
