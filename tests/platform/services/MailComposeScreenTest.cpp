#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <cctype>
#include <functional>
#include <fstream>
#include <iterator>

#include "platform/foundation/Localization.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopQuestions.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/services/MailComposeScreen.h"
#include "platform/services/MessageComposeScreen.h"
#include "platform/services/Outbox.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/BackendOptions.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/UIBarButtonView.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UINavigationBar.h"
#include "platform/ui/hosting/UITextField.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDesktopReader.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/ScreenTouches.h"
#include "tests/support/TextPicture.h"

namespace {

// Presents the composer as the Parts do and dismisses it on every result.
class Presenter : public UIViewController, public MFMailComposeViewControllerDelegate {
 public:
  std::vector<MFMailComposeResult> results;
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
  void mailComposeController(MFMailComposeViewController&, MFMailComposeResult r, const NSError*) override {
    results.push_back(r);
    dismissModalViewControllerAnimated(true);
  }
};

// The alert on screen, if any.
UIAlertView* shownAlert(UIView& root) {
  for (const auto& v : root.subviews()) {
    if (auto* alert = dynamic_cast<UIAlertView*>(v.get()); alert && alert->isVisible()) return alert;
    if (UIAlertView* inside = shownAlert(*v)) return inside;
  }
  return nullptr;
}

// A desktop without a mail program: no handler of mailto: links.
class MailComposeScreenTest : public UITest {
 protected:
  FakeDesktop desktop;
  std::shared_ptr<Presenter> presenter = std::make_shared<Presenter>();
  std::shared_ptr<MFMailComposeViewController> mail = std::make_shared<MFMailComposeViewController>();
  MailComposeScreen* screen = nullptr;

  // A text message with the body, opened with the keyboard down on a phone held as asked.
  std::shared_ptr<MFMessageComposeViewController> openTextMessage(UIDeviceOrientation held, const std::string& body) {
    UIKeyboard::shared().reset();
    backend.rotate(held);
    backend.advance(500);
    auto sms = std::make_shared<MFMessageComposeViewController>();
    sms->setBody(body);
    presenter->presentModalViewController(sms, false);
    backend.advance(500);
    return sms;
  }

  void SetUp() override {
    UITest::SetUp();
    UIKeyboard::shared().reset();  // down, as an earlier case's typing may have left it
    UIViewController::installPlatformHooks();
    URLOpener::shared().resetForTesting();
    UIApplication::sharedApplication().setURLHandlers([](const std::string& url) { return URLOpener::shared().openURL(url); },
                                                      [](const std::string& url) { return URLOpener::shared().canOpenURL(url); });
    std::string ignored;
    (void)NSFileManager::defaultManager().removeItemAtPath(Outbox::folder(), &ignored);
    window->setRootViewController(presenter);
    backend.advance(100);
    mail->setMailComposeDelegate(presenter.get());
    mail->setSubject("Check out this app");
    mail->setMessageBody("Assalamualaikum,<br><br>I'm really enjoying using Lumeno:<br><br>"
                         "<a href='https://example.test/app'>Lumeno</a><br><br>salam,<br>", true);
    presenter->presentModalViewController(mail, true);
    backend.advance(500);
    screen = static_cast<MailComposeScreen*>(mail->topViewController());
  }

  void TearDown() override {
    UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
    URLOpener::shared().resetForTesting();
    UIKeyboard::shared().reset();
    UITest::TearDown();
  }

  // Until the hand-over is settled, its answers coming in on the loop.
  void settleSend() {
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !mail->isSending(); }, 20)) << "the hand-over did not settle";
    backend.advance(500);
  }

  // A new composer with a short text, presented and sent; returns once the hand-over settled.
  void sendAFreshMail() {
    presenter->results.clear();
    mail = std::make_shared<MFMailComposeViewController>();
    mail->setMailComposeDelegate(presenter.get());
    mail->setMessageBody("In the name of God", false);
    presenter->presentModalViewController(mail, false);
    backend.advance(100);
    tapView(mail->navigationBar()->rightButton());
    settleSend();
  }

  void tapView(UIView* v) {
    ASSERT_NE(v, nullptr);
    CGRect r = v->convertRectToView(v->bounds(), nullptr);
    backend.tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    backend.advance(500);
  }
};

TEST_F(MailComposeScreenTest, ShowsTheMessageAndKeepsWhatWasTypedInTheOutboxSayingWhere) {
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title(), "Check out this app");
  EXPECT_EQ(screen->subjectField()->text(), "Check out this app");
  EXPECT_EQ(screen->bodyView()->text(),
            "Assalamualaikum,\n\nI'm really enjoying using Lumeno:\n\nLumeno (https://example.test/app)\n\nsalam,\n");
  const char* tmp = std::getenv("LUMENO_TEMP_DIR");
  if (tmp) {
    std::filesystem::create_directories(tmp);
    EXPECT_TRUE(backend.screenshot(std::string(tmp) + "/mail-compose.png"));
  }

  screen->toField()->setText("friend@localhost, other@localhost");
  desktop.failing = {"xdg-open"};  // nothing on this desktop takes mail
  tapView(mail->navigationBar()->rightButton());
  settleSend();
  ASSERT_EQ(presenter->results, (std::vector<MFMailComposeResult>{MFMailComposeResultSaved}));
  EXPECT_EQ(presenter->modalViewController(), nullptr);
  UIAlertView* alert = shownAlert(*window);
  ASSERT_NE(alert, nullptr) << "Send ended without a word";
  EXPECT_EQ(alert->title(), "Mail Kept in the Outbox");
  EXPECT_NE(alert->message().find(mail->writtenPath()), std::string::npos) << alert->message();
  EXPECT_EQ(mail->writtenPath().rfind(Outbox::folder() + "/", 0), 0u);
  std::ifstream in(mail->writtenPath(), std::ios::binary);
  std::string raw{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(raw.find("\r\nTo: friend@localhost, other@localhost\r\n"), std::string::npos);
  EXPECT_NE(raw.find("\r\nSubject: Check out this app\r\n"), std::string::npos);
}

