// The captions of the screens' own bars, in both interface languages: legible on their bars, the
// back buttons of the pages under More reading "More" or "Back" and leaving the frame's ornament
// free; and one spelling of the reading-log app's name in Arabic.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reference/SajdaViewController.h"
#include "Classes/Reference/SupplicationsDetailsController.h"
#include "Classes/Reference/SupplicationsViewController.h"
#include "Classes/Settings/AboutViewController.h"
#include "Classes/Settings/SettingsSubView.h"
#include "platform/foundation/Localization.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/DrawnText.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"

namespace {

using Pixel = HeadlessBackend::Pixel;

// The strongest contrast of a caption's ink against the bar behind it, taken from the render
// with and without the caption (show(false) takes it away).
double captionContrast(HeadlessBackend& backend, UIView& view, const std::function<void(bool)>& show) {
    const CGRect area = view.convertRectToView(view.bounds(), nullptr);
    backend.frame();
    const auto shown = label_ink::devicePixels(backend, area);
    show(false);
    backend.frame();
    const auto bar = label_ink::devicePixels(backend, area);
    show(true);
    backend.frame();
    double best = 1;
    for (size_t i = 0; i < shown.size() && i < bar.size(); ++i)
        best = std::max(best, screen_pixels::contrast(shown[i], bar[i]));
    return best;
}

double labelContrast(HeadlessBackend& backend, UILabel& label) {
    const std::string text = label.text();
    return captionContrast(backend, label, [&](bool shown) { label.setText(shown ? text : ""); });
}

double buttonContrast(HeadlessBackend& backend, UIButton& button) {
    const std::string title = button.titleForState(UIControlStateNormal);
    return captionContrast(backend, button, [&](bool shown) { button.setTitle(shown ? title : "", UIControlStateNormal); });
}

class BarCaptionsTest : public InterfaceLanguageTest, public testing::WithParamInterface<const char*> {
protected:
    std::string language() const override { return GetParam(); }
};

TEST_P(BarCaptionsTest, PickerAndNoteCaptionsAreLegibleOnTheirBars) {
    SurahViewController& screen = reading();
    screen.btnTranslatorPressed();
    settle();
    auto* picker = dynamic_cast<PickTranslationController*>(front());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->lblTopTitle->text(), Language::get("Show", "Show"));
    EXPECT_GE(labelContrast(*backend, *picker->lblTopTitle), 4.5) << "title";
    EXPECT_GE(buttonContrast(*backend, *picker->btnBack), 4.5) << "back button";
    picker->parentViewController()->dismissModalViewControllerAnimated(false);
    settle();

    screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), 3, 2);
    settle();
    screen.optionsHUD().ayahHudButtonPressed(screen.optionsHUD().btnHUDNote.get());
    settle();
    auto* note = dynamic_cast<AddBookmarkNote*>(front());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->lblTitle->text(), Language::get("Note", "Note"));
    EXPECT_GE(labelContrast(*backend, *note->lblTitle), 4.5) << "note title";
}

// The back buttons of the pages reached through More: the settings pages (Sharing, Language, Font
// Size, Tajweed) read "More"; About, the Sajdas page and a supplication theme's page read "Back".
// Each caption is drawn in the interface's language, and a tap on its ink goes back to the
// screen the page came from.
TEST_P(BarCaptionsTest, PagesUnderMoreReadMoreOrBack) {
    const bool arabic = GetParam() == std::string("ar");
    const std::string moreText = arabic ? "المزيد" : "More", backText = arabic ? "رجوع" : "Back";
    // Opens a page and says the screen its back button returns to.
    struct Page {
        const char* name;
        bool readsMore;  // else "Back"
        std::function<UIButton*(BarCaptionsTest&, UIViewController*& returnsTo)> open;
    };
    auto settingsPage = [](NSIndexPath row) {
        return [row](BarCaptionsTest& t, UIViewController*& returnsTo) -> UIButton* {
            SettingsViewController& root = t.settings();
            returnsTo = &root;
            t.tapRow(*root.myTableView, row);
            auto* page = dynamic_cast<SettingsSubView*>(t.tab(3)->topViewController());
            return page ? page->btnBack.get() : nullptr;
        };
    };
    const Page pages[] = {
        {"sharing", true, settingsPage(NSIndexPath{1, 4})},
        {"language", true, settingsPage(NSIndexPath{0, 0})},
        {"font size", true, settingsPage(NSIndexPath{1, 0})},
        {"tajweed", true, settingsPage(NSIndexPath{1, 1})},
        {"about", false,
         [](BarCaptionsTest& t, UIViewController*& returnsTo) -> UIButton* {
             MoreViewController& more = t.more();
             returnsTo = &more;
             t.tapRow(*more.tblGroups, NSIndexPath{0, 7});
             auto* about = dynamic_cast<AboutViewController*>(t.front());
             return about ? about->btnBack.get() : nullptr;
         }},
        {"sajdas", false,
         [](BarCaptionsTest& t, UIViewController*& returnsTo) -> UIButton* {
             MoreViewController& more = t.more();
             returnsTo = &more;
             t.tapRow(*more.tblGroups, NSIndexPath{0, 2});
             auto* sajdas = dynamic_cast<SajdaViewController*>(t.tab(3)->topViewController());
             return sajdas ? sajdas->btnBack.get() : nullptr;
         }},
        {"supplication theme", false,
         [](BarCaptionsTest& t, UIViewController*& returnsTo) -> UIButton* {
             t.tapRow(*t.more().tblGroups, NSIndexPath{0, 3});
             auto* supplications = dynamic_cast<SupplicationsViewController*>(t.tab(3)->topViewController());
             if (!supplications) return nullptr;
             returnsTo = supplications;
             t.tapRow(*supplications->tblTable, NSIndexPath{0, 0});
             auto* theme = dynamic_cast<SupplicationsDetailsController*>(t.tab(3)->topViewController());
             return theme ? theme->btnBack.get() : nullptr;
         }},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        UIViewController* returnsTo = nullptr;
        UIButton* back = page.open(*this, returnsTo);
        ASSERT_TRUE(back && returnsTo) << "the page shows";
        EXPECT_TRUE(drawn_text::buttonDrawnWith(*backend, *back, page.readsMore ? moreText : backText));
        backend->tap(screen_touches::inkCentre(*backend, *back));
        settle();
        EXPECT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get()) << "nothing presented";
        EXPECT_EQ(tab(3)->topViewController(), returnsTo);
    }
}

