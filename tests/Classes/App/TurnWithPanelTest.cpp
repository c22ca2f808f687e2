// The rotate key pressed while a verse's options panel (the tablet's popover) is open: the turn is
// refused, and made once the panel closes, so the screen stands as the device lies and the next
// press turns it back.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Classes/Reading/SurahOptionsHUD.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "tests/Classes/App/TurningFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"

namespace {

using reading_shown::topVerse;

enum class Close { Done, Escape };

class TurnWithPanelTest : public TurningTest,
                          public testing::WithParamInterface<std::tuple<const char*, bool, Close>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return std::get<1>(GetParam()); }
    Close closing() const { return std::get<2>(GetParam()); }

    static bool turned() { return UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()); }
    // The whole display once the scroll indicators have faded.
    screen_pixels::Pixels screenNow() {
        settle(3000);
        return reading_shown::wholeDisplay(*backend, *shell);
    }
    void hold(SurahViewController& reading, int verse) {
        reading_shown::holdVerse(*backend, reading, verse);
        settle();
    }
    void tapAtInk(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle();
    }
};

TEST_P(TurnWithPanelTest, ATurnRefusedWhileThePanelIsOpenIsMadeWhenItCloses) {
    NSUserDefaults::standardUserDefaults().setBool(false, "AskForBookmarkGroup");  // Bookmark asks for a group
    SurahViewController& reading = openAt(2, 5);
    ASSERT_EQ(topVerse(reading), 5);
    // The screen as the rotate key turns it with nothing open, and back upright. (The first
    // turn after the chapter opens places the rows a point higher than later ones: the
    // references are taken from the second.)
    pressRotateKey();
    pressRotateKey();
    pressRotateKey();
    ASSERT_TRUE(turned());
    const screen_pixels::Pixels turnedScreen = screenNow();
    pressRotateKey();
    ASSERT_FALSE(turned());
    const screen_pixels::Pixels uprightScreen = screenNow();

    hold(reading, 5);
    ASSERT_TRUE(reading.showingDialControl());
    SurahOptionsHUD& hud = reading.optionsHUD();
    tapAtInk(*hud.btnHUDBookmark);
    ASSERT_EQ(dialogs<UIActionSheet>().size(), 1u) << "no group asked for";
    pressRotateKey();
    EXPECT_FALSE(turned()) << "a turn while the panel is open";
    dismissDialogs();  // Cancel
    settle();
    ASSERT_TRUE(reading.showingDialControl());
    if (closing() == Close::Done) tapAtInk(*hud.btnHUDCancel);
    else backend->pressKey(UIResponder::KeyEscape);
    settle();
    ASSERT_FALSE(reading.showingDialControl());

    EXPECT_TRUE(turned()) << "the screen does not follow the device";
    EXPECT_EQ(topVerse(reading), 5);
    EXPECT_LT(screen_pixels::differing(screenNow(), turnedScreen), 0.002);
    pressRotateKey();
    EXPECT_FALSE(turned());
    EXPECT_LT(screen_pixels::differing(screenNow(), uprightScreen), 0.002);
}

// Escape closes the tablet's popover; the phone's panel closes by its Done.
std::vector<std::tuple<const char*, bool, Close>> readers() {
    std::vector<std::tuple<const char*, bool, Close>> all;
    for (const char* language : {"en", "ar"}) {
        all.emplace_back(language, false, Close::Done);
        all.emplace_back(language, true, Close::Done);
        all.emplace_back(language, true, Close::Escape);
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Readers, TurnWithPanelTest, testing::ValuesIn(readers()),
                         [](const testing::TestParamInfo<TurnWithPanelTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Tablet" : "Phone") +
                                    (std::get<2>(info.param) == Close::Done ? "Done" : "Escape");
                         });

}  // namespace
