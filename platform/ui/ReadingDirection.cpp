/*
 * In a right-to-left interface, moves a view to the mirror place across its container and swaps
 * its flexible left and right margins so it stays held to the mirrored side.
 */
#include "platform/ui/ReadingDirection.h"

#include "platform/foundation/Localization.h"

void mirror(UIView* v, double width) {
    if (!v) return;
    CGRect f = v->frame();
    // The new left edge is the old distance from the right: width 320, frame x 10 and width 100
    // gives x 210.
    f.origin.x = width - CGRectGetMaxX(f);
    v->setFrame(f);
}

void placeForReadingDirection(UIView& v, double containerWidth) {
    if (!platformRightToLeft()) return;
    mirror(&v, containerWidth);
    const unsigned mask = v.autoresizingMask();
    const unsigned left = UIViewAutoresizingFlexibleLeftMargin, right = UIViewAutoresizingFlexibleRightMargin;
    const bool heldLeft = (mask & right) || !(mask & (left | UIViewAutoresizingFlexibleWidth));
    v.setAutoresizingMask((mask & ~(left | right)) | ((mask & left) ? right : 0u) | (heldLeft ? left : 0u));
}
