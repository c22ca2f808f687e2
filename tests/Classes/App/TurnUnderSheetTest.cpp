// The tablet's tips, update notice and post screen stand in a sheet over the dimmed reading
// screen. A turn while one is up lays the reading screen around it out for the new orientation at
// once: what shows around the sheet is what shows around the same sheet put up in that orientation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reference/NoticePager.h"
#include "Classes/Social/FacebookViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Classes/App/TurningFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"
#include "tests/support/FakeSocialServer.h"

namespace {

struct Sheet {
    const char* name;
    const char* seenKey;  // the setting that says a first-run sheet was shown; null for the post screen
};

const Sheet kSheets[] = {{"Tips", "TipsShown3.1"}, {"Notice", "Update3.1Shown"}, {"Post", nullptr}};

class TurnUnderSheetTest : public TurningTest,
                           public testing::WithParamInterface<std::tuple<const char*, Sheet, bool>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return true; }
    const Sheet& sheet() const { return std::get<1>(GetParam()); }
    bool startLandscape() const { return std::get<2>(GetParam()); }

    void SetUp() override {
        TurningTest::SetUp();
        if (sheet().seenKey) return;
        // Logged in on the local stand-in service.
        social = std::make_unique<FakeSocialServer>();
        const FBEndpoints endpoints = social->endpoints();
        NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString(endpoints.dialogBase, FBEndpoints::kDialogBaseKey);
        defaults.setString(endpoints.restBase, FBEndpoints::kRestBaseKey);
        defaults.setString(endpoints.graphBase, FBEndpoints::kGraphBaseKey);
        defaults.setString(endpoints.loginCookieURL, FBEndpoints::kLoginCookieKey);
        ASSERT_TRUE(shell->facebook()->handleOpenURL(std::string("fblumeno://authorize#access_token=") +
                                                     FakeSocialService::kToken));
    }
    void TearDown() override {
        TurningTest::TearDown();
        social.reset();
    }

    SurahViewController& reading() {
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    // The chapter opened at its first verse with the sheet over it: a first-run sheet still to be
    // seen comes up by itself, the post screen as a verse is shared. The sheet's view, or null.
    UIView* openUnderTheSheet() {
        if (sheet().seenKey) NSUserDefaults::standardUserDefaults().setBool(false, sheet().seenKey);
        LumenoSDKAppDelegate::GetInstance()->showSurahView(2, 1, false, false);
        settle(3000);
        if (sheet().seenKey) {
            auto* pager = dynamic_cast<NoticePager*>(front());
            return pager ? pager->viewScroll->superview() : nullptr;
        }
        SurahOptionsHUD& hud = reading().optionsHUD();
        hud.facebookText("[2:1]", 2, 1);
        FacebookViewController* post = hud.facebookScreen();
        if (!post || front() != post) return nullptr;
        // The profile is in: nothing more comes to the sheet or the status bar.
        if (!RunLoop::main().runUntil([&] {
                backend->runUntilIdle();
                return post->hasLoggedIn();
            }, 10))
            return nullptr;
        return post->formSheet();
    }
    void closeTheSheet() {
        if (auto* pager = dynamic_cast<NoticePager*>(front())) pager->backButtonPressed();
        else if (auto* post = dynamic_cast<FacebookViewController*>(front())) post->btnCancelPressed();
        settle(3000);
        dismissDialogs();
    }
    // The whole display, the sheet (with a margin for its rounded corners) left out.
    screen_pixels::Pixels aroundTheSheet(UIView& sheetView) {
        settle(3000);
        const CGRect box = CGRectInset(screen_touches::displayRect(sheetView), -2, -2);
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

    std::unique_ptr<FakeSocialServer> social;
};

TEST_P(TurnUnderSheetTest, TheReadingScreenAroundTheSheetTurnsAtOnce) {
    if (startLandscape()) pressRotateKey();
    LumenoSDKAppDelegate::GetInstance()->showSurahView(2, 1, false, false);
    settle(3000);
    UIView* shown = openUnderTheSheet();
    ASSERT_NE(shown, nullptr);
    UIViewController* sheetScreen = front();
    pressRotateKey();
    ASSERT_NE(UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()), startLandscape());
    ASSERT_EQ(front(), sheetScreen);
    const screen_pixels::Pixels turned = aroundTheSheet(*shown);

    closeTheSheet();
    ASSERT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
    shown = openUnderTheSheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_LT(screen_pixels::differing(turned, aroundTheSheet(*shown)), 0.002);
}

INSTANTIATE_TEST_SUITE_P(Tablets, TurnUnderSheetTest,
                         testing::Combine(testing::Values("en", "ar"), testing::ValuesIn(kSheets), testing::Bool()),
                         [](const testing::TestParamInfo<TurnUnderSheetTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "ToPortrait" : "ToLandscape");
                         });

}  // namespace
