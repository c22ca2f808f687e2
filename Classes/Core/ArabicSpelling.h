#pragma once
// The Quran's Uthmani spelling and the plain (imla'i) spelling people type.
//
// The Uthmani text writes many a hamza without a seat: on a tatweel (ـٔ), on the line (ء), or
// as a hamza below a ya or waw. Plain spelling seats it by the vowels around it: kasra gives
// ئ, damma ؤ, fatha or sukun أ; on the line after a long alef or waw; ئ after a ya with
// sukun; أ or إ at a word's start (also after the prefixes و ف ب ل ك and the article); and a
// hamza with fatha before a long alef is written آ.
// Both the content builder (the plain verse text, the search index) and the searches (the query,
// the bookmark filter) use this, so a word typed or pasted as the reading screen prints it, or
// in everyday spelling, finds what its plain spelling finds.

#include <string>

namespace ArabicSpelling {

// The text with every hamza on its plain-spelling seat; everything else unchanged. A hamza on
// the line without a vowel mark of its own (unvowelled text) is left where it is written.
std::u32string seatHamzas(std::u32string text);

enum class Spelling {
    // hamzas seated, alef wasla as alef, Quranic annotation signs, tatweel and every vowel mark
    // removed: the text as it is written
    AsWritten,
    // besides: alef with hamza or madda as bare alef, and a waw or a maqsura inside a word that
    // carries a dagger alef as alef (الصلوٰة = الصلاة, التورىٰة = التوراة)
    Everyday,
};

// A search text folded to a spelling; a dagger alef is dropped from the text as written and
// written out as alef in the everyday spelling. Text other than Arabic (search operators,
// quotes, Latin words) passes unchanged. Folding again changes nothing.
std::string fold(const std::string& text, Spelling spelling);
std::string foldForSearch(const std::string& text);  // the everyday spelling

// The text a folded search is matched against: the text in that spelling with its dagger
// alefs dropped, then (when it has any) with them written as alef, blank-joined.
std::string searchableText(const std::string& text, Spelling spelling);

// The Arabic index holds its words twice: in everyday spelling, and as written with a tatweel
// before each word. No folded word holds a tatweel, so only a phrase the reader quotes, marked
// alike, matches the words as written.
std::string markedAsWritten(const std::string& folded);

// A search box's query: words in everyday spelling, phrases inside double quotes as written
// and marked.
std::string foldQuery(const std::string& query);

}  // namespace ArabicSpelling
