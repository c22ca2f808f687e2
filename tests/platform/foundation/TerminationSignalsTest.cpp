// SIGTERM ends the program within a second whatever its main thread does: the program is asked
// to quit first, and one too busy to is cut short.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/TerminationSignals.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Ended {
  int status = -1;
  double seconds = 0;
};

// Starts a child that installs the handlers and then runs `main`; sends it `signal` once it is
// ready and waits (at most five seconds) for it to end. The child writes 'q' to the pipe when
// it is asked to quit.
Ended signalledChild(int signal, void (*main)(std::atomic<bool>& asked)) {
  int ready[2], told[2];
  EXPECT_EQ(pipe(ready), 0);
  EXPECT_EQ(pipe(told), 0);
  const pid_t child = fork();
  if (child == 0) {
    static std::atomic<bool> asked{false};
    static int toldFd = told[1];
    TerminationSignals::install([] {
      asked = true;
      if (write(toldFd, "q", 1) != 1) _exit(3);
    });
    if (write(ready[1], "r", 1) != 1) _exit(3);
    main(asked);
    _exit(0);
  }
  char byte = 0;
  EXPECT_EQ(read(ready[0], &byte, 1), 1);
  const auto sent = Clock::now();
  kill(child, signal);
  Ended ended;
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      ended.status = status;
      break;
    }
    if (Clock::now() - sent > std::chrono::seconds(5)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended.seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  EXPECT_EQ(read(told[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'q') << "the program was not asked to quit";
  for (int fd : {ready[0], ready[1], told[0], told[1]}) close(fd);
  return ended;
}

TEST(TerminationSignalsTest, ABusyMainThreadIsEndedWithinASecond) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const Ended ended = signalledChild(signal, [](std::atomic<bool>&) {
      std::atomic<unsigned long> spin{0};
      for (;;) spin.fetch_add(1, std::memory_order_relaxed);
    });
    ASSERT_TRUE(WIFEXITED(ended.status)) << "still running or killed by the signal itself";
    EXPECT_EQ(WEXITSTATUS(ended.status), 128 + signal);
    EXPECT_LT(ended.seconds, 1.0);
  }
}

TEST(TerminationSignalsTest, AProgramThatQuitsWhenAskedEndsItsOwnWay) {
  const Ended ended = signalledChild(SIGTERM, [](std::atomic<bool>& asked) {
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_TRUE(WIFEXITED(ended.status));
  EXPECT_EQ(WEXITSTATUS(ended.status), 0);
}

}  // namespace
