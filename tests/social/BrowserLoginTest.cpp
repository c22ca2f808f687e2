// The login handed to the desktop's browser, wired as the program wires it, with stand-ins for
// the desktop's helpers first on PATH: the browser takes the login only where its answer can
// come back (a handler of the program's callback scheme) and where it starts; otherwise the
// in-app login dialog opens, also for a login asked for again while a token is held.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/URLOpener.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "social/FBLoginDialog.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/FakeSocialServer.h"
#include "tests/support/StandInDesktopProgram.h"

namespace fs = std::filesystem;

namespace {

struct LoginRecorder : FBSessionDelegate {
  int logins = 0;
  void fbDidLogin() override { ++logins; }
};

// A desktop entry's program, found whatever the PATH.
constexpr const char* kAnyProgram = "/usr/bin/env true %u";

class BrowserLoginTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    const char* temp = std::getenv("LUMENO_TEMP_DIR");
    ASSERT_TRUE(temp);
    bin = fs::path(temp) / "browser-login-bin";
    fs::remove_all(bin);
    fs::create_directories(bin);
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    URLOpener::shared().resetForTesting();
    Facebook::setBrowserHandOff([](const std::string& url, const std::string& answerURL, std::function<void()> failed) {
      return URLOpener::shared().openExpectingAnswer(url, answerURL, std::move(failed));
    });
  }
  void TearDown() override {
    Facebook::setBrowserHandOff(nullptr);
    URLOpener::shared().resetForTesting();
    setenv("PATH", savedPath.c_str(), 1);
    UITest::TearDown();
  }

  // A stand-in helper of that name; PATH holds the stand-ins first, or (alone) only them.
  void standIn(const std::string& helper, const std::string& body) {
    const fs::path file = bin / helper;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  void usePath(bool alone) { setenv("PATH", (bin.string() + (alone ? "" : ":" + savedPath)).c_str(), 1); }
  std::string opened() const {
    std::ifstream in(bin / "opened");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path bin;
  std::string savedPath;
};

TEST_F(BrowserLoginTest, TheDialogOpensWhereTheBrowserCannotTakeTheLogin) {
  FakeSocialServer server;
  const struct {
    const char* name;
    bool callbackHandled;     // the desktop hands fblumeno: links to a program
    const char* opener;       // the stand-in xdg-open, or null for none at all
    bool tokenHeld = false;   // asked again after the service refused the token it holds
  } cases[] = {
      {"a data folder that never ran the set-up", false, "echo \"$1\" > \"$(dirname \"$0\")/opened\""},
      {"a browser that refuses to run", true, "echo \"$1\" > \"$(dirname \"$0\")/opened\"; exit 1"},
      {"no display: no browser can be started", true, "exit 3"},
      {"no opener at all", true, nullptr},
      {"a login asked again while a token is held", true, "exit 1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(bin);
    fs::create_directories(bin);
    URLOpener::shared().resetForTesting();
    // Named by its path: the PATH may hold only the stand-ins.
    for (const char* scheme : {"http", "https"}) ASSERT_TRUE(setDesktopHandler(scheme, "browser.desktop", kAnyProgram));
    if (c.callbackHandled) {
      ASSERT_TRUE(setDesktopHandler("fblumeno", "lumeno.desktop", kAnyProgram));
    }
    if (c.opener) standIn("xdg-open", c.opener);
    usePath(c.opener == nullptr);
    auto session = server.makeSession();
    if (c.tokenHeld) {
      session->setAccessToken("T0");
      session->setExpirationDate(NSDate::distantFuture());
    }
    LoginRecorder recorder;
    session->authorize({"publish_stream"}, &recorder);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return session->loginDialog() != nullptr; }, 10));
    FBLoginDialog* dialog = session->loginDialog();
    EXPECT_TRUE(dialog->isShowing());
    // The dialog's own redirect, not the callback the browser would have used.
    ASSERT_TRUE(dialog->params().text("redirect_uri"));
    EXPECT_EQ(*dialog->params().text("redirect_uri"), "fbconnect://success");
    if (!c.callbackHandled) {
      EXPECT_EQ(opened(), "") << "the browser was started with no way back";
    }
  }
}

TEST_F(BrowserLoginTest, ABrowserThatTakesTheLoginAnswersThroughTheCallback) {
  FakeSocialServer server;
  for (const char* scheme : {"http", "https", "fblumeno"}) ASSERT_TRUE(setDesktopHandler(scheme, "lumeno.desktop"));
  standIn("xdg-open", "echo \"$1\" > \"$(dirname \"$0\")/opened\"");
  usePath(false);
  auto session = server.makeSession();
  LoginRecorder recorder;
  session->authorize({"publish_stream"}, &recorder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !opened().empty(); }, 10));
  RunLoop::main().runUntil([] { return false; }, 0.5);
  EXPECT_EQ(session->loginDialog(), nullptr);
  EXPECT_NE(opened().find("/dialog/oauth?"), std::string::npos) << opened();
  EXPECT_NE(opened().find("redirect_uri=fblumeno%3A%2F%2Fauthorize"), std::string::npos) << opened();
  EXPECT_TRUE(session->handleOpenURL("fblumeno://authorize#access_token=T1&expires_in=3600"));
  EXPECT_EQ(recorder.logins, 1);
  EXPECT_TRUE(session->isSessionValid());
}

// The network's app, the desktop's program for its links, takes the login the first time in a
// fresh run; once it is removed, the next login (asked afresh, not taken from the earlier yes)
// opens in the dialog here, never nothing.
TEST_F(BrowserLoginTest, ALoginAfterTheNetworksAppIsRemovedOpensTheDialog) {
  if (!StandInDesktopProgram::available()) GTEST_SKIP() << "the desktop's opener (xdg-utils) is not installed";
  FakeSocialServer server;
  StandInDesktopProgram app("stand-in-network-app", {"fbauth"});
  URLOpener::shared().serve(UIApplication::sharedApplication());
  auto session = server.makeSession();
  LoginRecorder recorder;
  session->authorize({"publish_stream"}, &recorder);
  const auto link = app.receivedLink();
  ASSERT_TRUE(link) << "the network's app was not started";
  EXPECT_EQ(link->rfind("fbauth://authorize?", 0), 0u) << *link;
  RunLoop::main().runUntil([] { return false; }, 3);  // the opener's answer is in
  EXPECT_EQ(session->loginDialog(), nullptr);

  app.remove();
  session->authorize({"publish_stream"}, &recorder);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return session->loginDialog() != nullptr; }, 60))
      << "the login was dropped: no dialog, no program";
  UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
}

}  // namespace
