// Posting a verse: from the options panel's share sheet to the post screen and the local
// stand-in service; the character count, the profile, its picture and their deadline, a failed
// post and a failed login.

#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Social/FacebookViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UITextView.h"
#include "social/FBLoginDialog.h"
#include "tests/Classes/Reading/panel/PanelFixture.h"
#include "tests/support/DocsScreenshot.h"
#include "tests/support/FakeSocialServer.h"
#include "tests/support/MissingTranslations.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"
#include "tests/support/TextPicture.h"
#include "tests/support/TypedLine.h"

namespace {

// The application delegate with a session on the local service.
class SocialAppDelegate : public LumenoSDKAppDelegate {
 public:
  explicit SocialAppDelegate(FBEndpoints endpoints) : endpoints_(std::move(endpoints)) {}
  Facebook* facebook() override {
    if (!session_) session_ = std::make_unique<Facebook>("lumeno", endpoints_);
    return session_.get();
  }
  Facebook* existingFacebook() const override { return session_.get(); }
  void fbDidLogin() override { ++logins; }
  int logins = 0;

 private:
  FBEndpoints endpoints_;
  std::unique_ptr<Facebook> session_;
};

class PostVerseTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    server = std::make_unique<FakeSocialServer>(switches());
    app.reset();
    social = new SocialAppDelegate(server->endpoints());
    app.reset(social);
    ASSERT_TRUE(app->initializeDatabase());
  }
  void TearDown() override {
    PanelTest::TearDown();
    server.reset();
  }
  virtual FakeSocialService::Switches switches() const { return {}; }

  void logIn() { ASSERT_TRUE(social->facebook()->handleOpenURL(std::string("fblumeno://authorize#access_token=") + FakeSocialService::kToken)); }

  // Share, Facebook, then the given text choice (0 Arabic, 1 translation, 2 both).
  void shareVerse(int verse, int choice) {
    pressVerse(verse);
    press(hud().btnHUDTweet);
    ASSERT_TRUE(sheet() && sheet()->tag() == SurahOptionsHUD::kShareSheet);
    answer(0);
    ASSERT_TRUE(sheet() && sheet()->tag() == SurahOptionsHUD::kFacebookSheet);
    answer(choice);
  }
  bool waitFor(const std::function<bool()>& condition) {
    return RunLoop::main().runUntil([&] {
      backend.runUntilIdle();
      return condition();
    }, 10);
  }
  void type(const std::string& text) {
    post()->txtView()->setText(text);
    post()->textViewDidChange(post()->txtView());
  }
  FacebookViewController* post() { return hud().facebookScreen(); }
  // Logged in, verse 2:255 shared: the post screen up with the user's profile.
  void openPostScreen() {
    logIn();
    open(2, 255, 3);
    shareVerse(255, 0);
    ASSERT_TRUE(post());
    ASSERT_TRUE(waitFor([&] { return post()->hasLoggedIn(); }));
    backend.advance(1000);
  }
  std::vector<FakeSocialService::Received> posts() {
    std::vector<FakeSocialService::Received> out;
    for (const auto& r : server->service.received())
      if (r.path == "/method/stream.publish") out.push_back(r);
    return out;
  }

  std::unique_ptr<FakeSocialServer> server;
  SocialAppDelegate* social = nullptr;
};

TEST_F(PostVerseTest, AVerseWithItsTranslationIsPostedWithExactlySixFields) {
  logIn();
  open(2, 255, 3);
  shareVerse(255, 1);
  ASSERT_TRUE(post());
  const std::string message =
      ChapterInfo::getTranslationFor(app->dbConnectionStatic(), 3, 2, 255) + " [2:255]";
  EXPECT_EQ(post()->txtView()->text(), message);
  ASSERT_TRUE(waitFor([&] { return post()->hasLoggedIn(); }));
  EXPECT_EQ(post()->lblTwitterName()->text(), "Amina Rahman");
  EXPECT_TRUE(str::hasSuffix(NSUserDefaults::standardUserDefaults().stringForKey("FacebookPic1.0").value_or(""), "/1001/picture"));
  EXPECT_TRUE(UIImage::imageWithContentsOfFile(str::appendPathComponent(Paths::documents(), "facebookPic.png")));

  // The verse is longer than 420 characters: the profile's arrival does not enable Post.
  const int left = 420 - static_cast<int>(str::utf16Length(message));
  ASSERT_LT(left, 0);
  EXPECT_EQ(post()->lblCharCounter()->text(), std::to_string(left));
  EXPECT_FALSE(post()->btnSend()->isEnabled());
  post()->btnSendPressed();
  EXPECT_TRUE(posts().empty());

  const std::string shortened = str::utf16Substring(message, 0, 400);
  type(shortened);
  EXPECT_EQ(post()->lblCharCounter()->text(), "20");
  ASSERT_TRUE(post()->btnSend()->isEnabled());
  post()->btnSend()->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_EQ(post()->btnSend()->titleForState(UIControlStateNormal), "Sending");
  EXPECT_TRUE(post()->btnCancel()->isEnabled());  // Cancel would stop the post
  ASSERT_TRUE(waitFor([&] { return post() == nullptr; }));  // sent: the screen closed

  const auto sent = posts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query, "");
  EXPECT_EQ(sent[0].fields, (std::vector<std::pair<std::string, std::string>>{{"app_id", "lumeno"},
                                                                             {"message", shortened},
                                                                             {"format", "json"},
                                                                             {"sdk", "ios"},
                                                                             {"sdk_version", "2"},
                                                                             {"access_token", FakeSocialService::kToken}}));
}

class TabletPostVerseTest : public PostVerseTest {
 protected:
  void SetUp() override {
    PostVerseTest::SetUp();
    useTablet();
    screen = std::make_shared<CountingSurahViewController>();
  }
};

