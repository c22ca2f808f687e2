/*
 * A one-line editable text control that keeps its text, caret and selection in a TextEditBuffer
 * and draws them itself. Keyboard input reaches insertText, deleteBackward and keyPressed, which
 * all funnel edits through replace: the delegate may veto there, and textChanged then redraws,
 * sends EditingChanged and posts the change notification. Every input path checks editing_, which
 * only didBecomeFirstResponder sets, after becomeFirstResponder has passed the enabled check and
 * the delegate's consent. drawRect and touch hit-testing both lay the line out through shownLine,
 * so a tap lands on the character that was drawn under it. While editing, a repeating timer flips
 * caretOn_; each edit or caret move restarts it, and resigning or destruction invalidates it.
 */
#include "platform/ui/hosting/UITextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/UITouch.h"

namespace {
// Seconds between caret blink toggles on a repeating timer.
constexpr double kBlink = 0.5;
// Side in points of the square clear button.
constexpr double kClearSize = 19;
}  // namespace

UITextField::UITextField(CGRect frame) : UIControl(frame) {
    font_ = UIFont::systemFontOfSize(17);
    textColor_ = UIColor::blackColor();
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
}

// The timer is invalidated so it stops firing for a field being torn down, and the keyboard is
// told the field no longer takes input if it still did.
UITextField::~UITextField() {
    if (blink_) blink_->invalidate();
    if (isFirstResponder()) {
        UIKeyboard::shared().inputDidResignFirstResponder(this);
    }
}

void UITextField::setText(const std::string& text) {
    buffer_.setText(text);
    setNeedsDisplay();
}

void UITextField::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    setNeedsDisplay();
}

void UITextField::setFont(UIFontPtr font) {
    // A null font is ignored and the previous one is kept, but the field is still redrawn.
    if (font) font_ = std::move(font);
    setNeedsDisplay();
}

void UITextField::setTextColor(UIColorPtr c) {
    textColor_ = std::move(c);
    setNeedsDisplay();
}

void UITextField::setTextAlignment(UITextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle s) {
    borderStyle_ = s;
    setNeedsDisplay();
}

void UITextField::setClearButtonMode(UITextFieldViewMode m) {
    clearButtonMode_ = m;
    setNeedsDisplay();
}

// The old left view is detached before the new one is stored; only layout is requested because
// layoutSubviews places and hides it.
void UITextField::setLeftView(std::shared_ptr<UIView> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode m) {
    leftViewMode_ = m;
    setNeedsLayout();
}

void UITextField::setSecureTextEntry(bool on) {
    secure_ = on;
    setNeedsDisplay();
}

void UITextField::setSelectedRange(NSRange r) {
    buffer_.setSelectedRange(r);
    setNeedsDisplay();
}

void UITextField::selectAll() {
    buffer_.selectAll();
    setNeedsDisplay();
}

static bool modeShows(UITextFieldViewMode m, bool editing) {
    return m == UITextFieldViewModeAlways || (m == UITextFieldViewModeWhileEditing && editing) ||
           (m == UITextFieldViewModeUnlessEditing && !editing);
}

// The clear button never shows over an empty text, whatever its mode.
bool UITextField::showsClearButton() const { return !text().empty() && modeShows(clearButtonMode_, editing_); }
bool UITextField::showsLeftView() const { return leftView_ && modeShows(leftViewMode_, editing_); }

CGRect UITextField::clearButtonRectForBounds(CGRect b) const {
    // With bounds 200 by 31, this gives x = 200 - 19 - 6 = 175 and y = floor(12 / 2) = 6.
    return CGRectMake(b.size.width - kClearSize - 6, std::floor((b.size.height - kClearSize) / 2), kClearSize, kClearSize);
}

CGSize UITextField::sizeThatFits(CGSize) const {
    // The size passed in is ignored and the current width is kept: a line height of 20.3 with a
    // border gives a height of 21 + 12 = 33.
    const double border = borderStyle_ == UITextBorderStyleNone ? 0 : 12;
    return CGSizeMake(bounds().size.width, std::ceil(font_->lineHeight()) + border);
}

