// The recitation through a real sound server, recorded from its null sink and compared with the
// decoded clips. Real time throughout.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "platform/backends/sdl/SDLAudioOutput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/MP3Decoder.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/Classes/Audio/SoundServerFixture.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/ShownDialogs.h"

extern char** environ;

namespace {

// PulseAudio as it comes, and PipeWire running periods of 4096 frames, longer than the output
// asks for.
struct ServerCase {
    const char* name;
    PrivateSoundServer::Kind kind;
    int quantum;
};

class EverySoundServer : public SoundServerPlayback, public ::testing::WithParamInterface<ServerCase> {
protected:
    std::unique_ptr<PrivateSoundServer> newServer() override {
        return std::make_unique<PrivateSoundServer>(GetParam().kind, GetParam().quantum);
    }
};

}  // namespace

// The chapter recorded from the server's null sink sounds as the clips do: no silence inside
// the speech beyond what paplay of the same clips through the same server, with the buffer of
// a desktop player (100 ms), shows in the same minute; and no later end than the clips' own
// length allows (each join may add a little).
TEST_P(EverySoundServer, AChapterPlaysWithoutGapsAsPaplayPlaysIt) {
    int rate = 0;
    const std::vector<float> chapter = chapterAsRecited(&rate);
    ASSERT_FALSE(chapter.empty());
    const Heard clips = hear(chapter, rate);
    ASSERT_EQ(clips.holes, 0) << "the clips themselves have holes: the measure is wrong";

    const std::string wav = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/chapter.wav";
    ASSERT_TRUE(writeWav(wav, chapter, rate));
    ASSERT_TRUE(server->startRecording());
    ASSERT_TRUE(server->paplay(wav, 100));
    const Heard paplay = hear(server->stopRecording(), PrivateSoundServer::kRate);

    ASSERT_TRUE(server->startRecording());
    playFromTheTop();
    ASSERT_TRUE(screen->IsInPlayMode());
    EXPECT_TRUE(runFor(clips.span + 15, [&] { return !screen->IsInPlayMode(); })) << "the chapter did not end";
    runFor(sound->latency() + 1.0);  // the last frames still queued, and the recorder's own delay
    const Heard lumeno = hear(server->stopRecording(), PrivateSoundServer::kRate);
    EXPECT_TRUE(runFor(10, [&] { return server->playbackStreams() == 0; })) << "a stream still runs after the chapter's end";

    RecordProperty("paplay_holes", paplay.holes);
    RecordProperty("lumeno_holes", lumeno.holes);
    EXPECT_LE(lumeno.holes, paplay.holes) << "paplay " << paplay.holes;
    const double joins = std::size(kSoundClips) - 1;
    EXPECT_LE(lumeno.span, clips.span + joins * 0.03 + 0.05) << "the recording fell behind the clips";
    // SDL's rate converter takes a few hundredths of a second of silence at each clip's ends.
    EXPECT_GE(lumeno.span, clips.span - joins * 0.04 - 0.05) << "some of the clips were not heard";
}

namespace {

// The level of `samples` around `at` seconds: root mean square over 40 ms.
double levelAt(const std::vector<float>& samples, int rate, double at) {
    const long half = rate / 50;
    const long centre = std::lround(at * rate);
    double sum = 0;
    long count = 0;
    for (long i = std::max(0L, centre - half); i < std::min<long>(static_cast<long>(samples.size()), centre + half); ++i) {
        sum += double(samples[i]) * samples[i];
        ++count;
    }
    return count ? std::sqrt(sum / count) : 0;
}

// Seconds to just after the last sample louder than a tenth of the loudest.
double soundEnds(const std::vector<float>& samples, int rate) {
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::abs(x));
    for (size_t i = samples.size(); i-- > 0;)
        if (std::abs(samples[i]) > peak / 10) return static_cast<double>(i + 1) / rate;
    return -1;
}

