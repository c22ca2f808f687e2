#pragma once
// A number with its noun, worded as the interface language's grammar asks: the language's
// plural rules choose the form (Arabic has one for 1, 2, 3-10, 11-99 and the hundreds).

#include <string>

// The plural category of n in a language: "zero", "one", "two", "few", "many" or "other".
std::string pluralCategory(const std::string& language, long long n);

// The string table's entry "<key>|<category>" for n in the interface language ("<key>|other"
// when the table has no entry for the category), with "%@" replaced by n in the interface's
// digits. The key is the English plural, such as "%@ results".
std::string countPhrase(int n, const std::string& key);
