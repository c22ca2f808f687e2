#pragma once
// The program launched in an interface language (Arabic unless a case says otherwise), past its
// first dialogs, and the ways to its screens.

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Core/Language.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/foundation/RunLoop.h"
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
    virtual bool tablet() const { return false; }
    void SetUp() override {
        ShellTest::SetUp();
        if (tablet()) {
            BackendOptions options;
            options.idiom = UIUserInterfaceIdiomPad;
            options.apply();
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
    // The program ends and starts anew on the same folders, past its first dialogs.
    void restart() {
        terminate();
        if (!launch()) throw std::runtime_error("no new start");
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
    using ShellTest::tapTab;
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
    // The texts of the information screen of `chapter`, opened from its reading screen: its rows
    // from the top, then from the bottom where they do not all fit. Closed again after.
    std::set<std::string> chapterInformationTexts(int chapter) {
        LumenoSDKAppDelegate::GetInstance()->showSurahView(chapter, 1, false, false);
        settle(1500);
        SurahViewController* reading =
            dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController().get();
        if (!reading) return {};
        reading->surahNameButtonPressed();
        settle();
        UITableView& info = *reading->tblSurahInfo;
        std::set<std::string> texts;
        for (int row : {0, info.numberOfRowsInSection(0) - 1}) {
            info.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), UITableViewScrollPositionNone, false);
            settle();
            std::vector<UIView*> views;
            collectViews(&info, views);
            for (UIView* v : views)
                if (auto* label = dynamic_cast<UILabel*>(v); label && !label->isHidden() && !label->text().empty())
                    texts.insert(label->text());
        }
        reading->surahNameButtonPressed();
        settle();
        return texts;
    }
    // The list on display in the bookmarks tab, once its load is in.
    BookmarksViewController& bookmarkList() {
        auto* shown = dynamic_cast<BookmarksViewController*>(tab(1)->topViewController());
        if (!shown) throw std::runtime_error("no bookmark list in the bookmarks tab");
        EXPECT_TRUE(RunLoop::main().runUntil([shown] { return !shown->loadingBookmarks(); }, 20));
        settle(1000);
        return *shown;
    }
    UIView& groups() {
        tapTab(1);
        settle();
        tab(1)->popToRootViewControllerAnimated(false);
        settle();
        return *dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController())->tblGroups;
    }
};

// The program on a tablet, in the interface language given as the case's parameter.
class TabletInterfaceTest : public InterfaceLanguageTest, public testing::WithParamInterface<const char*> {
protected:
    std::string language() const override { return GetParam(); }
    bool tablet() const override { return true; }
};
