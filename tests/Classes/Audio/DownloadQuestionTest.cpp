// The question whether to cancel the running download, left open while that download ends; the
// download notices' keys; a transfer that stops receiving. Against the demo mirror on loopback.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Audio/Downloader.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Index/IndexTableViewCell.h"
#include "Classes/Index/IndexViewCell.h"
#include "platform/foundation/Format.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "tests/Classes/Audio/DownloadFlowFixture.h"
#include "tests/support/ScreenTouches.h"

namespace {

constexpr long kCancelQuestionTag = 191919;
constexpr long kNoticeTag = -115;

// The downloader's stall time for one test.
struct StallTime {
    explicit StallTime(double seconds) { Downloader::setTimeoutInterval(seconds); }
    ~StallTime() { Downloader::setTimeoutInterval(kept); }
    const double kept = Downloader::timeoutInterval();
};

std::string readyNotice(int surah) {
    const std::string text = "The recitation of %@ has been downloaded and is ready to play.";
    return stringWithFormat(Language::get(text, text).c_str(), ChapterInfo::getNameFromNumber(surah));
}

struct QuestionCase {
    const char* name;
    const char* language;
    bool tablet;
    bool turned;       // the device turns while the question is open
    bool transferFails;
};

class DownloadQuestionTest : public DownloadFlowTest, public ::testing::WithParamInterface<QuestionCase> {
protected:
    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);
        DownloadFlowTest::TearDown();
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
    // The chapter's sound mark in the index, tapped at its drawn ink.
    void tapSoundMark(int surah) {
        UITableView& list = *indexScreen().surahListTable;
        const NSIndexPath row{0, surah - 1};
        list.scrollToRowAtIndexPath(row, UITableViewScrollPositionMiddle, false);
        settle();
        auto* cell = dynamic_cast<IndexTableViewCell*>(list.cellForRowAtIndexPath(row));
        ASSERT_NE(cell, nullptr) << surah;
        UIButton* mark = cell->cellView()->soundButton();
        backend->tap(screen_touches::inkCentre(*backend, *mark));
        settle();
    }
    void tapAtInk(UIActionSheet& sheet, int index) {
        UIButton* button = sheet.buttonAtIndex(index);
        ASSERT_NE(button, nullptr);
        backend->tap(screen_touches::inkCentre(*backend, *button));
        settle();
    }
    // The front sheet is the one with the tag.
    bool inFront(long tag) {
        const auto sheets = dialogs<UIActionSheet>();
        return !sheets.empty() && sheets.back()->tag() == tag;
    }
    // A finger at the display point lands on the view, past every dialog that blocks the screen.
    bool reaches(CGPoint displayPoint, UIView& view) {
        UIWindow* window = UIApplication::sharedApplication().keyWindow();
        UIView* hit = window->hitTest(
            window->convertPointFromView(Compositor::screenPointFromDisplayPoint(displayPoint), nullptr), nullptr);
        UIView* blocker = UIApplication::sharedApplication().modalBlocker();
        return hit && hit->isDescendantOfView(&view) && (!blocker || hit->isDescendantOfView(blocker));
    }
    // Every button of the sheet is drawn whole, on the screen and in what shows of its list, and
    // a finger anywhere on it (its ink's middle, near each corner) reaches it.
    void expectButtonsWhole(UIActionSheet& sheet) {
        const CGRect screenRect = screen_touches::displayRect(*UIApplication::sharedApplication().keyWindow());
        for (int i = 0; i < sheet.numberOfButtons(); ++i) {
            SCOPED_TRACE(sheet.buttonTitleAtIndex(i));
            UIButton* button = sheet.buttonAtIndex(i);
            ASSERT_NE(button, nullptr);
            const CGRect r = screen_touches::displayRect(*button);
            EXPECT_TRUE(CGRectContainsRect(CGRectInset(screenRect, -0.5, -0.5), r));
            EXPECT_TRUE(CGRectContainsRect(CGRectInset(screen_touches::displayRect(*button->superview()), -0.5, -0.5), r))
                << "cut by its list";
            const CGRect in = CGRectInset(r, 4, 4);
            for (CGPoint p : {screen_touches::inkCentre(*backend, *button), in.origin,
                              CGPointMake(CGRectGetMaxX(in), in.origin.y), CGPointMake(in.origin.x, CGRectGetMaxY(in)),
                              CGPointMake(CGRectGetMaxX(in), CGRectGetMaxY(in))})
                EXPECT_TRUE(reaches(p, *button)) << "at " << p.x << "," << p.y;
        }
    }
};

