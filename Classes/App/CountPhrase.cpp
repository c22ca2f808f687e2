/*
 * Finds the wording for a count: the interface picks Arabic or English plural rules, which come
 * from ICU and are cached per language under a mutex. Those rules give n's category, and the
 * string table's "<key>|<category>" entry is used, falling back to "<key>|other" and then to the
 * key itself. The first "%@" becomes n in interface digits. For example, 3 under Arabic selects
 * "few", so the entry read is "%@ results|few".
 */
#include "Classes/App/CountPhrase.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"

namespace {

const icu::PluralRules* rulesFor(const std::string& language) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::PluralRules>> rules;
    std::lock_guard<std::mutex> guard(mutex);
    auto found = rules.find(language);
    if (found != rules.end()) return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> made(icu::PluralRules::forLocale(icu::Locale(language.c_str()), status));
    // A failed lookup is cached as null, so it is not retried; pluralCategory then answers
    // "other".
    if (U_FAILURE(status)) made.reset();
    return rules.emplace(language, std::move(made)).first->second.get();
}

}  // namespace

std::string pluralCategory(const std::string& language, long long n) {
    const icu::PluralRules* rules = rulesFor(language);
    if (!rules) return "other";
    std::string category;
    rules->select(static_cast<double>(n)).toUTF8String(category);
    return category;
}

std::string countPhrase(int n, const std::string& key) {
    const std::string language = LumenoSDKAppDelegate::IsLanguageArabic() ? "ar" : "en";
    const std::string other = Language::get(key + "|other", key);
    std::string phrase = Language::get(key + "|" + pluralCategory(language, n), other);
    // Only the first "%@" is replaced; a phrase without one is returned as the table has it.
    const size_t at = phrase.find("%@");
    if (at != std::string::npos) phrase.replace(at, 2, LumenoSDKAppDelegate::InterfaceNumber(n));
    return phrase;
}