// Recipients that alone fill the link a mail program is handed would leave no room for the
// message: nothing is handed over with the text dropped; the message is kept and the alert says
// why and where.
TEST_F(MailComposeScreenTest, RecipientsTooManyForALinkKeepTheMessageAndSaySo) {
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(setDesktopHandler("mailto", "mail-program.desktop"));  // a mail program takes mailto: links
  std::string recipients;
  for (int i = 0; i < 450; ++i) recipients += (i ? ", friend" : "friend") + std::to_string(i) + "@localhost";
  screen->toField()->setText(recipients);
  tapView(mail->navigationBar()->rightButton());
  settleSend();
  EXPECT_EQ(desktop.count("xdg-open"), 0u) << "handed over without its text";
  ASSERT_EQ(presenter->results, (std::vector<MFMailComposeResult>{MFMailComposeResultSaved}));
  UIAlertView* alert = shownAlert(*window);
  ASSERT_NE(alert, nullptr) << "the message was not handed over without a word";
  EXPECT_EQ(alert->title(), "Mail Kept in the Outbox");
  EXPECT_NE(alert->message().find("recipients"), std::string::npos) << alert->message();
  EXPECT_NE(alert->message().find(mail->writtenPath()), std::string::npos) << alert->message();
  std::ifstream in(mail->writtenPath(), std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(raw.find("friend449@localhost"), std::string::npos);
  EXPECT_NE(raw.find("salam"), std::string::npos);
}

const std::string kVerse =
    "اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ الْحَيُّ الْقَيُّومُ لَا تَأْخُذُهُ سِنَةٌ وَلَا نَوْمٌ لَهُ مَا فِي السَّمَاوَاتِ";

// A body drawn as a heading, an Arabic verse and its translation: the English lines start at
// the left, the Arabic ones end at the right.
void expectTheVerseFromTheRight(HeadlessBackend& backend, UIView& body, UIEdgeInsets inset = {}) {
  const CGRect bounds = body.bounds();
  const CGRect frame = body.convertRectToView(
      CGRectMake(inset.left, inset.top, bounds.size.width - inset.left - inset.right, bounds.size.height - inset.top),
      nullptr);
  text_picture::Picture p(backend, frame);
  const auto bands = p.inkBands(2);
  ASSERT_GE(bands.size(), 4u);  // heading, two Arabic lines at least, translation
  const auto heading = p.columnsWith(text_picture::darkInk, bands.front().first, bands.front().second);
  const auto translation = p.columnsWith(text_picture::darkInk, bands.back().first, bands.back().second);
  ASSERT_TRUE(heading && translation);
  EXPECT_LT(heading->first, 4);
  EXPECT_LT(translation->first, 4);
  for (size_t i = 1; i + 1 < bands.size(); ++i) {
    const auto line = p.columnsWith(text_picture::darkInk, bands[i].first, bands[i].second);
    ASSERT_TRUE(line);
    EXPECT_GT(line->second, p.width() - 6) << "Arabic line " << i << " is not at the right";
  }
  const auto last = p.columnsWith(text_picture::darkInk, bands[bands.size() - 2].first, bands[bands.size() - 2].second);
  EXPECT_GT(last->first, 30) << "the short last Arabic line sits at the left";
}

TEST_F(MailComposeScreenTest, AnArabicVerseInTheBodyRunsFromTheRight) {
  mail->setMessageBody("<b>Surah 2. Al-Baqara, Verse 255</b>:<br><br><div dir='rtl'>" + kVerse +
                           "</div><br><br>Allah - there is no deity except Him",
                       true);
  backend.advance(100);
  expectTheVerseFromTheRight(backend, *screen->bodyView(), screen->bodyView()->textContainerInset());
}

TEST_F(MailComposeScreenTest, AnArabicVerseInATextMessageRunsFromTheRight) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  auto sms = std::make_shared<MFMessageComposeViewController>();
  sms->setBody("Surah 2, Verse 255:\n" + kVerse + "\n\nAllah - there is no deity except Him");
  presenter->presentModalViewController(sms, false);
  backend.advance(500);
  UITextView& body = *static_cast<MessageComposeScreen*>(sms->topViewController())->bodyView();
  expectTheVerseFromTheRight(backend, body, body.textContainerInset());
}

// The text message's white bubble keeps its text off its edges: the Arabic lines that run to the
// right stop short of the bubble's right edge, as the heading does of its left.
TEST_F(MailComposeScreenTest, TextMessageKeepsAMarginInsideItsBubble) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  auto sms = std::make_shared<MFMessageComposeViewController>();
  sms->setBody("Surah 2, Verse 255:\n" + kVerse);
  presenter->presentModalViewController(sms, false);
  backend.advance(500);
  UITextView& body = *static_cast<MessageComposeScreen*>(sms->topViewController())->bodyView();
  const CGRect text = body.convertRectToView(body.bounds(), nullptr);
  const double width = window->bounds().size.width;
  text_picture::Picture p(backend, CGRectMake(0, text.origin.y, width, text.size.height));
  auto white = [](const text_picture::Pixel& px) { return px.r > 250 && px.g > 250 && px.b > 250; };
  const auto bands = p.inkBands(2);
  ASSERT_GE(bands.size(), 2u);
  for (const auto& band : bands) {
    const auto bubble = p.columnsWith(white, band.first, band.second);
    const auto ink = p.columnsWith(text_picture::darkInk, band.first, band.second);
    ASSERT_TRUE(bubble && ink);
    EXPECT_GE(ink->first - bubble->first, 5) << "text at the bubble's left edge";
    EXPECT_GE(bubble->second - ink->second, 5) << "text at the bubble's right edge";
  }
}

// A text message of a book's length: the bubble stops at the screen's foot and only the text
// in view is laid out before the screen shows, the rest between frames.
TEST_F(MailComposeScreenTest, ALongTextMessageIsLaidOutAsItShows) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  std::string note;
  while (note.size() < 200000) note += "بسماللهالرحمنالرحيم";
  auto sms = std::make_shared<MFMessageComposeViewController>();
  sms->setBody(note);
  presenter->presentModalViewController(sms, false);
  backend.advance(16);
  UITextView& body = *static_cast<MessageComposeScreen*>(sms->topViewController())->bodyView();
  EXPECT_EQ(body.text(), note);
  EXPECT_GT(body.blocksAwaitingLayout(), 0u) << "the whole text was laid out at once";
  const CGRect bubble = body.convertRectToView(body.bounds(), nullptr);
  EXPECT_GT(bubble.size.height, 100);
  EXPECT_LE(CGRectGetMaxY(bubble), window->bounds().size.height);
}

TEST_F(MailComposeScreenTest, CancelAsksThenSavesTheDraftSayingWhereOrDeletesIt) {
  tapView(mail->navigationBar()->leftButton());
  UIActionSheet* sheet = screen->cancelSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Save Draft");
  tapView(sheet->buttonAtIndex(1));
  ASSERT_EQ(presenter->results, (std::vector<MFMailComposeResult>{MFMailComposeResultSaved}));
  EXPECT_EQ(mail->writtenPath().rfind(Outbox::draftsFolder(), 0), 0u);
  // Save Draft says where the draft went.
  UIAlertView* alert = shownAlert(*window);
  ASSERT_NE(alert, nullptr) << "Save Draft ended without a word";
  EXPECT_EQ(alert->title(), "Draft Saved");
  EXPECT_NE(alert->message().find(mail->writtenPath()), std::string::npos) << alert->message();
  tapView(alert->buttonAtIndex(0));
  EXPECT_EQ(shownAlert(*window), nullptr);

  auto second = std::make_shared<MFMailComposeViewController>();
  second->setMailComposeDelegate(presenter.get());
  presenter->presentModalViewController(second, false);
  backend.advance(100);
  tapView(second->navigationBar()->leftButton());
  auto* secondScreen = static_cast<MailComposeScreen*>(second->topViewController());
  tapView(secondScreen->cancelSheet()->buttonAtIndex(0));  // "Delete Draft"
  EXPECT_EQ(presenter->results.back(), MFMailComposeResultCancelled);
  EXPECT_TRUE(second->writtenPath().empty());
}

