// On a tablet the reciter, play-next and verse-repeat pickers open in a popover at the button
// that asked for them, store what is chosen there, and leave nothing behind when they close.

#include <gtest/gtest.h>

#include <functional>

#include "Classes/Audio/AyaRepeatController.h"
#include "Classes/Audio/PickReciterController.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/hosting/UIPopoverView.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/DocsScreenshot.h"

namespace {

// Fixture that switches the backend to the tablet idiom before each test and gives a visible key
// window; its helpers find the shown popover, map views into window coordinates, read stored
// integers and pick rows in a sheet.
class TabletPickers : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        BackendOptions tablet;
        tablet.idiom = UIUserInterfaceIdiomPad;
        tablet.apply();
        LumenoSDKAppDelegate::resetCachedFactsForTesting();  // the idiom is read once and kept
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
    }
    // Returns the screen's popover only while it is visible, so an absent popover and a hidden one
    // both give nullptr and closure can be checked the same way.
    UIPopoverController* shownPopover() {
        UIPopoverController* popover = screen->popoverView();
        return popover && popover->isPopoverVisible() ? popover : nullptr;
    }
    void TearDown() override {
        PlaybackTest::TearDown();
        // Cleared again after the base teardown so the kept idiom fact from this tablet test does
        // not carry into the next test.
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
    }
    // Passing nullptr as the target converts the bounds into window coordinates, so rects taken
    // from different views can be compared directly.
    static CGRect onScreen(const UIView& view) { return view.convertRectToView(view.bounds(), nullptr); }
    static long long stored(const char* key) { return NSUserDefaults::standardUserDefaults().integerForKey(key); }
    // Acts as a row tap by calling the sheet's own selection handler with the given section and
    // row.
    static void choose(PlayOptionsSheet& sheet, int section, int row) {
        sheet.didSelectRowAtIndexPath(sheet.table.get(), NSIndexPath::indexPathForRow(row, section));
    }
};

