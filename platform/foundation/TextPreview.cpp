#include "platform/foundation/TextPreview.h"

#include "platform/foundation/StringUtils.h"

namespace {

// Marks drawn on the letter before them (Arabic vowel signs and Quranic marks, combining
// accents) and the joiners: cutting before one would change how the kept letter looks.
bool staysWithLetter(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) ||
           c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 ||
           c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08FF) || c == 0x200C ||
           c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The code point at `at` and the byte after it; the text is valid UTF-8.
char32_t decodeAt(std::string_view s, size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
    at += length;
    return c;
}

}  // namespace

std::string previewOfText(std::string_view text, size_t maxCharacters) {
    // Only the start is looked at: four bytes a character at the most, and room for the marks.
    const size_t window = maxCharacters * 4 + 64;
    const bool longer = text.size() > window;
    const std::string s = str::sanitizeUtf8(longer ? text.substr(0, window) : text);
    size_t at = 0, count = 0;
    while (at < s.size() && count < maxCharacters) {
        decodeAt(s, at);
        ++count;
    }
    size_t end = at;
    while (end < s.size()) {
        size_t next = end;
        if (!staysWithLetter(decodeAt(s, next))) break;
        end = next;
    }
    if (end >= s.size() && !longer) return s;
    return s.substr(0, end) + "\u2026";
}

size_t characterCut(std::string_view text, size_t limit) {
    if (limit >= text.size()) return text.size();
    size_t at = limit;
    for (;;) {
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        if (at == 0) return 0;
        size_t next = at;
        if (!staysWithLetter(decodeAt(text, next))) return at;
        --at;
    }
}
