#pragma once
// The program launched in an interface language (Arabic unless a case says otherwise), past its
// first dialogs, and the ways to its screens.

#include <string>

#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Core/Language.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "Classes/App/TabBarViewController.h"
#include "platform/ui/hosting/UITabBarController.h"
#include "tests/Classes/App/ShellFixture.h"
#include "tests/support/FirstRunScreens.h"
#include "tests/support/ScreenTouches.h"

class InterfaceLanguageTest : public ShellTest {
protected:
    virtual std::string language() const { return "ar"; }
    virtual bool onTablet() const { return false; }
    void SetUp() override {
        ShellTest::SetUp();
        if (onTablet()) {
            BackendOptions tablet;
            tablet.idiom = UIUserInterfaceIdiomPad;
            tablet.apply();
            LumenoSDKAppDelegate::resetCachedFactsForTesting();  // the idiom is read once and kept
        }
        markFirstRunScreensSeen();
        IndexViewController::registerInterface();
        BookmarksViewController::registerInterface();
        SearchViewController::registerInterface();
        MoreViewController::registerInterface();
        // Settings > Language, then a new start.
        Language::setLanguage(language());
        LumenoSDKAppDelegate::ResetArabicCheck();
        ASSERT_TRUE(launch());
        settle(3500);
        dismissDialogs();
        settle();
    }
    void TearDown() override {
        ShellTest::TearDown();
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
    }

public:
    // A tap on the tab bar's item i where the device shows it (the phone's and the tablet's bars
    // differ), from the list's own screen: a screen turned sideways that hides the bar is left.
    void tapTab(int i) {
        UITabBar* bar = shell->tabBarController()->tabBar();
        const CGRect r = screen_touches::displayRect(*bar);
        backend->tap(CGPointMake(r.origin.x + r.size.width * (2 * i + 1) / 8, CGRectGetMidY(r)));
        backend->runUntilIdle();
    }
    using ShellTest::tab;
    using ShellTest::settle;
    using ShellTest::front;
    void tapRow(UITableView& table, NSIndexPath path) {
        screen_touches::tapRow(*backend, table, path, [this] { settle(); });
    }
    MoreViewController& more() {
        tapTab(3);
        settle();
        tab(3)->popToRootViewControllerAnimated(false);
        settle();
        return *dynamic_cast<MoreViewController*>(tab(3)->topViewController());
    }
    // A More row's screen, pushed or presented.
    UIView& fromMore(int row) {
        tapRow(*more().tblGroups, NSIndexPath{0, row});
        UIViewController* shown = front() != UIApplication::sharedApplication().keyWindow()->rootViewController().get()
                                      ? front()
                                      : tab(3)->topViewController();
        return *shown->view();
    }
    SettingsViewController& settings() {
        fromMore(4);
        return *dynamic_cast<SettingsViewController*>(tab(3)->topViewController());
    }
    SurahViewController& reading() {
        LumenoSDKAppDelegate::GetInstance()->showSurahView(2, 1, false, false);
        settle(1500);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    UIView& groups() {
        tapTab(1);
        settle();
        tab(1)->popToRootViewControllerAnimated(false);
        settle();
        return *dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController())->tblGroups;
    }
};

