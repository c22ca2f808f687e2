// Installing a downloaded chapter: clips stored whole under the right codes, and every failure
// leaving the user database exactly as it was.

#include "tests/Classes/Audio/InstallFixture.h"

#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ReadOnlyFolder.h"

#include <functional>
#include <optional>
#include <random>

namespace fs = std::filesystem;

namespace {

// True while any of the three download artifacts remains: the archive, its unpacked tar, or the
// extraction folder. The tests expect false after a successful install and after every kind of
// failure, so each path through the installer has to remove all three.
bool leftovers(const ChapterAudioDownload& d) {
    return fs::exists(d.archivePath()) || fs::exists(d.tarPath()) || fs::exists(d.extractionPath());
}

}  // namespace

// A verse-by-verse reciter: each clip must be stored byte for byte in recitationmp3s under the
// downloaded reciter, and contrecitations must stay empty.
TEST_F(InstallTest, AWholeChapterOfVerseClipsIsStoredAndItsFilesRemoved) {
    const ChapterAudioDownload d{2, 9};  // a reciter without continuous recordings
    ASSERT_FALSE(d.continuous());
    const auto clips = allClips(d);
    ASSERT_EQ(clips.size(), 287u);  // the opening formula and 286 verses
    placeArchive(d, clips);
    app->setDownloadingReciter(9);

    ASSERT_TRUE(app->setupDownloadedSurahAudio(2));
    EXPECT_EQ(recorder->events(), std::vector<std::string>{"willPerformAudioSetup"});
    EXPECT_FALSE(app->settingUpSurah());
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(user(), 2, 9));
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM recitationmp3s WHERE reciter = 9 AND surah = 2"), 287);
    // Clip index equals verse number, with clips[0] holding verse 0, the opening formula. ASSERT
    // stops at the first mismatch and streams the verse into the message.
    for (int verse = 0; verse <= 286; ++verse)
        ASSERT_EQ(ChapterInfo::getMP3Recitation(user(), 2, verse, 9), clips[static_cast<size_t>(verse)].data) << verse;
    EXPECT_FALSE(leftovers(d));
    // The install also removes the folders it made under the audio cache, not only the files.
    EXPECT_FALSE(fs::exists(ChapterAudioDownload::audioCachePath()));  // nor its folders
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM contrecitations"), 0);
}

// For each continuous reciter: the downloaded reciter, the code its parts are stored under, and
// the ishq flag expected on its contrecitations row. Reciter 1 stores under 7 with ishq 1; reciter
// 3 stores under its own number with ishq 0.
TEST_F(InstallTest, ContinuousPartsGoUnderTheHighQualityCodeAndReplaceVerseClips) {
    struct Case {
        int reciter, code, ishq;
    };
    for (const Case c : {Case{1, 7, 1}, Case{3, 3, 0}}) {
        const ChapterAudioDownload d{2, c.reciter};
        ASSERT_TRUE(d.continuous());
        // Verse clips of this chapter under both codes go; another chapter's stay.
        ASSERT_TRUE(ChapterInfo::insertMP3Blob(user(), 2, 5, c.reciter, archive::pattern(10, 1)));
        ASSERT_TRUE(ChapterInfo::insertMP3Blob(user(), 2, 6, c.code, archive::pattern(10, 2)));
        ASSERT_TRUE(ChapterInfo::insertMP3Blob(user(), 3, 1, c.reciter, archive::pattern(10, 3)));
        auto parts = allClips(d, 3000);
        ASSERT_EQ(parts.size(), 40u);
        EXPECT_EQ(parts[6].name, "002-07.mp3");
        placeArchive(d, parts);
        app->setDownloadingReciter(c.reciter);

        ASSERT_TRUE(app->setupDownloadedSurahAudio(2)) << c.reciter;
        EXPECT_EQ(ChapterInfo::getContMP3Recitation(user(), 2, 7, c.code), parts[6].data);
        EXPECT_EQ(ChapterInfo::getContMP3Recitation(user(), 2, 40, c.code), parts.back().data);
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM contrecitationmp3s WHERE surah = 2 AND reciter = " +
                                              std::to_string(c.code)),
                  40);
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM contrecitations WHERE surah = 2 AND reciter = " +
                                              std::to_string(c.code) + " AND ishq = " + std::to_string(c.ishq)),
                  1);
        // The installed mark in recitations is keyed by the downloaded reciter, while the parts
        // and contrecitations use the resolved code.
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM recitations WHERE surah = 2 AND reciter = " +
                                              std::to_string(c.reciter)),
                  1);
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM recitationmp3s WHERE surah = 2"), 0);
        EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM recitationmp3s WHERE surah = 3"), 1);
        EXPECT_TRUE(ChapterInfo::isSurahAudioContinuous(user(), 2, c.reciter));
        // The reciter maps back to the code its parts were stored under.
        EXPECT_EQ(ChapterInfo::getResolvedReciterCode(user(), c.reciter, 2), c.code);
        EXPECT_FALSE(leftovers(d));
        fixture::exec(user(), "DELETE FROM recitationmp3s");
    }
}

