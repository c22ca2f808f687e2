/*
 * Implements the view tree. Geometry is stored as a centre, bounds and transform, and the frame is
 * derived from them. Subviews are held by shared pointers in back-to-front order, with a raw
 * superview_ back pointer. Inserting and removing fire will/did hooks for superview and window
 * moves. Geometry, alpha and background setters call the shared ViewAnimator's willChange before
 * storing a value, and visible changes call setNeedsComposite. A bounds size change autoresizes
 * subviews and flags layout. Presentation getters read the animator's current values instead of
 * the stored ones, and hit testing and point conversion walk transformToSuperview up or down the
 * chain.
 */
#include "platform/ui/UIView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/ViewBacking.h"

UIView::UIView(CGRect frame) : layer_(this)
{
    // The frame becomes bounds at origin (0,0) plus a centre. For example, frame (10,20,100,50)
    // gives bounds (0,0,100,50) and centre (60,45).
    frame = CGRectStandardize(frame);
    bounds_ = CGRectMake(0, 0, frame.size.width, frame.size.height);
    center_ = CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
}

UIView::~UIView()
{
    // The animator drops this view's state and the application drops any modal blocker entry.
    // Children lose their back pointer but stay alive if held elsewhere.
    ViewAnimator::shared().viewDestroyed(this);
    if (auto* app = UIApplication::existing()) app->removeModalBlocker(this);
    for (auto& sub : subviews_) sub->superview_ = nullptr;
}

void UIView::setNeedsComposite() const
{
    // Every view raises the same compositor flag; there is no per-view dirty region.
    Compositor::setNeedsFrame();
}

// --- Geometry ---

CGRect UIView::frame() const
{
    // Without a transform, the frame is the bounds size centred on the centre. Otherwise the
    // transformed bounding box is placed on the centre, so a 100×100 view rotated 45° has a frame
    // about 141.4 wide.
    if (CGAffineTransformIsIdentity(transform_))
        return CGRectMake(center_.x - bounds_.size.width / 2, center_.y - bounds_.size.height / 2, bounds_.size.width,
                          bounds_.size.height);
    CGRect local = CGRectMake(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height);
    return CGRectOffset(CGRectApplyAffineTransform(local, transform_), center_.x, center_.y);
}

void UIView::setFrame(CGRect frame)
{
    // Only the centre and the bounds size are set; the bounds origin is kept.
    frame = CGRectStandardize(frame);
    CGPoint newCenter = CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    CGSize oldSize = bounds_.size;
    // Each part is reported to the animator only when it actually changes, and before the new
    // value is stored.
    if (newCenter != center_) {
        ViewAnimator::shared().willChange(*this, AnimatedProperty::Center);
        center_ = newCenter;
    }
    if (frame.size != oldSize) {
        ViewAnimator::shared().willChange(*this, AnimatedProperty::Bounds);
        bounds_.size = frame.size;
        // This runs after the new size is stored, so autoresizing and overrides see the new bounds
        // and get the old size as an argument.
        boundsSizeChanged(oldSize);
    }
    setNeedsComposite();
}

void UIView::setBounds(CGRect bounds)
{
    bounds = CGRectStandardize(bounds);
    // Equal bounds do nothing. An origin-only change still notifies the animator and composites,
    // but skips boundsSizeChanged.
    if (bounds == bounds_) return;
    CGSize oldSize = bounds_.size;
    ViewAnimator::shared().willChange(*this, AnimatedProperty::Bounds);
    bounds_ = bounds;
    if (bounds.size != oldSize) boundsSizeChanged(oldSize);
    setNeedsComposite();
}

void UIView::setCenter(CGPoint center)
{
    if (center == center_) return;
    ViewAnimator::shared().willChange(*this, AnimatedProperty::Center);
    center_ = center;
    setNeedsComposite();
}

void UIView::setTransform(CGAffineTransform t)
{
    if (t == transform_) return;
    ViewAnimator::shared().willChange(*this, AnimatedProperty::Transform);
    transform_ = t;
    setNeedsComposite();
}

void UIView::boundsSizeChanged(CGSize oldSize)
{
    // Subviews are resized from the old size before layout is flagged. Redraw-mode views also get
    // their content redrawn.
    if (autoresizesSubviews_) resizeSubviewsWithOldSize(oldSize);
    setNeedsLayout();
    if (contentMode_ == UIViewContentModeRedraw) setNeedsDisplay();
}

