/*
 * Runs the life cycle that alerts and sheets share. Titles live in titles_, and rebuildButtons
 * makes one button per title in index order, each wired to clickButtonAtIndex. present adds a
 * dimmer and the dialog to a root view, pushes a modal blocker and animates in. presentInPopover
 * shows the dialog in a popover instead and falls back to present when the popover cannot appear.
 * A click calls notifyClicked, then dismissWithClickedButtonIndex sends will-dismiss, removes the
 * blocker or the popover, and sends did-dismiss once the dialog is gone. visible_ and dismissing_
 * make repeated clicks, keys and popover callbacks during a dismissal do nothing.
 */
#include "platform/ui/hosting/UIDialogView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIViewController.h"

namespace {
constexpr double kPresentDuration = 0.3;

}  // namespace

UIDialogView::UIDialogView(CGRect frame) : UIView(frame) {
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    titleLabel_ = std::make_shared<UILabel>(CGRectZero);
    titleLabel_->setBackgroundColor(UIColor::clearColor());
    titleLabel_->setOpaque(false);
    titleLabel_->setTextColor(UIColor::whiteColor());
    titleLabel_->setTextAlignment(UITextAlignmentCenter);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(UILineBreakModeWordWrap);
    titleLabel_->setShadowColor(UIColor::colorWithWhite(0, 0.5));
    addSubview(titleLabel_);
}

UIDialogView::~UIDialogView() {
    // A modal blocker was pushed only when the dialog was shown without a popover, so only then is
    // it removed. Clearing the popover's delegate stops it from calling back into a destroyed
    // dialog.
    if (visible_ && !popover_) UIApplication::sharedApplication().removeModalBlocker(this);
    if (popover_) popover_->setDelegate(nullptr);
}

int UIDialogView::addButtonWithTitle(const std::string& title) {
    titles_.push_back(title);
    rebuildButtons();
    return numberOfButtons() - 1;
}

std::string UIDialogView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return titles_[static_cast<size_t>(index)];
}

void UIDialogView::setCancelButtonIndex(int index) {
    cancelIndex_ = index;
    rebuildButtons();
}

int UIDialogView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

int UIDialogView::defaultButtonIndex() const {
    const int other = firstOtherButtonIndex();
    // With only a destructive button and no cancel button, both values are -1, so Return clicks
    // nothing.
    return other >= 0 ? other : cancelIndex_;
}

bool UIDialogView::keyPressed(int key) {
    // Every key is consumed, even while the dialog is hidden or dismissing, when it clicks
    // nothing.
    if (!visible_ || dismissing_) return true;
    const int index = key == KeyReturn ? defaultButtonIndex() : key == KeyEscape ? cancelIndex_ : -1;
    if (index >= 0 && index < numberOfButtons()) clickButtonAtIndex(index);
    return true;
}

void UIDialogView::setTitle(const std::string& title) {
    titleLabel_->setText(title);
    setNeedsLayout();
}

UIButton* UIDialogView::buttonAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(buttonViews_.size())) return nullptr;
    return buttonViews_[static_cast<size_t>(index)].get();
}

void UIDialogView::rebuildButtons() {
    // Old buttons leave their containers first, so a rebuild never leaves stale views behind.
    for (auto& b : buttonViews_) b->removeFromSuperview();
    buttonViews_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<UIButton>(CGRectZero);
        b->setTitle(titles_[static_cast<size_t>(i)], UIControlStateNormal);
        styleButton(*b, i);
        // Each button captures its index when built, which is why any change to the indexes
        // rebuilds every button.
        b->addTarget(this, [this, i](UIControl*, UIEvent*) { clickButtonAtIndex(i); }, UIControlEventTouchUpInside);
        buttonContainer(i).addSubview(b);
        buttonViews_.push_back(b);
    }
    setNeedsLayout();
}

void UIDialogView::present(UIView* anchor) {
    // A second present while the dialog is showing is ignored.
    if (visible_) return;
    UIView* root = UIViewController::interfaceRootView(anchor);
    // A screen presented over the anchor's would hide the dialog while its blocker takes every
    // touch: the dialog goes over the screen in front (not one sliding away, which would take
    // the dialog with it).
    if (root && root->viewController() && root->window())
        for (auto it = root->window()->subviews().rbegin(); it != root->window()->subviews().rend(); ++it) {
            auto* shown = dynamic_cast<UIViewController*>((*it)->viewController());
            if (shown && !shown->isBeingDismissed()) {
                root = it->get();
                break;
            }
        }
    if (!root) {
        NSLog("UIDialogView: there is no window to show the dialog in");
        return;
    }
    // The dialog must already be owned by a shared_ptr. This reference keeps it alive while it is
    // added to the view tree.
    auto self = shared_from_this();
    notifyWillPresent();
    CGRect container = root->bounds();
    dimmer_ = std::make_shared<UIView>(container);
    dimmer_->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    dimmer_->setOpaque(false);
    dimmer_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(dimmer_);
    CGRect finalFrame = layoutIn(container);
    root->addSubview(self);
    visible_ = true;
    UIApplication::sharedApplication().pushModalBlocker(this);
    dimmer_->setAlpha(0);
    // A sheet starts just below the container's bottom edge, an alert starts fully transparent;
    // the animation brings both to the final frame at full alpha.
    if (slidesUp()) setFrame(CGRectMake(finalFrame.origin.x, CGRectGetMaxY(container), finalFrame.size.width, finalFrame.size.height));
    else setAlpha(0);
    UIView::beginAnimations("UIDialogPresent");
    UIView::setAnimationDuration(kPresentDuration);
    // A weak pointer lets a dialog released during the animation go; did-present is then skipped.
    std::weak_ptr<UIView> weakSelf = self;
    UIView::setAnimationDidStopSelector([weakSelf](const std::string&, bool, void*) {
        if (auto s = std::static_pointer_cast<UIDialogView>(weakSelf.lock())) s->notifyDidPresent();
    });
    dimmer_->setAlpha(1);
    setFrame(finalFrame);
    setAlpha(1);
    UIView::commitAnimations();
}

