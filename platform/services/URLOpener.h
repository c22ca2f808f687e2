#pragma once
// Opening links: the program's own schemes are handled in-process by registered handlers;
// other links go to the desktop's opener (`xdg-open`) when the desktop has a program for the
// scheme. Local files, data and script links are never opened.
//
// The desktop is asked at each link that needs its answer, off the thread that draws
// (DesktopQuestions): its association files are read afresh, so a program set up while the
// reader runs is found at the next link, and files that are slow or stand-ins for something else
// (a FIFO, a loop of links, a huge list) hold no window. An answer not in by the deadline is "not
// known yet" for that one action.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/DesktopQuestions.h"

class UIApplication;

class URLOpener {
 public:
  static URLOpener& shared();
  // Longer links are refused.
  static constexpr size_t kMaxURLLength = 32768;

  using Handler = std::function<bool(const std::string& url)>;
  // Scheme without "://", compared case-insensitively.
  void registerSchemeHandler(const std::string& scheme, Handler handler);
  void unregisterSchemeHandler(const std::string& scheme);

  // The handler's answer for an own scheme. A link for the desktop is opened when the last answer
  // about its scheme was a program (the desktop is asked again first); false, and asked, when
  // none is known.
  bool openURL(const std::string& url);
  // True for an own scheme; for the desktop's, its last answer (asked again in the background),
  // false before any.
  bool canOpenURL(const std::string& url);

  // Whether the link can be opened, told later on the main run loop (never inside this call):
  // program for an own scheme, the desktop's answer (asked now, off this thread) for others.
  void askCanOpenURL(const std::string& url, std::function<void(DesktopAnswer::Kind)> then);

  // How a link handed to the desktop ended: opened by `program`, no program for its scheme, not
  // known yet (the desktop's files did not answer in time), or the program failed.
  struct Opening {
    enum class Outcome { opened, noProgram, notKnownYet, failed, refused };
    Outcome outcome = Outcome::refused;
    DesktopProgram program;
    std::string scheme;
  };
  // Asks the desktop about the link's scheme and opens it with its program; `done` runs later on
  // the main run loop (never inside this call) once the program started and ended or is still
  // running after `runningCounts` seconds (then: opened).
  void openThroughDesktop(const std::string& url, std::function<void(const Opening&)> done,
                          double runningCounts = 2.0);
  // Opens the link through the desktop only where the desktop hands links of `answerURL`'s
  // scheme to a program (so an answer can come back); `failed` runs later on the main run loop
  // when it does not (or does not tell in time), or when the desktop's opener cannot start or
  // ends failing (no browser, no display, a browser that refuses to run). False only for a link
  // that is never opened.
  bool openExpectingAnswer(const std::string& url, const std::string& answerURL, std::function<void()> failed);

  // The desktop's program for the scheme's links, read in the calling thread (never the one that
  // draws); none when no program takes them or the scheme is not one the desktop is asked about.
  static std::optional<DesktopProgram> desktopHandler(const std::string& scheme);
  // The same asked off the calling thread: `then` runs later on the main run loop.
  static void askDesktop(const std::string& scheme, std::function<void(const DesktopAnswer&)> then);

  // Makes this the application's opener of links: openURL, canOpenURL and askCanOpenURL.
  void serve(UIApplication& application);

  // Forgets the registered handlers (tests).
  void resetForTesting();

 private:
  URLOpener() = default;
  static bool schemeOf(const std::string& url, std::string& scheme);
  static bool desktopScheme(const std::string& name, std::string& scheme);

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
};
