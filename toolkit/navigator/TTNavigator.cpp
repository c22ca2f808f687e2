/*
 * Resolves URL strings to view controllers through URLMap_ and puts them on screen under the root:
 * it finds or opens a parent, then adds the controller as root, subcontroller, modal or popup. One
 * process-wide navigator lives in static storage that is never destroyed. TTNavigatorHooks holds
 * lambdas bound to whichever navigator last ran installHooks, tracked by `hooked`, so navigator()
 * can take the hooks back after that navigator is destroyed. A delay counter groups the
 * controllers made while it is raised and tells each one when it falls back to zero. Parent
 * opening recurses through openURL, with openingParents_ as the stack that stops a pattern from
 * being its own parent forever.
 */
#include "toolkit/navigator/TTNavigator.h"

#include <algorithm>
#include <new>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITabBarController.h"
#include "toolkit/foundation/TTGlobalUI.h"
#include "toolkit/foundation/TTNavigatorHooks.h"
#include "toolkit/controllers/TTModelViewController.h"
#include "toolkit/controllers/TTSearchDisplay.h"
#include "toolkit/controllers/TTViewController.h"
#include "toolkit/navigator/TTClassBuilder.h"
#include "toolkit/navigator/TTNavigatorWindow.h"
#include "toolkit/navigator/TTPopupViewController.h"
#include "toolkit/views/UIViewController+TTCategory.h"

namespace {
// Set by installHooks and cleared by releaseHooks; while it is null no navigator's lambdas sit in
// the hooks, and navigator() reinstalls the shared one.
TTNavigator* hooked = nullptr;  // the navigator the toolkit's hooks reach

// Every hook but the one that makes a navigator again is cleared.
void releaseHooks() {
  auto& hooks = TTNavigatorHooks::shared();
  // startNavigator is moved out and put back around the reset so a later first use can still
  // create the shared navigator; every other hook captured some navigator's this and is dropped
  // with it.
  auto startNavigator = std::move(hooks.startNavigator);
  hooks = TTNavigatorHooks{};
  hooks.startNavigator = std::move(startNavigator);
  hooked = nullptr;
}

// Null for controllers that are not toolkit controllers, so callers skip the toolkit-only steps
// for them.
TTViewController* toolkitController(UIViewController* controller) { return dynamic_cast<TTViewController*>(controller); }
}  // namespace

TTNavigator& TTNavigator::navigator() {
  // Never destroyed: at exit it would release screens after the libraries they draw with.
  alignas(TTNavigator) static unsigned char storage[sizeof(TTNavigator)];
  // Built in place on the first call only, as a function-local static; its destructor never runs,
  // so nothing it owns is released at exit.
  static TTNavigator& shared = *new (storage) TTNavigator();
  // Another navigator may have held the hooks and gone.
  if (!hooked) shared.installHooks();
  return shared;
}

void TTNavigator::startOnFirstUse(std::function<void(TTNavigator&)> setUp) {
  // Each call of the hook fetches the shared navigator, making it if needed, and then runs setUp
  // on it; an empty setUp is skipped.
  TTNavigatorHooks::shared().startNavigator = [setUp = std::move(setUp)] {
    TTNavigator& shared = navigator();
    if (setUp) setUp(shared);
  };
}

void TTOpenURLAnimated(const std::string& url) { TTNavigator::navigator().openURL(url, true); }

TTNavigator::TTNavigator(NSUserDefaults& defaults) : defaults_(defaults) {
  // Controller hooks go in before this navigator's own hooks, which then point every navigator
  // hook at this object, replacing whatever navigator held them.
  tt::installControllerHooks();
  installHooks();
  // The observer is keyed by this, the same key the destructor removes, and saves the stack only
  // when a persistence mode other than None is set at termination time.
  NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationWillTerminateNotification, [this] {
    if (persistenceMode_ != TTNavigatorPersistenceMode::None) persistViewControllers();
  });
}

TTNavigator::~TTNavigator() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
  // Only the navigator holding the hooks clears them; a navigator that was replaced leaves the
  // newer one's hooks in place.
  if (hooked == this) releaseHooks();
}

void TTNavigator::releaseHooksForTesting() { releaseHooks(); }