void UIDialogView::presentInPopover(CGRect rect, UIView* view, double width, bool animated) {
    if (visible_) return;
    auto self = std::static_pointer_cast<UIDialogView>(shared_from_this());
    // A tap outside the popover stands for the cancel button, so the button is hidden.
    if (cancelIndex_ >= 0 && buttonAtIndex(cancelIndex_)) buttonAtIndex(cancelIndex_)->setHidden(true);
    notifyWillPresent();
    // A 10000-point-tall container keeps the message from being cut; only the returned height is
    // used.
    const CGRect laidOut = layoutIn(CGRectMake(0, 0, width, 10000));
    auto content = std::make_shared<UIViewController>();
    auto holder = std::make_shared<UIView>(CGRectMake(0, 0, width, laidOut.size.height));
    holder->setBackgroundColor(UIColor::blackColor());
    setFrame(CGRectMake(0, 0, width, laidOut.size.height));
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    holder->addSubview(self);
    content->setView(holder);
    content->setContentSizeForViewInPopover(holder->frame().size);
    popover_ = std::make_shared<UIPopoverController>(content);
    popover_->setDelegate(this);
    popover_->presentPopoverFromRect(rect, view, UIPopoverArrowDirectionAny, animated);
    if (!popover_->isPopoverVisible()) {  // nowhere to show it: as a sheet of its own
        popover_->setDelegate(nullptr);
        popover_.reset();
        removeFromSuperview();
        // The sheet shown on its own needs its cancel button again.
        if (cancelIndex_ >= 0 && buttonAtIndex(cancelIndex_)) buttonAtIndex(cancelIndex_)->setHidden(false);
        present(view);
        return;
    }
    // No modal blocker is pushed for a popover; the popover handles taps outside itself.
    visible_ = true;
    notifyDidPresent();
}

void UIDialogView::popoverControllerDidDismissPopover(UIPopoverController*) {
    if (!visible_ || dismissing_) return;
    auto keep = shared_from_this();
    // The popover is already closed, so the cancel click is followed by a dismissal without
    // animation.
    notifyClicked(cancelIndex_);
    dismissWithClickedButtonIndex(cancelIndex_, false);
}

void UIDialogView::autoresizeWithOldSuperviewSize(CGSize oldSize) {
    // Inside a popover the dialog resizes with its holder.
    if (popover_) return UIView::autoresizeWithOldSuperviewSize(oldSize);
    // A dismissing dialog keeps its way out.
    if (!visible_ || dismissing_ || !superview()) return;
    setFrame(layoutIn(superview()->bounds()));
}

void UIDialogView::clickButtonAtIndex(int index) {
    if (!visible_ || dismissing_) return;
    // The delegate may drop the last reference during notifyClicked; this reference keeps the
    // dialog alive until the dismissal starts.
    auto keep = shared_from_this();
    notifyClicked(index);
    dismissWithClickedButtonIndex(index, true);
}

void UIDialogView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_ || dismissing_) return;
    // dismissing_ is set before will-dismiss, so clicks, keys or popover callbacks arriving in the
    // meantime are ignored.
    dismissing_ = true;
    auto self = std::static_pointer_cast<UIDialogView>(shared_from_this());
    notifyWillDismiss(index);
    if (popover_) {
        std::shared_ptr<UIPopoverController> popover = std::move(popover_);
        // popover_ is already null, and clearing the delegate stops this dismissal from reaching
        // popoverControllerDidDismissPopover and clicking cancel a second time. Did-dismiss is
        // sent at once.
        popover->setDelegate(nullptr);
        popover->dismissPopoverAnimated(animated);
        visible_ = false;
        dismissing_ = false;
        notifyDidDismiss(index);
        return;
    }
    // The blocker goes at the start, so touches reach the views behind while the dialog fades.
    UIApplication::sharedApplication().removeModalBlocker(this);
    std::weak_ptr<UIView> weakSelf = self;
    // finish runs either when the animation stops or at once, and removes the dimmer and the
    // dialog before did-dismiss.
    auto finish = [weakSelf, index](const std::string&, bool, void*) {
        auto self = std::static_pointer_cast<UIDialogView>(weakSelf.lock());
        if (!self) return;
        if (self->dimmer_) self->dimmer_->removeFromSuperview();
        self->dimmer_.reset();
        self->removeFromSuperview();
        self->visible_ = false;
        self->dismissing_ = false;
        self->notifyDidDismiss(index);
    };
    // A dialog with no superview has nothing to animate within, so it finishes at once.
    if (animated && superview()) {
        CGRect container = superview()->bounds();
        UIView::beginAnimations("UIDialogDismiss");
        UIView::setAnimationDuration(kPresentDuration);
        UIView::setAnimationDidStopSelector(finish);
        // A sheet slides back below the container's bottom edge; an alert fades out.
        if (slidesUp()) setFrame(CGRectMake(frame().origin.x, CGRectGetMaxY(container), frame().size.width, frame().size.height));
        else setAlpha(0);
        if (dimmer_) dimmer_->setAlpha(0);
        UIView::commitAnimations();
    } else {
        finish("", true, nullptr);
    }
}
