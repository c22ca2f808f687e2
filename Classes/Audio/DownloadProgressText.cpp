#include "Classes/Audio/DownloadProgressText.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Format.h"

#include <utility>

namespace {

constexpr double kMinimumFontSize = 9;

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

namespace {

// The display text and the part of it the chapter name takes, found through a mark no
// translation holds.
std::pair<std::string, TextRange> progressLine(int surah, int bytes) {
    const std::string mark = "\uE000";
    std::string text = stringWithFormat(Language::get("Downloading %@ (%@)", "Downloading %@ (%@)").c_str(), mark,
                                        downloadSizeText(bytes));
    const size_t at = text.find(mark);
    if (at == std::string::npos) return {text, TextRange{}};
    const std::string name = ChapterInfo::getNameFromNumber(surah);
    text.replace(at, mark.size(), name);
    return {text, TextRange{at, name.size()}};
}

}  // namespace

std::string downloadProgressText(int surah, int bytes) { return progressLine(surah, bytes).first; }

void letDownloadTextFit(UILabel& label) {
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumFontSize(kMinimumFontSize);
}

void showDownloadProgressText(UILabel& label, int surah, int bytes) {
    const auto [text, name] = progressLine(surah, bytes);
    label.setText(text, name);
}
