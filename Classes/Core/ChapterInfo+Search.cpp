// Full-text search of a translation, saved searches and the verses they mark.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/SearchQuery.h"

#include "platform/foundation/CJKSegmentation.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <set>

namespace {

// This matches the LIMIT 200 written into each query below. Each query is capped separately.
constexpr int kResultLimit = 200;

void logSearchFailure(sqlite3* db, const std::string& sql) {
    NSLog("[getSearchResults] Error: failed to prepare statement with message '%s', SQL: %@", sqlite3_errmsg(db), sql);
}

// Appends the rows (surah, verse) not seen yet; IsLastInSection follows this query's own order.
// False when stepping failed: the rows of this query are then dropped.
bool collectHits(sqlite3* db, sqlite3_stmt* stmt, int translation, std::set<std::pair<int, int>>& seen,
                 SearchResult::List& results) {
    // Hits are held apart until stepping finishes, so a failed query adds nothing to seen or
    // results.
    SearchResult::List hits;
    std::shared_ptr<SearchResult> previous;
    bool ok = stepAll(db, stmt, "getSearchResults", [&](sqlite3_stmt* s) {
        int surah = sqlite3_column_int(s, 0);
        int verse = sqlite3_column_int(s, 1);
        // seen is filled only after the loop, so it filters out rows that an earlier query of this
        // search returned.
        if (seen.count({surah, verse})) return true;
        auto hit = std::make_shared<SearchResult>();
        hit->setSurah(surah);
        hit->setVerse(verse);
        hit->setTranslator(translation);
        // Example: for rows (2,5), (2,7), (3,1), the hit (2,7) is marked when (3,1) arrives, and
        // (3,1) is marked after the loop.
        if (previous && previous->surah() != surah) previous->setIsLastInSection(true);
        previous = hit;
        hits.push_back(hit);
        return true;
    });
    if (!ok) return false;
    if (previous) previous->setIsLastInSection(true);
    for (const auto& hit : hits) {
        seen.insert({hit->surah(), hit->verse()});
        results.push_back(hit);
    }
    return true;
}

// The column a translation's search runs on: the Arabic table keeps its verse text for display
// and the text to search (without vowel marks, in everyday spelling) in a column of its own.
const char* searchColumn(int translation) { return translation == 0 ? "searchtext" : "translation"; }
// The Arabic full-text search also matches the column of the words as written, which only a
// quoted phrase reaches (its words marked as that column's are).
std::string matchTarget(int translation) {
    return translation == 0 ? std::string("trans0fts") : std::string(searchColumn(translation));
}

}  // namespace

SearchResult::List ChapterInfo::getSearchResults(sqlite3* db, int translation, const std::optional<std::string>& text,
                                                 int* limitReached) {
    SearchResult::List results;
    // A null db, a negative translation, or absent or blank text gives an empty list without
    // taking the lock.
    if (!db || translation < 0 || !text || str::trim(*text).empty()) return results;
    auto guard = DataStoreConnection::lock(db);
    std::set<std::pair<int, int>> seen;

    // Chinese and Japanese are indexed a character at a time; the query is cut the same way.
    const bool segmented = cjk::segmentsSearchText(translation);
    // Operator searches skip the LIKE pass and rely on MATCH alone.
    if (!SearchQuery::isOperatorSearch(*text)) {
        std::vector<std::string> patterns = SearchQuery::likePatterns(*text);
        if (segmented)
            for (std::string& p : patterns) p = cjk::spaceOut(p);
        // The fixed first term gives each pattern's term an OR to follow. The patterns bind to
        // placeholders 1..n in order below.
        std::string condition = " LIKE '$+qwertyuiop+$' ";
        for (size_t i = 0; i < patterns.size(); ++i)
            condition += stringWithFormat(" OR lower(%s) LIKE ? ESCAPE '\\' ", searchColumn(translation));
        // Translation 10 is searched in transliterationdata; any other translation is searched in
        // trans<N>fts, e.g. trans3fts.
        std::string table =
            translation == 10 ? std::string("transliterationdata") : stringWithFormat("trans%ifts", translation);
        // CAST orders numerically, so verse 10 follows verse 9 even when stored as text.
        std::string sql = stringWithFormat(
            "SELECT surah, verse FROM %@ WHERE %s %@ ORDER BY CAST(surah AS INTEGER), CAST(verse AS INTEGER) "
            "LIMIT 200",
            table, searchColumn(translation), condition);
        SQLiteStatement like = DataStoreConnection::prepare(db, sql);
        // On a failed prepare, the hits gathered so far are returned unsorted and *limitReached is
        // left alone.
        if (!like) {
            logSearchFailure(db, sql);
            return results;
        }
        for (size_t i = 0; i < patterns.size(); ++i) sqlbind::one(like.get(), static_cast<int>(i + 1), patterns[i]);
        collectHits(db, like.get(), translation, seen, results);
    }

    std::optional<std::string> expression = SearchQuery::matchExpression(*text);
    // The expression is spaced out like the per-character index, so its terms line up with the
    // indexed characters.
    if (expression && segmented) expression = cjk::spaceOut(*expression);
    if (expression) {
        std::string sql = stringWithFormat(
            "SELECT surah, verse FROM trans%ifts WHERE %@ MATCH ? ORDER BY CAST(surah AS INTEGER), "
            "CAST(verse AS INTEGER) LIMIT 200",
            translation, matchTarget(translation));
        SQLiteStatement match = DataStoreConnection::prepare(db, sql);
        if (!match) {
            logSearchFailure(db, sql);
            return results;
        }
        bindAll(match.get(), *expression);
        collectHits(db, match.get(), translation, seen, results);
    } else {
        NSLog("[getSearchResults] The search text forms no query: '%@'", *text);
    }

    // The count covers both passes together. For example, 150 LIKE hits plus 60 new MATCH hits
    // give 210, which sets the flag though neither query reached its own limit.
    if (limitReached && static_cast<int>(results.size()) >= kResultLimit) *limitReached = 1;
    // stable_sort keeps the query order among results that compareSearchResults ranks equal.
    std::stable_sort(results.begin(), results.end(),
                     [](const auto& a, const auto& b) { return compareSearchResults(*a, *b) < 0; });
    return results;
}

