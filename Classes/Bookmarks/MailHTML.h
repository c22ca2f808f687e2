#pragma once
// Pieces of the HTML mail bodies the program writes.

#include <string>

struct sqlite3;

// What a mail about a verse is about, for the composer to offer again what was typed in one kept
// at the last quit ("verse 2:255").
std::string mailTopicOfVerse(int surah, int verse);
// Text for an HTML body: & < > " ' as entities and line breaks as <br>.
std::string mailHTMLText(const std::string& text);
// The closing "via Lumeno", a link to the program's page when one is set (the user default
// "ReviewPageURL" or LUMENO_REVIEW_URL), plain words otherwise.
std::string mailStoreLink();
// A verse's text in translation `trans` for an HTML body, escaped. Where the translation has no
// text here, the sentence its rows show on the reading screen, so no heading stands over nothing;
// the notes (1000) are given as they are.
std::string mailTranslationText(int trans, const std::string& text);
// Whether that text reads right to left: the translation's direction, or for the sentence that
// stands in for a missing text, the interface's language's.
bool mailTranslationReadsRightToLeft(int trans, const std::string& text);
// A verse's "Translation" heading and text, right to left where that text reads so. None
// without a translation, nor for the notes: a mail that carries them gives them a block of their own.
std::string mailTranslationBlock(sqlite3* content, int trans, int surah, int verse);
