#pragma once
// The program's four tabs with one screen in its own tab and the others empty, so a screen
// tested alone sits above the tab bar the program shows.

#include <memory>
#include <vector>

#include "Classes/App/MainWindow.h"
#include "platform/ui/hosting/UIBarButtonItem.h"
#include "platform/ui/hosting/UITabBarController.h"

inline std::shared_ptr<UITabBarController> programTabs(const UIViewControllerPtr& screen, long tag) {
    std::vector<UIViewControllerPtr> controllers;
    for (long t = 0; t < MainWindow::kTabCount; ++t) {
        UIViewControllerPtr controller = t == tag ? screen : std::make_shared<UIViewController>();
        controller->setTabBarItem(MainWindow::tabBarItem(t));
        controllers.push_back(controller);
    }
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers(std::move(controllers));
    tabs->setSelectedIndex(tag);
    return tabs;
}
