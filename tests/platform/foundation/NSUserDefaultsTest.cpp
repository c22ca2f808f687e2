/*
 * Checks the settings store kept in one file per instance. The tests cover typed reads and their
 * conversions, registered defaults and ranges that are never saved, and loading damaged, odd,
 * refused, linked or huge files. Such files are set aside as .corrupt-N or left in place, defaults
 * are used, and the reason is logged. Saves are written through .partial- files under a lock on
 * the folder. Each save keeps changes other instances or processes saved since it read, and a save
 * blocked by a held lock is retried on the main run loop. Each test works in a fresh folder of its
 * own.
 */
#include "platform/foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "FoundationTestSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "tests/support/AccessRefused.h"
#include "tests/support/ReadOnlyFolder.h"

namespace {

TEST(UserDefaults, RegisteredLayerIsNeverSavedAndNeverOverridesStoredValues)
{
    const std::string path = freshTestFolder() + "/defaults.bin";
    {
        NSUserDefaults d(path);
        d.setInteger(3, "ArabicFontSize");
        ASSERT_TRUE(d.synchronize());
        // The defaults are registered after ArabicFontSize was stored, and the stored 3 still wins
        // over the registered 5.
        d.registerDefaults({{"ArabicFontSize", "5"}, {"ColoredTranslation", "YES"}, {"AyahRepeatCounter", "1"}});
        EXPECT_EQ(d.integerForKey("ArabicFontSize"), 3);
        EXPECT_TRUE(d.boolForKey("ColoredTranslation"));
        EXPECT_EQ(d.integerForKey("AyahRepeatCounter"), 1);
        d.setBool(false, "ColoredTranslation");
        ASSERT_TRUE(d.synchronize());
        // Removing the stored false uncovers the registered YES. It does not leave the key false.
        d.removeObjectForKey("ColoredTranslation");
        EXPECT_TRUE(d.boolForKey("ColoredTranslation")); // the registered value shows again
        ASSERT_TRUE(d.synchronize());
    }
    NSUserDefaults again(path);
    // Only ArabicFontSize is in the file: ColoredTranslation was removed and registered values are
    // never written. The new instance registers nothing, so AyahRepeatCounter reads null and
    // ColoredTranslation reads false.
    EXPECT_EQ(again.storedValues().size(), 1u);
    EXPECT_EQ(again.integerForKey("ArabicFontSize"), 3);
    EXPECT_TRUE(again.objectForKey("AyahRepeatCounter").isNull());
    EXPECT_FALSE(again.boolForKey("ColoredTranslation"));
}

TEST(UserDefaults, TypedValuesRoundTripAndConvert)
{
    const std::string path = freshTestFolder() + "/defaults.bin";
    const NSDate when = NSDate::dateWithTimeIntervalSince1970(1736157600.25);
    {
        NSUserDefaults d(path);
        d.setBool(true, "b");
        d.setInteger(-42, "i");
        d.setFloat(1.5f, "f");
        d.setDouble(2.25, "d");
        d.setString("\xD8\xA8 text", "s");
        d.setString("17 items", "numeric");
        d.setDate(when, "date");
        d.setData({0, 1, 255}, "data");
        d.setArray({Value("ar"), Value("en")}, "AppleLanguages");
        ASSERT_TRUE(d.synchronize());
    }
    NSUserDefaults d(path);
    EXPECT_TRUE(d.boolForKey("b"));
    // Reads convert between kinds. true reads as 1, -42 as the string "-42" and 2.25 as the
    // integer 2. "17 items" reads as 17 from its leading digits, and as true.
    EXPECT_EQ(d.integerForKey("b"), 1);
    EXPECT_EQ(d.integerForKey("i"), -42);
    EXPECT_EQ(d.stringForKey("i"), std::optional<std::string>("-42"));
    EXPECT_FLOAT_EQ(d.floatForKey("f"), 1.5f);
    EXPECT_DOUBLE_EQ(d.doubleForKey("d"), 2.25);
    EXPECT_EQ(d.integerForKey("d"), 2);
    EXPECT_EQ(d.stringForKey("s"), std::optional<std::string>("\xD8\xA8 text"));
    EXPECT_EQ(d.integerForKey("numeric"), 17);
    EXPECT_TRUE(d.boolForKey("numeric"));
    EXPECT_EQ(d.dateForKey("date"), std::optional<NSDate>(when));
    EXPECT_EQ(d.dataForKey("data"), std::optional<Value::Bytes>(Value::Bytes{0, 1, 255}));
    EXPECT_EQ(d.stringArrayForKey("AppleLanguages"), (std::optional<std::vector<std::string>>({"ar", "en"})));
    // Absent keys and wrong kinds read as empty.
    EXPECT_EQ(d.integerForKey("absent"), 0);
    EXPECT_FALSE(d.boolForKey("absent"));
    EXPECT_EQ(d.stringForKey("absent"), std::nullopt);
    // An array is not a string and a string is neither an array nor a date, so these read as
    // nullopt rather than converted.
    EXPECT_EQ(d.stringForKey("AppleLanguages"), std::nullopt);
    EXPECT_EQ(d.arrayForKey("s"), std::nullopt);
    EXPECT_EQ(d.dateForKey("s"), std::nullopt);
}

TEST(UserDefaults, CorruptOrUnreadableFileIsMovedAsideAndDefaultsUsed)
{
    const std::string dir = freshTestFolder();
    const std::string path = dir + "/defaults.bin";
    // A good file, then the same file cut short or with a flipped byte.
    {
        NSUserDefaults d(path);
        d.setString("value", "key");
        ASSERT_TRUE(d.synchronize());
    }
    const std::string good = readText(path);
    std::string flipped = good;
    // Flipping the 0x40 bit of byte 20 keeps the length. Only a check of the contents can tell
    // this file apart from the good one.
    flipped[20] = static_cast<char>(flipped[20] ^ 0x40);
    const std::string damaged[] = {good.substr(0, good.size() - 3), good.substr(0, 10), flipped,
                                   "plain text settings"};
    int n = 0;
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(n);
        writeText(path, bytes);
        LogCapture capture;
        NSUserDefaults d(path);
        d.registerDefaults({{"key", "registered"}});
        EXPECT_EQ(d.stringForKey("key"), std::optional<std::string>("registered"));
        EXPECT_TRUE(capture.contains("cannot be read"));
        ++n;
        // The loop counts n from 1, and each load sets its bad file aside under the next
        // .corrupt-N. The earlier aside files remain, so each name is new.
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        EXPECT_EQ(readText(aside), bytes); // kept, not deleted
        EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path));
        d.setString("fresh", "key");
        EXPECT_TRUE(d.synchronize());
        // After a file is set aside, a save writes a fresh file at the path, and a new instance
        // reads it back.
        EXPECT_EQ(NSUserDefaults(path).stringForKey("key"), std::optional<std::string>("fresh"));
    }
    // A folder where the file should be cannot be read: moved aside as well.
    ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(path));
    // A folder at the file's path fails to load in the same way, and defaults are used.
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(path, false));
    LogCapture capture;
    NSUserDefaults d(path);
    EXPECT_TRUE(d.objectForKey("key").isNull());
    EXPECT_TRUE(capture.contains("cannot be read"));
}