// On the tablet Cancel asks in a popover at the Cancel button, as the tablet's other choices do,
// not in a sheet at the foot of the screen: upright and turned, in English and in Arabic (whose
// bar runs from the right). A turn closes the question and leaves the composer open; a tap
// outside it answers nothing; Delete Draft, tapped where it is drawn, ends the mail.
TEST_F(MailComposeScreenTest, OnTheTabletCancelAsksAtItsButton) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(500);
  BackendOptions tablet;
  tablet.idiom = UIUserInterfaceIdiomPad;
  tablet.apply();
  window = std::make_shared<UIWindow>();
  window->setBackgroundColor(UIColor::whiteColor());
  window->makeKeyAndVisible();
  window->setRootViewController(presenter);
  for (bool arabic : {false, true})
    for (bool landscape : {false, true}) {
      SCOPED_TRACE(std::string(arabic ? "ar" : "en") + (landscape ? " landscape" : " portrait"));
      if (arabic) {
        setPlatformStringLookup([](const std::string& key, const std::string& fallback) {
          return localizedString(key, "ar", fallback);
        });
        setPlatformRightToLeftLookup([] { return true; });
      }
      backend.rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
      backend.advance(500);
      presenter->results.clear();
      auto composer = std::make_shared<MFMailComposeViewController>();
      composer->setMailComposeDelegate(presenter.get());
      composer->setMessageBody("Verse", false);
      presenter->presentModalViewController(composer, false);
      backend.advance(500);
      auto* shown = static_cast<MailComposeScreen*>(composer->topViewController());
      const CGSize screenSize = screen_touches::displayRect(*composer->view()).size;
      // Asked twice: a turn closes the first question.
      for (bool turnAway : {true, false}) {
        // The bar makes its buttons again as it turns.
        UIView& cancel = *composer->navigationBar()->leftButton();
        backend.tap(screen_touches::inkCentre(backend, cancel));
        backend.advance(500);
        UIActionSheet* sheet = shown->cancelSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        const CGRect button = screen_touches::displayRect(cancel);
        const CGPoint remove = screen_touches::inkCentre(backend, *sheet->buttonAtIndex(0));
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), arabic ? localizedString("Delete Draft", "ar") : "Delete Draft");
        // Just under the Cancel button, and across from it: not at the foot of the screen.
        EXPECT_GT(remove.y, CGRectGetMaxY(button));
        EXPECT_LT(remove.y, CGRectGetMaxY(button) + 120) << remove.y;
        EXPECT_LT(std::fabs(remove.x - CGRectGetMidX(button)), 200) << remove.x << " vs " << CGRectGetMidX(button);
        EXPECT_LT(remove.y, screenSize.height / 3);
        EXPECT_TRUE(backend.screenshot(Paths::temp() + "/mail-cancel-tablet-" + (arabic ? "ar" : "en") +
                                       (landscape ? "-landscape" : "") + ".png"));
        if (!turnAway) break;
        backend.rotate(landscape ? UIDeviceOrientationPortrait : UIDeviceOrientationLandscapeLeft);
        backend.advance(500);
        EXPECT_FALSE(sheet->isVisible());
        backend.rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
        backend.advance(500);
        EXPECT_TRUE(presenter->results.empty());
        EXPECT_EQ(presenter->modalViewController(), composer.get());
      }
      // A tap outside answers nothing; the question goes, the composer stays.
      backend.tap(CGPointMake(screenSize.width / 2, screenSize.height - 40));
      backend.advance(500);
      EXPECT_FALSE(shown->cancelSheet()->isVisible());
      EXPECT_TRUE(presenter->results.empty());
      backend.tap(screen_touches::inkCentre(backend, *composer->navigationBar()->leftButton()));
      backend.advance(500);
      backend.tap(screen_touches::inkCentre(backend, *shown->cancelSheet()->buttonAtIndex(0)));
      backend.advance(500);
      EXPECT_EQ(presenter->results, std::vector<MFMailComposeResult>{MFMailComposeResultCancelled});
      EXPECT_EQ(presenter->modalViewController(), nullptr);
    }
  backend.rotate(UIDeviceOrientationPortrait);
  setPlatformStringLookup(nullptr);
  setPlatformRightToLeftLookup(nullptr);
  BackendOptions{}.apply();
}

TEST_F(MailComposeScreenTest, MessageComposerSendsToTheTypedNumber) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  struct : MFMessageComposeViewControllerDelegate {
    std::vector<MessageComposeResult> results;
    void messageComposeViewController(MFMessageComposeViewController& c, MessageComposeResult r) override {
      results.push_back(r);
      c.dismissModalViewControllerAnimated(false);
    }
  } delegate;
  auto sms = std::make_shared<MFMessageComposeViewController>();
  sms->setMessageComposeDelegate(&delegate);
  sms->setBody("In the name of God [1:1]");
  presenter->presentModalViewController(sms, true);
  backend.advance(500);
  auto* smsScreen = static_cast<MessageComposeScreen*>(sms->topViewController());
  EXPECT_EQ(smsScreen->bodyView()->text(), "In the name of God [1:1]");
  smsScreen->toField()->setText("555 0100");
  tapView(sms->navigationBar()->rightButton());
  ASSERT_EQ(delegate.results, (std::vector<MessageComposeResult>{MessageComposeResultSent}));
  std::ifstream in(sms->writtenPath(), std::ios::binary);
  std::string raw{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(raw, "To: 555 0100\n\nIn the name of God [1:1]\n");
  EXPECT_EQ(presenter->modalViewController(), nullptr);
}

// What Send does when the message cannot be kept: the composer stays with what was typed, and
// says why. The Outbox refuses the file in each way a disk can.
TEST_F(MailComposeScreenTest, SendThatCannotKeepTheMessageKeepsTheComposerOpen) {
  const std::string outbox = Outbox::folder();
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>()> block;
  };
  const Case cases[] = {
      {"read-only", [&] { return std::make_shared<ReadOnlyFolder>(outbox); }},
      {"disk full", [&] { return std::make_shared<FullDisk>(outbox); }},
      {"no free file entries", [&] { return std::make_shared<NoFreeFileEntries>(outbox); }},
      {"a file in its place", [&] {
         std::string ignored;
         (void)NSFileManager::defaultManager().removeItemAtPath(outbox, &ignored);
         EXPECT_TRUE(NSFileManager::defaultManager().writeAtomically(outbox, std::string("not a folder")));
         return std::shared_ptr<void>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ignored;
    (void)NSFileManager::defaultManager().removeItemAtPath(outbox, &ignored);
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(outbox, true, &ignored));
    {
      auto blocked = c.block();
      screen->toField()->setText("friend@localhost");
      screen->subjectField()->setText("Ayat al-Kursi");
      tapView(mail->navigationBar()->rightButton());
    }
    EXPECT_TRUE(presenter->results.empty());
    EXPECT_FALSE(mail->isFinished());
    EXPECT_EQ(presenter->modalViewController(), mail.get()) << "the composer closed";
    EXPECT_EQ(screen->toField()->text(), "friend@localhost");
    EXPECT_EQ(screen->subjectField()->text(), "Ayat al-Kursi");
    UIAlertView* alert = shownAlert(*window);
    ASSERT_NE(alert, nullptr) << "Send failed without a word";
    EXPECT_EQ(alert->title(), "Mail Not Sent");
    EXPECT_NE(alert->message().find("your message is still here"), std::string::npos) << alert->message();
    alert->dismissWithClickedButtonIndex(0, false);
    backend.advance(500);
  }
  // Once the Outbox takes files again, the same Send goes through.
  std::string ignored;
  (void)NSFileManager::defaultManager().removeItemAtPath(outbox, &ignored);
  tapView(mail->navigationBar()->rightButton());
  settleSend();
  EXPECT_EQ(presenter->results, (std::vector<MFMailComposeResult>{MFMailComposeResultSent}));
  EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(mail->writtenPath()));
}

