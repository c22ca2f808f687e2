/*
 * Stores the picture's insets, redrawing on each change, and returns the bounds shrunk by them as
 * the rect the background is drawn in.
 */
#include "Classes/Reading/PanelOptionButton.h"

void PanelOptionButton::setBackgroundInsets(UIEdgeInsets insets) {
    backgroundInsets_ = insets;
    setNeedsDisplay();
}

CGRect PanelOptionButton::backgroundRectForBounds(CGRect bounds) const {
    const UIEdgeInsets& i = backgroundInsets_;
    return CGRectMake(bounds.origin.x + i.left, bounds.origin.y + i.top, bounds.size.width - i.left - i.right,
                      bounds.size.height - i.top - i.bottom);
}