// On the tablet the post screen is a form sheet in the middle of the dimmed screen, laid out
// across its width, upright and turned, in both interface languages.
TEST_F(TabletPostVerseTest, ThePostScreenIsAFormSheetInTheMiddleOfTheScreen) {
  logIn();
  for (const char* language : {"en", "ar"})
    for (const bool landscape : {false, true}) {
      SCOPED_TRACE(std::string(language) + (landscape ? " landscape" : " portrait"));
      Language::setLanguage(language);
      LumenoSDKAppDelegate::ResetArabicCheck();
      backend.rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
      open(2, 255, 3);
      backend.advance(500);
      backend.runUntilIdle();
      const CGRect page = screen_touches::displayRect(*screen->view());
      const CGPoint corner = CGPointMake(page.origin.x + 30, CGRectGetMaxY(page) - 30);
      backend.frame();
      const auto cornerBefore = backend.pixelAt(corner);
      shareVerse(255, 0);
      ASSERT_TRUE(post());
      ASSERT_TRUE(waitFor([&] { return post()->hasLoggedIn(); }));
      UIView* sheet = post()->formSheet();
      ASSERT_NE(sheet, nullptr);
      const CGRect r = screen_touches::displayRect(*sheet);
      EXPECT_NEAR(r.size.width, 540, 1);
      EXPECT_NEAR(r.size.height, 620, 1);
      EXPECT_NEAR(CGRectGetMidX(r), CGRectGetMidX(page), 1);
      EXPECT_NEAR(CGRectGetMidY(r), CGRectGetMidY(page), 1);
      // What lies outside the sheet is dimmed, not covered by an empty screen.
      backend.frame();
      const auto cornerAfter = backend.pixelAt(corner);
      EXPECT_LT(cornerAfter.r + cornerAfter.g + cornerAfter.b, cornerBefore.r + cornerBefore.g + cornerBefore.b - 60);
      EXPECT_GT(cornerAfter.r + cornerAfter.g + cornerAfter.b, 60) << "the screen behind is hidden";
      // Post and Cancel share the sheet's width; the message spans it.
      const CGRect send = screen_touches::displayRect(*post()->btnSend());
      const CGRect cancel = screen_touches::displayRect(*post()->btnCancel());
      EXPECT_NEAR(send.origin.x - r.origin.x, CGRectGetMaxX(r) - CGRectGetMaxX(cancel), 2);
      EXPECT_GT(send.size.width, 240);
      EXPECT_GT(screen_touches::displayRect(*post()->txtView()).size.width, 440);
      backend.tap(screen_touches::inkCentre(backend, *post()->btnCancel()));
      ASSERT_TRUE(waitFor([&] { return post() == nullptr; }));
      hud().hideDialControl();
      backend.runUntilIdle();
    }
  backend.rotate(UIDeviceOrientationPortrait);
  Language::setLanguage("en");
  LumenoSDKAppDelegate::ResetArabicCheck();
}

class FailingPostTest : public PostVerseTest {
  FakeSocialService::Switches switches() const override {
    FakeSocialService::Switches s;
    s.postStatus = 500;
    return s;
  }
};

TEST_F(FailingPostTest, AFailedPostTellsTheUserAndKeepsTheMessage) {
  logIn();
  open(2, 255, 3);
  shareVerse(255, 0);  // the Arabic verse
  ASSERT_TRUE(post());
  ASSERT_TRUE(waitFor([&] { return post()->hasLoggedIn(); }));
  const std::string message = post()->txtView()->text();
  ASSERT_TRUE(post()->btnSend()->isEnabled());
  post()->btnSendPressed();
  ASSERT_TRUE(waitFor([&] { return post()->lastAlert() != nullptr; }));
  EXPECT_EQ(post()->lastAlert()->title(), "Posting Failed");
  EXPECT_EQ(post()->lastAlert()->message(), "Error 500: The server answered with HTTP status 500.");
  EXPECT_FALSE(post()->isSendingMessage());
  EXPECT_EQ(post()->txtView()->text(), message);
  EXPECT_TRUE(post()->txtView()->isEditable());
  EXPECT_TRUE(post()->btnSend()->isEnabled());
  EXPECT_EQ(post()->btnSend()->titleForState(UIControlStateNormal), "Post");
  EXPECT_EQ(posts().size(), 1u);
}

TEST_F(PostVerseTest, WithoutASessionSharingLogsInFirstAndAFailedLoginIsShown) {
  open(2, 255, 3);
  shareVerse(255, 1);
  EXPECT_EQ(post(), nullptr);
  FBLoginDialog* dialog = social->facebook()->loginDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitFor([&] { return !dialog->webView()->document().blocks.empty(); }));
  dialog->webView()->followLink("fbconnect://cancel");
  backend.advance(1000);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "The login was cancelled; nothing was posted.");
  EXPECT_EQ(post(), nullptr);

  // Sharing again logs in and, once logged in, opens the post screen.
  answer(0);
  shareVerse(255, 1);
  dialog = social->facebook()->loginDialog();
  ASSERT_TRUE(waitFor([&] { return !dialog->webView()->document().blocks.empty(); }));
  for (const HTMLBlock& block : dialog->webView()->document().blocks)
    if (block.text == "Allow") dialog->webView()->followLink(block.href);
  EXPECT_EQ(social->logins, 1);
  ASSERT_TRUE(post());
  EXPECT_TRUE(str::hasSuffix(post()->txtView()->text(), "[2:255]"));
}

