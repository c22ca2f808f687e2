#include "bench/audio/PlayStartLatency.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/SurahViewController.h"
#include "bench/support/ChildRun.h"
#include "platform/backends/sdl/SDLAudioOutput.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MP3Decoder.h"
#include "tests/support/PrivateSoundServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChapter = 113;
constexpr int kReciter = 2;
constexpr int kRounds = 5;
constexpr const char* kClip = "ghunna.mp3";  // a spoken verse of the bundle
constexpr float kLevel = 0.01f;              // louder than this is heard
constexpr double kUserWait = 3;               // seconds from the reader's start to a Play

double msSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::vector<uint8_t> bundleClip() {
    std::ifstream in(Paths::bundleResource(kClip), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The clip's first channel as a WAV file paplay plays; `quietMs`, how long the clip itself is
// quiet before its first sound.
bool writeClipWav(const std::vector<uint8_t>& clip, const std::string& path, double* quietMs) {
    NSError error;
    auto decoder = MP3Decoder::openData(clip, &error);
    if (!decoder) return false;
    std::vector<float> frames(static_cast<size_t>(decoder->lengthFrames() * decoder->channels()));
    decoder->read(frames.data(), static_cast<size_t>(decoder->lengthFrames()));
    std::vector<float> mono;
    for (size_t i = 0; i < frames.size(); i += decoder->channels()) mono.push_back(frames[i]);
    const auto first = std::find_if(mono.begin(), mono.end(), [](float x) { return std::abs(x) > kLevel; });
    *quietMs = 1000.0 * static_cast<double>(first - mono.begin()) / decoder->sampleRate();
    return first != mono.end() && writeWav(path, mono, decoder->sampleRate());
}

// Presses Play and runs the loop in real time until the server's sink sounds; the time it took.
std::optional<double> playUntilHeard(SurahViewController& screen, PrivateSoundServer& server) {
    if (!server.startListening(kLevel)) return std::nullopt;
    const auto pressed = Clock::now();
    screen.playStopOrDownload();
    RunLoop::main().runUntil([&] { return server.heardAt(0).has_value(); }, 10);
    const auto heard = server.heardAt(0);
    server.stopListening();
    if (!heard || !screen.IsInPlayMode()) return std::nullopt;
    return msSince(pressed, *heard);
}

// Stops and lets the fade-out and what the server still holds play out.
void stopAndSettle(SurahViewController& screen) {
    screen.stopIfPlaying();
    RunLoop::main().runUntil([] { return false; }, 1.5);
}

}  // namespace

bool measurePlayStartLatency(LumenoSDKAppDelegate& app, SurahViewController& screen,
                             const std::function<void(int surah)>& open, PlayStartLatency* out, std::string* why) {
    PrivateSoundServer server;
    if (!server.start()) {
        *why = server.why();
        return false;
    }
    const auto clip = bundleClip();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string wav = std::string(runtime ? runtime : ".") + "/play-start.wav";
    double quietMs = 0;  // not a delay of either player
    if (clip.empty() || !writeClipWav(clip, wav, &quietMs)) {
        *why = std::string("the bundle's ") + kClip + " does not decode";
        return false;
    }
    for (int verse = 0; verse <= ChapterInfo::getVersesFromNumber(kChapter); ++verse)
        if (!ChapterInfo::insertMP3Blob(app.dbConnection(), kChapter, verse, kReciter, clip)) {
            *why = "the clips cannot be stored";
            return false;
        }
    if (!ChapterInfo::markAudioAsInstalled(app.dbConnection(), kChapter, kReciter)) {
        *why = "the chapter cannot be marked installed";
        return false;
    }

    std::vector<double> plays, openings, paplays;
    for (int round = 0; round < kRounds; ++round) {
        // The reader's output, opened as the program opens it when it starts; Play pressed once
        // the reader is up, paplay beside it on the sink as the reader's output keeps it.
        auto output = SDLAudioOutput::create();
        output->prepare();
        AudioOutput::setShared(output);
        RunLoop::main().useVirtualClock();
        open(kChapter);
        RunLoop::main().useRealClock();
        RunLoop::main().runUntil([] { return false; }, kUserWait);

        if (!server.startListening(kLevel)) break;
        const auto started = Clock::now();
        const bool played = server.paplay(wav);
        const auto heard = server.heardAt(5);
        server.stopListening();
        if (!played || !heard) {
            *why = "paplay was not heard";
            return false;
        }
        paplays.push_back(msSince(started, *heard) - quietMs);
        RunLoop::main().runUntil([] { return false; }, 0.5);  // what the server still holds

        const auto play = playUntilHeard(screen, server);
        stopAndSettle(screen);
        AudioOutput::setShared(nullptr);
        output.reset();

        // An output that opens with the Play (the first after a sound server came back).
        output = SDLAudioOutput::create();
        AudioOutput::setShared(output);
        const auto opening = playUntilHeard(screen, server);
        stopAndSettle(screen);
        AudioOutput::setShared(nullptr);
        output.reset();
        if (!play || !opening) {
            *why = "the reading screen's Play was not heard";
            return false;
        }
        plays.push_back(*play - quietMs);
        openings.push_back(*opening - quietMs);
    }
    out->playMs = median(plays);
    out->openingMs = median(openings);
    out->paplayMs = median(paplays);
    return true;
}
