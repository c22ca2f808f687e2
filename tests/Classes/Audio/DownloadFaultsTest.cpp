// What the user is told when a download or installation meets a full disk, a cache folder that
// takes no new file, or a stored clip that does not play, and what a killed or quit
// installation leaves for the next start.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "Classes/Audio/ChapterAudioDownload.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/backends/headless/HeadlessAudioOutput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Thread.h"
#include "tests/Classes/Audio/ArchiveFixture.h"
#include "tests/Classes/Audio/DownloadFlowFixture.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/Classes/Core/DataStoreFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/ReadOnlyFolder.h"
#include "toolkit/foundation/TTGlobal.h"

namespace fs = std::filesystem;

namespace {

constexpr long kFailureNotice = -115;

// What a killed installation leaves: an archive, its unpacked tar and extracted clips.
void placeLeftovers() {
    for (const ChapterAudioDownload d : {ChapterAudioDownload{2, 1}, ChapterAudioDownload{18, 5}}) {
        fs::create_directories(d.extractionPath());
        std::ofstream(d.archivePath()) << "partial archive";
        std::ofstream(d.tarPath()) << std::string(100000, 't');
        std::ofstream(d.extractionPath() + "/002001.mp3") << std::string(50000, 'c');
    }
}

bool audioCacheEmpty() {
    const fs::path folder = ChapterAudioDownload::audioCachePath();
    if (!fs::exists(folder)) return true;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) return false;
    return true;
}

std::string noticeTitle(UIActionSheet* notice) { return notice ? notice->title() : "(no notice)"; }

std::string userDatabasePath() { return Paths::documents() + "/" + LumenoSDKAppDelegate::userDbFileName(); }

// A sound device that cannot be opened.
class NoSoundDevice : public AudioOutput {
public:
    std::shared_ptr<AudioStream> openStream(int, int, AudioStream::Source) override { return nullptr; }
};

}  // namespace

// Leftovers are placed twice: before launch, to show that the next start removes them, and again
// after launch, to show that starting a download clears them before its own archive is written.
TEST_F(DownloadFlowTest, LeftoversOfAKilledInstallationGoAtTheNextStartAndTheNextDownload) {
    startMirror();
    placeLeftovers();
    launchProgram();
    EXPECT_TRUE(audioCacheEmpty());

    placeLeftovers();
    shell->downloadSurahAudioAlert(112);
    // These are checked right after the request and before the transfer ends: the new archive
    // already exists while both old pairs' leftovers are already gone.
    EXPECT_TRUE(fs::exists(ChapterAudioDownload{112, kReciter}.archivePath()));
    EXPECT_FALSE(fs::exists(ChapterAudioDownload{2, 1}.extractionPath()));
    EXPECT_FALSE(fs::exists(ChapterAudioDownload{18, 5}.tarPath()));
    ASSERT_TRUE(waitForDownloadEnd());
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 112, kReciter));
    // A successful installation leaves nothing, not even its folders, for the next start.
    EXPECT_FALSE(fs::exists(ChapterAudioDownload::audioCachePath()));
    // The log capture starts before the relaunch, so it sees everything the start logs; after a
    // clean installation nothing about leftovers may appear there.
    terminate();
    LogCapture log;
    launchProgram();
    EXPECT_FALSE(log.contains("audio download leftovers"));
}

