/*
 * Installs a downloaded chapter archive in three stages that install runs in order. unpack gunzips
 * the archive to a tar under a size bound and extracts it, checkComplete makes sure every expected
 * member exists, and store compresses each clip through ClipPreparer and inserts it, then marks
 * the chapter, all inside one InstallTransaction. A stage runs only when the one before it
 * returned installed, and each failure maps to an InstallOutcome naming its cause. Whatever the
 * outcome, install finally deletes the extraction folder and any parent folders left empty.
 */
#include "Classes/Audio/ChapterAudioInstaller.h"

#include "Classes/Audio/ClipPreparer.h"
#include "Classes/Audio/Archive/Gunzip.h"
#include "Classes/Audio/Archive/TarExtract.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Thread.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Kept free in the caches folder beyond what unpacking may use: an eighth of the archive, at
// most this.
constexpr long long kFreeSpaceReserve = 8LL * 1024 * 1024;
// Tar headers, padding and end blocks around the clips.
constexpr long long kArchiveOverhead = 4LL * 1024 * 1024;

// Logs the reason with the chapter and reciter and passes the outcome through, so a caller can
// fail in one return statement; plain failed is used when no outcome is given.
InstallOutcome fail(const char* reason, int surah, int reciter, InstallOutcome outcome = InstallOutcome::failed) {
    NSLog("[setupDownloadedSurahAudio] %s (chapter %i, reciter %i).", reason, surah, reciter);
    return outcome;
}

void removeItem(const std::string& path) {
    NSFileManager& files = NSFileManager::defaultManager();
    // Checking existence first means a missing item is not treated as an error; a failed removal
    // is ignored.
    if (files.fileExistsAtPath(path)) (void)files.removeItemAtPath(path);
}

// A write the database refused for want of space.
bool databaseFull(sqlite3* db) {
    const int code = sqlite3_errcode(db);
    // A commit refused before it was written (no room for the note naming its log's file): the
    // failure recorded on this thread says why.
    if (code == SQLITE_CONSTRAINT && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_COMMITHOOK) {
        const auto failure = DataStoreConnection::lastFailure();
        // SQLite extended codes keep the primary code in their low byte, hence the mask before
        // comparing with SQLITE_FULL.
        return failure && (failure->code & 0xFF) == SQLITE_FULL;
    }
    // An I/O error counts only when the system error behind it is one that isNoSpaceError accepts.
    return code == SQLITE_FULL ||
           (code == SQLITE_IOERR && isNoSpaceError(sqlite3_system_errno(db)));
}

// Rolls the transaction back unless it was committed, or SQLite already rolled it back (as it
// does after some failed writes).
class InstallTransaction {
public:
    // open_ records whether the transaction began, and the destructor rolls back only a
    // transaction it opened.
    explicit InstallTransaction(sqlite3* db) : db_(db), open_(ChapterInfo::beginTrans(db)) {}
    ~InstallTransaction() {
        // sqlite3_get_autocommit is nonzero when no transaction is active, as after SQLite's own
        // rollback; a second rollback would then only fail.
        if (!open_ || sqlite3_get_autocommit(db_) != 0) return;
        if (!ChapterInfo::rollbackTrans(db_)) NSLog("[setupDownloadedSurahAudio] Error: rollback failed.");
    }
    InstallTransaction(const InstallTransaction&) = delete;
    InstallTransaction& operator=(const InstallTransaction&) = delete;

    bool isOpen() const { return open_; }
    // When the commit fails, open_ stays true, so the destructor still rolls back.
    [[nodiscard]] bool commit() {
        if (!ChapterInfo::commitTrans(db_)) return false;
        open_ = false;
        return true;
    }

private:
    sqlite3* db_;
    bool open_;
};