// Each lambda captures this, so every hook call goes to the navigator that ran this last.
void TTNavigator::installHooks() {
  hooked = this;
  auto& hooks = TTNavigatorHooks::shared();
  hooks.URLForObject = [this](const void* object, std::type_index type, const std::string& name) {
    const TTClass* cls = TTClassRegistry::shared().classForType(type);
    // An unregistered type or a null object yields an empty URL.
    if (!cls || !object) return std::string();
    // The aliasing constructor with an empty owner gives a pointer that owns nothing, so the map
    // sees the object without keeping it alive or ever deleting it.
    return URLMap_.URLForObject({std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<void*>(object)), cls}, name);
  };
  hooks.objectForURL = [this](const std::string& url) { return URLMap_.objectForURL(url).object; };
  hooks.removeObjectForURL = [this](const std::string& url) { URLMap_.removeObjectForURL(url); };
  hooks.transitionForURL = [this](const std::string& url) { return URLMap_.transitionForURL(url); };
  hooks.openURL = [this](const std::string& url, const std::map<std::string, void*>& query, bool animated) {
    std::optional<TTQuery> q;
    // An empty map becomes no query at all rather than an empty TTQuery, so openURL sees nullopt
    // for it.
    if (!query.empty()) {
      q.emplace();
      for (const auto& [key, value] : query) (*q)[key] = value;
    }
    openURL(url, "", q, nullptr, animated);
  };
  hooks.persistController = [this](UIViewController* controller, Value::Array& path) { persistController(controller, path); };
  hooks.viewControllerForURL = [this](const std::string& url) { return viewControllerForURL(url); };
  hooks.visibleViewController = [this] { return visibleViewController(); };
  hooks.isDelayed = [this] { return isDelayed(); };
  hooks.supportsShakeToReload = [this] { return supportsShakeToReload(); };
  hooks.reload = [this] { reload(); };
}

UIViewControllerPtr TTNavigator::sharedFrom(UIViewController* controller) const {
  // lock() is null both for a null controller and for one no shared_ptr owns, so callers get null
  // rather than a second owner.
  return controller ? controller->weak_from_this().lock() : nullptr;
}

void TTNavigator::setWindow(std::shared_ptr<UIWindow> window) {
  // window_ stays a raw pointer; here it points at the window this navigator now owns.
  ownWindow_ = std::move(window);
  window_ = ownWindow_.get();
}

void TTNavigator::setRootViewController(const UIViewControllerPtr& controller) {
  // Setting the same root again does nothing; any other value, null included, replaces it before
  // the window is checked.
  if (controller == root_) return;
  root_ = controller;
  ensureWindow();
}

void TTNavigator::ensureWindow() {
  // A window is made only when none is set: the key window is borrowed without ownership,
  // otherwise a TTNavigatorWindow sized to the oriented screen is owned and made key. The root,
  // when set, is handed to the window on every call.
  if (!window_) {
    if (UIWindow* key = UIApplication::sharedApplication().keyWindow()) {
      window_ = key;
    } else {
      ownWindow_ = std::make_shared<TTNavigatorWindow>(TTOrientedScreenBounds(), this);
      window_ = ownWindow_.get();
      window_->makeKeyAndVisible();
    }
  }
  if (root_) window_->setRootViewController(root_);
}

