/*
 * Derives every location one chapter download uses from its chapter and reciter: the path on the
 * mirror, and the archive, tar and extraction paths nested under caches/audio/<folder>. Each path
 * is recomputed from the struct's fields on every call, and the two removal helpers clean that
 * tree up afterwards.
 */
#include "Classes/Audio/ChapterAudioDownload.h"

#include <filesystem>

#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"

bool ChapterAudioDownload::continuous() const { return ChapterInfo::doesReciterSupportContRecitation(reciter); }

int ChapterAudioDownload::folderNumber() const { return ChapterInfo::getRemoteFolderNumberForReciter(reciter); }

std::string ChapterAudioDownload::remotePath() const {
    // The kind depends on continuous() and the folder on folderNumber(); the chapter goes in its
    // three-digit form.
    return stringWithFormat("/downloads/iphone/%@/%d/%@.tar.gz", continuous() ? "audioCont" : "audiov2.2",
                            folderNumber(), ChapterInfo::getThreeDigitNumberFromInt(surah));
}

std::string ChapterAudioDownload::folderPath() const {
    return str::appendPathComponent(audioCachePath(), stringWithFormat("%i", folderNumber()));
}

std::string ChapterAudioDownload::audioCachePath() { return str::appendPathComponent(Paths::caches(), "audio"); }

void ChapterAudioDownload::removeLeftovers() {
    std::error_code error;
    // The error_code overload does not throw. The count includes caches/audio itself, so an
    // existing but empty folder logs 1, while a missing one gives 0 and no error.
    const std::uintmax_t removed = std::filesystem::remove_all(audioCachePath(), error);
    if (error)
        NSLog("Could not remove the audio download leftovers in %@: %@", audioCachePath(), error.message());
    else if (removed > 0)
        NSLog("Removed %@ audio download leftovers", std::to_string(removed));
}

void ChapterAudioDownload::removeFoldersIfEmpty() const {
    // remove() takes an empty folder only; a folder still holding files stays.
    std::error_code error;
    // The reciter folder comes first because caches/audio can only be empty once that folder is
    // gone. A missing folder makes is_empty report false, so nothing is removed.
    for (const std::string& folder : {folderPath(), audioCachePath()})
        if (std::filesystem::is_empty(folder, error)) std::filesystem::remove(folder, error);
}

// The archive and the tar sit beside the extraction folder and carry the plain chapter number, for
// example 2.tar.gz for chapter 2.
std::string ChapterAudioDownload::archivePath() const { return extractionPath() + ".tar.gz"; }

std::string ChapterAudioDownload::tarPath() const { return extractionPath() + ".tar"; }

std::string ChapterAudioDownload::extractionPath() const {
    return str::appendPathComponent(folderPath(), stringWithFormat("%i", surah));
}
