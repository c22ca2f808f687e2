/*
 * Runs view controllers on this platform: loads each one's view lazily (from a registered
 * interface builder, else a plain white view), tracks appearance in two steps, presents and
 * dismisses modal controllers from the outermost container, and turns the interface with the
 * device. Appearance always goes beginAppearance (will-callbacks, appearance_ set to 1 or -1) then
 * endAppearance (visible_ set, did-callbacks), each recursing into the visible children, so the
 * two must be called in that order. Presenting, dismissing and rotating finish in an
 * animation-stop callback that holds only weak pointers, so a controller freed meanwhile is
 * skipped. installPlatformHooks ties the window's root changes, device turns, unhandled keys and
 * status bar taps to these routines.
 */
#include "platform/ui/hosting/UIViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/hosting/UIPopoverController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "platform/ui/hosting/UITabBarController.h"

namespace {
// Builders by interface name, created on first use, so a registration made from another file's
// static initializer finds the map ready.
std::map<std::string, UIViewController::InterfaceBuilder>& interfaces() {
    static std::map<std::string, UIViewController::InterfaceBuilder> m;
    return m;
}
// Seconds a presented view takes to slide in or out.
constexpr double kModalDuration = 0.3;
}  // namespace

// The observer captures this; the destructor removes it, so no warning reaches a freed controller.
UIViewController::UIViewController(const std::string& nibName) : nibName_(nibName) {
    // Every controller hears the platform's memory warning itself.
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidReceiveMemoryWarningNotification,
                                                      [this] { didReceiveMemoryWarning(); });
}

namespace {
// Each hook runs on every controller as its destructor begins, in the order added, while its view
// and state are still in place.
std::vector<UIViewController::DeallocHook>& deallocHooks() {
    static std::vector<UIViewController::DeallocHook> hooks;
    return hooks;
}
}  // namespace

void UIViewController::addDeallocHook(DeallocHook hook) { deallocHooks().push_back(std::move(hook)); }

UIViewController::~UIViewController() {
    for (const auto& hook : deallocHooks()) hook(this);
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // The view's back link is cleared only if it still names this controller, since the view may
    // since have been given to another.
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
}

void UIViewController::registerInterface(const std::string& name, InterfaceBuilder builder) {
    interfaces()[name] = std::move(builder);
}

bool UIViewController::hasInterface(const std::string& name) { return interfaces().count(name) > 0; }

void UIViewController::unregisterInterface(const std::string& name) { interfaces().erase(name); }

// Loads on first call: loadView, then a screen-sized empty view if loadView set none, and only
// then viewDidLoad, so viewDidLoad always finds a view. The returned reference is to view_ itself
// and changes with setView or an unload.
const std::shared_ptr<UIView>& UIViewController::viewPtr() {
    if (!view_) {
        loadView();
        if (!view_) {
            NSLog("UIViewController: loadView made no view; using an empty one");
            setView(std::make_shared<UIView>(UIScreen::mainScreen().applicationFrame()));
        }
        viewDidLoad();
    }
    return view_;
}

UIView* UIViewController::view() { return viewPtr().get(); }

void UIViewController::setView(std::shared_ptr<UIView> view) {
    // As in the destructor, the old view loses its link only if it still points here.
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(this);
}

void UIViewController::loadView() {
    // A registered builder wins; if it returns null or the name is unknown, a white view of the
    // application frame that stretches with its superview is made instead.
    if (!nibName_.empty()) {
        auto it = interfaces().find(nibName_);
        if (it != interfaces().end()) {
            setView(it->second(*this));
            if (view_) return;
        } else {
            NSLog("UIViewController: no interface named \"%@\"", nibName_);
        }
    }
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().applicationFrame());
    v->setBackgroundColor(UIColor::whiteColor());
    v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(v);
}

