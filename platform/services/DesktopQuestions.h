#pragma once
// Asks which program the desktop hands a kind of link to, on threads of their own: the desktop's
// files (DesktopAssociations) are read where the thread that draws is never held. An answer not
// in by the deadline is "not known yet" for that question only; the reading goes on, and a
// later question for the same kind joins it or reads afresh once it is done. Nothing is kept as
// the answer of a later question.

#include <functional>
#include <optional>
#include <string>

#include "platform/services/DesktopAssociations.h"

struct DesktopAnswer {
  enum class Kind { program, none, notKnownYet };
  Kind kind = Kind::notKnownYet;
  DesktopProgram program;  // for Kind::program
};

class DesktopQuestions {
 public:
  static constexpr double kDeadlineSeconds = 2.0;

  // `then` runs later on the main run loop, never inside this call. The environment's folders are
  // taken now, on the calling thread.
  static void ask(const std::string& type, std::function<void(const DesktopAnswer&)> then);

  // Tests: a reader standing in for the desktop's files (it may be held to show a stuck
  // question), the deadline, and forgetting the readings under way.
  using Reader = std::function<std::optional<DesktopProgram>(const std::string& type)>;
  static void setReaderForTesting(Reader reader);
  static void setDeadlineForTesting(std::optional<double> seconds);
  static void resetForTesting();
};
