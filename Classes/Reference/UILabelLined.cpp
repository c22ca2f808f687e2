/*
 * A label that draws a one-point rule running from the end of its text to the opposite edge. The
 * rule is a subview, and it is re-framed on each draw to fit the current text width, alignment and
 * height.
 */
#include "Classes/Reference/UILabelLined.h"

#include <algorithm>
#include <cmath>

#include "Classes/Reference/BorderedView.h"
#include "platform/foundation/Localization.h"
#include "platform/text/StringDrawing.h"

UILabelLined::UILabelLined(CGRect frame) : UILabel(frame) {
    viewLine = std::make_shared<UIView>(CGRectZero);
    viewLine->setBackgroundColor(sectionLineColor());
    addSubview(viewLine);
}

void UILabelLined::setLineColor(UIColorPtr color) {
    lineColor_ = std::move(color);
    // A null colour falls back to the section line colour.
    viewLine->setBackgroundColor(lineColor_ ? lineColor_ : sectionLineColor());
}

void UILabelLined::drawRect(CGRect rect) {
    UILabel::drawRect(rect);
    // Empty text or a missing font gives width 0, so the rule then starts 7 points from the edge.
    const double textWidth = text().empty() || !font() ? 0 : sizeWithFont(text(), *font()).width;
    const CGRect b = bounds();
    const bool fromRight = textAlignment() == UITextAlignmentRight ||
                           (textAlignment() == UITextAlignmentLeading && platformRightToLeft());
    // The line runs on from the text's end towards the other side.
    const double y = std::floor(b.size.height / 2) + 2;
    // Example: bounds 200 by 21 with text 50 wide. Right alignment gives x 0 and width 143.
    // Otherwise x is 57. The rule's y is floor(10.5) + 2 = 12.
    const CGRect line = fromRight ? CGRectMake(0, y, std::max(0.0, b.size.width - textWidth - 7), 1)
                                  : CGRectMake(textWidth + 7, y, b.size.width, 1);
    // Re-frames only on a change, so repeated draws leave the subview alone.
    if (!CGRectEqualToRect(viewLine->frame(), line)) viewLine->setFrame(line);
}
