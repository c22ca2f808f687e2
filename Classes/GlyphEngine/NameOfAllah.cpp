// The Name's letters, its marks left aside: optional particles, an optional alef, lam lam ha,
// and for the vocative a final meem.
#include "Classes/GlyphEngine/NameOfAllah.h"

#include <algorithm>

#include "Classes/GlyphEngine/ArabicFont.h"

namespace name_of_allah {

namespace {

constexpr uint8_t kLam = 220, kHa = 226, kMeem = 222, kDaggerAlef = 109;

bool isParticle(uint8_t c) {
    switch (c) {
    case 228: case 214: case 178: case 181: case 167: case 164: return true;   // و ف ب ت أ ء
    default: return false;
    }
}
bool isAlef(uint8_t c) { return c == 115 || c == 165 || c == 175; }   // ٱ آ ا

}  // namespace

bool isWordOfTheName(std::span<const uint8_t> word) {
    std::vector<uint8_t> letters;
    for (uint8_t c : word)
        if (c >= ArabicFont::CHARS_START_INDEX && !ArabicFont::isCharTashkil(c) && c != kDaggerAlef)
            letters.push_back(c);
    size_t i = 0;
    while (i < letters.size() && i < 2 && isParticle(letters[i])) ++i;
    if (i < letters.size() && isAlef(letters[i])) ++i;
    if (letters.size() < i + 3 || letters[i] != kLam || letters[i + 1] != kLam || letters[i + 2] != kHa) return false;
    i += 3;
    if (i < letters.size() && letters[i] == kMeem) ++i;
    return i == letters.size();
}

std::vector<bool> bytesOfTheName(std::span<const uint8_t> bytes) {
    std::vector<bool> mask(bytes.size(), false);
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != 32 && bytes[i] != 10) continue;
        if (isWordOfTheName(bytes.subspan(start, i - start)))
            std::fill(mask.begin() + static_cast<long>(start), mask.begin() + static_cast<long>(i), true);
        start = i + 1;
    }
    return mask;
}

}  // namespace name_of_allah
