/*
 * Keeps a stack of child view controllers and shows the top one's view in a container between a
 * navigation bar and an optional toolbar. Push, pop, pop-to and setViewControllers first edit
 * `stack_`, then hand off to `transition`. `transition` either swaps the views at once (view not
 * loaded, or off screen) or slides them, and a `finish` callback ends the appearance calls, clears
 * released parents and tells the delegate. While a slide runs, `transitioning_` forces later
 * changes to be unanimated, and `inFlight_` keeps the leaving controllers alive. `updateBar`
 * mirrors the top two controllers into the bar.
 */
#include "platform/ui/hosting/UINavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/hosting/UITabBarController.h"

namespace {
// Height of both the navigation bar and the toolbar; `contentFrame` insets the container by it for
// each bar that is shown.
constexpr double kBarHeight = 44;
constexpr double kSlideDuration = 0.35;
}  // namespace

// A null root leaves the stack empty. The back button pops with animation but is ignored while a
// slide is running. The bar's 320-point width is replaced by the view's width in `loadView` and
// `layoutContainer`.
UINavigationController::UINavigationController(std::shared_ptr<UIViewController> root) {
    bar_ = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 320, kBarHeight));
    bar_->setBackHandler([this] {
        if (!transitioning_) popViewControllerAnimated(true);
    });
    if (root) {
        root->setParentViewController(this);
        stack_.push_back(std::move(root));
    }
}

// The bar is added after the container so it draws above the content.
void UINavigationController::loadView() {
    CGRect f = UIScreen::mainScreen().applicationFrame();
    auto v = std::make_shared<UIView>(f);
    v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    v->setBackgroundColor(UIColor::blackColor());
    v->setClipsToBounds(true);
    container_ = std::make_shared<UIView>(CGRectZero);
    container_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container_->setClipsToBounds(true);
    v->addSubview(container_);
    bar_->setFrame(CGRectMake(0, 0, f.size.width, kBarHeight));
    v->addSubview(bar_);
    setView(v);
    // This must follow `setView`, because `layoutContainer` returns early until the view is
    // loaded; the top view is then framed to the container's new bounds.
    layoutContainer(false);
    if (UIViewController* top = topViewController()) {
        top->view()->setFrame(container_->bounds());
        top->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        container_->addSubview(top->viewPtr());
    }
    updateBar();
}

// For example, with bounds of 320×480, the bar shown and the toolbar hidden, this gives y=44 and
// height 436; with both shown, the height is 392. The height clamps to 0 when the bars take more
// than the bounds. The `const_cast` is there because `view()` is non-const.
CGRect UINavigationController::contentFrame() const {
    CGRect b = const_cast<UINavigationController*>(this)->view()->bounds();
    double top = navBarHidden_ ? 0 : kBarHeight;
    double bottom = toolbarHidden_ ? 0 : kBarHeight;
    return CGRectMake(0, top, b.size.width, std::max(0.0, b.size.height - top - bottom));
}

// A hidden bar is moved just off the edge (y=-44 for the navigation bar, y=height for the toolbar)
// so that an animated change slides it away.
void UINavigationController::layoutContainer(bool animated) {
    if (!isViewLoaded()) return;
    CGRect b = view()->bounds();
    if (animated) {
        UIView::beginAnimations("UINavigationControllerBars");
        UIView::setAnimationDuration(0.3);
    }
    bar_->setFrame(CGRectMake(0, navBarHidden_ ? -kBarHeight : 0, b.size.width, kBarHeight));
    if (toolbar_) toolbar_->setFrame(CGRectMake(0, toolbarHidden_ ? b.size.height : b.size.height - kBarHeight, b.size.width, kBarHeight));
    container_->setFrame(contentFrame());
    if (animated) UIView::commitAnimations();
    // The hidden flag is applied only when unanimated. After an animated hide, the bar stays
    // unhidden but off screen.
    if (!animated) bar_->setHidden(navBarHidden_);
    if (toolbar_ && !animated) toolbar_->setHidden(toolbarHidden_);
}

UINavigationBar* UINavigationController::navigationBar() { return bar_.get(); }

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    navBarHidden_ = hidden;
    // Unhiding comes before layout so that an animated show is visible as it slides in.
    if (!hidden) bar_->setHidden(false);
    layoutContainer(animated);
}

// Created lazily on first request. When the view is already loaded, it is added and the layout is
// redone so the container shrinks for it.
UIToolbar* UINavigationController::toolbar() {
    if (!toolbar_) {
        toolbar_ = std::make_shared<UIToolbar>(CGRectMake(0, 0, 320, kBarHeight));
        toolbar_->setHidden(toolbarHidden_);
        if (isViewLoaded()) {
            view()->addSubview(toolbar_);
            layoutContainer(false);
        }
    }
    return toolbar_.get();
}

void UINavigationController::setToolbarHidden(bool hidden, bool animated) {
    toolbarHidden_ = hidden;
    // Called for its side effect of creating the toolbar.
    toolbar();
    // A toolbar created before the view loaded is not yet a subview; this adds it.
    if (isViewLoaded() && toolbar_->superview() != view()) view()->addSubview(toolbar_);
    if (!hidden) toolbar_->setHidden(false);
    layoutContainer(animated);
}