// The first channel of a clip and its rate.
std::vector<float> decodedClip(const std::vector<uint8_t>& bytes, int* rate) {
    NSError error;
    auto decoder = MP3Decoder::openData(bytes, &error);
    if (!decoder) return {};
    *rate = decoder->sampleRate();
    std::vector<float> frames(static_cast<size_t>(decoder->lengthFrames() * decoder->channels()));
    decoder->read(frames.data(), static_cast<size_t>(decoder->lengthFrames()));
    std::vector<float> mono;
    for (size_t i = 0; i < frames.size(); i += decoder->channels()) mono.push_back(frames[i]);
    return mono;
}

// The last verse of the chapter, alone in its part, a spoken verse of the bundle: it plays
// whole from its first sample to the chapter's end, so the recording's end places the verse's
// first sample.
class FadeThroughTheServer : public SoundServerPlayback {
protected:
    void SetUp() override {
        SoundServerPlayback::SetUp();
        if (IsSkipped()) return;
        const auto verse = bundleClip("idgham.mp3");
        installContinuous(kSoundSurah, kSoundReciter, {{0, 1, 0.0}, {1, 1, 0.3}, {2, 1, 0.6}, {3, 1, 0.9}, {4, 2, 0.0}}, verse);
        part = decodedClip(verse, &partRate);
        ASSERT_GT(part.size(), 2u * partRate) << "the verse is too short for Back to restart it";
    }
    void playLastVerse() {
        RunLoop::main().useVirtualClock();
        open(kSoundSurah, 4, 0);
        screen->highlightVerse(4, true, false, true);
        RunLoop::main().useRealClock();
        screen->playStopOrDownload();
    }
    void runToTheChaptersEnd() {
        EXPECT_TRUE(runFor(15, [&] { return !screen->IsInPlayMode(); })) << "the chapter did not end";
        runFor(sound->latency() + 1.0);  // what the server still holds, and the recorder's own delay
    }
    // The recording, from the last start of the verse on, rises as a ramp over `seconds` from
    // nothing to the clip's own level, frame by frame: every 20 ms where the clip is loud, the
    // gain heard (recording against clip) is where the ramp is then; after it the clip is whole.
    void expectTheHeadRampsIn(const std::vector<float>& heard, double seconds) {
        const int rate = PrivateSoundServer::kRate;
        const double ends = soundEnds(heard, rate);
        ASSERT_GT(ends, 0) << "nothing was heard";
        const double verseStarts = ends - soundEnds(part, partRate);
        ASSERT_GE(verseStarts, 0);
        double loudest = 0;
        for (double at = 0; at < seconds + 0.3; at += 0.02) loudest = std::max(loudest, levelAt(part, partRate, at));
        int judged = 0;
        for (double at = 0.02; at < seconds + 0.3; at += 0.02) {
            const double level = levelAt(part, partRate, at);
            if (level < loudest / 3) continue;
            const double gain = levelAt(heard, rate, verseStarts + at) / level;
            EXPECT_NEAR(gain, std::min(1.0, at / seconds), 0.15) << at << " s into the verse";
            if (at < seconds) ++judged;
        }
        EXPECT_GE(judged, 3) << "too little of the verse's head is loud to judge the ramp";
    }

    std::vector<float> part;
    int partRate = 0;
};

}  // namespace

