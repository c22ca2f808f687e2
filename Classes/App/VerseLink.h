#pragma once
// What a link of the reader's own scheme ("lumeno://2:255", a third number, the translation,
// ignored) names: a verse of the Quran, or why it names none, in words for the log and for a
// second start that handed the link over.

#include <string>

struct VerseLink {
    int surah = 0;
    int verse = 0;
    std::string problem;  // empty when the link names a chapter and one of its verses

    // The link is taken to be of the reader's scheme (any letter case).
    static VerseLink read(const std::string& url);
};
