#pragma once
// Turns the device into a tablet and gives it a new key window.

#include <memory>

#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/UIWindow.h"

inline std::shared_ptr<UIWindow> makeTabletWindow() {
    BackendOptions tablet;
    tablet.idiom = UIUserInterfaceIdiomPad;
    tablet.apply();
    LumenoSDKAppDelegate::resetCachedFactsForTesting();  // the idiom is read once and kept
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    return window;
}
