// The recitation controls as the reader reaches them: synthetic touches at the centres of the
// repeat bubbles, the landscape header's buttons and the landscape bar, and pixels of headless
// renders of the header and the Tajweed legend as the device turns while a chapter plays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Audio/AyaRepeatController.h"
#include "Classes/Audio/PickReciterController.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/Core/Language.h"
#include "Classes/GlyphEngine/ArabicFont.h"
#include "Classes/Reading/PickTranslationController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIScreen.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using screen_pixels::differing;
using screen_pixels::distance;
using screen_pixels::Pixels;
using screen_touches::displayCentre;
using screen_touches::displayRect;

// Each test runs once with the phone idiom and once with the tablet idiom. SetUp switches to the
// tablet for the pad parameter and turns on the Tajweed bar with all five rule settings, so the
// legend can draw five colours.
class PlayControlsOnScreen : public PlaybackTest, public ::testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        if (tablet()) useTablet();
        for (const char* key : {"ShowTajweedBar", "TajweedQalqala", "TajweedIqlab", "TajweedIdgham", "TajweedIkhfa", "TajweedGhunna"})
            NSUserDefaults::standardUserDefaults().setBool(true, key);
    }
    bool tablet() const { return GetParam() == UIUserInterfaceIdiomPad; }

    // The loop runs before the rotation so earlier actions settle, and again after it so the
    // layout for the new orientation is in place before anything is measured.
    void turn(UIDeviceOrientation o) {
        run(500);
        backend.rotate(o);
        run(700);
    }
    // A finger down and up at the view's centre on the display.
    void touch(const UIView& view) {
        // The tap goes through the backend as a display touch, so it reaches whatever view lies on
        // top at that point. The loop then runs so the action and its animations complete.
        backend.tap(displayCentre(view));
        run(450);
    }
    // The view a finger at a display point would reach.
    UIView* reached(CGPoint displayPoint) {
        // The display point is converted to a screen point before hit-testing the window, so the
        // answer matches what a finger would reach, covering views included.
        return window->hitTest(Compositor::screenPointFromDisplayPoint(displayPoint), nullptr);
    }
    bool reachable(const UIView& target) {
        // Reachable only when the hit view is the target or inside it. A view drawn over the
        // target's centre makes this false.
        UIView* hit = reached(displayCentre(target));
        return hit && hit->isDescendantOfView(&target);
    }
    // The picker shown now: in the tablet's popover, or as the phone's sheet over the screen.
    template <class Picker>
    Picker* shownPicker(const std::shared_ptr<Picker>& sheet) {
        // On the tablet the picker is the visible popover's content. A hidden popover, or content
        // of another type, yields null through the dynamic_cast.
        if (tablet()) {
            UIPopoverController* popover = screen->popoverView();
            return popover && popover->isPopoverVisible() ? dynamic_cast<Picker*>(popover->contentViewController()) : nullptr;
        }
        // On the phone, a sheet that is absent or whose view was never loaded counts as not shown.
        if (!sheet || !sheet->isViewLoaded()) return nullptr;
        // The sheet covers the screen: a finger in the middle lands on it.
        UIView* hit = reached(displayCentre(*screen->view()));
        return hit && hit->isDescendantOfView(sheet->view()) ? sheet.get() : nullptr;
    }
    // Header controls that must not overlap on the display.
    void expectApart(const std::vector<const UIView*>& views) {
        // Every pair is compared once. Each rectangle is inset by half a point, so two controls
        // that merely share an edge do not count as overlapping.
        for (size_t i = 0; i < views.size(); ++i)
            for (size_t j = i + 1; j < views.size(); ++j) {
                const CGRect a = displayRect(*views[i]), b = displayRect(*views[j]);
                EXPECT_FALSE(CGRectIntersectsRect(CGRectInset(a, 0.5, 0.5), CGRectInset(b, 0.5, 0.5)))
                    << "controls " << i << " and " << j << " overlap";
                EXPECT_GT(a.size.width, 0);
            }
    }
    Pixels grab(CGRect r) { return screen_pixels::grab(backend, r); }
    // How many of the five rules' colours are drawn among the pixels (the legend's titles).
    static int ruleColoursDrawn(const Pixels& p) {
        // A colour counts as drawn when at least 3 opaque pixels lie within distance 45 of it, so
        // the result runs from 0 to 5. For example, if only the Qalqala and Ghunna titles are
        // drawn, the result is 2.
        int found = 0;
        for (const TajweedColor c : {kColorQalqala, kColorQalb, kColorIdghaam, kColorIkhfa, kColorGhunna}) {
            const RGB8 rgb = ArabicFont::colorOf(c);
            const HeadlessBackend::Pixel want{rgb.r, rgb.g, rgb.b, 255};
            int n = 0;
            for (const auto& px : p) n += distance(px, want) <= 45 ? 1 : 0;
            found += n >= 3 ? 1 : 0;
        }
        return found;
    }
    // The legend's place: the foot of the verses, above the bottom audio bar when it shows.
    CGRect legendPlace(double barHeight) {
        // This is a strip 30 high whose foot sits barHeight above the screen's bottom, starting 50
        // in from the left. With barHeight 49 it spans from maxY−79 to maxY−49. The tests pass 49
        // in portrait while a chapter plays and 0 in landscape.
        const CGRect all = displayRect(*screen->view());
        return CGRectMake(all.origin.x + 50, CGRectGetMaxY(all) - barHeight - 30, all.size.width - 50, 30);
    }
};