void UIView::resizeSubviewsWithOldSize(CGSize oldSize)
{
    // Copy: a subview's resize may change the list.
    auto subs = subviews_;
    for (auto& sub : subs) sub->autoresizeWithOldSuperviewSize(oldSize);
}

namespace {
// Shares the change in the superview's length among the flexible parts
// (margin before, length, margin after) in proportion to their sizes.
void distribute(double delta, bool flexBefore, bool flexLength, bool flexAfter, double& before, double& length,
                double after)
{
    // Example: a delta of 100 with a flexible left margin of 20 and width of 80 adds 20 to the
    // margin and 80 to the width. When the flexible parts sum to 0, the delta is split evenly by
    // count. The after margin is taken by value, because its share is simply what the other two
    // leave. Only the length is clamped at 0.
    int count = int(flexBefore) + int(flexLength) + int(flexAfter);
    if (count == 0 || delta == 0) return;
    double sum = (flexBefore ? before : 0) + (flexLength ? length : 0) + (flexAfter ? after : 0);
    double dBefore, dLength;
    if (sum > 0) {
        dBefore = flexBefore ? delta * before / sum : 0;
        dLength = flexLength ? delta * length / sum : 0;
    } else {
        dBefore = flexBefore ? delta / count : 0;
        dLength = flexLength ? delta / count : 0;
    }
    before += dBefore;
    length = std::max(0.0, length + dLength);
}
}  // namespace

void UIView::autoresizeWithOldSuperviewSize(CGSize oldSize)
{
    // A view with no mask, or no superview, keeps its frame.
    if (autoresizingMask_ == UIViewAutoresizingNone || !superview_) return;
    // The superview's bounds already hold the new size here, because setFrame and setBounds store
    // it before calling boundsSizeChanged.
    CGSize newSize = superview_->bounds_.size;
    CGRect f = frame();
    double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
    unsigned m = autoresizingMask_;
    // The right margin is measured against the old superview width, the same basis as the frame's
    // origin and width.
    distribute(newSize.width - oldSize.width, m & UIViewAutoresizingFlexibleLeftMargin,
               m & UIViewAutoresizingFlexibleWidth, m & UIViewAutoresizingFlexibleRightMargin, x, w,
               oldSize.width - (f.origin.x + f.size.width));
    distribute(newSize.height - oldSize.height, m & UIViewAutoresizingFlexibleTopMargin,
               m & UIViewAutoresizingFlexibleHeight, m & UIViewAutoresizingFlexibleBottomMargin, y, h,
               oldSize.height - (f.origin.y + f.size.height));
    // setFrame would give the bounds the transformed box's size. With a transform, the centre is
    // moved instead and the bounds are scaled by the frame's ratio of change. A zero frame
    // dimension leaves that side unscaled.
    if (CGAffineTransformIsIdentity(transform_)) {
        setFrame(CGRectMake(x, y, w, h));
    } else {
        // Keep the transform: move the centre and scale the bounds by the frame's change.
        setCenter(CGPointMake(x + w / 2, y + h / 2));
        CGRect b = bounds_;
        if (f.size.width > 0) b.size.width *= w / f.size.width;
        if (f.size.height > 0) b.size.height *= h / f.size.height;
        setBounds(b);
    }
}

// --- Presentation ---

static CGRect rectFrom(const AnimValue& v) { return CGRectMake(v.v[0], v.v[1], v.v[2], v.v[3]); }

CGRect UIView::presentationBounds() const
{
    // The animator returns a plain number array, and bounds read its first four entries as x, y,
    // width and height.
    return rectFrom(ViewAnimator::shared().presentation(*this, AnimatedProperty::Bounds));
}

CGPoint UIView::presentationCenter() const
{
    auto v = ViewAnimator::shared().presentation(*this, AnimatedProperty::Center);
    return CGPointMake(v.v[0], v.v[1]);
}

CGAffineTransform UIView::presentationTransform() const
{
    auto v = ViewAnimator::shared().presentation(*this, AnimatedProperty::Transform);
    // The six numbers are read in a, b, c, d, tx, ty order.
    return CGAffineTransformMake(v.v[0], v.v[1], v.v[2], v.v[3], v.v[4], v.v[5]);
}

double UIView::presentationAlpha() const
{
    double a = ViewAnimator::shared().presentation(*this, AnimatedProperty::Alpha).v[0];
    // The animated alpha passes through layer_'s presentationOpacity before it is returned.
    return layer_.presentationOpacity(a);
}