// A mail program that cannot start or exits with a failure: the message stays in the Outbox
// and the alert says so and where; one that exits cleanly took the message.
// The message goes to the desktop's opener whatever the desktop's files say (an opener may follow
// settings of its own, as Xfce's preferred applications), and what kept the mail program from
// taking it is said truly, only where the opener failed: the program by its own name (never the
// opener's), the desktop where the program has no name or the files did not answer in time, and
// no mail program where the files name none; the next Send asks again.
TEST_F(MailComposeScreenTest, SendSaysTrulyWhatKeptTheMessageFromTheMailProgram) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  enum class Files { name, nameNone, late };
  struct Case {
    const char* name;
    Files files;
    DesktopProgram program;
    bool opens;
    const char* title;
    const char* says;
  } const cases[] = {
      {"the program fails", Files::name, {"mail.desktop", "Mail Program"}, false, "Mail Not Sent",
       "The mail program \u2066Mail Program\u2069 did not take the message."},
      {"a program without a name fails", Files::name, {"mail.desktop", ""}, false, "Mail Not Sent",
       "The desktop did not hand the message to a mail program."},
      {"the files do not tell in time", Files::late, {}, false, "Mail Not Sent",
       "The desktop did not hand the message to a mail program."},
      {"no program anywhere", Files::nameNone, {}, false, "Mail Kept in the Outbox", "No mail program is set up"},
      {"an opener with a program the files do not name", Files::nameNone, {}, true, nullptr, nullptr},
      {"asked again", Files::name, {"mail.desktop", "Mail Program"}, true, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case asks afresh: a reading of the case before (the held one, released as that case
    // ended) may still be under way, and a question joins a reading under way. The files that
    // answer are waited for however busy the machine; the held ones never answer.
    DesktopQuestions::resetForTesting();
    DesktopQuestions::setDeadlineForTesting(c.files == Files::late ? 0.01 : 60.0);
    std::optional<HeldDesktopReader> held;
    if (c.files == Files::late)
      held.emplace(DesktopProgram{"late.desktop", "Late"});
    else
      DesktopQuestions::setReaderForTesting([c](const std::string&) {
        return c.files == Files::name ? std::optional(c.program) : std::nullopt;
      });
    desktop.failing = c.opens ? std::vector<std::string>{} : std::vector<std::string>{"xdg-open"};
    sendAFreshMail();
    EXPECT_EQ(presenter->modalViewController(), nullptr);
    UIAlertView* alert = shownAlert(*window);
    if (c.opens) {
      EXPECT_EQ(presenter->results, std::vector<MFMailComposeResult>{MFMailComposeResultSent});
      EXPECT_EQ(alert, nullptr);
      continue;
    }
    EXPECT_EQ(presenter->results, std::vector<MFMailComposeResult>{MFMailComposeResultSaved});
    ASSERT_NE(alert, nullptr) << "Send ended without a word";
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_NE(alert->message().find(c.says), std::string::npos) << alert->message();
    EXPECT_EQ(alert->message().find("xdg-open"), std::string::npos) << alert->message();
    EXPECT_NE(alert->message().find(mail->writtenPath()), std::string::npos) << alert->message();
    alert->dismissWithClickedButtonIndex(0, false);
    backend.advance(500);
  }
  DesktopQuestions::resetForTesting();
}

TEST_F(MailComposeScreenTest, AMailProgramThatFailsSaysWhereTheMessageIs) {
  DesktopCommand::setRunnerForTesting(nullptr);  // real programs
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  struct Case {
    const char* command;
    MFMailComposeResult result;
  } const cases[] = {
      {"false %f", MFMailComposeResultSaved},
      {"/nonexistent/mail-program %f", MFMailComposeResultSaved},
      {"true", MFMailComposeResultSent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    setenv("LUMENO_MAIL_COMMAND", c.command, 1);
    sendAFreshMail();
    ASSERT_EQ(presenter->results, std::vector<MFMailComposeResult>{c.result});
    EXPECT_EQ(presenter->modalViewController(), nullptr);
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(mail->writtenPath()));
    UIAlertView* alert = shownAlert(*window);
    if (c.result == MFMailComposeResultSent) {
      EXPECT_EQ(alert, nullptr);
      continue;
    }
    ASSERT_NE(alert, nullptr) << "the failure was not told";
    EXPECT_EQ(alert->title(), "Mail Not Sent");
    EXPECT_NE(alert->message().find("did not take the message"), std::string::npos) << alert->message();
    EXPECT_NE(alert->message().find(mail->writtenPath()), std::string::npos) << alert->message();
    alert->dismissWithClickedButtonIndex(0, false);
    backend.advance(500);
  }
  unsetenv("LUMENO_MAIL_COMMAND");
}

// While alive, what the reader writes to standard error (its log) goes to a file instead.
class StandardErrorToFile {
 public:
  explicit StandardErrorToFile(const std::string& path) : saved_(dup(STDERR_FILENO)) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(file, 0) << path;
    if (file >= 0) {
      dup2(file, STDERR_FILENO);
      close(file);
    }
  }
  ~StandardErrorToFile() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StandardErrorToFile(const StandardErrorToFile&) = delete;
  StandardErrorToFile& operator=(const StandardErrorToFile&) = delete;

 private:
  int saved_;
};

// The mail program writes to both its outputs: none of that reaches the reader's log, which
// tells of a failed hand-over in one line of its own.
TEST_F(MailComposeScreenTest, TheMailProgramsOwnOutputStaysOutOfTheReadersLog) {
  DesktopCommand::setRunnerForTesting(nullptr);
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  // Found on PATH: the command's words are split at spaces, the sandbox's path may hold one.
  const std::string home = std::getenv("HOME");
  const std::string bin = home + "/mail-bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/chatty-mail") << "#!/bin/sh\necho chatter on the output\necho chatter on the errors >&2\n"
                                         "exit \"$1\"\n";
  std::filesystem::permissions(bin + "/chatty-mail", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH");
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  for (const char* status : {"0", "3"}) {
    SCOPED_TRACE(status);
    setenv("LUMENO_MAIL_COMMAND", (std::string("chatty-mail ") + status + " %f").c_str(), 1);
    mail = std::make_shared<MFMailComposeViewController>();
    mail->setMailComposeDelegate(presenter.get());
    mail->setMessageBody("In the name of God", false);
    presenter->presentModalViewController(mail, false);
    backend.advance(100);
    const std::string logPath = home + "/reader.log";
    {
      StandardErrorToFile log(logPath);
      tapView(mail->navigationBar()->rightButton());
      settleSend();
    }
    const bool taken = std::string(status) == "0";
    ASSERT_EQ(presenter->results.back(), taken ? MFMailComposeResultSent : MFMailComposeResultSaved);
    std::ifstream in(logPath);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(log.find("chatter"), std::string::npos) << log;
    if (taken) continue;
    EXPECT_NE(log.find("Mail: chatty-mail ended with 3; the message is kept in " + mail->writtenPath()),
              std::string::npos)
        << log;
    if (UIAlertView* alert = shownAlert(*window)) alert->dismissWithClickedButtonIndex(0, false);
    backend.advance(500);
  }
  unsetenv("LUMENO_MAIL_COMMAND");
  setenv("PATH", oldPath.c_str(), 1);
}

// A busy desktop, whose own tool for kinds of links (xdg-mime, a shell script) would hang: the
// mail program set up for mailto: links still gets the message at Send.
TEST_F(MailComposeScreenTest, ASlowDesktopThenAMailReachesTheMailProgram) {
  DesktopCommand::setRunnerForTesting(nullptr);
  const std::string bin = std::string(std::getenv("HOME")) + "/slow-desktop-bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/xdg-mime") << "#!/bin/sh\nexec sleep 600\n";
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n";
  for (const char* tool : {"/xdg-mime", "/xdg-open"})
    std::filesystem::permissions(bin + tool, std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH");
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  ASSERT_TRUE(setDesktopHandler("mailto", "mail-program.desktop"));

  screen->toField()->setText("friend@localhost");
  tapView(mail->navigationBar()->rightButton());
  settleSend();
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(presenter->results, (std::vector<MFMailComposeResult>{MFMailComposeResultSent}));
  UIAlertView* alert = shownAlert(*window);
  EXPECT_EQ(alert, nullptr) << alert->title() << ": " << alert->message();
  std::ifstream in(bin + "/opened");
  const std::string link{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(link.rfind("mailto:friend@localhost?", 0), 0u) << link;
  EXPECT_NE(link.find("subject=Check%20out%20this%20app"), std::string::npos) << link;
}

TEST_F(MailComposeScreenTest, ATextMessageSaysWhereItWasKept) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  auto sms = std::make_shared<MFMessageComposeViewController>();
  sms->setBody("In the name of God [1:1]");
  presenter->presentModalViewController(sms, false);
  backend.advance(500);
  tapView(sms->navigationBar()->rightButton());
  UIAlertView* alert = shownAlert(*window);
  ASSERT_NE(alert, nullptr) << "Send ended without a word";
  EXPECT_EQ(alert->title(), "Message Kept in the Outbox");
  EXPECT_NE(alert->message().find(sms->writtenPath()), std::string::npos) << alert->message();
  EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(sms->writtenPath()));
}

