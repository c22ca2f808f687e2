// Launch, life cycle and termination.

#include "social/Facebook.h"
#include "Classes/App/LumenoAppShell.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>

#include "Classes/App/AppToolkit.h"
#include "Classes/App/SettingsAtQuit.h"
#include "platform/services/DesktopNotice.h"
#include "Classes/App/MainWindow.h"
#include "Classes/App/ShellScreens.h"
#include "Classes/App/TabBarViewController.h"
#include "Classes/App/WillQuitNotification.h"
#include "Classes/Audio/ChapterAudioDownload.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/text/UIFont.h"
#include "platform/ui/Backend.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "toolkit/foundation/TTGlobal.h"

namespace {

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// The key is its own fallback when the language has no translation.
std::string tr(const std::string& key) { return Language::get(key, key); }

// What the start-up error screen says: what failed and what helps.
struct StartupErrorTexts {
    // The line saying what failed, shown above the file's path.
    std::string headline;
    // The line saying what to do, shown under the failure's detail.
    std::string advice;
};

// A size to free, rounded up: whole MB from 1 MB, else whole kB; in the interface's digits.
std::string roomText(uint64_t bytes) {
    // 1.5 MB (1572864 bytes) gives (1572864 + 1048575) / 1048576 = 2, so "2 MB"; 1000 bytes gives
    // 1 kB; 0 bytes gives 0 kB.
    constexpr uint64_t kB = 1024, MB = 1024 * 1024;
    const bool inMB = bytes >= MB;
    const uint64_t unit = inMB ? MB : kB;
    return stringWithFormat(tr(inMB ? "%@ MB" : "%@ kB").c_str(),
                            LumenoSDKAppDelegate::InterfaceNumber(static_cast<int>((bytes + unit - 1) / unit)));
}

StartupErrorTexts startupErrorTexts(const StartupFailure& failure) {
    using Cause = StartupFailure::Cause;
    // Each listed cause returns its own pair; TemplateMissing, ContentUnusable and None fall
    // through to the generic reinstall text at the end.
    switch (failure.cause) {
    case Cause::NoRoomToRebuild: {
        // The rebuild writes a new database and then writes it over the file through its log.
        const uint64_t size = NSFileManager::defaultManager().fileSize(failure.keptCopy).value_or(0);
        return {tr("The disk holding this folder is full:"),
                stringWithFormat(tr("Lumeno found its database damaged and kept a copy of it, but the disk has no room "
                                    "left to rebuild it. Your bookmarks and notes are still in the database file, "
                                    "which was not changed. Free at least %@ on this disk, then start Lumeno again: "
                                    "the database is then rebuilt.")
                                     .c_str(),
                                 roomText(2 * size))};
    }
    case Cause::FolderNotWritable:
        return {tr("This folder cannot be written:"),
                tr("Nothing was changed. Make the folder writable (check its permissions and that its disk is not "
                   "read-only), then start Lumeno again.")};
    case Cause::FolderIsAFile:
        return {tr("This is a file, where Lumeno needs a folder:"),
                tr("Nothing was changed. Lumeno keeps its data in a folder at this place. Move or rename the file, "
                   "then start Lumeno again.")};
    case Cause::DiskFull:
        return {tr("The disk holding this folder is full:"),
                tr("Nothing was changed. Free some disk space, then start Lumeno again.")};
    case Cause::FileUnreadable:
        return {tr("This database file cannot be read:"),
                tr("Nothing was changed. Fix the file's permissions so that you can read and write it, then start "
                   "Lumeno again.")};
    case Cause::NotADatabase:
        return {tr("This file is not a database:"),
                tr("Nothing was changed. Restore the file from a backup, then start Lumeno again. Or start anew: Lumeno "
                   "keeps the file aside and starts with no bookmarks.")};
    case Cause::StoreUnopenable:
        return {tr("This database file could not be opened:"),
                tr("Nothing was changed. Check that the disk works and that the file can be read and written, then "
                   "start Lumeno again.")};
    case Cause::DamagedStore:
        return {tr("This database file is damaged:"),
                tr("Nothing was changed. Restore the file from a backup, then start Lumeno again. Or start anew: Lumeno "
                   "keeps the file aside and starts with no bookmarks.")};
    case Cause::LinkTargetMissing:
        return {tr("This database file is a link to a file that is missing:"),
                tr("Nothing was changed. Connect the disk or mount the folder that holds the file, then start Lumeno "
                   "again.")};
    case Cause::SchemaStepFailed:
        return {tr("This database file could not be updated:"),
                tr("Nothing was changed. Make sure the disk has free space and the file can be written, then start "
                   "Lumeno again.")};
    case Cause::NoteFolderInTheWay:
        return {tr("A folder lies where Lumeno notes which database its log belongs to:"),
                tr("Nothing was changed. Lumeno sets such a folder aside beside it, under its name with \".folder\" "
                   "to \".folder-999\" added, but all those names are taken. Move that folder, or the folders set "
                   "aside beside it, out of this folder (or remove the ones you do not need), then start Lumeno "
                   "again.")};
    case Cause::StoreBusy:
        return {tr("Another program is using this database file:"),
                tr("Lumeno starts as soon as the other program lets go of the file. Close that program, or quit "
                   "Lumeno and start it later.")};
    case Cause::TemplateMissing:
    case Cause::ContentUnusable:
    case Cause::None: break;
    }
    return {tr("This database file could not be opened:"),
            tr("Nothing was changed. Reinstall Lumeno, then start it again.")};
}

// The error screen's texts in one centred column, each as tall as its wrapped text; a button
// goes under them, centred. A column taller than the screen (landscape, a long path) scrolls.
class StartupErrorView : public UIScrollView {
public:
    using UIScrollView::UIScrollView;
    // Texts and buttons are stacked in subview order, which is the order loadView adds them.
    void layoutSubviews() override {
        UIScrollView::layoutSubviews();
        constexpr double kMargin = 16, kGap = 12, kButtonWidth = 140, kButtonHeight = 37;
        const double width = bounds().size.width - 2 * kMargin;
        std::vector<std::pair<UIView*, double>> column;  // the texts and buttons, with their heights
        double total = 0;
        for (const auto& sub : subviews()) {
            const bool button = dynamic_cast<UIButton*>(sub.get()) != nullptr;
            if (!button && !dynamic_cast<UILabel*>(sub.get())) continue;  // the scroll indicators
            // Labels are measured at the column width with an unbounded height; buttons take a
            // fixed 37.
            column.emplace_back(sub.get(), button ? kButtonHeight : std::ceil(sub->sizeThatFits(CGSizeMake(width, 1e6)).height));
            total += column.back().second;
        }
        // A column of n views has n - 1 gaps between them.
        total += kGap * (column.empty() ? 0 : column.size() - 1);
        // Centred vertically, but never closer than the margin to the top: 300 points of column in
        // a 480-point view start at 90.
        double y = std::max(kMargin, std::floor((bounds().size.height - total) / 2));
        for (const auto& [sub, height] : column) {
            // x is used only for buttons; labels span the width between the margins.
            const double x = std::floor((bounds().size.width - kButtonWidth) / 2);
            if (dynamic_cast<UIButton*>(sub)) sub->setFrame(CGRectMake(x, y, kButtonWidth, height));
            else sub->setFrame(CGRectMake(kMargin, y, width, height));
            y += height + kGap;
        }
        // The trailing gap is taken off and the margin added; the content is at least as tall as
        // the view, so it scrolls only when the column does not fit.
        setContentSize(CGSizeMake(bounds().size.width, std::max(bounds().size.height, y - kGap + kMargin)));
    }
};

// The screen shown instead of the tabs when the databases cannot be used.
class StartupErrorViewController : public UIViewController {
public:
    // `startAnew`, when given, is offered as a button.
    StartupErrorViewController(StartupFailure failure, std::function<void()> startAnew)
        : failure_(std::move(failure)), startAnew_(std::move(startAnew)) {}
    void loadView() override {
        auto v = std::make_shared<StartupErrorView>(UIScreen::mainScreen().bounds());
        v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        v->setBackgroundColor(UIColor::colorWithRed(0.96, 0.94, 0.88, 1));
        auto add = [&](const std::string& text, UIFontPtr font) {
            auto label = std::make_shared<UILabel>(CGRectZero);
            label->setText(text);
            label->setFont(std::move(font));
            label->setTextColor(UIColor::colorWithRed(0.35, 0.12, 0.08, 1));
            label->setBackgroundColor(UIColor::clearColor());
            label->setOpaque(false);
            label->setTextAlignment(UITextAlignmentCenter);
            label->setNumberOfLines(0);
            label->setLineBreakMode(UILineBreakModeWordWrap);
            v->addSubview(label);
        };
        const StartupErrorTexts texts = startupErrorTexts(failure_);
        // A busy store is waited for and not treated as a failure: the heading and buttons change.
        const bool waiting = failure_.cause == StartupFailure::Cause::StoreBusy;
        // The order of these calls is the order of the column on screen.
        add(waiting ? tr("Lumeno is waiting") : tr("Lumeno cannot start"), UIFont::fontWithName("Helvetica-Bold", 20));
        add(texts.headline, UIFont::fontWithName("Helvetica", 15));
        add(failure_.file, UIFont::fontWithName("Helvetica-Bold", 13));
        add(failure_.detail, UIFont::fontWithName("Helvetica", 13));
        add(texts.advice, UIFont::fontWithName("Helvetica", 15));
        // The lines about the kept copy appear only when a copy was written.
        if (!failure_.keptCopy.empty()) {
            add(tr("A copy of the damaged file was written as:"), UIFont::fontWithName("Helvetica", 13));
            add(failure_.keptCopy, UIFont::fontWithName("Helvetica-Bold", 13));
        }
        auto addButton = [&](const std::string& title, std::function<void()> action) {
            auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
            button->setTitle(title, UIControlStateNormal);
            button->addAction([action = std::move(action)](UIControl*, UIEvent*) { action(); },
                              UIControlEventTouchUpInside);
            v->addSubview(button);
        };
        if (waiting) {
            // Quit is offered only while waiting; with no backend the button does nothing.
            addButton(tr("Quit"), [] {
                if (Backend* backend = UIApplication::sharedApplication().backend()) backend->quit();
            });
        }
        // Run later: the action replaces this screen.
        if (startAnew_) addButton(tr("Start Anew"), [action = startAnew_] { RunLoop::main().post(action); });
        setView(v);
    }
    // Every orientation except upside-down portrait is allowed.
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override {
        return o != UIInterfaceOrientationPortraitUpsideDown;
    }
    // Shows that there is more below.
    void viewDidAppear(bool) override {
        auto* screen = static_cast<UIScrollView*>(view());
        // Layout is forced first so contentSize reflects the column before it is compared with the
        // view.
        screen->layoutIfNeeded();
        if (screen->contentSize().height > screen->bounds().size.height) screen->flashScrollIndicators();
    }

private:
    // Held by value so the texts stay valid after the shell clears its own failure state.
    StartupFailure failure_;
    // Empty when the cause offers no fresh start; then no button is added.
    std::function<void()> startAnew_;
};

}  // namespace

