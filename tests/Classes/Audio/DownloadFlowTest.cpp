// The chapter download through the screens, against the demo mirror on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Classes/Audio/ChapterAudioDownload.h"
#include "Classes/Audio/Downloader.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/SurahViewCell.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/UIApplication.h"
#include "tests/Classes/App/ReadingScreenShown.h"
#include "tests/Classes/Audio/DownloadFlowFixture.h"

namespace {

// Tag of the sheet that asks whether to cancel the running download; the tests find that sheet by
// this value.
constexpr long kCancelQuestion = 191919;
// Tag shared by the download notices, both the failure notices and the one saying a chapter is
// ready.
constexpr long kNotice = -115;

// Reads the installed flag from the program's user database for the fixture's reciter, so every
// check here concerns reciter kReciter only.
bool installed(LumenoAppShell& shell, int surah) {
    return ChapterInfo::isSurahAudioInstalled(shell.dbConnection(), surah, DownloadFlowTest::kReciter);
}

TEST_F(DownloadFlowTest, OfferMirrorProgressSetUpThenTheChapterPlays) {
    startMirror();
    launchProgram();
    // Hold count before the download, so the test can check that starting takes exactly one more
    // hold.
    const int holds = LumenoSDKAppDelegate::sleepHoldCount();
    shell->showSurahView(112, 1, true, true);  // the index offers the download of missing audio
    settle();
    // The offer sheet's tag is 1000 plus the chapter, here 1112; the mirror choice that follows is
    // tagged with the chapter itself, 112.
    UIActionSheet* offer = sheet(1112);
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(offer->title().find("Download 112. " + ChapterInfo::getNameFromNumber(112)), std::string::npos);
    tapSheetButton(*offer, 0);  // "Download this Audio"
    UIActionSheet* mirrors = sheet(112);
    ASSERT_NE(mirrors, nullptr);
    EXPECT_EQ(mirrors->buttonTitleAtIndex(3), "Mirror 4 (UK)");
    // No settle after the tap, so the checks below see the state at the moment the transfer
    // starts, before it can finish.
    tapSheetButton(*mirrors, 0, false);  // "Mirror 1 (US)"

    ASSERT_TRUE(shell->isDownloading());
    EXPECT_EQ(shell->currdownloadServer(), 1);
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), holds + 1);
    EXPECT_TRUE(shell->isTaskAlreadyInBackground(1));
    EXPECT_TRUE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    SurahViewController& screen = reading();
    ASSERT_TRUE(screen.viewDownloadAudioProgress);
    EXPECT_FALSE(screen.viewDownloadAudioProgress->isHidden());
    // No settle has run since the start, so the label still shows the "(-- kB)" form rather than a
    // size.
    EXPECT_EQ(screen.lblAudioDownloadDetails->text(), "Downloading " + ChapterInfo::getNameFromNumber(112) + " (-- kB)");
    EXPECT_TRUE(screen.btnAudioDownloadCancel->isEnabled());

    ASSERT_TRUE(waitForDownloadEnd());
    // The extra 1.5 s lets the reading screen finish installing and switch into play mode.
    settle(1500);
    EXPECT_TRUE(installed(*shell, 112));
    EXPECT_EQ(screen.iCurrentSurah(), 112);
    EXPECT_TRUE(indexScreen().IsShowingSurahView());
    EXPECT_TRUE(screen.IsInPlayMode());
    EXPECT_TRUE(screen.viewDownloadAudioProgress->isHidden());
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 1);
    EXPECT_FALSE(shell->isTaskAlreadyInBackground(1));
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    // Once the chapter is set up, the downloaded archive must no longer exist in the caches.
    EXPECT_FALSE(std::filesystem::exists(ChapterAudioDownload{112, kReciter}.archivePath()));
}

