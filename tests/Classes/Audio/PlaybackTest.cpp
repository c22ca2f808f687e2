// Playing a chapter from the reading screen: per-verse clips and continuous parts highlight
// each verse as it starts; nothing installed starts the download; stops, fades, seeking and
// the window's media keys.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "Classes/Audio/VerseClipFiles.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reference/UpdateViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/AVAudioSession.h"
#include "platform/services/MPRISPlayer.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/ScreenTouches.h"

namespace {

class Playback : public PlaybackTest {
protected:
    // Steps the clock by 5 ms until the verse plays; the player's position then, or -1.
    double positionWhenVerseStarts(int verse, double maxMs) {
        for (double t = 0; t < maxMs; t += 5) {
            if (screen->iCurrentPlayingVerse() == verse && screen->IsInPlayMode())
                return screen->CurrentAudioPlayer() ? screen->CurrentAudioPlayer()->currentTime() : -1;
            backend.advance(5);
            settle();
        }
        return -1;
    }
    void tap(const std::shared_ptr<UIButton>& button, bool forward) {
        screen->btnAudioFingerDown(button.get());
        screen->btnAudioFingerUp();
        if (forward) screen->btnAudioFFPressed();
        else screen->btnAudioRRPressed();
        settle();
    }
};

TEST_F(Playback, PerVerseClipsHighlightEachVerseAsItStartsAndStopAtTheChapterEnd) {
    installPerVerse(112, 2);
    openAndPlay(112, 1);
    ASSERT_TRUE(screen->IsInPlayMode());
    EXPECT_FALSE(screen->isUsingContinuousPlayback());
    EXPECT_EQ(playingRows(), std::vector<int>{1});
    EXPECT_TRUE(screen->isShowingBubbles());
    ASSERT_TRUE(screen->CurrentAudioPlayer());
    EXPECT_NE(screen->CurrentAudioPlayer()->url().find("current.mp3"), std::string::npos);
    for (int verse = 2; verse <= 4; ++verse) {
        SCOPED_TRACE(verse);
        run(900);
        EXPECT_EQ(screen->iCurrentPlayingVerse(), verse - 1) << "still the clip before";
        run(150);
        EXPECT_EQ(screen->iCurrentPlayingVerse(), verse);
        EXPECT_EQ(screen->selectedVerse(), verse);
        EXPECT_EQ(playingRows(), std::vector<int>{verse});
    }
    run(1100);
    EXPECT_FALSE(screen->IsInPlayMode());
    EXPECT_TRUE(playingRows().empty());
    EXPECT_FALSE(screen->CurrentAudioPlayer());
    EXPECT_EQ(screen->clipFiles().altVerseFileName(), "current.mp3");
    run(400);
    EXPECT_FALSE(screen->isShowingBubbles());
}

// A recitation that ran to the chapter's end selected its last verse by itself, not the reader:
// Play then starts the chapter again from its top, or from the verse a scroll brought to the
// top, with that verse on screen, and goes on from there.
TEST_F(Playback, PlayAfterARecitationRanToTheChaptersEndStartsWhereTheReaderIs) {
    installPerVerse(112, 2);
    const struct Case {
        const char* name;
        std::function<void()> after;  // what the reader does once the recitation stopped
        bool fromTop;                 // else from the verse drawn at the top
    } cases[] = {
        {"nothing", [] {}, true},
        {"Home", [this] { backend.pressKey(UIResponder::KeyHome); }, true},
        {"a scroll up by a line", [this] {
             const CGRect shown = screen_touches::displayRect(*screen->tblVerses);
             backend.wheel(CGPoint{CGRectGetMidX(shown), CGRectGetMidY(shown)}, CGPoint{0, -40});
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(112, 1, 3);
        screen->highlightVerse(1, true, false, true);
        backend.tap(screen_touches::displayCentre(*screen->btnPlay));
        settle();
        ASSERT_TRUE(screen->IsInPlayMode());
        for (int i = 0; i < 100 && screen->IsInPlayMode(); ++i) run(100);
        ASSERT_FALSE(screen->IsInPlayMode()) << "the recitation did not stop at the chapter's end";
        run(1000);
        c.after();
        run(1000);
        const int expected = c.fromTop ? 0 : topVerse();

        backend.tap(screen_touches::displayCentre(*screen->btnPlay));
        settle();
        ASSERT_TRUE(screen->IsInPlayMode());
        run(200);
        EXPECT_EQ(screen->iCurrentPlayingVerse(), expected);
        EXPECT_EQ(playingRows(), std::vector<int>{expected}) << "the verse played is not marked on screen";
        ASSERT_NE(arabicRow(expected), nullptr);
        EXPECT_TRUE(arabicRow(expected)->isSelected());
        run(1000);
        EXPECT_TRUE(screen->IsInPlayMode()) << "only one verse played";
        EXPECT_EQ(screen->iCurrentPlayingVerse(), expected + 1);
        screen->stopIfPlaying();
        run(1000);
    }
}

TEST_F(Playback, ChapterOnePlaysTheClipStoredUnderTheVerseBefore) {
    installPerVerse(1, 2, {0});
    openAndPlay(1, 1);
    ASSERT_TRUE(screen->CurrentAudioPlayer());
    EXPECT_NEAR(screen->CurrentAudioPlayer()->duration(), 1.5, 0.01) << "verse 1 plays clip 0";
}

// A chapter opened to play (as a finished download opens it) that brings the update notice up
// plays once the notice is closed, not under it, on the phone and on the tablet.
TEST_F(Playback, AChapterOpenedToPlayUnderTheUpdateNoticePlaysWhenTheNoticeCloses) {
    installPerVerse(112, 2);
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        UIScreen::mainScreen().configure(tablet ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone, 1);
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
        open(1, 1, 3);
        NSUserDefaults::standardUserDefaults().setBool(false, "Update3.1Shown");
        const auto streamsBefore = output->streamTimes();
        // An alert still up as the chapter opens (a finished download's), answered a moment later.
        auto alert = std::make_shared<UIAlertView>("Downloaded", "", nullptr, "OK", std::vector<std::string>{});
        alert->show();
        run(300);
        screen->setupBasicSurah(112, -1, true);
        screen->asyncSurahReload();
        run(300);
        alert->dismissWithClickedButtonIndex(0, false);
        run(900);
        auto* notice = dynamic_cast<UpdateViewController*>(screen->modalViewController());
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(screen->IsInPlayMode()) << "nothing plays under the notice";
        // Nor before it came up: no frame of the chapter was heard.
        const auto streams = output->streamTimes();
        for (size_t i = streamsBefore.size(); i < streams.size(); ++i)
            EXPECT_LT(streams[i].firstSound, 0) << "the chapter was heard before the notice covered it";
        backend.tap(screen_touches::screenCentre(*notice->btnBack, notice->btnBack->bounds()));
        run(800);
        EXPECT_EQ(screen->modalViewController(), nullptr);
        EXPECT_TRUE(screen->IsInPlayMode());
        EXPECT_EQ(playingRows().size(), 1u);
        screen->stopIfPlaying();
        run(400);
    }
    UIScreen::mainScreen().configure(UIUserInterfaceIdiomPhone, 1);
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
}

TEST_F(Playback, NothingInstalledStartsTheDownloadInsteadOfPlaying) {
    openAndPlay(112, 1);
    EXPECT_FALSE(screen->IsInPlayMode());
    EXPECT_EQ(delegate().downloads, std::vector<int>{112});
    // A missing clip stops playback cleanly.
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(app->dbConnection(), 113, 2));
    openAndPlay(113, 1);
    EXPECT_FALSE(screen->IsInPlayMode());
    EXPECT_EQ(delegate().downloads.size(), 1u);
}

// The reading screen's download panel as the chapter downloads and then is set up: the bar fills,
// "Setting Up..." shows and the cancel button no longer reacts, also when the screen shows anew.
TEST_F(Playback, DownloadPanelWhileTheChapterIsSetUp) {
    auto press = [this](UIView& v) {
        backend.tap(screen_touches::screenCentre(v, v.bounds()));
        run(300);
    };
    // Fill of the bar near its left and right ends, drawn.
    auto barEnds = [this] {
        backend.frame();
        const CGRect bar = screen->downloadAudioProgressBar->convertRectToView(screen->downloadAudioProgressBar->bounds(), nullptr);
        const double y = CGRectGetMidY(bar);
        return std::pair{backend.pixelAt(CGPointMake(bar.origin.x + 4, y)), backend.pixelAt(CGPointMake(CGRectGetMaxX(bar) - 4, y))};
    };
    auto same = [](const HeadlessBackend::Pixel& a, const HeadlessBackend::Pixel& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30;
    };
    delegate().setDownloading(112, 40 * 1024, 0.5f, false);
    open(112, 1, 3);
    ASSERT_TRUE(screen->viewDownloadAudioProgress && !screen->viewDownloadAudioProgress->isHidden());
    auto [left, right] = barEnds();
    EXPECT_FALSE(same(left, right)) << "half filled";
    press(*screen->btnAudioDownloadCancel);
    EXPECT_EQ(delegate().cancels, 1);

    delegate().setDownloading(112, 40 * 1024, 1.0f, true);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "shown anew" : "told by the download");
        if (reopened) {
            screen->viewWillDisappear(false);
            screen->viewDidDisappear(false);
            screen->viewWillAppear(false);
            screen->viewDidAppear(false);
        } else {
            screen->willPerformAudioSetup();
        }
        run(300);
        EXPECT_EQ(screen->lblAudioDownloadDetails->text(), "Setting Up... Please Wait");
        std::tie(left, right) = barEnds();
        EXPECT_TRUE(same(left, right)) << "the bar is full";
        press(*screen->btnAudioDownloadCancel);
        EXPECT_EQ(delegate().cancels, 1) << "cancel is off while the chapter is set up";
    }
}

