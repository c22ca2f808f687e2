/*
 * A loopback HTTP server. run() polls the listening socket and the read end of a self-pipe,
 * handing each accepted client to its own thread running serve(); requestStop() writes a byte into
 * the pipe to end the loop. serve() reads the request head, may wait (fixed delay or hold file),
 * then answers the service probe or fetches an archive from the RecitationArchiver. With no
 * failure switch and nothing cached, the archive is streamed while it is made. Otherwise the file
 * is read, passed through damaged() and sent with a length and cut-off chosen by the switch.
 * serve's waits share lock_ and stopped_ with run(), which sets stopping_ and notifies them at
 * shutdown.
 */
#include "tools/mirror/DemoMirror.h"

#include "tools/mirror/MirrorRequest.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Limits: a request head of 16 KiB, 10 s of waiting for each read of it, and a Stall prefix of at
// most 4096 bytes.
constexpr size_t kMaxHead = 16384;
constexpr int kHeadTimeoutMs = 10000;
constexpr size_t kStallPrefix = 4096;

// Any status other than the four listed is labelled "Bad Request", which covers the 400 that serve
// sends.
const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    default: return "Bad Request";
    }
}

// Fails only when the file cannot be opened or a read error occurs; reaching the end of the file
// is the normal stop.
bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// Maps a command-line name to its switch; an unknown name gives nullopt.
std::optional<MirrorFailure> mirrorFailureNamed(const std::string& name)
{
    static const std::pair<const char*, MirrorFailure> names[] = {
        {"none", MirrorFailure::None},
        {"not-found", MirrorFailure::NotFound},
        {"truncated", MirrorFailure::Truncated},
        {"stall", MirrorFailure::Stall},
        {"wrong-length", MirrorFailure::WrongLength},
        {"corrupt-gzip", MirrorFailure::CorruptGzip},
        {"bad-tar", MirrorFailure::BadTar},
        {"escaping-tar", MirrorFailure::EscapingTar},
        {"cut-in-padding", MirrorFailure::CutInPadding},
    };
    for (const auto& [n, f] : names)
        if (name == n)
            return f;
    return std::nullopt;
}

DemoMirror::DemoMirror(RecitationArchiver& archiver, MirrorOptions options)
    : archiver_(archiver), options_(options)
{
    // The pipe is non-blocking so that requestStop never blocks. On failure both ends stay -1, and
    // listen reports it.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_[0] = wake_[1] = -1;
}