UIViewControllerPtr TTNavigator::openURL(const std::string& urlText, const std::string& parentURL,
                                         const std::optional<TTQuery>& query, const Value::Map* state, bool animated,
                                         UIViewAnimationTransition transition, bool withDelay) {
  // Order matters: empty text, app URLs for the platform, a retry parse, the delegate's veto, then
  // resolution; each of these early exits returns null before any delay begins.
  if (urlText.empty()) return nullptr;
  std::string text = urlText;
  auto url = NSURL::URLWithString(text);
  if (url && URLMap_.isAppURL(*url)) {
    UIApplication::sharedApplication().openURL(text);
    return nullptr;
  }
  if (!url) {
    // A bare fragment belongs to the current page; anything else is taken as a web address.
    text = (text.find('#') != std::string::npos ? URL() : std::string("http://")) + text;
    url = NSURL::URLWithString(text);
    if (!url) return nullptr;
  }
  if (delegate_ && !delegate_->shouldOpenURL(*this, *url)) return nullptr;
  // The delay begins before resolving, so viewControllerForURL sees isDelayed() and records the
  // controller it makes in delayedControllers_.
  if (withDelay) beginDelay();

  std::shared_ptr<TTURLNavigatorPattern> pattern;
  UIViewControllerPtr controller = viewControllerForURL(text, query, &pattern);
  if (controller) {
    // Saved state goes to toolkit controllers before presenting, both as restored view and as
    // frozen state.
    if (state) {
      if (TTViewController* c = toolkitController(controller.get())) {
        c->restoreView(*state);
        c->setFrozenState(*state);
      }
      if (auto* m = dynamic_cast<TTModelViewController*>(controller.get())) m->model();
    }
    if (delegate_) delegate_->willOpenURL(*this, *url, controller.get());
    // The pattern's transition applies only when the caller asked for none.
    if (transition == UIViewAnimationTransitionNone && pattern) transition = pattern->transition();
    bool shown = presentController(controller, parentURL, pattern, animated, transition);
    // When nothing was shown the delay is cancelled and its recorded controllers dropped without
    // delayDidEnd; when shown, the count stays raised for a later endDelay or cancelDelay.
    if (withDelay && !shown) cancelDelay();
    return controller;
  }
  if (withDelay) cancelDelay();
  // With no controller the platform gets the URL only when opensExternalURLs_ is on; the delegate
  // then hears of it with a null controller.
  if (!opensExternalURLs_) return nullptr;
  if (delegate_) delegate_->willOpenURL(*this, *url, nullptr);
  UIApplication::sharedApplication().openURL(text);
  return nullptr;
}

UIViewControllerPtr TTNavigator::openURLs(const std::vector<std::string>& urls) {
  UIViewControllerPtr last;
  // Each URL overwrites last, so a failing final URL returns null even if earlier ones opened.
  for (const auto& url : urls) last = openURL(url, false);
  return last;
}

UIViewControllerPtr TTNavigator::viewControllerForURL(const std::string& url, const std::optional<TTQuery>& query,
                                                      std::shared_ptr<TTURLNavigatorPattern>* pattern) {
  // The last '#' splits the URL: without one the map makes or finds the controller; with one, the
  // part before it names a target on which the map's dispatchURL handles the whole URL.
  size_t hash = url.rfind('#');
  if (hash == std::string::npos) {
    TTObjectRef object = URLMap_.objectForURL(url, query, pattern);
    if (!object) return nullptr;
    UIViewControllerPtr controller = object.controller();
    if (!controller) return nullptr;
    // Only this path stamps the navigator URL on the controller and records it for a running
    // delay; the fragment path below does neither.
    tt::setNavigatorURL(*controller, url);
    if (isDelayed()) delayedControllers_.push_back(controller);
    return controller;
  }
  std::string base = url.substr(0, hash);
  TTObjectRef target;
  if (!base.empty() && base == URL()) target = tt_class_detail::refFor(sharedFrom(visibleViewController()));
  else target = URLMap_.objectForURL(base, std::nullopt, pattern);
  if (!target) return nullptr;
  TTObjectRef result = URLMap_.dispatchURL(url, target, query);
  if (UIViewControllerPtr controller = result.controller()) return controller;
  // When dispatch yields no controller, the target's own controller is returned.
  return target.controller();
}

bool TTNavigator::presentController(const UIViewControllerPtr& controller, const std::string& parentURL,
                                    const std::shared_ptr<TTURLNavigatorPattern>& pattern, bool animated,
                                    UIViewAnimationTransition transition) {
  // A null controller or one already on top is not presented again.
  if (!controller || controller.get() == topViewController()) return false;
  // An explicit parentURL wins over the pattern's; with neither, the text is empty and
  // parentForController falls back to the top controller.
  std::string parentText = !parentURL.empty() ? parentURL : pattern ? pattern->parentURL() : std::string();
  UIViewController* parent = parentForController(controller.get(), parentText);
  // A parent that is not on top is first presented itself, without animation and in no mode.
  if (parent && parent != topViewController())
    presentController(sharedFrom(parent), nullptr, TTNavigationMode::None, false, UIViewAnimationTransitionNone);
  TTNavigationMode mode = pattern ? pattern->navigationMode() : TTNavigationMode::None;
  return presentController(controller, parent, mode, animated, transition);
}