TEST_F(Playback, ContinuousPartsHighlightEachVerseAtItsStartTime) {
    installContinuous(112, 2, {{0, 1, 0.0}, {1, 1, 0.4}, {2, 1, 0.8}, {3, 2, 0.0}, {4, 2, 0.6}});
    openAndPlay(112, 1);
    ASSERT_TRUE(screen->IsInPlayMode());
    ASSERT_TRUE(screen->isUsingContinuousPlayback());
    const auto firstPart = screen->CurrentAudioPlayer();
    ASSERT_TRUE(firstPart);
    EXPECT_NEAR(firstPart->currentTime(), 0.4, 0.01);
    EXPECT_EQ(screen->runningFades(), 1u) << "the first verse fades in";
    EXPECT_FLOAT_EQ(screen->nextVerseBeginTime(), 0.8f);

    const double at2 = positionWhenVerseStarts(2, 1000);
    EXPECT_GE(at2, 0.8);
    EXPECT_LE(at2, 0.82) << "the highlight follows the verse's start closely";
    EXPECT_EQ(screen->CurrentAudioPlayer(), firstPart) << "the same part plays on";
    EXPECT_EQ(screen->nextVerseBeginTime(), FLT_MAX) << "the next verse is in another part";
    EXPECT_EQ(playingRows(), std::vector<int>{2});

    EXPECT_GE(positionWhenVerseStarts(3, 1200), 0.0);
    EXPECT_NE(screen->CurrentAudioPlayer(), firstPart) << "a new part, a new player";
    EXPECT_EQ(screen->lastVersePart(), 2);
    const double at4 = positionWhenVerseStarts(4, 1000);
    EXPECT_GE(at4, 0.6);
    EXPECT_LE(at4, 0.62);
    run(1000);
    EXPECT_FALSE(screen->IsInPlayMode());
}

