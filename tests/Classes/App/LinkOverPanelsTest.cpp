// A lumeno:// link handed over while something lies over the verses of the reading screen (the
// chapter information panel, the landscape options sheet, a play-option sheet): it closes, and
// the linked verse shows as it does when nothing was open.

#include <gtest/gtest.h>

#include <string>

#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIApplication.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Which overlay the test opens over the reading screen before the second link; each value takes
// its own path in the test's switch, and only the information panel needs an extra step in
// landscape.
enum class Over { InformationPanel, LandscapeOptions, PlayOptions };

// One instantiated case: the name becomes the test's name, tablet feeds the fixture's tablet(),
// and landscape decides whether the device is turned before the first link, which the test then
// checks against the reading screen.
struct OverCase {
    const char* name;
    Over over;
    bool tablet, landscape;
};

class LinkOverPanelsTest : public InterfaceLanguageTest, public testing::WithParamInterface<OverCase> {
protected:
    std::string language() const override { return "en"; }
    bool tablet() const override { return GetParam().tablet; }
    // The headless output is installed before the base SetUp launches the program, so playback
    // started in the play-options case goes to it; TearDown removes it only after the base
    // TearDown.
    void SetUp() override {
        AudioOutput::setShared(output);
        InterfaceLanguageTest::SetUp();
    }
    void TearDown() override {
        // Playback is stopped only while the shell and its index screen still exist, since the
        // play-options case leaves audio running.
        if (shell && shell->getIndexViewController()) screen().stopIfPlaying();
        // Turning back here keeps a landscape case from leaving the next case turned.
        backend->rotate(UIDeviceOrientationPortrait);  // the next case starts upright
        settle();
        InterfaceLanguageTest::TearDown();
        AudioOutput::setShared(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
    }
    // Looked up afresh on every call, so it always gives the reading screen the index screen holds
    // at that moment, whichever chapter is showing.
    SurahViewController& screen() {
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    void hand(const std::string& link) {
        ASSERT_TRUE(UIApplication::sharedApplication().openURLFromOutside(link));
        // The wait of 1.5 seconds lets closing panels and the scroll to the verse finish before
        // the caller looks.
        settle(1500);
    }
    void touch(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle(1000);
    }
    // The reading screen as drawn, once fades and the scroll indicator are over.
    screen_pixels::Pixels screenShown() {
        settle(3000);
        // Only the reading screen's display rectangle is compared, so anything outside it does not
        // count.
        return screen_pixels::grab(*backend, screen_touches::displayRect(*screen().view()));
    }

    // Created with the fixture, so it already exists when SetUp installs it.
    std::shared_ptr<HeadlessAudioOutput> output = HeadlessAudioOutput::create();
};

TEST_P(LinkOverPanelsTest, TheLinkedVerseShowsAsWithNothingOpen) {
    const OverCase& c = GetParam();
    sqlite3* db = shell->dbConnection();
    const int reciter = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentReciterv22"));
    // Clips for chapter 112 under the reciter code resolved for that chapter give the play button
    // something to play in the play-options case.
    installVerseClips(db, 112, ChapterInfo::getResolvedReciterCode(db, reciter, 112));
    if (c.landscape) {
        backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle(1500);
    }
    // The baseline: 18:10 handed over with nothing open, drawn in the same orientation as the
    // case.
    hand("lumeno://18:10");
    const screen_pixels::Pixels plain = screenShown();

    // Moving to 112:1 first makes the second link change both chapter and verse, as the baseline
    // did.
    LumenoSDKAppDelegate::GetInstance()->showSurahView(112, 1, false, false);
    settle(3000);
    SurahViewController& s = screen();
    // Confirms the earlier turn reached the reading screen, so the overlay is opened in the
    // intended layout.
    ASSERT_EQ(s.IsInLandscape(), c.landscape);
    switch (c.over) {
        case Over::InformationPanel:
            touch(*s.btnSurahNameOptionsBar);
            // Turned, the name offers the panel in its sheet of options (the third).
            if (c.landscape) {
                ASSERT_TRUE(s.landscapeOptionsSheet() && s.landscapeOptionsSheet()->isVisible());
                touch(*s.landscapeOptionsSheet()->buttonAtIndex(2));
            }
            ASSERT_TRUE(s.isShowingSurahInfo());
            break;
        case Over::LandscapeOptions:
            touch(*s.btnSurahNameOptionsBar);
            ASSERT_TRUE(s.landscapeOptionsSheet() && s.landscapeOptionsSheet()->isVisible());
            break;
        case Over::PlayOptions:
            // Play mode must be on before the repeat bubble can open the play options.
            touch(*s.btnPlay);
            ASSERT_TRUE(s.IsInPlayMode());
            touch(*s.btnSurahRepeatBubble);
            ASSERT_TRUE(s.isShowingPlayOptions());
            break;
    }

    hand("lumeno://18:10");
    ASSERT_EQ(s.iCurrentSurah(), 18);
    // Below 0.2% of pixels differing means the overlay has closed and 18:10 is drawn as in the
    // baseline.
    EXPECT_LT(screen_pixels::differing(screenShown(), plain), 0.002) << "something still lies over 18:10";
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, LinkOverPanelsTest,
    testing::Values(OverCase{"InformationPanelPhone", Over::InformationPanel, false, false},
                    OverCase{"InformationPanelTablet", Over::InformationPanel, true, false},
                    OverCase{"InformationPanelTabletLandscape", Over::InformationPanel, true, true},
                    OverCase{"LandscapeOptionsPhone", Over::LandscapeOptions, false, true},
                    OverCase{"PlayOptionsPhone", Over::PlayOptions, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
