// The chapter-audio download: the offer and the mirror choice, one transfer at a time from a
// mirror, the installation hand-over, the run over all chapters, cancel and failure notices.
// Everything here runs on the main thread; the installer's worker reports through
// setupSucceeded / setupFailed and finalizeDownload, performed here.

#include "Classes/App/LumenoAppShell.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "Classes/App/ShellScreens.h"
#include "Classes/App/TabBarViewController.h"
#include "Classes/Audio/ChapterAudioDownload.h"
#include "Classes/Audio/DownloadNoticeSheet.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "toolkit/foundation/TTGlobal.h"

namespace {

// Tag of the question whether to cancel the running transfer; the click handler's cancel-download
// tag has this same value, so its answer arrives there.
constexpr int kTagCancelQuestion = 191919;
// Lies outside 1..114 and 115..1114, the ranges the click handler reads as chapter and offer tags,
// and marks the sheets whose dismissal can show a waiting offer.
constexpr int kTagNotice = -115;
// Failure notices without "Try Again" close by themselves after this many seconds.
constexpr double kNoticeSeconds = 2.0;

std::string tr(const std::string& key) { return Language::get(key, key); }

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// Each transfer fetches the reciter set here at the moment it starts.
int currentReciter() { return static_cast<int>(defaults().integerForKey("CurrentReciterv22")); }

void post(const std::string& name) { NSNotificationCenter::defaultCenter().postNotificationName(name); }

}  // namespace

// The offer with no reason line; while a transfer runs it becomes the cancel question instead.
void LumenoAppShell::requestDownloadSurahAudioAlert(int surah) { showDownloadOffer(surah, ""); }

void LumenoAppShell::offerDownloadOfUnplayableAudio(int surah, AudioFault fault) {
    const std::string text = fault == AudioFault::stopsMidway
                                 ? tr("The recitation of %@ stored on this device stops before its end.")
                                 : tr("The recitation of %@ stored on this device cannot be played.");
    // The reason ends in a newline so it stands above the offer's own title.
    showDownloadOffer(surah, stringWithFormat(text.c_str(), ChapterInfo::getNameFromNumber(surah)) + "\n");
}

void LumenoAppShell::showDownloadOffer(int surah, const std::string& reason) {
    if (!tabBarController_) return;
    // Nothing running: the offer shows at once.
    if (!isDownloading_ && !downloadingAllSurahs_) {
        showOfferSheet(surah, reason);
        return;
    }
    // During installation nothing is asked, since cancelDownload refuses then, and asking to
    // replace the chapter being fetched by itself would be pointless.
    if (settingUpSurah_ || downloadingSurah_ == surah) return;
    // The latest request wins: the answer, a finished transfer or a failure offers this chapter.
    nextDownloadSurah_ = surah;
    if (cancelQuestion_ && cancelQuestion_->isVisible()) return;  // already asked; it now names this chapter
    cancelQuestion_ = std::make_shared<UIActionSheet>(tr("Would you like to cancel the currently downloading surah?"),
                                                      this, tr("No"), tr("Yes"), std::vector<std::string>{});
    cancelQuestion_->setTag(kTagCancelQuestion);
    cancelQuestion_->showInView(tabBarController_->view());
}

void LumenoAppShell::showOfferSheet(int surah, const std::string& reason) {
    if (!tabBarController_) return;
    const std::string title =
        reason + stringWithFormat(tr("%@\n%@ %@. %@").c_str(), ChapterInfo::getReciterFullNameFromNumber(currentReciter()),
                                  tr("Download"), LumenoSDKAppDelegate::InterfaceNumber(surah),
                                  ChapterInfo::getNameFromNumber(surah));
    auto sheet = std::make_shared<UIActionSheet>(title, this, tr("Cancel"), tr("Download this Audio"),
                                                 std::vector<std::string>{tr("Download all Audios")});
    sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    // 1000 + chapter gives 1001..1114, which the click handler reads as an offer and turns back
    // into the chapter by subtracting 1000; chapter 2 gives tag 1002.
    sheet->setTag(1000 + surah);
    sheet->showInView(tabBarController_->view());
}

