// Bookmarks, notes and collapsed bookmark sections in the user database.

#include "Classes/Core/ArabicSpelling.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/NSString+More.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

// Translation id that stands for the reader's notes rather than a text. getAllBookmarks loads no
// translation for it, and it is the same value the catalogue code calls kNotes.
constexpr int kNotesTranslation = 1000;

// The content database connection held by the app delegate, or null when there is no delegate
// instance. getAllBookmarks passes it as it is to the verse and translation lookups.
sqlite3* contentConnection() {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    return app ? app->dbConnectionStatic() : nullptr;
}

// Builds the WHERE clause of the listing. Group -1 takes every group and any other value only that
// bkgroup; onlyNotes also keeps only rows whose note holds more than blanks. Example: group 3 with
// onlyNotes gives " WHERE bkgroup = 3 AND note IS NOT NULL AND length(trim(note)) > 0 ".
std::string listingClause(int group, bool onlyNotes) {
    if (group == -1) return onlyNotes ? " WHERE note IS NOT NULL AND length(trim(note)) > 0 " : "";
    return onlyNotes ? stringWithFormat(" WHERE bkgroup = %i AND note IS NOT NULL AND length(trim(note)) > 0 ", group)
                     : stringWithFormat(" WHERE bkgroup = %i ", group);
}

// `folded` is the search folded as the search screen folds its words; the texts are folded as
// its index is, so a word typed in the Quran's spelling or in everyday spelling, with or
// without its marks, finds the verse.
bool matchesSearch(const Bookmark& bookmark, const std::string& folded) {
    // An empty search matches every bookmark, so a listing without a search keeps all rows.
    if (folded.empty()) return true;
    // Each text is expanded to its searchable form (everyday spelling, with dagger alefs both
    // dropped and written out) before the substring test. An absent text never matches.
    auto holds = [&folded](const std::optional<std::string>& text) {
        return text &&
               NSString::doesContain(ArabicSpelling::searchableText(*text, ArabicSpelling::Spelling::Everyday), folded);
    };
    // The translation is tried first, then the note, then the Arabic verse; any one of them
    // holding the search is enough.
    return holds(bookmark.Translation()) || holds(bookmark.BookmarkedNote()) || holds(bookmark.ArabicVerse());
}

// One bookmark from a row (surah, verse, is_audio, trimmed note, bkgroup).
std::shared_ptr<Bookmark> bookmarkFromRow(sqlite3_stmt* s) {
    // Column 3 is the note already trimmed by the query, so a note of blanks only leaves hasNote
    // false.
    auto bookmark = std::make_shared<Bookmark>();
    bookmark->setSurah(sqlite3_column_int(s, 0));
    bookmark->setVerse(sqlite3_column_int(s, 1));
    bookmark->setIsAudio(sqlite3_column_int(s, 2) == 1);
    std::optional<std::string> note = columnOptionalString(s, 3);
    bookmark->setHasNote(note && !note->empty());
    bookmark->setBookmarkGroup(sqlite3_column_int(s, 4));
    return bookmark;
}

}  // namespace