CGRect UITextField::textRectForBounds(CGRect b) const {
    double left = borderStyle_ == UITextBorderStyleNone ? 0 : 8;
    double right = borderStyle_ == UITextBorderStyleNone ? 0 : 8;
    // The text starts 4 points past the left view's right edge, but never closer to the edge than
    // the border padding.
    if (showsLeftView()) left = std::max(left, CGRectGetMaxX(leftView_->frame()) + 4);
    // This replaces the right padding rather than adding to it. For example, width 200 with a
    // border and a clear button gives 200 - 8 - 29 = 163; the width never goes below 0.
    if (showsClearButton()) right = kClearSize + 10;
    return CGRectMake(left, 0, std::max(0.0, b.size.width - left - right), b.size.height);
}

void UITextField::layoutSubviews() {
    if (leftView_) {
        // A left view whose mode hides it stays a subview and is only hidden; it keeps its own
        // size and is centred vertically, 6 points in when there is a border.
        leftView_->setHidden(!showsLeftView());
        CGSize s = leftView_->frame().size;
        leftView_->setFrame(CGRectMake(borderStyle_ == UITextBorderStyleNone ? 0 : 6, std::floor((bounds().size.height - s.height) / 2), s.width, s.height));
    }
}

std::string UITextField::displayText() const {
    if (!secure_) return text();
    std::string dots;
    // There is one bullet per UTF-16 unit, so a character outside the BMP shows as two dots, and
    // each dot is 3 bytes of UTF-8.
    for (size_t i = 0, n = str::utf16Length(text()); i < n; ++i) dots += "\u2022";
    return dots;
}

bool UITextField::canResignFirstResponder() const {
    // The delegate takes a non-const pointer, hence the cast.
    return !delegate_ || delegate_->textFieldShouldEndEditing(const_cast<UITextField*>(this));
}

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(this)) return false;
    // The handover object stays in scope for the whole base call that makes the field first
    // responder.
    UIKeyboard::Handover handover;
    return UIControl::becomeFirstResponder();
}

