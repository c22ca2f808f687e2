#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/URLOpener.h"
#include "platform/services/UIPasteboard.h"
#include "tests/platform/services/ServicesTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct RecordingClipboard : ClipboardBackend {
  std::vector<std::string> writes;
  bool setText(const std::string& s) override {
    writes.push_back(s);
    return true;
  }
  std::optional<std::string> text() const override {
    return writes.empty() ? std::nullopt : std::optional<std::string>(writes.back());
  }
};

TEST(UIPasteboardTest, TextTypesReachTheClipboardOthersAreRefused) {
  auto& board = UIPasteboard::generalPasteboard();
  auto clip = std::make_shared<RecordingClipboard>();
  board.setBackend(clip);
  EXPECT_TRUE(board.setValue("بِسْمِ اللَّهِ [1:1]", kUTTypeUTF8PlainText));
  EXPECT_EQ(board.string(), "بِسْمِ اللَّهِ [1:1]");
  EXPECT_EQ(board.valueForPasteboardType(kUTTypeUTF8PlainText), board.string());
  EXPECT_FALSE(board.setValue("<png bytes>", "public.png"));
  EXPECT_EQ(clip->writes.size(), 1u);
  board.setString(std::string("ok\xff\xfe", 4));  // broken UTF-8 is repaired, not passed on
  EXPECT_EQ(clip->writes.back(), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
  board.setBackend(nullptr);
  EXPECT_FALSE(board.string().has_value());
}

class URLOpenerTest : public ::testing::Test {
 protected:
  FakeDesktop desktop;
  URLOpener& opener = URLOpener::shared();
  std::vector<std::string> opened;
  void SetUp() override {
    opener.resetForTesting();
    desktop.outputs["xdg-mime"] = "";
    opener.registerSchemeHandler("lumeno", [this](const std::string& url) {
      opened.push_back(url);
      return url.size() > 9;
    });
  }
  void TearDown() override { opener.resetForTesting(); }
};

TEST_F(URLOpenerTest, OwnSchemeStaysInProcess) {
  EXPECT_TRUE(opener.canOpenURL("lumeno://2:255"));
  EXPECT_TRUE(opener.canOpenURL("LUMENO://2:255"));
  EXPECT_TRUE(opener.openURL("lumeno://2:255"));
  EXPECT_FALSE(opener.openURL("lumeno://"));  // the handler's own answer
  EXPECT_EQ(opened, (std::vector<std::string>{"lumeno://2:255", "lumeno://"}));
  EXPECT_TRUE(desktop.calls.empty());
}

// The desktop's answers, once they came; each question is asked on a thread of its own.
std::map<std::string, bool> answersOf(URLOpener& opener, const std::vector<std::string>& schemes) {
  std::map<std::string, bool> answers;
  for (const auto& scheme : schemes)
    opener.askInBackground(scheme, [&answers, scheme](bool handled) { answers[scheme] = handled; });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return answers.size() == schemes.size(); }, 60));
  return answers;
}

TEST_F(URLOpenerTest, OtherSchemesAskTheDesktopOnceAndKeepTheAnswer) {
  std::mutex lock;
  std::map<std::string, std::string> handlers = {{"x-scheme-handler/http", "firefox.desktop\n"},
                                                 {"x-scheme-handler/twitter", "\n"}};
  DesktopCommand::setRunnerForTesting([&](const std::vector<std::string>& argv, bool wait, std::string* out) {
    std::lock_guard guard(lock);
    desktop.calls.push_back({argv, wait});
    if (out && argv.size() == 4) *out = handlers[argv[3]];
    return std::optional<int>(0);
  });
  opener.lookUpInBackground({"http", "twitter", "HTTP", "file", "not a scheme"});
  EXPECT_EQ(answersOf(opener, {"http", "twitter"}), (std::map<std::string, bool>{{"http", true}, {"twitter", false}}));
  EXPECT_TRUE(opener.canOpenURL("http://example.test/page"));
  EXPECT_FALSE(opener.canOpenURL("twitter://post?message=test"));
  EXPECT_FALSE(opener.openURL("twitter://post?message=hello"));
  EXPECT_TRUE(opener.openURL("http://example.test/a b"));
  std::lock_guard guard(lock);
  EXPECT_EQ(desktop.count("xdg-mime"), 2u);  // one question per scheme
  ASSERT_EQ(desktop.count("xdg-open"), 1u);
  const auto& launch = desktop.calls.back();
  EXPECT_EQ(launch.argv, (std::vector<std::string>{"xdg-open", "http://example.test/a b"}));
  EXPECT_FALSE(launch.waited);
}

