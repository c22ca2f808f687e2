/*
 * Keeps an ordered list of segments, each a title or an image with an enabled flag, plus the
 * selected index and the currently pressed index. segmentWidths is the one source of geometry: hit
 * testing, title room and drawing all split the bounds the same way, either evenly or by each
 * segment's natural width. Edits to segments keep the selected index pointing at the same segment
 * and ask for a redraw. A touch selects a segment only when it ends on the segment it began on,
 * and then value-changed is sent.
 */
#include "platform/ui/hosting/UISegmentedControl.h"

#include <cmath>

#include "platform/graphics/CGContext.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UITouch.h"

namespace {
// Between a title and its segment's edges, both sides together.
constexpr double kTitleMargins = 8;
}  // namespace

// Starts 70 points wide per segment and 44 high, and at least 1 wide when empty; three titles give
// 210 by 44. Nothing is selected until an index is set.
UISegmentedControl::UISegmentedControl(const std::vector<std::string>& titles) : UIControl(CGRectZero) {
    for (const auto& t : titles) segments_.push_back({t, nullptr, true});
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    setFrame(CGRectMake(0, 0, std::max(1.0, 70.0 * segments_.size()), 44));
}

void UISegmentedControl::setSelectedSegmentIndex(int index) {
    // -1 clears the selection; any other index outside the segments is ignored and leaves the
    // selection as it was.
    if (index < UISegmentedControlNoSegment || index >= numberOfSegments()) return;
    selected_ = index;
    setNeedsDisplay();
}

void UISegmentedControl::setSegmentedControlStyle(UISegmentedControlStyle s) {
    style_ = s;
    setNeedsDisplay();
}

void UISegmentedControl::setTintColor(UIColorPtr c) {
    tint_ = std::move(c);
    setNeedsDisplay();
}

std::string UISegmentedControl::titleForSegmentAtIndex(int index) const {
    if (index < 0 || index >= numberOfSegments()) return {};
    return segments_[static_cast<size_t>(index)].title;
}

void UISegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    segments_[static_cast<size_t>(segment)].title = title;
    // A title replaces an image, since drawing shows the image whenever one is set.
    segments_[static_cast<size_t>(segment)].image.reset();
    setNeedsDisplay();
}

void UISegmentedControl::setImage(UIImagePtr image, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    segments_[static_cast<size_t>(segment)].image = std::move(image);
    setNeedsDisplay();
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    // Out-of-range positions are clamped, so -5 prepends and 99 appends. A selection at or after
    // the insertion point shifts right to stay on the same segment; no selection (-1) is never
    // shifted.
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{title, nullptr, true});
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void UISegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment clears the selection rather than moving it to a neighbour.
    if (selected_ == index) selected_ = UISegmentedControlNoSegment;
    else if (selected_ > index) --selected_;
    setNeedsDisplay();
}

void UISegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = UISegmentedControlNoSegment;
    setNeedsDisplay();
}

void UISegmentedControl::setEnabled(bool enabled, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    segments_[static_cast<size_t>(segment)].enabled = enabled;
    setNeedsDisplay();
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(int segment) const {
    return segment >= 0 && segment < numberOfSegments() && segments_[static_cast<size_t>(segment)].enabled;
}

int UISegmentedControl::segmentAt(CGPoint p) const {
    // The first segment starts at 0.5, matching the half-point inset used for drawing. A point
    // inside the bounds but past the summed widths, such as in the last half-point, falls to the
    // last segment.
    if (segments_.empty() || !CGRectContainsPoint(bounds(), p)) return -1;
    const std::vector<double> widths = segmentWidths();
    double right = 0.5;
    for (size_t i = 0; i < widths.size(); ++i)
        if (p.x < (right += widths[i])) return static_cast<int>(i);
    return numberOfSegments() - 1;
}

void UISegmentedControl::setApportionsSegmentWidthsByContent(bool on) {
    byContent_ = on;
    setNeedsDisplay();
}

double UISegmentedControl::naturalWidth(const Segment& segment) const {
    // Index -1 yields the style's full-size font, not a shrunken one; an in-range index would call
    // into segmentWidths, which calls back into this method.
    const double inner = segment.image ? segment.image->size().width
                                       : sizeWithFont(segment.title, *titleFontForSegmentAtIndex(-1)).width;
    return std::ceil(inner + kTitleMargins);
}

std::vector<double> UISegmentedControl::segmentWidths() const {
    // One point of the width is set aside for the outline.
    const double room = std::max(0.0, bounds().size.width - 1);
    const size_t n = segments_.size();
    std::vector<double> widths(n, n ? room / n : 0);
    if (!byContent_ || n == 0) return widths;
    double natural = 0;
    // With room 200 and natural widths 50, 60 and 70 (sum 180), each segment gets 20/3 more. With
    // 100, 60 and 80 (sum 240), each is scaled by 200/240, to about 83.3, 50 and 66.7.
    for (size_t i = 0; i < n; ++i) natural += widths[i] = naturalWidth(segments_[i]);
    // Too little room: every segment gives up the same share of its width.
    for (double& w : widths) w = natural > room ? w * room / natural : w + (room - natural) / n;
    return widths;
}

double UISegmentedControl::titleWidthForSegmentAtIndex(int index) const {
    if (index < 0 || index >= numberOfSegments()) return 0;
    // A title's room is its segment's width less the same margins that naturalWidth adds.
    return segmentWidths()[static_cast<size_t>(index)] - kTitleMargins;
}

UIFontPtr UISegmentedControl::titleFontForSegmentAtIndex(int index) const {
    constexpr double kSmallest = 9;
    const double size = style_ == UISegmentedControlStyleBar ? 12 : 13;
    UIFontPtr font = UIFont::boldSystemFontOfSize(size);
    if (index < 0 || index >= numberOfSegments()) return font;
    const double room = titleWidthForSegmentAtIndex(index);
    if (room <= 0) return font;
    // Steps down half a point at a time, testing the title's width in the font from the previous
    // step. A title that is still too wide at 9 points keeps that size and is cut at its tail when
    // drawn.
    for (double smaller = size - 0.5; smaller >= kSmallest && sizeWithFont(segments_[index].title, *font).width > room;
         smaller -= 0.5)
        font = UIFont::boldSystemFontOfSize(smaller);
    return font;
}

CGSize UISegmentedControl::sizeThatFits(CGSize) const {
    double widest = 0, total = 0;
    for (const Segment& s : segments_) {
        const double w = naturalWidth(s);
        widest = std::max(widest, w);
        total += w;
    }
    // For even widths, every segment must be as wide as the widest title. Natural widths of 50, 60
    // and 70 give 211 when even and 181 by content, each including one point for the outline.
    return CGSizeMake((byContent_ ? total : widest * segments_.size()) + 1, bounds().size.height);
}

void UISegmentedControl::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (!isEnabled()) return;
    // Only the first touch counts; pressed_ highlights the segment under it, or is -1 if the touch
    // lands outside.
    pressed_ = segmentAt((*touches.begin())->locationInView(this));
    setNeedsDisplay();
}