void UITextField::didBecomeFirstResponder() {
    editing_ = true;
    // Clearing on begin edits the buffer directly, with no delegate question and no change
    // notification.
    if (clearsOnBeginEditing_) buffer_.setText("");
    buffer_.moveCaretToEnd();
    restartBlink();
    setNeedsLayout();
    setNeedsDisplay();
    // editing_ is set before the keyboard, the control actions and the delegate hear of the
    // change, so input arriving from them is accepted.
    UIKeyboard::shared().inputDidBecomeFirstResponder(this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    if (delegate_) delegate_->textFieldDidBeginEditing(this);
}

void UITextField::didResignFirstResponder() {
    editing_ = false;
    if (blink_) blink_->invalidate();
    // The timer is dropped, not just paused; caretVisible is false anyway once editing_ is
    // cleared.
    blink_.reset();
    setNeedsLayout();
    setNeedsDisplay();
    UIKeyboard::shared().inputDidResignFirstResponder(this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    if (delegate_) delegate_->textFieldDidEndEditing(this);
}

void UITextField::restartBlink() {
    // The caret shows at once after each edit or move, and a full interval passes before the first
    // toggle.
    caretOn_ = true;
    if (blink_) blink_->invalidate();
    // The timer holds only a weak pointer, so it never keeps the field alive; once the field is
    // gone the timer invalidates itself on its next tick.
    std::weak_ptr<UIView> weak = weak_from_this();
    blink_ = NSTimer::scheduledTimer(kBlink, true, [weak](NSTimer& t) {
        auto self = std::static_pointer_cast<UITextField>(weak.lock());
        if (!self) {
            t.invalidate();
            return;
        }
        self->caretOn_ = !self->caretOn_;
        self->setNeedsDisplay();
    });
}

void UITextField::replace(NSRange range, const std::string& replacement) {
    // The range is in UTF-16 units. A veto drops the edit silently, with no redraw, actions or
    // notification.
    if (delegate_ && !delegate_->shouldChangeCharactersInRange(this, range, replacement)) return;
    buffer_.replace(range, replacement);
    textChanged();
}

void UITextField::textChanged() {
    restartBlink();
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification);
}

void UITextField::insertText(const std::string& t) {
    if (!editing_) return;
    // A lone line end acts as the return key, going through textFieldShouldReturn, instead of
    // being inserted.
    if (t == "\n" || t == "\r") {
        keyPressed(KeyReturn);
        return;
    }
    // One line: line ends in pasted text become spaces.
    std::string clean = t;
    for (char& ch : clean)
        if (ch == '\n' || ch == '\r') ch = ' ';
    replace(buffer_.rangeForInsert(), clean);
}

void UITextField::deleteBackward() {
    if (!editing_) return;
    NSRange r = buffer_.rangeForDeleteBackward();
    // Deleting at the start, where the buffer reports an empty range, does nothing and does not
    // ask the delegate.
    if (r.length == 0) return;
    replace(r, "");
}

bool UITextField::keyPressed(int key) {
    if (!editing_) return false;
    // The buffer's editing commands run first. Their edits come back through replace and
    // insertText, so the delegate veto and change notices still apply.
    if (buffer_.editingCommand(key, [this](NSRange r, const std::string& t) { replace(r, t); },
                               [this](const std::string& t) { insertText(t); })) {
        restartBlink();
        setNeedsDisplay();
        return true;
    }
    switch (key) {
    case KeyReturn:
        // A refusal by the delegate still consumes the key, so nothing further handles it.
        if (delegate_ && !delegate_->textFieldShouldReturn(this)) return true;
        sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
        return true;
    case KeyLeft: buffer_.moveCaretLeft(); break;
    case KeyRight: buffer_.moveCaretRight(); break;
    // Up and Down have no line to move to on one line, so they go to the start and the end.
    case KeyUp:
    case KeyHome: buffer_.moveCaretToStart(); break;
    case KeyDown:
    case KeyEnd: buffer_.moveCaretToEnd(); break;
    case KeyDelete:
        if (NSRange r = buffer_.rangeForDeleteForward(); r.length > 0) replace(r, "");
        return true;
    case KeyEscape: resignFirstResponder(); return true;
    // Unhandled keys return false so the caller can pass them on.
    default: return false;
    }
    restartBlink();
    setNeedsDisplay();
    return true;
}

void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIControl::touchesEnded(touches, event);
    if (!isEnabled()) return;
    // Only the first touch of the set is used.
    CGPoint p = (*touches.begin())->locationInView(this);
    if (!CGRectContainsPoint(bounds(), p)) return;
    // The clear button's hit area extends 6 points beyond each side, from 19 to 31 points square.
    // Clearing asks textFieldShouldClear, not shouldChangeCharactersInRange.
    if (editing_ && showsClearButton() && CGRectContainsPoint(CGRectInset(clearButtonRectForBounds(bounds()), -6, -6), p)) {
        if (delegate_ && !delegate_->textFieldShouldClear(this)) return;
        buffer_.setText("");
        textChanged();
        return;
    }
    // The caret goes where the text was touched, as it was drawn when touched.
    const size_t at = textIndexAt(p);
    if (!editing_ && !becomeFirstResponder()) return;
    if (secure_) return;  // dots show no letters to choose between: the caret stays at the end
    buffer_.placeCaret(at);
    restartBlink();
    setNeedsDisplay();
}

