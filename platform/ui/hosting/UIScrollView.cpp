/*
 * Moves a bounds origin, the content offset, over a larger content. Touches are tracked from
 * touchesBegan through touchesMoved, which rubber-bands past the edges, to touchesEnded, which
 * turns recent samples into a release velocity. A repeating run-loop timer then integrates free
 * deceleration or a damped spring towards the edge or a page. Animated offsets, the status-bar
 * scroll to top, the wheel and keys share the flags tracking_, dragging_, decelerating_ and
 * animatingOffset_; stopScrolling clears the motion under way before a new one starts. Every
 * offset change passes through setBounds, which notifies the subclass hook, the indicators and the
 * delegate, in that order.
 */
#include "platform/ui/hosting/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UITouch.h"

namespace {
// Measured with hypot from touchStart_, both in touchesMoved and in takeDragFromControl.
constexpr double kDragThreshold = 8;         // points before a touch becomes a drag
// Older samples are pruned while moving, though at least two are always kept. At release, only
// samples inside this window count towards the velocity.
constexpr double kVelocityWindow = 0.1;      // seconds of samples for the release velocity
// An axis settles once it is slower than this. A release needs four times this speed (48 pt/s) to
// glide on.
constexpr double kStopVelocity = 12;         // points per second
// Paired with damping 2*sqrt(k) in decelerationTick, so the spring is critically damped: sqrt(180)
// ≈ 13.4 gives damping ≈ 26.8 per second.
constexpr double kSpring = 180;              // bounce spring stiffness (1/s^2)
// The deceleration timer's period. Each tick is split into 240 Hz substeps, so a 1/60 s tick runs
// 4 of them.
constexpr double kTickInterval = 1.0 / 60;
constexpr double kOffsetAnimationDuration = 0.3;
// Indicator thickness. Frames draw 1 point thinner (6) and use this as the minimum length (7) and
// twice it as the normal minimum (14).
constexpr double kIndicatorWidth = 7;

// When lo exceeds hi, lo wins.
double clampd(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }
}  // namespace

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) {
    // Offsets show only the part of the content inside the bounds.
    setClipsToBounds(true);
    auto makeIndicator = [this] {
        auto v = std::make_shared<UIView>(CGRectZero);
        v->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
        v->layer().setCornerRadius(3);
        // Indicators start invisible; showIndicators raises their alpha while scrolling.
        v->setAlpha(0);
        // Touches pass through the indicators to the content below.
        v->setUserInteractionEnabled(false);
        // During the second call vIndicator_ is already set while hIndicator_ is still null.
        // Without this flag, didAddSubview would try to bring a null indicator to the front.
        reorderingIndicators_ = true;
        addSubview(v);
        reorderingIndicators_ = false;
        return v;
    };
    vIndicator_ = makeIndicator();
    hIndicator_ = makeIndicator();
}

UIScrollView::~UIScrollView() {
    // Both timers capture only weak pointers, but invalidating them stops ticks and fades that are
    // still scheduled.
    if (decelTimer_) decelTimer_->invalidate();
    if (indicatorTimer_) indicatorTimer_->invalidate();
}

void UIScrollView::setBounds(CGRect b) {
    // The end is taken before the size changes, so keepOffsetWithinEnd can tell which overshoot
    // the resize itself caused.
    const CGRect old = bounds();
    const CGPoint oldEnd = maximumContentOffset();
    UIView::setBounds(b);
    if (old.origin != b.origin) {
        // Any move not made by keepOffsetWithinEnd forgets the remembered offset, so a later
        // resize will not jump back to it.
        if (!keepingOffset_) offsetBeforeResize_.reset();  // moved on: no place to give back
        // The subclass lays out before the delegate hears of the scroll.
        contentOffsetDidChange();
        updateIndicators();
        if (delegate_) delegate_->scrollViewDidScroll(this);
    }
    // A size change alone is not a scroll: it only pulls an offset left beyond the new end back to
    // it.
    if (old.size != bounds().size) keepOffsetWithinEnd(oldEnd);
}

void UIScrollView::setFrame(CGRect f) {
    // UIView::setFrame may resize the bounds, so the old size and end are read first.
    const CGSize old = bounds().size;
    const CGPoint oldEnd = maximumContentOffset();
    UIView::setFrame(f);
    updateIndicators();
    if (old != bounds().size) keepOffsetWithinEnd(oldEnd);
}