// Continuous reciters store under the reciter's HQ code with a part number; the others store under
// the reciter number with a clip number.
bool storeClip(sqlite3* db, const ChapterAudioDownload& download, int number, const std::vector<uint8_t>& gzipped) {
    if (download.continuous())
        return ChapterInfo::insertCompressedContMP3Blob(db, download.surah, number,
                                                        ChapterInfo::getRemoteReciterHQCode(download.reciter), gzipped);
    return ChapterInfo::insertCompressedMP3Blob(db, download.surah, number, download.reciter, gzipped);
}

// Marks the chapter installed unless an equivalent mark is already there (a chapter fetched again).
bool markInstalled(sqlite3* db, const ChapterAudioDownload& download) {
    const int surah = download.surah, reciter = download.reciter;
    // The existing mark is checked first, so a chapter fetched again does not insert a second
    // mark.
    if (!ChapterInfo::isSurahAudioInstalled(db, surah, reciter) &&
        !ChapterInfo::markAudioAsInstalled(db, surah, reciter))
        return false;
    if (!download.continuous()) return true;
    // A failed deleteAudioMP3 fails the whole install, so the rollback also discards the clips
    // just stored.
    if (!ChapterInfo::deleteAudioMP3(db, surah, reciter)) return false;
    const bool isHQ = reciter == 1;
    const bool marked = isHQ ? ChapterInfo::isSurahAudioHQInstalled(db, surah, reciter)
                             : ChapterInfo::isSurahAudioContinuous(db, surah, reciter);
    return marked ||
           ChapterInfo::markContAudioAsInstalled(db, surah, ChapterInfo::getRemoteReciterHQCode(reciter), isHQ);
}

// The outcome of an unpacking step that failed for `error`.
InstallOutcome unpackFailure(const char* reason, const ChapterAudioDownload& download, ArchiveError error,
                             bool boundByFreeSpace) {
    InstallOutcome outcome = InstallOutcome::failed;
    switch (error) {
    case ArchiveError::damaged: outcome = InstallOutcome::damagedArchive; break;
    case ArchiveError::tooLarge:
        // tooLarge means unpacking hit the bound. If free space set the bound, the cache is full;
        // if the archive's own size set it, the archive expands past any sane size and is treated
        // as damaged.
        outcome = boundByFreeSpace ? InstallOutcome::cacheFull : InstallOutcome::damagedArchive;
        break;
    case ArchiveError::diskFull: outcome = InstallOutcome::cacheFull; break;
    case ArchiveError::stopped: outcome = InstallOutcome::stopped; break;
    // none and writeFailed stay plain failed.
    case ArchiveError::none:
    case ArchiveError::writeFailed: break;
    }
    return fail(reason, download.surah, download.reciter, outcome);
}

// Unpacks the archive into the extraction folder; the archive files are deleted either way.
InstallOutcome unpack(const ChapterAudioDownload& download) {
    const int surah = download.surah, reciter = download.reciter;
    NSFileManager& files = NSFileManager::defaultManager();
    // Removes a folder left by an earlier attempt, so stale clips cannot pass checkComplete.
    removeItem(download.extractionPath());
    if (!files.createDirectoryAtPath(download.extractionPath(), true))
        return fail("Cannot create the extraction folder", surah, reciter);

    bool byFreeSpace = false;
    const long long bound = ChapterAudioInstaller::unpackBound(download, &byFreeSpace);
    ArchiveError error = ArchiveError::none;
    // The tar opened next is the file gunzip_file produces. bound caps how much it may write, and
    // error says why it stopped.
    const bool decompressed = gunzip_file(download.archivePath(), bound, &error);
    FILE* tar = decompressed ? std::fopen(download.tarPath().c_str(), "rb") : nullptr;
    if (decompressed && !tar) NSLog("FILE NOT OPENED");
    int extracted = -1;
    if (tar) {
        // Uses a fully buffered 256 KiB stream for tar_extract's reads; a nonzero result from
        // tar_extract counts as failure.
        std::setvbuf(tar, nullptr, _IOFBF, 256 * 1024);
        extracted = tar_extract(tar, download.archivePath(), download.extractionPath(), &error);
        std::fclose(tar);
    }
    // Both archive files are deleted before any return, so a failure leaves only the extraction
    // folder, which install removes.
    removeItem(download.archivePath());
    removeItem(download.tarPath());
    // The checks run in the same order as the steps, so the first step that failed decides the
    // outcome.
    if (!decompressed) return unpackFailure("The archive could not be decompressed", download, error, byFreeSpace);
    if (!tar) return fail("The decompressed archive could not be opened", surah, reciter);
    if (extracted != 0) return unpackFailure("The archive could not be extracted", download, error, byFreeSpace);
    return InstallOutcome::installed;
}

