/*
 * Formats verse references for shared text. Every number goes through the interface's digit form,
 * and each heading pattern is looked up in the interface language, keyed by its English text.
 */
#include "Classes/App/VerseHeading.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/StringUtils.h"

namespace {
// A key with no translation falls back to itself, so the pattern keeps its "%@" places.
std::string format(const char* key) { return Language::get(key, key); }
}  // namespace

std::string verseHeading(int surah, int verse, const char* key) {
    return stringWithFormat(format(key).c_str(), LumenoSDKAppDelegate::InterfaceNumber(surah),
                            LumenoSDKAppDelegate::InterfaceNumber(verse));
}

std::string verseHeadingWithName(int surah, int verse) {
    // The chapter's name fills the middle "%@", between the chapter number and the verse number.
    return stringWithFormat(format("Surah %@. %@, Verse %@").c_str(), LumenoSDKAppDelegate::InterfaceNumber(surah),
                            ChapterInfo::getNameFromNumber(surah), LumenoSDKAppDelegate::InterfaceNumber(verse));
}

std::string versePlace(int surah, int verse) {
    const std::string place = LumenoSDKAppDelegate::InterfaceNumber(surah) + ":" + LumenoSDKAppDelegate::InterfaceNumber(verse);
    // Only the Arabic interface wraps the pair in a left-to-right isolate; other languages get it
    // bare.
    return LumenoSDKAppDelegate::IsLanguageArabic() ? str::leftToRightIsolate(place) : place;
}
