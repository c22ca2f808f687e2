/*
 * Gives the notice that stands where a translation has no text, and its direction. textOr uses
 * standsInFor to choose between that notice and the verse's own text.
 */
#include "Classes/App/TranslationNotice.h"

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"

namespace translation_notice {

std::string text() { return Language::get("This translation is not available", "This translation is not available"); }

bool readsRightToLeft() { return LumenoSDKAppDelegate::IsLanguageArabic(); }

// A text that is not empty is never replaced, whatever the translation.
bool standsInFor(int trans, const std::string& verseText) { return verseText.empty() && trans != 0 && trans != 1000; }

std::string textOr(int trans, const std::string& verseText) { return standsInFor(trans, verseText) ? text() : verseText; }

}  // namespace translation_notice
