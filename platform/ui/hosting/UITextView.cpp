#include "platform/ui/hosting/UITextView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextPreview.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/hosting/HostingViews.h"

namespace {
// A long paragraph is laid out in pieces, so that no single layout grows with the text: cut
// after a space in the second half of this many bytes, or, where there is none (a run without
// blanks, which wraps between any two letters anyway), between two letters after fewer bytes,
// as laying out such a run costs more the longer it is.
constexpr size_t kBlockBytes = 4096;
constexpr size_t kUnbrokenBlockBytes = 512;
// Texts up to this size are laid out whole at once.
constexpr size_t kEagerBytes = 16384;
// Laying out the blocks out of view: this much of each frame's time, between frames.
constexpr double kBackgroundBudgetSeconds = 0.004;
constexpr double kBackgroundInterval = 0.016;
}  // namespace

// The part of the text in view: the rules (when asked for), the text of the blocks there and,
// while editing, the caret at the insertion point. It covers the scroll view's bounds and moves
// with them.
class UITextView::ContentView : public UIView {
public:
    explicit ContentView(UITextView& owner) : owner_(owner) {
        makeDecorationView(*this);
        // While an animation resizes the view (the keyboard comes or goes), the text drawn for
        // the new size stays where it is, not stretched to the passing size.
        setContentMode(UIViewContentModeTopLeft);
    }
    void drawRect(CGRect) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c) return;
        const UIFont& f = *owner_.font_;
        const double width = owner_.textWidth();
        const double pitch = owner_.lineHeight_;
        const double left = owner_.textInset_.left;
        // Text coordinates (0 at the top of the first line) into this view's.
        const double shift = owner_.textInset_.top - frame().origin.y;
        const double visibleTop = -shift, visibleBottom = bounds().size.height - shift;
        // Text coordinates: the foot of the last line shown whole, when cut lines are not drawn.
        const double textFoot = owner_.wholeLinesOnly_ ? owner_.wholeLinesFoot(visibleBottom) : visibleBottom;
        double bottom = 0;
        for (const Block& block : owner_.blocks_) {
            bottom = block.top + block.height;
            if (bottom < visibleTop || block.top > visibleBottom) continue;
            const std::string piece = owner_.blockText(block);
            const CGRect box = CGRectMake(left, shift + block.top, width, block.height);
            if (owner_.ruleColor_) {
                if (piece.empty()) rule(*c, box.origin.y + block.height);
                for (const TextLineFrame& line : lineFramesInWidth(piece, f, width, pitch))
                    rule(*c, box.origin.y + line.top + line.height);
            }
            if (owner_.editing_ && owner_.buffer_.hasSelection()) highlightSelection(*c, block, piece, box);
            if (owner_.textColor_) c->setFillColorWithColor(*owner_.textColor_);
            c->saveGState();
            c->clipToRect(CGRectMake(0, 0, bounds().size.width, std::max(0.0, shift + textFoot)));
            drawInRect(*c, piece, box, f, UILineBreakModeWordWrap, owner_.alignment_, pitch);
            c->restoreGState();
        }
        if (owner_.ruleColor_)
            for (double y = bottom + owner_.linePitch(); y < visibleBottom; y += owner_.linePitch()) rule(*c, shift + y);
        if (owner_.editing_ && !owner_.blocks_.empty()) {
            const CGRect caret = owner_.caretRect();
            c->setRGBFillColor(0.26, 0.42, 0.95, 1);
            c->fillRect(CGRectMake(caret.origin.x, caret.origin.y - frame().origin.y, caret.size.width, caret.size.height));
        }
    }