LumenoAppShell::LumenoAppShell() { initialize(); }

LumenoAppShell::~LumenoAppShell() {
    // The network activity count is the process's: a shell gone mid-download gives back its part.
    if (showingNetworkActivity_) TTNetworkActivityEnded();
    RunLoop::main().cancelPreviousPerformRequests(this);
    if (dismissTimer_) RunLoop::main().cancelTimer(dismissTimer_);
    // The tab bar controller is left without a pointer to a shell that is gone.
    if (tabBarController_) tabBarController_->setLumenoApp(nullptr);
}

bool LumenoAppShell::applicationDidFinishLaunchingWithOptions(UIApplication& app,
                                                              const UIApplicationLaunchOptions& options) {
    initialize();
    AppToolkit::start();
    // The phone's 320 x 480 points belong to the program: no status bar over the tabs.
    app.setStatusBarHidden(true);
    // MainWindow is loaded only when the window or tab bar controller was not already supplied.
    if (!window_ || !tabBarController_) {
        std::optional<MainWindowOutlets> outlets = MainWindow::load("MainWindow");
        if (outlets) {
            window_ = outlets->window;
            tabBarController_ = outlets->tabBarController;
        }
    }
    if (!window_ || !tabBarController_) return false;

    // 1. The databases; start-up goes no further when they cannot be used.
    launchOptions_ = options;
    // The steps run in this order and stop at the first failure, whose cause the error screen then
    // shows.
    if (!openContentDatabase() || !createEditableCopyOfDatabaseIfNeeded() || !initializeDatabase()) {
        showStartupError(app);
        return false;
    }
    finishLaunching(options);
    return true;
}

