/*
 * Builds the reader's content database and an empty user template database, each in a temporary
 * file that is renamed over the target only when every step has succeeded. build loads all Arabic
 * verses and translations and derives their encoded and search forms in memory first, so a bad
 * source fails before any file is touched. It then writes schema, verse blobs, quarter numbers,
 * plain and FTS4 text tables, audio tables and per-style glyph images inside one transaction.
 * buildUserTemplate creates the user tables and runs the reader's own schema steps on them. Every
 * failure sets error and returns false, and PendingDatabase's destructor removes the partial file.
 */
#include "tools/contentdb/ContentDatabase.h"
#include "tools/contentdb/SegmentedSearchText.h"

#include "Classes/Core/ArabicSpelling.h"
#include "Classes/Core/ChapterInfo.h"
#include "tools/contentdb/AudioTables.h"
#include "tools/contentdb/TraditionalChinese.h"
#include "tools/contentdb/VerseEncoder.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

struct DbCloser {
    // Deleters that let unique_ptr close connections and finalize statements on every early
    // return.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// A database file being built: removed again unless commit() renames it into place.
class PendingDatabase {
public:
    // For example, target "content.db" in process 4120 builds into "content.db.building-4120", so
    // builds in two processes on one target never share a file.
    explicit PendingDatabase(std::string target)
        : target_(std::move(target)), temp_(target_ + ".building-" + std::to_string(getpid())) {}
    ~PendingDatabase()
    {
        // The connection closes before the file is removed; after commit() the temp name no longer
        // exists, so only an unfinished build deletes anything.
        db_.reset();
        if (!committed_)
            std::remove(temp_.c_str());
    }

    bool open(std::string& error)
    {
        // A leftover temp file from an earlier run is removed first so the build starts from an
        // empty file.
        std::remove(temp_.c_str());
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(temp_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The handle is kept even when opening failed, because SQLite wants a handle from a failed
        // open closed too; raw is null only when SQLite could not allocate it.
        db_.reset(raw);
        if (rc != SQLITE_OK) {
            error = "cannot create " + temp_ + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory");
            return false;
        }
        // Journal and syncing are off for speed, since a failed build is thrown away anyway; the
        // page size is set before any table exists, when it still takes effect.
        return exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=4096", error);
    }

    bool exec(const std::string& sql, std::string& error)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The statement is cut to 200 characters in the message, since schema strings run
            // long; SQLite's message is freed here.
            error = "SQL failed (" + std::string(message ? message : "?") + "): " + sql.substr(0, 200);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    bool prepare(const std::string& sql, StmtPtr& out, std::string& error)
    {
        sqlite3_stmt* raw = nullptr;
        // On failure out keeps whatever it held.
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            error = "cannot prepare (" + std::string(sqlite3_errmsg(db_.get())) + "): " + sql;
            return false;
        }
        out.reset(raw);
        return true;
    }

    bool step(sqlite3_stmt* stmt, std::string& error)
    {
        int rc = sqlite3_step(stmt);
        // Reset and clearing bindings run after every step, success or not, so the statement is
        // ready for the next row; as cleared parameters are NULL, every column must be bound again
        // each row.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        // Only SQLITE_DONE counts: these are inserts, and a statement that returned a row would be
        // reported as a failed insert.
        if (rc != SQLITE_DONE) {
            error = "insert failed: " + std::string(sqlite3_errmsg(db_.get()));
            return false;
        }
        return true;
    }

    sqlite3* handle() const { return db_.get(); }

    bool commit(std::string& error)
    {
        // VACUUM cannot run inside a transaction, so callers COMMIT first; it rewrites the file
        // compactly before it is closed.
        if (!exec("VACUUM", error))
            return false;
        // The handle is released from db_ before closing, so the destructor never closes it a
        // second time.
        if (sqlite3_close(db_.release()) != SQLITE_OK) {
            error = "cannot close " + temp_;
            return false;
        }
        // committed_ is set only after the rename, so any earlier failure leaves the destructor to
        // delete the temp file.
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
            error = "cannot move " + temp_ + " to " + target_;
            return false;
        }
        committed_ = true;
        return true;
    }

private:
    std::string target_;
    std::string temp_;
    DbPtr db_;
    bool committed_ = false;
};

