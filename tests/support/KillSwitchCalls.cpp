// Replaces the C library's truncate, ftruncate, fsync and fdatasync in the test program that
// links this file; they go straight to the system unless the switch is armed.
#include "tests/support/KillSwitchCalls.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

namespace {

std::mutex switchLock;
std::vector<std::string> countedParts;  // empty: the switch is not armed
long calls = 0;
long killAt = 0;

std::string pathOf(int fd) {
    char target[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// After a call on `path` was done.
long done(const std::string& path, long rc) {
    std::lock_guard<std::mutex> guard(switchLock);
    for (const std::string& part : countedParts)
        if (path.find(part) != std::string::npos) {
            if (++calls == killAt) ::kill(::getpid(), SIGKILL);
            break;
        }
    return rc;
}

bool armed() {
    std::lock_guard<std::mutex> guard(switchLock);
    return !countedParts.empty();
}

int result(long rc) { return static_cast<int>(rc); }

}  // namespace

extern "C" {

int truncate(const char* path, off_t length) {
    const long rc = syscall(SYS_truncate, path, length);
    return result(armed() ? done(path, rc) : rc);
}

int truncate64(const char* path, off_t length) __attribute__((alias("truncate")));

int ftruncate(int fd, off_t length) {
    const long rc = syscall(SYS_ftruncate, fd, length);
    return result(armed() ? done(pathOf(fd), rc) : rc);
}

int ftruncate64(int fd, off_t length) __attribute__((alias("ftruncate")));

int fsync(int fd) {
    const long rc = syscall(SYS_fsync, fd);
    return result(armed() ? done(pathOf(fd), rc) : rc);
}

int fdatasync(int fd) {
    const long rc = syscall(SYS_fdatasync, fd);
    return result(armed() ? done(pathOf(fd), rc) : rc);
}

}  // extern "C"

namespace kill_switch_calls {

void arm(std::vector<std::string> parts, long n) {
    std::lock_guard<std::mutex> guard(switchLock);
    countedParts = std::move(parts);
    calls = 0;
    killAt = n;
}

long counted() {
    std::lock_guard<std::mutex> guard(switchLock);
    return calls;
}

}  // namespace kill_switch_calls
