/*
 * Runs HTTP and HTTPS requests through libcurl's easy and multi interfaces. CurlTransfer::prepare
 * checks a request and configures an easy handle whose header, write and progress callbacks turn
 * curl's output into response, data, upload-progress and end callbacks; complete and failTimedOut
 * share the ended_ flag, so a transfer ends at most once. CurlEngine runs one worker thread around
 * a multi handle: add and remove only queue under mutex_ and wake the poll, and the worker moves
 * queued transfers in and out, pumps, and releases transfers that left the active set. runToEnd
 * instead drives one transfer on the calling thread with a multi handle of its own.
 */
#include "platform/net/CurlTransfer.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/URLParts.h"

// Let unique_ptrs hold curl handles as void*; each frees through the matching curl cleanup call.
void CurlEasyDeleter::operator()(void* easy) const { curl_easy_cleanup(static_cast<CURL*>(easy)); }
void CurlSlistDeleter::operator()(void* list) const { curl_slist_free_all(static_cast<curl_slist*>(list)); }
void CurlMultiDeleter::operator()(void* multi) const { curl_multi_cleanup(static_cast<CURLM*>(multi)); }

namespace {
// curl_global_init runs once per process, before the first easy or multi handle; prepare, the
// engine's constructor and runToEnd all call this first.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Guards hostResolver, which setHostResolver may replace from any thread while prepare reads it.
std::mutex resolverMutex;
CurlTransfer::HostResolver hostResolver;

bool hasCRLF(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Hosts matched here never have a failed lookup or connection reported as "not connected", since
// no outside network is needed to reach them.
bool isLoopbackHost(const std::string& host) {
  return host == "localhost" || host.rfind("127.", 0) == 0 || host == "::1";
}

// True when some interface other than loopback is up with an address.
bool networkIsUp() {
  ifaddrs* list = nullptr;
  // When the interface list cannot be read the network counts as up, so the error keeps its more
  // specific code.
  if (getifaddrs(&list) != 0) return true;
  bool up = false;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
    if (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) up = true;
  }
  freeifaddrs(list);
  return up;
}

std::string effectiveURL(CURL* easy, const std::string& fallback) {
  char* url = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
  return url ? std::string(url) : fallback;
}
}  // namespace

// Resolve and connect failures to a non-loopback host check the interfaces first:
// CURLE_COULDNT_CONNECT with only loopback up gives NSURLErrorNotConnectedToInternet, with an
// Ethernet address up NSURLErrorCannotConnectToHost. Codes not in the switch become
// NSURLErrorUnknown carrying curl's own text.
NSError urlErrorForCurlCode(int code, const std::string& url) {
  const std::string detail = curl_easy_strerror(static_cast<CURLcode>(code));
  URLParts parts;
  URLParts::parse(url, parts);
  auto unreachable = [&](int otherwise) -> int {
    if (!isLoopbackHost(parts.host) && !networkIsUp()) return NSURLErrorNotConnectedToInternet;
    return otherwise;
  };
  int mapped = NSURLErrorUnknown;
  switch (code) {
    case CURLE_URL_MALFORMAT: mapped = NSURLErrorBadURL; break;
    case CURLE_UNSUPPORTED_PROTOCOL: mapped = NSURLErrorUnsupportedURL; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: mapped = unreachable(NSURLErrorCannotFindHost); break;
    case CURLE_COULDNT_CONNECT: mapped = unreachable(NSURLErrorCannotConnectToHost); break;
    case CURLE_OPERATION_TIMEDOUT: mapped = NSURLErrorTimedOut; break;
    case CURLE_TOO_MANY_REDIRECTS: mapped = NSURLErrorHTTPTooManyRedirects; break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: mapped = NSURLErrorSecureConnectionFailed; break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: mapped = NSURLErrorNetworkConnectionLost; break;
    case CURLE_WEIRD_SERVER_REPLY: mapped = NSURLErrorBadServerResponse; break;
    case CURLE_ABORTED_BY_CALLBACK: mapped = NSURLErrorCancelled; break;
    default: break;
  }
  // A known code's own text already says what curl's would, in other words.
  return NSError::urlError(mapped, mapped == NSURLErrorUnknown ? detail : std::string());
}

void CurlTransfer::setHostResolver(HostResolver resolver) {
  std::lock_guard lock(resolverMutex);
  hostResolver = std::move(resolver);
}

CurlTransfer::CurlTransfer(NSURLRequest request) : request_(std::move(request)) {}
CurlTransfer::~CurlTransfer() = default;

