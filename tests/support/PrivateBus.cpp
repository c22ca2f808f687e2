/*
 * Runs a session dbus-daemon in the foreground and learns its address from what the daemon prints
 * on a pipe. The destructor ends and reaps it, and freeze stops it with SIGSTOP. started() is
 * false when spawning failed or when no address came within ten seconds.
 */
#include "tests/support/PrivateBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <vector>

extern char** environ;

PrivateBus::PrivateBus()
{
    // Each bus of the process has a name of its own.
    static std::atomic<int> made{0};
    int fds[2];
    if (pipe(fds) != 0) return;
    // Example: the third bus of process 4242 listens on unix:abstract=lumeno-test-bus-4242-2.
    const std::string listen =
        "--address=unix:abstract=lumeno-test-bus-" + std::to_string(getpid()) + "-" + std::to_string(made++);
    const std::string print = "--print-address=" + std::to_string(fds[1]);
    std::vector<const char*> argv = {"dbus-daemon", "--session", "--nofork", listen.c_str(), print.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so a daemon that dies before printing makes read see end of
    // file and leaves the address empty, rather than waiting.
    close(fds[1]);
    if (rc != 0) {
        pid_ = -1;
        close(fds[0]);
        return;
    }
    // The daemon prints its address once it listens; wait for it a bounded time.
    pollfd p{fds[0], POLLIN, 0};
    char buffer[512];
    ssize_t n = poll(&p, 1, 10000) == 1 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
    close(fds[0]);
    if (n > 0) {
        address_.assign(buffer, n);
        while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
    }
}

PrivateBus::~PrivateBus()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // SIGCONT after SIGTERM lets a daemon frozen by freeze wake and act on the pending
        // SIGTERM, so waitpid returns.
        kill(pid_, SIGCONT);
        waitpid(pid_, nullptr, 0);
    }
}

bool PrivateBus::available()
{
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    // Looping while start is at most the size also tries the entry after a trailing colon; for
    // "/usr/bin:/bin" it checks /usr/bin, then /bin.
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        if (access((all.substr(start, end - start) + "/dbus-daemon").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

void PrivateBus::freeze()
{
    if (pid_ > 0) kill(pid_, SIGSTOP);
}
