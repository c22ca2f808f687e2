// The reading screen's header in portrait and landscape, the rotation gate, the one-time
// splash fade, and the tablet's popover pickers.

#include "tests/Classes/Reading/ReadingFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

#include <vector>

#include "Classes/Audio/PickReciterController.h"
#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Core/Language.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIPopoverView.h"

namespace {

using screen_touches::displayCentre;
using screen_touches::displayRect;

class HeaderLayoutTest : public ReadingTest {
protected:
    void expectPortrait() {
        EXPECT_EQ(screen->viewSurahDispAndOrnaments->frame().origin.y, 44);
        EXPECT_EQ(screen->viewSurahDisplay->frame().origin.y, 88);
        EXPECT_EQ(CGRectGetMaxY(screen->viewSurahDisplay->frame()), screen->viewEverything->bounds().size.height);
        EXPECT_FALSE(screen->viewTopLSButtons->isUserInteractionEnabled());
        EXPECT_EQ(screen->btnLSNextSurah->alpha(), 0);
        EXPECT_EQ(screen->btnLSPrevSurah->alpha(), 0);
    }
    void expectLandscape() {
        ASSERT_TRUE(screen->IsInLandscape());
        // The strip sits behind the header bar, out of sight; the verses start under the bar.
        EXPECT_EQ(screen->viewSurahDispAndOrnaments->frame().origin.y, -8);
        EXPECT_LE(CGRectGetMaxY(screen->viewSurahDispAndOrnaments->frame()), CGRectGetMaxY(screen->viewTopOptionsBar->frame()));
        EXPECT_EQ(screen->viewSurahDisplay->frame().origin.y, 44);
        EXPECT_EQ(screen->viewSurahDisplay->frame().size.height, screen->viewEverything->bounds().size.height - 44);
        EXPECT_TRUE(screen->viewTopLSButtons->isUserInteractionEnabled());
        EXPECT_EQ(screen->btnLSNextSurah->alpha(), 1);
        // A tap in the strip's old place reaches the verses, not the hidden reciter button.
        EXPECT_EQ(window->hitTest(CGPointMake(60, 66), nullptr)->isDescendantOfView(screen->btnReciter.get()), false);
    }
    void finishSplash() {
        backend.advance(500);
        backend.runUntilIdle();
    }
};

TEST_F(HeaderLayoutTest, LandscapeHidesTheOptionStripAndShowsTheChapterButtons) {
    open(2, 100, 3);
    finishSplash();
    expectPortrait();

    backend.rotate(UIDeviceOrientationLandscapeLeft);
    backend.advance(500);
    expectLandscape();

    backend.tap(displayCentre(*screen->btnLSNextSurah));
    backend.advance(400);
    EXPECT_EQ(screen->iCurrentSurah(), 3);
    backend.tap(displayCentre(*screen->btnLSPrevSurah));
    backend.advance(400);
    EXPECT_EQ(screen->iCurrentSurah(), 2);

    backend.rotate(UIDeviceOrientationPortrait);
    backend.advance(500);
    ASSERT_FALSE(screen->IsInLandscape());
    expectPortrait();
}

// In portrait the ornaments beside the chapter's name turn the chapter: the left one back, the
// right one forward; a finger on one lights it up until it lifts.
TEST_F(HeaderLayoutTest, OrnamentsBesideTheNameTurnTheChapterInPortrait) {
    open(2, 100, 3);
    finishSplash();
    expectPortrait();
    const CGRect right = displayRect(*screen->btnRightOrnament);
    const screen_pixels::Pixels still = screen_pixels::grab(backend, right);
    backend.touchDown(1, displayCentre(*screen->btnTopRightOrnTop));
    backend.advance(50);
    EXPECT_GT(screen_pixels::differing(still, screen_pixels::grab(backend, right)), 0.05) << "lit while touched";
    backend.touchUp(1, displayCentre(*screen->btnTopRightOrnTop));
    backend.advance(400);
    EXPECT_EQ(screen->iCurrentSurah(), 3);
    EXPECT_EQ(screen->imgSurahName->image(), UIImage::imageNamed("sname_3.png"));
    EXPECT_LT(screen_pixels::differing(still, screen_pixels::grab(backend, right)), 0.01) << "back to its image";

    backend.tap(displayCentre(*screen->btnTopLeftOrnTop));
    backend.advance(400);
    EXPECT_EQ(screen->iCurrentSurah(), 2);
    open(1, 1, 3);
    backend.tap(displayCentre(*screen->btnTopLeftOrnTop));
    backend.advance(400);
    EXPECT_EQ(screen->iCurrentSurah(), 114);
    EXPECT_EQ(screen->imgSurahName->image(), UIImage::imageNamed("sname_114.png"));
}

// Started in landscape (the window opened turned): the first display already has the
// landscape header, and a later turn to portrait brings the strip back.
TEST_F(HeaderLayoutTest, AScreenOpenedInLandscapeShowsTheLandscapeHeader) {
    BackendOptions turned;
    turned.landscape = true;
    turned.apply();
    window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    open(112, 1, 3);
    finishSplash();
    expectLandscape();
    backend.tap(displayCentre(*screen->btnLSNextSurah));
    backend.advance(400);
    EXPECT_EQ(screen->iCurrentSurah(), 113);

    backend.rotate(UIDeviceOrientationPortrait);
    backend.advance(500);
    ASSERT_FALSE(screen->IsInLandscape());
    expectPortrait();
}

TEST_F(HeaderLayoutTest, SplashFadesOnceAndHoldsOffATurnWhileItRuns) {
    app->setSplashHasDisplayed(false);  // the run's first display
    NSUserDefaults::standardUserDefaults().setInteger(3, "CurrentTranslationv22");
    screen->setupBasicSurah(1, 1, false);
    screen->setRequiresReload(true);
    window->setRootViewController(screen);
    backend.advance(100);
    ASSERT_NE(screen->imgSplash, nullptr);
    EXPECT_EQ(screen->imgSplash->superview(), screen->view());
    EXPECT_EQ(screen->imgSplash->image(), UIImage::imageNamed("splash.png"));
    EXPECT_TRUE(screen->animatingSplash());
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    finishSplash();
    EXPECT_EQ(screen->imgSplash, nullptr);
    EXPECT_FALSE(screen->animatingSplash());
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    EXPECT_TRUE(app->SplashHasDisplayed());

    // Later displays in the run show no splash.
    screen->viewWillDisappear(false);
    screen->viewDidDisappear(false);
    screen->viewWillAppear(false);
    screen->viewDidAppear(false);
    EXPECT_EQ(screen->imgSplash, nullptr);

    // A chapter switch refuses a turn too.
    screen->showNextSurahNow();
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    backend.advance(400);
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
}

class TabletReadingTest : public ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        useTablet();
        screen = std::make_shared<CountingSurahViewController>();
    }
    // Chapter 2 open, the reciter button tapped: the picker in its popover (null when none).
    PickReciterController* openReciterPopover() {
        open(2, 5, 3);
        backend.advance(500);
        backend.tap(displayCentre(*screen->btnReciter));
        backend.advance(300);
        UIPopoverController* popover = screen->popoverView();
        return popover ? dynamic_cast<PickReciterController*>(popover->contentViewController()) : nullptr;
    }
};