// Lists bookmarks by surah, then verse, then text (is_audio 0) before audio. With withSections, a
// header Bookmark goes before each surah's kept bookmarks and carries the surah, its collapsed
// state and its kept count. The last kept bookmark of each section is flagged. Every row gets its
// Arabic verse, and its translation unless the current translation is 0 or notes, so the search
// can look at them.
Bookmark::List ChapterInfo::getAllBookmarks(sqlite3* db, bool withSections, int group,
                                            const std::optional<std::string>& search, bool onlyNotes) {
    Bookmark::List list;
    if (!db) return list;
    // The guard is held through the whole step loop, including the hasBookmarkSectionCollapsed
    // queries on the same connection.
    auto guard = DataStoreConnection::lock(db);
    SQLiteStatement stmt = DataStoreConnection::prepare(
        db,
        stringWithFormat("SELECT surah, verse, is_audio, trim(note) as nn, bkgroup FROM bookmarks %@ ORDER BY "
                         "surah, verse, is_audio",
                         listingClause(group, onlyNotes)),
        "getAllBookmarks");
    if (!stmt) return list;
    // The translation chosen in the reader, read from the defaults key. The value 0 (Arabic only)
    // and the notes id load no translation.
    const int translation =
        static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
    const bool hasSearch = search && !search->empty();
    const std::string folded = hasSearch ? ArabicSpelling::foldForSearch(*search) : std::string();
    sqlite3* content = contentConnection();

    // lastSurah is the surah of the last row that got past the opening test. Starting it at -1
    // makes the first row count as a new surah.
    int lastSurah = -1;
    std::shared_ptr<Bookmark> section;
    std::shared_ptr<Bookmark> lastKept;
    int count = 0;
    stepAll(db, stmt.get(), "getAllBookmarks", [&](sqlite3_stmt* s) {
        std::shared_ptr<Bookmark> bookmark = bookmarkFromRow(s);
        bookmark->setHasExtraDetails(true);
        std::optional<std::string> note = columnOptionalString(s, 3);
        // The note is kept on the record only when searching, because here only matchesSearch
        // reads it; otherwise the listing reports just hasNote.
        if (hasSearch && note) bookmark->setBookmarkedNote(note);
        bookmark->setArabicVerse(getArabicVerseFor(content, bookmark->surah(), bookmark->verse()));
        if (translation != 0 && translation != kNotesTranslation)
            bookmark->setTranslation(getTranslationFor(content, translation, bookmark->surah(), bookmark->verse()));
        bool matches = matchesSearch(*bookmark, folded);

        // A row whose surah differs from lastSurah opens a section, but only if it matches. A
        // non-matching one returns before lastSurah moves on, so the next row of that surah is
        // tested as a new surah again. Example: rows 2:5 (no match), 2:7, 2:9 and 3:1 (matches)
        // give [section 2, 2:7, 2:9, section 3, 3:1]. The counts are 2 and 1, and 2:9 and 3:1 are
        // flagged last.
        if (bookmark->surah() != lastSurah) {
            if (!matches) return true;  // a section opens only with a matching bookmark
            // The previous section's count is written only once its surah is finished.
            if (section) section->setSectionBookmarkCount(count);
            if (withSections) {
                if (lastKept) lastKept->setIsLastInSection(true);
                section = std::make_shared<Bookmark>();
                section->setSurah(bookmark->surah());
                section->setIsSurahSection(true);
                section->setIsSectionCollapsed(hasBookmarkSectionCollapsed(db, bookmark->surah()));
                list.push_back(section);
                // Cleared because the new section has no kept bookmark yet, so the flag at the
                // next surah change lands in the right section.
                lastKept.reset();
            }
            count = 0;
        }
        // A non-matching row inside an open section is dropped, but it still advances lastSurah.
        if (matches) {
            list.push_back(bookmark);
            lastKept = bookmark;
            ++count;
        }
        lastSurah = bookmark->surah();
        return true;
    });
    // The final section is closed here, since no later surah change does it. Without sections,
    // only the very last kept bookmark is ever flagged.
    if (lastKept) lastKept->setIsLastInSection(true);
    if (section) section->setSectionBookmarkCount(count);
    return list;
}

Bookmark::List ChapterInfo::getAllBookmarks(sqlite3* db, bool withSections, int group,
                                            const std::optional<std::string>& search) {
    return getAllBookmarks(db, withSections, group, search, false);
}

// Every bookmark of a group (-1 for all), with no sections and no search, but with the same verse
// and translation lookups as the full listing.
Bookmark::List ChapterInfo::getAllBookmarks(sqlite3* db, int group) {
    return getAllBookmarks(db, false, group, std::nullopt, false);
}

