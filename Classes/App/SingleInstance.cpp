#include "Classes/App/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Classes/App/VerseLink.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"

namespace {

// How long a second start waits for the running reader's answer, and how long the reader waits
// for its main run loop to open the link before it answers that the link is pending.
constexpr int kAnswerMs = 5000, kOpenMs = 3000;
// How often it tries to reach a reader that holds the lock but does not listen yet.
constexpr int kConnectTries = 100, kConnectPauseMs = 20;
// How long a start waits for a reader that is quitting to be gone: a quit a signal asked for is
// cut short after 10 s.
constexpr int kQuitWaitMs = 15000;
// The answer of a reader that is quitting.
constexpr char kQuitting[] = "quitting";

uint64_t fnv1a64(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Runs a bind or connect on the socket file. A path longer than an address holds is reached
// from its folder, as a name relative to the working folder, which is restored after.
template <class Call>
int atSocketPath(const std::string& path, Call&& call) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() < sizeof(address.sun_path)) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        return call(reinterpret_cast<sockaddr*>(&address), static_cast<socklen_t>(sizeof address));
    }
    const std::string name = str::lastPathComponent(path);
    if (name.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here < 0) return -1;
    int result = -1;
    if (::chdir(str::deletingLastPathComponent(path).c_str()) == 0) {
        result = call(reinterpret_cast<sockaddr*>(&address), static_cast<socklen_t>(sizeof address));
        const int saved = errno;
        if (::fchdir(here) != 0) result = -1;
        errno = saved;
    }
    ::close(here);
    return result;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads `count` lines, each of at most `limit` bytes, within the deadline; false on anything else.
bool readLines(int fd, std::vector<std::string>* lines, size_t count, size_t limit, int timeoutMs) {
    char buffer[512];
    std::string line;
    while (lines->size() < count) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n && lines->size() < count; ++i) {
            if (buffer[i] == '\n') {
                lines->push_back(std::move(line));
                line.clear();
            } else if (line.size() >= limit) {
                return false;
            } else {
                line.push_back(buffer[i]);
            }
        }
    }
    return true;
}

// A link goes in one line: no control characters.
bool isOneLine(const std::string& link) {
    for (unsigned char c : link)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

bool SingleInstance::canHandOver(const std::string& link) { return link.size() <= kMaxLink && isOneLine(link); }

std::string SingleInstance::runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? std::string(runtime) : Paths::caches();
}

std::string SingleInstance::folderIdentity(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    if (error) canonical = absolute.lexically_normal();
    std::string name = canonical.string();
    // A folder not made yet keeps the slash it was spelled with.
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

std::string SingleInstance::socketPath(const std::string& runtimeFolder, const std::string& configFolder,
                                       const std::string& documentsFolder) {
    char name[40];
    std::snprintf(name, sizeof name, "lumeno-%016llx.sock",
                  static_cast<unsigned long long>(
                      fnv1a64(folderIdentity(configFolder) + '\n' + folderIdentity(documentsFolder))));
    return str::appendPathComponent(runtimeFolder, name);
}

SingleInstance::SingleInstance(std::string socketPath) : path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() { stop(); }

SingleInstance::Role SingleInstance::claim(const std::string& link, const std::string& startupId, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return Role::Failed;
    };
    // Without a lock or a socket of its own, the reader still starts.
    auto alone = [&](const std::string& why, const std::string& reason) {
        if (error) *error = why + ": " + reason;
        return Role::Alone;
    };
    if (!canHandOver(link)) return fail("the link is not one line of at most 4096 bytes");
    // An id that cannot go in a line is left out: the window then only asks for attention.
    const std::string handedId = canHandOver(startupId) ? startupId : std::string();
    const std::string folder = str::deletingLastPathComponent(path_);
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) return alone("cannot make the runtime folder " + str::quoteForMessage(folder), made.message());

    // The lock is held for the reader's life; the kernel drops it when the process ends.
    const std::string lockPath = path_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return alone("cannot open " + str::quoteForMessage(lockPath), std::strerror(errno));
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return becomePrimary(error);
    const int lockError = errno;
    if (lockError != EWOULDBLOCK) {
        ::close(lockFd_);
        lockFd_ = -1;
        return alone("cannot lock " + str::quoteForMessage(lockPath), std::strerror(lockError));
    }
    // Not the reader: the lock is let go however the claim ends, unless it becomes the reader.
    const auto notTheReader = [&](Role role) {
        ::close(lockFd_);
        lockFd_ = -1;
        return role;
    };

    // Another reader runs: it may still be about to listen, or be quitting, when this start waits
    // until it is gone and is the reader itself. The lock is asked for at every try: a reader
    // that ended meanwhile has let it go.
    const auto quitDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuitWaitMs);
    bool quitting = false;
    for (int attempt = 0; quitting || attempt < kConnectTries; ++attempt) {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return becomePrimary(error);
        if (quitting) {
            if (std::chrono::steady_clock::now() >= quitDeadline)
                return notTheReader(fail("the running reader with these settings is still quitting; start again once "
                                         "it has ended"));
            ::usleep(kConnectPauseMs * 1000);
            continue;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return notTheReader(fail(std::string("cannot make a socket: ") + std::strerror(errno)));
        if (atSocketPath(path_, [&](sockaddr* a, socklen_t n) { return ::connect(fd, a, n); }) != 0) {
            ::close(fd);
            ::usleep(kConnectPauseMs * 1000);
            continue;
        }
        const std::string message = link + '\n' + handedId + '\n';
        std::vector<std::string> answer;
        const bool sent = writeAll(fd, message.data(), message.size()) && readLines(fd, &answer, 1, 16, kAnswerMs);
        ::close(fd);
        const std::string said = sent ? answer.front() : std::string();
        if (said == kQuitting) {
            quitting = true;
            continue;
        }
        if (said == "ok") return notTheReader(Role::HandedOver);
        if (said == "pending") {
            if (error) *error = "the running reader is busy; the link opens once it is free";
            return notTheReader(Role::HandedOver);
        }
        if (said == "ignored" || said == "refused") {
            if (error)
                *error = said == "ignored" ? VerseLink::read(link).problem : "the running reader takes no such link";
            return notTheReader(Role::NotOpened);
        }
        // Nothing said: the reader may have ended with this start waiting in its queue. Once its
        // lock is let go, this start is the reader.
        if (!sent) {
            for (int wait = 0; wait < kConnectTries; ++wait) {
                if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return becomePrimary(error);
                ::usleep(kConnectPauseMs * 1000);
            }
        }
        return notTheReader(
            fail("the running reader did not answer" + (said.empty() ? std::string() : ": " + said)));
    }
    return notTheReader(fail("another reader holds " + str::quoteForMessage(path_) + " but does not answer"));
}

