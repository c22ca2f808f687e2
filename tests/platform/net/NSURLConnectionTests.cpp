/*
 * Tests the URL loading layer against a loopback HTTP server, plus cookie parsing, the cookie
 * store and URL parsing. The fixture registers one route per failure or feature before each test,
 * and Recorder logs every delegate call so order can be compared as a list. Recorder.waitForEnd
 * spins the main run loop, where the callbacks arrive, until either finish or fail is seen.
 * TearDown stops the server and empties the shared cookie store, so a cookie from one test cannot
 * reach the next.
 */
#include <gtest/gtest.h>
#include <link.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSURL.h"
#include "platform/net/NSURLConnection.h"
#include "tests/platform/net/LoopbackHTTPServer.h"

namespace {

// Byte i is (i*131 + i/7) mod 256; for i=7 that is 917+1=918, and 918 mod 256 is 150. Misplaced or
// missing chunks therefore change the compared body.
std::string patternBytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return s;
}

// Records every delegate call in order.
struct Recorder : NSURLConnectionDelegate {
  // Consecutive data calls are folded into one "data" entry, so order checks do not depend on how
  // many chunks arrived.
  std::vector<std::string> events;
  int status = 0;
  // Starts at -2 so a comparison shows whether a response ever set it.
  long long expected = -2;
  std::string body;
  int chunks = 0;
  NSError error;
  // Set by both the finish and the fail callback; waitForEnd waits on it.
  bool ended = false;

  void connectionDidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& r) override {
    events.push_back("response");
    status = r.statusCode();
    expected = r.expectedContentLength();
  }
  void connectionDidReceiveData(NSURLConnection&, const std::vector<uint8_t>& d) override {
    if (events.empty() || events.back() != "data") events.push_back("data");
    body.append(d.begin(), d.end());
    ++chunks;
  }
  void connectionDidFinishLoading(NSURLConnection&) override {
    events.push_back("finish");
    ended = true;
  }
  void connectionDidFailWithError(NSURLConnection&, const NSError& e) override {
    events.push_back("fail");
    error = e;
    ended = true;
  }
  // Returns false if neither finish nor fail arrives within `seconds`.
  bool waitForEnd(double seconds = 10) {
    return RunLoop::main().runUntil([this] { return ended; }, seconds);
  }
};

class NSURLConnectionTest : public ::testing::Test {
 protected:
  LoopbackHTTPServer server;
  // 300000 bytes, which /ok sends in six writes of 50000.
  const std::string big = patternBytes(300000);

  void SetUp() override {
    server.route("/ok", [this](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
      r.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\nConnection: close\r\n\r\n");
      // Writing stops once send reports failure; the 2 ms pauses let the client see separate
      // chunks, which the order test needs (chunks > 1).
      for (size_t off = 0; off < big.size(); off += 50000) {  // several writes: several chunks
        if (!r.send(big.substr(off, 50000))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    server.route("/missing", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
      r.send(LoopbackHTTPServer::response(404, "Not Found", "<html>no such file</html>"));
    });
    server.route("/drop", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
      // Promises 50000 bytes but sends 1000 and returns, which the failure test expects as a lost
      // connection.
      r.send("HTTP/1.1 200 OK\r\nContent-Length: 50000\r\n\r\n" + std::string(1000, 'x'));
    });
    server.route("/stall", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
      // Sends 10 of the promised 1000 bytes and then holds the socket open, so only the request's
      // own time-out can end the transfer.
      r.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
      r.hold();
    });
    server.route("/echo", [](const HTTPRequestSeen& q, LoopbackHTTPServer::Reply& r) {
      auto it = q.headers.find("cookie");
      std::string cookie = it == q.headers.end() ? "" : it->second;
      // The reply is method|cookie|body; the POST and cookie tests read all three fields from it.
      r.send(LoopbackHTTPServer::response(200, "OK", q.method + "|" + cookie + "|" + q.body));
    });
    server.route("/moved", [this](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
      r.send(LoopbackHTTPServer::response(302, "Found", "", "Location: " + server.url("/ok") + "\r\n"));
    });
    server.route("/callback", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
      // The Location uses a custom scheme that the loader cannot fetch.
      r.send(LoopbackHTTPServer::response(302, "Found", "", "Location: fbconnect://success#access_token=T\r\n"));
    });
    server.route("/login", [](const HTTPRequestSeen&, LoopbackHTTPServer::Reply& r) {
      // Sets a session cookie with Path=/, which the cookie test then expects in /echo's Cookie
      // header.
      r.send(LoopbackHTTPServer::response(200, "OK", "in", "Set-Cookie: session=abc; Path=/\r\n"));
    });
  }
  void TearDown() override {
    server.stop();
    // The cookie store is shared process-wide, so it must be emptied here.
    NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
  }
};

