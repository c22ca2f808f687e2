/*
 * Builds a centred alert on top of UIDialogView. The constructor puts a word-wrapping message
 * label inside a scroll view, then adds the cancel button before the other titles so the cancel
 * button takes index 0. layoutIn stacks the title, the message and the buttons down a fixed width,
 * cuts the message to the height the screen leaves, and returns a frame centred in the container.
 * drawRect paints a rounded gradient panel with a light border. The notify hooks pass each stage
 * to the delegate when one is set.
 */
#include "platform/ui/hosting/UIAlertView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/CGContext.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/hosting/UIScrollView.h"

namespace {
constexpr double kWidth = 284;
constexpr double kPad = 16;
constexpr double kButtonHeight = 43;
constexpr double kScreenMargin = 8;  // kept free above and below the alert
constexpr double kMinMessageHeight = 40;
}  // namespace

UIAlertView::UIAlertView(const std::string& title, const std::string& message, UIAlertViewDelegate* delegate,
                         const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : delegate_(delegate) {
    setTitle(title);
    titleLabelView()->setFont(UIFont::boldSystemFontOfSize(18));
    messageLabel_ = std::make_shared<UILabel>(CGRectZero);
    messageLabel_->setBackgroundColor(UIColor::clearColor());
    messageLabel_->setOpaque(false);
    messageLabel_->setTextColor(UIColor::whiteColor());
    messageLabel_->setFont(UIFont::systemFontOfSize(16));
    messageLabel_->setTextAlignment(UITextAlignmentCenter);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(UILineBreakModeWordWrap);
    messageLabel_->setText(message);
    messageScroll_ = std::make_shared<UIScrollView>(CGRectZero);
    messageScroll_->setBackgroundColor(UIColor::clearColor());
    messageScroll_->setOpaque(false);
    messageScroll_->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
    messageScroll_->setScrollsToTop(false);
    messageScroll_->addSubview(messageLabel_);
    addSubview(messageScroll_);
    // With no cancel title the cancel index stays -1, and every button keeps the lighter, bold
    // style.
    if (!cancelButtonTitle.empty()) setCancelButtonIndex(addButtonWithTitle(cancelButtonTitle));
    for (const auto& t : otherButtonTitles) addButtonWithTitle(t);
    rebuildButtons();
}

// The message's height decides the alert's height, so the whole alert is laid out again.
void UIAlertView::setMessage(const std::string& message) {
    messageLabel_->setText(message);
    setNeedsLayout();
}

// A null anchor leaves present to choose the root view itself.
void UIAlertView::show() { present(nullptr); }

void UIAlertView::styleButton(UIButton& b, int index) {
    b.setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The cancel button is regular weight on a darker blue; every other button is bold on a
    // lighter blue.
    b.setFont(index == cancelButtonIndex() ? UIFont::systemFontOfSize(17) : UIFont::boldSystemFontOfSize(17));
    b.setBackgroundColor(index == cancelButtonIndex() ? UIColor::colorWithRed(0.2, 0.27, 0.45, 1) : UIColor::colorWithRed(0.36, 0.45, 0.66, 1));
    b.layer().setCornerRadius(6);
    b.layer().setBorderWidth(1);
    b.layer().setBorderColor(UIColor::colorWithWhite(1, 0.35));
}

CGRect UIAlertView::layoutIn(CGRect container) {
    // 284 - 2 * 16 gives a 252-point column for the title, the message and the buttons.
    double inner = kWidth - 2 * kPad;
    double y = 18;
    if (!title().empty()) {
        CGSize s = sizeWithFont(title(), *titleLabelView()->font(), CGSizeMake(inner, 1000), UILineBreakModeWordWrap);
        titleLabelView()->setFrame(CGRectMake(kPad, y, inner, s.height));
        y += s.height + 8;
    }
    int n = numberOfButtons();
    // Two buttons share one row, taking 43 + 14 = 57 points. Otherwise each button takes a
    // 51-point row and 6 points are added, so three buttons take 3 * 51 + 6 = 159 points.
    double buttonsHeight = n == 2 ? kButtonHeight + 14 : n * (kButtonHeight + 8) + 6;
    double messageHeight = 0, shownHeight = 0;
    if (!message().empty()) {
        messageHeight = sizeWithFont(message(), *messageLabel_->font(), CGSizeMake(inner, 100000), UILineBreakModeWordWrap).height;
        // Room is the screen height minus the 8-point margins, the title block, the two 8-point
        // gaps and the buttons. With a 480-point container, y = 48 and two buttons, room = 480 -
        // 16 - 48 - 16 - 57 = 343. A 600-point message then shows 343 points and scrolls the
        // remaining 257. Room never drops below 40, so on a very short screen the alert can
        // overrun it.
        double room = container.size.height - 2 * kScreenMargin - y - 8 - 8 - buttonsHeight;
        shownHeight = std::min(messageHeight, std::max(kMinMessageHeight, std::floor(room)));
    }
    // The scroll view reaches into the padding so that its indicator stays clear of the text.
    messageLabel_->setFrame(CGRectMake(kPad / 2, 0, inner, messageHeight));
    // The label sits 8 points inside a scroll view that starts 8 points in, so the text lines up
    // with the title at 16.
    messageScroll_->setFrame(CGRectMake(kPad / 2, y, inner + kPad, shownHeight));
    messageScroll_->setContentSize(CGSizeMake(inner + kPad, messageHeight));
    double maxOffset = std::max(0.0, messageHeight - shownHeight);
    // After a new layout, such as a turn of the device or a shorter message, the old scroll offset
    // is clamped to the new maximum so no blank space shows.
    messageScroll_->setContentOffset(CGPointMake(0, std::min(messageScroll_->contentOffset().y, maxOffset)));
    // An empty message adds neither height nor its gap.
    if (shownHeight > 0) y += shownHeight + 8;
    y += 8;
    if (n == 2) {
        // Side by side, the cancel button on the left.
        double w = (inner - 10) / 2;
        // The cancel button goes on the left whichever index it holds. With no cancel button,
        // index 0 goes on the left.
        int left = cancelButtonIndex() == 1 ? 1 : 0;
        buttonAtIndex(left)->setFrame(CGRectMake(kPad, y, w, kButtonHeight));
        buttonAtIndex(1 - left)->setFrame(CGRectMake(kPad + w + 10, y, w, kButtonHeight));
    } else {
        // Stacked buttons follow index order, so the cancel button (index 0) is on top.
        for (int i = 0; i < n; ++i) buttonAtIndex(i)->setFrame(CGRectMake(kPad, y + i * (kButtonHeight + 8), inner, kButtonHeight));
    }
    y += buttonsHeight;
    // Flooring keeps the frame on whole points.
    return CGRectMake(std::floor((container.size.width - kWidth) / 2), std::floor((container.size.height - y) / 2), kWidth, y);
}

void UIAlertView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    // The inset keeps the 2-point border, which is centred on the path, inside the bounds.
    CGRect b = CGRectInset(bounds(), 2, 2);
    c->saveGState();
    c->beginPath();
    c->addRoundedRect(b, 10);
    // The clip limits the gradient to the rounded shape. The state is restored before stroking so
    // the clip does not cut off the outer half of the border.
    c->clip();
    // Opaque: nothing of the screen beneath shows through the alert's text.
    auto g = CGGradient::createWithColors({UIColor::colorWithRed(0.2, 0.28, 0.5, 1), UIColor::colorWithRed(0.05, 0.1, 0.3, 1)});
    c->drawLinearGradient(*g, CGPointMake(0, b.origin.y), CGPointMake(0, CGRectGetMaxY(b)), 0);
    c->restoreGState();
    c->beginPath();
    c->addRoundedRect(b, 10);
    c->setRGBStrokeColor(1, 1, 1, 0.9);
    c->setLineWidth(2);
    c->strokePath();
}

void UIAlertView::notifyClicked(int i) {
    if (delegate_) delegate_->alertViewClickedButtonAtIndex(this, i);
}
void UIAlertView::notifyWillDismiss(int i) {
    if (delegate_) delegate_->alertViewWillDismissWithButtonIndex(this, i);
}
void UIAlertView::notifyDidDismiss(int i) {
    if (delegate_) delegate_->alertViewDidDismissWithButtonIndex(this, i);
}
void UIAlertView::notifyWillPresent() {
    if (delegate_) delegate_->willPresentAlertView(this);
}
void UIAlertView::notifyDidPresent() {
    // The indicators flash only when the message is taller than its visible area, to show that
    // there is more text.
    if (messageScroll_->contentSize().height > messageScroll_->bounds().size.height) messageScroll_->flashScrollIndicators();
    if (delegate_) delegate_->didPresentAlertView(this);
}
