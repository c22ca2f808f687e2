#include "Classes/Core/UserDatabaseSalvage.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/DataStoreConnection.h"
#include "Classes/Core/NSData+Bzip2.h"
#include "Classes/Core/WriteAheadLog.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/StringUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// The tables of the user's own records, checked at every start.
const char* const kCheckedTables[] = {"bookmarks",  "bookmarksections", "savedsearches", "searchmatches",
                                      "recitations", "contrecitations",  "dbversion"};

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool hasTable(sqlite3* db, const std::string& name) {
    SQLiteStatement stmt = DataStoreConnection::prepare(
        db, "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'index') AND name = ?");
    if (!stmt) return false;
    bindAll(stmt.get(), name);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

std::vector<std::string> columnsOf(sqlite3* db, const std::string& table) {
    std::vector<std::string> columns;
    SQLiteStatement stmt = DataStoreConnection::prepare(db, "SELECT name FROM pragma_table_info(?)");
    if (!stmt) return columns;
    bindAll(stmt.get(), table);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) columns.push_back(columnString(stmt.get(), 0));
    return columns;
}

struct ValueDeleter {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using SqlValue = std::unique_ptr<sqlite3_value, ValueDeleter>;

// One row as far as it reads: a value per column, null where it could not be read.
struct Row {
    std::vector<SqlValue> values;
    bool whole = false;
};

// A table of the damaged file, read around its damage: the rows its own pages give, and the
// keys its index holds for rows on damaged pages.
struct Table {
    std::string name;
    std::vector<std::string> columns;  // those the file has, of those asked for
    std::map<sqlite3_int64, Row> rows;
    // Reading the table's own pages met damage, and no index named every row: rows may be
    // missing that nothing counts.
    bool rowsMissing = false;

    const sqlite3_value* get(const Row& row, const std::string& column) const {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == column) return row.values[i].get();
        return nullptr;
    }
    int integer(const Row& row, const std::string& column) const {
        const sqlite3_value* v = get(row, column);
        return v ? sqlite3_value_int(const_cast<sqlite3_value*>(v)) : 0;
    }
};

class TableReader {
public:
    TableReader(sqlite3* db, Table& table) : db_(db), table_(table) {
        const std::string from = " FROM " + table.name + " NOT INDEXED ";
        scan_ = DataStoreConnection::prepare(
            db, "SELECT rowid, " + str::join(table.columns, ", ") + from + "WHERE rowid >= ? ORDER BY rowid");
        probe_ = DataStoreConnection::prepare(
            db, "SELECT rowid, " + str::join(table.columns, ", ") + from + "WHERE rowid >= ? ORDER BY rowid LIMIT 1");
        lookup_ = DataStoreConnection::prepare(db, "SELECT " + str::join(table.columns, ", ") + from + "WHERE rowid = ?");
    }

    // Reads the table's rows in rowid order. Where a read fails, the first start past the
    // damage from which reading works again is searched for (doubling steps, then halving),
    // so the rows on sound pages beyond it are read too.
    void readRows() {
        if (!scan_ || !probe_) return;
        constexpr sqlite3_int64 kLowest = std::numeric_limits<sqlite3_int64>::min();
        sqlite3_int64 from = kLowest;
        for (;;) {
            sqlite3_int64 last = 0;
            int read = 0;
            if (run(scan_.get(), from, &last, &read)) return;
            table_.rowsMissing = true;
            if (read > 0 && last == std::numeric_limits<sqlite3_int64>::max()) return;
            sqlite3_int64 failing = read > 0 ? last + 1 : from;
            std::optional<sqlite3_int64> reads;
            for (uint64_t step = 1; step != 0 && !reads; step <<= 1) {
                const std::optional<sqlite3_int64> next = plus(failing, step);
                if (!next) break;
                if (readsFrom(*next)) reads = next;
                else failing = *next;
            }
            if (!reads) return;
            sqlite3_int64 good = *reads;
            while (static_cast<uint64_t>(good) - static_cast<uint64_t>(failing) > 1) {
                const sqlite3_int64 mid = *plus(failing, (static_cast<uint64_t>(good) - static_cast<uint64_t>(failing)) / 2);
                if (readsFrom(mid)) good = mid;
                else failing = mid;
            }
            from = good;
        }
    }