// Three stages of one installation run out of space in turn, each with its own notice naming the
// folder: the transfer in the cache, the unpacking in the extraction folder, and the storing in
// the user database.
TEST_F(DownloadFlowTest, AFullDiskIsNamedWithTheFolderItFilled) {
    startMirror();
    launchProgram();
    const std::string chapter = ChapterInfo::getNameFromNumber(112);
    {
        // The cache fills during the transfer.
        FullDisk full(Paths::caches());
        shell->downloadSurahAudioAlert(112);
        ASSERT_TRUE(waitForDownloadEnd());
        // This proves the full disk really refused a write, so the notice comes from that refusal
        // and not from some other failure.
        EXPECT_GT(full.refusedWrites(), 0);
    }
    UIActionSheet* notice = sheet(kFailureNotice);
    EXPECT_EQ(noticeTitle(notice), "Downloading Audio for " + chapter +
                                       " Failed\nThe disk is full: there is no space left in the cache folder for the "
                                       "download.");
    // Tapping the first button dismisses the notice, so the next stage's lookup under the same tag
    // finds only the new one.
    if (notice) tapSheetButton(*notice, 0);

    {
        // The cache fills while the archive is unpacked (the transfer wrote beside that folder).
        FullDisk full(ChapterAudioDownload{112, kReciter}.extractionPath());
        shell->downloadSurahAudioAlert(112);
        ASSERT_TRUE(waitForDownloadEnd());
        EXPECT_GT(full.refusedWrites(), 0);
    }
    settle(300);
    notice = sheet(kFailureNotice);
    EXPECT_EQ(noticeTitle(notice), "Setup Failed\nThe disk is full: there is no space left in the cache folder to "
                                   "unpack the downloaded audio.");
    if (notice) tapSheetButton(*notice, 0);

    // The user database's disk fills while the chapter is stored.
    const long long pages = fixture::scalar(shell->dbConnection(), "PRAGMA page_count");
    // The download's connection may hold no more pages than the user database has now, so the
    // first stored clip cannot grow the file and fails as a full disk.
    fixture::exec(shell->dbConnectionAudioDownload(), "PRAGMA max_page_count = " + std::to_string(pages));
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitForDownloadEnd());
    settle(300);
    EXPECT_EQ(noticeTitle(sheet(kFailureNotice)), "Setup Failed\nThe disk is full: there is no space left in the Documents "
                                           "folder to store the downloaded audio.");
    // A store that failed leaves the chapter unmarked and the cache emptied.
    EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 112, kReciter));
    EXPECT_TRUE(audioCacheEmpty());
}

// Each way the archive file can fail to be created is tried in turn; every notice names the cause
// and the folder, and no archive is left behind.
TEST_F(DownloadFlowTest, AnArchiveFileThatCannotBeMadeIsNamedWithItsCauseAndFolder) {
    startMirror();
    launchProgram();
    const std::string chapter = ChapterInfo::getNameFromNumber(112);
    const std::string folder = ChapterAudioDownload{112, kReciter}.folderPath();
    // The lambda runs one download to its end, compares the notice with the expected cause,
    // dismisses it, and checks that no archive file remains; its ASSERT only returns from the
    // lambda.
    const auto failedWith = [&](const std::string& cause) {
        shell->downloadSurahAudioAlert(112);
        ASSERT_TRUE(waitForDownloadEnd());
        UIActionSheet* notice = sheet(kFailureNotice);
        EXPECT_EQ(noticeTitle(notice), "Downloading Audio for " + chapter + " Failed\n" + cause);
        if (notice) tapSheetButton(*notice, 0);
        EXPECT_FALSE(fs::exists(ChapterAudioDownload{112, kReciter}.archivePath()));
    };
    {
        NoFreeFileEntries noEntries(Paths::caches());
        failedWith("No new file can be made in the cache folder \"" + folder +
                   "\": its disk is full or has no free file entries left.");
        EXPECT_GT(noEntries.refusedCreations(), 0);
    }
    {
        ReadOnlyFolder readOnly(Paths::caches());
        failedWith("The cache folder \"" + folder + "\" cannot be written to.");
        EXPECT_GT(readOnly.refusedChanges(), 0);
    }
    {
        // Every descriptor of the process in use: the cause is said, with the folder.
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        // The soft limit is cut to at most 2048, which bounds the loop below: with a soft limit of
        // 1048576 it would open a million descriptors, while one of 1024 stays 1024. The hard
        // limit is kept, so the old limit can be set again.
        const rlimit lowered{std::min<rlim_t>(limit.rlim_cur, 2048), limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        std::vector<int> held;
        // Descriptors to /dev/null are opened until open fails, so none is left for the download
        // to use.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
        // The request is made while every descriptor is held, and they are freed before the wait,
        // so the expected notice means the archive file was attempted within this call.
        shell->downloadSurahAudioAlert(112);
        for (int fd : held) ::close(fd);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        ASSERT_TRUE(waitForDownloadEnd());
        UIActionSheet* notice = sheet(kFailureNotice);
        EXPECT_EQ(noticeTitle(notice), "Downloading Audio for " + chapter +
                                           " Failed\nThe download file cannot be created in the cache folder \"" +
                                           folder + "\" (Too many open files).");
        if (notice) tapSheetButton(*notice, 0);
    }
    // A folder where the archive goes is a leftover like any other: it goes, and the chapter
    // comes down and installs, the folder writable again.
    fs::create_directories(ChapterAudioDownload{112, kReciter}.archivePath() + "/inside");
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitForDownloadEnd());
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 112, kReciter));
}

