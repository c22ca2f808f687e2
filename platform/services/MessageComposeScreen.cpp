#include "platform/services/MessageComposeScreen.h"

#include <algorithm>

#include "platform/foundation/Localization.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/UIColor.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/text/UIFont.h"
#include "platform/ui/ReadingDirection.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/KeyboardClearance.h"
#include "platform/ui/hosting/UITextField.h"
#include "platform/ui/hosting/UITextView.h"

namespace {
constexpr double kBubbleTop = 56;
constexpr double kBubbleMargin = 16;
}  // namespace

MessageComposeScreen::MessageComposeScreen() {
  setTitle(platformLocalizedString("New Message"));
  navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemCancel, [this](UIBarButtonItem*) {
    if (owner_) owner_->cancel();
  }));
  navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(platformLocalizedString("Send"), UIBarButtonItemStyleDone, [this](UIBarButtonItem*) {
    if (owner_) owner_->send();
  }));
}

MessageComposeScreen::~MessageComposeScreen() = default;

void MessageComposeScreen::viewDidLoad() {
  view()->setBackgroundColor(UIColor::colorWithRed(0.86, 0.88, 0.92, 1));
  double width = view()->bounds().size.width;
  auto caption = std::make_shared<UILabel>(CGRectMake(8, 0, 34, 40));
  caption->setText(platformLocalizedString("To:"));
  caption->setFont(UIFont::systemFontOfSize(15));
  caption->setTextColor(UIColor::grayColor());
  caption->setBackgroundColor(UIColor::clearColor());
  view()->addSubview(caption);
  toField_ = std::make_shared<UITextField>(CGRectMake(44, 8, width - 52, 24));
  toField_->setFont(UIFont::systemFontOfSize(15));
  toField_->setKeyboardType(UIKeyboardTypePhonePad);
  toField_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  caption->setTextAlignment(UITextAlignmentLeading);
  placeForReadingDirection(*caption, width);
  placeForReadingDirection(*toField_, width);
  view()->addSubview(toField_);
  // The message as a bubble of text below the field, its text inset from the bubble's edges. A
  // text view, not a label: a long text is laid out as it comes into view, never whole at once.
  bodyView_ = std::make_shared<UITextView>(CGRectMake(kBubbleMargin, kBubbleTop, width - 2 * kBubbleMargin, 0));
  bodyView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  bodyView_->setFont(UIFont::systemFontOfSize(15));
  // An Arabic paragraph (a verse) runs from the right.
  bodyView_->setTextAlignment(UITextAlignmentNatural);
  std::weak_ptr<UIViewController> weak = weak_from_this();
  bodyView_->setContentSizeChangeHandler([weak](CGSize) {
    if (auto self = weak.lock()) static_cast<MessageComposeScreen&>(*self).fitBubble();
  });
  view()->addSubview(bodyView_);
  // The keyboard raised for the number covers the bubble's foot: its text scrolls above it.
  keyboardClearance_ = std::make_unique<KeyboardClearance>(*bodyView_);
  refresh();
}

// The bubble fits the height the screen has when it shows; what was typed stays.
void MessageComposeScreen::viewWillAppear(bool) {
  if (isViewLoaded()) fitBubble();
}

// Turned, the screen is as tall as the other side was wide: the bubble takes the new height.
void MessageComposeScreen::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double duration) {
  UIViewController::willAnimateRotationToInterfaceOrientation(o, duration);
  if (isViewLoaded()) fitBubble();
}

void MessageComposeScreen::refresh() {
  if (!owner_ || !isViewLoaded()) return;
  toField_->setText(str::join(owner_->recipients(), ", "));
  if (owner_->body() != bodyView_->text()) bodyView_->setText(owner_->body());
  fitBubble();
}

void MessageComposeScreen::fitBubble() {
  CGRect frame = bodyView_->frame();
  const double room = std::max(0.0, view()->bounds().size.height - kBubbleTop - kBubbleMargin);
  const double height = std::min(bodyView_->contentSize().height, room);
  if (frame.size.height == height) return;
  frame.size.height = height;
  bodyView_->setFrame(frame);
  // Grown under the keyboard, the text being typed stays above it.
  if (keyboardClearance_) keyboardClearance_->keepInputInView();
}

std::string MessageComposeScreen::toText() const { return toField_ ? toField_->text() : std::string(); }
std::string MessageComposeScreen::bodyText() const { return bodyView_ ? bodyView_->text() : std::string(); }