// Clears the member in every case, but reports true only when a question was still on screen and
// was dismissed on its cancel button, "No".
bool LumenoAppShell::closeCancelQuestion() {
    const auto question = std::exchange(cancelQuestion_, nullptr);
    if (!question || !question->isVisible()) return false;
    question->dismissWithClickedButtonIndex(question->cancelButtonIndex(), false);
    return true;
}

// False when no question was open, so the caller shows its own notice instead.
bool LumenoAppShell::offerInsteadOfCancelQuestion(const std::string& news) {
    if (!closeCancelQuestion()) return false;
    showOfferSheet(nextDownloadSurah_, news);
    return true;
}

// The offer cannot stand over the failure notice, so it waits in offerAfterNotice_ until the
// notice is dismissed.
void LumenoAppShell::offerAfterFailureNotice() {
    if (closeCancelQuestion()) offerAfterNotice_ = nextDownloadSurah_;
}

void LumenoAppShell::actionSheetDidDismissWithButtonIndex(UIActionSheet* sheet, int) {
    if (sheet->tag() != kTagNotice) return;
    // The offer waiting for a failure notice, unless the notice's "Try Again" started a download.
    const int surah = std::exchange(offerAfterNotice_, 0);
    // A "Try Again" sets isDownloading_, so the waiting offer is dropped.
    if (surah && !isDownloading_ && !downloadingAllSurahs_) showOfferSheet(surah, "");
}

// The tag carries the chapter, or -1 for all chapters; buttons 0..5 become mirrors 1..6 and button
// 6 the random draw.
void LumenoAppShell::requestDownloadServerSelection(int surah) {
    if (!tabBarController_) return;
    std::vector<std::string> mirrors;
    for (const char* m : {"Mirror 1 (US)", "Mirror 2 (US)", "Mirror 3 (US)", "Mirror 4 (UK)", "Mirror 5 (US)",
                          "Mirror 6 (EU)", "Random (Recommended)"})
        mirrors.push_back(tr(m));
    downloadServerActionSheet_ = std::make_shared<UIActionSheet>(
        tr("Select server to download audios from. If one fails, please try another."), this, tr("Cancel"), "", mirrors);
    downloadServerActionSheet_->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    downloadServerActionSheet_->setTag(surah);
    downloadServerActionSheet_->showInView(tabBarController_->view());
}

// A set randomSource_ replaces the draw; otherwise the draw is uniform over 1..6, the six named
// mirrors.
float LumenoAppShell::rnd() {
    if (randomSource_) return static_cast<float>(randomSource_());
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<float>(std::uniform_int_distribution<int>(1, 6)(generator));
}

std::string LumenoAppShell::mirrorHost(int server) {
    // Out-of-range numbers use mirror 1: 9 reads "MirrorHost1". An unset host gives an empty
    // string.
    if (server < 1 || server > 7) server = 1;
    return defaults().stringForKey(stringWithFormat("MirrorHost%i", server)).value_or("");
}

// Walks from chapter 114 down to 1 and starts the first one not installed. Each successful
// installation calls this again through setupSucceeded, so the run ends when nothing is missing.
void LumenoAppShell::downloadAllSurahAudio() {
    const bool wasRunning = downloadingAllSurahs_;
    // Cleared first and set again only when a chapter is started, so the flag afterwards tells
    // whether the run goes on.
    downloadingAllSurahs_ = false;
    // The background task begins once, at the run's first call; later calls keep it.
    if (!wasRunning) beginBackgroundTask(1);
    const int reciter = currentReciter();
    for (int surah = 114; surah >= 1; --surah) {
        if (ChapterInfo::isSurahAudioInstalled(dbConnectionAudioDownload(), surah, reciter)) continue;
        // Set before the call so downloadSurahAudioAlert neither begins a second background task
        // nor misreads the run as a single transfer.
        downloadingAllSurahs_ = true;
        downloadSurahAudioAlert(surah);
        break;
    }
    if (!downloadingAllSurahs_) {
        endBackgroundTask(1);
        // The run ended with its last chapter: give back what it held across its transfers.
        if (wasRunning) releaseTransferHolds();
    }
}

