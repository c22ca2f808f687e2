/*
 * Builds a table row cell whose parts are made on first need and added as subviews: the labels,
 * image view, accessory, editing control, delete button, separator and selection background.
 * Selection and highlight feed two paths: updateSelectionLook shows or fades out a background
 * view, and applyHighlight switches the highlighted state of the labels, images and accessories.
 * layoutSubviews works from the edges inward, placing the editing control and indents on the left,
 * then the accessory and delete button on the right. It then sizes the content view and lays out
 * the labels by cell style, mirroring everything for right-to-left reading. A grouped cell paints
 * its own slice of the section's rounded box in drawRect.
 */
#include "platform/ui/hosting/UITableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/ReadingDirection.h"
#include "platform/ui/hosting/HostingViews.h"
#include "platform/text/StringDrawing.h"

namespace {

// A vertical two-colour gradient (the blue or grey selection look).
class GradientView : public UIView {
public:
    GradientView(UIColorPtr top, UIColorPtr bottom) : top_(std::move(top)), bottom_(std::move(bottom)) {}
    // Paints from the top colour at y = 0 to the bottom colour at the bounds' height; with no
    // current context it draws nothing.
    void drawRect(CGRect) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c) return;
        auto g = CGGradient::createWithColors({top_, bottom_});
        c->drawLinearGradient(*g, CGPointMake(0, 0), CGPointMake(0, bounds().size.height), 0);
    }

private:
    UIColorPtr top_, bottom_;
};

// Disclosure chevron, check mark or detail button.
class AccessoryView : public UIView, public UITableViewCellHighlighting {
public:
    // The type is fixed for the view's life; updateAccessory builds a new view whenever the cell's
    // accessory type changes.
    explicit AccessoryView(UITableViewCellAccessoryType t) : type_(t) { makeDecorationView(*this); }
    // Redraws only when the state actually changes, since highlightTree calls this for every tree
    // walk.
    void setHighlighted(bool h) override {
        if (h == highlighted_) return;
        highlighted_ = h;
        setNeedsDisplay();
    }
    void drawRect(CGRect) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c) return;
        CGRect b = bounds();
        double cx = CGRectGetMidX(b), cy = CGRectGetMidY(b);
        // Translating by 2·cx and then scaling x by −1 flips the drawing about the vertical line
        // through the centre. With cx = 10, a point at x = 13 lands at 7. The check mark keeps its
        // shape in both directions.
        if (platformRightToLeft() && type_ != UITableViewCellAccessoryCheckmark) {
            // The arrows point the way the interface reads.
            c->translateCTM(2 * cx, 0);
            c->scaleCTM(-1, 1);
        }
        c->setLineCap(kCGLineCapRound);
        c->setLineJoin(kCGLineJoinRound);
        switch (type_) {
        case UITableViewCellAccessoryDisclosureIndicator:
            c->setLineWidth(3);
            if (highlighted_) c->setRGBStrokeColor(1, 1, 1, 1);
            else c->setRGBStrokeColor(0.5, 0.5, 0.5, 1);
            // A chevron 10 points tall whose tip sits 2 points right of centre, at (cx+2, cy).
            c->beginPath();
            c->moveToPoint(cx - 3, cy - 5);
            c->addLineToPoint(cx + 2, cy);
            c->addLineToPoint(cx - 3, cy + 5);
            c->strokePath();
            break;
        case UITableViewCellAccessoryCheckmark:
            c->setLineWidth(3);
            if (highlighted_) c->setRGBStrokeColor(1, 1, 1, 1);
            else c->setRGBStrokeColor(0.2, 0.31, 0.52, 1);
            c->beginPath();
            // A short stroke down to the right, then a long one up to the right.
            c->moveToPoint(cx - 6, cy);
            c->addLineToPoint(cx - 2, cy + 5);
            c->addLineToPoint(cx + 6, cy - 7);
            c->strokePath();
            break;
        case UITableViewCellAccessoryDetailDisclosureButton: {
            // A filled 28 × 28 circle around the centre, with a white ring inset by 1 and a white
            // chevron inside.
            CGRect r = CGRectMake(cx - 14, cy - 14, 28, 28);
            c->setRGBFillColor(0.14, 0.44, 0.86, 1);
            c->fillEllipseInRect(r);
            c->setRGBStrokeColor(1, 1, 1, 1);
            c->setLineWidth(2);
            c->strokeEllipseInRect(CGRectInset(r, 1, 1));
            c->setLineWidth(3);
            c->beginPath();
            c->moveToPoint(cx - 2, cy - 5);
            c->addLineToPoint(cx + 3, cy);
            c->addLineToPoint(cx - 2, cy + 5);
            c->strokePath();
            break;
        }
        // UITableViewCellAccessoryNone and any other type draw nothing.
        default: break;
        }
    }
    UITableViewCellAccessoryType type() const { return type_; }

