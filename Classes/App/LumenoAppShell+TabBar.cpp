// Sliding the tab bar out and back, and panels that take its place.
//
// Frames are in the tab bar controller's view, which covers the screen. On the 320 x 480
// phone the tab bar's top is 431 when shown and 480 when slid out (271 and 320 in
// landscape); a panel starts from 460 (300 in landscape, 320 with a start position). Other
// screens keep the same distances from the bottom edge.

#include "Classes/App/LumenoAppShell.h"

#include <cmath>

#include "Classes/App/TabBarViewController.h"
#include "platform/ui/UIScreen.h"

namespace {

// Portrait 480 minus 49 gives the shown top of 431; landscape 320 minus 49 gives 271.
constexpr double kTabBarHeight = 49;
// Offset used in showViewAboveTabBar for a panel's starting edge and added again to its resting
// position.
constexpr double kPanelGap = 20;

// Only 3 and 4 count as landscape; any other value uses the portrait height.
bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

// The height of the tab bar controller's view in the orientation.
double screenHeight(int orientation) {
    CGSize s = UIScreen::mainScreen().bounds().size;
    // Screen bounds are taken in portrait, so landscape uses the width: 320 on a 320 x 480 screen.
    return isLandscape(orientation) ? s.width : s.height;
}

double shownTop(int orientation) { return screenHeight(orientation) - kTabBarHeight; }
double hiddenTop(int orientation) { return screenHeight(orientation); }

void beginSlide(const std::string& id, double speed) {
    UIView::beginAnimations(id);
    UIView::setAnimationDuration(speed);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseOut);
}

}  // namespace

bool LumenoAppShell::isTabBarPhysicallyVisible(int orientation) {
    bool visible = false;
    if (tabBarController_) {
        UITabBar* bar = tabBarController_->tabBar();
        // The bar counts as visible only while it is still a child of the root view and its top is
        // above the hidden position. hiddenTabBar_ is set from this result, so the next
        // showHideTabBar starts from the real state.
        visible = bar->superview() == tabBarController_->view() && bar->frame().origin.y < hiddenTop(orientation);
    }
    hiddenTabBar_ = !visible;
    return visible;
}

// A toggle: hiddenTabBar_ chooses the target, and the transition view's height is set to that
// target top so the content ends where the bar begins (431 when shown, 480 when hidden, in
// portrait).
void LumenoAppShell::showHideTabBar(int orientation, double speed, bool animateMainContainer) {
    if (!tabBarController_) return;
    UIView* root = tabBarController_->view();
    UITabBar* bar = tabBarController_->tabBar();
    UIView* container = tabBarController_->transitionView();
    root->setClipsToBounds(false);
    const double target = hiddenTabBar_ ? shownTop(orientation) : hiddenTop(orientation);
    const std::string id = hiddenTabBar_ ? "ShowingTabBar" : "HidingTabBar";
    // A speed of 0 moves everything at once, with no animation block.
    const bool animated = speed != 0;
    if (animated) {
        beginSlide(id, speed);
        UIView::setAnimationDidStopSelector([this, alive = std::weak_ptr<bool>(lifetime_)](
                                                const std::string& animationID, bool finished, void* context) {
            // The weak pointer expires with the shell, so a slide ending after the shell is
            // destroyed calls nothing on it.
            if (!alive.expired()) showHideTabBarAnimationFinished(animationID, finished, context);
        });
    }
    CGRect f = bar->frame();
    bar->setFrame(CGRectMake(f.origin.x, target, f.size.width, f.size.height));
    if (!hiddenTabBar_) bar->setClipsToBounds(false);
    auto resizeContainer = [&] {
        if (!container) return;
        CGRect c = container->frame();
        container->setFrame(CGRectMake(c.origin.x, c.origin.y, c.size.width, target));
    };
    // The container is resized inside the animation block only when both flags hold; otherwise it
    // is resized after the commit and jumps to its size.
    if (animated && animateMainContainer) resizeContainer();
    if (animated) UIView::commitAnimations();
    if (!(animated && animateMainContainer)) resizeContainer();
    // Flipped last, so the flag records the state the bar was just sent to.
    hiddenTabBar_ = !hiddenTabBar_;
}