private:
    // The selected part of the block's lines, under their text: from the selection's edge on
    // the line to its other edge, or to the line's end where the selection goes on below.
    void highlightSelection(CGContext& c, const Block& block, const std::string& piece, CGRect box) {
        const size_t lo = std::min(owner_.buffer_.selectionStart(), owner_.buffer_.caret());
        const size_t hi = std::max(owner_.buffer_.selectionStart(), owner_.buffer_.caret());
        if (hi <= block.start || lo >= block.end + (block.endsParagraph ? 1 : 0)) return;
        const UIFont& f = *owner_.font_;
        const double pitch = owner_.lineHeight_;
        const double width = box.size.width;
        const auto lines = lineFramesInWidth(piece, f, width, pitch);
        auto caretAt = [&](size_t byte) {
            return caretRectInRect(piece, byte, CGRectMake(0, 0, width, 0), f, UILineBreakModeWordWrap, owner_.alignment_,
                                   pitch);
        };
        c.setRGBFillColor(0.7, 0.8, 1.0, 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t start = lines[i].start, end = i + 1 < lines.size() ? lines[i + 1].start : piece.size();
            const size_t a = std::max(lo, block.start + start) - block.start;
            const size_t b = std::min(hi, block.start + end) - block.start;
            if (a > b || (a == b && hi <= block.start + end)) continue;
            const double from = caretAt(a).origin.x;
            double to = caretAt(b).origin.x;
            // Selected past the line's end: to the side the line ends on.
            if (hi > block.start + end || b == end) {
                const bool rightToLeft = caretAt(start).origin.x > width / 2;
                to = rightToLeft ? 0 : width;
            }
            c.fillRect(CGRectMake(box.origin.x + std::min(from, to), box.origin.y + lines[i].top, std::fabs(to - from),
                                  lines[i].height));
        }
    }

    void rule(CGContext& c, double y) {
        const double at = std::floor(y) + 0.5;
        c.setStrokeColorWithColor(*owner_.ruleColor_);
        c.setLineWidth(1);
        c.moveToPoint(owner_.textInset_.left, at);
        c.addLineToPoint(owner_.textInset_.left + owner_.textWidth(), at);
        c.strokePath();
    }

    UITextView& owner_;
};

UITextView::UITextView(CGRect frame) : UIScrollView(frame) {
    font_ = UIFont::systemFontOfSize(17);
    textColor_ = UIColor::blackColor();
    setBackgroundColor(UIColor::whiteColor());
    setAlwaysBounceVertical(true);
    content_ = std::make_shared<ContentView>(*this);
    addSubview(content_);
    updateContentSize();
}

UITextView::~UITextView() {
    if (measuring_) measuring_->invalidate();
    if (isFirstResponder()) UIKeyboard::shared().inputDidResignFirstResponder(this);
}

void UITextView::setDelegate(UITextViewDelegate* d) {
    textDelegate_ = d;
    UIScrollView::setDelegate(d);
}

void UITextView::setText(const std::string& text) {
    buffer_.setText(text);
    splitBlocks(0);
    updateContentSize();
}

void UITextView::setFont(UIFontPtr font) {
    if (font) font_ = std::move(font);
    laidOutWidth_ = -1;
    updateContentSize();
}

void UITextView::setTextColor(UIColorPtr c) {
    textColor_ = std::move(c);
    content_->setNeedsDisplay();
}

void UITextView::setRuleColor(UIColorPtr color) {
    ruleColor_ = std::move(color);
    content_->setNeedsDisplay();
}

void UITextView::setLineHeight(double height) {
    lineHeight_ = std::max(0.0, height);
    laidOutWidth_ = -1;
    updateContentSize();
}

void UITextView::setTextContainerInset(UIEdgeInsets inset) {
    textInset_ = inset;
    laidOutWidth_ = -1;
    updateContentSize();
}

double UITextView::linePitch() const { return lineHeight_ > 0 ? lineHeight_ : std::ceil(font_->lineHeight()); }

void UITextView::setTextAlignment(UITextAlignment a) {
    alignment_ = a;
    content_->setNeedsDisplay();
}

void UITextView::setSelectedRange(NSRange r) {
    buffer_.setSelectedRange(r);
    content_->setNeedsDisplay();
    if (textDelegate_) textDelegate_->textViewDidChangeSelection(this);
}

void UITextView::setFrame(CGRect frame) {
    UIScrollView::setFrame(frame);
    updateContentSize();
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    placeContentView();
}

void UITextView::contentOffsetDidChange() {
    if (blocks_.empty()) return;
    measureVisible();
    placeContentView();
}

void UITextView::didMoveToWindow() {
    UIScrollView::didMoveToWindow();
    if (window() && !blocks_.empty()) measureVisible();
}

void UITextView::placeContentView() {
    const CGRect b = bounds();
    const CGRect place = CGRectMake(0, b.origin.y, b.size.width, b.size.height);
    if (content_->frame() == place) return;
    content_->setFrame(place);
    content_->setNeedsDisplay();
}

