/*
 * Draws a ruled note pad. A LinesView strokes horizontal rules beneath a transparent text view,
 * and DTNotePadView keeps the two aligned: text line height equals the rule spacing, scrolling
 * translates the rules by the text's offset, and content growth makes the rules view taller.
 * Editing events go on to the pad's own delegate. Keyboard notifications shrink the text view to
 * end at the keyboard and later restore its full frame.
 */
#include "Classes/Bookmarks/DTNotePadView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIKeyboard.h"

namespace {
// The lines view's top in the pad.
constexpr double kLinesTop = 8;
// Left, bottom and right inset of the text container.
constexpr double kTextInset = 8;
}  // namespace

// Transparent and passes no touches, so only the text view above it handles input.
LinesView::LinesView(CGRect frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
}

// Draws a rule every kLineStep points from kFirstLine down the frame's height, one point wide in
// half-transparent grey without antialiasing. It covers the whole height whatever rect is
// requested.
void LinesView::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) return;
    context->setStrokeColorWithColor(*UIColor::colorWithRed(166 / 255.0, 166 / 255.0, 166 / 255.0, 0.5));
    context->setShouldAntialias(false);
    context->setLineWidth(1);
    const CGRect f = frame();
    for (double y = kFirstLine; y < f.size.height; y += kLineStep) {
        context->moveToPoint(0, y);
        context->addLineToPoint(f.size.width, y);
        context->strokePath();
    }
}

DTNotePadView::DTNotePadView(CGRect frame) : UIView(frame) { setup(); }

// The content-size handler captures this, so it is cleared along with the delegate and observers.
DTNotePadView::~DTNotePadView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (textView_) {
        textView_->setDelegate(nullptr);
        textView_->setContentSizeChangeHandler(nullptr);
    }
}

void DTNotePadView::setup() {
    setAutoresizesSubviews(true);
    setClipsToBounds(true);
    const CGRect f = frame();
    linesView_ = std::make_shared<LinesView>(f);
    linesView_->setContentMode(UIViewContentModeRedraw);
    linesView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(linesView_);

    // The text starts 24 points in from the left and leaves that margin of rules uncovered.
    textView_ = std::make_shared<UITextView>(CGRectMake(24, 0, f.size.width - 24, f.size.height));
    textView_->setContentInset(UIEdgeInsets{8, 0, 0, 0});
    textView_->setAlwaysBounceVertical(true);
    textView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(textView_);
    textView_->setDelegate(this);
    textView_->setFont(UIFont::fontWithName("Helvetica-Bold", 15));
    // Lines of text as far apart as the rules, the first one ending on the first rule.
    textView_->setLineHeight(LinesView::kLineStep);
    // The lines view sits kLinesTop down and its first rule is at kFirstLine, so a line of height
    // kLineStep starting at kLinesTop + kFirstLine - kLineStep ends on that rule.
    textView_->setTextContainerInset(
        UIEdgeInsets{kLinesTop + LinesView::kFirstLine - LinesView::kLineStep, kTextInset, kTextInset, kTextInset});
    // A note in Arabic runs from the right, one in English from the left.
    textView_->setTextAlignment(UITextAlignmentNatural);
    textView_->setOpaque(false);
    textView_->setBackgroundColor(UIColor::clearColor());
    textView_->setContentSizeChangeHandler([this](CGSize size) { contentSizeDidChange(size); });

    // Places the rules for the initial scroll offset.
    scrollViewDidScroll(textView_.get());
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this] { liftMainViewWhenKeybordAppears(); });
    center.addObserver(this, UIKeyboardWillHideNotification, [this] { returnMainViewToInitialposition(); });
    // Moves the rules view kLinesTop below the pad's top, replacing the frame it was made with.
    linesView_->setFrame(CGRectMake(0, kLinesTop, f.size.width, f.size.height));
}

void DTNotePadView::textViewDidBeginEditing(UITextView*) {
    if (delegate_) delegate_->notePadViewDidBeginEditing(this);
}

void DTNotePadView::textViewDidChange(UITextView*) {
    if (delegate_) delegate_->notePadViewDidChange(this);
}

void DTNotePadView::textViewDidEndEditing(UITextView*) {
    if (delegate_) delegate_->notePadViewDidEndEditing(this);
}

// Ignores other scroll views. Example: a text offset of 30 shifts the rules up by 30 through the
// transform.
void DTNotePadView::scrollViewDidScroll(UIScrollView* scrollView) {
    if (scrollView != textView_.get()) return;
    linesView_->setTransform(CGAffineTransformMakeTranslation(0, -textView_->contentOffset().y));
}

// The lines' own place, not their frame: the frame is moved by the scroll's translation, and
// setting it back would move the lines themselves by the scroll, once more at every change.
void DTNotePadView::contentSizeDidChange(CGSize size) {
    CGRect b = linesView_->bounds();
    CGPoint c = linesView_->center();
    // Example: content 400 and pad 300 give height 1000. From bounds 800 the center moves down
    // 100, so the top is unchanged.
    const double height = size.height + 2 * frame().size.height;
    c.y += (height - b.size.height) / 2;  // the top stays where it is
    b.size.height = height;
    linesView_->setBounds(b);
    linesView_->setCenter(c);
}

// Animates with the keyboard's own duration and curve. The end frame is converted from window
// coordinates into the pad's, and the text view then ends at the keyboard's top, clamped to zero
// height.
void DTNotePadView::liftMainViewWhenKeybordAppears() {
    const UIKeyboardInfo& info = UIKeyboard::userInfo();
    UIView::beginAnimations("");
    UIView::setAnimationDuration(info.animationDuration);
    UIView::setAnimationCurve(info.animationCurve);
    const CGRect keyboard = convertRectFromView(info.frameEnd, nullptr);
    CGRect f = textView_->frame();
    f.size.height = keyboard.origin.y - f.origin.y;
    if (f.size.height < 0) f.size.height = 0;
    textView_->setFrame(f);
    UIView::commitAnimations();
}

// Rebuilds the frame setup gave the text view, from the pad's current size.
void DTNotePadView::returnMainViewToInitialposition() {
    const UIKeyboardInfo& info = UIKeyboard::userInfo();
    UIView::beginAnimations("");
    UIView::setAnimationDuration(info.animationDuration);
    UIView::setAnimationCurve(info.animationCurve);
    const CGRect f = frame();
    textView_->setFrame(CGRectMake(24, 0, f.size.width - 24, f.size.height));
    UIView::commitAnimations();
}