void UIScrollView::keepOffsetWithinEnd(CGPoint oldEnd) {
    // A drag, glide or animation will settle at its own end, so the offset is left alone
    // meanwhile.
    if (tracking_ || decelerating_ || animatingOffset_) return;
    const CGPoint o = contentOffset(), end = maximumContentOffset();
    CGPoint kept = o;
    // Example: content 2000 high and view 500 gives end 1500, with the offset at 1500. The view
    // grows to 800, so the end becomes 1200: the offset moves to 1200 and 1500 is remembered. Back
    // at 500 the end is 1500 again, so kept is min(1500, 1500) = 1500, and the memory is cleared.
    // At 600 (end 1400) it would stop at 1400 and keep the memory.
    if (offsetBeforeResize_) {
        // Back to a size that holds the place left (a turn there and back): the place again.
        kept = CGPointMake(std::min(offsetBeforeResize_->x, end.x), std::min(offsetBeforeResize_->y, end.y));
        if (kept == *offsetBeforeResize_) offsetBeforeResize_.reset();
    } else {
        // Only what the new size put past the end: an offset set past it on purpose stays.
        if (o.x > end.x && o.x <= oldEnd.x + 0.5) kept.x = end.x;
        if (o.y > end.y && o.y <= oldEnd.y + 0.5) kept.y = end.y;
        if (kept != o) offsetBeforeResize_ = o;
    }
    if (kept == o) return;
    // Keeps setBounds from forgetting offsetBeforeResize_ for this move.
    keepingOffset_ = true;
    setContentOffset(kept);
    keepingOffset_ = false;
}

// No clamping happens here. Any offset goes through setBounds with its notifications.
void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    // The subclass hook runs even when the offset does not change.
    programmaticScrollWillBegin();
    // A glide's timer would otherwise keep moving the offset against the new one.
    if (decelerating_) endDecelerating();
    // The immediate path sends no did-end-scrolling-animation; only the two animated-path outcomes
    // below send it.
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    CGPoint from = contentOffset();
    // shiftContentOffsetBy adds to this while the animation runs, and the closure adds it to every
    // y it sets, so the path ends dy further.
    animationShift_ = 0;
    UIView::beginAnimations("UIScrollViewOffset");
    UIView::setAnimationDuration(kOffsetAnimationDuration);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    // The animation holds only a weak pointer and does nothing once the view is gone.
    std::weak_ptr<UIView> weak = weak_from_this();
    bool added = UIView::addCustomAnimation(this, "contentOffset", [weak, from, offset](double p) {
        auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
        if (!self) return;
        self->setContentOffset(CGPointMake(from.x + (offset.x - from.x) * p,
                                           from.y + (offset.y - from.y) * p + self->animationShift_));
        // Checking animatingOffset_ makes the end work run once, and not at all after
        // stopScrolling has cleared the flag.
        if (p >= 1 && self->animatingOffset_) {
            self->animatingOffset_ = false;
            self->hideIndicatorsSoon(0.2);
            self->offsetAnimationDidEnd();
            if (self->delegate_) self->delegate_->scrollViewDidEndScrollingAnimation(self.get());
        }
    });
    // The flag and the indicators are set only when the animation was accepted.
    if (added) {
        animatingOffset_ = true;
        showIndicators();
    }
    UIView::commitAnimations();
    // Without an animation, the offset is applied at once and the end is reported as if the
    // animation had finished.
    if (!added) {
        setContentOffset(offset);
        offsetAnimationDidEnd();
        if (delegate_) delegate_->scrollViewDidEndScrollingAnimation(this);
    }
}

void UIScrollView::shiftContentOffsetBy(double dy) {
    if (dy == 0) return;
    // The animation path and a paging target move with the content. A free glide needs no change,
    // because it integrates from the current offset.
    if (animatingOffset_) animationShift_ += dy;
    if (decelerating_ && decelToTarget_) decelTarget_.y += dy;
    CGPoint o = contentOffset();
    setContentOffset(CGPointMake(o.x, o.y + dy));
}

void UIScrollView::setContentSize(CGSize size) {
    // The offset is not clamped to the new size here; only the indicators are refreshed. The two
    // inset setters below work the same way.
    contentSize_ = size;
    updateIndicators();
}

void UIScrollView::setContentInset(UIEdgeInsets insets) {
    contentInset_ = insets;
    updateIndicators();
}

void UIScrollView::setScrollIndicatorInsets(UIEdgeInsets insets) {
    indicatorInsets_ = insets;
    updateIndicators();
}

CGPoint UIScrollView::minimumContentOffset() const {
    // Example: a top inset of 64 lets the offset reach y = -64.
    return CGPointMake(-contentInset_.left, -contentInset_.top);
}

