/*
 * Keeps the enabled, selected and highlighted flags, where each real change calls stateDidChange
 * to redraw, and a list of action entries that each hold a token, an owner, a callback and an
 * event mask. The touch handlers follow only the first touch of a set and turn it into control
 * events. A touch first highlights the control and starts tracking; each move either hands the
 * drag to an ancestor or reports dragging inside or outside; the touch then ends with
 * touch-up-inside or touch-up-outside, or with a cancel.
 */
#include "platform/ui/UIControl.h"

#include <algorithm>

#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"

// Controls draw their titles and shapes for their size: a new size draws them again.
UIControl::UIControl(CGRect frame) : UIView(frame) { setContentMode(UIViewContentModeRedraw); }

void UIControl::setEnabled(bool enabled)
{
    // A disabled control also drops its pressed look, so releasing the finger later never leaves
    // it highlighted.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    stateDidChange();
}

void UIControl::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned UIControl::state() const
{
    // The flags are OR-ed together: a disabled, selected control reports Disabled|Selected.
    unsigned s = UIControlStateNormal;
    if (highlighted_) s |= UIControlStateHighlighted;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    return s;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment a)
{
    hAlign_ = a;
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment a)
{
    vAlign_ = a;
    setNeedsLayout();
}

UIControl::ActionToken UIControl::addTarget(const void* owner, Action action, unsigned controlEvents)
{
    // A null callback or an empty mask registers nothing and returns 0; real tokens start at 1, so
    // 0 never names an entry.
    if (!action || controlEvents == 0) return 0;
    ActionToken token = nextToken_++;
    actions_.push_back({token, owner, std::move(action), controlEvents});
    return token;
}

void UIControl::removeTarget(const void* owner, unsigned controlEvents)
{
    // Only the given event bits are cleared, and an entry is erased once it has no bits left:
    // removing TouchDown from a TouchDown|TouchUpInside entry keeps it for TouchUpInside.
    for (auto& e : actions_)
        if (!owner || e.owner == owner) e.events &= ~controlEvents;
    std::erase_if(actions_, [](const Entry& e) { return e.events == 0; });
}

void UIControl::removeAction(ActionToken token)
{
    std::erase_if(actions_, [&](const Entry& e) { return e.token == token; });
}

unsigned UIControl::allControlEvents() const
{
    unsigned all = 0;
    for (auto& e : actions_) all |= e.events;
    return all;
}

size_t UIControl::actionCount(unsigned controlEvents) const
{
    // An entry counts when its mask shares any bit with controlEvents, not only on an exact match.
    return static_cast<size_t>(
        std::count_if(actions_.begin(), actions_.end(), [&](const Entry& e) { return (e.events & controlEvents) != 0; }));
}

void UIControl::sendActionsForControlEvents(unsigned controlEvents, UIEvent* event)
{
    // Copy first: an action may add or remove actions, or release this control.
    std::vector<Action> due;
    for (auto& e : actions_)
        if (e.events & controlEvents) due.push_back(e.action);
    if (due.empty()) return;
    // Holding a shared owner keeps the control alive while its actions run; if no shared_ptr owns
    // it, lock yields null and nothing is held.
    auto keep = weak_from_this().lock();
    for (auto& a : due) a(this, event);
}

UIView* UIControl::hitTest(CGPoint point, UIEvent* event)
{
    // A disabled control and its subviews are never hit, so the touch goes to whatever lies behind
    // them.
    if (!enabled_) return nullptr;
    return UIView::hitTest(point, event);
}

bool UIControl::isInsideWithSlop(CGPoint p) const
{
    // The negative inset grows the bounds by kTouchSlop on every side: a 100×44 button counts as
    // touched inside across 240×184.
    return CGRectContainsPoint(CGRectInset(bounds(), -kTouchSlop, -kTouchSlop), p);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (touches.empty() || !enabled_) return;
    UITouch* touch = *touches.begin();
    auto keep = weak_from_this().lock();
    // The start point is in window coordinates, as handOverDrag passes it to ancestors.
    touchStart_ = touch->locationInView(nullptr);
    tracking_ = beginTrackingWithTouch(touch, event);
    touchInside_ = true;
    setHighlighted(true);
    unsigned events = UIControlEventTouchDown;
    if (touch->tapCount() > 1) events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events, event);
}

bool UIControl::handOverDrag(UITouch* touch, UIEvent* event)
{
    for (UIView* v = superview(); v; v = v->superview()) {
        // Ancestors are asked nearest first; the first one that accepts gets the touch, and this
        // control cancels itself, sending TouchCancel.
        if (!v->takeDragFromControl(*this, touch, touchStart_, event)) continue;
        touch->setView(v->shared_from_this());
        touchesCancelled({touch}, event);
        return true;
    }
    return false;
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (touches.empty() || !enabled_) return;
    UITouch* touch = *touches.begin();
    auto keep = weak_from_this().lock();
    if (handOverDrag(touch, event)) return;
    bool inside = isInsideWithSlop(touch->locationInView(this));
    unsigned events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (inside != touchInside_) events |= inside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    // Once continueTrackingWithTouch returns false, it is not called again for this touch.
    if (tracking_) tracking_ = continueTrackingWithTouch(touch, event);
    sendActionsForControlEvents(events, event);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (touches.empty()) return;
    UITouch* touch = *touches.begin();
    auto keep = weak_from_this().lock();
    bool inside = isInsideWithSlop(touch->locationInView(this));
    touchInside_ = inside;
    setHighlighted(false);
    if (tracking_) endTrackingWithTouch(touch, event);
    tracking_ = false;
    // A control disabled during the touch still ends tracking and loses its highlight, but it
    // sends no touch-up.
    if (enabled_) sendActionsForControlEvents(inside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside, event);
}

void UIControl::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    auto keep = weak_from_this().lock();
    setHighlighted(false);
    if (tracking_) cancelTrackingWithEvent(event);
    tracking_ = false;
    touchInside_ = false;
    // TouchCancel is sent even for an empty set or a disabled control.
    sendActionsForControlEvents(UIControlEventTouchCancel, event);
}