void UIViewController::didReceiveMemoryWarning() {
    // Unloads only a view that is in no window while the controller is not visible; the next
    // viewPtr call loads it anew and viewDidLoad runs again.
    if (view_ && !view_->window() && !visible_) {
        view_->setViewController(nullptr);
        view_.reset();
        viewDidUnload();
    }
}

void UIViewController::setTitle(const std::string& title) {
    title_ = title;
    // navigationItem() creates the item if needed; the tab bar item takes the title only while it
    // has none of its own.
    navigationItem()->setTitle(title);
    if (tabBarItem_ && tabBarItem_->title().empty()) tabBarItem_->setTitle(title);
}

UINavigationItem* UIViewController::navigationItem() {
    // Made on first use with the title at that moment; later titles reach it through setTitle.
    if (!navigationItem_) navigationItem_ = std::make_unique<UINavigationItem>(title_);
    return navigationItem_.get();
}

UITabBarItem* UIViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<UITabBarItem>(title_, nullptr, 0);
    return tabBarItem_.get();
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) {
    tabBarItem_ = std::move(item);
    // The enclosing tab bar controller, if any, is told so it can show the new item.
    if (auto* t = tabBarController()) t->tabBarItemsChanged();
}

UIBarButtonItemPtr UIViewController::editButtonItem() {
    if (!editButtonItem_) {
        // Each tap flips editing_ and asks for an animated change; the button is made once and
        // reused.
        editButtonItem_ = std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemEdit, [this](UIBarButtonItem*) {
            setEditing(!editing_, true);
        });
    }
    return editButtonItem_;
}

// The animated flag is not used here; only editing_ and the edit button's title and style follow
// the state.
void UIViewController::setEditing(bool editing, bool) {
    editing_ = editing;
    if (editButtonItem_) {
        editButtonItem_->setTitle(platformLocalizedString(editing ? "Done" : "Edit"));
        editButtonItem_->setStyle(editing ? UIBarButtonItemStyleDone : UIBarButtonItemStyleBordered);
    }
}

UIViewController* UIViewController::parentViewController() const {
    // A presented controller has no parent_, so its presenter stands in.
    return parent_ ? parent_ : presenter_;
}

UINavigationController* UIViewController::navigationController() const {
    // Containers above are searched first; only if none matches is the presenter asked, so a
    // presented controller reports its presenter's navigation controller.
    for (UIViewController* p = parent_; p; p = p->parent_)
        if (auto* n = dynamic_cast<UINavigationController*>(p)) return n;
    if (presenter_) return presenter_->navigationController();
    return nullptr;
}

UITabBarController* UIViewController::tabBarController() const {
    for (UIViewController* p = parent_; p; p = p->parent_)
        if (auto* t = dynamic_cast<UITabBarController*>(p)) return t;
    if (presenter_) return presenter_->tabBarController();
    return nullptr;
}

UIResponder* UIViewController::nextResponder() const {
    // The responder chain runs from the controller to its view's superview; a view without one
    // ends the chain.
    if (view_ && view_->superview()) return view_->superview();
    return nullptr;
}

void UIViewController::beginAppearance(bool appearing, bool animated) {
    // appearance_ is 1 while appearing, -1 while disappearing, 0 at rest. A request for the state
    // already held at rest, or for the move already under way, is ignored; a reversal restarts.
    // Example: visible_ true, appearance_ 0, appearing true returns here; appearance_ -1 with
    // appearing true sets 1 and calls viewWillAppear.
    if (appearing && visible_ && appearance_ == 0) return;
    if (!appearing && !visible_ && appearance_ == 0) return;
    if (appearance_ == (appearing ? 1 : -1)) return;
    appearance_ = appearing ? 1 : -1;
    appearanceAnimated_ = animated;
    // The view is loaded before viewWillAppear, so that callback can touch it.
    if (appearing) viewPtr();
    if (appearing) viewWillAppear(animated);
    else viewWillDisappear(animated);
    for (UIViewController* c : visibleChildViewControllers()) c->beginAppearance(appearing, animated);
}

