#pragma once
// A view of the verse options panel that hands a finger moving sideways over it to the paging
// scroller around it (or the one it is given), so that the page turns under the finger instead
// of the view taking the touch. A scroll view keeps a drag it has already begun.

#include <cmath>
#include <type_traits>
#include <utility>

#include "platform/ui/UITouch.h"
#include "platform/ui/hosting/UIScrollView.h"

template <class Base>
class PageTurning : public Base {
public:
    using Base::Base;

    // The scroller whose page turns, when it is not one around the view (it outlives the view).
    void setPages(UIScrollView* pages) { pages_ = pages; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override {
        paging_ = nullptr;
        if (!touches.empty()) start_ = (*touches.begin())->locationInView(nullptr);
        Base::touchesBegan(touches, event);
    }

    void touchesMoved(const UITouchSet& touches, UIEvent* event) override {
        if (paging_) return paging_->touchesMoved(touches, event);
        if (touches.empty()) return;
        const CGPoint p = (*touches.begin())->locationInView(nullptr);
        const double dx = p.x - start_.x, dy = p.y - start_.y;
        UIScrollView* pages = pages_ ? pages_ : pagingAncestor();
        if (pages && !ownDrag() && std::fabs(dx) > kSideways && std::fabs(dx) > std::fabs(dy)) {
            Base::touchesCancelled(touches, event);
            paging_ = pages;
            pages->touchesBegan(touches, event);
            return;
        }
        Base::touchesMoved(touches, event);
    }

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override {
        if (UIScrollView* pages = std::exchange(paging_, nullptr)) pages->touchesEnded(touches, event);
        else Base::touchesEnded(touches, event);
    }

    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override {
        if (UIScrollView* pages = std::exchange(paging_, nullptr)) pages->touchesCancelled(touches, event);
        else Base::touchesCancelled(touches, event);
    }

private:
    static constexpr double kSideways = 10;  // points before a finger counts as turning the page

    UIScrollView* pagingAncestor() const {
        for (UIView* v = this->superview(); v; v = v->superview())
            if (auto* s = dynamic_cast<UIScrollView*>(v); s && s->isPagingEnabled()) return s;
        return nullptr;
    }
    bool ownDrag() const {
        if constexpr (std::is_base_of_v<UIScrollView, Base>) return this->isDragging();
        else return false;
    }

    UIScrollView* pages_ = nullptr;
    UIScrollView* paging_ = nullptr;  // the scroller that has the finger while it turns the page
    CGPoint start_{};
};
