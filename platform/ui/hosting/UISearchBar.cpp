/*
 * Builds a search row from a drawn background, a rounded text field with a magnifier and, on
 * request, a Cancel button and a row of scope buttons below it. The bar is the field's delegate
 * and target, so each field callback, text edit, Cancel tap and scope change is forwarded to
 * delegate_ when one is set, and allowed by default when none is. Showing or hiding a part only
 * adds or removes a subview; layoutSubviews then places whatever is attached, and sizeThatFits
 * reports one or two 44-point rows.
 */
#include "platform/ui/hosting/UISearchBar.h"

#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/hosting/HostingViews.h"
#include "platform/ui/hosting/UIBarButtonView.h"

namespace {
class SearchBackground : public UIView {
public:
    // Touches are left to the views above it. It redraws whenever its size changes, because the
    // bar gradient is drawn to the full bounds.
    explicit SearchBackground(UISearchBar& bar) : bar_(bar) {
        setUserInteractionEnabled(false);
        setContentMode(UIViewContentModeRedraw);
    }
    void drawRect(CGRect) override {
        // With no tint on the bar, a fixed blue-grey is used; setTintColor asks for a redraw so
        // that a new tint is picked up here.
        UIColorPtr tint = bar_.tintColor() ? bar_.tintColor() : UIColor::colorWithRed(0.69, 0.74, 0.79, 1);
        UIBarButtonView::drawBarBackground(bounds(), *tint, false);
    }

private:
    UISearchBar& bar_;
};

// The magnifier drawn at the left of the field.
class Magnifier : public UIView {
public:
    Magnifier() : UIView(CGRectMake(0, 0, 18, 18)) { makeDecorationView(*this); }
    // Draws a 9-point ring with a round-capped handle running from its lower right toward the
    // corner of the 18-point box.
    void drawRect(CGRect) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c) return;
        c->setRGBStrokeColor(0.45, 0.45, 0.48, 1);
        c->setLineWidth(2);
        c->strokeEllipseInRect(CGRectMake(3, 3, 9, 9));
        c->setLineCap(kCGLineCapRound);
        c->beginPath();
        c->moveToPoint(11, 11);
        c->addLineToPoint(15, 15);
        c->strokePath();
    }
};
}  // namespace

// Subviews are added in drawing order, background first so that it sits behind the field. They are
// then laid out once for the starting frame.
UISearchBar::UISearchBar(CGRect frame) : UIView(frame) {
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    background_ = std::make_shared<SearchBackground>(*this);
    background_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(background_);
    field_ = std::make_shared<UITextField>(CGRectZero);
    field_->setBorderStyle(UITextBorderStyleRoundedRect);
    field_->setFont(UIFont::systemFontOfSize(15));
    field_->setReturnKeyType(UIReturnKeySearch);
    field_->setClearButtonMode(UITextFieldViewModeWhileEditing);
    field_->setLeftView(std::make_shared<Magnifier>());
    field_->setLeftViewMode(UITextFieldViewModeAlways);
    field_->setAutocorrectionType(UITextAutocorrectionTypeNo);
    // The bar receives the field's begin, end, change and return callbacks and forwards them
    // below; each text edit is also reported through the editing-changed target.
    field_->setDelegate(this);
    field_->addTarget(this, [this](UIControl*, UIEvent*) {
        if (delegate_) delegate_->searchBarTextDidChange(this, field_->text());
    }, UIControlEventEditingChanged);
    addSubview(field_);
    layoutSubviews();
}

// Clears the field's delegate pointer so that a field still held elsewhere cannot call back into a
// destroyed bar.
UISearchBar::~UISearchBar() { field_->setDelegate(nullptr); }

// Text set in code is reported to the delegate here directly, with the text passed exactly as
// given.
void UISearchBar::setText(const std::string& text) {
    field_->setText(text);
    if (delegate_) delegate_->searchBarTextDidChange(this, text);
}

void UISearchBar::setTintColor(UIColorPtr c) {
    tint_ = std::move(c);
    background_->setNeedsDisplay();
}

// The button is built once, on first show, and kept afterwards; hiding only detaches it, so a
// later show reuses it with its target intact. When animated, layout runs inside an animation
// block, so the field's width change and the button's frame move together over 0.25 seconds.
void UISearchBar::setShowsCancelButton(bool shows, bool animated) {
    showsCancel_ = shows;
    if (shows && !cancel_) {
        cancel_ = std::make_shared<UIButton>(CGRectZero);
        cancel_->setTitle(platformLocalizedString("Cancel"), UIControlStateNormal);
        cancel_->setFont(UIFont::boldSystemFontOfSize(12));
        cancel_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        cancel_->setBackgroundColor(UIColor::colorWithRed(0.43, 0.53, 0.65, 1));
        cancel_->layer().setCornerRadius(5);
        cancel_->addTarget(this, [this](UIControl*, UIEvent*) {
            if (delegate_) delegate_->searchBarCancelButtonClicked(this);
        }, UIControlEventTouchUpInside);
    }
    if (cancel_) {
        if (shows && cancel_->superview() != this) addSubview(cancel_);
        if (!shows) cancel_->removeFromSuperview();
    }
    if (animated) {
        UIView::beginAnimations("UISearchBarCancel");
        UIView::setAnimationDuration(0.25);
        layoutSubviews();
        UIView::commitAnimations();
    } else {
        layoutSubviews();
    }
}