bool TTNavigator::presentController(const UIViewControllerPtr& controller, UIViewController* parent,
                                    TTNavigationMode mode, bool animated, UIViewAnimationTransition transition) {
  // Returns true when the controller became root or was added; false when it was already in a
  // container and only brought forward.
  if (!controller) return false;
  if (!root_) {
    setRootViewController(controller);
    return true;
  }
  if (UIViewController* superController = tt::superController(*controller)) {
    // Already inside the wanted parent: nothing to do.
    if (superController == parent) return false;
    // Bring it forward in every container it sits in, animating only the outermost.
    UIViewController* child = controller.get();
    for (UIViewController* s = superController; s;) {
      UIViewController* next = tt::superController(*s);
      tt::bringControllerToFront(*s, child, animated && !next);
      child = s;
      s = next;
    }
    return false;
  }
  // parent is null when the controller is the root, is the top controller, or its parent URL
  // opened nothing; each case reports true without adding it.
  if (!parent) return true;
  if (auto* popup = dynamic_cast<TTPopupViewController*>(controller.get())) {
    tt::setPopupViewController(*parent, popup);
    tt::setSuperController(*popup, parent);
    popup->showInView(parent->view(), animated);
  } else if (mode == TTNavigationMode::Modal) {
    presentModalController(controller, parent, animated, transition);
  } else {
    tt::addSubcontroller(*parent, controller, animated, transition);
  }
  return true;
}

void TTNavigator::presentModalController(const UIViewControllerPtr& controller, UIViewController* parent, bool animated,
                                         UIViewAnimationTransition transition) {
  controller->setModalTransitionStyle(static_cast<UIModalTransitionStyle>(transition));
  UIViewControllerPtr shown = controller;
  // A controller that is not itself a navigation controller is presented inside a new one built
  // around it; the transition value is cast straight to a modal transition style.
  if (!dynamic_cast<UINavigationController*>(controller.get())) shown = std::make_shared<UINavigationController>(controller);
  parent->presentModalViewController(shown, animated);
}

UIViewController* TTNavigator::parentForController(UIViewController* controller, const std::string& parentURL) {
  if (controller == root_.get()) return nullptr;
  // With no root, a controller that cannot hold children gets an empty navigation controller as
  // root, so that a container exists to be its parent.
  if (!root_ && !tt::canContainControllers(*controller)) setRootViewController(std::make_shared<UINavigationController>());
  // A pattern that is its own ancestor would open parents without end: the second time round
  // it goes on the top controller instead.
  bool looping = std::find(openingParents_.begin(), openingParents_.end(), parentURL) != openingParents_.end();
  if (looping) NSLog("[TTNavigator] %s is its own parent", parentURL.c_str());
  if (!parentURL.empty() && !looping) {
    openingParents_.push_back(parentURL);
    UIViewControllerPtr parent = openURL(parentURL, "", std::nullopt, nullptr, false);
    openingParents_.pop_back();
    return parent.get();
  }
  UIViewController* top = topViewController();
  // The top controller is never returned as its own parent.
  return top == controller ? nullptr : top;
}

UIViewController* TTNavigator::topViewController() const {
  UIViewController* controller = root_.get();
  // Modal presentation wins over subcontrollers at every level; the walk ends at the first
  // controller with neither.
  while (controller) {
    UIViewController* next = controller->modalViewController();
    if (!next) next = tt::topSubcontroller(*controller);
    if (!next) break;
    controller = next;
  }
  return controller;
}

UIViewController* TTNavigator::visibleViewController() const {
  UIViewController* controller = root_.get();
  while (controller) {
    UIViewController* next = controller->modalViewController();
    if (!next) {
      // An active search shows its results controller in place of the top subcontroller.
      auto* screen = dynamic_cast<TTViewController*>(controller);
      TTSearchDisplay* search = screen ? screen->searchDisplay() : nullptr;
      if (search && search->searchDisplayController().isActive()) next = search->searchResultsViewController();
    }
    if (!next) next = tt::topSubcontroller(*controller);
    if (!next) break;
    controller = next;
  }
  return controller;
}

