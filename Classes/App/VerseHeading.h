#pragma once
// A verse's reference as shared texts head it: the interface's words, digits and comma
// ("Surah 78, Verse 1"; in Arabic "سورة ٧٨، آية ١"). Plain text: mail escapes it.

#include <string>

// format: the English key, two "%@" for chapter and verse ("Sura %@, Aya %@" heads sheets).
std::string verseHeading(int surah, int verse, const char* format = "Surah %@, Verse %@");
// With the chapter's name: "Surah 78. An-Naba, Verse 1".
std::string verseHeadingWithName(int surah, int verse);
// Chapter and verse as a link writes them, "36:1", in the interface's digits; in Arabic text the
// pair is kept left to right ("٣٦:١") whichever way the sentence runs.
std::string versePlace(int surah, int verse);