void LumenoAppShell::downloadSurahAudioAlert(int surah) {
    // A second transfer would orphan the running one: ask about that one instead.
    if (isDownloading_ || settingUpSurah_) {
        requestDownloadSurahAudioAlert(surah);
        return;
    }
    // Within a run, the task taken by downloadAllSurahAudio covers this transfer.
    if (!downloadingAllSurahs_) beginBackgroundTask(1);
    // setupSucceeded compares the reader's place now with the place at the finish, to decide
    // whether to open the chapter.
    downloadAskedAt_ = readerPlace();
    fileSize_ = 0;
    lastDownloadProgress_ = 0;
    post("WillBeginDownloadingAudio");
    if (downloadDelegate_) downloadDelegate_->didBeginDownloading();
    isDownloading_ = true;
    downloadingSurah_ = surah;
    totalBytesDownloaded_ = 0;

    const int reciter = currentReciter();
    setDownloadingReciter(reciter);
    const ChapterAudioDownload chapter{surah, reciter};
    const int tableSize = ChapterInfo::getMP3RecitationSize(dbConnectionStatic(), surah, reciter);
    setDownloadingExpectedBytes(tableSize);
    // For a continuous chapter the table size is not handed to the downloader. fileSize_ stays 0
    // until setCorrectTotal gives one, and progress reads 0 meanwhile.
    if (!chapter.continuous()) fileSize_ = tableSize;
    // No installation runs now: what earlier ones left behind goes, with an old archive of this chapter.
    ChapterAudioDownload::removeLeftovers();
    std::error_code folderError;
    std::filesystem::create_directories(chapter.folderPath(), folderError);

    downloaderObj_.reset();
    currdownloadServer_ = downloadServer_;
    // -1 is "Random (Recommended)".
    if (downloadServer_ == -1) {
        int draw = static_cast<int>(rnd());
        // The counter rises each time a draw repeats the previous mirror and is not reset by a
        // different draw. At its third rise it returns to 0 and one fresh draw is taken, which may
        // still repeat.
        if (draw == lastdownloadServer_ && ++lastSameServerCounter_ >= 3) {
            lastSameServerCounter_ = 0;
            draw = static_cast<int>(rnd());
        }
        lastdownloadServer_ = draw;
        currdownloadServer_ = draw;
    }
    const std::string url = "http://" + mirrorHost(currdownloadServer_) + chapter.remotePath();
    // Taken before the downloader exists; downloadFailed gives them back if it cannot start.
    takeTransferHolds();
    int fileError = 0;
    downloaderObj_ = Downloader::downloadURL(url, chapter.archivePath(), this, fileSize_, &fileError);
    if (!downloaderObj_) {
        // A folder that could not be made is why its file could not be.
        archiveCreateError_ = fileError && folderError ? folderError.value() : fileError;
        downloadFailed();
        return;
    }
    if (downloadDelegate_) {
        downloadDelegate_->didUpdateFileSize(fileSize_);
        downloadDelegate_->didUpdateDownloadProgress(0);
    }
}

// The flags let calls repeat across a run's transfers while each hold begins only once;
// releaseTransferHolds likewise ends each only once.
void LumenoAppShell::takeTransferHolds() {
    if (!holdingSleep_) disableSleep();
    holdingSleep_ = true;
    if (!showingNetworkActivity_) TTNetworkActivityBegan();
    showingNetworkActivity_ = true;
}

void LumenoAppShell::releaseTransferHolds() {
    if (holdingSleep_) enableSleep();
    holdingSleep_ = false;
    if (showingNetworkActivity_) TTNetworkActivityEnded();
    showingNetworkActivity_ = false;
}

