/*
 * Turns UserChange values into journal text and back, and carries each kind out on a database
 * connection. encode writes the header, then one space-separated line per change, with each note
 * in Base64 or "-" when empty. parse checks the header, then sends each line through parseLine,
 * and fails the whole text on the first bad line. apply dispatches by kind; an add inserts only
 * when the verse has no non-audio bookmark, and otherwise only fills in an empty note.
 */
#include "Classes/Core/UserChange.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/DataStoreConnection.h"
#include "Classes/Core/NSData+MBBase64.h"

#include "platform/foundation/StringUtils.h"

#include <charconv>

namespace {

// Compared whole against the first line, the trailing "1" included.
constexpr std::string_view kHeader = "lumeno waiting changes 1";
// Far above any note typed; a longer line is no journal of ours.
constexpr size_t kMaxLine = 4 * 1024 * 1024;
// Valid groups are 0 to 4.
constexpr int kGroups = 5;

std::string encodeNote(const std::string& note) {
    // "-" is not a standard Base64 character, so an empty note cannot collide with an encoded one.
    return note.empty() ? "-" : NSData::base64Encoding(std::vector<uint8_t>(note.begin(), note.end()));
}

std::optional<std::string> decodeNote(std::string_view field) {
    if (field == "-") return std::string();
    if (field.empty()) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = NSData::dataWithBase64EncodedString(std::string(field));
    // An empty note is only ever written as "-", so an encoding that decodes to nothing is
    // refused, as is text that is not UTF-8.
    if (!bytes || bytes->empty()) return std::nullopt;
    std::string note(bytes->begin(), bytes->end());
    if (!str::isValidUtf8(note)) return std::nullopt;
    return note;
}

std::optional<int> number(std::string_view field) {
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars takes a leading '-' for int, so a sign is refused by hand. Trailing text such as
    // "12a" fails the end check, and overflow sets ec.
    if (ec != std::errc() || end != field.data() + field.size() || field.empty() || field[0] == '-') return std::nullopt;
    return value;
}

// Splits on every single space, so "add 1  2 0 -" yields an empty field and fails later. The
// result is never empty: an empty line gives one empty field.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        out.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) return out;
        start = space + 1;
    }
}

// One change line, or nullopt with what is wrong.
std::optional<UserChange> parseLine(std::string_view line, std::string* why) {
    const std::vector<std::string_view> f = fields(line);
    const std::string_view verb = f[0];
    // The verb fixes the field count: "add 2 5 3 -" has five fields, "note 2 5 -" four and "remove
    // 2 5" three.
    const size_t expected = verb == "add" ? 5 : verb == "note" ? 4 : verb == "remove" ? 3 : 0;
    if (expected == 0) {
        *why = "unknown change";
        return std::nullopt;
    }
    if (f.size() != expected) {
        *why = "wrong number of fields";
        return std::nullopt;
    }
    const std::optional<int> surah = number(f[1]), verse = number(f[2]);
    // The surah range is checked first, so getVersesFromNumber is only asked about surahs 1 to
    // 114.
    if (!surah || !verse || *surah < 1 || *surah > 114 || *verse < 1 ||
        *verse > ChapterInfo::getVersesFromNumber(*surah)) {
        *why = "no such verse";
        return std::nullopt;
    }
    // A remove returns before any note is read, since its three fields hold none.
    if (verb == "remove") return UserChange::removeBookmark(*surah, *verse);
    // The note is the last field: f[3] for a note change, f[4] for an add.
    const std::optional<std::string> note = decodeNote(f.back());
    if (!note) {
        *why = "unreadable note";
        return std::nullopt;
    }
    if (verb == "note") return UserChange::setNote(*surah, *verse, *note);
    const std::optional<int> group = number(f[3]);
    // Negative groups are already refused by number.
    if (!group || *group >= kGroups) {
        *why = "no such bookmark group";
        return std::nullopt;
    }
    return UserChange::addBookmark(*surah, *verse, *group, *note);
}

