#pragma once
// The composer's screen: To, Cc and Subject fields over the body (an HTML body is shown as its
// text), Cancel and Send in the navigation bar. Cancel asks whether to delete or save the draft.

#include <memory>
#include <string>

#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIViewController.h"

class MFMailComposeViewController;
class UITextField;
class UITextView;

class MailComposeScreen : public UIViewController, public UIActionSheetDelegate {
 public:
  MailComposeScreen();
  // The composer that owns this screen (unretained).
  void setOwner(MFMailComposeViewController* owner) { owner_ = owner; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation) override;
  // The composer turns with the device, as the platform's does (upside down aside).
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override {
    return o != UIInterfaceOrientationPortraitUpsideDown;
  }
  // Shows the composer's current message.
  void refresh();

  // The fields as typed ("," separates recipients).
  std::string toText() const;
  std::string ccText() const;
  std::string subjectText() const;

  UITextField* toField() const { return toField_.get(); }
  UITextField* subjectField() const { return subjectField_.get(); }
  UITextView* bodyView() const { return bodyView_.get(); }
  UIActionSheet* cancelSheet() const { return cancelSheet_.get(); }

  void actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) override;

 private:
  void cancelPressed();
  std::shared_ptr<UITextField> addField(const std::string& caption, double y);

  MFMailComposeViewController* owner_ = nullptr;
  std::shared_ptr<UITextField> toField_, ccField_, subjectField_;
  std::shared_ptr<UITextView> bodyView_;
  std::shared_ptr<UIActionSheet> cancelSheet_;
};
