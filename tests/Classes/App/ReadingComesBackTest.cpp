// The reading screen comes back as the device stands after a turn made while it was covered: by
// the Tajweed rules page, by the translation picker, or by another tab. Its render then is the
// render of the chapter opened at the same verse in that orientation: its layout, the verse at the
// top, the legend over the verses' foot and the tab bar where it belongs.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Reference/TajweedInfoViewController.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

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
        return screen_pixels::grab(*backend, displayRect(*shell->tabBarController()->view()));
    }
    // The verse whose Arabic row is at the top of the verse area.
    static int topVerse(SurahViewController& screen) {
        UITableView& table = *screen.tblVerses;
        const auto path = table.indexPathForRowAtPoint(CGPointMake(1, table.contentOffset().y + 1));
        return path ? screen.rowToVerse(path->row) : -1;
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

// The rules page stands upright only: a device turned to landscape over it does not turn the
// interface, so that page is turned under in one direction.
const Return kReturns[] = {
    {"RulesPageToPortrait", Cover::RulesPage, true},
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