// Each case gives how to open its picker, the button it should hang from, how to recognise it, how
// to choose and close, and the stored value that proves the choice.
TEST_F(TabletPickers, EachPickerOpensInAPopoverAtItsButtonAndClosesWithItsChoice) {
    installPerVerse(112, 2);
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<UIButton*()> anchor;
        std::function<bool(UIViewController*)> isPicker;
        std::function<void(UIViewController*)> chooseAndClose;
        std::function<bool()> stored;
    } cases[] = {
        {"verse-repeat", [&] { screen->btnAyahRepeatPressed(); }, [&] { return screen->btnAyahRepeatBubble.get(); },
         [](UIViewController* c) { return dynamic_cast<AyaRepeatController*>(c) != nullptr; },
         [](UIViewController* c) { choose(*static_cast<PlayOptionsSheet*>(c), 0, 3); },
         [] { return stored("AyahRepeatCounter") == 3; }},
        {"play-next", [&] { screen->btnPlayNextPressed(); }, [&] { return screen->btnSurahRepeatBubble.get(); },
         [](UIViewController* c) { return dynamic_cast<PlayNextAyasController*>(c) != nullptr; },
         [](UIViewController* c) {
             // Only this case presses Back after choosing; the other two cases are expected to
             // close on the choice alone.
             auto* sheet = static_cast<PlayNextAyasController*>(c);
             choose(*sheet, 1, 3);
             sheet->btnBackPressed();
         },
         [] { return stored("PlayVerseRange") == 3; }},
        {"reciter",
         [&] {
             screen->stopIfPlaying();
             screen->btnReciterPressed();
         },
         [&] { return screen->btnReciter.get(); },
         [](UIViewController* c) { return dynamic_cast<PickReciterController*>(c) != nullptr; },
         [](UIViewController* c) { choose(*static_cast<PickReciterController*>(c), 0, 1); },
         [] { return stored("CurrentReciterv22") == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The verse-repeat and play-next cases need play mode; once it is on it carries into the
        // next case, so it is only entered when missing, and the reciter case never enters it.
        if (!screen->IsInPlayMode() && std::string(c.name) != "reciter") openAndPlay(112, 1);
        run(400);
        UIButton* anchor = c.anchor();
        ASSERT_TRUE(anchor && anchor->window()) << "the button shows";
        c.open();
        run(600);
        UIPopoverController* popover = shownPopover();
        ASSERT_TRUE(popover) << "a popover, not a sheet over the screen";
        UIViewController* picker = popover->contentViewController();
        ASSERT_TRUE(c.isPicker(picker));
        // No modal controller may be set: the picker must sit in the popover, not in a sheet over
        // the screen.
        EXPECT_EQ(screen->modalViewController(), nullptr);
        EXPECT_TRUE(picker->view()->isDescendantOfView(popover->popoverView())) << "inside the popover's box";
        // The popover lies beside its button, inside the screen.
        const CGRect box = onScreen(*popover->popoverView());
        const CGRect button = onScreen(*anchor);
        const CGRect display = screen->view()->window()->bounds();
        EXPECT_TRUE(CGRectContainsRect(display, box));
        // Shrinking both rects by 2 points lets the box touch the button's edge without that
        // counting as overlap.
        EXPECT_FALSE(CGRectIntersectsRect(CGRectInset(box, 2, 2), CGRectInset(button, 2, 2)));
        // With a button at y 100 and height 40, the box is below it when its top is at 139 or
        // more, or above it when its bottom is at 101 or less; the one point of slack absorbs
        // rounding.
        const bool besideVertically = box.origin.y >= button.origin.y + button.size.height - 1 ||
                                      box.origin.y + box.size.height <= button.origin.y + 1;
        const bool besideHorizontally = box.origin.x >= button.origin.x + button.size.width - 1 ||
                                        box.origin.x + box.size.width <= button.origin.x + 1;
        EXPECT_TRUE(besideVertically || besideHorizontally);
        docs_screenshot::shoot(backend, std::string("tablet-popover-") + c.name + ".png");
        // All three pickers are treated as PlayOptionsSheet here so that each one's back button
        // title can be checked.
        EXPECT_EQ(static_cast<PlayOptionsSheet*>(picker)->btnBack->titleForState(UIControlStateNormal), "Back");

        c.chooseAndClose(picker);
        run(600);
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(shownPopover(), nullptr) << "closed with the choice";
        EXPECT_FALSE(screen->isShowingPlayOptions());
        // The picker's view must be out of every window, so closing leaves nothing behind on
        // screen.
        EXPECT_EQ(picker->view()->window(), nullptr);
    }
}

// Taps the middle of each button's drawn name, widened by any visible image view, and checks that
// the upward arrow's tip falls within that span.
TEST_F(TabletPickers, TheReciterAndTranslationPopoversPointAtTheNameTapped) {
    open(112, 1, 3);
    run(400);
    for (UIButton* button : {screen->btnReciter.get(), screen->btnTranslation.get()}) {
        SCOPED_TRACE(button->titleForState(UIControlStateNormal));
        // The name as drawn: its text and the small arrow beside it.
        CGRect name = onScreen(*button->titleLabel());
        for (const auto& child : button->subviews())
            if (dynamic_cast<UIImageView*>(child.get()) && !child->isHidden()) name = CGRectUnion(name, onScreen(*child));
        ASSERT_GT(name.size.width, 0);
        backend.tap(CGPointMake(name.origin.x + name.size.width / 2, name.origin.y + name.size.height / 2));
        run(600);
        UIPopoverController* popover = shownPopover();
        ASSERT_TRUE(popover);
        const UIPopoverView& box = *popover->popoverView();
        ASSERT_EQ(box.arrowDirection(), UIPopoverArrowDirectionUp);
        // The tip is the box's left edge in window coordinates plus the arrow offset; a box at x
        // 200 with offset 60 points at 260, which must lie within the name.
        const double tip = onScreen(box).origin.x + box.arrowOffset();
        EXPECT_GE(tip, name.origin.x);
        EXPECT_LE(tip, name.origin.x + name.size.width);
        // A tap at the far left, low on the screen, is outside the popover and must close it
        // before the next button is tried.
        backend.tap(CGPointMake(5, 900));
        run(600);
        ASSERT_EQ(shownPopover(), nullptr);
    }
}

TEST_F(TabletPickers, ATapOutsideClosesThePickerAndAnotherOneCanOpen) {
    installPerVerse(112, 2);
    openAndPlay(112, 1);
    run(400);
    screen->btnAyahRepeatPressed();
    run(600);
    ASSERT_TRUE(shownPopover());
    backend.tap(CGPointMake(5, 300));
    run(600);
    EXPECT_EQ(shownPopover(), nullptr);
    EXPECT_FALSE(screen->isShowingPlayOptions());
    // Besides the popover, the verse options view must be gone too, so a second picker starts from
    // nothing.
    EXPECT_FALSE(screen->ayahOptionsView());
    screen->btnPlayNextPressed();
    run(600);
    ASSERT_TRUE(shownPopover());
    EXPECT_TRUE(dynamic_cast<PlayNextAyasController*>(shownPopover()->contentViewController()));
}

}  // namespace
