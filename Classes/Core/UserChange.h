#pragma once
// A change the reader makes to the user's bookmarks and notes, as a value: it can wait for the
// database, be kept in a file across a quit and be carried out later.

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UserChange {
    enum class Kind { addBookmark, setNote, removeBookmark };
    Kind kind = Kind::addBookmark;
    int surah = 0, verse = 0;
    int group = 0;     // addBookmark
    std::string note;  // addBookmark (with its note) and setNote

    static UserChange addBookmark(int surah, int verse, int group, std::string note);
    static UserChange setNote(int surah, int verse, std::string note);
    static UserChange removeBookmark(int surah, int verse);

    // Carries it out on a user-database connection; false when a statement failed. An add onto
    // a verse that has a bookmark already keeps that bookmark's group and note (a note is only
    // filled in where it has none).
    [[nodiscard]] bool apply(sqlite3* db) const;
    // Whether it still means something on the database: a note needs its verse's bookmark.
    [[nodiscard]] bool applies(sqlite3* db) const;
    bool operator==(const UserChange&) const = default;
    auto operator<=>(const UserChange&) const = default;
};

// The file that keeps changes waiting for the database: a first line naming the format, then
// one change a line ("add SURAH VERSE GROUP NOTE", "note SURAH VERSE NOTE", "remove SURAH
// VERSE"), each note in Base64 ("-" when empty).
class UserChangeJournal {
public:
    UserChangeJournal() = delete;
    static std::string encode(const std::vector<UserChange>& changes);
    // The changes, or nullopt with the line and what is wrong with it. Every change must name a
    // verse that exists and a bookmark group 0 to 4.
    static std::optional<std::vector<UserChange>> parse(std::string_view text, std::string* error);
};