// The speaker in the middle of a chapter without audio downloads it: a download cancelled or
// failed leaves the reader where it was; one that installs the chapter plays it from that verse,
// shown, as an installed chapter plays.
TEST_F(DownloadFlowTest, TheSpeakersDownloadPlaysFromTheVerseWhereTheReaderWas) {
    constexpr int kSurah = 93, kVerse = 7;
    launchProgram();
    shell->showSurahView(kSurah, kVerse, false, false);
    settle(3000);
    SurahViewController& screen = reading();
    ASSERT_EQ(reading_shown::topVerse(screen), kVerse);
    // True only if the verse's row has a cell that is both playing and selected; a row scrolled
    // off screen gives no cell, so the check fails.
    auto markedOnScreen = [&screen](int verse) {
        auto* cell = dynamic_cast<SurahViewCell*>(
            screen.tblVerses->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(screen.verseToRow(verse), 0)));
        return cell && cell->CellView()->isPlaying() && cell->CellView()->isSelected();
    };
    const struct Ending {
        const char* name;
        const char* failure;
        bool cancel;
    } endings[] = {{"cancelled", "stall", true}, {"failed", "not-found", false}};
    // Expected number of announced chapters; each tap on play must add exactly one to begun().
    size_t started = 0;
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        startMirror(e.failure);
        tapView(*screen.btnPlay);
        ASSERT_EQ(begun().size(), ++started) << "no download started";
        if (e.cancel) {
            // Lets the transfer get under way before the cancel button is tapped.
            settle(1000);
            tapView(*screen.btnAudioDownloadCancel);
        }
        ASSERT_TRUE(waitForDownloadEnd());
        settle(3000);
        EXPECT_FALSE(screen.IsInPlayMode());
        EXPECT_EQ(screen.selectedVerse(), kVerse);
        EXPECT_EQ(reading_shown::topVerse(screen), kVerse);
        // The mirror must stop before the next pass starts one with a different failure switch.
        ASSERT_TRUE(mirror->stop());
    }

    startMirror();
    tapView(*screen.btnPlay);
    ASSERT_EQ(begun().size(), ++started) << "no download started";
    ASSERT_TRUE(waitForDownloadEnd());
    settle(1500);
    ASSERT_TRUE(installed(*shell, kSurah));
    ASSERT_TRUE(screen.IsInPlayMode());
    EXPECT_EQ(screen.iCurrentPlayingVerse(), kVerse);
    EXPECT_TRUE(markedOnScreen(kVerse)) << "verse " << reading_shown::topVerse(screen) << " is at the top";
}

TEST_F(DownloadFlowTest, DownloadAllFetchesTheMissingChaptersFromTheLastDown) {
    startMirror();
    launchProgram();
    // Leaves only chapters 112, 113 and 114 without audio, which keeps the run short.
    markInstalled(1, 111, kReciter);
    const int holds = LumenoSDKAppDelegate::sleepHoldCount();
    const int shownSurah = reading().iCurrentSurah();
    std::vector<int> draws = {5, 2, 5};
    // Returns the first draw and drops it while more than one is left, so the calls yield 5, then
    // 2, then 5 for every later call.
    shell->setRandomSourceForTesting([&draws] {
        const int d = draws.front();
        if (draws.size() > 1) draws.erase(draws.begin());
        return d;
    });
    shell->requestDownloadSurahAudioAlert(112);
    settle();
    ASSERT_NE(sheet(1112), nullptr);
    tapSheetButton(*sheet(1112), 1);  // "Download all Audios"
    ASSERT_NE(sheet(-1), nullptr);
    // Button 6 picks the random mirror; no settle, because the whole run can end inside one.
    tapSheetButton(*sheet(-1), 6, false);  // "Random (Recommended)"; the run may end within a settle
    ASSERT_TRUE(shell->downloadingAllSurahs());
    // Real waits of up to 180 s; while a transfer runs, the predicate also checks that the run
    // holds a single sleep hold and network indicator.
    ASSERT_TRUE(waitFor([&] {
        // One hold and one network activity for the whole run.
        if (shell->isDownloading()) {
            EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), holds + 1);
            EXPECT_TRUE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
        }
        // Over once the last chapter's installation has been finalised.
        return !shell->isDownloading() && !shell->downloadingAllSurahs() && count("DidFinishDownloadingAudio") > 0;
    }, 180));
    settle();
    // Chapters are fetched from the highest missing one down, and each uses the mirror the random
    // source gave.
    EXPECT_EQ(begun(), (std::vector<int>{114, 113, 112}));
    EXPECT_EQ(servers(), (std::vector<int>{5, 2, 5}));
    for (int surah : {112, 113, 114}) EXPECT_TRUE(installed(*shell, surah)) << surah;
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 1);  // only when the run is over
    // Back to the count taken before the run, so the run's single hold has been released.
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), holds);
    EXPECT_FALSE(shell->isTaskAlreadyInBackground(1));
    EXPECT_EQ(reading().iCurrentSurah(), shownSurah);  // nothing is opened after a run
    EXPECT_FALSE(reading().IsInPlayMode());

    // Asked again with nothing missing: nothing shows and no task is kept.
    shell->downloadAllSurahAudio();
    settle();
    EXPECT_FALSE(shell->isDownloading());
    EXPECT_FALSE(shell->isTaskAlreadyInBackground(1));
}