void UIViewController::endAppearance() {
    // Nothing happens unless a begin is pending; visible_ changes only here, and children end
    // after their parent.
    if (appearance_ == 0) return;
    bool appearing = appearance_ == 1;
    appearance_ = 0;
    visible_ = appearing;
    if (appearing) viewDidAppear(appearanceAnimated_);
    else viewDidDisappear(appearanceAnimated_);
    for (UIViewController* c : visibleChildViewControllers()) c->endAppearance();
}

bool UIViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) {
    const auto children = visibleChildViewControllers();
    // Without visible children only portrait is allowed; a container allows an orientation only if
    // all its visible children do.
    if (children.empty()) return o == UIInterfaceOrientationPortrait;
    return std::all_of(children.begin(), children.end(),
                       [o](UIViewController* c) { return c->shouldAutorotateToInterfaceOrientation(o); });
}

void UIViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation o, double duration) {
    for (UIViewController* c : visibleChildViewControllers()) c->willRotateToInterfaceOrientation(o, duration);
}

void UIViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double duration) {
    for (UIViewController* c : visibleChildViewControllers()) c->willAnimateRotationToInterfaceOrientation(o, duration);
}

void UIViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation from) {
    for (UIViewController* c : visibleChildViewControllers()) c->didRotateFromInterfaceOrientation(from);
}

void UIViewController::setInterfaceOrientationTree(UIInterfaceOrientation o) {
    // Records the orientation through children and presented controllers without any callbacks, so
    // views loaded later can read it.
    orientation_ = o;
    for (UIViewController* c : childViewControllers()) c->setInterfaceOrientationTree(o);
    if (modal_) modal_->setInterfaceOrientationTree(o);
}

// --- Modal presentation ---

