// The sound server stops answering (SIGSTOP) while the recitation plays, or before it plays on:
// whatever plays is watched, so playback stops and says that the output does not play, rather
// than showing a verse playing in silence; and nothing it asked of the server sounds once the
// server goes on. Real time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/media/AVAudioPlayer.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/Classes/Audio/SoundServerFixture.h"
#include "tests/support/ShownDialogs.h"

namespace {

// What the server is asked last before it would have to answer.
enum class Last {
    Playing,  // nothing: the recitation goes on
    Next,     // the Next button
    Back,     // Back, past the verse's first second: a seek to its start
    Resume,   // Resume after a Pause whose stream had ended
    Play,     // Play after a Stop whose stream had ended
};

struct StallCase {
    const char* name;
    bool continuous;
    int verse;  // where playback starts
    Last last;
};

class ServerStopsAnswering : public SoundServerPlayback {
protected:
    void play(const StallCase& c) {
        if (c.continuous && !continuous) {
            continuous = true;
            // The long spoken verse as each part: the verses of part 1 follow each other quickly.
            installContinuous(kSoundSurah, kSoundReciter, {{0, 1, 0.0}, {1, 1, 0.3}, {2, 1, 0.6}, {3, 1, 0.9}, {4, 2, 0.0}},
                              bundleClip(kSoundClips[4]));
        }
        RunLoop::main().useVirtualClock();
        open(kSoundSurah, c.verse, 0);
        screen->highlightVerse(c.verse, true, false, true);
        RunLoop::main().useRealClock();
        screen->playStopOrDownload();
    }
    // Seconds heard of the current player; 0 without one.
    double heardTime() const {
        return screen->CurrentAudioPlayer() ? screen->CurrentAudioPlayer()->currentTime() : 0;
    }
    bool noStreamOnTheServer() { return server->playbackStreams() == 0 && server->sinkState() == "IDLE"; }

    bool continuous = false;
};

}  // namespace

TEST_F(ServerStopsAnswering, PlaybackStopsSaysSoAndNothingSoundsOnceTheServerGoesOn) {
    // The chapter is installed per verse first, then in parts.
    const StallCase cases[] = {
        {"a verse playing", false, 0, Last::Playing},
        {"Next", false, 0, Last::Next},
        {"Resume", false, 4, Last::Resume},
        {"Play", false, 0, Last::Play},
        {"a part playing", true, 0, Last::Playing},
        {"Back", true, 4, Last::Back},
        {"Play of a part", true, 0, Last::Play},
    };
    for (const StallCase& c : cases) {
        SCOPED_TRACE(c.name);
        play(c);
        ASSERT_TRUE(screen->IsInPlayMode());
        // Back restarts a verse heard for more than a second.
        const double heardFor = c.last == Last::Back ? 1.3 : 0.5;
        ASSERT_TRUE(runFor(10, [&] { return heardTime() > heardFor; })) << "the recitation was not heard";
        if (c.last == Last::Resume) screen->btnAudioPausePressed();
        if (c.last == Last::Play) screen->stopIfPlaying();
        if (c.last == Last::Resume || c.last == Last::Play) {
            ASSERT_TRUE(runFor(10, [&] { return noStreamOnTheServer(); })) << "the stream did not end";
        }

        server->freeze();
        switch (c.last) {
            case Last::Playing: break;
            case Last::Next: screen->btnAudioFFPressed(); break;
            case Last::Back: screen->btnAudioRRPressed(); break;
            case Last::Resume: screen->btnAudioPausePressed(); break;
            case Last::Play: screen->playStopOrDownload(); break;
        }
        ASSERT_TRUE(screen->IsInPlayMode());
        EXPECT_TRUE(runFor(30, [&] { return !screen->IsInPlayMode(); })) << "still playing into a server that does not answer";
        EXPECT_TRUE(playingRows().empty()) << "a verse is still shown playing";
        EXPECT_FALSE(screen->isShowingBubbles()) << "the audio bar is still up";
        // The output was open: the alert says that it stopped taking sound.
        const auto shown = shownDialogs<UIAlertView>();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->message().rfind("The sound output does not take the recitation", 0), 0u) << shown[0]->message();
        ASSERT_NO_FATAL_FAILURE(answerTheAlert("Cannot Play Audio"));

        server->thaw();
        ASSERT_TRUE(server->startRecording());
        EXPECT_TRUE(runFor(10, [&] { return noStreamOnTheServer(); }))
            << server->playbackStreams() << " streams, the sink " << server->sinkState();
        const std::vector<float> heard = server->stopRecording();
        const auto loud = std::find_if(heard.begin(), heard.end(), [](float x) { return std::abs(x) > 0.01f; });
        EXPECT_TRUE(loud == heard.end()) << "sound " << double(loud - heard.begin()) / PrivateSoundServer::kRate
                                         << " s after the server went on";
        ASSERT_FALSE(screen->IsInPlayMode());
    }
}
