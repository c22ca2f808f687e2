/*
 * Builds a table cell with caption, value and explanation labels and a one-point bottom line, and
 * lays them out so that caption and value share one line above the explanation. The line's height
 * comes from setLineHeight. explanationFont and explanationWidth give the explanation label's font
 * and width for measuring a row outside the cell.
 */
#include "Classes/Reading/SurahInfoCell.h"

#include <cmath>

#include "platform/text/UIFont.h"

namespace {

// Turns channel values from 0 to 255 into the 0 to 1 range the colour takes, fully opaque.
UIColorPtr rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

// Every label gets 13-point text, white text when highlighted, and a clear background.
std::shared_ptr<UILabel> makeInfoLabel(CGRect frame, const char* font, UIColorPtr color, unsigned mask) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::fontWithName(font, 13));
    label->setTextColor(std::move(color));
    label->setHighlightedTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(mask);
    return label;
}

}  // namespace

SurahInfoCell::SurahInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    // In a 320-wide cell the caption takes x 5 to 135 and the value x 137 to 320; the value grows
    // with the cell.
    lblLeftLabel_ = makeInfoLabel({{5, 0}, {130, 44}}, "Helvetica", rgb(113, 83, 0), UIViewAutoresizingNone);
    lblRightLabel_ = makeInfoLabel({{137, 0}, {183, 44}}, "Helvetica-Bold", rgb(33, 33, 36),
                               UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth);
    // The explanation starts under the first 44-point line, 25 points in from each side, which
    // makes it 270 wide at 320.
    lblExplanation_ = makeInfoLabel({{kExplanationMargin, 44}, {explanationWidth(320), 44}}, "Helvetica-Bold",
                                    rgb(33, 33, 36), UIViewAutoresizingFlexibleWidth);
    lblExplanation_->setNumberOfLines(0);
    lblExplanation_->setTextAlignment(UITextAlignmentCenter);
    // A one-point line at y 43 of the 44-point row; its flexible top margin keeps it at the foot
    // when the row grows.
    viewBottomMarker_ = std::make_shared<UIView>(CGRect{{0, 43}, {320, 1}});
    viewBottomMarker_->setBackgroundColor(rgb(194, 189, 167));
    viewBottomMarker_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
                                           UIViewAutoresizingFlexibleRightMargin |
                                           UIViewAutoresizingFlexibleTopMargin);
    viewBottomMarker_->setContentMode(UIViewContentModeRight);
    for (const auto& v : {std::static_pointer_cast<UIView>(lblLeftLabel_), std::static_pointer_cast<UIView>(lblRightLabel_),
                          std::static_pointer_cast<UIView>(lblExplanation_), viewBottomMarker_})
        contentView()->addSubview(v);
    for (UILabel* label : {lblLeftLabel_.get(), lblRightLabel_.get()}) {
        label->setTextAlignment(UITextAlignmentLeading);
        placeForReadingDirection(*label);
    }
}

void SurahInfoCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double height = contentView()->bounds().size.height;
    // With no explanation, caption and value fill the row. Example: a 100-point row with a line
    // height of 44 puts them at 0 to 44 and the explanation at 44 to 100.
    const double line = lblExplanation_->text().empty() ? height : std::min(lineHeight_, height);
    for (UILabel* label : {lblLeftLabel_.get(), lblRightLabel_.get()}) {
        CGRect frame = label->frame();
        frame.origin.y = 0;
        frame.size.height = line;
        label->setFrame(frame);
    }
    CGRect frame = lblExplanation_->frame();
    frame.origin.y = line;
    frame.size.height = height - line;
    lblExplanation_->setFrame(frame);
}

void SurahInfoCell::setLineHeight(double height) {
    lineHeight_ = height;
    // The new height takes effect at the next layout pass.
    setNeedsLayout();
}

// This is the same font the explanation label was given, so heights measured with it match what
// the label draws.
UIFontPtr SurahInfoCell::explanationFont() { return UIFont::fontWithName("Helvetica-Bold", 13); }