// Keeps retrying while the store is busy; any other failure replaces the waiting screen with the
// error screen for that cause.
void LumenoAppShell::waitForDatabase() {
    // Tried again on the run loop's clock: the window keeps drawing and the Quit button answers.
    RunLoop::main().performAfterDelay(this, kDatabaseRetrySeconds, [this] {
        if (initializeDatabase()) {
            databaseOpened();
        } else if (startupFailure().cause == StartupFailure::Cause::StoreBusy) {
            waitForDatabase();
        } else {
            showStartupError(UIApplication::sharedApplication());
        }
    }, "waitForDatabase");
}

void LumenoAppShell::databaseOpened() {
    // Cleared because the database opened, so no failed file is left recorded.
    startupFailureFile_.clear();
    // Started again on a replaced file: the screens are there already.
    if (launchFinished_) showReopenedDatabase();
    else finishLaunching(launchOptions_);
}

void LumenoAppShell::startAnew() {
    std::string error;
    // Fails with the reason in error; the error screen then stays and an alert says why.
    const std::optional<std::string> aside = setUnusableUserDatabaseAside(&error);
    if (!aside) {
        auto alert = std::make_shared<UIAlertView>(
            tr("Could Not Start Anew"),
            stringWithFormat(tr("The database file could not be set aside: %@").c_str(), error), nullptr, tr("OK"),
            std::vector<std::string>{});
        alert->show();
        return;
    }
    // The same three steps as at launch, now on the fresh database.
    if (!openContentDatabase() || !createEditableCopyOfDatabaseIfNeeded() || !initializeDatabase()) {
        showStartupError(UIApplication::sharedApplication());
        return;
    }
    // The success alert is shown after databaseOpened, so it appears over the new screens.
    databaseOpened();
    auto alert = std::make_shared<UIAlertView>(
        tr("Started Anew"), tr("Lumeno started with a new database. The old file is kept as:") + "\n" + *aside,
        nullptr, tr("OK"), std::vector<std::string>{});
    alert->show();
}