// The own modal controller wins first, then the top controller's modal, then the top itself.
UIViewController* UINavigationController::visibleViewController() const {
    UIViewController* top = topViewController();
    if (modalViewController()) return modalViewController();
    if (top && top->modalViewController()) return top->modalViewController();
    return top;
}

std::vector<UIViewController*> UINavigationController::childViewControllers() const {
    std::vector<UIViewController*> out;
    for (const auto& c : stack_) out.push_back(c.get());
    return out;
}

std::vector<UIViewController*> UINavigationController::visibleChildViewControllers() const {
    if (UIViewController* top = topViewController()) return {top};
    return {};
}

// Acts only when this controller is the selected tab. The tab bar hides if any controller on the
// stack, not only the top, asks for it.
void UINavigationController::updateBottomBar() {
    auto* tabs = tabBarController();
    if (!tabs || tabs->selectedViewController() != this) return;
    bool hide = std::any_of(stack_.begin(), stack_.end(), [](const UIViewControllerPtr& c) { return c->hidesBottomBarWhenPushed(); });
    tabs->setTabBarHiddenByPush(hide);
}

void UINavigationController::updateBar() {
    UIViewController* top = topViewController();
    // The controller below the top supplies the back title; with one or zero controllers, the
    // title is empty.
    UIViewController* below = stack_.size() >= 2 ? stack_[stack_.size() - 2].get() : nullptr;
    bar_->setItems(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr,
                   below ? below->navigationItem()->title() : "");
    if (top) {
        // The handler is reinstalled on each new top and holds this controller weakly, so the
        // navigation item does not keep it alive.
        std::weak_ptr<UIViewController> weak = weak_from_this();
        top->navigationItem()->setChangeHandler([weak] {
            if (auto self = std::static_pointer_cast<UINavigationController>(weak.lock())) self->updateBar();
        });
    }
}

void UINavigationController::pushViewController(UIViewControllerPtr controller, bool animated) {
    if (!controller) return;
    // Pushing the same controller twice is refused; pushing null is a no-op.
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        NSLog("UINavigationController: a controller is pushed that is already on the stack; ignored");
        return;
    }
    if (transitioning_) animated = false;
    UIViewController* from = topViewController();
    // The parent and orientation are set before `transition` adds the view.
    controller->setParentViewController(this);
    controller->setInterfaceOrientationTree(interfaceOrientation());
    stack_.push_back(controller);
    transition(from, controller.get(), Slide::Push, animated, {});
}

namespace {
// Stored in a function-local static, so one hook serves every navigation controller.
UINavigationController::AnimatedPopHook& animatedPopHook() {
    static UINavigationController::AnimatedPopHook hook;
    return hook;
}
}  // namespace

void UINavigationController::setAnimatedPopHook(AnimatedPopHook hook) { animatedPopHook() = std::move(hook); }

UIViewControllerPtr UINavigationController::popViewControllerAnimated(bool animated) {
    // With fewer than two controllers, nothing pops and the result is null.
    if (stack_.size() < 2) return nullptr;
    if (animated && animatedPopHook()) {
        // When the hook returns a result, its contents are returned and the built-in pop is
        // skipped; an empty result falls through to the normal pop.
        if (auto popped = animatedPopHook()(*this)) return *popped;
    }
    if (transitioning_) animated = false;
    UIViewControllerPtr gone = stack_.back();
    stack_.pop_back();
    // The popped controller is passed as released so that its parent is cleared once the slide
    // ends.
    transition(gone.get(), topViewController(), Slide::Pop, animated, {gone});
    return gone;
}

std::vector<UIViewControllerPtr> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

// For example, with A B C D popped to B, `gone` is {C, D} in stack order, the slide runs from D to
// B, and the result is {C, D}. If the target is missing or already on top, the result is empty and
// nothing changes.
std::vector<UIViewControllerPtr> UINavigationController::popToViewController(UIViewController* controller, bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const UIViewControllerPtr& c) { return c.get() == controller; });
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    if (transitioning_) animated = false;
    std::vector<UIViewControllerPtr> gone(it + 1, stack_.end());
    UIViewController* from = stack_.back().get();
    stack_.erase(it + 1, stack_.end());
    transition(from, controller, Slide::Pop, animated, gone);
    return gone;
}

void UINavigationController::setViewControllers(std::vector<UIViewControllerPtr> controllers, bool animated) {
    UIViewController* from = topViewController();
    std::vector<UIViewControllerPtr> old = stack_;
    for (auto& c : controllers) {
        c->setParentViewController(this);
        c->setInterfaceOrientationTree(interfaceOrientation());
    }
    stack_ = std::move(controllers);
    std::vector<UIViewControllerPtr> released;
    // Released controllers are the old ones absent from the new list; kept ones retain their
    // parent link.
    for (auto& c : old)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) released.push_back(c);
    UIViewController* to = topViewController();
    // When the top is unchanged, there is no view swap, only the bar refresh and the release.
    // Otherwise the change always animates in the push direction.
    if (from == to) {
        updateBar();
        for (auto& c : released) c->setParentViewController(nullptr);
        return;
    }
    transition(from, to, Slide::Push, animated, std::move(released));
}