// Fails with an NSError before any handle exists for an empty, unparsable or CR/LF-bearing URL and
// for schemes other than http and https.
bool CurlTransfer::prepare(NSError& error) {
  globalInit();
  URLParts parts;
  if (request_.URL().empty() || !URLParts::parse(request_.URL(), parts) || hasCRLF(request_.URL())) {
    error = NSError::urlError(NSURLErrorBadURL, request_.URL());
    return false;
  }
  if (parts.scheme != "http" && parts.scheme != "https") {
    error = NSError::urlError(NSURLErrorUnsupportedURL, request_.URL());
    return false;
  }
  std::optional<std::string> pinned;
  {
    std::lock_guard lock(resolverMutex);
    if (hostResolver) pinned = hostResolver(parts.host);
  }
  // A resolver may return nothing (no opinion) or an address; an empty address means the host is
  // refused.
  if (pinned && pinned->empty()) {
    error = NSError::urlError(NSURLErrorCannotFindHost, parts.host);
    return false;
  }
  easy_.reset(curl_easy_init());
  CURL* e = static_cast<CURL*>(easy_.get());
  if (pinned && e) {
    int port = parts.port > 0 ? parts.port : parts.scheme == "https" ? 443 : 80;
    resolveList_.reset(curl_slist_append(nullptr, (parts.host + ":" + std::to_string(port) + ":" + *pinned).c_str()));
    curl_easy_setopt(e, CURLOPT_RESOLVE, resolveList_.get());
    curl_easy_setopt(e, CURLOPT_PROXY, "");  // a pinned address is connected to directly
  }
  // Also catches curl_easy_init returning null, which happens when libcurl could not be loaded.
  if (!e || curl_easy_setopt(e, CURLOPT_URL, request_.URL().c_str()) != CURLE_OK) {
    error = NSError::urlError(NSURLErrorBadURL, request_.URL());
    return false;
  }
  // Lets pump recover the transfer from a finished easy handle through CURLINFO_PRIVATE.
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Redirects to other schemes are refused by curl here; headerCallback catches them first to
  // report them instead.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlTransfer::headerCallback);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::writeCallback);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::progressCallback);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
  // Progress callbacks are only made with NOPROGRESS off.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

  // The same limit bounds connecting and, through idleLimit_, any stretch without activity; a
  // whole transfer may take longer. A 0.5 s interval gives 500 ms, 0.0005 s rounds up to 1 ms.
  double timeout = request_.timeoutInterval() > 0 ? request_.timeoutInterval() : 60.0;
  idleLimit_ = std::chrono::duration<double>(timeout);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000.0)));

  const std::string& method = request_.HTTPMethod();
  const auto& body = request_.HTTPBody();
  // HEAD sends no body; POST, or any other non-GET method with a body, posts the body; other
  // methods go by name only. A GET's body is not sent.
  if (method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (method == "POST" || (!body.empty() && method != "GET")) {
    if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    // The size is set before COPYPOSTFIELDS so curl copies that many bytes, embedded zeros
    // included, and the request's body need not outlive this call.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
  } else if (method != "GET" && !method.empty()) {
    // A method with CR, LF or a space would split the request line, so it is refused.
    if (hasCRLF(method) || method.find(' ') != std::string::npos) {
      error = NSError::urlError(NSURLErrorBadURL, "bad method");
      return false;
    }
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  curl_slist* list = nullptr;
  bool hasCookieHeader = false;
  for (const auto& [name, value] : request_.allHTTPHeaderFields()) {
    // Such headers could inject lines or are unusable, so they are skipped and logged rather than
    // failing the request.
    if (hasCRLF(name) || hasCRLF(value) || name.empty() || name.find(':') != std::string::npos) {
      NSLog("Dropping malformed request header %@", name);
      continue;
    }
    if (strcasecmp(name.c_str(), "Cookie") == 0) hasCookieHeader = true;
    list = curl_slist_append(list, (name + ": " + value).c_str());
  }
  // Stored cookies are added only when the caller did not supply its own Cookie header.
  if (request_.HTTPShouldHandleCookies() && !hasCookieHeader) {
    std::string cookie = NSHTTPCookieStorage::sharedHTTPCookieStorage().cookieHeaderForURL(request_.URL());
    if (!cookie.empty() && !hasCRLF(cookie)) list = curl_slist_append(list, ("Cookie: " + cookie).c_str());
  }
  // An empty "Expect:" stops curl from sending "Expect: 100-continue" and waiting for the server
  // before a body.
  list = curl_slist_append(list, "Expect:");
  headerList_.reset(list);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
  // Starts the idle clock, so a transfer that never connects still times out.
  noteActivity();
  return true;
}

// Ended transfers never count as idle.
bool CurlTransfer::idleTooLong(std::chrono::steady_clock::time_point now) const {
  return !ended_ && now - lastActivity_ > idleLimit_;
}

// Called once per header line. Each status line starts a new block (redirect hops and interim
// responses included) and clears the headers and Set-Cookie lines gathered so far, so the response
// ends up holding only the last block; "HTTP/1.1 302 Found" sets blockStatus_ to 302.
size_t CurlTransfer::headerCallback(char* data, size_t size, size_t count, void* selfPtr) {
  auto* self = static_cast<CurlTransfer*>(selfPtr);
  size_t n = size * count;
  std::string line(data, n);
  self->noteActivity();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    self->response_.clearHeaders();
    self->setCookies_.clear();
    self->inHeaderBlock_ = true;
    auto sp = line.find(' ');
    self->blockStatus_ = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
    return n;
  }
  if (line.empty()) {
    // Cookies are stored against the URL of the hop that sent them, which effectiveURL gives
    // during a redirect chain.
    if (self->inHeaderBlock_ && self->request_.HTTPShouldHandleCookies() && !self->setCookies_.empty()) {
      NSHTTPCookieStorage::sharedHTTPCookieStorage().storeSetCookieHeaders(
          self->setCookies_, effectiveURL(static_cast<CURL*>(self->easy_.get()), self->request_.URL()));
    }
    self->inHeaderBlock_ = false;
    if (self->blockStatus_ >= 300 && self->blockStatus_ < 400) {
      std::string location = self->response_.valueForHTTPHeaderField("Location");
      URLParts target;
      if (!location.empty() && URLParts::parse(location, target) && target.scheme != "http" &&
          target.scheme != "https") {
        self->redirectOutside_ = location;
        // A count other than n makes curl abort the transfer with a write error, which complete
        // then ignores in favour of redirectOutside_.
        return 0;  // stops the transfer; complete() reports the redirect
      }
    }
    return n;
  }
  // Lines without a colon are ignored; only leading spaces and tabs are trimmed from a value.
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    size_t b = value.find_first_not_of(" \t");
    value = b == std::string::npos ? std::string() : value.substr(b);
    self->response_.addHeaderField(name, value);
    if (strcasecmp(name.c_str(), "Set-Cookie") == 0) self->setCookies_.push_back(value);
  }
  return n;
}