// The mailed verse beside an Urdu translation: the verse's paragraph is drawn as the same
// verse alone is (the Arabic face), not in the Urdu Nastaliq face.
TEST_F(MailComposeScreenTest, TheVerseBesideAnUrduTranslationKeepsTheArabicFace) {
  const std::string heading = "<b>Surah 2. Al-Baqara, Verse 255</b>:<br><br>";
  const std::string verse = "<div dir='rtl'>" + kVerse + "</div>";
  const std::string urdu = "<br><br><div dir='rtl'>اللہ کے سوا کوئی معبود نہیں، وہ ہمیشہ زندہ رہنے والا ہے</div>";
  auto verseRows = [&](const std::string& body) {
    mail->setMessageBody(body, true);
    backend.advance(100);
    const CGRect frame = screen->bodyView()->convertRectToView(screen->bodyView()->bounds(), nullptr);
    text_picture::Picture p(backend, frame);
    auto bands = p.inkBands(2);
    EXPECT_GE(bands.size(), 3u);
    std::vector<HeadlessBackend::Pixel> rows;
    if (bands.size() < 3) return rows;
    // From the top of the verse's first line to the bottom of its second.
    for (int y = bands[1].first; y < bands[2].second; ++y)
      for (int x = 0; x < p.width(); ++x) rows.push_back(p.at(x, y));
    return rows;
  };
  const auto alone = verseRows(heading + verse);
  const auto beside = verseRows(heading + verse + urdu);
  ASSERT_FALSE(alone.empty());
  ASSERT_EQ(alone.size(), beside.size()) << "the verse's lines are not as high as alone";
  size_t differing = 0;
  for (size_t i = 0; i < alone.size(); ++i)
    differing += alone[i].r != beside[i].r || alone[i].g != beside[i].g || alone[i].b != beside[i].b;
  EXPECT_EQ(differing, 0u) << "the verse is drawn in another face beside the Urdu";
}

}  // namespace

namespace {

// The body (read only) of a long mail read to its end, then given a short one by code, or
// emptied first: the short body shows from the top.
TEST_F(MailComposeScreenTest, AShortBodyAfterALongOneReadToItsEndIsDrawn) {
  ASSERT_NE(screen, nullptr);
  UITextView& body = *screen->bodyView();
  struct Road {
    const char* name;
    std::function<void()> shorten;
  } roads[] = {
      {"a short body", [&] { mail->setMessageBody("Salam, a short body", false); }},
      {"emptied, then a short body", [&] {
         mail->setMessageBody("", false);
         backend.advance(100);
         mail->setMessageBody("Salam, a short body", false);
       }},
      {"a short HTML body", [&] { mail->setMessageBody("<b>Salam</b>, a short body", true); }},
  };
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "line " + std::to_string(i) + "\n";
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    mail->setMessageBody(lines, false);
    backend.advance(100);
    body.setContentOffset(body.maximumContentOffset());
    backend.advance(100);
    ASSERT_GT(body.contentOffset().y, 300) << "the end of the body is not in view";
    road.shorten();
    backend.advance(500);
    CGRect top = body.bounds();
    top.size.height = 60;
    const text_picture::Picture shown(backend, body.convertRectToView(top, nullptr));
    const auto bands = shown.inkBands(2);
    ASSERT_EQ(bands.size(), 1u) << "the short body is not drawn";
    EXPECT_LT(bands.front().first, 30);
  }
}

}  // namespace

namespace {

// A mail program of the test's own, found on PATH: it keeps a copy of the message file it is
// handed ($HOME/handed.eml) and takes it.
class StandInMailProgram {
 public:
  StandInMailProgram() : bin_(std::string(std::getenv("HOME")) + "/stand-in-bin"), oldPath_(std::getenv("PATH")) {
    std::filesystem::create_directories(bin_);
    std::ofstream(bin_ + "/stand-in-mail") << "#!/bin/sh\ncp \"$1\" \"$HOME/handed.eml\"\n";
    std::filesystem::permissions(bin_ + "/stand-in-mail", std::filesystem::perms::owner_all);
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
    setenv("LUMENO_MAIL_COMMAND", "stand-in-mail %f", 1);
    DesktopCommand::setRunnerForTesting(nullptr);
  }
  ~StandInMailProgram() {
    unsetenv("LUMENO_MAIL_COMMAND");
    setenv("PATH", oldPath_.c_str(), 1);
  }
  StandInMailProgram(const StandInMailProgram&) = delete;
  StandInMailProgram& operator=(const StandInMailProgram&) = delete;

  // What it was last handed, its quoted-printable parts decoded (each part once as sent, once
  // decoded); empty when nothing.
  static std::string handed() {
    const std::string path = std::string(std::getenv("HOME")) + "/handed.eml";
    std::ifstream in(path, std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(in), {}};
    std::string decoded;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '=' && i + 2 < raw.size() && raw[i + 1] == '\r' && raw[i + 2] == '\n') {
        i += 2;
      } else if (raw[i] == '=' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
        decoded += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += raw[i];
      }
    }
    std::filesystem::remove(path);
    return raw.empty() ? std::string() : raw + "\n" + decoded;
  }

 private:
  std::string bin_, oldPath_;
};

// A point on the drawn text of a view: the middle of its first line's ink.
CGPoint firstLineInk(HeadlessBackend& backend, UIView& view) {
  const CGRect frame = screen_touches::displayRect(view);
  text_picture::Picture p(backend, frame);
  const auto bands = p.inkBands(2);
  if (bands.empty()) return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
  const auto ink = p.columnsWith(text_picture::darkInk, bands.front().first, bands.front().second);
  return CGPointMake(frame.origin.x + (ink->first + ink->second) / 2.0,
                     frame.origin.y + (bands.front().first + bands.front().second) / 2.0);
}

// The dark ink drawn in the words' part, if any: its leftmost and rightmost columns.
std::optional<std::pair<int, int>> wordsInk(HeadlessBackend& backend, MailComposeScreen& screen) {
  text_picture::Picture p(backend, screen_touches::displayRect(*screen.wordsView()));
  return p.columnsWith(text_picture::darkInk, 0, p.height());
}

void useArabicInterface(bool arabic) {
  if (!arabic) {
    setPlatformStringLookup(nullptr);
    setPlatformRightToLeftLookup(nullptr);
    return;
  }
  setPlatformStringLookup([](const std::string& key, const std::string& fallback) { return localizedString(key, "ar", fallback); });
  setPlatformRightToLeftLookup([] { return true; });
}

// A click in the body gives the caret to the reader's own words above the mail the program wrote:
// after a subject is typed ("SUBJ", a click in the body, "BODY" leaves the subject "SUBJ"), and
// with no field chosen, clicked on the verse's own text. The words show where they are typed (an
// Arabic interface starts them at the right), and reach the mail program with the mail.
TEST_F(MailComposeScreenTest, AClickInTheBodyTakesTheReadersOwnWordsToTheMailProgram) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(500);
  StandInMailProgram mailProgram;
  struct Case {
    bool arabic;
    bool subjectFirst;  // else no field chosen, and the click is on the verse
    const char* words;
    bool rightToLeft;
  } const cases[] = {
      {false, true, "BODY", false},
      {false, false, "My own words", false},
      {true, true, "BODY", false},
      {true, false, "كلمات من عندي", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arabic ? "ar" : "en") + (c.subjectFirst ? ", subject first" : ", on the verse"));
    useArabicInterface(c.arabic);
    presenter->results.clear();
    mail = std::make_shared<MFMailComposeViewController>();
    mail->setMailComposeDelegate(presenter.get());
    mail->setMessageBody("<b>Surah 2. Al-Baqara, Verse 255</b>:<br><br><div dir='rtl'>" + kVerse + "</div>", true);
    presenter->presentModalViewController(mail, false);
    backend.advance(500);
    auto* shown = static_cast<MailComposeScreen*>(mail->topViewController());
    EXPECT_FALSE(wordsInk(backend, *shown).has_value()) << "words before any were typed";
    if (c.subjectFirst) {
      backend.tap(screen_touches::displayCentre(*shown->subjectField()));
      backend.advance(300);
      backend.typeText("SUBJ");
      backend.advance(300);
      backend.tap(screen_touches::displayCentre(*shown->wordsView()));
    } else {
      backend.tap(firstLineInk(backend, *shown->bodyView()));
    }
    backend.advance(300);
    {
      // The caret waits where the interface reads from.
      const text_picture::Picture empty(backend, screen_touches::displayRect(*shown->wordsView()));
      const auto caret = empty.columnsWith(text_picture::caretBlue, 0, empty.height());
      ASSERT_TRUE(caret.has_value()) << "a click in the body gives no caret";
      if (c.arabic) EXPECT_GT(caret->first, empty.width() - 20);
      else EXPECT_LT(caret->second, 20);
    }
    backend.typeText(c.words);
    backend.advance(300);
    const text_picture::Picture words(backend, screen_touches::displayRect(*shown->wordsView()));
    const auto ink = words.columnsWith(text_picture::darkInk, 0, words.height());
    ASSERT_TRUE(ink.has_value()) << "the words typed are not drawn where they were typed";
    // Arabic words run from the right, Latin ones from the left, in either interface.
    if (c.rightToLeft) EXPECT_GT(ink->second, words.width() - 20) << "the words do not start at the right";
    else EXPECT_LT(ink->first, 20) << "the words do not start at the left";

    tapView(mail->navigationBar()->rightButton());
    settleSend();
    ASSERT_EQ(presenter->results, std::vector<MFMailComposeResult>{MFMailComposeResultSent});
    const std::string handed = StandInMailProgram::handed();
    ASSERT_FALSE(handed.empty()) << "the mail program was handed nothing";
    if (c.subjectFirst) EXPECT_NE(handed.find("\r\nSubject: SUBJ\r\n"), std::string::npos) << handed.substr(0, 300);
    else EXPECT_EQ(handed.find("\r\nSubject:"), std::string::npos) << handed.substr(0, 300);
    EXPECT_NE(handed.find(std::string(c.words) + "\r\n\r\nSurah 2. Al-Baqara"), std::string::npos)
        << "the words are not above the text; " << handed;
    EXPECT_NE(handed.find(std::string("<div dir=\"auto\">") + c.words + "</div>"), std::string::npos) << handed;
  }
  useArabicInterface(false);
}