private:
    UITableViewCellAccessoryType type_;
    bool highlighted_ = false;
};

// The red minus (delete) or green plus (insert) circle of editing mode.
class EditingControlView : public UIView {
public:
    // Kept clear and non-opaque so the row shows around the round control.
    EditingControlView() {
        setOpaque(false);
        setBackgroundColor(UIColor::clearColor());
    }
    // `confirming` only changes the look of the delete style; an insert control draws the same
    // either way.
    void setStyle(UITableViewCellEditingStyle s, bool confirming) {
        style_ = s;
        confirming_ = confirming;
        setNeedsDisplay();
    }
    void drawRect(CGRect) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c) return;
        CGRect r = CGRectInset(bounds(), 1, 1);
        if (style_ == UITableViewCellEditingStyleInsert) c->setRGBFillColor(0.2, 0.7, 0.25, 1);
        else c->setRGBFillColor(0.85, 0.12, 0.1, 1);
        c->fillEllipseInRect(r);
        c->setRGBStrokeColor(1, 1, 1, 1);
        c->setLineWidth(2);
        c->strokeEllipseInRect(CGRectInset(r, 1, 1));
        c->setRGBFillColor(1, 1, 1, 1);
        double cx = CGRectGetMidX(r), cy = CGRectGetMidY(r);
        if (style_ == UITableViewCellEditingStyleDelete && confirming_) {
            // Turned upright while the delete button shows.
            c->fillRect(CGRectMake(cx - 1.5, cy - 6, 3, 12));
        } else {
            // A 12 × 3 bar across the centre makes the minus; the insert style adds a 3 × 12 bar
            // to form a plus.
            c->fillRect(CGRectMake(cx - 6, cy - 1.5, 12, 3));
            if (style_ == UITableViewCellEditingStyleInsert) c->fillRect(CGRectMake(cx - 1.5, cy - 6, 3, 12));
        }
    }

private:
    UITableViewCellEditingStyle style_ = UITableViewCellEditingStyleDelete;
    bool confirming_ = false;
};

// Walks only the descendants of `v`, never `v` itself. A view that is both a UILabel or
// UIImageView and a UITableViewCellHighlighting gets both calls. A UIControl is told but not
// descended into, so the views inside a button keep their own look.
void highlightTree(UIView& v, bool on) {
    for (const auto& sub : v.subviews()) {
        if (auto* l = dynamic_cast<UILabel*>(sub.get())) l->setHighlighted(on);
        else if (auto* i = dynamic_cast<UIImageView*>(sub.get())) i->setHighlighted(on);
        if (auto* h = dynamic_cast<UITableViewCellHighlighting*>(sub.get())) h->setHighlighted(on);
        if (!dynamic_cast<UIControl*>(sub.get())) highlightTree(*sub, on);
    }
}

// How far the content moves inward while editing, when indentation is allowed.
constexpr double kEditingIndent = 32;
// The margin on each side between a grouped cell's edge and its rounded box.
constexpr double kGroupInset = 10;

}  // namespace

// Starts at 320 × 44 with a flexible width so the table can stretch it. The content view fills the
// cell and follows its size in both directions.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(reuseIdentifier) {
    setBackgroundColor(UIColor::whiteColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    contentView_ = std::make_shared<UIView>(bounds());
    contentView_->setBackgroundColor(UIColor::clearColor());
    contentView_->setOpaque(false);
    contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
    separatorColor_ = UIColor::colorWithWhite(0.88, 1);
}