TEST_F(DownloadFlowTest, CancelMidTransferReleasesTheHoldAndRemovesThePartialArchive) {
    startMirror("stall");
    // Never chosen, a mirror is number 1: only that one answers.
    for (int n = 2; n <= 7; ++n) NSUserDefaults::standardUserDefaults().setString("127.0.0.1:9", "MirrorHost" + std::to_string(n));
    launchProgram();
    const int holds = LumenoSDKAppDelegate::sleepHoldCount();
    shell->downloadSurahAudioAlert(112);  // playback's direct start
    // Waits for the first bytes, so the partial archive exists on disk when the test cancels.
    ASSERT_TRUE(waitFor([&] { return shell->downloaderObj() && shell->downloaderObj()->loadedBytes() > 0; }, 30));
    const std::string archive = ChapterAudioDownload{112, kReciter}.archivePath();
    EXPECT_TRUE(std::filesystem::exists(archive));
    SurahViewController& screen = reading();
    settle(300);
    // Draws one frame so the screenshot captures the progress panel as it is shown.
    backend->frame();
    EXPECT_TRUE(backend->screenshot(Paths::temp() + "/download-progress-panel.png"));
    ASSERT_TRUE(screen.btnAudioDownloadCancel->isEnabled());
    tapView(*screen.btnAudioDownloadCancel);
    // The tap alone, with no settle, must already have ended the download and freed the
    // downloader.
    EXPECT_FALSE(shell->isDownloading());
    EXPECT_EQ(shell->downloaderObj(), nullptr);
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), holds);
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(shell->isTaskAlreadyInBackground(1));
    EXPECT_FALSE(std::filesystem::exists(archive));
    // The cancel still posts the finish notification, exactly once.
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 1);
    EXPECT_TRUE(screen.viewDownloadAudioProgress->isHidden());
    EXPECT_TRUE(screen.btnPlay->isEnabled());
}

TEST_F(DownloadFlowTest, AnotherChapterDuringADownloadGoesThroughTheCancelQuestion) {
    startMirror("stall");
    launchProgram();
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitFor([&] { return shell->downloaderObj() && shell->downloaderObj()->loadedBytes() > 0; }, 30));
    Downloader* running = shell->downloaderObj();

    // A request for the chapter being fetched shows no sheet at all.
    shell->requestDownloadSurahAudioAlert(112);  // the chapter being fetched: nothing to ask
    settle();
    EXPECT_TRUE(dialogs<UIActionSheet>().empty());
    shell->downloadSurahAudioAlert(113);  // a direct start would orphan the transfer: asks instead
    settle();
    // The same downloader object keeps running; the direct start was turned into the question.
    EXPECT_EQ(shell->downloaderObj(), running);
    UIActionSheet* question = sheet(kCancelQuestion);
    ASSERT_NE(question, nullptr);
    tapSheetButton(*question, 1);  // "No"
    EXPECT_EQ(shell->downloaderObj(), running);

    shell->requestDownloadSurahAudioAlert(114);
    settle();
    question = sheet(kCancelQuestion);
    ASSERT_NE(question, nullptr);
    // Read while the transfer still holds, so "Yes" must release exactly one hold.
    const int holdsDuring = LumenoSDKAppDelegate::sleepHoldCount();
    tapSheetButton(*question, 0);  // "Yes"
    EXPECT_FALSE(shell->isDownloading());
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), holdsDuring - 1);
    // After the cancel, the offer for chapter 114 shows, tagged 1114.
    EXPECT_NE(sheet(1114), nullptr);  // the offer of the chapter asked for
}

// The notices' texts are read when a test runs, in its own settings (a chapter's name
// depends on the language).
std::string transferFailed() { return "Downloading Audio for " + ChapterInfo::getNameFromNumber(112) + " Failed"; }
// The damaged-archive notice stays until answered, unlike the transfer-failure notices, which
// close after 2 s.
std::string damaged() { return "Setup Failed\nThe downloaded archive is damaged. Please download the chapter again."; }

