// The other SQLite program of OtherSQLiteProgram.h: lumeno-test-other-sqlite PATH SQL rw|ro.
// Opens PATH and runs SQL once a byte comes on its input, answers 'r' (ran) or 'x' (failed) on
// its output, then commits what it began and closes once its input ends.
#include <sqlite3.h>

#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    char byte = 0;
    if (::read(0, &byte, 1) != 1) return 1;
    const int flags = std::strcmp(argv[3], "rw") == 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, flags, nullptr) != SQLITE_OK) return 2;
    byte = sqlite3_exec(db, argv[2], nullptr, nullptr, nullptr) == SQLITE_OK ? 'r' : 'x';
    if (::write(1, &byte, 1) != 1) return 3;
    while (::read(0, &byte, 1) > 0) {
    }
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return sqlite3_close(db) == SQLITE_OK ? 0 : 4;
}
