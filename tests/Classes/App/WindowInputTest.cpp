// The program in a real X window under a window manager, driven by real X events (xdotool):
// the space bar scrolls the reading screen, the click that brings the window back acts, a link
// handed over by a second start closes the page presented over the tabs, ends the bookmark list's
// batch edit and brings the window to the front, the search history's Edit animates in real
// time without harm, and a note or a mail being typed is kept however the reader is ended.

#include <gtest/gtest.h>

#include <cairo.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Value.h"
#include "tests/support/ShellCommand.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Real time: the program runs on its own clock in another process.
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

// Asks until `done` holds, a fifth of a second apart, for `seconds` at most (limits a loaded
// machine meets: each step waits for what it needs, never a set time); whether it held.
template <typename Condition>
bool waitUntil(Condition done, double seconds = 120) {
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done()) return true;
        if (Clock::now() > giveUp) return false;
        pause(0.2);
    }
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xffffff; }
};

Picture readPng(const fs::path& file) {
    Picture out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        out.width = cairo_image_surface_get_width(s);
        out.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < out.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * stride);
            out.pixels.insert(out.pixels.end(), row, row + out.width);
        }
    }
    cairo_surface_destroy(s);
    return out;
}

// Pixels of the rectangle (in window points) that differ clearly between two pictures; -1 when
// either does not hold the rectangle (a grab that failed).
int changedPixels(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    if (a.width != b.width || a.height != b.height || x1 > a.width || y1 > a.height) return -1;
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = a.at(x, y), q = b.at(x, y);
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
            if (d > 60) ++changed;
        }
    return changed;
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "import", "xmessage"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        const char* tmp = std::getenv("LUMENO_TEMP_DIR");
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "docs");
        // The first-run screens are seen already (the program shares these settings).
        NSUserDefaults& settings = NSUserDefaults::standardUserDefaults();
        for (const char* seen : {"TipsShown3.1", "Update3.1Shown"}) settings.setBool(true, seen);
        settings.setBool(true, "DontNagMe");
        settings.synchronize();
        // A display of the test's own with a window manager: it focuses windows as a desktop does.
        // Now and then, with many displays starting and ending beside it, the manager cannot open
        // a display just started (seen once in a hundred runs): a fresh display is tried then.
        bool managed = false;
        for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
            if (attempt > 0) endProcesses({"openbox.pid", "xvfb.pid"});
            fs::remove(dir / "display");
            ASSERT_EQ(run("Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>" + shellQuoted((dir / "display").string()) +
                          " >/dev/null 2>" + shellQuoted((dir / "xvfb.log").string()) + " & echo $! >" +
                          shellQuoted((dir / "xvfb.pid").string())),
                      0);
            waitUntil([&] { return !readFile(dir / "display").empty(); });
            std::string number = readFile(dir / "display");
            ASSERT_FALSE(number.empty()) << "Xvfb did not start";
            display = ":";
            display += number.substr(0, number.find_first_of("\n"));
            ASSERT_EQ(run(env() + "openbox >" + shellQuoted((dir / "openbox.log").string()) + " 2>&1 & echo $! >" +
                          shellQuoted((dir / "openbox.pid").string())),
                      0);
            // A window mapped before the window manager has taken the screen is never managed (nor
            // focused): the manager names itself on the root window once it has.
            const std::string manager = pidIn("openbox.pid");
            waitUntil([&] {
                managed = run(env() + "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
                return managed || run("kill -0 " + manager + " 2>/dev/null") != 0;
            });
        }
        ASSERT_TRUE(managed) << "openbox did not start; see " << dir / "openbox.log";
    }
    void TearDown() override {
        // Each ended before the next case starts (a reader left running would take its links).
        endProcesses({"reader.pid", "xmessage.pid", "openbox.pid", "xvfb.pid"});
    }
    std::string pidIn(const char* file) const {
        const std::string p = readFile(dir / file);
        return p.substr(0, p.find('\n'));
    }
    void endProcesses(std::initializer_list<const char*> pidFiles) const {
        for (const char* file : pidFiles) {
            const std::string p = pidIn(file);
            if (p.empty()) continue;
            run("kill " + p + " 2>/dev/null");
            waitUntil([&] { return run("kill -0 " + p + " 2>/dev/null") != 0; }, 30);
            fs::remove(dir / file);
        }
    }

    static std::string readFile(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int run(const std::string& command) { return std::system(command.c_str()); }
    std::string env() const {
        return "env -u WAYLAND_DISPLAY DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";
    }
    // Starts the reader (with the arguments) and waits until its window is mapped and drawn. Its
    // exit status is written to reader.status when it ends.
    void startReader(const std::string& arguments) {
        for (const char* file : {"reader.pid", "reader.status"}) fs::remove(dir / file);
        const std::string reader = env() + shellQuoted(LUMENO_PROGRAM) + " --scale 1 --zoom 1 --documents " +
                                   shellQuoted((dir / "docs").string()) + " " + arguments + " >" +
                                   shellQuoted((dir / "reader.log").string()) + " 2>&1";
        ASSERT_EQ(run("(" + reader + " & echo $! >" + shellQuoted((dir / "reader.pid").string()) + "; wait $!; echo $? >" +
                      shellQuoted((dir / "reader.status").string()) + ") &"),
                  0);
        ASSERT_TRUE(waitUntil([&] { return !pidIn("reader.pid").empty(); }, 30)) << "the reader did not start";
        const std::string pid = pidIn("reader.pid");
        ASSERT_TRUE(waitUntil([&] { return !windowId().empty() || run("kill -0 " + pid + " 2>/dev/null") != 0; }))
            << "no window; see " << (dir / "reader.log");
        ASSERT_FALSE(windowId().empty()) << "the reader ended; see " << (dir / "reader.log");
        shown = settledGrab("shown");
    }
    std::string windowId() const {
        run(env() + "xdotool search --onlyvisible --name '^Lumeno$' >" + shellQuoted((dir / "window").string()) + " 2>/dev/null");
        const std::string id = readFile(dir / "window");
        return id.substr(0, id.find('\n'));
    }
    // A real click at a point of the reader's window (points; scale 1), then the window once the
    // screen below the bar has changed from what was shown, and settled (what was shown when
    // nothing changes).
    Picture click(int x, int y, const std::string& name) {
        run(env() + "xdotool mousemove --window " + windowId() + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1");
        return changedGrab(name);
    }
    Picture changedGrab(const std::string& name, double seconds = 60) {
        waitUntil([&] { return changedPixels(shown, grab(name), 0, 60, shown.width, std::min(shown.height, 420)) > 2000; },
                  seconds);
        shown = settledGrab(name);
        return shown;
    }
    Picture grab(const std::string& name) const {
        const fs::path file = dir / (name + ".png");
        run(env() + "import -window " + windowId() + " " + shellQuoted(file.string()));
        return readPng(file);
    }
    // The window once it is drawn and two grabs half a second apart agree (a loaded machine draws
    // late); two minutes at most.
    Picture settledGrab(const std::string& name) const {
        Picture last = grab(name);
        waitUntil([&] {
            pause(0.3);
            Picture next = grab(name);
            const bool drawn = std::any_of(next.pixels.begin(), next.pixels.end(),
                                           [&](uint32_t p) { return p != next.pixels.front(); });
            const bool same = drawn && next.width == last.width && next.height == last.height &&
                              changedPixels(last, next, 0, 0, next.width, next.height) == 0;
            last = std::move(next);
            return same;
        });
        return last;
    }

    // Ctrl+R turns the device; the window once it has the new width, settled.
    Picture turn(int width, const std::string& name) {
        run(env() + "xdotool key --window " + windowId() + " ctrl+r");
        waitUntil([&] { return grab(name).width == width; }, 60);
        shown = settledGrab(name);
        return shown;
    }

    // What ends the reader: a signal, or something done to its window by another program.
    struct End {
        const char* name;
        int signal;           // sent to the reader, or 0:
        const char* xdotool;  // what xdotool does to the window ("{}" stands for its id)
    };
    // Starts the reader on 2:1 with fresh Documents, plays the steps (typing something), then ends
    // it as `end` says and waits until it has ended.
    void typeThenEnd(const std::string& steps, const End& end) {
        const fs::path docs = dir / "docs", shots = dir / "shots", script = dir / "typing.script";
        for (const fs::path& folder : {docs, shots}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        std::ofstream(script) << "wait 2\n" << steps << "wait 1\nshot typed.png\nwait 600\n";
        ASSERT_NO_FATAL_FAILURE(startReader("--window --script " + shellQuoted(script.string()) + " --shots " +
                                            shellQuoted(shots.string()) + " lumeno://2:1"));
        ASSERT_TRUE(waitUntil([&] { return fs::exists(shots / "typed.png"); })) << "see " << dir / "reader.log";
        const std::string pid = pidIn("reader.pid");
        if (end.signal) {
            run("kill -" + std::to_string(end.signal) + " " + pid);
        } else {
            // On a loaded machine the window manager can take longer to make the window active
            // than xdotool waits for it, and the key then goes nowhere: as a person would, the
            // action is done again while the reader has not ended.
            std::string action = end.xdotool;
            action.replace(action.find("{}"), 2, windowId());
            const std::string command = env() + "xdotool " + action + " 2>>" + shellQuoted((dir / "xdotool.log").string());
            waitUntil([&] {
                run(command);
                return waitUntil([&] { return !readFile(dir / "reader.status").empty(); }, 20);
            });
        }
        ASSERT_TRUE(waitUntil([&] { return !readFile(dir / "reader.status").empty(); }))
            << "the reader did not end; see " << dir / "reader.log";
        EXPECT_EQ(readFile(dir / "reader.status"), "0\n") << "see " << dir / "reader.log";
    }
    static constexpr End kEnds[] = {
        {"window closed (the window manager's Alt+F4)", 0, "windowactivate --sync {} key --clearmodifiers alt+F4"},
        {"SIGTERM", SIGTERM, nullptr},
        {"SIGINT", SIGINT, nullptr},
        {"window destroyed by another program", 0, "windowclose {}"},
        {"connection to the display cut by another program (as xkill does)", 0, "windowkill {}"},
    };

    fs::path dir;
    Picture shown;  // the window as last seen settled
    std::string display;
};

}  // namespace

// The reading screen keeps the keyboard for the media keys; the space bar still scrolls it.
TEST_F(WindowInputTest, TheSpaceBarScrollsTheReadingScreen) {
    ASSERT_NO_FATAL_FAILURE(startReader("lumeno://2:1"));
    const Picture before = shown;
    ASSERT_EQ(before.width, 320);
    run(env() + "xdotool key --window " + windowId() + " space");
    const Picture after = changedGrab("after-space");
    // The verses below the header moved up; the tab bar stayed.
    EXPECT_GT(changedPixels(before, after, 60, 120, 320, 420), 2000) << "see " << dir;
    EXPECT_EQ(changedPixels(before, after, 0, 440, 320, 480), 0);
}

// After a click in another program, the first click on the reader's More tab opens More.
TEST_F(WindowInputTest, TheClickThatBringsTheWindowBackActs) {
    ASSERT_NO_FATAL_FAILURE(startReader("lumeno://2:1"));
    const Picture reading = shown;
    ASSERT_EQ(run(env() + "xmessage -geometry +0+0 'another program' >/dev/null 2>&1 & echo $! >" +
                  shellQuoted((dir / "xmessage.pid").string())),
              0);
    // A click in the other program, once it shows, takes the focus from the reader.
    std::string other;
    ASSERT_TRUE(waitUntil([&] {
        run(env() + "xdotool search --onlyvisible --class xmessage >" + shellQuoted((dir / "other").string()) + " 2>/dev/null");
        other = readFile(dir / "other").substr(0, readFile(dir / "other").find('\n'));
        return !other.empty();
    })) << "xmessage did not show";
    run(env() + "xdotool mousemove --window " + other + " 20 10 click 1");
    ASSERT_TRUE(waitUntil([&] {
        run(env() + "xdotool getwindowfocus >" + shellQuoted((dir / "focus").string()) + " 2>/dev/null");
        const std::string focus = readFile(dir / "focus").substr(0, readFile(dir / "focus").find('\n'));
        return !focus.empty() && focus != windowId();
    })) << "the reader kept the focus";
    const Picture more = click(280, 458, "more");  // the More tab
    EXPECT_GT(changedPixels(reading, more, 0, 60, 320, 420), 5000) << "the first click was lost; see " << dir;
}

// With About's web page in front, a second start hands over lumeno://18:109: the page closes and
// the verse shows.
TEST_F(WindowInputTest, ALinkHandedOverClosesThePageInFront) {
    ASSERT_NO_FATAL_FAILURE(startReader("lumeno://2:1"));
    click(280, 458, "more");
    click(100, 372, "about");
    const Picture page = click(160, 209, "page");  // Questions and Answers
    // The web page is white in the middle.
    ASSERT_EQ(page.at(160, 240), 0xffffffu) << "no web page in front; see " << dir;
    ASSERT_EQ(run(env() + shellQuoted(LUMENO_PROGRAM) + " --documents " + shellQuoted((dir / "docs").string()) + " lumeno://18:109 >" +
                  shellQuoted((dir / "second.log").string()) + " 2>&1"),
              0);
    EXPECT_TRUE(waitUntil([&] { return readFile(dir / "reader.log").find("opens 18:109") != std::string::npos; }))
        << "see " << dir / "reader.log";
    const Picture after = changedGrab("after-link");
    EXPECT_NE(after.at(160, 240), 0xffffffu) << "the page stayed; see " << dir;
    EXPECT_GT(changedPixels(page, after, 0, 60, 320, 420), 5000);
}

// A second start's link brings the reader's window to the front with the focus, from under a
// window that covers it and from minimised.
TEST_F(WindowInputTest, ALinkHandedOverBringsTheWindowToTheFront) {
    ASSERT_NO_FATAL_FAILURE(startReader("lumeno://2:1"));
    const std::string reader = windowId();
    auto firstLine = [&](const std::string& command, const char* file) {
        run(env() + command + " >" + shellQuoted((dir / file).string()) + " 2>/dev/null");
        const std::string text = readFile(dir / file);
        return text.substr(0, text.find('\n'));
    };
    // In front: the active window, shown, and the top of the window manager's stack.
    auto inFront = [&] {
        const std::string stack = firstLine("xprop -root _NET_CLIENT_LIST_STACKING", "stack");
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(reader));
        const size_t top = stack.rfind(' ');
        return firstLine("xdotool getactivewindow", "active") == reader &&
               run(env() + "xwininfo -id " + reader + " | grep -q IsViewable") == 0 && top != std::string::npos &&
               stack.substr(top + 1) == hex;
    };
    ASSERT_TRUE(waitUntil(inFront, 60)) << "not in front at the start; see " << dir;
    ASSERT_EQ(run(env() + "xmessage -geometry 1024x768+0+0 'another program' >/dev/null 2>&1 & echo $! >" +
                  shellQuoted((dir / "xmessage.pid").string())),
              0);
    const struct {
        const char* name;
        std::string hide;  // what puts the reader out of sight
    } cases[] = {
        {"covered", ""},
        {"minimised", "xdotool windowminimize " + reader},
    };
    int link = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.hide.empty()) run(env() + c.hide);
        ASSERT_TRUE(waitUntil([&] { return !inFront(); }, 60)) << "still in front; see " << dir;
        const std::string verse = "18:" + std::to_string(100 + ++link);
        ASSERT_EQ(run(env() + shellQuoted(LUMENO_PROGRAM) + " --documents " + shellQuoted((dir / "docs").string()) +
                      " lumeno://" + verse + " >" + shellQuoted((dir / "second.log").string()) + " 2>&1"),
                  0);
        EXPECT_TRUE(waitUntil(inFront, 60)) << "the window stayed out of sight; see " << dir;
        EXPECT_NE(readFile(dir / "reader.log").find("opens " + verse), std::string::npos);
    }
}