namespace {
// Code points that can show on one line of this width: a narrow letter takes a fifth of the
// font's size, and as many marks again take no room of their own.
size_t visibleCharacters(double width, double pointSize) {
    // For width 100 at 17 points: 0.2 * 17 = 3.4, ceil(100 / 3.4) = 30, times 2 is 60, plus 16
    // gives 76. A point size below 1 counts as 1.
    return 2 * static_cast<size_t>(std::ceil(width / (0.2 * std::max(1.0, pointSize)))) + 16;
}

// A UTF-8 continuation byte has the form 10xxxxxx.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte `count` code points before or after `at`, within the text.
size_t stepBack(std::string_view text, size_t at, size_t count) {
    // This never stops inside a UTF-8 sequence. In "a" followed by a two-byte "é" (3 bytes), going
    // back one from 3 skips continuation byte 2 and stops at 1; it never goes below 0.
    for (; at > 0 && count > 0; --count)
        do --at;
        while (at > 0 && continuationByte(text[at]));
    return at;
}

size_t stepForward(std::string_view text, size_t at, size_t count) {
    // This is the same walk forward, stopping at the text's size.
    for (; at < text.size() && count > 0; --count)
        do ++at;
        while (at < text.size() && continuationByte(text[at]));
    return at;
}
// Where a text `full` points wide starts in a line `room` wide: by the alignment while it fits,
// else its start in view; while editing, moved so that the caret, `before` points into the text,
// stays in view. The alignment it is then drawn with comes back beside it.
struct LinePlace {
    double origin;
    UITextAlignment align;
};
LinePlace placeInLine(UITextAlignment align, double full, double room, double before, bool editing) {
    // Centred text too wide for the room falls back to the left, so its start shows; right-aligned
    // text gets a negative origin and shows its end.
    if (align == UITextAlignmentCenter && full > room) align = UITextAlignmentLeft;
    double origin = align == UITextAlignmentRight ? room - full : align == UITextAlignmentCenter ? (room - full) / 2 : 0;
    // The 2 keeps the 2-point caret inside. For example, with room 100, left alignment, full width
    // 300 and the caret 250 in: 0 + 250 > 98, so origin = 98 - 250 = -152 and the caret sits at
    // 98.
    if (editing && (origin + before > room - 2 || origin + before < 0)) {
        origin = origin + before < 0 ? -before : room - 2 - before;
        align = UITextAlignmentLeft;
    }
    return {origin, align};
}
// The top for a line of text `height` high that keeps its ink inside the field's border where it
// can (a tall script's ink need not sit in the middle of its line), moved as little as it must.
double inkInside(const std::string& text, const UIFont& font, double height, double top, double fieldHeight) {
    // The wide rectangle keeps the text on one line. Text that draws no ink gives a null rectangle
    // and keeps the centred top.
    const CGRect ink = inkBoundsInRect(text, CGRectMake(0, 0, 1e4, height), font, UILineBreakModeClip, UITextAlignmentLeft);
    if (CGRectIsNull(ink)) return top;
    const double inside = 1, room = fieldHeight - 2 * inside;
    // Ink taller than the field minus a 1-point margin at each edge is centred on the field
    // instead.
    if (ink.size.height > room) return std::floor((fieldHeight - ink.size.height) / 2 - ink.origin.y);
    // For a field 31 high with ink from y 2 to 26, top is clamped to the range ceil(1 - 2) = -1 to
    // floor(31 - 1 - 26) = 4.
    return std::clamp(top, std::ceil(inside - ink.origin.y), std::floor(fieldHeight - inside - CGRectGetMaxY(ink)));
}
// A place in a text laid out on one line from its left (the end of Arabic is at its left).
double xInLine(const std::string& text, size_t at, const UIFont& font) {
    return caretRectInRect(text, at, CGRectZero, font, UILineBreakModeClip, UITextAlignmentLeft).origin.x;
}
}  // namespace

