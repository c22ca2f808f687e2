/*
 * The application object, which sharedApplication builds on first use. It moves through the
 * inactive, active and background states; each step tells the delegate first and then posts a
 * notification. Raw touch inputs, keyed by id, become UITouch records that last from began to
 * ended or cancelled, are hit-tested against the registered windows, and go out as one touches
 * event per batch. Text, keys, delete and scroll go to the first responder or to the views under
 * the point, and a modal blocker keeps them from what lies outside it. The rest holds status bar
 * geometry, URL hand-overs to installed handlers, background task handlers and the display
 * backend.
 */
#include "platform/ui/UIApplication.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/LargePageHeap.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace {
// Set by the constructor and cleared by the destructor, so existing() gives null until an
// application is built, where sharedApplication builds one.
UIApplication* g_app = nullptr;
// A began touch continues a multi-tap when it starts within 0.35 s of the last ended touch and
// less than 20 points from where that touch ended.
constexpr double kMultiTapInterval = 0.35;  // seconds between taps of one multi-tap
constexpr double kMultiTapDistance = 20;    // points

void post(const char* name)
{
    NSNotificationCenter::defaultCenter().postNotificationName(name);
}
}  // namespace

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication app;
    return app;
}

UIApplication* UIApplication::existing()
{
    return g_app;
}

UIApplication::UIApplication()
{
    useLargePageHeap();
    g_app = this;
}

UIApplication::~UIApplication()
{
    g_app = nullptr;
}

// --- Life cycle ---

bool UIApplication::launch(const UIApplicationLaunchOptions& options)
{
    // Inactive is set first so becomeActive passes its guard; the app becomes active even when the
    // delegate returns false, and that result is only passed back.
    state_ = UIApplicationStateInactive;
    bool ok = delegate_ ? delegate_->applicationDidFinishLaunchingWithOptions(*this, options) : true;
    becomeActive();
    return ok;
}

void UIApplication::resignActive()
{
    // Only an active app resigns. Touches are cancelled first, so views see their cancels before
    // the delegate hears of the resignation.
    if (state_ != UIApplicationStateActive) return;
    cancelAllTouches();
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
    state_ = UIApplicationStateInactive;
}

void UIApplication::becomeActive()
{
    // State is set before the delegate call, so the delegate already sees the app as active.
    if (state_ == UIApplicationStateActive) return;
    state_ = UIApplicationStateActive;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::enterBackground()
{
    // An active app goes through inactive first, so both the resign and the background callbacks
    // fire; a second call stops at the guard.
    resignActive();
    if (state_ == UIApplicationStateBackground) return;
    state_ = UIApplicationStateBackground;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground()
{
    // Only a background app comes forward. It passes through inactive and then becomeActive, so
    // will-enter-foreground fires before did-become-active.
    if (state_ != UIApplicationStateBackground) return;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
    state_ = UIApplicationStateInactive;
    becomeActive();
}

void UIApplication::terminate()
{
    // Only informs the delegate and observers; state_ is left as it is.
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification);
}

bool UIApplication::openURLFromOutside(const std::string& url)
{
    return delegate_ ? delegate_->applicationHandleOpenURL(*this, url) : false;
}

void UIApplication::deliverLocalNotification(const UILocalNotification& notification)
{
    if (delegate_) delegate_->applicationDidReceiveLocalNotification(*this, notification);
}

void UIApplication::receiveMemoryWarning()
{
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(UIApplicationDidReceiveMemoryWarningNotification);
}

// --- Windows ---

void UIApplication::registerWindow(UIWindow* window)
{
    windows_.push_back(window);
}

void UIApplication::unregisterWindow(UIWindow* window)
{
    // Touches on the window are marked dropped, not erased. Their later ended or cancelled input
    // still finds the record and removes it, and they are left out of events until then.
    std::erase(windows_, window);
    if (keyWindow_ == window) keyWindow_ = nullptr;
    for (auto& [id, rec] : touches_)
        if (rec.touch->window() == window) rec.dropped = true;
    Compositor::setNeedsFrame();
}

void UIApplication::setKeyWindow(UIWindow* window)
{
    // Moving the window to the end makes stable_sort in windowForTouchAt keep it after windows of
    // the same level, so it is tried first. A window that isn't registered becomes key but isn't
    // added.
    keyWindow_ = window;
    // The key window draws above windows of the same level.
    auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it != windows_.end()) {
        windows_.erase(it);
        windows_.push_back(window);
    }
    Compositor::setNeedsFrame();
}