    // Adds the keys an index holds for rows not read from the table, read from both of its
    // ends up to any damage; each such row is then looked up by its rowid once more.
    void readIndex(const char* index, size_t keyColumns) {
        if (!hasTable(db_, index) || keyColumns > table_.columns.size()) return;
        const std::vector<std::string> keys(table_.columns.begin(), table_.columns.begin() + keyColumns);
        bool wholeIndex = false;
        for (const char* order : {"", " DESC"}) {
            SQLiteStatement stmt = DataStoreConnection::prepare(db_, "SELECT rowid, " + str::join(keys, ", ") + " FROM " +
                                                                         table_.name + " INDEXED BY " + index +
                                                                         " ORDER BY " + str::join(keys, std::string(order) + ", ") + order);
            if (!stmt) continue;
            int rc;
            while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
                const sqlite3_int64 rowid = sqlite3_column_int64(stmt.get(), 0);
                if (table_.rows.count(rowid)) continue;
                Row row;
                for (size_t i = 0; i < table_.columns.size(); ++i)
                    row.values.emplace_back(i < keyColumns ? sqlite3_value_dup(sqlite3_column_value(stmt.get(), 1 + static_cast<int>(i)))
                                                           : nullptr);
                if (lookup(rowid, row)) row.whole = true;
                table_.rows.emplace(rowid, std::move(row));
            }
            if (rc == SQLITE_DONE) wholeIndex = true;
        }
        if (wholeIndex) table_.rowsMissing = false;
    }

private:
    static std::optional<sqlite3_int64> plus(sqlite3_int64 base, uint64_t step) {
        const uint64_t room =
            static_cast<uint64_t>(std::numeric_limits<sqlite3_int64>::max()) - static_cast<uint64_t>(base);
        if (step > room) return std::nullopt;
        return static_cast<sqlite3_int64>(static_cast<uint64_t>(base) + step);
    }

    bool readsFrom(sqlite3_int64 from) {
        sqlite3_int64 last = 0;
        int read = 0;
        return run(probe_.get(), from, &last, &read);
    }

    // Steps the statement from a rowid, keeping each row; true when it ran to its end.
    bool run(sqlite3_stmt* stmt, sqlite3_int64 from, sqlite3_int64* last, int* read) {
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, from);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            *last = sqlite3_column_int64(stmt, 0);
            ++*read;
            Row row;
            row.whole = true;
            for (size_t i = 0; i < table_.columns.size(); ++i)
                row.values.emplace_back(sqlite3_value_dup(sqlite3_column_value(stmt, 1 + static_cast<int>(i))));
            table_.rows.insert_or_assign(*last, std::move(row));
        }
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    }

    bool lookup(sqlite3_int64 rowid, Row& row) {
        if (!lookup_) return false;
        sqlite3_reset(lookup_.get());
        sqlite3_bind_int64(lookup_.get(), 1, rowid);
        const bool found = sqlite3_step(lookup_.get()) == SQLITE_ROW;
        if (found)
            for (size_t i = 0; i < table_.columns.size(); ++i)
                row.values[i].reset(sqlite3_value_dup(sqlite3_column_value(lookup_.get(), static_cast<int>(i))));
        sqlite3_reset(lookup_.get());
        return found;
    }

    sqlite3* db_;
    Table& table_;
    SQLiteStatement scan_, probe_, lookup_;
};

// Reads the columns asked for (those the file has) of a table, with the index on its first
// keyColumns columns where there is one.
Table readTable(sqlite3* db, const char* name, const std::vector<std::string>& wanted, const char* index,
                size_t keyColumns) {
    Table table;
    table.name = name;
    if (!hasTable(db, name)) return table;
    const std::vector<std::string> present = columnsOf(db, name);
    for (const std::string& column : wanted)
        if (std::find(present.begin(), present.end(), column) != present.end()) table.columns.push_back(column);
    TableReader reader(db, table);
    reader.readRows();
    if (index) reader.readIndex(index, keyColumns);
    return table;
}