int ChapterInfo::addSavedSearch(sqlite3* db, SavedSearch& search) {
    if (!db) return -1;
    auto guard = DataStoreConnection::lock(db);
    // The date is set on the caller's object before the write, so it holds the new time even when
    // the write fails.
    search.setDateSearched(NSDate::date());
    bool ok = writeCached(db,
                          "REPLACE INTO savedsearches (searchword, hitcount, translation, isuse, datesearched) VALUES "
                          "(?, ?, ?, ?, ?)",
                          "addSavedSearch", search.strSearchText(), search.iHitCount(), search.iTranslation(),
                          search.isReflectedInSurah() ? 1 : 0, search.DateSearched()->timeIntervalSince1970());
    // The new row's id comes from the connection's last insert, read while the lock is still held.
    // A null db or a failed write gives -1.
    return ok ? static_cast<int>(sqlite3_last_insert_rowid(db)) : -1;
}

bool ChapterInfo::updateSavedSearch(sqlite3* db, SavedSearch& search) {
    if (!db) return false;
    auto guard = DataStoreConnection::lock(db);
    SQLiteStatement stmt = DataStoreConnection::prepare(
        db, "UPDATE savedsearches SET isuse = ?, datesearched = ? WHERE savesearch_id = ?");
    if (!stmt) return false;
    search.setDateSearched(NSDate::date());
    bindAll(stmt.get(), search.isReflectedInSurah() ? 1 : 0, search.DateSearched()->timeIntervalSince1970(),
            search.iSavedID());
    // UPDATE yields no rows, so the callback never runs; the result is whether stepping succeeded.
    return stepAll(db, stmt.get(), "updateSavedSearch", [](sqlite3_stmt*) { return false; });
}