UIWindow* UIApplication::windowForTouchAt(CGPoint point) const
{
    // Sorted by level ascending and walked backward: the highest level is tried first, and among
    // equal levels the one nearest the end. Hidden and non-interactive windows are skipped, and
    // null means no window contains the point.
    std::vector<UIWindow*> ordered = windows_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](UIWindow* a, UIWindow* b) { return a->windowLevel() < b->windowLevel(); });
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        UIWindow* w = *it;
        if (w->isHidden() || !w->isUserInteractionEnabled()) continue;
        if (w->pointInside(w->convertPointFromView(point, nullptr), nullptr)) return w;
    }
    return nullptr;
}

// --- Events ---

void UIApplication::sendEvent(UIEvent* event)
{
    if (!event) return;
    // A hook that returns true swallows the event. Only touch events go on to windows.
    if (eventHook_ && eventHook_(event)) return;
    if (event->type() != UIEventTypeTouches) return;
    // Each distinct window of the event's touches gets the whole event once, and only while it is
    // still registered.
    std::vector<UIWindow*> targets;
    for (UITouch* t : event->touchList())
        if (UIWindow* w = t->window(); w && std::find(targets.begin(), targets.end(), w) == targets.end())
            targets.push_back(w);
    for (UIWindow* w : targets)
        if (std::find(windows_.begin(), windows_.end(), w) != windows_.end()) w->sendEvent(event);
}