// The fade-in heard at a Play (the first after the output opens, and one after a Stop), at
// Back's restart of the verse and at a verse's repeat: the verse's first word is never at
// nothing, and its head follows the ramp rather than a few steps of the output's blocks.
TEST_F(FadeThroughTheServer, TheVersesHeadRampsInAsTheFadeAsks) {
    {
        SCOPED_TRACE("the first Play");
        ASSERT_TRUE(server->startRecording());
        playLastVerse();
        ASSERT_TRUE(screen->IsInPlayMode());
        runToTheChaptersEnd();
        expectTheHeadRampsIn(server->stopRecording(), 0.6);
    }
    {
        SCOPED_TRACE("Play after Stop");
        playLastVerse();
        runFor(0.8);
        screen->stopIfPlaying();
        runFor(1.0);
        ASSERT_TRUE(server->startRecording());
        playLastVerse();
        runToTheChaptersEnd();
        expectTheHeadRampsIn(server->stopRecording(), 0.6);
    }
    {
        SCOPED_TRACE("Back");
        ASSERT_TRUE(server->startRecording());
        playLastVerse();
        ASSERT_TRUE(runFor(10, [&] { return screen->CurrentAudioPlayer() && screen->CurrentAudioPlayer()->currentTime() > 1.3; }));
        screen->btnAudioRRPressed();
        EXPECT_EQ(screen->iCurrentPlayingVerse(), 4);
        runToTheChaptersEnd();
        expectTheHeadRampsIn(server->stopRecording(), 0.6);
    }
    {
        SCOPED_TRACE("a repeat");
        NSUserDefaults::standardUserDefaults().setInteger(1, "AyahRepeatCounter");
        ASSERT_TRUE(server->startRecording());
        playLastVerse();
        runToTheChaptersEnd();
        expectTheHeadRampsIn(server->stopRecording(), 0.3);
    }
}

// Where the clip's 40 ms around `at` seconds are in the recording, as the offset (recording time
// less clip time) from `from` to 50 ms later that matches them best: a busy machine may leave a
// short hole in the recording (the server ran dry), and what follows comes that much later.
// `from` where the recording is silent.
double offsetFollowed(const std::vector<float>& clip, int clipRate, const std::vector<float>& heard, int heardRate,
                      double at, double from) {
    const long half = heardRate / 50;
    std::vector<double> piece;  // the clip at the recording's rate
    for (long k = -half; k < half; ++k) {
        const double x = (at + double(k) / heardRate) * clipRate;
        const long i = static_cast<long>(std::floor(x));
        if (i < 0 || i + 1 >= static_cast<long>(clip.size())) return from;
        piece.push_back(clip[i] + (x - i) * (clip[i + 1] - clip[i]));
    }
    double clipEnergy = 0;
    for (double c : piece) clipEnergy += c * c;
    double best = 0.5, bestOffset = from;  // a weaker match is no match
    for (long shift = std::lround((at + from - 0.005) * heardRate) - half; shift <= std::lround((at + from + 0.05) * heardRate) - half; ++shift) {
        if (shift < 0 || shift + 2 * half > static_cast<long>(heard.size())) continue;
        double dot = 0, energy = 0;
        for (long k = 0; k < 2 * half; ++k) {
            dot += piece[k] * heard[shift + k];
            energy += double(heard[shift + k]) * heard[shift + k];
        }
        if (energy <= 0 || clipEnergy <= 0) continue;
        if (const double match = dot / std::sqrt(energy * clipEnergy); match > best) {
            best = match;
            bestOffset = double(shift + half) / heardRate - at;
        }
    }
    return bestOffset;
}

