#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopQuestions.h"
#include "platform/services/URLOpener.h"
#include "platform/services/UIPasteboard.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/HeldDesktopReader.h"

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
    DesktopQuestions::resetForTesting();  // nothing known from an earlier test's desktop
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

// Every link for the desktop goes to its opener at once, the first time too, whatever the
// desktop's files say (an opener may follow settings of its own); the files only name the
// program, and whether nothing took the link is the opener's to say.
TEST_F(URLOpenerTest, OtherSchemesGoToTheDesktopsOpenerTheFirstTime) {
  EXPECT_TRUE(opener.canOpenURL("http://example.test/page"));
  EXPECT_TRUE(opener.canOpenURL("HTTP://example.test/page"));
  EXPECT_TRUE(opener.canOpenURL("twitter://post?message=test"));
  EXPECT_TRUE(opener.openURL("http://example.test/a b"));
  ASSERT_EQ(desktop.count("xdg-open"), 1u) << "not handed over at once";
  const auto& launch = desktop.calls.back();
  EXPECT_EQ(launch.argv, (std::vector<std::string>{"xdg-open", "http://example.test/a b"}));
  EXPECT_FALSE(launch.waited);

  using Outcome = URLOpener::Opening::Outcome;
  const struct {
    const char* name;
    bool named;       // the desktop's files name a program for mail links
    bool openerTakes;
    Outcome outcome;
  } cases[] = {
      {"named and taken", true, true, Outcome::opened},
      {"named, the program fails", true, false, Outcome::failed},
      {"named nowhere, the opener takes it", false, true, Outcome::opened},
      {"named nowhere, the opener fails", false, false, Outcome::noProgram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopQuestions::setReaderForTesting([named = c.named](const std::string&) {
      return named ? std::optional(DesktopProgram{"mail.desktop", "Mail"}) : std::nullopt;
    });
    desktop.failing = c.openerTakes ? std::vector<std::string>{} : std::vector<std::string>{"xdg-open"};
    desktop.calls.clear();
    std::vector<URLOpener::Opening> told;
    opener.open("mailto:friend@localhost", [&](const URLOpener::Opening& opening) { told.push_back(opening); });
    EXPECT_TRUE(told.empty()) << "told inside the call";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !told.empty(); }, 60));
    EXPECT_EQ(desktop.count("xdg-open"), 1u);
    EXPECT_EQ(told[0].outcome, c.outcome);
    if (c.outcome == Outcome::failed) {
      EXPECT_EQ(told[0].program.name, "Mail");
    }
  }
  DesktopQuestions::resetForTesting();
}

// Whether a program is installed is read afresh at each question: a program set up, changed or
// removed while the reader runs is what the next question finds, no answer is kept.
TEST_F(URLOpenerTest, TheDesktopsChangesAreSeenAtTheNextQuestion) {
  const auto asked = [&] {
    std::optional<DesktopAnswer::Kind> kind;
    opener.askCanOpenURL("mailto:friend@localhost", [&](DesktopAnswer::Kind k) { kind = k; });
    RunLoop::main().runUntil([&] { return kind.has_value(); }, 60);
    return kind.value_or(DesktopAnswer::Kind::notKnownYet);
  };
  EXPECT_EQ(asked(), DesktopAnswer::Kind::none);
  EXPECT_EQ(URLOpener::desktopHandler("mailto"), std::nullopt);
  ASSERT_TRUE(setDesktopHandler("mailto", "first-mail.desktop"));
  EXPECT_EQ(asked(), DesktopAnswer::Kind::program);
  ASSERT_TRUE(setDesktopHandler("mailto", "second-mail.desktop"));
  // The program removed: the default names an entry that is gone, and nothing else declares it.
  const fs::path applications = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  fs::remove(applications / "first-mail.desktop");
  fs::remove(applications / "second-mail.desktop");
  EXPECT_EQ(asked(), DesktopAnswer::Kind::none) << "a program removed is still taken as the desktop's";
}