// Turns a batch of platform touch inputs into persistent UITouch records in touches_, sends one
// event holding every live touch, then erases the records that ended or were cancelled.
void UIApplication::handleTouches(const std::vector<TouchInput>& inputs)
{
    double now = RunLoop::main().now();
    std::vector<long> changed;
    for (const TouchInput& in : inputs) {
        auto found = touches_.find(in.id);
        if (in.phase == UITouchPhaseBegan) {
            // A second began for an id that is already down is ignored.
            if (found != touches_.end()) continue;  // already down
            TouchRecord rec;
            rec.touch = std::make_shared<UITouch>();
            UITouch& t = *rec.touch;
            t.setLocationInWindow(in.location);
            t.setLocationInWindow(in.location);
            t.setPhase(UITouchPhaseBegan);
            t.setTimestamp(now);
            bool near = std::hypot(in.location.x - lastTapPoint_.x, in.location.y - lastTapPoint_.y) < kMultiTapDistance;
            // Example: last end at 1.00 s at (100,100) with count 1; a began at 1.20 s at
            // (105,102) is about 5.4 points away, so its count is 2.
            t.setTapCount(now - lastTapTime_ < kMultiTapInterval && near ? lastTapCount_ + 1 : 1);
            // A touch that starts on the status bar never reaches a view. It is kept as dropped so
            // that its end can run the status bar tap handler.
            if (CGRectContainsPoint(statusBarFrame(), in.location)) {
                rec.dropped = rec.onStatusBar = true;
                touches_[in.id] = rec;
                changed.push_back(in.id);
                continue;
            }
            UIWindow* window = windowForTouchAt(in.location);
            UIView* hit = nullptr;
            if (window) hit = window->hitTest(window->convertPointFromView(in.location, nullptr), nullptr);
            // With a modal blocker up, a hit outside its subtree is discarded and the touch is
            // dropped.
            if (hit && modalBlocker() && !hit->isDescendantOfView(modalBlocker())) hit = nullptr;
            if (hit) {
                // A view that takes one finger, or an exclusive one, gets no second touch.
                for (auto& [id, other] : touches_) {
                    if (other.dropped) continue;
                    UIView* ov = other.touch->view();
                    // The new touch is refused if another live touch is on the same single-touch
                    // view, if the hit view is exclusive and any other touch is live, or if
                    // another live touch's view is exclusive.
                    if ((ov == hit && !hit->isMultipleTouchEnabled()) || hit->isExclusiveTouch() ||
                        (ov && ov->isExclusiveTouch()))
                        hit = nullptr;
                    if (!hit) break;
                }
            }
            if (hit) {
                // weak_from_this().lock() gives the touch shared ownership. For an object not
                // owned by a shared_ptr it yields null.
                t.setView(hit->weak_from_this().lock());
                t.setWindow(std::static_pointer_cast<UIWindow>(window->weak_from_this().lock()));
            } else {
                // A dropped record is still stored, so this id's later moves and end are absorbed
                // instead of being taken for an unknown touch.
                rec.dropped = true;
            }
            touches_[in.id] = rec;
            changed.push_back(in.id);
            continue;
        }
        // Moves or ends for ids that never began are ignored.
        if (found == touches_.end()) continue;
        UITouch& t = *found->second.touch;
        t.setLocationInWindow(in.location);
        t.setTimestamp(now);
        // A stationary input came in this batch, so it is reported as moved.
        t.setPhase(in.phase == UITouchPhaseStationary ? UITouchPhaseMoved : in.phase);
        // Only a real end records time, place and count for the next multi-tap test; a cancel does
        // not.
        if (in.phase == UITouchPhaseEnded) {
            lastTapTime_ = now;
            lastTapPoint_ = in.location;
            lastTapCount_ = t.tapCount();
        }
        changed.push_back(in.id);
    }
    if (changed.empty()) return;
    std::vector<UITouch*> all;
    bool anyLive = false;
    // Every non-dropped touch goes into the event, and those not in this batch are marked
    // stationary. An event is sent only if some non-dropped touch changed, so a batch that touches
    // only dropped records sends nothing.
    for (auto& [id, rec] : touches_) {
        if (rec.dropped) continue;
        if (std::find(changed.begin(), changed.end(), id) == changed.end())
            rec.touch->setPhase(UITouchPhaseStationary);
        else
            anyLive = true;
        all.push_back(rec.touch.get());
    }
    // Keep the touches alive while the event is out.
    std::vector<std::shared_ptr<UITouch>> keep;
    // The event holds raw pointers. A call made during dispatch, such as cancelAllTouches, can
    // erase records from touches_.
    for (auto& [id, rec] : touches_) keep.push_back(rec.touch);
    if (anyLive) {
        UIEvent event(UIEventTypeTouches, UIEventSubtypeNone, now);
        event.setTouches(all);
        sendEvent(&event);
    }
    for (long id : changed) {
        // Looked up again because dispatch may already have erased the record.
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        auto phase = it->second.touch->phase();
        if (phase != UITouchPhaseEnded && phase != UITouchPhaseCancelled) continue;
        // The status bar handler runs only when a status-bar touch ends still inside the bar, and
        // only after its record is erased.
        bool statusBarTap = it->second.onStatusBar && phase == UITouchPhaseEnded &&
                            CGRectContainsPoint(statusBarFrame(), it->second.touch->locationInWindow());
        touches_.erase(it);
        if (statusBarTap && statusBarTapHandler_) statusBarTapHandler_();
    }
}

void UIApplication::cancelAllTouches()
{
    std::vector<TouchInput> cancels;
    // Every record, dropped or not, gets a cancel at its last location. Going through
    // handleTouches sends the live ones as cancelled and erases all of them.
    for (auto& [id, rec] : touches_) cancels.push_back({id, UITouchPhaseCancelled, rec.touch->locationInWindow()});
    if (!cancels.empty()) handleTouches(cancels);
}

void UIApplication::sendToFirstResponder(const std::function<bool(UIResponder&)>& deliver)
{
    // Falls back from the first responder to the key window and then to the application itself.
    // deliver's result is ignored.
    UIResponder* target = firstResponder_;
    if (!target) target = keyWindow_;
    if (!target) target = this;
    deliver(*target);
}