TEST_F(PostVerseTest, AStoredProfileIsShownWithoutAskingAndTheCountRuleDecidesPost) {
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setString("Amina Rahman", "FacebookName");
  defaults.setString(server->service.origin() + "/1001/picture", "FacebookPic1.0");
  logIn();
  auto screen = std::make_shared<FacebookViewController>(social->facebook(), "");
  window->setRootViewController(screen);
  backend.runUntilIdle();
  EXPECT_TRUE(screen->hasLoggedIn());
  EXPECT_EQ(screen->lblTwitterName()->text(), "Amina Rahman");
  EXPECT_EQ(screen->currentRequest(), nullptr);
  struct Case {
    int length;
    std::string counter;
    bool post, clear;
  } cases[] = {{0, "420", false, false}, {1, "419", true, true}, {420, "0", true, true}, {421, "-1", false, true}};
  for (const Case& c : cases) {
    screen->txtView()->setText(std::string(static_cast<size_t>(c.length), 'a'));
    screen->checkCharacterCount();
    EXPECT_EQ(screen->lblCharCounter()->text(), c.counter) << c.length;
    EXPECT_EQ(screen->btnSend()->isEnabled(), c.post) << c.length;
    EXPECT_EQ(screen->btnClear()->alpha() > 0, c.clear) << c.length;
  }
  // The Arabic interface counts in its own digits, a count past the limit with its sign.
  Language::setLanguage("ar");
  LumenoSDKAppDelegate::ResetArabicCheck();
  for (const auto& [length, counter] : {std::pair<int, const char*>{0, "٤٢٠"}, {421, "-١"}}) {
    screen->txtView()->setText(std::string(static_cast<size_t>(length), 'a'));
    screen->checkCharacterCount();
    EXPECT_EQ(screen->lblCharCounter()->text(), counter) << length;
  }
  Language::setLanguage("en");
  LumenoSDKAppDelegate::ResetArabicCheck();
  screen->btnClearPressed();
  EXPECT_EQ(screen->txtView()->text(), "");
  EXPECT_FALSE(screen->btnSend()->isEnabled());
  EXPECT_TRUE(server->service.received().empty());
  window->setRootViewController(nullptr);
}

}  // namespace

namespace {

// A count past the limit shows in red on the screen's dark bar, with the contrast legible text
// needs: its strongest ink against what lies behind it at 4.5 to 1 or more, in either language.
TEST_F(PostVerseTest, ACountPastTheLimitIsAReadableRed) {
  ASSERT_NO_FATAL_FAILURE(openPostScreen());
  UILabel& counter = *post()->lblCharCounter();
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    Language::setLanguage(language);
    LumenoSDKAppDelegate::ResetArabicCheck();
    type(std::string(FacebookViewController::kMaxCharacters + 5, 'a'));
    const CGRect area = screen_touches::displayRect(counter);
    const screen_pixels::Pixels shown = screen_pixels::grab(backend, area);
    const std::string count = counter.text();
    counter.setText("");
    const screen_pixels::Pixels bare = screen_pixels::grab(backend, area);
    counter.setText(count);
    ASSERT_EQ(bare.size(), shown.size());
    double best = 0;
    HeadlessBackend::Pixel ink{}, behind{};
    for (size_t i = 0; i < shown.size(); ++i)
      if (const double c = screen_pixels::contrast(shown[i], bare[i]); c > best) best = c, ink = shown[i], behind = bare[i];
    EXPECT_GE(best, 4.5) << "ink " << ink.r << "," << ink.g << "," << ink.b << " on " << behind.r << "," << behind.g
                         << "," << behind.b;
    // Red letters, or letters on red.
    EXPECT_TRUE(ink.r > ink.g + 60 || behind.r > behind.g + 60)
        << "no red: " << ink.r << "," << ink.g << "," << ink.b << " on " << behind.r << "," << behind.g << "," << behind.b;
  }
  Language::setLanguage("en");
  LumenoSDKAppDelegate::ResetArabicCheck();
}

TEST_F(PostVerseTest, ThePostScreenAndTheLoginDialogAsTheyLook) {
  open(2, 255, 3);
  shareVerse(255, 0);
  FBLoginDialog* dialog = social->facebook()->loginDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitFor([&] { return !dialog->webView()->document().blocks.empty(); }));
  backend.advance(1000);
  docs_screenshot::shootForDocs(backend, "social-login.png");
  // The panel's blue title bar sits inside its grey frame.
  const auto bar = backend.pixelAt(CGPointMake(160, 30));
  EXPECT_GT(bar.b, bar.r + 30);

  for (const HTMLBlock& block : dialog->webView()->document().blocks)
    if (block.text == "Allow") dialog->webView()->followLink(block.href);
  ASSERT_TRUE(post());
  ASSERT_TRUE(waitFor([&] { return post()->hasLoggedIn(); }));
  backend.advance(1000);
  docs_screenshot::shootForDocs(backend, "social-post.png");
  // The service's picture (teal) has replaced the placeholder.
  const auto picture = backend.pixelAt(CGPointMake(28, 14));
  EXPECT_GT(picture.g, picture.r + 50);
}

}  // namespace

namespace {

TEST_F(PostVerseTest, AScreenClosedDuringItsLoginIsNotCalledWhenTheLoginCompletes) {
  Facebook* session = social->facebook();  // no token: the profile request is refused
  auto screen = std::make_shared<FacebookViewController>(session, "text");
  window->setRootViewController(screen);
  ASSERT_TRUE(waitFor([&] { return session->sessionDelegate() == screen.get(); }));
  ASSERT_TRUE(session->loginDialog());
  window->setRootViewController(nullptr);
  screen.reset();
  EXPECT_EQ(session->sessionDelegate(), nullptr);
  EXPECT_TRUE(session->handleOpenURL(std::string("fblumeno://authorize#access_token=") + FakeSocialService::kToken));
  EXPECT_TRUE(session->isSessionValid());
}

}  // namespace

namespace {

// The post screen on its own with a stored profile: ready to post at once.
class PostOutcomeTest : public PostVerseTest {
 protected:
  struct Outcome : FacebookViewDelegate {
    void facebookViewSentMessage() override { ++sent; }
    void facebookViewCancelled() override { ++cancelled; }
    int sent = 0, cancelled = 0;
  };

