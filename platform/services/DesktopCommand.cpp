/*
 * Starts helper programs with posix_spawnp from an argument list, with standard input from
 * /dev/null. It then either waits for them with a deadline (run), leaves a detached thread to reap
 * them (launch), or reports their exit status on the main run loop (launchWatched). A runner set
 * for tests is kept behind a mutex, and each public call copies it first; when one is set, it gets
 * the argument list instead of anything being spawned. A status is the program's exit code, or 128
 * plus the signal number when a signal ended it.
 */
#include "platform/services/DesktopCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

// Passed to posix_spawnp so that the child inherits this process's environment as it stands at the
// call.
extern char** environ;

namespace {
// Guards gRunner, which a test may set on one thread while commands run on others.
std::mutex gRunnerMutex;
DesktopCommand::Runner gRunner;

// Returns a copy taken under the lock, so the caller can invoke the runner without holding the
// mutex while it runs.
DesktopCommand::Runner runner() {
  std::lock_guard lock(gRunnerMutex);
  return gRunner;
}

// The pointers point into the strings of `argv`, so `argv` must outlive the result and stay
// unchanged until the spawn; the trailing null ends the array as posix_spawnp requires.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

enum class Errors { inherited, discarded };

// Starts the program with stdin from /dev/null, stdout to `outFd` (or /dev/null) and stderr
// shared with ours or discarded; in a process group of its own when `ownGroup`, so that what it
// starts can be ended with it.
std::optional<pid_t> spawn(const std::vector<std::string>& argv, int outFd, Errors errors, bool ownGroup = false) {
  // An empty list or an empty program name is refused before any spawn attributes are set up.
  if (argv.empty() || argv[0].empty()) return std::nullopt;
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose id is its own pid, which run() later
    // signals as -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The dup2 takes place in the child, so the parent's end of the pipe stays open until the caller
  // closes it.
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (errors == Errors::discarded) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto args = cArgs(argv);
  pid_t pid = 0;
  // posix_spawnp searches PATH when argv[0] has no slash, and it returns an error number rather
  // than setting errno, hence strerror(rc).
  int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    NSLog("Cannot start %@: %s", argv[0], strerror(rc));
    return std::nullopt;
  }
  return pid;
}
}  // namespace

void DesktopCommand::setRunnerForTesting(Runner r) {
  std::lock_guard lock(gRunnerMutex);
  gRunner = std::move(r);
}

// With a runner set, any non-empty name counts as present, so tests do not depend on what is
// installed.
bool DesktopCommand::exists(const std::string& program) {
  if (program.empty()) return false;
  if (runner()) return true;  // a test runner stands in for every program
  return onPath(program);
}

bool DesktopCommand::onPath(const std::string& program) {
  if (program.empty()) return false;
  // A name with a slash is checked as a path directly, without the PATH search and without the
  // regular-file check below.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  // With PATH unset, three common folders are searched in turn.
  std::string paths = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The `<=` lets an empty last field be read: "a::b" gives "a", "" and "b". Empty fields are
  // skipped rather than taken as the current folder.
  while (start <= paths.size()) {
    size_t end = paths.find(':', start);
    std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + program;
      struct stat st {};
      // S_ISREG keeps out directories, for which access(X_OK) would also pass.
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
        return true;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

std::optional<int> DesktopCommand::run(const std::vector<std::string>& argv, std::string* output,
                                       double timeoutSeconds) {
  // With a runner, its status and output are returned as they are; the timeout does not apply.
  if (auto r = runner()) return r(argv, true, output);
  int pipeFds[2];
  // O_CLOEXEC keeps both ends out of the child except through the dup2 onto its stdout.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  auto pid = spawn(argv, pipeFds[1], Errors::inherited, true);
  // The parent's write end is closed at once, so read() sees end of file once the child, and
  // anything it started that shares its stdout, closes it.
  close(pipeFds[1]);
  if (!pid) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  bool timedOut = false;
  char buf[4096];
  for (;;) {
    // The time left is worked out again on each turn: with a 10 s timeout and 9.5 s gone, poll
    // waits at most 500 ms.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    // A poll that times out or is interrupted goes back to work out the time left; once that
    // reaches zero, the loop ends as timed out.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    ssize_t n = read(pipeFds[0], buf, sizeof buf);
    // Zero is end of file, meaning every writer closed stdout; a read error also ends the loop.
    if (n <= 0) break;
    // Output is kept up to about 1 MiB, and the last chunk may pass that by up to 4095 bytes.
    // Anything more is still read and dropped, so the child is never blocked on a full pipe.
    if (out.size() < (1u << 20)) out.append(buf, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  // The negative pid sends SIGKILL to the whole process group made at the spawn, so what the
  // program started ends with it.
  if (timedOut) kill(-*pid, SIGKILL);
  int status = 0;
  // Reached on both paths, so the child is always reaped and left no zombie.
  waitpid(*pid, &status, 0);
  if (timedOut) {
    NSLog("%@ did not finish in time", argv[0]);
    return std::nullopt;
  }
  if (output) *output = std::move(out);
  // For example, a child ended by SIGTERM (15) reports 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool DesktopCommand::launch(const std::vector<std::string>& argv) {
  // Only whether the runner returned a status counts; false tells it that nobody waits.
  if (auto r = runner()) return r(argv, false, nullptr).has_value();
  auto pid = spawn(argv, -1, Errors::inherited);
  if (!pid) return false;
  // The detached thread only reaps the child so it does not linger as a zombie; its status goes
  // nowhere.
  std::thread([p = *pid] {
    int status = 0;
    waitpid(p, &status, 0);
  }).detach();
  return true;
}

void DesktopCommand::launchWatched(const std::vector<std::string>& argv,
                                   std::function<void(std::optional<int>)> exited) {
  if (auto r = runner()) {
    // The runner is called at once on this thread. Only `exited` is deferred to the main run loop,
    // so it never runs inside this call.
    RunLoop::main().post([status = r(argv, false, nullptr), exited = std::move(exited)] { exited(status); });
    return;
  }
  // The caller tells of a failure by its exit status; what a mail program writes is not our log.
  auto pid = spawn(argv, -1, Errors::discarded);
  if (!pid) {
    RunLoop::main().post([exited = std::move(exited)] { exited(std::nullopt); });
    return;
  }
  std::thread([p = *pid, exited = std::move(exited)] {
    int status = 0;
    // When waitpid fails, the status is taken as 0 and reported as exit code 0.
    if (waitpid(p, &status, 0) != p) status = 0;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // `exited` is copied into the posted task, which calls it on the main run loop.
    RunLoop::main().post([code, exited] { exited(code); });
  }).detach();
}
