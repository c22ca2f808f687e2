#pragma once
// Opening links: the program's own schemes are handled in-process by registered handlers;
// other links go to the desktop's opener (`xdg-open`), which decides what takes them. Local
// files, data and script links are never opened.
//
// Every link for the desktop is handed to its opener at once, the first time as well as the next:
// the opener's exit status (reaped off the thread that draws) tells whether anything took it.
// The desktop's association files are read beside it (DesktopQuestions, never on the thread that
// draws), and only to name the program in what is said when the opener fails: a desktop whose
// opener follows settings of its own (Xfce's preferred applications, GNOME's) may open what its
// files do not name.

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

  // The handler's answer for an own scheme. Another link is handed to the desktop's opener: true
  // once it is (what becomes of it is logged), false for a link that is never opened.
  bool openURL(const std::string& url);
  // True for an own scheme and for every link the desktop's opener is handed.
  bool canOpenURL(const std::string& url);

  // Whether a program takes the link, told later on the main run loop (never inside this call):
  // program for an own scheme, the desktop's files' answer (read now, off this thread) for others.
  // For the questions whether another program is installed; a link to hand over goes to open().
  void askCanOpenURL(const std::string& url, std::function<void(DesktopAnswer::Kind)> then);

  // How a link handed over ended: opened; or not, with no program for its scheme in the desktop's
  // files, or with the program they name (`program`; none where they did not tell in time)
  // failing; or refused (a link never opened).
  struct Opening {
    enum class Outcome { opened, noProgram, failed, refused };
    Outcome outcome = Outcome::refused;
    DesktopProgram program;
    std::string scheme;
  };
  // Hands the link to the desktop's opener; `done` runs later on the main run loop (never inside
  // this call) once the opener ended or is still running after `runningCounts` seconds (then:
  // opened). A failure after that is told as well, in a second call.
  void openThroughDesktop(const std::string& url, std::function<void(const Opening&)> done,
                          double runningCounts = 2.0);
  // The same for any link: an own scheme's handler answers (opened, or failed), told the same way.
  void open(const std::string& url, std::function<void(const Opening&)> done);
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

  // Makes this the application's opener of links: openURL (both forms), canOpenURL and askCanOpenURL.
  void serve(UIApplication& application);

  // Forgets the registered handlers (tests).
  void resetForTesting();

 private:
  URLOpener() = default;
  static bool schemeOf(const std::string& url, std::string& scheme);
  static bool desktopScheme(const std::string& name, std::string& scheme);
  Handler handlerFor(const std::string& scheme);

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
};
