// Recitation playback on the reading screen, headless with the silent output.
// - highlight_lag_ms: continuous parts on the virtual clock (stepped 1 ms); for every verse
//   that starts inside a part, how far the part had played past the verse's start time when
//   the verse was highlighted; the median over the chapter (40 verses, three to a part).
//   The position check runs every 0.1 s, so the figure must stay under 100 ms.
// - playback_audio_gap_ms: per-verse clips under the real-time clock, from the user database
//   through the clip files and the decoder; the longest silence between one verse's last frame
//   and the next verse's first (target at most 20 ms), and the mean.
// - play_start_latency_ms: from Play to the first sound at a private PulseAudio server's sink,
//   on the reader's output (opened as the reader starts), beside paplay of the same clip through
//   the same sink (paplay_start_latency_ms) and the ratio of the two; and
//   play_opening_start_latency_ms, a Play that opens the output itself; play_audible_latency_ms,
//   from Play on the default reciter's continuous audio until the clip's head is heard at its
//   own level, at the chapter's top (no fade), and play_faded_audible_latency_ms at its first
//   verse (through the 0.6 s fade-in), beside paplay's (paplay_audible_latency_ms). The sink is
//   kept awake by a silent stream of its own, as a sound card takes a new stream at once (an
//   idle null sink renders a second ahead). Medians of a few rounds.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "bench/audio/PlayStartLatency.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/backends/headless/HeadlessAudioOutput.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr int kChapter = 78;  // 40 verses
constexpr int kReciter = 2;
constexpr double kVerseSpacing = 0.45;  // three verses in each 1.5 s part

std::vector<uint8_t> fixture(const char* name) {
    std::ifstream in(std::string(LUMENO_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
    return false;
}

// Three verses to a part, shadowing the bundle's timing tables on this connection only; the
// bundle's timings of the other reciters and chapters stay.
bool installContinuous(LumenoSDKAppDelegate& app) {
    sqlite3* content = app.dbConnectionStatic();
    char shadow[512];
    std::snprintf(shadow, sizeof shadow,
                  "CREATE TEMP TABLE audioparts AS SELECT * FROM main.audioparts WHERE NOT (reciter = %d AND surah = %d);"
                  "CREATE TEMP TABLE audiotimings AS SELECT * FROM main.audiotimings WHERE NOT (reciter = %d AND surah = %d);",
                  kReciter, kChapter, kReciter, kChapter);
    if (!exec(content, shadow)) return false;
    const auto part = fixture("tone_1500ms_22k_stereo.mp3");
    for (int v = 0; v <= ChapterInfo::getVersesFromNumber(kChapter); ++v) {
        const int p = v / 3 + 1;
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO audioparts VALUES (%d,%d,%d,%d); INSERT INTO audiotimings VALUES (%d,%d,%d,%.3f);",
                      kReciter, kChapter, v, p, kReciter, kChapter, v, (v % 3) * kVerseSpacing);
        if (!exec(content, sql)) return false;
        if (v % 3 == 0 && !ChapterInfo::insertContMP3Blob(app.dbConnection(), kChapter, p, kReciter, part)) return false;
    }
    return ChapterInfo::markContAudioAsInstalled(app.dbConnection(), kChapter, kReciter, false);
}

void settle(SurahViewController& screen) {
    RunLoop::main().runUntil(
        [&] { return RunLoop::main().pendingPostCount() == 0 && screen.fadesWaitingOnClock(); }, 2.0);
}

void open(SurahViewController& screen, UIWindow& window, HeadlessBackend& backend, int surah) {
    screen.setupBasicSurah(surah, 1, false);
    if (screen.viewIsVisible()) {
        screen.asyncSurahReload();
    } else {
        screen.setRequiresReload(true);
        window.setRootViewController(screen.shared_from_this());
    }
    backend.advance(300);
    screen.highlightVerse(0, true, false, true);
}

double highlightLag(LumenoSDKAppDelegate& app, SurahViewController& screen, UIWindow& window, HeadlessBackend& backend) {
    if (!installContinuous(app)) return -1;
    open(screen, window, backend, kChapter);
    screen.playStopOrDownload();
    std::vector<double> lags;
    int verse = screen.iCurrentPlayingVerse();
    for (int step = 0; step < 60000 && screen.IsInPlayMode(); ++step) {
        backend.advance(1);
        settle(screen);
        if (screen.iCurrentPlayingVerse() == verse || !screen.CurrentAudioPlayer()) continue;
        verse = screen.iCurrentPlayingVerse();
        if (verse % 3 != 0)  // a verse inside a part: found by the position check
            lags.push_back((screen.CurrentAudioPlayer()->currentTime() - (verse % 3) * kVerseSpacing) * 1000);
    }
    if (lags.empty()) return -1;
    std::sort(lags.begin(), lags.end());
    return lags[lags.size() / 2];
}

bool audioGap(LumenoSDKAppDelegate& app, SurahViewController& screen, UIWindow& window, HeadlessBackend& backend,
              HeadlessAudioOutput& output, double* worst, double* mean) {
    const int surah = 112;
    const auto clip = fixture("tone_1s_44k_mono.mp3");
    for (int v = 0; v <= ChapterInfo::getVersesFromNumber(surah); ++v)
        if (!ChapterInfo::insertMP3Blob(app.dbConnection(), surah, v, kReciter, clip)) return false;
    if (!ChapterInfo::markAudioAsInstalled(app.dbConnection(), surah, kReciter)) return false;
    open(screen, window, backend, surah);
    const size_t before = output.streamTimes().size();
    RunLoop& loop = RunLoop::main();
    loop.useRealClock();
    screen.playStopOrDownload();
    const double deadline = loop.now() + 20;
    while (screen.IsInPlayMode() && loop.now() < deadline) loop.runOnce(0.005);
    const auto times = output.streamTimes();
    std::vector<double> gaps;
    for (size_t i = before; i + 1 < times.size(); ++i)
        if (times[i].end >= 0 && times[i + 1].firstSound >= 0) gaps.push_back((times[i + 1].firstSound - times[i].end) * 1000);
    if (gaps.size() < 4) return false;
    *worst = *std::max_element(gaps.begin(), gaps.end());
    *mean = std::accumulate(gaps.begin(), gaps.end(), 0.0) / gaps.size();
    return true;
}

}  // namespace

