#pragma once
// The one-page notice shown once after the tips have been seen. Built from
// "UpdateViewController".

#include <string>

#include "Classes/Reference/NoticePager.h"

class UpdateViewController : public NoticePager {
public:
    explicit UpdateViewController(const std::string& nibName = "UpdateViewController");

    static void registerInterface();
    // The tablet edition's page ("TabletEditionURL", else LUMENO_TABLET_EDITION_URL) when it is
    // a web page; empty otherwise. Without it the notice offers Close alone.
    static std::string tabletEditionAddress();
    // The tablet's notice offers to open that page once it closes.
    static bool offersTabletEdition();
    // Hands that page to the desktop; where nothing takes it, an alert over `in` gives its address.
    static void openTabletEdition(UIView* in);

    void viewDidLoad() override;
};
