#pragma once
// One reader per user and settings: the first start holds a lock and listens on a socket in
// the runtime folder ($XDG_RUNTIME_DIR, else the cache folder); a later start with the same
// settings and Documents folders hands its link (any text its command line took, possibly
// empty) to the running one, learns whether it opened, and exits. A reader that is quitting
// says so, and holds the lock until its settings and Documents are closed: the later start waits
// for that and is the reader itself. The lock is the kernel's, so
// a reader that was killed leaves nothing that blocks the next start: its socket file is replaced. Where the lock or the
// socket cannot be made (a read-only or full runtime folder), the reader runs alone: it
// starts, but later starts cannot hand it their links.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

class SingleInstance {
public:
    enum class Role {
        Primary,    // this process runs the reader and receives links
        Alone,      // this process runs the reader without the hand-over; *error says why
        HandedOver, // another reader runs and opened the link (or will, once its window is free: *error says so)
        NotOpened,  // another reader runs and took the link but did not open it; *error says why
        Failed,     // another reader runs but did not answer, or the link cannot be sent; *error says why
    };
    // What the running reader made of a link handed over.
    enum class LinkAnswer { Opened, Ignored, Refused };

    // The socket file of the reader using these folders, in runtimeFolder: named by the folders
    // themselves, whatever their spelling (relative, "/./", "..", a trailing slash, a link).
    static std::string socketPath(const std::string& runtimeFolder, const std::string& configFolder,
                                  const std::string& documentsFolder);
    // The runtime folder: $XDG_RUNTIME_DIR when set, else the cache folder.
    static std::string runtimeFolder();

    explicit SingleInstance(std::string socketPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Becomes the primary reader, or hands `link` to the one that runs, with the start's startup
    // notification id (the desktop's DESKTOP_STARTUP_ID, which lets the running reader's window
    // take the focus; may be empty).
    Role claim(const std::string& link, const std::string& startupId, std::string* error);
    // Whether another reader holds the lock now (nothing is made or claimed to know it).
    bool otherRuns() const;

    using LinkHandler = std::function<LinkAnswer(const std::string& link, const std::string& startupId)>;
    // Primary: each link handed over is given to onLink on the main run loop, and its answer to the
    // start that handed it over (which waits a few seconds for it). Starts the listening thread (not
    // a worker: it lives until stop() or destruction).
    void listen(LinkHandler onLink);
    // The reader quits: every start from now on is told so (one whose link waits for the main run
    // loop too) and waits, up to a bound, until stop() lets the lock go, to be the reader itself.
    void beginQuit();
    void stop();

    // Longest link taken, in bytes.
    static constexpr size_t kMaxLink = 4096;
    // A link that can be handed over: one line of at most kMaxLink bytes.
    static bool canHandOver(const std::string& link);
    // What a second start sent on the connection: its link and its startup id, each a line that
    // can be handed over; none for anything else, or nothing within timeoutMs.
    static std::optional<std::pair<std::string, std::string>> readHandOver(int fd, int timeoutMs);

private:
    // The answer of the link being opened on the main run loop, shared with the work posted there.
    struct Answers {
        std::mutex lock;
        std::condition_variable changed;
        uint64_t asked = 0;  // the hand-over waited for
        std::optional<LinkAnswer> answer;
        bool stopping = false;
        bool quitting = false;
    };
    // Listens on the socket, the lock held: this process is the reader (Alone where it cannot).
    Role becomePrimary(std::string* error);
    // The folder's absolute path with links resolved, as far as it exists.
    static std::string folderIdentity(const std::string& folder);
    void acceptLoop();
    // The answer to the start that handed `link` over: the main run loop's, or "pending".
    std::string answerFor(const std::string& link, const std::string& startupId);
    std::string path_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::thread listener_;
    LinkHandler onLink_;
    std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
};