// A click inside the text already in the Subject or in the reader's own words puts the caret at
// the letter boundary nearest it, in Latin and in Arabic: the caret is drawn there, and what is
// typed lands there and so reaches the mail program.
TEST_F(MailComposeScreenTest, TypingLandsWhereTheReaderClicksInsideTheText) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(500);
  StandInMailProgram mailProgram;
  struct Case {
    const char* subject;  // each two words
    const char* words;
    const char* typed;
    bool rightToLeft;
  } const cases[] = {
      {"Throne verse", "Read tonight", "X", false},
      {"في سبيل", "كلمة طيبة", "و", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    presenter->results.clear();
    mail = std::make_shared<MFMailComposeViewController>();
    mail->setMailComposeDelegate(presenter.get());
    mail->setSubject(c.subject);
    mail->setMessageBody("<b>Surah 2. Al-Baqara, Verse 255</b>:<br><br><div dir='rtl'>" + kVerse + "</div>", true);
    presenter->presentModalViewController(mail, false);
    backend.advance(500);
    auto* shown = static_cast<MailComposeScreen*>(mail->topViewController());
    // Typed at the start of the second word, the caret drawn where the click was.
    const auto typeIntoSecondWord = [&](UIView& input) {
      const auto at = text_picture::secondWordStart(backend, input, c.rightToLeft);
      ASSERT_TRUE(at.has_value()) << "no space drawn between the words";
      backend.tap(*at);
      backend.advance(100);
      const CGRect frame = screen_touches::displayRect(input);
      const text_picture::Picture p(backend, frame);
      const auto caret = p.columnsWith(text_picture::caretBlue, 0, p.height());
      ASSERT_TRUE(caret.has_value()) << "a click in the text gives no caret";
      EXPECT_NEAR(frame.origin.x + caret->first, at->x, 3) << "the caret is not drawn where the click was";
      backend.typeText(c.typed);
      backend.advance(300);
    };
    const auto inserted = [&](std::string text) { return text.insert(text.rfind(' ') + 1, c.typed); };
    typeIntoSecondWord(*shown->subjectField());
    EXPECT_EQ(shown->subjectText(), inserted(c.subject));
    backend.tap(screen_touches::displayCentre(*shown->wordsView()));
    backend.advance(300);
    backend.typeText(c.words);
    backend.advance(300);
    typeIntoSecondWord(*shown->wordsView());

    tapView(mail->navigationBar()->rightButton());
    settleSend();
    ASSERT_EQ(presenter->results, std::vector<MFMailComposeResult>{MFMailComposeResultSent});
    const std::string handed = StandInMailProgram::handed();
    if (!c.rightToLeft) {  // an Arabic subject goes encoded
      EXPECT_NE(handed.find("\r\nSubject: " + inserted(c.subject) + "\r\n"), std::string::npos) << handed.substr(0, 300);
    }
    EXPECT_NE(handed.find("<div dir=\"auto\">" + inserted(c.words) + "</div>"), std::string::npos) << handed;
  }
}

// The title follows the Subject as it is typed, and says "New Message" once it is emptied: the
// title bar shows what it shows for a subject given so.
TEST_F(MailComposeScreenTest, TheTitleFollowsTheSubjectAsItIsTyped) {
  const auto titleBar = [&] {
    const text_picture::Picture p(backend, screen_touches::displayRect(*mail->navigationBar()));
    std::vector<int> values;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) values.push_back(p.at(x, y).r << 16 | p.at(x, y).g << 8 | p.at(x, y).b);
    return values;
  };
  const auto given = titleBar();
  backend.tap(screen_touches::displayCentre(*screen->subjectField()));
  backend.advance(300);
  backend.pressKey(UIResponder::KeySelectAll);
  backend.typeText("Verse of light");
  backend.advance(300);
  const auto typed = titleBar();
  EXPECT_TRUE(typed != given) << "typing a subject leaves the title as it was";
  mail->setSubject("Verse of light");
  backend.advance(300);
  EXPECT_TRUE(typed == titleBar()) << "the title is not the subject typed";

  backend.pressKey(UIResponder::KeySelectAll);
  backend.deleteBackward();
  backend.advance(300);
  const auto emptied = titleBar();
  mail->setSubject("");
  backend.advance(300);
  EXPECT_TRUE(emptied == titleBar()) << "an emptied subject leaves no \"New Message\" title";
  EXPECT_TRUE(emptied != typed);
}

// The part of a view the keyboard panel leaves uncovered, cut to the composer's view `screen` and
// in its coordinates; empty when nothing of it shows.
CGRect uncoveredPart(const UIView& view, const UIView& screen) {
  CGRect shown = CGRectIntersection(view.convertRectToView(view.bounds(), &screen), screen.bounds());
  const UIView* panel = UIKeyboard::shared().panel();
  if (!panel || !UIKeyboard::shared().isVisible() || CGRectIsEmpty(shown)) return shown;
  const double top = panel->convertRectToView(panel->bounds(), &screen).origin.y;
  if (top <= shown.origin.y) return CGRectZero;
  shown.size.height = std::min(shown.size.height, top - shown.origin.y);
  return shown;
}

// Whether a point of the uncovered part of a view passes the test, in a fresh render.
bool showsAboveTheKeyboard(HeadlessBackend& backend, const UIView& view, const UIView& screen,
                           const std::function<bool(const text_picture::Pixel&)>& test) {
  const CGRect part = uncoveredPart(view, screen);
  if (part.size.height < 2) return false;
  const text_picture::Picture p(backend, screen, part);
  return p.columnsWith(test, 0, p.height()).has_value();
}

// The rows of the composer's rules (under To, Cc, Subject and the words) from its top.
std::vector<int> ruleRows(HeadlessBackend& backend, const UIView& screen) {
  const text_picture::Picture p(backend, screen, screen.bounds());
  return p.rowsMostly([](const text_picture::Pixel& px) {
    return px.r > 150 && px.r < 190 && px.g > 150 && px.g < 190 && px.b > 150 && px.b < 190;
  }, 0.9);
}