UITableViewCell::~UITableViewCell() = default;

// Returns the label already in `slot`; otherwise it makes one styled by the cell style, with
// `detail` choosing the secondary look. In the Value1 style the bold 17 font is replaced for the
// detail label. The new label has a zero frame, so setNeedsLayout is what gives it a place.
UILabel* UITableViewCell::makeLabel(std::shared_ptr<UILabel>& slot, bool detail) {
    if (slot) return slot.get();
    slot = std::make_shared<UILabel>(CGRectZero);
    UILabel& l = *slot;
    l.setBackgroundColor(UIColor::clearColor());
    l.setOpaque(false);
    l.setHighlightedTextColor(UIColor::whiteColor());
    l.setTextAlignment(UITextAlignmentLeading);
    switch (style_) {
    case UITableViewCellStyleDefault: l.setFont(UIFont::boldSystemFontOfSize(20)); break;
    case UITableViewCellStyleSubtitle:
        l.setFont(detail ? UIFont::systemFontOfSize(14) : UIFont::boldSystemFontOfSize(18));
        if (detail) l.setTextColor(UIColor::grayColor());
        break;
    case UITableViewCellStyleValue1:
        l.setFont(UIFont::boldSystemFontOfSize(17));
        if (detail) {
            l.setFont(UIFont::systemFontOfSize(17));
            l.setTextColor(UIColor::colorWithRed(0.22, 0.33, 0.53, 1));
            l.setTextAlignment(UITextAlignmentRight);
        }
        break;
    case UITableViewCellStyleValue2:
        if (detail) {
            l.setFont(UIFont::boldSystemFontOfSize(15));
        } else {
            l.setFont(UIFont::boldSystemFontOfSize(12));
            l.setTextColor(UIColor::colorWithRed(0.32, 0.4, 0.57, 1));
            l.setTextAlignment(UITextAlignmentRight);
        }
        break;
    }
    contentView_->addSubview(slot);
    setNeedsLayout();
    return slot.get();
}

UILabel* UITableViewCell::textLabel() { return makeLabel(textLabel_, false); }

UILabel* UITableViewCell::detailTextLabel() {
    // The default style has no detail label: the result is always null there, and nothing is
    // created.
    if (style_ == UITableViewCellStyleDefault) return nullptr;
    return makeLabel(detailTextLabel_, true);
}

// Made with a zero frame and centred content; layoutSubviews sizes it only once it holds an image.
UIImageView* UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>(CGRectZero);
        imageView_->setBackgroundColor(UIColor::clearColor());
        imageView_->setOpaque(false);
        imageView_->setContentMode(UIViewContentModeCenter);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_.get();
}

void UITableViewCell::placeForReadingDirection(UIView& v) const {
    ::placeForReadingDirection(v, contentView_->bounds().size.width);
}

// Setting the same type again does nothing, so the built-in view is not rebuilt.
void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    updateAccessory();
}

// The old custom view leaves the cell before being replaced, even when the new one is null.
void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    updateAccessory();
}

// A custom accessoryView takes the place of the type's drawing. The built-in view is thrown away
// and rebuilt on every call, and it takes the current highlight at once so a selected row keeps a
// white accessory.
void UITableViewCell::updateAccessory() {
    if (builtinAccessory_) builtinAccessory_->removeFromSuperview();
    builtinAccessory_.reset();
    if (accessoryView_) {
        addSubview(accessoryView_);
    } else if (accessoryType_ != UITableViewCellAccessoryNone) {
        builtinAccessory_ = std::make_shared<AccessoryView>(accessoryType_);
        addSubview(builtinAccessory_);
        static_cast<AccessoryView*>(builtinAccessory_.get())->setHighlighted((selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyleNone);
    }
    setNeedsLayout();
}

// Inserted at index 0, beneath every other part of the cell, and framed to the whole cell.
void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        insertSubview(backgroundView_, 0);
    }
}

