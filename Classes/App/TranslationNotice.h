#pragma once
// What a screen or a mail shows where the chosen translation has no text, and which way it reads:
// the notice is written in the interface's language, so it follows that language's direction
// rather than the translation's.

#include <string>

namespace translation_notice {

// "This translation is not available" in the interface's language.
std::string text();
// True in the Arabic interface: the notice starts at the right edge there.
bool readsRightToLeft();

// Whether the notice stands in for `verseText`, a verse read in translation `trans`: an empty
// text of a translation is one this content lacks. No translation (0) has no text to stand in
// for, and an empty text of the reader's notes (1000) is a note not written.
bool standsInFor(int trans, const std::string& verseText);
// What is shown or sent for that verse: its text, or the notice where it stands in.
std::string textOr(int trans, const std::string& verseText);

}  // namespace translation_notice
