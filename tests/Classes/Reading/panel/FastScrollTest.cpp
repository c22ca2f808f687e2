// Fast scrolling: the strip maps the finger's height to a verse and jumps on release.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include "Classes/Reading/FastScrollView.h"

namespace {

// Drives the fast-scroll strip through the headless backend; each helper lets timers and queued
// work run before the next step, so the screen's state can be read straight after it.
class FastScrollTest : public PanelTest {
protected:
    // Converts a point in the strip's own coordinates to window coordinates (nullptr target),
    // which is what the backend's touches take; x defaults to 30, inside the strip.
    CGPoint stripPoint(double y, double x = 30) { return screen->viewFastScroll->convertPointToView(CGPoint{x, y}, nullptr); }
    double displayHeight() { return screen->viewSurahDisplay->frame().size.height; }
    // The fake clock advances first and pending work is drained after it, so timed fades and
    // delayed callbacks fire before any assertion reads the screen.
    void settle(double ms = 400) {
        backend.advance(ms);
        backend.runUntilIdle();
    }
    // The finger always lands at the strip's middle, so the outcome depends only on where it moves
    // and lifts; holdMs is split evenly around the move, so 300 gives 150 ms before it and 150 ms
    // after. The closing 800 ms let the jump and the fade finish.
    void drag(double y, double holdMs = 300, double releaseX = 30) {
        backend.touchDown(3, stripPoint(displayHeight() / 2));
        settle(holdMs / 2);
        backend.touchMove(3, stripPoint(y));
        settle(holdMs / 2);
        backend.touchUp(3, stripPoint(y, releaseX));
        settle(800);
    }
};

// The strip keeps 10 points at each end and splits the rest into one band per verse. With a
// 440-point display, band is 140 and verse 2's centre sits at 10 + 140 × 1.5 = 220; the margin
// points 5 and h − 5 clamp to the first and last verse.
TEST_F(FastScrollTest, FingerHeightPicksTheVerseByEqualBands) {
    open(108, 1, 0);  // three verses
    ASSERT_NE(screen->viewFastScroll, nullptr);
    const double h = displayHeight(), band = (h - 20) / 3;
    const std::pair<double, int> cases[] = {{5, 1}, {10 + band * 0.5, 1}, {10 + band * 1.5, 2}, {10 + band * 2.5, 3},
                                            {h - 5, 3}};
    for (const auto& [y, verse] : cases) {
        screen->updateFastScrollPreview(CGPoint{30, y});
        EXPECT_EQ(screen->iVerseToJumpTo(), verse) << y;
    }
    EXPECT_TRUE(screen->isShowingFastScrollView());
    // The label keeps the last preview, the h − 5 case, hence 3.
    EXPECT_EQ(screen->lblFastScrollVerse->text(), "3");
    EXPECT_EQ(screen->lblGotoVerse->text(), "Goto Verse");
    screen->cancelFastScrollPreview();
    EXPECT_FALSE(screen->isShowingFastScrollView());
}

// Aiming at the middle of band 200 (10 + band × 199.5) keeps the finger clear of band edges,
// whatever the chapter's verse count makes the band height.
TEST_F(FastScrollTest, DragJumpsToTheVerseUnderTheFinger) {
    open(2, 1, 0);
    const int count = ChapterInfo::getVersesFromNumber(2);
    const double band = (displayHeight() - 20) / count;
    const int target = 200;
    drag(10 + band * (target - 0.5));
    EXPECT_EQ(screen->iVerseToJumpTo(), target);
    EXPECT_EQ(screen->iCurrentVerse(), target);
    EXPECT_EQ(topVerse(), target);
    EXPECT_FALSE(screen->isShowingFastScrollView());
    // Hiding the preview is not enough: the bezel must also be detached once its fade ends, which
    // the 800 ms settle in drag leaves time for.
    EXPECT_EQ(screen->viewFastScrollBezel->superview(), nullptr);  // removed after the fade
}

// Both drags aim at verse 100 yet leave verse 1 current: the first lasts only 100 ms from down to
// up, the second lifts 70 points across, outside the strip.
TEST_F(FastScrollTest, QuickOrOutOfBandReleaseCancelsWithoutJumping) {
    open(2, 1, 0);
    const double band = (displayHeight() - 20) / ChapterInfo::getVersesFromNumber(2);
    drag(10 + band * 99.5, 100);  // within 0.18 s
    EXPECT_EQ(screen->iCurrentVerse(), 1);
    drag(10 + band * 99.5, 300, 70);  // released beside the strip
    EXPECT_EQ(screen->iCurrentVerse(), 1);
    EXPECT_FALSE(screen->isShowingFastScrollView());
}

TEST_F(FastScrollTest, TapMovesToTheNextVerseWhileTheCurrentOneIsInView) {
    open(2, 1, 0);
    // Verse 1 is current and in view, so the tap moves to verse 2 rather than jumping by band.
    backend.tap(stripPoint(displayHeight() / 2), 600);  // however long, no movement is a tap
    settle(800);
    EXPECT_EQ(screen->iCurrentVerse(), 2);
}


// Where a finger lands on a verse's Arabic row, and what a touch there does.
enum class Spot { RightEnd, Middle, NumberColumn };
enum class Gesture { Tap, LongPress, Drag };
enum class Effect { SelectsTouchedVerse, SelectsNextVerse, OpensOptions, ScrollsTheTable, JumpsByFastScroll };

struct TouchCase {
    Spot spot;
    Gesture gesture;
    Effect effect;
};

// Indexes the name arrays by each enum's value, so the arrays must follow the declaration order of
// Spot and Gesture.
std::string touchCaseName(const ::testing::TestParamInfo<TouchCase>& info) {
    static const char* const spots[] = {"RightEnd", "Middle", "NumberColumn"};
    static const char* const gestures[] = {"Tap", "LongPress", "Drag"};
    return std::string(spots[static_cast<int>(info.param.spot)]) + gestures[static_cast<int>(info.param.gesture)];
}

class RowTouchTest : public FastScrollTest, public ::testing::WithParamInterface<TouchCase> {};

// Verse 3 is touched while verse 1 is current, so selecting the touched verse and the number
// column's step to the next verse (2) give different results.
TEST_P(RowTouchTest, TouchOnAnArabicRowReachesWhatIsDrawnThere) {
    const TouchCase& c = GetParam();
    open(2, 1, 3);  // the default translation; verse 1 current
    const int touched = 3;
    ASSERT_NE(arabicRow(touched), nullptr);
    const CGRect row = screen->tblVerses->convertRectToView(
        screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(touched), 0)), nullptr);
    // 15 points in from the right end, the row's middle, or 30 points in from the left edge, where
    // the number column lies.
    const double x = c.spot == Spot::RightEnd ? CGRectGetMaxX(row) - 15
                     : c.spot == Spot::Middle ? CGRectGetMidX(row)
                                              : row.origin.x + 30;
    const CGPoint p{x, CGRectGetMidY(row)};
    // The touch must fall inside the verse area as drawn, or the row would never receive it.
    ASSERT_LT(p.y, CGRectGetMaxY(screen->viewSurahDisplay->convertRectToView(screen->viewSurahDisplay->bounds(), nullptr)));
    const double offsetBefore = screen->tblVerses->contentOffset().y;
    const double band = (displayHeight() - 20) / ChapterInfo::getVersesFromNumber(2);
    const int dragTarget = 50;  // a finger's height above the touched row: a drag up
    switch (c.gesture) {
    case Gesture::Tap: backend.tap(p); break;
    case Gesture::LongPress: backend.longPress(p, 0.8); break;
    case Gesture::Drag: {
        // The target is the middle of band 50, given in the verse area's coordinates and converted
        // to the window; x stays at the touch's column, so only the height changes.
        const CGPoint to = screen->viewSurahDisplay->convertPointToView(
            CGPoint{x - row.origin.x, 10 + band * (dragTarget - 0.5)}, nullptr);
        backend.drag(p, CGPoint{x, to.y}, 400, 12);
        break;
    }
    }
    settle(800);
    switch (c.effect) {
    // Selection cases also require no options request (dialRequests 0), so a long press cannot
    // pass for a tap.
    case Effect::SelectsTouchedVerse:
        EXPECT_EQ(screen->selectedVerse(), touched);
        EXPECT_EQ(screen->dialRequests, 0);
        break;
    case Effect::SelectsNextVerse:
        EXPECT_EQ(screen->selectedVerse(), 2);
        EXPECT_EQ(screen->dialRequests, 0);
        break;
    case Effect::OpensOptions:
        EXPECT_EQ(screen->dialRequests, 1);
        EXPECT_EQ(screen->lastDialVerse, touched);
        break;
    // A drag from the right end or the middle moves the table itself, opens no fast-scroll preview
    // and leaves verse 1 selected.
    case Effect::ScrollsTheTable:
        EXPECT_NE(screen->tblVerses->contentOffset().y, offsetBefore);
        EXPECT_FALSE(screen->isShowingFastScrollView());
        EXPECT_EQ(screen->selectedVerse(), 1);
        break;
    // A drag from the number column works like one on the strip and jumps to verse 50.
    case Effect::JumpsByFastScroll:
        EXPECT_EQ(screen->selectedVerse(), dragTarget);
        EXPECT_EQ(topVerse(), dragTarget);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spots, RowTouchTest,
    ::testing::Values(TouchCase{Spot::RightEnd, Gesture::Tap, Effect::SelectsTouchedVerse},
                      TouchCase{Spot::RightEnd, Gesture::LongPress, Effect::OpensOptions},
                      TouchCase{Spot::RightEnd, Gesture::Drag, Effect::ScrollsTheTable},
                      TouchCase{Spot::Middle, Gesture::Tap, Effect::SelectsTouchedVerse},
                      TouchCase{Spot::Middle, Gesture::LongPress, Effect::OpensOptions},
                      TouchCase{Spot::Middle, Gesture::Drag, Effect::ScrollsTheTable},
                      TouchCase{Spot::NumberColumn, Gesture::Tap, Effect::SelectsNextVerse},
                      TouchCase{Spot::NumberColumn, Gesture::LongPress, Effect::SelectsNextVerse},
                      TouchCase{Spot::NumberColumn, Gesture::Drag, Effect::JumpsByFastScroll}),
    touchCaseName);

