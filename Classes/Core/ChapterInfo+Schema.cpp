// Schema steps of the user database and its version table.

#include "Classes/Core/ChapterInfo.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct SchemaStatement {
    const char* label;
    const char* sql;
};

// Failures a step expects on a database that already has part of its schema.
bool isExpectedFailure(const std::string& message, const char* sql) {
    // The message is searched anywhere in its text, so both "table x already exists" and
    // "duplicate column name: y" match. "no such index" is excused only for a DROP INDEX, where
    // the index being gone is already the wanted end.
    if (str::contains(message, "already exists") || str::contains(message, "duplicate column")) return true;
    return str::hasPrefix(sql, "DROP INDEX") && str::contains(message, "no such index");
}

// No error text is collected here: callers read it afterwards with sqlite3_errmsg, before another
// call on the connection replaces it.
bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The words of a statement, its parentheses and commas words of their own, the quotes around
// names dropped.
std::vector<std::string> words(const char* sql) {
    std::vector<std::string> out;
    std::string word;
    auto endWord = [&] {
        if (!word.empty()) out.push_back(std::exchange(word, {}));
    };
    // Only a space ends a word, so the statements must separate their words with single spaces.
    // Example: CREATE INDEX a ON t (x, y) gives CREATE, INDEX, a, ON, t, (, x, ",", y, ).
    for (const char* c = sql; *c; ++c) {
        if (*c == '(' || *c == ')' || *c == ',') {
            endWord();
            out.emplace_back(1, *c);
        } else if (*c == ' ') {
            endWord();
        } else if (*c != '\'' && *c != '"') {
            word += *c;
        }
    }
    endWord();
    return out;
}

// The first word of each item of the first parenthesised list: the columns a table is made
// with, or those an index covers.
std::vector<std::string> listedNames(const std::vector<std::string>& words) {
    std::vector<std::string> names;
    // depth counts open parentheses. Only items directly inside the first list (depth 1) are
    // taken, and the loop stops at that list's closing parenthesis. For CREATE TABLE dbversion
    // ('version' double) the result is just version, and a statement without parentheses gives
    // none.
    int depth = 0;
    bool itemStarts = false;
    for (const std::string& w : words) {
        if (w == "(") {
            itemStarts = ++depth == 1;
        } else if (w == ")") {
            if (--depth == 0) break;
        } else if (w == ",") {
            itemStarts = depth == 1;
        } else {
            if (itemStarts) names.push_back(w);
            // The later words of an item, such as its type and constraints, are passed over until
            // a comma at depth 1 starts the next item.
            itemStarts = false;
        }
    }
    return names;
}