TEST_F(Playback, AStopFadesOutUnlessJustFadedInAndItsEndNeverCutsANewRun) {
    installContinuous(112, 2, {{0, 1, 0.0}, {1, 1, 0.4}, {2, 1, 0.8}, {3, 2, 0.0}, {4, 2, 0.6}});
    AVAudioSession& session = AVAudioSession::sharedInstance();
    // Within 2 s of the fade-in: the sound stops at once and the session is let go.
    openAndPlay(112, 1);
    run(300);
    auto player = screen->CurrentAudioPlayer();
    screen->playStopOrDownload();
    EXPECT_FALSE(screen->IsInPlayMode());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(session.isActive());

    // Later: a half-second fade-out; playing again during it is not cut when it ends.
    openAndPlay(112, 1);
    run(2100);
    ASSERT_TRUE(screen->IsInPlayMode());
    player = screen->CurrentAudioPlayer();
    screen->playStopOrDownload();
    EXPECT_TRUE(player->isPlaying()) << "fading out";
    EXPECT_EQ(screen->runningFades(), 1u);
    screen->playStopOrDownload();
    ASSERT_TRUE(screen->IsInPlayMode());
    run(800);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(screen->IsInPlayMode());
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(screen->CurrentAudioPlayer()->isPlaying());

    // A fade-out that ends with nothing playing lets the session go.
    screen->playStopOrDownload();
    openAndPlay(112, 1);
    run(2100);
    screen->playStopOrDownload();
    EXPECT_EQ(screen->runningFades(), 1u);
    run(800);
    EXPECT_EQ(screen->runningFades(), 0u);
    EXPECT_FALSE(session.isActive());
}