SingleInstance::Role SingleInstance::becomePrimary(std::string* error) {
    // Whatever socket file is there was left by a reader that ended.
    ::unlink(path_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || atSocketPath(path_, [&](sockaddr* a, socklen_t n) { return ::bind(listenFd_, a, n); }) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        const int code = errno;
        // The lock stays held: a later start finds this reader and says so.
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        ::unlink(path_.c_str());
        if (error) *error = "cannot listen on " + str::quoteForMessage(path_) + ": " + std::strerror(code);
        return Role::Alone;
    }
    return Role::Primary;
}

bool SingleInstance::otherRuns() const {
    const int fd = ::open((path_ + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared hold, let go at once: the running reader holds the lock exclusively.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void SingleInstance::listen(LinkHandler onLink) {
    if (listenFd_ < 0 || listener_.joinable()) return;
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        NSLog("Error: cannot listen for links: %s", std::strerror(errno));
        return;
    }
    onLink_ = std::move(onLink);
    {
        std::lock_guard hold(answers_->lock);
        answers_->stopping = false;
    }
    listener_ = std::thread([this] { acceptLoop(); });
}

std::optional<std::pair<std::string, std::string>> SingleInstance::readHandOver(int fd, int timeoutMs) {
    std::vector<std::string> lines;
    if (!readLines(fd, &lines, 2, kMaxLink, timeoutMs) || !isOneLine(lines[0]) || !isOneLine(lines[1]))
        return std::nullopt;
    return std::pair{lines[0], lines[1]};
}

std::string SingleInstance::answerFor(const std::string& link, const std::string& startupId) {
    std::unique_lock hold(answers_->lock);
    const uint64_t asked = ++answers_->asked;
    answers_->answer.reset();
    hold.unlock();
    RunLoop::main().post([answers = answers_, asked, onLink = onLink_, link, startupId] {
        const LinkAnswer answer = onLink(link, startupId);
        std::lock_guard done(answers->lock);
        if (answers->asked != asked) return;  // answered "pending" meanwhile
        answers->answer = answer;
        answers->changed.notify_all();
    });
    hold.lock();
    answers_->changed.wait_for(hold, std::chrono::milliseconds(kOpenMs),
                               [&] { return answers_->answer || answers_->stopping || answers_->quitting; });
    if (!answers_->answer) return answers_->quitting ? kQuitting : "pending";
    switch (*answers_->answer) {
    case LinkAnswer::Opened: return "ok";
    case LinkAnswer::Ignored: return "ignored";
    case LinkAnswer::Refused: break;
    }
    return "refused";
}

void SingleInstance::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const auto handed = readHandOver(fd, kAnswerMs);
        if (!handed) NSLog("A link handed over by a second start was refused (too long or not one line).");
        bool quitting = false;
        {
            std::lock_guard hold(answers_->lock);
            quitting = answers_->quitting;
        }
        // A reader that quits opens nothing more: the start waits for it to be gone.
        const std::string answer =
            (!handed ? "refused" : quitting ? kQuitting : answerFor(handed->first, handed->second)) + std::string("\n");
        (void)writeAll(fd, answer.data(), answer.size());
        ::close(fd);
    }
}

void SingleInstance::beginQuit() {
    {
        std::lock_guard hold(answers_->lock);
        answers_->quitting = true;
    }
    answers_->changed.notify_all();
}

void SingleInstance::stop() {
    if (listener_.joinable()) {
        {
            std::lock_guard hold(answers_->lock);
            answers_->stopping = true;
        }
        answers_->changed.notify_all();
        const char wake = 1;
        (void)!::write(wakePipe_[1], &wake, 1);
        listener_.join();
    }
    for (int* fd : {&wakePipe_[0], &wakePipe_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        ::unlink(path_.c_str());
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}
