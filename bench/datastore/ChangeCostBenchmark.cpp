// The cost of a change to the user database with 1 GB of installed recitations in it, against
// the same changes in one without: telling whether the file is still the reader's may not cost
// more with a larger file. Figures: the quickest batch on each in ms, and their ratio.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kChanges = 100;  // bookmark changes per batch
constexpr int kRounds = 5;     // batches on each database, taken in turn; the quickest of each counts
constexpr int kAudioRows = 256;
constexpr int kAudioRowBytes = 4 << 20;  // 256 rows of 4 MB: 1 GB of recitations

// A reader's start on the folder; null when the database did not open.
std::unique_ptr<LumenoSDKAppDelegate> startOn(const fs::path& documents) {
    setenv("LUMENO_DOCUMENTS_DIR", documents.c_str(), 1);
    auto app = std::make_unique<LumenoSDKAppDelegate>();
    if (!app->createEditableCopyOfDatabaseIfNeeded() || !app->initializeDatabase()) return nullptr;
    return app;
}

// Fills the folder's user database with recitations, written once without a journal.
bool addRecitations(const fs::path& documents) {
    const std::string path = (documents / "lumenodyn.db").string();
    const std::string sql =
        "PRAGMA journal_mode=DELETE; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kAudioRows) + ") INSERT INTO recitationmp3s (reciter, surah, verse, mp3) SELECT 1, 2, i, zeroblob(" +
        std::to_string(kAudioRowBytes) + ") FROM n; COMMIT; PRAGMA journal_mode=WAL";
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && fs::file_size(path) >= static_cast<std::uintmax_t>(kAudioRows) * kAudioRowBytes;
    sqlite3_close(db);
    // Written without syncing: on the disk before the changes are timed, so that their first sync
    // does not flush the gigabyte.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ok = ok && fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

// A batch of bookmark changes, each stored on its own as the screens store them (a move to the
// round's group); the batch's time goes into `ms` when it is the quickest so far.
bool changeBookmarks(LumenoSDKAppDelegate& app, int round, double* ms) {
    sqlite3* db = app.dbConnection();
    const auto begin = Clock::now();
    bool ok = true;
    for (int i = 0; i < kChanges; ++i)
        ok = ChapterInfo::insertBookmark(db, 2, 1 + i, false, round % 5, std::string("note")) && ok;
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    if (round == 0 || took < *ms) *ms = took;
    return ok;
}

int fail(const fs::path& root, const char* why) {
    std::fprintf(stderr, "bench_change_cost: %s\n", why);
    fs::remove_all(root);
    return 1;
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / "lumeno-bench-change-cost";
    fs::remove_all(root);
    fs::create_directories(root / "small");
    fs::create_directories(root / "large");
    setenv("LUMENO_CONFIG_DIR", (root / "config").c_str(), 1);
    // The template and its steps, then the recitations beside the reader.
    for (const char* folder : {"small", "large"}) {
        std::unique_ptr<LumenoSDKAppDelegate> app = startOn(root / folder);
        if (!app) return fail(root, "the user database did not open");
        app->closeDatabases();
    }
    if (!addRecitations(root / "large")) return fail(root, "the recitations could not be written");

    double small = 0, large = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool big : {false, true}) {
            std::unique_ptr<LumenoSDKAppDelegate> app = startOn(root / (big ? "large" : "small"));
            if (!app) return fail(root, "the user database did not open again");
            if (!changeBookmarks(*app, round, big ? &large : &small)) return fail(root, "a change was not stored");
            app->closeDatabases();
        }
    }
    fs::remove_all(root);
    std::printf("%d bookmark changes, the quickest of %d batches: %.1f ms beside 1 GB of recitations, %.1f ms "
                "without\n",
                kChanges, kRounds, large, small);
    std::printf("figure change_cost_large_ms %.1f ms\n", large);
    std::printf("figure change_cost_small_ms %.1f ms\n", small);
    std::printf("figure change_cost_large_vs_small %.2f x\n", large / small);
    return 0;
}