CGPoint UIScrollView::maximumContentOffset() const {
    // Example: content height 2000, bottom inset 50 and view height 500 give 1550. Content shorter
    // than the view gives max equal to min.
    CGSize s = bounds().size;
    CGPoint lo = minimumContentOffset();
    return CGPointMake(std::max(lo.x, contentSize_.width + contentInset_.right - s.width),
                       std::max(lo.y, contentSize_.height + contentInset_.bottom - s.height));
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    CGRect b = bounds();
    CGPoint o = b.origin;
    // Example: view 500 high at offset 0, with a rect at y 700 and height 100. Its bottom (800)
    // lies past 500, so o.y = min(700, 300) = 300. A rect taller than the view is aligned by its
    // top instead.
    if (rect.origin.y < o.y) o.y = rect.origin.y;
    else if (CGRectGetMaxY(rect) > o.y + b.size.height) o.y = std::min(rect.origin.y, CGRectGetMaxY(rect) - b.size.height);
    if (rect.origin.x < o.x) o.x = rect.origin.x;
    else if (CGRectGetMaxX(rect) > o.x + b.size.width) o.x = std::min(rect.origin.x, CGRectGetMaxX(rect) - b.size.width);
    // The clamp keeps the result inside the content, so a rect past the edges scrolls only as far
    // as the edge.
    CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    o.x = clampd(o.x, lo.x, hi.x);
    o.y = clampd(o.y, lo.y, hi.y);
    if (o != b.origin) setContentOffset(o, animated);
}

bool UIScrollView::canScrollHorizontally() const {
    // The test is strict: content exactly as wide as the view, insets included, does not scroll
    // unless bouncing is forced.
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool UIScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

CGPoint UIScrollView::trackingPoint(CGPoint windowPoint) const {
    // The converted point includes the bounds origin. Subtracting the offset makes a still finger
    // give a still point while the content moves under it.
    CGPoint p = convertPointFromView(windowPoint, nullptr);
    return CGPointMake(p.x - contentOffset().x, p.y - contentOffset().y);
}

UIView* UIScrollView::hitTest(CGPoint point, UIEvent* event) {
    UIView* hit = UIView::hitTest(point, event);
    // Only a hit inside the view is redirected; a miss stays null.
    return hit && decelerating_ ? this : hit;
}

void UIScrollView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // Only the first touch of the set is followed.
    UITouch* touch = *touches.begin();
    // Read before stopScrolling clears decelerating_.
    touchStoppedGlide_ = decelerating_;
    if (decelerating_ || animatingOffset_) stopScrolling();
    tracking_ = true;
    dragging_ = false;
    swipeReported_ = false;
    lockAxis_ = 0;
    touchStart_ = trackingPoint(touch->locationInView(nullptr));
    samples_.clear();
    samples_.push_back({RunLoop::main().now(), touchStart_});
    // A touch that only stopped a glide tells the content nothing.
    if (!touchStoppedGlide_) touchDidBegin(touch->locationInView(this), touch, event);
}

void UIScrollView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (!tracking_) return;
    UITouch* touch = *touches.begin();
    CGPoint p = trackingPoint(touch->locationInView(nullptr));
    CGPoint prev = trackingPoint(touch->previousLocationInView(nullptr));
    double now = RunLoop::main().now();
    samples_.push_back({now, p});
    while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow) samples_.erase(samples_.begin());
    double tx = p.x - touchStart_.x, ty = p.y - touchStart_.y;
    if (!dragging_) {
        if (std::hypot(tx, ty) < kDragThreshold) return;
        // The horizontal travel must exceed 1.5 times the vertical. For example, tx 12 with ty 7
        // counts, since 12 > 10.5.
        bool horizontalIntent = std::fabs(tx) > std::fabs(ty) * 1.5;
        // Reported once per touch, in content coordinates. No drag starts while the travel stays
        // mainly horizontal over content that cannot scroll sideways.
        if (horizontalIntent && !canScrollHorizontally()) {
            if (!swipeReported_) {
                swipeReported_ = true;
                horizontalSwipe(CGPointMake(touchStart_.x + contentOffset().x, touchStart_.y + contentOffset().y), tx);
            }
            return;
        }
        if (!scrollEnabled_) return;
        dragging_ = true;
        // The axis is chosen once, from the travel at the moment the drag starts.
        if (directionalLock_) lockAxis_ = std::fabs(tx) > std::fabs(ty) ? 1 : 2;
        dragDidBegin();
        if (delegate_) delegate_->scrollViewWillBeginDragging(this);
        showIndicators();
        // The first drag step covers the whole travel from the touch's start, so the threshold
        // distance is not lost.
        prev = touchStart_;
    }
    double dx = p.x - prev.x, dy = p.y - prev.y;
    CGPoint o = contentOffset();
    CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    // Outside the range with bouncing on, a step moves half the finger's travel: 10 points of drag
    // past the edge move the content 5. With bouncing off, the step is clamped to the edge.
    auto moveAxis = [&](double pos, double delta, double mn, double mx) {
        double next = pos - delta;
        if (next < mn || next > mx) {
            if (!bounces_) return clampd(next, mn, mx);
            next = pos - delta / 2;  // rubber band
        }
        return next;
    };
    if (canScrollHorizontally() && lockAxis_ != 2) o.x = moveAxis(o.x, dx, lo.x, hi.x);
    if (canScrollVertically() && lockAxis_ != 1) o.y = moveAxis(o.y, dy, lo.y, hi.y);
    setContentOffset(o);
}

