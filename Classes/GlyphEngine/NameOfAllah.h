#pragma once
// The words that spell the Name of Allah, which justification never stretches.

#include <cstdint>
#include <span>
#include <vector>

namespace name_of_allah {

// Whether a word's stored glyph codes, marks included, spell the Name: ٱلله, لله and ٱللهم,
// alone or after the particles و ف ب ت أ ء (والله, بالله, تالله, فالله, ولله, أبالله, ءآلله, ...).
bool isWordOfTheName(std::span<const uint8_t> word);

// Per byte of a verse's codes: whether it belongs to a word of the Name.
std::vector<bool> bytesOfTheName(std::span<const uint8_t> bytes);

}  // namespace name_of_allah
