/*
 * A mail composer that writes the message into the Outbox, then hands it either to a mail command
 * from the environment or the settings, or to the desktop as a mailto: link. send() writes the
 * file, makes a HandOver and disables Send. The opener's answer, the deadline timer and the
 * watched program all reach the composer through that shared HandOver; the first to find it still
 * current ends it through handedOver() or keptInOutbox(). finish() marks the composer finished,
 * ends the kept composition and tells the delegate. After that, or while a hand-over is under way,
 * send, saveDraft, cancel and keepAtQuit do nothing.
 */
#include "platform/services/MFMailComposeViewController.h"

#include <cstdlib>
#include <sstream>
#include <utility>

#include "platform/foundation/Format.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/ComposerAlert.h"
#include "platform/services/DesktopCommand.h"
#include "platform/services/KeptComposition.h"
#include "platform/services/MailComposeScreen.h"
#include "platform/services/RecipientList.h"
#include "platform/services/ServiceSwitch.h"
#include "platform/services/TextKeptAtQuit.h"
#include "platform/services/Outbox.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/UIApplication.h"

namespace {
ServiceSwitch gMail("LUMENO_CAN_SEND_MAIL");

// A plain function because KeptComposition takes a function pointer; it is asked afresh each time
// a kept file may be removed.
std::vector<std::string> draftsFolder() { return {Outbox::draftsFolder()}; }
}  // namespace

// What the hand-over's answers share with the composer, which may be gone when they come.
struct MFMailComposeViewController::HandOver {
  // Callbacks and the timer hold the HandOver past the composer's life, so they reach the composer
  // only through current().
  MFMailComposeViewController* owner;  // cleared when the composer goes
  std::string path;
  RunLoop::TimerId deadline = 0;
  // True while this is still the composer's hand-over.
  MFMailComposeViewController* current() const { return owner && owner->handOver_.get() == this ? owner : nullptr; }
};

MFMailComposeViewController::MFMailComposeViewController()
    : UINavigationController(std::make_shared<MailComposeScreen>()),
      kept_(std::make_unique<KeptComposition>(kKeptMailsKey, draftsFolder)) {
  // The screen handed to the base class is its first view controller, cast back here so its fields
  // can be reached.
  screen_ = std::static_pointer_cast<MailComposeScreen>(viewControllers().front());
  screen_->setOwner(this);
  screen_->refresh();
  // The handler captures `this`; the destructor removes the observer before the composer is gone.
  NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationWillTerminateNotification, [this] { keepAtQuit(); });
}

MFMailComposeViewController::~MFMailComposeViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this, UIApplicationWillTerminateNotification);
  if (screen_) screen_->setOwner(nullptr);
  // Answers still to come hold the HandOver, and clearing `owner` makes their current() return
  // null, so they show their alert without a view instead of touching this composer.
  if (handOver_) {
    RunLoop::main().cancelTimer(handOver_->deadline);
    handOver_->owner = nullptr;
  }
}

void MFMailComposeViewController::setSubject(const std::string& subject) {
  message_.subject = subject;
  // keepAtQuit compares the subject with this one to tell whether the user typed a subject of
  // their own.
  givenSubject_ = subject;
  screen_->refresh();
}

void MFMailComposeViewController::setToRecipients(std::vector<std::string> list) {
  message_.toRecipients = std::move(list);
  screen_->refresh();
}

void MFMailComposeViewController::setCcRecipients(std::vector<std::string> list) {
  message_.ccRecipients = std::move(list);
  screen_->refresh();
}

void MFMailComposeViewController::setMessageBody(const std::string& body, bool isHTML) {
  message_.body = body;
  message_.isHTML = isHTML;
  screen_->refresh();
}

void MFMailComposeViewController::setDraftTopic(const std::string& topic) {
  // offer() also sets the topic that keepAtQuit and finish use; a composer that never gets a topic
  // keeps nothing for the next one.
  const std::optional<Value> kept = kept_->offer(topic);
  if (!kept) return;
  auto text = [&](const char* key) {
    const std::string* s = (*kept)[key].string();
    return s ? *s : std::string();
  };
  // Every kept field is read as a string, and a missing one becomes empty.
  message_.toRecipients = recipientList(text("to"));
  message_.ccRecipients = recipientList(text("cc"));
  message_.subject = text("subject");
  message_.words = text("words");
  screen_->refresh();
}

