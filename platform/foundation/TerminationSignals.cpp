#include "platform/foundation/TerminationSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/foundation/Log.h"

namespace {

int gWake[2] = {-1, -1};
// A byte here once the main thread took the quit. Plain descriptors: the watcher may still wait
// while the program's static objects are destroyed at its end.
int gTaken[2] = {-1, -1};

// Whether the quit was taken within `wait`.
bool takenWithin(std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd taken{gTaken[0], POLLIN, 0};
    const int ready = poll(&taken, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Only what is safe in a signal handler: the signal's number down the pipe.
void onSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (write(gWake[1], &number, 1) < 0) {
    // The pipe is full: a signal is on its way already.
  }
  errno = saved;
}

}  // namespace

void TerminationSignals::quitTaken() {
  if (gTaken[1] >= 0 && write(gTaken[1], "t", 1) < 0) {
    // Full: taken already.
  }
}

bool TerminationSignals::install(std::function<void()> askToQuit, std::chrono::milliseconds grace,
                                 std::chrono::milliseconds endBound) {
  if (gWake[0] >= 0) return true;
  if (pipe2(gWake, O_CLOEXEC) != 0 || pipe2(gTaken, O_CLOEXEC | O_NONBLOCK) != 0) {
    NSLog("Termination signals: no pipe (%s); a signal ends the program at once", strerror(errno));
    return false;
  }
  std::thread([askToQuit = std::move(askToQuit), grace, endBound] {
    unsigned char number = 0;
    while (read(gWake[0], &number, 1) != 1)
      if (errno != EINTR) return;
    if (askToQuit) askToQuit();
    // Said straight to the error output: the log's own objects may be gone at the program's end.
    if (!takenWithin(grace)) {
      dprintf(STDERR_FILENO, "lumeno: cut short: the main thread did not take the quit within %lld ms\n",
              static_cast<long long>(grace.count()));
    } else {
      std::this_thread::sleep_for(endBound);
      dprintf(STDERR_FILENO, "lumeno: cut short: the end did not finish within %lld ms of taking the quit\n",
              static_cast<long long>(endBound.count()));
    }
    _exit(128 + number);
  }).detach();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    if (sigaction(signal, &action, nullptr) != 0) {
      NSLog("Termination signals: cannot handle signal %i (%s)", signal, strerror(errno));
      return false;
    }
  }
  return true;
}