double UITextView::textWidth() const {
    return std::max(1.0, bounds().size.width - textInset_.left - textInset_.right);
}

void UITextView::splitBlocks(size_t from) {
    const std::string& t = text();
    size_t keep = 0;
    while (keep < blocks_.size() && blocks_[keep].end < from) ++keep;
    size_t at = keep == 0 ? 0 : blocks_[keep - 1].end + (blocks_[keep - 1].endsParagraph ? 1 : 0);
    blocks_.resize(keep);
    for (;;) {
        size_t end = t.find('\n', at);
        if (end == std::string::npos) end = t.size();
        while (end - at > kUnbrokenBlockBytes) {
            // The last space within this block's reach, never searched for before its start.
            size_t cut = std::string_view(t).substr(at, std::min(end, at + kBlockBytes) - at).rfind(' ');
            if (cut != std::string_view::npos) cut += at;
            if (cut != std::string_view::npos && cut >= at + kUnbrokenBlockBytes / 2) {
                if (end - at <= kBlockBytes) break;  // short enough to lay out whole
                cut = cut >= at + kBlockBytes / 2 ? cut + 1
                                                  : at + characterCut(std::string_view(t).substr(at, end - at), kBlockBytes);
            } else {
                cut = at + characterCut(std::string_view(t).substr(at, end - at), kUnbrokenBlockBytes);
            }
            if (cut <= at) break;
            blocks_.push_back({at, cut, false, false, 0, 0});
            at = cut;
        }
        blocks_.push_back({at, end, end < t.size(), false, 0, 0});
        if (end >= t.size()) break;
        at = end + 1;
    }
    for (size_t i = keep; i < blocks_.size(); ++i) blocks_[i].height = estimatedHeight(blocks_[i]);
}

double UITextView::estimatedHeight(const Block& block) const {
    const double line = linePitch();
    const double perLine = std::max(1.0, textWidth() / (0.5 * font_->pointSize()));
    const double characters = static_cast<double>(str::utf16Length(std::string_view(text()).substr(block.start, block.end - block.start)));
    return line * std::max(1.0, std::ceil(characters / perLine));
}

// A block cut inside a paragraph gives its last line, which the text after the cut would have
// filled, to the next block: the paragraph then wraps as it would laid out whole.
void UITextView::measure(size_t index) {
    Block& block = blocks_[index];
    block.measured = true;
    const std::string piece = blockText(block);
    std::vector<TextLineFrame> lines = lineFramesInWidth(piece, *font_, textWidth(), lineHeight_);
    if (piece.empty() || lines.empty()) {
        block.height = linePitch();
        return;
    }
    if (!block.endsParagraph && index + 1 < blocks_.size() && lines.size() > 1 && lines.back().start > 0 &&
        lines.back().start < piece.size() && str::isValidUtf8(piece) && piece.find('\0') == std::string::npos) {
        Block& next = blocks_[index + 1];
        block.end = next.start = block.start + lines.back().start;
        next.measured = false;
        next.height = estimatedHeight(next);
        lines.pop_back();
    }
    block.height = lines.back().top + lines.back().height;
}

void UITextView::placeBlocks() {
    double top = 0;
    for (Block& block : blocks_) {
        block.top = top;
        top += block.height;
    }
}

void UITextView::setShowsWholeLinesOnly(bool on) {
    wholeLinesOnly_ = on;
    content_->setNeedsDisplay();
}

double UITextView::wholeLinesFoot(double viewFoot) const {
    for (const Block& block : blocks_) {
        if (block.top + block.height <= viewFoot) continue;
        if (block.top >= viewFoot) return block.top;
        double foot = block.top;
        for (const TextLineFrame& line : lineFramesInWidth(blockText(block), *font_, textWidth(), lineHeight_)) {
            if (block.top + line.top + line.height > viewFoot) break;
            foot = block.top + line.top + line.height;
        }
        return foot;
    }
    return viewFoot;
}

CGRect UITextView::caretRect() const {
    if (blocks_.empty()) return CGRectMake(textInset_.left, textInset_.top, 2, linePitch());
    const double width = textWidth();
    const Block& block = blocks_[blockHolding(buffer_.caret())];
    const std::string piece = blockText(block);
    // An empty line's caret stands where typing will start.
    const UITextAlignment align = piece.empty() ? resolvedAlignment(alignment_, piece, *font_) : alignment_;
    const CGRect caret = caretRectInRect(piece, buffer_.caret() - block.start, CGRectMake(0, 0, width, 0), *font_,
                                         UILineBreakModeWordWrap, align, lineHeight_);
    const double x = std::clamp(std::floor(caret.origin.x), 0.0, std::max(0.0, width - 1));
    return CGRectMake(textInset_.left + x, textInset_.top + block.top + caret.origin.y, 2, caret.size.height);
}

