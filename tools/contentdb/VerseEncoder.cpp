/*
 * Turns a verse's UTF-8 Uthmani text into one-byte glyph codes and derives a plain-spelling
 * display string from the same text. encode decodes the text with decodeUtf8 and handles a few
 * context-dependent characters itself: one is folded into the character before it, another changes
 * the mark before it, and some drop or depend on their neighbours. Every other character goes
 * through the static code table. Byte 32 separates words in the encoded output, which is then
 * checked against the per-word symbol limit. simpleArabic reuses the decoder and encodeUtf8 to
 * produce its text.
 */
#include "tools/contentdb/VerseEncoder.h"

#include "Classes/Core/ArabicSpelling.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace VerseEncoder {
namespace {

// Built once on first call. Several code points share one glyph code, such as the three
// silent-letter marks that all map to 107.
const std::map<char32_t, uint8_t>& codeTable()
{
    static const std::map<char32_t, uint8_t> table = {
        // letters: the isolated code; the engine derives the joined forms
        {0x0621, 164}, {0x0622, 165}, {0x0623, 167}, {0x0624, 169}, {0x0625, 170}, {0x0626, 173},
        {0x0627, 175}, {0x0628, 178}, {0x0629, 179}, {0x062A, 181}, {0x062B, 183}, {0x062C, 185},
        {0x062D, 187}, {0x062E, 189}, {0x062F, 190}, {0x0630, 191}, {0x0631, 192}, {0x0632, 193},
        {0x0633, 195}, {0x0634, 197}, {0x0635, 199}, {0x0636, 201}, {0x0637, 202}, {0x0638, 203},
        {0x0639, 205}, {0x063A, 209}, {0x0641, 214}, {0x0642, 216}, {0x0643, 218}, {0x0644, 220},
        {0x0645, 222}, {0x0646, 224}, {0x0647, 226}, {0x0648, 228}, {0x0649, 229}, {0x064A, 232},
        {0x0671, 115},
        // vowels and other marks
        {0x064E, 244}, {0x064F, 246}, {0x0650, 248}, {0x0651, 250}, {0x06E1, 252},
        {0x064B, 99}, {0x064C, 101}, {0x064D, 100},   // stacked tanween
        {0x0657, 240}, {0x065E, 242}, {0x0656, 243},  // open tanween
        {0x0652, 107}, {0x06E0, 107}, {0x06EC, 107},  // silent-letter zeros
        {0x0653, 247}, {0x06E4, 247}, {0x0654, 245}, {0x0655, 255},
        {0x0670, 109}, {0x06E5, 106}, {0x06E6, 108}, {0x06E7, 113}, {0x06E8, 114},
        {0x06E3, 103},
        // stop signs
        {0x06D6, 121}, {0x06D7, 122}, {0x06D8, 123}, {0x06D9, 124}, {0x06DA, 125}, {0x06DB, 126},
    };
    return table;
}

// encode skips these code points without any output.
bool isDropped(char32_t cp)
{
    // rub' el hizb and prostration signs (drawn from tables), a dot below, a thin space
    return cp == 0x06DE || cp == 0x06E9 || cp == 0x065C || cp == 0x2009;
}

// Formats a code point with at least four hex digits for error messages, so 0x6DF becomes
// "U+06DF".
std::string hexName(char32_t cp)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

} // namespace

// The lead byte fixes how many continuation bytes follow. For "é" (C3 A9) the lead gives 0x03, and
// (0x03 << 6) | 0x29 yields 0xE9. On failure out keeps the code points decoded so far.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else return false;
        // Makes sure the last continuation byte, text[i + extra], lies inside the string before
        // the loop reads it.
        if (i + extra >= text.size() && extra > 0)
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (n & 0x3F);
        }
        // Rejects overlong forms by sequence length. C0 80 decodes to 0, which is below the
        // two-byte minimum of 0x80. Surrogates and values above 0x10FFFF are rejected as well.
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