// Inserts the values of a row that were read; the table's defaults fill the rest.
// `stepped` receives the step's result.
bool insertRow(sqlite3* db, const Table& table, const Row& row, const char* verb, int* stepped) {
    std::vector<std::string> names;
    std::vector<const sqlite3_value*> values;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (!row.values[i]) continue;
        names.push_back(table.columns[i]);
        values.push_back(row.values[i].get());
    }
    if (names.empty()) return false;
    const std::string marks = str::join(std::vector<std::string>(names.size(), "?"), ", ");
    SQLiteStatement stmt = DataStoreConnection::prepare(
        db, std::string(verb) + " INTO " + table.name + " (" + str::join(names, ", ") + ") VALUES (" + marks + ")");
    if (!stmt) return false;
    for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_value(stmt.get(), static_cast<int>(i) + 1, values[i]);
    *stepped = sqlite3_step(stmt.get());
    return *stepped == SQLITE_DONE && sqlite3_changes(db) > 0;
}

// A failure of the disk or the file under the new database, not of the row.
bool isWriteFailure(int code) {
    switch (code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN: return true;
    default: return false;
    }
}

bool exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

// The check's verdict ("ok" when sound), or nullopt when it could not run for a reason that is not
// damage (another program's lock, say): that is no ground to rebuild the file.
std::optional<std::string> quickCheck(sqlite3* db, const std::string& argument) {
    SQLiteStatement stmt = DataStoreConnection::prepare(db, "PRAGMA quick_check" + argument);
    const int rc = stmt ? sqlite3_step(stmt.get()) : sqlite3_extended_errcode(db);
    if (rc == SQLITE_ROW) return columnString(stmt.get(), 0);
    if (DataStoreConnection::isDamage(sqlite3_extended_errcode(db))) return std::string(sqlite3_errmsg(db));
    return std::nullopt;
}

int pageSize(sqlite3* db) {
    SQLiteStatement stmt = DataStoreConnection::prepare(db, "PRAGMA page_size");
    return stmt && sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int(stmt.get(), 0) : 0;
}

// The carrying over, from the damaged file into the new database.
class Carrier {
public:
    Carrier(sqlite3* damaged, sqlite3* sound, SalvageReport& report)
        : damaged_(damaged), sound_(sound), report_(report) {}

    // The first write the new database's disk or file refused (SQLite's code), or SQLITE_OK:
    // rows left out for it were readable, so such a rebuild must not stand.
    int writeFailure() const { return writeFailure_; }

    void bookmarks() {
        const Table table =
            readTable(damaged_, "bookmarks", {"surah", "verse", "is_audio", "note", "bkgroup"}, "bookmarks_surahverseaudio", 3);
        report_.bookmarksLost = table.rowsMissing;
        for (const auto& [rowid, row] : table.rows) {
            const int surah = table.integer(row, "surah");
            if (surah < 1 || surah > 114 || !table.get(row, "verse")) continue;
            ++report_.bookmarksFound;
            if (!put(table, row)) continue;
            ++report_.bookmarks;
            const sqlite3_value* note = table.get(row, "note");
            if (!row.whole) ++report_.notesUnreadable;
            else if (note && sqlite3_value_type(const_cast<sqlite3_value*>(note)) == SQLITE_TEXT &&
                     !str::trim(reinterpret_cast<const char*>(sqlite3_value_text(const_cast<sqlite3_value*>(note)))).empty())
                ++report_.notes;
        }
        const Table sections =
            readTable(damaged_, "bookmarksections", {"surah", "collapsed"}, "bookmarksections_surah", 1);
        std::set<int> collapsed;
        for (const auto& [rowid, row] : sections.rows) collapsed.insert(sections.integer(row, "surah"));
        for (int surah : collapsed)
            if (surah >= 1 && surah <= 114) (void)check(writeCached(sound_, "INSERT INTO bookmarksections (surah, collapsed) VALUES (?, 1)", "", surah));
    }

