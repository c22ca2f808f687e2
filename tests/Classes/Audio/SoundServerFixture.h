#pragma once
// The reading screen reciting through a private sound server of the test's own (a PulseAudio
// server with a null sink, unless a test asks for another), whose monitor the tests record.
// Chapter 112 (verses 0 to 4) is installed per verse with spoken clips of the bundle. Real time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/SDLAudioOutput.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/PrivateSoundServer.h"

inline constexpr int kSoundSurah = 112;
inline constexpr int kSoundReciter = 2;
// Spoken verses of the bundle, one per verse of the chapter.
inline constexpr const char* kSoundClips[] = {"ghunna.mp3", "ikhfa.mp3", "qalqala.mp3", "idghamwg.mp3", "idgham.mp3"};

// What a listener hears in a recording, in 10 ms windows.
struct Heard {
    int holes = 0;      // silences inside loud sound: the output ran dry
    double span = 0;    // seconds from the first loud window to the last
    double start = -1;  // seconds to the first loud window
};
Heard hear(const std::vector<float>& samples, int rate);

// The bytes of a file of the bundle; empty when it is missing.
std::vector<uint8_t> bundleClip(const char* name);

class SoundServerPlayback : public PlaybackTest {
protected:
    virtual std::unique_ptr<PrivateSoundServer> newServer() { return std::make_unique<PrivateSoundServer>(); }

    void SetUp() override;
    void TearDown() override;

    // The chapter's clips one after another, as it should sound.
    static std::vector<float> chapterAsRecited(int* rate);
    void playFromTheTop();
    // The one alert shown has this title; it is answered.
    static void answerTheAlert(const std::string& title);
    // The server is started again on its socket: play opens the output anew and is heard.
    void playIsHeardOnceTheServerIsBack();
    // Runs the loop in real time until `done` or the seconds have passed.
    static bool runFor(double seconds, const std::function<bool()>& done = [] { return false; }) {
        return RunLoop::main().runUntil(done, seconds);
    }

    std::unique_ptr<PrivateSoundServer> server;
    std::shared_ptr<SDLAudioOutput> sound;
};
