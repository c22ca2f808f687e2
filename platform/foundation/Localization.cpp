/*
 * Loads and parses .strings tables and answers localized texts. decodeText turns a file's bytes
 * into UTF-8, and Parser reads key-value pairs from that text. StringTable::load caches one table
 * per file path under a mutex, so each file is read once until clearCache. The free
 * localizedString tries the requested language, then English, then the fallback. The platform
 * hooks are process-wide function objects, each with a plain default while unset;
 * platformTextsEdition counts calls of platformTextsChanged, which setting the string lookup also
 * makes.
 */
#include "platform/foundation/Localization.h"

#include <atomic>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"

namespace {

// Text of a strings file as UTF-8, whatever its byte order mark says.
std::string decodeText(const std::vector<uint8_t>& bytes)
{
    // A UTF-16 byte order mark picks the byte order; FF FE means little endian.
    if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        std::u16string units;
        // Starts after the mark and reads whole pairs only, so an odd last byte is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1]));
        return str::fromUtf16(units);
    }
    // A UTF-8 mark is skipped; text without one is taken as UTF-8 and sanitized.
    size_t start = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return str::sanitizeUtf8(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end()));
}

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    // Reads entries until only space and comments remain, so an empty text gives an empty map. A
    // key given twice keeps its last value, since entries are assigned.
    std::optional<std::map<std::string, std::string>> run(std::string* error)
    {
        std::map<std::string, std::string> entries;
        for (;;) {
            if (!skipSpaceAndComments())
                return fail(error);
            if (i_ >= s_.size())
                return entries;
            std::string key, value;
            if (!token(key))
                return fail(error);
            if (!skipSpaceAndComments())
                return fail(error);
            if (i_ < s_.size() && s_[i_] == ';') { // "key"; stands for "key" = "key";
                ++i_;
                entries[key] = key;
                continue;
            }
            if (i_ >= s_.size() || s_[i_] != '=') {
                why_ = "expected '=' after a key";
                return fail(error);
            }
            ++i_;
            if (!skipSpaceAndComments() || !token(value) || !skipSpaceAndComments())
                return fail(error);
            if (i_ >= s_.size() || s_[i_] != ';') {
                why_ = "expected ';' after a value";
                return fail(error);
            }
            ++i_;
            entries[key] = value;
        }
    }

private:
    std::nullopt_t fail(std::string* error)
    {
        if (error) {
            size_t line = 1;
            for (size_t k = 0; k < i_ && k < s_.size(); ++k)
                line += s_[k] == '\n';
            *error = "line " + std::to_string(line) + ": " + why_;
        }
        return std::nullopt;
    }

    bool skipSpaceAndComments()
    {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
            } else if (s_.compare(i_, 2, "//") == 0) {
                while (i_ < s_.size() && s_[i_] != '\n')
                    ++i_;
            } else if (s_.compare(i_, 2, "/*") == 0) {
                const size_t end = s_.find("*/", i_ + 2);
                if (end == std::string::npos) {
                    why_ = "unterminated comment";
                    return false;
                }
                i_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The characters allowed in an unquoted key or value, such as a.b or 12:5.
    static bool bareChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               std::string_view("_$+/:.-").find(c) != std::string_view::npos;
    }

    // Reads exactly count hex digits; on a short or bad run it returns -1 and leaves i_ where it
    // was.
    int hexDigits(size_t count)
    {
        if (i_ + count > s_.size())
            return -1;
        int v = 0;
        for (size_t k = 0; k < count; ++k) {
            const char c = s_[i_ + k];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        i_ += count;
        return v;
    }

    bool token(std::string& out)
    {
        if (i_ >= s_.size()) {
            why_ = "unexpected end of file";
            return false;
        }
        if (s_[i_] != '"') {
            const size_t start = i_;
            while (i_ < s_.size() && bareChar(s_[i_]))
                ++i_;
            if (i_ == start) {
                // Reached for a character that neither opens a quoted string nor may stand in a
                // bare one, such as '=' where a key should be.
                why_ = std::string("unexpected character '") + s_[i_] + "'";
                return false;
            }
            out = s_.substr(start, i_ - start);
            return true;
        }
        ++i_;
        std::u16string pendingHigh;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the last character ends the loop, and the check after it reports an
            // unterminated string.
            if (i_ >= s_.size())
                break;
            c = s_[i_++];
            switch (c) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'U':
            case 'u': {
                int v = hexDigits(4);
                if (v < 0) {
                    why_ = "bad \\u escape";
                    return false;
                }
                // A surrogate pair written as two escapes.
                if (v >= 0xD800 && v <= 0xDBFF && s_.compare(i_, 2, "\\u") == 0) {
                    i_ += 2;
                    const int low = hexDigits(4);
                    if (low >= 0xDC00 && low <= 0xDFFF)
                        v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                    else
                        v = 0xFFFD;
                }
                str::appendUtf8(out, static_cast<char32_t>(v));
                break;
            }
            default:
                // Example: \101 gives 65, the letter A; a fourth digit is left as a plain
                // character.
                if (c >= '0' && c <= '7') { // octal, up to three digits
                    int v = c - '0';
                    for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k)
                        v = v * 8 + (s_[i_++] - '0');
                    str::appendUtf8(out, static_cast<char32_t>(v));
                } else {
                    out.push_back(c); // \" \\ \' and anything else stand for themselves
                }
            }
        }
        if (i_ >= s_.size()) {
            why_ = "unterminated string";
            return false;
        }
        ++i_;
        return true;
    }

    // Holds a reference to the text, so a Parser must not outlive it; parse keeps the text alive
    // for its one call.
    const std::string& s_;
    size_t i_ = 0;
    std::string why_ = "malformed";
};

