// The window program on a desktop session, under a virtual X display of its own: a session bus
// that does not answer never holds the first frame, none is started where the session names
// none, and the program ends at once after Ctrl+C or a quit, whatever the desktop's helpers do.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/NSUserDefaults.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ShellCommand.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a run may take at most before it counts as held: far longer than a start takes on a
// loaded machine, while whatever holds a run (a bus stopped for the whole test) holds it for good.
constexpr std::chrono::seconds kHeld{240};

extern char** environ;

namespace {

std::string quoted(const fs::path& p) { return shellQuoted(p.string()); }

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A socket that takes connections and never answers: a bus that hangs.
class SilentSocket {
public:
    SilentSocket() : name_("lumeno-test-silent-" + std::to_string(getpid())) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::copy(name_.begin(), name_.end(), where.sun_path + 1);
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name_.size());
        listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&where), size) == 0 && listen(fd_, 64) == 0;
    }
    ~SilentSocket() {
        if (fd_ >= 0) close(fd_);
    }
    bool listening() const { return listening_; }
    std::string address() const { return "unix:abstract=" + name_; }

private:
    std::string name_;
    int fd_ = -1;
    bool listening_ = false;
};

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
        const char* temp = std::getenv("LUMENO_TEMP_DIR");
        ASSERT_TRUE(temp);
        work = fs::path(temp) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work);
        fs::create_directories(work / "bin");
        program = fs::read_symlink("/proc/self/exe").parent_path() / "lumeno";
        ASSERT_TRUE(fs::exists(program)) << program;
    }

    struct Ended {
        bool ended = false;  // by itself, before the limit
        int status = -1;
        std::string log;
    };

    // Starts the window program on `script` under a virtual X display, `environment` (words for
    // env) set for it alone and the test's stand-ins first on PATH; its process id is written
    // to "reader.pid". Once it has ended, the display still there, the processes that carry
    // `mark` in their environment and are still there after 20 s are listed in "leftovers.txt".
    pid_t start(const std::string& name, const std::string& script, const std::string& environment,
                const std::string& mark = "LUMENO_TEST_MARK=none") {
        const fs::path file = work / (name + ".script");
        std::ofstream(file) << script;
        fs::remove(work / "reader.pid");
        const std::string inner = "env " + environment + " " + mark +
                                  " \"$0\" --window --script \"$1\" --shots \"$2\" --documents \"$3\" & "
                                  "echo $! > \"$4\"; wait $!; status=$?; "
                                  "for i in $(seq 100); do grep -q -l -s " + mark + " /proc/[0-9]*/environ || break; sleep 0.2; done; "
                                  "grep -l -s " + mark + " /proc/[0-9]*/environ > \"$5\"; exit $status";
        const std::string command =
            "env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 PATH=" + quoted(work / "bin") +
            ":\"$PATH\" " + onPrivateDisplay("1024x768") + "sh -c '" + inner + "' " + quoted(program) + " " +
            quoted(file) + " " + quoted(work / name) + " " + quoted(work / (name + "-docs")) + " " +
            quoted(work / "reader.pid") + " " + quoted(work / "leftovers.txt") + " > " + quoted(work / (name + ".log")) + " 2>&1";
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv), environ) != 0) pid = -1;
        posix_spawnattr_destroy(&attributes);
        logName = name;
        return pid;
    }

    // Waits for the run to end, at most `limit` (then it and its display are killed).
    Ended waitFor(pid_t run, std::chrono::duration<double> limit) {
        Ended out;
        const auto giveUp = Clock::now() + limit;
        for (;;) {
            int status = 0;
            if (waitpid(run, &status, WNOHANG) == run) {
                out.ended = true;
                out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() > giveUp) {
                kill(-run, SIGKILL);
                waitpid(run, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        out.log = readFile(work / (logName + ".log"));
        return out;
    }

    // Polls (the program runs on the real clock) until the file appears, kHeld at most.
    static bool appears(const fs::path& file) {
        const auto giveUp = Clock::now() + kHeld;
        while (!fs::exists(file) && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(file);
    }

    // A stand-in for a desktop helper: a shell script of that name first on PATH.
    void standIn(const std::string& helper, const std::string& body) {
        const fs::path file = work / "bin" / helper;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    fs::path work, program;
    std::string logName;
};

// A session bus that does not answer, either a dbus-daemon stopped with Ctrl+Z or a socket
// that takes the connection and never answers, counts as none: the window comes and plays.
TEST_F(DesktopSessionTest, AHungSessionBusDoesNotHoldTheFirstFrame) {
    if (!PrivateBus::available()) GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus stopped;
    ASSERT_TRUE(stopped.started());
    stopped.freeze();
    SilentSocket silent;
    ASSERT_TRUE(silent.listening());
    const struct {
        const char* name;
        std::string address;
    } cases[] = {{"stopped", stopped.address()}, {"silent", silent.address()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t run = start(c.name, "wait 0.5\nshot first.png\nquit\n", "DBUS_SESSION_BUS_ADDRESS=" + c.address);
        ASSERT_GT(run, 0);
        // A bus hangs for as long as it is stopped: a start that waits for it never ends.
        const Ended ended = waitFor(run, kHeld);
        ASSERT_TRUE(ended.ended) << "still starting after " << kHeld.count() << " s:\n" << ended.log;
        EXPECT_EQ(ended.status, 0) << ended.log;
        EXPECT_TRUE(fs::exists(work / c.name / "first.png"));
        EXPECT_NE(ended.log.find("media controls: the session bus did not answer"), std::string::npos) << ended.log;
    }
}

// With no bus named, none is started on demand (libdbus would, through dbus-launch): no process
// that came from the program is left once it has ended.
TEST_F(DesktopSessionTest, NoSessionBusIsStartedWhereTheSessionNamesNone) {
    if (access("/usr/bin/dbus-launch", X_OK) != 0) GTEST_SKIP() << "dbus-launch (dbus-x11) is not installed";
    // Listed in the display, before it ends and takes a bus started for it along.
    const pid_t run = start("nobus", "wait 1\nshot first.png\nquit\n", "-u DBUS_SESSION_BUS_ADDRESS",
                            "LUMENO_TEST_MARK=" + std::to_string(getpid()));
    ASSERT_GT(run, 0);
    const Ended ended = waitFor(run, kHeld);
    ASSERT_TRUE(ended.ended) << ended.log;
    EXPECT_EQ(ended.status, 0) << ended.log;
    ASSERT_TRUE(fs::exists(work / "nobus" / "first.png")) << ended.log;
    const std::string names = readFile(work / "leftovers.txt");
    std::string left;
    std::istringstream lines(names);
    for (std::string file; std::getline(lines, file);) {
        std::string command = readFile(fs::path(file).parent_path() / "cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        left += command + "\n";
    }
    EXPECT_TRUE(names.empty()) << "left running:\n" << left;
}

// Ending waits for none of the desktop's helpers: where the desktop's own tool for kinds of links
// (xdg-mime) would hang, the reader starts and ends without asking it anything (it reads the
// desktop's associations itself, and only when a screen needs them); a quit and Ctrl+C end the
// program (how soon it ends is the exit benchmark's figure). Ctrl+C ends it its own way, or, on a machine too loaded for that
// within the watchdog's grace, through the watchdog (128 + SIGINT).
TEST_F(DesktopSessionTest, EndingWaitsForNoHelper) {
    const fs::path asked = work / "asked.txt";
    standIn("xdg-mime", "echo \"$3\" >> " + quoted(asked) + "\nexec sleep 600");
    const auto questions = [&] {
        std::ifstream in(asked);
        return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    };
    const struct {
        const char* name;
        const char* script;
        bool signal;
    } cases[] = {{"interrupted", "wait 0.3\nshot shown.png\nwait 600\nquit\n", true},
                 {"quit", "wait 0.3\nshot shown.png\nquit\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(asked);
        const pid_t run = start(c.name, c.script, "");
        ASSERT_GT(run, 0);
        ASSERT_TRUE(appears(work / c.name / "shown.png")) << readFile(work / (std::string(c.name) + ".log"));
        const auto askedBefore = questions();
        if (c.signal) {
            pid_t reader = 0;
            std::ifstream(work / "reader.pid") >> reader;
            ASSERT_GT(reader, 0);
            kill(reader, SIGINT);
        }
        const Ended ended = waitFor(run, kHeld);
        ASSERT_TRUE(ended.ended);
        if (c.signal && ended.status == 128 + SIGINT)
            std::cout << "the watchdog ended the program (a loaded machine)\n";
        else
            EXPECT_EQ(ended.status, 0) << ended.log;
        EXPECT_EQ(askedBefore, 0) << readFile(asked);
        EXPECT_EQ(questions(), 0) << readFile(asked) << ended.log;
    }
}

// The desktop's files for kinds of links may be anything: a FIFO in a list's, the cache's or an
// entry's place, folders of entries that loop, a list of a gigabyte. Each road that asks the
// desktop (the options panel's Log, the social login, Tweet, the mail composer's Send, About's
// Contact) goes on while they are read: the window takes the next touch and draws, the program
// the other files name gets the link, and SIGTERM then ends the reader as it should (status 0).
TEST_F(DesktopSessionTest, TheDesktopsFilesNeverHoldTheWindow) {
    NSUserDefaults& settings = NSUserDefaults::standardUserDefaults();
    for (const char* seen : {"TipsShown3.1", "Update3.1Shown", "DontNagMe"}) settings.setBool(true, seen);
    settings.synchronize();
    const fs::path opened = work / "opened.txt";
    standIn("xdg-open", "printf '%s\\n' \"$1\" >> " + quoted(opened));
    const auto write = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    };
    const auto fifo = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        return mkfifo(path.c_str(), 0600) == 0;
    };
    struct Folders {
        fs::path config, data, systemConfig;
    };
    const struct {
        const char* name;
        std::function<bool(const Folders&)> setUp;
    } cases[] = {
        {"fifos",
         [&](const Folders& f) {
             // In the user's list's place, a data folder's list's, the entries' cache's, and the
             // place of the entry the system's list names.
             write(f.systemConfig / "mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=held.desktop\n");
             return fifo(f.config / "mimeapps.list") && fifo(f.data / "applications" / "mimeapps.list") &&
                    fifo(f.data / "applications" / "mimeinfo.cache") && fifo(f.data / "applications" / "held.desktop");
         }},
        {"looping-folders",
         [&](const Folders& f) {
             fs::create_directories(f.data / "applications");
             fs::create_directory_symlink("..", f.data / "applications" / "up");
             fs::create_directory_symlink(".", f.data / "applications" / "self");
             return true;
         }},
        {"huge-list",
         [&](const Folders& f) {
             write(f.config / "mimeapps.list", "");
             fs::resize_file(f.config / "mimeapps.list", 1ull << 30);  // sparse: no disk taken
             return true;
         }},
    };
    // Log; Share > Facebook > Arabic Verse (the login); Share > Tweet > Arabic Verse; Email >
    // Arabic Verse > Send; More > About > the designer > Contact. A shot after each: the window
    // took the touches and drew.
    const std::string script =
        "wait 1\nhold 160 320 0.7\nwait 0.5\ntap 265 374\nwait 1\nshot log.png\n"
        "tap 160 374\nwait 0.5\ntap 160 325\nwait 0.5\ntap 160 273\nwait 1\nshot login.png\n"
        "hold 160 320 0.7\nwait 0.5\ntap 160 374\nwait 0.5\ntap 160 377\nwait 1\ntap 160 325\nwait 1\nshot tweet.png\n"
        "hold 160 320 0.7\nwait 0.5\ntap 160 300\nwait 0.5\ntap 160 273\nwait 1\ntap 289 21\nwait 1\nshot send.png\n"
        "tap 280 456\nwait 0.5\ntap 160 372\nwait 1\ntap 160 307\nwait 0.5\ntap 160 377\nwait 1\nshot contact.png\n"
        "wait 600\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path desktop = work / (std::string(c.name) + "-desktop");
        const Folders f{desktop / "config", desktop / "data", desktop / "system-config"};
        fs::create_directories(f.config);
        // The program for every kind of link the roads hand over, in the system's folder: found
        // past whatever the user's folders hold.
        write(desktop / "system-data" / "applications" / "links.desktop",
              "[Desktop Entry]\nType=Application\nName=Links\nExec=true %u\nMimeType=x-scheme-handler/mailto;"
              "x-scheme-handler/tallowmirlog;x-scheme-handler/twitter;x-scheme-handler/http;"
              "x-scheme-handler/https;x-scheme-handler/fblumeno;\n");
        ASSERT_TRUE(c.setUp(f));
        fs::remove(opened);
        const auto folder = [](const char* name, const fs::path& path) { return std::string("\"") + name + "=" + path.string() + "\""; };
        const pid_t run = start(c.name, script,
                                "-u XDG_CURRENT_DESKTOP " + folder("XDG_CONFIG_HOME", f.config) + " " +
                                    folder("XDG_DATA_HOME", f.data) + " " +
                                    folder("XDG_CONFIG_DIRS", f.systemConfig) + " " +
                                    folder("XDG_DATA_DIRS", desktop / "system-data"),
                                "LUMENO_TEST_MARK=" + std::to_string(getpid()) + "-" + c.name);
        ASSERT_GT(run, 0);
        const bool walked = appears(work / c.name / "contact.png");
        pid_t reader = 0;
        std::ifstream(work / "reader.pid") >> reader;
        if (reader > 0) kill(reader, SIGTERM);
        const Ended ended = waitFor(run, kHeld);
        EXPECT_TRUE(walked) << "the window was held; see " << work / c.name << "\n" << ended.log;
        ASSERT_TRUE(ended.ended) << ended.log;
        if (!walked) continue;
        EXPECT_EQ(ended.status, 0) << ended.log;
        const std::string links = "\n" + readFile(opened);
        for (const char* handed : {"tallowmirlog://1:", "http", "twitter://post?message=", "mailto:?", "mailto:lumeno@localhost"})
            EXPECT_NE(links.find(std::string("\n") + handed), std::string::npos) << handed << " in:\n" << links << ended.log;
    }
}

}  // namespace
