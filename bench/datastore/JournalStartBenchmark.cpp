// A start that takes in a big journal of waiting changes (left by a long run during which
// another program held the user database), against a start with no journal on the same data.
// Figures: the start with the journal in ms, and its time per change in microseconds.

#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/PendingUserWrites.h"
#include "Classes/Core/UserChange.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChanges = 200000;

// Bookmarks set, noted and removed over the first chapters, as a reader would.
std::vector<UserChange> changes() {
    std::vector<UserChange> all;
    all.reserve(kChanges);
    for (int i = 0; static_cast<int>(all.size()) < kChanges; ++i) {
        const int verse = 1 + i % 280;
        all.push_back(UserChange::addBookmark(2, verse, i % 5, ""));
        all.push_back(UserChange::setNote(2, verse, "note " + std::to_string(i)));
        if (i % 3 == 0) all.push_back(UserChange::removeBookmark(2, verse));
    }
    all.resize(kChanges);
    return all;
}

// One start on the folder; false when the database did not open.
bool start(double* ms) {
    const auto begin = Clock::now();
    LumenoSDKAppDelegate app;
    const bool opened = app.createEditableCopyOfDatabaseIfNeeded() && app.initializeDatabase();
    *ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    return opened;
}

}  // namespace

int main() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "lumeno-bench-journal";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Documents");
    setenv("LUMENO_DOCUMENTS_DIR", (root / "Documents").c_str(), 1);
    setenv("LUMENO_CONFIG_DIR", (root / "config").c_str(), 1);

    double plain = 0, withJournal = 0;
    if (!start(&plain) || !start(&plain)) {
        std::fprintf(stderr, "bench_journal_start: the user database did not open\n");
        return 1;
    }
    if (!PendingUserWrites::addToJournal(changes())) {
        std::fprintf(stderr, "bench_journal_start: the journal could not be written\n");
        return 1;
    }
    if (!start(&withJournal) || std::filesystem::exists(PendingUserWrites::journalPath())) {
        std::fprintf(stderr, "bench_journal_start: the journal was not taken in\n");
        return 1;
    }
    std::filesystem::remove_all(root);
    std::printf("start without a journal %.1f ms, with %d waiting changes %.1f ms\n", plain, kChanges, withJournal);
    std::printf("figure journal_start_ms %.1f ms\n", withJournal);
    std::printf("figure journal_start_per_change_us %.2f us\n", (withJournal - plain) * 1000 / kChanges);
    return 0;
}