// Whether the old view was on screen is read before its removal, so a replacement appears at once
// when the old one was showing.
void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    bool shown = selectedBackgroundView_ && selectedBackgroundView_->superview() == this;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (shown || selected_ || highlighted_) updateSelectionLook(false);
}

void UITableViewCell::setIndentationLevel(int level) {
    indentationLevel_ = level;
    setNeedsLayout();
}

// The state is stored before both updates, which read the combined selected-or-highlighted value.
void UITableViewCell::setSelected(bool selected, bool animated) {
    selected_ = selected;
    updateSelectionLook(animated);
    applyHighlight(selected_ || highlighted_);
}

// Same order as setSelected: a row that stays selected stays lit when the highlight ends.
void UITableViewCell::setHighlighted(bool highlighted, bool animated) {
    highlighted_ = highlighted;
    updateSelectionLook(animated);
    applyHighlight(selected_ || highlighted_);
}

// The None selection style forces every part to its normal look.
void UITableViewCell::applyHighlight(bool on) {
    if (selectionStyle_ == UITableViewCellSelectionStyleNone) on = false;
    highlightTree(*contentView_, on);
    if (auto* a = dynamic_cast<AccessoryView*>(builtinAccessory_.get())) a->setHighlighted(on);
}

// Uses the custom selected background if set, otherwise a default gradient made the first time it
// must show. The gradient is grey for the gray style and blue for the others. It is inserted below
// the content view. Showing resets alpha to 1 because an unfinished fade may have left it at 0.
void UITableViewCell::updateSelectionLook(bool animated) {
    bool show = (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyleNone;
    std::shared_ptr<UIView> view = selectedBackgroundView_;
    if (!view) {
        if (!defaultSelectedBackground_ && show) {
            if (selectionStyle_ == UITableViewCellSelectionStyleGray)
                defaultSelectedBackground_ = std::make_shared<GradientView>(UIColor::colorWithWhite(0.75, 1), UIColor::colorWithWhite(0.6, 1));
            else
                defaultSelectedBackground_ = std::make_shared<GradientView>(UIColor::colorWithRed(0.02, 0.55, 0.96, 1),
                                                                            UIColor::colorWithRed(0.0, 0.37, 0.9, 1));
        }
        view = defaultSelectedBackground_;
    }
    if (!view) return;
    if (show) {
        view->setFrame(bounds());
        if (view->superview() != this) insertSubviewBelowSubview(view, contentView_.get());
        view->setAlpha(1);
        return;
    }
    if (view->superview() != this) return;
    // The fade runs over 0.3 s. When it stops, the view is removed only if the cell is still
    // neither selected nor highlighted and the view is still its subview. Weak pointers let a cell
    // freed during the fade go.
    if (animated) {
        UIView::beginAnimations("UITableViewCellDeselect");
        UIView::setAnimationDuration(0.3);
        std::weak_ptr<UIView> weakView = view;
        std::weak_ptr<UIView> weakSelf = weak_from_this();
        UIView::setAnimationDidStopSelector([weakView, weakSelf](const std::string&, bool, void*) {
            auto v = weakView.lock();
            auto self = std::static_pointer_cast<UITableViewCell>(weakSelf.lock());
            if (!v || !self) return;
            if (!(self->selected_ || self->highlighted_) && v->superview() == self.get()) v->removeFromSuperview();
            v->setAlpha(1);
        });
        view->setAlpha(0);
        UIView::commitAnimations();
    } else {
        view->removeFromSuperview();
    }
}

// Repeating the current state without animation only asks for layout. Leaving editing drops any
// delete confirmation. Animating runs layoutSubviews inside the animation block so the frame
// changes it makes are animated.
void UITableViewCell::setEditing(bool editing, bool animated) {
    if (editing_ == editing && !animated) {
        setNeedsLayout();
        return;
    }
    editing_ = editing;
    if (!editing) showingDeleteConfirmation_ = false;
    if (animated) {
        UIView::beginAnimations("UITableViewCellEditing");
        UIView::setAnimationDuration(0.3);
        layoutSubviews();
        UIView::commitAnimations();
    } else {
        setNeedsLayout();
    }
}

// The delete button is made once, on first showing, with the localized title on a red rounded
// background. Later calls only add or remove it. The editing control turns its bar upright to
// match.
void UITableViewCell::setShowingDeleteConfirmation(bool showing) {
    showingDeleteConfirmation_ = showing;
    if (showing && !deleteButton_) {
        deleteButton_ = std::make_shared<UIButton>(CGRectZero);
        deleteButton_->setTitle(platformLocalizedString("Delete"), UIControlStateNormal);
        deleteButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        deleteButton_->setFont(UIFont::boldSystemFontOfSize(14));
        deleteButton_->setBackgroundColor(UIColor::colorWithRed(0.84, 0.13, 0.11, 1));
        deleteButton_->layer().setCornerRadius(6);
    }
    if (deleteButton_) {
        if (showing && deleteButton_->superview() != this) addSubview(deleteButton_);
        if (!showing) deleteButton_->removeFromSuperview();
    }
    if (auto* ec = dynamic_cast<EditingControlView*>(editingControl_.get())) ec->setStyle(editingStyle_, showing);
    setNeedsLayout();
}

// Returns early only when nothing changed and the separator view already exists. A null colour
// gives a clear line. Grouped cells hide it because drawRect draws their dividers.
void UITableViewCell::setSeparator(UITableViewCellSeparatorStyle style, UIColorPtr color) {
    if (style == separatorStyle_ && color == separatorColor_ && separatorView_) return;
    separatorStyle_ = style;
    separatorColor_ = std::move(color);
    if (!separatorView_) {
        separatorView_ = std::make_shared<UIView>(CGRectZero);
        separatorView_->setUserInteractionEnabled(false);
        addSubview(separatorView_);
    }
    separatorView_->setBackgroundColor(separatorColor_ ? separatorColor_ : UIColor::clearColor());
    separatorView_->setHidden(grouped_ || separatorStyle_ == UITableViewCellSeparatorStyleNone);
    setNeedsLayout();
}

// The background colour changes only when `grouped` flips. A grouped cell is clear and not opaque
// because drawRect paints only the rounded box and leaves the corners transparent.
void UITableViewCell::setGroupedPosition(bool grouped, bool first, bool last) {
    if (grouped != grouped_) setBackgroundColor(grouped ? UIColor::clearColor() : UIColor::whiteColor());
    if (grouped_ == grouped && groupFirst_ == first && groupLast_ == last) return;
    grouped_ = grouped;
    groupFirst_ = first;
    groupLast_ = last;
    if (separatorView_) separatorView_->setHidden(grouped_ || separatorStyle_ == UITableViewCellSeparatorStyleNone);
    if (grouped_) setDrawsNothing(false);
    setOpaque(!grouped);
    setNeedsDisplay();
    setNeedsLayout();
}

// Clears selection, highlight, delete confirmation and alpha. The texts, image, accessory and
// editing state are not reset here.
void UITableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    updateSelectionLook(false);
    applyHighlight(false);
    showingDeleteConfirmation_ = false;
    if (deleteButton_) deleteButton_->removeFromSuperview();
    setAlpha(1);
}

