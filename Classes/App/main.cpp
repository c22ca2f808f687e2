// The reader's entry:
//   lumeno [lumeno://C:V] [--headless] [--device phone|tablet] [--scale 1|2] [--landscape]
//          [--documents DIR] [--script FILE [--window]] [--shots DIR] [--mirrors HOST[:PORT]|demo]
//   lumeno --set KEY=VALUE... | --version | --help
// With --hand-over the start only hands its link to a reader that runs on the same settings and
// Documents folder, and ends with kNoReaderRuns where none does, having started nothing.
// With --script the program runs headless on the virtual clock and plays the script's
// actions; "shot" commands write into the shots folder. With --window as well, the script
// is played in the desktop window instead, as window events on the real clock.

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/App/LumenoAppShell.h"
#include "Classes/App/MirrorHostText.h"
#include "Classes/App/SettingCommand.h"
#include "Classes/App/ShellScript.h"
#include "Classes/App/SingleInstance.h"
#include "Classes/Audio/ManageSurahAudioController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/AboutViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/backends/headless/HeadlessAudioOutput.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SDLAudioOutput.h"
#include "platform/backends/sdl/SDLBackend.h"
#include "platform/services/MPRISPlayer.h"
#include "platform/services/SessionBus.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/media/AudioOutput.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "platform/services/UILocalNotification.h"
#include "platform/services/UIPasteboard.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Backend.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/UIApplication.h"
#include "social/FBEndpoints.h"
#include "social/Facebook.h"