size_t UITextView::textIndexAt(CGPoint point) const {
    if (blocks_.empty()) return 0;
    const double x = point.x - textInset_.left, y = point.y - textInset_.top;
    // The block at the point's height: the first above the text, the last below it.
    size_t i = 0;
    while (i + 1 < blocks_.size() && y >= blocks_[i].top + blocks_[i].height) ++i;
    const Block& block = blocks_[i];
    const std::string piece = blockText(block);
    const UITextAlignment align = piece.empty() ? resolvedAlignment(alignment_, piece, *font_) : alignment_;
    return block.start + caretIndexAtPoint(piece, CGPointMake(x, y - block.top), CGRectMake(0, 0, textWidth(), 0),
                                           *font_, UILineBreakModeWordWrap, align, lineHeight_);
}

size_t UITextView::blockHolding(size_t byte) const {
    auto after = std::upper_bound(blocks_.begin(), blocks_.end(), byte,
                                  [](size_t b, const Block& block) { return b < block.start; });
    return after == blocks_.begin() ? 0 : static_cast<size_t>(after - blocks_.begin()) - 1;
}

size_t UITextView::blocksAwaitingLayout() const {
    return static_cast<size_t>(std::count_if(blocks_.begin(), blocks_.end(), [](const Block& b) { return !b.measured; }));
}

void UITextView::measureVisible() {
    const double top = contentOffset().y - textInset_.top, bottom = top + bounds().size.height;
    bool changed = false;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].top > bottom) break;
        if (blocks_[i].measured || blocks_[i].top + blocks_[i].height < top) continue;
        measure(i);
        changed = true;
        placeBlocks();
    }
    if (changed) applyContentSize();
    if (blocksAwaitingLayout() > 0 && !measuring_)
        measuring_ = NSTimer::scheduledTimer(kBackgroundInterval, true, [this](NSTimer&) { measureInBackground(); });
}

// In text order, a frame's share at a time; a block above the view that changes height moves
// the view with it, so what is shown stays put.
void UITextView::measureInBackground() {
    // Out of a window nothing shows: the rest waits until the view is in one again.
    if (!window()) {
        measuring_->invalidate();
        measuring_.reset();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    double shift = 0;
    const double viewTop = contentOffset().y - textInset_.top;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].measured) continue;
        const double before = blocks_[i].height;
        const bool above = blocks_[i].top + before <= viewTop;
        measure(i);
        if (above) shift += blocks_[i].height - before;
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kBackgroundBudgetSeconds)) break;
    }
    placeBlocks();
    applyContentSize();
    if (shift != 0) setContentOffset(CGPointMake(contentOffset().x, std::max(0.0, contentOffset().y + shift)));
    if (blocksAwaitingLayout() == 0 && measuring_) {
        measuring_->invalidate();
        measuring_.reset();
    }
}

void UITextView::updateContentSize() {
    if (blocks_.empty()) splitBlocks(0);
    if (bounds().size.width != laidOutWidth_) {
        // Lines break elsewhere: the blocks are cut anew.
        laidOutWidth_ = bounds().size.width;
        blocks_.clear();
        splitBlocks(0);
    }
    if (text().size() <= kEagerBytes) {
        for (size_t i = 0; i < blocks_.size(); ++i)
            if (!blocks_[i].measured) measure(i);
    }
    placeBlocks();
    applyContentSize();
    if (text().size() > kEagerBytes) measureVisible();
}

void UITextView::applyContentSize() {
    const double w = bounds().size.width;
    const double textH = blocks_.empty() ? linePitch() : blocks_.back().top + blocks_.back().height;
    CGSize size = CGSizeMake(w, textH + textInset_.top + textInset_.bottom);
    CGSize old = contentSize();
    setContentSize(size);
    keepOffsetWithinText();
    placeContentView();
    content_->setNeedsDisplay();
    if (old != size && onContentSize_) onContentSize_(size);
}