bool UIScrollView::touchesShouldCancelInContentView(UIView& control) const {
    auto* c = dynamic_cast<UIControl*>(&control);
    // Non-controls are cancelled too; only controls that follow drags keep their touch.
    return !c || !c->followsDrags();
}

bool UIScrollView::takeDragFromControl(UIView& control, UITouch* touch, CGPoint start, UIEvent* event) {
    if (!scrollEnabled_ || !canCancelContentTouches_ || !touchesShouldCancelInContentView(control)) return false;
    const CGPoint from = trackingPoint(start), to = trackingPoint(touch->locationInView(nullptr));
    const double tx = to.x - from.x, ty = to.y - from.y;
    if (std::hypot(tx, ty) < kDragThreshold) return false;
    // Ties go to the vertical axis, and the dominant axis must scroll.
    if (std::fabs(ty) >= std::fabs(tx) ? !canScrollVertically() : !canScrollHorizontally()) return false;
    if (decelerating_ || animatingOffset_) stopScrolling();
    // The same reset as touchesBegan, except the start is where the control's touch began.
    tracking_ = true;
    dragging_ = false;
    swipeReported_ = false;
    touchStoppedGlide_ = false;
    lockAxis_ = 0;
    touchStart_ = from;
    samples_.clear();
    samples_.push_back({RunLoop::main().now(), touchStart_});
    // The travel already meets the threshold, so this move starts the drag at once and covers the
    // travel from the start.
    touchesMoved({touch}, event);
    return true;
}

void UIScrollView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (!tracking_) return;
    UITouch* touch = *touches.begin();
    tracking_ = false;
    if (!dragging_) {
        // A touch that stopped a glide resumes settling and makes no tap.
        if (touchStoppedGlide_) settleAfterStop();
        else if (!swipeReported_) tapEnded(touch->locationInView(this), touch, event);
        return;
    }
    dragging_ = false;
    double now = RunLoop::main().now();
    CGPoint v{};
    // Velocity over the last samples; a finger that rested before lifting gives none.
    std::vector<Sample> recent;
    for (const Sample& s : samples_)
        if (now - s.time <= kVelocityWindow) recent.push_back(s);
    // Example: samples at t = 0.00, y = 100 and t = 0.05, y = 60 give v.y = -(60 - 100) / 0.05 =
    // 800 pt/s. The sign is flipped because an upward finger raises the offset.
    if (recent.size() >= 2) {
        double dt = recent.back().time - recent.front().time;
        if (dt > 1e-6) {
            v.x = -(recent.back().point.x - recent.front().point.x) / dt;
            v.y = -(recent.back().point.y - recent.front().point.y) / dt;
        }
    }
    // A locked or non-scrolling axis carries no glide.
    if (!canScrollHorizontally() || lockAxis_ == 2) v.x = 0;
    if (!canScrollVertically() || lockAxis_ == 1) v.y = 0;
    CGPoint o = contentOffset();
    CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    // An overscrolled view must spring back even without speed.
    bool outside = o.x < lo.x || o.x > hi.x || o.y < lo.y || o.y > hi.y;
    bool moving = std::hypot(v.x, v.y) > kStopVelocity * 4;
    bool willDecelerate = outside || moving;
    CGPoint target{};
    if (pagingEnabled_) {
        // A pager decelerates exactly when its target page differs from the offset. The velocity
        // is still passed on, to start the spring with it.
        target = pageTarget(v);
        willDecelerate = target != o;
    }
    if (delegate_) delegate_->scrollViewDidEndDragging(this, willDecelerate);
    if (willDecelerate) {
        // A free glide ignores decelTarget_.
        decelToTarget_ = pagingEnabled_;
        decelTarget_ = target;
        beginDecelerating(v);
    } else {
        // Nothing moves on, so the indicators fade.
        hideIndicatorsSoon(0.3);
    }
}

void UIScrollView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    if (!tracking_) return;
    tracking_ = false;
    // A touch that stopped a glide settles, as in touchesEnded.
    if (!dragging_ && touchStoppedGlide_) settleAfterStop();
    if (dragging_) {
        dragging_ = false;
        CGPoint o = contentOffset();
        CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
        // Without samples, a cancelled drag gets no velocity; it decelerates only to spring back
        // from outside the range.
        bool outside = o.x < lo.x || o.x > hi.x || o.y < lo.y || o.y > hi.y;
        if (delegate_) delegate_->scrollViewDidEndDragging(this, outside);
        if (outside) {
            decelToTarget_ = pagingEnabled_;
            decelTarget_ = pagingEnabled_ ? pageTarget({}) : CGPointZero;
            beginDecelerating({});
        }
    }
}

