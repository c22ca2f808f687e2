/*
 * Presents a content controller's view in a framed box inside the interface root view that holds
 * the anchor. A transparent backdrop behind the box routes taps outside and size changes back to
 * the controller through a raw pointer that the destructor clears. `place` picks the arrow side
 * and the box frame from the room around the anchor. Dismissal removes the backdrop at once and
 * fades the box, and `generation_` stops a stale fade from finishing after a newer presentation. A
 * process-wide list of shown popovers lets escape and `dismissAllShown` reach them.
 */
#include "platform/ui/hosting/UIPopoverController.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Log.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIBarButtonView.h"
#include "platform/ui/hosting/UIPopoverView.h"

namespace {
constexpr double kFadeDuration = 0.2;
constexpr double kScreenMargin = 10;
constexpr double kArrowInset = 10 + UIPopoverView::kArrowBase / 2;  // keeps the arrow off the corners

// Covers the interface behind the box: a touch on it is a tap outside, except
// over a pass-through view, which the hit test lets through.
class PopoverBackdrop : public UIView {
public:
    PopoverBackdrop(CGRect frame, UIPopoverController* owner) : UIView(frame), owner_(owner) {
        setOpaque(false);
        setBackgroundColor(UIColor::clearColor());
        setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    }
    void forget() { owner_ = nullptr; }
    // Returning null for a pass-through point lets the hit test fall to the views beneath. The
    // point is converted to window coordinates for `passesThrough`.
    UIView* hitTest(CGPoint point, UIEvent* event) override {
        if (!owner_ || isHidden() || !pointInside(point, event)) return nullptr;
        if (owner_->passesThrough(convertPointToView(point, nullptr))) return nullptr;
        return this;
    }
    void touchesBegan(const UITouchSet&, UIEvent*) override {
        if (owner_) owner_->tappedOutside();
    }

protected:
    void autoresizeWithOldSuperviewSize(CGSize oldSize) override {
        UIView::autoresizeWithOldSuperviewSize(oldSize);
        // The base resize runs first; any real change in the superview's size then closes the
        // popover as a turn.
        if (owner_ && superview() && superview()->bounds().size != oldSize) owner_->interfaceTurned();
    }

private:
    UIPopoverController* owner_;  // unretained; cleared by the owner before it goes
};

// Searches depth first and returns the first visible bar button view for the item. A hidden match
// is skipped, but its subviews are still searched.
UIView* viewForItem(UIView* tree, const UIBarButtonItem* item) {
    if (auto* b = dynamic_cast<UIBarButtonView*>(tree); b && b->item() == item && !b->isHidden()) return b;
    for (const auto& sub : tree->subviews())
        if (UIView* found = viewForItem(sub.get(), item)) return found;
    return nullptr;
}

// `std::clamp` needs lo ≤ hi. When the box is wider than the area, the range is empty and lo wins,
// e.g. clampTo(7, 10, 5) gives 10.
double clampTo(double v, double lo, double hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

// The popovers on screen, the one shown last at the back; unretained: each removes itself when it
// hides or goes.
std::vector<UIPopoverController*>& shownPopovers() {
    static std::vector<UIPopoverController*> shown;
    return shown;
}
}  // namespace

UIPopoverController::UIPopoverController(std::shared_ptr<UIViewController> contentViewController)
    : content_(std::move(contentViewController)) {}

UIPopoverController::~UIPopoverController() {
    std::erase(shownPopovers(), this);
    if (content_ && content_->popoverController() == this) content_->setPopoverController(nullptr);
    // `forget` comes first so the backdrop, if it outlives this controller, no longer calls back
    // into it.
    if (auto* b = static_cast<PopoverBackdrop*>(backdrop_.get())) {
        b->forget();
        b->removeFromSuperview();
    }
    if (box_) box_->removeFromSuperview();
}

CGSize UIPopoverController::popoverContentSize() const {
    // A zero or negative dimension falls back to the content's own size, or to 320×480 when there
    // is no content.
    if (contentSize_.width > 0 && contentSize_.height > 0) return contentSize_;
    return content_ ? content_->contentSizeForViewInPopover() : CGSizeMake(320, 480);
}

// The animated flag is not used; a shown popover is re-placed at once.
void UIPopoverController::setPopoverContentSize(CGSize size, bool) {
    contentSize_ = size;
    if (visible_) place();
}

void UIPopoverController::setContentViewController(std::shared_ptr<UIViewController> controller, bool animated) {
    if (controller == content_) return;
    // While shown, the old content gets a full disappearance around its removal and the new
    // content a full appearance around its insertion. A null controller leaves the box empty.
    if (visible_ && content_) {
        content_->beginAppearance(false, animated);
        box_->setContentView(nullptr);
        content_->endAppearance();
    }
    if (content_ && content_->popoverController() == this) content_->setPopoverController(nullptr);
    content_ = std::move(controller);
    if (visible_ && content_) {
        content_->setPopoverController(this);
        content_->beginAppearance(true, animated);
        box_->setContentView(content_->viewPtr());
        place();
        content_->endAppearance();
    }
}

UIPopoverArrowDirection UIPopoverController::popoverArrowDirection() const {
    return visible_ && box_ ? box_->arrowDirection() : UIPopoverArrowDirectionUnknown;
}

bool UIPopoverController::passesThrough(CGPoint pointInWindow) const {
    for (UIView* v : passthrough_) {
        // Null, windowless and hidden views never take touches.
        if (!v || !v->window() || v->isHidden()) continue;
        if (v->pointInside(v->convertPointFromView(pointInWindow, nullptr), nullptr)) return true;
    }
    return false;
}

UIView* UIPopoverController::viewShowingItem(UIBarButtonItem* item) {
    if (!item) return nullptr;
    if (item->customView() && item->customView()->window()) return item->customView();
    UIWindow* key = UIApplication::sharedApplication().keyWindow();
    return key ? viewForItem(key, item) : nullptr;
}

void UIPopoverController::presentPopoverFromBarButtonItem(UIBarButtonItem* item, unsigned permitted, bool animated) {
    UIView* anchor = viewShowingItem(item);
    if (!anchor) {
        NSLog("UIPopoverController: the bar button item is not on screen");
        return;
    }
    presentPopoverFromRect(anchor->bounds(), anchor, permitted, animated);
}

void UIPopoverController::presentPopoverFromRect(CGRect rect, UIView* view, unsigned permitted, bool animated) {
    if (!content_) return;
    UIView* root = view && view->window() ? UIViewController::interfaceRootView(view) : nullptr;
    if (!root) {
        NSLog("UIPopoverController: cannot present from a view that is not in a window");
        return;
    }
    anchor_ = view->convertRectToView(rect, root);
    // Bits outside Any are dropped, and a value with no direction bits means Any; for example,
    // passing 0 permits all four sides.
    permitted_ = (permitted & UIPopoverArrowDirectionAny) ? (permitted & UIPopoverArrowDirectionAny) : UIPopoverArrowDirectionAny;
    // Bumping the generation makes a pending fade-out from an earlier dismissal skip its
    // `finishDismiss`.
    ++generation_;
    if (visible_ && root_ == root) {  // already up: move it
        place();
        return;
    }
    // Shown in a different root: it is closed unanimated before moving there.
    if (visible_) dismissPopoverAnimated(false);
    root_ = root;
    if (!backdrop_) backdrop_ = std::make_shared<PopoverBackdrop>(root->bounds(), this);
    backdrop_->setFrame(root->bounds());
    if (!box_) box_ = std::make_shared<UIPopoverView>();
    if (auto* owner = dynamic_cast<UIViewController*>(root->viewController())) content_->setInterfaceOrientationTree(owner->interfaceOrientation());
    content_->setPopoverController(this);
    content_->beginAppearance(true, animated);
    box_->setContentView(content_->viewPtr());
    // The backdrop goes in before the box so the box sits above it and keeps its own touches.
    root->addSubview(backdrop_);
    root->addSubview(box_);
    visible_ = true;
    shownPopovers().push_back(this);
    place();
    std::weak_ptr<UIViewController> weakContent = content_;
    // Ends the appearance begun above, after the fade-in or at once; it holds the content weakly.
    auto appeared = [weakContent](const std::string&, bool, void*) {
        if (auto c = weakContent.lock()) c->endAppearance();
    };
    if (animated) {
        box_->setAlpha(0);
        UIView::beginAnimations("UIPopoverPresent");
        UIView::setAnimationDuration(kFadeDuration);
        UIView::setAnimationDidStopSelector(appeared);
        box_->setAlpha(1);
        UIView::commitAnimations();
    } else {
        box_->setAlpha(1);
        appeared("", true, nullptr);
    }
}

double UIPopoverController::roomNeeded(CGSize contentSize, UIPopoverArrowDirection direction) {
    const CGSize box = UIPopoverView::sizeForContent(contentSize, direction);
    const bool vertical = direction == UIPopoverArrowDirectionUp || direction == UIPopoverArrowDirectionDown;
    // For example, if `sizeForContent` gives a height of 200 for Up, the result is 210.
    return (vertical ? box.height : box.width) + kScreenMargin;
}

void UIPopoverController::place() {
    if (!root_ || !box_) return;
    // The margin leaves 10 points free on each edge of the root.
    CGRect area = CGRectInset(root_->bounds(), kScreenMargin, kScreenMargin);
    CGSize want = popoverContentSize();
    CGRect a = anchor_;
    // Room for the box on each side of the anchor; the arrow on the top edge means the box is below.
    struct Side {
        UIPopoverArrowDirection dir;
        double room;
    };
    const std::array<Side, 4> sides{{
        {UIPopoverArrowDirectionUp, CGRectGetMaxY(area) - CGRectGetMaxY(a)},
        {UIPopoverArrowDirectionDown, CGRectGetMinY(a) - CGRectGetMinY(area)},
        {UIPopoverArrowDirectionLeft, CGRectGetMaxX(area) - CGRectGetMaxX(a)},
        {UIPopoverArrowDirectionRight, CGRectGetMinX(a) - CGRectGetMinX(area)},
    }};
    const Side* chosen = nullptr;
    double bestShare = -1;
    for (const Side& s : sides) {
        if (!(permitted_ & s.dir)) continue;
        CGSize need = UIPopoverView::sizeForContent(want, s.dir);
        bool vertical = s.dir == UIPopoverArrowDirectionUp || s.dir == UIPopoverArrowDirectionDown;
        // Share is room over need. For example, with a root 480 high, `area` spans y 10 to 470; an
        // anchor spanning y 360 to 400 with a 200-point box gives Up 70/200 = 0.35 and Down
        // 350/200 = 1.75, so Down is chosen.
        double share = s.room / (vertical ? need.height : need.width);
        // Sides are tried in the order Up, Down, Left, Right. If none fits whole, the permitted
        // side with the largest share is kept.
        if (share >= 1) {  // the first side where it fits whole wins
            chosen = &s;
            break;
        }
        if (share > bestShare) {
            bestShare = share;
            chosen = &s;
        }
    }
    UIPopoverArrowDirection dir = chosen->dir;
    bool vertical = dir == UIPopoverArrowDirectionUp || dir == UIPopoverArrowDirectionDown;
    CGSize size = UIPopoverView::sizeForContent(want, dir);
    // Shrink to the room on the chosen side and to the area across it.
    double room = std::max(chosen->room, 0.0);
    if (vertical) {
        size.height = std::min(size.height, room);
        size.width = std::min(size.width, area.size.width);
    } else {
        size.width = std::min(size.width, room);
        size.height = std::min(size.height, area.size.height);
    }
    CGRect f;
    f.size = size;
    if (vertical) {
        // The box is centered on the anchor and clamped into the area. The arrow offset is
        // measured from the box's origin and kept at least `kArrowInset` from each end. For
        // example, with midX 300, width 200 and the area's x from 10 to 310, the origin clamps
        // from 200 to 110 and the arrow sits at 190 before its clamp.
        f.origin.x = clampTo(CGRectGetMidX(a) - size.width / 2, area.origin.x, CGRectGetMaxX(area) - size.width);
        f.origin.y = dir == UIPopoverArrowDirectionUp ? CGRectGetMaxY(a) : CGRectGetMinY(a) - size.height;
        box_->setArrow(dir, clampTo(CGRectGetMidX(a) - f.origin.x, kArrowInset, size.width - kArrowInset));
    } else {
        f.origin.y = clampTo(CGRectGetMidY(a) - size.height / 2, area.origin.y, CGRectGetMaxY(area) - size.height);
        f.origin.x = dir == UIPopoverArrowDirectionLeft ? CGRectGetMaxX(a) : CGRectGetMinX(a) - size.width;
        box_->setArrow(dir, clampTo(CGRectGetMidY(a) - f.origin.y, kArrowInset, size.height - kArrowInset));
    }
    box_->setFrame(f);
    // Forces the box's layout now, with the new frame and arrow.
    box_->setNeedsLayout();
    box_->layoutIfNeeded();
}

void UIPopoverController::tappedOutside() {
    if (!visible_) return;
    // Holds this controller so that a delegate or the dismissal dropping the last owner cannot
    // destroy it mid-call. `shared_from_this` requires the popover to be owned by a `shared_ptr`.
    auto keep = shared_from_this();
    // A delegate veto leaves the popover shown.
    if (delegate_ && !delegate_->popoverControllerShouldDismissPopover(this)) return;
    dismissPopoverAnimated(true);
    if (delegate_) delegate_->popoverControllerDidDismissPopover(this);
}

void UIPopoverController::interfaceTurned() {
    if (!visible_) return;
    // Unlike a tap outside, a turn never asks the delegate.
    auto keep = shared_from_this();
    dismissPopoverAnimated(false);
    if (delegate_) delegate_->popoverControllerDidDismissPopover(this);
}

bool UIPopoverController::escapeFrontPopover() {
    if (shownPopovers().empty()) return false;
    // The back of the list is the popover shown last.
    shownPopovers().back()->tappedOutside();
    return true;
}

void UIPopoverController::dismissAllShown() {
    // Each dismissal takes its popover off the list (a delegate may close others as it hears).
    while (!shownPopovers().empty()) shownPopovers().back()->interfaceTurned();
}

void UIPopoverController::dismissPopoverAnimated(bool animated) {
    if (!visible_) return;
    visible_ = false;
    std::erase(shownPopovers(), this);
    // The backdrop goes at once so the next touch reaches the interface.
    if (backdrop_) backdrop_->removeFromSuperview();
    if (content_) content_->beginAppearance(false, animated);
    // The completion finishes only if no later present or dismiss has bumped the generation since.
    int generation = ++generation_;
    if (animated && box_) {
        std::weak_ptr<UIPopoverController> weakSelf = weak_from_this();
        UIView::beginAnimations("UIPopoverDismiss");
        UIView::setAnimationDuration(kFadeDuration);
        UIView::setAnimationDidStopSelector([weakSelf, generation](const std::string&, bool, void*) {
            auto self = weakSelf.lock();
            if (self && self->generation_ == generation) self->finishDismiss();
        });
        box_->setAlpha(0);
        UIView::commitAnimations();
    } else {
        finishDismiss();
    }
}

// Ends the disappearance begun in `dismissPopoverAnimated`. The content link is cleared only if it
// still points here.
void UIPopoverController::finishDismiss() {
    if (box_) {
        box_->removeFromSuperview();
        box_->setContentView(nullptr);
    }
    root_ = nullptr;
    if (content_) {
        if (content_->popoverController() == this) content_->setPopoverController(nullptr);
        content_->endAppearance();
    }
}
