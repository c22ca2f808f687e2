#pragma once
// A SQLite write-ahead log as a file beside a database, read without SQLite.

#include <cstddef>
#include <string_view>

namespace WriteAheadLog {

// How much of the log a reader of its database takes in: from its start to the end of the last
// commit frame whose salts and checksums hold; 0 when no transaction in it is whole. Frames after
// that length (a transaction cut short by a kill, an older generation of the log) are never read.
size_t committedLength(std::string_view log);

}  // namespace WriteAheadLog
