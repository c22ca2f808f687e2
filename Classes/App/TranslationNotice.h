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

}  // namespace translation_notice