// A text that shrank (or a view that grew) leaves no offset past the end of what is left: that
// would show nothing of it. A finger or a scroll under way settles by itself.
void UITextView::keepOffsetWithinText() {
    if (isTracking() || isDragging() || isDecelerating() || animatingOffset()) return;
    const double highest = std::max(maximumContentOffset().y, 0.0);
    if (contentOffset().y > highest) setContentOffset(CGPointMake(contentOffset().x, highest));
}

bool UITextView::canResignFirstResponder() const {
    return !textDelegate_ || textDelegate_->textViewShouldEndEditing(const_cast<UITextView*>(this));
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (textDelegate_ && !textDelegate_->textViewShouldBeginEditing(this)) return false;
    UIKeyboard::Handover handover;
    return UIScrollView::becomeFirstResponder();
}

void UITextView::didBecomeFirstResponder() {
    editing_ = true;
    buffer_.moveCaretToEnd();
    content_->setNeedsDisplay();
    UIKeyboard::shared().inputDidBecomeFirstResponder(this);
    if (textDelegate_) textDelegate_->textViewDidBeginEditing(this);
}

void UITextView::didResignFirstResponder() {
    editing_ = false;
    content_->setNeedsDisplay();
    UIKeyboard::shared().inputDidResignFirstResponder(this);
    if (textDelegate_) textDelegate_->textViewDidEndEditing(this);
}

void UITextView::replace(NSRange range, const std::string& replacement) {
    if (textDelegate_ && !textDelegate_->shouldChangeTextInRange(this, range, replacement)) return;
    const size_t from = str::utf16ToByteOffset(text(), static_cast<size_t>(std::max(0, range.location)));
    buffer_.replace(range, replacement);
    splitBlocks(from);
    updateContentSize();
    // Keep the end of the text in view while typing at the end, and the caret elsewhere.
    if (buffer_.caret() == text().size()) {
        CGPoint hi = maximumContentOffset();
        if (contentOffset().y < hi.y) setContentOffset(CGPointMake(0, hi.y), false);
    } else {
        scrollRectToVisible(caretRect(), false);
    }
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification);
    if (textDelegate_) textDelegate_->textViewDidChange(this);
}

void UITextView::insertText(const std::string& t) {
    if (!editing_) return;
    replace(buffer_.rangeForInsert(), t == "\r" ? "\n" : t);
}

void UITextView::deleteBackward() {
    if (!editing_) return;
    NSRange r = buffer_.rangeForDeleteBackward();
    if (r.length > 0) replace(r, "");
}

bool UITextView::keyPressed(int key) {
    if (!editing_) return false;
    if (buffer_.editingCommand(key, [this](NSRange r, const std::string& t) { replace(r, t); },
                               [this](const std::string& t) { insertText(t); })) {
        content_->setNeedsDisplay();
        if (textDelegate_) textDelegate_->textViewDidChangeSelection(this);
        return true;
    }
    switch (key) {
    case KeyReturn: insertText("\n"); return true;
    case KeyLeft: buffer_.moveCaretLeft(); break;
    case KeyRight: buffer_.moveCaretRight(); break;
    case KeyUp: buffer_.moveCaretUp(); break;
    case KeyDown: buffer_.moveCaretDown(); break;
    case KeyHome: buffer_.moveCaretToStart(); break;
    case KeyEnd: buffer_.moveCaretToEnd(); break;
    case KeyDelete:
        if (NSRange r = buffer_.rangeForDeleteForward(); r.length > 0) replace(r, "");
        return true;
    case KeyEscape: resignFirstResponder(); return true;
    default: return false;
    }
    content_->setNeedsDisplay();
    if (textDelegate_) textDelegate_->textViewDidChangeSelection(this);
    return true;
}

void UITextView::tapEnded(CGPoint location, UITouch*, UIEvent*) {
    if (!editable_) return;
    if (!editing_) {
        if (!becomeFirstResponder()) return;
    } else if (!UIKeyboard::shared().isVisible()) {
        // Focused with the keyboard down (typing on physical keys): a tap raises it.
        UIKeyboard::shared().inputDidBecomeFirstResponder(this);
    }
    // The caret goes where the text was touched.
    buffer_.placeCaret(textIndexAt(location));
    content_->setNeedsDisplay();
    if (textDelegate_) textDelegate_->textViewDidChangeSelection(this);
}