// The current reciter in user defaults differs from the downloading reciter. Installing must use
// the downloading reciter (3), and a second install of the same chapter must succeed without
// duplicating its marks.
TEST_F(InstallTest, TheReciterIsTheOneOfTheDownloadAndAChapterMayBeFetchedAgain) {
    const ChapterAudioDownload d{1, 3};
    NSUserDefaults::standardUserDefaults().setInteger(5, "CurrentReciterv22");  // changed during the transfer
    app->setDownloadingReciter(3);
    for (int round = 0; round < 2; ++round) {
        const auto parts = allClips(d, 100 + static_cast<size_t>(round));
        placeArchive(d, parts);
        ASSERT_TRUE(app->setupDownloadedSurahAudio(1)) << round;
        EXPECT_EQ(ChapterInfo::getContMP3Recitation(user(), 1, 1, 3), parts[0].data);
    }
    // Two installs still leave exactly one installed mark and one continuous mark.
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM recitations WHERE reciter = 3 AND surah = 1"), 1);
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM contrecitations WHERE reciter = 3 AND surah = 1"), 1);
    EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(user(), 1, 5));
}

// Cases run in order on one fixture. Each arranges a fault, expects setup to fail with its
// outcome, and then checks: the user database dump is unchanged, no leftovers remain, no
// transaction is open, and the main connection still writes. Each cleanup must therefore undo its
// arrange before the next case begins.
TEST_F(InstallTest, EveryFailureLeavesTheDatabaseAsItWasAndTheConnectionsFree) {
    const ChapterAudioDownload d{1, 9};  // verse clips 001000.mp3 to 001006.mp3
    app->setDownloadingReciter(9);
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 2, false, 0, std::string("kept")));
    ASSERT_TRUE(ChapterInfo::insertMP3Blob(user(), 1, 3, 9, archive::pattern(50, 1)));  // an earlier partial state
    const auto clips = allClips(d);
    const archive::Bytes good = archive::tar(clips);
    // Copies the good members and swaps only member 3's data, so the tar stays well formed and the
    // fault lies in one clip's content.
    const auto withClip3 = [&](archive::Bytes data) {
        auto members = clips;
        members[3].data = std::move(data);
        return members;
    };
    // Held in optionals so the disk-limiting helpers live only between a case's arrange and its
    // cleanup, where reset ends them.
    std::optional<FullDisk> fullDisk;
    std::optional<NoFreeFileEntries> noFileEntries;
    // Shared cleanup for the three trigger cases, which all name their trigger fail.
    const auto dropTrigger = [&] { fixture::exec(user(), "DROP TRIGGER fail"); };

    struct Case {
        const char* what;
        std::function<void()> arrange;
        InstallOutcome outcome;
        // Most cases need no cleanup.
        std::function<void()> cleanup = [] {};
    };
    const std::vector<Case> cases = {
        {"no archive", [] {}, InstallOutcome::damagedArchive},
        {"corrupt gzip", [&] {
             archive::Bytes gz = archive::gzip(good);
             // Flips bytes 40 to 79, past the gzip header, so the compressed data itself is
             // damaged.
             for (size_t i = 40; i < 80; ++i) gz[i] ^= 0xff;
             placeArchive(d, gz);
         }, InstallOutcome::damagedArchive},
        {"truncated download", [&] {
             archive::Bytes gz = archive::gzip(good);
             // Cutting 100 bytes removes the gzip trailer and the end of the data, as an
             // interrupted transfer would.
             gz.resize(gz.size() - 100);
             placeArchive(d, gz);
         }, InstallOutcome::damagedArchive},
        {"an error page", [&] { placeArchive(d, archive::bytesOf("<html>Not Found</html>")); },
         InstallOutcome::damagedArchive},
        {"bad checksum", [&] {
             auto members = clips;
             members[3].checksumError = 5;
             placeArchive(d, members);
         }, InstallOutcome::damagedArchive},
        {"member escaping the folder", [&] {
             auto members = clips;
             members.push_back({"../../001001.mp3", archive::pattern(5, 5)});
             placeArchive(d, members);
         }, InstallOutcome::damagedArchive},
        // 64 MB of zeros in a 64 kB download: unpacking stops near 4 MB.
        {"a decompression bomb", [&] { placeArchive(d, archive::gzip(archive::Bytes(64 << 20, 0), 9)); },
         InstallOutcome::damagedArchive},
        {"a clip of random bytes", [&] { placeArchive(d, withClip3(archive::pattern(5000, 9))); },
         InstallOutcome::failed},
        {"a clip that breaks after 4 KB of MP3", [&] {
             // The first 4096 bytes of a real MP3 followed by 6000 bytes from a fixed seed, so the
             // broken clip is identical on every run.
             archive::Bytes clip(archive::toneMP3().begin(), archive::toneMP3().begin() + 4096);
             std::mt19937 random(4);
             for (int i = 0; i < 6000; ++i) clip.push_back(static_cast<uint8_t>(random()));
             placeArchive(d, withClip3(std::move(clip)));
         }, InstallOutcome::failed},
        {"an empty clip", [&] { placeArchive(d, withClip3({})); }, InstallOutcome::failed},
        {"a clip of 32 MB of zeros", [&] {
             app->setDownloadingExpectedBytes(64 << 20);  // the size table allows it
             placeArchive(d, withClip3(archive::Bytes(32 << 20, 0)));
         }, InstallOutcome::failed, [&] { app->setDownloadingExpectedBytes(0); }},
        {"no clip of the chapter", [&] { placeArchive(d, {{"002001.mp3", archive::mp3Clip(5, 5)}}); },
         InstallOutcome::damagedArchive},
        {"the cache disk is full", [&] {
             placeArchive(d, clips);
             // The disk is filled after the archive is placed, so only unpacking runs out of room.
             fullDisk.emplace(d.folderPath());
         }, InstallOutcome::cacheFull, [&] { fullDisk.reset(); }},
        {"the user database's disk is full", [&] {
             const long long pages = fixture::scalar(user(), "PRAGMA page_count");
             // Caps the installer's connection at the database's current page count, so any insert
             // needing a new page fails; the cleanup lifts the cap again.
             fixture::exec(app->dbConnectionAudioDownload(), "PRAGMA max_page_count = " + std::to_string(pages));
             placeArchive(d, clips);
         }, InstallOutcome::documentsFull,
         [&] { fixture::exec(app->dbConnectionAudioDownload(), "PRAGMA max_page_count = 1073741823"); }},
        {"no file entry left beside the user database for the note of its log's owner", [&] {
             noFileEntries.emplace(documents);
             placeArchive(d, clips);
         }, InstallOutcome::documentsFull, [&] { noFileEntries.reset(); }},
        {"a clip insert fails", [&] {
             // Aborting only at verse 5 lets the earlier clips of the same install be inserted
             // first. The dump comparison then proves they were rolled back.
             fixture::exec(user(), "CREATE TRIGGER fail BEFORE INSERT ON recitationmp3s WHEN NEW.verse = 5 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
             placeArchive(d, clips);
         }, InstallOutcome::failed, dropTrigger},
        {"the installed mark fails", [&] {
             // Fails the installed mark, after every clip has already been stored.
             fixture::exec(user(), "CREATE TRIGGER fail BEFORE INSERT ON recitations "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
             placeArchive(d, clips);
         }, InstallOutcome::failed, dropTrigger},
        {"the commit fails", [&] {
             // A deferred constraint is checked at the commit.
             fixture::exec(user(), "PRAGMA foreign_keys = ON");
             fixture::exec(user(), "CREATE TABLE parent (id INTEGER PRIMARY KEY)");
             fixture::exec(user(), "CREATE TABLE child (id INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY "
                                   "DEFERRED)");
             // Each new recitations row inserts a child row pointing at a parent 42 that does not
             // exist. Because the key is deferred, the error surfaces only at COMMIT.
             fixture::exec(user(), "CREATE TRIGGER fail AFTER INSERT ON recitations BEGIN INSERT INTO child "
                                   "VALUES (42); END");
             sqlite3_exec(app->dbConnectionAudioDownload(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
             placeArchive(d, clips);
         }, InstallOutcome::failed, dropTrigger},
    };
    for (const Case& c : cases) {
        // Taken before arrange and compared after cleanup.
        const std::string before = dump(user());
        c.arrange();
        // Started after arrange, so only the install's own log lines are searched.
        LogCapture log;
        EXPECT_FALSE(app->setupDownloadedSurahAudio(1)) << c.what;
        c.cleanup();
        EXPECT_EQ(app->setupOutcome(), c.outcome) << c.what;
        EXPECT_TRUE(log.contains("[setupDownloadedSurahAudio]")) << c.what;
        // SQLite may have rolled back by itself; that is no failure of the rollback.
        EXPECT_FALSE(log.contains("rollback failed")) << c.what;
        EXPECT_EQ(dump(user()), before) << c.what;
        EXPECT_FALSE(app->settingUpSurah()) << c.what;
        // Nothing of the download stays in the caches.
        EXPECT_FALSE(leftovers(d)) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(Paths::caches()) / "001001.mp3")) << c.what;
        // No transaction is left open, and the main connection still writes.
        EXPECT_NE(sqlite3_get_autocommit(app->dbConnectionAudioDownload()), 0) << c.what;
        // Inserting and then deleting leaves the dump unchanged for the next case's "before".
        ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 7, false, 0, std::nullopt)) << c.what;
        ASSERT_TRUE(ChapterInfo::deleteBookmark(user(), 1, 7, false)) << c.what;
    }
    // A later good archive installs.
    placeArchive(d, clips);
    ASSERT_TRUE(app->setupDownloadedSurahAudio(1));
    EXPECT_EQ(ChapterInfo::getMP3Recitation(user(), 1, 3, 9), clips[3].data);
}

