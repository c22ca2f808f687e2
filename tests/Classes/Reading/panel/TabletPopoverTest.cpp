// On a tablet the verse options open in a popover that points at the held verse from above or
// below its rows: the verse's Arabic and its translation stay in sight, read from the render.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include <algorithm>
#include <map>

#include "Classes/Core/Language.h"
#include "platform/ui/hosting/UIPopoverView.h"
#include "tests/support/ScreenPixels.h"

namespace {

using screen_touches::displayRect;

struct Case {
    const char* name;
    const char* language;
    bool landscape;
    int verse;  // of chapter 2
    bool fits;  // the verse's rows and the popover fit on the screen together
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TabletPopoverTest : public PanelTest, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        if (GetParam().landscape) {
            backend.rotate(UIDeviceOrientationPortrait);
            settle();
        }
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
        PanelTest::TearDown();
    }
    void settle() {
        backend.advance(600);
        backend.runUntilIdle();
    }
    CGRect rowRect(int row) {
        return displayRect(*screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }
};

TEST_P(TabletPopoverTest, ThePopoverPointsAtTheHeldVerseWithoutHidingIt) {
    const Case& c = GetParam();
    Language::setLanguage(c.language);
    LumenoSDKAppDelegate::ResetArabicCheck();
    useTablet();
    screen = std::make_shared<CountingSurahViewController>();  // made in the language, on the device
    open(2, c.verse, 3);
    if (c.landscape) {
        backend.rotate(UIDeviceOrientationLandscapeLeft);
        settle();
        ASSERT_TRUE(screen->IsInLandscape());
    }
    const int row = screen->verseToRow(c.verse);
    screen->tblVerses->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), UITableViewScrollPositionTop, false);
    settle();
    const CGRect held = rowRect(row);
    backend.touchDown(7, CGPointMake(CGRectGetMidX(held), held.origin.y + 20));
    backend.advance(600);
    backend.touchCancel(7);
    settle();
    ASSERT_TRUE(hud().showingDialControl());
    ASSERT_NE(screen->popoverView(), nullptr);
    ASSERT_TRUE(screen->popoverView()->isPopoverVisible());

    // The verse's rows as far as the verse area shows them.
    const CGRect shown = displayRect(*screen->viewSurahDisplay);
    const CGRect verse = CGRectUnion(rowRect(row), rowRect(row + 1));
    const CGRect inSight = CGRectIntersection(verse, shown);
    ASSERT_GT(inSight.size.height, 40);
    if (c.fits) {
        ASSERT_GT(CGRectIntersection(rowRect(row + 1), shown).size.height, 20) << "the translation is out of sight";
    }
    UIPopoverView& box = *screen->popoverView()->popoverView();
    const CGRect boxRect = displayRect(box);
    // Its arrow touches the verse's rows from above or below.
    const bool below = boxRect.origin.y >= CGRectGetMaxY(inSight) - 1 && boxRect.origin.y <= CGRectGetMaxY(verse) + 1;
    const bool above = CGRectGetMaxY(boxRect) <= inSight.origin.y + 1 && CGRectGetMaxY(boxRect) >= verse.origin.y - 1;
    EXPECT_TRUE(below || above) << "box y " << boxRect.origin.y << "-" << CGRectGetMaxY(boxRect) << ", verse y "
                                << verse.origin.y << "-" << CGRectGetMaxY(verse) << ", in sight from " << inSight.origin.y;

    // The verse drawn with the popover up and without it: the same pixels, and ink in them.
    const screen_pixels::Pixels withPopover = screen_pixels::grab(backend, inSight);
    box.setHidden(true);
    const screen_pixels::Pixels bare = screen_pixels::grab(backend, inSight);
    box.setHidden(false);
    // The paper is the commonest colour; ink is far from it.
    std::map<int, int> counts;
    for (const auto& p : bare) ++counts[(p.r / 8) << 10 | (p.g / 8) << 5 | p.b / 8];
    const int key = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const HeadlessBackend::Pixel paper{(key >> 10) * 8 + 4, ((key >> 5) & 31) * 8 + 4, (key & 31) * 8 + 4, 255};
    int ink = 0;
    for (const auto& p : bare) ink += screen_pixels::distance(p, paper) > 200;
    EXPECT_GT(ink, 200) << "no verse drawn";
    EXPECT_LT(screen_pixels::differing(withPopover, bare), 0.001) << "the popover covers the verse";
    backend.pressKey(UIResponder::KeyEscape);
    settle();
    EXPECT_FALSE(hud().showingDialControl());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabletPopoverTest,
    ::testing::Values(Case{"en_portrait", "en", false, 4, true}, Case{"ar_portrait", "ar", false, 4, true},
                      Case{"en_landscape", "en", true, 4, true}, Case{"ar_landscape", "ar", true, 4, true},
                      Case{"en_portrait_long", "en", false, 255, true}, Case{"ar_landscape_long", "ar", true, 255, true},
                      // Taller than the screen less the popover: its start shows under the popover.
                      Case{"en_landscape_longest", "en", true, 282, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
