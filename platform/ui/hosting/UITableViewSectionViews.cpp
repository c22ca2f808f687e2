/*
 * Builds the views a table makes for section titles and the section index. makeTitleView returns
 * an opaque gradient bar for plain-table headers; footers and grouped headers get a transparent
 * holder with an inset, shadowed label. IndexStrip draws its titles evenly spaced down its height,
 * with a translucent rounded backing while a touch is down. Touches map their vertical position to
 * a title index, which is reported through onSelect only when it changes.
 */
#include "platform/ui/hosting/UITableViewSectionViews.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/CGContext.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"

namespace UITableViewSectionViews {

namespace {
// The plain header: a grey gradient bar with a bold white title.
class PlainHeader : public UIView {
public:
    PlainHeader(std::string title, UITextAlignment alignment) : title_(std::move(title)), alignment_(alignment) {
        // Pinned over the rows: nothing of them shows through.
        setOpaque(true);
        setContentMode(UIViewContentModeRedraw);
    }
    // Draws a gradient from top to bottom, 1-point darker lines along the top and bottom edges,
    // then the title twice: dark and 1 point lower as a shadow, then white over it.
    void drawRect(CGRect) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c) return;
        CGRect b = bounds();
        auto g = CGGradient::createWithColors({UIColor::colorWithRed(0.56, 0.61, 0.66, 1), UIColor::colorWithRed(0.71, 0.75, 0.78, 1)});
        // The clip is scoped by save and restore, so the fills after it are not limited by it.
        c->saveGState();
        c->clipToRect(b);
        c->drawLinearGradient(*g, CGPointMake(0, 0), CGPointMake(0, b.size.height), 0);
        c->restoreGState();
        c->setRGBFillColor(0.44, 0.49, 0.54, 1);
        c->fillRect(CGRectMake(0, 0, b.size.width, 1));
        c->fillRect(CGRectMake(0, b.size.height - 1, b.size.width, 1));
        auto font = UIFont::boldSystemFontOfSize(17);
        CGSize s = sizeWithFont(title_, *font);
        // Centres the title vertically; for example, a 22-point bar with 21-point text gives y
        // 0.5.
        double y = (b.size.height - s.height) / 2;
        c->setRGBFillColor(0.3, 0.35, 0.4, 1);
        drawInRect(*c, title_, CGRectMake(12, y + 1, b.size.width - 24, s.height), *font, UILineBreakModeTailTruncation, alignment_);
        c->setRGBFillColor(1, 1, 1, 1);
        drawInRect(*c, title_, CGRectMake(12, y, b.size.width - 24, s.height), *font, UILineBreakModeTailTruncation, alignment_);
    }

private:
    std::string title_;
    UITextAlignment alignment_;
};
}  // namespace

std::shared_ptr<UIView> makeTitleView(const std::string& title, UITableViewStyle style, bool footer,
                                      UITextAlignment headerAlignment) {
    // Only plain-table headers get the bar; plain footers and all grouped titles take the label
    // path.
    if (style == UITableViewStylePlain && !footer) return std::make_shared<PlainHeader>(title, headerAlignment);
    auto label = std::make_shared<UILabel>(CGRectZero);
    label->setText(title);
    label->setBackgroundColor(UIColor::clearColor());
    label->setOpaque(false);
    if (footer) {
        label->setFont(UIFont::systemFontOfSize(15));
        label->setTextAlignment(UITextAlignmentCenter);
        // Zero lines lets a footer wrap over as many lines as its text needs.
        label->setNumberOfLines(0);
        label->setTextColor(UIColor::colorWithRed(0.3, 0.34, 0.42, 1));
    } else {
        label->setFont(UIFont::boldSystemFontOfSize(17));
        label->setTextColor(UIColor::colorWithRed(0.3, 0.34, 0.42, 1));
        label->setTextAlignment(headerAlignment);
    }
    label->setShadowColor(UIColor::whiteColor());
    label->setShadowOffset(CGSizeMake(0, 1));
    // Inset like the platform's grouped titles.
    auto holder = std::make_shared<UIView>(CGRectZero);
    holder->setOpaque(false);
    holder->setBackgroundColor(UIColor::clearColor());
    // As high as the title's line (Arabic reaches further than Latin), about the same middle.
    const double h = std::max(24.0, label->lineHeightForText());
    // Keeps the label's middle at 18 whatever the line height. For example, h 24 gives y 6, while
    // h 30 gives y 3; both centre at 18.
    label->setFrame(CGRectMake(20, std::floor(6 - (h - 24) / 2), 280, h));
    // The flexible mask lets the label follow the holder when the table resizes it.
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    holder->setFrame(CGRectMake(0, 0, 320, 36));
    holder->addSubview(label);
    return holder;
}

IndexStrip::IndexStrip(std::vector<std::string> titles) : titles_(std::move(titles)) {
    setOpaque(false);
    setContentMode(UIViewContentModeRedraw);  // the titles are spread over the height
    setBackgroundColor(UIColor::clearColor());
}

void IndexStrip::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c || titles_.empty()) return;
    CGRect b = bounds();
    if (tracking_) {
        c->setRGBFillColor(0, 0, 0, 0.2);
        c->addRoundedRect(CGRectInset(b, 4, 2), 10);
        c->fillPath();
    }
    auto font = UIFont::boldSystemFontOfSize(12);
    // Leaves 4 points at the top and bottom. For example, a height of 208 with 10 titles gives a
    // step of 20, so title 3 starts at y 64.
    double step = (b.size.height - 8) / static_cast<double>(titles_.size());
    c->setRGBFillColor(0.4, 0.45, 0.5, 1);
    for (size_t i = 0; i < titles_.size(); ++i)
        drawInRect(*c, titles_[i], CGRectMake(0, 4 + step * static_cast<double>(i), b.size.width, step), *font,
                   UILineBreakModeClip, UITextAlignmentCenter);
}

void IndexStrip::pick(UITouch* touch) {
    CGPoint p = touch->locationInView(this);
    double step = (bounds().size.height - 8) / static_cast<double>(std::max<size_t>(1, titles_.size()));
    // Inverts the drawing layout: with step 20, y 70 gives 66/20 = 3.3, which becomes index 3. The
    // clamp maps touches above or below the strip to the first or last title.
    int i = static_cast<int>((p.y - 4) / step);
    i = std::max(0, std::min(static_cast<int>(titles_.size()) - 1, i));
    if (i == last_) return;
    last_ = i;
    if (onSelect) onSelect(i, titles_[static_cast<size_t>(i)]);
}

void IndexStrip::touchesBegan(const UITouchSet& touches, UIEvent*) {
    tracking_ = true;
    // Resetting lets the first pick of a new touch report even when it lands on the title last
    // picked.
    last_ = -1;
    setNeedsDisplay();
    pick(*touches.begin());
}

void IndexStrip::touchesMoved(const UITouchSet& touches, UIEvent*) { pick(*touches.begin()); }

void IndexStrip::touchesEnded(const UITouchSet&, UIEvent*) {
    tracking_ = false;
    setNeedsDisplay();
}

// A cancelled touch ends tracking and removes the backing, as a lifted touch does.
void IndexStrip::touchesCancelled(const UITouchSet& t, UIEvent* e) { touchesEnded(t, e); }

}  // namespace UITableViewSectionViews
