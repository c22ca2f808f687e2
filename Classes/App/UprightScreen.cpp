/*
 * Turns the key window's interface to portrait when the given screen rejects its current
 * orientation. Where the orientation is accepted, or no key window exists, nothing changes.
 */
#include "Classes/App/UprightScreen.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIViewController.h"

void turnUprightIfRefused(UIViewController& screen) {
    if (screen.shouldAutorotateToInterfaceOrientation(screen.interfaceOrientation())) return;
    if (UIWindow* window = UIApplication::sharedApplication().keyWindow())
        UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationPortrait, 0);
}
