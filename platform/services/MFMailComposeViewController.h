#pragma once
// The mail composer: a navigation controller whose screen shows the recipients, the subject
// and the body, with Cancel (delete or save the draft) and Send. Sending writes the message to
// the Outbox (MIME, HTML body kept) and hands it to the user's mail program: the configured mail
// client command gets the file; else the desktop's handler of mailto: links gets the recipients,
// the subject and the body as text (whether the desktop has one is asked at Send, off the main
// thread; an answer not in by its deadline keeps the message, saying the desktop did not tell).
// The hand-over never waits on the main thread for the program: how it ended comes back on the
// run loop, and one still running after kHandOverWait has taken the message. Without a
// mail program, or when it fails, the message stays in the Outbox (the result is "saved") and an
// alert says where. When the message cannot be kept at all the composer stays open with the
// reason. The delegate hears the result; the presenter dismisses the composer.
//
// What the user typed (recipients, subject, and their own words above the body) goes into the
// message. A mail still being written as the program ends is kept in "Outbox/Drafts" as Save Draft
// keeps it; given what it is about (setDraftTopic), it is offered again, once, by the next
// composer about the same thing, and its draft file then goes with that composition's end.
//
// The mail client command comes from the environment variable LUMENO_MAIL_COMMAND or the user
// default "MailClientCommand": words separated by spaces, "%f" standing for the message file
// (appended when absent), e.g. "thunderbird -compose message=%f" or "xdg-open".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NSError.h"
#include "platform/services/MailMessage.h"
#include "platform/ui/hosting/UINavigationController.h"

enum MFMailComposeResult : int {
  MFMailComposeResultCancelled = 0,
  MFMailComposeResultSaved = 1,
  MFMailComposeResultSent = 2,
  MFMailComposeResultFailed = 3,
};

inline constexpr const char* MFMailComposeErrorDomain = "MFMailComposeErrorDomain";
enum : int { MFMailComposeErrorCodeSaveFailed = 0, MFMailComposeErrorCodeSendFailed = 1 };

class MFMailComposeViewController;

class MFMailComposeViewControllerDelegate {
 public:
  virtual ~MFMailComposeViewControllerDelegate() = default;
  // `error` is set for MFMailComposeResultFailed only.
  virtual void mailComposeController(MFMailComposeViewController& controller, MFMailComposeResult result,
                                     const NSError* error) {}
};

class KeptComposition;
class MailComposeScreen;

class MFMailComposeViewController : public UINavigationController {
 public:
  MFMailComposeViewController();
  ~MFMailComposeViewController() override;

  // True unless mail is switched off (LUMENO_CAN_SEND_MAIL=0): the Outbox is always there.
  static bool canSendMail();
  static void setCanSendMailForTesting(std::optional<bool> value);

  void setSubject(const std::string& subject);
  void setToRecipients(std::vector<std::string> list);
  void setCcRecipients(std::vector<std::string> list);
  void setBccRecipients(std::vector<std::string> list) { message_.bccRecipients = std::move(list); }
  void setMessageBody(const std::string& body, bool isHTML);
  void addAttachmentData(std::vector<uint8_t> data, const std::string& mimeType, const std::string& fileName) {
    message_.attachments.push_back({std::move(data), mimeType, fileName});
  }
  const MailMessage& message() const { return message_; }
  // What the mail is about (e.g. "verse 2:255"), set after the rest of the message: the recipients,
  // subject and words of a mail about it kept at the last quit come back into this one.
  void setDraftTopic(const std::string& topic);
  // Settings key: the mails kept at a quit, by topic: their file and what was typed in them.
  static constexpr const char* kKeptMailsKey = "MailsKeptAtQuit";
  // A mailto: link too long for the mail program ends with a note of how much it leaves out:
  // characters, or, given how the sections are counted (a count key such as "of %@ bookmarks"),
  // the sections that end at a rule.
  void setSectionsCountedAs(std::string countKey) { sectionsCountKey_ = std::move(countKey); }

  // Unretained.
  MFMailComposeViewControllerDelegate* mailComposeDelegate() const { return delegate_; }
  void setMailComposeDelegate(MFMailComposeViewControllerDelegate* d) { delegate_ = d; }

  // The screen's buttons (Cancel asks first, then calls cancel() or saveDraft()). Each ends the
  // composition once; later presses do nothing. What the user typed in the fields is taken.
  // Send ends it once the hand-over is settled; a message that cannot be written ends nothing.
  void send();
  void saveDraft();
  void cancel();
  bool isFinished() const { return finished_; }
  bool holdsUnsentText() const override { return !finished_; }
  // Send was pressed and the hand-over is not settled yet.
  bool isSending() const { return handOver_ != nullptr; }
  static constexpr double kHandOverWait = 2.0;
  // The file written by send() or saveDraft().
  const std::string& writtenPath() const { return writtenPath_; }

  // The configured mail client command split into words; empty when none.
  static std::vector<std::string> mailClientCommand();

 private:
  struct HandOver;
  void finish(MFMailComposeResult result, const NSError* error);
  // As the program ends (the application's termination) an open composition is kept as Save
  // Draft keeps it, without a word on screen, and noted for its topic.
  void keepAtQuit();
  void takeFields();
  // Writes the message; on failure says why over the composer, which stays open.
  bool keep(bool draft);
  void runMailClient(std::vector<std::string> command);
  void handToDesktop();
  void startProgram(const std::vector<std::string>& argv);
  void handedOver();
  // Ends as "saved" and says where the message is.
  void keptInOutbox(const std::string& title, const std::string& reason);
  void finishSaying(MFMailComposeResult result, const std::string& title, const std::string& message);

  std::shared_ptr<MailComposeScreen> screen_;
  std::shared_ptr<HandOver> handOver_;
  MailMessage message_;
  std::string sectionsCountKey_;
  MFMailComposeViewControllerDelegate* delegate_ = nullptr;
  bool finished_ = false;
  std::string writtenPath_;
  // The mail kept at the last quit about the same thing, offered again.
  std::unique_ptr<KeptComposition> kept_;
  // The subject the mail was given: a quit keeps a note of the mail only when something was typed.
  std::string givenSubject_;
};