int main() {
    std::string scratch = (std::filesystem::temp_directory_path() / "lumeno-bench-XXXXXX").string();
    if (!mkdtemp(scratch.data())) return 1;
    setenv("LUMENO_DOCUMENTS_DIR", scratch.c_str(), 1);
    setenv("LUMENO_CONFIG_DIR", scratch.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);  // the private sound server's sockets

    RunLoop::main().useVirtualClock();
    UIScreen::mainScreen().configure(UIUserInterfaceIdiomPhone, 1);
    HeadlessBackend backend;
    backend.attach();
    UIViewController::installPlatformHooks();
    UIApplication::sharedApplication().setStatusBarHidden(true);
    auto output = HeadlessAudioOutput::create();
    AudioOutput::setShared(output);
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    int status = 0;
    {
        LumenoSDKAppDelegate app;
        if (!app.createEditableCopyOfDatabaseIfNeeded() || !app.initializeDatabase()) {
            std::fprintf(stderr, "databases did not open\n");
            return 1;
        }
        NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setInteger(kReciter, "CurrentReciterv22");
        defaults.setInteger(0, "CurrentTranslationv22");
        auto screen = std::make_shared<SurahViewController>();
        const double lag = highlightLag(app, *screen, *window, backend);
        screen->stopIfPlaying();
        double worst = 0, mean = 0;
        const bool gapMeasured = audioGap(app, *screen, *window, backend, *output, &worst, &mean);
        screen->stopIfPlaying();
        PlayStartLatency start;
        std::string why;
        const bool startMeasured = measurePlayStartLatency(
            app, *screen, [&](int surah) { open(*screen, *window, backend, surah); }, &start, &why);
        if (startMeasured) {
            std::printf("figure play_start_latency_ms %.1f ms\n", start.playMs);
            std::printf("figure paplay_start_latency_ms %.1f ms\n", start.paplayMs);
            std::printf("figure play_start_latency_vs_paplay %.2f ratio\n",
                        start.paplayMs > 0 ? start.playMs / start.paplayMs : 0.0);
            std::printf("figure play_opening_start_latency_ms %.1f ms\n", start.openingMs);
            std::printf("figure play_audible_latency_ms %.1f ms\n", start.audibleMs);
            std::printf("figure play_faded_audible_latency_ms %.1f ms\n", start.fadedAudibleMs);
            std::printf("figure paplay_audible_latency_ms %.1f ms\n", start.paplayAudibleMs);
        } else {
            std::fprintf(stderr, "play start latency not measured: %s\n", why.c_str());
            status = 1;
        }
        screen->stopIfPlaying();
        window->setRootViewController(nullptr);
        if (lag < 0 || !gapMeasured) {
            std::fprintf(stderr, "playback did not run through the chapter\n");
            status = 1;
        } else {
            std::printf("figure highlight_lag_ms %.2f ms\n", lag);
            std::printf("figure playback_audio_gap_ms %.3f ms\n", worst);
            std::printf("figure playback_audio_gap_mean_ms %.3f ms\n", mean);
            if (lag > 100 || worst > 20) status = 2;
        }
    }
    AudioOutput::setShared(nullptr);
    window.reset();
    std::filesystem::remove_all(scratch);
    return status;
}