UIResponder* UIApplication::inputTarget() const
{
    UIView* blocker = modalBlocker();
    auto* view = dynamic_cast<UIView*>(firstResponder_);
    // With a blocker, the first responder counts only if it is a view inside the blocker that is
    // shown for input; otherwise the blocker itself is the target. Without one, a first responder
    // not shown for input yields null.
    if (blocker) return view && view->isDescendantOfView(blocker) && view->isShownForInput() ? firstResponder_ : blocker;
    return firstResponder_ && firstResponder_->isShownForInput() ? firstResponder_ : nullptr;
}

void UIApplication::handleText(const std::string& utf8)
{
    if (utf8.empty()) return;
    UIResponder* target = inputTarget();
    // Text goes to a target that takes typed text. Otherwise only a lone space goes on, as
    // KeySpace to the unhandled key handler.
    if (target && target->takesTypedText()) return target->insertText(utf8);
    // An alert or sheet up keeps the text from what lies behind it.
    if (target && target == modalBlocker()) return;
    if (utf8 == " " && unhandledKeyHandler_) unhandledKeyHandler_(UIResponder::KeySpace);
}

void UIApplication::handleKey(int key)
{
    UIResponder* target = inputTarget();
    if (target && target->keyPressed(key)) return;
    // A blocker that is itself the target ends the key there. Otherwise the unhandled handler gets
    // it, and an unconsumed Home runs the status bar tap handler.
    if (target == modalBlocker() && target) return;
    if (unhandledKeyHandler_ && unhandledKeyHandler_(key)) return;
    if (key == UIResponder::KeyHome && statusBarTapHandler_) statusBarTapHandler_();
}

void UIApplication::handleDeleteBackward()
{
    UIResponder* target = inputTarget();
    // Delete goes only to a target that isn't the blocker.
    if (target && target != modalBlocker()) target->deleteBackward();
}

void UIApplication::handleScrollWheel(CGPoint screenPoint, CGPoint delta)
{
    UIWindow* window = windowForTouchAt(screenPoint);
    if (!window) return;
    UIView* hit = window->hitTest(window->convertPointFromView(screenPoint, nullptr), nullptr);
    if (hit && modalBlocker() && !hit->isDescendantOfView(modalBlocker())) return;
    // Walks from the hit view up its superviews until one consumes the scroll.
    for (UIView* v = hit; v; v = v->superview())
        if (v->scrollWheel(delta)) return;
}

void UIApplication::setTextClipboard(ClipboardReader read, ClipboardWriter write)
{
    clipboardRead_ = std::move(read);
    clipboardWrite_ = std::move(write);
}

void UIApplication::setClipboardText(const std::string& text) const
{
    if (clipboardWrite_) clipboardWrite_(text);
}

void UIApplication::handleRemoteControl(UIEventSubtype subtype)
{
    // Remote control events are dropped unless receiving is switched on; the hook can still
    // swallow them before the responder.
    if (!receivingRemoteControl_) return;
    UIEvent event(UIEventTypeRemoteControl, subtype, RunLoop::main().now());
    if (eventHook_ && eventHook_(&event)) return;
    sendToFirstResponder([&](UIResponder& r) {
        r.remoteControlReceivedWithEvent(&event);
        return true;
    });
}

void UIApplication::handleShake()
{
    UIEvent event(UIEventTypeMotion, UIEventSubtypeMotionShake, RunLoop::main().now());
    if (eventHook_ && eventHook_(&event)) return;
    sendToFirstResponder([&](UIResponder& r) {
        // A shake arrives as began, followed at once by ended, on the same responder.
        r.motionBegan(UIEventSubtypeMotionShake, &event);
        r.motionEnded(UIEventSubtypeMotionShake, &event);
        return true;
    });
}

void UIApplication::remoteControlReceivedWithEvent(UIEvent* event)
{
    if (delegate_) delegate_->remoteControlReceivedWithEvent(event);
}

void UIApplication::pushModalBlocker(UIView* allowed)
{
    // A null view is ignored. removeModalBlocker erases every copy of a view pushed more than
    // once.
    if (allowed) modalBlockers_.push_back(allowed);
}

