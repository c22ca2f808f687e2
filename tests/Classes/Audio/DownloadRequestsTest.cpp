// Which chapter and reciter a download is asked for, and where the reader is when it ends:
// the reciter picker's every row, a second chapter asked for while one downloads, and the
// installed chapter opening only where the reader still waits for it.

#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Audio/PickReciterController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Index/IndexTableViewCell.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "tests/Classes/Audio/DownloadFlowFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr long kCancelQuestionSheet = 191919;
constexpr long kNoticeSheet = -115;

UITableViewCell* pickerRow(PickReciterController& picker, int row) {
    return picker.table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
}

TEST_F(DownloadFlowTest, EveryRowOfTheReciterPickerIsStoredShownCheckedAndFetched) {
    DemoMirrorProcess::Options options;
    options.failure = "stall";  // a transfer that stays under way until it is cancelled
    options.stallSeconds = 2;
    startMirror(options);
    launchProgram();
    // The picker's rows top down: the reciter stored, the reading screen's label for it and
    // the reciter's folder on the mirrors (reciter 1's recordings are in folder 7).
    const struct {
        int code;
        const char* label;
        int folder;
    } rows[] = {{0, "Alafasy", 0},  {4, "Al-Muaiqly", 4}, {2, "Sudais & Shuraim", 2}, {5, "Al-Shatri", 5},
                {3, "Al-Ghamdi", 3}, {6, "Ar-Rifai", 6},   {8, "Ayyub", 8},            {1, "Abdul Basit", 7}};
    shell->showSurahView(112, 1, false, false);
    settle();
    SurahViewController& screen = reading();
    ASSERT_EQ(screen.iCurrentSurah(), 112);
    // Presented over the whole program, as every modal screen is.
    const auto shownPicker = [&] {
        return dynamic_cast<PickReciterController*>(shell->tabBarController()->modalViewController());
    };
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        tapView(*screen.btnReciter);
        auto* picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_NE(pickerRow(*picker, row), nullptr);
        tapView(*pickerRow(*picker, row));
        settle();
        EXPECT_EQ(shownPicker(), nullptr);
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("CurrentReciterv22"), rows[row].code);
        EXPECT_EQ(screen.btnReciter->titleForState(UIControlStateNormal), rows[row].label);

        tapView(*screen.btnReciter);  // opened again, the picker checks the row chosen and no other
        picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        for (int other = 0; other < 8; ++other) {
            UITableViewCell* cell = pickerRow(*picker, other);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->accessoryType() == UITableViewCellAccessoryCheckmark, other == row) << other;
        }
        tapView(*picker->btnBack);
        settle();
        ASSERT_EQ(shownPicker(), nullptr);

        tapView(*screen.btnPlay);  // nothing installed: the chapter's download starts
        ASSERT_TRUE(shell->isDownloading());
        ASSERT_TRUE(waitFor([&] { return shell->downloaderObj() && shell->downloaderObj()->loadedBytes() > 0; }, 120));
        // The mirror answered for the reciter's folder, and the bytes go to that folder.
        const fs::path archive = fs::path(Paths::caches()) / "audio" / std::to_string(rows[row].folder) / "112.tar.gz";
        EXPECT_GT(fs::file_size(archive), 0u) << archive;
        settle();
        tapView(*screen.btnAudioDownloadCancel);
        EXPECT_FALSE(shell->isDownloading());
        settle();
    }
}

TEST_F(DownloadFlowTest, AnotherChaptersSoundMarkDuringADownloadAsksToCancelIt) {
    DemoMirrorProcess::Options options;
    options.failure = "stall";
    startMirror(options);
    launchProgram();
    shell->hideSurahViewIfShowing();
    settle();
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitFor([&] { return shell->downloaderObj() && shell->downloaderObj()->loadedBytes() > 0; }, 60));
    settle();
    IndexViewController& index = indexScreen();
    auto* row = dynamic_cast<IndexTableViewCell*>(index.surahListTable->cellForRowAtIndexPath(NSIndexPath{0, 1}));
    ASSERT_NE(row, nullptr);
    tapView(*row->cellView()->soundButton());  // chapter 2, whose audio is missing

    UIActionSheet* question = sheet(kCancelQuestionSheet);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), "Would you like to cancel the currently downloading surah?");
    EXPECT_FALSE(index.IsShowingSurahView());
    EXPECT_TRUE(shell->isDownloading());
    EXPECT_EQ(shell->downloadingSurah(), 112);

    tapSheetButton(*question, 0);  // "Yes": the running download ends and chapter 2 is offered
    EXPECT_FALSE(shell->isDownloading());
    UIActionSheet* offer = sheet(1002);
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(offer->title().find("Download 2. " + ChapterInfo::getNameFromNumber(2)), std::string::npos);
    EXPECT_FALSE(index.IsShowingSurahView());
}

TEST_F(DownloadFlowTest, AChapterInstalledWhileTheReaderReadsAnotherIsAnnouncedNotOpened) {
    DemoMirrorProcess::Options options;
    options.answerDelaySeconds = 1;  // the reader moves on before the transfer begins
    startMirror(options);
    launchProgram();
    shell->hideSurahViewIfShowing();
    settle();
    shell->downloadSurahAudioAlert(112);  // asked from the chapter index
    shell->showSurahView(1, 3, false, false);
    settle();
    ASSERT_EQ(reading().iCurrentSurah(), 1);

    ASSERT_TRUE(waitForDownloadEnd());
    settle(1500);
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 112, kReciter));
    EXPECT_EQ(reading().iCurrentSurah(), 1);
    EXPECT_FALSE(reading().IsInPlayMode());
    UIActionSheet* notice = sheet(kNoticeSheet);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title(),
              "The recitation of " + ChapterInfo::getNameFromNumber(112) + " has been downloaded and is ready to play.");

    // Asked from a chapter's own play button, it opens playing while that chapter is read.
    tapSheetButton(*notice, 0);
    shell->showSurahView(113, 1, false, false);
    settle();
    tapView(*reading().btnPlay);
    ASSERT_TRUE(shell->isDownloading());
    ASSERT_TRUE(waitForDownloadEnd());
    settle(1500);
    EXPECT_EQ(reading().iCurrentSurah(), 113);
    EXPECT_TRUE(reading().IsInPlayMode());
    EXPECT_EQ(sheet(kNoticeSheet), nullptr);
}

}  // namespace
