// The refused-access helper, also where the folders above the path are closed to everyone but
// their owner (a clone in root's mode-700 home folder).

#include "tests/support/AccessRefused.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Every check runs inside a home folder closed to everyone but its owner, so the case also shows
// that the dropped capabilities still let the owner through the folders above.
TEST(AccessRefused, TheModeRefusesItsAccessesAndFoldersAboveClosedToOthersStillLetThrough)
{
    const fs::path home = fs::temp_directory_path() / "home-closed-to-others";
    const fs::path documents = home / "clone" / "Documents";
    fs::create_directories(documents);
    std::ofstream(documents / "kept.txt") << "kept";
    // The home folder is set to mode 700 after the files under it are made; the work's thread
    // stays the owner, so it can still pass through.
    fs::permissions(home, fs::perms::owner_all);

    struct Case {
        const char* name;
        fs::perms mode;
        bool canRead, canCreate;
    };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // owner_all allows both opens; readOnly lacks write, so reading the existing file works but
    // creating a file fails; none removes search too, so even opening kept.txt fails with EACCES.
    const Case cases[] = {
        {"open to its owner", fs::perms::owner_all, true, true},
        {"not writable", readOnly, true, false},
        {"closed", fs::perms::none, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int readErrno = 0, createErrno = 0;
        runWithAccessRefused(documents.string(), c.mode, [&] {
            int fd = open((documents / "kept.txt").c_str(), O_RDONLY);
            readErrno = fd < 0 ? errno : 0;
            if (fd >= 0) close(fd);
            // O_EXCL makes a new.txt left from an earlier case fail the create instead of passing
            // it, and the file is removed after each case.
            fd = open((documents / "new.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            createErrno = fd < 0 ? errno : 0;
            if (fd >= 0) close(fd);
        });
        EXPECT_EQ(readErrno, c.canRead ? 0 : EACCES);
        EXPECT_EQ(createErrno, c.canCreate ? 0 : EACCES);
        fs::remove(documents / "new.txt");
    }
}
