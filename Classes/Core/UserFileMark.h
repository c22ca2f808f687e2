#pragma once
// What tells the user database's file apart at a cost that does not grow with it, and the note
// beside a log the reader may leave (one written before each commit, one left when another
// program's read kept the log from being emptied): which log it is, and which file it belongs to.
//
// Each commit of the reader writes a fresh token into the file's SQLite header (its user
// version), so the header's 100 bytes differ from one committed state to the next: a backup
// holds an older header than the one the reader left, and a copy of the same bytes the same one.

#include "Classes/Core/WriteAheadLog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UserFileMark {

constexpr size_t kHeaderBytes = 100;
using Header = std::array<unsigned char, kHeaderBytes>;

// What a checkpoint folding a log into the file writes into its header: the schema cookie and
// token of the state last committed (a copy made with VACUUM INTO or a backup tool has another
// schema cookie).
struct Folded {
    uint32_t schemaCookie = 0, token = 0;
    bool operator==(const Folded&) const = default;
};
Folded foldedOf(const Header& header);

// The file a log was left beside, as a fold of that log leaves it: its place on the disk, and a
// digest of pages spread over it that the log does not hold (a fold writes only the log's pages;
// another file put in its place holds others, unless it is the same there).
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    std::vector<uint32_t> pages;  // at most kIdentityPages, each a page number from 1
    uint64_t digest = 0;
    bool operator==(const FileIdentity&) const = default;
};
constexpr size_t kIdentityPages = 32;

struct LogOwnerNote {
    // The log the note was written for; none for a note written before a commit, when the log
    // that commit leaves cannot be named yet: it covers whichever log lies beside the file.
    std::optional<WriteAheadLog::Salts> log;
    Header file{};                 // the file's header as the reader left it beside that log
    std::optional<Folded> folded;  // the header's facts once the log is folded into the file
    // Noted with a log that is left (none before a commit: the pages it will write are not known).
    std::optional<FileIdentity> identity = std::nullopt;
};

// A note is a few hundred bytes; one larger is not read.
constexpr size_t kNoteMaxBytes = 1024;
std::string format(const LogOwnerNote& note);
// nullopt, with why, for anything but a note in this format (an older one, a damaged one).
std::optional<LogOwnerNote> parseNote(std::string_view text, std::string* why);

}  // namespace UserFileMark
