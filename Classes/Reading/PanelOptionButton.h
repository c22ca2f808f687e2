#pragma once
// An option button of the verse options panel's page scroller. Its frame may reach the panel's
// edges, so its picture is drawn inside insets that keep it clear of the panel's gold frame;
// and a finger that moves sideways on it turns the scroller's page instead of pressing it.

#include "platform/ui/UIButton.h"

class UIScrollView;

class PanelOptionButton : public UIButton {
public:
    using UIButton::UIButton;

    UIEdgeInsets backgroundInsets() const { return backgroundInsets_; }
    void setBackgroundInsets(UIEdgeInsets insets);

    CGRect backgroundRectForBounds(CGRect bounds) const override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    UIEdgeInsets backgroundInsets_{};
    UIScrollView* paging_ = nullptr;  // the button's superview while the finger turns its page
    CGPoint start_{};
};