namespace {

struct ProgramOptions {
    std::string url;
    std::string documents;
    std::string script;
    std::string mirrors;  // host of the seven recitation mirrors, stored in the settings
    std::vector<std::string> settings;  // KEY=VALUE assignments to store
    bool window = false;  // play the script in the window
    bool handOverOnly = false;
};

// --hand-over found no reader to take the link.
constexpr int kNoReaderRuns = 4;

// The program is named as one types it, not by the path it was started from.
void printUsage(FILE* to) {
    std::fprintf(to,
                 "usage: lumeno [lumeno://chapter:verse] [--documents DIR] [--script FILE [--window]]\n"
                 "       [--mirrors HOST[:PORT]|demo] [options]\n"
                 "       lumeno --set KEY=VALUE [--set KEY=VALUE...] | --version\n"
                 "  --hand-over             only hand the link to a reader that runs on these settings and\n"
                 "                          Documents folder; where none runs, end with status %d\n%s%s",
                 kNoReaderRuns, BackendOptions::usage(), ShellScript::usage());
}

int usageError(const std::string& error) {
    std::fprintf(stderr, "lumeno: %s\n", error.c_str());
    printUsage(stderr);
    return 2;
}

// A value the command line names well but that cannot be taken: what is wrong is the whole
// answer, the options a pointer away.
int refusedValue(const std::string& problem) {
    std::fprintf(stderr, "lumeno: %s\nTry 'lumeno --help' for the options.\n", problem.c_str());
    return 2;
}

// A link that cannot be handed over (too long, or more than one line) is refused before the
// running reader is asked, as that reader refuses a link that names no verse: the start says so,
// only that, and fails.
int linkNotHandedOver(const std::string& link) {
    std::fprintf(stderr, "lumeno: the running Lumeno was not given the link %s: a link is one line of at most %i bytes\n",
                 str::quoteForMessage(link).c_str(), static_cast<int>(SingleInstance::kMaxLink));
    return 1;
}

// Each malloc arena and each thread's stack reserves address space up front: with a few of each
// the reader starts under a tight limit (ulimit -v), and says so when memory runs out. False
// (and said) when the limit is below what a start needs: the font threads would abort. A window
// start with the media controls on a session bus failed now and then under 512 MB and never
// from 525 MB up; the floor keeps a margin over that.
bool keepTheAddressSpaceSmall() {
    constexpr rlim_t kNeededBytes = 600ull * 1000 * 1024;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kNeededBytes) {
        std::fprintf(stderr,
                     "lumeno: the memory limit (ulimit -v) of %llu MB is below the %llu MB the reader needs to "
                     "start; raise it and start again\n",
                     static_cast<unsigned long long>(limit.rlim_cur / 1024000),
                     static_cast<unsigned long long>(kNeededBytes / 1024000));
        return false;
    }
    mallopt(M_ARENA_MAX, 2);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_setstacksize(&attr, 4u << 20);
        pthread_setattr_default_np(&attr);
        pthread_attr_destroy(&attr);
    }
    std::set_new_handler([] {
        std::fputs("lumeno: out of memory: close other programs or raise the memory limit, then start again\n", stderr);
        std::_Exit(3);
    });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            printUsage(stdout);
            return 0;
        } else if (std::string(argv[i]) == "--version") {
            // As About shows it.
            std::printf("%s\n", AboutViewController::versionText().c_str());
            return 0;
        }
    if (!keepTheAddressSpaceSmall()) return 3;
    // Before any thread starts: the libraries find the session's bus, or learn there is none.
    const bool sessionBus = SessionBus::settle();
    std::string error;
    auto options = BackendOptions::parse(argc, argv, &error);
    if (!options) return usageError(error);
    ProgramOptions program;
    // The social network's login comes back as a link of this scheme.
    const std::string callbackScheme = "fb" + FBEndpoints::appIdFromDefaults();
    const auto& rest = options->remaining;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if ((str::hasPrefixIgnoringASCIICase(arg, "lumeno:") ||
             str::hasPrefixIgnoringASCIICase(arg, callbackScheme + "://")) &&
            program.url.empty()) {
            program.url = arg;
        } else if (arg == "--set" && i + 1 < rest.size()) {
            program.settings.push_back(rest[++i]);
        } else if (arg == "--window") {
            program.window = true;
        } else if (arg == "--hand-over") {
            program.handOverOnly = true;
        } else if ((arg == "--documents" || arg == "--script" || arg == "--mirrors") && i + 1 < rest.size() &&
                   !rest[i + 1].empty()) {
            (arg == "--documents" ? program.documents : arg == "--script" ? program.script : program.mirrors) = rest[++i];
        } else {
            return usageError("unknown or incomplete argument " + str::quoteForMessage(arg));
        }
    }

    if (!program.mirrors.empty() && program.mirrors != "demo")
        if (const std::string problem = mirrorHostProblem(program.mirrors); !problem.empty())
            return refusedValue(problem);
    // --set stores settings and ends there. A reader that runs on them keeps what it started with.
    if (!program.settings.empty()) {
        for (const std::string& assignment : program.settings)
            if (const std::string problem = setSettingAssignment(assignment); !problem.empty())
                return refusedValue(problem);
        // Another --set, or a reader saving, holds the settings for a moment; longer, it is said.
        constexpr std::chrono::seconds kLockWait(10);
        const std::string problem = saveSettingAssignments(kLockWait, [&](const std::string& folder) {
            std::fprintf(stderr, "lumeno: another program holds the lock of the settings folder %s; waiting up to %lld s\n",
                         str::quoteForMessage(folder).c_str(), static_cast<long long>(kLockWait.count()));
        });
        if (!problem.empty()) {
            std::fprintf(stderr, "lumeno: %s\n", problem.c_str());
            return 1;
        }
        for (const std::string& assignment : program.settings)
            std::printf("lumeno: stored %s\n", str::quoteForMessage(assignment).c_str());
        if (readerUsesSettings())
            std::printf("lumeno: the running Lumeno keeps its settings until it quits; it uses these from its next "
                        "start\n");
        return 0;
    }

    // Every message that names the script quotes its path the same way.
    const std::string scriptName = str::quoteForMessage(program.script);
    std::vector<ShellScriptCommand> commands;
    if (!program.script.empty()) {
        bool isFolder = false;
        if (NSFileManager::defaultManager().fileExistsAtPath(program.script, &isFolder) && isFolder)
            return usageError("the script " + scriptName + " is a folder, not a file");
        std::ifstream in(program.script);
        if (!in) return usageError("cannot read the script " + scriptName);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = ShellScript::parse(text.str(), &error);
        if (!parsed) {
            std::fprintf(stderr, "lumeno: %s: %s\n", scriptName.c_str(), error.c_str());
            return 2;
        }
        commands = std::move(*parsed);
        if (!program.window) options->headless = true;
    }
    if (program.window && (program.script.empty() || options->headless))
        return usageError("--window plays a script in the window: it needs --script and no --headless");
    if (!program.documents.empty()) setenv("LUMENO_DOCUMENTS_DIR", program.documents.c_str(), 1);
    // One reader per settings: a second start hands its link to the running one, and needs no display.
    SingleInstance instance(
        SingleInstance::socketPath(SingleInstance::runtimeFolder(), Paths::config(), Paths::documents()));
    const bool readerRuns = instance.otherRuns();
    if (program.handOverOnly && !readerRuns) return kNoReaderRuns;
    const bool linkRefused = !SingleInstance::canHandOver(program.url);
    if (linkRefused && readerRuns) return linkNotHandedOver(program.url);
    if (!options->shotsDir.empty() && !NSFileManager::defaultManager().createDirectoryAtPath(options->shotsDir, true)) {
        std::fprintf(stderr, "lumeno: cannot make the shots folder %s\n", str::quoteForMessage(options->shotsDir).c_str());
        return 1;
    }

    // An empty name names no display.
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    if (!options->headless && !readerRuns && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "lumeno: no display found. Run it headless with --headless, or under a virtual "
                     "display: xvfb-run -a %s\n",
                     str::quoteForMessage(argv[0]).c_str());
        return 1;
    }
    // The desktop's startup notification id goes with the link, so the running reader's window may
    // take the focus the start was given.
    const char* startupId = std::getenv("DESKTOP_STARTUP_ID");
    const SingleInstance::Role role =
        instance.claim(linkRefused ? std::string() : program.url, startupId ? startupId : "", &error);
    const bool starts = role == SingleInstance::Role::Primary || role == SingleInstance::Role::Alone;
    // The running reader ended meanwhile.
    if (program.handOverOnly && starts) return kNoReaderRuns;
    // A reader started meanwhile.
    if (linkRefused && !starts) return linkNotHandedOver(program.url);
    // A reader that starts ignores such a link like any other bad link, and opens.
    if (linkRefused) {
        NSLog("The link %@ was ignored: a link is one line of at most %i bytes", str::quoteForMessage(program.url),
              static_cast<int>(SingleInstance::kMaxLink));
        program.url.clear();
    }
    switch (role) {
    case SingleInstance::Role::Primary: break;
    case SingleInstance::Role::Alone:
        NSLog("Warning: running as the only reader; later starts cannot hand their links to it (%@)", error);
        break;
    case SingleInstance::Role::HandedOver:
    case SingleInstance::Role::NotOpened:
        if (!program.script.empty()) {
            std::fprintf(stderr, "lumeno: another Lumeno runs with these settings; the script was not played\n");
            return 1;
        }
        if (role == SingleInstance::Role::NotOpened) {
            std::fprintf(stderr, "lumeno: the running Lumeno did not open the link %s: %s\n",
                         str::quoteForMessage(program.url).c_str(), error.c_str());
            return 1;
        }
        std::fprintf(stderr, "lumeno: handed over to the running Lumeno%s\n",
                     error.empty() ? "" : ("; " + error).c_str());
        return 0;
    case SingleInstance::Role::Failed:
        std::fprintf(stderr, "lumeno: %s\n", error.c_str());
        return 1;
    }
    holdSettingsInUse();
    // The desktop's media controls where a session bus answers. One that does not answer in a
    // short time counts as none for every library, so the window never waits on it.
    if (!options->headless && !(sessionBus && MPRISPlayer::shared().start())) {
        NSLog("media controls: not offered to the desktop");
        SessionBus::markAbsent();
    }
    options->apply();
    if (!program.mirrors.empty()) LumenoSDKAppDelegate::setMirrorHosts(program.mirrors);
    if (!program.script.empty() && options->headless) RunLoop::main().useVirtualClock();

    // The chapter index is the root of the first tab.
    IndexViewController::registerInterface();
    BookmarksViewController::registerInterface();
    SearchViewController::registerInterface();
    MoreViewController::registerInterface();
    SettingsViewController::setInstalledAudioMaker(
        [](int reciter) { return std::make_shared<ManageSurahAudioController>(reciter); });
    auto& app = UIApplication::sharedApplication();
    LumenoAppShell delegate;
    app.setDelegate(&delegate);
    // Links: the program's own scheme comes back to the delegate; others go to the desktop.
    auto& opener = URLOpener::shared();
    opener.registerSchemeHandler("lumeno", [&app](const std::string& url) { return app.openURLFromOutside(url); });
    opener.registerSchemeHandler(callbackScheme, [&app](const std::string& url) { return app.openURLFromOutside(url); });
    opener.serve(app);
    Facebook::setBrowserHandOff([&opener](const std::string& url, const std::string& answerURL,
                                          std::function<void()> failed) {
        return opener.openExpectingAnswer(url, answerURL, std::move(failed));
    });
    // The editing keys of text fields use the desktop clipboard, as the share buttons do.
    app.setTextClipboard(
        [] { return UIPasteboard::generalPasteboard().valueForPasteboardType(kUTTypeUTF8PlainText).value_or(""); },
        [](const std::string& text) { UIPasteboard::generalPasteboard().setValue(text, kUTTypeUTF8PlainText); });
    LocalNotificationScheduler::shared().setDeliveryHandler(
        [&app](const UILocalNotification& n) { app.deliverLocalNotification(n); });
    // A second start brings the window to the front, with the verse its link names.
    instance.listen([&app, &delegate](const std::string& url, const std::string& startupId) {
        using Answer = SingleInstance::LinkAnswer;
        Answer answer = Answer::Opened;
        switch (url.empty() ? LumenoAppShell::LinkOutcome::Opened : delegate.openLink(url)) {
        case LumenoAppShell::LinkOutcome::Opened: break;
        case LumenoAppShell::LinkOutcome::Ignored: answer = Answer::Ignored; break;
        case LumenoAppShell::LinkOutcome::Refused:
            NSLog("A link handed over was not opened: %@", str::quoteForMessage(url));
            answer = Answer::Refused;
            break;
        }
        if (Backend* backend = app.backend()) backend->bringToFront(startupId);
        return answer;
    });
    UIApplicationLaunchOptions launch;
    launch.url = program.url;

    // Plays the script on the backend, or runs the backend's own loop.
    auto play = [&](auto& backend) {
        if (program.script.empty()) return backend.run();
        if (ShellScript::run(commands, backend, options->shotsDir, &error)) return 0;
        std::fprintf(stderr, "lumeno: %s: %s\n", scriptName.c_str(), error.c_str());
        return 1;
    };
    // The program's end, once its loop is over (or its display gone): what is lost is said first.
    // A start meanwhile is told that this reader quits and waits until its settings and Documents
    // are closed, when the lock goes, to open a window of its own.
    auto end = [&](int status) {
        TerminationSignals::quitTaken();
        instance.beginQuit();
        delegate.quitBegins();
        MPRISPlayer::shared().stop();
        app.terminate();
        AudioOutput::setShared(nullptr);
        LocalNotificationScheduler::shared().setDeliveryHandler(nullptr);
        opener.unregisterSchemeHandler("lumeno");
        opener.unregisterSchemeHandler(callbackScheme);
        Facebook::setBrowserHandOff(nullptr);
        app.setDelegate(nullptr);
        instance.stop();
        if (!delegate.startupFailureFile().empty() && status == 0) status = 1;
        return status;
    };
    int status = 0;
    // SIGTERM, SIGINT and SIGHUP end the program's loop as closing the window does; a main thread too
    // busy to take the quit is cut short. The loss of changes held in memory is said as the quit
    // is taken, before the end's steps, which a forced end can still cut.
    std::atomic<Backend*> running{nullptr};
    TerminationSignals::install([&running, &delegate] {
        RunLoop::main().post([&running, &delegate] {
            TerminationSignals::quitTaken();
            delegate.quitBegins();
            if (Backend* backend = running.load()) backend->quit();
        });
    });
    if (options->headless) {
        AudioOutput::setShared(HeadlessAudioOutput::create());
        HeadlessBackend backend(*options);
        running = &backend;
        backend.attach();
        app.launch(launch);
        status = play(backend);
        running = nullptr;
    } else {
        SDLBackend backend(*options);
        if (!backend.open(&error)) {
            std::fprintf(stderr, "lumeno: %s\n", error.c_str());
            return 1;
        }
        running = &backend;
        // Sound through the desktop's audio device, opened as the reader starts; without one,
        // play says so.
        auto sound = SDLAudioOutput::create();
        sound->prepare();
        AudioOutput::setShared(std::move(sound));
        // A connection to the display cut by another program (xkill) cannot be gone back to: the
        // end is run from there, without the window.
        backend.setEndWithoutDisplay([&] {
            running = nullptr;
            return end(0);
        });
        app.launch(launch);
        if (!options->shotsDir.empty() && program.script.empty()) {
            // The picture once nothing loads, draws or moves.
            backend.runUntilIdle();
            const std::string path = options->shotsDir + "/screen.png";
            status = backend.screenshot(path) ? 0 : 1;
            if (status == 0) NSLog("screenshot written to %@", path);
        } else {
            status = play(backend);
        }
        running = nullptr;
        // Ending on its own now, a signal's quit taken or not: the window goes at once, and once
        // the end's steps are done the process ends without taking the window, its renderer and
        // the display connection apart one by one (which took longer than all the steps together);
        // the kernel closes them with the process.
        backend.hideForQuit();
        status = end(status);
        std::fflush(nullptr);
        std::exit(status);
    }
    // Ending on its own now, a signal's quit taken or not.
    return end(status);
}
