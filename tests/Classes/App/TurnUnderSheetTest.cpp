// The tablet's tips and update notice stand in a sheet over the dimmed reading screen. A turn
// while one is up lays the reading screen around it out for the new orientation at once: what
// shows around the sheet is what shows around the same sheet put up in that orientation.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Classes/Reference/NoticePager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "tests/Classes/App/TurningFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"

namespace {

struct Sheet {
    const char* name;
    const char* seenKey;  // the setting that says it was shown
};

const Sheet kSheets[] = {{"Tips", "TipsShown3.1"}, {"Notice", "Update3.1Shown"}};

class TurnUnderSheetTest : public TurningTest,
                           public testing::WithParamInterface<std::tuple<const char*, Sheet, bool>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return true; }
    const Sheet& sheet() const { return std::get<1>(GetParam()); }
    bool startLandscape() const { return std::get<2>(GetParam()); }

    // The chapter opened at its first verse with the sheet still to be seen: it comes up over it.
    NoticePager* openUnderTheSheet() {
        NSUserDefaults::standardUserDefaults().setBool(false, sheet().seenKey);
        LumenoSDKAppDelegate::GetInstance()->showSurahView(2, 1, false, false);
        settle(3000);
        return dynamic_cast<NoticePager*>(front());
    }
    // The whole display, the sheet (with a margin for its rounded corners) left out.
    screen_pixels::Pixels aroundTheSheet(NoticePager& pager) {
        settle(3000);
        const CGRect box = CGRectInset(screen_touches::displayRect(*pager.viewScroll->superview()), -2, -2);
        const CGRect all = screen_touches::displayRect(*shell->tabBarController()->view());
        screen_pixels::Pixels pixels = reading_shown::wholeDisplay(*backend, *shell);
        const int width = static_cast<int>(all.size.width);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const CGPoint p = CGPointMake(all.origin.x + static_cast<double>(i % width) + 0.5,
                                          all.origin.y + static_cast<double>(i / width) + 0.5);
            if (CGRectContainsPoint(box, p)) pixels[i] = HeadlessBackend::Pixel{};
        }
        return pixels;
    }
};

TEST_P(TurnUnderSheetTest, TheReadingScreenAroundTheSheetTurnsAtOnce) {
    if (startLandscape()) pressRotateKey();
    LumenoSDKAppDelegate::GetInstance()->showSurahView(2, 1, false, false);
    settle(3000);
    NoticePager* pager = openUnderTheSheet();
    ASSERT_NE(pager, nullptr);
    pressRotateKey();
    ASSERT_NE(UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()), startLandscape());
    ASSERT_EQ(front(), pager);
    const screen_pixels::Pixels turned = aroundTheSheet(*pager);

    pager->backButtonPressed();
    settle(3000);
    dismissDialogs();
    ASSERT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
    pager = openUnderTheSheet();
    ASSERT_NE(pager, nullptr);
    EXPECT_LT(screen_pixels::differing(turned, aroundTheSheet(*pager)), 0.002);
}

INSTANTIATE_TEST_SUITE_P(Tablets, TurnUnderSheetTest,
                         testing::Combine(testing::Values("en", "ar"), testing::ValuesIn(kSheets), testing::Bool()),
                         [](const testing::TestParamInfo<TurnUnderSheetTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "ToPortrait" : "ToLandscape");
                         });

}  // namespace