void MFMailComposeViewController::takeFields() {
  // Before the view loads, the screen has no fields, and message_ keeps what the setters put
  // there.
  if (!screen_->isViewLoaded()) return;
  message_.toRecipients = recipientList(screen_->toText());
  message_.ccRecipients = recipientList(screen_->ccText());
  message_.subject = screen_->subjectText();
  message_.words = screen_->wordsText();
}

bool MFMailComposeViewController::canSendMail() { return gMail.isOn(); }
void MFMailComposeViewController::setCanSendMailForTesting(std::optional<bool> value) { gMail.force(value); }

std::vector<std::string> MFMailComposeViewController::mailClientCommand() {
  std::string line;
  // The environment variable wins over the setting.
  if (const char* env = std::getenv("LUMENO_MAIL_COMMAND")) line = env;
  else if (auto v = NSUserDefaults::standardUserDefaults().stringForKey("MailClientCommand")) line = *v;
  std::vector<std::string> words;
  std::istringstream in(line);
  // The line is split on whitespace with no quoting, so "mutt -H %f" gives three words and an
  // argument cannot contain a space.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void MFMailComposeViewController::finish(MFMailComposeResult result, const NSError* error) {
  // Set before the delegate is told, so any call the delegate makes back into the composer does
  // nothing.
  finished_ = true;
  kept_->ended();
  if (delegate_) delegate_->mailComposeController(*this, result, error);
}

namespace {
std::string noMailProgramMessage(const std::string& path) {
  return stringWithFormat(userLocalizedString("No mail program is set up on this computer. The message was saved in this file:\n%@").c_str(),
                          str::leftToRightIsolate(path));
}

std::string recipientsTooLongMessage(const std::string& path) {
  return stringWithFormat(userLocalizedString("The recipients and the subject alone are longer than a mail program can "
                                              "be handed, so the message was not handed over. It was saved in this file:\n%@")
                              .c_str(),
                          str::leftToRightIsolate(path));
}

// Named by the program's own name; without one, the desktop is what refused.
std::string programFailedMessage(const std::string& program, const std::string& path) {
  if (program.empty())
    return stringWithFormat(
        userLocalizedString("The desktop did not hand the message to a mail program. It was saved in this file:\n%@").c_str(),
        str::leftToRightIsolate(path));
  return stringWithFormat(userLocalizedString("The mail program %@ did not take the message. It was saved in this file:\n%@").c_str(),
                          str::leftToRightIsolate(program), str::leftToRightIsolate(path));
}

}  // namespace


bool MFMailComposeViewController::keep(bool draft) {
  std::string why;
  auto path = Outbox::writeMail(message_, draft, &why);
  if (!path) {
    NSLog("Mail: cannot write the message: %@", why);
    // On failure the composer stays open, so the message is still there to try again.
    showComposerAlert(isViewLoaded() ? view() : nullptr, draft ? "Draft Not Saved" : "Mail Not Sent",
                      draft ? stringWithFormat(userLocalizedString("The draft could not be kept (%@); your message is "
                                                                   "still here.").c_str(),
                                               why)
                            : notKeptMessage(why));
    return false;
  }
  writtenPath_ = *path;
  return true;
}

void MFMailComposeViewController::send() {
  // One hand-over at a time: a second Send while one is under way is ignored.
  if (finished_ || handOver_) return;
  takeFields();
  if (!keep(false)) return;
  // Made after the file is written, so it carries the path that later alerts name even if the
  // composer is gone by then.
  handOver_ = std::make_shared<HandOver>(HandOver{this, writtenPath_});
  // Send is disabled so the button cannot start a second hand-over.
  if (auto& sendButton = screen_->navigationItem()->rightBarButtonItem()) sendButton->setEnabled(false);
  auto command = mailClientCommand();
  if (command.empty()) handToDesktop();
  else runMailClient(std::move(command));
}

