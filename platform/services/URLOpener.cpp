#include "platform/services/URLOpener.h"

#include <cctype>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopCommand.h"

namespace {
bool refusedScheme(const std::string& scheme) {
  return scheme == "file" || scheme == "data" || scheme == "javascript" || scheme == "vbscript" ||
         scheme == "about";
}
}  // namespace

URLOpener& URLOpener::shared() {
  static URLOpener opener;
  return opener;
}

bool URLOpener::schemeOf(const std::string& url, std::string& scheme) {
  if (url.empty() || url.size() > kMaxURLLength) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;  // no control characters reach a helper program
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) return false;
  }
  scheme = url.substr(0, colon);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return true;
}

void URLOpener::registerSchemeHandler(const std::string& scheme, Handler handler) {
  std::string s;
  if (!schemeOf(scheme + ":", s)) return;
  std::lock_guard lock(mutex_);
  handlers_[s] = std::move(handler);
}

void URLOpener::unregisterSchemeHandler(const std::string& scheme) {
  std::string s;
  if (!schemeOf(scheme + ":", s)) return;
  std::lock_guard lock(mutex_);
  handlers_.erase(s);
}

std::optional<bool> URLOpener::askDesktop(const std::string& scheme) {
  std::string out;
  auto status = DesktopCommand::run({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme}, &out,
                                    kAnswerBoundSeconds, &stopping_);
  if (!status) {
    if (stopping_.fired()) return std::nullopt;
    NSLog("openURL: the desktop did not tell within %i s whether it opens %@ links; taken as no",
          static_cast<int>(kAnswerBoundSeconds), scheme);
    return false;
  }
  if (*status != 0) return false;
  for (char c : out)
    if (!std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

void URLOpener::askLocked(const std::string& scheme) {
  if (desktopAnswers_.count(scheme) || !asking_.insert(scheme).second) return;
  questions_.emplace_back([this, scheme] {
    const std::optional<bool> handled = askDesktop(scheme);
    std::vector<std::function<void(bool)>> waiting;
    {
      std::lock_guard lock(mutex_);
      asking_.erase(scheme);
      if (!handled) return;  // given up as the program ends
      desktopAnswers_[scheme] = *handled;
      waiting.swap(waiting_[scheme]);
      waiting_.erase(scheme);
    }
    for (auto& then : waiting) RunLoop::main().post([then = std::move(then), answer = *handled] { then(answer); });
  });
}

std::optional<bool> URLOpener::knownOrAsk(const std::string& scheme) {
  std::lock_guard lock(mutex_);
  if (auto it = desktopAnswers_.find(scheme); it != desktopAnswers_.end()) return it->second;
  askLocked(scheme);
  if (saidUnknown_.insert(scheme).second)
    NSLog("openURL: the desktop has not told yet whether it opens %@ links; taken as no until it does", scheme);
  return std::nullopt;
}

void URLOpener::whenAnswered(const std::string& scheme, std::function<void(bool)> then) {
  bool handled = false;
  {
    std::lock_guard lock(mutex_);
    auto it = desktopAnswers_.find(scheme);
    if (it == desktopAnswers_.end()) {
      waiting_[scheme].push_back(std::move(then));
      askLocked(scheme);
      return;
    }
    handled = it->second;
  }
  RunLoop::main().post([then = std::move(then), handled] { then(handled); });
}

void URLOpener::askInBackground(const std::string& name, std::function<void(bool)> answer) {
  std::string scheme;
  std::optional<bool> known;
  {
    std::lock_guard lock(mutex_);
    if (!schemeOf(name + ":", scheme) || refusedScheme(scheme)) known = false;
    else if (handlers_.count(scheme)) known = true;
  }
  if (!known) return whenAnswered(scheme, std::move(answer));
  RunLoop::main().post([answer, handled = *known] { answer(handled); });
}

void URLOpener::lookUpInBackground(std::vector<std::string> schemes) {
  std::lock_guard lock(mutex_);
  for (const auto& name : schemes) {
    std::string scheme;
    if (schemeOf(name + ":", scheme) && !refusedScheme(scheme)) askLocked(scheme);
  }
}

void URLOpener::joinQuestions() {
  std::vector<std::thread> questions;
  {
    std::lock_guard lock(mutex_);
    questions.swap(questions_);
  }
  for (auto& t : questions) t.join();
}

// A program that ends waits for no question: the ones being asked are given up.
URLOpener::~URLOpener() {
  stopping_.fire();
  joinQuestions();
}

bool URLOpener::canOpenURL(const std::string& url) {
  std::string scheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) return false;
  {
    std::lock_guard lock(mutex_);
    if (handlers_.count(scheme)) return true;
  }
  return knownOrAsk(scheme).value_or(false);
}

bool URLOpener::openURL(const std::string& url) {
  std::string scheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) {
    NSLog("openURL: refusing %@", url.substr(0, 200));
    return false;
  }
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(scheme);
    if (it != handlers_.end()) handler = it->second;
  }
  if (handler) return handler(url);
  const std::optional<bool> handled = knownOrAsk(scheme);
  if (!handled) return false;
  if (!*handled) {
    NSLog("openURL: no application handles %@ links", scheme);
    return false;
  }
  return DesktopCommand::launch({"xdg-open", url});
}

bool URLOpener::openExpectingAnswer(const std::string& url, const std::string& answerURL,
                                    std::function<void()> failed) {
  std::string scheme, answerScheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme) || !schemeOf(answerURL, answerScheme)) return false;
  auto fail = [failed](const std::string& why) {
    NSLog("%@", why);
    if (failed) failed();
  };
  // The desktop's answers about both schemes first, then the opener, all off the caller's thread.
  whenAnswered(answerScheme, [this, url, scheme, answerScheme, fail](bool answerHandled) {
    if (!answerHandled)
      return fail("openURL: the desktop hands " + answerScheme + " links to no program; " + scheme + " is not opened");
    whenAnswered(scheme, [url, scheme, fail](bool handled) {
      if (!handled) return fail("openURL: no application handles " + scheme + " links");
      DesktopCommand::launchWatched({"xdg-open", url}, [fail](std::optional<int> status) {
        if (status != 0) fail("openURL: the desktop's opener ended with " + std::to_string(status.value_or(-1)));
      });
    });
  });
  return true;
}

void URLOpener::resetForTesting() {
  stopping_.fire();
  joinQuestions();
  stopping_.reset();
  std::lock_guard lock(mutex_);
  handlers_.clear();
  desktopAnswers_.clear();
  asking_.clear();
  saidUnknown_.clear();
  waiting_.clear();
}