UIColorPtr UIView::presentationBackgroundColor() const
{
    // Without animation state or a background-colour entry, the stored colour is returned without
    // asking the animator. An animated null value means no colour.
    if (!animState_ || !animState_->properties.count(AnimatedProperty::BackgroundColor)) return backgroundColor_;
    auto v = ViewAnimator::shared().presentation(*this, AnimatedProperty::BackgroundColor);
    if (v.isNull) return nullptr;
    return UIColor::colorWithRed(v.v[0], v.v[1], v.v[2], v.v[3]);
}

CGRect UIView::presentationFrame() const
{
    // This is the same derivation as frame(), but from presentation values.
    CGRect b = presentationBounds();
    CGPoint c = presentationCenter();
    CGAffineTransform t = presentationTransform();
    CGRect local = CGRectMake(-b.size.width / 2, -b.size.height / 2, b.size.width, b.size.height);
    if (!CGAffineTransformIsIdentity(t)) local = CGRectApplyAffineTransform(local, t);
    return CGRectOffset(local, c.x, c.y);
}

// --- Hierarchy ---

UIWindow* UIView::window() const
{
    // The root of the chain counts as the window only if it is a UIWindow, so a detached tree
    // yields null.
    const UIView* v = this;
    while (v->superview_) v = v->superview_;
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(v));
}

void UIView::propagateWindowChange(UIWindow* newWindow, bool willPhase)
{
    // Each view's hook runs before its subviews' hooks. The list is copied because a hook may
    // change it.
    if (willPhase)
        willMoveToWindow(newWindow);
    else
        didMoveToWindow();
    auto subs = subviews_;
    for (auto& sub : subs) sub->propagateWindowChange(newWindow, willPhase);
}

void UIView::addSubview(const UIViewPtr& view)
{
    insertSubview(view, static_cast<long>(subviews_.size()));
}

void UIView::insertSubview(const UIViewPtr& view, long index)
{
    // Null, the view itself, or one of this view's ancestors are ignored; adding an ancestor would
    // make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    // keep holds a reference so the view survives being taken out of its old parent.
    UIViewPtr keep = view;
    // Reordering within the same parent fires no hooks. The index is clamped after the erase, so
    // it counts positions among the remaining subviews.
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
        index = std::clamp<long>(index, 0, static_cast<long>(subviews_.size()));
        subviews_.insert(subviews_.begin() + index, view);
        setNeedsComposite();
        return;
    }
    UIWindow* oldWindow = view->window();
    if (view->superview_) view->removeFromSuperview();
    // The window is read again once the view is detached from its old parent.
    oldWindow = view->window();
    UIWindow* newWindow = window();
    // Hook order is willMoveToSuperview, then the window will phase, then linking and
    // didAddSubview, then didMoveToSuperview, then the window did phase. The window hooks run only
    // when the window changes.
    view->willMoveToSuperview(this);
    if (newWindow != oldWindow) view->propagateWindowChange(newWindow, true);
    index = std::clamp<long>(index, 0, static_cast<long>(subviews_.size()));
    subviews_.insert(subviews_.begin() + index, view);
    view->superview_ = this;
    didAddSubview(view.get());
    view->didMoveToSuperview();
    if (newWindow != oldWindow) view->propagateWindowChange(newWindow, false);
    setNeedsComposite();
}

void UIView::insertSubviewAboveSubview(const UIViewPtr& view, const UIView* sibling)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    if (it == subviews_.end()) return addSubview(view);
    long index = static_cast<long>(it - subviews_.begin()) + 1;
    if (view && view->superview_ == this && view.get() != sibling) {
        // Removing the view first shifts the sibling's index when it sat below it.
        auto self = std::find(subviews_.begin(), subviews_.end(), view);
        // Example: with [A,V,S], putting V above S starts at index 3, drops to 2, and after the
        // erase gives [A,S,V].
        if (self < it) --index;
    }
    insertSubview(view, index);
}

void UIView::insertSubviewBelowSubview(const UIViewPtr& view, const UIView* sibling)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    // A sibling not found here sends the view to the back.
    if (it == subviews_.end()) return insertSubview(view, 0);
    long index = static_cast<long>(it - subviews_.begin());
    if (view && view->superview_ == this && view.get() != sibling) {
        auto self = std::find(subviews_.begin(), subviews_.end(), view);
        // Example: with [V,A,S], putting V below S goes from 2 to 1, giving [A,V,S].
        if (self < it) --index;
    }
    insertSubview(view, index);
}

