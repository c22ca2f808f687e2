#pragma once
// Records the desktop programs the services would run, and answers for them; sets the desktop's
// program for a kind of link as a user's desktop keeps it.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopCommand.h"
#include "platform/services/URLOpener.h"

struct FakeDesktop {
  struct Call {
    std::vector<std::string> argv;
    bool waited;
  };
  std::vector<Call> calls;
  // Output per program name for run(); a program listed in `failing` cannot be started.
  std::map<std::string, std::string> outputs;
  std::vector<std::string> failing;

  FakeDesktop() {
    DesktopCommand::setRunnerForTesting([this](const std::vector<std::string>& argv, bool wait, std::string* out) {
      calls.push_back({argv, wait});
      for (const auto& f : failing)
        if (!argv.empty() && argv[0] == f) return std::optional<int>();
      if (out && !argv.empty() && outputs.count(argv[0])) *out = outputs[argv[0]];
      return std::optional<int>(0);
    });
  }
  ~FakeDesktop() { DesktopCommand::setRunnerForTesting(nullptr); }

  size_t count(const std::string& program) const {
    size_t n = 0;
    for (const auto& c : calls)
      if (!c.argv.empty() && c.argv[0] == program) ++n;
    return n;
  }
};

// The desktop's answer about a scheme, asked as the screens ask it, off the main thread; waits
// (running the main loop) until it comes.
inline DesktopAnswer askedDesktop(const std::string& scheme) {
  std::optional<DesktopAnswer> answer;
  URLOpener::askDesktop(scheme, [&answer](const DesktopAnswer& a) { answer = a; });
  RunLoop::main().runUntil([&] { return answer.has_value(); }, 60);
  return answer.value_or(DesktopAnswer{});
}

// Makes the desktop entry `entry` (running `exec`) the program for links of `scheme`, as a
// user's desktop keeps it: the entry in the user's applications folder and the default in the
// user's mimeapps.list (the defaults of other schemes stay). The desktop's files are
// read afresh at each question: this returns once the reader's answer is the new one.
inline bool setDesktopHandler(const std::string& scheme, const std::string& entry,
                              const std::string& exec = "true %u") {
  namespace fs = std::filesystem;
  const char* home = std::getenv("HOME");
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path applications = (data ? fs::path(data) : fs::path(home) / ".local/share") / "applications";
  const fs::path list = (config ? fs::path(config) : fs::path(home) / ".config") / "mimeapps.list";
  fs::create_directories(applications);
  fs::create_directories(list.parent_path());
  std::ofstream(applications / entry) << "[Desktop Entry]\nType=Application\nName=" << entry << "\nExec=" << exec
                                      << "\nMimeType=x-scheme-handler/" << scheme << ";\n";
  const std::string key = "x-scheme-handler/" + scheme + "=";
  std::string kept;
  {
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);)
      if (line != "[Default Applications]" && line.rfind(key, 0) != 0) kept += line + "\n";
  }
  std::ofstream(list) << "[Default Applications]\n" << kept << key << entry << "\n";
  // Asked as the screens ask, so that what the desktop said last is the new program too.
  return askedDesktop(scheme).program.entry == entry;
}