TEST_F(NSURLConnectionTest, DeliversResponseProgressAndBodyInOrder) {
  Recorder rec;
  auto c = NSURLConnection::connectionWithRequest(NSURLRequest(server.url("/ok")), &rec);
  ASSERT_TRUE(c);
  ASSERT_TRUE(rec.waitForEnd());
  // A single "data" entry even though several chunks came.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"response", "data", "finish"}));
  EXPECT_EQ(rec.status, 200);
  EXPECT_EQ(rec.expected, static_cast<long long>(big.size()));
  EXPECT_GT(rec.chunks, 1);
  // EXPECT_TRUE reports only a mismatch, not both 300000-byte strings.
  EXPECT_TRUE(rec.body == big);
  EXPECT_FALSE(c->isLoading());
}

// The network library is not among the program's start-up libraries; it is opened by the
// first transfer.
TEST_F(NSURLConnectionTest, TheNetworkLibraryIsOpenedByTheFirstTransferNotAtStartUp) {
  const char* strings = nullptr;
  std::vector<ElfW(Xword)> needed;
  // Walks the test program's own dynamic section: DT_STRTAB gives the string table's address and
  // each DT_NEEDED entry is an offset into it naming a start-up library.
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
    if (d->d_tag == DT_NEEDED) needed.push_back(d->d_un.d_val);
  }
  ASSERT_NE(strings, nullptr);
  ASSERT_FALSE(needed.empty());
  for (ElfW(Xword) name : needed) EXPECT_EQ(std::string(strings + name).find("libcurl"), std::string::npos) << strings + name;

  Recorder rec;
  auto c = NSURLConnection::connectionWithRequest(NSURLRequest(server.url("/ok")), &rec);
  ASSERT_TRUE(c);
  ASSERT_TRUE(rec.waitForEnd());
  EXPECT_EQ(rec.status, 200);
  bool loaded = false;
  // dl_iterate_phdr visits every loaded object; the callback sets the flag when a name contains
  // libcurl and returns 0 to keep iterating.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        if (info->dlpi_name && std::string(info->dlpi_name).find("libcurl") != std::string::npos)
          *static_cast<bool*>(found) = true;
        return 0;
      },
      &loaded);
  EXPECT_TRUE(loaded);
}

TEST_F(NSURLConnectionTest, HttpErrorStatusArrivesBeforeAnyData) {
  Recorder rec;
  auto c = NSURLConnection::connectionWithRequest(NSURLRequest(server.url("/missing")), &rec);
  ASSERT_TRUE(rec.waitForEnd());
  ASSERT_FALSE(rec.events.empty());
  EXPECT_EQ(rec.events.front(), "response");
  EXPECT_EQ(rec.status, 404);
}

TEST_F(NSURLConnectionTest, TransportFailuresMapToUrlErrors) {
  int closedPort;
  {
    LoopbackHTTPServer temp;
    // The temporary server's port is freed when it leaves this scope, so a connect to it is
    // expected to be refused.
    closedPort = temp.port();
  }
  struct Case {
    std::string url;
    double timeout;
    int code;
  } cases[] = {
      {server.url("/drop"), 10, NSURLErrorNetworkConnectionLost},
      {server.url("/stall"), 0.3, NSURLErrorTimedOut},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 5, NSURLErrorCannotConnectToHost},
      {"not a url", 5, NSURLErrorBadURL},
      {"ftp://127.0.0.1/file", 5, NSURLErrorUnsupportedURL},
      {"file:///etc/passwd", 5, NSURLErrorUnsupportedURL},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.url);
    Recorder rec;
    // The third argument is the request's time-out in seconds; only /stall uses a short one.
    NSURLRequest req(tc.url, NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, tc.timeout);
    auto start = std::chrono::steady_clock::now();
    auto c = NSURLConnection::connectionWithRequest(req, &rec);
    ASSERT_TRUE(c);
    ASSERT_TRUE(rec.waitForEnd());
    EXPECT_EQ(rec.events.back(), "fail");
    EXPECT_EQ(rec.error.domain, NSURLErrorDomain);
    EXPECT_EQ(rec.error.code, tc.code);
    if (tc.code == NSURLErrorTimedOut) {
      double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // 0.29 rather than 0.3 leaves a small margin for timer rounding.
      EXPECT_GE(elapsed, 0.29);
      EXPECT_LT(elapsed, 30.0);  // the request's own limit, not a default one of a minute or more
    }
  }
}