void UIView::bringSubviewToFront(const UIView* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    // keep stops the erase from releasing the view before it is reinserted.
    UIViewPtr keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    setNeedsComposite();
}

void UIView::sendSubviewToBack(const UIView* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    UIViewPtr keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    setNeedsComposite();
}

void UIView::exchangeSubviewAtIndex(long index1, long index2)
{
    long n = static_cast<long>(subviews_.size());
    // An out-of-range index is ignored, and equal indices swap to no change.
    if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n) return;
    std::swap(subviews_[index1], subviews_[index2]);
    setNeedsComposite();
}

void UIView::removeFromSuperview()
{
    UIView* parent = superview_;
    if (!parent) return;
    // keep holds the parent's shared pointer, so this view outlives the erase until the method
    // returns.
    UIViewPtr keep;
    for (auto& s : parent->subviews_)
        if (s.get() == this) keep = s;
    UIWindow* oldWindow = window();
    // A first responder inside the removed branch gives up its status.
    auto* first = dynamic_cast<UIView*>(UIApplication::sharedApplication().firstResponder());
    // The first responder resigns before any removal hook runs.
    if (first && first->isDescendantOfView(this)) first->resignFirstResponder();
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    // Window hooks run only if the view was in a window.
    if (oldWindow) propagateWindowChange(nullptr, true);
    auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(), [&](auto& s) { return s.get() == this; });
    if (it != parent->subviews_.end()) parent->subviews_.erase(it);
    superview_ = nullptr;
    didMoveToSuperview();
    if (oldWindow) propagateWindowChange(nullptr, false);
    setNeedsComposite();
}