bool hasColumn(sqlite3* db, const std::string& table, const std::string& column) {
    return queryExists(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", "", table, column);
}

// The defaulted == compares uniqueness, the table name as an exact string, and the column names as
// exact strings in order.
struct IndexShape {
    std::string table;
    bool unique = false;
    std::vector<std::string> columns;
    bool operator==(const IndexShape&) const = default;
};

std::optional<IndexShape> indexShape(sqlite3* db, const std::string& name) {
    IndexShape shape;
    bool found = false;
    // The callback returns false to stop after the first row; the index name is matched without
    // case.
    queryCached(db, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE", "",
                [&](sqlite3_stmt* s) {
                    shape.table = columnString(s, 0);
                    found = true;
                    return false;
                },
                name);
    // No index of that name exists, including when the name belongs to another kind of object.
    if (!found) return std::nullopt;
    shape.unique = queryExists(db, "SELECT 1 FROM pragma_index_list(?) WHERE name = ? COLLATE NOCASE AND \"unique\"",
                               "", shape.table, name);
    // Ordering by seqno keeps the columns in their definition order, so the comparison with the
    // statement's list depends on order.
    queryCached(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", "",
                [&](sqlite3_stmt* s) {
                    shape.columns.push_back(columnString(s, 0));
                    return true;
                },
                name);
    return shape;
}

// True when what the statement would make is there already, as it would make it (a database
// whose schema steps ran, beside settings that say they did not), or what it would drop is gone.
// Such a statement is skipped: it would only fail. An object of the name but of another shape
// is not taken for it.
bool alreadyInPlace(sqlite3* db, const char* sql) {
    // Keywords are matched as uppercase words. Any other statement, such as REPLACE INTO, is never
    // taken as in place and always runs.
    const std::vector<std::string> w = words(sql);
    if (w.size() < 3) return false;
    if (w[0] == "ALTER" && w[1] == "TABLE")
        return w.size() >= 6 && w[3] == "ADD" && w[4] == "COLUMN" && hasColumn(db, w[2], w[5]);
    if (w[0] == "DROP" && w[1] == "INDEX") return !indexShape(db, w[2]);
    if (w[0] != "CREATE") return false;
    const std::vector<std::string> names = listedNames(w);
    if (names.empty()) return false;
    // A table counts as in place when every listed column is there, and extra columns don't
    // matter. If one is missing, the CREATE runs and fails with "already exists", which is
    // excused.
    if (w[1] == "TABLE")
        return std::all_of(names.begin(), names.end(),
                           [&](const std::string& column) { return hasColumn(db, w[2], column); });
    // Example: CREATE UNIQUE INDEX dbver ON dbversion (version) gives at = 3, w[4] = ON, w[5] =
    // dbversion and names = [version]. It is skipped only when dbver is a unique index on
    // dbversion over exactly that column.
    const bool unique = w[1] == "UNIQUE";
    const size_t at = unique ? 3 : 2;
    if (w[at - 1] != "INDEX" || w.size() < at + 3 || w[at + 1] != "ON") return false;
    return indexShape(db, w[at]) == IndexShape{w[at + 2], unique, names};
}

// Runs the statements of one step under a savepoint: a transaction of its own, or a part of
// the caller's. Every statement is tried and its failure logged; the step succeeds only when
// each failure was an expected one, and otherwise leaves nothing behind.
bool runSchemaStep(sqlite3* db, const char* stepName, const std::vector<SchemaStatement>& statements) {
    if (!db) return false;
    // The lock is held across the whole step, so no other operation on this connection runs
    // between the savepoint and its release.
    auto guard = DataStoreConnection::lock(db);
    // Outside a transaction, SAVEPOINT begins one. Inside the caller's transaction it nests, so
    // the release below only merges into the caller's transaction.
    if (!exec(db, "SAVEPOINT schema_step")) {
        NSLog("%s Schema ERROR: cannot begin: message '%s'.", stepName, sqlite3_errmsg(db));
        return false;
    }
    bool ok = true;
    for (const SchemaStatement& statement : statements) {
        if (alreadyInPlace(db, statement.sql)) continue;
        SQLiteStatement stmt = DataStoreConnection::prepare(db, statement.sql);
        if (!stmt) {
            std::string message = sqlite3_errmsg(db);
            NSLog("[%s] %s Schema ERROR: message '%@'.", statement.label, stepName, message);
            // Once false, ok stays false, but the loop goes on. Each later statement is still
            // tried and logged, and all of them are undone by the rollback.
            ok = ok && isExpectedFailure(message, statement.sql);
            continue;
        }
        // Each statement is stepped once, which runs a DDL or REPLACE statement to its end;
        // SQLITE_ROW is also taken as success.
        int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            std::string message = sqlite3_errmsg(db);
            NSLog("ERROR - [%@] [%s] %s Schema ERROR: message '%@'.", describe(NSDate::date()), statement.label,
                  stepName, message);
            ok = ok && isExpectedFailure(message, statement.sql);
        }
    }
    // A failed RELEASE also falls through to the rollback below.
    if (ok && exec(db, "RELEASE schema_step")) return true;
    NSLog("%s Schema ERROR: step not applied: message '%s'.", stepName, sqlite3_errmsg(db));
    // ROLLBACK TO undoes the step's changes but leaves the savepoint open. The RELEASE after it
    // removes the savepoint and ends any transaction it began.
    exec(db, "ROLLBACK TO schema_step");
    exec(db, "RELEASE schema_step");
    return false;
}

}  // namespace

// Order matters: each index follows the table it covers. On a database where all of these objects
// already exist with the same shape, every statement is skipped and the step succeeds without
// change.
bool ChapterInfo::updateDatabase3_0(sqlite3* db) {
    NSLog("Running Schema 3.0 Update");
    return runSchemaStep(
        db, "3.0",
        {
            {"1",
             "CREATE TABLE optimizedtrans (translation INTEGER NOT NULL, surah INTEGER NOT NULL, verse INTEGER NOT "
             "NULL, "
             "height INTEGER NOT NULL, islandscape INTEGER NOT NULL DEFAULT 0, potraitwidth INTEGER NOT NULL, "
             "landscapewidth INTEGER NOT NULL, devicescale DOUBLE NOT NULL DEFAULT 1, isipad INTEGER NOT NULL DEFAULT "
             "0, "
             "fontscale INTEGER NOT NULL DEFAULT 0, isfullscreen INTEGER NOT NULL DEFAULT 0)"},
            {"1.1",
             "CREATE UNIQUE INDEX optimizedtrans_all ON optimizedtrans (translation, surah, verse, islandscape, "
             "potraitwidth, landscapewidth, isipad, fontscale, isfullscreen)"},
            {"2", "CREATE UNIQUE INDEX recitations_recsur ON recitations (reciter, surah)"},
            {"3",
             "CREATE TABLE bookmarksections (surah INTEGER NOT NULL DEFAULT 1, collapsed INTEGER NOT NULL DEFAULT 1)"},
            {"4", "CREATE INDEX bookmarksections_surah ON bookmarksections (surah)"},
            {"5", "ALTER TABLE bookmarks ADD COLUMN bkgroup INTEGER NOT NULL DEFAULT 0"},
            {"6", "ALTER TABLE savedsearches ADD COLUMN datesearched DOUBLE NOT NULL DEFAULT 0"},
        });
}

