// About on the phone stands upright: opened from More while the device lies turned, it comes up
// upright with its whole page on screen, stays upright while the device turns under it, and the
// menu comes back turned as the device lies once About closes, and upright again when it turns.

#include <gtest/gtest.h>

#include <string>

#include "Classes/Settings/AboutViewController.h"
#include "platform/ui/UIApplication.h"
#include "tests/Classes/App/TurningFixture.h"
#include "tests/support/DrawnText.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using screen_touches::displayRect;

class AboutUprightTest : public TurningTest, public testing::WithParamInterface<const char*> {
protected:
    std::string language() const override { return GetParam(); }

    // The page shows upright, every text of it within the screen and drawn.
    void expectUprightAndWhole(AboutViewController& about) {
        const CGRect display = displayRect(*UIApplication::sharedApplication().keyWindow());
        EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationPortrait);
        const CGRect page = displayRect(*about.view());
        EXPECT_GT(page.size.height, page.size.width) << "the page lies turned";
        for (UILabel* label : {about.lblAbout.get(), about.lblVersion.get(), about.lblRecitations.get()}) {
            const std::string text = label->text();
            SCOPED_TRACE(text);
            EXPECT_TRUE(CGRectContainsRect(display, displayRect(*label))) << "cut off";
            EXPECT_TRUE(drawn_text::labelDrawnWith(*backend, *label, text));
        }
    }
};

TEST_P(AboutUprightTest, ComesUpUprightOverATurnedMenuAndTheMenuTurnsBackAfter) {
    MoreViewController& menu = more();
    backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle(1500);
    ASSERT_TRUE(UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()));

    tapRow(*menu.tblGroups, NSIndexPath{0, 7});
    settle(1500);
    auto* about = dynamic_cast<AboutViewController*>(front());
    ASSERT_NE(about, nullptr);
    expectUprightAndWhole(*about);

    // The device turns the other way while About is up: the page stays as it is.
    backend->rotate(UIDeviceOrientationLandscapeRight);
    settle(1500);
    ASSERT_EQ(front(), about);
    expectUprightAndWhole(*about);

    backend->tap(screen_touches::inkCentre(*backend, *about->btnBack));
    settle(1500);
    ASSERT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
    EXPECT_TRUE(UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()));
    const CGRect shownMenu = displayRect(*menu.view());
    EXPECT_GT(shownMenu.size.width, shownMenu.size.height) << "the menu stayed upright";
}

// Turned, the menu scrolled down to About, About opened and closed, then turned upright again:
// the menu shows from its first row, as it does upright, not scrolled past its last.
TEST_P(AboutUprightTest, TheMenuTurnedBackAfterAboutShowsItsFirstRows) {
    MoreViewController& menu = more();
    const auto listShown = [&] {
        settle(3000);  // the scroll indicator has faded
        return screen_pixels::grab(*backend, displayRect(*menu.tblGroups));
    };
    const screen_pixels::Pixels upright = listShown();
    backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle(1500);
    const NSIndexPath about{0, 7};
    menu.tblGroups->scrollToRowAtIndexPath(about, UITableViewScrollPositionBottom, true);
    settle();
    ASSERT_GT(menu.tblGroups->contentOffset().y, 0) << "the turned menu shows About without a scroll";
    tapRow(*menu.tblGroups, about);
    settle(1500);
    auto* shown = dynamic_cast<AboutViewController*>(front());
    ASSERT_NE(shown, nullptr);
    backend->tap(screen_touches::inkCentre(*backend, *shown->btnBack));
    settle(1500);
    ASSERT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());

    backend->rotate(UIDeviceOrientationPortrait);
    settle(1500);
    EXPECT_LT(screen_pixels::differing(listShown(), upright), 0.002) << "the menu's first rows are out of sight";
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutUprightTest, testing::Values("en", "ar"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