  void openReady(const std::string& text) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString("Amina Rahman", "FacebookName");
    defaults.setString(server->service.origin() + "/1001/picture", "FacebookPic1.0");
    logIn();
    screen = std::make_shared<FacebookViewController>(social->facebook(), text);
    screen->setDelegate(&outcome);
    window->setRootViewController(screen);
    backend.runUntilIdle();
    ASSERT_TRUE(screen->btnSend()->isEnabled());
  }
  void closeScreen() {
    window->setRootViewController(nullptr);
    screen.reset();
  }
  void tap(UIButton* button) {
    backend.tap(screen_touches::screenCentre(*button, button->bounds()));
    backend.runUntilIdle();
  }
  // The post has reached the service (and, for a trickle, its answer has begun).
  bool postArrived(size_t count = 1, int trickled = 0) {
    return waitFor([&] { return posts().size() >= count && server->service.trickledBytes() >= trickled; });
  }
  UIAlertView* shownAlert() {
    UIAlertView* alert = screen->lastAlert();
    return alert && alert->isVisible() ? alert : nullptr;
  }
  // The screen says the post did not go through, and the text is there to send again.
  void expectKeptForAnotherTry(const std::string& text, const std::string& title) {
    UIAlertView* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), title);
    backend.advance(500);
    const auto panel = backend.pixelAt(CGPointMake(160, 240));  // the alert's blue panel is drawn
    EXPECT_GT(panel.b, panel.r + 30);
    EXPECT_EQ(outcome.sent, 0);
    EXPECT_FALSE(screen->isSendingMessage());
    EXPECT_EQ(screen->txtView()->text(), text);
    EXPECT_TRUE(screen->txtView()->isEditable());
    EXPECT_TRUE(screen->btnSend()->isEnabled());
    EXPECT_EQ(screen->btnSend()->titleForState(UIControlStateNormal), "Post");
    alert->dismissWithClickedButtonIndex(0, false);
    backend.runUntilIdle();
  }

  Outcome outcome;
  std::shared_ptr<FacebookViewController> screen;
};

TEST_F(PostOutcomeTest, APostWithNoEndingAnswerFailsAtItsDeadlineAndKeepsTheText) {
  const std::string text = "Verily, with hardship comes ease [94:6]";
  for (FakeSocialService::Pace pace : {FakeSocialService::Pace::Silent, FakeSocialService::Pace::Trickle}) {
    const bool trickle = pace == FakeSocialService::Pace::Trickle;
    SCOPED_TRACE(trickle ? "trickle" : "silent");
    FakeSocialService::Switches switches;
    switches.postPace = pace;
    server->service.setSwitches(switches);
    const int hangUps = server->service.hangUps();
    const size_t count = posts().size() + 1;
    openReady(text);
    tap(screen->btnSend());
    EXPECT_EQ(screen->btnSend()->titleForState(UIControlStateNormal), "Sending");
    ASSERT_TRUE(postArrived(count, trickle ? 3 : 0));
    backend.advance(29000);
    EXPECT_TRUE(screen->isSendingMessage());
    EXPECT_EQ(shownAlert(), nullptr);
    backend.advance(1500);
    expectKeptForAnotherTry(text, "Posting Failed");
    // The request was stopped: the service sees the connection closed.
    EXPECT_TRUE(waitFor([&] { return server->service.hangUps() == hangUps + 1; }));
    // The kept text goes out on the next try.
    server->service.setSwitches({});
    tap(screen->btnSend());
    ASSERT_TRUE(waitFor([&] { return outcome.sent == 1; }));
    outcome.sent = 0;
    EXPECT_EQ(posts().back().fields[1], (std::pair<std::string, std::string>{"message", text}));
    closeScreen();
  }
}

TEST_F(PostOutcomeTest, CancelWhileSendingStopsThePostAndClosesTheScreen) {
  FakeSocialService::Switches switches;
  switches.postPace = FakeSocialService::Pace::Silent;
  server->service.setSwitches(switches);
  openReady("A verse");
  tap(screen->btnSend());
  ASSERT_TRUE(screen->isSendingMessage());
  EXPECT_TRUE(screen->btnCancel()->isEnabled());
  ASSERT_TRUE(postArrived());
  tap(screen->btnCancel());
  EXPECT_EQ(outcome.cancelled, 1);
  EXPECT_EQ(screen->currentRequest(), nullptr);
  EXPECT_TRUE(waitFor([&] { return server->service.hangUps() == 1; }));
  // Nothing comes back later: not even the deadline.
  backend.advance(60000);
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_EQ(outcome.sent, 0);
  closeScreen();
}

TEST_F(PostOutcomeTest, AnAnswerThatCannotBeReadIsNoSuccessAndKeepsTheText) {
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  struct Case {
    std::string body;
    bool posted;
  } cases[] = {
      {"\"1001_1\"", true},       // the new post's identifier
      {"{\"id\":\"1001_1\"}", true},
      {"true", true},
      {"{\"id\":\"1001_1\"", false},  // cut short
      {deep, false},                  // nesting past the parser's limit
      {"<html><body>Welcome</body></html>", false},
      {"", false},
  };
  const std::string text = "And He found you lost and guided you [93:7]";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40));
    FakeSocialService::Switches switches;
    switches.postBody = c.body;
    server->service.setSwitches(switches);
    openReady(text);
    tap(screen->btnSend());
    if (c.posted) {
      ASSERT_TRUE(waitFor([&] { return outcome.sent == 1; }));
      EXPECT_EQ(shownAlert(), nullptr);
      outcome.sent = 0;
    } else {
      ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
      expectKeptForAnotherTry(text, "Post Not Confirmed");
    }
    closeScreen();
  }
}

}  // namespace