TEST(UserDefaults, WhatIsNoRegularFileIsSetAsideUnopenedAndDefaultsUsed)
{
    const std::string dir = freshTestFolder();
    const std::string path = dir + "/defaults.bin";
    // The type is what stat, which follows links, reports for the aside item. A link to /dev/null
    // therefore shows as a character device, and a link to a FIFO as a FIFO.
    const struct {
        const char* kind;
        std::function<bool()> make;
        mode_t type;
    } cases[] = {
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }, S_IFIFO},
        {"a folder", [&] { return ::mkdir(path.c_str(), 0700) == 0; }, S_IFDIR},
        {"a device", [&] { return ::symlink("/dev/null", path.c_str()) == 0; }, S_IFCHR},
        {"a FIFO", [&] { return ::mkfifo((dir + "/fifo").c_str(), 0600) == 0 && ::symlink("fifo", path.c_str()) == 0; },
         S_IFIFO},
        {"a socket",
         [&] {
             // Bound through the folder's descriptor: the full path is longer than a socket address holds.
             const int folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
             const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/defaults.bin", folder);
             const bool bound = ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(sock);
             ::close(folder);
             return bound;
         },
         S_IFSOCK},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(c.make());
        LogCapture capture;
        std::optional<std::string> value;
        // The load runs under endsWithin with a second function that opens and closes a writer. A
        // load stuck on a FIFO then still returns, and the test reports the wait instead of
        // hanging.
        const bool ended = endsWithin(
            20,
            [&] {
                NSUserDefaults d(path);
                d.registerDefaults({{"key", "registered"}});
                value = d.stringForKey("key");
            },
            [&] {
                // A writer that comes and goes ends a read blocked on the FIFO.
                const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            });
        // A load that ended only through the writer has already failed, so its other checks are
        // skipped.
        if (!ended) {
            ADD_FAILURE() << "loading the settings waited on " << c.kind;
            continue;
        }
        EXPECT_EQ(value, std::optional<std::string>("registered"));
        EXPECT_TRUE(capture.contains(std::string("it is ") + c.kind + ", not a regular file")) << c.kind;
        // n grows only for cases that got this far, matching the .corrupt-N names the loads chose.
        const std::string aside = path + ".corrupt-" + std::to_string(++n);
        struct stat st{};
        ASSERT_EQ(::stat(aside.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        // lstat fails, so nothing is left at the path, not even a link.
        EXPECT_EQ(::lstat(path.c_str(), &st), -1);
        // Saving makes a regular file in its place.
        NSUserDefaults d(path);
        d.setString("fresh", "key");
        EXPECT_TRUE(d.synchronize());
        EXPECT_EQ(NSUserDefaults(path).stringForKey("key"), std::optional<std::string>("fresh"));
        // The saved file is removed so the next case can make its own kind of file at the path.
        ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(path));
    }
    // In a folder that takes no change the FIFO stays where it is, and still is not waited on.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    {
        // In the read-only folder the FIFO cannot be renamed. Loading must still not block on it,
        // the log says it was not moved, and the save returns false.
        ReadOnlyFolder readOnly(dir);
        LogCapture capture;
        std::optional<bool> saved;
        const bool ended = endsWithin(
            20,
            [&] {
                NSUserDefaults d(path);
                d.setString("fresh", "key");
                saved = d.synchronize();
            },
            [&] {
                const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            });
        ASSERT_TRUE(ended) << "loading the settings waited on a FIFO it could not move";
        EXPECT_TRUE(capture.contains("nor moved aside"));
        EXPECT_EQ(saved, std::optional<bool>(false));
    }
    struct stat st{};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(UserDefaults, AFileClosedToUsIsLeftAloneAndDefaultsUsed)
{
    const std::string dir = freshTestFolder();
    const std::string path = dir + "/defaults.bin";
    {
        NSUserDefaults d(path);
        d.setString("stored", "key");
        ASSERT_TRUE(d.synchronize());
    }
    const std::string before = readText(path);
    // With every permission removed, the file is left as it was and nothing is set aside. The save
    // also fails rather than replace a file it could not read, as the next checks confirm.
    runWithAccessRefused(path, std::filesystem::perms::none, [&] {
        LogCapture capture;
        NSUserDefaults d(path);
        d.registerDefaults({{"key", "registered"}});
        EXPECT_EQ(d.stringForKey("key"), std::optional<std::string>("registered"));
        EXPECT_TRUE(capture.contains("leaving it unchanged"));
        d.setString("changed", "key");
        EXPECT_FALSE(d.synchronize());
    });
    EXPECT_EQ(readText(path), before);
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path + ".corrupt-1"));
}

