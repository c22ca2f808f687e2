#pragma once
// Another program's hold on a lock file taken with flock (a second reader stopped while it
// wrote the journal of waiting changes): a process of its own, letting go when released, or
// after `limit` whatever happens, so that a reader that waits for it without limit ends too.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

class HeldJournalLock {
public:
    explicit HeldJournalLock(const std::string& lockPath, std::chrono::seconds limit = std::chrono::seconds(10)) {
        int held[2];
        if (::pipe(held) != 0 || ::pipe(release_) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(release_[1]);
            const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            const char byte = 'h';
            if (::write(held[1], &byte, 1) != 1) ::_exit(1);
            pollfd released{release_[0], POLLIN, 0};
            ::poll(&released, 1, static_cast<int>(limit.count() * 1000));
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(release_[0]);
        char byte = 0;
        holding_ = ::read(held[0], &byte, 1) == 1;
        ::close(held[0]);
    }
    ~HeldJournalLock() { release(); }
    HeldJournalLock(const HeldJournalLock&) = delete;
    HeldJournalLock& operator=(const HeldJournalLock&) = delete;

    bool holding() const { return holding_; }
    void release() {
        if (child_ <= 0) return;
        ::close(release_[1]);
        ::waitpid(child_, nullptr, 0);
        child_ = 0;
    }

private:
    int release_[2] = {-1, -1};
    pid_t child_ = 0;
    bool holding_ = false;
};
