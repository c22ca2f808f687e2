#pragma once
// Another SQLite program in a process of its own (a sqlite3 shell, a backup tool): it opens the
// database and runs its SQL when told, and ends (a transaction it began, then the connection)
// when told. By default a backup tool inside a read, opening the file read-only; one opening it
// to read and write (a sqlite3 shell) folds the log into the file when it closes last, as any
// SQLite program does. A program of its own, not a fork of the test's, so that it holds nothing
// of the test's connections or locks.

#include <sys/types.h>

#include <string>

class OtherSQLiteProgram {
public:
    enum class Access { readOnly, readWrite };
    static constexpr const char* kRead = "BEGIN; SELECT count(*) FROM bookmarks";
    explicit OtherSQLiteProgram(const std::string& path, const std::string& sql = kRead,
                                Access access = Access::readOnly);
    ~OtherSQLiteProgram();
    OtherSQLiteProgram(const OtherSQLiteProgram&) = delete;
    OtherSQLiteProgram& operator=(const OtherSQLiteProgram&) = delete;

    // True once its SQL ran.
    bool begin();
    // Ends its transaction and closes its connection; returns once the program has ended.
    void stop();

private:
    int go_ = -1, ready_ = -1;
    pid_t child_ = 0;
};