// Archives that lack some of a chapter's clips, or mix in another chapter's parts, are refused as
// damaged, and nothing is stored.
TEST_F(InstallTest, AnArchiveShortOfTheChaptersClipsIsRefusedAndNothingStored) {
    const ChapterAudioDownload chapter18{18, 5};  // continuous: 12 parts
    const ChapterAudioDownload chapter19{19, 5};
    const ChapterAudioDownload verses{108, 9};    // verse by verse: the opening formula and 3 verses
    const auto parts = allClips(chapter18);
    ASSERT_EQ(parts.size(), 12u);
    ASSERT_EQ(allClips(verses).size(), 4u);
    // Takes the members by value and keeps only the first n.
    const auto firstOf = [](std::vector<archive::Member> members, size_t n) {
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(n), members.end());
        return members;
    };
    // Twelve members, the full count, but six of them are named for chapter 19, so a count alone
    // would not reveal the problem.
    std::vector<archive::Member> halfOf19 = firstOf(parts, 6);
    for (const archive::Member& m : firstOf(allClips(chapter19), 6)) halfOf19.push_back(m);
    const struct {
        const char* what;
        ChapterAudioDownload download;
        std::vector<archive::Member> members;
    } cases[] = {
        {"1 of 12 parts", chapter18, firstOf(parts, 1)},
        {"6 of 12 parts", chapter18, firstOf(parts, 6)},
        {"11 of 12 parts", chapter18, firstOf(parts, 11)},
        {"the last 11 of 12 parts", chapter18, {parts.begin() + 1, parts.end()}},
        {"half the parts named for chapter 19", chapter18, halfOf19},
        {"3 of the 4 clips", verses, firstOf(allClips(verses), 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->setDownloadingReciter(c.download.reciter);
        const std::string before = dump(user());
        placeArchive(c.download, c.members);
        EXPECT_FALSE(app->setupDownloadedSurahAudio(c.download.surah));
        EXPECT_EQ(app->setupOutcome(), InstallOutcome::damagedArchive);
        EXPECT_EQ(dump(user()), before);
        EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(user(), c.download.surah, c.download.reciter));
        EXPECT_FALSE(leftovers(c.download));
    }
    // The whole chapter installs.
    placeArchive(chapter18, parts);
    app->setDownloadingReciter(5);
    EXPECT_TRUE(app->setupDownloadedSurahAudio(18));
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM contrecitationmp3s WHERE surah = 18 AND reciter = 5"), 12);
}