void UINavigationController::transition(UIViewController* from, UIViewController* to, Slide slide, bool animated,
                                        std::vector<UIViewControllerPtr> released) {
    bool onScreen = isViewLoaded() && isVisible();
    // With no view loaded, only the parents are released; `loadView` attaches the top view later.
    if (!isViewLoaded()) {
        for (auto& c : released) c->setParentViewController(nullptr);
        return;
    }
    if (!onScreen) {
        // Off screen: swap the views now; appearance calls come with the container's.
        // While the container is appearing, the leaving controller has already begun
        // appearing: it disappears, and the new top begins appearing so that the
        // container's endAppearance reaches it.
        const bool midAppearance = isAppearing() && from && from != to;
        // Pairing these calls keeps the begin/end counts balanced for both controllers when the
        // container's own appearance is in progress.
        if (midAppearance) {
            from->beginAppearance(false, false);
            if (to) to->beginAppearance(true, false);
        }
        if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
        if (to) {
            to->view()->setFrame(container_->bounds());
            to->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            container_->addSubview(to->viewPtr());
        }
        updateBar();
        if (midAppearance) from->endAppearance();
        for (auto& c : released) c->setParentViewController(nullptr);
        return;
    }
    if (to) to->viewPtr();
    if (delegate_ && to) delegate_->willShowViewController(this, to, animated);
    // Appearance begins before the new view is added and ends in `finish`, after the slide.
    if (from) from->beginAppearance(false, animated);
    if (to) to->beginAppearance(true, animated);
    CGRect b = container_->bounds();
    if (to) {
        to->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        to->view()->setFrame(b);
        container_->addSubview(to->viewPtr());
    }
    updateBar();
    updateBottomBar();
    // Leaving controllers stay alive with the navigation controller until the slide ends.
    if (from) inFlight_.push_back(from->shared_from_this());
    inFlight_.insert(inFlight_.end(), released.begin(), released.end());
    // The callback captures only weak pointers; `inFlight_` holds the strong references until it
    // runs.
    std::weak_ptr<UIViewController> weakFrom = from ? from->weak_from_this() : std::weak_ptr<UIViewController>();
    std::weak_ptr<UIViewController> weakTo = to ? to->weak_from_this() : std::weak_ptr<UIViewController>();
    std::vector<std::weak_ptr<UIViewController>> weakReleased(released.begin(), released.end());
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    const bool pop = slide == Slide::Pop;
    auto finish = [weakSelf, weakFrom, weakTo, animated, pop, weakReleased](const std::string&, bool, void*) {
        auto self = std::static_pointer_cast<UINavigationController>(weakSelf.lock());
        auto fromC = weakFrom.lock();
        auto toC = weakTo.lock();
        // The frame is reset so the offset left by the slide does not persist. If the navigation
        // controller is gone, the view keeps its current frame.
        if (fromC && fromC != toC && fromC->isViewLoaded()) {
            fromC->view()->removeFromSuperview();
            fromC->view()->setFrame(self ? self->container_->bounds() : fromC->view()->frame());
        }
        if (fromC) fromC->endAppearance();
        if (toC) toC->endAppearance();
        for (auto& w : weakReleased)
            if (auto c = w.lock()) c->setParentViewController(nullptr);
        if (self) {
            self->transitioning_ = false;
            // Only this slide's controllers go; a later slide keeps its own.
            auto& held = self->inFlight_;
            if (fromC) {
                // Only one entry is erased, because a controller can be held by more than one
                // overlapping slide.
                auto it = std::find(held.begin(), held.end(), fromC);
                if (it != held.end()) held.erase(it);
            }
            for (auto& w : weakReleased)
                if (auto c = w.lock()) {
                    auto it = std::find(held.begin(), held.end(), c);
                    if (it != held.end()) held.erase(it);
                }
            if (self->delegate_ && toC) self->delegate_->didShowViewController(self.get(), toC.get(), animated);
        }
        // This runs after every pop, including immediate ones and ones where the navigation
        // controller is gone.
        if (pop) attemptRotationToDeviceOrientation();
    };
    // A slide needs animation and both ends. On a push, `to` starts at x=+width (for example +320)
    // and `from` leaves to -320; on a pop, `to` starts at -320 and `from` goes to +320.
    if (animated && slide != Slide::None && to && from) {
        transitioning_ = true;
        double dir = slide == Slide::Push ? 1 : -1;
        to->view()->setFrame(CGRectOffset(b, dir * b.size.width, 0));
        UIView::beginAnimations("UINavigationControllerSlide");
        UIView::setAnimationDuration(kSlideDuration);
        UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
        UIView::setAnimationDidStopSelector(finish);
        to->view()->setFrame(b);
        from->view()->setFrame(CGRectOffset(b, -dir * b.size.width, 0));
        UIView::commitAnimations();
    } else {
        // Unanimated changes finish synchronously, before `transition` returns.
        finish("", true, nullptr);
    }
}