void UISegmentedControl::touchesEnded(const UITouchSet& touches, UIEvent*) {
    int i = segmentAt((*touches.begin())->locationInView(this));
    int was = pressed_;
    pressed_ = -1;
    setNeedsDisplay();
    // Nothing is sent unless the finger lifts over the segment it went down on and that segment is
    // enabled. pressed_ is cleared first so that the highlight goes away in every case.
    if (!isEnabled() || i < 0 || i != was || !isEnabledForSegmentAtIndex(i)) return;
    if (!momentary_) {
        // Tapping the segment that is already selected on a latching control changes nothing and
        // sends no action.
        if (i == selected_) return;
        selected_ = i;
    } else {
        selected_ = i;
    }
    sendActionsForControlEvents(UIControlEventValueChanged);
    // A momentary control holds the tapped index only while the value-changed targets run, so they
    // can read which segment was hit.
    if (momentary_) selected_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c || segments_.empty()) return;
    // Inset by half a point so that the one-point outline stroked at the end lies wholly inside
    // the bounds.
    CGRect b = CGRectInset(bounds(), 0.5, 0.5);
    const std::vector<double> widths = segmentWidths();
    double x = b.origin.x;
    bool bar = style_ == UISegmentedControlStyleBar;
    UIColorPtr tint = tint_ ? tint_ : UIColor::colorWithRed(0.43, 0.53, 0.65, 1);
    double radius = bar ? 5 : 8;
    c->saveGState();
    c->addRoundedRect(b, radius);
    c->clip();
    for (size_t i = 0; i < segments_.size(); ++i) {
        CGRect r = CGRectMake(x, b.origin.y, widths[i], b.size.height);
        x += widths[i];
        // A pressed segment is drawn as if selected, so the highlight shows before the tap
        // completes.
        bool on = static_cast<int>(i) == selected_ || static_cast<int>(i) == pressed_;
        CGGradientRef g;
        // Bar style builds both gradients from the tint; the plain style uses fixed colors and
        // ignores the tint.
        if (on) g = bar ? CGGradient::createWithColors({tint->colorWithAlphaComponent(0.7), tint})
                        : CGGradient::createWithColors({UIColor::colorWithRed(0.3, 0.55, 0.95, 1), UIColor::colorWithRed(0.1, 0.35, 0.85, 1)});
        else g = bar ? CGGradient::createWithColors({UIColor::colorWithWhite(1, 0.4), tint})
                     : CGGradient::createWithColors({UIColor::colorWithWhite(1, 1), UIColor::colorWithWhite(0.88, 1)});
        c->saveGState();
        c->clipToRect(r);
        c->drawLinearGradient(*g, CGPointMake(0, r.origin.y), CGPointMake(0, CGRectGetMaxY(r)), 0);
        c->restoreGState();
        const Segment& s = segments_[i];
        if (s.image) {
            CGSize is = s.image->size();
            s.image->drawInRect(CGRectMake(std::floor(CGRectGetMidX(r) - is.width / 2), std::floor(CGRectGetMidY(r) - is.height / 2), is.width, is.height));
        } else {
            auto font = titleFontForSegmentAtIndex(static_cast<int>(i));
            double th = std::ceil(font->lineHeight());
            // Titles are white on selected segments and on every bar-style segment, and grey on
            // unselected plain ones; disabled segments are drawn at half alpha.
            if (on || bar) c->setRGBFillColor(1, 1, 1, s.enabled ? 1 : 0.5);
            else c->setRGBFillColor(0.3, 0.3, 0.35, s.enabled ? 1 : 0.5);
            drawInRect(*c, s.title, CGRectMake(r.origin.x + 4, std::floor(CGRectGetMidY(r) - th / 2), r.size.width - 8, th), *font,
                       UILineBreakModeTailTruncation, UITextAlignmentCenter);
        }
        // Draws a one-point divider at the left edge of each segment after the first.
        if (i > 0) {
            c->setRGBFillColor(0.5, 0.5, 0.5, 1);
            c->fillRect(CGRectMake(std::floor(r.origin.x), r.origin.y, 1, r.size.height));
        }
    }
    // The outline is stroked after the clip is restored, so the rounded-rect clip does not cut it.
    c->restoreGState();
    c->setRGBStrokeColor(0.45, 0.45, 0.45, 1);
    c->setLineWidth(1);
    c->addRoundedRect(b, radius);
    c->strokePath();
}
