// The back buttons of the screens the reading screen opens over itself (the translation picker,
// the three play-option pickers and the Tajweed page) read "Back", in both interface languages,
// on the phone and the tablet, upright and turned. Their captions stay clear of the title's ink,
// and a tap on the button's ink goes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Audio/AyaRepeatController.h"
#include "Classes/Audio/PickReciterController.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Reference/TajweedInfoViewController.h"
#include "platform/ui/UIScreen.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/DrawnText.h"
#include "tests/support/LabelInk.h"

namespace {

struct BackDevice {
    const char* language;
    bool tablet;
    bool landscape;
};

std::string backDeviceName(const testing::TestParamInfo<BackDevice>& info) {
    return std::string(info.param.language) + (info.param.tablet ? "_tablet" : "_phone") +
           (info.param.landscape ? "_landscape" : "_portrait");
}

// What a picker shows at its top.
struct PickerBar {
    UIViewController* screen = nullptr;
    UIButton* back = nullptr;
    UILabel* title = nullptr;
};

class BackButtonNamesTest : public InterfaceLanguageTest, public testing::WithParamInterface<BackDevice> {
protected:
    std::string language() const override { return GetParam().language; }
    bool tablet() const override { return GetParam().tablet; }
    // "Back" in the interface's string table.
    std::string back() const { return language() == "ar" ? "رجوع" : "Back"; }

    void SetUp() override {
        InterfaceLanguageTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (GetParam().landscape) backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle();
    }

    SurahViewController& open(int chapter) {
        SurahViewController& screen = reading();
        LumenoSDKAppDelegate::GetInstance()->showSurahView(chapter, 1, false, false);
        settle(1500);
        return screen;
    }

    // The screen the reading screen shows over itself: in its popover, presented, or slid up.
    UIViewController* shownOver(SurahViewController& reading, UIViewController* sheet) {
        if (UIPopoverController* popover = reading.popoverView(); popover && popover->isPopoverVisible())
            return popover->contentViewController();
        if (sheet) return sheet;
        return front();
    }

    struct Picker {
        const char* name;
        std::function<PickerBar(BackButtonNamesTest&, SurahViewController&)> open;
    };
    static std::vector<Picker> pickers() {
        auto sheetBar = [](UIViewController* c) {
            auto* sheet = dynamic_cast<PlayOptionsSheet*>(c);
            return sheet ? PickerBar{sheet, sheet->btnBack.get(), sheet->lblTopTitle.get()} : PickerBar{};
        };
        return {
            {"translation",
             [](BackButtonNamesTest& t, SurahViewController& s) {
                 s.btnTranslatorPressed();
                 t.settle();
                 auto* p = dynamic_cast<PickTranslationController*>(t.shownOver(s, nullptr));
                 return p ? PickerBar{p, p->btnBack.get(), p->lblTopTitle.get()} : PickerBar{};
             }},
            {"reciter",
             [sheetBar](BackButtonNamesTest& t, SurahViewController& s) {
                 s.btnReciterPressed();
                 t.settle();
                 UIViewController* c = t.shownOver(s, nullptr);
                 return dynamic_cast<PickReciterController*>(c) ? sheetBar(c) : PickerBar{};
             }},
            {"play options",
             [sheetBar](BackButtonNamesTest& t, SurahViewController& s) {
                 s.btnPlayNextPressed();
                 t.settle();
                 return sheetBar(t.shownOver(s, s.optionsview().get()));
             }},
            {"verse repeat",
             [sheetBar](BackButtonNamesTest& t, SurahViewController& s) {
                 s.btnAyahRepeatPressed();
                 t.settle();
                 return sheetBar(t.shownOver(s, s.ayahOptionsView().get()));
             }},
            {"tajweed rules",
             [](BackButtonNamesTest& t, SurahViewController& s) {
                 s.tajweedButtonPressed(s.btnTajweedGhunna.get());
                 t.settle();
                 auto* p = dynamic_cast<TajweedInfoViewController*>(t.shownOver(s, nullptr));
                 return p ? PickerBar{p, p->btnBack.get(), p->lblTopTitle.get()} : PickerBar{};
             }},
        };
    }