namespace {
constexpr double kSearchRowHeight = 44;
constexpr double kScopeControlHeight = 29;
}  // namespace

// Replaces any scope control with a fresh one that starts at segment 0; empty titles leave no
// control at all. The stored showsScope_ flag is reapplied so that a newly built control is
// attached if the scope row is meant to be visible.
void UISearchBar::setScopeButtonTitles(std::vector<std::string> titles) {
    scopeTitles_ = std::move(titles);
    if (scope_) scope_->removeFromSuperview();
    scope_.reset();
    if (!scopeTitles_.empty()) {
        scope_ = std::make_shared<UISegmentedControl>(scopeTitles_);
        scope_->setSelectedSegmentIndex(0);
        scope_->addTarget(this, [this](UIControl*, UIEvent*) {
            if (delegate_) delegate_->selectedScopeButtonIndexDidChange(this, scope_->selectedSegmentIndex());
        }, UIControlEventValueChanged);
    }
    setShowsScopeBar(showsScope_);
}

void UISearchBar::setShowsScopeBar(bool shows) {
    showsScope_ = shows;
    if (scope_) {
        if (shows && scope_->superview() != this) addSubview(scope_);
        if (!shows) scope_->removeFromSuperview();
    }
    setNeedsLayout();
}

void UISearchBar::setSelectedScopeButtonIndex(int index) {
    if (scope_) scope_->setSelectedSegmentIndex(index);
}

// A positive width is kept, while zero or less falls back to the current width. The height is 44,
// or 88 when the scope row is shown and a control exists.
CGSize UISearchBar::sizeThatFits(CGSize size) const {
    bool scopeShown = showsScope_ && scope_;
    return CGSizeMake(size.width > 0 ? size.width : frame().size.width, scopeShown ? 2 * kSearchRowHeight : kSearchRowHeight);
}

// With width 320 and Cancel shown, the button sits at x 254, y 7, 60 by 30, and the field at x 6,
// y 6 with width 320 - 6 - 72 = 242; without Cancel the field is 308 wide. The scope control is
// placed only while it is attached, at y 44 + 7 = 51 and 308 wide.
void UISearchBar::layoutSubviews() {
    CGRect b = bounds();
    background_->setFrame(b);
    // The field's row is the top 44 points; the scope buttons take the row below.
    double row = std::min(b.size.height, kSearchRowHeight);
    double right = 6;
    if (showsCancel_ && cancel_) {
        cancel_->setFrame(CGRectMake(b.size.width - 66, std::floor((row - 30) / 2), 60, 30));
        right = 72;
    }
    field_->setFrame(CGRectMake(6, std::floor((row - 31) / 2), std::max(0.0, b.size.width - 6 - right), 31));
    if (scope_ && scope_->superview() == this)
        scope_->setFrame(CGRectMake(6, row + std::floor((kSearchRowHeight - kScopeControlHeight) / 2),
                                    std::max(0.0, b.size.width - 12), kScopeControlHeight));
}

// Without a delegate, each should-question is answered yes, so editing and every text change go
// ahead.
bool UISearchBar::textFieldShouldBeginEditing(UITextField*) { return !delegate_ || delegate_->searchBarShouldBeginEditing(this); }
void UISearchBar::textFieldDidBeginEditing(UITextField*) {
    if (delegate_) delegate_->searchBarTextDidBeginEditing(this);
}
bool UISearchBar::textFieldShouldEndEditing(UITextField*) { return !delegate_ || delegate_->searchBarShouldEndEditing(this); }
void UISearchBar::textFieldDidEndEditing(UITextField*) {
    if (delegate_) delegate_->searchBarTextDidEndEditing(this);
}
bool UISearchBar::shouldChangeCharactersInRange(UITextField*, NSRange range, const std::string& replacement) {
    return !delegate_ || delegate_->shouldChangeTextInRange(this, range, replacement);
}
// Return asks the delegate to search and answers false to the field's should-return question.
bool UISearchBar::textFieldShouldReturn(UITextField*) {
    if (delegate_) delegate_->searchBarSearchButtonClicked(this);
    return false;
}
