#pragma once
// A SQLite write-ahead log as a file beside a database, read without SQLite.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace WriteAheadLog {

// How much of the log a reader of its database takes in: from its start to the end of the last
// commit frame whose salts and checksums hold; 0 when no transaction in it is whole. Frames after
// that length (a transaction cut short by a kill, an older generation of the log) are never read.
size_t committedLength(std::string_view log);
// The numbers of the database's pages that the committed part of the log holds, in log order.
std::vector<uint32_t> committedPages(std::string_view log);

// The size of the log's header; its salts tell one generation of the log from the next (a log
// restarted or made anew has other salts).
constexpr size_t kHeaderBytes = 32;
using Salts = std::array<unsigned char, 8>;
// The salts of a log whose header (its first kHeaderBytes or more) holds; nullopt otherwise.
std::optional<Salts> salts(std::string_view header);

}  // namespace WriteAheadLog
