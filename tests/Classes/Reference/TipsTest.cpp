// The tips from the More menu: nine pages, the automatic move to the second page after 4 s
// unless the user swipes first, and closing.

#include "tests/Classes/Settings/SettingsFixture.h"

#include "Classes/Reference/TipsViewController.h"
#include "platform/ui/UIApplication.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Adds a way to open the tips from the More menu, noting beforehand whether the status bar was
// hidden so a closing test can check it is restored.
class TipsTest : public SettingsTest {
protected:
    TipsViewController* openTips() {
        launch();
        statusBarHiddenBefore = UIApplication::sharedApplication().isStatusBarHidden();
        // Menu row 5 presents the tips modally over the tab controller. The cast gives null if
        // anything else is shown.
        openMenuRow(5);
        return dynamic_cast<TipsViewController*>(tabs->modalViewController());
    }
    bool statusBarHiddenBefore = false;
};

TEST_F(TipsTest, NinePagesMoveOnToTheSecondAfterFourSeconds) {
    TipsViewController* tips = openTips();
    ASSERT_NE(tips, nullptr);
    // 2880 is nine pages of 320 points each.
    EXPECT_EQ(tips->viewScroll->contentSize().width, 2880);
    EXPECT_EQ(tips->pgtClt->numberOfPages(), 9);
    EXPECT_EQ(tips->btnBack->titleForState(UIControlStateNormal), "Close Tips");
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    // The pages in scroll order: the welcome page, then tips 6, 7, 1 ... 5 and 8.
    EXPECT_EQ(tips->viewWelcome->frame().origin.x, 0);
    // 320 is the second page and 960 the fourth. Page 8, at 2560, is the ninth and last.
    EXPECT_EQ(tips->viewPage6->frame().origin.x, 320);
    EXPECT_EQ(tips->viewPage1->frame().origin.x, 960);
    EXPECT_EQ(tips->viewPage8->frame().origin.x, 2560);
    EXPECT_FALSE(tips->lblPage6->text().empty());
    // The text must not be the bare key, which shows it was looked up in the string table.
    EXPECT_NE(tips->lblPage6->text(), "TIP6") << "the tip's text comes from the string table";

    EXPECT_EQ(tips->pgtClt->currentPage(), 0);
    // Moves 500 ms past the 4 s mark. runUntilIdle then runs whatever work came due.
    backend.advance(4500);
    backend.runUntilIdle();
    EXPECT_EQ(tips->pgtClt->currentPage(), 1);
    EXPECT_EQ(tips->currentPageInd(), 1);
    EXPECT_EQ(tips->viewScroll->contentOffset().x, 320);
}

TEST_F(TipsTest, ASwipeBeforeFourSecondsKeepsThePageChosen) {
    TipsViewController* tips = openTips();
    ASSERT_NE(tips, nullptr);
    backend.advance(1000);
    // An offset of 640 divided by 320 gives page 2, chosen at 1 s.
    tips->viewScroll->setContentOffset(CGPointMake(640, 0));
    EXPECT_EQ(tips->pgtClt->currentPage(), 2);
    // This reaches 6 s in all, past the automatic move, yet page 2 stays.
    backend.advance(5000);
    backend.runUntilIdle();
    EXPECT_EQ(tips->pgtClt->currentPage(), 2);
    EXPECT_EQ(tips->viewScroll->contentOffset().x, 640);
}

// A swipe across the whole screen, slow or quick, turns one page, both ways.
TEST_F(TipsTest, OneSwipeTurnsOnePage) {
    TipsViewController* tips = openTips();
    ASSERT_NE(tips, nullptr);
    const CGRect all = screen_touches::displayRect(*tips->view());
    // Both points lie 4 points inside the screen edges, at mid-height.
    const CGPoint right = CGPointMake(CGRectGetMaxX(all) - 4, CGRectGetMidY(all)),
                  left = CGPointMake(all.origin.x + 4, CGRectGetMidY(all));
    int expected = 0;
    // Each step is made once quickly (150 ms) and once slowly (1500 ms): six drags in all, and the
    // expected page runs 1, 2, 3, 4, 3, 2.
    for (int step : {1, 1, -1})
        for (double ms : {150.0, 1500.0}) {
            if (step > 0) backend.drag(right, left, ms);
            else backend.drag(left, right, ms);
            backend.advance(100);
            // Waits out any deceleration in 100 ms steps, for at most 10 s.
            for (int i = 0; i < 100 && tips->viewScroll->isDecelerating(); ++i) backend.advance(100);
            backend.runUntilIdle();
            expected += step;
            EXPECT_EQ(tips->viewScroll->contentOffset().x, expected * 320) << ms << " ms";
            EXPECT_EQ(tips->pgtClt->currentPage(), expected);
        }
}

TEST_F(TipsTest, ClosingWithinFourSecondsLeavesNothingBehind) {
    // A weak pointer shows whether anything still holds the controller after it closes.
    std::weak_ptr<UIViewController> shown;
    {
        TipsViewController* tips = openTips();
        ASSERT_NE(tips, nullptr);
        shown = tips->shared_from_this();
        backend.advance(1000);
        // Closes at 1 s, before the automatic move would fire.
        tapView(*tips->btnBack);
    }
    settle();
    EXPECT_EQ(tabs->modalViewController(), nullptr);
    EXPECT_EQ(UIApplication::sharedApplication().isStatusBarHidden(), statusBarHiddenBefore);
    // The delayed advance went with the screen: advancing past it runs nothing of it.
    backend.advance(5000);
    backend.runUntilIdle();
    // An expired pointer means nothing, the pending delayed move included, still holds the screen.
    EXPECT_TRUE(shown.expired());
}

}  // namespace
