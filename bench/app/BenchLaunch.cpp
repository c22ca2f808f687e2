/*
 * Sets up the program headless for a benchmark. The constructor points the program's folders at
 * subfolders of the given home and applies headless backend options, switching the main run loop
 * to a virtual clock when asked. It then registers four screens' interfaces, makes the shell the
 * application delegate, installs a headless audio output and attaches the backend. launch() starts
 * the application, and readingScreen and readingScreenLoaded let a benchmark poll until the
 * reading screen has verses. The destructor terminates the app and clears the shared audio output
 * and the delegate.
 */
#include "bench/app/BenchLaunch.h"

#include <cstdlib>
#include <filesystem>

#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "platform/backends/headless/HeadlessAudioOutput.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UITableView.h"
#include "tests/support/FirstRunScreens.h"

namespace {

BackendOptions headlessOptions(const std::string& home, int scale, bool virtualClock) {
    for (const char* dir : {"documents", "config", "caches", "temp"})
        std::filesystem::create_directories(std::filesystem::path(home) / dir);
    setenv("LUMENO_DOCUMENTS_DIR", (home + "/documents").c_str(), 1);
    setenv("LUMENO_CONFIG_DIR", (home + "/config").c_str(), 1);
    setenv("LUMENO_CACHES_DIR", (home + "/caches").c_str(), 1);
    setenv("LUMENO_TEMP_DIR", (home + "/temp").c_str(), 1);
    BackendOptions options;
    options.headless = true;
    options.scale = scale;
    options.apply();
    if (virtualClock) RunLoop::main().useVirtualClock();
    return options;
}

}  // namespace

// backend_ is built from options_, which is filled by headlessOptions; by the language's rules
// this order holds only if options_ is declared before backend_.
BenchLaunch::BenchLaunch(const std::string& home, int scale, bool virtualClock)
    : options_(headlessOptions(home, scale, virtualClock)), backend_(options_) {
    IndexViewController::registerInterface();
    BookmarksViewController::registerInterface();
    SearchViewController::registerInterface();
    MoreViewController::registerInterface();
    UIApplication::sharedApplication().setDelegate(&shell_);
    AudioOutput::setShared(HeadlessAudioOutput::create());
    backend_.attach();
}

BenchLaunch::~BenchLaunch() {
    auto& app = UIApplication::sharedApplication();
    app.terminate();
    AudioOutput::setShared(nullptr);
    app.setDelegate(nullptr);
}

bool BenchLaunch::launch() {
    markFirstRunScreensSeen();  // the reader is measured, not its one-time screens over it
    UIApplication::sharedApplication().launch(UIApplicationLaunchOptions{});
    // A launch succeeds when the shell names no startup failure file; an empty name means no
    // failure.
    return shell_.startupFailureFile().empty();
}

SurahViewController* BenchLaunch::readingScreen() const {
    auto* index = dynamic_cast<IndexViewController*>(shell_.getIndexViewController());
    // Null when there is no index controller or it is not an IndexViewController.
    return index ? index->thisSurahController().get() : nullptr;
}

bool BenchLaunch::readingScreenLoaded() const {
    SurahViewController* screen = readingScreen();
    // The screen must be visible, not waiting to reload or set up a chapter, and have at least one
    // row in section 0 of its verse table.
    return screen && screen->viewIsVisible() && !screen->RequiresReload() && !screen->settingUpSurah() &&
           screen->tblVerses && screen->tblVerses->numberOfRowsInSection(0) > 0;
}