bool UIView::isShownForInput() const
{
    // The view is not shown without a window, or when it or any ancestor is hidden or has alpha at
    // or below 0.01.
    if (!window()) return false;
    for (const UIView* v = this; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    return true;
}

bool UIView::isDescendantOfView(const UIView* view) const
{
    // A view counts as its own descendant.
    for (const UIView* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

UIView* UIView::viewWithTag(long tag)
{
    // The search checks this view first, then each subview's subtree from index 0, and the first
    // match wins.
    if (tag_ == tag) return this;
    for (auto& sub : subviews_)
        if (auto* found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// --- Appearance ---

void UIView::setHidden(bool hidden)
{
    if (hidden == hidden_) return;
    hidden_ = hidden;
    setNeedsComposite();
}

void UIView::setAlpha(double alpha)
{
    // Alpha is clamped to 0…1 before the unchanged check, so 1.5 on an opaque view does nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    ViewAnimator::shared().willChange(*this, AnimatedProperty::Alpha);
    alpha_ = alpha;
    setNeedsComposite();
}

void UIView::setBackgroundColor(UIColorPtr color)
{
    // The background is reported and composited even when the colour is the same.
    ViewAnimator::shared().willChange(*this, AnimatedProperty::BackgroundColor);
    backgroundColor_ = std::move(color);
    setNeedsComposite();
}

void UIView::setClipsToBounds(bool clips)
{
    clipsToBounds_ = clips;
    setNeedsComposite();
}

void UIView::setContentMode(UIViewContentMode mode)
{
    contentMode_ = mode;
    setNeedsComposite();
}

// --- Drawing and layout ---

void UIView::drawRect(CGRect)
{
    // Only this base implementation sets the flag, so overriding drawRect leaves it unset.
    drawsNothing_ = true;
}

void UIView::noteDrawn()
{
    ++drawCount_;
    // Recording the text edition at draw time lets drawnWithOtherTexts spot a view drawing
    // platform texts that has since gone stale.
    drawnTextsEdition_ = platformTextsEdition();
}

bool UIView::drawnWithOtherTexts() const
{
    return drawsPlatformTexts() && drawnTextsEdition_ != platformTextsEdition();
}

void UIView::setNeedsDisplay()
{
    needsDisplay_ = true;
    setNeedsComposite();
}

void UIView::setNeedsDisplayInRect(CGRect)
{
    // Any rectangle redraws the whole view.
    setNeedsDisplay();
}

void UIView::setNeedsLayout()
{
    needsLayout_ = true;
    setNeedsComposite();
}

void UIView::layoutIfNeeded()
{
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews, so a setNeedsLayout inside it stays set for
        // the next pass. Subviews are then laid out on a copied list.
        needsLayout_ = false;
        layoutSubviews();
    }
    auto subs = subviews_;
    for (auto& sub : subs) sub->layoutIfNeeded();
}

CGSize UIView::sizeThatFits(CGSize) const
{
    return bounds_.size;
}

void UIView::sizeToFit()
{
    CGRect f = frame();
    // The current size is offered as the limit, and the frame origin stays put.
    CGSize s = sizeThatFits(bounds_.size);
    setFrame(CGRectMake(f.origin.x, f.origin.y, s.width, s.height));
}

ViewBacking& UIView::ensureBacking()
{
    if (!backing_) backing_ = std::make_unique<ViewBacking>();
    return *backing_;
}

ViewAnimationState& UIView::ensureAnimationState()
{
    if (!animState_) animState_ = std::make_unique<ViewAnimationState>();
    return *animState_;
}

// --- Hit testing and conversion ---

CGAffineTransform UIView::transformToSuperview(bool presentation) const
{
    CGRect b = presentation ? presentationBounds() : bounds_;
    CGPoint c = presentation ? presentationCenter() : center_;
    CGAffineTransform t = presentation ? presentationTransform() : transform_;
    // Maps bounds coordinates into the superview. It subtracts the bounds' centre point, applies
    // the transform around it, then moves to the centre. For example, bounds (0,0,100,50) with
    // centre (60,45) map (0,0) to (10,20).
    CGAffineTransform m = CGAffineTransformMakeTranslation(-b.origin.x - b.size.width / 2, -b.origin.y - b.size.height / 2);
    if (!CGAffineTransformIsIdentity(t)) m = CGAffineTransformConcat(m, t);
    return CGAffineTransformConcat(m, CGAffineTransformMakeTranslation(c.x, c.y));
}


UIView* UIView::hitTest(CGPoint point, UIEvent* event)
{
    // A view that is hidden, takes no interaction or has alpha below 0.01 is skipped along with
    // its whole subtree.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    // The last subview, frontmost, is tried first. The point is mapped into each subview's bounds
    // coordinates through the inverse transform.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        UIViewPtr sub = *it;
        CGAffineTransform m = sub->transformToSuperview(false);
        double det = m.a * m.d - m.b * m.c;
        if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(m.tx) || !std::isfinite(m.ty))
            continue;  // flattened or broken: nothing of it can be touched
        CGPoint local = CGPointApplyAffineTransform(point, CGAffineTransformInvert(m));
        if (UIView* hit = sub->hitTest(local, event)) return hit;
    }
    // A point inside this view that hits no subview lands on this view.
    return this;
}

bool UIView::pointInside(CGPoint point, UIEvent*) const
{
    return CGRectContainsPoint(bounds_, point);
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    // Points are mapped up to the root. A null target returns root coordinates, and otherwise the
    // result is mapped down into the target.
    for (const UIView* v = this; v; v = v->superview_)
        point = CGPointApplyAffineTransform(point, v->transformToSuperview(false));
    if (!view) return point;
    return view->convertPointFromView(point, nullptr);
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const
{
    if (view) point = view->convertPointToView(point, nullptr);
    std::vector<const UIView*> chain;
    // Inverse transforms are applied from the root down to this view.
    for (const UIView* v = this; v; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = CGPointApplyAffineTransform(point, CGAffineTransformInvert((*it)->transformToSuperview(false)));
    return point;
}

namespace {
// The bounding box of the rectangle's corners mapped by `map`.
template <class Map>
CGRect mapRect(CGRect rect, Map map)
{
    // All four corners are mapped, because a rotation can move any of them to the extremes.
    CGPoint corners[4] = {rect.origin,
                          {CGRectGetMaxX(rect), rect.origin.y},
                          {rect.origin.x, CGRectGetMaxY(rect)},
                          {CGRectGetMaxX(rect), CGRectGetMaxY(rect)}};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (auto& c : corners) {
        CGPoint p = map(c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const
{
    return mapRect(rect, [&](CGPoint p) { return convertPointToView(p, view); });
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const
{
    return mapRect(rect, [&](CGPoint p) { return convertPointFromView(p, view); });
}

UIResponder* UIView::nextResponder() const
{
    // The view controller comes before the superview in the responder chain.
    if (viewController_) return viewController_;
    return superview_;
}

void UIView::removeAllViewAnimations()
{
    ViewAnimator::shared().removeAll(*this, true);
    layer_.removeAllAnimations();
}
