/*
 * Turns keyboard and text-change notifications into a bottom inset on one scroll view. When the
 * keyboard shows, measureCovered converts the keyboard's end frame into the superview's space and
 * hands the overlap height to setCovered. setCovered shifts the content and indicator insets by
 * the change from the last covered_, so any inset set elsewhere stays as it was. keepInputInView
 * then scrolls the first responder into the uncovered band. A will-hide notification sets the
 * height back to zero, which removes exactly what was added.
 */
#include "platform/ui/hosting/KeyboardClearance.h"

#include <algorithm>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "platform/ui/hosting/UITextField.h"
#include "platform/ui/hosting/UITextView.h"

KeyboardClearance::KeyboardClearance(UIScrollView& scrollView) : scrollView_(scrollView) {
    auto& center = NSNotificationCenter::defaultCenter();
    // Did-show too: after a turn the scroll view may take its new frame after the keyboard's news.
    center.addObserver(this, UIKeyboardWillShowNotification, [this] { keyboardShows(); });
    center.addObserver(this, UIKeyboardDidShowNotification, [this] { keyboardShows(); });
    center.addObserver(this, UIKeyboardWillHideNotification, [this] { setCovered(0); });
    center.addObserver(this, UITextViewTextDidChangeNotification, [this] { keepInputInView(); });
    center.addObserver(this, UITextFieldTextDidChangeNotification, [this] { keepInputInView(); });
}

// Removing by observer drops all five registrations, so no lambda capturing this can run after
// destruction.
KeyboardClearance::~KeyboardClearance() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void KeyboardClearance::keyboardShows() {
    measureCovered();
    keepInputInView();
}

void KeyboardClearance::measureCovered() {
    const UIView* parent = scrollView_.superview();
    if (!parent || !scrollView_.window()) return;
    // frameEnd is in window coordinates (a null view means the window); converting it into the
    // superview puts it in the same space as the scroll view's frame.
    const CGRect keyboard = parent->convertRectFromView(UIKeyboard::userInfo().frameEnd, nullptr);
    const CGRect frame = scrollView_.frame();
    // Example: a frame from y 0 to 600 and a keyboard top at y 400 give 200 covered. The clamp
    // keeps the value between 0 and the frame's height.
    const double covered = CGRectIntersectsRect(keyboard, frame)
                               ? std::clamp(CGRectGetMaxY(frame) - keyboard.origin.y, 0.0, frame.size.height)
                               : 0.0;
    setCovered(covered);
}

void KeyboardClearance::setCovered(double height) {
    // Repeated show notifications with an unchanged height return here and leave the insets alone.
    if (height == covered_) return;
    UIEdgeInsets inset = scrollView_.contentInset();
    // Example: a bottom inset of 10 with covered_ 0 and a height of 200 becomes 210. Hiding then
    // gives 210 + (0 − 200) = 10.
    inset.bottom += height - covered_;
    scrollView_.setContentInset(inset);
    UIEdgeInsets indicators = scrollView_.scrollIndicatorInsets();
    indicators.bottom += height - covered_;
    scrollView_.setScrollIndicatorInsets(indicators);
    covered_ = height;
    // Nothing is left scrolled past the content's end once the keyboard goes.
    const CGPoint o = scrollView_.contentOffset();
    // When the content is shorter than the view, the maximum offset falls below the minimum, and
    // the minimum is then the highest allowed.
    const double highest = std::max(scrollView_.maximumContentOffset().y, scrollView_.minimumContentOffset().y);
    // A scroll the user is dragging is left alone.
    if (o.y > highest && !scrollView_.isDragging()) scrollView_.setContentOffset(CGPointMake(o.x, highest));
}

void KeyboardClearance::keepInputInView() {
    if (!UIKeyboard::shared().isVisible()) return;
    // The scroll view may have grown under the keyboard since it rose (a text view that grows
    // with what is typed in it).
    measureCovered();
    // Nothing covered means there is no band to keep the input in.
    if (covered_ <= 0) return;
    auto* input = dynamic_cast<UIView*>(UIApplication::sharedApplication().firstResponder());
    // The first responder need not be a view; only inputs inside this scroll view, or the scroll
    // view itself, are followed.
    if (!input || !input->isDescendantOfView(&scrollView_)) return;
    // The height of the uncovered band at the top of the scroll view.
    const double shown = scrollView_.bounds().size.height - covered_;
    if (shown <= 0) return;
    // The scroll view itself taking the typing (a text view) keeps its caret in view.
    CGRect target = input == &scrollView_ ? input->bounds() : input->convertRectToView(input->bounds(), &scrollView_);
    // When the input is the scroll view itself or is taller than the band, a text view's caret
    // becomes the target, capped to the band's height.
    if (input == &scrollView_ || target.size.height > shown) {
        if (auto* text = dynamic_cast<UITextView*>(input)) target = text->convertRectToView(text->caretRect(), &scrollView_);
        target.size.height = std::min(target.size.height, shown);
    }
    CGPoint o = scrollView_.contentOffset();
    // Example: with shown 300, an offset of 100 and a target at y 500 with height 40, the bottom
    // at 540 is past 400, so the offset becomes 240.
    if (target.origin.y < o.y) o.y = target.origin.y;
    else if (CGRectGetMaxY(target) > o.y + shown) o.y = CGRectGetMaxY(target) - shown;
    // The upper limit is raised to the minimum when the maximum falls below it, so the clamp's
    // range is never inverted.
    o.y = std::clamp(o.y, scrollView_.minimumContentOffset().y, std::max(scrollView_.minimumContentOffset().y, scrollView_.maximumContentOffset().y));
    if (o != scrollView_.contentOffset()) scrollView_.setContentOffset(o);
}
