// Picking the other interface language in the settings applies at once, to what stays in sight
// as well: the language page's own words and switch captions, and the tab badges' digits.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Classes/Settings/SettingsSubView.h"
#include "platform/ui/hosting/UISwitch.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/ScreenPixels.h"

namespace {

class LanguageAtOnceTest : public InterfaceLanguageTest, public testing::WithParamInterface<const char*> {
protected:
    std::string language() const override { return GetParam(); }
};

TEST_P(LanguageAtOnceTest, TheWholeInterfaceTurnsWhenTheLanguageIsPicked) {
    const bool fromArabic = language() == "ar";
    SurahViewController& screen = reading();
    screen.addOrRemoveBookmarkForVerse(3);
    screen.addOrRemoveBookmarkForVerse(5);
    settle();
    ASSERT_EQ(tab(0)->tabBarItem()->badgeValue(), std::optional<std::string>(fromArabic ? "٢" : "2"));

    SettingsViewController& root = settings();
    tapRow(*root.myTableView, NSIndexPath{0, 0});
    auto* page = dynamic_cast<SettingsSubView*>(tab(3)->topViewController());
    ASSERT_NE(page, nullptr);
    tapRow(*page->myTableView, NSIndexPath{1, fromArabic ? 1 : 0});
    ASSERT_EQ(Language::currentLanguage(), fromArabic ? "en" : "ar");

    // The page's words, in the language picked.
    EXPECT_EQ(page->title(), fromArabic ? "Language" : "اللغة");
    EXPECT_EQ(page->btnBack->titleForState(UIControlStateNormal), fromArabic ? "More" : "المزيد");
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem()->title(), fromArabic ? "Quit" : "خروج");
    // The switch shows the caption of the language picked: it looks as it does drawn anew.
    UISwitch& names = *page->switchArabicTitles;
    ASSERT_TRUE(names.window());
    const CGRect r = screen_touches::displayRect(names);
    const screen_pixels::Pixels shown = screen_pixels::grab(*backend, r);
    names.setNeedsDisplay();
    EXPECT_EQ(screen_pixels::differing(shown, screen_pixels::grab(*backend, r)), 0) << "the caption of before";
    // The Quran tab counts in the language's digits.
    EXPECT_EQ(tab(0)->tabBarItem()->badgeValue(), std::optional<std::string>(fromArabic ? "2" : "٢"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageAtOnceTest, testing::Values("ar", "en"),
                         [](const auto& info) { return std::string(info.param) == "ar" ? "FromArabic" : "FromEnglish"; });

}  // namespace
