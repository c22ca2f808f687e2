/*
 * Draws and lays out the bars at the top and bottom of a screen. UIBar holds the style, tint and
 * translucency shared by both kinds, works out the effective tint and paints the background. The
 * navigation bar turns a top item and the item below it into a back or left button, a right button
 * and a centred title, dropping all of these and building them again on each refresh. The toolbar
 * turns its item list into views, keeping one slot per item so views_ and items_ share indices,
 * and spreads them across its width with fixed gaps and flexible spaces.
 */
#include "platform/ui/hosting/UINavigationBar.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/ui/hosting/UIBarButtonView.h"

namespace {
// The full title size; a long title shrinks towards kTitleMinimumSize before wrapping to two
// lines.
constexpr double kTitleSize = 20;
// Below this a long title takes two lines instead of shrinking further.
constexpr double kTitleMinimumSize = 14;

// An explicit tint wins; otherwise any non-default bar style gets a near-black tint and the
// default style takes the bar button default.
UIColorPtr tintFor(UIBarStyle style, const UIColorPtr& tint) {
    if (tint) return tint;
    if (style != UIBarStyleDefault) return UIColor::colorWithWhite(0.12, 1);
    return UIBarButtonView::defaultTint();
}

std::shared_ptr<UIView> makeItemView(const UIBarButtonItemPtr& item, const UIColorPtr& tint) {
    // A custom view is used as the item gives it, with its own frame; only built buttons are sized
    // here.
    if (item->customView()) return item->customViewPtr();
    UIBarButtonView::Shape shape = item->style() == UIBarButtonItemStyleDone       ? UIBarButtonView::Shape::Done
                                   : item->style() == UIBarButtonItemStyleBordered ? UIBarButtonView::Shape::Bordered
                                                                                   : UIBarButtonView::Shape::Plain;
    auto v = std::make_shared<UIBarButtonView>(item, shape, tint);
    // Built buttons are sized to fit within 200x30, and layout keeps that size.
    CGSize s = v->sizeThatFits(CGSizeMake(200, 30));
    v->setFrame(CGRectMake(0, 0, s.width, s.height));
    return v;
}
}  // namespace

void UIBar::setBarStyle(UIBarStyle style) {
    barStyle_ = style;
    setNeedsDisplay();
    // Style and tint also tell the bar its appearance changed; translucency below only repaints.
    appearanceChanged();
}

void UIBar::setTintColor(UIColorPtr color) {
    tintColor_ = std::move(color);
    setNeedsDisplay();
    appearanceChanged();
}

void UIBar::setTranslucent(bool on) {
    translucent_ = on;
    setNeedsDisplay();
}

UIColorPtr UIBar::effectiveTint() const { return tintFor(barStyle_, tintColor_); }

void UIBar::drawRect(CGRect) {
    // The background is drawn translucent when the flag is set or when the style itself is
    // BlackTranslucent.
    UIBarButtonView::drawBarBackground(bounds(), *effectiveTint(), translucent_ || barStyle_ == UIBarStyleBlackTranslucent);
}

UINavigationBar::UINavigationBar(CGRect frame) : UIBar(frame) {
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    titleLabel_ = std::make_shared<UILabel>(CGRectZero);
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(kTitleSize));
    titleLabel_->setTextColor(UIColor::whiteColor());
    titleLabel_->setShadowColor(UIColor::colorWithWhite(0, 0.5));
    titleLabel_->setShadowOffset(CGSizeMake(0, -1));
    titleLabel_->setTextAlignment(UITextAlignmentCenter);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    // The label shrinks to fit down to the minimum size; layoutSubviews switches to two lines when
    // even that is too wide.
    titleLabel_->setMinimumFontSize(kTitleMinimumSize);
    titleLabel_->setBackgroundColor(UIColor::clearColor());
    titleLabel_->setOpaque(false);
    addSubview(titleLabel_);
}

void UINavigationBar::setItems(UINavigationItem* top, UINavigationItem* below, const std::string& belowTitle) {
    top_ = top;
    below_ = below;
    belowTitle_ = belowTitle;
    refresh();
}

