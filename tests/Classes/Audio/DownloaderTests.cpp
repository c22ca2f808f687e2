// The downloader against a server on the loopback interface: sizes, short transfers, error
// statuses, cancel, time-out and files that cannot be written.

#include "Classes/Audio/Downloader.h"
#include "tests/Classes/Audio/ArchiveFixture.h"
#include "tests/platform/net/LoopbackHTTPServer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Records the delegate calls that tests compare: totals and end events go into events in the order
// they arrive, and progress is only summed, since one transfer can report many chunks.
class Recorder : public DownloaderDelegate {
public:
    void setCorrectTotal(int bytes) override { events.push_back("total " + std::to_string(bytes)); }
    void setUpgradeProgress(int bytes) override { received += bytes; }
    void downloadFailed() override {
        events.push_back("failed");
        ended = true;
    }
    void downloadFinished() override {
        events.push_back("finished");
        ended = true;
    }
    std::vector<std::string> events;
    long long received = 0;
    // Set by either end call; run() polls it to know when a transfer is over.
    bool ended = false;
};

std::string body(size_t length) {
    archive::Bytes bytes = archive::pattern(length, 4);
    return std::string(bytes.begin(), bytes.end());
}

// Headers without a length, then the body, then the connection closes.
std::string unannounced(const std::string& payload) {
    // With no Content-Length, the body's end is known only from the closed connection, so the
    // downloader cannot compare against a server length.
    return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + payload;
}

class DownloaderTest : public ::testing::Test {
protected:
    void TearDown() override { Downloader::setTimeoutInterval(stallTime_); }
    // Read when the fixture is built, before any test changes the interval, so TearDown puts back
    // the value in force before the test.
    const double stallTime_ = Downloader::timeoutInterval();
    std::string file() const { return (fs::path(Paths::caches()) / "2.tar.gz").string(); }
    bool run(Recorder& recorder) {
        // Returns false if neither end call arrives within the limit of 20, and the calling test
        // then stops at its ASSERT.
        return RunLoop::main().runUntil([&] { return recorder.ended; }, 20);
    }
    LoopbackHTTPServer server;
};

}  // namespace

TEST_F(DownloaderTest, TheExpectedSizeDecidesWhetherATransferIsComplete) {
    struct Case {
        const char* what;
        int expected;
        std::string reply;
        long long length;
        std::vector<std::string> events;
    };
    const std::string payload = body(900000);
    // In the two short cases, 1000000 - 998976 = 1024 bytes missing still counts as complete,
    // while one more missing byte fails. In the third, a server length below the expected size
    // (900000 < 1000000) leaves the total at 1000000, and the 100000 missing bytes fail it.
    const std::vector<Case> cases = {
        {"no size known, no length sent", 0, unannounced(body(3000)), 3000, {"total 0", "finished"}},
        {"server's length raises the size", 1000, LoopbackHTTPServer::response(200, "OK", body(5000)), 5000,
         {"total 5000", "finished"}},
        {"a smaller length leaves it", 1000000, LoopbackHTTPServer::response(200, "OK", payload), 900000,
         {"total 1000000", "failed"}},
        {"exactly 1024 bytes short", 1000000, unannounced(body(998976)), 998976, {"total 1000000", "finished"}},
        {"1025 bytes short", 1000000, unannounced(body(998975)), 998975, {"total 1000000", "failed"}},
    };
    for (const Case& c : cases) {
        // The server's thread keeps its own copy of the reply.
        server.route("/a.tar.gz", [text = c.reply](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& reply) { reply.send(text); });
        Recorder recorder;
        // The route is replaced on each pass, so this request gets the current case's reply.
        auto downloader = Downloader::downloadURL(server.url("/a.tar.gz"), file(), &recorder, c.expected);
        ASSERT_TRUE(downloader) << c.what;
        ASSERT_TRUE(run(recorder)) << c.what;
        EXPECT_EQ(recorder.events, c.events) << c.what;
        EXPECT_EQ(recorder.received, c.length) << c.what;
        EXPECT_EQ(downloader->loadedBytes(), c.length) << c.what;
        EXPECT_TRUE(downloader->finished()) << c.what;
        // Whether the case should succeed is read from its last expected event.
        const bool finished = c.events.back() == "finished";
        EXPECT_EQ(downloader->failed(), !finished) << c.what;
        EXPECT_EQ(fs::exists(file()), finished) << c.what;  // a failed transfer leaves no file
        if (finished) {
            EXPECT_EQ(fs::file_size(file()), static_cast<uintmax_t>(c.length)) << c.what;
        }
    }
    // The server keeps the requests of every case, so at least one must be recorded.
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().method, "GET");
}

