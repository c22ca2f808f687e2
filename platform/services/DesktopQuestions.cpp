/*
 * Shares one background reading of the association files for each kind of link among all the
 * questions asked while it runs, and answers each question from its own waiting thread. ask()
 * finds or makes the Reading for the type under State's mutex. It starts a reader thread only when
 * no reading is under way, then starts a waiter that waits on the Reading until the deadline and
 * posts the answer to the main run loop. The reader fills in the Reading and wakes every waiter; a
 * waiter that times out posts notKnownYet while the reading goes on.
 */
#include "platform/services/DesktopQuestions.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {
// One reading of the desktop's files, which any number of questions may wait on.
struct Reading {
  // ask() takes this while it holds State::mutex; the reader and waiter threads take it on its
  // own.
  std::mutex mutex;  // after State::mutex when both are held
  std::condition_variable finished;
  bool done = false;
  std::optional<DesktopProgram> program;
};

struct State {
  std::mutex mutex;
  // One entry per type. A finished Reading stays until the next question for that type replaces it
  // or resetForTesting clears the map.
  std::map<std::string, std::shared_ptr<Reading>> readings;
  DesktopQuestions::Reader reader;
  // When unset, kDeadlineSeconds applies.
  std::optional<double> deadline;
};

// Never destroyed: a reading held by a slow disk may still end while the process exits.
State& state() {
  // release() leaves the State with no owner, so it is never freed and no destructor runs at exit.
  static State* s = std::make_unique<State>().release();
  return *s;
}

// Runs on its own detached thread. A test reader, when set, replaces the file reading entirely,
// and no notes are logged then.
void readAssociations(const std::shared_ptr<Reading>& reading, const std::string& type, const DesktopFolders& folders,
          const DesktopQuestions::Reader& reader) {
  std::optional<DesktopProgram> program;
  if (reader) {
    program = reader(type);
  } else {
    DesktopAssociations associations(folders);
    program = associations.programFor(type);
    // The notes are copied into the posted task because `associations` is destroyed when this
    // function returns.
    if (!associations.notes().empty())
      RunLoop::main().post([notes = associations.notes()] {
        for (const auto& note : notes) NSLog("Desktop: %@", note);
      });
  }
  {
    std::lock_guard lock(reading->mutex);
    reading->program = std::move(program);
    // The program is set before `done`, under the same lock, so a waiter that sees `done` also
    // sees the program.
    reading->done = true;
  }
  // Waiters check `done` under the lock, so a notify that comes before a waiter starts waiting is
  // not lost.
  reading->finished.notify_all();
}
}  // namespace

void DesktopQuestions::ask(const std::string& type, std::function<void(const DesktopAnswer&)> then) {
  DesktopFolders folders = DesktopFolders::fromEnvironment();
  std::shared_ptr<Reading> reading;
  bool start = false;
  Reader reader;
  double seconds = kDeadlineSeconds;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    reader = s.reader;
    seconds = s.deadline.value_or(kDeadlineSeconds);
    // For a new type, operator[] inserts an empty pointer, which the else branch treats as needing
    // a reading.
    auto& current = s.readings[type];
    if (current) {
      std::lock_guard readingLock(current->mutex);
      // A reading still under way is joined: a second question asked while the first one's reading
      // runs shares it and starts no thread.
      start = current->done;  // a finished reading is not an answer to this question
    } else {
      start = true;
    }
    if (start) current = std::make_shared<Reading>();
    reading = current;
  }
  // The deadline is fixed here, so the time spent starting the threads counts against it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                std::chrono::duration<double>(seconds));
  try {
    // The folders and the reader are moved into the thread, and the Reading is shared, so it lives
    // as long as any thread that uses it.
    if (start) std::thread(readAssociations, reading, type, std::move(folders), std::move(reader)).detach();
    std::thread([reading, type, deadline, then = std::move(then)] {
      DesktopAnswer answer;
      {
        std::unique_lock lock(reading->mutex);
        // This is false only when the deadline passed with `done` still false; the answer then
        // keeps its default kind, notKnownYet.
        if (reading->finished.wait_until(lock, deadline, [&] { return reading->done; })) {
          answer.kind = reading->program ? DesktopAnswer::Kind::program : DesktopAnswer::Kind::none;
          if (reading->program) answer.program = *reading->program;
        }
      }
      RunLoop::main().post([type, answer, then] {
        if (answer.kind == DesktopAnswer::Kind::notKnownYet)
          NSLog("Desktop: its files did not tell in time which program takes %@; not known yet", type);
        then(answer);
      });
    }).detach();
  } catch (const std::system_error& error) {
    NSLog("Desktop: cannot ask about %@: %s", type, error.what());
    // A thread that cannot be made still gets an answer: the default DesktopAnswer, which is
    // notKnownYet, posted to the main run loop.
    RunLoop::main().post([then] { then(DesktopAnswer{}); });
  }
}

void DesktopQuestions::setReaderForTesting(Reader reader) {
  std::lock_guard lock(state().mutex);
  state().reader = std::move(reader);
}

void DesktopQuestions::setDeadlineForTesting(std::optional<double> seconds) {
  std::lock_guard lock(state().mutex);
  state().deadline = seconds;
}

// Readings under way are only dropped from the map; their threads hold them and run to the end.
void DesktopQuestions::resetForTesting() {
  std::lock_guard lock(state().mutex);
  state().readings.clear();
  state().reader = nullptr;
  state().deadline.reset();
}