std::string verseName(int surah, int verse)
{
    // For example, surah 2, verse 255 gives "2:255".
    return std::to_string(surah) + ":" + std::to_string(verse);
}

// The texts the Arabic search matches for each verse: in everyday spelling and as written.
struct ArabicSearchTexts {
    // Both are indexed [chapter][verse] exactly like the verse texts they go with.
    ChapterTexts everyday, asWritten;
};

// Rows of (surah, verse, translation), and the Arabic search texts when they are given.
bool insertTexts(PendingDatabase& db, const std::string& table, const ChapterTexts& texts, bool integerKeys,
                 std::string& error, const ArabicSearchTexts* searchTexts = nullptr)
{
    StmtPtr insert;
    const std::string sql = searchTexts
        ? "INSERT INTO " + table + " (surah, verse, translation, searchtext, exacttext) VALUES (?, ?, ?, ?, ?)"
        : "INSERT INTO " + table + " (surah, verse, translation) VALUES (?, ?, ?)";
    if (!db.prepare(sql, insert, error))
        return false;
    for (size_t c = 0; c < texts.size(); ++c) {
        for (size_t v = 0; v < texts[c].size(); ++v) {
            // Plain tables get integer keys; FTS4 columns are untyped, so the FTS inserts pass the
            // numbers as text.
            if (integerKeys) {
                sqlite3_bind_int(insert.get(), 1, static_cast<int>(c + 1));
                sqlite3_bind_int(insert.get(), 2, static_cast<int>(v + 1));
            } else {
                // s and n end with this block before the step runs, which works because
                // SQLITE_TRANSIENT makes SQLite copy each value at bind time.
                std::string s = std::to_string(c + 1), n = std::to_string(v + 1);
                sqlite3_bind_text(insert.get(), 1, s.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert.get(), 2, n.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_bind_text(insert.get(), 3, texts[c][v].c_str(), -1, SQLITE_TRANSIENT);
            if (searchTexts) {
                sqlite3_bind_text(insert.get(), 4, searchTexts->everyday[c][v].c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert.get(), 5, searchTexts->asWritten[c][v].c_str(), -1, SQLITE_TRANSIENT);
            }
            if (!db.step(insert.get(), error))
                return false;
        }
    }
    return true;
}

std::string plainTable(const std::string& name)
{
    // The unique index makes a second row for the same surah and verse fail its step.
    return "CREATE TABLE " + name + " (surah INTEGER NOT NULL, verse INTEGER NOT NULL, translation TEXT NOT NULL);"
           "CREATE UNIQUE INDEX " + name + "_surahverse ON " + name + " (surah, verse);";
}

std::string ftsTable(const std::string& name)
{
    // Surah and verse are stored but not indexed, so a MATCH looks only at the translation text,
    // tokenized by unicode61.
    return "CREATE VIRTUAL TABLE " + name + " USING fts4(surah, verse, translation, notindexed=surah, "
           "notindexed=verse, tokenize=unicode61);";
}

// The Arabic text as translation 0: the verse as shown, and beside it the texts the search
// matches (without vowel marks): in everyday spelling, and as written for quoted phrases.
std::string arabicFtsTable()
{
    // Here the displayed translation is not indexed either; only the two search columns are.
    return "CREATE VIRTUAL TABLE trans0fts USING fts4(surah, verse, translation, searchtext, exacttext, "
           "notindexed=surah, notindexed=verse, notindexed=translation, tokenize=unicode61);";
}

} // namespace

const std::vector<TranslationSource>& translationSources()
{
    // Each entry is an id, a file under quranJsonDir, the JSON field to read and, for id 24 only,
    // the traditional flag; the id names the tables transN and transNfts.
    static const std::vector<TranslationSource> sources = {
        {3, "quran_en.json", "translation"},  {5, "quran_id.json", "translation"},
        {8, "quran_fr.json", "translation"},  {9, "quran_es.json", "translation"},
        {10, "quran_transliteration.json", "transliteration"},
        {11, "quran_tr.json", "translation"}, {13, "quran_ru.json", "translation"},
        {15, "quran_ur.json", "translation"}, {22, "quran_bn.json", "translation"},
        {24, "quran_zh.json", "translation", true}, {30, "quran_sv.json", "translation"},
    };
    return sources;
}

namespace ContentDatabase {

bool build(const ContentInputs& inputs, const std::string& path, std::string& error, const StyleObserver& observer)
{
    // read and encode everything before the file is touched
    ChapterTexts arabic;
    // The later loops index 114 chapters, so the Arabic source must yield at least that many.
    if (!QuranSources::loadTexts(inputs.quranJsonDir + "/quran.json", "text", inputs.meta, arabic, error))
        return false;
    std::vector<std::vector<std::vector<uint8_t>>> codes(114);
    ChapterTexts simple(114);
    ArabicSearchTexts search{ChapterTexts(114), ChapterTexts(114)};
    for (size_t c = 0; c < 114; ++c) {
        for (size_t v = 0; v < arabic[c].size(); ++v) {
            std::vector<uint8_t> bytes;
            std::string why;
            // One verse that cannot be encoded stops the build, with an error such as "2:255: "
            // followed by the encoder's reason.
            if (!VerseEncoder::encode(arabic[c][v], bytes, why)) {
                error = "verse " + verseName(static_cast<int>(c + 1), static_cast<int>(v + 1)) + ": " + why;
                return false;
            }
            codes[c].push_back(std::move(bytes));
            // Each verse gives four parallel values: the encoded bytes, the simple text, and, from
            // the simple text, the everyday and as-written search texts.
            simple[c].push_back(VerseEncoder::simpleArabic(arabic[c][v]));
            using ArabicSpelling::Spelling;
            search.everyday[c].push_back(ArabicSpelling::searchableText(simple[c].back(), Spelling::Everyday));
            search.asWritten[c].push_back(ArabicSpelling::markedAsWritten(
                ArabicSpelling::searchableText(simple[c].back(), Spelling::AsWritten)));
        }
    }
    struct Translation {
        int id;
        ChapterTexts texts;
        ChapterTexts searched; // the texts the full-text table indexes
    };
    std::vector<Translation> translations;
    for (const auto& source : translationSources()) {
        ChapterTexts texts;
        if (!QuranSources::loadTexts(inputs.quranJsonDir + "/" + source.file, source.field, inputs.meta, texts, error))
            return false;
        // searched starts as a copy of the source text; for the traditional source, texts is
        // converted in place and searched is rebuilt from the converted and original texts
        // together, before segmentation per translation id.
        ChapterTexts searched = texts;
        if (source.traditional) {
            if (!TraditionalChinese::convert(texts, error))
                return false;
            searched = TraditionalChinese::withSource(texts, searched);
        }
        translations.push_back({source.id, std::move(texts), SegmentedSearchText::forTranslation(source.id, searched)});
    }

    PendingDatabase db(path);
    // All inserts run in one explicit transaction, committed only at the end.
    if (!db.open(error) || !db.exec("BEGIN", error))
        return false;

    std::string schema =
        "CREATE TABLE surahdata (surah INTEGER NOT NULL, verse INTEGER NOT NULL, data BLOB NOT NULL);"
        "CREATE UNIQUE INDEX surahdata_surahverse ON surahdata (surah, verse);"
        "CREATE TABLE glyphs (style INTEGER NOT NULL, glyph INTEGER NOT NULL, data BLOB NOT NULL);"
        "CREATE UNIQUE INDEX glyphs_styleglyph ON glyphs (style, glyph);"
        "CREATE TABLE hezbmeta (surah INTEGER NOT NULL, verse INTEGER NOT NULL, hezb INTEGER NOT NULL);"
        "CREATE UNIQUE INDEX hezbmeta_surahverse ON hezbmeta (surah, verse);"
        "CREATE TABLE audioparts (reciter INTEGER NOT NULL, surah INTEGER NOT NULL, verse INTEGER NOT NULL, "
        "part INTEGER NOT NULL);"
        "CREATE UNIQUE INDEX audioparts_recitersurahverse ON audioparts (reciter, surah, verse);"
        "CREATE TABLE audiotimings (reciter INTEGER NOT NULL, surah INTEGER NOT NULL, verse INTEGER NOT NULL, "
        "beginsat REAL NOT NULL);"
        "CREATE UNIQUE INDEX audiotimings_recitersurahverse ON audiotimings (reciter, surah, verse);"
        "CREATE TABLE recitationmp3sizes (reciter INTEGER NOT NULL, surah INTEGER NOT NULL, size INTEGER NOT NULL);"
        "CREATE UNIQUE INDEX recitationmp3sizes_recitersurah ON recitationmp3sizes (reciter, surah);" +
        plainTable("simplearabic") + arabicFtsTable() + ftsTable("transliterationdata");
    // Every id from 1 to 38 gets a plain and an FTS table; only ids listed in translationSources
    // are filled, the rest stay empty.
    for (int id = 1; id <= 38; ++id)
        schema += plainTable("trans" + std::to_string(id)) + ftsTable("trans" + std::to_string(id) + "fts");
    if (!db.exec(schema, error))
        return false;

    StmtPtr insertVerse, insertHezb;
    if (!db.prepare("INSERT INTO surahdata (surah, verse, data) VALUES (?, ?, ?)", insertVerse, error) ||
        !db.prepare("INSERT INTO hezbmeta (surah, verse, hezb) VALUES (?, ?, ?)", insertHezb, error))
        return false;
    for (size_t c = 0; c < 114; ++c) {
        for (size_t v = 0; v < codes[c].size(); ++v) {
            int surah = static_cast<int>(c + 1), verse = static_cast<int>(v + 1);
            sqlite3_bind_int(insertVerse.get(), 1, surah);
            sqlite3_bind_int(insertVerse.get(), 2, verse);
            sqlite3_bind_blob(insertVerse.get(), 3, codes[c][v].data(), static_cast<int>(codes[c][v].size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(insertHezb.get(), 1, surah);
            sqlite3_bind_int(insertHezb.get(), 2, verse);
            // Verse rows and quarter rows are written in lockstep, one of each per verse.
            sqlite3_bind_int(insertHezb.get(), 3, inputs.meta.quarterOf({surah, verse}));
            if (!db.step(insertVerse.get(), error) || !db.step(insertHezb.get(), error))
                return false;
        }
    }
    // The simple Arabic goes to simplearabic with integer keys and, as translation 0, to trans0fts
    // with its two search columns; the audio tables are written from the same texts.
    if (!insertTexts(db, "simplearabic", simple, true, error) || !insertTexts(db, "trans0fts", simple, false, error, &search) ||
        !AudioTables::write(db.handle(), simple, error))
        return false;
    for (const auto& [id, texts, searched] : translations) {
        std::string name = "trans" + std::to_string(id);
        if (!insertTexts(db, name, texts, true, error) || !insertTexts(db, name + "fts", searched, false, error))
            return false;
        // Id 10 is also written, unsegmented, to transliterationdata.
        if (id == 10 && !insertTexts(db, "transliterationdata", texts, false, error))
            return false;
    }

    // The renderer is checked only after all text tables exist; failing here still discards the
    // file.
    if (!inputs.renderer) {
        error = "no glyph renderer";
        return false;
    }
    StmtPtr insertGlyph;
    if (!db.prepare("INSERT INTO glyphs (style, glyph, data) VALUES (?, ?, ?)", insertGlyph, error))
        return false;
    for (int style : inputs.styles) {
        std::vector<GlyphImage> images;
        GlyphMetrics metrics;
        if (!inputs.renderer->renderStyle(style, images, metrics, error))
            return false;
        for (size_t i = 0; i < images.size(); ++i) {
            sqlite3_bind_int(insertGlyph.get(), 1, style);
            // Images are numbered from glyph 82 on: images[2] of a style becomes glyph 84.
            sqlite3_bind_int(insertGlyph.get(), 2, static_cast<int>(82 + i));
            sqlite3_bind_blob(insertGlyph.get(), 3, images[i].png.data(), static_cast<int>(images[i].png.size()),
                              SQLITE_TRANSIENT);
            if (!db.step(insertGlyph.get(), error))
                return false;
        }
        // The observer sees each style's images and metrics after its rows are inserted.
        if (observer)
            observer(style, images, metrics);
    }
    // FTS4's 'optimize' merges each full-text index into a single b-tree; it runs for trans0fts,
    // transliterationdata and each filled translation table, not the empty ones.
    std::string optimize = "INSERT INTO trans0fts(trans0fts) VALUES('optimize');"
                           "INSERT INTO transliterationdata(transliterationdata) VALUES('optimize');";
    for (const auto& translation : translations) {
        std::string fts = "trans" + std::to_string(translation.id) + "fts";
        optimize += "INSERT INTO " + fts + "(" + fts + ") VALUES('optimize');";
    }
    // Statements are finalized before COMMIT and close, since sqlite3_close refuses a connection
    // with unfinalized statements and commit() would then fail.
    insertVerse.reset();
    insertHezb.reset();
    insertGlyph.reset();
    // Order: optimize and COMMIT inside the connection, then commit() vacuums, closes and renames.
    return db.exec(optimize, error) && db.exec("COMMIT", error) && db.commit(error);
}

const std::vector<std::string>& userTemplateSchema()
{
    // Run in this order by buildUserTemplate, each statement on its own without an explicit
    // transaction.
    static const std::vector<std::string> schema = {
        "CREATE TABLE bookmarks (surah INTEGER NOT NULL, verse INTEGER NOT NULL, is_audio INTEGER NOT NULL DEFAULT 0, "
        "note TEXT, bkgroup INTEGER NOT NULL DEFAULT 0)",
        "CREATE UNIQUE INDEX bookmarks_surahverseaudio ON bookmarks (surah, verse, is_audio)",
        "CREATE TABLE savedsearches (savesearch_id INTEGER PRIMARY KEY AUTOINCREMENT, searchword TEXT, "
        "hitcount INTEGER, translation INTEGER, isuse INTEGER NOT NULL DEFAULT 0, "
        "datesearched DOUBLE NOT NULL DEFAULT 0)",
        "CREATE TABLE searchmatches (surah INTEGER, verse INTEGER, savesearch_id INTEGER)",
        "CREATE TABLE recitations (reciter INTEGER, surah INTEGER)",
        "CREATE TABLE recitationmp3s (reciter INTEGER, surah INTEGER, verse INTEGER, mp3 BLOB)",
        "CREATE UNIQUE INDEX recitationmp3s_recitersurahverse ON recitationmp3s (reciter, surah, verse)",
    };
    return schema;
}

bool buildUserTemplate(const std::string& path, std::string& error)
{
    // Same temporary-file flow as build: nothing replaces path unless commit() succeeds.
    PendingDatabase db(path);
    if (!db.open(error))
        return false;
    for (const auto& sql : userTemplateSchema())
        if (!db.exec(sql, error))
            return false;
    // The reader's own schema steps bring the template to the current version, so that a first
    // launch finds nothing to upgrade.
    sqlite3* handle = db.handle();
    // The steps run in order and && stops at the first that fails; the stored version is set to
    // 3.1 between the 3.1 and 3.2 steps and to 3.24 at the end.
    const bool stepped = ChapterInfo::updateDatabase3_0(handle) && ChapterInfo::updateDatabase3_1(handle) &&
                         ChapterInfo::setDBVersion(handle, 3.1) && ChapterInfo::updateDatabase3_2(handle) &&
                         ChapterInfo::setDBVersion(handle, 3.24);
    // finalizeConnection runs on the handle whether or not the steps succeeded.
    DataStoreConnection::finalizeConnection(handle);
    if (!stepped) {
        error = std::string("schema steps failed on the template: ") + sqlite3_errmsg(handle);
        return false;
    }
    // Journal mode goes back from OFF to DELETE before the file is vacuumed, closed and moved into
    // place.
    return db.exec("PRAGMA journal_mode=DELETE", error) && db.commit(error);
}

} // namespace ContentDatabase
