#include "Classes/Core/WriteAheadLog.h"

#include <cstdint>
#include <cstring>

namespace {

using WriteAheadLog::kHeaderBytes;
constexpr size_t kFrameHeaderBytes = 24;
// The magic number's low bit says in which byte order the checksums read the log's words.
constexpr uint32_t kMagic = 0x377f0682;

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t littleEndian32(const unsigned char* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

// SQLite's running checksum of the log, taken over its words two at a time.
struct Checksum {
    uint32_t first = 0, second = 0;
    bool bigEndian = true;

    void add(const unsigned char* bytes, size_t count) {
        for (size_t i = 0; i + 8 <= count; i += 8) {
            first += word(bytes + i) + second;
            second += word(bytes + i + 4) + first;
        }
    }
    bool matches(const unsigned char* stored) const {
        return bigEndian32(stored) == first && bigEndian32(stored + 4) == second;
    }
    uint32_t word(const unsigned char* p) const { return bigEndian ? bigEndian32(p) : littleEndian32(p); }
};

// The page size of a log whose header holds (magic, page size, checksum), with the running
// checksum after the header; 0 otherwise.
uint32_t checkHeader(std::string_view log, Checksum* sum) {
    if (log.size() < kHeaderBytes) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(log.data());
    const uint32_t magic = bigEndian32(bytes);
    if ((magic & ~1u) != kMagic) return 0;
    const uint32_t pageSize = bigEndian32(bytes + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return 0;
    sum->bigEndian = (magic & 1) != 0;
    sum->add(bytes, 24);
    return sum->matches(bytes + 24) ? pageSize : 0;
}

}  // namespace

std::optional<WriteAheadLog::Salts> WriteAheadLog::salts(std::string_view header) {
    Checksum sum;
    if (checkHeader(header, &sum) == 0) return std::nullopt;
    Salts salts;
    std::memcpy(salts.data(), header.data() + 16, salts.size());
    return salts;
}

size_t WriteAheadLog::committedLength(std::string_view log) {
    Checksum sum;
    const uint32_t pageSize = checkHeader(log, &sum);
    if (pageSize == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(log.data());
    const size_t frameBytes = kFrameHeaderBytes + pageSize;
    size_t committed = 0;
    for (size_t at = kHeaderBytes; log.size() - at >= frameBytes; at += frameBytes) {
        const unsigned char* frame = bytes + at;
        // A frame of this generation of the log carries the header's salts.
        if (bigEndian32(frame) == 0 || std::memcmp(frame + 8, bytes + 16, 8) != 0) break;
        sum.add(frame, 8);
        sum.add(frame + kFrameHeaderBytes, pageSize);
        if (!sum.matches(frame + 16)) break;
        // A commit frame names the database's size in pages after the transaction.
        if (bigEndian32(frame + 4) != 0) committed = at + frameBytes;
    }
    return committed;
}

std::vector<uint32_t> WriteAheadLog::committedPages(std::string_view log) {
    const size_t committed = committedLength(log);
    std::vector<uint32_t> pages;
    if (committed == 0) return pages;
    const auto* bytes = reinterpret_cast<const unsigned char*>(log.data());
    const size_t frameBytes = kFrameHeaderBytes + bigEndian32(bytes + 8);
    for (size_t at = kHeaderBytes; at < committed; at += frameBytes) pages.push_back(bigEndian32(bytes + at));
    return pages;
}