// On the phone turned, the keyboard covers everything below Subject. A click in the body gives the
// caret to the words, which are drawn above the keyboard with the caret, line after typed line;
// the wheel brings the body's foot above the keyboard, and a drag on the body scrolls its text.
// With the keyboard down, the rows stand where they stood before it rose.
TEST_F(MailComposeScreenTest, OnATurnedPhoneTheWordsTypedShowAboveTheKeyboardAndTheRestScrolls) {
  backend.rotate(UIDeviceOrientationLandscapeLeft);
  backend.advance(500);
  UIView& composer = *screen->view();
  const std::vector<int> rules = ruleRows(backend, composer);
  ASSERT_EQ(rules.size(), 4u);
  backend.tap(firstLineInk(backend, *screen->bodyView()));
  backend.advance(500);
  ASSERT_TRUE(UIKeyboard::shared().isVisible());
  const char* const lines[] = {"Read this one tonight", "and the next", "then the one after",
                               "and share it", "with the family", "in the evening"};
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i]);
    if (i) backend.pressKey(UIResponder::KeyReturn);
    backend.typeText(lines[i]);
    backend.advance(300);
    EXPECT_TRUE(showsAboveTheKeyboard(backend, *screen->wordsView(), composer, text_picture::darkInk))
        << "the words typed are under the keyboard";
    EXPECT_TRUE(showsAboveTheKeyboard(backend, *screen->wordsView(), composer, text_picture::caretBlue))
        << "the caret is under the keyboard";
  }

  UITextView& body = *screen->bodyView();
  for (int i = 0; i < 12 && uncoveredPart(body, composer).size.height < body.bounds().size.height - 0.5; ++i) {
    const CGRect words = uncoveredPart(*screen->wordsView(), composer);
    const CGRect over = words.size.height > 0 ? words : uncoveredPart(body, composer);
    ASSERT_GT(over.size.height, 0) << "neither the words nor the body show to turn the wheel over";
    backend.wheel(screen_touches::displayCentre(composer, over), CGPointMake(0, 40));
    backend.advance(100);
  }
  const CGRect bodyShown = uncoveredPart(body, composer);
  ASSERT_GE(bodyShown.size.height, body.bounds().size.height - 0.5) << "the wheel does not bring the body above the keyboard";
  ASSERT_TRUE(showsAboveTheKeyboard(backend, body, composer, text_picture::darkInk));
  const auto before = text_picture::Picture(backend, composer, bodyShown).inkBands(2);
  CGRect low = bodyShown, high = bodyShown;
  low.origin.y += bodyShown.size.height * 0.75, low.size.height = 1;
  high.origin.y += bodyShown.size.height * 0.1, high.size.height = 1;
  backend.drag(screen_touches::displayCentre(composer, low), screen_touches::displayCentre(composer, high));
  backend.advance(1500);
  EXPECT_NE(text_picture::Picture(backend, composer, bodyShown).inkBands(2), before) << "a drag does not scroll the body";

  backend.pressKey(UIResponder::KeyEscape);
  backend.advance(500);
  ASSERT_FALSE(UIKeyboard::shared().isVisible());
  EXPECT_EQ(ruleRows(backend, composer), rules) << "the rows do not come back with the keyboard down";
}

// On the phone turned, the keyboard raised for the number covers the text message's foot: the
// wheel over what shows of the message brings its end (an Arabic verse, at the right) above it.
// The composer opened upright turns with the phone as one opened turned does: its white bubble,
// with the message, spans the landscape width.
TEST_F(MailComposeScreenTest, OnATurnedPhoneATextMessageScrollsToItsEndAboveTheKeyboard) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  for (bool turnedOpen : {true, false}) {
    SCOPED_TRACE(turnedOpen ? "opened turned" : "opened upright, then turned");
    auto sms = openTextMessage(turnedOpen ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait, text + kVerse);
    if (!turnedOpen) {
      backend.rotate(UIDeviceOrientationLandscapeLeft);
      backend.advance(500);
    }
    auto& shown = *static_cast<MessageComposeScreen*>(sms->topViewController());
    UIView& composer = *shown.view();
    UITextView& bubble = *shown.bodyView();
    {
      // The phone's landscape: 480 points across.
      const text_picture::Picture whole(backend, composer, composer.bounds());
      EXPECT_EQ(whole.width(), 480) << "the composer did not turn";
      const CGRect inBubble = bubble.convertRectToView(bubble.bounds(), &composer);
      const int top = static_cast<int>(inBubble.origin.y), bottom = static_cast<int>(CGRectGetMaxY(inBubble));
      const auto white = whole.columnsWith(
          [](const text_picture::Pixel& px) { return px.r > 250 && px.g > 250 && px.b > 250; }, top, bottom);
      ASSERT_TRUE(white.has_value()) << "no bubble";
      EXPECT_GT(white->second, 440) << "the bubble keeps the upright width";
      EXPECT_TRUE(whole.columnsWith(text_picture::darkInk, top, bottom).has_value()) << "the message does not show";
      EXPECT_LE(CGRectGetMaxY(inBubble), composer.bounds().size.height) << "the bubble runs past the screen's foot";
    }
    backend.tap(screen_touches::displayCentre(*shown.toField()));
    backend.advance(500);
    ASSERT_TRUE(UIKeyboard::shared().isVisible());
    const CGRect part = uncoveredPart(bubble, composer);
    ASSERT_GT(part.size.height, 20) << "nothing of the message shows above the keyboard";
    for (int i = 0; i < 40; ++i) {
      backend.wheel(screen_touches::displayCentre(composer, part), CGPointMake(0, 60));
      backend.advance(50);
    }
    backend.advance(500);
    const text_picture::Picture p(backend, composer, uncoveredPart(bubble, composer));
    const auto ink = p.columnsWith(text_picture::darkInk, 0, p.height());
    ASSERT_TRUE(ink.has_value());
    EXPECT_GT(ink->second, p.width() - 30) << "the verse at the message's end stays under the keyboard";
    presenter->dismissModalViewControllerAnimated(false);
    backend.advance(500);
  }
}

// A text message typed line after line on the phone, upright and turned: its bubble grows under
// the keyboard, while the line being typed and the caret stay above it.
TEST_F(MailComposeScreenTest, ALongTextMessageBeingTypedStaysAboveTheKeyboard) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(100);
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    auto sms = openTextMessage(turned ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait, "Peace");
    auto& shown = *static_cast<MessageComposeScreen*>(sms->topViewController());
    UIView& composer = *shown.view();
    UITextView& bubble = *shown.bodyView();
    backend.tap(firstLineInk(backend, bubble));
    backend.advance(500);
    ASSERT_TRUE(UIKeyboard::shared().isVisible());
    backend.pressKey(UIResponder::KeyEnd);
    for (int line = 1; line <= 14; ++line) {
      SCOPED_TRACE("line " + std::to_string(line));
      backend.pressKey(UIResponder::KeyReturn);
      backend.typeText("and the line " + std::to_string(line));
      backend.advance(300);
      EXPECT_TRUE(showsAboveTheKeyboard(backend, bubble, composer, text_picture::caretBlue)) << "the caret is under the keyboard";
      EXPECT_TRUE(showsAboveTheKeyboard(backend, bubble, composer, text_picture::darkInk)) << "the words typed are under the keyboard";
    }
    EXPECT_NE(shown.bodyText().find("and the line 14"), std::string::npos) << shown.bodyText();
    presenter->dismissModalViewControllerAnimated(false);
    backend.advance(500);
  }
}