TEST_P(PlayControlsOnScreen, BubblesOpenTheirPickersInBothOrientations) {
    installPerVerse(112, 2);
    NSUserDefaults::standardUserDefaults().setInteger(5, "AyahRepeatCounter");  // verse 1 plays on and on
    openAndPlay(112, 1);
    run(400);
    // The landscape pass reuses the playback started for portrait, so the state that the portrait
    // pass changes is reset at the end of each pass.
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        if (landscape) turn(UIDeviceOrientationLandscapeLeft);
        ASSERT_TRUE(screen->IsInPlayMode());
        EXPECT_EQ(screen->btnSurahRepeatBubble->titleForState(UIControlStateNormal), "Stop at end of surah");
        // With the repeat counter at 5, the verse count label shows the infinity sign.
        EXPECT_EQ(screen->lblAyahRepeatCount->text(), "\u221E");
        ASSERT_TRUE(reachable(*screen->btnSurahRepeatBubble));
        ASSERT_TRUE(reachable(*screen->btnAyahRepeatBubble));
        expectApart({screen->btnSurahRepeatBubble.get(), screen->btnAyahRepeatBubble.get(), screen->btnPlay.get()});
        // The orientation's own bar pauses and resumes.
        UIButton& pause = landscape ? *screen->btnLandscapeAudioPause : *screen->btnBottomAudioPause;
        touch(pause);
        EXPECT_TRUE(screen->isPaused());
        touch(pause);
        EXPECT_FALSE(screen->isPaused());

        touch(*screen->btnSurahRepeatBubble);
        PlayNextAyasController* next = shownPicker(screen->optionsview());
        ASSERT_NE(next, nullptr);
        // Choosing a group on the sheet shows in the bubble once the sheet closes.
        if (tablet()) {
            // On the tablet the row is chosen through the selection handler. On the phone the row
            // is scrolled to the middle and tapped at its centre on the display. Row 2 of section
            // 1 stores 2 as PlayVerseRange.
            next->didSelectRowAtIndexPath(next->table.get(), NSIndexPath::indexPathForRow(2, 1));
        } else {
            next->table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(2, 1), UITableViewScrollPositionMiddle, false);
            run(100);
            backend.tap(displayCentre(*next->table, next->table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 1))));
            run(100);
        }
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("PlayVerseRange"), 2);
        touch(*next->btnBack);
        EXPECT_EQ(shownPicker(screen->optionsview()), nullptr);
        EXPECT_FALSE(screen->isShowingPlayOptions());
        // rfind at position 0 checks that the title starts with the phrase for a verse group.
        EXPECT_EQ(screen->btnSurahRepeatBubble->titleForState(UIControlStateNormal).rfind("Play the next", 0), 0u);
        EXPECT_TRUE(reachable(*screen->btnSurahRepeatBubble)) << "the bar is back after the sheet";

        touch(*screen->btnAyahRepeatBubble);
        AyaRepeatController* repeat = shownPicker(screen->ayahOptionsView());
        ASSERT_NE(repeat, nullptr);
        touch(*repeat->btnBack);
        EXPECT_EQ(shownPicker(screen->ayahOptionsView()), nullptr);
        EXPECT_TRUE(reachable(*screen->btnAyahRepeatBubble));
        // Clearing the range and posting its notification lets the landscape pass start from the
        // same bubble title as the portrait one.
        NSUserDefaults::standardUserDefaults().setInteger(0, "PlayVerseRange");
        NSNotificationCenter::defaultCenter().postNotificationName("PlayVerseRangeDidChange");
    }
}

