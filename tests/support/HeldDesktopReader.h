#pragma once
// A stand-in for the desktop's association files that gives no answer until it is released (at
// the latest when it goes): a question asked meanwhile meets its deadline unanswered however busy
// the machine, where a reader that only sleeps could still beat a late-running deadline.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/DesktopQuestions.h"

class HeldDesktopReader {
 public:
  explicit HeldDesktopReader(DesktopProgram program) : state_(std::make_shared<State>()) {
    DesktopQuestions::setReaderForTesting([state = state_, program](const std::string&) {
      std::unique_lock<std::mutex> lock(state->mutex);
      state->released.wait(lock, [&] { return state->free; });
      return std::optional<DesktopProgram>(program);
    });
  }
  ~HeldDesktopReader() { release(); }
  HeldDesktopReader(const HeldDesktopReader&) = delete;
  HeldDesktopReader& operator=(const HeldDesktopReader&) = delete;

  void release() {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->free = true;
    }
    state_->released.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
  };
  std::shared_ptr<State> state_;  // shared with the reading threads, which may outlive this
};
