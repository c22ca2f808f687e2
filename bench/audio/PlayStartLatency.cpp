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

#include <sqlite3.h>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/SurahViewController.h"
#include "bench/support/ChildRun.h"
#include "platform/backends/sdl/SDLAudioOutput.h"
#include "platform/foundation/NSUserDefaults.h"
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
constexpr int kDefaultReciter = 0;            // continuous audio, the chapter in one part
constexpr double kOwnLevel = 0.9;             // heard at nine tenths of the clip's level or more

double msSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::vector<uint8_t> bundleClip() {
    std::ifstream in(Paths::bundleResource(kClip), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Mono {
    std::vector<float> samples;
    int rate = 0;
};

// The level of `sound` around `at` seconds: root mean square over 40 ms.
double levelAt(const Mono& sound, double at) {
    const long half = sound.rate / 50;
    const long centre = std::lround(at * sound.rate);
    const long from = std::max(0L, centre - half);
    const long to = std::min(static_cast<long>(sound.samples.size()), centre + half);
    double sum = 0;
    for (long i = from; i < to; ++i) sum += double(sound.samples[i]) * sound.samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Seconds to just after the last sample louder than a tenth of the loudest; none when silent.
std::optional<double> soundEnds(const Mono& sound) {
    float peak = 0;
    for (float x : sound.samples) peak = std::max(peak, std::abs(x));
    for (size_t i = sound.samples.size(); peak > 0 && i-- > 0;)
        if (std::abs(sound.samples[i]) > peak / 10) return static_cast<double>(i + 1) / sound.rate;
    return std::nullopt;
}

// Seconds into the recording where the clip's head is first heard at its own level: the clip is
// placed where the recorded sound ends, and every 10 ms where the clip is loud the recording is
// compared with it.
std::optional<double> headAtOwnLevel(const Mono& heard, const Mono& clip) {
    const auto heardEnds = soundEnds(heard), clipEnds = soundEnds(clip);
    if (!heardEnds || !clipEnds || *heardEnds < *clipEnds) return std::nullopt;
    const double starts = *heardEnds - *clipEnds;
    double loudest = 0;
    for (double at = 0; at < *clipEnds; at += 0.01) loudest = std::max(loudest, levelAt(clip, at));
    for (double at = 0.02; at < *clipEnds; at += 0.01) {
        const double level = levelAt(clip, at);
        if (level >= loudest / 3 && levelAt(heard, starts + at) >= kOwnLevel * level) return starts + at;
    }
    return std::nullopt;
}

// Records and listens to the sink while `play` runs and until `ended`; the milliseconds from
// `play`'s start to the clip's head at its own level, less the clip's own quiet start. The
// listener times the first sound; the recording tells how long after it the head is whole.
std::optional<double> untilOwnLevel(PrivateSoundServer& server, const Mono& clip, double quietMs,
                                    const std::function<void()>& play, const std::function<bool()>& ended) {
    if (!server.startRecording()) return std::nullopt;
    if (!server.startListening(kLevel)) {
        server.stopRecording();
        return std::nullopt;
    }
    const auto started = Clock::now();
    play();
    const bool heardSoon = RunLoop::main().runUntil([&] { return server.heardAt(0).has_value(); }, 10);
    const auto heard = server.heardAt(0);
    RunLoop::main().runUntil(ended, 10);
    RunLoop::main().runUntil([] { return false; }, 1.0);  // what the server still holds
    server.stopListening();
    const Mono recorded{server.stopRecording(), PrivateSoundServer::kRate};
    const auto own = headAtOwnLevel(recorded, clip);
    const auto& samples = recorded.samples;
    const auto first = std::find_if(samples.begin(), samples.end(), [](float x) { return std::abs(x) > kLevel; });
    if (!heardSoon || !heard || !own || first == samples.end()) return std::nullopt;
    const double firstAt = static_cast<double>(first - samples.begin()) / recorded.rate;
    return msSince(started, *heard) + (*own - firstAt) * 1000 - quietMs;
}

// The clip's first channel as a WAV file paplay plays; `quietMs`, how long the clip itself is
// quiet before its first sound.
bool writeClipWav(const std::vector<uint8_t>& clip, const std::string& path, double* quietMs, Mono* mono) {
    NSError error;
    auto decoder = MP3Decoder::openData(clip, &error);
    if (!decoder) return false;
    std::vector<float> frames(static_cast<size_t>(decoder->lengthFrames() * decoder->channels()));
    decoder->read(frames.data(), static_cast<size_t>(decoder->lengthFrames()));
    mono->rate = decoder->sampleRate();
    for (size_t i = 0; i < frames.size(); i += decoder->channels()) mono->samples.push_back(frames[i]);
    const auto& samples = mono->samples;
    const auto first = std::find_if(samples.begin(), samples.end(), [](float x) { return std::abs(x) > kLevel; });
    *quietMs = 1000.0 * static_cast<double>(first - samples.begin()) / mono->rate;
    return first != samples.end() && writeWav(path, samples, mono->rate);
}

bool shadowFirstVerseAtPartStart(sqlite3* content) {
    char sql[256];
    std::snprintf(sql, sizeof sql,
                  "CREATE TEMP TABLE IF NOT EXISTS audiotimings AS SELECT * FROM main.audiotimings;"
                  "UPDATE temp.audiotimings SET beginsat = 0 WHERE reciter = %d AND surah = %d AND verse = 1;",
                  kDefaultReciter, kChapter);
    return sqlite3_exec(content, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(content) == 1;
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
    // The reader holds no stream while nothing plays; the sink is kept taking new streams at
    // once, as a sound card's does, for both players alike.
    if (!server.keepSinkAwake(true)) {
        *why = "the sink cannot be kept awake";
        return false;
    }
    const auto clip = bundleClip();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string wav = std::string(runtime ? runtime : ".") + "/play-start.wav";
    double quietMs = 0;  // not a delay of either player
    Mono clipSound;
    if (clip.empty() || !writeClipWav(clip, wav, &quietMs, &clipSound)) {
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
    // The default reciter's chapter is one part, its first verse at the part's start.
    if (!ChapterInfo::insertContMP3Blob(app.dbConnection(), kChapter, 1, kDefaultReciter, clip) ||
        !ChapterInfo::markContAudioAsInstalled(app.dbConnection(), kChapter, kDefaultReciter, false)) {
        *why = "the continuous audio cannot be stored";
        return false;
    }
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    const long long reciter = defaults.integerForKey("CurrentReciterv22");

    // The first verse begins where the part does too, so that a Play there fades the clip in
    // from its head; on this connection only.
    if (!shadowFirstVerseAtPartStart(app.dbConnectionStatic())) {
        *why = "the timings cannot be shadowed";
        return false;
    }
    std::vector<double> plays, openings, paplays, audibles, fadedAudibles, paplayAudibles;
    for (int round = 0; round < kRounds; ++round) {
        defaults.setInteger(reciter, "CurrentReciterv22");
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

        // The clip's head at its own level: paplay, then Play on the default reciter's
        // continuous audio on the output opened as the reader starts: at the chapter's top
        // (which sounds at once) and at its first verse (which fades in).
        const auto paplayAudible = untilOwnLevel(server, clipSound, quietMs, [&] { server.paplay(wav); }, [] { return true; });
        std::optional<double> audible[2];
        for (int verse : {0, 1}) {
            output = SDLAudioOutput::create();
            output->prepare();
            AudioOutput::setShared(output);
            defaults.setInteger(kDefaultReciter, "CurrentReciterv22");
            RunLoop::main().useVirtualClock();
            open(kChapter);
            screen.highlightVerse(verse, true, false, true);
            RunLoop::main().useRealClock();
            RunLoop::main().runUntil([] { return false; }, kUserWait);
            audible[verse] = untilOwnLevel(server, clipSound, quietMs, [&] { screen.playStopOrDownload(); },
                                           [&] { return !screen.IsInPlayMode(); });
            stopAndSettle(screen);
            AudioOutput::setShared(nullptr);
            output.reset();
        }
        if (!paplayAudible || !audible[0] || !audible[1]) {
            *why = "the clip's head was not heard at its own level";
            defaults.setInteger(reciter, "CurrentReciterv22");
            return false;
        }
        paplayAudibles.push_back(*paplayAudible);
        audibles.push_back(*audible[0]);
        fadedAudibles.push_back(*audible[1]);
    }
    defaults.setInteger(reciter, "CurrentReciterv22");
    if (audibles.empty()) {
        *why = "the server's sink could not be listened to";
        return false;
    }
    out->audibleMs = median(audibles);
    out->fadedAudibleMs = median(fadedAudibles);
    out->paplayAudibleMs = median(paplayAudibles);
    out->playMs = median(plays);
    out->openingMs = median(openings);
    out->paplayMs = median(paplays);
    return true;
}
