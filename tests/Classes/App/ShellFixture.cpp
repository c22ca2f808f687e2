/*
 * Builds each case of the app shell's tests from a blank state. SetUp empties the stored settings
 * and the Documents and caches folders, fixes local time to UTC on a virtual clock, and attaches a
 * new headless backend. launch then makes a new LumenoAppShell as the application's delegate and
 * sends scheduled notifications to the application. terminate and TearDown take these apart in
 * reverse order. The other helpers pass virtual time, find the screen in front, tap tabs by
 * position and search the view tree for labels and dialogs.
 */
#include "ShellFixture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/backends/headless/HeadlessAudioOutput.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITabBarController.h"
#include "tests/support/ScreenTouches.h"

// Depth first, each parent before its children, so the list follows the tree's order. root must
// not be null.
void collectViews(UIView* root, std::vector<UIView*>& out) {
    out.push_back(root);
    for (const auto& child : root->subviews()) collectViews(child.get(), out);
}

// A null root gives an empty list instead of a crash.
std::vector<std::string> labelTexts(UIView* root) {
    std::vector<UIView*> views;
    if (root) collectViews(root, views);
    std::vector<std::string> texts;
    for (UIView* view : views)
        if (auto* label = dynamic_cast<UILabel*>(view)) texts.push_back(label->text());
    return texts;
}

void ShellTest::SetUp() {
    // Every case starts as a new reader would: no settings, nothing in Documents or the caches.
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    for (const auto& [key, value] : defaults.storedValues()) defaults.removeObjectForKey(key);
    for (const std::string& folder : {Paths::documents(), Paths::caches()}) {
        std::error_code error;
        // With the error_code overloads, a missing folder gives no entries and a failed removal is
        // passed over instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            std::filesystem::remove_all(entry.path(), error);
    }
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    LumenoSDKAppDelegate::initialize();
    // Setting TZ and then calling tzset makes local time UTC, so dateAt's calendar fields are the
    // wall clock's. For example, setNow(2026, 12, 16, 10) is 10:00 UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    RunLoop::main().useVirtualClock();
    setNow(2026, 12, 16, 10);  // a Wednesday
    BackendOptions{}.apply();
    backend = std::make_unique<HeadlessBackend>();
    backend->attach();
    // Upright, whatever an earlier case of the program turned to.
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationPortrait);
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientationPortrait);
    UIKeyboard::shared().reset();  // down, its panel made afresh in this case's language
    AudioOutput::setShared(HeadlessAudioOutput::create());  // as the headless program plays
    LocalNotificationScheduler::shared().setDesktopNotificationsEnabled(false);
    registerPlaceholderScreens();
    // What an earlier case of the program left: the facts read once per run, this run's reminder.
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    LumenoSDKAppDelegate::resetReminderStateForTesting();
}

void ShellTest::TearDown() {
    // The notification handler and the delegate are cleared before shell.reset(), so neither the
    // scheduler nor the application keeps a pointer into the destroyed shell.
    if (launched) terminate();
    LocalNotificationScheduler::shared().setDeliveryHandler(nullptr);
    UIApplication::sharedApplication().setDelegate(nullptr);
    shell.reset();
    AudioOutput::setShared(nullptr);
    RunLoop::main().resetForTesting();
}

bool ShellTest::launch(const std::string& url) {
    // A second launch ends the running one and replaces the shell, so every call starts like a new
    // run.
    if (launched) terminate();
    UIApplication& app = UIApplication::sharedApplication();
    shell.reset();
    shell = std::make_unique<LumenoAppShell>();
    app.setDelegate(shell.get());
    LocalNotificationScheduler::shared().setDeliveryHandler(
        [&app](const UILocalNotification& n) { app.deliverLocalNotification(n); });
    UIApplicationLaunchOptions options;
    options.url = url;
    bool ok = app.launch(options);
    // Set even when launch returns false, so TearDown still terminates the application.
    launched = true;
    // Drains the work that launch queued, so the first screen is ready when launch returns.
    backend->runUntilIdle();
    return ok;
}

void ShellTest::settle(double ms) {
    backend->advance(ms);
    backend->runUntilIdle();
}

UIViewController* ShellTest::front() const {
    UIViewController* top = UIApplication::sharedApplication().keyWindow()->rootViewController().get();
    while (top && top->modalViewController()) top = top->modalViewController();
    return top;
}

void ShellTest::terminate() {
    UIApplication::sharedApplication().terminate();
    launched = false;
}

NSDate ShellTest::dateAt(int year, int month, int day, int hour, int minute) {
    NSDateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return NSCalendar::currentCalendar().dateFromComponents(c);
}

void ShellTest::setNow(int year, int month, int day, int hour, int minute) {
    RunLoop::main().setWallClock(dateAt(year, month, day, hour, minute).timeIntervalSince1970());
}

PlaceholderIndexViewController* ShellTest::index() const {
    return dynamic_cast<PlaceholderIndexViewController*>(shell->getIndexViewController());
}

void ShellTest::tapTab(int i) {
    // The middle of the tab's quarter of the bar, on the phone's screen or the tablet's.
    const CGRect r = screen_touches::displayRect(*shell->tabBarController()->tabBar());
    // The width is split into four equal tabs. For example, with a bar at x 0 and width 320, tab 2
    // is tapped at 0 + 2.5 × 80 = 200.
    backend->tap(CGPointMake(r.origin.x + (i + 0.5) * r.size.width / 4, CGRectGetMidY(r)));
    backend->runUntilIdle();
}

void ShellTest::dismissDialogs() {
    // Alerts close with button 0 and sheets with their cancel button, without animation. The run
    // afterwards lets the dismissals finish.
    for (auto* alert : dialogs<UIAlertView>()) alert->dismissWithClickedButtonIndex(0, false);
    for (auto* sheet : dialogs<UIActionSheet>()) sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    backend->runUntilIdle();
}