void LumenoAppShell::setCorrectTotal(int bytes) {
    fileSize_ = bytes;
    updateSurahDownloadLabel();
}

void LumenoAppShell::updateSurahDownloadLabel() {
    if (downloadDelegate_) downloadDelegate_->didUpdateFileSize(fileSize_);
}

void LumenoAppShell::setUpgradeProgress(int bytes) {
    // bytes is the amount just received, added to the running total.
    totalBytesDownloaded_ += bytes;
    // An unknown size shows no progress rather than a division by zero.
    lastDownloadProgress_ = fileSize_ > 0 ? static_cast<float>(totalBytesDownloaded_) / static_cast<float>(fileSize_) : 0;
    if (!isDownloading_ || !downloadDelegate_) return;
    // Compared in whole KiB: with fileSize_ 5000 and 4100 received, 4 >= 4, so the setup state
    // shows before the last bytes arrive.
    if (fileSize_ > 0 && totalBytesDownloaded_ / 1024 >= fileSize_ / 1024)
        downloadDelegate_->willPerformAudioSetup();
    else
        downloadDelegate_->didUpdateDownloadProgress(lastDownloadProgress_);
}

// The installer's worker answers through setupSucceeded or setupFailed.
void LumenoAppShell::downloadFinished() {
    downloaderObj_.reset();
    totalBytesDownloaded_ = 0;
    if (downloadDelegate_) downloadDelegate_->willPerformAudioSetup();
    startSetupDownloadedSurahAudio(downloadingSurah_);
}

void LumenoAppShell::setupSucceeded() {
    if (downloadDelegate_) {
        downloadDelegate_->didSetupDownloadedAudio();
        downloadDelegate_->downloadRequiresRefreshOfStatus();
    }
    post("RequiresRefreshOfSoundStatus");
    isDownloading_ = false;
    // Within a run the next missing chapter starts, and no notice is shown per chapter.
    if (downloadingAllSurahs_) {
        downloadAllSurahAudio();
        return;
    }
    const std::string ready = stringWithFormat(tr("The recitation of %@ has been downloaded and is ready to play.").c_str(),
                                               ChapterInfo::getNameFromNumber(downloadingSurah_));
    // The offer that replaces the question tells of the chapter itself, in the one dialog shown.
    if (offerInsteadOfCancelQuestion(ready + "\n")) return;
    // The reader went on to something else meanwhile, or a dialog waits for an answer: the
    // screen stays as it is and a notice tells of the chapter.
    const int place = readerPlace();
    const bool dialogOpen = UIApplication::sharedApplication().modalBlocker() != nullptr;
    // Opens the chapter when the reader is on it, or is still at the index or chapter where the
    // download was asked for; a place off the first tab never counts.
    if (!dialogOpen && (place == downloadingSurah_ || (place != kElsewhere && place == downloadAskedAt_))) {
        // On the chapter, the recitation starts where the reader is, as an installed one does.
        const ReadingScreen* reading = place == downloadingSurah_ ? readingScreen() : nullptr;
        showSurahView(downloadingSurah_, reading ? reading->verseToPlayFrom() : -1, true, true);
    } else {
        showDownloadNotice(ready);
    }
}

// Returns the shown chapter's number, kAtIndex for the index list, or kElsewhere off the first tab
// or without a reading screen.
int LumenoAppShell::readerPlace() const {
    if (!tabBarController_ || tabBarController_->selectedIndex() != 0) return kElsewhere;
    IndexScreen* index = getIndexViewController();
    if (!index) return kElsewhere;
    if (!index->IsShowingSurahView()) return kAtIndex;
    ReadingScreen* reading = index->ThisSurahController();
    return reading ? reading->shownSurah() : kElsewhere;
}