// A glide stopped past the content's end, or between two pages, goes on to where it rests; one
// stopped where it may rest fades its indicators as a glide's end does.
void UIScrollView::settleAfterStop() {
    const CGPoint o = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    const bool outside = o.x < lo.x || o.x > hi.x || o.y < lo.y || o.y > hi.y;
    const CGPoint target = pagingEnabled_ ? pageTarget({}) : CGPointZero;
    // A pager decides by whether it sits on its page; other views decide by whether the offset is
    // outside the range.
    if (!(pagingEnabled_ ? target != o : outside)) {
        hideIndicatorsSoon(0.3);
        return;
    }
    decelToTarget_ = pagingEnabled_;
    decelTarget_ = target;
    beginDecelerating({});
}

CGPoint UIScrollView::pageTarget(CGPoint v) const {
    // Pages are the view's size, counted from offset zero. The insets do not shift them.
    CGSize page = bounds().size;
    CGPoint o = contentOffset();
    CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    auto axis = [](double pos, double vel, double size, double mn, double mx) {
        if (size <= 0) return pos;
        // Nearest page. Example with width 320 and pos 200: floor(360 / 320) = 1, giving 320.
        double current = std::floor((pos + size / 2) / size);
        // A fling over 300 pt/s turns towards its direction from the current position: at pos 200,
        // floor(200 / 320) + 1 = 1 goes forward to 320, and ceil(200 / 320) - 1 = 0 goes back to
        // 0.
        if (vel > 300) current = std::floor(pos / size) + 1;
        else if (vel < -300) current = std::ceil(pos / size) - 1;
        // The result is clamped, so the last page may be shorter than a full page.
        return clampd(current * size, mn, mx);
    };
    return CGPointMake(canScrollHorizontally() ? axis(o.x, v.x, page.width, lo.x, hi.x) : o.x,
                       canScrollVertically() ? axis(o.y, v.y, page.height, lo.y, hi.y) : o.y);
}

void UIScrollView::beginDecelerating(CGPoint velocity) {
    velocity_ = velocity;
    decelerating_ = true;
    // The first tick measures its dt from here.
    lastTick_ = RunLoop::main().now();
    if (delegate_) delegate_->scrollViewWillBeginDecelerating(this);
    // Only one deceleration timer runs; starting again replaces it.
    if (decelTimer_) decelTimer_->invalidate();
    std::weak_ptr<UIView> weak = weak_from_this();
    decelTimer_ = NSTimer::scheduledTimer(kTickInterval, true, [weak](NSTimer& t) {
        auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
        // A timer outliving its view stops itself.
        if (!self) {
            t.invalidate();
            return;
        }
        self->decelerationTick();
    });
}

void UIScrollView::decelerationTick() {
    double now = RunLoop::main().now();
    // dt is clamped to at most 0.1 s, so a stalled run loop does not jump the content.
    double dt = std::min(0.1, std::max(0.0, now - lastTick_));
    lastTick_ = now;
    CGPoint o = contentOffset();
    CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    bool done = true;
    // Integrates one axis: free deceleration inside the range, a damped spring
    // towards the edge (or the page) outside it.
    auto step = [&](double& pos, double& vel, double mn, double mx, bool toTarget, double target) {
        // Example: dt 1/60 gives 4 substeps; dt 0.1 gives 24.
        const int substeps = std::max(1, static_cast<int>(std::ceil(dt / (1.0 / 240))));
        const double h = dt / substeps;
        for (int i = 0; i < substeps; ++i) {
            bool inside = pos >= mn && pos <= mx;
            // A paging target uses the spring even inside the range.
            if (toTarget || !inside) {
                double goal = toTarget ? target : clampd(pos, mn, mx);
                // Without bouncing, a free glide that is outside snaps to the edge and stops.
                if (!bounces_ && !toTarget) {
                    pos = goal;
                    vel = 0;
                    break;
                }
                // Pulls towards the goal, damped by the velocity term.
                double acc = -kSpring * (pos - goal) - 2 * std::sqrt(kSpring) * vel;
                vel += acc * h;
                pos += vel * h;
            } else {
                // Velocity decays by rate^(elapsed ms). At 0.998, a second leaves about 0.135 of
                // the speed; at 0.99, about 4e-5.
                vel *= std::pow(decelerationRate_, h * 1000);
                pos += vel * h;
                // Without bouncing, the glide stops at the edge instead of passing it.
                if (!bounces_ && (pos < mn || pos > mx)) {
                    pos = clampd(pos, mn, mx);
                    vel = 0;
                }
            }
        }
        double goal = toTarget ? target : clampd(pos, mn, mx);
        // Inside the range of a free glide the goal equals pos, so slowing below kStopVelocity
        // ends that axis. Outside, it must also be within 0.5 of the edge.
        bool settled = std::fabs(vel) < kStopVelocity && (std::fabs(pos - goal) < 0.5 || (!toTarget && pos == goal));
        if (settled) {
            // Snaps the last fraction of a point.
            if (pos != goal && std::fabs(pos - goal) < 0.5) pos = goal;
            vel = 0;
        } else {
            done = false;
        }
    };
    step(o.x, velocity_.x, lo.x, hi.x, decelToTarget_, decelTarget_.x);
    step(o.y, velocity_.y, lo.y, hi.y, decelToTarget_, decelTarget_.y);
    // Both axes are set together, so each tick makes one scroll notification.
    setContentOffset(o);
    if (done) endDecelerating();
}

