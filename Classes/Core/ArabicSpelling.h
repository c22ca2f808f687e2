#pragma once
// The Quran's Uthmani spelling and the plain (imla'i) spelling people type.
//
// The Uthmani text writes many a hamza without a seat: on a tatweel (ـٔ), on the line (ء), or
// as a hamza below a ya or waw. Plain spelling seats it by the vowels around it: kasra gives
// ئ, damma ؤ, fatha or sukun أ; on the line after a long alef or waw; ئ after a ya with
// sukun; أ or إ at a word's start (also after the prefixes و ف ب ل ك and the article); and a
// hamza with fatha before a long alef is written آ.
// Both the content builder (the plain verse text) and the search (the query) use this, so a
// word typed or pasted as the reading screen prints it finds what its plain spelling finds.

#include <string>

namespace ArabicSpelling {

// The text with every hamza on its plain-spelling seat; everything else unchanged. A hamza on
// the line without a vowel mark of its own (unvowelled text) is left where it is written.
std::u32string seatHamzas(std::u32string text);

// A search text folded as the Arabic search index is: hamzas seated, alef wasla as alef,
// Quranic annotation signs, tatweel and every vowel mark removed. Text other than Arabic
// (search operators, quotes, Latin words) passes unchanged.
std::string foldForSearch(const std::string& text);

}  // namespace ArabicSpelling