// The desktop is asked off the caller's thread, an own scheme too (whether the desktop hands its
// links back decides where a login goes), and the caller is answered at once meanwhile.
TEST_F(URLOpenerTest, TheDesktopIsAskedOffTheCallersThread) {
  std::mutex lock;
  std::map<std::string, std::thread::id> asked;
  DesktopCommand::setRunnerForTesting([&](const std::vector<std::string>& argv, bool, std::string* out) {
    std::lock_guard guard(lock);
    if (argv.size() == 4 && argv[0] == "xdg-mime") {
      asked[argv[3]] = std::this_thread::get_id();
      if (out) *out = argv[3] == "x-scheme-handler/mailto" ? "mail.desktop\n" : "";
    }
    return std::optional<int>(0);
  });
  EXPECT_TRUE(opener.canOpenURL("lumeno://2:255"));
  opener.lookUpInBackground({"mailto", "twitter", "lumeno"});
  EXPECT_EQ(answersOf(opener, {"mailto", "twitter"}), (std::map<std::string, bool>{{"mailto", true}, {"twitter", false}}));
  EXPECT_TRUE(opener.canOpenURL("mailto:friend@localhost"));
  EXPECT_TRUE(opener.canOpenURL("lumeno://2:255"));
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        std::lock_guard guard(lock);
        return asked.size() == 3;
      },
      60));
  std::lock_guard guard(lock);
  for (const auto& [scheme, thread] : asked) EXPECT_NE(thread, std::this_thread::get_id()) << scheme;
  EXPECT_EQ(asked.count("x-scheme-handler/lumeno"), 1u);
}

// A desktop slow to answer (its xdg-mime waits on a FIFO this test controls): the main run loop
// keeps running, every question about the scheme meanwhile is answered at once ("no" for now,
// or the work waits for the answer), the desktop is asked once, and its late answer is kept and
// used.
TEST(URLOpenerSlowDesktop, TheMainLoopNeverWaitsForTheDesktopsAnswer) {
  URLOpener& opener = URLOpener::shared();
  opener.resetForTesting();
  RunLoop::main().useRealClock();
  RunLoop::main().resetForTesting();
  const fs::path bin = fs::path(Paths::temp()) / "slow-desktop";
  fs::remove_all(bin);
  fs::create_directories(bin);
  ASSERT_EQ(::mkfifo((bin / "answer").c_str(), 0600), 0);
  {
    std::ofstream script(bin / "xdg-mime");
    script << "#!/bin/sh\necho $$ >> \"$(dirname \"$0\")/asked\"\nread handler < \"$(dirname \"$0\")/answer\"\n"
              "echo \"$handler\"\n";
  }
  fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  auto textOf = [&](const char* name) {
    std::ifstream in(bin / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };

  // Frames: work the main run loop does while the desktop thinks.
  int frames = 0;
  std::function<void()> frame = [&] {
    ++frames;
    RunLoop::main().addTimer(0.01, frame);
  };
  RunLoop::main().post(frame);
  bool failed = false;
  RunLoop::main().post([&] {
    EXPECT_FALSE(opener.canOpenURL("https://example.test/login"));
    EXPECT_FALSE(opener.openURL("https://example.test/page"));
    EXPECT_TRUE(opener.openExpectingAnswer("https://example.test/login", "https://example.test/back", [&] { failed = true; }));
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !textOf("asked").empty(); }, 60)) << "the desktop was not asked";
  const int framesBefore = frames;
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return frames >= framesBefore + 20; }, 60));
  // The question still waits for its answer: it was neither given up nor asked again.
  const pid_t asking = std::atoi(textOf("asked").c_str());
  EXPECT_EQ(::kill(asking, 0), 0) << "the desktop's answer was given up";
  EXPECT_FALSE(opener.canOpenURL("https://example.test/other"));

  // The answer comes: it is used, by the login that waited for it and by later questions.
  const int answer = ::open((bin / "answer").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(answer, 0) << "nothing reads the answer any more";
  ASSERT_EQ(::write(answer, "browser.desktop\n", 16), 16);
  ::close(answer);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !textOf("opened").empty(); }, 60)) << "the login was not opened";
  EXPECT_EQ(textOf("opened"), "https://example.test/login\n");
  EXPECT_TRUE(opener.canOpenURL("https://example.test/other"));
  EXPECT_FALSE(failed);
  const std::string asked = textOf("asked");
  EXPECT_EQ(std::count(asked.begin(), asked.end(), '\n'), 1) << "asked again";
  setenv("PATH", savedPath.c_str(), 1);
  opener.resetForTesting();
  RunLoop::main().resetForTesting();
}

TEST_F(URLOpenerTest, UnsafeOrMalformedLinksRunNothing) {
  desktop.outputs["xdg-mime"] = "handler.desktop";
  for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x",
                                "http://example.test/\nrm -rf", "no scheme here", "-e://x", ""}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(opener.canOpenURL(url));
    EXPECT_FALSE(opener.openURL(url));
  }
  EXPECT_EQ(desktop.count("xdg-open"), 0u);
}

}  // namespace