void UIScrollView::endDecelerating() {
    // The timer is cleared even when no glide was flagged, but the fade and delegate call need
    // decelerating_.
    if (decelTimer_) decelTimer_->invalidate();
    decelTimer_.reset();
    if (!decelerating_) return;
    decelerating_ = false;
    velocity_ = {};
    hideIndicatorsSoon(0.3);
    if (delegate_) delegate_->scrollViewDidEndDecelerating(this);
}

void UIScrollView::stopScrolling() {
    // Sends no delegate calls; the view simply stays where it is.
    if (decelTimer_) decelTimer_->invalidate();
    decelTimer_.reset();
    decelerating_ = false;
    velocity_ = {};
    if (animatingOffset_) {
        animatingOffset_ = false;
        // A newer animation of the same key replaces the running one; an empty
        // transaction with a zero duration just applies the current offset.
        CGPoint here = contentOffset();
        UIView::beginAnimations("UIScrollViewOffset");
        UIView::setAnimationDuration(0.0001);
        UIView::addCustomAnimation(this, "contentOffset", [](double) {});
        UIView::commitAnimations();
        // Sets the offset read before the replacement, so the motion stops at that point.
        setContentOffset(here);
    }
}

bool UIScrollView::scrollByUser(CGPoint target) {
    const CGPoint here = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    // An axis that cannot scroll keeps its offset; the other is clamped into the range.
    target.x = canScrollHorizontally() ? clampd(target.x, lo.x, hi.x) : here.x;
    target.y = canScrollVertically() ? clampd(target.y, lo.y, hi.y) : here.y;
    if (std::fabs(target.x - here.x) < 0.5 && std::fabs(target.y - here.y) < 0.5) return false;
    if (decelerating_ || animatingOffset_) stopScrolling();
    // The same hooks as a drag that ends at rest, with no glide, then a brief show of the
    // indicators.
    dragDidBegin();
    if (delegate_) delegate_->scrollViewWillBeginDragging(this);
    setContentOffset(target);
    if (delegate_) delegate_->scrollViewDidEndDragging(this, false);
    flashScrollIndicators();
    return true;
}

bool UIScrollView::scrollWheel(CGPoint delta) {
    // A finger on the content takes precedence over the wheel.
    if (!scrollEnabled_ || tracking_ || isHidden()) return false;
    // Example: delta (0, 30) becomes (30, 0) when only sideways scrolling is possible.
    if (!canScrollVertically()) delta = CGPointMake(delta.x + delta.y, 0);  // a sideways pager
    if (!canScrollHorizontally()) delta.x = 0;
    if (delta.x == 0 && delta.y == 0) return false;
    if (!pagingEnabled_) {
        const CGPoint o = contentOffset();
        return scrollByUser(CGPointMake(o.x + delta.x, o.y + delta.y));
    }
    // Pages: a third of a page of wheel travel turns one.
    const CGSize page = bounds().size;
    // Small deltas add up across calls until they reach a third of a page.
    wheelCarry_ = CGPointMake(wheelCarry_.x + delta.x, wheelCarry_.y + delta.y);
    // Starts from the nearest page, not from the raw offset.
    const CGPoint o = pageTarget({});
    CGPoint target = o;
    // Example: width 320 turns a page once the carry reaches 106.67. Only one page turns, however
    // large the carry. scrollByUser clamps the target into the content.
    if (std::fabs(wheelCarry_.x) >= page.width / 3) target.x += wheelCarry_.x > 0 ? page.width : -page.width;
    if (std::fabs(wheelCarry_.y) >= page.height / 3) target.y += wheelCarry_.y > 0 ? page.height : -page.height;
    // The carry is still below a third of a page.
    if (target == o) {
        const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
        // At the last page in the wheel's direction the view does not take it.
        return !((delta.x > 0 && o.x >= hi.x) || (delta.x < 0 && o.x <= lo.x) || (delta.y > 0 && o.y >= hi.y) ||
                 (delta.y < 0 && o.y <= lo.y));
    }
    // The carry restarts after each turn.
    wheelCarry_ = {};
    return scrollByUser(target);
}

