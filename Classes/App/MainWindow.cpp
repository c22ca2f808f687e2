/*
 * Builds the program's main interface and lets named builders take its place. load looks up a
 * registered builder first, and falls back to build only for "MainWindow". build makes a
 * screen-sized window and a full-screen tab bar controller. Each of its four tabs is a navigation
 * controller around the screen that ShellScreenFactory makes for that tab's root name, and carries
 * the item tabBarItem gives for its tag.
 */
#include "Classes/App/MainWindow.h"

#include <map>

#include "Classes/App/ShellScreens.h"
#include "Classes/App/TabBarViewController.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIBarButtonItem.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

std::map<std::string, MainWindow::Builder>& builders() {
    // A function-local static, so registrations made during other static initialization still find
    // the map constructed.
    static std::map<std::string, MainWindow::Builder> m;
    return m;
}

struct Tab {
    const char* root;   // screen maker name
    const char* title;  // tab title key
    const char* image;
};

// Array position is the tab's tag: tag 2 is the "SavedSearches" root titled "Search".
constexpr Tab kTabs[MainWindow::kTabCount] = {
    {"IndexView", "Quran", "tab-quran.png"},
    {"BookmarkGroups", "Bookmarks", "tab-bookmarks.png"},
    {"SavedSearches", "Search", "tab-search.png"},
    {"More", "More", "tab-more.png"},
};

}  // namespace

void MainWindow::registerInterface(const std::string& name, Builder builder) { builders()[name] = std::move(builder); }

std::optional<MainWindowOutlets> MainWindow::load(const std::string& name) {
    auto it = builders().find(name);
    // A registered but empty builder is skipped, so "MainWindow" then falls back to build, while
    // any other name gives empty.
    if (it != builders().end() && it->second) return it->second();
    if (name == "MainWindow") return build();
    return std::nullopt;
}

std::shared_ptr<UITabBarItem> MainWindow::tabBarItem(long tag) {
    // tag must be from 0 to kTabCount - 1; it indexes kTabs directly.
    const Tab& tab = kTabs[tag];
    return std::make_shared<UITabBarItem>(tab.title, UIImage::imageNamed(tab.image), tag);
}

MainWindowOutlets MainWindow::build() {
    MainWindowOutlets outlets;
    outlets.window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    auto tabs = std::make_shared<TabBarViewController>();
    // The tab bar controller covers the whole screen: the tab bar sits at its bottom edge.
    tabs->setWantsFullScreenLayout(true);
    std::vector<UIViewControllerPtr> controllers;
    for (long tag = 0; tag < kTabCount; ++tag) {
        auto nav = std::make_shared<UINavigationController>(ShellScreenFactory::make(kTabs[tag].root));
        nav->setTabBarItem(tabBarItem(tag));
        controllers.push_back(nav);
    }
    tabs->setViewControllers(std::move(controllers));
    outlets.tabBarController = tabs;
    return outlets;
}
