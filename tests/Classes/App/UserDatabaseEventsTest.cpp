// What the person sees when the user database changes under the running reader: a restored
// backup renamed over it, and a change that neither the database nor its journal can take.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/DataStoreConnection.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/PendingUserWrites.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "tests/Classes/App/ShellFixture.h"
#include "tests/support/AccessRefused.h"
#include "tests/support/FirstRunScreens.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/HeldJournalLock.h"
#include "tests/support/OtherSQLiteProgram.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/ScreenTouches.h"
#include "tests/support/ShellCommand.h"

namespace {

class UserDatabaseEventsTest : public ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        markFirstRunScreensSeen();
        IndexViewController::registerInterface();
        BookmarksViewController::registerInterface();
        ASSERT_TRUE(launch());
        settle(3500);
        dismissDialogs();
        settle();
    }
    SurahViewController& reading(int surah) {
        shell->showSurahView(surah, 1, false, false);
        settle(1500);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    // Bookmark 2:3, then a copy of the file made with cp, 2:4 (folded into the file) and 2:5, which
    // `other`'s read (begun here) keeps in the reader's log; then the copy put back in place with cp.
    void putACopyBackWhileAnotherProgramReads(SurahViewController& screen, OtherSQLiteProgram& other,
                                              const std::string& copy) {
        const std::string path = LumenoSDKAppDelegate::userDatabasePath();
        screen.addOrRemoveBookmarkForVerse(3);
        settle();
        ASSERT_EQ(std::system(("cp " + shellQuoted(path) + " " + shellQuoted(copy)).c_str()), 0);
        screen.addOrRemoveBookmarkForVerse(4);
        settle();
        ASSERT_TRUE(other.begin());
        screen.addOrRemoveBookmarkForVerse(5);
        settle();
        ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u) << "the read did not keep the log";
        ASSERT_EQ(std::system(("cp " + shellQuoted(copy) + " " + shellQuoted(path)).c_str()), 0);
    }
    UIAlertView* alertTitled(const std::string& title) const {
        for (UIAlertView* shown : dialogs<UIAlertView>())
            if (shown->title() == title) return shown;
        return nullptr;
    }
    // The verses the bookmarks tab lists, as "surah:verse".
    std::vector<std::string> listedBookmarks() {
        tapTab(1);
        settle();
        if (auto* groups = dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController()))
            screen_touches::tapRow(*backend, *groups->tblGroups, NSIndexPath{0, 0}, [this] { settle(); });
        std::vector<std::string> listed;
        auto* list = dynamic_cast<BookmarksViewController*>(tab(1)->topViewController());
        if (!list) return listed;
        RunLoop::main().runUntil([&] { return !list->sections().empty(); }, 20);
        settle();
        for (const auto& section : list->sections())
            for (const auto& record : section->AllBookmarks())
                listed.push_back(std::to_string(record->surah()) + ":" + std::to_string(record->verse()));
        return listed;
    }
};

// The data store keeps its prepared statements per connection: they go before it closes.
int closeStoreConnection(sqlite3* db) {
    DataStoreConnection::finalizeConnection(db);
    return sqlite3_close(db);
}

bool bookmarkedIn(const std::string& path, int surah, int verse) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, closeStoreConnection);
    return ChapterInfo::isBookmarked(db.get(), surah, verse);
}