TEST_F(Playback, HoldingSeeksWithinTheVerseAndATapSkips) {
    installContinuous(112, 2, {{0, 1, 0.0}, {1, 1, 0.2}, {2, 1, 1.2}, {3, 2, 0.0}, {4, 2, 0.6}});
    openAndPlay(112, 1);
    run(100);
    // Back: stops at the verse's start.
    screen->btnAudioFingerDown(screen->btnBottomAudioRR.get());
    run(1000);
    EXPECT_TRUE(screen->isShowingFFRRHUD());
    EXPECT_FLOAT_EQ(static_cast<float>(screen->CurrentAudioPlayer()->currentTime()), 0.2f);
    EXPECT_FALSE(screen->CurrentAudioPlayer()->isPlaying());
    EXPECT_EQ(screen->lblFFRR->text(), "-00:01");
    screen->btnAudioFingerUp();
    screen->btnAudioRRPressed();  // the release after a hold does not skip
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 1);
    EXPECT_FALSE(screen->isShowingFFRRHUD());
    run(50);
    EXPECT_TRUE(screen->CurrentAudioPlayer()->isPlaying());
    // Forward: never past the next verse's start.
    screen->btnAudioFingerDown(screen->btnBottomAudioFF.get());
    for (int i = 0; i < 60; ++i) {
        run(20);
        ASSERT_LE(screen->CurrentAudioPlayer()->currentTime(), 1.2 + 1e-6);
        ASSERT_EQ(screen->iCurrentPlayingVerse(), 1);
    }
    EXPECT_EQ(screen->lblFFRR->text().front(), '+');
    screen->btnAudioFingerUp();
    screen->btnAudioFFPressed();
    run(150);
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 2) << "let go at the next verse's start, it plays";

    // Per-verse back taps: the previous verse in the first second, else the verse again.
    screen->stopIfPlaying();
    installPerVerse(113, 2, {3});
    struct Case {
        double playedMs;
        int expected;
        double position;
    } cases[] = {{1200, 3, 0.0}, {500, 2, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playedMs);
        openAndPlay(113, 3);
        run(c.playedMs);
        tap(screen->btnBottomAudioRR, false);
        EXPECT_EQ(screen->iCurrentPlayingVerse(), c.expected);
        EXPECT_NEAR(screen->CurrentAudioPlayer()->currentTime(), c.position, 0.03);
        screen->stopIfPlaying();
    }
    // Continuous back taps: the previous verse in the verse's first second, wherever in its
    // part the verse begins, else the verse again from its start.
    installContinuous(114, 2, {{0, 1, 0.0}, {1, 1, 0.3}, {2, 2, 0.0}, {3, 2, 0.3}, {4, 2, 0.6}, {5, 2, 0.9}, {6, 2, 1.2}});
    const Case continuous[] = {{1150, 1, 0.3}, {900, 0, 0.0}, {400, 0, 0.0}};
    for (const Case& c : continuous) {
        SCOPED_TRACE(c.playedMs);
        openAndPlay(114, 1);
        run(c.playedMs);
        tap(screen->btnBottomAudioRR, false);
        EXPECT_EQ(screen->iCurrentPlayingVerse(), c.expected);
        EXPECT_NEAR(screen->CurrentAudioPlayer()->currentTime(), c.position, 0.03);
        screen->stopIfPlaying();
    }
    openAndPlay(113, 3);
    tap(screen->btnBottomAudioFF, true);
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 4);
    EXPECT_EQ(playingRows(), std::vector<int>{4});
}

