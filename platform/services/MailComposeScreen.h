#pragma once
// The composer's screen: To, Cc and Subject fields (the title follows the Subject), then the
// sender's own words, typed above the body the program composed (shown as its text, an HTML body
// too, and read only), Cancel and Send in the navigation bar. A click in the words puts the caret
// where it falls; a click anywhere in the body gives it to the words' end. Cancel asks whether to
// delete or save the draft. While the keyboard is up, all of it scrolls above it.

#include <memory>
#include <string>

#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UITextView.h"
#include "platform/ui/hosting/UIViewController.h"

class KeyboardClearance;
class MFMailComposeViewController;
class UILabel;
class UITextField;

class MailComposeScreen : public UIViewController, public UIActionSheetDelegate, public UITextViewDelegate {
 public:
  MailComposeScreen();
  ~MailComposeScreen() override;
  // The composer that owns this screen (unretained).
  void setOwner(MFMailComposeViewController* owner) { owner_ = owner; }

  void viewDidLoad() override;
  // The composer turns with the device, as the platform's does (upside down aside).
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override {
    return o != UIInterfaceOrientationPortraitUpsideDown;
  }
  // Shows the composer's current message (what the composer was given, in place of what was typed).
  void refresh();

  // The fields as typed ("," separates recipients).
  std::string toText() const;
  std::string ccText() const;
  std::string subjectText() const;
  std::string wordsText() const;

  UITextField* toField() const { return toField_.get(); }
  UITextField* subjectField() const { return subjectField_.get(); }
  UITextView* wordsView() const { return wordsView_.get(); }
  UITextView* bodyView() const { return bodyView_.get(); }
  UIActionSheet* cancelSheet() const { return cancelSheet_.get(); }

  void actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) override;
  void textViewDidBeginEditing(UITextView* view) override;
  void textViewDidChange(UITextView* view) override;

 private:
  void cancelPressed();
  // A click in the body: the caret goes to the end of the words.
  void giveWordsTheCaretAtTheirEnd();
  // The title is the subject, as typed ("New Message" while there is none).
  void showSubjectAsTitle(const std::string& subject);
  std::shared_ptr<UITextField> addField(const std::string& caption, double y);

  MFMailComposeViewController* owner_ = nullptr;
  // Everything below the navigation bar; it scrolls what the keyboard covers into reach.
  std::shared_ptr<UIScrollView> form_;
  std::unique_ptr<KeyboardClearance> keyboardClearance_;
  std::shared_ptr<UITextField> toField_, ccField_, subjectField_;
  std::shared_ptr<UITextView> wordsView_, bodyView_;
  std::shared_ptr<UILabel> wordsHint_;
  std::shared_ptr<UIActionSheet> cancelSheet_;
};