// A chapter is stored whole or not at all: an archive lacking any of its clips is damaged.
InstallOutcome checkComplete(const ChapterAudioDownload& download) {
    int missing = 0;
    std::string firstMissing;
    for (const std::string& name : ChapterAudioInstaller::memberNames(download)) {
        std::error_code error;
        // Counts every missing member but keeps only the first name for the log. An error from
        // is_regular_file, such as a missing file, counts as missing.
        if (std::filesystem::is_regular_file(str::appendPathComponent(download.extractionPath(), name), error)) continue;
        if (missing++ == 0) firstMissing = name;
    }
    if (missing == 0) return InstallOutcome::installed;
    NSLog("[setupDownloadedSurahAudio] The archive lacks %@ of the chapter's clips, %@ the first.",
          std::to_string(missing), firstMissing);
    return fail("The archive is incomplete", download.surah, download.reciter, InstallOutcome::damagedArchive);
}

InstallOutcome store(sqlite3* db, const ChapterAudioDownload& download) {
    const int surah = download.surah, reciter = download.reciter;
    // Every early return below passes through the transaction's destructor, which rolls back all
    // clips inserted so far.
    InstallTransaction transaction(db);
    // A failed database write becomes documentsFull when SQLite reports no space, and failed
    // otherwise.
    const auto writeFailed = [&](const char* reason) {
        return fail(reason, surah, reciter, databaseFull(db) ? InstallOutcome::documentsFull : InstallOutcome::failed);
    };
    if (!transaction.isOpen()) {
        // A failed begin is classified in this order: quitting first, then a database held by
        // another program as lastFailure records it, then lack of space.
        if (workersShouldStop()) return fail("Stopped as the program quits", surah, reciter, InstallOutcome::stopped);
        const auto failure = DataStoreConnection::lastFailure();
        if (failure && DataStoreConnection::isBusy(failure->code))
            return fail("Another program holds the database", surah, reciter, InstallOutcome::databaseBusy);
        return writeFailed("Cannot begin the transaction");
    }
    const std::vector<std::string> names = ChapterAudioInstaller::memberNames(download);
    // Numbering matches memberNames' order. Continuous name i is part i + 1; verse name i is clip
    // i.
    const int first = download.continuous() ? 1 : 0;
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(str::appendPathComponent(download.extractionPath(), name));
    // Checking and compression, the slow parts, overlap the inserts.
    ClipPreparer preparer(std::move(paths));
    for (size_t i = 0; i < names.size(); ++i) {
        if (workersShouldStop()) return fail("Stopped as the program quits", surah, reciter, InstallOutcome::stopped);
        // take(i) hands over clip i's checked and compressed result, in member order.
        ClipPreparer::Clip clip = preparer.take(i);
        // A clip that checkComplete found can still vanish before it is read; that case is plain
        // failed, not damaged.
        if (!clip.found) return fail("A clip went missing", surah, reciter);
        if (!clip.fault.empty()) {
            NSLog("[setupDownloadedSurahAudio] %@ %@.", names[i], clip.fault);
            return fail("A clip is not audio", surah, reciter);
        }
        if (!clip.gzipped) return fail("A clip could not be compressed", surah, reciter);
        if (!storeClip(db, download, first + static_cast<int>(i), *clip.gzipped))
            return writeFailed("A clip could not be stored");
    }
    if (!markInstalled(db, download)) return writeFailed("The chapter could not be marked installed");
    // The commit is the last step, so none of this chapter's rows are visible to anyone until it
    // succeeds.
    if (!transaction.commit()) return writeFailed("The transaction could not be committed");
    return InstallOutcome::installed;
}

