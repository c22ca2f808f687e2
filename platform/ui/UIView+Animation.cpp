// UIView's animation transactions (class-level operations).

#include "platform/foundation/Log.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "platform/ui/ViewAnimator.h"

namespace {
// Returns the animator's open transaction, or null with a log line naming the caller. Each setter
// below uses it, so a setter called outside beginAnimations/commitAnimations changes nothing.
AnimationTransaction* open(const char* what)
{
    auto* tx = ViewAnimator::shared().openTransaction();
    if (!tx) NSLog("%s outside an animation transaction is ignored", what);
    return tx;
}
}  // namespace

// The ID and context go to the shared animator, and the setters below fill in the transaction it
// opens until commitAnimations.
void UIView::beginAnimations(const std::string& animationID, void* context)
{
    ViewAnimator::shared().begin(animationID, context);
}

void UIView::commitAnimations()
{
    ViewAnimator::shared().commit();
}

void UIView::setAnimationDuration(double seconds)
{
    // A negative duration is raised to 0, as is a negative delay below.
    if (auto* tx = open("setAnimationDuration")) tx->duration = std::max(0.0, seconds);
}

void UIView::setAnimationDelay(double seconds)
{
    if (auto* tx = open("setAnimationDelay")) tx->delay = std::max(0.0, seconds);
}

void UIView::setAnimationCurve(UIViewAnimationCurve curve)
{
    if (auto* tx = open("setAnimationCurve")) tx->curve = curve;
}

void UIView::setAnimationRepeatCount(double count)
{
    if (auto* tx = open("setAnimationRepeatCount")) tx->repeatCount = count;
}

void UIView::setAnimationRepeatAutoreverses(bool autoreverses)
{
    if (auto* tx = open("setAnimationRepeatAutoreverses")) tx->autoreverses = autoreverses;
}

void UIView::setAnimationBeginsFromCurrentState(bool fromCurrent)
{
    // Animations here always start from what is on screen.
    if (auto* tx = open("setAnimationBeginsFromCurrentState")) tx->beginsFromCurrentState = fromCurrent;
}

void UIView::setAnimationDidStopSelector(AnimationDidStop callback)
{
    // The callback is moved into the transaction, so a later call in the same transaction replaces
    // it.
    if (auto* tx = open("setAnimationDidStopSelector")) tx->didStop = std::move(callback);
}

void UIView::setAnimationWillStartSelector(AnimationWillStart callback)
{
    if (auto* tx = open("setAnimationWillStartSelector")) tx->willStart = std::move(callback);
}

void UIView::setAnimationTransition(UIViewAnimationTransition transition, UIView* view, bool)
{
    auto* tx = open("setAnimationTransition");
    // Without an open transaction, a view or a real transition, nothing is recorded and no
    // snapshot is taken.
    if (!tx || !view || transition == UIViewAnimationTransitionNone) return;
    // The view as it is now; the change shows as a turn from this picture.
    CGRect b = view->bounds();
    double scale = UIScreen::mainScreen().scale();
    // The pixel size is rounded up and kept at least 1, so a zero-sized view still gets a valid
    // surface. For example, bounds 100.3×0 at scale 2 give 201×1.
    int w = std::max(1, static_cast<int>(std::ceil(b.size.width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(b.size.height * scale)));
    CairoSurface snap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    {
        // The context lives in this inner block so it is gone before the surface is flushed and
        // stored.
        CGContext ctx(snap.get(), scale);
        UIApplication::sharedApplication().compositor().renderViewTree(*view, ctx);
    }
    cairo_surface_flush(snap.get());
    tx->transition = transition;
    tx->transitionView = view;
    // The snapshot is moved into the transaction, which now owns it alongside the view pointer and
    // transition kind.
    tx->transitionSnapshot = std::move(snap);
}

void UIView::setAnimationsEnabled(bool enabled)
{
    ViewAnimator::shared().setEnabled(enabled);
}

bool UIView::areAnimationsEnabled()
{
    return ViewAnimator::shared().enabled();
}

void UIView::performWithoutAnimation(const std::function<void()>& changes)
{
    // The earlier setting is restored rather than animations being turned back on, so a call made
    // while animations are off leaves them off.
    const bool was = areAnimationsEnabled();
    setAnimationsEnabled(false);
    changes();
    setAnimationsEnabled(was);
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion)
{
    // The short form uses no delay and the ease-in-out curve.
    animateWithDuration(duration, 0, UIViewAnimationCurveEaseInOut, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationCurve curve,
                                 const std::function<void()>& animations, std::function<void(bool)> completion)
{
    // The order matters. The transaction opens first, timing is set on it, then the property
    // changes in animations() run while it is open, and commit closes it.
    beginAnimations("", nullptr);
    setAnimationDuration(duration);
    setAnimationDelay(delay);
    setAnimationCurve(curve);
    if (completion)
        setAnimationDidStopSelector([completion](const std::string&, bool finished, void*) { completion(finished); });
    if (animations) animations();
    commitAnimations();
}

bool UIView::addCustomAnimation(UIView* owner, const std::string& key, std::function<void(double)> step)
{
    // The owner pointer is passed to the animator as it is, and the result is whatever addCustom
    // reports.
    return ViewAnimator::shared().addCustom(owner, key, std::move(step));
}

void UIView::removeCustomAnimation(UIView* owner, const std::string& key)
{
    // A null owner is ignored because removeCustom takes a reference.
    if (owner) ViewAnimator::shared().removeCustom(*owner, key);
}

bool UIView::hasRunningAnimations()
{
    return ViewAnimator::shared().hasRunning();
}