bool UIScrollView::scrollForKey(int key) {
    if (!scrollEnabled_ || tracking_) return false;
    constexpr double kLine = 40;
    const CGSize page = bounds().size;
    // A view that cannot scroll vertically takes its line and screen keys sideways.
    const bool vertical = canScrollVertically();
    // A screen less a line, so the last line read stays in sight; a pager turns whole pages.
    const double screen = pagingEnabled_ ? (vertical ? page.height : page.width) : std::max(kLine, (vertical ? page.height : page.width) - kLine);
    // A pager steps from its nearest page.
    const CGPoint o = pagingEnabled_ ? pageTarget({}) : contentOffset();
    auto along = [&](double d) { return vertical ? CGPointMake(o.x, o.y + d) : CGPointMake(o.x + d, o.y); };
    switch (key) {
    // The Up and Down keys move only a vertically scrolling view.
    case UIResponder::KeyUp: return vertical && scrollByUser(along(pagingEnabled_ ? -screen : -kLine));
    case UIResponder::KeyDown: return vertical && scrollByUser(along(pagingEnabled_ ? screen : kLine));
    case UIResponder::KeyLeft: return canScrollHorizontally() && scrollByUser(CGPointMake(o.x - (pagingEnabled_ ? page.width : kLine), o.y));
    case UIResponder::KeyRight: return canScrollHorizontally() && scrollByUser(CGPointMake(o.x + (pagingEnabled_ ? page.width : kLine), o.y));
    case UIResponder::KeyPageUp: return scrollByUser(along(-screen));
    case UIResponder::KeyPageDown:
    case UIResponder::KeySpace: return scrollByUser(along(screen));
    case UIResponder::KeyHome:
        // Without vertical scrolling or scrollsToTop_, Home goes to the minimum offset on both
        // axes.
        if (!vertical || !scrollsToTop_) return scrollByUser(minimumContentOffset());
        scrollToTop();  // as the status-bar tap, by the screen's own rule
        return true;
    // scrollByUser clamps the end on axes that cannot scroll.
    case UIResponder::KeyEnd: return scrollByUser(maximumContentOffset());
    default: return false;
    }
}

bool UIScrollView::scrollToTop() {
    if (!scrollsToTop_) return false;
    // The delegate can refuse.
    if (delegate_ && !delegate_->scrollViewShouldScrollToTop(this)) return false;
    programmaticScrollWillBegin();
    // Only y moves, to the top inset's edge; x stays.
    CGPoint target = CGPointMake(contentOffset().x, -contentInset_.top);
    // Already at the top, the scroll is reported at once, with no animation.
    if (target == contentOffset()) {
        if (delegate_) delegate_->scrollViewDidScrollToTop(this);
        return true;
    }
    if (decelerating_) endDecelerating();
    CGPoint from = contentOffset();
    UIView::beginAnimations("UIScrollViewScrollToTop");
    UIView::setAnimationDuration(kOffsetAnimationDuration);
    std::weak_ptr<UIView> weak = weak_from_this();
    bool added = UIView::addCustomAnimation(this, "contentOffset", [weak, from, target](double p) {
        auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
        if (!self) return;
        // The closure animates only y from the starting point.
        self->setContentOffset(CGPointMake(from.x, from.y + (target.y - from.y) * p));
        if (p >= 1 && self->animatingOffset_) {
            self->animatingOffset_ = false;
            self->hideIndicatorsSoon(0.2);
            if (self->delegate_) self->delegate_->scrollViewDidScrollToTop(self.get());
        }
    });
    if (added) {
        animatingOffset_ = true;
        showIndicators();
    }
    UIView::commitAnimations();
    if (!added) {
        setContentOffset(target);
        if (delegate_) delegate_->scrollViewDidScrollToTop(this);
    }
    return true;
}

namespace {
void collectScrollViews(UIView& v, std::vector<UIScrollView*>& out) {
    // A hidden or nearly transparent view hides its whole subtree, so its descendants are not
    // searched.
    if (v.isHidden() || v.alpha() <= 0.01) return;
    if (auto* s = dynamic_cast<UIScrollView*>(&v); s && s->scrollsToTop()) out.push_back(s);
    for (const auto& sub : v.subviews()) collectScrollViews(*sub, out);
}
}  // namespace

bool UIScrollView::handleStatusBarTap(UIView& window) {
    std::vector<UIScrollView*> found;
    collectScrollViews(window, found);
    // Several candidates, or none, leave the tap unhandled.
    if (found.size() != 1) return false;
    return found.front()->scrollToTop();
}

