// The reading screen comes back as the device stands after a turn made while it was covered: by
// the Tajweed rules page, by the translation picker, or by another tab. Its render then is the
// render of the chapter opened at the same verse in that orientation: its layout, the verse at the
// top, the legend over the verses' foot and the tab bar where it belongs.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Reference/TajweedInfoViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using reading_shown::topVerse;
using screen_touches::displayRect;

enum class Cover { RulesPage, TranslationPicker, OtherTab };

struct Return {
    const char* name;
    Cover cover;
    bool startLandscape;
};

class ReadingComesBackTest : public InterfaceLanguageTest,
                             public testing::WithParamInterface<std::tuple<const char*, bool, Return>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return std::get<1>(GetParam()); }
    const Return& how() const { return std::get<2>(GetParam()); }

    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);  // the next case starts upright
        settle();
        InterfaceLanguageTest::TearDown();
    }
    void turn(bool landscape) {
        backend->rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
        settle(1500);
    }
    void tapAtInk(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle(1500);
    }
    SurahViewController& openAt(int surah, int verse) {
        LumenoSDKAppDelegate::GetInstance()->showSurahView(surah, verse, false, false);
        settle(3000);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    // The whole display as the reader sees it, once the scroll indicators have faded.
    screen_pixels::Pixels screenNow() {
        settle(3000);
        return reading_shown::wholeDisplay(*backend, *shell);
    }

    void cover(SurahViewController& screen, bool landscape) {
        switch (how().cover) {
            case Cover::RulesPage:
                tapAtInk(*screen.btnTajweedIkhfa);
                ASSERT_NE(dynamic_cast<TajweedInfoViewController*>(front()), nullptr);
                break;
            case Cover::TranslationPicker:
                if (landscape) {  // turned, the chapter's name offers the picker
                    tapAtInk(*screen.imgSurahName);
                    UIActionSheet* menu = screen.landscapeOptionsSheet();
                    ASSERT_NE(menu, nullptr);
                    tapAtInk(*menu->buttonAtIndex(menu->firstOtherButtonIndex() + 1));
                } else {
                    tapAtInk(*screen.btnTranslation);
                }
                ASSERT_NE(dynamic_cast<PickTranslationController*>(front()), nullptr);
                break;
            case Cover::OtherTab:
                // Turned, the tab bar is away: the options panel's way to another tab brings it back.
                if (landscape) screen.cleanupStateClosingView();
                settle();
                tapTab(1);
                settle(1500);
                ASSERT_EQ(shell->tabBarController()->selectedIndex(), 1);
                break;
        }
    }
    void uncover() {
        switch (how().cover) {
            case Cover::RulesPage:
                tapAtInk(*dynamic_cast<TajweedInfoViewController*>(front())->btnBack);
                break;
            case Cover::TranslationPicker:
                tapAtInk(*dynamic_cast<PickTranslationController*>(front())->btnBack);
                break;
            case Cover::OtherTab:
                tapTab(0);
                settle(1500);
                break;
        }
    }
};

TEST_P(ReadingComesBackTest, ATurnWhileCoveredShowsTheScreenAsTurnedInFront) {
    const bool start = how().startLandscape, end = !start;

    // The reference: the chapter opened at 2:255 with the device already in the end orientation.
    turn(end);
    SurahViewController& screen = openAt(2, 255);
    ASSERT_EQ(topVerse(screen), 255);
    const screen_pixels::Pixels expected = screenNow();

    turn(start);
    ASSERT_EQ(topVerse(screen), 255) << "a turn in front keeps the verse";
    cover(screen, start);
    if (HasFatalFailure()) return;
    turn(end);
    uncover();
    ASSERT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
    ASSERT_EQ(tab(0)->topViewController(), &screen);

    const screen_pixels::Pixels shown = screenNow();
    EXPECT_EQ(topVerse(screen), 255);
    EXPECT_LT(screen_pixels::differing(shown, expected), 0.002)
        << "tab bar at y " << shell->tabBarController()->tabBar()->frame().origin.y << ", top verse " << topVerse(screen);
}

const Return kReturns[] = {
    {"RulesPageToPortrait", Cover::RulesPage, true},      {"RulesPageToLandscape", Cover::RulesPage, false},
    {"PickerToPortrait", Cover::TranslationPicker, true}, {"PickerToLandscape", Cover::TranslationPicker, false},
    {"OtherTabToPortrait", Cover::OtherTab, true},        {"OtherTabToLandscape", Cover::OtherTab, false},
};

// The tablet's translation picker is a popover that a turn closes: it never covers the screen.
std::vector<std::tuple<const char*, bool, Return>> readers() {
    std::vector<std::tuple<const char*, bool, Return>> all;
    for (const char* language : {"en", "ar"})
        for (bool tablet : {false, true})
            for (const Return& r : kReturns)
                if (!tablet || r.cover != Cover::TranslationPicker) all.emplace_back(language, tablet, r);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadingComesBackTest, testing::ValuesIn(readers()),
                         [](const testing::TestParamInfo<ReadingComesBackTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Tablet" : "Phone") +
                                    std::get<2>(info.param).name;
                         });

}  // namespace

namespace {

// A chapter's recitation set up while another tab shows: the reading screen's speaker says it is
// ready when the Quran tab is shown again.
class ReadingSoundStatusTest : public InterfaceLanguageTest,
                               public testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return std::get<1>(GetParam()); }

    SurahViewController& openAt(int surah) {
        LumenoSDKAppDelegate::GetInstance()->showSurahView(surah, 1, false, false);
        settle(3000);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    screen_pixels::Pixels speaker(SurahViewController& screen) {
        return screen_pixels::grab(*backend, displayRect(*screen.btnPlay));
    }
    bool install(int surah, int reciter) {
        return ChapterInfo::markAudioAsInstalled(LumenoSDKAppDelegate::GetInstance()->dbConnection(), surah, reciter);
    }
};

TEST_P(ReadingSoundStatusTest, TheSpeakerShowsARecitationSetUpOnAnotherTab) {
    SurahViewController& screen = openAt(2);
    const int reciter = screen.currentReciter();
    const screen_pixels::Pixels none = speaker(screen);
    // How the speaker looks for a chapter whose recitation is there.
    ASSERT_TRUE(install(3, reciter));
    openAt(3);
    const screen_pixels::Pixels ready = speaker(screen);
    ASSERT_GT(screen_pixels::differing(ready, none), 0.05) << "the two marks look alike";
    openAt(2);
    ASSERT_EQ(screen_pixels::differing(speaker(screen), none), 0);

    tapTab(1);
    settle();
    // What the end of the download does: the rows are there, and it says so.
    ASSERT_TRUE(install(2, reciter));
    NSNotificationCenter::defaultCenter().postNotificationName("RequiresRefreshOfSoundStatus");
    settle();
    tapTab(0);
    settle(1500);
    ASSERT_EQ(tab(0)->topViewController(), &screen);
    EXPECT_EQ(screen_pixels::differing(speaker(screen), ready), 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadingSoundStatusTest, testing::Combine(testing::Values("en", "ar"), testing::Bool()),
                         [](const testing::TestParamInfo<ReadingSoundStatusTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Tablet" : "Phone");
                         });

}  // namespace