void MFMailComposeViewController::runMailClient(std::vector<std::string> command) {
  bool placed = false;
  for (auto& w : command) {
    auto at = w.find("%f");
    if (at != std::string::npos) {
      // Only the first "%f" in each word is replaced: "--attach=%f" becomes "--attach=" followed
      // by the file's path.
      w.replace(at, 2, writtenPath_);
      placed = true;
    }
  }
  // When no word holds "%f", the path is added as the last argument.
  if (!placed) command.push_back(writtenPath_);
  startProgram(command);
}

// A mailto: link carries no HTML: the mail program gets the text, the Outbox keeps the whole
// message.
void MFMailComposeViewController::handToDesktop() {
  // Sections are counted only when a count key was set.
  const bool bySections = !sectionsCountKey_.empty();
  const auto link = message_.mailtoURL(
      MailMessage::kMaxMailtoLength,
      [this, bySections](const MailMessage::Cut& cut) {
        // Counted as the interface counts: its digits, the noun's form for the whole.
        const bool sections = bySections && cut.sections > 1;
        const auto leftOut = static_cast<long long>(sections ? cut.sectionsLeftOut : cut.charactersLeftOut);
        const auto whole = static_cast<long long>(sections ? cut.sections : cut.characters);
        return "[...] " + stringWithFormat(userLocalizedString("%@ %@ are left out here; the whole message is in %@").c_str(),
                                           platformCountPhrase(leftOut, "%@"),
                                           platformCountPhrase(whole, sections ? sectionsCountKey_ : "of %@ characters"),
                                           str::leftToRightIsolate(writtenPath_));
      },
      bySections);
  // There is no link when the recipients and subject alone pass kMaxMailtoLength.
  if (!link) {
    // A link without its text (or cut short in its recipients) would lose what the user wrote.
    NSLog("Mail: the recipients and subject alone pass the %i characters of a link; the message is kept in %@",
          static_cast<int>(MailMessage::kMaxMailtoLength), writtenPath_);
    keptInOutbox("Mail Kept in the Outbox", recipientsTooLongMessage(writtenPath_));
    return;
  }
  // Only the opener's failure keeps the message back; the desktop's files name the program.
  URLOpener::shared().openThroughDesktop(
      *link,
      [h = handOver_](const URLOpener::Opening& opening) {
        using Outcome = URLOpener::Opening::Outcome;
        // Looked up when the answer comes, since the composer may have ended or gone since the
        // link was handed over.
        auto* self = h->current();
        if (opening.outcome == Outcome::opened) {
          if (self) self->handedOver();
          return;
        }
        std::string title = "Mail Kept in the Outbox", message;
        // Failed means a program was found and did not take the link; any other outcome but opened
        // is told as no mail program being set up.
        if (opening.outcome == Outcome::failed) {
          title = "Mail Not Sent";
          message = programFailedMessage(opening.program.name, h->path);
        } else {
          message = noMailProgramMessage(h->path);
        }
        NSLog("Mail: not handed to the desktop; the message is kept in %@", h->path);
        // With the composer gone, the alert is still shown, without a view.
        if (self) self->keptInOutbox(title, message);
        else showComposerAlert(nullptr, title, message);
      },
      kHandOverWait);
}

// A program still running at the deadline has taken the message (a mail program's window is
// open); one that fails later is still reported.
void MFMailComposeViewController::startProgram(const std::vector<std::string>& argv) {
  // A program still running when the timer fires counts as having taken the message, if the
  // hand-over is still current.
  handOver_->deadline = RunLoop::main().addTimer(kHandOverWait, [h = handOver_] {
    if (auto* self = h->current()) self->handedOver();
  });
  DesktopCommand::launchWatched(argv, [h = handOver_, program = argv[0]](std::optional<int> status) {
    auto* self = h->current();
    // An empty optional never equals 0, so a program that could not start takes the failure path
    // and is logged with -1.
    if (status == 0) {
      if (self) self->handedOver();
      return;
    }
    NSLog("Mail: %@ ended with %i; the message is kept in %@", program, status.value_or(-1), h->path);
    // A failure after the deadline finds no current composer and is shown as an alert without a
    // view.
    if (self) self->keptInOutbox("Mail Not Sent", programFailedMessage(program, h->path));
    else showComposerAlert(nullptr, "Mail Not Sent", programFailedMessage(program, h->path));
  });
}

