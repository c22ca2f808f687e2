#pragma once
// String tables per language: "<bundle>/<lang>.lproj/<table>.strings" holding lines
//   "key" = "value";
// with escapes \" \\ \n \t \r \uXXXX, comments /* */ and //, UTF-8 or UTF-16 (with a BOM).
// Keys are the English texts. A missing or malformed file is logged and reads as empty.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class StringTable {
public:
    // Loads (once per bundle folder, language and table; later calls share the result).
    static std::shared_ptr<const StringTable> load(const std::string& lang,
                                                   const std::string& table = "Localizable",
                                                   const std::string& bundleFolder = {});
    // Parses the text of a strings file; nullopt with "line N: reason" when malformed.
    static std::optional<std::map<std::string, std::string>> parse(const std::string& text,
                                                                   std::string* error = nullptr);
    // Forgets loaded tables (tests, or after the bundle changed).
    static void clearCache();

    // The value for key, else fallback, else the key itself (when fallback is empty).
    std::string localizedString(const std::string& key, const std::string& fallback = {}) const;
    std::optional<std::string> lookup(const std::string& key) const;
    size_t size() const { return entries_.size(); }
    const std::string& language() const { return lang_; }

    StringTable(std::string lang, std::map<std::string, std::string> entries)
        : lang_(std::move(lang)), entries_(std::move(entries)) {}

private:
    std::string lang_;
    std::map<std::string, std::string> entries_;
};

// Looks a key up in the language's table, then in English, then gives fallback (or the key).
std::string localizedString(const std::string& key, const std::string& lang,
                            const std::string& fallback = {}, const std::string& table = "Localizable");

// The platform's own texts (switch captions, system buttons): through the program's lookup once
// one is set (its interface language), else the English text itself.
using PlatformStringLookup = std::function<std::string(const std::string& key, const std::string& fallback)>;
void setPlatformStringLookup(PlatformStringLookup lookup);
std::string platformLocalizedString(const std::string& text);
// Said when the platform's texts read otherwise from now on (the interface language changed): a
// view that draws such texts itself is drawn again before it next shows, whether in sight or not.
void platformTextsChanged();
// Counts the changes, so that a drawing can tell which texts it holds.
unsigned platformTextsEdition();
// A count as the interface words it: the key is an English plural with %@ for the number ("of %@
// characters"; "%@" alone is the number), worded in the interface language with its digits and
// the noun's form for n, through the program's lookup once one is set, else n in the key as is.
using PlatformCountLookup = std::function<std::string(long long n, const std::string& key)>;
void setPlatformCountLookup(PlatformCountLookup lookup);
std::string platformCountPhrase(long long n, const std::string& key);
// Whether the interface reads from the right (its language's direction): through the program's
// answer once one is set, else left to right.
void setPlatformRightToLeftLookup(std::function<bool()> lookup);
bool platformRightToLeft();
// The key looked up in the language the user chose (the first of the user default
// "AppleLanguages", English when none).
std::string userLocalizedString(const std::string& key);