long long freeSpace(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return -1;
    // Counts the space open to unprivileged processes, f_bavail blocks of f_frsize bytes. It
    // returns -1 when statvfs fails, which unpackBound reads as unknown.
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

}  // namespace

long long ChapterAudioInstaller::unpackBound(const ChapterAudioDownload& download, bool* byFreeSpace) {
    std::error_code error;
    const auto archiveSize = std::filesystem::file_size(download.archivePath(), error);
    // A missing or unreadable archive counts as 0 bytes, which leaves expectedBytes to size the
    // bound.
    const long long own = error ? 0 : static_cast<long long>(archiveSize);
    return unpackBound(own, download.expectedBytes, freeSpace(download.folderPath()), byFreeSpace);
}

long long ChapterAudioInstaller::unpackBound(long long archiveBytes, long long expectedBytes, long long freeBytes,
                                             bool* byFreeSpace) {
    const long long size = std::max(expectedBytes, archiveBytes);
    // Example: 40 MB expected, a 38 MB archive and 100 MB free. size is 40 MB, bySize is 84 MB,
    // reserve is min(8, 5) = 5 MB, and bySpace is (100 - 5) / 2 = 47.5 MB, so the bound is 47.5 MB
    // by free space. With 1024 MB free, bySpace is 508 MB and the bound is 84 MB by size.
    const long long bySize = 2 * size + kArchiveOverhead;
    const long long reserve = std::min(kFreeSpaceReserve, size / 8);
    // Free space below the reserve gives 0, so nothing may be unpacked.
    const long long bySpace = freeBytes < 0 ? bySize : std::max(0LL, (freeBytes - reserve) / 2);
    // When the two bounds are equal, the size bound is the one that applies.
    if (byFreeSpace) *byFreeSpace = bySpace < bySize;
    return std::min(bySize, bySpace);
}

std::vector<std::string> ChapterAudioInstaller::memberNames(const ChapterAudioDownload& download) {
    std::vector<std::string> names;
    const std::string chapter = ChapterInfo::getThreeDigitNumberFromInt(download.surah);
    if (download.continuous()) {
        // The part count is read again on each pass through the loop.
        for (int part = 1; part <= ChapterInfo::getTotalPartsForChapter(download.surah); ++part)
            names.push_back(chapter + "-" + ChapterInfo::getTwoDigitNumberFromInt(part) + ".mp3");
    } else {
        // Chapters 1 and 9 show no opening formula: verse v is clip v - 1, so the last number is unused.
        const int verses = ChapterInfo::getVersesFromNumber(download.surah);
        // Example: a 7-verse chapter 1 yields clips 000 to 006, seven names, while another 7-verse
        // chapter yields 000 to 007, eight names.
        const int last = download.surah == 1 || download.surah == 9 ? verses - 1 : verses;
        for (int clip = 0; clip <= last; ++clip)
            names.push_back(chapter + ChapterInfo::getThreeDigitNumberFromInt(clip) + ".mp3");
    }
    return names;
}

InstallOutcome ChapterAudioInstaller::install(sqlite3* db, const ChapterAudioDownload& download) {
    if (!db) return fail("No database connection", download.surah, download.reciter);
    // A missing connection or a chapter outside 1 to 114 fails before any file is touched, so
    // there is nothing to clean up.
    if (download.surah < 1 || download.surah > 114) return fail("No such chapter", download.surah, download.reciter);
    InstallOutcome outcome = unpack(download);
    if (outcome == InstallOutcome::installed) outcome = checkComplete(download);
    if (outcome == InstallOutcome::installed) outcome = store(db, download);
    // Runs for every outcome, success included, because the clips live in the database afterwards;
    // the folder removal comes next so that the reciter folder can be empty.
    removeItem(download.extractionPath());
    download.removeFoldersIfEmpty();
    return outcome;
}