// Runs on the first body write, or at a successful end for an empty body. Content-Length "1234"
// gives 1234, while "12abc", a negative number or a missing header give -1.
void CurlTransfer::sendResponseOnce() {
  if (responseSent_) return;
  responseSent_ = true;
  CURL* e = static_cast<CURL*>(easy_.get());
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  response_.setStatusCode(static_cast<int>(status));
  response_.setURL(effectiveURL(e, request_.URL()));
  long long length = -1;
  std::string cl = response_.valueForHTTPHeaderField("Content-Length");
  if (!cl.empty()) {
    char* end = nullptr;
    long long v = std::strtoll(cl.c_str(), &end, 10);
    if (end && (*end == '\0' || *end == ' ') && v >= 0) length = v;
  }
  response_.setExpectedContentLength(length);
  onResponse(response_);
}

size_t CurlTransfer::writeCallback(char* data, size_t size, size_t count, void* selfPtr) {
  auto* self = static_cast<CurlTransfer*>(selfPtr);
  size_t n = size * count;
  self->noteActivity();
  self->sendResponseOnce();
  // An empty write still sends the response but no data callback.
  if (n > 0) self->onData(std::vector<uint8_t>(data, data + n));
  return n;
}

// Only upload progress is tracked here; download activity is noted in writeCallback. Returning 0
// lets the transfer go on.
int CurlTransfer::progressCallback(void* selfPtr, long long, long long, long long ulTotal, long long ulNow) {
  auto* self = static_cast<CurlTransfer*>(selfPtr);
  if (ulNow > self->lastUploaded_) {
    self->noteActivity();
    self->lastUploaded_ = ulNow;
    self->onSentBody(ulNow, ulTotal);
  }
  return 0;
}

void CurlTransfer::complete(int code) {
  if (ended_) return;
  ended_ = true;
  // A redirect outside http and https is reported with the status of the block that carried it,
  // not as the write error curl ended with.
  if (!redirectOutside_.empty()) {
    CURL* e = static_cast<CURL*>(easy_.get());
    response_.setStatusCode(blockStatus_);
    response_.setURL(effectiveURL(e, request_.URL()));
    onRedirectOutside(redirectOutside_, response_);
    return;
  }
  if (code == CURLE_OK) {
    sendResponseOnce();
    onFinish();
  } else {
    onFail(urlErrorForCurlCode(code, request_.URL()));
  }
}