struct FailureCase {
    const char* failure;
    std::string (*notice)();  // start of the notice
    bool closesItself;        // after 2 s
};

// Each parameter runs the fixture's whole setup with one failure switch and the notice that switch
// should give.
class DownloadFailureTest : public DownloadFlowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailureTest, ShowsItsNoticeAndEndsTheDownload) {
    const FailureCase& c = GetParam();
    startMirror(c.failure);
    launchProgram();
    const int holds = LumenoSDKAppDelegate::sleepHoldCount();
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitForDownloadEnd());
    settle(300);
    UIActionSheet* notice = sheet(kNotice);
    ASSERT_NE(notice, nullptr);
    // rfind at position 0 returns 0 only if the title starts with the expected notice, so this is
    // a prefix test.
    EXPECT_EQ(notice->title().rfind(c.notice(), 0), 0u) << notice->title();
    EXPECT_FALSE(installed(*shell, 112));
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), holds);
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(reading().viewDownloadAudioProgress->isHidden());
    // 300 + 1700 = 2000 ms after the end: a notice that closes itself has not closed yet, so its
    // download has not posted the finish notification, while a damaged-archive failure has already
    // posted it.
    settle(1700);
    EXPECT_EQ(count("DidFinishDownloadingAudio"), c.closesItself ? 0 : 1);  // not before 2 s
    settle(1000);
    // At 3000 ms, self-closing notices are gone and the damaged-archive notice still shows.
    EXPECT_EQ(sheet(kNotice) != nullptr, !c.closesItself);
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 1);
    EXPECT_FALSE(shell->isTaskAlreadyInBackground(1));
    EXPECT_TRUE(reading().btnPlay->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Failures, DownloadFailureTest,
                         ::testing::Values(FailureCase{"not-found", transferFailed, true},
                                           FailureCase{"truncated", transferFailed, true},
                                           FailureCase{"corrupt-gzip", damaged, false},
                                           FailureCase{"bad-tar", damaged, false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen is removed: "corrupt-gzip" becomes "corruptgzip".
                             std::string name = info.param.failure;
                             std::erase(name, '-');
                             return name;
                         });

TEST_F(DownloadFlowTest, ClosingAFailureNoticeEndsTheDownloadOnce) {
    startMirror("not-found");
    launchProgram();
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitForDownloadEnd());
    UIActionSheet* notice = sheet(kNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 0);
    // Closing the notice by hand posts the finish notification at once.
    tapSheetButton(*notice, 0);  // "OK" before the timer
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 1);
    settle(3000);
    // The notice's own timer, run out during the settle, must not post the notification a second
    // time.
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 1);
    EXPECT_TRUE(reading().btnPlay->isEnabled());
}

TEST_F(DownloadFlowTest, TheRandomMirrorDrawsAgainAtTheThirdRepeatOnly) {
    startMirror("stall");
    launchProgram();
    std::vector<int> draws = {3, 3, 3, 3, 6, 1};
    size_t next = 0;
    // Each call takes the next draw in order; next counts how many were taken.
    shell->setRandomSourceForTesting([&] { return draws[next++]; });
    shell->requestDownloadServerSelection(112);
    tapSheetButton(*sheet(112), 6);  // "Random (Recommended)"
    std::vector<int> used;
    for (int i = 0; i < 4; ++i) {
        // The first download was started by the tap on the random button; the later ones restart
        // the same chapter.
        if (i > 0) shell->downloadSurahAudioAlert(112);
        used.push_back(shell->currdownloadServer());
        // Cancelling between starts makes each pass a new download that reuses or redraws the
        // random mirror.
        shell->cancelDownload();
    }
    // 3 (first), 3 (repeat 1), 3 (repeat 2), then repeat 3 draws again: 6.
    EXPECT_EQ(used, (std::vector<int>{3, 3, 3, 6}));
    // Five draws: one for each of the four downloads, plus the new draw at the third repeat, which
    // gave 6; the final 1 is never taken.
    EXPECT_EQ(next, 5u);

    // "Cancel" in the mirror choice starts nothing and leaves the random choice.
    shell->requestDownloadServerSelection(112);
    // Button 7 is the mirror choice's "Cancel".
    tapSheetButton(*sheet(112), 7);
    EXPECT_FALSE(shell->isDownloading());
    EXPECT_EQ(shell->downloadServer(), -1);
}

}  // namespace
