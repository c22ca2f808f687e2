#pragma once
// Views placed for the interface's reading direction: a right-to-left interface puts them at
// their mirror places.

#include "platform/ui/UIView.h"

// Places a view at the mirror image of its place across a width.
void mirror(UIView* v, double width);

// In a right-to-left interface, moves a view to its mirror place across its container's width,
// its fixed margin with it (a view held at the left is held at the right); otherwise nothing.
void placeForReadingDirection(UIView& v, double containerWidth);