UIViewController* UIViewController::rootOfPresentation() {
    // Presentation lives on the outermost container: a child of a navigation controller presents
    // and dismisses through it.
    UIViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

void UIViewController::presentModalViewController(std::shared_ptr<UIViewController> controller, bool animated) {
    if (!controller) return;
    UIViewController* host = rootOfPresentation();
    // If the root already presents, the request passes to the presented controller, which finds
    // its own root, so controllers stack.
    if (host->modal_) {
        NSLog("UIViewController: already presenting a controller; the new one is presented over it");
        host->modal_->presentModalViewController(std::move(controller), animated);
        return;
    }
    // The host's view must be in a superview; otherwise nothing is presented and the controller is
    // not kept.
    if (!host->view_ || !host->view_->superview()) {
        NSLog("UIViewController: cannot present from a controller whose view is not on screen");
        return;
    }
    UIView* container = host->view_->superview();
    host->modal_ = controller;
    controller->presenter_ = host;
    // The orientation is set before view() loads the presented controller, so its loading already
    // sees it.
    controller->setInterfaceOrientationTree(host->orientation_);
    UIView* v = controller->view();
    // The presented view takes the place and turn of the presenter's view.
    v->setTransform(host->view_->transform());
    v->setBounds(CGRectMake(0, 0, host->view_->bounds().size.width, host->view_->bounds().size.height));
    CGPoint finalCenter = host->view_->center();
    // The host's disappearance and the new controller's appearance begin before the view is added;
    // both end in finish, after the slide or at once.
    host->beginAppearance(false, animated);
    controller->beginAppearance(true, animated);
    container->addSubview(controller->viewPtr());
    // Weak pointers let finish skip a controller freed during the animation.
    std::weak_ptr<UIViewController> weakHost = host->weak_from_this();
    std::weak_ptr<UIViewController> weakController = controller;
    auto finish = [weakHost, weakController](const std::string&, bool, void*) {
        if (auto h = weakHost.lock()) h->endAppearance();
        if (auto c = weakController.lock()) c->endAppearance();
    };
    if (animated) {
        CGRect screen = container->bounds();
        // Starts one container height below its place and slides up easing out; with a container
        // 480 tall and final center y 240, it starts at y 720.
        v->setCenter(CGPointMake(finalCenter.x, finalCenter.y + screen.size.height));
        UIView::beginAnimations("UIViewControllerPresent");
        UIView::setAnimationDuration(kModalDuration);
        UIView::setAnimationCurve(UIViewAnimationCurveEaseOut);
        UIView::setAnimationDidStopSelector(finish);
        v->setCenter(finalCenter);
        UIView::commitAnimations();
    } else {
        v->setCenter(finalCenter);
        finish("", true, nullptr);
    }
}

void UIViewController::dismissModalViewControllerAnimated(bool animated) {
    UIViewController* host = rootOfPresentation();
    // The root presents nothing, so the message came from a presented controller (its root has
    // presenter_) or from a popover's content, and is passed on to that owner.
    if (!host->modal_) {
        // Sent to the presented controller: its presenter dismisses it.
        if (host->presenter_) host->presenter_->dismissModalViewControllerAnimated(animated);
        else if (host->popover_) host->popover_->dismissPopoverAnimated(animated);
        return;
    }
    std::shared_ptr<UIViewController> controller = host->modal_;
    // A controller presented over the one being dismissed goes first, unanimated.
    if (controller->modal_) controller->dismissModalViewControllerAnimated(false);
    host->modal_.reset();
    // modal_ is reset, so dismissing_ holds the leaving controller until finish runs.
    host->dismissing_ = controller;
    std::shared_ptr<UIView> v = controller->view_;
    controller->beginAppearance(false, animated);
    host->beginAppearance(true, animated);
    std::weak_ptr<UIViewController> weakHost = host->weak_from_this();
    std::weak_ptr<UIViewController> weakController = controller;
    std::weak_ptr<UIView> weakView = v;
    auto finish = [weakHost, weakController, weakView](const std::string&, bool, void*) {
        // The view leaves its superview, the presenter link is cleared and both appearances end;
        // then a turn to the device orientation is tried, since the controller now in front may
        // allow one the dismissed one refused.
        if (auto view = weakView.lock()) view->removeFromSuperview();
        auto h = weakHost.lock();
        if (auto c = weakController.lock()) {
            c->presenter_ = nullptr;
            c->endAppearance();
        }
        if (h) {
            h->endAppearance();
            h->dismissing_.reset();
        }
        attemptRotationToDeviceOrientation();
    };
    // Animation needs a view still in a superview; it slides down by the container's height easing
    // in, else everything finishes at once.
    if (animated && v && v->superview()) {
        CGRect screen = v->superview()->bounds();
        UIView::beginAnimations("UIViewControllerDismiss");
        UIView::setAnimationDuration(kModalDuration);
        UIView::setAnimationCurve(UIViewAnimationCurveEaseIn);
        UIView::setAnimationDidStopSelector(finish);
        v->setCenter(CGPointMake(v->center().x, v->center().y + screen.size.height));
        UIView::commitAnimations();
    } else {
        finish("", true, nullptr);
    }
}

// --- Window and rotation ---

void UIViewController::placeRootView(UIView& view, UIInterfaceOrientation o, bool fullScreen) {
    // Fits a root view for orientation o: landscape turns a quarter turn and swaps the sides, so a
    // 320 by 460 application frame gives bounds 460 by 320 turned by pi/2 for landscape right,
    // centered on the frame's middle. fullScreen uses the whole screen instead of the application
    // frame.
    CGRect screen = UIScreen::mainScreen().bounds();
    CGRect app = fullScreen ? screen : UIScreen::mainScreen().applicationFrame();
    CGPoint center = CGPointMake(CGRectGetMidX(app), CGRectGetMidY(app));
    CGAffineTransform t = CGAffineTransformIdentity;
    CGSize size = app.size;
    if (o == UIInterfaceOrientationLandscapeRight) t = CGAffineTransformMakeRotation(M_PI / 2);
    else if (o == UIInterfaceOrientationLandscapeLeft) t = CGAffineTransformMakeRotation(-M_PI / 2);
    else if (o == UIInterfaceOrientationPortraitUpsideDown) t = CGAffineTransformMakeRotation(M_PI);
    if (UIInterfaceOrientationIsLandscape(o)) size = CGSizeMake(app.size.height, app.size.width);
    view.setTransform(t);
    view.setBounds(CGRectMake(0, 0, size.width, size.height));
    view.setCenter(center);
}

UIView* UIViewController::interfaceRootView(UIView* anchor) {
    // Finds the window-level view holding anchor, or with no anchor the frontmost controller-owned
    // view of the key window; the window itself when there is none.
    UIWindow* w = anchor ? anchor->window() : UIApplication::sharedApplication().keyWindow();
    if (!w) return nullptr;
    if (!anchor) {
        // The front controller's view, when one is shown.
        for (auto it = w->subviews().rbegin(); it != w->subviews().rend(); ++it)
            if ((*it)->viewController()) return it->get();
        return w;
    }
    UIView* v = anchor;
    while (v->superview() && v->superview() != w) v = v->superview();
    if (v != w && v->superview() == w && v->viewController()) return v;
    return w;
}

namespace {
UIViewController* frontController(UIViewController* root) {
    // Follows the chain of presented controllers to the last one.
    UIViewController* c = root;
    while (c && c->modalViewController()) c = c->modalViewController();
    return c;
}

// The screen in front: the front controller, through its containers to the one they show.
UIViewController* screenInFront(UIViewController* root) {
    UIViewController* c = frontController(root);
    // Each step takes the last visible child, until a controller shows none.
    for (auto shown = c->visibleChildViewControllers(); !shown.empty(); shown = c->visibleChildViewControllers())
        c = shown.back();
    return c;
}

void collectScrollableViews(UIView& v, std::vector<UIScrollView*>& out) {
    // Gathers shown views (alpha above 0.01) that scroll and have room to move on some axis; a
    // hidden view's whole subtree is skipped.
    if (v.isHidden() || v.alpha() <= 0.01) return;
    if (auto* s = dynamic_cast<UIScrollView*>(&v); s && s->isScrollEnabled()) {
        const CGPoint lo = s->minimumContentOffset(), hi = s->maximumContentOffset();
        if (hi.x > lo.x || hi.y > lo.y) out.push_back(s);
    }
    for (const auto& sub : v.subviews()) collectScrollableViews(*sub, out);
}
}  // namespace

UIScrollView* UIViewController::mainScrollView() {
    if (!isViewLoaded() || !view_->isShownForInput()) return nullptr;
    std::vector<UIScrollView*> found;
    collectScrollableViews(*view_, found);
    UIScrollView* best = nullptr;
    auto area = [](const UIScrollView* s) { return s->bounds().size.width * s->bounds().size.height; };
    // The largest bounds area wins; on a tie the one found first in depth-first order stays.
    for (UIScrollView* s : found)
        if (!best || area(s) > area(best)) best = s;
    return best;
}

bool UIViewController::rotateInterfaceTo(UIWindow& window, UIInterfaceOrientation o, double duration) {
    UIViewController* root = window.rootViewController().get();
    // Returns false without a root, when the orientation is unchanged, or when the front
    // controller refuses it.
    if (!root) return false;
    UIViewController* front = frontController(root);
    if (o == root->interfaceOrientation()) return false;
    if (!front->shouldAutorotateToInterfaceOrientation(o)) return false;
    UIInterfaceOrientation from = root->interfaceOrientation();
    auto& app = UIApplication::sharedApplication();
    // Every presented controller turns with the root; the front one hears the callbacks
    // (a container forwards them to the controller it shows).
    std::vector<UIViewController*> chain;
    for (UIViewController* c = root; c; c = c->modalViewController()) chain.push_back(c);
    // Under form sheets, the screens left in view turn their layout with the front one, not
    // once the sheet has gone.
    std::vector<UIViewController*> hearers{front};
    // Each form sheet's presenter stays in view, so it hears the callbacks too, up the chain until
    // a controller that is not a form sheet.
    for (UIViewController* c = front; c->presenter_ && c->modalPresentationStyle() == UIModalPresentationFormSheet;
         c = c->presenter_)
        hearers.push_back(c->presenter_);
    // Will-callbacks come before the status bar and the tree change; placing and willAnimate run
    // inside one animation block so they move together, and did-callbacks wait for its end.
    for (UIViewController* c : hearers) c->willRotateToInterfaceOrientation(o, duration);
    app.setStatusBarOrientation(o);
    root->setInterfaceOrientationTree(o);
    UIView::beginAnimations("UIViewControllerRotation");
    UIView::setAnimationDuration(duration);
    std::vector<std::weak_ptr<UIViewController>> weakHearers;
    for (UIViewController* c : hearers) weakHearers.push_back(c->weak_from_this());
    UIView::setAnimationDidStopSelector([weakHearers, from](const std::string&, bool, void*) {
        for (const auto& weak : weakHearers)
            if (auto c = weak.lock()) c->didRotateFromInterfaceOrientation(from);
    });
    for (UIViewController* c : chain)
        if (c->isViewLoaded()) placeRootView(*c->view(), o, root->wantsFullScreenLayout());
    for (UIViewController* c : hearers) c->willAnimateRotationToInterfaceOrientation(o, duration);
    UIView::commitAnimations();
    return true;
}

void UIViewController::attemptRotationToDeviceOrientation() {
    const UIDeviceOrientation d = UIDevice::currentDevice().orientation();
    // Face up or down, or not known: the interface stays as it is.
    if (d != UIDeviceOrientationPortrait && d != UIDeviceOrientationPortraitUpsideDown && d != UIDeviceOrientationLandscapeLeft &&
        d != UIDeviceOrientationLandscapeRight)
        return;
    if (UIWindow* w = UIApplication::sharedApplication().keyWindow()) rotateInterfaceTo(*w, static_cast<UIInterfaceOrientation>(d));
}

void UIViewController::installPlatformHooks() {
    // Swapping roots: the old one disappears and leaves without animation; the new one gets the
    // status bar's orientation before it is placed, added and made to appear.
    UIWindow::setRootViewControllerHook([](UIWindow& window, UIViewController* oldC, UIViewController* newC) {
        if (oldC && oldC->isViewLoaded()) {
            oldC->beginAppearance(false, false);
            oldC->view()->removeFromSuperview();
            oldC->endAppearance();
        }
        if (!newC) return;
        UIInterfaceOrientation o = UIApplication::sharedApplication().statusBarOrientation();
        newC->setInterfaceOrientationTree(o);
        newC->beginAppearance(true, false);
        placeRootView(*newC->view(), o, newC->wantsFullScreenLayout());
        window.addSubview(newC->viewPtr());
        newC->endAppearance();
    });
    UIApplication::sharedApplication().setRotationHandler([](UIDeviceOrientation) { attemptRotationToDeviceOrientation(); });
    UIApplication::sharedApplication().setUnhandledKeyHandler([](int key) {
        // Escape first closes the front popover; other unhandled keys scroll the main scroll view
        // of the screen in front, returning whether it used the key.
        if (key == UIResponder::KeyEscape && UIPopoverController::escapeFrontPopover()) return true;
        UIWindow* w = UIApplication::sharedApplication().keyWindow();
        if (!w || !w->rootViewController()) return false;
        UIScrollView* list = screenInFront(w->rootViewController().get())->mainScrollView();
        return list && list->scrollForKey(key);
    });
    // Status bar taps are handed to UIScrollView along with the key window.
    UIApplication::sharedApplication().setStatusBarTapHandler([] {
        if (UIWindow* w = UIApplication::sharedApplication().keyWindow()) UIScrollView::handleStatusBarTap(*w);
    });
}
