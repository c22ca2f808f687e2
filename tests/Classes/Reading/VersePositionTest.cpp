// The reader's place with the default translation: a changed translation lands on the verse
// shown, a scroll keeps the chosen verse while it is in view, and tablet translation rows are
// as tall as their text.

#include "tests/Classes/Reading/ReadingFixture.h"

#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

#include <cmath>
#include <optional>
#include <vector>

#include "Classes/Reading/PickTranslationController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIResponder.h"

namespace {

NSUserDefaults& savedSettings() { return NSUserDefaults::standardUserDefaults(); }

class VersePositionTest : public ReadingTest {
protected:
    void settle(double ms = 800) {
        backend.advance(ms);
        backend.runUntilIdle();
    }
    // The verse's Arabic row starts at the top of the verse area.
    void expectAtTop(int verse) {
        UITableView& table = *screen->tblVerses;
        const CGRect rect = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(verse), 0));
        EXPECT_NEAR(table.contentOffset().y, rect.origin.y, 1) << "verse " << verse;
        EXPECT_EQ(topVerse(), verse);
    }
    void tapTranslationRow(UITableView& table, int translation, PickTranslationController& picker) {
        screen_touches::tapRow(backend, table, NSIndexPath::indexPathForRow(picker.indexOfTranslation(translation), 0),
                               [this] { settle(300); });
    }
    // The header's translation button, a row of the picker, back: the verses come back in it.
    // (The tablet shows the picker in a popover, closed by a key. Sideways the header keeps the
    // button out of sight, so there it is pressed by its action.)
    void pickTranslation(int translation) {
        if (!screen->IsInLandscape()) backend.tap(screen_touches::displayCentre(*screen->btnTranslation));
        else screen->btnTranslatorPressed();
        settle();
        UIViewController* shown = screen->modalViewController();
        if (!shown && screen->popoverView() && screen->popoverView()->isPopoverVisible())
            shown = screen->popoverView()->contentViewController();
        auto* picker = dynamic_cast<PickTranslationController*>(shown);
        ASSERT_NE(picker, nullptr);
        tapTranslationRow(*picker->table, translation, *picker);
        if (screen->modalViewController()) backend.tap(screen_touches::displayCentre(*picker->btnBack));
        else backend.pressKey(UIResponder::KeyEscape);
        settle(1500);
        ASSERT_EQ(screen->modalViewController(), nullptr);
        ASSERT_EQ(screen->iCurrentTranslation(), translation);
    }
    // The row drawn at the top edge of the verse area: its display rectangle and its verse.
    struct TopRow {
        CGRect rect;
        int verse;
    };
    std::optional<TopRow> rowDrawnAtTop() {
        const CGRect shown = screen_touches::displayRect(*screen->viewSurahDisplay);
        const CGPoint top{CGRectGetMidX(shown), shown.origin.y + 1};
        for (UITableViewCell* cell : screen->tblVerses->visibleCells()) {
            const CGRect rect = screen_touches::displayRect(*cell);
            if (!CGRectContainsPoint(rect, top)) continue;
            if (auto path = screen->tblVerses->indexPathForCell(cell)) return TopRow{rect, screen->rowToVerse(path->row)};
        }
        return std::nullopt;
    }
    // A finger drags the verses by dy and rests before lifting, so nothing flings on.
    void dragVerses(double dy) {
        const CGRect shown = screen_touches::displayRect(*screen->tblVerses);
        const CGPoint from{CGRectGetMidX(shown), dy > 0 ? shown.origin.y + 20 : CGRectGetMaxY(shown) - 50};
        backend.touchDown(4, from);
        for (int i = 1; i <= 10; ++i) {
            backend.advance(30);
            backend.touchMove(4, CGPoint{from.x, from.y + dy * i / 10});
        }
        backend.advance(300);
        backend.touchUp(4, CGPoint{from.x, from.y + dy});
        settle();
    }
};

struct TranslationChange {
    const char* name;
    int from, to;
};

class TranslationChangeTest : public VersePositionTest, public ::testing::WithParamInterface<TranslationChange> {};

