#include "Classes/App/TranslationNotice.h"

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"

namespace translation_notice {

std::string text() { return Language::get("This translation is not available", "This translation is not available"); }

bool readsRightToLeft() { return LumenoSDKAppDelegate::IsLanguageArabic(); }

}  // namespace translation_notice