// About's back button stands clear of the ornament in the frame's corner: showing it covers none
// of the ornament's ink.
TEST_P(BarCaptionsTest, AboutBackButtonLeavesTheCornerOrnamentFree) {
    tapRow(*more().tblGroups, NSIndexPath{0, 7});
    auto* about = dynamic_cast<AboutViewController*>(front());
    ASSERT_NE(about, nullptr);
    const CGRect bounds = about->view()->bounds();
    const CGRect corner = about->view()->convertRectToView(CGRectMake(0, 0, bounds.size.width / 2, 60), nullptr);
    about->btnBack->setHidden(true);
    backend->frame();
    const auto bare = label_ink::devicePixels(*backend, corner);
    about->btnBack->setHidden(false);
    backend->frame();
    const auto withButton = label_ink::devicePixels(*backend, corner);
    // The paper is the corner's most common colour; the ornament is what differs from it.
    std::map<std::tuple<int, int, int>, int> colours;
    for (const Pixel& p : bare) ++colours[{p.r, p.g, p.b}];
    const auto paper = std::max_element(colours.begin(), colours.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    int ornament = 0, covered = 0;
    for (size_t i = 0; i < bare.size(); ++i) {
        const Pixel& p = bare[i];
        if (std::abs(p.r - std::get<0>(paper)) + std::abs(p.g - std::get<1>(paper)) + std::abs(p.b - std::get<2>(paper)) < 60)
            continue;
        ++ornament;
        covered += label_ink::differs(p, withButton[i]);
    }
    EXPECT_GT(ornament, 100);
    EXPECT_EQ(covered, 0);
}

// The Font Size page heads its sections "Surah" and "Translation", and its bar keeps the page's
// name after a size is picked in either section.
TEST_P(BarCaptionsTest, FontSizePageHeadsItsSectionsAndKeepsItsTitle) {
    const bool arabic = GetParam() == std::string("ar");
    const std::string title = arabic ? "حجم الخط" : "Font Size";
    const std::string headers[] = {arabic ? "السورة" : "Surah", arabic ? "الترجمة" : "Translation"};
    SettingsViewController& root = settings();
    tapRow(*root.myTableView, NSIndexPath{1, 0});
    auto* page = dynamic_cast<SettingsSubView*>(tab(3)->topViewController());
    ASSERT_NE(page, nullptr);
    UITableView& table = *page->myTableView;
    UILabel* bar = tab(3)->navigationBar()->titleLabel();
    ASSERT_NE(bar, nullptr);
    for (int section : {0, 1}) {
        SCOPED_TRACE(section);
        table.scrollToRowAtIndexPath(NSIndexPath{section, 0}, UITableViewScrollPositionMiddle, false);
        settle();
        UIView* header = table.headerViewForSection(section);
        ASSERT_NE(header, nullptr);
        std::vector<UIView*> views;
        collectViews(header, views);
        UILabel* caption = nullptr;
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v); label && !label->isHidden() && !label->text().empty()) caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(drawn_text::labelDrawnWith(*backend, *caption, headers[section]));

        tapRow(table, NSIndexPath{section, 3});
        EXPECT_TRUE(drawn_text::labelDrawnWith(*backend, *bar, title)) << "after a pick";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, BarCaptionsTest, testing::Values("en", "ar"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every Arabic text that names the reading-log app spells it the same way.
TEST(ReadingLogName, OneArabicSpelling) {
    std::shared_ptr<const StringTable> english = StringTable::load("en"), arabic = StringTable::load("ar");
    ASSERT_TRUE(english && arabic);
    std::set<std::string> spellings;
    for (const std::string key : {"Tallowmir Not Installed",
                                  "Please install the Tallowmir app from the App Store to be able to track your Quran "
                                  "Reading progress."}) {
        const std::optional<std::string> text = arabic->lookup(key);
        ASSERT_TRUE(text) << key;
        // The name follows the word for "app".
        const std::string app = "تطبيق ";
        const size_t at = text->find(app);
        ASSERT_NE(at, std::string::npos) << *text;
        const size_t from = at + app.size();
        spellings.insert(text->substr(from, text->find(' ', from) - from));
    }
    EXPECT_EQ(spellings.size(), 1u) << *spellings.begin() << " / " << *spellings.rbegin();
}

}  // namespace