// A login opens only where the desktop hands its answer back; what fails is told later, on the
// main run loop, never inside the call.
TEST_F(URLOpenerTest, ALoginOpensOnlyWhereTheAnswerComesBack) {
  RunLoop::main().resetForTesting();
  int failures = 0;
  ASSERT_TRUE(setDesktopHandler("https", "browser.desktop"));
  EXPECT_TRUE(opener.openExpectingAnswer("https://example.test/login", "fbtest://authorize", [&] { ++failures; }));
  EXPECT_EQ(failures, 0) << "told inside the call";
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return failures > 0; }, 60)) << "the answer's scheme has no program: not told";
  EXPECT_EQ(desktop.count("xdg-open"), 0u);

  ASSERT_TRUE(setDesktopHandler("fbtest", "lumeno.desktop"));
  EXPECT_TRUE(opener.openExpectingAnswer("https://example.test/login", "fbtest://authorize", [&] { ++failures; }));
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return desktop.count("xdg-open") > 0; }, 60));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(desktop.count("xdg-open"), 1u);
  EXPECT_EQ(desktop.calls.back().argv, (std::vector<std::string>{"xdg-open", "https://example.test/login"}));
  EXPECT_FALSE(opener.openExpectingAnswer("file:///etc/passwd", "fbtest://authorize", nullptr));

  // The desktop's files not answering in time: the login goes on without the browser (told as a
  // failure), and nothing is opened.
  DesktopQuestions::setDeadlineForTesting(0.01);
  HeldDesktopReader held(DesktopProgram{"lumeno.desktop", "Lumeno"});
  desktop.calls.clear();
  EXPECT_TRUE(opener.openExpectingAnswer("https://example.test/login", "fbtest://authorize", [&] { ++failures; }));
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return failures == 2; }, 60)) << "a login waits on the desktop's files";
  EXPECT_EQ(desktop.count("xdg-open"), 0u);
  DesktopQuestions::resetForTesting();
  RunLoop::main().resetForTesting();
}

TEST_F(URLOpenerTest, UnsafeOrMalformedLinksRunNothing) {
  ASSERT_TRUE(setDesktopHandler("http", "browser.desktop"));
  for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x",
                                "http://example.test/\nrm -rf", "no scheme here", "-e://x", ""}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(opener.canOpenURL(url));
    EXPECT_FALSE(opener.openURL(url));
  }
  EXPECT_EQ(desktop.count("xdg-open"), 0u);
}

