// Alerts and action sheets over a screen full of text: their words stand on a backing that shows
// nothing of what lies beneath, and stand out from it clearly (a contrast of at least 4.5:1).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UIViewController.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"

namespace {

// Searches depth-first, root before its subviews in order, and returns the first label whose text
// matches exactly, or nullptr.
UILabel* labelShowing(UIView& root, const std::string& text) {
    if (auto* label = dynamic_cast<UILabel*>(&root); label && label->text() == text) return label;
    for (const auto& child : root.subviews())
        if (UILabel* found = labelShowing(*child, text)) return found;
    return nullptr;
}

// One test parameter. name becomes the test's name, show builds and presents the overlay, and
// texts lists the words to check.
struct Overlay {
    const char* name;
    std::function<std::shared_ptr<UIDialogView>()> show;
    std::vector<std::string> texts;  // the overlay's own words, one label each
};

const std::string kTitle = "Tallowmir Not Installed";
const std::string kMessage = "Please install the Tallowmir app to track your Quran Reading progress.";

// Builds a sheet with Cancel, no destructive button and two other buttons, shown with no view
// given.
std::shared_ptr<UIDialogView> sheet(UIActionSheetStyle style) {
    auto s = std::make_shared<UIActionSheet>(kTitle, nullptr, "Cancel", "", std::vector<std::string>{"Mirror 1", "Mirror 2"});
    s->setActionSheetStyle(style);
    s->showInView(nullptr);
    return s;
}

class DialogLegibilityTest : public UITest, public testing::WithParamInterface<Overlay> {
protected:
    // Two device pixels per point, so every point of label area is checked as several pixels.
    double scale() const override { return 2; }
    void SetUp() override {
        UITest::SetUp();
        UIViewController::installPlatformHooks();
        screen_ = std::make_shared<UIViewController>();
        window->setRootViewController(screen_);
        // A bold 22-point label covers the whole screen with unlimited lines, so dark ink lies
        // behind every part of the overlay.
        busy_ = std::make_shared<UILabel>(screen_->view()->bounds());
        busy_->setNumberOfLines(0);
        busy_->setFont(UIFont::boldSystemFontOfSize(22));
        screen_->view()->addSubview(busy_);
        fill('W');
    }
    // Dense dark lines over the whole screen.
    void fill(char letter) {
        std::string text;
        // 150 words of four letters each, e.g. "WWWW WWWW …", 750 characters.
        for (int word = 0; word < 150; ++word) text += std::string(4, letter) + " ";
        busy_->setText(text);
        backend.frame();
    }
    std::shared_ptr<UIViewController> screen_;
    std::shared_ptr<UILabel> busy_;
};

TEST_P(DialogLegibilityTest, TextStandsOnAnOpaqueBackingInClearContrast) {
    std::shared_ptr<UIDialogView> overlay = GetParam().show();
    // Advancing lets the overlay finish appearing before the frame is drawn.
    backend.advance(400);
    backend.frame();
    for (const std::string& text : GetParam().texts) {
        SCOPED_TRACE(text);
        UILabel* label = labelShowing(*overlay, text);
        ASSERT_NE(label, nullptr);
        // The label's bounds in window coordinates, where the backend's pixels are read.
        const CGRect area = label->convertRectToView(label->bounds(), nullptr);
        const auto shown = label_ink::devicePixels(backend, area);
        // With the label blanked, the area is captured behind W lines and again behind M lines. A
        // backing that let the screen show through would differ between the two. The label's text
        // is restored afterwards.
        label->setText("");
        fill('W');
        const auto backing = label_ink::devicePixels(backend, area);
        fill('M');
        const auto otherBacking = label_ink::devicePixels(backend, area);
        label->setText(text);
        backend.frame();
        ASSERT_EQ(shown.size(), backing.size());
        // Nothing of the screen beneath shows where the words stand.
        int traces = 0;
        // Counts pixels whose three channel differences sum to more than 6, which leaves room for
        // small rounding noise.
        for (size_t i = 0; i < backing.size(); ++i)
            traces += std::abs(backing[i].r - otherBacking[i].r) + std::abs(backing[i].g - otherBacking[i].g) +
                                  std::abs(backing[i].b - otherBacking[i].b) >
                              6;
        EXPECT_EQ(traces, 0);
        // The words' strongest ink against the backing behind it.
        double best = 1;
        for (size_t i = 0; i < shown.size(); ++i)
            best = std::max(best, screen_pixels::contrast(shown[i], backing[i]));
        EXPECT_GE(best, 4.5);
    }
    // The overlay is closed without animation so the next parameter starts with none.
    overlay->dismissWithClickedButtonIndex(0, false);
}

// Covers an alert, checked on its title and message, and two sheet styles, checked on their title
// only.
INSTANTIATE_TEST_SUITE_P(
    Overlays, DialogLegibilityTest,
    testing::Values(
        Overlay{"Alert",
                [] {
                    auto a = std::make_shared<UIAlertView>(kTitle, kMessage, nullptr, "OK", std::vector<std::string>{});
                    a->show();
                    return std::static_pointer_cast<UIDialogView>(a);
                },
                {kTitle, kMessage}},
        Overlay{"Sheet", [] { return sheet(UIActionSheetStyleDefault); }, {kTitle}},
        Overlay{"TranslucentSheet", [] { return sheet(UIActionSheetStyleBlackTranslucent); }, {kTitle}}),
    [](const testing::TestParamInfo<Overlay>& info) { return std::string(info.param.name); });

}  // namespace
