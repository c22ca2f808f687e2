// SIGTERM (SIGINT, SIGHUP) ends the program whatever its main thread does: the program is asked to quit first,
// one too busy to is cut short, and one that took the quit has time to end its own way.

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

// Starts a child that installs the handlers and then runs `main`; sends it `signal` once it is
// ready and waits for it to end (a minute at most: a hang, not a slow machine). Its wait status;
// the child writes 'q' to the pipe when it is asked to quit.
int signalledChild(int signal, void (*main)(std::atomic<bool>& asked)) {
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
  // The child's ends only: a child that dies unasked leaves the reads below at their end.
  close(ready[1]);
  close(told[1]);
  char byte = 0;
  EXPECT_EQ(read(ready[0], &byte, 1), 1);
  const auto sent = Clock::now();
  kill(child, signal);
  int ended = -1;
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = status;
      break;
    }
    if (Clock::now() - sent > std::chrono::minutes(1)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(read(told[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'q') << "the program was not asked to quit";
  for (int fd : {ready[0], told[0]}) close(fd);
  return ended;
}

TEST(TerminationSignalsTest, ABusyMainThreadIsCutShortWithTheSignalsStatus) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const int ended = signalledChild(signal, [](std::atomic<bool>&) {
      std::atomic<unsigned long> spin{0};
      for (;;) spin.fetch_add(1, std::memory_order_relaxed);
    });
    ASSERT_TRUE(WIFEXITED(ended)) << "still running or killed by the signal itself";
    EXPECT_EQ(WEXITSTATUS(ended), 128 + signal);
  }
}

TEST(TerminationSignalsTest, AProgramThatQuitsWhenAskedEndsItsOwnWay) {
  const int ended = signalledChild(SIGTERM, [](std::atomic<bool>& asked) {
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_TRUE(WIFEXITED(ended));
  EXPECT_EQ(WEXITSTATUS(ended), 0);
}

// A loaded machine slows an end under way past the grace: once taken, it is not cut short.
TEST(TerminationSignalsTest, AProgramThatTookTheQuitEndsItsOwnWayPastTheGrace) {
  const int ended = signalledChild(SIGTERM, [](std::atomic<bool>& asked) {
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    TerminationSignals::quitTaken();
    // An end that takes longer than the grace.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  });
  ASSERT_TRUE(WIFEXITED(ended));
  EXPECT_EQ(WEXITSTATUS(ended), 0);
}

}  // namespace