TEST_P(TranslationChangeTest, PickedTranslationReopensAtTheVerseShown) {
    const TranslationChange& c = GetParam();
    open(2, 255, c.from);
    expectAtTop(255);
    backend.tap(screen_touches::displayCentre(*screen->btnTranslation));
    settle();
    auto* picker = dynamic_cast<PickTranslationController*>(screen->modalViewController());
    ASSERT_NE(picker, nullptr);
    tapTranslationRow(*picker->table, c.to, *picker);
    backend.tap(screen_touches::displayCentre(*picker->btnBack));
    settle(1500);
    ASSERT_EQ(screen->modalViewController(), nullptr);
    EXPECT_EQ(screen->iCurrentTranslation(), c.to);
    expectAtTop(255);
    EXPECT_EQ(savedSettings().integerForKey("CurrentlyShowingVerse"), 255);
}

INSTANTIATE_TEST_SUITE_P(Translations, TranslationChangeTest,
                         ::testing::Values(TranslationChange{"DefaultToNone", 3, 0}, TranslationChange{"NoneToDefault", 0, 3},
                                           TranslationChange{"DefaultToTransliteration", 3, 10},
                                           TranslationChange{"DefaultToBengali", 3, 22}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a scroll stops, the verse the reader tapped stays current while it is in view;
// otherwise the verse at the top edge becomes current, and the saved place follows.
struct KeptCase {
    const char* name;
    int open, tapped;
    double drag;  // points the finger moves the verses (negative: up, towards later verses)
    bool kept;
};

class KeptSelectionTest : public VersePositionTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptSelectionTest, ScrollEndKeepsTheTappedVerseWhileInView) {
    const KeptCase& c = GetParam();
    open(2, c.open, 3);
    ASSERT_NE(arabicRow(c.tapped), nullptr);
    backend.tap(pointInRow(c.tapped));
    settle();
    ASSERT_EQ(screen->iCurrentVerse(), c.tapped);
    dragVerses(c.drag);
    const int expected = c.kept ? c.tapped : topVerse();
    ASSERT_NE(screen->tblVerses->contentOffset().y, 0);
    EXPECT_EQ(screen->iCurrentVerse(), expected);
    EXPECT_EQ(screen->selectedVerse(), expected);
    EXPECT_EQ(savedSettings().integerForKey("CurrentlyShowingVerse"), expected);
    EXPECT_EQ(savedSettings().stringForKey("LastVerse"), std::to_string(expected));
    if (!c.kept) {
        EXPECT_NE(expected, c.tapped);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptSelectionTest,
    ::testing::Values(KeptCase{"StillWhollyInView", 1, 3, -40, true},
                      KeptCase{"ArabicRowAcrossTheTopEdge", 1, 3, -350, true},
                      KeptCase{"ScrolledPastTheTop", 1, 2, -350, false},
                      KeptCase{"ScrolledPastTheBottom", 4, 5, 350, false},
                      KeptCase{"BelowTheTopVerseAndInView", 4, 5, 60, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever road brought the verses where they are, the translation picker comes back to the
// place the reader left: the verse drawn at the top, the Arabic of its first row drawn alike.
struct PlaceRoad {
    const char* name;
    int surah;
    std::vector<int> keys;  // pressed after the wheel
    int notches;            // wheel notches down (40 points each) before the keys
    bool tablet = false, landscape = false;
};

class PlaceRoadTest : public VersePositionTest, public ::testing::WithParamInterface<PlaceRoad> {};

TEST_P(PlaceRoadTest, TheTranslationPickerComesBackToThePlaceLeft) {
    const PlaceRoad& road = GetParam();
    if (road.tablet) useTablet();
    open(road.surah, 1, 3);
    if (road.landscape) {
        backend.rotate(UIDeviceOrientationLandscapeLeft);
        settle();
        ASSERT_TRUE(screen->IsInLandscape());
    }
    const CGRect shown = screen_touches::displayRect(*screen->viewSurahDisplay);
    for (int i = 0; i < road.notches; ++i) {
        backend.wheel(CGPoint{CGRectGetMidX(shown), CGRectGetMidY(shown)}, CGPoint{0, 40});
        settle(100);
    }
    for (int key : road.keys) {
        backend.pressKey(key);
        settle();
    }
    std::optional<TopRow> top = rowDrawnAtTop();
    ASSERT_TRUE(top);
    const int left = top->verse;
    // Where the top row starts at the edge, its first 40 points are compared (the floating
    // number column left out).
    const bool aligned = std::fabs(top->rect.origin.y - shown.origin.y) < 1;
    const CGRect arabic = CGRectMake(shown.origin.x + 70, shown.origin.y, shown.size.width - 80, 40);
    backend.frame();
    const screen_pixels::Pixels before = screen_pixels::grab(backend, arabic);
    ASSERT_NO_FATAL_FAILURE(pickTranslation(22));
    top = rowDrawnAtTop();
    ASSERT_TRUE(top);
    // Left at the chapter's end, the end is the place: the new layout may put another verse on top.
    const bool atEnd = !road.keys.empty() && road.keys.back() == UIResponder::KeyEnd;
    if (atEnd) {
        UITableView& table = *screen->tblVerses;
        EXPECT_NEAR(table.contentOffset().y, table.maximumContentOffset().y, 1) << "not at the chapter's end";
    } else {
        EXPECT_EQ(top->verse, left);
        if (left >= 1) {  // (0: the invocation row)
            EXPECT_EQ(savedSettings().stringForKey("LastVerse"), std::to_string(left));
        }
    }
    if (aligned && !atEnd) {
        backend.frame();
        const screen_pixels::Pixels after = screen_pixels::grab(backend, arabic);
        int differ = 0;
        for (size_t i = 0; i < before.size() && i < after.size(); ++i)
            differ += screen_pixels::distance(before[i], after[i]) > 60;
        EXPECT_LT(differ, 20) << "the Arabic at the top is not the one left";
    }
    if (road.landscape) {
        backend.rotate(UIDeviceOrientationPortrait);
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PlaceRoadTest,
    ::testing::Values(PlaceRoad{"WheelThenHome", 1, {UIResponder::KeyHome}, 8},
                      PlaceRoad{"Wheel", 2, {}, 12},
                      PlaceRoad{"WheelThenHomeLongChapter", 2, {UIResponder::KeyHome}, 40},
                      PlaceRoad{"PageDownTwice", 2, {UIResponder::KeyPageDown, UIResponder::KeyPageDown}, 0},
                      PlaceRoad{"EndThenPageUp", 3, {UIResponder::KeyEnd, UIResponder::KeyPageUp}, 0},
                      PlaceRoad{"End", 1, {UIResponder::KeyEnd}, 0},
                      PlaceRoad{"WheelThenEnd", 2, {UIResponder::KeyEnd}, 3},
                      PlaceRoad{"TabletWheelThenHome", 2, {UIResponder::KeyHome}, 30, true},
                      PlaceRoad{"PhoneLandscapeWheelThenHome", 1, {UIResponder::KeyHome}, 8, false, true},
                      PlaceRoad{"TabletLandscapeWheelThenHome", 2, {UIResponder::KeyHome}, 6, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// On a tablet a translation row is as tall as its text with the row's small margin, in
// both orientations: the text is measured at the label's own width.
TEST_F(VersePositionTest, TabletTranslationRowsFitTheirText) {
    useTablet();
    for (bool landscape : {false, true}) {
        if (landscape) {
            backend.rotate(UIDeviceOrientationLandscapeLeft);
            settle();
        } else {
            open(2, 255, 3);
        }
        SurahVerseView* text = translationRow(255);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(screen->IsInLandscape(), landscape);
        const CGRect row = screen_touches::displayRect(*text);
        ASSERT_GT(row.size.width, 700);
        // The text's drawn extent: pixels far from the row's paper.
        const screen_pixels::Pixels pixels = screen_pixels::grab(backend, row);
        const HeadlessBackend::Pixel paper = pixels[static_cast<size_t>(row.size.width) * 2 + 2];
        int first = -1, last = -1;
        const int width = static_cast<int>(row.size.width), height = static_cast<int>(row.size.height);
        for (int y = 0; y < height; ++y)
            for (int x = 60; x < width; ++x)
                if (screen_pixels::distance(pixels[static_cast<size_t>(y * width + x)], paper) > 200) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        ASSERT_GE(first, 0) << "no text drawn";
        EXPECT_LE(first, 14) << (landscape ? "landscape" : "portrait") << ", row height " << height;
        EXPECT_LE(height - 1 - last, 14) << (landscape ? "landscape" : "portrait") << ", row height " << height;
    }
    backend.rotate(UIDeviceOrientationPortrait);
    settle();
}

}  // namespace
