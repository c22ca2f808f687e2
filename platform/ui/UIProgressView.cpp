/*
 * Draws a horizontal progress bar as a rounded track, a fill whose width follows the progress
 * value, and a one-point outline, with colours chosen by style. Progress is kept in 0…1, and
 * changing it or the style flags a redraw. The redraw content mode makes a size change redraw the
 * track as well. Both constructors use that mode and a non-opaque view.
 */
#include "platform/ui/UIProgressView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/graphics/CGContext.h"

namespace {
// The bar style is 11 points tall and every other style is 9. This sets both the initial frame
// height and the height sizeThatFits reports.
double heightForStyle(UIProgressViewStyle style) { return style == UIProgressViewStyleBar ? 11 : 9; }
}  // namespace

UIProgressView::UIProgressView(UIProgressViewStyle style)
    : UIView(CGRectMake(0, 0, 150, heightForStyle(style))), style_(style)
{
    setOpaque(false);
    setContentMode(UIViewContentModeRedraw);  // the rounded track is drawn for its width
}

UIProgressView::UIProgressView(CGRect frame) : UIView(frame), style_(UIProgressViewStyleDefault)
{
    setOpaque(false);
    setContentMode(UIViewContentModeRedraw);
}

void UIProgressView::setProgressViewStyle(UIProgressViewStyle style)
{
    style_ = style;
    setNeedsDisplay();
}

void UIProgressView::setProgress(float progress)
{
    // NaN compares false with everything, so clamp would let it through and the equality test
    // below would never match. Mapping it to 0 first keeps progress_ a real number. For example,
    // 1.7 becomes 1 and -0.2 becomes 0.
    if (std::isnan(progress)) progress = 0;
    progress = std::clamp(progress, 0.0f, 1.0f);
    // An unchanged value skips the redraw.
    if (progress == progress_) return;
    progress_ = progress;
    setNeedsDisplay();
}

void UIProgressView::drawRect(CGRect)
{
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    // The half-point inset keeps the one-point outline, which is centred on the path, inside the
    // bounds. Half the inset height as radius gives fully round ends.
    CGRect b = CGRectInset(bounds(), 0.5, 0.5);
    double radius = b.size.height / 2;
    bool bar = style_ == UIProgressViewStyleBar;
    ctx->beginPath();
    ctx->addRoundedRect(b, radius);
    if (bar)
        ctx->setRGBFillColor(0.16, 0.18, 0.22, 1);
    else
        ctx->setRGBFillColor(0.93, 0.93, 0.94, 1);
    ctx->fillPath();
    if (progress_ > 0) {
        CGRect fill = b;
        // The fill is never narrower than the track is tall, so a tiny value still draws a round
        // cap. At 150×9 the inset track is 149×8, so 2% gives 2.98, which widens to 8.
        fill.size.width = std::max(b.size.height, b.size.width * progress_);
        // A right-to-left interface fills the bar from the right.
        if (platformRightToLeft()) fill.origin.x = CGRectGetMaxX(b) - fill.size.width;
        ctx->beginPath();
        ctx->addRoundedRect(fill, radius);
        if (bar)
            ctx->setRGBFillColor(0.85, 0.87, 0.90, 1);
        else
            ctx->setRGBFillColor(0.16, 0.44, 0.85, 1);
        ctx->fillPath();
    }
    // The outline is stroked last, over both the track and the fill.
    ctx->beginPath();
    ctx->addRoundedRect(b, radius);
    ctx->setRGBStrokeColor(0.45, 0.47, 0.50, 1);
    ctx->setLineWidth(1);
    ctx->strokePath();
}

CGSize UIProgressView::sizeThatFits(CGSize size) const
{
    // A positive width is kept and anything else becomes 150. The height always comes from the
    // style.
    return CGSizeMake(size.width > 0 ? size.width : 150, heightForStyle(style_));
}