TEST(UserDefaults, LinksAreFollowedKeptWhenTheirFileIsMissingAndSetAsideWhenTheyLoop)
{
    const std::string dir = freshTestFolder();
    const std::string path = dir + "/defaults.bin";
    NSFileManager& fm = NSFileManager::defaultManager();
    // A link to a file elsewhere (a folder of the user's own): read, and saved through the link.
    ASSERT_TRUE(fm.createDirectoryAtPath(dir + "/elsewhere", false));
    {
        NSUserDefaults d(dir + "/elsewhere/settings");
        d.setString("stored", "key");
        ASSERT_TRUE(d.synchronize());
    }
    // The link is relative, to elsewhere/settings beside it.
    ASSERT_EQ(::symlink("elsewhere/settings", path.c_str()), 0);
    {
        NSUserDefaults d(path);
        EXPECT_EQ(d.stringForKey("key"), std::optional<std::string>("stored"));
        d.setString("changed", "key");
        ASSERT_TRUE(d.synchronize());
    }
    struct stat st{};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    // After the save the path is still a link, and the change is in the target. The save writes
    // through the link instead of replacing it.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(NSUserDefaults(dir + "/elsewhere/settings").stringForKey("key"), std::optional<std::string>("changed"));

    // Its file gone (a disk not mounted): defaults, said in the log, and the link left as it is.
    ASSERT_TRUE(fm.removeItemAtPath(dir + "/elsewhere"));
    {
        LogCapture capture;
        NSUserDefaults d(path);
        d.registerDefaults({{"key", "registered"}});
        EXPECT_EQ(d.stringForKey("key"), std::optional<std::string>("registered"));
        EXPECT_TRUE(capture.contains("cannot be reached (No such file or directory)"));
        // Screens save at every change: said once, not at each.
        for (int i = 0; i < 12; ++i) {
            // Twelve failed saves give one "Settings not saved" line in the log.
            d.setString("new " + std::to_string(i), "key");
            EXPECT_FALSE(d.synchronize());
        }
        EXPECT_EQ(capture.count("Settings not saved"), 1u);
    }
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(fm.fileExistsAtPath(dir + "/elsewhere"));

    // A link that leads back to itself can never be read: set aside like a damaged file.
    ASSERT_TRUE(fm.removeItemAtPath(path));
    // A link to itself fails with ELOOP and is set aside as a damaged file would be. The aside
    // item is the link itself.
    ASSERT_EQ(::symlink("defaults.bin", path.c_str()), 0);
    {
        LogCapture capture;
        NSUserDefaults d(path);
        EXPECT_TRUE(d.objectForKey("key").isNull());
        EXPECT_TRUE(capture.contains("Too many levels of symbolic links"));
        d.setString("fresh", "key");
        EXPECT_TRUE(d.synchronize());
    }
    ASSERT_EQ(::lstat((path + ".corrupt-1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(NSUserDefaults(path).stringForKey("key"), std::optional<std::string>("fresh"));
}

TEST(UserDefaults, AHugeFileIsSetAsideWithoutBeingRead)
{
    const std::string dir = freshTestFolder();
    const std::string path = dir + "/defaults.bin";
    // 1 GB that takes no room on the disk.
    writeText(path, "LMDF");
    // Truncating the four-byte file up to 1 << 30 bytes makes a sparse 1 GB file.
    ASSERT_EQ(::truncate(path.c_str(), 1LL << 30), 0);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    LogCapture capture;
    NSUserDefaults d(path);
    d.registerDefaults({{"key", "registered"}});
    EXPECT_EQ(d.stringForKey("key"), std::optional<std::string>("registered"));
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is counted in kilobytes on Linux. A growth under 64 × 1024 KB shows the gigabyte
    // was never read into memory.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes taken while loading";
    EXPECT_TRUE(capture.contains("it is 1073741824 bytes long"));
    // The file is set aside whole, still 1 << 30 bytes.
    EXPECT_EQ(NSFileManager::defaultManager().fileSize(path + ".corrupt-1"), std::optional<uint64_t>(1ULL << 30));
}

TEST(UserDefaults, ReadersNeverSeeAnotherInstanceHalfWayThroughItsSave)
{
    const std::string dir = freshTestFolder();
    const std::string path = dir + "/defaults.bin";
    {
        NSUserDefaults d(path);
        d.setInteger(0, "counter");
        ASSERT_TRUE(d.synchronize());
    }
    LogCapture capture;
    std::atomic<bool> writing{true};
    std::atomic<int> failedSaves{0};
    std::thread writer([&] {
        NSUserDefaults d(path);
        for (int i = 1; i <= 300; ++i) {
            d.setInteger(i, "counter");
            // The padding's length, i × 37 mod 5000, changes from save to save, so the file's size
            // keeps changing under the readers.
            d.setString(std::string(static_cast<size_t>(i * 37 % 5000), 'x'), "padding");
            failedSaves += !d.synchronize();
        }
        writing = false;
    });
    long long last = 0;
    int reads = 0;
    // The reader loops while the writer runs, with at least 10 reads. Each read must see a counter
    // no lower than the last, and none may log an unreadable file.
    while (writing || reads < 10) {
        NSUserDefaults d(path);
        const long long counter = d.integerForKey("counter");
        EXPECT_GE(counter, last);
        last = counter;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(failedSaves, 0) << str::join(capture.lines(), "\n");
    EXPECT_FALSE(capture.contains("cannot be read"));
    EXPECT_EQ(NSUserDefaults(path).integerForKey("counter"), 300);
    // Only defaults.bin is left, with no partial or corrupt file from the 300 saves.
    EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(dir), std::optional<std::vector<std::string>>({"defaults.bin"}));
}

TEST(UserDefaults, ValuesOutsideTheirRangeReadAsTheDefault)
{
    NSUserDefaults d(freshTestFolder() + "/defaults.bin");
    d.registerDefaults({{"ArabicFontSize", "1"}});
    // ArabicFontSize must lie in 0 to 4 and LastSurahYOffset in 0 to 1000.
    d.registerRanges({{"ArabicFontSize", {0, 4}}, {"LastSurahYOffset", {0, 1000}}});
    const struct {
        Value stored;
        long long read;
    } cases[] = {{Value(3LL), 3}, {Value(9LL), 1}, {Value(-2LL), 1}, {Value("4"), 4}, {Value("huge"), 1},
                 {Value(1e300), 1}};
    // 9 and -2 fall outside 0 to 4, and "huge" and 1e300 are no integer in range, so all read as
    // the registered 1. The string "4" is in range and reads 4.
    for (const auto& c : cases) {
        d.setObject(c.stored, "ArabicFontSize");
        EXPECT_EQ(d.integerForKey("ArabicFontSize"), c.read) << describe(c.stored);
    }
    // Without a registered default the value is clamped.
    d.setInteger(5000, "LastSurahYOffset");
    // LastSurahYOffset has no registered default, so 5000 is clamped to 1000 and -5 to 0.
    EXPECT_EQ(d.integerForKey("LastSurahYOffset"), 1000);
    d.setInteger(-5, "LastSurahYOffset");
    EXPECT_EQ(d.integerForKey("LastSurahYOffset"), 0);
}

// Processes sharing one file (a reader and lumeno --set, two readers on other Documents
// folders): each save keeps what the others saved since it read the file, in turn and at once.
TEST(UserDefaults, SavesBesideOthersKeepTheirChanges)
{
    const std::string path = freshTestFolder() + "/defaults.bin";
    {
        NSUserDefaults reader(path), setter(path);
        reader.setString("old", "Shared");
        reader.setString("reader's", "Gone");
        ASSERT_TRUE(reader.synchronize());
        // The setter was made before the reader's save, yet it sees the reader's "old".
        EXPECT_EQ(setter.stringForKey("Shared"), std::optional<std::string>("old"));
        setter.setString("set", "MirrorHost1");
        setter.setString("new", "Shared");
        ASSERT_TRUE(setter.synchronize());
        // This second save merges with the file: it keeps the setter's MirrorHost1 and its "new"
        // Shared, adds LastSurah and drops Gone.
        reader.setInteger(7, "LastSurah");
        reader.removeObjectForKey("Gone");
        ASSERT_TRUE(reader.synchronize());
        // Until it starts again, the reader runs on what it read.
        EXPECT_EQ(reader.stringForKey("MirrorHost1"), std::nullopt);
        EXPECT_EQ(reader.stringForKey("Shared"), std::optional<std::string>("old"));
    }
    NSUserDefaults after(path);
    EXPECT_EQ(after.stringForKey("MirrorHost1"), std::optional<std::string>("set"));
    EXPECT_EQ(after.stringForKey("Shared"), std::optional<std::string>("new"));
    EXPECT_EQ(after.integerForKey("LastSurah"), 7);
    EXPECT_TRUE(after.objectForKey("Gone").isNull());

    // In each of 20 rounds, 4 threads each make their own instance and save one key at once, each
    // waiting up to 60 s for the lock.
    constexpr int kWriters = 4, kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                NSUserDefaults own(path);
                own.setInteger(round, "Writer" + std::to_string(w));
                // As --set does: each waits its turn at the lock.
                EXPECT_EQ(own.save(std::chrono::seconds(60)), NSUserDefaults::SaveOutcome::Saved);
            });
        for (auto& writer : writers)
            writer.join();
        NSUserDefaults read(path);
        // Every writer's key holds this round's number, so no save wiped out another's.
        for (int w = 0; w < kWriters; ++w)
            ASSERT_EQ(read.integerForKey("Writer" + std::to_string(w)), round) << "round " << round << ", writer " << w;
    }
}