// Stop fades a verse out over half a second, and the whole fade is heard: what the output still
// holds of the ramp when the player pauses at its end is not dropped. Per-verse playback does
// not fade in, so the recording and the clip align at their first sound, and from there on as
// the recording follows the clip.
TEST_F(SoundServerPlayback, AStopsFadeOutIsHeardToItsEnd) {
    int rate = 0;
    const std::vector<float> clip = decodedClip(bundleClip(kSoundClips[4]), &rate);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(server->startRecording());
    RunLoop::main().useVirtualClock();
    open(kSoundSurah, 4, 0);
    screen->highlightVerse(4, true, false, true);
    RunLoop::main().useRealClock();
    screen->playStopOrDownload();
    ASSERT_TRUE(runFor(10, [&] { return screen->CurrentAudioPlayer() && screen->CurrentAudioPlayer()->currentTime() > 0.8; }));
    screen->stopIfPlaying();
    runFor(2.0);  // the fade, what the server holds, and the recorder's own delay
    const std::vector<float> heard = server->stopRecording();
    auto firstSound = [](const std::vector<float>& samples, int samplesRate) {
        float peak = 0;
        for (float x : samples) peak = std::max(peak, std::abs(x));
        const auto first = std::find_if(samples.begin(), samples.end(), [&](float x) { return std::abs(x) > peak / 10; });
        return static_cast<double>(first - samples.begin()) / samplesRate;
    };
    double offset = firstSound(heard, PrivateSoundServer::kRate) - firstSound(clip, rate);
    double loudest = 0;
    for (double at = 0; at < double(clip.size()) / rate; at += 0.02) loudest = std::max(loudest, levelAt(clip, rate, at));
    // The ramp falls by 0.04 every 20 ms; a drop of what is left falls at once.
    double previous = 1, previousAt = 0, lowest = 1;
    for (double at = firstSound(clip, rate) + 0.02; at < double(clip.size()) / rate - 0.02; at += 0.02) {
        const double level = levelAt(clip, rate, at);
        if (level < loudest / 3) continue;
        offset = offsetFollowed(clip, rate, heard, PrivateSoundServer::kRate, at, offset);
        const double gain = levelAt(heard, PrivateSoundServer::kRate, offset + at) / level;
        if (previousAt > 0) {
            EXPECT_GT(gain, previous - 0.1 - (at - previousAt) / 0.5) << "the sound fell at once " << at << " s into the verse";
        }
        previous = gain;
        previousAt = at;
        lowest = std::min(lowest, gain);
    }
    EXPECT_LT(lowest, 0.1) << "the fade-out did not reach silence within the verse";
}

// A seek and what is set with it in the same turn of the main loop (a restart's fade-in sets the
// gain to nothing) hold together from the new place's first frame, however long that turn lasts:
// the output does not take the new place at the old gain in the meantime.
TEST_F(SoundServerPlayback, ASeekTakesTheGainSetInTheSameTurn) {
    NSError error;
    auto player = AVAudioPlayer::initWithData(bundleClip(kSoundClips[4]), &error);
    ASSERT_TRUE(player);
    RunLoop::main().useRealClock();
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(runFor(10, [&] { return player->currentTime() > 0.5; }));
    ASSERT_TRUE(server->startRecording());
    player->setCurrentTime(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the rest of a long turn
    player->setVolume(0);
    runFor(1.0);
    player->stop();
    const std::vector<float> heard = server->stopRecording();
    const size_t window = PrivateSoundServer::kRate / 100;
    int loudWindows = 0;  // 10 ms windows with sound in them
    for (size_t at = 0; at + window <= heard.size(); at += window)
        if (std::any_of(heard.begin() + long(at), heard.begin() + long(at + window), [](float x) { return std::abs(x) > 0.02f; }))
            ++loudWindows;
    EXPECT_LE(loudWindows, 5) << "the new place was heard at the old gain";
}

// On the server the reader's stream carries the reader's name, whether the reader speaks to
// the server itself or through SDL's PipeWire driver.
TEST_F(SoundServerPlayback, TheStreamCarriesTheReadersName) {
    const struct {
        PrivateSoundServer::Kind kind;
        const char* driver;
    } cases[] = {{PrivateSoundServer::Kind::PulseAudio, "pulseaudio"}, {PrivateSoundServer::Kind::PipeWire, "pipewire"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        sound.reset();
        AudioOutput::setShared(nullptr);
        server.reset();  // one server on the test's socket at a time
        server = std::make_unique<PrivateSoundServer>(c.kind);
        ASSERT_TRUE(server->start()) << server->why();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        sound = SDLAudioOutput::create();
        AudioOutput::setShared(sound);
        playFromTheTop();
        ASSERT_TRUE(screen->IsInPlayMode());
        std::vector<std::string> names;
        for (int tries = 0; tries < 150 && names.empty(); ++tries) {  // half a minute
            RunLoop::main().runUntil([] { return false; }, 0.2);
            names = server->playbackStreamNames();
        }
        EXPECT_EQ(names, std::vector<std::string>{"Lumeno"});
        screen->stopIfPlaying();
        runFor(0.6);  // the fade-out ends
    }
}

// The output is ready without a stream on the server while nothing plays, so the server's sink
// (and the card behind it) can idle: before the first Play, and again once a Play has stopped.
// Each Play still opens a stream that is heard.
TEST_F(SoundServerPlayback, NoStreamRunsOnTheServerWhileNothingPlays) {
    auto idle = [&] { return server->playbackStreams() == 0 && server->sinkState() == "IDLE"; };
    NSError error;
    auto player = AVAudioPlayer::initWithData(bundleClip(kSoundClips[0]), &error);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->prepareToPlay()) << "no output";
    EXPECT_TRUE(idle()) << server->playbackStreams() << " streams, the sink " << server->sinkState();
    player.reset();
    for (const char* when : {"the first Play", "a Play after the sink idled"}) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(server->startRecording());
        playFromTheTop();
        ASSERT_TRUE(screen->IsInPlayMode());
        EXPECT_TRUE(runFor(10, [&] { return server->sinkState() == "RUNNING"; }));
        runFor(1.5);
        screen->stopIfPlaying();
        EXPECT_GT(hear(server->stopRecording(), PrivateSoundServer::kRate).span, 1.0) << "the Play was not heard";
        EXPECT_TRUE(runFor(10, idle)) << server->playbackStreams() << " streams, the sink " << server->sinkState();
    }
}

