#pragma once
// Opening links: the program's own schemes are handled in-process by registered handlers;
// other links go to the desktop's opener (`xdg-open`) when the desktop has a handler for the
// scheme (`xdg-mime query default x-scheme-handler/<scheme>`). Local files, data and script
// links are never opened.
//
// The desktop is asked about each scheme once, on a thread of the question's own, and its answer
// is kept for the program's life, however late it comes. Nothing waits for it: until it has come,
// a scheme counts as not handled (canOpenURL, openURL), or the work waits for it off the caller's
// thread (openExpectingAnswer, askInBackground).

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/DesktopCommand.h"

class URLOpener {
 public:
  static URLOpener& shared();
  // Longer links are refused.
  static constexpr size_t kMaxURLLength = 32768;
  // A desktop that has not answered about a scheme in this time is taken as having no handler.
  static constexpr double kAnswerBoundSeconds = 30;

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

  // Asks the desktop about these schemes now, so that later questions find the answers.
  void lookUpInBackground(std::vector<std::string> schemes);
  // Whether the desktop has a handler of the scheme, told later on the main run loop.
  void askInBackground(const std::string& scheme, std::function<void(bool handled)> answer);

  // Forgets handlers and the cached desktop answers (tests).
  void resetForTesting();

 private:
  URLOpener() = default;
  ~URLOpener();
  static bool schemeOf(const std::string& url, std::string& scheme);
  // The desktop's answer; none when it was given up (the program ends).
  std::optional<bool> askDesktop(const std::string& scheme);
  // The kept answer, or none yet: then the question is asked unless it is being asked.
  std::optional<bool> knownOrAsk(const std::string& scheme);
  // Asks the desktop unless it is being asked; mutex_ held.
  void askLocked(const std::string& scheme);
  // `then` runs on the main run loop with the desktop's answer about the scheme.
  void whenAnswered(const std::string& scheme, std::function<void(bool handled)> then);
  void joinQuestions();

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, bool> desktopAnswers_;
  std::set<std::string> asking_;
  std::set<std::string> saidUnknown_;  // schemes whose missing answer was logged
  std::map<std::string, std::vector<std::function<void(bool)>>> waiting_;  // for an answer being asked
  std::vector<std::thread> questions_;
  // Fired when the program ends: the questions being asked are given up at once.
  DesktopCommand::Interrupt stopping_;
};
