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
  auto status = DesktopCommand::run({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme}, &out, 5.0, &stopping_);
  if (!status) return std::nullopt;
  if (*status != 0) return false;
  for (char c : out)
    if (!std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

// An answer that did not come in time is not kept: the next question asks again.
void URLOpener::remember(const std::string& scheme, std::optional<bool> handled) {
  if (handled) desktopAnswers_[scheme] = *handled;
}

bool URLOpener::desktopHandles(const std::string& scheme) {
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [&] { return desktopAnswers_.count(scheme) || !pending_.count(scheme); });
  auto it = desktopAnswers_.find(scheme);
  if (it != desktopAnswers_.end()) return it->second;
  lock.unlock();
  const std::optional<bool> handled = askDesktop(scheme);
  lock.lock();
  remember(scheme, handled);
  return handled.value_or(false);
}

void URLOpener::askInBackground(const std::string& name, std::function<void(bool)> answer) {
  std::string scheme;
  std::optional<bool> known;
  {
    std::lock_guard lock(mutex_);
    if (!schemeOf(name + ":", scheme) || refusedScheme(scheme)) known = false;
    else if (handlers_.count(scheme)) known = true;
    else if (auto it = desktopAnswers_.find(scheme); it != desktopAnswers_.end()) known = it->second;
    if (!known) {
      questions_.emplace_back([this, scheme, answer] {
        const std::optional<bool> handled = askDesktop(scheme);
        {
          std::lock_guard lock(mutex_);
          remember(scheme, handled);
          answered_.notify_all();
        }
        RunLoop::main().post([answer, handled] { answer(handled.value_or(false)); });
      });
      return;
    }
  }
  RunLoop::main().post([answer, handled = *known] { answer(handled); });
}

void URLOpener::lookUpInBackground(std::vector<std::string> schemes) {
  if (lookUp_.joinable()) lookUp_.join();
  std::vector<std::string> asked;
  {
    std::lock_guard lock(mutex_);
    for (const auto& name : schemes) {
      std::string scheme;
      if (!schemeOf(name + ":", scheme) || refusedScheme(scheme) || desktopAnswers_.count(scheme) ||
          !pending_.insert(scheme).second)
        continue;
      asked.push_back(scheme);
    }
  }
  stopping_.reset();
  lookUp_ = std::thread([this, asked] {
    for (const auto& scheme : asked) {
      if (stopping_.fired()) {
        std::lock_guard lock(mutex_);
        pending_.erase(scheme);
        answered_.notify_all();
        continue;
      }
      const std::optional<bool> handled = askDesktop(scheme);
      std::lock_guard lock(mutex_);
      remember(scheme, handled);
      pending_.erase(scheme);
      answered_.notify_all();
    }
  });
}

void URLOpener::joinLookUp() {
  if (lookUp_.joinable()) lookUp_.join();
  std::vector<std::thread> questions;
  {
    std::lock_guard lock(mutex_);
    questions.swap(questions_);
  }
  for (auto& t : questions) t.join();
}

// A program that ends waits for no question: the one being asked is given up.
URLOpener::~URLOpener() {
  stopping_.fire();
  joinLookUp();
}

bool URLOpener::canOpenURL(const std::string& url) {
  std::string scheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) return false;
  {
    std::lock_guard lock(mutex_);
    if (handlers_.count(scheme)) return true;
  }
  return desktopHandles(scheme);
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
  if (!desktopHandles(scheme)) {
    NSLog("openURL: no application handles %@ links", scheme);
    return false;
  }
  return DesktopCommand::launch({"xdg-open", url});
}

bool URLOpener::openExpectingAnswer(const std::string& url, const std::string& answerURL,
                                    std::function<void()> failed) {
  std::string scheme, answerScheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme) || !schemeOf(answerURL, answerScheme)) return false;
  if (!desktopHandles(answerScheme)) {
    NSLog("openURL: the desktop hands %@ links to no program; %@ is not opened", answerScheme, scheme);
    return false;
  }
  if (!desktopHandles(scheme)) {
    NSLog("openURL: no application handles %@ links", scheme);
    return false;
  }
  DesktopCommand::launchWatched({"xdg-open", url}, [failed = std::move(failed)](std::optional<int> status) {
    if (status == 0) return;
    NSLog("openURL: the desktop's opener ended with %i", status.value_or(-1));
    if (failed) failed();
  });
  return true;
}

void URLOpener::resetForTesting() {
  stopping_.fire();
  joinLookUp();
  stopping_.reset();
  std::lock_guard lock(mutex_);
  handlers_.clear();
  desktopAnswers_.clear();
}