namespace {

// Runs a statement on the reader's user database (it may be open in the reader too).
int userDatabase(const fs::path& docs, const std::string& sql) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open((docs / "lumenodyn.db").c_str(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            const int step = sqlite3_step(statement);
            count = step == SQLITE_ROW ? sqlite3_column_int(statement, 0) : step == SQLITE_DONE ? 0 : -1;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

}  // namespace

// Bookmarks, Edit, a row ticked, then a second start hands over lumeno://18:109: the verse shows
// with its tab bar uncovered; a click where Remove was reaches the More tab and the bookmark stays.
TEST_F(WindowInputTest, ALinkDuringBatchEditUncoversTheTabBar) {
    ASSERT_NO_FATAL_FAILURE(startReader("lumeno://2:1"));
    const Picture reading = shown;
    const fs::path docs = dir / "docs";
    ASSERT_EQ(userDatabase(docs, "INSERT INTO bookmarks (surah, verse, is_audio, bkgroup) VALUES (2, 1, 0, 0), "
                                 "(2, 2, 0, 0), (2, 3, 0, 0)"),
              0);
    click(120, 458, "groups");
    click(160, 74, "list");  // All Bookmarks
    const Picture list = shown;
    // Edit slides the bar over the tab bar; a row ticked turns its buttons on.
    run(env() + "xdotool mousemove --window " + windowId() + " 287 22 click 1");
    ASSERT_TRUE(waitUntil([&] { return changedPixels(list, grab("edit"), 0, 431, 320, 480) > 1000; }, 60))
        << "no bar; see " << dir;
    const Picture editing = settledGrab("edit");
    // In a window the first click on a row after Edit is at times lost (not so headless): the
    // row is clicked again, three times at most, until a row is ticked.
    bool ticked = false;
    for (int i = 0; i < 3 && !ticked; ++i) {
        run(env() + "xdotool mousemove --window " + windowId() + " 160 154 click 1");
        ticked = waitUntil([&] { return changedPixels(editing, grab("ticked"), 0, 431, 320, 480) > 20; }, 20);
    }
    ASSERT_TRUE(ticked) << "the buttons stayed off; see " << dir;
    shown = settledGrab("ticked");

    ASSERT_EQ(run(env() + shellQuoted(LUMENO_PROGRAM) + " --documents " + shellQuoted(docs.string()) + " lumeno://18:109 >" +
                  shellQuoted((dir / "second.log").string()) + " 2>&1"),
              0);
    ASSERT_TRUE(waitUntil([&] { return readFile(dir / "reader.log").find("opens 18:109") != std::string::npos; }))
        << "see " << dir / "reader.log";
    const Picture verse = changedGrab("after-link");
    // The tab bar as the reading screen showed it at the start, Quran selected.
    EXPECT_LT(changedPixels(reading, verse, 0, 431, 320, 480), 100) << "the foot is covered; see " << dir;
    const Picture more = click(262, 456, "where-remove-was");
    EXPECT_GT(changedPixels(verse, more, 0, 60, 320, 420), 5000) << "the More tab was not reached; see " << dir;
    EXPECT_EQ(userDatabase(docs, "SELECT COUNT(*) FROM bookmarks"), 3);
}

// Points of the rectangle in the red of a row's delete circle.
int deleteCircleRed(const Picture& p, int x0, int y0, int x1, int y1) {
    int red = 0;
    for (int y = y0; y < std::min(y1, p.height); ++y)
        for (int x = x0; x < std::min(x1, p.width); ++x) {
            const uint32_t c = p.at(x, y);
            red += ((c >> 16) & 0xff) > 170 && ((c >> 8) & 0xff) < 90 && (c & 0xff) < 90;
        }
    return red;
}

// The search history's Edit, upright and turned: the first frame of its animation comes within
// a millisecond of the click, when the delete circles are far under a pixel; the screen keeps
// its top bar and tab bar, and each row gets its circle.
TEST_F(WindowInputTest, TheHistorysEditKeepsTheScreenWhole) {
    ASSERT_NO_FATAL_FAILURE(startReader(""));
    click(200, 458, "search");                    // the Search tab
    const Picture list = click(35, 21, "saved");  // Saved: the history, five example searches
    ASSERT_EQ(deleteCircleRed(list, 0, 88, 40, 308), 0) << "see " << dir;
    const Picture editing = click(32, 21, "edit");
    EXPECT_LT(changedPixels(list, editing, 0, 431, 320, 480), 20) << "the tab bar; see " << dir;
    EXPECT_LT(changedPixels(list, editing, 80, 4, 240, 40), 20) << "the title; see " << dir;
    for (int row = 0; row < 5; ++row)
        EXPECT_GT(deleteCircleRed(editing, 0, 88 + 44 * row, 40, 132 + 44 * row), 100) << "row " << row << "; see " << dir;
    click(32, 21, "edit-done");

    // Turned: Edit there, then upright again.
    const Picture turned = turn(480, "turned");
    const Picture turnedEditing = click(32, 21, "turned-edit");
    EXPECT_LT(changedPixels(turned, turnedEditing, 0, 271, 480, 320), 20) << "the tab bar; see " << dir;
    EXPECT_GT(deleteCircleRed(turnedEditing, 0, 88, 40, 132), 100) << "see " << dir;
    const Picture upright = turn(320, "upright");
    EXPECT_LT(changedPixels(list, upright, 0, 431, 320, 480), 20) << "the tab bar; see " << dir;
    EXPECT_GT(deleteCircleRed(upright, 0, 88, 40, 132), 100) << "see " << dir;
}

// A note typed and not yet Done when the reader is ended: by its window closed (the window
// manager's Alt+F4), by SIGTERM (a logout), by Ctrl+C in its terminal (SIGINT), by another program
// destroying its window, or cutting its connection to the display. The user database then holds
// the note with the verse's bookmark, as Done would have stored them, and the reader exits with 0.
TEST_F(WindowInputTest, ANoteBeingTypedIsKeptWhateverEndsTheReader) {
    for (const End& end : kEnds) {
        SCOPED_TRACE(end.name);
        const fs::path docs = dir / "docs";
        // A verse held, the panel's Note, a note typed; then the reader is ended.
        ASSERT_NO_FATAL_FAILURE(typeThenEnd("hold 160 320 0.7\nwait 1\ntap 160 207\nwait 1\ntype Kept at the quit\n", end));
        EXPECT_EQ(userDatabase(docs, "SELECT COUNT(*) FROM bookmarks WHERE is_audio = 0"), 1);
        EXPECT_EQ(userDatabase(docs, "SELECT COUNT(*) FROM bookmarks WHERE surah = 2 AND note = 'Kept at the quit'"), 1)
            << "see " << dir / "reader.log";
    }
}

// A mail being written (a verse's Email, a subject typed, a click in the body and words of the
// reader's own) when the reader is ended, each way: it is kept as the composer's Save Draft keeps
// it, one draft in the Outbox's Drafts folder. The next start's Email for the same verse offers it
// again, drawn in the composer, and Send hands the mail program the subject and the words (and
// leaves no second copy in Drafts).
TEST_F(WindowInputTest, AMailBeingWrittenIsKeptAsADraftWhateverEndsTheReaderAndOfferedAgain) {
    // The mail program: a stand-in of the test's own that keeps what it is handed.
    const fs::path bin = dir / "bin", handed = dir / "handed.eml";
    fs::create_directories(bin);
    std::ofstream(bin / "stand-in-mail") << "#!/bin/sh\ncp \"$1\" " << shellQuoted(handed.string()) << "\n";
    fs::permissions(bin / "stand-in-mail", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    setenv("LUMENO_MAIL_COMMAND", "stand-in-mail %f", 1);
    // A verse held, the panel's Email, Translation.
    const std::string email = "hold 160 320 0.7\nwait 1\ntap 160 300\nwait 1\ntap 160 325\nwait 2\n";
    auto drafts = [&] {
        std::vector<fs::path> found;
        if (fs::is_directory(dir / "docs/Outbox/Drafts"))
            for (const auto& entry : fs::directory_iterator(dir / "docs/Outbox/Drafts")) found.push_back(entry.path());
        return found;
    };
    for (const End& end : kEnds) {
        SCOPED_TRACE(end.name);
        NSUserDefaults& settings = NSUserDefaults::standardUserDefaults();
        settings.reload();
        settings.setObject(Value(), "MailsKeptAtQuit");
        settings.synchronize();
        fs::remove(handed);
        // The Subject field, a subject typed; a click in the body under it, words typed.
        ASSERT_NO_FATAL_FAILURE(typeThenEnd(email + "tap 200 144\nwait 1\ntype Kept at the quit\n"
                                                    "tap 160 208\nwait 1\ntype My own words\n",
                                            end));
        ASSERT_EQ(drafts().size(), 1u) << "see " << dir / "reader.log";
        EXPECT_EQ(drafts()[0].extension(), ".eml");
        const std::string draft = readFile(drafts()[0]);
        EXPECT_NE(draft.find("\nSubject: Kept at the quit\r\n"), std::string::npos) << draft.substr(0, 400);
        EXPECT_NE(draft.find("\nX-Unsent: 1\r\n"), std::string::npos) << draft.substr(0, 400);
        EXPECT_NE(draft.find("My own words\r\n"), std::string::npos) << "the words are not in the draft: " << draft;
        EXPECT_FALSE(fs::exists(dir / "docs/Outbox") && std::any_of(fs::directory_iterator(dir / "docs/Outbox"),
                                                                    fs::directory_iterator(), [](const auto& e) {
                                                                        return e.path().extension() == ".eml";
                                                                    }))
            << "a message was written as sent";

        // The next start: Email for the same verse, then Send.
        const fs::path shots = dir / "shots", script = dir / "again.script";
        std::ofstream(script) << "wait 2\n" << email << "shot offered.png\ntap 290 22\nwait 600\n";
        ASSERT_NO_FATAL_FAILURE(startReader("--window --script " + shellQuoted(script.string()) + " --shots " +
                                            shellQuoted(shots.string()) + " lumeno://2:1"));
        ASSERT_TRUE(waitUntil([&] { return fs::exists(handed); })) << "nothing handed over; see " << dir / "reader.log";
        const Picture offered = readPng(shots / "offered.png");
        // The words' part, under the subject, holds the words typed before the end.
        int ink = 0;
        for (int y = 164; y < 200 && y < offered.height; ++y)
            for (int x = 0; x < 160 && x < offered.width; ++x) ink += (offered.at(x, y) & 0xff) < 100 ? 1 : 0;
        EXPECT_GT(ink, 30) << "no words offered again; see " << shots;
        EXPECT_TRUE(waitUntil([&] { return !readFile(handed).empty(); }, 30));
        const std::string sent = readFile(handed);
        EXPECT_NE(sent.find("\nSubject: Kept at the quit\r\n"), std::string::npos) << sent.substr(0, 400);
        EXPECT_NE(sent.find("My own words\r\n"), std::string::npos) << sent;
        // Once the mail program has ended with the mail taken.
        EXPECT_TRUE(waitUntil([&] { return drafts().empty(); }, 30)) << "the draft stays beside the mail sent";
        endProcesses({"reader.pid"});
    }
    unsetenv("LUMENO_MAIL_COMMAND");
    setenv("PATH", oldPath.c_str(), 1);
}