void LumenoAppShell::setupFailed() {
    if (downloadDelegate_) downloadDelegate_->didEndDownloading();
    // A run over all chapters stops at the first failed installation.
    downloadingAllSurahs_ = false;
    // Runs before the notice appears, so the question closes and its chapter waits behind the
    // notice.
    offerAfterFailureNotice();
    switch (setupOutcome()) {
    case InstallOutcome::damagedArchive:
        showDownloadNotice(tr("Setup Failed\nThe downloaded archive is damaged. Please download the chapter again."));
        break;
    case InstallOutcome::cacheFull:
        showDownloadNotice(tr("Setup Failed\nThe disk is full: there is no space left in the cache folder to unpack "
                              "the downloaded audio."));
        break;
    case InstallOutcome::databaseBusy: {
        // The user can end the other program's hold and have the chapter fetched again.
        const char* file = sqlite3_db_filename(dbConnection(), "main");
        const std::string text = stringWithFormat(
            tr("Setup Failed\nAnother program is using the data file %@, so the audio could not be stored. Close "
               "that program or wait for it to finish, then try again.").c_str(),
            str::quoteForMessage(file ? file : "", 400));
        // Kept so that its "Try Again" restarts downloadingSurah_.
        retryInstallSheet_ = showDownloadNotice(text, tr("Try Again"));
        break;
    }
    case InstallOutcome::documentsFull:
        showDownloadNotice(tr("Setup Failed\nThe disk is full: there is no space left in the Documents folder to "
                              "store the downloaded audio."));
        break;
    default:
        showDownloadNotice(tr("Setup Failed\nError setting up downloaded data. Please try:\n1) Downloading chapter "
                              "again\n2) Restart Lumeno and try downloading again"));
        break;
    }
}

void LumenoAppShell::finalizeDownload() {
    // A run over all chapters that goes on keeps its holds for the next transfer, already started.
    if (downloadingAllSurahs_) return;
    if (downloadDelegate_) downloadDelegate_->didEndDownloading();
    endBackgroundTask(1);
    releaseTransferHolds();
    post("DidFinishDownloadingAudio");
    isDownloading_ = false;
    offerInsteadOfCancelQuestion();  // a run over all chapters that found none missing
}

void LumenoAppShell::downloadFailed() {
    // Read before the downloader is released below, since they are lost with it.
    const bool diskFull = downloaderObj_ && downloaderObj_->diskFull();
    const bool stalled = downloaderObj_ && downloaderObj_->stalled();
    // Taken and cleared, so a later failure does not report an old creation error.
    const int createError = std::exchange(archiveCreateError_, 0);
    if (downloadDelegate_) downloadDelegate_->didEndDownloading();
    endBackgroundTask(1);
    releaseTransferHolds();
    downloaderObj_.reset();
    isDownloading_ = false;
    downloadingAllSurahs_ = false;
    offerAfterFailureNotice();
    ChapterAudioDownload{downloadingSurah_, downloadingReciter()}.removeFoldersIfEmpty();
    const std::string chapter = ChapterInfo::getNameFromNumber(downloadingSurah_);
    // The folder is named where the user has to act on it.
    const std::string folder =
        str::quoteForMessage(ChapterAudioDownload{downloadingSurah_, downloadingReciter()}.folderPath(), 400);
    std::string text;
    // Checked in order: full disk, file-creation errors, stall, then the plain connection message.
    if (diskFull)
        text = stringWithFormat(tr("Downloading Audio for %@ Failed\nThe disk is full: there is no space left in the "
                                   "cache folder for the download.").c_str(),
                                chapter);
    else if (isNoSpaceError(createError))
        text = stringWithFormat(tr("Downloading Audio for %@ Failed\nNo new file can be made in the cache folder %@: "
                                   "its disk is full or has no free file entries left.").c_str(),
                                chapter, folder);
    else if (createError == EACCES || createError == EPERM || createError == EROFS)
        text = stringWithFormat(tr("Downloading Audio for %@ Failed\nThe cache folder %@ cannot be written to.").c_str(),
                                chapter, folder);
    else if (createError)
        text = stringWithFormat(tr("Downloading Audio for %@ Failed\nThe download file cannot be created in the cache "
                                   "folder %@ (%@).").c_str(),
                                chapter, folder, std::string(std::strerror(createError)));
    else if (stalled)
        text = stringWithFormat(tr("Downloading Audio for %@ Failed\nThe download server sent nothing for %@ seconds.").c_str(),
                                chapter, LumenoSDKAppDelegate::InterfaceNumber(static_cast<int>(Downloader::timeoutInterval())));
    else
        text = stringWithFormat(tr("Downloading Audio for %@ Failed\nCould not connect to Download Server").c_str(), chapter);
    // Only one dismissal is kept pending: an older timer goes.
    if (dismissTimer_) RunLoop::main().cancelTimer(dismissTimer_);
    dismissTimer_ = 0;
    // A stalled transfer may well go through when tried again: its notice waits for the choice.
    failedDownloadActionSheet_ = showDownloadNotice(text, stalled ? tr("Try Again") : "");
    // A stalled notice stays until the user answers it.
    if (!stalled)
        dismissTimer_ = RunLoop::main().addTimer(kNoticeSeconds, [this] { dismissDownloadSheet(); }, this, "dismissDownloadSheet");
    if (downloadDelegate_) downloadDelegate_->downloadRequiresRefreshOfStatus();
    post("RequiresRefreshOfSoundStatus");
}