// Two broken clips are stored for each verse of chapter 112 and played; each must end play mode
// and offer the download again under a title that says what is wrong.
TEST_F(DownloadFlowTest, AStoredClipThatDoesNotPlayToItsEndIsToldAndOffersTheDownloadAgain) {
    // 4 KB of real MP3 frames, then random bytes: it plays for about half a second.
    archive::Bytes breaksMidway(archive::toneMP3().begin(), archive::toneMP3().begin() + 4096);
    // The fixed seed makes the random tail the same bytes on every run, after 4096 bytes of real
    // frames.
    std::mt19937 random(37);
    for (int i = 0; i < 6000; ++i) breaksMidway.push_back(static_cast<uint8_t>(random()));
    struct Case {
        const char* what;
        archive::Bytes clip;
        bool sounds;  // for a while before it fails
        std::string told;
    };
    const Case cases[] = {
        {"not audio at all", archive::Bytes(3000, 0x5a), false, "cannot be played."},
        {"breaks midway", breaksMidway, true, "stops before its end."},
    };
    const auto output = HeadlessAudioOutput::create();
    // The headless output records each stream's times. Unset's destructor clears the shared output
    // however the test leaves, even through a failed ASSERT.
    AudioOutput::setShared(output);
    struct Unset {
        ~Unset() { AudioOutput::setShared(nullptr); }
    } unset;
    // The streams of sound heard so far.
    const auto heard = [&] {
        std::vector<HeadlessAudioOutput::StreamTimes> sounded;
        for (const auto& times : output->streamTimes())
            if (times.firstSound >= 0) sounded.push_back(times);
        return sounded;
    };
    launchProgram();
    sqlite3* user = shell->dbConnection();
    markInstalled(112, 112, kReciter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The verse runs from 0 up to the verse count inclusive, so one more clip is stored than
        // the chapter has verses.
        for (int verse = 0; verse <= ChapterInfo::getVersesFromNumber(112); ++verse)
            ASSERT_TRUE(ChapterInfo::insertMP3Blob(user, 112, verse, kReciter, c.clip));
        // The count is taken before each case, so only the stream that case adds is compared.
        const size_t streams = heard().size();
        shell->showSurahView(112, 1, true, true);
        if (c.sounds) {
            // With a clip that plays for a while, play mode is still on after 300 ms and no offer
            // is shown yet; the fault appears only when the good frames run out.
            settle(300);
            EXPECT_TRUE(reading().IsInPlayMode());
            EXPECT_EQ(sheet(1112), nullptr);
        }
        settle(1500);
        EXPECT_FALSE(reading().IsInPlayMode());
        // The clip's good half second was heard, then nothing.
        const auto sounded = heard();
        // The breaking clip adds exactly one stream that sounded; the clip that is not audio adds
        // none.
        ASSERT_EQ(sounded.size(), streams + (c.sounds ? 1 : 0));
        if (c.sounds) {
            // Sound lasted 0.45 s, give or take 0.1 s, which is the span the 4096 good bytes play.
            EXPECT_NEAR(sounded.back().end - sounded.back().firstSound, 0.45, 0.1);
        }
        UIActionSheet* offer = sheet(1112);
        ASSERT_NE(offer, nullptr);
        // rfind with position 0 returns 0 only when the title begins with the expected text, so
        // whatever follows the newline is left free.
        EXPECT_EQ(offer->title().rfind("The recitation of " + ChapterInfo::getNameFromNumber(112) +
                                           " stored on this device " + c.told + "\n",
                                       0),
                  0u)
            << offer->title();
        EXPECT_EQ(offer->buttonTitleAtIndex(0), "Download this Audio");
        tapSheetButton(*offer, 0);
        UIActionSheet* mirrors = sheet(112);  // the mirror choice, as for any download
        ASSERT_NE(mirrors, nullptr);
        tapSheetButton(*mirrors, 7);  // "Cancel"
        // Cancelling the mirror choice leaves no sheet open, so the next case starts from a clean
        // screen.
        EXPECT_EQ(sheet(112), nullptr);
    }
}

