/*
 * The one-page notice, built in code on NoticePager. Its close button reads Open only on an iPad
 * with a non-empty tablet-edition address, and openTabletEdition hands that address on only when
 * it is non-empty.
 */
#include "Classes/Reference/UpdateViewController.h"

#include "Classes/App/OfferedPage.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/WebAddressSetting.h"
#include "platform/text/UIFont.h"

UpdateViewController::UpdateViewController(const std::string& nibName) : NoticePager(nibName) { registerInterface(); }

void UpdateViewController::registerInterface() {
    // Registers once; later calls return early.
    if (UIViewController::hasInterface("UpdateViewController")) return;
    UIViewController::registerInterface("UpdateViewController", [](UIViewController& owner) -> std::shared_ptr<UIView> {
        auto* notice = dynamic_cast<UpdateViewController*>(&owner);
        // A non-notice owner gets nullptr.
        return notice ? buildFrame(*notice) : nullptr;
    });
}

std::string UpdateViewController::tabletEditionAddress() {
    return webAddressSetting("TabletEditionURL", "LUMENO_TABLET_EDITION_URL");
}

bool UpdateViewController::offersTabletEdition() {
    // Both conditions must hold: an iPad, and an address that is set.
    return LumenoSDKAppDelegate::IsDeviceIPad() && !tabletEditionAddress().empty();
}

void UpdateViewController::openTabletEdition(UIView* in) {
    const std::string page = tabletEditionAddress();
    // An empty address opens nothing at all.
    if (!page.empty()) openOfferedPage(page, in);
}

void UpdateViewController::viewDidLoad() {
    viewWelcome = addPage(0);
    const double w = kPhonePageSize.width;
    auto name = pageLabel(*viewWelcome, CGRectMake(20, 100, w - 40, 50), "Lumeno", 36);
    name->setFont(UIFont::fontWithName("Helvetica-Bold", scaled(36)));
    // A welcome line: centred in either language, as the tips' welcome lines are.
    lblWelcomeMid = pageLabel(*viewWelcome, CGRectMake(30, 190, w - 60, 90), "Now available for iPad", 20);
    // A single page, so the pager's only action is the close button titled below.
    setPageCount(1);
    setCloseTitle(offersTabletEdition() ? "Open" : "Close");
}