void LumenoAppShell::showHideTabBarAnimationFinished(const std::string& animationID, bool, void* context) {
    // Only the slide started by hideViewAboveTabBar hides its panel at the end; the show and hide
    // slides of the bar itself end with nothing.
    if (animationID == "HideCustView" && context) static_cast<UIView*>(context)->setHidden(true);
}

void LumenoAppShell::addToTabbar(const std::shared_ptr<UIView>& view) {
    if (!tabBarController_ || !view) return;
    UITabBar* bar = tabBarController_->tabBar();
    UIView* parent = bar->superview();
    if (!parent) return;
    // A view already in the tree is only raised; a new one goes directly above the bar. Either way
    // it stays hidden until showViewAboveTabBar.
    if (view->superview()) parent->bringSubviewToFront(view.get());
    else parent->insertSubviewAboveSubview(view, bar);
    view->setHidden(true);
}

void LumenoAppShell::showViewAboveTabBar(const std::shared_ptr<UIView>& view, int orientation, double speed, int startY,
                                         int height) {
    if (!tabBarController_ || !view) return;
    tabBarController_->view()->setClipsToBounds(false);
    UITabBar* bar = tabBarController_->tabBar();
    UIView* parent = bar->superview();
    if (!parent) return;
    // -1 means the view's own height, floored to whole points.
    const double h = height == -1 ? std::floor(view->frame().size.height) : height;
    const double base = screenHeight(orientation) - (isLandscape(orientation) && startY != -1 ? 0 : kPanelGap);
    // Portrait, no start position, a panel 100 tall: base is 480 - 20 = 460 and target is 360.
    // Landscape with start position 200: base is 320 and target is 200.
    const double target = startY != -1 ? startY : base - h;
    if (!view->superview()) parent->insertSubviewAboveSubview(view, bar);
    parent->bringSubviewToFront(view.get());
    const CGRect barFrame = bar->frame();
    // The panel is placed at the base first, so the frame set inside the animation slides it from
    // there.
    view->setFrame(CGRectMake(barFrame.origin.x, base, barFrame.size.width, h));
    view->setHidden(false);
    const bool animated = speed != 0;
    if (animated) beginSlide(hiddenTabBar_ ? "ShowingTabBar" : "HidingTabBar", speed);
    // With the gap added back, the 100-tall portrait panel rests at 380 and ends at the screen's
    // bottom edge, 480.
    view->setFrame(CGRectMake(barFrame.origin.x, target + kPanelGap, barFrame.size.width, h));
    if (!hiddenTabBar_) bar->setClipsToBounds(false);
    if (animated) UIView::commitAnimations();
}

void LumenoAppShell::hideViewAboveTabBar(const std::shared_ptr<UIView>& view, int orientation, double speed) {
    if (!tabBarController_ || !view) return;
    tabBarController_->view()->setClipsToBounds(false);
    UITabBar* bar = tabBarController_->tabBar();
    const bool animated = speed != 0;
    if (animated) {
        UIView::beginAnimations("HideCustView", view.get());
        UIView::setAnimationDuration(speed);
        UIView::setAnimationCurve(UIViewAnimationCurveEaseOut);
        // The view is held until the slide ends, so the context stays valid.
        UIView::setAnimationDidStopSelector(
            [this, keep = view, alive = std::weak_ptr<bool>(lifetime_)](const std::string& animationID, bool finished,
                                                                          void* context) {
                if (!alive.expired()) showHideTabBarAnimationFinished(animationID, finished, context);
            });
    }
    CGRect f = view->frame();
    // The panel's top goes to the shown top plus the bar's height, 431 + 49 = 480 in portrait,
    // just below the screen; the stop handler then hides it.
    view->setFrame(CGRectMake(f.origin.x, shownTop(orientation) + bar->frame().size.height, f.size.width, f.size.height));
    if (!hiddenTabBar_) bar->setClipsToBounds(false);
    if (animated) UIView::commitAnimations();
}

void LumenoAppShell::showViewInPlaceOfTabbar(const std::shared_ptr<UIView>& view, int orientation, double speed) {
    if (view) view->removeFromSuperview();
    // The panel is removed first, then the bar is toggled with the content area resized in the
    // same animation.
    showHideTabBar(orientation, speed, true);
}
