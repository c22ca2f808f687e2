/*
 * Decides what happens to a URL the program wants opened: the scheme is checked and lowercased, a
 * fixed set of schemes is refused, a handler registered in-process for the scheme comes first, and
 * anything else goes to xdg-open. Handlers sit in a map behind mutex_, so registration and lookup
 * may come from different threads. Answers known without the desktop are posted to the main run
 * loop, not given before the call returns. serve connects all of this to UIApplication.
 */
#include "platform/services/URLOpener.h"

#include <cctype>
#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopCommand.h"
#include "platform/ui/UIApplication.h"

namespace {
// Checked before any handler lookup, so these schemes never reach a handler or the desktop.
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
  // A URL passes only when it is non-empty, within kMaxURLLength, free of control characters and
  // led by a letter, then letters, digits, '+', '-' or '.', up to its first colon; "Mailto:x"
  // gives "mailto", and "1a:x" is refused.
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
  // The added colon lets a bare name pass the same check and be lowercased; an invalid name is
  // ignored, and a second registration replaces the first.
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

// Reads the desktop's association files at once for "x-scheme-handler/<scheme>"; none for a
// malformed or refused name.
std::optional<DesktopProgram> URLOpener::desktopHandler(const std::string& name) {
  std::string scheme;
  if (!desktopScheme(name, scheme)) return std::nullopt;
  DesktopAssociations associations(DesktopFolders::fromEnvironment());
  return associations.programFor(typeOf(scheme));
}

void URLOpener::askDesktop(const std::string& name, std::function<void(const DesktopAnswer&)> then) {
  std::string scheme;
  if (!desktopScheme(name, scheme)) {
    // A malformed or refused name is answered with none, still through the run loop.
    RunLoop::main().post([then] { then(DesktopAnswer{DesktopAnswer::Kind::none, {}}); });
    return;
  }
  DesktopQuestions::ask(typeOf(scheme), std::move(then));
}

// Returned by value, or empty, so the caller runs it after the lock is released.
URLOpener::Handler URLOpener::handlerFor(const std::string& scheme) {
  std::lock_guard lock(mutex_);
  auto it = handlers_.find(scheme);
  return it == handlers_.end() ? Handler() : it->second;
}

// Only the form and the refused list are checked: true even when no program takes the scheme.
bool URLOpener::canOpenURL(const std::string& url) {
  std::string scheme;
  return schemeOf(url, scheme) && !refusedScheme(scheme);
}

void URLOpener::askCanOpenURL(const std::string& url, std::function<void(DesktopAnswer::Kind)> then) {
  std::string scheme;
  std::optional<DesktopAnswer::Kind> known;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) known = DesktopAnswer::Kind::none;
  else if (handlerFor(scheme)) known = DesktopAnswer::Kind::program;
  if (known) {
    RunLoop::main().post([then, kind = *known] { then(kind); });
    return;
  }
  DesktopQuestions::ask(typeOf(scheme), [then](const DesktopAnswer& answer) { then(answer.kind); });
}

// With a handler, returns its result; otherwise true as soon as xdg-open is asked, a failure only
// logged.
bool URLOpener::openURL(const std::string& url) {
  std::string scheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) {
    NSLog("openURL: refusing %@", url.substr(0, 200));
    return false;
  }
  if (Handler handler = handlerFor(scheme)) return handler(url);
  openThroughDesktop(url, [](const Opening& opening) {
    if (opening.outcome != Opening::Outcome::opened) NSLog("openURL: the %@ link was not opened", opening.scheme);
  });
  return true;
}

void URLOpener::open(const std::string& url, std::function<void(const Opening&)> done) {
  Opening opening;
  Handler handler;
  // A refused or malformed URL goes to openThroughDesktop too, which answers it without starting
  // anything.
  if (schemeOf(url, opening.scheme) && !refusedScheme(opening.scheme)) handler = handlerFor(opening.scheme);
  if (!handler) return openThroughDesktop(url, std::move(done));
  opening.outcome = handler(url) ? Opening::Outcome::opened : Opening::Outcome::failed;
  RunLoop::main().post([done = std::move(done), opening] { done(opening); });
}

namespace {
// One link handed to the opener: told once the opener has answered (and, for a failure, once the
// desktop's files have said which program it was, or that they did not tell in time).
struct HandOver {
  enum class Opener { running, opened, failed };
  URLOpener::Opening opening;
  std::function<void(const URLOpener::Opening&)> done;
  Opener opener = Opener::running;
  std::optional<DesktopAnswer> answer;
  bool toldOpened = false, toldFailed = false;
  RunLoop::TimerId timer = 0;