// The reader's answer and xdg-mime's (the desktop's own tool, which xdg-open follows) for the
// same files: a user's and a system's mimeapps.list, the current desktop's own lists, entry
// caches and entries that only declare a kind of link. Each scheme below is one case.
TEST(DesktopAnswerTest, AgreesWithTheDesktopsOwnToolForTheSameFiles) {
  if (!DesktopCommand::exists("xdg-mime")) GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed";
  const fs::path root = fs::path(std::getenv("LUMENO_TEMP_DIR")) / "associations";
  fs::remove_all(root);
  const fs::path config = root / "config", data = root / "data", systemConfig = root / "system-config",
                 systemData = root / "system-data";
  auto write = [](const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  };
  auto entry = [&](const fs::path& folder, const std::string& name, const std::string& exec,
                   const std::string& declares = "") {
    write(folder / "applications" / name, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                                              "\n" + (declares.empty() ? "" : "MimeType=" + declares + ";\n"));
  };
  for (const char* name : {"plain.desktop", "there.desktop", "general.desktop", "xfce.desktop", "gnome.desktop",
                           "user.desktop"})
    entry(data, name, "true %u");
  entry(data, "declaring.desktop", "true %u", "x-scheme-handler/declared");
  entry(data, "absent-program.desktop", "/nonexistent/program %u");
  entry(systemData, "system.desktop", "true %u");
  entry(systemData, "cached.desktop", "true %u", "x-scheme-handler/cached");
  write(systemData / "applications" / "mimeinfo.cache",
        "[MIME Cache]\nx-scheme-handler/cached=cached.desktop;\nx-scheme-handler/removedcache=removed.desktop;\n");
  // A kind of link declared without the closing ';' is not declared to the desktop's tool.
  write(data / "applications" / "unclosed.desktop",
        "[Desktop Entry]\nType=Application\nName=Unclosed\nExec=true %u\nMimeType=x-scheme-handler/unclosed\n");
  // Taken away on GNOME: its opener (gio) does not start what the user's list removes.
  entry(data, "removed.desktop", "true %u", "x-scheme-handler/removed");
  write(config / "gnome-mimeapps.list", "[Default Applications]\nx-scheme-handler/desk=gnome.desktop\n");
  write(config / "mimeapps.list",
        "[Added Associations]\nx-scheme-handler/plain=there.desktop;\n"
        "[Default Applications]\nx-scheme-handler/plain=plain.desktop\n"
        "x-scheme-handler/gone=missing.desktop;there.desktop;\n"
        "x-scheme-handler/onlygone=missing.desktop\n"
        "x-scheme-handler/desk=general.desktop\n"
        "x-scheme-handler/userfirst=user.desktop\n"
        "x-scheme-handler/absent=absent-program.desktop\n"
        "[Removed Associations]\nx-scheme-handler/removed=removed.desktop;\n"
        "x-scheme-handler/removedcache=other.desktop;removed.desktop\n");
  write(config / "xfce-mimeapps.list", "[Default Applications]\nx-scheme-handler/desk=xfce.desktop\n");
  write(systemConfig / "mimeapps.list",
        "[Default Applications]\nx-scheme-handler/system=system.desktop\nx-scheme-handler/userfirst=system.desktop\n");
  // What the files say, as the desktop's opener finds it. Its own tool (xdg-utils 1.1.3) takes
  // only the first entry a default names ("gone" is none to it, and so to the hand-over): so does
  // the reader.
  // On GNOME the hand-over is gio's, which honours the removals the tool passes over: there the
  // reader follows gio and the tool is not asked.
  struct Case {
    const char* scheme;
    const char* program;  // "desk": on no named desktop
    bool everyDesktop;    // asked on XFCE and GNOME too
    const char* onGnome = nullptr;  // where GNOME's answer differs from the tool's
  } const cases[] = {
      {"plain", "plain.desktop", true},        {"gone", "", false},
      {"onlygone", "", false},                 {"desk", "general.desktop", true},
      {"system", "system.desktop", false},     {"userfirst", "user.desktop", false},
      {"cached", "cached.desktop", false},     {"declared", "declaring.desktop", false},
      {"absent", "", false},                   {"unclosed", "", true},
      {"removed", "removed.desktop", true, ""}, {"removedcache", "removed.desktop", true, ""},
  };

  // Each asked in a process of its own with only these folders: the desktop is read once per
  // process, as the reader is started once on a desktop. xdg-mime's script splits its folder
  // lists at spaces as well as colons, so it is given the folders by their names inside the root,
  // from there: a clone whose path holds a space asks it the same question.
  struct Folders {
    std::string config, data, systemConfig, systemData;
  } const absolute{config.string(), data.string(), systemConfig.string(), systemData.string()},
      inRoot{"config", "data", "system-config", "system-data"};
  auto answers = [&](const char* desktop, std::vector<std::string> command, const std::vector<std::string>& schemes,
                     const Folders& folders) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "KDE_FULL_SESSION",
                                     "-u", "GNOME_DESKTOP_SESSION_ID", "-u", "MATE_DESKTOP_SESSION_ID",
                                     "-u", "DESKTOP_SESSION", "-u", "XDG_MENU_PREFIX", "-u", "XDG_CURRENT_DESKTOP",
                                     "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                     "XDG_CONFIG_HOME=" + folders.config, "XDG_DATA_HOME=" + folders.data,
                                     "XDG_CONFIG_DIRS=" + folders.systemConfig, "XDG_DATA_DIRS=" + folders.systemData};
    if (desktop) argv.push_back(std::string("XDG_CURRENT_DESKTOP=") + desktop);
    argv.insert(argv.end(), command.begin(), command.end());
    argv.insert(argv.end(), schemes.begin(), schemes.end());
    std::string out;
    EXPECT_EQ(DesktopCommand::run(argv, &out, 600), 0) << command[0];
    std::map<std::string, std::string> programs;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      programs[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    return programs;
  };
  const std::vector<std::string> xdgMime = {
      "sh", "-c",
      "cd \"$1\" && shift && "
      "for s in \"$@\"; do printf '%s=%s\\n' \"$s\" \"$(xdg-mime query default \"x-scheme-handler/$s\")\"; done",
      "sh", root.string()};
  struct Desktop {
    const char* name;
    const char* desk;  // the program of the "desk" case on this desktop
  } const desktops[] = {{nullptr, "general.desktop"}, {"XFCE", "xfce.desktop"}, {"GNOME", "gnome.desktop"}};
  for (const Desktop& d : desktops) {
    SCOPED_TRACE(d.name ? d.name : "no desktop named");
    std::vector<std::string> asked, toolAsked;
    const bool gnome = d.name && std::string(d.name) == "GNOME";
    for (const Case& c : cases)
      if (!d.name || c.everyDesktop) {
        asked.push_back(c.scheme);
        if (!(gnome && c.onGnome)) toolAsked.push_back(c.scheme);
      }
    auto ours = answers(d.name, {LUMENO_DESKTOP_HANDLER_PATH}, asked, absolute);
    auto theirs = answers(d.name, xdgMime, toolAsked, inRoot);
    for (const Case& c : cases) {
      if (d.name && !c.everyDesktop) continue;
      SCOPED_TRACE(c.scheme);
      if (gnome && c.onGnome) {
        EXPECT_EQ(ours[c.scheme], c.onGnome);
        continue;
      }
      EXPECT_EQ(ours[c.scheme], std::string(c.scheme) == "desk" ? d.desk : c.program);
      EXPECT_EQ(ours[c.scheme], theirs[c.scheme]);
    }
  }
}

}  // namespace
