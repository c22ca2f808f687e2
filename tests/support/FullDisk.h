#pragma once
// While one of these lives, writes made with write(2) or pwrite(2) to files under `folder` fail
// with ENOSPC, as on a full disk. Only this process is affected, and only writes through those
// calls.

#include <cstdint>
#include <string>

class FullDisk {
public:
    // No write goes through.
    explicit FullDisk(std::string folder);
    // A disk with `room` bytes free under the folder: writes that make the folder's files
    // larger than they now are by more than that fail; writes over what a file already holds,
    // and room freed by removing files, go through, as on a small disk of its own.
    FullDisk(std::string folder, std::uint64_t room);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // Writes refused so far.
    int refusedWrites() const;
    // The bytes the folder's files take (their sizes, summed over the folder and its subfolders).
    static std::uint64_t bytesUnder(const std::string& folder);
};