void UITableViewCell::layoutSubviews() {
    CGRect b = bounds();
    double left = grouped_ ? kGroupInset : 0;
    double right = grouped_ ? kGroupInset : 0;
    bool showControl = editing_ && editingStyle_ != UITableViewCellEditingStyleNone;
    if (showControl) {
        // A 24 × 24 control, 6 points inside the left margin and centred vertically; in a 44-point
        // row, y = floor(20 / 2) = 10. For right-to-left it moves to the same distance from the
        // right edge: in a plain 320-wide cell, maxX 30 gives x 290.
        CGRect place = CGRectMake(left + 6, std::floor((b.size.height - 24) / 2), 24, 24);
        if (platformRightToLeft()) place.origin.x = b.size.width - CGRectGetMaxX(place);
        if (!editingControl_) {
            editingControl_ = std::make_shared<EditingControlView>();
            addSubview(editingControl_);
        }
        static_cast<EditingControlView*>(editingControl_.get())->setStyle(editingStyle_, showingDeleteConfirmation_);
        if (editingControl_->isHidden() || editingControl_->frame().size != place.size) {
            // A control coming into view fades in at its place, rather than grow out of the cell's corner.
            UIView::performWithoutAnimation([&] {
                editingControl_->setFrame(place);
                editingControl_->setAlpha(0);
                editingControl_->setHidden(false);
            });
            editingControl_->setAlpha(1);
        }
        editingControl_->setFrame(place);
    } else if (editingControl_) {
        editingControl_->setHidden(true);
    }
    // Indents only when the cell allows it, the row's indent flag is on and the row has an editing
    // style.
    if (editing_ && indentForEditing_ && shouldIndentWhileEditing_ && editingStyle_ != UITableViewCellEditingStyleNone)
        left += kEditingIndent;
    // Indentation level and editing indent add up; both shift only the content view.
    left += indentationLevel_ * indentationWidth_;

    UIView* accessory = accessoryView_ ? accessoryView_.get() : builtinAccessory_.get();
    // While editing, or while the delete button shows, the accessory hides and gives its space
    // back to the content.
    bool accessoryShown = accessory && !showingDeleteConfirmation_ && !editing_;
    if (accessory) accessory->setHidden(!accessoryShown);
    if (accessoryShown) {
        // A custom view keeps its own size, and the built-in one is 32 or 20 wide and as tall as
        // the row. In a plain 320-wide cell a chevron lands at x = 320 − 0 − 10 − 20 = 290, which
        // leaves a right margin of 30.
        CGSize s = accessoryView_ ? accessoryView_->frame().size
                                  : CGSizeMake(accessoryType_ == UITableViewCellAccessoryDetailDisclosureButton ? 32 : 20, b.size.height);
        double x = b.size.width - right - 10 - s.width;
        accessory->setFrame(CGRectMake(x, std::floor((b.size.height - s.height) / 2), s.width, s.height));
        right = b.size.width - x;
    }
    if (showingDeleteConfirmation_ && deleteButton_) {
        // At least 64 wide, or its title's width plus 16. It sits left of whatever already holds
        // the right margin and is 30 high, centred.
        double w = std::max(64.0, deleteButton_->sizeThatFits(CGSizeMake(200, 30)).width + 16);
        double x = b.size.width - right - 10 - w;
        deleteButton_->setFrame(CGRectMake(x, std::floor((b.size.height - 30) / 2), w, 30));
        right = b.size.width - x;
    }
    // Plain cells keep their bottom point free for the separator line.
    double sep = (separatorStyle_ != UITableViewCellSeparatorStyleNone && !grouped_) ? 1 : 0;
    contentView_->setFrame(CGRectMake(left, 0, std::max(0.0, b.size.width - left - right), b.size.height - sep));
    if (backgroundView_) backgroundView_->setFrame(b);
    if (separatorView_) separatorView_->setFrame(CGRectMake(0, b.size.height - 1, b.size.width, 1));
    UIView* selBg = selectedBackgroundView_ ? selectedBackgroundView_.get() : defaultSelectedBackground_.get();
    // In a grouped cell the selection look covers only the box, not the inset margins.
    if (selBg) selBg->setFrame(grouped_ ? CGRectInset(b, kGroupInset, 0) : b);

    CGRect c = contentView_->bounds();
    double x = 10;
    // The image view is as wide as its image and as tall as the content view. Text starts 10
    // points past its right edge, and in a grouped cell the image itself starts 10 in.
    if (imageView_ && imageView_->image()) {
        CGSize is = imageView_->image()->size();
        double w = std::min(is.width, c.size.height);
        imageView_->setFrame(CGRectMake(grouped_ ? 10 : 0, 0, std::max(w, is.width), c.size.height));
        x = CGRectGetMaxX(imageView_->frame()) + 10;
    } else if (imageView_) {
        imageView_->setFrame(CGRectZero);
    }
    // The text column's width, never negative.
    double w = std::max(0.0, c.size.width - x - 10);
    switch (style_) {
    case UITableViewCellStyleDefault:
        if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, w, c.size.height));
        break;
    case UITableViewCellStyleSubtitle: {
        // Each label as high as its own text's line, so the scripts that reach further than Latin
        // above and below keep their marks and dots.
        double th = textLabel_ ? textLabel_->lineHeightForText() : 0;
        // An empty detail takes no height, which centres the main line alone.
        double dh = detailTextLabel_ && !detailTextLabel_->text().empty() ? detailTextLabel_->lineHeightForText() : 0;
        // Lines taller together than the row overlap (the labels are clear) rather than leave it.
        double top = std::max(0.0, std::floor((c.size.height - th - dh) / 2));
        if (textLabel_) textLabel_->setFrame(CGRectMake(x, top, w, th));
        if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(x, std::min(top + th, c.size.height - dh), w, dh));
        break;
    }
    case UITableViewCellStyleValue1: {
        // The detail is as wide as its text, up to the whole column, and is pinned to the right.
        // For w = 280 and a 50-wide detail, the detail starts at x + 230 and the title gets 280 −
        // 50 − 6 = 224.
        double dw = 0;
        if (detailTextLabel_ && !detailTextLabel_->text().empty())
            dw = std::min(w, std::ceil(sizeWithFont(detailTextLabel_->text(), *detailTextLabel_->font()).width));
        if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(x + w - dw, 0, dw, c.size.height));
        if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, std::max(0.0, w - dw - 6), c.size.height));
        break;
    }
    case UITableViewCellStyleValue2:
        // A fixed 67-point title column, then the detail from 73 points in.
        if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, 67, c.size.height));
        if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(x + 73, 0, std::max(0.0, w - 73), c.size.height));
        break;
    }
    // The labels and the image are mirrored within the content view's width. The content view, the
    // shown accessory and the delete button are mirrored within the cell's width.
    if (platformRightToLeft()) {
        // A right-to-left interface reads the row from the right: its parts trade sides.
        for (UIView* v : std::initializer_list<UIView*>{imageView_.get(), textLabel_.get(), detailTextLabel_.get()})
            mirror(v, c.size.width);
        mirror(contentView_.get(), b.size.width);
        if (accessoryShown) mirror(accessory, b.size.width);
        if (showingDeleteConfirmation_) mirror(deleteButton_.get(), b.size.width);
    }
}

