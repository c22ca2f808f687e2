#include "Classes/Reading/PanelOptionButton.h"

#include <cmath>
#include <utility>

#include "platform/ui/UITouch.h"
#include "platform/ui/hosting/UIScrollView.h"

namespace {

constexpr double kSideways = 10;  // points before a finger counts as turning the page

}  // namespace

void PanelOptionButton::setBackgroundInsets(UIEdgeInsets insets) {
    backgroundInsets_ = insets;
    setNeedsDisplay();
}

CGRect PanelOptionButton::backgroundRectForBounds(CGRect bounds) const {
    const UIEdgeInsets& i = backgroundInsets_;
    return CGRectMake(bounds.origin.x + i.left, bounds.origin.y + i.top, bounds.size.width - i.left - i.right,
                      bounds.size.height - i.top - i.bottom);
}

void PanelOptionButton::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    paging_ = nullptr;
    if (!touches.empty()) start_ = (*touches.begin())->locationInView(superview());
    UIButton::touchesBegan(touches, event);
}

void PanelOptionButton::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (paging_) return paging_->touchesMoved(touches, event);
    if (touches.empty()) return;
    const CGPoint p = (*touches.begin())->locationInView(superview());
    const double dx = p.x - start_.x, dy = p.y - start_.y;
    auto* pages = dynamic_cast<UIScrollView*>(superview());
    if (pages && std::fabs(dx) > kSideways && std::fabs(dx) > std::fabs(dy)) {
        UIButton::touchesCancelled(touches, event);
        paging_ = pages;
        pages->touchesBegan(touches, event);
        return;
    }
    UIButton::touchesMoved(touches, event);
}

void PanelOptionButton::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (UIScrollView* pages = std::exchange(paging_, nullptr)) pages->touchesEnded(touches, event);
    else UIButton::touchesEnded(touches, event);
}

void PanelOptionButton::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    if (UIScrollView* pages = std::exchange(paging_, nullptr)) pages->touchesCancelled(touches, event);
    else UIButton::touchesCancelled(touches, event);
}