UITextField::ShownLine UITextField::shownLine(double room) const {
    ShownLine s;
    s.text = displayText();
    s.caret = buffer_.caret();
    s.selection = buffer_.selectedRange();
    // One line shows what fits its width: a long text is laid out only that far on either side
    // of the caret (from its start while not editing), so no frame lays out the whole of it.
    const size_t reach = visibleCharacters(room, font_->pointSize());
    // Only a text longer than 8 * reach bytes is cut (608 at reach 76). Secure text is never cut,
    // as its dots stand for the whole text.
    if (!secure_ && s.text.size() > 8 * reach) {
        // Not editing, the window starts at the text's start; while editing it spans reach code
        // points on each side of the caret.
        const size_t from = editing_ ? stepBack(s.text, s.caret, reach) : 0;
        const size_t to = stepForward(s.text, editing_ ? s.caret : 0, reach);
        // The buffer's selection is in UTF-16 units over the whole text. It is shifted by the cut
        // prefix's UTF-16 length and clamped into the part: location 500 with 480 units cut gives
        // 20.
        const long before = static_cast<long>(str::utf16Length(std::string_view(s.text).substr(0, from)));
        const long length = static_cast<long>(str::utf16Length(std::string_view(s.text).substr(from, to - from)));
        const long start = std::clamp<long>(static_cast<long>(s.selection.location) - before, 0, length);
        const long end = std::clamp<long>(static_cast<long>(s.selection.location + s.selection.length) - before, 0, length);
        s.selection = NSRange{static_cast<int>(start), static_cast<int>(end - start)};
        // Byte offsets work the same way. A caret past the window, possible while not editing, is
        // clamped to the part's end.
        s.caret = std::min(s.caret - std::min(s.caret, from), to - from);
        s.text = s.text.substr(from, to - from);
        s.from = from;
    }
    s.laid = sizeWithFont(s.text, *font_);
    const double full = std::ceil(s.laid.width);
    // In secure mode the caret is placed after the last dot.
    s.before = secure_ ? full : std::ceil(xInLine(s.text, s.caret, *font_));
    const LinePlace place = placeInLine(resolvedAlignment(alignment_, s.text, *font_), full, room, s.before, editing_);
    s.origin = place.origin;
    s.align = place.align;
    return s;
}

size_t UITextField::textIndexAt(CGPoint point) const {
    // Using the same shownLine as drawRect makes a tap map onto the layout that is on screen.
    const CGRect tr = textRectForBounds(bounds());
    const ShownLine s = shownLine(tr.size.width);
    if (s.text.empty()) return 0;
    // y is 0 because there is one line; s.from turns the index in the part back into a byte of the
    // field's text.
    return s.from + caretIndexAtPoint(s.text, CGPointMake(point.x - tr.origin.x - s.origin, 0), CGRectZero, *font_,
                                      UILineBreakModeClip, UITextAlignmentLeft);
}