// One surah's bookmarks, with the surah bound as a parameter. There are no sections, search, verse
// text or translation; group -1 takes every group.
Bookmark::List ChapterInfo::getAllBookmarks(sqlite3* db, int surah, int group) {
    Bookmark::List list;
    if (!db) return list;
    auto guard = DataStoreConnection::lock(db);
    SQLiteStatement stmt = DataStoreConnection::prepare(
        db,
        stringWithFormat("SELECT surah, verse, is_audio, trim(note) as nn, bkgroup FROM bookmarks WHERE surah = ? "
                         "%@ ORDER BY surah, verse, is_audio",
                         group == -1 ? std::string() : stringWithFormat(" AND bkgroup = %i ", group)),
        "getAllBookmarks");
    if (!stmt) return list;
    bindAll(stmt.get(), surah);
    stepAll(db, stmt.get(), "getAllBookmarks", [&](sqlite3_stmt* s) {
        list.push_back(bookmarkFromRow(s));
        return true;
    });
    return list;
}

// Counts rows by stepping through them. Unlike the listings, any group of 0 or below counts every
// group, and surah -1 counts all surahs. The surah clause starts with WHERE or AND depending on
// whether a group clause is present. Example: group 2 and surah 5 give " WHERE bkgroup = 2 " then
// " AND surah = 5 ".
int ChapterInfo::getBookmarkCount(sqlite3* db, int surah, int group) {
    if (!db) return 0;
    std::string groupClause = group > 0 ? stringWithFormat(" WHERE bkgroup = %i ", group) : std::string();
    std::string surahClause;
    if (surah != -1)
        surahClause = stringWithFormat(groupClause.empty() ? " WHERE surah = %i " : " AND surah = %i ", surah);
    auto guard = DataStoreConnection::lock(db);
    SQLiteStatement stmt = DataStoreConnection::prepare(
        db,
        stringWithFormat("SELECT surah, verse, is_audio FROM bookmarks %@ %@ ORDER BY surah, verse, is_audio",
                         groupClause, surahClause),
        "getBookmarkCount");
    if (!stmt) return 0;
    int count = 0;
    stepAll(db, stmt.get(), "getBookmarkCount", [&](sqlite3_stmt*) {
        ++count;
        return true;
    });
    return count;
}

// True for a text or an audio bookmark alike, since is_audio is not tested.
bool ChapterInfo::isBookmarked(sqlite3* db, int surah, int verse) {
    return queryExists(db, "SELECT surah FROM bookmarks WHERE surah = ? AND verse = ?", "isBookmarked", surah, verse);
}

// True when any of the verse's rows has a note with something other than blanks. A NULL note makes
// the comparison NULL, so it does not count.
bool ChapterInfo::hasBookmarkNote(sqlite3* db, int surah, int verse) {
    return queryExists(db, "SELECT note FROM bookmarks WHERE surah = ? AND verse = ? AND trim(note) != ''",
                       "hasBookmarkNote", surah, verse);
}

// The first row's note, or an empty string when the verse has no row. The callback returns false
// once it has taken that one note.
std::string ChapterInfo::getBookmarkNote(sqlite3* db, int surah, int verse) {
    std::string note;
    queryCached(
        db, "SELECT note FROM bookmarks WHERE surah = ? AND verse = ?", "getBookmarkNote",
        [&](sqlite3_stmt* s) {
            note = columnString(s, 0);
            return false;
        },
        surah, verse);
    return note;
}

void ChapterInfo::loadBookmarkNote(sqlite3* db, Bookmark& bookmark) {
    // The record's own row: a verse's text and audio bookmarks each keep their note.
    queryCached(
        db, "SELECT note FROM bookmarks WHERE surah = ? AND verse = ? AND is_audio = ?", "",
        [&](sqlite3_stmt* s) {
            bookmark.setBookmarkedNote(columnString(s, 0));
            return false;
        },
        bookmark.surah(), bookmark.verse(), bookmark.isAudio() ? 1 : 0);
}

// REPLACE removes any row the new one clashes with on a unique key, so saving an existing bookmark
// again updates its group and note. An absent note is stored as an empty string, not NULL.
bool ChapterInfo::insertBookmark(sqlite3* db, int surah, int verse, bool isAudio, int bkgroup,
                                 const std::optional<std::string>& bkNote) {
    return writeCached(db, "REPLACE INTO bookmarks (surah, verse, is_audio, note, bkgroup) VALUES (?, ?, ?, ?, ?)",
                       "insertBookmark", surah, verse, isAudio ? 1 : 0, bkNote.value_or(std::string()), bkgroup);
}