bool addKeepingBookmark(sqlite3* db, const UserChange& c) {
    // The lock spans both statements, so nothing else on the connection runs between the INSERT
    // and sqlite3_changes.
    auto guard = DataStoreConnection::lock(db);
    if (!writeCached(db,
                     "INSERT INTO bookmarks (surah, verse, is_audio, note, bkgroup) SELECT ?, ?, 0, ?, ? WHERE NOT "
                     "EXISTS (SELECT 1 FROM bookmarks WHERE surah = ? AND verse = ? AND is_audio = 0)",
                     "insertBookmark", c.surah, c.verse, c.note, c.group, c.surah, c.verse))
        return false;
    // A new row means done; an existing bookmark with an empty incoming note leaves nothing to
    // fill in.
    if (sqlite3_changes(db) > 0 || c.note.empty()) return true;
    // Only a NULL or blank note is overwritten; the existing bookmark's group is never touched.
    return writeCached(db,
                       "UPDATE bookmarks SET note = ? WHERE surah = ? AND verse = ? AND is_audio = 0 AND "
                       "(note IS NULL OR trim(note) = '')",
                       "insertBookmark", c.note, c.surah, c.verse);
}

}  // namespace

UserChange UserChange::addBookmark(int surah, int verse, int group, std::string note) {
    return {Kind::addBookmark, surah, verse, group, std::move(note)};
}

UserChange UserChange::setNote(int surah, int verse, std::string note) {
    return {Kind::setNote, surah, verse, 0, std::move(note)};
}

UserChange UserChange::removeBookmark(int surah, int verse) { return {Kind::removeBookmark, surah, verse, 0, {}}; }

bool UserChange::apply(sqlite3* db) const {
    switch (kind) {
    case Kind::addBookmark: return addKeepingBookmark(db, *this);
    case Kind::setNote: return ChapterInfo::insertBookmarkNote(db, surah, verse, note);
    case Kind::removeBookmark: return ChapterInfo::deleteBookmark(db, surah, verse, false);
    }
    // Reached only for a kind outside the enum's values.
    return false;
}

bool UserChange::applies(sqlite3* db) const {
    // Only a note change depends on the database's state: it needs a bookmark on its verse.
    return kind != Kind::setNote || ChapterInfo::isBookmarked(db, surah, verse);
}

std::string UserChangeJournal::encode(const std::vector<UserChange>& changes) {
    std::string text(kHeader);
    text += '\n';
    for (const UserChange& c : changes) {
        const std::string place = std::to_string(c.surah) + " " + std::to_string(c.verse);
        switch (c.kind) {
        case UserChange::Kind::addBookmark:
            text += "add " + place + " " + std::to_string(c.group) + " " + encodeNote(c.note);
            break;
        case UserChange::Kind::setNote: text += "note " + place + " " + encodeNote(c.note); break;
        case UserChange::Kind::removeBookmark: text += "remove " + place; break;
        }
        // Every line, the last included, ends in a newline, which parse requires.
        text += '\n';
    }
    return text;
}

std::optional<std::vector<UserChange>> UserChangeJournal::parse(std::string_view text, std::string* error) {
    std::vector<UserChange> changes;
    int lineNumber = 0;
    bool headerSeen = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // A missing final newline is refused, so a file cut off mid-line is not half-read.
        if (end == std::string_view::npos) {
            *error = "the last line is cut short";
            return std::nullopt;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++lineNumber;
        if (line.size() > kMaxLine) {
            *error = "line " + std::to_string(lineNumber) + ": too long";
            return std::nullopt;
        }
        if (!headerSeen) {
            if (line != kHeader) {
                *error = "not a file of waiting changes";
                return std::nullopt;
            }
            headerSeen = true;
            continue;
        }
        std::string why;
        std::optional<UserChange> change = parseLine(line, &why);
        if (!change) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        }
        changes.push_back(std::move(*change));
    }
    // Empty text has no header and is refused; a header alone gives an empty list.
    if (!headerSeen) {
        *error = "not a file of waiting changes";
        return std::nullopt;
    }
    return changes;
}