// A store that saved LastSurah 2 in a folder of its own, whose lock another program then took;
// the run loop's clock is virtual.
class UserDefaultsLockHeld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the virtual clock, advance runs the store's retry timers at once instead of waiting
        // real seconds.
        RunLoop::main().useVirtualClock();
        RunLoop::main().resetForTesting();
        d.setInteger(2, "LastSurah");
        ASSERT_TRUE(d.synchronize());
        // An exclusive flock on the folder's descriptor holds the lock the store takes for its
        // saves, as another program would.
        other = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
    }
    // The lock is released before the loop is reset, so no later test finds the folder locked.
    void TearDown() override
    {
        letGo();
        RunLoop::main().resetForTesting();
    }
    void letGo()
    {
        if (other >= 0)
            ::close(other);
        other = -1;
    }

    // dir is declared before path, so it is set first and path can build on it. d is built from
    // path after both.
    const std::string dir = freshTestFolder(), path = dir + "/defaults.bin";
    NSUserDefaults d{path};
    int other = -1;
};

// Another program holding the settings' lock (a --set, a second reader mid-save, a backup
// script) never holds up a save: the changes are kept, said once, and saved on the main run loop
// once the lock is free; a save that may wait waits only as long as it was given.
TEST_F(UserDefaultsLockHeld, ASaveNeverWaitsForAnotherProgramsLock)
{
    LogCapture capture;
    d.setInteger(18, "LastSurah");
    bool saved = true;
    // The unlock in the second function is only a rescue. synchronize must return false by itself
    // while the lock is held.
    ASSERT_TRUE(endsWithin(60, [&] { saved = d.synchronize(); }, [&] { ::flock(other, LOCK_UN); }))
        << "the save waited for the lock";
    EXPECT_FALSE(saved);
    d.setInteger(10, "LastVerse");
    EXPECT_FALSE(d.synchronize());
    // A save allowed to wait 50 ms gets LockHeld when the lock stays taken.
    EXPECT_EQ(d.save(std::chrono::milliseconds(50)), NSUserDefaults::SaveOutcome::LockHeld);
    // Three retry periods pass with the lock held, and the log still says it once. The changes
    // stay pending, and the file still holds 2.
    RunLoop::main().advance(3 * NSUserDefaults::kRetrySeconds * 1000);
    EXPECT_EQ(capture.count("Settings not saved yet: another program holds the lock of " + dir), 1u);
    EXPECT_TRUE(d.hasUnsavedChanges());
    EXPECT_EQ(NSUserDefaults(path).integerForKey("LastSurah"), 2);

    // Let go: the next retry saves both changes, with nothing more done here.
    letGo();
    // One retry period after the release, both pending changes are saved with no further call.
    RunLoop::main().advance(NSUserDefaults::kRetrySeconds * 1000);
    EXPECT_FALSE(d.hasUnsavedChanges());
    NSUserDefaults after(path);
    EXPECT_EQ(after.integerForKey("LastSurah"), 18);
    EXPECT_EQ(after.integerForKey("LastVerse"), 10);
    EXPECT_TRUE(capture.contains("Settings saved: the lock of " + dir + " is free again"));
}