// Chapter 1 downloads from the index; chapter 2's sound mark asks whether to cancel it. The
// question is left open until chapter 1's download has ended: it then gives way to the plain
// offer of chapter 2, the index stays in front (nothing opens or plays under a dialog), and one
// dialog shows at a time: the offer tells that chapter 1 is ready, or follows the notice that it
// failed. Every button of the offer shows whole and answers a finger, upright and turned.
TEST_P(DownloadQuestionTest, ADownloadEndingUnderTheQuestionLeavesTheOfferOfTheChapterAskedFor) {
    const QuestionCase& c = GetParam();
    if (c.tablet) {
        BackendOptions options;
        options.idiom = UIUserInterfaceIdiomPad;
        options.apply();
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
    }
    Language::setLanguage(c.language);
    LumenoSDKAppDelegate::ResetArabicCheck();
    DemoMirrorProcess::Options options;
    options.failure = c.transferFails ? "not-found" : "none";
    // The download runs until the question has been asked (and turned).
    const std::filesystem::path release = std::filesystem::temp_directory_path() / "mirror-may-answer";
    std::filesystem::remove(release);
    options.holdAnswersUntil = release.string();
    startMirror(options);
    launchProgram();
    shell->navigationControllerAtTab(0)->popToRootViewControllerAnimated(false);
    settle();
    ASSERT_FALSE(indexScreen().IsShowingSurahView());

    ASSERT_NO_FATAL_FAILURE(tapSoundMark(1));
    ASSERT_NE(sheet(1001), nullptr);
    tapSheetButton(*sheet(1001), 0);  // "Download this Audio"
    ASSERT_NE(sheet(1), nullptr);
    tapSheetButton(*sheet(1), 0, false);  // "Mirror 1 (US)"
    ASSERT_TRUE(shell->isDownloading());

    ASSERT_NO_FATAL_FAILURE(tapSoundMark(2));
    ASSERT_TRUE(shell->isDownloading()) << "the download ended before the question was asked";
    ASSERT_TRUE(inFront(kCancelQuestionTag));
    if (c.turned) {
        backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle();
    }

    std::ofstream(release).put('\n');
    ASSERT_TRUE(waitForDownloadEnd());
    settle(300);
    EXPECT_EQ(sheet(kCancelQuestionTag), nullptr);
    EXPECT_FALSE(indexScreen().IsShowingSurahView()) << "a chapter opened under the dialog";
    EXPECT_FALSE(reading().IsInPlayMode());
    if (c.transferFails) {
        EXPECT_EQ(dialogs<UIActionSheet>().size(), 1u) << "the offer opened with the notice";
        ASSERT_TRUE(inFront(kNoticeTag));
        const std::string failed = "Downloading Audio for %@ Failed\nCould not connect to Download Server";
        EXPECT_EQ(sheet(kNoticeTag)->title(),
                  stringWithFormat(Language::get(failed, failed).c_str(), ChapterInfo::getNameFromNumber(1)));
        settle(2500);  // the failure notice closes by itself
    } else {
        EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 1, kReciter));
    }
    EXPECT_EQ(dialogs<UIActionSheet>().size(), 1u) << "dialogs over one another";
    ASSERT_NE(sheet(1002), nullptr) << "no offer of the chapter asked for";
    UIActionSheet& offer = *sheet(1002);
    if (!c.transferFails) {
        EXPECT_EQ(offer.title().rfind(readyNotice(1) + "\n", 0), 0u) << offer.title();
    }
    ASSERT_NO_FATAL_FAILURE(expectButtonsWhole(offer));
    if (c.turned) {
        backend->rotate(UIDeviceOrientationPortrait);
        settle();
        ASSERT_NO_FATAL_FAILURE(expectButtonsWhole(offer));
    }
    // The offer answers where it is drawn: its first button leads to the mirrors for chapter 2.
    ASSERT_NO_FATAL_FAILURE(tapAtInk(offer, 0));
    EXPECT_NE(sheet(2), nullptr) << "the offer's first button did not lead to the mirror choice";
    EXPECT_EQ(dialogs<UIActionSheet>().size(), 1u);
    EXPECT_FALSE(indexScreen().IsShowingSurahView());
}

