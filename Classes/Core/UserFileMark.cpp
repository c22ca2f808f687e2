/*
 * Writes and reads a small text note, one newline-terminated line each: a fixed first line, a log
 * line, a file line, then an optional folded line and an optional identity line, in that order.
 * format builds the text from a LogOwnerNote, and parseNote accepts only text laid out that way,
 * naming the first problem through `why`. Every number in the note is written big-endian as
 * lower-case hex.
 */
#include "Classes/Core/UserFileMark.h"

#include <vector>

namespace {

// parseNote rejects any note whose first line differs from this text in any way.
constexpr std::string_view kFirstLine = "lumeno log owner 2";
// The log line of a note written before a commit.
constexpr std::string_view kAnyLog = "any";

// Reads four bytes as a big-endian word; for example, bytes 00 00 01 02 give 258.
uint32_t wordAt(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Writes each byte as two digits, high nibble first; for example, 0xA5 becomes "a5".
std::string hex(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Only lower-case digits count; 'A' gives -1, so unhex rejects upper-case text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly 2 * count lower-case hex digits.
bool unhex(std::string_view text, unsigned char* bytes, size_t count) {
    if (text.size() != 2 * count) return false;
    for (size_t i = 0; i < count; ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// The value after "<key> " on a line of its own.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
    // The key must be followed by a space, so "logs x" does not match "log". "log " matches with
    // an empty value.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

}  // namespace

// Reads the big-endian words at byte offsets 40 and 60 of the header.
UserFileMark::Folded UserFileMark::foldedOf(const Header& header) {
    return {wordAt(header.data() + 40), wordAt(header.data() + 60)};
}

std::string UserFileMark::format(const LogOwnerNote& note) {
    std::string text(kFirstLine);
    // A note without a log is written as "any", and parseNote reads "any" back as no log.
    text += "\nlog " + (note.log ? hex(note.log->data(), note.log->size()) : std::string(kAnyLog));
    text += "\nfile " + hex(note.file.data(), note.file.size());
    if (note.folded) {
        unsigned char words[8];
        const uint32_t values[] = {note.folded->schemaCookie, note.folded->token};
        // Splits each value into four bytes, most significant first: i = 0..3 come from
        // schemaCookie with shifts 24, 16, 8 and 0, and i = 4..7 come from token.
        for (size_t i = 0; i < 8; ++i) words[i] = static_cast<unsigned char>(values[i / 4] >> (8 * (3 - i % 4)));
        text += "\nfolded " + hex(words, sizeof words);
    }
    if (note.identity) {
        const FileIdentity& id = *note.identity;
        unsigned char bytes[24 + 4 * kIdentityPages];
        size_t count = 0;
        // The 24 bytes hold device, inode and digest in that order. Pages past kIdentityPages are
        // dropped, so `bytes` never overflows.
        for (uint64_t value : {id.device, id.inode, id.digest})
            for (int shift = 56; shift >= 0; shift -= 8) bytes[count++] = static_cast<unsigned char>(value >> shift);
        for (size_t i = 0; i < id.pages.size() && i < kIdentityPages; ++i)
            for (int shift = 24; shift >= 0; shift -= 8) bytes[count++] = static_cast<unsigned char>(id.pages[i] >> shift);
        text += "\nidentity " + hex(bytes, count);
    }
    // parseNote needs the last line to end in a newline too.
    return text + "\n";
}

std::optional<UserFileMark::LogOwnerNote> UserFileMark::parseNote(std::string_view text, std::string* why) {
    // `why` must not be null, since every failure writes to it.
    auto fail = [&](const char* reason) {
        *why = reason;
        return std::nullopt;
    };
    if (text.size() > kNoteMaxBytes) return fail("it is larger than a note");
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Text whose last line has no newline fails. Empty text leaves `lines` empty and fails the
        // first-line check below.
        if (end == std::string_view::npos) return fail("its last line is cut short");
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.empty() || lines[0] != kFirstLine) return fail("it is not a note of this version");
    if (lines.size() < 3 || lines.size() > 5) return fail("it does not have the lines of a note");
    LogOwnerNote note;
    const auto log = valueOf(lines[1], "log");
    const auto file = valueOf(lines[2], "file");
    if (!log) return fail("its log line is malformed");
    if (*log != kAnyLog) {
        note.log.emplace();
        if (!unhex(*log, note.log->data(), note.log->size())) return fail("its log line is malformed");
    }
    if (!file || !unhex(*file, note.file.data(), note.file.size())) return fail("its file line is malformed");
    size_t next = 3;
    // A folded line is recognised only directly after the file line, so it must come before
    // identity.
    if (next < lines.size() && valueOf(lines[next], "folded")) {
        unsigned char words[8];
        if (!unhex(*valueOf(lines[next], "folded"), words, sizeof words)) return fail("its folded line is malformed");
        note.folded = Folded{wordAt(words), wordAt(words + 4)};
        ++next;
    }
    if (next < lines.size()) {
        const auto identity = valueOf(lines[next], "identity");
        unsigned char bytes[24 + 4 * kIdentityPages];
        // An odd-length value rounds `count` down, and unhex then rejects it because the length is
        // not exactly 2 * count. For example, 24 bytes plus two pages is 32 bytes, or 64 digits.
        const size_t count = identity ? identity->size() / 2 : 0;
        if (!identity || count < 24 || (count - 24) % 4 != 0 || count > sizeof bytes ||
            !unhex(*identity, bytes, count))
            return fail("its identity line is malformed");
        auto word64 = [&](size_t at) { return uint64_t{wordAt(bytes + at)} << 32 | wordAt(bytes + at + 4); };
        FileIdentity id{word64(0), word64(8), {}, word64(16)};
        for (size_t at = 24; at < count; at += 4) id.pages.push_back(wordAt(bytes + at));
        note.identity = std::move(id);
        ++next;
    }
    // Any line left over fails, such as an unknown key or a folded line after identity.
    if (next != lines.size()) return fail("it does not have the lines of a note");
    return note;
}
