// The bar of operator keys through turns of the device, on a phone and a tablet: with the
// keyboard up it rides on the keyboard with its four keys spread over the keyboard's width; put
// away, it is nowhere on the screen and nothing a tap reaches, whatever else the screen shows
// (results, the help, the More sheet).

#include "tests/Classes/Search/SearchFixture.h"

#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/UIResponder.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

class OperatorKeysTest : public SearchTest, public ::testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    UIUserInterfaceIdiom idiom() const override { return GetParam(); }

    // The whole display with the bar as it is, against the same with the bar taken away.
    bool barSeen(SearchViewController& screen) {
        const CGRect all = screen_touches::displayRect(*window);
        backend.frame();
        const screen_pixels::Pixels with = label_ink::devicePixels(backend, all);
        screen.viewSearchBar->setHidden(true);
        backend.frame();
        const screen_pixels::Pixels without = label_ink::devicePixels(backend, all);
        screen.viewSearchBar->setHidden(false);
        backend.frame();
        return screen_pixels::differing(with, without) > 0;
    }

    // The search bar edited, then the keyboard put away with the Return key.
    void editAndPutAway(SearchViewController& screen) {
        ASSERT_TRUE(screen.txtSearchBar->becomeFirstResponder());
        settle();
        ASSERT_TRUE(screen.keyboardIsShowing());
        backend.pressKey(UIResponder::KeyReturn);
        settle();
        waitForSearch(screen);
        ASSERT_FALSE(screen.keyboardIsShowing());
    }

    // Turns the device through both sides; after each turn the bar is out of sight and a tap where
    // its OR key stands changes nothing.
    void turnWithTheKeyboardDown(SearchViewController& screen, const std::string& text) {
        for (UIDeviceOrientation turn : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeRight,
                                         UIDeviceOrientationLandscapeLeft, UIDeviceOrientationPortrait}) {
            backend.rotate(turn);
            settle();
            waitForSearch(screen);
            SCOPED_TRACE(turn);
            EXPECT_FALSE(barSeen(screen)) << "the operator keys show without the keyboard";
            const CGPoint key = screen_touches::displayCentre(*screen.btnBarOR);
            if (CGRectContainsPoint(screen_touches::displayRect(*screen.view()), key)) {
                ADD_FAILURE() << "the OR key stands inside the screen";
                backend.tap(key);
                settle(500);
            }
            EXPECT_EQ(screen.txtSearchBar->text(), text);
        }
    }

    // The display columns the keys ink anywhere down the bar, against the bar without them.
    std::vector<bool> keyInk(SearchViewController& screen) {
        const CGRect bar = screen_touches::displayRect(*screen.viewSearchBar);
        const screen_pixels::Pixels with = screen_pixels::grab(backend, bar);
        for (const auto& key : {screen.btnBarQoute, screen.btnBarAsterisk, screen.btnBarMinus, screen.btnBarOR})
            key->setHidden(true);
        const screen_pixels::Pixels without = screen_pixels::grab(backend, bar);
        for (const auto& key : {screen.btnBarQoute, screen.btnBarAsterisk, screen.btnBarMinus, screen.btnBarOR})
            key->setHidden(false);
        backend.frame();
        std::vector<bool> ink(static_cast<size_t>(std::ceil(bar.size.width)));
        for (size_t i = 0; i < with.size() && i < without.size(); ++i)
            if (screen_pixels::distance(with[i], without[i]) > 24) ink[i % ink.size()] = true;
        return ink;
    }
};

// The runs of inked columns: one per key.
std::vector<std::pair<int, int>> runs(const std::vector<bool>& ink) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < static_cast<int>(ink.size()); ++i) {
        if (!ink[i]) continue;
        int end = i;
        while (end + 1 < static_cast<int>(ink.size()) && ink[end + 1]) ++end;
        out.emplace_back(i, end);
        i = end;
    }
    return out;
}

TEST_P(OperatorKeysTest, WithTheKeyboardUpTheKeysSpreadOverItsWidthInEveryTurn) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "mercy");
    ASSERT_TRUE(screen.txtSearchBar->becomeFirstResponder());
    settle();
    for (UIDeviceOrientation turn : {UIDeviceOrientationLandscapeLeft, UIDeviceOrientationPortrait,
                                     UIDeviceOrientationLandscapeRight, UIDeviceOrientationPortrait}) {
        backend.rotate(turn);
        settle();
        waitForSearch(screen);
        SCOPED_TRACE(turn);
        ASSERT_TRUE(screen.keyboardIsShowing());
        const UIKeyboardPanel* keyboard = UIKeyboard::shared().panel();
        ASSERT_NE(keyboard, nullptr);
        const CGRect board = screen_touches::displayRect(*keyboard);
        const CGRect bar = screen_touches::displayRect(*screen.viewSearchBar);
        EXPECT_NEAR(CGRectGetMaxY(bar), board.origin.y, 1);
        EXPECT_NEAR(bar.size.width, board.size.width, 1);
        const std::vector<std::pair<int, int>> keys = runs(keyInk(screen));
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_LE(keys.front().first, 10) << "the first key starts at the bar's left edge";
        EXPECT_GE(keys.back().second, bar.size.width - 11) << "the last key ends at the bar's right edge";
        for (const auto& key : keys) EXPECT_NEAR(key.second - key.first, keys.front().second - keys.front().first, 2);
        // Each key still acts where it is drawn.
        const std::string before = screen.txtSearchBar->text();
        backend.tap(screen_touches::inkCentre(backend, *screen.btnBarOR));
        settle(500);
        EXPECT_EQ(screen.txtSearchBar->text(), before + " OR ");
        screen.txtSearchBar->setText("mercy");
        settle(500);
        waitForSearch(screen);
    }
}

TEST_P(OperatorKeysTest, PutAwayInLandscapeTheKeysStayOutOfSightThroughEveryTurn) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "mercy");
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    waitForSearch(screen);
    editAndPutAway(screen);
    ASSERT_FALSE(screen.sections().empty());
    turnWithTheKeyboardDown(screen, "mercy");
}

TEST_P(OperatorKeysTest, WithTheHelpShownTheKeysStayOutOfSightThroughEveryTurn) {
    SearchViewController& screen = launchIntoSearch();
    ASSERT_TRUE(screen.txtSearchBar->text().empty());
    for (UIDeviceOrientation side : {UIDeviceOrientationLandscapeLeft, UIDeviceOrientationLandscapeRight}) {
        backend.rotate(side);
        settle();
        waitForSearch(screen);
        editAndPutAway(screen);
        ASSERT_EQ(screen.lblHintTitle->alpha(), 1);
        turnWithTheKeyboardDown(screen, "");
    }
}

TEST_P(OperatorKeysTest, WithTheMoreSheetOpenTheKeysStayOutOfSightThroughEveryTurn) {
    SearchViewController& screen = launchIntoSearch();
    search(screen, "mercy");
    backend.rotate(UIDeviceOrientationLandscapeRight);
    settle();
    waitForSearch(screen);
    editAndPutAway(screen);
    backend.tap(screen_touches::inkCentre(backend, *screen.btnMore));
    settle();
    ASSERT_NE(screen.actionSheet(), nullptr);
    ASSERT_TRUE(screen.actionSheet()->isVisible());
    turnWithTheKeyboardDown(screen, "mercy");
    screen.actionSheet()->dismissWithClickedButtonIndex(screen.actionSheet()->cancelButtonIndex(), false);
    settle();
}

INSTANTIATE_TEST_SUITE_P(Devices, OperatorKeysTest, ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

}  // namespace