namespace {

class RefusedProfileTest : public PostVerseTest {
 protected:
  FakeSocialService::Switches switches() const override {
    FakeSocialService::Switches s;
    s.meStatus = 403;
    return s;
  }
  // A test may stand in for the desktop's browser.
  void TearDown() override {
    Facebook::setBrowserHandOff(nullptr);
    PostVerseTest::TearDown();
  }
  // The login dialog the post screen asked for, once its page is shown.
  FBLoginDialog* loginPage() {
    FBLoginDialog* dialog = nullptr;
    const bool shown = waitFor([&] {
      dialog = social->facebook()->loginDialog();
      return dialog && dialog->superview() && !dialog->webView()->document().blocks.empty();
    });
    return shown ? dialog : nullptr;
  }
  // Allow on that page; false when none shows.
  bool allowLogin() {
    FBLoginDialog* dialog = loginPage();
    if (!dialog) return false;
    for (const HTMLBlock& block : dialog->webView()->document().blocks)
      if (block.text == "Allow") dialog->webView()->followLink(block.href);
    return true;
  }
  int loginPagesServed() {
    int count = 0;
    for (const auto& r : server->service.received()) count += r.path == "/dialog/oauth";
    return count;
  }
  int profileRequests() {
    int count = 0;
    for (const auto& r : server->service.received()) count += r.path == "/me";
    return count;
  }
  bool activityShown() { return UIApplication::sharedApplication().isNetworkActivityIndicatorVisible(); }
  // The name line shows `text` in white letters on the dark card, not on the pale paper.
  void expectNameLineReads(const std::string& text) {
    UILabel* name = post()->lblTwitterName();
    EXPECT_EQ(name->text(), text);
    EXPECT_TRUE(name->window() && !name->isHidden() && name->alpha() == 1);
    int white = 0, dark = 0, all = 0;
    for (const auto& px : screen_pixels::grab(backend, screen_touches::displayRect(*name))) {
      white += px.r > 220 && px.g > 220 && px.b > 220;
      dark += px.r + px.g + px.b < 450;
      ++all;
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(dark, all / 2);
  }
};

TEST_F(RefusedProfileTest, AProfileRefusedAfterTheLoginIsReportedInsteadOfAnotherLogin) {
  logIn();
  open(2, 255, 3);
  shareVerse(255, 1);
  ASSERT_TRUE(post());
  ASSERT_TRUE(allowLogin());  // the first refusal asks for a login
  ASSERT_TRUE(waitFor([&] { return post()->lastAlert() != nullptr; }));
  UIAlertView* alert = post()->lastAlert();
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->title(), "Profile Not Loaded");
  EXPECT_NE(alert->message().find("Error 403"), std::string::npos) << alert->message();
  // The service's English reason stays one left-to-right run in a sentence of either direction,
  // and its own closing stop does not double the sentence's.
  const std::string& said = alert->message();
  const size_t open = said.find("\u2066"), close = said.find("\u2069)");
  ASSERT_NE(open, std::string::npos) << said;
  ASSERT_NE(close, std::string::npos) << said;
  EXPECT_NE(said[close - 1], '.') << said;
  backend.advance(1000);
  EXPECT_EQ(loginPagesServed(), 1);
  EXPECT_FALSE(activityShown());
  EXPECT_FALSE(post()->btnSend()->isEnabled());
  EXPECT_TRUE(post()->btnCancel()->isEnabled());

  // Behind the alert the name line no longer says the login is under way.
  alert->dismissWithClickedButtonIndex(0, false);
  backend.advance(500);
  expectNameLineReads("Login Failed");
  docs_screenshot::shoot(backend, "social-profile-refused.png");
}

// A server error on the profile of a session already logged in: the screen logs in once more,
// in the browser or, where the browser does not start, in the login dialog; the new login asks
// for the profile again, and a second refusal is said on screen, with no third login. Cancel
// still closes the screen.
TEST_F(RefusedProfileTest, AProfileRefusedWhileLoggedInLogsInOnceMoreThenSaysSo) {
  FakeSocialService::Switches switches;
  switches.meStatus = 500;
  server->service.setSwitches(switches);
  logIn();
  open(2, 255, 3);
  for (const bool browserStarts : {true, false}) {
    SCOPED_TRACE(browserStarts ? "the browser takes the login" : "the browser does not start");
    std::vector<std::string> handedToBrowser;
    Facebook::setBrowserHandOff([&](const std::string& url, const std::string&, std::function<void()> failed) {
      handedToBrowser.push_back(url);
      if (!browserStarts) RunLoop::main().post(std::move(failed));
      return true;
    });
    const int pagesBefore = loginPagesServed(), profilesBefore = profileRequests();
    shareVerse(255, 1);
    ASSERT_TRUE(post());
    ASSERT_TRUE(waitFor([&] { return !handedToBrowser.empty(); }));
    EXPECT_NE(handedToBrowser[0].find("scope=publish_stream"), std::string::npos) << handedToBrowser[0];
    if (browserStarts) {
      // The browser's answer comes back through the program's link.
      ASSERT_TRUE(social->facebook()->handleOpenURL(std::string("fblumeno://authorize#access_token=") +
                                                    FakeSocialService::kToken + "&expires_in=3600"));
    } else {
      ASSERT_TRUE(allowLogin()) << "the login was dropped";
    }
    ASSERT_TRUE(waitFor([&] { return post()->lastAlert() != nullptr; }));
    UIAlertView* alert = post()->lastAlert();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "Profile Not Loaded");
    EXPECT_NE(alert->message().find("Error 500"), std::string::npos) << alert->message();
    backend.advance(1000);
    const auto panel = backend.pixelAt(CGPointMake(160, 240));  // the alert's blue panel is drawn
    EXPECT_GT(panel.b, panel.r + 30);
    EXPECT_EQ(profileRequests(), profilesBefore + 2);
    EXPECT_EQ(handedToBrowser.size(), 1u);
    EXPECT_EQ(loginPagesServed(), pagesBefore + (browserStarts ? 0 : 1));
    EXPECT_FALSE(activityShown());
    EXPECT_FALSE(post()->btnSend()->isEnabled());

    alert->dismissWithClickedButtonIndex(0, false);
    backend.advance(500);
    expectNameLineReads("Login Failed");
    UIButton* cancel = post()->btnCancel();
    backend.tap(screen_touches::screenCentre(*cancel, cancel->bounds()));
    backend.advance(1000);
    EXPECT_EQ(post(), nullptr);
  }
}