// After a quit in mid-installation and a restart, the chapter is either stored whole and marked,
// or absent and unmarked; a partial store fails the test.
TEST_F(DownloadFlowTest, AQuitDuringTheInstallationLeavesTheChapterWholeOrAbsentAndTheNextStartClean) {
    startMirror();
    launchProgram();
    // A slow disk under the user database keeps the installation running while the program quits.
    fixture::slowDown(shell->dbConnectionAudioDownload(), 20);
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitFor([&] { return shell->settingUpSurah(); }, 60));

    terminate();
    EXPECT_EQ(runningWorkerCount(), 0u);  // else it still ran at the quit's limit

    launchProgram();
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    sqlite3* user = shell->dbConnection();
    const long long parts = fixture::scalar(user, "SELECT count(*) FROM contrecitationmp3s WHERE surah = 112");
    const bool marked = ChapterInfo::isSurahAudioInstalled(user, 112, kReciter);
    // Whole means as many contrecitationmp3s rows as getTotalPartsForChapter gives for the
    // chapter.
    EXPECT_TRUE((marked && parts == ChapterInfo::getTotalPartsForChapter(112)) || (!marked && parts == 0))
        << parts << " parts, installed " << marked;
    EXPECT_TRUE(audioCacheEmpty());
}

// A chapter stored verse by verse and one stored as a continuous clip both meet an output that
// never opens; each case must show a single alert, leave play mode, and keep the chapter
// installed.
TEST_F(DownloadFlowTest, WithoutASoundDeviceThePlayerSaysSoStopsAndKeepsTheChapter) {
    AudioOutput::setShared(std::make_shared<NoSoundDevice>());
    struct Unset {
        ~Unset() { AudioOutput::setShared(nullptr); }
    } unset;
    launchProgram();
    sqlite3* user = shell->dbConnection();
    const std::vector<uint8_t> clip = PlaybackTest::fixtureMP3("tone_1s_44k_mono.mp3");
    ASSERT_FALSE(clip.empty());
    const struct {
        const char* what;
        bool continuous;
    } cases[] = {{"verse by verse", false}, {"continuous", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All four recitation tables are emptied, so each case starts with only its own clips.
        fixture::exec(user, "DELETE FROM recitations; DELETE FROM recitationmp3s; DELETE FROM contrecitations; "
                            "DELETE FROM contrecitationmp3s");
        if (c.continuous) {
            ASSERT_TRUE(ChapterInfo::insertContMP3Blob(user, 112, 1, kReciter, clip));
            ASSERT_TRUE(ChapterInfo::markContAudioAsInstalled(user, 112, kReciter, false));
        } else {
            for (int verse = 0; verse <= ChapterInfo::getVersesFromNumber(112); ++verse)
                ASSERT_TRUE(ChapterInfo::insertMP3Blob(user, 112, verse, kReciter, clip));
        }
        markInstalled(112, 112, kReciter);
        shell->showSurahView(112, 1, true, true);
        settle(1500);
        EXPECT_FALSE(reading().IsInPlayMode());
        EXPECT_FALSE(reading().isShowingBubbles());
        const std::vector<UIAlertView*> alerts = dialogs<UIAlertView>();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "Cannot Play Audio");
        EXPECT_EQ(alerts[0]->message().rfind("The sound output cannot be opened.", 0), 0u) << alerts[0]->message();
        // The chapter stays installed, and no download is offered.
        EXPECT_EQ(sheet(1112), nullptr);
        EXPECT_FALSE(shell->isDownloading());
        EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(user, 112, kReciter));
        // Dismissing the alert lets the next case again expect exactly one.
        alerts[0]->dismissWithClickedButtonIndex(0, false);
        settle();
    }
}

