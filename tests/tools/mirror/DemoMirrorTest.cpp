// The demo mirror run as its own process, on a free loopback port: what it serves, and each
// failure switch as a client sees it.
#include "tests/support/DemoMirrorProcess.h"
#include "tests/support/TarMembers.h"
#include "tools/recitations/ChapterArchive.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

struct Reply {
    int status = 0;
    long long contentLength = -1;
    std::vector<uint8_t> body;
    bool closed = false;  // the server closed the connection (else the idle limit ended the read)
};

// One GET over a fresh connection. The answer may take a while (the mirror makes the archive
// first); once bytes flow, a pause of `idleMs` ends the read.
Reply get(int port, const std::string& path, int idleMs = 20000)
{
    Reply reply;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A refused connection returns the zeroed Reply, which the callers' status checks then report.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return reply;
    }
    // No Connection: close is sent, so the read ends only when the mirror closes or falls silent.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string raw;
    char buffer[65536];
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        // Before the first byte the wait is 60 seconds, since the mirror may build the archive
        // first; a timeout or a poll error ends the loop with closed still false.
        if (poll(&pfd, 1, raw.empty() ? 60000 : idleMs) <= 0)
            break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero from recv is the mirror's orderly close; an error is counted the same way.
        if (n <= 0) {
            reply.closed = true;
            break;
        }
        raw.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    // Without a complete header block or an HTTP/1.1 status line, the reply keeps status 0.
    const size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos || raw.compare(0, 9, "HTTP/1.1 ") != 0)
        return reply;
    // atoi reads the digits after "HTTP/1.1 ", so "HTTP/1.1 404 Not Found" gives 404.
    reply.status = std::atoi(raw.c_str() + 9);
    const size_t length = raw.find("Content-Length: ");
    // The header counts only when it lies before the blank line, so body bytes that happen to
    // contain the text are ignored; npos is larger than end, so a missing header keeps -1. The
    // offset 16 is the length of "Content-Length: ".
    if (length < end)
        reply.contentLength = std::atoll(raw.c_str() + length + 16);
    // The body is everything after the blank line, not cut to Content-Length, so a short or
    // overlong transfer shows up as a size mismatch in the tests.
    reply.body.assign(raw.begin() + static_cast<long>(end) + 4, raw.end());
    return reply;
}

// Starts a mirror with the given failure switch, stall time and cache directory; when that fails
// it records a non-fatal failure with the error and returns null, so callers still ASSERT on the
// pointer.
std::unique_ptr<DemoMirrorProcess> startMirror(const std::string& failure, int stallSeconds = 20,
                                               const std::string& cacheDir = "")
{
    std::string error;
    auto mirror = DemoMirrorProcess::start({failure, stallSeconds, cacheDir}, error);
    EXPECT_TRUE(mirror) << error;
    return mirror;
}

// The verse-by-verse archive the tests reuse; the first test shows it holds five members.
const std::string kIkhlas = "/downloads/iphone/audiov2.2/0/112.tar.gz";

// Sums a 512-byte tar header with each byte taken as signed, counting the eight checksum bytes at
// offsets 148 to 155 as spaces.
int signedChecksum(const uint8_t* h)
{
    int sum = 0;
    for (int i = 0; i < 512; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<int8_t>(h[i]);
    return sum;
}

}  // namespace

TEST(DemoMirror, ServesChapterArchivesWithTheirLengthAndAnswersOtherPathsWith404)
{
    // an empty cache: the archives are sent while they are made, then from the cache
    auto mirror = startMirror("none", 20, std::string(std::getenv("LUMENO_CACHES_DIR")) + "/mirror");
    ASSERT_TRUE(mirror);
    // The surah number is zero-padded to three digits: 2 becomes 002.
    EXPECT_EQ(mirror->url("audioCont", 7, 2), "http://" + mirror->host() + "/downloads/iphone/audioCont/7/002.tar.gz");

    const Reply cont = get(mirror->port(), "/downloads/iphone/audioCont/7/112.tar.gz");
    ASSERT_EQ(cont.status, 200);
    // Even while the archive is being made, the announced length equals the bytes that arrive, and
    // the mirror closes afterwards.
    EXPECT_EQ(cont.contentLength, static_cast<long long>(cont.body.size()));
    EXPECT_TRUE(cont.closed);
    std::vector<uint8_t> tar;
    ASSERT_TRUE(ChapterArchive::gunzip(cont.body, tar));
    const auto parts = tarMembers(tar);
    ASSERT_EQ(parts.size(), 1u);
    // The audioCont archive for surah 112 holds a single member.
    EXPECT_EQ(parts[0].name, "112-01.mp3");

    const Reply verses = get(mirror->port(), kIkhlas);
    ASSERT_EQ(verses.status, 200);
    ASSERT_TRUE(ChapterArchive::gunzip(verses.body, tar));
    std::vector<std::string> names;
    for (const auto& m : tarMembers(tar))
        names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"112000.mp3", "112001.mp3", "112002.mp3", "112003.mp3", "112004.mp3"}));
    EXPECT_EQ(get(mirror->port(), kIkhlas).body, verses.body) << "the second request is served from the cache";

    // Reciter 1 under audioCont, chapter 115 under reciter 7 and a path outside the downloads tree
    // all give 404.
    for (const char* path : {"/downloads/iphone/audioCont/1/112.tar.gz", "/downloads/iphone/audioCont/7/115.tar.gz",
                             "/index.html"})
        EXPECT_EQ(get(mirror->port(), path).status, 404) << path;
    // The request by which scripts/start knows its own mirror from another program on the port.
    const Reply name = get(mirror->port(), "/lumeno-service");
    // The body must be exactly the service name and its newline.
    EXPECT_EQ(name.status, 200);
    EXPECT_EQ(std::string(name.body.begin(), name.body.end()), "lumeno-mirror\n");
    EXPECT_TRUE(mirror->stop()) << "the mirror ends by itself when asked";
}