// A profile answered with status 200 that names nobody is no profile: it is met as a refused
// one (one more login, then the alert, Post greyed), never shown as a blank name ready to post.
TEST_F(RefusedProfileTest, AnAnswerThatIsNoProfileIsMetAsARefusedOne) {
  const struct {
    const char* name;
    const char* body;
  } answers[] = {
      {"bytes that are not JSON", "<html><body>Please sign in</body></html>"},
      {"a JSON list", R"([{"first_name":"Amina"}])"},
      {"an object without a name", R"({"id":"1001"})"},
  };
  logIn();
  open(2, 255, 3);
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.name);
    FakeSocialService::Switches switches;
    switches.meBody = answer.body;
    server->service.setSwitches(switches);
    std::vector<std::string> handedToBrowser;
    Facebook::setBrowserHandOff([&](const std::string& url, const std::string&, std::function<void()>) {
      handedToBrowser.push_back(url);
      return true;
    });
    const int profilesBefore = profileRequests();
    shareVerse(255, 1);
    ASSERT_TRUE(post());
    ASSERT_TRUE(waitFor([&] { return !handedToBrowser.empty(); })) << "no login was asked for";
    ASSERT_TRUE(social->facebook()->handleOpenURL(std::string("fblumeno://authorize#access_token=") +
                                                  FakeSocialService::kToken + "&expires_in=3600"));
    ASSERT_TRUE(waitFor([&] { return post()->lastAlert() != nullptr; }));
    EXPECT_EQ(post()->lastAlert()->title(), "Profile Not Loaded");
    backend.advance(1000);
    EXPECT_EQ(profileRequests(), profilesBefore + 2);
    EXPECT_EQ(handedToBrowser.size(), 1u);
    EXPECT_FALSE(activityShown());
    EXPECT_FALSE(post()->btnSend()->isEnabled());
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().stringForKey("FacebookPic1.0"));

    post()->lastAlert()->dismissWithClickedButtonIndex(0, false);
    backend.advance(500);
    expectNameLineReads("Login Failed");
    post()->btnCancelPressed();
    backend.advance(1000);
    ASSERT_EQ(post(), nullptr);
  }
}

TEST_F(RefusedProfileTest, ACancelledLoginIsSaidAndLeavesNoActivityShown) {
  logIn();
  open(2, 255, 3);
  shareVerse(255, 1);
  ASSERT_TRUE(post());
  FBLoginDialog* dialog = loginPage();
  ASSERT_TRUE(dialog);
  dialog->webView()->followLink("fbconnect://cancel");
  backend.advance(1000);
  ASSERT_NE(post()->lastAlert(), nullptr);
  EXPECT_TRUE(post()->lastAlert()->isVisible());
  EXPECT_EQ(post()->lastAlert()->message(), "The login was cancelled; nothing was posted.");
  EXPECT_FALSE(activityShown());
  post()->lastAlert()->dismissWithClickedButtonIndex(0, false);
  backend.advance(500);
  EXPECT_EQ(loginPagesServed(), 1);
  expectNameLineReads("Login Cancelled");
  docs_screenshot::shoot(backend, "social-login-cancelled.png");
}

TEST_F(PostVerseTest, AProfileWithNoEndingAnswerEndsTheLoginAtItsDeadline) {
  logIn();
  for (FakeSocialService::Pace pace : {FakeSocialService::Pace::Silent, FakeSocialService::Pace::Trickle}) {
    const bool trickle = pace == FakeSocialService::Pace::Trickle;
    SCOPED_TRACE(trickle ? "trickle" : "silent");
    FakeSocialService::Switches switches;
    switches.mePace = pace;
    server->service.setSwitches(switches);
    const int hangUps = server->service.hangUps();
    const size_t asked = server->service.received().size() + 1;
    auto screen = std::make_shared<FacebookViewController>(social->facebook(), "A verse");
    window->setRootViewController(screen);
    ASSERT_TRUE(waitFor([&] {
      return server->service.received().size() >= asked && server->service.trickledBytes() >= (trickle ? 3 : 0);
    }));
    backend.advance(29000);
    EXPECT_EQ(screen->lastAlert(), nullptr);
    EXPECT_EQ(screen->lblTwitterName()->text(), "Logging in...");

    backend.advance(1500);
    UIAlertView* alert = screen->lastAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "Login Failed");
    EXPECT_EQ(alert->message(), "Your profile did not arrive within 30 seconds, so the login was stopped. Nothing can "
                                "be posted now; please try again later.");
    backend.advance(500);
    const auto panel = backend.pixelAt(CGPointMake(28, 200));  // the alert's blue panel is drawn
    EXPECT_GT(panel.b, panel.r + 30);
    EXPECT_EQ(screen->lblTwitterName()->text(), "Login Failed");
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(screen->hasLoggedIn());
    EXPECT_FALSE(screen->btnSend()->isEnabled());
    EXPECT_TRUE(screen->btnCancel()->isEnabled());
    // The request was stopped: the service sees the connection closed.
    EXPECT_TRUE(waitFor([&] { return server->service.hangUps() == hangUps + 1; }));
    alert->dismissWithClickedButtonIndex(0, false);
    window->setRootViewController(nullptr);
    backend.runUntilIdle();
  }
}