// The desktop's media controls name the verse, the reciter and the chapter, and read a
// position into the verse that moves while it plays and holds while paused: a verse's clip of
// its own, or its stretch of a chapter's continuous part.
TEST_F(Playback, TheMediaControlsNameWhatPlaysAndFollowItsPosition) {
    struct Case {
        bool continuous;
        int surah;
        const char* chapter;
        int verse;
        double length;  // seconds of the verse
    };
    const Case cases[] = {{false, 112, "Al-Ikhlas", 1, 1.0}, {true, 113, "Al-Falaq", 1, 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        if (c.continuous)
            installContinuous(113, 2, {{0, 1, 0.0}, {1, 1, 0.4}, {2, 1, 0.8}, {3, 2, 0.0}, {4, 2, 0.4}, {5, 2, 0.8}});
        else installPerVerse(112, 2);
        openAndPlay(c.surah, c.verse);
        ASSERT_TRUE(screen->IsInPlayMode());
        ASSERT_EQ(screen->isUsingContinuousPlayback(), c.continuous);
        run(250);
        const MPRISPlayer::NowPlaying now = MPRISPlayer::shared().nowPlaying();
        EXPECT_EQ(now.title, std::string(c.chapter) + " " + std::to_string(c.surah) + ":" + std::to_string(c.verse));
        EXPECT_EQ(now.album, c.chapter);
        EXPECT_EQ(now.artist.rfind("Abdul Rahman Al-Sudais & Saud Al-Shuraim", 0), 0u) << now.artist;
        EXPECT_NEAR(now.length, c.length, 0.03);
        EXPECT_NEAR(MPRISPlayer::shared().position(), 0.25, 0.03);
        backend.remoteControl(UIEventSubtypeRemoteControlPause);
        run(200);
        EXPECT_NEAR(MPRISPlayer::shared().position(), 0.25, 0.03) << "paused, it holds";
        backend.remoteControl(UIEventSubtypeRemoteControlPlay);
        run(100);
        EXPECT_NEAR(MPRISPlayer::shared().position(), 0.35, 0.03);
        screen->stopIfPlaying();
    }
}

// Back (the bar's button or the desktop's "previous") past the first second restarts the verse:
// the position the desktop reads starts again with it. A part's last verse, which ends with the
// part, has its length too.
TEST_F(Playback, TheMediaControlsFollowARestartedVerseAndKnowTheLastVersesLength) {
    struct Case {
        bool continuous;
        int surah, verse;
        double playedMs;
        double length;  // seconds of the verse
    };
    const Case cases[] = {{false, 112, 1, 1200, 1.5}, {true, 113, 1, 1150, 1.3}, {true, 113, 5, 400, 0.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surah) + ":" + std::to_string(c.verse));
        if (c.continuous)
            installContinuous(113, 2, {{0, 1, 0.0}, {1, 1, 0.0}, {2, 1, 1.3}, {3, 2, 0.0}, {4, 2, 0.4}, {5, 2, 0.8}});
        else installPerVerse(112, 2, {1});
        openAndPlay(c.surah, c.verse);
        ASSERT_EQ(screen->isUsingContinuousPlayback(), c.continuous);
        EXPECT_NEAR(MPRISPlayer::shared().nowPlaying().length, c.length, 0.03);
        run(c.playedMs);
        EXPECT_NEAR(MPRISPlayer::shared().position(), c.playedMs / 1000, 0.03);
        if (c.playedMs > 1000) {
            backend.remoteControl(UIEventSubtypeRemoteControlPreviousTrack);
            settle();
            ASSERT_EQ(screen->iCurrentPlayingVerse(), c.verse) << "restarted, not the verse before";
            EXPECT_NEAR(MPRISPlayer::shared().position(), 0.0, 0.03);
            run(200);
            EXPECT_NEAR(MPRISPlayer::shared().position(), 0.2, 0.03);
        }
        screen->stopIfPlaying();
    }
}