// A save whose caller ends at once (lumeno --set) and says itself what the held lock means: the
// store neither claims in the log that the changes are kept, nor saves them later behind the
// caller's back after it said that nothing was stored.
TEST_F(UserDefaultsLockHeld, ASaveWhoseCallerSaysTheLockWasHeldLogsAndKeepsNothingForLater)
{
    LogCapture capture;
    d.setInteger(18, "LastSurah");
    // With CallerSays, nothing is logged and nothing stays pending. Even after the release and
    // three retry periods, the file still holds 2.
    EXPECT_EQ(d.save(std::chrono::milliseconds(50), NSUserDefaults::WhileLockHeld::CallerSays),
              NSUserDefaults::SaveOutcome::LockHeld);
    letGo();
    RunLoop::main().advance(3 * NSUserDefaults::kRetrySeconds * 1000);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{});
    EXPECT_EQ(NSUserDefaults(path).integerForKey("LastSurah"), 2);
}

TEST(UserDefaults, FailedSaveKeepsOldFileAndPendingChanges)
{
    const std::string dir = freshTestFolder();
    // A regular file stands where the store's folder must be, so the save cannot create its file.
    writeText(dir + "/blocker", "a file where the folder should be");
    LogCapture capture;
    NSUserDefaults d(dir + "/blocker/defaults.bin");
    d.setInteger(7, "LastSearchYOffset");
    EXPECT_FALSE(d.synchronize());
    EXPECT_TRUE(capture.contains("Settings not saved"));
    // The value stays readable in memory, and the blocking file is left untouched.
    EXPECT_EQ(d.integerForKey("LastSearchYOffset"), 7);
    EXPECT_EQ(readText(dir + "/blocker"), "a file where the folder should be");
}

