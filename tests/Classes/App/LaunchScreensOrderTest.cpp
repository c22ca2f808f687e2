// The review prompt falls due while the update notice is up (a profile installed days ago, a
// chapter opening at the start): the notice answers its Close and the prompt waits for it, then
// shows and answers in turn.

#include <gtest/gtest.h>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reference/UpdateViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "tests/Classes/App/ShellFixture.h"
#include "tests/support/ScreenTouches.h"

namespace {

class LaunchScreensOrderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        IndexViewController::registerInterface();
        NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setBool(true, "TipsShown3.1");
        defaults.setString("http://127.0.0.1:9/review", "ReviewPageURL");
        defaults.setDate(NSDate::dateWithTimeIntervalSinceNow(-3 * 86400), "AppInstallDate");
    }
    void settle(double ms) {
        backend->advance(ms);
        backend->runUntilIdle();
    }
    UIViewController* presented() const { return shell->tabBarController()->modalViewController(); }
};

}  // namespace

TEST_F(LaunchScreensOrderTest, ReviewPromptWaitsForTheUpdateNoticeThenAnswers) {
    ASSERT_TRUE(launch());
    LumenoSDKAppDelegate::GetInstance()->showSurahView(1, 1, false, false);
    settle(3000);  // the prompt is due 2 s after launch
    auto* notice = dynamic_cast<UpdateViewController*>(presented());
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(dialogs<UIActionSheet>().empty());

    backend->tap(screen_touches::displayCentre(*notice->btnBack));
    settle(1500);
    EXPECT_EQ(presented(), nullptr);
    auto sheets = dialogs<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0]->tag(), -10);

    // "Later" starts the two days' wait anew.
    UIButton* later = sheets[0]->buttonAtIndex(2);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->titleForState(UIControlStateNormal), "Later");
    backend->tap(screen_touches::displayCentre(*later));
    settle(1000);
    EXPECT_TRUE(dialogs<UIActionSheet>().empty());
    auto installed = NSUserDefaults::standardUserDefaults().dateForKey("AppInstallDate");
    ASSERT_TRUE(installed.has_value());
    EXPECT_LT(NSDate::date().timeIntervalSinceDate(*installed), 10);
}