// Does no validation and writes each code point in the shortest form, so 0x0627 becomes D8 A7
// (0xC0 | 0x18, then 0x80 | 0x27).
std::string encodeUtf8(const std::vector<char32_t>& cps)
{
    std::string out;
    for (char32_t cp : cps) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Reads each code point together with the one after it, with 0 standing for the end of the text.
// Branches that consume the following code point advance i an extra step. Errors give the position
// as a code-point index, not a byte offset.
bool encode(const std::string& text, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    std::vector<char32_t> cps;
    if (!decodeUtf8(text, cps)) {
        error = "invalid UTF-8";
        return false;
    }
    const auto& table = codeTable();
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        char32_t next = i + 1 < cps.size() ? cps[i + 1] : 0;
        if (cp == U' ') {
            // one space between words, none at the ends
            if (!out.empty() && out.back() != 32)
                out.push_back(32);
        } else if (isDropped(cp)) {
        } else if (cp == 0x0627 && next == 0x0653) {
            // Alef followed by maddah becomes the single code the table gives to 0x0622, and the
            // maddah is consumed.
            out.push_back(165);
            ++i;
        } else if (cp == 0x0640) {
            if (next == 0x0670) {
                // Tatweel followed by superscript alef becomes two codes, and both code points are
                // consumed.
                out.push_back(109);
                out.push_back(251);
                ++i;
            } else if (next != 0x06E7 && next != 0x06E8) {
                out.push_back(212);
            } // before a small high yeh or noon the engine draws the stroke itself
        } else if (cp == 0x06E2 || cp == 0x06ED) {
            // small meem of iqlab: on a vowel it makes that vowel a tanween
            if (!out.empty() && cp == 0x06E2 && out.back() == 244)
                out.back() = 99;
            else if (!out.empty() && cp == 0x06E2 && out.back() == 246)
                out.back() = 101;
            else if (!out.empty() && cp == 0x06ED && out.back() == 248)
                out.back() = 100;
            // A vowel code before the small meem is rewritten in place: 244, the table's fatha,
            // becomes 99, its fathatan. The meem's own code 241 is always appended after that.
            out.push_back(241);
        } else if (cp == 0x06DC) {
            // small high seen: a sakta sign at a word end, a reading note inside a word
            out.push_back(next == 0 || next == U' ' ? 127 : 102);
        } else {
            auto it = table.find(cp);
            if (it == table.end()) {
                error = "character " + hexName(cp) + " at position " + std::to_string(i) + " has no glyph code";
                return false;
            }
            out.push_back(it->second);
        }
    }
    // The space rule above drops leading and repeated spaces but can leave one at the end.
    while (!out.empty() && out.back() == 32)
        out.pop_back();
    size_t wordStart = 0;
    // i runs to out.size() inclusive so the last word, which has no space after it, is measured
    // too. For codes [a b 32 c] the word lengths are 2 and 1.
    for (size_t i = 0; i <= out.size(); ++i) {
        if (i == out.size() || out[i] == 32) {
            if (i - wordStart > static_cast<size_t>(kMaxSymbolsInWord)) {
                // The word number is 1-based and counts the separators before the word's start.
                error = "word " + std::to_string(1 + std::count(out.begin(), out.begin() + wordStart, 32)) + " has " +
                        std::to_string(i - wordStart) + " symbols (at most " + std::to_string(kMaxSymbolsInWord) + ")";
                return false;
            }
            wordStart = i + 1;
        }
    }
    return true;
}

// Returns an empty string for invalid UTF-8. Hamzas are first handled by
// ArabicSpelling::seatHamzas, then annotations are filtered and a few marks are mapped.
std::string simpleArabic(const std::string& text)
{
    std::vector<char32_t> cps, kept;
    if (!decodeUtf8(text, cps))
        return {};
    for (char32_t cp : ArabicSpelling::seatHamzas(std::u32string(cps.begin(), cps.end()))) {
        // The plain sukun is dropped here, yet 0x06E1 is mapped to sukun below. This works because
        // the mapping happens after this filter.
        if (cp == 0x0652 || cp == 0x0640 || cp == 0x065C || cp == 0x2009)
            continue;
        if (cp >= 0x06D6 && cp <= 0x06ED && cp != 0x06E1)
            continue;
        switch (cp) {
        case 0x06E1: cp = 0x0652; break;
        case 0x0657: cp = 0x064B; break;
        case 0x065E: cp = 0x064C; break;
        case 0x0656: cp = 0x064D; break;
        case 0x0671: cp = 0x0627; break;
        default: break;
        }
        // Spaces are collapsed and leading ones skipped; trailing ones are removed after the loop.
        if (cp == U' ' && (kept.empty() || kept.back() == U' '))
            continue;
        kept.push_back(cp);
    }
    while (!kept.empty() && kept.back() == U' ')
        kept.pop_back();
    return encodeUtf8(kept);
}

} // namespace VerseEncoder
