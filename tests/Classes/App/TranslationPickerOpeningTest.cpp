// The translation picker as it opens from the reading screen of a new reader (translation 3
// shown), on the phone and the tablet, upright and turned, in both interface languages: the
// current translation in view and no row cut by the list's top edge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Reading/PickTranslationController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/LanguageDevices.h"
#include "tests/support/LabelInk.h"

namespace {

class TranslationPickerOpeningTest : public InterfaceLanguageTest, public testing::WithParamInterface<LanguageDevice> {
protected:
    std::string language() const override { return GetParam().language; }
    bool tablet() const override { return GetParam().tablet; }
};

TEST_P(TranslationPickerOpeningTest, OpensOnWholeRowsWithTheCurrentTranslationInView) {
    SurahViewController& reading = this->reading();
    if (GetParam().landscape) backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    ASSERT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"), 3);
    reading.btnTranslatorPressed();
    settle();
    std::vector<UIView*> all;
    for (UIWindow* w : UIApplication::sharedApplication().windows()) collectViews(w, all);
    UITableView* list = nullptr;
    for (UIView* v : all)
        if (auto* table = dynamic_cast<UITableView*>(v); table && dynamic_cast<PickTranslationController*>(table->dataSource()))
            list = table;
    ASSERT_NE(list, nullptr);
    const CGRect shown = screen_touches::displayRect(*list);
    // The top row on screen: its title drawn whole, none of it under the list's edge.
    UITableViewCell* top = nullptr;
    bool currentInView = false;
    for (UITableViewCell* cell : list->visibleCells()) {
        const CGRect r = screen_touches::displayRect(*cell);
        if (CGRectGetMaxY(r) <= shown.origin.y + 0.5 || r.origin.y >= CGRectGetMaxY(shown) - 0.5) continue;
        if (!top || r.origin.y < screen_touches::displayRect(*top).origin.y) top = cell;
        currentInView |= cell->accessoryType() == UITableViewCellAccessoryCheckmark &&
                         CGRectContainsRect(CGRectInset(shown, -0.5, -0.5), r);
    }
    ASSERT_NE(top, nullptr);
    EXPECT_GE(screen_touches::displayRect(*top).origin.y, shown.origin.y - 0.5) << top->textLabel()->text();
    const label_ink::Ink title = label_ink::inkOf(*backend, *top->textLabel());
    EXPECT_GT(title.whole, 0);
    EXPECT_EQ(title.shown, title.whole) << top->textLabel()->text();
    EXPECT_TRUE(currentInView);
}

INSTANTIATE_TEST_SUITE_P(Devices, TranslationPickerOpeningTest, testing::ValuesIn(languageDevices()), languageDeviceName);

}  // namespace