DemoMirror::~DemoMirror()
{
    // Joins the threads still held; after run() returns, connections_ is already empty.
    for (auto& c : connections_)
        c.thread.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

bool DemoMirror::listen(int port, std::string& error)
{
    if (wake_[0] < 0) {
        error = "cannot make the stop pipe";
        return false;
    }
    // The listener accepts only loopback connections; SO_REUSEADDR lets a restart bind a port
    // still in TIME_WAIT. A failed socket() is caught by the listener_ < 0 test below.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof addr;
    // Reads the bound address back, so that with port 0 port() reports the port the kernel chose.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

void DemoMirror::requestStop()
{
    // write() is one of the calls a signal handler may make. Its result is ignored: if the pipe is
    // full, a byte is already waiting to wake run().
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
}

void DemoMirror::run()
{
    // stopping_ is set only after the loop, so the loop ends through a wake byte or a poll error.
    while (!stopping_) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event on the wake end ends the loop, checked before a pending client is accepted.
        if (fds[1].revents)
            break;
        if (fds[0].revents & POLLIN) {
            // Finished threads are joined before each accept, which keeps connections_ from
            // growing. The done flag lives in a shared_ptr, so the thread can set it while the
            // vector moves its elements.
            std::erase_if(connections_, [](Connection& c) {
                if (!*c.done)
                    return false;
                c.thread.join();
                return true;
            });
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                auto done = std::make_shared<std::atomic<bool>>(false);
                // The thread owns the client descriptor; serve closes it.
                connections_.push_back({std::thread([this, client, done] {
                                            serve(client);
                                            *done = true;
                                        }),
                                        done});
            }
        }
    }
    {
        // Set under lock_ so that a serve checking the predicate in wait_for cannot miss the
        // notify between its check and its sleep.
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // Each join waits for its serve to finish; stall and hold waits wake early because stopping_
    // is now set.
    for (auto& c : connections_)
        c.thread.join();
    connections_.clear();
}

void DemoMirror::log(const std::string& line)
{
    if (!options_.quiet)
        std::fprintf(stderr, "lumeno-mirror: %s\n", line.c_str());
}

bool DemoMirror::sendAll(int client, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE. A return of 0
        // is also treated as failure.
        ssize_t n = send(client, p, size, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void DemoMirror::respond(int client, int status, const std::vector<uint8_t>& body, size_t announced, size_t sent,
                         const char* type)
{
    // Every non-200 answer is labelled text/plain. The announced length may differ from what is
    // sent, which is how the Truncated and WrongLength switches work.
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                       "\r\nContent-Type: " + (status == 200 ? type : "text/plain") +
                       "\r\nContent-Length: " + std::to_string(announced) + "\r\nConnection: close\r\n\r\n";
    // The body follows only if the head went out whole, and never more than body.size() bytes; an
    // empty body with sent 0 sends the head alone.
    if (sendAll(client, head.data(), head.size()))
        sendAll(client, body.data(), std::min(sent, body.size()));
}

std::vector<uint8_t> DemoMirror::damaged(const std::vector<uint8_t>& archive, MirrorFailure failure)
{
    std::vector<uint8_t> out = archive;
    // An archive of 13 bytes or fewer is returned unchanged.
    if (failure == MirrorFailure::CorruptGzip) {
        if (out.size() > 13)
            out[13] ^= 0xFF;  // the first stored block's inverted length no longer matches
        return out;
    }
    if (failure != MirrorFailure::BadTar && failure != MirrorFailure::EscapingTar &&
        failure != MirrorFailure::CutInPadding)
        return out;
    std::vector<uint8_t> tar;
    // An archive that cannot be unzipped, or whose tar is shorter than one block, is served
    // undamaged.
    if (!ChapterArchive::gunzip(archive, tar) || tar.size() < ChapterArchive::kBlock)
        return out;
    if (failure == MirrorFailure::CutInPadding) {
        size_t end = 0;  // after the last member
        // Walks the member headers: the size is the 12-byte octal field at offset 124, and the
        // data is rounded up to whole blocks. With a kBlock of 512, a 1000-byte member advances
        // end by 512 + 1024 = 1536. The walk stops at a zero first byte or when no full header
        // fits.
        while (end + ChapterArchive::kBlock <= tar.size() && tar[end] != 0) {
            const size_t size = std::strtoull(std::string(reinterpret_cast<const char*>(&tar[end + 124]), 12).c_str(),
                                              nullptr, 8);
            end += ChapterArchive::kBlock + (size + ChapterArchive::kBlock - 1) / ChapterArchive::kBlock * ChapterArchive::kBlock;
        }
        // Keeps the two end blocks but never the whole tar, so the cut always removes at least one
        // byte.
        const size_t keep = std::min(end + 2 * ChapterArchive::kBlock, tar.size() - 1);
        // the stored stream holds the tar byte for byte after a 10-byte header and 5 bytes per block
        out = ChapterArchive::gzipStored(tar);
        // Also keeps the header of the stored block that holds byte keep. For keep = 3072, the
        // result is 10 + 3072 + 5 = 3087 bytes.
        out.resize(10 + keep + 5 * (keep / 65535 + 1));
        return out;
    }
    if (failure == MirrorFailure::BadTar) {
        tar[0] ^= 0x01;  // a name byte changes; the checksum is left as it was
    } else {
        // The 100-byte name field gets "../" in front of the old name's first 96 characters,
        // zero-filled to the end. The checksum is then recomputed, so only the path is wrong.
        char name[100] = {};
        std::snprintf(name, sizeof name, "../%.96s", reinterpret_cast<const char*>(tar.data()));
        std::memcpy(tar.data(), name, sizeof name);
        ChapterArchive::setHeaderChecksum(tar.data());
    }
    // Rewrapped as a stored gzip stream, so the gzip layer stays valid and only the tar is at
    // fault.
    return ChapterArchive::gzipStored(tar);
}

void DemoMirror::serve(int client)
{
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, 16 KiB, 10 s without data, or the peer
    // closing. A head cut short still goes on to parsing, and a failed parse answers 400.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        pollfd pfd{client, POLLIN, 0};
        if (poll(&pfd, 1, kHeadTimeoutMs) <= 0)
            break;
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, static_cast<size_t>(n));
    }
    // The delay ends early once stopping_ is set.
    if (options_.answerDelaySeconds > 0) {
        std::unique_lock<std::mutex> guard(lock_);
        stopped_.wait_for(guard, std::chrono::seconds(options_.answerDelaySeconds), [this] { return stopping_.load(); });
    }
    if (!options_.holdAnswersUntil.empty()) {
        std::unique_lock<std::mutex> guard(lock_);
        // Rechecks the file every 20 ms and gives up after two minutes.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!stopping_.load() && !std::filesystem::exists(options_.holdAnswersUntil) &&
               std::chrono::steady_clock::now() < giveUp)
            stopped_.wait_for(guard, std::chrono::milliseconds(20), [this] { return stopping_.load(); });
    }
    // The same body serves the 400, 405, 404 and 500 answers.
    static const std::vector<uint8_t> notFound = {'n', 'o', 't', ' ', 'f', 'o', 'u', 'n', 'd', '\n'};
    std::string error;
    const auto line = MirrorRequest::parseRequestLine(head);
    const auto request = line ? MirrorRequest::parseArchivePath(line->path) : std::nullopt;
    if (!line) {
        respond(client, 400, notFound, notFound.size(), notFound.size());
    } else if (line->method != "GET") {
        respond(client, 405, notFound, notFound.size(), notFound.size());
    } else if (line->path == kServicePath) {
        static const std::string name = std::string(kServiceName) + "\n";
        const std::vector<uint8_t> body(name.begin(), name.end());
        respond(client, 200, body, body.size(), body.size(), "text/plain");
    } else if (!request || options_.failure == MirrorFailure::NotFound) {
        log("GET " + line->path + " -> 404");
        respond(client, 404, notFound, notFound.size(), notFound.size());
    } else if (long long size = 0; options_.failure == MirrorFailure::None &&
               archiver_.cachedArchive(request->kind, request->folder, request->surah).empty() &&
               archiver_.archiveSize(request->kind, request->folder, request->surah, size, error)) {
        // Sent while it is made: a large chapter takes longer to make than a client waits.
        log("GET " + line->path + " -> 200 (" + std::to_string(size) + " bytes, made now)");
        respond(client, 200, {}, static_cast<size_t>(size), 0);
        size_t sent = 0;
        // The callback counts each chunk and forwards it; sendAll's result goes back to the
        // archiver. If making fails after the head, the client gets fewer bytes than announced.
        const std::string path = archiver_.archivePath(request->kind, request->folder, request->surah, error,
                                                       [&](const uint8_t* data, size_t n) {
                                                           sent += n;
                                                           return sendAll(client, data, n);
                                                       });
        std::vector<uint8_t> body;
        if (path.empty())
            log("making " + line->path + " failed: " + error);
        else if (sent == 0 && readFile(path, body))  // another request made it meanwhile
            sendAll(client, body.data(), body.size());
    } else {
        std::vector<uint8_t> body;
        const std::string path = archiver_.archivePath(request->kind, request->folder, request->surah, error);
        if (path.empty() || !readFile(path, body)) {
            log("GET " + line->path + " -> 500: " + (error.empty() ? "cannot read " + path : error));
            respond(client, 500, notFound, notFound.size(), notFound.size());
        } else {
            // damaged returns the body unchanged under None, Truncated, Stall and WrongLength.
            body = damaged(body, options_.failure);
            const size_t size = body.size();
            log("GET " + line->path + " -> 200 (" + std::to_string(size) + " bytes)");
            switch (options_.failure) {
            // For a 1000-byte body, Truncated announces 1000 and sends 500, while WrongLength
            // announces and sends 500.
            case MirrorFailure::Truncated: respond(client, 200, body, size, size / 2); break;
            case MirrorFailure::WrongLength: respond(client, 200, body, size / 2, size / 2); break;
            case MirrorFailure::Stall: {
                // For 1000 bytes, min(4096, 500) = 500 are sent; the connection then stays open
                // for stallSeconds or until stop.
                respond(client, 200, body, size, std::min(kStallPrefix, size / 2));
                std::unique_lock<std::mutex> guard(lock_);
                stopped_.wait_for(guard, std::chrono::seconds(options_.stallSeconds), [this] { return stopping_.load(); });
                break;
            }
            default: respond(client, 200, body, size, size); break;
            }
        }
    }
    // One answer per connection, as the Connection: close header announces; shutdown lets the peer
    // see the end of the stream.
    shutdown(client, SHUT_RDWR);
    close(client);
}