TEST_F(TabletReadingTest, TheTranslationPickerOpensInAPopoverAtItsButton) {
    open(2, 5, 3);
    backend.advance(500);
    ASSERT_TRUE(LumenoSDKAppDelegate::IsDeviceIPad());
    EXPECT_EQ(screen->view()->bounds().size.width, 768);
    backend.tap(displayCentre(*screen->btnTranslation));
    backend.advance(300);
    ASSERT_NE(screen->popoverView(), nullptr);
    EXPECT_TRUE(screen->popoverView()->isPopoverVisible());
    EXPECT_EQ(screen->modalViewController(), nullptr);
    auto* picker = dynamic_cast<PickTranslationController*>(screen->popoverView()->contentViewController());
    ASSERT_NE(picker, nullptr);
    // The arrow points at the button from below it, and the list has the popover's size.
    const CGRect button = screen->btnTranslation->convertRectToView(screen->btnTranslation->bounds(), nullptr);
    UIPopoverView* box = screen->popoverView()->popoverView();
    EXPECT_EQ(screen->popoverView()->popoverArrowDirection(), UIPopoverArrowDirectionUp);
    EXPECT_NEAR(box->convertRectToView(box->bounds(), nullptr).origin.y, CGRectGetMaxY(button), 0.5);
    EXPECT_EQ(picker->view()->bounds().size.width, 320);
    EXPECT_EQ(picker->view()->bounds().size.height, 480);

    // Choosing keeps it open; Back closes it.
    picker->didSelectRowAtIndexPath(picker->table.get(), NSIndexPath::indexPathForRow(picker->indexOfTranslation(5), 0));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"), 5);
    EXPECT_TRUE(screen->popoverView()->isPopoverVisible());
    picker->btnBackPressed();
    backend.advance(300);
    EXPECT_FALSE(screen->popoverView()->isPopoverVisible());

    // A tap outside closes it as well, and the same popover shows the next picker.
    UIPopoverController* first = screen->popoverView();
    backend.tap(displayCentre(*screen->btnTranslation));
    backend.advance(300);
    EXPECT_EQ(screen->popoverView(), first);
    EXPECT_TRUE(first->isPopoverVisible());
    backend.tap(CGPointMake(100, 900));
    backend.advance(300);
    EXPECT_FALSE(first->isPopoverVisible());
}

