// A database's write-ahead log as a start finds it beside a damaged database: the part of it
// taken in ends on a frame boundary, within the bytes, and is itself taken in whole; its pages are
// those of the frames taken in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/Core/WriteAheadLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view log(reinterpret_cast<const char*>(data), size);
    const size_t committed = WriteAheadLog::committedLength(log);
    if (committed == 0) return 0;
    if (committed > size) std::abort();
    const size_t pageSize = (size_t{data[8]} << 24) | (size_t{data[9]} << 16) | (size_t{data[10]} << 8) | data[11];
    if ((committed - 32) % (24 + pageSize) != 0) std::abort();
    if (WriteAheadLog::committedLength(log.substr(0, committed)) != committed) std::abort();
    // One page number for each frame taken in.
    if (WriteAheadLog::committedPages(log).size() != (committed - 32) / (24 + pageSize)) std::abort();
    return 0;
}
