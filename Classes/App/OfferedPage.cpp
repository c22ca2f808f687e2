/*
 * Hands a page address to the application's opener and reacts once the opener reports back. On
 * success only the optional callback runs. Otherwise an alert names the page, shown over the given
 * view if it still exists.
 */
#include "Classes/App/OfferedPage.h"

#include <memory>
#include <vector>

#include "Classes/Core/Language.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIView.h"
#include "platform/ui/hosting/UIAlertView.h"

void openOfferedPage(const std::string& page, UIView* over, std::function<void()> opened) {
    // Only a weak reference goes into the callback, so a pending open never keeps the view alive;
    // a null or destroyed view leaves lock() null for showInView.
    std::weak_ptr<UIView> in = over ? over->weak_from_this() : std::weak_ptr<UIView>();
    UIApplication::sharedApplication().openURL(page, [page, in, opened](const UIApplication::LinkOpening& opening) {
        if (opening.opened()) {
            if (opened) opened();
            return;
        }
        auto alert = std::make_shared<UIAlertView>(
            Language::bundleString("Cannot Open Link"),
            stringWithFormat(Language::bundleString("The page %@ could not be opened.").c_str(), str::leftToRightIsolate(page)),
            nullptr, Language::bundleString("OK"), std::vector<std::string>{});
        alert->showInView(in.lock().get());
    });
}