void UINavigationBar::refresh() {
    // Every button, title view and custom view from the previous item is removed before new ones
    // are made, so views never pile up across refreshes.
    setNeedsDisplay();
    for (auto* b : {backButton_.get(), leftButton_.get(), rightButton_.get()})
        if (b) b->removeFromSuperview();
    backButton_.reset();
    leftButton_.reset();
    rightButton_.reset();
    if (titleView_) titleView_->removeFromSuperview();
    titleView_.reset();
    for (auto& v : customViews_) v->removeFromSuperview();
    customViews_.clear();
    if (!top_) {
        titleLabel_->setText("");
        return;
    }
    UIColorPtr tint = effectiveTint();
    titleLabel_->setText(top_->title());
    if (top_->titleViewPtr()) {
        titleView_ = top_->titleViewPtr();
        addSubview(titleView_);
        // A title view takes the label's place; the label still gets the title text but stays
        // hidden.
        titleLabel_->setHidden(true);
    } else {
        titleLabel_->setHidden(false);
    }
    auto addItem = [&](const UIBarButtonItemPtr& item) -> std::shared_ptr<UIBarButtonView> {
        auto v = makeItemView(item, tint);
        addSubview(v);
        auto bv = std::dynamic_pointer_cast<UIBarButtonView>(v);
        // Custom item views are kept here only so the next refresh can remove them; for them the
        // lambda returns null, and layoutSubviews finds them through the item instead.
        if (!bv) customViews_.push_back(v);
        return bv;
    };
    if (top_->leftBarButtonItem()) {
        leftButton_ = addItem(top_->leftBarButtonItem());
    } else if (below_ && !top_->hidesBackButton()) {
        // The back title is the lower item's back button title, else the title passed in, else the
        // localised "Back".
        std::string t = below_->backBarButtonItem() ? below_->backBarButtonItem()->title() : belowTitle_;
        if (t.empty()) t = platformLocalizedString("Back");
        backButton_ = std::make_shared<UIBarButtonView>(t, tint, [this] {
            if (onBack_) {
                // The handler is copied before the call, so the call runs on its own copy even if
                // the handler replaces onBack_.
                auto f = onBack_;
                f();
            }
        });
        CGSize s = backButton_->sizeThatFits(CGSizeMake(150, 30));
        // The back button is at most 150 points wide, however long its title.
        backButton_->setFrame(CGRectMake(0, 0, std::min(150.0, s.width), s.height));
        addSubview(backButton_);
    }
    if (top_->rightBarButtonItem()) rightButton_ = addItem(top_->rightBarButtonItem());
    setNeedsLayout();
    layoutSubviews();
}

void UINavigationBar::layoutSubviews() {
    CGRect b = bounds();
    // Buttons sit 5 points from each edge and 5 points apart; left and right track the free room
    // left between them.
    double left = 5, right = b.size.width - 5;
    auto place = [&](UIView* v, bool atLeft) {
        if (!v) return;
        CGSize s = v->frame().size;
        double y = std::floor((b.size.height - s.height) / 2);
        if (atLeft) {
            v->setFrame(CGRectMake(left, y, s.width, s.height));
            left += s.width + 5;
        } else {
            v->setFrame(CGRectMake(right - s.width, y, s.width, s.height));
            right -= s.width + 5;
        }
    };
    UIView* leftView = leftButton_ ? static_cast<UIView*>(leftButton_.get()) : backButton_.get();
    if (!leftView && top_ && top_->leftBarButtonItem() && top_->leftBarButtonItem()->customView()) leftView = top_->leftBarButtonItem()->customView();
    UIView* rightView = rightButton_.get();
    if (!rightView && top_ && top_->rightBarButtonItem() && top_->rightBarButtonItem()->customView()) rightView = top_->rightBarButtonItem()->customView();
    place(leftView, true);
    place(rightView, false);
    // The title is centred on the bar when it fits between the buttons; a longer one moves off the
    // middle into the room the buttons leave, shrinks, and at the smallest size takes two lines.
    double margin = std::max(left, b.size.width - right);
    CGRect titleRect = CGRectMake(margin, 0, std::max(0.0, b.size.width - 2 * margin), b.size.height);
    const std::string& title = titleLabel_->text();
    const double room = std::max(0.0, right - left);
    // Whether the title fits the room at the smallest size decides one or two lines; two lines use
    // the smallest size, one line the full size.
    const bool twoLines = sizeWithFont(title, *UIFont::boldSystemFontOfSize(kTitleMinimumSize)).width > room;
    titleLabel_->setNumberOfLines(twoLines ? 2 : 1);
    titleLabel_->setLineBreakMode(twoLines ? UILineBreakModeWordWrap : UILineBreakModeTailTruncation);
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(twoLines ? kTitleMinimumSize : kTitleSize));
    const double textWidth = std::ceil(sizeWithFont(title, *titleLabel_->font()).width);
    if (textWidth > titleRect.size.width) {
        const double w = std::min(textWidth, room);
        // In that example a 186-wide title takes w = 186 and x = clamp(67, 70, 74) = 70, staying
        // clear of the left button while fitting the 190-point room.
        const double x = std::clamp(std::floor((b.size.width - w) / 2), left, left + room - w);
        titleRect = CGRectMake(x, 0, w, b.size.height);
    }
    if (titleView_) {
        CGSize s = titleView_->frame().size;
        // A title view is centred on the whole bar, without regard to the buttons.
        titleView_->setFrame(CGRectMake(std::floor((b.size.width - s.width) / 2), std::floor((b.size.height - s.height) / 2), s.width, s.height));
    } else {
        titleLabel_->setFrame(titleRect);
    }
}