void CurlTransfer::failTimedOut() {
  if (ended_) return;
  ended_ = true;
  onFail(NSError::urlError(NSURLErrorTimedOut));
}

namespace {
// One turn of a multi loop: performs, reports ended transfers and removes them from `active`.
void pump(CURLM* multi, std::vector<CurlTransfer*>& active) {
  // Ended transfers leave active before complete runs, and any still active past idleLimit_ are
  // removed from the multi handle and failed with a timeout.
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CurlTransfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    CURLcode result = msg->data.result;
    curl_multi_remove_handle(multi, msg->easy_handle);
    active.erase(std::remove(active.begin(), active.end(), t), active.end());
    if (t) t->complete(result);
  }
  auto now = std::chrono::steady_clock::now();
  for (auto it = active.begin(); it != active.end();) {
    if ((*it)->idleTooLong(now)) {
      curl_multi_remove_handle(multi, (*it)->easy());
      CurlTransfer* t = *it;
      it = active.erase(it);
      t->failTimedOut();
    } else {
      ++it;
    }
  }
}
}  // namespace

// Made on first use and destroyed at exit, which stops and joins the worker.
CurlEngine& CurlEngine::shared() {
  static CurlEngine engine;
  return engine;
}

CurlEngine::CurlEngine() {
  // The worker posts to the main loop until this engine is destroyed at exit, so the loop must
  // be made first (and so destroyed after it).
  RunLoop::main();
  globalInit();
  multi_.reset(curl_multi_init());
  worker_ = std::thread([this] { loop(); });
}

CurlEngine::~CurlEngine() {
  // Setting stop_ alone would leave the worker blocked in curl_multi_poll for up to a second; the
  // wakeup ends the poll at once.
  stop_ = true;
  curl_multi_wakeup(static_cast<CURLM*>(multi_.get()));
  if (worker_.joinable()) worker_.join();
}

// The multi handle is only touched on the worker thread; callers queue and wake it, since
// curl_multi_wakeup may be called from any thread.
void CurlEngine::add(std::shared_ptr<CurlTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    pendingAdd_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_.get()));
}

// A transfer removed before it ended gets no end callback.
void CurlEngine::remove(const std::shared_ptr<CurlTransfer>& transfer) {
  {
    std::lock_guard lock(mutex_);
    pendingRemove_.push_back(transfer);
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_.get()));
}

void CurlEngine::loop() {
  auto* multi = static_cast<CURLM*>(multi_.get());
  // owned keeps each transfer alive while curl still uses its easy handle; active holds the ones
  // still in the multi handle.
  std::vector<std::shared_ptr<CurlTransfer>> owned;
  std::vector<CurlTransfer*> active;
  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      for (auto& t : pendingAdd_) {
        curl_multi_add_handle(multi, t->easy());
        active.push_back(t.get());
        owned.push_back(std::move(t));
      }
      pendingAdd_.clear();
      for (auto& t : pendingRemove_) {
        auto it = std::find(active.begin(), active.end(), t.get());
        if (it != active.end()) {
          curl_multi_remove_handle(multi, t->easy());
          active.erase(it);
        }
      }
      pendingRemove_.clear();
    }
    pump(multi, active);
    // Polls every 20 ms while transfers run, so idle limits are checked even when no socket is
    // ready.
    curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 20, nullptr);
    // Drop ownership of transfers that left the active set (ended or removed).
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [&](const std::shared_ptr<CurlTransfer>& t) {
                                 return std::find(active.begin(), active.end(), t.get()) == active.end();
                               }),
                owned.end());
  }
  // Handles are taken out of the multi handle before it is cleaned up.
  for (CurlTransfer* t : active) curl_multi_remove_handle(multi, t->easy());
}

// Blocks the calling thread until the prepared transfer ends or times out; the transfer keeps its
// easy handle, and the private multi handle is freed on return.
void CurlEngine::runToEnd(CurlTransfer& transfer) {
  globalInit();
  std::unique_ptr<void, CurlMultiDeleter> multi(curl_multi_init());
  auto* m = static_cast<CURLM*>(multi.get());
  curl_multi_add_handle(m, transfer.easy());
  std::vector<CurlTransfer*> active{&transfer};
  for (;;) {
    pump(m, active);
    if (transfer.ended()) break;
    curl_multi_poll(m, nullptr, 0, 20, nullptr);
  }
}