// A mail about a verse being written when the program ends, turned once: kept in Drafts with what
// was typed, and offered again (recipients and words, as drawn) by the next mail about that verse,
// once; a mail about another verse starts empty. Sent, it leaves no second copy in Drafts.
TEST_F(MailComposeScreenTest, AMailKeptAtTheQuitIsOfferedAgainOnceForItsVerse) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(500);
  StandInMailProgram mailProgram;
  auto open = [&](const std::string& topic) {
    presenter->dismissModalViewControllerAnimated(false);
    backend.advance(500);
    mail = std::make_shared<MFMailComposeViewController>();
    mail->setMailComposeDelegate(presenter.get());
    mail->setMessageBody("<b>Surah 2. Al-Baqara, Verse 255</b>:<br><br>Allah - there is no deity except Him", true);
    mail->setDraftTopic(topic);
    presenter->presentModalViewController(mail, false);
    backend.advance(500);
    return static_cast<MailComposeScreen*>(mail->topViewController());
  };
  auto drafts = [] {
    std::vector<std::string> files;
    if (std::filesystem::is_directory(Outbox::draftsFolder()))
      for (const auto& e : std::filesystem::directory_iterator(Outbox::draftsFolder())) files.push_back(e.path());
    return files;
  };
  MailComposeScreen* shown = open("verse 2:255");
  backend.tap(screen_touches::displayCentre(*shown->toField()));
  backend.advance(300);
  backend.typeText("friend@localhost");
  backend.tap(firstLineInk(backend, *shown->bodyView()));
  backend.advance(300);
  backend.typeText("Read this one tonight");
  backend.advance(300);
  for (auto o : {UIDeviceOrientationLandscapeLeft, UIDeviceOrientationPortrait}) {
    backend.rotate(o);
    backend.advance(500);
  }
  UIApplication::sharedApplication().terminate();
  ASSERT_EQ(drafts().size(), 1u);
  {
    std::ifstream in(drafts()[0], std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(raw.find("\r\nTo: friend@localhost\r\n"), std::string::npos) << raw.substr(0, 300);
    EXPECT_NE(raw.find("Read this one tonight"), std::string::npos) << raw;
  }
  // The note of it outlives the program: the settings are read again from their file.
  NSUserDefaults::standardUserDefaults().reload();

  shown = open("verse 2:256");
  EXPECT_FALSE(wordsInk(backend, *shown).has_value()) << "another verse's mail got the kept words";
  tapView(mail->navigationBar()->leftButton());
  tapView(shown->cancelSheet()->buttonAtIndex(0));  // Delete Draft
  EXPECT_EQ(drafts().size(), 1u) << "another verse's mail took the kept draft";

  shown = open("verse 2:255");
  EXPECT_TRUE(wordsInk(backend, *shown).has_value()) << "the kept words are not offered again";
  text_picture::Picture to(backend, screen_touches::displayRect(*shown->toField()));
  EXPECT_TRUE(to.columnsWith(text_picture::darkInk, 0, to.height()).has_value()) << "the kept recipient is not offered again";
  tapView(mail->navigationBar()->rightButton());
  settleSend();
  const std::string handed = StandInMailProgram::handed();
  EXPECT_NE(handed.find("\r\nTo: friend@localhost\r\n"), std::string::npos) << handed.substr(0, 300);
  EXPECT_NE(handed.find("Read this one tonight"), std::string::npos) << handed;
  EXPECT_TRUE(drafts().empty()) << "the kept draft stays beside the mail sent";

  shown = open("verse 2:255");
  EXPECT_FALSE(wordsInk(backend, *shown).has_value()) << "offered a second time";
}

// The dark ink drawn in a view, as a count of pixels.
size_t darkPixels(HeadlessBackend& backend, UIView& view) {
  const text_picture::Picture p(backend, screen_touches::displayRect(view));
  size_t n = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) n += text_picture::darkInk(p.at(x, y));
  return n;
}

// A text message about a verse kept at a quit, offered again and cancelled: the file the quit kept
// it in goes with it, unless the reader has changed that file since, which then stays theirs.
TEST_F(MailComposeScreenTest, TheFileOfATextMessageOfferedAgainGoesUnlessTheReaderChangedIt) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(500);
  const std::string kept = Paths::documents() + "/Text message.txt";
  auto open = [&] {
    presenter->dismissModalViewControllerAnimated(false);
    backend.advance(500);
    auto sms = std::make_shared<MFMessageComposeViewController>();
    sms->setBody("Peace [1:1]");
    sms->setDraftTopic("verse 1:1");
    presenter->presentModalViewController(sms, false);
    backend.advance(500);
    return sms;
  };
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "the file changed since" : "the file as kept");
    std::filesystem::remove(kept);
    auto sms = open();
    backend.tap(screen_touches::displayCentre(*static_cast<MessageComposeScreen*>(sms->topViewController())->toField()));
    backend.advance(300);
    backend.typeText("5550123");
    backend.advance(300);
    UIApplication::sharedApplication().terminate();
    ASSERT_TRUE(std::filesystem::exists(kept));
    if (changed) std::ofstream(kept, std::ios::app) << "\nand call me";
    NSUserDefaults::standardUserDefaults().reload();

    sms = open();
    auto* shown = static_cast<MessageComposeScreen*>(sms->topViewController());
    EXPECT_GT(darkPixels(backend, *shown->toField()), 20u) << "the kept number is not offered again";
    tapView(sms->navigationBar()->leftButton());  // Cancel
    EXPECT_EQ(std::filesystem::exists(kept), changed);
    sms = open();
    EXPECT_LT(darkPixels(backend, *static_cast<MessageComposeScreen*>(sms->topViewController())->toField()), 5u)
        << "offered a second time";
    tapView(sms->navigationBar()->leftButton());
  }
  std::filesystem::remove(kept);
}

// Whether the caret is drawn in a view.
bool caretIn(HeadlessBackend& backend, UIView& view) {
  const text_picture::Picture p(backend, screen_touches::displayRect(view));
  return p.columnsWith(text_picture::caretBlue, 0, p.height()).has_value();
}

// The text message takes the reader's typing where the reader clicks, on the phone and the tablet,
// in either interface: a click in the To field, then one at the start of the message's second
// word, each gives the caret, and what is typed is drawn there and reaches the message kept in the
// Outbox, or the file kept when the program quits with the message open.
TEST_F(MailComposeScreenTest, ATextMessageTakesTheReadersTypingWhereTheyClick) {
  presenter->dismissModalViewControllerAnimated(false);
  backend.advance(500);
  const std::string kept = Paths::documents() + "/Text message.txt";
  for (bool tablet : {false, true}) {
    if (tablet) {
      BackendOptions options;
      options.idiom = UIUserInterfaceIdiomPad;
      options.apply();
      window = std::make_shared<UIWindow>();
      window->setBackgroundColor(UIColor::whiteColor());
      window->makeKeyAndVisible();
      window->setRootViewController(presenter);
      backend.advance(500);
    }
    for (bool arabic : {false, true})
      for (bool quit : {false, true}) {
        SCOPED_TRACE(std::string(tablet ? "tablet" : "phone") + (arabic ? ", ar" : ", en") + (quit ? ", quit" : ", Send"));
        useArabicInterface(arabic);
        std::filesystem::remove(kept);
        auto sms = std::make_shared<MFMessageComposeViewController>();
        sms->setBody("Peace [1:1]");
        presenter->presentModalViewController(sms, false);
        backend.advance(500);
        auto& shown = *static_cast<MessageComposeScreen*>(sms->topViewController());

        backend.tap(screen_touches::displayCentre(*shown.toField()));
        backend.advance(300);
        EXPECT_TRUE(caretIn(backend, *shown.toField())) << "a click in the To field gives no caret";
        backend.typeText("5550123");
        backend.advance(300);
        EXPECT_GT(darkPixels(backend, *shown.toField()), 20u) << "the number typed is not drawn";

        UITextView& body = *shown.bodyView();
        const size_t before = darkPixels(backend, body);
        EXPECT_FALSE(caretIn(backend, body));
        const auto reference = text_picture::secondWordStart(backend, body, false);
        ASSERT_TRUE(reference.has_value()) << "the message's words are not drawn";
        backend.tap(*reference);
        backend.advance(300);
        EXPECT_TRUE(caretIn(backend, body)) << "a click on the message gives no caret";
        backend.typeText("tonight ");
        backend.advance(300);
        EXPECT_GT(darkPixels(backend, body), before + 20) << "the words typed are not drawn in the message";

        std::string written;
        if (quit) {
          UIApplication::sharedApplication().terminate();
          written = kept;
        } else {
          tapView(sms->navigationBar()->rightButton());
          written = sms->writtenPath();
          if (UIAlertView* alert = shownAlert(*window)) alert->dismissWithClickedButtonIndex(0, false);
        }
        EXPECT_TRUE(sms->isFinished());
        presenter->dismissModalViewControllerAnimated(false);
        backend.advance(500);
        std::ifstream in(written, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find("Peace tonight [1:1]"), std::string::npos) << written << ":\n" << text;
        EXPECT_NE(text.find("5550123"), std::string::npos) << written << ":\n" << text;
      }
  }
  std::filesystem::remove(kept);
  useArabicInterface(false);
}

}  // namespace