TEST_F(UserDatabaseEventsTest, ARestoredBackupIsOfferedAndStartAgainShowsItsBookmarks) {
    const std::string path = LumenoSDKAppDelegate::userDatabasePath();
    SurahViewController& screen = reading(2);
    screen.addOrRemoveBookmarkForVerse(3);
    settle();
    // A backup tool's copy, with a bookmark of its own, renamed over the file.
    const std::string backup = Paths::temp() + "/restored.db";
    std::filesystem::remove(backup);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> other(raw, closeStoreConnection);
    ASSERT_EQ(sqlite3_exec(other.get(), ("VACUUM INTO '" + backup + "'").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    other.reset();
    ASSERT_EQ(sqlite3_open_v2(backup.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    other.reset(raw);
    ASSERT_TRUE(ChapterInfo::insertBookmark(other.get(), 36, 1, false, 0, std::nullopt));
    other.reset();
    // Made after the copy: it is the old file's, and pending in its log.
    screen.addOrRemoveBookmarkForVerse(5);
    settle();
    std::filesystem::rename(backup, path);

    // The next write finds the new file and writes nothing into it.
    screen.addOrRemoveBookmarkForVerse(7);
    settle();
    UIAlertView* replaced = alertTitled("Database Replaced");
    ASSERT_NE(replaced, nullptr) << "the replaced file was not said";
    EXPECT_NE(replaced->message().find(path), std::string::npos) << replaced->message();
    ASSERT_EQ(replaced->numberOfButtons(), 2);
    EXPECT_EQ(replaced->buttonTitleAtIndex(replaced->cancelButtonIndex()), "Later");
    const int startAgain = replaced->firstOtherButtonIndex();
    EXPECT_EQ(replaced->buttonTitleAtIndex(startAgain), "Start Again");
    for (UIAlertView* shown : dialogs<UIAlertView>())
        if (shown != replaced) shown->dismissWithClickedButtonIndex(shown->cancelButtonIndex(), false);
    settle();
    backend->tap(screen_touches::inkCentre(*backend, *replaced->buttonAtIndex(startAgain)));
    settle(1500);
    EXPECT_EQ(alertTitled("Database Replaced"), nullptr);

    const auto listed = listedBookmarks();
    EXPECT_EQ(listed, (std::vector<std::string>{"2:3", "36:1"}));  // what the backup holds
    for (int verse : {5, 7}) EXPECT_FALSE(bookmarkedIn(path, 2, verse)) << "2:" << verse;
    // Writing goes on, into the new file.
    tapTab(0);
    settle();
    reading(2).addOrRemoveBookmarkForVerse(9);
    settle();
    EXPECT_TRUE(bookmarkedIn(path, 2, 9));
}

// A copy of the file made and put back with cp, in place, while a sqlite3 shell holds a read
// that kept the reader's log from being emptied. Start Again waits for that read, saying so, and
// then shows the copy's bookmarks; the copy is never written with the old file's log.
TEST_F(UserDatabaseEventsTest, StartAgainWhileAnotherProgramStillReadsTheReplacedFileWaitsForItAndSaysWhy) {
    const std::string path = LumenoSDKAppDelegate::userDatabasePath();
    SurahViewController& screen = reading(2);
    OtherSQLiteProgram other(path, OtherSQLiteProgram::kRead, OtherSQLiteProgram::Access::readWrite);
    ASSERT_NO_FATAL_FAILURE(putACopyBackWhileAnotherProgramReads(screen, other, Paths::temp() + "/copied.db"));

    screen.addOrRemoveBookmarkForVerse(7);
    settle();
    UIAlertView* replaced = alertTitled("Database Replaced");
    ASSERT_NE(replaced, nullptr) << "the replaced file was not said";
    for (UIAlertView* shown : dialogs<UIAlertView>())
        if (shown != replaced) shown->dismissWithClickedButtonIndex(shown->cancelButtonIndex(), false);
    settle();
    backend->tap(screen_touches::inkCentre(*backend, *replaced->buttonAtIndex(replaced->firstOtherButtonIndex())));
    settle();
    const std::vector<std::string> said = labelTexts(shell->window()->rootViewController()->view());
    const auto shows = [&](const std::string& text) { return std::find(said.begin(), said.end(), text) != said.end(); };
    EXPECT_TRUE(shows("Lumeno is waiting"));
    EXPECT_TRUE(shows("Another program is using this database file:"));
    EXPECT_TRUE(shows(path));
    EXPECT_TRUE(shows("it still reads the log of the file that was replaced, which Lumeno set aside"));
    for (const std::string& text : said) EXPECT_EQ(text.find("disk"), std::string::npos) << text;
    // Still waiting a while later.
    settle(3000);
    EXPECT_EQ(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr);

    other.stop();
    settle(1000 * LumenoAppShell::kDatabaseRetrySeconds + 700);
    ASSERT_NE(dynamic_cast<TabBarViewController*>(shell->window()->rootViewController().get()), nullptr)
        << "the reader did not start again once the read ended";
    EXPECT_EQ(listedBookmarks(), std::vector<std::string>{"2:3"});  // what the copy holds
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, closeStoreConnection);
    std::string integrity;
    sqlite3_exec(
        db.get(), "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &integrity, nullptr);
    EXPECT_EQ(integrity, "ok");
    // Writing goes on, into the copy.
    tapTab(0);
    settle();
    reading(2).addOrRemoveBookmarkForVerse(9);
    settle();
    EXPECT_TRUE(bookmarkedIn(path, 2, 9));
    for (int verse : {4, 5, 7}) EXPECT_FALSE(bookmarkedIn(path, 2, verse)) << "2:" << verse;
}

// The same restore in place, where the old file's log, which the read kept full, cannot be
// dealt with: on a disk with no room left it is emptied but cannot be copied aside, and the alert
// says those changes are lost and why; where it cannot even be emptied (its writes refused), its
// changes are not lost but go into the restored file when the read ends, and the alert says so
// and what to do. Start Again, once the read is over, shows what the copy holds.
TEST_F(UserDatabaseEventsTest, TheAlertSaysWhatBecomesOfTheReplacedFilesLog) {
    const std::string path = LumenoSDKAppDelegate::userDatabasePath();
    struct Case {
        const char* name;
        std::function<void()> noticeTheReplacement;
        std::string said;
        const char* notSaid;
    } cases[] = {
        {"no room for its copy",
         [&] {
             FullDisk full(Paths::documents());
             reading(2).addOrRemoveBookmarkForVerse(7);
         },
         "Lumeno's log of the changes not yet written into the old file could not be kept (Cannot write " + path +
             "-wal.replaced: No space left on device): those changes are lost.",
         "changed back"},
        {"the log cannot be emptied",
         [&] {
             runWithAccessRefused(path + "-wal", std::filesystem::perms::owner_read,
                                  [] { LumenoSDKAppDelegate::GetInstance()->userFileStillOurs(); });
         },
         "Lumeno's log of the changes not yet written into the old file could not be emptied (Permission denied). "
         "The restored file may be changed back in part when the other program using the database ends: close that "
         "program first, then restore the backup again.",
         "lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = Paths::temp() + "/copied.db";
        OtherSQLiteProgram other(path, OtherSQLiteProgram::kRead, OtherSQLiteProgram::Access::readWrite);
        ASSERT_NO_FATAL_FAILURE(putACopyBackWhileAnotherProgramReads(reading(2), other, copy));
        c.noticeTheReplacement();
        settle();
        UIAlertView* replaced = alertTitled("Database Replaced");
        ASSERT_NE(replaced, nullptr) << "the replaced file was not said";
        EXPECT_NE(replaced->message().find(c.said), std::string::npos) << replaced->message();
        EXPECT_EQ(replaced->message().find(c.notSaid), std::string::npos) << replaced->message();
        for (UIAlertView* shown : dialogs<UIAlertView>())
            if (shown != replaced) shown->dismissWithClickedButtonIndex(shown->cancelButtonIndex(), false);
        settle();
        other.stop();
        // What the alert asks: the copy put back again once the other program has ended.
        ASSERT_EQ(std::system(("cp " + shellQuoted(copy) + " " + shellQuoted(path)).c_str()), 0);
        backend->tap(screen_touches::inkCentre(*backend, *replaced->buttonAtIndex(replaced->firstOtherButtonIndex())));
        settle(1500);
        EXPECT_EQ(listedBookmarks(), std::vector<std::string>{"2:3"}) << "not what the copy holds";
        // The next case begins on an empty list.
        tapTab(0);
        settle();
        reading(2).addOrRemoveBookmarkForVerse(3);
        settle();
        std::filesystem::remove(copy);
    }
}

// The journal refuses the change for want of room, or while another reader holds its lock.
TEST_F(UserDatabaseEventsTest, AChangeNotEvenJournaledIsNotShownSaysWhyAndItsLossIsNoticedAtQuit) {
    struct Case {
        const char* refusal;
        std::function<std::shared_ptr<void>()> refuse;
        const char* why;
    };
    const Case cases[] = {
        {"no room", [] { return std::make_shared<FullDisk>(Paths::documents()); }, "no room to keep the change"},
        {"journal locked",
         [] { return std::make_shared<HeldJournalLock>(PendingUserWrites::journalLockPath()); },
         "Another program holds the file that keeps waiting changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        RecordingNotifier notifier;
        SurahViewController& screen = reading(2);
        {
            HeldDatabase other(LumenoSDKAppDelegate::userDatabasePath());
            ASSERT_TRUE(other.holding());
            const std::shared_ptr<void> refusing = c.refuse();
            screen.addOrRemoveBookmarkForVerse(4);
            settle();
            UIAlertView* said = alertTitled("Bookmark Not Saved Yet");
            ASSERT_NE(said, nullptr) << "the unkept change was not said";
            EXPECT_NE(said->message().find(c.why), std::string::npos) << said->message();
            EXPECT_FALSE(screen.isVerseBookmarked(4)) << "shown as made";
            dismissDialogs();
            settle();
            terminate();  // the other program still holds the database, and the journal still refuses
        }
        const std::string arguments = notifier.arguments();
        ASSERT_FALSE(arguments.empty()) << "no desktop notice";
        EXPECT_NE(arguments.find("1 of your changes to bookmarks and notes could not be kept"), std::string::npos)
            << arguments;
        EXPECT_NE(arguments.find("They are lost."), std::string::npos) << arguments;
        EXPECT_FALSE(bookmarkedIn(LumenoSDKAppDelegate::userDatabasePath(), 2, 4));
        ASSERT_TRUE(launch());
        dismissDialogs();
    }
}

}  // namespace