TEST_P(PlayControlsOnScreen, LandscapeHeaderPlaysPausesSkipsAndTurnsChapters) {
    installPerVerse(112, 2);
    open(112, 1, 3);
    turn(UIDeviceOrientationLandscapeLeft);
    ASSERT_TRUE(screen->IsInLandscape());
    // These are the landscape header's controls before playback, when the audio bar is not yet
    // shown.
    expectApart({screen->btnBackToIndex.get(), screen->btnLeftOrnament.get(), screen->imgSurahName.get(),
                 screen->btnRightOrnament.get(), screen->viewTopLSButtons.get(), screen->btnPlay.get()});
    for (const UIView* v : {screen->btnBackToIndex.get(), screen->btnSurahNameOptionsBar.get(), screen->btnLSPrevSurah.get(),
                            screen->btnLSNextSurah.get(), screen->btnPlay.get()})
        EXPECT_TRUE(reachable(*v));

    // The next and previous chapter buttons move the open chapter from 112 to 113 and back.
    touch(*screen->btnLSNextSurah);
    EXPECT_EQ(screen->iCurrentSurah(), 113);
    touch(*screen->btnLSPrevSurah);
    EXPECT_EQ(screen->iCurrentSurah(), 112);
    // In landscape no bottom bar is drawn, so the legend is looked for right at the screen's foot.
    EXPECT_EQ(ruleColoursDrawn(grab(legendPlace(0))), 5) << "the legend at the foot of the screen";

    screen->highlightVerse(1, true, false, true);
    touch(*screen->btnPlay);
    ASSERT_TRUE(screen->IsInPlayMode());
    expectApart({screen->btnSurahRepeatBubble.get(), screen->btnAyahRepeatBubble.get(), screen->viewLandscapeAudioBar.get(),
                 screen->btnPlay.get()});
    // The landscape bar's right edge must meet the play button's left edge, and their tops must
    // line up, each within one point.
    const CGRect bar = displayRect(*screen->viewLandscapeAudioBar), play = displayRect(*screen->btnPlay);
    EXPECT_NEAR(CGRectGetMaxX(bar), play.origin.x, 1) << "the bar sits just left of the play button";
    EXPECT_NEAR(bar.origin.y, play.origin.y, 1);

    touch(*screen->btnLandscapeAudioPause);
    EXPECT_TRUE(screen->isPaused());
    EXPECT_FALSE(screen->CurrentAudioPlayer()->isPlaying());
    touch(*screen->btnLandscapeAudioPause);
    EXPECT_FALSE(screen->isPaused());
    touch(*screen->btnLandscapeAudioFF);
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 2);
    touch(*screen->btnLandscapeAudioRR);  // within the verse's first second: the verse before
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 1);

    touch(*screen->btnPlay);
    EXPECT_FALSE(screen->IsInPlayMode());
    EXPECT_TRUE(reachable(*screen->btnBackToIndex)) << "the bar's titles come back after a stop";
    EXPECT_TRUE(reachable(*screen->btnLSNextSurah));
    // After a stop the landscape audio bar is taken out of the view hierarchy, not merely hidden.
    EXPECT_FALSE(screen->viewLandscapeAudioBar->superview());
}

