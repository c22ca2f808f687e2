#pragma once
// The text-message composer: a navigation controller whose screen shows the recipients and
// the text, with Cancel and Send. Sending writes the message as a text file to the Outbox.
// A message still being written as the program ends is kept in a file a desktop notice names;
// given what it is about (setDraftTopic), it is offered again, once, by the next composer about
// the same thing, and that file then goes with that composition's end.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/hosting/UINavigationController.h"

enum MessageComposeResult : int {
  MessageComposeResultCancelled = 0,
  MessageComposeResultSent = 1,
  MessageComposeResultFailed = 2,
};

class KeptComposition;
class MFMessageComposeViewController;
class MessageComposeScreen;

class MFMessageComposeViewControllerDelegate {
 public:
  virtual ~MFMessageComposeViewControllerDelegate() = default;
  virtual void messageComposeViewController(MFMessageComposeViewController& controller, MessageComposeResult result) {}
};

class MFMessageComposeViewController : public UINavigationController {
 public:
  MFMessageComposeViewController();
  ~MFMessageComposeViewController() override;

  // True unless switched off (LUMENO_CAN_SEND_TEXT=0).
  static bool canSendText();
  static void setCanSendTextForTesting(std::optional<bool> value);

  const std::string& body() const { return body_; }
  void setBody(const std::string& body);
  const std::vector<std::string>& recipients() const { return recipients_; }
  void setRecipients(std::vector<std::string> list);
  // What the message is about (e.g. "verse 2:255"), set after the rest of it: the recipients and
  // text of a message about it kept at the last quit come back into this one.
  void setDraftTopic(const std::string& topic);
  // Settings key: the messages kept at a quit, by topic: their file and what was typed in them.
  static constexpr const char* kKeptMessagesKey = "TextMessagesKeptAtQuit";

  // Unretained.
  MFMessageComposeViewControllerDelegate* messageComposeDelegate() const { return delegate_; }
  void setMessageComposeDelegate(MFMessageComposeViewControllerDelegate* d) { delegate_ = d; }

  // The screen's buttons; each ends the composition once. The text typed in the To field and the
  // message is taken.
  void send();
  void cancel();
  bool isFinished() const { return finished_; }
  bool holdsUnsentText() const override { return !finished_; }
  const std::string& writtenPath() const { return writtenPath_; }

 private:
  void finish(MessageComposeResult result);
  // The To field's text as the recipients, the message as edited.
  void takeTyped();
  void keepAtQuit();
  std::shared_ptr<MessageComposeScreen> screen_;
  std::string body_;
  // The text the message was given: a quit notes the message only when something was typed.
  std::string givenBody_;
  std::vector<std::string> recipients_;
  MFMessageComposeViewControllerDelegate* delegate_ = nullptr;
  bool finished_ = false;
  std::string writtenPath_;
  // The message kept at the last quit about the same thing, offered again.
  std::unique_ptr<KeptComposition> kept_;
};
