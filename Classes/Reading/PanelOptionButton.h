#pragma once
// An option button of the verse options panel's page scroller. Its frame may reach the panel's
// edges, so its picture is drawn inside insets that keep it clear of the panel's gold frame;
// a finger that moves sideways on it turns the scroller's page instead of pressing it.

#include "Classes/Reading/PageTurning.h"
#include "platform/ui/UIButton.h"

class PanelOptionButton : public PageTurning<UIButton> {
public:
    using PageTurning<UIButton>::PageTurning;

    UIEdgeInsets backgroundInsets() const { return backgroundInsets_; }
    void setBackgroundInsets(UIEdgeInsets insets);

    CGRect backgroundRectForBounds(CGRect bounds) const override;

private:
    UIEdgeInsets backgroundInsets_{};
};