TEST(UserDefaults, LoadingRemovesPartialFilesAKilledWriterLeftButNotOneInUse)
{
    const std::string dir = freshTestFolder();
    const std::string path = dir + "/defaults.bin";
    {
        NSUserDefaults first(path);
        first.setInteger(4, "ArabicFontSize");
        ASSERT_TRUE(first.synchronize());
    }
    // What a kill during a write leaves: empty or half-written partial files, unlocked, from
    // some time ago.
    for (const auto& [name, text] : {std::pair{"a1b2c3", ""}, std::pair{"d4e5f6", "LMDF"}}) {
        const std::string partial = dir + "/defaults.bin.partial-" + name;
        writeText(partial, text);
        // Both times are set an hour back, so these partials count as left by a killed writer and
        // are removed.
        const timeval anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimes(partial.c_str(), anHourAgo), 0);
    }
    // One just made, which its writer may not have locked yet.
    writeText(dir + "/defaults.bin.partial-new123", "");
    // A writer at work holds its partial file locked.
    writeText(dir + "/defaults.bin.partial-inuse1", "");
    // An flock on the partial marks it as in use, so loading must keep it.
    const int writer = ::open((dir + "/defaults.bin.partial-inuse1").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    // Another file's partial is not this store's.
    writeText(dir + "/other.bin.partial-a1b2c3", "");

    NSUserDefaults d(path);
    EXPECT_EQ(d.integerForKey("ArabicFontSize"), 4);
    NSFileManager& fm = NSFileManager::defaultManager();
    EXPECT_FALSE(fm.fileExistsAtPath(dir + "/defaults.bin.partial-a1b2c3"));
    EXPECT_FALSE(fm.fileExistsAtPath(dir + "/defaults.bin.partial-d4e5f6"));
    EXPECT_TRUE(fm.fileExistsAtPath(dir + "/defaults.bin.partial-inuse1"));
    EXPECT_TRUE(fm.fileExistsAtPath(dir + "/defaults.bin.partial-new123"));
    EXPECT_TRUE(fm.fileExistsAtPath(dir + "/other.bin.partial-a1b2c3"));
    ::close(writer);
    // The new partial is removed by hand so the listing below shows only what the save left.
    ASSERT_TRUE(fm.removeItemAtPath(dir + "/defaults.bin.partial-new123"));

    // A save leaves no partial file of its own.
    d.setInteger(2, "ArabicFontSize");
    ASSERT_TRUE(d.synchronize());
    auto names = fm.contentsOfDirectoryAtPath(dir).value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end());
    // The save leaves no partial of its own; only the locked partial and the other file's partial
    // remain.
    EXPECT_EQ(names, (std::vector<std::string>{"defaults.bin", "defaults.bin.partial-inuse1", "other.bin.partial-a1b2c3"}));
}

TEST(UserDefaults, StandardStoreLivesInConfigFolder)
{
    NSUserDefaults& d = NSUserDefaults::standardUserDefaults();
    // The standard store's file is defaults.bin in Paths::config(). reload reads it again from
    // disk.
    EXPECT_EQ(d.filePath(), Paths::config() + "/defaults.bin");
    d.setString("x", "StandardKey");
    ASSERT_TRUE(d.synchronize());
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(d.filePath()));
    d.reload();
    EXPECT_EQ(d.stringForKey("StandardKey"), std::optional<std::string>("x"));
}

} // namespace
