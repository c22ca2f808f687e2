#pragma once
// A program of the test's own made the desktop's handler of some kinds of link, as a user's
// desktop keeps it (a desktop entry in the sandbox's home and the default in its mimeapps.list),
// on a plain desktop with a display, so that the desktop's own opener (xdg-open) starts it. It
// keeps the link it was started with. One made to fail is named by the desktop but cannot be
// started (its program is missing): every opener then fails, also GNOME's, which starts a program
// without waiting for its exit.
// The run then knows nothing of the desktop yet: what setting it up asked is forgotten, as in a
// fresh start of the reader.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopCommand.h"
#include "platform/services/DesktopQuestions.h"
#include "tests/platform/services/ServicesTestSupport.h"

class StandInDesktopProgram {
 public:
  enum class Behaviour { keepsTheLink, fails };

  // Skips the test (GTEST_SKIP in the caller's SetUp or body) where this is false.
  static bool available() { return DesktopCommand::onPath("xdg-open") && DesktopCommand::onPath("xdg-mime"); }

  StandInDesktopProgram(const std::string& name, const std::vector<std::string>& schemes,
                        Behaviour behaviour = Behaviour::keepsTheLink)
      : home_(std::getenv("HOME")), name_(name), schemes_(schemes) {
    namespace fs = std::filesystem;
    program_ = home_ + "/bin/" + name;
    received_ = home_ + "/" + name + "-received";
    fs::create_directories(home_ + "/bin");
    fs::remove(received_, ignored_);
    fs::remove(program_, ignored_);
    if (behaviour == Behaviour::keepsTheLink) {
      std::ofstream(program_) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0-received.part\" && mv \"$0-received.part\" \"" +
                                     received_ + "\"\n";
      fs::permissions(program_, fs::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    setEnvironment("PATH", (home_ + "/bin:" + (path ? path : "/usr/bin:/bin")).c_str());
    // Named by its name, found on the PATH: xdg-open's generic mode cannot start a program whose
    // path holds a space, as a test home's may.
    for (const auto& scheme : schemes)
      EXPECT_TRUE(setDesktopHandler(scheme, name + ".desktop", name + " %u")) << "the desktop does not name " << name;
    // A plain desktop with a display: the opener then takes the handlers of the lists.
    for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                 "MATE_DESKTOP_SESSION_ID", "BROWSER", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
      setEnvironment(variable, nullptr);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setEnvironment("DISPLAY", ":0");
    // The machine's own programs stay out of the opener's choice, as they stay out of the
    // reader's: where the stand-in fails, no mail reader installed here takes the link instead.
    setEnvironment("XDG_DATA_DIRS", (home_ + "/no-system-programs").c_str());
    // xdg-open's generic mode splits the list of data folders at spaces and finds no entry in a
    // home whose path holds one: there the opener is GNOME's (gio), which finds it.
    if (home_.find(' ') != std::string::npos) setEnvironment("XDG_CURRENT_DESKTOP", "GNOME");
    DesktopQuestions::resetForTesting();
  }

  ~StandInDesktopProgram() {
    remove();
    std::filesystem::remove(home_ + "/.config/mimeapps.list", ignored_);
    std::filesystem::remove(received_, ignored_);
    for (const auto& [variable, value] : savedEnvironment_) {
      if (value) setenv(variable.c_str(), value->c_str(), 1);
      else unsetenv(variable.c_str());
    }
    DesktopQuestions::resetForTesting();
  }

  // The program taken away as a package manager takes it: its file and its desktop entry.
  void remove() {
    std::filesystem::remove(program_, ignored_);
    std::filesystem::remove(home_ + "/.local/share/applications/" + name_ + ".desktop", ignored_);
  }

  // The link the program was started with, once it has kept it; the main run loop runs meanwhile
  // (the opener's answer is told there). None when it was not started within a minute.
  std::optional<std::string> receivedLink() const {
    if (!RunLoop::main().runUntil([&] { return std::filesystem::exists(received_); }, 60)) return std::nullopt;
    std::ifstream in(received_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool started() const { return std::filesystem::exists(received_); }

 private:
  void setEnvironment(const char* variable, const char* value) {
    const char* old = std::getenv(variable);
    savedEnvironment_.emplace(variable, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(variable, value, 1);
    else unsetenv(variable);
  }

  std::string home_, name_, program_, received_;
  std::vector<std::string> schemes_;
  std::map<std::string, std::optional<std::string>> savedEnvironment_;
  mutable std::error_code ignored_;
};