void UIApplication::removeModalBlocker(UIView* allowed)
{
    std::erase(modalBlockers_, allowed);
}

void UIApplication::forgetResponder(UIResponder* responder)
{
    if (firstResponder_ == responder) firstResponder_ = nullptr;
}

// --- Status bar and orientation ---

void UIApplication::setStatusBarOrientation(UIInterfaceOrientation orientation, bool)
{
    // Relies on the enum running from Portrait to LandscapeLeft, so values outside that range are
    // ignored. Will-change-frame posts before the store and did-change-orientation after it.
    if (orientation < UIInterfaceOrientationPortrait || orientation > UIInterfaceOrientationLandscapeLeft) return;
    if (orientation == statusBarOrientation_) return;
    post(UIApplicationWillChangeStatusBarFrameNotification);
    statusBarOrientation_ = orientation;
    post(UIApplicationDidChangeStatusBarOrientationNotification);
    setNeedsFrame();
}

void UIApplication::setStatusBarHidden(bool hidden, bool)
{
    // Only a real change posts will-change-frame and asks for a frame.
    if (hidden == statusBarHidden_) return;
    post(UIApplicationWillChangeStatusBarFrameNotification);
    statusBarHidden_ = hidden;
    setNeedsFrame();
}

void UIApplication::setStatusBarStyle(UIStatusBarStyle style, bool)
{
    statusBarStyle_ = style;
    setNeedsFrame();
}

CGRect UIApplication::statusBarFrame() const
{
    // Hidden gives a zero rect. Otherwise the bar is a 20-point strip along the edge that is on
    // top in that orientation: on a 320×480 screen, landscape-right gives (300, 0, 20, 480).
    if (statusBarHidden_) return CGRectZero;
    CGRect b = UIScreen::mainScreen().bounds();
    const double bar = 20;
    switch (statusBarOrientation_) {
    case UIInterfaceOrientationLandscapeRight: return CGRectMake(b.size.width - bar, 0, bar, b.size.height);
    case UIInterfaceOrientationLandscapeLeft: return CGRectMake(0, 0, bar, b.size.height);
    case UIInterfaceOrientationPortraitUpsideDown: return CGRectMake(0, b.size.height - bar, b.size.width, bar);
    default: return CGRectMake(0, 0, b.size.width, bar);
    }
}

void UIApplication::deviceDidRotate(UIDeviceOrientation orientation)
{
    UIDevice::currentDevice().setOrientation(orientation);
    post(UIDeviceOrientationDidChangeNotification);
    // An installed rotation handler replaces the default mapping below; the device orientation is
    // stored and posted either way.
    if (rotationHandler_) {
        rotationHandler_(orientation);
        return;
    }
    // Device landscape-left is interface landscape-right and the other way round
    // by name; their numbers match.
    if (orientation == UIDeviceOrientationPortrait || orientation == UIDeviceOrientationLandscapeLeft ||
        orientation == UIDeviceOrientationLandscapeRight)
        setStatusBarOrientation(static_cast<UIInterfaceOrientation>(orientation));
}

// --- Services ---

void UIApplication::setIdleTimerDisabled(bool disabled)
{
    idleTimerDisabled_ = disabled;
    // The backend gets the value only if one is set; setBackend replays the stored value, so the
    // order of these calls doesn't matter.
    if (backend_) backend_->setScreenSaverInhibited(disabled);
}

void UIApplication::setNetworkActivityIndicatorVisible(bool visible)
{
    if (visible == networkActivityIndicatorVisible_) return;
    networkActivityIndicatorVisible_ = visible;
    setNeedsFrame();
}

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler)
{
    // Ids are handed out in increasing order from nextBackgroundTask_; endBackgroundTask removes
    // the handler for an id.
    UIBackgroundTaskIdentifier id = nextBackgroundTask_++;
    backgroundTasks_[id] = std::move(handler);
    return id;
}

void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier identifier)
{
    backgroundTasks_.erase(identifier);
}