// Returns the sheet so callers can recognise its clicks later; it is returned even when no tab bar
// exists to show it in.
std::shared_ptr<UIActionSheet> LumenoAppShell::showDownloadNotice(const std::string& text, const std::string& action) {
    std::vector<std::string> actions;
    if (!action.empty()) actions.push_back(action);
    auto sheet = std::make_shared<DownloadNoticeSheet>(text, this, tr("OK"), "", actions);
    sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    sheet->setTag(kTagNotice);
    if (tabBarController_) sheet->showInView(tabBarController_->view());
    return sheet;
}

void LumenoAppShell::dismissDownloadSheet() {
    // The timer has already fired: its id is zeroed so endFailedDownload does not cancel it.
    dismissTimer_ = 0;
    if (auto sheet = failedDownloadActionSheet_) sheet->dismissWithClickedButtonIndex(0, true);
    endFailedDownload();
}

void LumenoAppShell::endFailedDownload() {
    // The guard makes the timer and the "OK" button end a failed download only once.
    if (!failedDownloadActionSheet_) return;
    failedDownloadActionSheet_.reset();
    if (dismissTimer_) RunLoop::main().cancelTimer(dismissTimer_);
    dismissTimer_ = 0;
    if (downloadDelegate_) {
        downloadDelegate_->didEndDownloading();
        downloadDelegate_->downloadRequiresRefreshOfStatus();
    }
    post("RequiresRefreshOfSoundStatus");
    downloadingAllSurahs_ = false;
    endBackgroundTask(1);
    post("DidFinishDownloadingAudio");
}

void LumenoAppShell::cancelDownload() {
    // No cancel during installation: the worker still owns the archive.
    if (settingUpSurah_) return;
    if (downloadDelegate_) downloadDelegate_->didEndDownloading();
    isDownloading_ = false;
    downloadingAllSurahs_ = false;
    if (downloaderObj_) {
        downloaderObj_->cancelDownload();
        downloaderObj_.reset();
        // Nothing can resume a partial archive: it goes at once.
        const ChapterAudioDownload download{downloadingSurah_, downloadingReciter()};
        std::error_code error;
        std::filesystem::remove(download.archivePath(), error);
        download.removeFoldersIfEmpty();
    }
    releaseTransferHolds();
    // The network indicator is off now unless other loads run.
    if (TTNetworkActivityCount() == 0) UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(false);
    endBackgroundTask(1);
    post("DidFinishDownloadingAudio");
}
