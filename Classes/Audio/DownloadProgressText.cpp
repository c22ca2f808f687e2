#include "Classes/Audio/DownloadProgressText.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Format.h"

std::string downloadSizeText(int bytes) {
    // Unknown (0) shows dashes; any known size, however small, counts in whole kB.
    if (bytes <= 0) return "-- kB";
    const int k = bytes / 1024;
    if (k >= 1024) return stringWithFormat("%i MB", k / 1024);
    return stringWithFormat("%i kB", k);
}

std::string downloadProgressText(int surah, int bytes) {
    return stringWithFormat("%@ %@ (%@)", Language::get("Downloading", "Downloading"), ChapterInfo::getNameFromNumber(surah),
                            downloadSizeText(bytes));
}