void UIApplication::expireBackgroundTasks()
{
    // Handlers are copied first, so one that calls endBackgroundTask cannot disturb the loop.
    // Tasks stay registered after they expire.
    std::vector<std::function<void()>> handlers;
    for (const auto& [identifier, handler] : backgroundTasks_)
        if (handler) handlers.push_back(handler);
    for (const auto& handler : handlers)
        handler();
}

double UIApplication::backgroundTimeRemaining() const
{
    // Reports no time limit.
    return INFINITY;
}

bool UIApplication::openURL(const std::string& url)
{
    // Without a handler, the URL is logged and false is returned.
    if (!openURLHandler_) {
        NSLog("cannot open %@: no link handler", url);
        return false;
    }
    return openURLHandler_(url);
}

bool UIApplication::canOpenURL(const std::string& url) const
{
    return canOpenURLHandler_ ? canOpenURLHandler_(url) : false;
}

void UIApplication::openURL(const std::string& url, std::function<void(const LinkOpening&)> done)
{
    // An installed urlOpening_ replaces the default. The default opens at once and posts done to
    // the main run loop, so done never runs before this returns; on failure the outcome keeps its
    // default.
    if (urlOpening_) return urlOpening_(url, std::move(done));
    LinkOpening opening;
    if (openURL(url)) opening.outcome = LinkOpening::Outcome::opened;
    RunLoop::main().post([done = std::move(done), opening] { done(opening); });
}

void UIApplication::askCanOpenURL(const std::string& url, std::function<void(LinkAnswer)> then)
{
    // Works like the opening path: an installed urlQuestion_ wins, otherwise canOpenURL answers
    // and then is posted to the main run loop.
    if (urlQuestion_) return urlQuestion_(url, std::move(then));
    const LinkAnswer answer = canOpenURL(url) ? LinkAnswer::yes : LinkAnswer::no;
    RunLoop::main().post([then = std::move(then), answer] { then(answer); });
}

void UIApplication::setURLHandlers(std::function<bool(const std::string&)> open,
                                   std::function<bool(const std::string&)> canOpen)
{
    openURLHandler_ = std::move(open);
    canOpenURLHandler_ = std::move(canOpen);
    // Until they are set for these handlers, canOpen answers the questions and open the hand-overs.
    urlQuestion_ = nullptr;
    urlOpening_ = nullptr;
}

// --- Display ---

void UIApplication::setBackend(Backend* backend)
{
    backend_ = backend;
    if (backend_) backend_->setScreenSaverInhibited(idleTimerDisabled_);
}

Compositor& UIApplication::compositor()
{
    // Created on first use and kept until resetForTesting.
    if (!compositor_) compositor_ = std::make_unique<Compositor>();
    return *compositor_;
}

void UIApplication::setNeedsFrame()
{
    // Marks the shared compositor and, if set, the backend.
    Compositor::setNeedsFrame();
    if (backend_) backend_->setNeedsFrame();
}

void UIApplication::resetForTesting()
{
    // Clears handlers and state, but leaves windows_, keyWindow_, the URL handlers,
    // nextBackgroundTask_ and lastTapPoint_ as they were.
    touches_.clear();
    modalBlockers_.clear();
    firstResponder_ = nullptr;
    eventHook_ = nullptr;
    rotationHandler_ = nullptr;
    statusBarTapHandler_ = nullptr;
    unhandledKeyHandler_ = nullptr;
    clipboardRead_ = nullptr;
    clipboardWrite_ = nullptr;
    delegate_ = nullptr;
    state_ = UIApplicationStateInactive;
    statusBarOrientation_ = UIInterfaceOrientationPortrait;
    statusBarHidden_ = false;
    statusBarStyle_ = UIStatusBarStyleDefault;
    idleTimerDisabled_ = false;
    networkActivityIndicatorVisible_ = false;
    receivingRemoteControl_ = false;
    backgroundTasks_.clear();
    lastTapTime_ = -1;
    lastTapCount_ = 0;
    backend_ = nullptr;
    compositor_.reset();
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationPortrait);
}