void LumenoAppShell::finishLaunching(const UIApplicationLaunchOptions& options) {
    // Set first so a later databaseOpened takes the reopen path instead of launching again.
    launchFinished_ = true;
    // Nothing installs yet: what a killed or failed installation left in the caches goes.
    ChapterAudioDownload::removeLeftovers();
    // 2, 3. The bookmark list over the group list, the search screen over the history.
    if (UINavigationController* nav = navigationControllerAtTab(1))
        if (auto bookmarks = ShellScreenFactory::make("BookmarksView")) nav->pushViewController(bookmarks, false);
    if (UINavigationController* nav = navigationControllerAtTab(2))
        if (auto search = ShellScreenFactory::make("SearchView")) nav->pushViewController(search, false);
    // 4.
    tabBarController_->setLumenoApp(this);
    // 5.
    UIViewController::installPlatformHooks();
    window_->setFrame(UIScreen::mainScreen().bounds());
    window_->setAutoresizesSubviews(true);
    window_->setAutoresizingMask(63);
    window_->setOpaque(true);
    window_->setRootViewController(tabBarController_);
    window_->makeKeyAndVisible();
    // 6 to 9.
    resetTabbarLabels();
    // The reminder and nag checks are delayed by 3 and 2 seconds, after the window is shown.
    SetupAlKahfReminders();
    RunLoop::main().performAfterDelay(this, 3.0, [this] { remindKahf(); });
    // The nag is shown at most once until applicationDidEnterBackground clears the flag.
    if (!checkedNagScreen_) {
        checkedNagScreen_ = true;
        RunLoop::main().performAfterDelay(this, 2.0, [this] { showNagScreen(); });
    }
    // 10. Once per installation, even when the offer is declined.
    if (!defaults().boolForKey("CheckedSlicedAudio")) {
        // The flag is written and saved before the check, so the warning is never offered again.
        defaults().setBool(true, "CheckedSlicedAudio");
        defaults().synchronize();
        if (hasSlicedAudioInstalled()) RunLoop::main().performAfterDelay(this, 2.0, [this] { showSlicedWarning(); });
    }
    // 11.
    if (HasUpgradedApp() && ChapterInfo::dbVersion(dbConnection()) == 3.24) {
        MarkUpgraded(false);
        auto alert = std::make_shared<UIAlertView>(
            tr("Update Notice"),
            tr("Lumeno now supports color coded Tajweed and changing of font sizes. These can be configured from the "
               "settings screen."),
            nullptr, tr("OK"), std::vector<std::string>{});
        alert->show();
    }
    showDatabaseRepairAlert();
    showKeptChangesAlert();
    showEarlierLogAlert();
    // A launch from a notification opens the same verse as a notification received while running;
    // a URL is handled last.
    if (options.localNotification)
        applicationDidReceiveLocalNotification(UIApplication::sharedApplication(), *options.localNotification);
    if (!options.url.empty()) handleOpenURL(options.url);
}

