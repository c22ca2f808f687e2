#pragma once
// A read-only text: font, colours (also highlighted), alignment, number of
// lines, break mode, shadow, shrinking to fit the width, baseline adjustment.

#include <string>

#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIView.h"

class CGContext;

class UILabel : public UIView {
public:
    explicit UILabel(CGRect frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { setText(text, TextRange{}); }
    // A single line that does not fit its width even at the smallest size it may shrink to gives
    // way in this part of its text alone (its end cut to "…"), so the rest always shows whole.
    // Empty: the line break mode cuts the line.
    void setText(const std::string& text, TextRange shortenedPart);
    TextRange shortenedPart() const { return shortenedPart_; }
    // Default: system font 17.
    const UIFontPtr& font() const { return font_; }
    void setFont(UIFontPtr font);
    const UIColorPtr& textColor() const { return textColor_; }
    void setTextColor(UIColorPtr color);
    const UIColorPtr& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(UIColorPtr color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    UITextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(UITextAlignment alignment);
    UILineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(UILineBreakMode mode);
    // 0 means as many as fit.
    long numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(long lines);
    // Null: no shadow.
    const UIColorPtr& shadowColor() const { return shadowColor_; }
    void setShadowColor(UIColorPtr color);
    CGSize shadowOffset() const { return shadowOffset_; }  // default (0, -1)
    void setShadowOffset(CGSize offset);
    // Single-line labels only: shrink the font (not below minimumFontSize) to fit the width.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    UIBaselineAdjustment baselineAdjustment() const { return baselineAdjustment_; }
    void setBaselineAdjustment(UIBaselineAdjustment adjustment);

    // Where the text goes inside bounds (vertically centred); overridable.
    virtual CGRect textRectForBounds(CGRect bounds, long numberOfLines) const;
    virtual void drawTextInRect(CGRect rect);

    void drawRect(CGRect rect) override;
    CGSize sizeThatFits(CGSize size) const override;
    // Height of one line of the text with the font, from the ascent and descent of the scripts
    // the text is drawn in: a frame this high shows every dot and mark of a single line.
    double lineHeightForText() const;
    // The font a single line is drawn with in a width: the label's, shrunk in whole points (not
    // below minimumFontSize) until the text fits when it adjusts its size to fit.
    UIFontPtr fontForWidth(double width) const;
    // The single line as drawn in a width with that font: the text, or its shortened part cut.
    std::string lineForWidth(double width) const;

protected:
    // The text is laid out to the bounds (wrapped, truncated, aligned): a new size draws it again,
    // whatever the content mode.
    void boundsSizeChanged(CGSize oldSize) override;

private:
    void changed();
    void drawLines(CGContext& ctx, CGRect rect, const UIFont& font);
    static double lineHeightOf(const std::string& text, const UIFont& font);
    CGSize textSize(CGSize limit) const;

    std::string text_;
    TextRange shortenedPart_;
    UIFontPtr font_;
    UIColorPtr textColor_;
    UIColorPtr highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    UITextAlignment alignment_ = UITextAlignmentLeft;
    UILineBreakMode lineBreakMode_ = UILineBreakModeTailTruncation;
    long numberOfLines_ = 1;
    UIColorPtr shadowColor_;
    CGSize shadowOffset_{0, -1};
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumFontSize_ = 0;
    UIBaselineAdjustment baselineAdjustment_ = UIBaselineAdjustmentAlignBaselines;
};

using UILabelPtr = std::shared_ptr<UILabel>;