// The server goes away mid-chapter: playback stops and says so; once a server is back on the
// same socket, play opens the output anew and it is heard.
TEST_F(SoundServerPlayback, ALostServerStopsPlaybackSaysSoAndPlayOpensTheNextOne) {
    playFromTheTop();
    ASSERT_TRUE(screen->IsInPlayMode());
    runFor(1.0);
    server->kill();
    EXPECT_TRUE(runFor(10, [&] { return !screen->IsInPlayMode(); })) << "still playing into a lost server";
    ASSERT_NO_FATAL_FAILURE(answerTheAlert("Sound Output Lost"));
    playIsHeardOnceTheServerIsBack();
}

// Play pressed while the server is away (restarting) says so; once it is back, the next play
// finds it and is heard, whether SDL chooses its driver (and first fell back to another one) or
// is pinned to PulseAudio (and then had none): never a chapter played into nothing.
TEST_F(SoundServerPlayback, PlayWhileTheServerIsAwaySaysSoAndTheNextPlayAfterItsReturnIsHeard) {
    const struct {
        const char* name;
        const char* driver;  // SDL_AUDIODRIVER, none when null
    } cases[] = {{"SDL's choice", nullptr}, {"pinned", "pulseaudio"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.driver) setenv("SDL_AUDIODRIVER", c.driver, 1);
        else unsetenv("SDL_AUDIODRIVER");
        sound = SDLAudioOutput::create();
        AudioOutput::setShared(sound);
        server->kill();

        RunLoop::main().useVirtualClock();
        playFromTheTop();
        EXPECT_FALSE(screen->IsInPlayMode());
        ASSERT_NO_FATAL_FAILURE(answerTheAlert("Cannot Play Audio"));
        playIsHeardOnceTheServerIsBack();
        screen->stopIfPlaying();
        runFor(0.6);  // the fade-out ends
    }
}

