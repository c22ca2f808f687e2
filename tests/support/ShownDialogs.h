#pragma once
// The dialogs of a type shown in the application's windows now, front last.

#include <functional>
#include <vector>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

template <class T>
std::vector<T*> shownDialogs() {
    std::vector<T*> found;
    std::function<void(UIView*)> walk = [&](UIView* v) {
        if (auto* d = dynamic_cast<T*>(v); d && d->isVisible()) found.push_back(d);
        for (const auto& sub : v->subviews()) walk(sub.get());
    };
    for (UIWindow* w : UIApplication::sharedApplication().windows()) walk(w);
    return found;
}