  // Opened is told when the opener counts as opened and nothing was told yet; failed waits for the
  // association answer too, and becomes noProgram when the desktop names none. Failed can follow a
  // told opened when the opener exits non-zero after the timer fired.
  void settle() {
    using Outcome = URLOpener::Opening::Outcome;
    if (opener == Opener::opened && !toldOpened && !toldFailed) {
      toldOpened = true;
      opening.outcome = Outcome::opened;
      done(opening);
    } else if (opener == Opener::failed && answer && !toldFailed) {
      toldFailed = true;
      opening.outcome = answer->kind == DesktopAnswer::Kind::none ? Outcome::noProgram : Outcome::failed;
      if (opening.outcome == Outcome::noProgram) NSLog("openURL: no application handles %@ links", opening.scheme);
      done(opening);
    }
  }
};
}  // namespace

void URLOpener::openThroughDesktop(const std::string& url, std::function<void(const Opening&)> done,
                                   double runningCounts) {
  auto handOver = std::make_shared<HandOver>();
  handOver->done = std::move(done);
  // A malformed or refused URL is answered through the run loop, with nothing started and no
  // outcome set here.
  if (!schemeOf(url, handOver->opening.scheme) || refusedScheme(handOver->opening.scheme)) {
    RunLoop::main().post([handOver] { handOver->done(handOver->opening); });
    return;
  }
  // The files are read beside the opener, for the program's name only.
  DesktopQuestions::ask(typeOf(handOver->opening.scheme), [handOver](const DesktopAnswer& answer) {
    handOver->answer = answer;
    if (answer.kind == DesktopAnswer::Kind::program) handOver->opening.program = answer.program;
    handOver->settle();
  });
  // An opener still running when the runningCounts timer fires counts as opened.
  handOver->timer = RunLoop::main().addTimer(runningCounts, [handOver] {
    if (handOver->opener == HandOver::Opener::running) handOver->opener = HandOver::Opener::opened;
    handOver->settle();
  });
  DesktopCommand::launchWatched({"xdg-open", url}, [handOver](std::optional<int> status) {
    // The exit cancels the timer; status 0 counts as opened, any other status or none as failed,
    // even after the timer already told opened.
    RunLoop::main().cancelTimer(handOver->timer);
    if (status == 0) {
      if (handOver->opener == HandOver::Opener::running) handOver->opener = HandOver::Opener::opened;
    } else {
      NSLog("openURL: the desktop's opener ended with %i for %@", status.value_or(-1), handOver->opening.scheme);
      handOver->opener = HandOver::Opener::failed;
    }
    handOver->settle();
  });
}

bool URLOpener::openExpectingAnswer(const std::string& url, const std::string& answerURL,
                                    std::function<void()> failed) {
  std::string scheme, answerScheme;
  // False only for a malformed or refused url or a malformed answerURL; otherwise true before
  // anything opens, with later trouble sent to failed.
  if (!schemeOf(url, scheme) || refusedScheme(scheme) || !schemeOf(answerURL, answerScheme)) return false;
  // Whether the desktop hands back the answer is the desktop's to say, an own scheme's too.
  askDesktop(answerScheme, [this, url, scheme, answerScheme, failed](const DesktopAnswer& answer) {
    // Any answer but program, including one not known yet, calls failed and opens nothing.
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

// Maps outcomes across: opened and noProgram keep their meaning, anything else is failed; an
// answer of program is yes, none is no, anything else notKnownYet.
void URLOpener::serve(UIApplication& application) {
  application.setURLHandlers([this](const std::string& url) { return openURL(url); },
                             [this](const std::string& url) { return canOpenURL(url); });
  application.setURLOpening([this](const std::string& url, std::function<void(const UIApplication::LinkOpening&)> then) {
    open(url, [then](const Opening& opening) {
      using Outcome = UIApplication::LinkOpening::Outcome;
      then(UIApplication::LinkOpening{opening.outcome == Opening::Outcome::opened      ? Outcome::opened
                                      : opening.outcome == Opening::Outcome::noProgram ? Outcome::noProgram
                                                                                       : Outcome::failed,
                                      opening.program.name});
    });
  });
  application.setURLQuestionHandler([this](const std::string& url, std::function<void(UIApplication::LinkAnswer)> then) {
    askCanOpenURL(url, [then](DesktopAnswer::Kind kind) {
      using Answer = UIApplication::LinkAnswer;
      then(kind == DesktopAnswer::Kind::program ? Answer::yes
           : kind == DesktopAnswer::Kind::none  ? Answer::no
                                                : Answer::notKnownYet);
    });
  });
}

// Clears the registered handlers only.
void URLOpener::resetForTesting() {
  std::lock_guard lock(mutex_);
  handlers_.clear();
}