// --- Toolbar ---

UIToolbar::UIToolbar(CGRect frame) : UIBar(frame) {
    // A flexible top margin keeps the toolbar at the bottom of its superview when the superview's
    // height changes.
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
}

// The animated flag is ignored; the items are replaced and rebuilt at once.
void UIToolbar::setItems(std::vector<UIBarButtonItemPtr> items, bool) {
    items_ = std::move(items);
    rebuild();
}

void UIToolbar::rebuild() {
    setNeedsDisplay();
    for (auto& v : views_)
        if (v) v->removeFromSuperview();
    views_.clear();
    UIColorPtr tint = effectiveTint();
    for (const auto& item : items_) {
        if (!item || item->isSpace()) {
            // Null and space items take a null slot so each view stays at its item's index.
            views_.push_back(nullptr);
            continue;
        }
        UIBarButtonItemPtr it = item;
        // Plain items on a toolbar still show a bordered look only when asked.
        auto v = makeItemView(it, tint);
        addSubview(v);
        views_.push_back(v);
        std::weak_ptr<UIView> weakSelf = weak_from_this();
        // A change to any item rebuilds the whole bar; the handler holds the toolbar weakly, so an
        // item outliving the bar does not keep it alive.
        it->setChangeHandler([weakSelf] {
            if (auto self = std::static_pointer_cast<UIToolbar>(weakSelf.lock())) {
                self->rebuild();
            }
        });
    }
    setNeedsLayout();
    layoutSubviews();
}

// Looks the item up by identity and returns the view at the same index; spaces and unknown items
// give null.
UIView* UIToolbar::viewForItem(const UIBarButtonItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return views_[i].get();
    return nullptr;
}

void UIToolbar::layoutSubviews() {
    CGRect b = bounds();
    double fixed = 0;
    int flexible = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& it = items_[i];
        if (!it) continue;
        if (it->systemItem() && *it->systemItem() == UIBarButtonSystemItemFlexibleSpace) ++flexible;
        else if (it->systemItem() && *it->systemItem() == UIBarButtonSystemItemFixedSpace) fixed += it->width();
        else if (views_[i]) fixed += views_[i]->frame().size.width;
    }
    // A 10-point gap is counted before each item and after the last. For a 320 bar with a 60
    // button, a flexible space and a 40 button, fixed is 100, gaps 40 and the flexible space gets
    // 180, placing the buttons at 10 and 270.
    double gaps = items_.empty() ? 0 : 10.0 * static_cast<double>(items_.size() + 1);
    // When items overflow the bar the spare room is clamped to zero, so flexible spaces shrink to
    // nothing rather than going negative.
    double spare = std::max(0.0, b.size.width - fixed - gaps);
    double flex = flexible ? spare / flexible : 0;
    double x = 10;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& it = items_[i];
        if (!it) continue;
        if (it->systemItem() && *it->systemItem() == UIBarButtonSystemItemFlexibleSpace) x += flex;
        else if (it->systemItem() && *it->systemItem() == UIBarButtonSystemItemFixedSpace) x += it->width();
        else if (views_[i]) {
            CGSize s = views_[i]->frame().size;
            views_[i]->setFrame(CGRectMake(std::floor(x), std::floor((b.size.height - s.height) / 2), s.width, s.height));
            x += s.width;
        }
        x += 10;
    }
}
