#pragma once
// The text-message composer's screen: a To field over the message text, Cancel and Send. A click
// in either gives it the caret: the reader may write to whom and edit the message itself. While
// the keyboard is up, the message's text scrolls above it.

#include <memory>
#include <string>

#include "platform/ui/hosting/UIViewController.h"

class KeyboardClearance;
class MFMessageComposeViewController;
class UITextField;
class UITextView;

class MessageComposeScreen : public UIViewController {
 public:
  MessageComposeScreen();
  ~MessageComposeScreen() override;
  // The composer that owns this screen (unretained).
  void setOwner(MFMessageComposeViewController* owner) { owner_ = owner; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The composer turns with the device, as the platform's does (upside down aside).
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override {
    return o != UIInterfaceOrientationPortraitUpsideDown;
  }
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double duration) override;
  // Shows the composer's recipients and message (what the composer was given, in place of what was typed).
  void refresh();
  // The fields as typed.
  std::string toText() const;
  std::string bodyText() const;

  UITextField* toField() const { return toField_.get(); }
  UITextView* bodyView() const { return bodyView_.get(); }

 private:
  // The bubble as tall as its text, down to the screen's foot at most (the rest scrolls in it).
  void fitBubble();
  MFMessageComposeViewController* owner_ = nullptr;
  std::shared_ptr<UITextField> toField_;
  std::shared_ptr<UITextView> bodyView_;
  std::unique_ptr<KeyboardClearance> keyboardClearance_;
};
