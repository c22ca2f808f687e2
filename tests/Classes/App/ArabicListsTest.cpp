// Lists in the Arabic interface read from the right: on every screen whose rows carry Arabic
// labels, the ink of a row's label stands at the row's right, as Arabic is written.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/Reference/TajweedInfoViewController.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "platform/ui/hosting/UITableViewCell.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/LabelInk.h"

namespace {

// Checks the first byte only: "ب" (U+0628) is encoded D8 A8 and counts, while text that opens with
// a space, digit or Latin letter does not, and an empty text is never Arabic.
bool startsArabic(const std::string& text) {
    // U+0600 to U+06FF lead with the bytes D8 to DB.
    return !text.empty() && static_cast<unsigned char>(text[0]) >= 0xD8 && static_cast<unsigned char>(text[0]) <= 0xDB;
}

// The first Arabic row label shown (a cell's title before the other labels of its row) and the
// row it stands in (its table cell, else the area searched).
struct ArabicLabel {
    UILabel* label = nullptr;
    UIView* row = nullptr;
};

// Walks the area's views in the order collectViews gives them, and the first table cell holding a
// shown Arabic label wins, its title label before its other labels. The whole area is searched,
// with itself as the row, only when it holds no cell at all. Cells without such a label give an
// empty result, which the test reports as no label shown.
ArabicLabel firstArabicLabel(UIView& area) {
    const CGRect screen = screen_touches::displayRect(*UIApplication::sharedApplication().keyWindow());
    // A label counts only when it is Arabic, lies wholly on the key window's screen, has no hidden
    // or fully transparent view above it, and every scroll view above it shows all of it.
    auto shown = [&](UILabel* label) {
        if (!label || !startsArabic(label->text()) || !CGRectContainsRect(screen, screen_touches::displayRect(*label)))
            return false;
        for (UIView* up = label; up; up = up->superview()) {
            if (up->isHidden() || up->alpha() == 0) return false;
            // Wholly within the lists that scroll it.
            if (dynamic_cast<UIScrollView*>(up) && !CGRectContainsRect(screen_touches::displayRect(*up), screen_touches::displayRect(*label)))
                return false;
        }
        return true;
    };
    auto firstIn = [&](UIView& root) -> UILabel* {
        std::vector<UIView*> views;
        collectViews(&root, views);
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v); shown(label)) return label;
        return nullptr;
    };
    std::vector<UIView*> views;
    collectViews(&area, views);
    // Set by any cell, even one without an Arabic label, so that once the area holds a list,
    // labels outside its cells such as headers are never taken.
    bool cells = false;
    for (UIView* v : views) {
        auto* cell = dynamic_cast<UITableViewCell*>(v);
        if (!cell) continue;
        cells = true;
        if (shown(cell->textLabel())) return {cell->textLabel(), cell};
        if (UILabel* label = firstIn(*cell)) return {label, cell};
    }
    if (UILabel* label = cells ? nullptr : firstIn(area)) return {label, &area};
    return {};
}

// One screen to check: its name becomes the test case's name, and open brings the screen up
// through the fixture and returns the view to search.
struct ArabicList {
    const char* name;
    std::function<UIView&(InterfaceLanguageTest&)> open;
    bool landscapeToo = true;  // the screen opens the same way in landscape
};

class ArabicListsScreenTest : public InterfaceLanguageTest, public testing::WithParamInterface<ArabicList> {};

TEST_P(ArabicListsScreenTest, ArabicRowLabelsStandAtTheRight) {
    for (UIDeviceOrientation orientation : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
        // Portrait always runs, and landscape is skipped for screens whose landscapeToo is false.
        if (orientation != UIDeviceOrientationPortrait && !GetParam().landscapeToo) continue;
        SCOPED_TRACE(orientation == UIDeviceOrientationPortrait ? "portrait" : "landscape");
        // The device is turned before the screen opens, so the screen is laid out in this
        // orientation.
        backend->rotate(orientation);
        settle();
        UIView& area = GetParam().open(*this);
        settle();
        const ArabicLabel found = firstArabicLabel(area);
        ASSERT_NE(found.label, nullptr) << "no Arabic label shown";
        SCOPED_TRACE(found.label->text());
        const std::vector<bool> ink = label_ink::inkColumns(*backend, *found.label);
        const int first = label_ink::firstInk(ink), last = label_ink::lastInk(ink);
        ASSERT_LT(first, static_cast<int>(ink.size())) << "the label draws nothing";
        const CGRect label = screen_touches::displayRect(*found.label), row = screen_touches::displayRect(*found.row);
        // Ink columns count from the label's left edge, and inkRight is one past the last inked
        // column. A label at x 200 inking columns 10 to 99 gives 210 to 300, which in a row from 0
        // to 320 leaves 20 on the right against 210 on the left and passes.
        const double inkLeft = label.origin.x + first, inkRight = label.origin.x + last + 1;
        // Nearer the row's right edge than its left one.
        EXPECT_LT(CGRectGetMaxX(row) - inkRight, inkLeft - row.origin.x);
        // Returns to portrait with no dialog, pushed page or modal screen left, so the next
        // orientation opens its screen from the same start.
        backend->rotate(UIDeviceOrientationPortrait);
        settle();
        dismissDialogs();
        for (UINavigationController* nav : {tab(1), tab(3)})
            if (nav) nav->popToRootViewControllerAnimated(false);
        if (UIViewController* top = front(); top && top->parentViewController())
            top->parentViewController()->dismissModalViewControllerAnimated(false);
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ArabicListsScreenTest,
    testing::Values(
        ArabicList{"More", [](InterfaceLanguageTest& t) -> UIView& { return *t.more().tblGroups; }},
        ArabicList{"Settings", [](InterfaceLanguageTest& t) -> UIView& { return *t.settings().myTableView; }},
        ArabicList{"LanguagePage",
                   [](InterfaceLanguageTest& t) -> UIView& {
                       SettingsViewController& page = t.settings();
                       // Taps section 0, row 0 of the settings list, then takes the view of what
                       // stands on top of tab 3's stack.
                       t.tapRow(*page.myTableView, NSIndexPath{0, 0});
                       return *t.tab(3)->topViewController()->view();
                   }},
        ArabicList{"Supplications", [](InterfaceLanguageTest& t) -> UIView& { return t.fromMore(3); }},
        ArabicList{"HowToUse", [](InterfaceLanguageTest& t) -> UIView& { return t.fromMore(6); }},
        ArabicList{"TajweedParagraphs",
                   [](InterfaceLanguageTest& t) -> UIView& {
                       // Opens the More list's first row, and that screen's first web view is the
                       // area searched.
                       t.fromMore(0);
                       return *dynamic_cast<TajweedInfoViewController*>(t.tab(3)->topViewController())->web[0];
                   }},
        ArabicList{"BookmarkGroups", [](InterfaceLanguageTest& t) -> UIView& { return t.groups(); }},
        ArabicList{"TranslationPicker",
                   [](InterfaceLanguageTest& t) -> UIView& {
                       t.reading().btnTranslatorPressed();
                       t.settle();
                       return *t.front()->view();
                   }},
        ArabicList{"ChapterInformation",
                   [](InterfaceLanguageTest& t) -> UIView& {
                       SurahViewController& reading = t.reading();
                       reading.surahNameButtonPressed();
                       t.settle();
                       return *reading.tblSurahInfo;
                   },
                   false}),
    [](const testing::TestParamInfo<ArabicList>& info) { return std::string(info.param.name); });

}  // namespace