TEST_P(PlayControlsOnScreen, ChapterNameReachesReciterAndTranslationInLandscape) {
    installPerVerse(112, 2);
    open(112, 1, 3);
    turn(UIDeviceOrientationLandscapeLeft);
    const struct {
        int button;
        std::string startsWith;
    } options[] = {{0, "Reciter: "}, {1, "Translation: En: Saheeh"}};
    for (const auto& option : options) {
        SCOPED_TRACE(option.startsWith);
        touch(*screen->btnSurahNameOptionsBar);
        UIActionSheet* sheet = screen->landscapeOptionsSheet();
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_EQ(sheet->buttonTitleAtIndex(option.button).rfind(option.startsWith, 0), 0u)
            << sheet->buttonTitleAtIndex(option.button);
        touch(*sheet->buttonAtIndex(option.button));
        // The tablet shows the chosen picker in a visible popover. Otherwise it is looked up as
        // the screen's modal controller.
        UIViewController* shown = tablet() && screen->popoverView() && screen->popoverView()->isPopoverVisible()
                                      ? screen->popoverView()->contentViewController()
                                      : screen->modalViewController();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(option.button == 0 ? dynamic_cast<PickReciterController*>(shown) != nullptr
                                       : dynamic_cast<PickTranslationController*>(shown) != nullptr);
        // The picker is closed without animation and the loop runs, so the next option opens the
        // sheet from a clean screen.
        if (tablet()) screen->popoverView()->dismissPopoverAnimated(false);
        else screen->dismissModalViewControllerAnimated(false);
        run(400);
    }
    // The third choice shows the chapter's information.
    touch(*screen->btnSurahNameOptionsBar);
    touch(*screen->landscapeOptionsSheet()->buttonAtIndex(2));
    EXPECT_TRUE(screen->isShowingSurahInfo());
}

TEST_P(PlayControlsOnScreen, LandscapeHeaderShowsNothingOfTheHiddenStrip) {
    open(112, 1, 3);
    turn(UIDeviceOrientationLandscapeLeft);
    // The header is grabbed with the strip under it shown and again with it hidden. Any differing
    // pixel means the strip shows through the header.
    const CGRect header = displayRect(*screen->viewTopOptionsBar);
    const Pixels shown = grab(header);
    screen->viewSurahDispAndOrnaments->setHidden(true);
    const Pixels without = grab(header);
    EXPECT_EQ(differing(shown, without), 0) << "the reciter, speaker or translation show through the header";
}