    // The display columns, first to last, where a view's drawing changes the screen: the
    // render with it against the render without it, over the rows of its bar.
    std::pair<double, double> inkColumns(UIView& view, CGRect bar) {
        backend->frame();
        const auto shown = label_ink::devicePixels(*backend, bar);
        view.setHidden(true);
        backend->frame();
        const auto bare = label_ink::devicePixels(*backend, bar);
        view.setHidden(false);
        backend->frame();
        const double scale = UIScreen::mainScreen().scale();
        const int columns = static_cast<int>(bar.size.width * scale);
        int first = columns, last = -1;
        for (size_t i = 0; i < shown.size() && i < bare.size(); ++i)
            if (label_ink::differs(shown[i], bare[i])) {
                const int x = static_cast<int>(i % static_cast<size_t>(columns));
                first = std::min(first, x), last = std::max(last, x);
            }
        return {bar.origin.x + first / scale, bar.origin.x + (last + 1) / scale};
    }

    // The height in device pixels of the tallest upright stroke of a button's caption: its
    // render against the same with the caption's ink made clear.
    int tallestCaptionStroke(UIButton& button) {
        const CGRect area = screen_touches::displayRect(button);
        const int w = static_cast<int>(area.size.width * UIScreen::mainScreen().scale());
        backend->frame();
        const auto with = label_ink::devicePixels(*backend, area);
        const UIColorPtr ink = button.titleColorForState(UIControlStateNormal);
        button.setTitleColor(UIColor::clearColor(), UIControlStateNormal);
        backend->frame();
        const auto none = label_ink::devicePixels(*backend, area);
        button.setTitleColor(ink, UIControlStateNormal);
        backend->frame();
        int tallest = 0;
        for (int x = 0; x < w; ++x)
            for (size_t i = x, run = 0; i < with.size(); i += w) {
                run = label_ink::differs(with[i], none[i]) ? run + 1 : 0;
                tallest = std::max(tallest, static_cast<int>(run));
            }
        return tallest;
    }

    // The caption the back button shows, drawn, clear of the title's ink; a tap on its ink
    // goes back to the reading screen.
    void expectBackButton(SurahViewController& reading, const Picker& picker, const std::string& caption) {
        SCOPED_TRACE(picker.name);
        PickerBar bar = picker.open(*this, reading);
        ASSERT_TRUE(bar.screen && bar.back && bar.title) << "the picker shows";
        EXPECT_EQ(bar.back->titleForState(UIControlStateNormal), caption);
        EXPECT_TRUE(drawn_text::buttonDrawnWith(*backend, *bar.back, caption));
        EXPECT_GE(tallestCaptionStroke(*bar.back), 4) << "the caption is drawn";
        const CGRect strip = screen_touches::displayRect(*bar.back->superview());
        const CGRect rows = CGRectMake(strip.origin.x, screen_touches::displayRect(*bar.back).origin.y, strip.size.width,
                                       bar.back->bounds().size.height);
        const auto button = inkColumns(*bar.back, rows);
        const auto title = inkColumns(*bar.title, rows);
        ASSERT_LT(title.first, title.second) << "the title is drawn";
        EXPECT_LT(button.second + 2, title.first) << "the button reaches the title";
        // The button's face is where it takes taps.
        const CGRect face = screen_touches::displayRect(*bar.back);
        EXPECT_NEAR(button.first, face.origin.x, 2);
        EXPECT_NEAR(button.second, CGRectGetMaxX(face), 2);

        // A picker that slid away may be gone with its view once it has.
        const std::weak_ptr<UIView> view = bar.screen->viewPtr();
        backend->tap(screen_touches::inkCentre(*backend, *bar.back));
        settle();
        if (std::shared_ptr<UIView> left = view.lock()) {
            EXPECT_EQ(left->window(), nullptr) << "still shown";
        }
        EXPECT_NE(reading.view()->window(), nullptr);
        if (UIPopoverController* popover = reading.popoverView()) {
            EXPECT_FALSE(popover->isPopoverVisible());
        }
        EXPECT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
    }
};

TEST_P(BackButtonNamesTest, EachScreenOverTheReadingScreenReadsBack) {
    SurahViewController& reading = open(2);
    for (const Picker& picker : pickers()) expectBackButton(reading, picker, back());
}

INSTANTIATE_TEST_SUITE_P(Devices, BackButtonNamesTest,
                         testing::Values(BackDevice{"en", false, false}, BackDevice{"en", false, true},
                                         BackDevice{"en", true, false}, BackDevice{"en", true, true},
                                         BackDevice{"ar", false, false}, BackDevice{"ar", false, true},
                                         BackDevice{"ar", true, false}, BackDevice{"ar", true, true}),
                         backDeviceName);

}  // namespace