// Statement 1.3 writes the version row inside the same step, so it lands only if the whole step
// does. It is never seen as in place, so it runs each time, and REPLACE with the unique index
// dbver keeps one row per version.
bool ChapterInfo::updateDatabase3_1(sqlite3* db) {
    NSLog("Running Schema 3.1 Update");
    return runSchemaStep(
        db, "3.1",
        {
            {"1", "CREATE INDEX searchmatches_surahverse ON searchmatches (surah, verse)"},
            {"1.1", "CREATE TABLE dbversion ('version' double)"},
            {"1.2", "CREATE UNIQUE INDEX dbver ON dbversion (version)"},
            {"1.3", "REPLACE INTO dbversion (version) VALUES (3.1)"},
            {"2",
             "CREATE TABLE contrecitations ('reciter' integer, 'surah' integer, 'ishq' integer NOT NULL DEFAULT 0)"},
            {"3", "CREATE INDEX contrecitsurahrecit ON contrecitations (reciter, surah, ishq)"},
            {"4", "CREATE TABLE contrecitationmp3s ('reciter' integer, 'surah' integer, 'part' integer, 'mp3' BLOB)"},
            {"5", "CREATE INDEX contrecitationmp3s_recitersurah ON contrecitationmp3s (reciter, surah)"},
            {"6",
             "CREATE UNIQUE INDEX contrecitationmp3s_recitersurahpart ON contrecitationmp3s (reciter, surah, part)"},
        });
}

// Trace on a database from step 3.0: optimizedtrans_all exists, so 1.1 drops it. The ALTERs are
// skipped because their columns exist, and 1.4 rebuilds the index over all nine columns. Indexes
// are dropped before being made again because a CREATE on a name in use only fails.
bool ChapterInfo::updateDatabase3_2(sqlite3* db) {
    return runSchemaStep(
        db, "3.2",
        {
            {"1.1", "DROP INDEX optimizedtrans_all"},
            {"1.2", "ALTER TABLE optimizedtrans ADD COLUMN isipad INTEGER NOT NULL DEFAULT 0"},
            {"1.3", "ALTER TABLE contrecitations ADD COLUMN ishq integer NOT NULL DEFAULT 0"},
            {"1.3", "DROP INDEX contrecitsurahrecit"},
            {"1.3", "CREATE INDEX contrecitsurahrecit ON contrecitations (reciter, surah, ishq)"},
            {"1.3", "ALTER TABLE optimizedtrans ADD COLUMN fontscale INTEGER NOT NULL DEFAULT 0"},
            {"1.3", "ALTER TABLE optimizedtrans ADD COLUMN isfullscreen INTEGER NOT NULL DEFAULT 0"},
            {"1.4",
             "CREATE UNIQUE INDEX optimizedtrans_all ON optimizedtrans (translation, surah, verse, islandscape, "
             "potraitwidth, landscapewidth, isipad, fontscale, isfullscreen)"},
        });
}

double ChapterInfo::dbVersion(sqlite3* db) {
    double version = 1.0;
    // Ordering DESC with LIMIT 1 yields the highest version, and the callback stops after it.
    // Without the table or a row, version stays 1.0.
    queryCached(db, "SELECT version FROM dbversion ORDER BY version DESC LIMIT 1", "", [&](sqlite3_stmt* s) {
        version = sqlite3_column_double(s, 0);
        return false;
    });
    return version;
}

bool ChapterInfo::setDBVersion(sqlite3* db, double version) {
    // Through the unique index dbver, writing a version already present replaces its row rather
    // than adding a second.
    return writeCached(db, "REPLACE INTO dbversion (version) VALUES (?)", "setDBVersion", version);
}