TEST_F(DownloaderTest, AnErrorStatusIsAFailureNeverData) {
    // A redirect and a partial-content reply fail just like the error pages.
    for (int status : {404, 500, 302, 206}) {
        const std::string page = status == 302 ? "" : body(20000);
        // Captures status and page by reference; the route is set again on each pass, before its
        // request is made.
        server.route("/a.tar.gz", [&](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& reply) {
            reply.send(LoopbackHTTPServer::response(status, "Status", page,
                                                    status == 302 ? "Location: /missing\r\n" : ""));
        });
        Recorder recorder;
        LogCapture log;
        auto downloader = Downloader::downloadURL(server.url("/a.tar.gz"), file(), &recorder, 0);
        ASSERT_TRUE(downloader);
        ASSERT_TRUE(run(recorder)) << status;
        // Unlike a successful run with an expected size of 0, no total is reported for these
        // statuses.
        EXPECT_EQ(recorder.events, std::vector<std::string>{"failed"}) << status;
        EXPECT_FALSE(fs::exists(file())) << status;
        EXPECT_TRUE(log.contains("download didFailWithError: ")) << status;
    }
}

TEST_F(DownloaderTest, ConnectionFailuresAndStallsFailAndDeleteTheFile) {
    // Long enough that a slow machine (or a sanitizer build) still sends its first bytes in it.
    Downloader::setTimeoutInterval(5);
    server.route("/stall", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& reply) {
        reply.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + body(1000));
        // Keeps the connection open after sending only 1000 of the announced 100000 bytes, so only
        // the time-out can end the transfer.
        reply.hold();
    });
    // Most of a large archive, then silence with the connection open.
    server.route("/stall-late", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& reply) {
        // A stall is still flagged after 4400000 of 20000000 bytes have arrived.
        reply.send("HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\n\r\n" + body(4400000));
        reply.hold();
    });
    server.route("/cut", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& reply) {
        // With no hold, the connection closes after 1000 of the announced 100000 bytes: a failure,
        // but not a stall.
        reply.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + body(1000));
    });
    LoopbackHTTPServer closed;
    // The URL is taken while the server still listens; after stop nothing answers on that port, so
    // the connection is refused and no byte arrives.
    const std::string refused = closed.url("/a.tar.gz");
    closed.stop();
    const struct {
        std::string url;
        long long received;
        bool stalled;  // told apart from other failures, for the user's notice
    } cases[] = {{server.url("/stall"), 1000, true},
                 {server.url("/stall-late"), 4400000, true},
                 {server.url("/cut"), 1000, false},
                 {refused, 0, false}};
    for (const auto& c : cases) {
        Recorder recorder;
        LogCapture log;
        auto downloader = Downloader::downloadURL(c.url, file(), &recorder, 0);
        ASSERT_TRUE(downloader) << c.url;
        ASSERT_TRUE(run(recorder)) << c.url;
        EXPECT_EQ(recorder.events.back(), "failed") << c.url;
        EXPECT_EQ(recorder.received, c.received) << c.url;
        EXPECT_EQ(downloader->stalled(), c.stalled) << c.url;
        EXPECT_FALSE(fs::exists(file())) << c.url;
        EXPECT_TRUE(log.contains("download didFailWithError: ")) << c.url;
    }
    server.stop();
}

TEST_F(DownloaderTest, CancelStopsWithoutACallAndKeepsThePartialFile) {
    std::atomic<bool> sent{false};
    server.route("/a.tar.gz", [&](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& reply) {
        reply.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + body(4000));
        sent = true;
        reply.hold();
    });
    Recorder recorder;
    auto downloader = Downloader::downloadURL(server.url("/a.tar.gz"), file(), &recorder, 0);
    ASSERT_TRUE(downloader);
    // Waits for all 4000 sent bytes to be counted before cancelling.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder.received == 4000; }, 20));
    downloader->cancelDownload();
    EXPECT_TRUE(downloader->cancelled());
    EXPECT_TRUE(downloader->finished());
    // A predicate that is never true just gives any late delegate call 0.2 to arrive.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    // Only the total reported at the start: cancelling causes neither a failed nor a finished
    // call.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"total 100000"});
    // Unlike a failure, the cancelled transfer keeps what was already written.
    EXPECT_EQ(fs::file_size(file()), 4000u);
    server.stop();
}

TEST_F(DownloaderTest, AFileThatCannotBeCreatedGivesNoTransfer) {
    Recorder recorder;
    LogCapture log;
    const std::string inMissingFolder = (fs::path(Paths::caches()) / "missing" / "2.tar.gz").string();
    int fileError = -1;
    // The missing folder makes the file impossible to create, so no downloader is returned and the
    // error code comes back through the last argument.
    EXPECT_FALSE(Downloader::downloadURL(server.url("/a.tar.gz"), inMissingFolder, &recorder, 0, &fileError));
    EXPECT_EQ(fileError, ENOENT);  // the cause goes to the caller, to be named to the user
    EXPECT_TRUE(log.contains("download cannot create " + inMissingFolder + ": No such file or directory"));
    EXPECT_TRUE(recorder.events.empty());
    // The file is checked before any request is sent, so the server never sees one.
    EXPECT_TRUE(server.requests().empty());
}