INSTANTIATE_TEST_SUITE_P(Devices, DownloadQuestionTest,
                         ::testing::Values(QuestionCase{"phone", "en", false, false, false},
                                           QuestionCase{"phoneTurned", "en", false, true, false},
                                           QuestionCase{"tablet", "en", true, false, false},
                                           QuestionCase{"tabletTurned", "en", true, true, false},
                                           QuestionCase{"phoneArabicTurned", "ar", false, true, false},
                                           QuestionCase{"tabletArabic", "ar", true, false, false},
                                           QuestionCase{"phoneFailing", "en", false, false, true},
                                           QuestionCase{"tabletTurnedFailing", "en", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A download notice is a dialog like any alert: Return clicks its "OK", Escape too (its cancel
// button); both end the failed download at once.
TEST_F(DownloadFlowTest, ReturnAndEscapeCloseADownloadNotice) {
    startMirror("not-found");
    launchProgram();
    for (int key : {UIResponder::KeyReturn, UIResponder::KeyEscape}) {
        SCOPED_TRACE(key == UIResponder::KeyReturn ? "Return" : "Escape");
        const int finished = count("DidFinishDownloadingAudio");
        shell->downloadSurahAudioAlert(112);
        ASSERT_TRUE(waitForDownloadEnd());
        settle(300);
        ASSERT_NE(sheet(kNoticeTag), nullptr);
        backend->pressKey(key);
        settle(700);  // well before the notice's own 2 s
        EXPECT_EQ(sheet(kNoticeTag), nullptr);
        EXPECT_EQ(count("DidFinishDownloadingAudio"), finished + 1);
    }
}

// A transfer that stops receiving half way ends after the stall time with a notice that says so
// and stays until answered; "Try Again" starts the chapter anew.
TEST_F(DownloadFlowTest, ATransferThatStopsReceivingEndsWithANoticeThatOffersToTryAgain) {
    DemoMirrorProcess::Options options;
    options.failure = "stall";
    options.stallSeconds = 60;
    startMirror(options);
    launchProgram();
    const StallTime stallTime(1.0);
    shell->downloadSurahAudioAlert(112);
    ASSERT_TRUE(waitFor([&] { return shell->downloaderObj() && shell->downloaderObj()->loadedBytes() > 0; }, 30));
    ASSERT_TRUE(waitForDownloadEnd());
    settle(3000);  // past the 2 s in which other failure notices close
    UIActionSheet* notice = sheet(kNoticeTag);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title(), "Downloading Audio for " + ChapterInfo::getNameFromNumber(112) +
                                   " Failed\nThe download server sent nothing for 1 seconds.");
    const int begunBefore = static_cast<int>(begun().size());
    ASSERT_EQ(notice->buttonTitleAtIndex(0), "Try Again");
    UIButton* again = notice->buttonAtIndex(0);
    backend->tap(screen_touches::inkCentre(*backend, *again));
    settle();
    EXPECT_EQ(sheet(kNoticeTag), nullptr);
    EXPECT_TRUE(shell->isDownloading());
    EXPECT_EQ(shell->downloadingSurah(), 112);
    EXPECT_EQ(static_cast<int>(begun().size()), begunBefore + 1);
    EXPECT_EQ(count("DidFinishDownloadingAudio"), 1);  // the stalled download's end, once
}

}  // namespace