// All eight reciters show in the reciter popover, the last one as well, and a tap on it chooses it.
TEST_F(TabletReadingTest, TheReciterPopoverShowsEveryReciter) {
    PickReciterController* picker = openReciterPopover();
    ASSERT_NE(picker, nullptr);
    UITableView& list = *picker->table;
    ASSERT_EQ(list.numberOfRowsInSection(0), 8);
    const CGRect shown = displayRect(list);
    for (int row = 0; row < 8; ++row) {
        const CGRect r = displayRect(list, list.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        EXPECT_TRUE(CGRectContainsRect(CGRectInset(shown, -0.5, -0.5), r)) << "row " << row;
    }
    // The legend under the list stays inside the popover too.
    const CGRect box = displayRect(*screen->popoverView()->popoverView());
    EXPECT_TRUE(CGRectContainsRect(box, displayRect(*picker->lblLegend1)));
    backend.tap(displayCentre(list, list.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(7, 0))));
    backend.advance(500);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("CurrentReciterv22"), picker->reciterCodes()[7]);
}


// Every reciter's name is drawn whole in the popover, the longest too, in both languages.
TEST_F(TabletReadingTest, TheReciterPopoverShowsEveryNameWhole) {
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        PickReciterController* picker = openReciterPopover();
        ASSERT_NE(picker, nullptr);
        UITableView& list = *picker->table;
        for (int row = 0; row < list.numberOfRowsInSection(0); ++row) {
            UITableViewCell* cell = list.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
            ASSERT_NE(cell, nullptr);
            UILabel& name = *cell->textLabel();
            SCOPED_TRACE(name.text());
            // The ink of the name as shown, against the same name free to take the lines it
            // needs at the same width, alone on the window.
            auto inkIn = [&](UILabel& label) {
                const std::string text = label.text();
                const screen_pixels::Pixels with = screen_pixels::grab(backend, displayRect(label));
                label.setText("");
                const screen_pixels::Pixels without = screen_pixels::grab(backend, displayRect(label));
                label.setText(text);
                return screen_pixels::differing(with, without) * static_cast<double>(with.size());
            };
            auto whole = std::make_shared<UILabel>(CGRectMake(0, 0, name.bounds().size.width, 200));
            whole->setFont(name.font());
            whole->setNumberOfLines(0);
            whole->setLineBreakMode(UILineBreakModeWordWrap);
            whole->setBackgroundColor(UIColor::whiteColor());
            whole->setTextColor(name.textColor());
            whole->setTextAlignment(name.textAlignment());
            whole->setText(name.text());
            const double shown = inkIn(name);
            window->addSubview(whole);
            const double all = inkIn(*whole);
            whole->removeFromSuperview();
            EXPECT_GT(all, 0);
            EXPECT_GE(shown, all * 0.9) << "the name is cut";
        }
        screen->popoverView()->dismissPopoverAnimated(false);
        backend.runUntilIdle();
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// Below a short chapter's last verse the paper shows; on the wide screen, upright and turned,
// it is ruled off where the verse-number column ends (60 points), as on the phone, and
// nowhere else along the line.
TEST_F(TabletReadingTest, ThePaperIsRuledAtTheEdgeOfTheVerseNumberColumn) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        if (landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
        open(108, 1, 3);  // three short verses
        backend.advance(500);
        backend.runUntilIdle();
        UITableView& table = *screen->tblVerses;
        const CGRect last = displayRect(table, table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(3) + 1, 0)));
        const CGRect display = displayRect(*screen->viewSurahDisplay);
        const double y = CGRectGetMaxY(last) + 10;
        ASSERT_LT(y, CGRectGetMaxY(display) - 40) << "paper below the last verse";
        const screen_pixels::Pixels line = screen_pixels::grab(backend, CGRectMake(0, y, display.size.width, 1));
        // A rule is a point plainly darker than the paper a few points to its right.
        std::vector<int> ruled;
        for (size_t x = 0; x + 4 < line.size(); ++x) {
            const auto& p = line[x];
            const auto& q = line[x + 4];
            if (q.r + q.g + q.b - (p.r + p.g + p.b) > 30) ruled.push_back(static_cast<int>(x));
        }
        ASSERT_FALSE(ruled.empty());
        EXPECT_GE(ruled.front(), 52);
        EXPECT_LT(ruled.back(), 60);
    }
}

}  // namespace