UINavigationController* TTNavigator::frontNavigationController() const {
  if (auto* tabs = dynamic_cast<UITabBarController*>(root_.get())) {
    UIViewController* front = tabs->selectedViewController();
    if (!front && !tabs->viewControllers().empty()) front = tabs->viewControllers().front().get();
    return dynamic_cast<UINavigationController*>(front);
  }
  return dynamic_cast<UINavigationController*>(root_.get());
}

// Each round unwraps a tab bar (selected, else first) or a navigation controller (its top), then
// follows a modal presentation if there is one and repeats; an empty container gives null.
UIViewController* TTNavigator::frontViewControllerForController(UIViewController* controller) const {
  while (controller) {
    if (auto* tabs = dynamic_cast<UITabBarController*>(controller)) {
      UIViewController* selected = tabs->selectedViewController();
      controller = selected || tabs->viewControllers().empty() ? selected : tabs->viewControllers().front().get();
    } else if (auto* nav = dynamic_cast<UINavigationController*>(controller)) {
      controller = nav->topViewController();
    }
    if (!controller || !controller->modalViewController()) return controller;
    controller = controller->modalViewController();
  }
  return nullptr;
}

UIViewController* TTNavigator::frontViewController() const {
  UINavigationController* nav = frontNavigationController();
  // Without a front navigation controller, the root itself is unwrapped.
  return frontViewControllerForController(nav ? nav : root_.get());
}

std::string TTNavigator::URL() const {
  UIViewController* top = topViewController();
  // Empty when there is no root.
  return top ? tt::navigatorURL(*top) : std::string();
}

// Keys are collected innermost first and joined: with root R holding T under "t" and T holding C
// under "c", pathForObject(C) is "c/t". A container whose key is empty adds no segment.
std::string TTNavigator::pathForObject(UIViewController* controller) const {
  std::vector<std::string> keys;
  for (UIViewController* c = controller; c;) {
    UIViewController* container = tt::superController(*c);
    if (!container) break;
    std::string key = tt::keyForSubcontroller(*container, c);
    if (!key.empty()) keys.push_back(key);
    c = container;
  }
  return str::join(keys, "/");
}

UIViewController* TTNavigator::objectForPath(const std::string& path) const {
  UIViewController* controller = root_.get();
  if (path.empty()) return controller;
  auto keys = str::split(path, "/");
  // Keys are read from the end, outermost first: "c/t" goes root, then "t", then "c". A missing
  // key stops the walk at null.
  for (auto it = keys.rbegin(); it != keys.rend() && controller; ++it) controller = tt::subcontrollerForKey(*controller, *it);
  return controller;
}

void TTNavigator::endDelay() {
  // Only the call that brings the count to zero acts; two beginDelay calls need two endDelay
  // calls, and calls at zero do nothing.
  if (delayCount_ == 0 || --delayCount_ > 0) return;
  // The list is moved out first so delayDidEnd callbacks never see it half-iterated; clear()
  // leaves the moved-from member certainly empty.
  auto delayed = std::move(delayedControllers_);
  delayedControllers_.clear();
  // Controllers destroyed during the delay are skipped through their weak pointers.
  for (const auto& weak : delayed)
    if (auto controller = weak.lock())
      if (TTViewController* c = toolkitController(controller.get())) c->delayDidEnd();
}

void TTNavigator::cancelDelay() {
  // Same counting as endDelay, but recorded controllers are dropped without being told.
  if (delayCount_ == 0 || --delayCount_ > 0) return;
  delayedControllers_.clear();
}

void TTNavigator::reload() {
  // Only a visible model view controller reloads; anything else ignores the request.
  if (auto* m = dynamic_cast<TTModelViewController*>(visibleViewController())) m->reload();
}

void TTNavigatorWindow::motionBegan(int subtype, UIEvent* event) {
  // A motion event reloads only when the window has a navigator that supports shake to reload.
  if (event && event->type() == UIEventTypeMotion && navigator_ && navigator_->supportsShakeToReload()) navigator_->reload();
}
