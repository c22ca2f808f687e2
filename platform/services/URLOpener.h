#pragma once
// Opening links: the program's own schemes are handled in-process by registered handlers;
// other links go to the desktop's opener (`xdg-open`) when the desktop has a handler for the
// scheme (`xdg-mime query default x-scheme-handler/<scheme>`). Local files, data and script
// links are never opened.

#include <condition_variable>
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

  using Handler = std::function<bool(const std::string& url)>;
  // Scheme without "://", compared case-insensitively.
  void registerSchemeHandler(const std::string& scheme, Handler handler);
  void unregisterSchemeHandler(const std::string& scheme);

  // The handler's answer for an own scheme; otherwise whether the desktop opener started.
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url);
  // Opens the link through the desktop only where the desktop hands links of `answerURL`'s
  // scheme to a program (so an answer can come back); `failed` runs later on the main run loop
  // when the desktop's opener cannot start or ends failing (no browser, no display, a browser
  // that refuses to run).
  bool openExpectingAnswer(const std::string& url, const std::string& answerURL, std::function<void()> failed);

  // Asks the desktop about these schemes on a worker thread (each answer takes the desktop a
  // while), so that later questions on the main thread are answered at once. A question about
  // a scheme still being asked waits for that answer.
  void lookUpInBackground(std::vector<std::string> schemes);
  // Whether the desktop has a handler of the scheme, told later on the main run loop. The
  // question is asked on a thread of its own, never behind other questions.
  void askInBackground(const std::string& scheme, std::function<void(bool handled)> answer);

  // Forgets handlers and the cached desktop answers (tests).
  void resetForTesting();

 private:
  URLOpener() = default;
  ~URLOpener();
  static bool schemeOf(const std::string& url, std::string& scheme);
  // None when the desktop did not answer in time or the question was given up.
  std::optional<bool> askDesktop(const std::string& scheme);
  bool desktopHandles(const std::string& scheme);
  void remember(const std::string& scheme, std::optional<bool> handled);
  void joinLookUp();

  std::mutex mutex_;
  std::condition_variable answered_;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, bool> desktopAnswers_;
  std::set<std::string> pending_;  // being asked by the worker
  std::thread lookUp_;
  std::vector<std::thread> questions_;  // askInBackground's
  // Fired when the program ends: the questions being asked are given up at once.
  DesktopCommand::Interrupt stopping_;
};