void UIScrollView::flashScrollIndicators() {
    showIndicators();
    hideIndicatorsSoon(0.6);
}

void UIScrollView::showIndicators() {
    // Cancels a pending fade, so the indicators stay up.
    if (indicatorTimer_) indicatorTimer_->invalidate();
    indicatorTimer_.reset();
    updateIndicators();
    // An indicator shows only when enabled and its axis can scroll.
    vIndicator_->setAlpha(showsVertical_ && canScrollVertically() ? 1 : 0);
    hIndicator_->setAlpha(showsHorizontal_ && canScrollHorizontally() ? 1 : 0);
}

void UIScrollView::hideIndicatorsSoon(double delay) {
    // Any earlier scheduled fade is replaced.
    if (indicatorTimer_) indicatorTimer_->invalidate();
    std::weak_ptr<UIView> weak = weak_from_this();
    indicatorTimer_ = NSTimer::scheduledTimer(delay, false, [weak](NSTimer&) {
        auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
        // A scroll resumed before the delay keeps the indicators up; its own end schedules a new
        // fade.
        if (!self || self->tracking_ || self->decelerating_ || self->animatingOffset_) return;
        UIView::beginAnimations("UIScrollViewIndicators");
        UIView::setAnimationDuration(0.25);
        self->vIndicator_->setAlpha(0);
        self->hIndicator_->setAlpha(0);
        UIView::commitAnimations();
    });
}

void UIScrollView::updateIndicators() {
    // Null only while the constructor is still adding the indicators.
    if (!vIndicator_) return;
    CGRect b = bounds();
    UIEdgeInsets in = indicatorInsets_;
    vIndicator_->setBackgroundColor(UIColor::colorWithWhite(indicatorStyle_ == UIScrollViewIndicatorStyleWhite ? 1 : 0, 0.5));
    hIndicator_->setBackgroundColor(UIColor::colorWithWhite(indicatorStyle_ == UIScrollViewIndicatorStyleWhite ? 1 : 0, 0.5));
    // Vertical: length proportional to the visible share, shortened when overscrolled.
    double track = b.size.height - in.top - in.bottom - 4;
    double content = std::max(1.0, contentSize_.height + contentInset_.top + contentInset_.bottom);
    if (track > 0) {
        // Example: content 2000 gives 496 * 0.25 = 124. Never below 14.
        double len = std::max(kIndicatorWidth * 2, track * std::min(1.0, b.size.height / content));
        CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
        double over = b.origin.y < lo.y ? lo.y - b.origin.y : (b.origin.y > hi.y ? b.origin.y - hi.y : 0);
        // Overscroll shortens it: 30 points past the edge turn 124 into 94, never below 7.
        len = std::max(kIndicatorWidth, len - over);
        double range = hi.y - lo.y;
        double frac = range > 0 ? clampd((b.origin.y - lo.y) / range, 0, 1) : 0;
        // Adds b.origin.y because the indicators are subviews positioned in content coordinates.
        double y = b.origin.y + in.top + 2 + (track - len) * frac;
        vIndicator_->setFrame(CGRectMake(b.origin.x + b.size.width - in.right - kIndicatorWidth - 1, y, kIndicatorWidth - 1, len));
    }
    // Also leaves room for the vertical indicator at the corner.
    double htrack = b.size.width - in.left - in.right - 4 - kIndicatorWidth;
    double hcontent = std::max(1.0, contentSize_.width + contentInset_.left + contentInset_.right);
    if (htrack > 0) {
        double len = std::max(kIndicatorWidth * 2, htrack * std::min(1.0, b.size.width / hcontent));
        CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
        double range = hi.x - lo.x;
        double frac = range > 0 ? clampd((b.origin.x - lo.x) / range, 0, 1) : 0;
        double x = b.origin.x + in.left + 2 + (htrack - len) * frac;
        hIndicator_->setFrame(CGRectMake(x, b.origin.y + b.size.height - in.bottom - kIndicatorWidth - 1, len, kIndicatorWidth - 1));
    }
}

void UIScrollView::didAddSubview(UIView* subview) {
    // Indicators stay above the content.
    if (reorderingIndicators_ || !vIndicator_ || subview == vIndicator_.get() || subview == hIndicator_.get()) return;
    const auto& subs = subviews();
    // Already on top in order: nothing to move.
    if (subs.size() >= 2 && subs[subs.size() - 2].get() == vIndicator_.get() && subs.back().get() == hIndicator_.get()) return;
    // Any didAddSubview reached while the indicators move returns at once.
    reorderingIndicators_ = true;
    bringSubviewToFront(vIndicator_.get());
    bringSubviewToFront(hIndicator_.get());
    reorderingIndicators_ = false;
}

void UIScrollView::layoutSubviews() {
    // Positions the indicators after any layout of the view.
    updateIndicators();
}
