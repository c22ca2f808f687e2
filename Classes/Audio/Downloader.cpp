/*
 * Streams one HTTP response body straight into a file descriptor as chunks arrive, with the
 * NSURLConnection callbacks driving every change of state. downloadURL opens the file and the
 * connection. The response callback rejects any status other than 200 and raises the expected
 * total, each data callback appends and reports its chunk, and finishing or failing closes the
 * file. finished_ makes callbacks arriving after fail, a finish or cancelDownload do nothing. Each
 * callback holds a shared_from_this reference, so a delegate that drops the downloader mid-call
 * cannot destroy it underneath that call.
 */
#include "Classes/Audio/Downloader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

namespace {

// Shared by all downloaders and read when each request is built, so a change affects only later
// downloads.
double transferTimeout = 30.0;

// The announced length: the response's, else a readable "Content-Length" header, else -1.
long long announcedLength(const NSHTTPURLResponse& response) {
    long long length = response.expectedContentLength();
    if (length > 0) return length;
    const std::string header = response.valueForHTTPHeaderField("Content-Length");
    if (header.empty()) return length;
    char* end = nullptr;
    long long value = std::strtoll(header.c_str(), &end, 10);
    // The header is used only when the whole of it parses as a decimal number; for example,
    // "123abc" keeps the response's own value.
    return end && *end == '\0' ? value : length;
}

}  // namespace

double Downloader::timeoutInterval() { return transferTimeout; }

void Downloader::setTimeoutInterval(double seconds) { transferTimeout = seconds; }

Downloader::Downloader(const std::string& file, DownloaderDelegate* delegate, int totalSize)
    : totalSize_(totalSize), file_(file), app_(delegate) {}

Downloader::~Downloader() {
    if (urlConnection_) urlConnection_->cancel();
    closeOutput();
}

std::shared_ptr<Downloader> Downloader::downloadURL(const std::string& url, const std::string& file,
                                                    DownloaderDelegate* delegate, int totalSize, int* fileError) {
    if (fileError) *fileError = 0;
    // Uses new rather than make_shared because the constructor is private.
    std::shared_ptr<Downloader> downloader(new Downloader(file, delegate, totalSize));
    // O_TRUNC replaces an older file, and O_CLOEXEC keeps the descriptor out of child processes.
    downloader->output_ = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (downloader->output_ < 0) {
        const int code = errno;
        NSLog("download cannot create %@: %s", file, std::strerror(code));
        if (fileError) *fileError = code;
        downloader->failed_ = downloader->finished_ = true;
        return nullptr;
    }
    NSURLRequest request(url, NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, transferTimeout);
    // The connection gets a raw pointer to the downloader, which is why the caller must keep the
    // returned shared_ptr alive.
    downloader->urlConnection_ = NSURLConnection::connectionWithRequest(request, downloader.get());
    if (!downloader->urlConnection_) {
        downloader->closeOutput();
        std::remove(file.c_str());
        downloader->failed_ = downloader->finished_ = true;
        return nullptr;
    }
    return downloader;
}

void Downloader::closeOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
}

void Downloader::writeFailed() {
    // diskFull_ records whether the write failed for lack of space, so the owner can tell that
    // apart from other failures.
    diskFull_ = isNoSpaceError(errno);
    NSLog("download didFailWithError: cannot write %@: %@", file_, std::strerror(errno));
    fail();
}

void Downloader::fail() {
    if (urlConnection_) urlConnection_->cancel();
    urlConnection_.reset();
    closeOutput();
    // The partial file is deleted on failure, unlike with cancelDownload, which keeps it.
    std::remove(file_.c_str());
    failed_ = finished_ = true;
    if (app_) app_->downloadFailed();
}

void Downloader::connectionDidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& response) {
    auto self = shared_from_this();
    // Only the archive itself counts: an error page is never taken as data.
    if (response.statusCode() != 200) {
        NSLog("download didFailWithError: HTTP status %d for %@", response.statusCode(), response.URL());
        fail();
        return;
    }
    const long long length = announcedLength(response);
    // The total is only ever raised: a smaller or unknown length (-1) leaves the caller's figure,
    // and lengths above INT_MAX are clamped.
    if (length > totalSize_) totalSize_ = length > INT_MAX ? INT_MAX : static_cast<int>(length);
    if (app_) app_->setCorrectTotal(totalSize_);
}

void Downloader::connectionDidReceiveData(NSURLConnection&, const std::vector<uint8_t>& data) {
    auto self = shared_from_this();
    if (finished_) return;
    // The check runs before the write, so loadedBytes_ can never overflow int.
    if (data.size() > static_cast<size_t>(INT_MAX - loadedBytes_)) {
        NSLog("download didFailWithError: %@ is larger than 2 GB", file_);
        fail();
        return;
    }
    if (output_ < 0 || !writeAll(output_, data.data(), data.size())) {
        writeFailed();
        return;
    }
    loadedBytes_ += static_cast<int>(data.size());
    ++loadercycle_;
    // The delegate gets this chunk's size, not the running total.
    if (app_) app_->setUpgradeProgress(static_cast<int>(data.size()));
}

void Downloader::connectionDidFinishLoading(NSURLConnection&) {
    auto self = shared_from_this();
    if (finished_) return;
    closeOutput();
    urlConnection_.reset();
    finished_ = true;
    // A body more than 1024 bytes short of the expected total counts as failed; for example,
    // 4,000,000 expected with 3,998,000 loaded fails, while 3,999,000 loaded finishes.
    if (static_cast<long long>(loadedBytes_) < static_cast<long long>(totalSize_) - 1024) {
        std::remove(file_.c_str());
        failed_ = true;
        if (app_) app_->downloadFailed();
        return;
    }
    if (app_) app_->downloadFinished();
}

void Downloader::connectionDidFailWithError(NSURLConnection&, const NSError& error) {
    auto self = shared_from_this();
    if (finished_) return;
    NSLog("download didFailWithError: %@", describe(error));
    // stalled_ sets a timeout apart from other network errors.
    stalled_ = error.code == NSURLErrorTimedOut;
    fail();
}

void Downloader::cancelDownload() {
    if (urlConnection_) urlConnection_->cancel();
    urlConnection_.reset();
    closeOutput();
    // failed_ stays clear and no delegate call is made, so the owner alone decides what happens
    // next.
    cancelled_ = finished_ = true;
}