// Another program holds an exclusive lock on the user database. The installation waits without
// stalling the window, fails with a notice that names the file, and succeeds through "Try Again"
// once the lock is gone.
TEST_F(DownloadFlowTest, AnInstallationKeptOutByAnotherProgramsLockLeavesTheWindowAnsweringAndOffersToTryAgain) {
    startMirror();
    launchProgram();
    auto held = std::make_unique<HeldDatabase>(userDatabasePath(), HeldDatabase::Kind::exclusive);
    ASSERT_TRUE(held->holding());
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitFor([&] { return shell->settingUpSurah(); }, 60));
    // The window's frames and timers go on at their real pace while the installer waits: no
    // turn of the main loop takes long.
    double longest = 0;
    const auto started = std::chrono::steady_clock::now();
    // Each turn advances the fake clock 100 ms and then runs 0.1 s of real time. The slowest turn
    // is kept, and the loop is bounded at 120 real seconds.
    while (shell->settingUpSurah() && std::chrono::steady_clock::now() - started < std::chrono::seconds(120)) {
        const auto before = std::chrono::steady_clock::now();
        settle(100);
        waitFor([] { return false; }, 0.1);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    }
    ASSERT_TRUE(waitForDownloadEnd());
    EXPECT_LT(longest, 1.5);
    settle();
    UIActionSheet* notice = sheet(kFailureNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->title().find("Another program is using the data file"), std::string::npos) << notice->title();
    EXPECT_NE(notice->title().find(LumenoSDKAppDelegate::userDbFileName()), std::string::npos) << notice->title();
    EXPECT_EQ(notice->buttonTitleAtIndex(0), "Try Again");
    EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 112, kReciter));

    held->release();
    tapSheetButton(*notice, 0);  // "Try Again", the lock gone
    ASSERT_TRUE(waitForDownloadEnd());
    // Two begin notices are counted: one for the failed attempt and one for the retry.
    EXPECT_EQ(count("WillBeginDownloadingAudio"), 2);
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 112, kReciter));
}

// A quit while the installer waits on a held lock must stop its worker within the quit's limit and
// leave nothing stored.
TEST_F(DownloadFlowTest, AQuitWhileTheInstallationWaitsForAnotherProgramsLockEndsSoonWithTheChapterAbsent) {
    startMirror();
    launchProgram();
    HeldDatabase held(userDatabasePath(), HeldDatabase::Kind::exclusive);
    ASSERT_TRUE(held.holding());
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitFor([&] { return shell->settingUpSurah(); }, 60));
    // This waits one real second so the installer is well into its wait for the lock.
    waitFor([] { return false; }, 1);  // well into the wait

    // The installation waits a minute for the lock, past the quit's limit for workers.
    terminate();
    EXPECT_EQ(runningWorkerCount(), 0u);
    EXPECT_EQ(TTNetworkActivityCount(), 0);  // the download's share of the indicator went with it
    // The lock is released only after the quit, so the relaunch can open the database.
    held.release();

    launchProgram();
    sqlite3* user = shell->dbConnection();
    EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(user, 112, kReciter));
    // No parts were stored, so the relaunch finds the chapter wholly absent.
    EXPECT_EQ(fixture::scalar(user, "SELECT count(*) FROM contrecitationmp3s WHERE surah = 112"), 0);
}