void UITableViewCell::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    CGRect b = bounds();
    if (grouped_) {
        // One piece of the section's rounded box.
        CGRect r = CGRectMake(kGroupInset + 0.5, 0.5, b.size.width - 2 * kGroupInset - 1, b.size.height - 1);
        double rad = 8;
        // The box reaches rad + 1 past every edge that meets a neighbouring row, and the clip
        // hides that part, so only the first and last rows show rounded corners. For a middle row
        // 44 high, the box runs from −8.5 to 52.5.
        double top = r.origin.y - (groupFirst_ ? 0 : rad + 1), bottom = CGRectGetMaxY(r) + (groupLast_ ? 0 : rad + 1);
        CGRect box = CGRectMake(r.origin.x, top, r.size.width, bottom - top);
        c->saveGState();
        c->clipToRect(b);
        c->beginPath();
        c->addRoundedRect(box, rad);
        c->setRGBFillColor(1, 1, 1, 1);
        c->fillPath();
        c->beginPath();
        c->addRoundedRect(box, rad);
        c->setRGBStrokeColor(0.67, 0.67, 0.67, 1);
        c->setLineWidth(1);
        c->strokePath();
        // Every row but the last draws its one-point divider at its bottom, inside the box.
        if (!groupLast_) {
            c->setRGBFillColor(0.8, 0.8, 0.8, 1);
            c->fillRect(CGRectMake(r.origin.x, b.size.height - 1, r.size.width, 1));
        }
        c->restoreGState();
        return;
    }
    UIView::drawRect(b);  // plain cells draw nothing: the separator is a subview
}
