// A change made while the reading screen stays on display, under the tablet's popover: it shows at
// once, as the chapter opened afresh with it would, in the verses shown and the ones read next.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Classes/Reading/PickTranslationController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/hosting/UIPopoverController.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using screen_touches::displayRect;

// Share of the pixels where one render has ink (dark text, marks, lines) and the other has none
// within a pixel of it. The transliteration's colour follows the history of its row (a row made
// after the last change of translation keeps its own), so the renders are compared by their ink,
// and its colour's softened edges are let pass.
double differingInk(const screen_pixels::Pixels& a, const screen_pixels::Pixels& b, int width) {
    if (a.size() != b.size() || a.empty() || width <= 0) return 1;
    auto ink = [](const HeadlessBackend::Pixel& p) { return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b < 150; };
    const int height = static_cast<int>(a.size()) / width;
    auto inkNear = [&](const screen_pixels::Pixels& in, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && ink(in[static_cast<size_t>(ny * width + nx)]))
                    return true;
            }
        return false;
    };
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto& pa = a[static_cast<size_t>(y * width + x)];
            const auto& pb = b[static_cast<size_t>(y * width + x)];
            n += (ink(pa) && !inkNear(b, x, y)) || (ink(pb) && !inkNear(a, x, y)) ? 1 : 0;
        }
    return static_cast<double>(n) / a.size();
}

class ReadingChangedInFrontTest : public InterfaceLanguageTest,
                                  public testing::WithParamInterface<std::tuple<const char*, bool, int>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return true; }
    bool landscape() const { return std::get<1>(GetParam()); }
    int translation() const { return std::get<2>(GetParam()); }

    void SetUp() override {
        InterfaceLanguageTest::SetUp();
        if (landscape()) {
            backend->rotate(UIDeviceOrientationLandscapeLeft);
            settle(1500);
        }
    }
    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);  // the next case starts upright
        settle();
        InterfaceLanguageTest::TearDown();
    }
    void tapAtInk(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle(1500);
    }
    SurahViewController& openAt(int surah, int verse, int withTranslation) {
        // As the settings page chooses it.
        NSUserDefaults::standardUserDefaults().setInteger(withTranslation, "CurrentTranslationv22");
        NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
        LumenoSDKAppDelegate::GetInstance()->showSurahView(surah, verse, false, false);
        settle(3000);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    int displayWidth() const {
        return static_cast<int>(displayRect(*shell->tabBarController()->view()).size.width);
    }
    // The whole display once the scroll indicators have faded.
    screen_pixels::Pixels screenNow() {
        settle(3000);
        return screen_pixels::grab(*backend, displayRect(*shell->tabBarController()->view()));
    }
    // A finger drags the verses up by 600 points three times, resting before it lifts (no fling),
    // and the render after.
    screen_pixels::Pixels screenAfterDrags(SurahViewController& screen) {
        const CGRect shown = displayRect(*screen.tblVerses);
        const CGPoint from{CGRectGetMidX(shown), CGRectGetMaxY(shown) - 60};
        for (int drag = 0; drag < 3; ++drag) {
            backend->touchDown(4, from);
            for (int i = 1; i <= 10; ++i) {
                backend->advance(30);
                backend->touchMove(4, CGPoint{from.x, from.y - 60.0 * i});
            }
            backend->advance(300);
            backend->touchUp(4, CGPoint{from.x, from.y - 600});
            settle();
        }
        return screenNow();
    }
    // The header's translation button, or turned the chapter name's menu, opens the picker.
    PickTranslationController* openPicker(SurahViewController& screen) {
        if (landscape()) {
            tapAtInk(*screen.imgSurahName);
            UIActionSheet* menu = screen.landscapeOptionsSheet();
            if (!menu) return nullptr;
            tapAtInk(*menu->buttonAtIndex(menu->firstOtherButtonIndex() + 1));
        } else {
            tapAtInk(*screen.btnTranslation);
        }
        UIPopoverController* popover = screen.popoverView();
        if (!popover || !popover->isPopoverVisible()) return nullptr;
        return dynamic_cast<PickTranslationController*>(popover->contentViewController());
    }
};

TEST_P(ReadingChangedInFrontTest, ATranslationPickedInThePopoverShowsWhenItCloses) {
    // The reference: the chapter opened at 2:255 with the translation already chosen.
    SurahViewController& screen = openAt(2, 255, translation());
    const screen_pixels::Pixels expected = screenNow();
    const screen_pixels::Pixels expectedLater = screenAfterDrags(screen);

    openAt(2, 255, 3);  // a new reader's translation
    PickTranslationController* picker = openPicker(screen);
    ASSERT_NE(picker, nullptr);
    screen_touches::tapRow(*backend, *picker->table, NSIndexPath{0, picker->indexOfTranslation(translation())},
                           [this] { settle(); });
    // A tap beside the popover closes it.
    const CGRect display = displayRect(*shell->tabBarController()->view());
    backend->tap(CGPointMake(display.origin.x + 20, CGRectGetMaxY(display) - 120));
    settle(1500);
    ASSERT_FALSE(screen.popoverView()->isPopoverVisible());
    ASSERT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());

    EXPECT_LT(differingInk(screenNow(), expected, displayWidth()), 0.002)
        << "translation " << screen.iCurrentTranslation() << " of " << translation();
    // The rows drawn as the reader reads on.
    EXPECT_LT(differingInk(screenAfterDrags(screen), expectedLater, displayWidth()), 0.002);
}

// The transliteration, whose rows draw their text apart from the other translations'.
INSTANTIATE_TEST_SUITE_P(Readers, ReadingChangedInFrontTest,
                         testing::Combine(testing::Values("en", "ar"), testing::Bool(), testing::Values(10)),
                         [](const testing::TestParamInfo<ReadingChangedInFrontTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Landscape" : "Portrait") +
                                    "Transliteration";
                         });

}  // namespace
