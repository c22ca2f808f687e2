#pragma once
// Opening links: the program's own schemes are handled in-process by registered handlers;
// other links go to the desktop's opener (`xdg-open`) when the desktop has a program for the
// scheme. Local files, data and script links are never opened.
//
// The desktop is asked each time a link needs its answer, in-process: its associations (the
// mimeapps.list files and the desktop entries) are read through GIO, which notices when they
// change, so a program set up while the reader runs is found at the next link. Reading them takes
// well under a millisecond once the first question has loaded them, so the answer is given at once.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class URLOpener {
 public:
  static URLOpener& shared();
  // Longer links are refused.
  static constexpr size_t kMaxURLLength = 32768;

  using Handler = std::function<bool(const std::string& url)>;
  // Scheme without "://", compared case-insensitively.
  void registerSchemeHandler(const std::string& scheme, Handler handler);
  void unregisterSchemeHandler(const std::string& scheme);

  // The handler's answer for an own scheme; otherwise whether the desktop opener started.
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url);
  // Opens the link through the desktop only where the desktop hands links of `answerURL`'s
  // scheme to a program (so an answer can come back); `failed` runs later on the main run loop
  // when it does not, or when the desktop's opener cannot start or ends failing (no browser, no
  // display, a browser that refuses to run). False only for a link that is never opened.
  bool openExpectingAnswer(const std::string& url, const std::string& answerURL, std::function<void()> failed);

  // The desktop entry (as "name.desktop") of the program the desktop hands the scheme's links
  // to; none when no program takes them or the scheme is not one the desktop is asked about.
  // Asked afresh at every call.
  static std::optional<std::string> desktopHandler(const std::string& scheme);

  // Forgets the registered handlers (tests).
  void resetForTesting();

 private:
  URLOpener() = default;
  static bool schemeOf(const std::string& url, std::string& scheme);

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
};
