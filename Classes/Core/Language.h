#pragma once
// The interface language: every visible text is looked up here with the English text as key.

#include <functional>
#include <string>

class Language {
public:
    Language() = delete;

    // Chooses the string table of a language code ("en", "ar"); a code without a table makes
    // every lookup return its fallback. Stores "PrefLang" and "AppleLanguages".
    static void setLanguage(const std::string& code);
    // The localized text for key, or alter when the current table has none.
    static std::string get(const std::string& key, const std::string& alter);
    static std::string currentLanguage();
    // Posted once the reader has picked another interface language (on the main thread): what
    // stays built, in sight or not, words itself again in it, its direction as well.
    static constexpr const char* kChangedNotification = "InterfaceLanguageChanged";
    // Tests: the next lookup chooses the table again, as at a program's start.
    static void resetForTesting();
    // The main bundle's own text for key in the platform's language (the first of
    // "AppleLanguages", which a change of interface language sets for the next start), the
    // key itself when no table has it.
    static std::string bundleString(const std::string& key);

    // Called with every lookup's key and answer while set (null: none), from the looking-up
    // thread; for checks that the tables cover what the screens ask for.
    using LookupObserver = std::function<void(const std::string& key, const std::string& text)>;
    static void setLookupObserver(LookupObserver observer);
};
