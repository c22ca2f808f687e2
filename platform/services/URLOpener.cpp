#include "platform/services/URLOpener.h"

#include <cctype>
#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopCommand.h"
#include "platform/ui/UIApplication.h"

namespace {
bool refusedScheme(const std::string& scheme) {
  return scheme == "file" || scheme == "data" || scheme == "javascript" || scheme == "vbscript" ||
         scheme == "about";
}

std::string typeOf(const std::string& scheme) { return "x-scheme-handler/" + scheme; }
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

bool URLOpener::desktopScheme(const std::string& name, std::string& scheme) {
  return schemeOf(name + ":", scheme) && !refusedScheme(scheme);
}

std::optional<DesktopProgram> URLOpener::desktopHandler(const std::string& name) {
  std::string scheme;
  if (!desktopScheme(name, scheme)) return std::nullopt;
  DesktopAssociations associations(DesktopFolders::fromEnvironment());
  return associations.programFor(typeOf(scheme));
}

void URLOpener::askDesktop(const std::string& name, std::function<void(const DesktopAnswer&)> then) {
  std::string scheme;
  if (!desktopScheme(name, scheme)) {
    RunLoop::main().post([then] { then(DesktopAnswer{DesktopAnswer::Kind::none, {}}); });
    return;
  }
  DesktopQuestions::ask(typeOf(scheme), std::move(then));
}

bool URLOpener::canOpenURL(const std::string& url) {
  std::string scheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) return false;
  {
    std::lock_guard lock(mutex_);
    if (handlers_.count(scheme)) return true;
  }
  // Answered now from what the desktop said last; its answer to this question is for the next.
  const std::optional<bool> known = DesktopQuestions::lastKnown(typeOf(scheme));
  DesktopQuestions::ask(typeOf(scheme), nullptr);
  return known.value_or(false);
}

void URLOpener::askCanOpenURL(const std::string& url, std::function<void(DesktopAnswer::Kind)> then) {
  std::string scheme;
  std::optional<DesktopAnswer::Kind> known;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) {
    known = DesktopAnswer::Kind::none;
  } else {
    std::lock_guard lock(mutex_);
    if (handlers_.count(scheme)) known = DesktopAnswer::Kind::program;
  }
  if (known) {
    RunLoop::main().post([then, kind = *known] { then(kind); });
    return;
  }
  DesktopQuestions::ask(typeOf(scheme), [then](const DesktopAnswer& answer) { then(answer.kind); });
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
  const std::optional<bool> known = DesktopQuestions::lastKnown(typeOf(scheme));
  if (known != true) {
    NSLog(known ? "openURL: no application handles %@ links" : "openURL: not known yet which program takes %@ links",
          scheme);
    DesktopQuestions::ask(typeOf(scheme), nullptr);
    return false;
  }
  openThroughDesktop(url, [](const Opening& opening) {
    if (opening.outcome != Opening::Outcome::opened) NSLog("openURL: the %@ link was not opened", opening.scheme);
  });
  return true;
}

void URLOpener::openThroughDesktop(const std::string& url, std::function<void(const Opening&)> done,
                                   double runningCounts) {
  Opening opening;
  if (!schemeOf(url, opening.scheme) || refusedScheme(opening.scheme)) {
    RunLoop::main().post([done, opening] { done(opening); });
    return;
  }
  DesktopQuestions::ask(typeOf(opening.scheme), [url, done, opening, runningCounts](const DesktopAnswer& answer) mutable {
    using Outcome = Opening::Outcome;
    if (answer.kind != DesktopAnswer::Kind::program) {
      opening.outcome = answer.kind == DesktopAnswer::Kind::none ? Outcome::noProgram : Outcome::notKnownYet;
      if (opening.outcome == Outcome::noProgram) NSLog("openURL: no application handles %@ links", opening.scheme);
      return done(opening);
    }
    opening.program = answer.program;
    // Told once when the program ends or is still running at the deadline; a failure after the
    // deadline is told as well.
    struct Told {
      bool opened = false, failed = false;
      RunLoop::TimerId timer = 0;
    };
    auto told = std::make_shared<Told>();
    told->timer = RunLoop::main().addTimer(runningCounts, [told, done, opening]() mutable {
      told->opened = true;
      opening.outcome = Outcome::opened;
      done(opening);
    });
    DesktopCommand::launchWatched({"xdg-open", url}, [told, done, opening](std::optional<int> status) mutable {
      RunLoop::main().cancelTimer(told->timer);
      if (status == 0) {
        if (told->opened) return;
        told->opened = true;
        opening.outcome = Outcome::opened;
        return done(opening);
      }
      NSLog("openURL: the desktop's opener ended with %i for %@ (%@)", status.value_or(-1), opening.scheme,
            opening.program.entry);
      opening.outcome = Outcome::failed;
      done(opening);
    });
  });
}

bool URLOpener::openExpectingAnswer(const std::string& url, const std::string& answerURL,
                                    std::function<void()> failed) {
  std::string scheme, answerScheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme) || !schemeOf(answerURL, answerScheme)) return false;
  // Whether the desktop hands back the answer is the desktop's to say, an own scheme's too.
  askDesktop(answerScheme, [this, url, scheme, answerScheme, failed](const DesktopAnswer& answer) {
    if (answer.kind != DesktopAnswer::Kind::program) {
      NSLog(answer.kind == DesktopAnswer::Kind::none
                ? "openURL: the desktop hands %@ links to no program; %@ is not opened"
                : "openURL: not known yet whether the desktop hands %@ links to a program; %@ is not opened",
            answerScheme, scheme);
      if (failed) failed();
      return;
    }
    openThroughDesktop(url, [failed](const Opening& opening) {
      if (opening.outcome != Opening::Outcome::opened && failed) failed();
    });
  });
  return true;
}

void URLOpener::serve(UIApplication& application) {
  application.setURLHandlers([this](const std::string& url) { return openURL(url); },
                             [this](const std::string& url) { return canOpenURL(url); });
  application.setURLQuestionHandler([this](const std::string& url, std::function<void(UIApplication::LinkAnswer)> then) {
    askCanOpenURL(url, [then](DesktopAnswer::Kind kind) {
      using Answer = UIApplication::LinkAnswer;
      then(kind == DesktopAnswer::Kind::program ? Answer::yes
           : kind == DesktopAnswer::Kind::none  ? Answer::no
                                                : Answer::notKnownYet);
    });
  });
}

void URLOpener::resetForTesting() {
  std::lock_guard lock(mutex_);
  handlers_.clear();
}
