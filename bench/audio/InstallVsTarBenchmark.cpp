// Installing a 10 MB chapter archive (decompress, extract, store every clip compressed in one
// transaction) against the system's tar extracting the same archive, in the same run.
// Figure: tar time / install time (higher is better).

#include "Classes/Audio/ChapterAudioInstaller.h"
#include "Classes/Core/DataStoreConnection.h"
#include "tests/Classes/Audio/ArchiveFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Each member gets an equal share of this size, so the tar before compression comes out close to
// 10 MB.
constexpr size_t kArchiveBytes = 10 * 1024 * 1024;
constexpr int kRounds = 5;

// The chapter's clips: playable MP3s whose tags hold random bytes, which compress about as
// little as MP3 does.
Bytes chapterTar(const std::vector<std::string>& names) {
    // The seed is fixed, so every run builds the same archive and prints the same compressed size.
    std::mt19937 random(7);
    std::vector<archive::Member> members;
    const size_t tone = archive::toneMP3().size();
    for (const std::string& name : names) {
        // The member's whole share is split between the tone's MP3 bytes and a random tag.
        // std::max keeps the unsigned subtraction from wrapping when the share is smaller than the
        // tone. For example, with 287 names each share is 10485760 / 287 = 36535 bytes.
        Bytes tag(std::max(kArchiveBytes / names.size(), tone) - tone);
        for (uint8_t& b : tag) b = static_cast<uint8_t>(random());
        members.push_back({name, archive::mp3ClipTagged(std::move(tag))});
    }
    return archive::tar(members);
}

void writeFile(const fs::path& path, const Bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened ends the benchmark with status 2, the code used for setup
    // failures.
    if (!f) std::exit(2);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper middle value; with kRounds at 5 it is the third of
    // the sorted times.
    return values[values.size() / 2];
}

}  // namespace

int main() {
    std::string folderPattern = (fs::temp_directory_path() / "bench-install-XXXXXX").string();
    if (!mkdtemp(folderPattern.data())) return 2;
    const fs::path root = folderPattern;
    // The caches folder is placed inside the scratch root, which is removed at the end.
    setenv("LUMENO_CACHES_DIR", (root / "Caches").c_str(), 1);

    sqlite3* db = nullptr;
    const std::string database = (root / "lumenodyn.db").string();
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
        return 2;
    DataStoreConnection::configure(db);
    // Creates the tables the installer writes; the result is not checked, so a broken schema shows
    // up later as a failed install.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE recitations (reciter INTEGER, surah INTEGER);"
                 "CREATE UNIQUE INDEX recitations_recsur ON recitations (reciter, surah);"
                 "CREATE TABLE recitationmp3s (reciter INTEGER, surah INTEGER, verse INTEGER, mp3 BLOB);"
                 "CREATE TABLE contrecitations (reciter integer, surah integer, ishq integer NOT NULL DEFAULT 0);"
                 "CREATE TABLE contrecitationmp3s (reciter integer, surah integer, part integer, mp3 BLOB);",
                 nullptr, nullptr, nullptr);

    const ChapterAudioDownload download{2, 9};  // 287 verse clips
    if (archive::toneMP3().empty()) {
        std::fprintf(stderr, "the test tone is missing: run from the source folder or set LUMENO_SOURCE_DIR\n");
        return 2;
    }
    // The archive is built and compressed once, so every round installs and extracts the same
    // bytes.
    const Bytes compressed = archive::gzip(chapterTar(ChapterAudioInstaller::memberNames(download)));
    const fs::path reference = root / "reference.tar.gz";
    writeFile(reference, compressed);

    std::vector<double> installTimes, tarTimes;
    for (int round = 0; round < kRounds; ++round) {
        // As a download does: the folder is made for the archive, and the installation leaves none.
        fs::create_directories(download.folderPath());
        writeFile(download.archivePath(), compressed);
        // Only the install is timed; writing the archive happens before the clock starts.
        Clock::time_point start = Clock::now();
        if (ChapterAudioInstaller::install(db, download) != InstallOutcome::installed) {
            std::fprintf(stderr, "install failed\n");
            return 1;
        }
        installTimes.push_back(seconds(start));
        // Clears this round's rows so the next install starts from the same empty tables as the
        // first.
        sqlite3_exec(db, "DELETE FROM recitationmp3s; DELETE FROM recitations;", nullptr, nullptr, nullptr);

        const fs::path out = root / "tar-out";
        fs::create_directories(out);
        // Paths are wrapped in single quotes for the shell. Tar's time includes starting the shell
        // and tar.
        const std::string command = "tar xzf '" + reference.string() + "' -C '" + out.string() + "'";
        start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "tar failed\n");
            return 1;
        }
        tarTimes.push_back(seconds(start));
        // The extracted files are removed so that each tar round writes into an empty folder.
        fs::remove_all(out);
    }
    DataStoreConnection::finalizeConnection(db);
    sqlite3_close(db);
    fs::remove_all(root);

    const double install = median(installTimes), tar = median(tarTimes);
    std::printf("install %.1f ms, tar xzf %.1f ms (medians of %d, %zu-byte archive)\n", install * 1000, tar * 1000,
                kRounds, compressed.size());
    // Above 1 means the install beat tar; for example, tar at 120 ms against an install at 80 ms
    // prints 1.50 x.
    std::printf("figure install_vs_tar %.2f x\n", tar / install);
    return 0;
}