TEST_F(NSURLConnectionTest, RedirectsAreFollowedOrHandedToTheDelegate) {
  Recorder followed;
  auto a = NSURLConnection::connectionWithRequest(NSURLRequest(server.url("/moved")), &followed);
  ASSERT_TRUE(followed.waitForEnd());
  EXPECT_EQ(followed.status, 200);
  EXPECT_TRUE(followed.body == big);

  // A redirect to an app's own scheme is shown to the delegate, never loaded.
  struct Intercepting : Recorder {
    std::string target;
    // Returning nullopt refuses the redirect: the connection finishes with the 302 response and
    // never loads the target.
    std::optional<NSURLRequest> connectionWillSendRequest(NSURLConnection&, const NSURLRequest& r,
                                                          const NSHTTPURLResponse&) override {
      target = r.URL();
      return std::nullopt;
    }
  } intercepting;
  auto b = NSURLConnection::connectionWithRequest(NSURLRequest(server.url("/callback")), &intercepting);
  ASSERT_TRUE(intercepting.waitForEnd());
  EXPECT_EQ(intercepting.target, "fbconnect://success#access_token=T");
  // No "data" entry, since the 302 carries an empty body.
  EXPECT_EQ(intercepting.events, (std::vector<std::string>{"response", "finish"}));
  EXPECT_EQ(intercepting.status, 302);

  Recorder plain;  // the default answer loads it, which fails as unsupported
  auto c = NSURLConnection::connectionWithRequest(NSURLRequest(server.url("/callback")), &plain);
  ASSERT_TRUE(plain.waitForEnd());
  EXPECT_EQ(plain.error.code, NSURLErrorUnsupportedURL);
}

TEST_F(NSURLConnectionTest, NothingIsDeliveredAfterCancel) {
  struct CancelOnResponse : Recorder {
    void connectionDidReceiveResponse(NSURLConnection& c, const NSHTTPURLResponse& r) override {
      Recorder::connectionDidReceiveResponse(c, r);
      // Cancelling from inside the first callback must suppress all later ones.
      c.cancel();
    }
  } rec;
  // The 0.2 s time-out is shorter than the 0.6 s wait below, so a transfer still running would
  // fail during it.
  NSURLRequest req(server.url("/stall"), NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, 0.2);
  auto c = NSURLConnection::connectionWithRequest(req, &rec);
  RunLoop::main().runUntil([&] { return !rec.events.empty(); }, 5);
  // Longer than the idle time-out: a leaked transfer would report its failure now.
  RunLoop::main().runUntil([] { return false; }, 0.6);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"response"}));
  EXPECT_FALSE(c->isLoading());
}

TEST_F(NSURLConnectionTest, RunningConnectionOutlivesItsCreator) {
  Recorder rec;
  // Only a weak reference is kept: the connection stays alive while loading, and expired()
  // afterwards shows it was released once it ended.
  std::weak_ptr<NSURLConnection> weak = NSURLConnection::connectionWithRequest(NSURLRequest(server.url("/ok")), &rec);
  ASSERT_TRUE(rec.waitForEnd());
  EXPECT_EQ(rec.events.back(), "finish");
  EXPECT_TRUE(rec.body == big);
  EXPECT_TRUE(weak.expired());
}

TEST_F(NSURLConnectionTest, SynchronousSendReturnsBodyOrError) {
  NSHTTPURLResponse response;
  NSError error;
  auto body = NSURLConnection::sendSynchronousRequest(NSURLRequest(server.url("/ok")), &response, &error);
  ASSERT_TRUE(body);
  EXPECT_EQ(response.statusCode(), 200);
  EXPECT_TRUE(std::string(body->begin(), body->end()) == big);

  // The same stalled route, synchronously: the call returns no body and the error carries the
  // time-out code.
  NSURLRequest slow(server.url("/stall"), NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, 0.3);
  body = NSURLConnection::sendSynchronousRequest(slow, &response, &error);
  EXPECT_FALSE(body);
  EXPECT_EQ(error.code, NSURLErrorTimedOut);
}