// A server that takes the connection and never answers: play says the output cannot be opened
// within a couple of seconds instead of freezing the window for SDL's half minute, and the log
// names that cause alone (not the clip's format).
TEST_F(SoundServerPlayback, AServerThatNeverAnswersCannotFreezePlay) {
    server->kill();
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/sound/native";
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The same short path as the server's socket: through this process's open folder.
    const std::string shortPath = std::string(std::getenv("PULSE_SERVER")).substr(5);
    ASSERT_LT(shortPath.size(), sizeof address.sun_path);
    std::copy(shortPath.begin(), shortPath.end(), address.sun_path);
    unlink(path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);  // connections wait in the backlog, never answered

    LogCapture log(false);
    const auto start = std::chrono::steady_clock::now();
    playFromTheTop();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 20.0) << "play held the main thread";  // well below SDL's half minute, however loaded
    EXPECT_FALSE(screen->IsInPlayMode());
    ASSERT_NO_FATAL_FAILURE(answerTheAlert("Cannot Play Audio"));
    EXPECT_TRUE(log.contains("the sound server does not answer"));
    EXPECT_FALSE(log.contains(" Hz ")) << "the clip's format was blamed";
    // Let SDL's waiting connection fail before the output goes.
    close(listener);
    unlink(path.c_str());
    const auto heldOpen = sound->openStream(44100, 1, [](float*, size_t) { return size_t(0); });
    EXPECT_FALSE(heldOpen);
}

// The reader program in a window of a virtual display, reciting the chapter installed in the
// test's Documents through the private server; its status, by itself or after `limit`.
class ReaderProcess {
public:
    // The chapter opens at its invocation; the play button is at the top of the screen.
    static constexpr const char* kPlay = "wait 1\nshot shown.png\ntap 160 70\nwait 1\nshot tapped.png\n";

