/*
 * Sets up the fixture for the tests that play through a private sound server. SetUp starts that
 * server, skipping the test when it cannot, makes the shared SDL output, and stores the five
 * bundle clips as chapter 112's verses. TearDown stops playback, waits out the fade, then drops
 * the output and returns to the virtual clock. hear turns a recording into 10 ms loudness windows,
 * which the tests compare with chapterAsRecited, the clips decoded and joined.
 */
#include "tests/Classes/Audio/SoundServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/media/MP3Decoder.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/support/ShownDialogs.h"

Heard hear(const std::vector<float>& samples, int rate) {
    // One window is a hundredth of a second: at 48000 Hz it is 480 samples, and a last partial
    // window is dropped.
    const size_t window = static_cast<size_t>(rate / 100);
    std::vector<double> rms;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += double(samples[i]) * samples[i];
        rms.push_back(std::sqrt(sum / window));
    }
    Heard heard;
    // A recording shorter than one window gives no holes, span 0 and start -1.
    if (rms.empty()) return heard;
    const double peak = *std::max_element(rms.begin(), rms.end());
    // Windows between a thousandth and a tenth of the peak are neither loud nor silent.
    auto loud = [&](size_t i) { return rms[i] > peak / 10; };
    auto silent = [&](size_t i) { return rms[i] < peak / 1000; };
    long first = -1, last = -1;
    for (size_t i = 0; i < rms.size(); ++i)
        if (loud(i)) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
        }
    if (first < 0) return heard;
    // Window indices are hundredths of a second: loud from window 50 to 250 gives start 0.5 s and
    // span 2.0 s.
    heard.start = first / 100.0;
    heard.span = (last - first) / 100.0;
    // A silent run with loud sound right before and right after it.
    for (size_t i = 1; i + 1 < rms.size(); ++i) {
        // Only the first window of each silent run is judged, once.
        if (!silent(i) || silent(i - 1)) continue;
        size_t end = i;
        while (end < rms.size() && silent(end)) ++end;
        // Loud sound may sit one window away from the run's edges, so a single fading window does
        // not hide a hole.
        const bool loudBefore = loud(i - 1) || (i >= 2 && loud(i - 2));
        const bool loudAfter = end < rms.size() && (loud(end) || (end + 1 < rms.size() && loud(end + 1)));
        if (loudBefore && loudAfter) ++heard.holes;
        // The scan jumps past the run; the loop's step then moves on from its end.
        i = end;
    }
    return heard;
}

std::vector<uint8_t> bundleClip(const char* name) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(Paths::bundleResource(name).c_str(), "rb");
    if (!f) return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

void SoundServerPlayback::SetUp() {
    PlaybackTest::SetUp();
    server = newServer();
    if (!server->start())
        GTEST_SKIP() << "\n\n*** NO SOUND SERVER: these tests of the sound output did not run: " << server->why()
                     << " ***\n";
    sound = SDLAudioOutput::create();
    AudioOutput::setShared(sound);
    // Verses 0 to 4 take the five clips in order.
    for (int verse = 0; verse <= 4; ++verse) {
        const auto clip = bundleClip(kSoundClips[verse]);
        ASSERT_FALSE(clip.empty()) << kSoundClips[verse];
        ASSERT_TRUE(ChapterInfo::insertMP3Blob(app->dbConnection(), kSoundSurah, verse, kSoundReciter, clip));
    }
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(app->dbConnection(), kSoundSurah, kSoundReciter));
}

void SoundServerPlayback::TearDown() {
    if (screen) screen->stopIfPlaying();
    // The predicate is never true, so this waits the full 0.6 s.
    RunLoop::main().runUntil([] { return false; }, 0.6);  // the fade-out ends
    AudioOutput::setShared(nullptr);
    sound.reset();
    RunLoop::main().useVirtualClock();
    PlaybackTest::TearDown();
}

std::vector<float> SoundServerPlayback::chapterAsRecited(int* rate) {
    std::vector<float> all;
    for (const char* name : kSoundClips) {
        NSError error;
        auto decoder = MP3Decoder::openData(bundleClip(name), &error);
        // One clip that fails to decode empties the whole result.
        if (!decoder) return {};
        *rate = decoder->sampleRate();
        std::vector<float> frames(static_cast<size_t>(decoder->lengthFrames() * decoder->channels()));
        decoder->read(frames.data(), static_cast<size_t>(decoder->lengthFrames()));
        // Only the first channel of each frame is kept.
        for (size_t i = 0; i < frames.size(); i += decoder->channels()) all.push_back(frames[i]);
    }
    return all;
}

void SoundServerPlayback::playFromTheTop() {
    open(kSoundSurah, 0, 0);
    screen->highlightVerse(0, true, false, true);
    // Opening and highlighting run on the virtual clock; only the playback runs in real time.
    RunLoop::main().useRealClock();
    screen->playStopOrDownload();
}

void SoundServerPlayback::answerTheAlert(const std::string& title) {
    const auto shown = shownDialogs<UIAlertView>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), title);
    shown[0]->dismissWithClickedButtonIndex(0, false);
}

void SoundServerPlayback::playIsHeardOnceTheServerIsBack() {
    ASSERT_TRUE(server->start()) << server->why();
    ASSERT_TRUE(server->startRecording());
    screen->playStopOrDownload();
    EXPECT_TRUE(screen->IsInPlayMode());
    runFor(2.0);
    const Heard heard = hear(server->stopRecording(), PrivateSoundServer::kRate);
    EXPECT_GT(heard.span, 1.0) << "the server back on the socket got no sound";
    EXPECT_TRUE(shownDialogs<UIAlertView>().empty());
}