    void savedSearches() {
        const Table searches = readTable(
            damaged_, "savedsearches",
            {"savesearch_id", "searchword", "hitcount", "translation", "isuse", "datesearched"}, nullptr, 0);
        report_.savedSearchesLost = searches.rowsMissing;
        std::set<int> carried;
        for (const auto& [rowid, row] : searches.rows) {
            ++report_.savedSearchesFound;
            if (!searches.get(row, "searchword") || !put(searches, row)) continue;
            ++report_.savedSearches;
            carried.insert(static_cast<int>(rowid));
        }
        const Table hits = readTable(damaged_, "searchmatches", {"surah", "verse", "savesearch_id"}, nullptr, 0);
        for (const auto& [rowid, row] : hits.rows)
            if (row.whole && carried.count(hits.integer(row, "savesearch_id")) && put(hits, row, "INSERT"))
                ++report_.searchHits;
    }

    // Parts with their marks in contrecitations, then verse clips with their marks in
    // recitations: a chapter comes over only when every clip of it that the file names reads
    // whole. A continuous chapter is marked in both tables (its recitations mark under the
    // plain reciter code) and has no verse clips; it counts once.
    void audio() {
        std::set<Chapter> found, carried;
        const Table contMarks = readTable(damaged_, "contrecitations", {"reciter", "surah", "ishq"}, "contrecitsurahrecit", 3);
        chapters(contMarks, {"contrecitationmp3s", {"reciter", "surah", "part"}, "contrecitationmp3s_recitersurahpart", 3},
                 found, carried);
        const std::set<Chapter> continuous = carried;
        const Table marks = readTable(damaged_, "recitations", {"reciter", "surah"}, "recitations_recsur", 2);
        std::set<Chapter> marked;
        for (const auto& [rowid, row] : marks.rows) {
            const Chapter chapter = chapterOf(marks, row);
            if (!continuous.count(chapter)) continue;
            found.insert(chapter);
            if (put(marks, row)) marked.insert(chapter);
        }
        chapters(marks, {"recitationmp3s", {"reciter", "surah", "verse"}, "recitationmp3s_recitersurahverse", 3}, found,
                 carried);
        // A continuous chapter whose recitations mark was on a damaged page gets it back.
        for (const auto& [rowid, row] : contMarks.rows) {
            const Chapter chapter = chapterOf(contMarks, row);
            if (!marks.rowsMissing || !continuous.count(chapter) || marked.count(chapter)) continue;
            const int code = contMarks.integer(row, "reciter");
            const int reciter = contMarks.integer(row, "ishq") == 1 && code == ChapterInfo::getRemoteReciterHQCode(1) ? 1 : code;
            if (check(writeCached(sound_, "INSERT OR IGNORE INTO recitations (reciter, surah) VALUES (?, ?)", "", reciter,
                                  chapter.second)))
                marked.insert(chapter);
        }
        report_.audioChaptersFound = static_cast<int>(found.size());
        report_.audioChapters = static_cast<int>(carried.size());
        report_.audioMarksLost = contMarks.rowsMissing || marks.rowsMissing;
    }

private:
    struct Shape {
        const char* table;
        std::vector<std::string> columns;
        const char* index;
        size_t keys;
    };
    // (reciter, surah), the plain code and its high-quality code taken as one.
    using Chapter = std::pair<int, int>;

    static Chapter chapterOf(const Table& marks, const Row& row) {
        return {ChapterInfo::getRemoteReciterHQCode(marks.integer(row, "reciter")), marks.integer(row, "surah")};
    }

    void chapters(const Table& marks, const Shape& clipShape, std::set<Chapter>& found, std::set<Chapter>& carried) {
        if (marks.rows.empty()) return;
        const Table clips = readTable(damaged_, clipShape.table, clipShape.columns, clipShape.index, clipShape.keys);
        std::map<std::pair<int, int>, std::vector<sqlite3_int64>> clipsOf;  // (reciter, surah) -> rowids
        for (const auto& [rowid, row] : clips.rows)
            clipsOf[{clips.integer(row, "reciter"), clips.integer(row, "surah")}].push_back(rowid);
        std::set<std::pair<int, int>> seen;
        for (const auto& [rowid, row] : marks.rows) {
            const std::pair<int, int> key{marks.integer(row, "reciter"), marks.integer(row, "surah")};
            const Chapter chapter = chapterOf(marks, row);
            if (carried.count(chapter) || !seen.insert(key).second) continue;
            found.insert(chapter);
            auto stored = clipsOf.find(key);
            if (stored == clipsOf.end() || !exec(sound_, "SAVEPOINT chapter")) continue;
            bool whole = put(marks, row);
            for (sqlite3_int64 clip : stored->second) {
                if (!whole) break;
                whole = copyClip(clips, clips.rows.at(clip), clip);
            }
            if (whole) {
                carried.insert(chapter);
                (void)exec(sound_, "RELEASE chapter");
            } else {
                (void)exec(sound_, "ROLLBACK TO chapter");
                (void)exec(sound_, "RELEASE chapter");
            }
        }
    }