    ReaderProcess(const std::filesystem::path& work, const std::string& script) : work_(work) {
        namespace fs = std::filesystem;
        fs::remove_all(work);
        fs::create_directories(work / "config");
        NSUserDefaults seeded((work / "config" / "defaults.bin").string());
        seeded.setBool(true, "TipsShown3.1");
        seeded.setBool(true, "Update3.1Shown");
        seeded.setBool(false, "AlKahfReminders");
        seeded.setBool(true, "CheckedSlicedAudio");
        seeded.setInteger(kSoundReciter, "CurrentReciterv22");
        if (!seeded.synchronize()) return;
        std::ofstream(work / "walk.script") << script;
        const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "lumeno";
        const std::string command =
            "env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 LUMENO_CONFIG_DIR=" + shellQuoted((work / "config").string()) +
            " " + onPrivateDisplay("1024x768") + "sh -c '\"$0\" --window --script \"$1\" --shots \"$2\" lumeno://" +
            std::to_string(kSoundSurah) + ":0 & echo $! > \"$3\"; wait $!' " + shellQuoted(program) + " " +
            shellQuoted((work / "walk.script").string()) + " " + shellQuoted(work.string()) + " " +
            shellQuoted((work / "reader.pid").string()) + " > " + shellQuoted((work / "reader.log").string()) + " 2>&1";
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // the display goes with it
        if (posix_spawn(&run_, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv), environ) != 0) run_ = -1;
        posix_spawnattr_destroy(&attributes);
    }
    ~ReaderProcess() {
        if (run_ > 0) (void)ended(std::chrono::seconds(0));
    }
    bool started() const { return run_ > 0; }
    // The reader's own process, once the display has started it.
    pid_t reader() const {
        pid_t pid = 0;
        std::ifstream(work_ / "reader.pid") >> pid;
        return pid;
    }
    // Waits for the run to end; a run still going after `limit` is killed with its display.
    std::optional<int> ended(std::chrono::duration<double> limit) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            if (waitpid(run_, &status, WNOHANG) == run_) {
                run_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(-run_, SIGKILL);
                waitpid(run_, nullptr, 0);
                run_ = -1;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string log() const {
        std::ifstream in(work_ / "reader.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path work_;
    pid_t run_ = -1;
};

// The server hangs (stopped) while the chapter is heard: the reader still ends, at the end of
// its walk (as closing the window does) or at SIGTERM, by itself rather than by the watchdog
// that cuts a stuck end short, and without waiting for the server to answer.
TEST_F(SoundServerPlayback, TheReaderEndsWhileItsSoundServerHangs) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    const struct {
        const char* name;
        const char* script;
        bool terminated;
    } cases[] = {{"quit", "wait 6\nquit\n", false}, {"terminated", "wait 600\nquit\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server->start()) << server->why();
        ASSERT_TRUE(server->startListening(0.01f));
        ReaderProcess reader(std::filesystem::path(std::getenv("LUMENO_TEMP_DIR")) / c.name,
                             std::string(ReaderProcess::kPlay) + c.script);
        ASSERT_TRUE(reader.started());
        ASSERT_TRUE(server->heardAt(60)) << "the recitation was not heard:\n" << reader.log();
        server->stopListening();
        server->freeze();
        if (c.terminated) {
            ASSERT_GT(reader.reader(), 0);
            kill(reader.reader(), SIGTERM);
        }
        // Far longer than an end takes even on a loaded machine; a stopped server never answers.
        const auto status = reader.ended(std::chrono::seconds(60));
        ASSERT_TRUE(status) << "still running 60 s later:\n" << reader.log();
        EXPECT_EQ(*status, 0) << reader.log();
        server->kill();
    }
}

// The reader pinned to PulseAudio (as the private server sets SDL_AUDIODRIVER) with its server
// away: Play says the output cannot be opened, rather than reciting the chapter into nothing.
TEST_F(SoundServerPlayback, TheReaderPinnedToItsAbsentServerSaysItCannotPlay) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    server->kill();
    ReaderProcess reader(std::filesystem::path(std::getenv("LUMENO_TEMP_DIR")) / "absent",
                         std::string(ReaderProcess::kPlay) + "quit\n");
    ASSERT_TRUE(reader.started());
    const auto status = reader.ended(std::chrono::seconds(60));
    ASSERT_TRUE(status) << reader.log();
    EXPECT_EQ(*status, 0) << reader.log();
    EXPECT_NE(reader.log().find("The sound output cannot be opened"), std::string::npos) << reader.log();
}

// The reader connects to its sound server as it starts, so a Play later waits for no server to
// settle; but it holds no stream there before that Play, so the sink idles.
TEST_F(SoundServerPlayback, TheReaderConnectsToItsSoundServerAsItStarts) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    const auto work = std::filesystem::path(std::getenv("LUMENO_TEMP_DIR")) / "starts";
    ReaderProcess reader(work, "wait 1\nshot shown.png\nwait 600\nquit\n");
    ASSERT_TRUE(reader.started());
    auto connected = [&] {
        const auto names = server->clientNames();
        return std::find(names.begin(), names.end(), "Lumeno") != names.end();
    };
    bool open = false;
    for (int tries = 0; tries < 600 && !(open && std::filesystem::exists(work / "shown.png")); ++tries) {  // a minute
        open = open || connected();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(open) << "the reader did not connect before any Play:\n" << reader.log();
    EXPECT_EQ(server->playbackStreams(), 0);
    EXPECT_EQ(server->sinkState(), "IDLE");
    ASSERT_GT(reader.reader(), 0);
    kill(reader.reader(), SIGTERM);
    const auto status = reader.ended(std::chrono::seconds(60));
    ASSERT_TRUE(status) << reader.log();
    EXPECT_EQ(*status, 0) << reader.log();
}

INSTANTIATE_TEST_SUITE_P(Servers, EverySoundServer,
                         ::testing::Values(ServerCase{"PulseAudio", PrivateSoundServer::Kind::PulseAudio, 0},
                                           ServerCase{"PipeWire4096", PrivateSoundServer::Kind::PipeWire, 4096}),
                         [](const auto& info) { return std::string(info.param.name); });