// The saved search and its verse marks go together, so no mark outlives its search.
bool ChapterInfo::deleteSavedSearch(sqlite3* db, const SavedSearch& search) {
    if (!db) return false;
    auto guard = DataStoreConnection::lock(db);
    if (sqlite3_exec(db, "SAVEPOINT deletesavedsearch", nullptr, nullptr, nullptr) != SQLITE_OK) {
        DataStoreConnection::logStepFailure(db, "deleteSavedSearch", sqlite3_errcode(db));
        return false;
    }
    // The marks are deleted first, and && skips the search's delete when that fails. Either
    // failure rolls back both deletes.
    bool ok =
        removeReflecttionOnSearchedVerses(db, search.iSavedID()) &&
        writeCached(db, "DELETE FROM savedsearches WHERE savesearch_id = ?", "deleteSavedSearch", search.iSavedID());
    if (!ok) sqlite3_exec(db, "ROLLBACK TO deletesavedsearch", nullptr, nullptr, nullptr);
    // RELEASE after ROLLBACK TO closes the savepoint. The result is true only when both writes and
    // the release succeeded.
    return sqlite3_exec(db, "RELEASE deletesavedsearch", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

namespace {

// The column order must match both SELECTs below: id, searchword, hitcount, translation, isuse,
// datesearched. A NULL searchword takes unreadableText.
std::shared_ptr<SavedSearch> savedSearchFromRow(sqlite3_stmt* s, const char* unreadableText) {
    auto search = std::make_shared<SavedSearch>();
    search->setISavedID(sqlite3_column_int(s, 0));
    search->setStrSearchText(columnOptionalString(s, 1).value_or(unreadableText));
    search->setIHitCount(sqlite3_column_int(s, 2));
    search->setITranslation(sqlite3_column_int(s, 3));
    // Only the low eight bits decide, so a stored 256 reads as false.
    search->setIsReflectedInSurah((sqlite3_column_int(s, 4) & 0xFF) != 0);
    // datesearched holds seconds since 1970, as addSavedSearch and updateSavedSearch write it.
    search->setDateSearched(NSDate::dateWithTimeIntervalSince1970(sqlite3_column_double(s, 5)));
    return search;
}

}  // namespace

SavedSearch::List ChapterInfo::getSavedSearch(sqlite3* db) {
    SavedSearch::List list;
    queryCached(
        db,
        // Of searches stored in the same instant, the later stored comes first.
        "SELECT savesearch_id, searchword, hitcount, translation, isuse, datesearched FROM savedsearches ORDER BY "
        "datesearched DESC, savesearch_id DESC",
        "getSavedSearch", [&](sqlite3_stmt* s) {
            // A NULL search text shows as "Good" in this list.
            list.push_back(savedSearchFromRow(s, "Good"));
            return true;
        });
    return list;
}

std::shared_ptr<SavedSearch> ChapterInfo::getFirstSavedSearch(sqlite3* db, int surah, int verse) {
    // With no matching mark, a default-constructed SavedSearch is returned rather than null.
    auto first = std::make_shared<SavedSearch>();
    queryCached(
        db,
        "SELECT a.savesearch_id, a.searchword, a.hitcount, a.translation, a.isuse, a.datesearched FROM "
        "savedsearches as a, searchmatches as b WHERE a.savesearch_id = b.savesearch_id AND b.surah = ? AND "
        "b.verse = ? ORDER BY b.savesearch_id DESC",
        "getFirstSavedSearch",
        [&](sqlite3_stmt* s) {
            // Rows come by savesearch_id descending, so the highest id that marked the verse wins,
            // and the callback stops there.
            first = savedSearchFromRow(s, "-");
            return false;
        },
        surah, verse);
    return first;
}

bool ChapterInfo::isReflectedSearch(sqlite3* db, int surah, int verse) {
    // True when any saved search has marked this verse.
    return queryExists(db, "SELECT surah FROM searchmatches WHERE surah = ? AND verse = ?", "isReflectedSearch", surah,
                       verse);
}

namespace {

// A statement prepared for the call; a failed step logs the tag's line.
template <class... Args>
bool writeOnce(sqlite3* db, const char* sql, const char* tag, const Args&... args) {
    if (!db) return false;
    auto guard = DataStoreConnection::lock(db);
    // The statement is prepared afresh on each call; the tag only labels log lines.
    SQLiteStatement stmt = DataStoreConnection::prepare(db, sql, tag);
    if (!stmt) return false;
    bindAll(stmt.get(), args...);
    int rc = sqlite3_step(stmt.get());
    // Only SQLITE_DONE counts as success, so a statement that returned a row would be reported as
    // failed.
    if (rc == SQLITE_DONE) return true;
    DataStoreConnection::logPrepareFailure(db, tag);
    return false;
}

}  // namespace

bool ChapterInfo::reflectSearchedVerses(sqlite3* db, int surah, int verse, int savedID) {
    // Each call adds one row linking the verse to the saved search's id.
    return writeOnce(db, "INSERT INTO searchmatches (surah, verse, savesearch_id) VALUES (?, ?, ?)",
                     "reflectSearchedVerses", surah, verse, savedID);
}

bool ChapterInfo::removeReflecttionOnSearchedVerses(sqlite3* db, int savedID) {
    // Every mark of the search is removed. A search with no marks still runs to SQLITE_DONE and
    // gives true.
    return writeOnce(db, "DELETE FROM searchmatches WHERE savesearch_id = ?", "removeReflectionOnSearched", savedID);
}
