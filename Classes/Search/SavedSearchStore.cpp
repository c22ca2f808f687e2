/*
 * Keeps the saved-search history in the user database. It records searches, marks or unmarks the
 * verses a saved search hits, and stores a fixed set of example searches on first use.
 * recordSearch and loadHistory both call seedExamples before reading the history, and seedExamples
 * holds a static mutex and checks the "FirstTimeInstall" default. hitsOf finds a search's verses
 * by running it again on the content database; queryFor first folds the text when the translation
 * is 0. The list from getSavedSearch is used with its back as the entry to drop when the history
 * is full.
 */
#include "Classes/Search/SavedSearchStore.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>

#include "Classes/Core/ArabicSpelling.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"

namespace {

// Letter case is ignored, so "Heaven OR hell" and "heaven or HELL" count as one text. Both the
// recording check and the example check use this comparison.
bool sameText(const std::string& a, const std::string& b) { return str::equalsCaseInsensitive(a, b); }

// One seed entry. A translation of 0 makes queryFor fold the text before searching.
struct Example {
    const char* text;
    int translation;
};

}  // namespace

// Only translation 0 goes through ArabicSpelling::foldQuery. Every other translation is searched
// with the stored text unchanged.
std::string SavedSearchStore::queryFor(const SavedSearch& search) {
    return search.iTranslation() == 0 ? ArabicSpelling::foldQuery(search.strSearchText()) : search.strSearchText();
}

// The returned rows can include chapter section rows (IsSurahSection). reflectSearchedVerses skips
// those rows when marking.
SearchResult::List SavedSearchStore::hitsOf(sqlite3* contentDb, const SavedSearch& search) {
    int limitReached = 0;  // ignored: the rows the statements give are the hits
    return ChapterInfo::getSearchResults(contentDb, search.iTranslation(), queryFor(search), &limitReached);
}

bool SavedSearchStore::recordSearch(sqlite3* userDb, sqlite3* contentDb, const std::string& query, int translation,
                                    int hitCount) {
    // A null user database or an empty query writes nothing and returns false, and no seeding
    // happens.
    if (!userDb || query.empty()) return false;
    // Seeding runs before the history is read, so the duplicate check below also sees any example
    // stored by this call.
    seedExamples(userDb, contentDb);
    SavedSearch::List history = ChapterInfo::getSavedSearch(userDb);
    for (const auto& saved : history) {
        // A match needs the same translation and the same text in any case. For example, "FORGIV*"
        // with 3 matches a stored "forgiv*" with 3, but not with 0. The stored entry is passed on
        // unchanged, so the given hitCount is not applied to it.
        if (saved->iTranslation() == translation && sameText(saved->strSearchText(), query))
            return ChapterInfo::updateSavedSearch(userDb, *saved);
    }
    // With kMaxSavedSearches at 200, a new text arriving when 200 are stored first deletes
    // history.back(). If that delete fails it is only logged and the new entry is still added.
    if (static_cast<int>(history.size()) >= kMaxSavedSearches &&
        !ChapterInfo::deleteSavedSearch(userDb, *history.back()))
        NSLog("[SavedSearchStore] Error: the oldest saved search could not be removed.");
    SavedSearch entry;
    entry.setStrSearchText(query);
    entry.setIHitCount(hitCount);
    entry.setITranslation(translation);
    entry.setIsReflectedInSurah(false);
    // A negative id from addSavedSearch is the failure case. Any id of 0 or more counts as stored.
    return ChapterInfo::addSavedSearch(userDb, entry) >= 0;
}

