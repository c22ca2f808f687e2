/*
 * Holds the interface language for the whole process: a code and the string table loaded for it,
 * guarded by one mutex. If nothing has set a language, the first lookup chooses the first
 * "AppleLanguages" entry. get copies the table and observer pointers under the mutex and looks up
 * outside it, so setLanguage can swap the table while a lookup still uses the old one. setLanguage
 * also stores the choice in user defaults for the next start.
 */
#include "Classes/Core/Language.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"

#include <memory>
#include <mutex>

namespace {

struct LanguageState {
    std::mutex mutex;
    bool initialized = false;
    std::string code;
    std::shared_ptr<const StringTable> table;  // null: no table for the code
    // Shared so a lookup can call it after releasing the mutex, even if it is replaced meanwhile.
    std::shared_ptr<const Language::LookupObserver> observer;
};

LanguageState& state() {
    static LanguageState s;
    return s;
}

// The caller holds the mutex. A table is loaded only when the bundle has a "<code>.lproj" folder;
// an empty code gets none.
void applyLanguage(LanguageState& s, const std::string& code) {
    bool isDirectory = false;
    std::string folder = Paths::bundleResource(code + ".lproj");
    s.code = code;
    s.table = (!code.empty() && NSFileManager::defaultManager().fileExistsAtPath(folder, &isDirectory) && isDirectory)
                  ? StringTable::load(code)
                  : nullptr;
    s.initialized = true;
}

// First use: the first preferred language of the previous run.
LanguageState& initializedState() {
    LanguageState& s = state();
    bool needsInit;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        needsInit = !s.initialized;
    }
    if (needsInit) {
        auto languages = NSUserDefaults::standardUserDefaults().stringArrayForKey("AppleLanguages");
        // setLanguage takes the mutex itself, so it is called only after the guard above is
        // released. "en" is used when there is no list.
        Language::setLanguage(languages && !languages->empty() ? languages->front() : std::string("en"));
    }
    return s;
}

}  // namespace

void Language::setLanguage(const std::string& code) {
    NSLog("preferredLang: %@", code);
    {
        LanguageState& s = state();
        std::lock_guard<std::mutex> guard(s.mutex);
        applyLanguage(s, code);
    }
    // Runs after the mutex is released.
    platformTextsChanged();
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(code, "PrefLang");
    // Leaves only this code in the list, so the next start's first lookup picks it.
    defaults.setArray(Value::Array{Value(code)}, "AppleLanguages");
    defaults.synchronize();
}

std::string Language::get(const std::string& key, const std::string& alter) {
    LanguageState& s = initializedState();
    std::shared_ptr<const StringTable> table;
    std::shared_ptr<const LookupObserver> observer;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        table = s.table;
        observer = s.observer;
    }
    // With no table, or a key the table lacks, the answer is alter.
    std::string text = table ? table->lookup(key).value_or(alter) : alter;
    if (observer) (*observer)(key, text);
    return text;
}

void Language::setLookupObserver(LookupObserver observer) {
    LanguageState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    // An empty function is stored as null, so get skips it.
    s.observer = observer ? std::make_shared<const LookupObserver>(std::move(observer)) : nullptr;
}

void Language::resetForTesting() {
    LanguageState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    // Code and table stay as they were until the next lookup sets the language again.
    s.initialized = false;
}

std::string Language::currentLanguage() {
    LanguageState& s = initializedState();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.code;
}

std::string Language::bundleString(const std::string& key) {
    auto languages = NSUserDefaults::standardUserDefaults().stringArrayForKey("AppleLanguages");
    // Uses the first two characters of the platform's first language (e.g. "ar-SA" gives "ar"),
    // not the language chosen through setLanguage.
    const std::string lang = languages && !languages->empty() ? languages->front().substr(0, 2) : "en";
    return localizedString(key, lang, key);
}