// An output whose device still holds sound when a clip's source ends (a sound server's
// buffer): the next verse's clip starts at once, behind it, and its verse is marked and selected
// when the last of the clip before is heard.
TEST_F(Playback, TheNextVerseIsMarkedWhenTheClipBeforeItHasBeenHeard) {
    struct QueuingOutput : AudioOutput {
        std::shared_ptr<AudioOutput> silent;
        std::shared_ptr<AudioStream> openStream(int rate, int channels, AudioStream::Source source) override {
            return silent->openStream(rate, channels, std::move(source));
        }
        double latency() const override { return 0.2; }
    };
    auto queuing = std::make_shared<QueuingOutput>();
    queuing->silent = output;
    AudioOutput::setShared(queuing);
    installPerVerse(112, 2);
    openAndPlay(112, 1);
    for (int step = 0; step < 150 && screen->iCurrentPlayingVerse() == 1; ++step) run(10);
    ASSERT_EQ(screen->iCurrentPlayingVerse(), 2);
    EXPECT_TRUE(screen->CurrentAudioPlayer()->isPlaying()) << "the next clip waits for nothing";
    EXPECT_EQ(playingRows(), std::vector<int>{1});
    run(150);
    EXPECT_EQ(playingRows(), std::vector<int>{1}) << "the clip before is still heard";
    run(100);
    EXPECT_EQ(playingRows(), std::vector<int>{2});
    EXPECT_EQ(screen->selectedVerse(), 2);
    // A stop while a mark waits leaves no verse marked.
    for (int step = 0; step < 150 && screen->iCurrentPlayingVerse() == 2; ++step) run(10);
    ASSERT_EQ(screen->iCurrentPlayingVerse(), 3);
    screen->stopIfPlaying();
    run(300);
    EXPECT_TRUE(playingRows().empty());
}

TEST_F(Playback, MediaKeysPlayPauseAndSkip) {
    installPerVerse(112, 2);
    installPerVerse(113, 2);
    open(112, 1, 0);
    screen->highlightVerse(1, true, false, true);
    backend.remoteControl(UIEventSubtypeRemoteControlTogglePlayPause);
    settle();
    ASSERT_TRUE(screen->IsInPlayMode());
    // The desktop's media controls are told what plays.
    using Status = MPRISPlayer::Status;
    auto shown = [] { return MPRISPlayer::shared().nowPlaying(); };
    EXPECT_EQ(shown().status, Status::Playing);
    EXPECT_EQ(shown().chapter, 112);
    EXPECT_EQ(shown().verse, 1);
    backend.remoteControl(UIEventSubtypeRemoteControlTogglePlayPause);
    EXPECT_TRUE(screen->isPaused());
    EXPECT_FALSE(screen->CurrentAudioPlayer()->isPlaying());
    EXPECT_EQ(shown().status, Status::Paused);
    // Pause only pauses and Play only plays, whatever the state; the toggle turns it over.
    const struct {
        UIEventSubtype event;
        bool pausedAfter;
    } keys[] = {{UIEventSubtypeRemoteControlPause, true},  {UIEventSubtypeRemoteControlPlay, false},
                {UIEventSubtypeRemoteControlPlay, false},  {UIEventSubtypeRemoteControlPause, true},
                {UIEventSubtypeRemoteControlTogglePlayPause, false}};
    for (const auto& key : keys) {
        backend.remoteControl(key.event);
        EXPECT_EQ(screen->isPaused(), key.pausedAfter) << key.event;
        EXPECT_EQ(screen->CurrentAudioPlayer()->isPlaying(), !key.pausedAfter) << key.event;
        EXPECT_EQ(shown().status, key.pausedAfter ? Status::Paused : Status::Playing) << key.event;
    }
    backend.remoteControl(UIEventSubtypeRemoteControlNextTrack);
    settle();
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 2);
    EXPECT_EQ(shown().verse, 2);
    EXPECT_EQ(shown().status, Status::Playing);
    backend.remoteControl(UIEventSubtypeRemoteControlPreviousTrack);
    settle();
    EXPECT_EQ(screen->iCurrentPlayingVerse(), 1);
    backend.remoteControl(UIEventSubtypeRemoteControlStop);
    EXPECT_FALSE(screen->IsInPlayMode());
    EXPECT_EQ(shown().status, Status::Stopped);
    backend.remoteControl(UIEventSubtypeRemoteControlPause);  // nothing to pause
    EXPECT_FALSE(screen->IsInPlayMode());
    EXPECT_FALSE(screen->isPaused());

    // Forward on the last verse under the next-chapter rule opens the next chapter playing.
    NSUserDefaults::standardUserDefaults().setInteger(1, "SurahRepeatCounter");
    NSNotificationCenter::defaultCenter().postNotificationName("SurahRepeatDidChange");
    openAndPlay(112, 4);
    backend.remoteControl(UIEventSubtypeRemoteControlNextTrack);
    run(600);
    EXPECT_EQ(screen->iCurrentSurah(), 113);
    EXPECT_TRUE(screen->IsInPlayMode());
}

}  // namespace