    bool copyClip(const Table& clips, const Row& row, sqlite3_int64 rowid) {
        SQLiteStatement read =
            DataStoreConnection::prepare(damaged_, "SELECT mp3 FROM " + clips.name + " NOT INDEXED WHERE rowid = ?");
        if (!read) return false;
        sqlite3_bind_int64(read.get(), 1, rowid);
        if (sqlite3_step(read.get()) != SQLITE_ROW) return false;
        const Blob stored = columnBlob(read.get(), 0);
        if (stored.empty() || !NSData::gzipInflate(stored)) return false;
        Table one{clips.name, clips.columns, {}};
        Row copy;
        for (const SqlValue& v : row.values) copy.values.emplace_back(v ? sqlite3_value_dup(v.get()) : nullptr);
        one.columns.push_back("mp3");
        copy.values.emplace_back(sqlite3_value_dup(sqlite3_column_value(read.get(), 0)));
        return put(one, copy, "INSERT");
    }

    bool put(const Table& table, const Row& row, const char* verb = "INSERT OR IGNORE") {
        int stepped = SQLITE_DONE;
        const bool added = insertRow(sound_, table, row, verb, &stepped);
        note(stepped);
        return added;
    }
    bool check(bool written) {
        if (!written) note(sqlite3_extended_errcode(sound_));
        return written;
    }
    void note(int code) {
        if (isWriteFailure(code) && writeFailure_ == SQLITE_OK) writeFailure_ = code;
    }

    sqlite3* damaged_;
    sqlite3* sound_;
    SalvageReport& report_;
    int writeFailure_ = SQLITE_OK;
};

// A scratch database file (with its journal files), removed as the scope begins (a leftover of an
// earlier run) and when it ends.
class ScratchFile {
public:
    explicit ScratchFile(std::string path) : path_(std::move(path)) { remove(); }
    ~ScratchFile() { remove(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

private:
    void remove() const {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path_ + suffix).c_str());
    }
    std::string path_;
};

}  // namespace

std::optional<std::string> UserDatabaseSalvage::findDamage(sqlite3* db) {
    for (const char* table : kCheckedTables) {
        if (!hasTable(db, table)) continue;
        const std::optional<std::string> result = quickCheck(db, std::string("(") + table + ")");
        if (result && *result != "ok") return std::string(table) + ": " + *result;
    }
    return std::nullopt;
}

