#include "tests/support/FullDisk.h"

#include "tests/support/PathUnder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex fullLock;
std::string fullFolder;               // empty: no disk is full
std::optional<std::uint64_t> capacity;  // the folder's size limit; none: no write goes through
std::atomic<int> refused{0};

std::optional<std::string> pathOf(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return std::nullopt;
    return std::string(target, static_cast<size_t>(n));
}

// Whether a write of `size` bytes at `offset` (the file's own position when negative) to the file
// open as `fd` finds no room. The caller holds fullLock.
bool noRoomFor(int fd, size_t size, off_t offset) {
    if (!capacity) return true;
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    if (offset < 0) offset = (fcntl(fd, F_GETFL) & O_APPEND) ? st.st_size : lseek(fd, 0, SEEK_CUR);
    const off_t end = offset + static_cast<off_t>(size);
    if (end <= st.st_size) return false;
    return FullDisk::bytesUnder(fullFolder) + static_cast<std::uint64_t>(end - st.st_size) > *capacity;
}

bool refuse(int fd, size_t size, off_t offset) {
    std::lock_guard<std::mutex> guard(fullLock);
    if (fullFolder.empty()) return false;
    const std::optional<std::string> path = pathOf(fd);
    if (!path || !isPathUnder(*path, fullFolder) || !noRoomFor(fd, size, offset)) return false;
    ++refused;
    errno = ENOSPC;
    return true;
}

}  // namespace

// These take the place of the C library's write() and pwrite() in the test program that links
// this file (SQLite writes its pages with pwrite64).
extern "C" ssize_t write(int fd, const void* data, size_t size) {
    return refuse(fd, size, -1) ? -1 : syscall(SYS_write, fd, data, size);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    return refuse(fd, size, offset) ? -1 : syscall(SYS_pwrite64, fd, data, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    return refuse(fd, size, offset) ? -1 : syscall(SYS_pwrite64, fd, data, size, offset);
}

FullDisk::FullDisk(std::string folder) {
    // Open files are named by their resolved path.
    folder = resolvedPath(std::move(folder));
    std::lock_guard<std::mutex> guard(fullLock);
    fullFolder = std::move(folder);
    capacity.reset();
    refused = 0;
}

FullDisk::FullDisk(std::string folder, std::uint64_t room) : FullDisk(std::move(folder)) {
    std::lock_guard<std::mutex> guard(fullLock);
    capacity = bytesUnder(fullFolder) + room;
}

FullDisk::~FullDisk() {
    std::lock_guard<std::mutex> guard(fullLock);
    fullFolder.clear();
    capacity.reset();
}

int FullDisk::refusedWrites() const { return refused; }

std::uint64_t FullDisk::bytesUnder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const std::uintmax_t size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}