TEST_F(InstallTest, TheUnpackingBoundFollowsTheExpectedSizeAndTheFreeSpace) {
    ChapterAudioDownload d{2, 9};
    placeArchive(d, archive::Bytes(1000, 1));
    bool byFreeSpace = true;
    // With no expected size, the bound is twice the 1000-byte archive plus 4 MiB, which is
    // 4,196,304, and free space is not what limits it.
    EXPECT_EQ(ChapterAudioInstaller::unpackBound(d, &byFreeSpace), 2 * 1000 + 4 * 1024 * 1024);
    EXPECT_FALSE(byFreeSpace);
    d.expectedBytes = 10 * 1024 * 1024;
    // An expected size of 10 MiB takes over from the archive: 2 × 10 MiB + 4 MiB = 24 MiB.
    EXPECT_EQ(ChapterAudioInstaller::unpackBound(d), 24 * 1024 * 1024);
    // An archive larger than the whole disk's free space is bound by that space.
    d.expectedBytes = 1LL << 60;
    EXPECT_LT(ChapterAudioInstaller::unpackBound(d, &byFreeSpace), 1LL << 59);
    EXPECT_TRUE(byFreeSpace);

    // A small cache disk: what fits (tar and members side by side) is let through.
    constexpr long long kB = 1024;
    // Cases for the overload taking the archive size, the expected size and the free space
    // directly.
    struct Case {
        long long archive, free;
        bool fits;
    } cases[] = {
        {130 * kB, 890 * kB, true},         // a short chapter on a 1 MB cache
        {300 * kB, 890 * kB, true},
        {500 * kB, 890 * kB, false},        // its tar and clips would take 1000 kB
        {130 * kB, 100 * kB, false},
        {20 * 1024 * kB, 200 * 1024 * kB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.archive) + " in " + std::to_string(c.free));
        // MP3 clips do not compress: the tar is the archive's size and some headers.
        const long long tar = c.archive + 8 * kB;
        // A case fits when the bound reaches at least the tar's size.
        EXPECT_EQ(ChapterAudioInstaller::unpackBound(c.archive, c.archive, c.free, &byFreeSpace) >= tar, c.fits);
        // Refused as a full disk, not as a damaged archive.
        EXPECT_TRUE(c.fits || byFreeSpace);
    }
}