void MFMailComposeViewController::handedOver() {
  // The timer is cancelled so that it cannot end the composer a second time.
  RunLoop::main().cancelTimer(handOver_->deadline);
  // Reset before finish, so any later answer finds current() null and no longer reaches this
  // composer.
  handOver_.reset();
  finish(MFMailComposeResultSent, nullptr);
}

void MFMailComposeViewController::keptInOutbox(const std::string& title, const std::string& message) {
  RunLoop::main().cancelTimer(handOver_->deadline);
  handOver_.reset();
  NSLog("Mail: not handed over; the message is kept in %@", writtenPath_);
  finishSaying(MFMailComposeResultSaved, title, message);
}

void MFMailComposeViewController::finishSaying(MFMailComposeResult result, const std::string& title,
                                               const std::string& message) {
  // Shown over the presenter: the composer is dismissed with the result.
  UIViewController* presenter = parentViewController();
  finish(result, nullptr);
  showComposerAlert(presenter && presenter->isViewLoaded() ? presenter->view() : nullptr, title, message);
}

void MFMailComposeViewController::saveDraft() {
  if (finished_ || handOver_) return;
  takeFields();
  // A failed write shows its alert and leaves the composer open.
  if (!keep(true)) return;
  NSLog("Mail: the draft was saved in %@", writtenPath_);
  finishSaying(MFMailComposeResultSaved, "Draft Saved",
               stringWithFormat(userLocalizedString("The draft was saved in this file:\n%@").c_str(),
                                str::leftToRightIsolate(writtenPath_)));
}

// The program ends with the composer open, whatever ends it: the message goes where Save Draft
// puts it; the log says where it is. Where no draft can be written, it is kept as text in a file
// a desktop notice names (the window is going).
void MFMailComposeViewController::keepAtQuit() {
  // A composer that is already finished, or still handing over, leaves its file as it is.
  if (finished_ || handOver_) return;
  takeFields();
  std::string why;
  if (auto path = Outbox::writeMail(message_, true, &why)) {
    writtenPath_ = *path;
    // Marked finished without telling the delegate; the note is replaced through keptAtQuit rather
    // than dropped by ended().
    finished_ = true;
    NSLog("Mail: the message being written at the quit was kept as a draft in %@", writtenPath_);
    // Offered again only when it holds something typed.
    const MailMessage& m = message_;
    std::optional<Value::Map> typed;
    // A composer opened with a given subject and left untouched holds nothing typed, so its note
    // is dropped instead.
    if (!m.words.empty() || !m.toRecipients.empty() || !m.ccRecipients.empty() || m.subject != givenSubject_)
      typed = Value::Map{{"to", str::join(m.toRecipients, ", ")},
                         {"cc", str::join(m.ccRecipients, ", ")},
                         {"subject", m.subject},
                         {"words", m.words}};
    kept_->keptAtQuit(writtenPath_, std::move(typed));
  } else {
    NSLog("Mail: Error: the message being written at the quit could not be kept as a draft: %@", why);
    // As a last resort the text is kept: the words first, then the body, with HTML turned into
    // plain text.
    keepTextAtQuit(stringWithFormat(platformLocalizedString("Lumeno quit while a mail was being written, and its draft "
                                                            "could not be kept in the Outbox: %@").c_str(),
                                    why),
                   "Mail.txt",
                   messageAsText({{"To:", str::join(message_.toRecipients, ", ")},
                                  {"Cc:", str::join(message_.ccRecipients, ", ")},
                                  {"Subject:", message_.subject}},
                                 (message_.words.empty() ? "" : message_.words + "\n\n") +
                                     (message_.isHTML ? MailMessage::plainTextFromHTML(message_.body) : message_.body)));
  }
}

void MFMailComposeViewController::cancel() {
  // Ends without writing anything; a hand-over under way cannot be cancelled.
  if (finished_ || handOver_) return;
  finish(MFMailComposeResultCancelled, nullptr);
}