std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<const StringTable>>& cache()
{
    static std::map<std::string, std::shared_ptr<const StringTable>> tables;
    return tables;
}

} // namespace

std::optional<std::map<std::string, std::string>> StringTable::parse(const std::string& text, std::string* error)
{
    return Parser(text).run(error);
}

std::shared_ptr<const StringTable> StringTable::load(const std::string& lang, const std::string& table,
                                                     const std::string& bundleFolder)
{
    const std::string folder = bundleFolder.empty() ? Paths::bundle() : bundleFolder;
    // Example: folder /app, language fr and table Localizable give
    // /app/fr.lproj/Localizable.strings.
    const std::string path = str::appendPathComponent(folder, lang + ".lproj/" + table + ".strings");
    // The lock is held through the read and the parse, so two threads loading the same path parse
    // it only once.
    std::lock_guard<std::mutex> lock(cacheMutex());
    // Tables are cached by full path, so a missing or malformed file is also cached, as an empty
    // table, until clearCache.
    if (auto it = cache().find(path); it != cache().end())
        return it->second;
    std::map<std::string, std::string> entries;
    NSFileManager& fm = NSFileManager::defaultManager();
    // An absent file gives an empty table without a log line; one that exists but cannot be read
    // or parsed is logged.
    if (fm.fileExistsAtPath(path)) {
        auto bytes = fm.contentsAtPath(path);
        std::string error;
        std::optional<std::map<std::string, std::string>> parsed;
        if (bytes)
            parsed = parse(decodeText(*bytes), &error);
        else
            error = "cannot be read";
        if (parsed)
            entries = std::move(*parsed);
        else
            NSLog("String table %@ ignored: %@", path, error);
    }
    auto result = std::make_shared<const StringTable>(lang, std::move(entries));
    cache()[path] = result;
    return result;
}

void StringTable::clearCache()
{
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache().clear();
}

std::optional<std::string> StringTable::lookup(const std::string& key) const
{
    auto it = entries_.find(key);
    if (it == entries_.end())
        return std::nullopt;
    return it->second;
}

std::string StringTable::localizedString(const std::string& key, const std::string& fallback) const
{
    if (auto v = lookup(key))
        return *v;
    return fallback.empty() ? key : fallback;
}

std::string localizedString(const std::string& key, const std::string& lang, const std::string& fallback,
                            const std::string& table)
{
    if (auto v = StringTable::load(lang, table)->lookup(key))
        return *v;
    // English is only a second choice, so a request for "en" reads its table once.
    if (lang != "en")
        if (auto v = StringTable::load("en", table)->lookup(key))
            return *v;
    return fallback.empty() ? key : fallback;
}

namespace {

PlatformStringLookup& platformLookup()
{
    static PlatformStringLookup lookup;
    return lookup;
}

PlatformCountLookup& countLookup()
{
    static PlatformCountLookup lookup;
    return lookup;
}

std::function<bool()>& rightToLeftLookup()
{
    static std::function<bool()> lookup;
    return lookup;
}

}  // namespace

namespace {
// Unsigned, so it wraps to 0 after its largest value rather than overflowing.
std::atomic<unsigned> textsEdition{0};
}

void setPlatformStringLookup(PlatformStringLookup lookup)
{
    platformLookup() = std::move(lookup);
    platformTextsChanged();
}

void platformTextsChanged()
{
    ++textsEdition;
}

unsigned platformTextsEdition()
{
    return textsEdition;
}

std::string platformLocalizedString(const std::string& text)
{
    const PlatformStringLookup& lookup = platformLookup();
    // The lookup receives the text as both key and fallback; with no lookup set, the English text
    // comes back unchanged.
    return lookup ? lookup(text, text) : text;
}

void setPlatformCountLookup(PlatformCountLookup lookup)
{
    countLookup() = std::move(lookup);
}

std::string platformCountPhrase(long long n, const std::string& key)
{
    if (const PlatformCountLookup& lookup = countLookup())
        return lookup(n, key);
    std::string phrase = key;
    // Only the first %@ is replaced: n = 3 and "of %@ characters" give "of 3 characters".
    if (const size_t at = phrase.find("%@"); at != std::string::npos)
        phrase.replace(at, 2, std::to_string(n));
    return phrase;
}

void setPlatformRightToLeftLookup(std::function<bool()> lookup)
{
    rightToLeftLookup() = std::move(lookup);
}

bool platformRightToLeft()
{
    const std::function<bool()>& lookup = rightToLeftLookup();
    // An empty function means left to right.
    return lookup && lookup();
}

std::string userLocalizedString(const std::string& key)
{
    auto languages = NSUserDefaults::standardUserDefaults().stringArrayForKey("AppleLanguages");
    // Only the first two characters of the first language are used, so "pt-BR" looks up "pt"; an
    // absent or empty list means "en".
    const std::string lang = languages && !languages->empty() ? languages->front().substr(0, 2) : "en";
    // The key is also the fallback, so an untranslated key shows as itself.
    return localizedString(key, lang, key);
}