TEST_F(PostVerseTest, CancelDuringASlowProfileStopsItAndLeavesNoActivityShown) {
  FakeSocialService::Switches s;
  s.mePace = FakeSocialService::Pace::Silent;
  server->service.setSwitches(s);
  logIn();
  open(2, 255, 3);
  shareVerse(255, 1);
  ASSERT_TRUE(post());
  ASSERT_TRUE(waitFor([&] { return !server->service.received().empty(); }));
  EXPECT_TRUE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
  UIButton* cancel = post()->btnCancel();
  backend.tap(screen_touches::screenCentre(*cancel, cancel->bounds()));
  backend.advance(1000);
  EXPECT_EQ(post(), nullptr);
  EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
  EXPECT_TRUE(waitFor([&] { return server->service.hangUps() == 1; }));
}

}  // namespace

namespace {

// The screen's own login: the profile answer comes at once, its picture as the case says. The
// service hangs up a held picture after 20 real seconds, so that a window that waits for it
// fails these tests instead of hanging.
class ProfilePictureTest : public PostOutcomeTest {
 protected:
  static std::string storedPicture() { return str::appendPathComponent(Paths::documents(), "facebookPic.png"); }
  int pictureRequests() {
    int count = 0;
    for (const auto& r : server->service.received()) count += r.path == FakeSocialService::kPicturePath;
    return count;
  }
  // A new screen with no stored profile, once the service has been asked for the picture (and,
  // for a trickle, has begun to send it).
  void openUntilThePictureIsAsked(FakeSocialService::Pace pace, int status = 200) {
    FakeSocialService::Switches switches;
    switches.picturePace = pace;
    switches.pictureStatus = status;
    switches.holdLimit = 20;
    server->service.setSwitches(switches);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey("FacebookName");
    defaults.removeObjectForKey("FacebookPic1.0");
    std::filesystem::remove(storedPicture());
    logIn();
    const int asked = pictureRequests() + 1;
    const int trickled = server->service.trickledBytes() + (pace == FakeSocialService::Pace::Trickle ? 3 : 0);
    screen = std::make_shared<FacebookViewController>(social->facebook(), "A verse");
    screen->setDelegate(&outcome);
    window->setRootViewController(screen);
    ASSERT_TRUE(waitFor([&] { return pictureRequests() >= asked && server->service.trickledBytes() >= trickled; }));
  }
  // The picture's corner: the service's picture is teal.
  bool pictureShown() {
    backend.frame();
    const auto px = backend.pixelAt(CGPointMake(28, 14));
    return px.g > px.r + 50;
  }
};

TEST_F(ProfilePictureTest, TheProfileShowsWhenItsPictureIsStoredHasFailedOrIsLate) {
  using Pace = FakeSocialService::Pace;
  struct Case {
    const char* name;
    Pace pace;
    int status;
    bool stored;
  } cases[] = {
      {"prompt", Pace::Prompt, 200, true},
      {"refused", Pace::Prompt, 404, false},
      {"silent", Pace::Silent, 200, false},
      {"trickle", Pace::Trickle, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int hangUps = server->service.hangUps();
    openUntilThePictureIsAsked(c.pace, c.status);
    if (c.pace == Pace::Prompt) {
      ASSERT_TRUE(waitFor([&] { return screen->hasLoggedIn(); }));
    } else {
      // The window goes on while the picture is awaited: the spinner turns, the login is shown
      // under way, and Post waits for the profile.
      EXPECT_EQ(screen->lblTwitterName()->text(), "Logging in...");
      EXPECT_FALSE(screen->hasLoggedIn());
      EXPECT_FALSE(screen->btnSend()->isEnabled());
      const CGRect spinner = screen_touches::displayRect(*screen->view(), CGRectMake(37, 23, 15, 15));
      const screen_pixels::Pixels before = screen_pixels::grab(backend, spinner);
      backend.advance(250);
      EXPECT_GT(screen_pixels::differing(before, screen_pixels::grab(backend, spinner)), 0.02);
      backend.advance(28000);
      EXPECT_FALSE(screen->hasLoggedIn());
      backend.advance(2000);  // past the login's deadline
      EXPECT_TRUE(waitFor([&] { return server->service.hangUps() == hangUps + 1; }));
    }
    EXPECT_TRUE(screen->hasLoggedIn());
    EXPECT_EQ(screen->lblTwitterName()->text(), "Amina Rahman");
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_TRUE(screen->btnSend()->isEnabled());
    EXPECT_EQ(pictureShown(), c.stored);
    // Only a whole picture is ever stored.
    EXPECT_EQ(std::filesystem::exists(storedPicture()), c.stored);
    if (c.stored) {
      EXPECT_TRUE(UIImage::imageWithContentsOfFile(storedPicture()));
    }
    if (c.pace == Pace::Silent) docs_screenshot::shoot(backend, "social-picture-late.png");
    closeScreen();
  }
}

TEST_F(ProfilePictureTest, CancelWhileThePictureIsAwaitedClosesAtOnceAndStopsIt) {
  openUntilThePictureIsAsked(FakeSocialService::Pace::Silent);
  EXPECT_FALSE(screen->hasLoggedIn());
  tap(screen->btnCancel());
  EXPECT_EQ(outcome.cancelled, 1);
  EXPECT_TRUE(waitFor([&] { return server->service.hangUps() == 1; }));
  // Nothing comes back later: not even the deadline.
  backend.advance(60000);
  EXPECT_FALSE(screen->hasLoggedIn());
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(storedPicture()));
  closeScreen();
}

}  // namespace

