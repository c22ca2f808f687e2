// The reader's place with the default translation: a changed translation lands on the verse
// shown, a scroll keeps the chosen verse while it is in view, and tablet translation rows are
// as tall as their text.

#include "tests/Classes/Reading/ReadingFixture.h"

#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

#include "Classes/Reading/PickTranslationController.h"
#include "platform/foundation/NSUserDefaults.h"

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