// A verse without a bookmark row keeps no note: that is a failure, not a save.
bool ChapterInfo::insertBookmarkNote(sqlite3* db, int surah, int verse, const std::string& note) {
    if (!db) return false;
    auto guard = DataStoreConnection::lock(db);
    // Writes the note to every row of the verse, text and audio alike. sqlite3_changes is read
    // while the guard is still held, so it reports the rows this UPDATE touched.
    return writeCached(db, "UPDATE bookmarks SET note = ? WHERE surah = ? AND verse = ?", "insertBookmarkNote", note,
                       surah, verse) &&
           sqlite3_changes(db) > 0;
}

// Clears the note on both the text and audio rows of the verse. Success rests on writeCached
// alone, so a verse with no row also succeeds.
bool ChapterInfo::deleteBookmarkNote(sqlite3* db, int surah, int verse) {
    return writeCached(db, "UPDATE bookmarks SET note = NULL WHERE surah = ? AND verse = ?", "deleteBookmarkNote",
                       surah, verse);
}

// is_audio picks which of the verse's two bookmarks is removed; the other one and its note stay.
bool ChapterInfo::deleteBookmark(sqlite3* db, int surah, int verse, bool isAudio) {
    return writeCached(db, "DELETE FROM bookmarks WHERE surah = ? AND verse = ? AND is_audio = ?", "deleteBookmark",
                       surah, verse, isAudio ? 1 : 0);
}

bool ChapterInfo::deleteAllBookmarks(sqlite3* db, int surah) {
    if (!db) return false;
    auto guard = DataStoreConnection::lock(db);
    SQLiteStatement stmt =
        DataStoreConnection::prepare(db, "DELETE FROM bookmarks WHERE surah = ?", "deleteAllBookmarks");
    if (!stmt) return false;
    bindAll(stmt.get(), surah);
    // The callback stops at once, since a DELETE yields no rows. The surah's collapsed flag is
    // then cleared, so a later bookmark in it shows its section open.
    if (!stepAll(db, stmt.get(), "deleteAllBookmarks", [](sqlite3_stmt*) { return false; })) return false;
    return setBookmarkSectionCollapsed(db, surah, false);
}

// Re-inserts each bookmark under the new group. Its note is first loaded from its own row, because
// insertBookmark's REPLACE would otherwise write an empty note. Null entries are skipped. Because
// ok comes after the call, a failure does not skip the remaining bookmarks, and the result is
// false if any one failed.
bool ChapterInfo::moveBookmarks(sqlite3* db, const Bookmark::List& bookmarks, int group) {
    bool ok = true;
    for (const std::shared_ptr<Bookmark>& bookmark : bookmarks) {
        if (!bookmark) continue;
        loadBookmarkNote(db, *bookmark);
        ok = insertBookmark(db, bookmark->surah(), bookmark->verse(), bookmark->isAudio(), group,
                            bookmark->BookmarkedNote()) &&
             ok;
    }
    return ok;
}

// A section counts as collapsed when a row exists for the surah; the collapsed column's value is
// not read.
bool ChapterInfo::hasBookmarkSectionCollapsed(sqlite3* db, int surah) {
    return queryExists(db, "SELECT collapsed FROM bookmarksections WHERE surah = ?", "hasBookmarkSectionCollapsed",
                       surah);
}

// The row is always deleted first, so the table keeps at most one row per surah, and expanding
// leaves none.
bool ChapterInfo::setBookmarkSectionCollapsed(sqlite3* db, int surah, bool isCollapsed) {
    if (!db) return false;
    auto guard = DataStoreConnection::lock(db);
    if (!writeCached(db, "DELETE FROM bookmarksections WHERE surah = ?", "setBookmarkSectionCollapsed", surah))
        return false;
    if (!isCollapsed) return true;
    return writeCached(db, "INSERT INTO bookmarksections (surah, collapsed) VALUES (?, 1)", "", surah);
}