TEST_F(NSURLConnectionTest, PostSendsMethodHeadersAndBody) {
  NSMutableURLRequest req(server.url("/echo"));
  req.setHTTPMethod("POST");
  req.setValue("text/plain", "Content-Type");
  req.setValue("evil\r\nX-Injected: 1", "X-Note");  // dropped, never sent
  req.setHTTPBody(std::string("a=1&b=two"));
  NSError error;
  auto body = NSURLConnection::sendSynchronousRequest(req, nullptr, &error);
  ASSERT_TRUE(body);
  // The empty middle field shows no Cookie header was sent.
  EXPECT_EQ(std::string(body->begin(), body->end()), "POST||a=1&b=two");
  auto seen = server.requests();
  ASSERT_FALSE(seen.empty());
  // The server's header map is keyed in lower case, so lookups use lower-case names.
  EXPECT_EQ(seen.back().headers["content-type"], "text/plain");
  EXPECT_EQ(seen.back().headers.count("x-injected"), 0u);
  // Neither the header with the line break nor the line smuggled inside it reaches the server.
  EXPECT_EQ(seen.back().headers.count("x-note"), 0u);
}

TEST_F(NSURLConnectionTest, CookiesAreKeptSentAndDeletedByHost) {
  auto& store = NSHTTPCookieStorage::sharedHTTPCookieStorage();
  auto echo = [&](bool handleCookies) {
    NSURLRequest req(server.url("/echo"));
    req.setHTTPShouldHandleCookies(handleCookies);
    auto body = NSURLConnection::sendSynchronousRequest(req, nullptr, nullptr);
    return body ? std::string(body->begin(), body->end()) : std::string("<failed>");
  };
  ASSERT_TRUE(NSURLConnection::sendSynchronousRequest(NSURLRequest(server.url("/login")), nullptr, nullptr));
  // The Set-Cookie from /login was stored for the server's root.
  ASSERT_EQ(store.cookiesForURL(server.url("/")).size(), 1u);
  EXPECT_EQ(echo(true), "GET|session=abc|");
  // With cookie handling off, the stored cookie is not sent.
  EXPECT_EQ(echo(false), "GET||");
  store.deleteCookiesForHost("127.0.0.1");
  EXPECT_TRUE(store.cookiesForURL(server.url("/")).empty());
  EXPECT_EQ(echo(true), "GET||");
}

TEST(NSHTTPCookieTest, SetCookieHeadersAreParsedAndScoped) {
  // A fixed clock makes Max-Age and Expires give exact numbers.
  const double now = 1'700'000'000;
  struct Case {
    const char* header;
    const char* url;
    bool accepted;
    const char* domain;
    const char* path;
  } cases[] = {
      {"a=1", "http://www.example.test/dir/page", true, "www.example.test", "/dir"},
      {"a=1; Domain=.example.test; Path=/", "http://www.example.test/", true, "example.test", "/"},
      {"a=1; Domain=other.test", "http://www.example.test/", false, "", ""},
      {"a=1; Domain=ample.test", "http://www.example.test/", false, "", ""},
      {"=1", "http://www.example.test/", false, "", ""},
      {"novalue", "http://www.example.test/", false, "", ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.header);
    auto c = NSHTTPCookie::fromSetCookieHeader(tc.header, tc.url, now);
    ASSERT_EQ(c.has_value(), tc.accepted);
    if (!c) continue;
    EXPECT_EQ(c->domain, tc.domain);
    EXPECT_EQ(c->path, tc.path);
  }
  auto expired = NSHTTPCookie::fromSetCookieHeader("a=1; Max-Age=0", "http://h.test/", now);
  ASSERT_TRUE(expired);
  // Max-Age=0 expires exactly at `now`.
  EXPECT_EQ(*expired->expiresDate, now);
  auto dated = NSHTTPCookie::fromSetCookieHeader("a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "http://h.test/", now);
  ASSERT_TRUE(dated && dated->expiresDate);
  // Seconds since the Unix epoch for that GMT time.
  EXPECT_EQ(*dated->expiresDate, 1445412480.0);
}

TEST(NSHTTPCookieTest, StoreMatchesDomainPathAndSecure) {
  NSHTTPCookieStorage store;
  // Stored from an https URL; "gone" has Max-Age=-1, so it is already expired and never sent.
  store.storeSetCookieHeaders({"root=1; Domain=example.test; Path=/", "deep=2; Path=/a/b", "sec=3; Secure",
                               "gone=4; Max-Age=-1"},
                              "https://www.example.test/a/b/c");
  // Longer paths come first: deep and sec share /a/b (sec's default, from /a/b/c), root has /.
  EXPECT_EQ(store.cookieHeaderForURL("https://www.example.test/a/b/c"), "deep=2; sec=3; root=1");
  // Over plain http the Secure cookie is left out.
  EXPECT_EQ(store.cookieHeaderForURL("http://www.example.test/a/b/c"), "deep=2; root=1");
  EXPECT_EQ(store.cookieHeaderForURL("http://other.example.test/a/bc"), "root=1");
  // notexample.test does not end in ".example.test", so root does not match it.
  EXPECT_EQ(store.cookieHeaderForURL("http://notexample.test/"), "");
  store.deleteCookiesForHost("www.example.test");
  // Deleting by host removed every cookie that host would receive, root's example.test domain
  // included.
  EXPECT_EQ(store.cookies().size(), 0u);
}

}  // namespace