bool SavedSearchStore::reflectSearchedVerses(sqlite3* userDb, sqlite3* contentDb, SavedSearch& search, bool reflect) {
    // Every failure path below restores the caller's record to this flag.
    const bool before = search.isReflectedInSurah();
    // The new flag is set before updateSavedSearch, so that write stores it together with the
    // marks.
    search.setIsReflectedInSurah(reflect);
    // The content database is queried only when marking, and before the transaction is opened.
    const SearchResult::List hits = reflect ? hitsOf(contentDb, search) : SearchResult::List{};
    if (!ChapterInfo::beginTrans(userDb)) {
        search.setIsReflectedInSurah(before);
        NSLog("[SavedSearchStore] Error: marking \"%@\" could not start its transaction.", search.strSearchText());
        return false;
    }
    // Unmarking never depends on the search: every mark of the saved search goes.
    bool ok = ChapterInfo::removeReflecttionOnSearchedVerses(userDb, search.iSavedID());
    // Once a write fails, ok stays false and the remaining hits are skipped. For example, with
    // three hits where the second write fails, the first is written, the third is skipped and
    // everything is rolled back.
    if (reflect)
        for (const auto& hit : hits)
            if (ok && !hit->IsSurahSection())
                ok = ChapterInfo::reflectSearchedVerses(userDb, hit->surah(), hit->verse(), search.iSavedID());
    // The flag row is written inside the same transaction as the marks.
    ok = ok && ChapterInfo::updateSavedSearch(userDb, search);
    if (ok && ChapterInfo::commitTrans(userDb)) return true;
    // Both an earlier failure and a failed commit end here. A failed rollback is only logged, and
    // the flag is restored either way.
    if (!ChapterInfo::rollbackTrans(userDb)) NSLog("[SavedSearchStore] Error: rollback failed.");
    search.setIsReflectedInSurah(before);
    NSLog("[SavedSearchStore] Error: the marks of \"%@\" were not changed.", search.strSearchText());
    return false;
}

void SavedSearchStore::seedExamples(sqlite3* userDb, sqlite3* contentDb) {
    // The history loads on a worker while the search screen records on the main thread.
    static std::mutex seeding;
    std::lock_guard<std::mutex> guard(seeding);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    // A null user database returns before the flag is set, so a later call that has a database
    // still seeds.
    if (!userDb || defaults.integerForKey("FirstTimeInstall") != 0) return;
    // The flag is written and synchronised before any insert. A later call therefore returns at
    // once even if some examples below fail to store, and those examples are never retried.
    defaults.setString("1", "FirstTimeInstall");
    defaults.synchronize();
    // "بسم الله"
    static const std::string kArabicExample = "\u0628\u0633\u0645 \u0627\u0644\u0644\u0647";
    // The Arabic example uses translation 0, so its search goes through the folded query; the four
    // others use translation 3.
    const Example examples[] = {{kArabicExample.c_str(), 0},
                                {"Allah AND Good", 3},
                                {"heaven OR hell", 3},
                                {"forgiv*", 3},
                                {"\"This is\" OR Test", 3}};
    // The history is read once. The five examples differ from each other, so none needs checking
    // against another stored in this loop.
    const SavedSearch::List stored = ChapterInfo::getSavedSearch(userDb);
    // Stored last to first, so that the history, newest first, lists them in this order. None is
    // marked: nothing is marked in the reading view until the reader asks.
    for (auto it = std::rbegin(examples); it != std::rend(examples); ++it) {
        const bool known = std::any_of(stored.begin(), stored.end(), [&](const auto& saved) {
            return saved->iTranslation() == it->translation && sameText(saved->strSearchText(), it->text);
        });
        if (known) continue;
        SavedSearch example;
        example.setStrSearchText(it->text);
        example.setITranslation(it->translation);
        // The count a search of this content gives, as the search screen shows it when run.
        example.setIHitCount(static_cast<int>(hitsOf(contentDb, example).size()));
        example.setIsReflectedInSurah(false);
        // A failed insert is logged and the remaining examples are still tried.
        if (ChapterInfo::addSavedSearch(userDb, example) < 0)
            NSLog("[SavedSearchStore] Error: the example \"%@\" could not be stored.", it->text);
    }
}

SavedSearch::List SavedSearchStore::loadHistory(sqlite3* userDb, sqlite3* contentDb) {
    // Seeding first means the very first load already lists the examples.
    seedExamples(userDb, contentDb);
    return ChapterInfo::getSavedSearch(userDb);
}
