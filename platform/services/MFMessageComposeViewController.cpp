#include "platform/services/MFMessageComposeViewController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/ComposerAlert.h"
#include "platform/services/KeptComposition.h"
#include "platform/services/MessageComposeScreen.h"
#include "platform/services/Outbox.h"
#include "platform/services/RecipientList.h"
#include "platform/services/ServiceSwitch.h"
#include "platform/services/TextKeptAtQuit.h"
#include "platform/ui/UIApplication.h"

namespace {
ServiceSwitch gText("LUMENO_CAN_SEND_TEXT");

// Where a message is kept at a quit: Documents, or the state folder where Documents refuses it.
std::vector<std::string> keptFolders() { return {Paths::documents(), Paths::state()}; }
}  // namespace

bool MFMessageComposeViewController::canSendText() { return gText.isOn(); }
void MFMessageComposeViewController::setCanSendTextForTesting(std::optional<bool> value) { gText.force(value); }

MFMessageComposeViewController::MFMessageComposeViewController()
    : UINavigationController(std::make_shared<MessageComposeScreen>()),
      kept_(std::make_unique<KeptComposition>(kKeptMessagesKey, keptFolders)) {
  screen_ = std::static_pointer_cast<MessageComposeScreen>(viewControllers().front());
  screen_->setOwner(this);
  NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationWillTerminateNotification, [this] { keepAtQuit(); });
}

MFMessageComposeViewController::~MFMessageComposeViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this, UIApplicationWillTerminateNotification);
  if (screen_) screen_->setOwner(nullptr);
}

void MFMessageComposeViewController::setBody(const std::string& body) {
  body_ = body;
  givenBody_ = body;
  screen_->refresh();
}

void MFMessageComposeViewController::setRecipients(std::vector<std::string> list) {
  recipients_ = std::move(list);
  screen_->refresh();
}

void MFMessageComposeViewController::setDraftTopic(const std::string& topic) {
  const std::optional<Value> kept = kept_->offer(topic);
  if (!kept) return;
  recipients_ = recipientList((*kept)["to"].stringValue().value_or(""));
  body_ = (*kept)["body"].stringValue().value_or(body_);
  screen_->refresh();
}

void MFMessageComposeViewController::finish(MessageComposeResult result) {
  finished_ = true;
  kept_->ended();
  if (delegate_) delegate_->messageComposeViewController(*this, result);
}

void MFMessageComposeViewController::takeTyped() {
  if (!screen_->isViewLoaded()) return;
  recipients_ = recipientList(screen_->toText());
  body_ = screen_->bodyText();
}

void MFMessageComposeViewController::send() {
  if (finished_) return;
  takeTyped();
  std::string why;
  auto path = Outbox::writeTextMessage(recipients_, body_, &why);
  if (!path) {
    NSLog("Message: cannot write the message: %@", why);
    showComposerAlert(isViewLoaded() ? view() : nullptr, "SMS Not Sent", notKeptMessage(why));
    return;
  }
  writtenPath_ = *path;
  // Nothing here sends text messages: the message is only kept, and the user is told where.
  UIViewController* presenter = parentViewController();
  finish(MessageComposeResultSent);
  showComposerAlert(presenter && presenter->isViewLoaded() ? presenter->view() : nullptr, "Message Kept in the Outbox",
                    stringWithFormat(userLocalizedString("Text messages cannot be sent from this computer. The message "
                                                         "was saved in this file:\n%@").c_str(),
                                     str::leftToRightIsolate(writtenPath_)));
}

void MFMessageComposeViewController::cancel() {
  if (finished_) return;
  finish(MessageComposeResultCancelled);
}

// The program ends with the composer open, whatever ends it: nothing is sent, so the message is
// kept in a file a desktop notice names (the window is going), and, given what it is about,
// offered again by the next composer about the same thing (a desktop may show no notice).
void MFMessageComposeViewController::keepAtQuit() {
  if (finished_) return;
  takeTyped();
  finished_ = true;
  const std::string to = str::join(recipients_, ", ");
  const std::string path =
      keepTextAtQuit(platformLocalizedString("Lumeno quit while a text message was being written; it was not sent."),
                     "Text message.txt", messageAsText({{"To:", to}}, body_));
  if (!path.empty()) NSLog("Message: the message being written at the quit is kept in %@", path);
  std::optional<Value::Map> typed;
  if (!recipients_.empty() || body_ != givenBody_) typed = Value::Map{{"to", to}, {"body", body_}};
  kept_->keptAtQuit(path, std::move(typed));
}