void LumenoAppShell::showStartupError(UIApplication& app) {
    // The failed file is recorded before the databases are closed.
    startupFailureFile_ = startupFailure().file;
    closeDatabases();
    UIViewController::installPlatformHooks();
    window_->setFrame(UIScreen::mainScreen().bounds());
    using Cause = StartupFailure::Cause;
    const Cause cause = startupFailure().cause;
    std::function<void()> startAnew;
    // Start Anew is offered only for the two causes whose advice text mentions it.
    if (cause == Cause::NotADatabase || cause == Cause::DamagedStore) startAnew = [this] { this->startAnew(); };
    window_->setRootViewController(std::make_shared<StartupErrorViewController>(startupFailure(), std::move(startAnew)));
    window_->makeKeyAndVisible();
    // A busy store starts polling, which replaces this screen once the store opens.
    if (cause == Cause::StoreBusy) waitForDatabase();
}

void LumenoAppShell::applicationWillResignActive(UIApplication&) {
    IndexScreen* index = getIndexViewController();
    ReadingScreen* reading = readingScreen();
    // The place is saved only while a chapter is showing.
    if (index && index->IsShowingSurahView() && reading) reading->saveCurrentSurahAndVerse();
    if (reading) reading->registerRemoteEvents();
}

void LumenoAppShell::applicationDidEnterBackground(UIApplication&) {
    isInBackground_ = true;
    resetSleep();
    // Cleared so the next return to the foreground schedules the nag again.
    checkedNagScreen_ = false;
}

void LumenoAppShell::applicationWillEnterForeground(UIApplication&) {
    isInBackground_ = false;
    if (ReadingScreen* reading = readingScreen()) reading->unregisterRemoteEvents();
    ResetArabicCheck();
    SetupAlKahfReminders();
    // The same reminder and nag scheduling as in finishLaunching.
    RunLoop::main().performAfterDelay(this, 3.0, [this] { remindKahf(); });
    if (!checkedNagScreen_) {
        checkedNagScreen_ = true;
        RunLoop::main().performAfterDelay(this, 2.0, [this] { showNagScreen(); });
    }
}

void LumenoAppShell::applicationWillTerminate(UIApplication&) {
    // Listeners hear of the quit before the settings are saved and the databases closed.
    NSNotificationCenter::defaultCenter().postNotificationName(kWillQuitNotification);
    saveSettingsAtQuit();
    finalizeView();
}

// Another program holding the settings' lock is waited for a little; past that, the changes are
// lost, and said. The screens that put what the user typed in the settings hear whether it was
// saved, and keep it elsewhere where not.
void LumenoAppShell::saveSettingsAtQuit() {
    constexpr std::chrono::seconds kLockWait(2);
    using Outcome = NSUserDefaults::SaveOutcome;
    std::string why;
    // The program ends: no later save will come, so the store's "kept and saved later" is not said.
    const Outcome outcome = defaults().save(kLockWait, NSUserDefaults::WhileLockHeld::CallerSays, &why);
    if (outcome == Outcome::LockHeld)
        why = stringWithFormat(tr("another program held the lock of the settings (%@)").c_str(),
                               str::deletingLastPathComponent(defaults().filePath()));
    // An empty string means the settings were saved.
    settingsSavedAtQuit(outcome == Outcome::Saved ? std::string() : why);
    // Only a held lock is also reported to the desktop.
    if (outcome != Outcome::LockHeld) return;
    tellTheDesktop(stringWithFormat(tr("Lumeno quit while another program held the lock of its settings (%@): the "
                                       "settings you changed since it started could not be saved. They are lost.")
                                        .c_str(),
                                    str::deletingLastPathComponent(defaults().filePath())));
}

void LumenoAppShell::finalizeView() {
    // What a held lock keeps out was said by the quit; nothing is saved later.
    (void)defaults().save(std::chrono::milliseconds(0), NSUserDefaults::WhileLockHeld::CallerSays);
    releaseTransferHolds();  // a download under way ends with the program
    resetSleep();
    releaseSharedArabicFontLoader();
    // The databases are closed last, after everything that may still use them.
    closeDatabases();
}

bool LumenoAppShell::applicationHandleOpenURL(UIApplication&, const std::string& url) { return handleOpenURL(url); }

void LumenoAppShell::applicationDidReceiveLocalNotification(UIApplication&, const UILocalNotification&) {
    // Any local notification opens chapter 18, verse 1, whatever it carries.
    showVerseInFront(18, 1);
}