void UITextField::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    CGRect b = bounds();
    switch (borderStyle_) {
    case UITextBorderStyleRoundedRect:
        c->setRGBFillColor(1, 1, 1, 1);
        // Insetting by half a point keeps a 1-point stroke on whole pixels.
        c->addRoundedRect(CGRectInset(b, 0.5, 0.5), 7);
        c->fillPath();
        c->setRGBStrokeColor(0.55, 0.55, 0.58, 1);
        c->setLineWidth(1);
        c->addRoundedRect(CGRectInset(b, 0.5, 0.5), 7);
        c->strokePath();
        break;
    case UITextBorderStyleLine:
    // Bezel is drawn just like Line.
    case UITextBorderStyleBezel:
        c->setRGBFillColor(1, 1, 1, 1);
        c->fillRect(b);
        c->setRGBStrokeColor(0.3, 0.3, 0.3, 1);
        c->strokeRectWithWidth(CGRectInset(b, 0.5, 0.5), 1);
        break;
    default: break;
    }
    CGRect tr = textRectForBounds(b);
    double lh = std::ceil(font_->lineHeight());
    // This lh-high band, centred in the field, holds the caret and the selection; a taller
    // script's text may extend past it.
    CGRect line = CGRectMake(tr.origin.x, std::floor((b.size.height - lh) / 2), tr.size.width, lh);
    const ShownLine placed = shownLine(tr.size.width);
    const std::string& shown = placed.text;
    const NSRange selection = placed.selection;
    // A text's line is as tall as the text laid out (a fallback font, Arabic's or Urdu's, can be
    // taller than the field's own), in the field's middle: a hint and a typed text alike.
    const auto lineFor = [&](const std::string& text, const CGSize& laid) {
        const double height = std::max(lh, std::ceil(laid.height));
        CGRect r = CGRectMake(line.origin.x, std::floor((b.size.height - height) / 2), line.size.width, height);
        // Only a line taller than the font's own is moved to keep its ink inside.
        if (height > lh) r.origin.y = inkInside(text, *font_, height, r.origin.y, b.size.height);
        return r;
    };
    const auto drawCaret = [&](double x) {
        c->setRGBFillColor(0.26, 0.42, 0.95, 1);
        c->fillRect(CGRectMake(std::floor(line.origin.x + x), line.origin.y, 2, lh));
    };
    // A secure field's display text is empty exactly when its text is, so the hint shows then too.
    if (shown.empty() && !placeholder_.empty()) {
        // A field that follows its text's direction shows its hint in the interface's.
        c->setRGBFillColor(0.7, 0.7, 0.7, 1);
        drawInRect(*c, placeholder_, lineFor(placeholder_, sizeWithFont(placeholder_, *font_)), *font_,
                   UILineBreakModeTailTruncation, alignment_ == UITextAlignmentNatural ? UITextAlignmentLeading : alignment_);
        // Over the hint, the caret stands where typing starts: the side an empty text takes.
        if (caretVisible())
            drawCaret(placeInLine(resolvedAlignment(alignment_, shown, *font_), 0, tr.size.width, 0, true).origin);
    } else {
        const double full = std::ceil(placed.laid.width);
        const CGRect textLine = lineFor(shown, placed.laid);
        const double textHeight = textLine.size.height;
        const auto xOf = [&](size_t at) { return xInLine(shown, at, *font_); };
        const double before = placed.before, origin = placed.origin;
        const UITextAlignment align = placed.align;
        c->saveGState();
        // Clipping keeps text scrolled sideways from drawing over the border, the left view or the
        // clear button.
        c->clipToRect(tr);
        if (buffer_.hasSelection() && editing_) {
            // The selection is in UTF-16 units of the part and is turned into bytes before
            // measuring. In right-to-left text x1 can be less than x0, hence min and abs.
            const double x0 = std::ceil(xOf(str::utf16ToByteOffset(shown, static_cast<size_t>(selection.location))));
            const double x1 = std::ceil(xOf(str::utf16ToByteOffset(shown, static_cast<size_t>(selection.location + selection.length))));
            c->setRGBFillColor(0.7, 0.82, 0.97, 1);
            c->fillRect(CGRectMake(line.origin.x + origin + std::min(x0, x1), line.origin.y, std::abs(x1 - x0), lh));
        }
        if (textColor_) c->setFillColorWithColor(*textColor_);
        // Left placement draws from origin, which may be negative when scrolled; the extra 4
        // points keep the last glyph from being cut. Other alignments let drawInRect align within
        // the line.
        if (align == UITextAlignmentLeft)
            drawInRect(*c, shown, CGRectMake(textLine.origin.x + origin, textLine.origin.y, full + 4, textHeight), *font_,
                       UILineBreakModeClip, UITextAlignmentLeft);
        else
            drawInRect(*c, shown, textLine, *font_, UILineBreakModeClip, align);
        // The caret is hidden whenever a selection exists.
        if (caretVisible() && !buffer_.hasSelection()) drawCaret(origin + before);
        c->restoreGState();
    }
    // The clear button is drawn after the clip is restored, as a circle with an X whose arms reach
    // 4 points from its centre.
    if (showsClearButton()) {
        CGRect r = clearButtonRectForBounds(b);
        c->setRGBFillColor(0.7, 0.7, 0.72, 1);
        c->fillEllipseInRect(r);
        c->setRGBStrokeColor(1, 1, 1, 1);
        c->setLineWidth(2);
        double cx = CGRectGetMidX(r), cy = CGRectGetMidY(r);
        c->beginPath();
        c->moveToPoint(cx - 4, cy - 4);
        c->addLineToPoint(cx + 4, cy + 4);
        c->moveToPoint(cx + 4, cy - 4);
        c->addLineToPoint(cx - 4, cy + 4);
        c->strokePath();
    }
}
