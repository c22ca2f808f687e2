// One reader per settings, however its folders are spelled: the second start hands its link
// over and learns what became of it; a socket left by a reader that was killed does not block
// the next start.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Classes/App/SingleInstance.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ReadOnlyFolder.h"

namespace {

namespace fs = std::filesystem;

using Role = SingleInstance::Role;
using Answer = SingleInstance::LinkAnswer;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().useVirtualClock();
        RunLoop::main().resetForTesting();
        runtime = Paths::temp() + "/runtime-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(runtime);
        path = SingleInstance::socketPath(runtime, "/config", "/documents");
    }
    void TearDown() override { RunLoop::main().resetForTesting(); }

    // A second start's claim, made on a thread of its own while the main run loop runs, as the
    // running reader's does; its role, and its error in *error.
    Role handOver(const std::string& link, const std::string& startupId, std::string* error) {
        std::atomic<bool> done{false};
        Role role = Role::Failed;
        std::thread second([&] {
            SingleInstance start(path);
            role = start.claim(link, startupId, error);
            done = true;
        });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 60));
        second.join();
        return role;
    }
    std::string runtime, path;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsLinkToTheRunningReader) {
    SingleInstance first(path);
    std::string error;
    ASSERT_EQ(first.claim("", "", &error), Role::Primary) << error;
    std::vector<std::pair<std::string, std::string>> opened;
    first.listen([&](const std::string& link, const std::string& startupId) {
        opened.emplace_back(link, startupId);
        return Answer::Opened;
    });
    for (const char* link : {"lumeno://2:255", "", "lumeno://login?code=a%20b"}) {
        error.clear();
        EXPECT_EQ(handOver(link, "", &error), Role::HandedOver) << error;
        EXPECT_EQ(error, "");
    }
    // The desktop's startup id goes along; one that is not a line is left out.
    EXPECT_EQ(handOver("lumeno://18:10", "xdg-open-1234_TIME5678", &error), Role::HandedOver) << error;
    EXPECT_EQ(handOver("lumeno://18:11", "bad\nid", &error), Role::HandedOver) << error;
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"lumeno://2:255", ""},
                                                                         {"", ""},
                                                                         {"lumeno://login?code=a%20b", ""},
                                                                         {"lumeno://18:10", "xdg-open-1234_TIME5678"},
                                                                         {"lumeno://18:11", ""}}));
    // Links that are not one short line are refused before anything is sent.
    SingleInstance third(path);
    EXPECT_EQ(third.claim("lumeno://1:1\nquit", "", &error), Role::Failed);
    EXPECT_EQ(third.claim(std::string(SingleInstance::kMaxLink + 1, 'a'), "", &error), Role::Failed);
    EXPECT_TRUE(SingleInstance::canHandOver(std::string(SingleInstance::kMaxLink, 'a')));
    EXPECT_FALSE(SingleInstance::canHandOver(std::string(SingleInstance::kMaxLink + 1, 'a')));
    EXPECT_FALSE(SingleInstance::canHandOver("lumeno://1:1\rquit"));
    // Other settings are another reader.
    SingleInstance other(SingleInstance::socketPath(runtime, "/config", "/elsewhere"));
    EXPECT_EQ(other.claim("", "", &error), Role::Primary) << error;
}