namespace {

// The message as the user meets it: the keyboard up once the screen shows, typing taken at the
// end, the Arabic verse running from the right on rules that lie under its lines.
TEST_F(PostVerseTest, TheMessageTakesTypingAndShowsArabicFromTheRightOnItsRules) {
  ASSERT_NO_FATAL_FAILURE(openPostScreen());
  EXPECT_TRUE(UIKeyboard::shared().isVisible()) << "the keyboard did not rise";
  const auto keys = backend.pixelAt(CGPointMake(160, 440));
  EXPECT_FALSE(keys.r == 0xef && keys.g == 0xe2 && keys.b == 0xc2) << "the paper shows where the keyboard should be";

  UITextView& message = *post()->txtView();
  const std::string before = message.text();
  ASSERT_TRUE(str::hasSuffix(before, "[2:255]")) << before;
  backend.typeText(" ok");
  EXPECT_EQ(message.text(), before + " ok");
  EXPECT_EQ(post()->lblCharCounter()->text(), std::to_string(FacebookViewController::kMaxCharacters -
                                                             static_cast<int>(str::utf16Length(before + " ok"))));

  // The first lines of the verse, as drawn in the message's frame: each reaches the right
  // margin, and no rule runs through their ink.
  message.setContentOffset(CGPointMake(0, 0), false);
  const CGRect frame = message.convertRectToView(message.bounds(), nullptr);
  text_picture::Picture sheet(backend, frame);
  const auto bands = sheet.inkBands(2);
  ASSERT_GE(bands.size(), 2u);
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    const auto line = sheet.columnsWith(text_picture::darkInk, bands[i].first, bands[i].second);
    ASSERT_TRUE(line);
    EXPECT_GT(line->second, sheet.width() - 16) << "line " << i << " does not run from the right";
  }
  auto rule = [](const text_picture::Pixel& p) { return p.r == 0xe6 && p.g == 0xd7 && p.b == 0xb4; };
  const std::vector<int> rules = sheet.rowsMostly(rule, 0.3);
  ASSERT_FALSE(rules.empty()) << "the sheet is not ruled";
  for (int r : rules)
    for (const auto& band : bands)
      EXPECT_FALSE(r >= band.first && r < band.second) << "a rule runs through the text at row " << r;
}

}  // namespace

namespace {

// The post screen is laid out upright: opened on a turned phone it turns the interface
// upright, so that Post stays above the keyboard, and a touch on it posts; closed, the
// interface turns back with the phone.
TEST_F(PostVerseTest, OnATurnedPhoneThePostScreenStandsUprightWithPostAboveTheKeyboard) {
  logIn();
  open(2, 1, 3);
  backend.advance(1000);
  backend.runUntilIdle();
  backend.rotate(UIDeviceOrientationLandscapeLeft);
  backend.advance(1000);
  backend.runUntilIdle();
  ASSERT_TRUE(screen->IsInLandscape());
  const UIInterfaceOrientation turned = screen->interfaceOrientation();
  shareVerse(2, 0);
  ASSERT_TRUE(post());
  ASSERT_TRUE(waitFor([&] { return post()->hasLoggedIn(); }));
  backend.advance(1000);
  ASSERT_TRUE(UIKeyboard::shared().isVisible());

  backend.tap(screen_touches::displayCentre(*post()->btnSend()));
  ASSERT_TRUE(waitFor([&] { return post() == nullptr; })) << "Post was not pressed";
  EXPECT_EQ(posts().size(), 1u);
  // The reading screen turns back with the phone.
  backend.advance(1000);
  backend.runUntilIdle();
  EXPECT_TRUE(screen->IsInLandscape());
  EXPECT_EQ(screen->interfaceOrientation(), turned);
}

}  // namespace

namespace {

// A message typed past its area's five lines, then emptied (the clear button, Ctrl+A and
// Backspace, or by code) and written again: the new word shows on the first line with the
// caret after it, and the counter counts it.
TEST_F(PostVerseTest, AMessageWrittenAgainAfterALongOneWasEmptiedIsDrawn) {
  ASSERT_NO_FATAL_FAILURE(openPostScreen());
  struct Road {
    const char* name;
    std::function<void()> empty;
  } roads[] = {
      {"the clear button", [&] { backend.tap(screen_touches::displayCentre(*post()->btnClear())); }},
      {"Ctrl+A, Backspace", [&] { backend.pressKey(UIResponder::KeySelectAll); backend.deleteBackward(); }},
      {"emptied by code", [&] { type(""); }},
  };
  UITextView& message = *post()->txtView();
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    std::string words;
    for (int i = 0; i < 60; ++i) words += " word";
    backend.typeText(words);
    backend.advance(600);
    ASSERT_GT(message.contentOffset().y, 100) << "the end of the message is not in view";
    road.empty();
    backend.typeText("hi");
    ASSERT_EQ(message.text(), "hi");
    backend.advance(600);
    EXPECT_EQ(post()->lblCharCounter()->text(), "418");
    EXPECT_TRUE(post()->btnSend()->isEnabled());
    const text_picture::Picture area(backend, message.convertRectToView(message.bounds(), nullptr));
    EXPECT_TRUE(text_picture::showsTypedWordAtTop(area, 30));
  }
}

}  // namespace

namespace {

// Under a translation without text here, the post of its "Translation" (alone, or after the
// Arabic) carries the sentence the reading screen's rows show in its place, as the mails do.
TEST_F(PostVerseTest, APostedTranslationWithoutTextSaysItIsNotAvailable) {
  logIn();
  const std::string arabic = ChapterInfo::getArabicVerseFor(app->dbConnectionStatic(), 1, 4);
  ASSERT_FALSE(arabic.empty());
  inEachLanguageWithoutText(app->dbConnectionStatic(), [&](const std::string& language, int translation) {
    const std::string notice = translationNotAvailableIn(language);
    for (int choice : {1, 2}) {  // "Translation", "Both"
      SCOPED_TRACE(choice);
      open(1, 1, translation);
      backend.advance(500);
      backend.runUntilIdle();
      shareVerse(4, choice);
      ASSERT_TRUE(post());
      EXPECT_EQ(post()->txtView()->text(), choice == 1 ? notice + " [1:4]" : arabic + " [1:4]\n\n" + notice);
      post()->btnCancelPressed();
      ASSERT_TRUE(waitFor([&] { return post() == nullptr; }));
      hud().hideDialControl();
      backend.runUntilIdle();
    }
  });
}

}  // namespace
