#include "platform/foundation/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/foundation/Log.h"

namespace {

int gWake[2] = {-1, -1};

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

bool TerminationSignals::install(std::function<void()> askToQuit, std::chrono::milliseconds grace) {
  if (gWake[0] >= 0) return true;
  if (pipe2(gWake, O_CLOEXEC) != 0) {
    NSLog("Termination signals: no pipe (%s); a signal ends the program at once", strerror(errno));
    return false;
  }
  std::thread([askToQuit = std::move(askToQuit), grace] {
    unsigned char number = 0;
    while (read(gWake[0], &number, 1) != 1)
      if (errno != EINTR) return;
    if (askToQuit) askToQuit();
    std::this_thread::sleep_for(grace);
    _exit(128 + number);
  }).detach();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT}) {
    if (sigaction(signal, &action, nullptr) != 0) {
      NSLog("Termination signals: cannot handle signal %i (%s)", signal, strerror(errno));
      return false;
    }
  }
  return true;
}