TEST_P(PlayControlsOnScreen, TurningWhilePlayingSwapsTheBarsAndKeepsTheLegend) {
    installPerVerse(112, 2);
    openAndPlay(112, 1);
    run(400);
    // This portrait capture is kept so it can be compared with the one taken after turning back.
    const Pixels portrait = grab(legendPlace(49));
    EXPECT_EQ(ruleColoursDrawn(portrait), 5) << "the legend above the bottom audio bar";

    turn(UIDeviceOrientationLandscapeLeft);
    ASSERT_TRUE(screen->IsInPlayMode());
    EXPECT_TRUE(reachable(*screen->btnLandscapeAudioPause));
    const Pixels landscapePlaying = grab(legendPlace(0));
    screen->stopIfPlaying();
    run(600);
    const Pixels landscapeStopped = grab(legendPlace(0));
    EXPECT_EQ(ruleColoursDrawn(landscapeStopped), 5);
    // At most 1% of the legend's pixels may change between the playing and stopped landscape
    // captures.
    EXPECT_LT(differing(landscapePlaying, landscapeStopped), 0.01) << "nothing of the bottom bar is left over the legend";

    touch(*screen->btnPlay);
    ASSERT_TRUE(screen->IsInPlayMode());
    turn(UIDeviceOrientationPortrait);
    ASSERT_TRUE(screen->IsInPlayMode());
    EXPECT_TRUE(reachable(*screen->btnBottomAudioPause));
    EXPECT_FALSE(screen->viewLandscapeAudioBar->superview());
    const Pixels back = grab(legendPlace(49));
    EXPECT_EQ(ruleColoursDrawn(back), 5) << "the legend is back after the turn";
    // After the round trip, the legend must match the first portrait capture within 2% of its
    // pixels.
    EXPECT_LT(differing(portrait, back), 0.02);
}

// Each repeat bubble is drawn about as wide as what it says, on a tablet as on a phone, in both
// orientations and languages: its picture's extent on the display, from the render with and
// without the bubbles.
TEST_P(PlayControlsOnScreen, RepeatBubblesAreAsWideAsWhatTheySay) {
    installPerVerse(112, 2);
    NSUserDefaults::standardUserDefaults().setInteger(5, "AyahRepeatCounter");
    for (const char* language : {"en", "ar"}) {
        Language::setLanguage(language);
        // The Arabic check is reset after every language change, here and at the end of the test.
        LumenoSDKAppDelegate::ResetArabicCheck();
        openAndPlay(112, 1);
        run(400);
        for (const bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(language) + (landscape ? " landscape" : " portrait"));
            if (landscape) turn(UIDeviceOrientationLandscapeLeft);
            ASSERT_TRUE(screen->IsInPlayMode());
            for (UIButton* bubble : {screen->btnSurahRepeatBubble.get(), screen->btnAyahRepeatBubble.get()}) {
                const CGRect place = displayRect(*bubble);
                // The row through the bubble's middle, across the whole header.
                const CGRect line = CGRectMake(0, CGRectGetMidY(place), displayRect(*screen->view()).size.width, 1);
                const Pixels with = grab(line);
                screen->viewTopRepeatBubbles->setHidden(true);
                const Pixels without = grab(line);
                screen->viewTopRepeatBubbles->setHidden(false);
                int first = -1, last = -1;
                for (size_t x = 0; x < with.size(); ++x)
                    if (x >= place.origin.x - 1 && x <= CGRectGetMaxX(place) + 1 && distance(with[x], without[x]) > 40) {
                        if (first < 0) first = static_cast<int>(x);
                        last = static_cast<int>(x);
                    }
                ASSERT_GE(first, 0) << "no bubble drawn";
                const std::string title = bubble->titleForState(UIControlStateNormal);
                const double text = sizeWithFont(title, *bubble->font()).width;
                // The verse bubble's lower bound is raised by 34 beyond its title's width. Both
                // bubbles may be at most 40 wider than their bound.
                const double count = bubble == screen->btnAyahRepeatBubble.get() ? 34 : 0;
                EXPECT_GE(last - first + 1, text + count) << title;
                EXPECT_LE(last - first + 1, text + count + 40) << title << ": the bubble is wider than what it says";
            }
            // Turning back to portrait lets the next language start in the same orientation.
            if (landscape) turn(UIDeviceOrientationPortrait);
        }
        screen->stopIfPlaying();
        run(400);
    }
    // English and the reset Arabic check are put back so later tests start in English.
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// The two instances are named Tablet and Phone in the test names.
INSTANTIATE_TEST_SUITE_P(Idioms, PlayControlsOnScreen, ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

}  // namespace