namespace {

// The starting values of bookmarks and installedSeen are the opposite of what the test expects, so
// they pass only if the probe actually ran.
struct ReadDuringInstall {
    sqlite3* main = nullptr;
    sqlite3* installer = nullptr;
    int callsInTransaction = 0;
    bool checked = false;
    long long bookmarks = -1;
    bool installedSeen = true;
};

// Runs on the installer's connection while it works; reads through the main connection once
// the installer is well into its transaction.
int readThroughMainConnection(void* context) {
    auto* probe = static_cast<ReadDuringInstall*>(context);
    // Acts only once, and only while the installer is inside a transaction. Returning 0 lets the
    // statement continue, whereas a nonzero return would interrupt it.
    if (probe->checked || sqlite3_get_autocommit(probe->installer) != 0) return 0;
    // Waits 100 callbacks into the transaction, so some of the installer's work is already done
    // when the main connection reads.
    if (++probe->callsInTransaction < 100) return 0;
    probe->checked = true;
    probe->bookmarks = ChapterInfo::getBookmarkCount(probe->main, -1, 0);
    probe->installedSeen = ChapterInfo::isSurahAudioInstalled(probe->main, 1, 9);
    return 0;
}

}  // namespace

TEST_F(InstallTest, TheMainConnectionReadsWhileTheInstallerHoldsItsTransaction) {
    const ChapterAudioDownload d{1, 9};
    app->setDownloadingReciter(9);
    ASSERT_TRUE(ChapterInfo::insertBookmark(user(), 1, 2, false, 0, std::nullopt));
    placeArchive(d, allClips(d));
    ReadDuringInstall probe{user(), app->dbConnectionAudioDownload()};
    // Calls the probe on every virtual machine step of the installer's connection.
    sqlite3_progress_handler(probe.installer, 1, readThroughMainConnection, &probe);
    ASSERT_TRUE(app->setupDownloadedSurahAudio(1));
    // Removed so that later statements on that connection no longer call into the local probe.
    sqlite3_progress_handler(probe.installer, 0, nullptr, nullptr);
    ASSERT_TRUE(probe.checked);
    EXPECT_EQ(probe.bookmarks, 1);
    EXPECT_FALSE(probe.installedSeen);  // the half-done chapter is not visible
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(user(), 1, 9));
}
