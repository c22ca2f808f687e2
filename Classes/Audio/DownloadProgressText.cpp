#include "Classes/Audio/DownloadProgressText.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Format.h"

namespace {

// The unit's words come from the string table and the number in the interface's digits, so an
// Arabic text reads as one right-to-left run.
std::string sizeIn(const char* unit, const std::string& number) {
    return stringWithFormat(Language::get(unit, unit).c_str(), number);
}

}  // namespace

std::string downloadSizeText(int bytes) {
    // Unknown (0) shows dashes; any known size, however small, counts in whole kB.
    if (bytes <= 0) return sizeIn("%@ kB", "--");
    const int k = bytes / 1024;
    if (k >= 1024) return sizeIn("%@ MB", LumenoSDKAppDelegate::InterfaceNumber(k / 1024));
    return sizeIn("%@ kB", LumenoSDKAppDelegate::InterfaceNumber(k));
}

std::string downloadProgressText(int surah, int bytes) {
    return stringWithFormat(Language::get("Downloading %@ (%@)", "Downloading %@ (%@)").c_str(),
                            ChapterInfo::getNameFromNumber(surah), downloadSizeText(bytes));
}