// A fast-scroll jump ends with the chosen verse's row at the top, with the default translation
// too, whose rows are only estimated until shown.
struct JumpCase {
    // name becomes the test's suffix through the lambda in the instantiation; translation defaults
    // to 3, and 0 shows none.
    const char* name;
    int from, to;
    int translation = 3;
};

class FastScrollJumpTest : public FastScrollTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(FastScrollJumpTest, DragLandsOnTheChosenVerse) {
    const JumpCase& c = GetParam();
    open(2, c.from, c.translation);
    ASSERT_EQ(topVerse(), c.from);
    const int count = ChapterInfo::getVersesFromNumber(2);
    drag(10 + (displayHeight() - 20) / count * (c.to - 0.5));
    ASSERT_EQ(screen->iVerseToJumpTo(), c.to);
    UITableView& table = *screen->tblVerses;
    const CGRect rect = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(c.to), 0));
    // A row near the chapter's end cannot reach the top, so the expected offset is capped at the
    // table's maximum; for verse 286 it is maximumContentOffset, yet topVerse must still report
    // that verse.
    EXPECT_NEAR(table.contentOffset().y, std::min(rect.origin.y, table.maximumContentOffset().y), 1);
    EXPECT_EQ(screen->selectedVerse(), c.to);
    ASSERT_NE(arabicRow(c.to), nullptr);
    EXPECT_TRUE(arabicRow(c.to)->isSelected());
    EXPECT_EQ(topVerse(), c.to);
}

// To135FromBelow opens at verse 250 and jumps upward; every other case opens at verse 1 and jumps
// downward.
INSTANTIATE_TEST_SUITE_P(Targets, FastScrollJumpTest,
                         ::testing::Values(JumpCase{"To135FromBelow", 250, 135}, JumpCase{"To179", 1, 179},
                                           JumpCase{"To250", 1, 250}, JumpCase{"ToTheLastVerse", 1, 286},
                                           JumpCase{"To179WithoutTranslation", 1, 179, 0},
                                           JumpCase{"To179Transliterated", 1, 179, 10},
                                           JumpCase{"To179InBengali", 1, 179, 22}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