TEST(DemoMirror, FailureSwitchesMisbehaveAsTheirNamesSay)
{
    // The mirror lives only inside this lambda, so it is gone before any case starts its own; the
    // good reply gives the reference size for the table.
    const Reply good = [] {
        auto mirror = startMirror("none");
        return mirror ? get(mirror->port(), kIkhlas) : Reply{};
    }();
    ASSERT_EQ(good.status, 200);
    const long long size = static_cast<long long>(good.body.size());

    // announced is compared with Content-Length and received with the bytes read, and gunzips says
    // whether the body decompresses; the -2 values of not-found are never read, because checks
    // stop after the status for a non-200 answer.
    struct Case {
        const char* failure;
        int status;
        long long announced;  // -1: a cut archive's own length
        long long received;
        bool gunzips;
    };
    // With a good archive of N bytes: truncated announces N but sends N/2, wrong-length announces
    // and sends N/2, corrupt-gzip sends N bytes that do not decompress, and bad-tar and
    // escaping-tar decompress and differ in their first header.
    const Case cases[] = {
        {"not-found", 404, -2, -2, false},
        {"truncated", 200, size, size / 2, false},
        {"wrong-length", 200, size / 2, size / 2, false},
        {"corrupt-gzip", 200, size, size, false},
        {"bad-tar", 200, size, size, true},
        {"escaping-tar", 200, size, size, true},
        {"cut-in-padding", 200, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        auto mirror = startMirror(c.failure);
        ASSERT_TRUE(mirror);
        const Reply r = get(mirror->port(), kIkhlas);
        EXPECT_EQ(r.status, c.status);
        // Every switch, 404 included, must end with the mirror closing the connection, not with
        // the idle limit.
        EXPECT_TRUE(r.closed);
        if (c.status != 200)
            continue;
        std::vector<uint8_t> tar;
        ASSERT_EQ(ChapterArchive::gunzip(r.body, tar), c.gunzips);
        if (c.announced < 0) {
            // a complete-looking transfer whose tar holds every member and both end blocks
            EXPECT_EQ(r.contentLength, static_cast<long long>(r.body.size()));
            EXPECT_LT(r.body.size(), good.body.size());
            EXPECT_EQ(tarMembers(tar).size(), 5u);
            // Every block is whole, but the tar is not a multiple of 10240 bytes, the 20-block
            // record size, so the cut lands in the padding after the end blocks.
            EXPECT_EQ(tar.size() % 512, 0u);
            EXPECT_NE(tar.size() % 10240, 0u);
            continue;
        }
        EXPECT_EQ(r.contentLength, c.announced);
        EXPECT_EQ(static_cast<long long>(r.body.size()), c.received);
        if (!c.gunzips)
            continue;
        const uint8_t* header = tar.data();
        // The checksum field is eight octal characters at offset 148 of the first header; strtol
        // in base 8 stops at the terminating NUL or space.
        const int stored = static_cast<int>(std::strtol(std::string(reinterpret_cast<const char*>(header) + 148, 8).c_str(), nullptr, 8));
        if (std::string(c.failure) == "bad-tar") {
            // bad-tar stores a checksum that differs from the computed sum.
            EXPECT_NE(stored, signedChecksum(header));
        } else {
            // escaping-tar keeps a valid checksum, and its first name, read up to the name field's
            // NUL, begins with a parent-directory step.
            EXPECT_EQ(stored, signedChecksum(header));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(header)), "../112000.mp3");
        }
    }
}

TEST(DemoMirror, StallSendsAFewBytesThenNothingAndStillStopsPromptly)
{
    // The stall is set to an hour, far longer than the test, while the client gives up after one
    // second of silence.
    auto mirror = startMirror("stall", 3600);
    ASSERT_TRUE(mirror);
    const Reply r = get(mirror->port(), kIkhlas, 1000);
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.closed) << "the connection stays open and silent";
    // Content-Length promises more than the few bytes that arrived before the silence.
    EXPECT_GT(r.contentLength, static_cast<long long>(r.body.size()));
    EXPECT_GT(r.body.size(), 0u);
    // stop must succeed even though the stall was set for an hour.
    EXPECT_TRUE(mirror->stop()) << "the stall held the mirror past its ending";
}

TEST(DemoMirror, AnAnswerDelayHoldsBackTheWholeAnswer)
{
    DemoMirrorProcess::Options options;
    options.answerDelaySeconds = 1;
    std::string error;
    auto mirror = DemoMirrorProcess::start(options, error);
    ASSERT_TRUE(mirror) << error;
    const auto before = std::chrono::steady_clock::now();
    const Reply r = get(mirror->port(), kIkhlas);
    // The steady clock measures the wait, so a change to the system clock cannot affect it; once
    // the answer comes it is complete, with Content-Length equal to the body.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentLength, static_cast<long long>(r.body.size()));
    EXPECT_TRUE(mirror->stop());
}