namespace {

const char* const kLogSuffixes[] = {"-wal", "-journal"};

// A copy's log or journal is kept under a name no SQLite program takes for one, so nothing ever
// folds it into the copy: the copy stays the damaged file byte for byte.
std::string keptLogName(const std::string& copy, const char* suffix) { return copy + suffix + ".kept"; }

// The first name "<name>.damaged-<yyyy-MM-dd>[-N].db" beside `path` that neither a file nor
// its log or journal uses.
std::optional<std::string> freeNameAside(const std::string& path, std::string* error, int* systemError) {
    const std::string folder = str::deletingLastPathComponent(path);
    const std::string stem = str::deletingPathExtension(str::lastPathComponent(path));
    const std::string date = NSDateFormatter("yyyy-MM-dd").stringFromDate(NSDate::date());
    for (int n = 1; n < 1000; ++n) {
        std::string name = stem + ".damaged-" + date;
        if (n > 1) name += '-' + std::to_string(n);
        name += ".db";
        const std::string aside = str::appendPathComponent(folder, name);
        if (exists(aside) || std::any_of(std::begin(kLogSuffixes), std::end(kLogSuffixes), [&](const char* suffix) {
                return exists(aside + suffix) || exists(keptLogName(aside, suffix));
            }))
            continue;
        return aside;
    }
    *error = "Every name for the damaged copy is taken.";
    *systemError = 0;
    return std::nullopt;
}

// An empty log or journal holds nothing of the database.
bool holdsAnything(const std::string& path) { return NSFileManager::defaultManager().fileSize(path).value_or(0) > 0; }

// A file's bytes; none when it cannot be read.
std::string fileContent(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = NSFileManager::defaultManager().contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// What of a database's log or journal is part of the database, as bytes: of a log, its
// transactions that are whole (a kill in the middle of writing one leaves the rest, which no
// reader takes in); of a journal, all of it. Empty when there is none.
std::string logContent(const std::string& path, const char* suffix) {
    std::string content = fileContent(path + suffix);
    if (std::string(suffix) == "-wal") content.resize(WriteAheadLog::committedLength(content));
    return content;
}

// Whether two files hold the same bytes; a missing file holds none.
bool sameBytes(const std::string& a, const std::string& b) {
    NSFileManager& files = NSFileManager::defaultManager();
    if (files.fileSize(a).value_or(0) != files.fileSize(b).value_or(0)) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::vector<char> one(65536), other(65536);
    for (;;) {
        first.read(one.data(), static_cast<std::streamsize>(one.size()));
        second.read(other.data(), static_cast<std::streamsize>(other.size()));
        if (first.gcount() != second.gcount()) return false;
        if (first.gcount() == 0) return true;
        if (!std::equal(one.begin(), one.begin() + first.gcount(), other.begin())) return false;
    }
}

// A copy kept at an earlier start of the file as it now is, with its log and journal, or nullopt.
std::optional<std::string> copyKeptBefore(const std::string& path) {
    const std::string folder = str::deletingLastPathComponent(path);
    const std::string prefix = str::deletingPathExtension(str::lastPathComponent(path)) + ".damaged-";
    const std::optional<std::vector<std::string>> names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder);
    if (!names) return std::nullopt;
    for (const std::string& name : *names) {
        if (name.rfind(prefix, 0) != 0 || !str::hasSuffix(name, ".db")) continue;
        const std::string copy = str::appendPathComponent(folder, name);
        if (sameBytes(path, copy) && std::all_of(std::begin(kLogSuffixes), std::end(kLogSuffixes), [&](const char* suffix) {
                return logContent(path, suffix) == fileContent(keptLogName(copy, suffix));
            }))
            return copy;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> UserDatabaseSalvage::keepAside(const std::string& path, std::string* error,
                                                          int* systemError) {
    NSFileManager& files = NSFileManager::defaultManager();
    // A start that could not rebuild the file, or was ended while it rebuilt, kept it already:
    // one copy is enough.
    if (std::optional<std::string> kept = copyKeptBefore(path)) return kept;
    const std::optional<std::string> copy = freeNameAside(path, error, systemError);
    if (!copy) return std::nullopt;
    auto fail = [&] {
        *systemError = errno;
        ::unlink(copy->c_str());
        for (const char* suffix : kLogSuffixes) ::unlink(keptLogName(*copy, suffix).c_str());
        return std::nullopt;
    };
    // The logs first: a copy found whole by a later start has its logs beside it.
    for (const char* suffix : kLogSuffixes) {
        const std::string content = logContent(path, suffix);
        errno = 0;
        if (!content.empty() &&
            !files.writeAtomically(keptLogName(*copy, suffix), std::vector<uint8_t>(content.begin(), content.end()), error))
            return fail();
    }
    errno = 0;
    if (!files.copyItemAtPath(path, *copy, error)) return fail();
    return copy;
}

std::optional<std::string> UserDatabaseSalvage::moveAside(const std::string& path, std::string* error,
                                                          int* systemError) {
    const std::optional<std::string> aside = freeNameAside(path, error, systemError);
    if (!aside) return std::nullopt;
    auto fail = [&] {
        *systemError = errno;
        *error = std::strerror(errno);
        // What moved goes back: a log or journal must never meet another database.
        for (const char* suffix : kLogSuffixes) ::rename((*aside + suffix).c_str(), (path + suffix).c_str());
        return std::nullopt;
    };
    // The log and journal go first, so none is left beside the new file.
    for (const char* suffix : kLogSuffixes) {
        if (!holdsAnything(path + suffix)) {
            if (::unlink((path + suffix).c_str()) != 0 && errno != ENOENT) return fail();
        } else if (::rename((path + suffix).c_str(), (*aside + suffix).c_str()) != 0) {
            return fail();
        }
    }
    if (::rename(path.c_str(), aside->c_str()) != 0) return fail();
    ::unlink((path + "-shm").c_str());
    return aside;
}

std::optional<SalvageReport> UserDatabaseSalvage::rebuild(sqlite3* damaged, const std::string& path,
                                                          const std::string& templatePath, std::string* error,
                                                          int* systemError) {
    *systemError = 0;
    const std::string scratch = path + ".rebuilding";
    ScratchFile removeScratch(scratch);
    errno = 0;
    if (!NSFileManager::defaultManager().copyItemAtPath(templatePath, scratch, error)) {
        *systemError = errno;
        return std::nullopt;
    }
    // The system's error behind a failed write of either file.
    auto noteSystemError = [&](sqlite3* db, int code) {
        if ((code & 0xFF) != SQLITE_FULL && (code & 0xFF) != SQLITE_IOERR) return;
        const int system = db ? sqlite3_system_errno(db) : 0;
        *systemError = system ? system : (code & 0xFF) == SQLITE_FULL ? ENOSPC : EIO;
    };
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(scratch.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    SQLiteConnection sound(raw);
    struct Forget {
        sqlite3* db;
        ~Forget() { DataStoreConnection::finalizeConnection(db); }
    } forget{sound.get()};
    // `code`: a failure the connection no longer holds as its last.
    auto failed = [&](const std::string& what, int code = SQLITE_OK) {
        const bool last = code == SQLITE_OK;
        if (last) code = sound ? sqlite3_extended_errcode(sound.get()) : rc;
        noteSystemError(sound.get(), code);
        *error = what + " (" + (last && sound ? sqlite3_errmsg(sound.get()) : sqlite3_errstr(code)) + ")";
        return std::nullopt;
    };
    if (rc != SQLITE_OK) return failed("The new database could not be opened");
    // One transaction: the disk is written at its end, where a failure keeps its cause.
    if (!exec(sound.get(), "BEGIN")) return failed("The new database could not be written");
    if (!ChapterInfo::updateDatabase3_1(sound.get()) || !ChapterInfo::setDBVersion(sound.get(), 3.1) ||
        !ChapterInfo::updateDatabase3_2(sound.get()) || !ChapterInfo::setDBVersion(sound.get(), 3.24))
        return failed("The new database could not be brought up to date");

    SalvageReport report;
    Carrier carrier(damaged, sound.get(), report);
    carrier.bookmarks();
    carrier.savedSearches();
    carrier.audio();
    if (carrier.writeFailure() != SQLITE_OK) return failed("The new database could not be written", carrier.writeFailure());
    if (!exec(sound.get(), "COMMIT")) return failed("The new database could not be written");
    // A file of another page size can only take pages of its own size once it is in WAL mode.
    const int size = pageSize(damaged);
    if (size > 0 && size != pageSize(sound.get()) &&
        !exec(sound.get(), "PRAGMA page_size = " + std::to_string(size) + "; VACUUM"))
        return failed("The new database could not take the page size of the damaged one");
    if (quickCheck(sound.get(), "") != "ok") return failed("The new database did not pass its check");

    sqlite3_backup* backup = sqlite3_backup_init(damaged, "main", sound.get(), "main");
    if (!backup) {
        *error = std::string("The damaged file could not be rewritten (") + sqlite3_errmsg(damaged) + ")";
        return std::nullopt;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        noteSystemError(damaged, stepped);
        *error = std::string("The damaged file could not be rewritten (") + sqlite3_errstr(stepped) + ")";
        return std::nullopt;
    }
    return report;
}