namespace {

TEST(NSURLTest, PartsOfAbsoluteURLs) {
  // The host is lower-cased and the path percent-decoded, while resourceSpecifier keeps the text
  // after "scheme:" as written.
  auto url = NSURL::URLWithString("http://Graph.Example.test:8080/me/picture%20one?type=large&x=1#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "http");
  EXPECT_EQ(url->host(), "graph.example.test");
  EXPECT_EQ(url->port(), 8080);
  EXPECT_EQ(url->path(), "/me/picture one");
  // The first path component is the root "/".
  EXPECT_EQ(url->pathComponents(), (std::vector<std::string>{"/", "me", "picture one"}));
  EXPECT_EQ(url->lastPathComponent(), "picture one");
  EXPECT_EQ(url->query(), "type=large&x=1");
  EXPECT_EQ(url->fragment(), "top");
  EXPECT_EQ(url->resourceSpecifier(), "//Graph.Example.test:8080/me/picture%20one?type=large&x=1#top");

  auto own = NSURL::URLWithString("fbconnect://success#access_token=T&expires_in=0");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->resourceSpecifier().substr(0, 9), "//success");
  // No '?' appears, so there is no query; the token stays in the fragment.
  EXPECT_FALSE(own->query());
  // "2:255" is kept as written, not split into host and port.
  EXPECT_EQ(NSURL::URLWithString("lumeno://2:255")->resourceSpecifier(), "//2:255");
  EXPECT_EQ(NSURL::fileURLWithPath("/tmp/a b.html").path(), "/tmp/a b.html");

  // Empty, no scheme, spaces or a line break in the URL, an empty scheme, and a scheme starting
  // with a digit are all refused.
  for (const char* bad : {"", "no scheme", "http://a b/", "http://x/\n", "://x", "1http://x"})
    EXPECT_FALSE(NSURL::URLWithString(bad)) << bad;
}

TEST(NSURLTest, RelativeReferencesResolveAgainstABase) {
  auto base = NSURL::URLWithString("http://h.test:8080/help/sub/page.html?x=1");
  ASSERT_TRUE(base);
  struct Case {
    const char* ref;
    const char* url;
  } cases[] = {{"next.html", "http://h.test:8080/help/sub/next.html"},
               {"../up.html", "http://h.test:8080/help/up.html"},
               {"../../../../top.html", "http://h.test:8080/top.html"},
               {"/base/./a.html?q=2", "http://h.test:8080/base/a.html?q=2"},
               {"?y=2", "http://h.test:8080/help/sub/page.html?y=2"},
               {"#frag", "http://h.test:8080/help/sub/page.html?x=1#frag"},
               {"//other.test/p", "http://other.test/p"},
               {"https://else.test/", "https://else.test/"}};
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.ref, *base);
    ASSERT_TRUE(url) << c.ref;
    EXPECT_EQ(url->absoluteString(), c.url) << c.ref;
  }
}

}  // namespace