// The second start learns what became of its link: opened, a link of the reader's own naming no
// verse, a link the reader takes not at all, or (its main run loop busy past the answer's wait)
// handed over to open later.
TEST_F(SingleInstanceTest, ASecondStartLearnsWhetherTheReaderOpenedItsLink) {
    SingleInstance first(path);
    std::string error;
    ASSERT_EQ(first.claim("", "", &error), Role::Primary) << error;
    first.listen([&](const std::string& link, const std::string&) {
        return link == "lumeno://2:255" ? Answer::Opened : link == "other://x" ? Answer::Refused : Answer::Ignored;
    });
    // What a link of the reader's own naming no verse gets wrong, said as the Quran has it:
    // chapter 2 has 286 verses, and there are 114 chapters.
    const struct {
        const char* link;
        Role role;
        const char* said;
    } cases[] = {
        {"lumeno://2:255", Role::HandedOver, ""},
        {"lumeno://2:999", Role::NotOpened, "chapter 2 has no verse 999"},
        {"lumeno://2:287", Role::NotOpened, "chapter 2 has no verse 287"},
        {"lumeno://999:1", Role::NotOpened, "there is no chapter 999"},
        {"lumeno://0:1", Role::NotOpened, "there is no chapter 0"},
        {"lumeno://two:1", Role::NotOpened, "it names no chapter and verse"},
        {"lumeno://2", Role::NotOpened, "it names no chapter and verse"},
        {"other://x", Role::NotOpened, "the running reader takes no such link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        error.clear();
        EXPECT_EQ(handOver(c.link, "", &error), c.role) << error;
        EXPECT_EQ(error, c.said);
    }
    // A main run loop that does not run in time: the link waits for it.
    SingleInstance second(path);
    EXPECT_EQ(second.claim("lumeno://18:10", "", &error), Role::HandedOver);
    EXPECT_EQ(error, "the running reader is busy; the link opens once it is free");
}

// A reader that quits opens no link more and says so; a start meanwhile waits until the reader's
// settings and Documents are closed (the lock let go) and is then the reader itself.
TEST_F(SingleInstanceTest, AStartWhileTheReaderQuitsWaitsForItAndIsTheReader) {
    SingleInstance first(path);
    std::string error;
    ASSERT_EQ(first.claim("", "", &error), Role::Primary) << error;
    std::vector<std::string> opened;
    first.listen([&](const std::string& link, const std::string&) {
        opened.push_back(link);
        return Answer::Opened;
    });
    first.beginQuit();
    // What a start is told, as it hands its link and id over (reached from its folder: the path
    // may be longer than a socket address holds).
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = fs::path(path).filename().string();
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    const fs::path here = fs::current_path();
    fs::current_path(fs::path(path).parent_path());
    const int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fs::current_path(here);
    ASSERT_EQ(connected, 0) << std::strerror(errno);
    const std::string handed = "lumeno://2:255\n\n";
    ASSERT_EQ(::send(fd, handed.data(), handed.size(), MSG_NOSIGNAL), static_cast<ssize_t>(handed.size()));
    std::string said;
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n') said.push_back(c);
    ::close(fd);
    EXPECT_EQ(said, "quitting");

    Role role = Role::Failed;
    std::thread second([&] {
        SingleInstance start(path);
        role = start.claim("lumeno://18:10", "", &error);
    });
    // The quitting reader's data is closed: it lets the lock go.
    first.stop();
    second.join();
    EXPECT_EQ(role, Role::Primary) << error;
    EXPECT_EQ(opened, std::vector<std::string>{});
}

// The same folders however spelled: relative, with "/./" or "..", a trailing slash, through a
// link; one reader for them all, and another for another folder.
TEST_F(SingleInstanceTest, TheFoldersNameTheReaderWhateverTheirSpelling) {
    const std::string base = Paths::temp() + "/spellings";
    fs::remove_all(base);
    fs::create_directories(base + "/config");
    fs::create_directories(base + "/docs");
    fs::create_directories(base + "/other");
    fs::create_directory_symlink(base + "/docs", base + "/docs-link");
    fs::create_directory_symlink(base + "/config", base + "/config-link");
    const fs::path here = fs::current_path();
    fs::current_path(base);
    const std::string named = SingleInstance::socketPath(runtime, base + "/config", base + "/docs");
    const std::pair<std::string, std::string> spellings[] = {
        {base + "/config/", base + "/docs/"},
        {"config", "docs"},
        {"./config", "./docs//"},
        {base + "/./config", base + "/other/../docs"},
        {base + "/config-link", base + "/docs-link/"},
        {"config-link/", "docs-link"},
    };
    for (const auto& [config, documents] : spellings) {
        SCOPED_TRACE(config + " " + documents);
        EXPECT_EQ(SingleInstance::socketPath(runtime, config, documents), named);
    }
    // A folder not made yet, with a slash or without.
    EXPECT_EQ(SingleInstance::socketPath(runtime, "config", "new/"),
              SingleInstance::socketPath(runtime, base + "/config", base + "/new"));
    EXPECT_NE(SingleInstance::socketPath(runtime, "config", "other"), named);
    EXPECT_NE(SingleInstance::socketPath(runtime, "docs", "config"), named);
    fs::current_path(here);
}

TEST_F(SingleInstanceTest, ASocketLeftByAKilledReaderIsReplaced) {
    // What a killed reader leaves: a socket file nobody listens on, and no lock held.
    fs::create_directories(runtime);
    ASSERT_EQ(::mknod(path.c_str(), S_IFSOCK | 0600, 0), 0);
    ASSERT_TRUE(fs::is_socket(path));

    SingleInstance next(path);
    std::string error;
    ASSERT_EQ(next.claim("", "", &error), Role::Primary) << error;
    std::vector<std::string> opened;
    next.listen([&](const std::string& link, const std::string&) {
        opened.push_back(link);
        return Answer::Opened;
    });
    EXPECT_EQ(handOver("lumeno://18:1", "", &error), Role::HandedOver) << error;
    EXPECT_EQ(opened, std::vector<std::string>{"lumeno://18:1"});
    // The reader that ends takes its socket file with it.
    next.stop();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SingleInstanceTest, AFolderPathLongerThanASocketAddressStillWorks) {
    const std::string deep = runtime + "/" + std::string(120, 'd');
    const std::string longPath = SingleInstance::socketPath(deep, "/config", "/documents");
    ASSERT_GT(longPath.size(), sizeof(sockaddr_un::sun_path));
    const fs::path before = fs::current_path();
    path = longPath;
    SingleInstance first(longPath);
    std::string error;
    ASSERT_EQ(first.claim("", "", &error), Role::Primary) << error;
    first.listen([](const std::string&, const std::string&) { return Answer::Opened; });
    EXPECT_EQ(handOver("lumeno://1:1", "", &error), Role::HandedOver) << error;
    EXPECT_EQ(fs::current_path(), before);  // the working folder is restored
}

TEST_F(SingleInstanceTest, WithoutALockOfItsOwnTheReaderRunsAlone) {
    // A runtime folder that cannot be made (its parent is a file), and one on a read-only disk.
    fs::create_directories(runtime);
    const std::string file = runtime + "/file";
    { std::ofstream(file) << "not a folder"; }
    const std::string readOnly = runtime + "/read-only";
    fs::create_directories(readOnly);
    const std::pair<std::string, std::string> cases[] = {{file + "/runtime", std::strerror(ENOTDIR)},
                                                         {readOnly, std::strerror(EROFS)}};
    for (const auto& [folder, reason] : cases) {
        SCOPED_TRACE(folder);
        ReadOnlyFolder disk(readOnly);
        SingleInstance reader(SingleInstance::socketPath(folder, "/config", "/documents"));
        std::string error;
        EXPECT_EQ(reader.claim("lumeno://18:1", "", &error), Role::Alone);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        // It takes no links, and stopping it is harmless.
        reader.listen([](const std::string&, const std::string&) {
            ADD_FAILURE() << "a link was handed over";
            return Answer::Refused;
        });
        reader.stop();
    }
}

}  // namespace
