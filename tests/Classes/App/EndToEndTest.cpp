// The built program, run with a script in fresh Documents and settings folders: the
// screenshots it writes are checked by sampled pixels, the user database and the settings
// file directly, and a second run reopens the place. The newcomer's walk runs twice: headless
// on the virtual clock, and in the desktop window under a virtual X display on the real one.

#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NSUserDefaults.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/HeldJournalLock.h"
#include "tests/support/ShellCommand.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

// A screenshot read back, sampled in points of a screen `width` points wide (320 upright).
class Shot {
public:
    explicit Shot(const fs::path& file, double width = 320)
        : surface_(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy), width_(width) {}
    bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
    double scale() const { return cairo_image_surface_get_width(surface_.get()) / width_; }
    Rgb at(double x, double y) const {
        const int px = static_cast<int>(x * scale()), py = static_cast<int>(y * scale());
        const unsigned char* data = cairo_image_surface_get_data(surface_.get());
        const auto* p = reinterpret_cast<const uint32_t*>(data + py * cairo_image_surface_get_stride(surface_.get())) + px;
        return {static_cast<int>((*p >> 16) & 0xff), static_cast<int>((*p >> 8) & 0xff), static_cast<int>(*p & 0xff)};
    }
    // The share of points (one per point) in the rectangle that pass the test.
    double share(double x0, double y0, double x1, double y1, const std::function<bool(Rgb)>& test) const {
        int hits = 0, all = 0;
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x, ++all) hits += test(at(x + 0.5, y + 0.5));
        return all ? static_cast<double>(hits) / all : 0;
    }

private:
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
    double width_;
};

bool darkInk(Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; }
// The gold of the verse badges and the brown of the coloured translation.
bool goldOrBrown(Rgb c) { return c.r > c.b + 50 && c.r < 235; }
bool bookmarkYellow(Rgb c) { return c.r > 240 && c.g > 215 && c.b < 190; }
bool panelBrown(Rgb c) { return c.r < 110 && c.g < 90 && c.b < 70; }
// Titles of the Tajweed bar's first and last rules.
// The legend's titles take the glyph engine's rule colours: Qalqala green, Ghunna orange.
bool qalqalaGreen(Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; }
bool ghunnaOrange(Rgb c) { return c.r > c.g + 80 && c.r > c.b + 120; }

bool panelPaper(Rgb c) { return c.r > 225 && c.g > 215 && c.b > 200 && c.r - c.b < 40; }
// The outline of the note marker beside a verse's badge.
bool noteOutline(Rgb c) { return c.r > 100 && c.r < 135 && c.g > 70 && c.g < 100 && c.b > 25 && c.b < 60; }

// The top of the first row drawn in the bookmark yellow across the text column, or -1.
double firstBookmarkedRow(const Shot& s, double from, double to) {
    for (double y = from; y < to; ++y)
        if (bookmarkYellow(s.at(200.5, y + 0.5)) && bookmarkYellow(s.at(100.5, y + 0.5))) return y;
    return -1;
}

struct Extent {
    double left = 1e9, right = -1;
};
// Where the translation's brown ink lies across the bookmarked row that begins at `top`: the
// rows under the last line of dark Arabic ink, down to where the row's yellow ends.
Extent translationUnder(const Shot& s, double top) {
    double bottom = top + 1;
    while (bottom < 440 && bookmarkYellow(s.at(316.5, bottom + 0.5))) ++bottom;
    double lastArabic = top;
    for (double y = top; y < bottom; ++y)
        for (double x = 70; x < 312; ++x)
            if (darkInk(s.at(x + 0.5, y + 0.5))) lastArabic = y;
    Extent e;
    for (double y = lastArabic + 1; y < bottom; ++y)
        for (double x = 62; x < 316; ++x)
            if (goldOrBrown(s.at(x + 0.5, y + 0.5))) e.left = std::min(e.left, x), e.right = std::max(e.right, x);
    return e;
}

// The same picture in a rectangle of two screenshots.
bool samePixels(const Shot& a, const Shot& b, double x0, double y0, double x1, double y1) {
    for (double y = y0; y < y1; ++y)
        for (double x = x0; x < x1; ++x) {
            Rgb p = a.at(x + 0.5, y + 0.5), q = b.at(x + 0.5, y + 0.5);
            if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
        }
    return true;
}

fs::path programPath() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "lumeno";
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string quoted(const fs::path& p) { return shellQuoted(p.string()); }

class EndToEndTest : public ::testing::Test {
protected:
    // Each case starts from nothing: its own Documents, settings and caches folders.
    void SetUp() override {
        const std::string temp = env("LUMENO_TEMP_DIR");
        ASSERT_FALSE(temp.empty());
        work = fs::path(temp) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        documents = work / "documents";
        fs::remove_all(work);
        for (const char* dir : {"shots", "documents", "config", "caches"}) fs::create_directories(work / dir);
        ASSERT_TRUE(fs::exists(programPath())) << programPath();
        // The one setting made beforehand: the Friday reminder off, since its alert would come
        // up over the walk 3 s after a start on a Friday daytime.
        NSUserDefaults seeded((work / "config" / "defaults.bin").string());
        seeded.setBool(false, "AlKahfReminders");
        ASSERT_TRUE(seeded.synchronize());
    }
    // Runs the program on the script, headless or (window) in the desktop window under a
    // virtual X display; its exit status. The window's display drivers are unloaded before the
    // program ends, so a leak check would only see their allocations without names.
    // `environment`: more of env's arguments ("-u NAME", "NAME=VALUE") for the program.
    int run(const std::string& name, const std::string& script, bool window = false,
            const std::string& environment = "") {
        const fs::path file = work / (name + ".script");
        std::ofstream(file) << script;
        std::string command = std::string("env ") + (environment.empty() ? "" : environment + " ") +
                              (window ? "-u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " : "") +
                              "LUMENO_CONFIG_DIR=" + quoted(work / "config") +
                              " LUMENO_CACHES_DIR=" + quoted(work / "caches") + " ";
        if (window) command += onPrivateDisplay("1024x768");
        command += quoted(programPath()) + (window ? " --window" : "") + " --script " + quoted(file) + " --shots " +
                   quoted(work / "shots") + " --documents " + quoted(documents) + " > " +
                   quoted(work / (name + ".log")) + " 2>&1";
        return std::system(command.c_str());
    }
    // The stored settings, as the program left them.
    std::unique_ptr<NSUserDefaults> settings() {
        return std::make_unique<NSUserDefaults>((work / "config" / "defaults.bin").string());
    }
    Shot shot(const std::string& name, double width = 320) { return Shot(work / "shots" / name, width); }

    struct StoredBookmark {
        int surah = 0, verse = 0, group = 0;
        std::string note;
        bool operator==(const StoredBookmark&) const = default;
    };
    // The verse bookmarks stored in the Documents folder's user database.
    std::vector<StoredBookmark> storedBookmarks() {
        std::vector<StoredBookmark> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((documents / "lumenodyn.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT surah, verse, bkgroup, note FROM bookmarks WHERE is_audio = 0", -1, &st,
                                   nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    const auto* note = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
                    out.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                                   note ? note : ""});
                }
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    std::vector<std::pair<int, int>> bookmarks() {
        std::vector<std::pair<int, int>> out;
        for (const StoredBookmark& b : storedBookmarks()) out.emplace_back(b.surah, b.verse);
        return out;
    }
    // The first and the last screens of the newcomer's walk, checked alike for both backends.
    void walkTheNewcomersFirstMinutes(bool window);

    fs::path documents, work;
};

TEST_F(EndToEndTest, ReadsChapterOneLongPressesAVerseAndReopensThePlace) {
    // First launch: the notice alert is closed, chapter 1 shows; verse 2 is held, its
    // panel bookmarks it into the first group, and the chapter is scrolled a little.
    ASSERT_EQ(run("first", "wait 1\n"
                           "tap 160 300\n"
                           "wait 1\n"
                           "tap 160 461\n"
                           "wait 1\n"
                           "shot read.png\n"
                           "hold 160 320 0.7\n"
                           "wait 1\n"
                           "shot panel.png\n"
                           "tap 272 207\n"
                           "wait 1\n"
                           "tap 160 221\n"
                           "wait 1\n"
                           "drag 160 400 160 250 1\n"
                           "wait 2\n"
                           "quit\n"),
              0);

    Shot read = shot("read.png");
    ASSERT_TRUE(read.ok());
    // Verse 2 (the second row): its Arabic in dark glyph ink, its badge in the numbers
    // column and its translation line under it.
    EXPECT_GT(read.share(70, 290, 310, 345, darkInk), 0.04) << "verse 2 text";
    EXPECT_GT(read.share(8, 290, 52, 345, goldOrBrown), 0.05) << "verse 2 badge";
    EXPECT_GT(read.share(65, 350, 310, 385, goldOrBrown), 0.03) << "verse 2 translation";
    // The back button carries its title: white letters on the brown button.
    EXPECT_GT(read.share(10, 12, 58, 32, [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; }), 0.05);

    Shot panel = shot("panel.png");
    ASSERT_TRUE(panel.ok());
    EXPECT_GT(panel.share(10, 170, 310, 450, panelBrown), 0.5) << "the options panel is up";

    // The panel acted on the verse that was held, not on the row under the finger after.
    EXPECT_EQ(bookmarks(), (std::vector<std::pair<int, int>>{{1, 2}}));

    // A second run returns to chapter 1 where it was left, with the bookmarked verse 2
    // (its row in the bookmark yellow) near the top (from the chapter's start it would sit below y 280).
    ASSERT_EQ(run("second", "wait 1\ntap 160 461\nwait 1\nshot again.png\nrotate left\nwait 1\nshot landscape.png\nquit\n"), 0);
    Shot again = shot("again.png");
    ASSERT_TRUE(again.ok());
    double firstYellow = -1;
    for (double y = 90; y < 430 && firstYellow < 0; ++y)
        if (bookmarkYellow(again.at(200.5, y + 0.5)) && bookmarkYellow(again.at(100.5, y + 0.5))) firstYellow = y;
    EXPECT_GE(firstYellow, 90);
    EXPECT_LT(firstYellow, 200);
    EXPECT_GT(again.share(70, 90, 310, 420, darkInk), 0.01);

    // Turned to landscape, the Tajweed bar still spans the foot of the screen: the first
    // rule's title at its left and the last rule's at its right.
    Shot landscape = shot("landscape.png", 480);
    ASSERT_TRUE(landscape.ok());
    EXPECT_GT(landscape.share(55, 290, 160, 318, qalqalaGreen), 0.01);
    EXPECT_GT(landscape.share(370, 290, 480, 318, ghunnaOrange), 0.01);
}

// A newcomer's first minutes. Drags rest before they lift, so the lists stop where the finger
// left them on either clock; the coordinates were found by looking at each screen.
const char* const kNewcomerWalk = R"(# First start: the update notice and the tips, then from the reading screen back to the index.
wait 1
tap 160 300
wait 1
tap 160 461
wait 1
tap 30 22
wait 1
# Down the chapter list to chapter 18 and open it.
down 160 420
move 160 60 1
wait 0.3
up
down 160 400
move 160 160 1
wait 0.3
up
wait 1
tap 160 231
wait 2
# A later chapter opening shows the update notice once.
tap 160 461
wait 1
shot cave.png
# Read on, two screens: verse 4 comes to the top.
down 160 400
move 160 100 1
wait 0.3
up
down 160 400
move 160 100 1
wait 0.3
up
wait 1
# Hold verse 4 and bookmark it into the second group.
hold 180 290 0.7
wait 1
tap 272 207
wait 1
shot groups.png
tap 160 273
wait 1
# Hold it again and write a note.
hold 180 290 0.7
wait 1
tap 160 207
wait 1
type Read on Fridays
wait 0.5
shot note.png
tap 285 21
wait 1
shot noted.png
# Hold it again: the panel's translation page, switched to the Indonesian text.
hold 180 290 0.7
wait 1
tap 48 280
wait 1
tap 160 195
wait 1
down 160 400
move 160 312 1
wait 0.3
up
wait 1
tap 160 382
wait 1
shot panel-translation.png
tap 269 438
wait 1
# The header's translation button: the Urdu text under every verse.
tap 225 66
wait 1
down 160 420
move 160 120 1
wait 0.3
up
down 160 420
move 160 220 1
wait 0.3
up
wait 1
tap 160 410
wait 1
tap 38 21
wait 2
shot urdu.png
rotate left
wait 1
shot landscape.png
quit
)";

void EndToEndTest::walkTheNewcomersFirstMinutes(bool window) {
    ASSERT_EQ(run("first", kNewcomerWalk, window), 0) << "see " << (work / "first.log");

    Shot cave = shot("cave.png");
    ASSERT_TRUE(cave.ok());
    EXPECT_GT(cave.share(70, 160, 310, 300, darkInk), 0.04) << "chapter 18 opens with its first verse";

    // The group sheet: its four light buttons over the dark sheet.
    Shot groups = shot("groups.png");
    ASSERT_TRUE(groups.ok());
    for (double y : {221, 273, 325, 377}) {
        EXPECT_GT(groups.share(40, y - 5, 280, y + 5, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 0.5)
            << "group button at " << y;
    }

    // The note editor with the keyboard up and the typed words on its ruled paper.
    Shot note = shot("note.png");
    ASSERT_TRUE(note.ok());
    EXPECT_GT(note.share(32, 125, 150, 145, darkInk), 0.05) << "the typed note";
    EXPECT_GT(note.share(10, 270, 310, 470, [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }), 0.2)
        << "the keyboard's keys";

    // Back on the reading screen: the verse in the bookmark yellow with the note marker.
    Shot noted = shot("noted.png");
    ASSERT_TRUE(noted.ok());
    const double notedTop = firstBookmarkedRow(noted, 90, 430);
    ASSERT_GE(notedTop, 90);
    EXPECT_GT(noted.share(48, notedTop, 72, notedTop + 45, noteOutline), 0.03) << "note marker";

    // The panel's second page shows the verse in the translation picked there.
    Shot panelTranslation = shot("panel-translation.png");
    ASSERT_TRUE(panelTranslation.ok());
    EXPECT_GT(panelTranslation.share(10, 200, 310, 300, [](Rgb c) { return c.r < 120 && c.g < 100 && c.b < 80; }), 0.02)
        << "the panel's translation text";
    EXPECT_GT(panelTranslation.share(10, 180, 310, 420, panelPaper), 0.5) << "the translation page";

    // The Urdu translation is drawn right-aligned: clear of the column's left edge, reaching
    // its right one (an English text starts every line at the left edge, x 65).
    Shot urdu = shot("urdu.png");
    ASSERT_TRUE(urdu.ok());
    const double urduTop = firstBookmarkedRow(urdu, 85, 430);
    ASSERT_GE(urduTop, 85);
    const Extent urduText = translationUnder(urdu, urduTop);
    EXPECT_GE(urduText.left, 72);
    EXPECT_GE(urduText.right, 296);

    Shot landscape = shot("landscape.png", 480);
    ASSERT_TRUE(landscape.ok());
    EXPECT_GT(landscape.share(70, 50, 470, 95, darkInk), 0.03) << "a verse's line across the turned screen, under the header";
    EXPECT_GT(landscape.share(70, 90, 470, 280, bookmarkYellow), 0.2) << "the bookmarked verse stays in view";

    // What the first run stored.
    const std::vector<StoredBookmark> expected{{18, 4, 2, "Read on Fridays"}};
    EXPECT_EQ(storedBookmarks(), expected);
    {
        auto stored = settings();
        EXPECT_EQ(stored->integerForKey("CurrentTranslationv22"), 15);
        EXPECT_EQ(stored->integerForKey("HUDTranslation"), 5);
        EXPECT_EQ(stored->integerForKey("CurrentlyShowingSurah"), 18);
        EXPECT_EQ(stored->integerForKey("CurrentlyShowingVerse"), 4);
    }

    // Start again: chapter 18 (its name in the header as before), the bookmarked verse at the
    // top with its note marker, the Urdu text under it; the database as it was left.
    ASSERT_EQ(run("second", "wait 1\nshot again.png\nquit\n", window), 0) << "see " << (work / "second.log");
    Shot again = shot("again.png");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(samePixels(cave, again, 95, 2, 225, 40)) << "the chapter's name in the header";
    const double top = firstBookmarkedRow(again, 85, 430);
    EXPECT_GE(top, 85);
    EXPECT_LT(top, 140);
    EXPECT_GT(again.share(48, top, 72, top + 45, noteOutline), 0.03) << "note marker";
    const Extent text = translationUnder(again, top);
    EXPECT_GE(text.left, 72);
    EXPECT_GE(text.right, 296);
    EXPECT_EQ(storedBookmarks(), expected);
    EXPECT_EQ(settings()->integerForKey("CurrentTranslationv22"), 15);
}

TEST_F(EndToEndTest, ANewcomerOpensChapter18BookmarksAndAnnotatesAVerseAndFindsItAllAgain) {
    walkTheNewcomersFirstMinutes(false);
}

// The verse options panel as a new reader meets it in portrait: the held verse shows between
// the notes (in the header's place) and the panel, whose gold frame no control covers; a swipe
// that starts on a button turns to the translation page, whose list of translations covers the
// whole screen, the header's band at its top as well.
TEST_F(EndToEndTest, TheVerseOptionsPanelShowsTheHeldVerseAndKeepsItsControlsInsideItsFrame) {
    ASSERT_EQ(run("panel", "wait 1\ntap 160 300\nwait 1\ntap 160 461\nwait 1\nshot read.png\n"
                           "hold 160 320 0.7\nwait 1\nshot panel.png\n"
                           "drag 272 227 40 227 0.4\nwait 1\nshot page1.png\n"
                           "tap 160 195\nwait 1\nshot list.png\nquit\n"),
              0);
    const Shot read = shot("read.png"), panel = shot("panel.png"), page1 = shot("page1.png"), list = shot("list.png");
    ASSERT_TRUE(read.ok() && panel.ok() && page1.ok() && list.ok());
    auto paper = [](Rgb c) { return c.r > 235 && c.g > 225 && c.b > 195; };
    auto gold = [](Rgb c) { return c.r > 140 && c.g > 100 && c.r - c.b > 60; };
    auto light = [](Rgb c) { return c.r > 200 && c.g > 190 && c.b > 160; };
    // The panel (320 x 306) stands on the screen's foot; above it, under the 88-point header's
    // place taken by the notes, the held verse 2 (the row at y 320 that went to the top).
    EXPECT_GT(panel.share(0, 0, 320, 12, paper), 0.99) << "nothing of the header at the top";
    EXPECT_GT(panel.share(70, 88, 310, 174, darkInk), 0.02) << "the held verse";
    // Every point of the frame's edge band crosses a gold line: no control covers it.
    int covered = 0;
    auto crosses = [&](double x, double y, double dx, double dy) {
        for (int i = 0; i < 10; ++i)
            if (gold(panel.at(x + dx * i + 0.5, y + dy * i + 0.5))) return true;
        return false;
    };
    for (double y = 174 + 50; y < 480 - 50; ++y) covered += !crosses(0, y, 1, 0) + !crosses(319, y, -1, 0);
    for (double x = 50; x < 270; ++x) covered += !crosses(x, 479, 0, -1);
    EXPECT_EQ(covered, 0);
    EXPECT_GT(page1.share(60, 240, 260, 400, light), 0.5) << "the translation page";
    // The translation list's top band is not the reading header's.
    int same = 0;
    for (double y = 0; y < 20; ++y)
        for (double x = 0; x < 320; ++x) {
            const Rgb a = list.at(x + 0.5, y + 0.5), b = read.at(x + 0.5, y + 0.5);
            same += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30;
        }
    EXPECT_LT(same, 320 * 20 / 2);
}

// The same walk through the SDL window: every action is an SDL event taken by the window's
// own loop, on the real clock.
TEST_F(EndToEndTest, TheNewcomersWalkThroughTheDesktopWindow) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    walkTheNewcomersFirstMinutes(true);
}

// In the desktop window on the real clock: 2:255 read turned, the Tajweed legend's Ikhfa opens
// the rules page, the device is turned upright there and Back closes it. The reading screen is
// then as a turn made in front leaves it: the same verse at the top, the legend over the verses'
// foot and the tab bar under it.
TEST_F(EndToEndTest, AWindowTurnedUnderTheRulesPageShowsTheReadingScreenUpright) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    {
        NSUserDefaults seeded((work / "config" / "defaults.bin").string());
        for (const char* seen : {"TipsShown3.1", "Update3.1Shown"}) seeded.setBool(true, seen);
        seeded.setInteger(2, "CurrentlyShowingSurah");
        seeded.setInteger(255, "CurrentlyShowingVerse");
        ASSERT_TRUE(seeded.synchronize());
    }
    // Turned in front and back: the picture to come back to. Then turned, Ikhfa (the legend's
    // fourth title, 84 points wide from x 50), upright, and Back at the rules page's top left.
    ASSERT_EQ(run("turn",
                  "wait 2\nrotate left\nwait 2\nrotate portrait\nwait 3\nshot upright.png\n"
                  "rotate left\nwait 2\ntap 344 305\nwait 2\nshot rules.png\nrotate portrait\nwait 2\n"
                  "tap 38 21\nwait 3\nshot back.png\nquit\n",
                  true),
              0)
        << "see " << (work / "turn.log");
    const Shot upright = shot("upright.png"), rules = shot("rules.png", 480), back = shot("back.png");
    ASSERT_TRUE(upright.ok() && rules.ok() && back.ok());
    // The rules page's dark back button (the reading screen's is light there).
    ASSERT_GT(rules.share(12, 12, 90, 32, darkInk), 0.3) << "the rules page was not in front";
    int differing = 0;
    for (double y = 0; y < 480; ++y)
        for (double x = 0; x < 320; ++x) {
            const Rgb a = upright.at(x + 0.5, y + 0.5), b = back.at(x + 0.5, y + 0.5);
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
        }
    EXPECT_LT(differing, 320 * 480 / 500) << "the reading screen came back otherwise than turned in front";
}

// Urdu is drawn in its Nastaliq face whatever the desktop's languages (which choose the interface
// at a first start), and the interface's Arabic in its Naskh face: 1:2 with Maududi shows the same
// rows in English and in Arabic, and the Arabic screen is the same under a desktop that prefers Urdu.
TEST_F(EndToEndTest, UrduAndArabicKeepTheirFacesWhateverTheDesktopsLanguages) {
    const struct {
        const char* name;
        const char* languages;
    } starts[] = {{"english", "LANG=en_US.UTF-8"},
                  {"arabic", "LANG=ar_SA.UTF-8"},
                  // Arabic messages on an English desktop whose first language for texts is Urdu.
                  {"arabic-urdu-preferred", "LC_MESSAGES=ar_SA.UTF-8 LANG=en_US.UTF-8 LANGUAGE=ur"}};
    for (const auto& start : starts) {
        // A first start each, in fresh folders.
        for (const char* dir : {"config", "caches"}) fs::remove_all(work / dir), fs::create_directories(work / dir);
        fs::remove_all(documents);
        fs::create_directories(documents);
        {
            NSUserDefaults seeded((work / "config" / "defaults.bin").string());
            seeded.setBool(false, "AlKahfReminders");
            for (const char* seen : {"TipsShown3.1", "Update3.1Shown"}) seeded.setBool(true, seen);
            seeded.setInteger(15, "CurrentTranslationv22");  // Urdu: Maududi
            seeded.setInteger(1, "CurrentlyShowingSurah");
            seeded.setInteger(2, "CurrentlyShowingVerse");
            ASSERT_TRUE(seeded.synchronize());
        }
        ASSERT_EQ(run(start.name, std::string("wait 3\nshot ") + start.name + ".png\nquit\n", false,
                      std::string("-u LC_ALL -u LC_MESSAGES -u LC_CTYPE -u LANGUAGE -u PANGO_LANGUAGE -u FC_LANG ") +
                          start.languages),
                  0)
            << "see " << (work / (std::string(start.name) + ".log"));
    }
    const Shot english = shot("english.png"), arabic = shot("arabic.png"), urduPreferred = shot("arabic-urdu-preferred.png");
    ASSERT_TRUE(english.ok() && arabic.ok() && urduPreferred.ok());
    // The interfaces differ in the header, the verse numbers and the bars; the rows' texts not.
    EXPECT_GT(english.share(62, 95, 318, 390, goldOrBrown), 0.02) << "no translation drawn";
    EXPECT_TRUE(samePixels(english, arabic, 62, 95, 318, 390)) << "the rows differ between the interfaces";
    EXPECT_TRUE(samePixels(arabic, urduPreferred, 0, 0, 320, 480)) << "the Arabic screen differs under Urdu";
}

}  // namespace

namespace {

TEST_F(EndToEndTest, AHeadlessSearchIsWaitedForAndQuittingDuringItEndsCleanly) {
    // The search tab, "mercy" typed and sent, a wait, then back to the history and quit.
    const std::string script =
        "wait 3\ntap 200 460\nwait 1\ntap 160 21\nwait 1\ntype mercy\nkey Return\nwait 3\nshot s1.png\n"
        "tap 35 21\nwait 1\nshot s2.png\nquit\n";
    // A first start closes the update notice, as a user's earlier run did.
    ASSERT_EQ(run("first", "wait 1\ntap 160 300\nwait 1\nquit\n"), 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(run("search", script), 0);
        std::ifstream log(work / "search.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("unfinalized"), std::string::npos) << text;
        EXPECT_EQ(text.find("still run"), std::string::npos) << text;
    }
    // The results were shown: only shown results enter the history.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((documents / "lumenodyn.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM savedsearches WHERE searchword = 'mercy'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_GE(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace

namespace {

// Polls (real time: the reader runs on the real clock) until a file appears.
bool appears(const fs::path& file) {
    for (int i = 0; i < 1200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(file);
}

// The tips and the notice of a chapter's first openings were seen before, the review prompt
// declined: a first start opens chapter 1 at its top.
bool tipsSeenBefore(const fs::path& work) {
    NSUserDefaults seen((work / "config" / "defaults.bin").string());
    for (const char* key : {"TipsShown3.1", "Update3.1Shown", "DontNagMe"}) seen.setBool(true, key);
    return seen.synchronize();
}

std::string textOf(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The window's reader reopens chapter 1, marks when it shows and when verse 2 was bookmarked,
// then ends by `end`: "wait 120" (past the 30 seconds a change waits) for a signal to end it,
// or "quit" as closing the window ends its loop. `started` runs when it shows, `ended` once it
// marked the bookmark, with its process id; the reader's output goes to held.log, and `path`
// comes first on its PATH.
class HeldBookmarkRun {
public:
    HeldBookmarkRun(const fs::path& work, const fs::path& documents, const std::string& end,
                    const std::string& path)
        : work_(work) {
        const fs::path script = work / "held.script";
        std::ofstream(script) << "wait 3\nshot started.png\nwait 1\nhold 160 320 0.7\nwait 1\n"
                                 "tap 272 207\nwait 1\ntap 160 221\nwait 2\nshot tapped.png\n"
                              << end << "\n";
        command_ = "env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 PATH=" +
                   shellQuoted(path + ":" + env("PATH")) + " LUMENO_CONFIG_DIR=" + quoted(work / "config") +
                   " LUMENO_CACHES_DIR=" + quoted(work / "caches") + " " + onPrivateDisplay("1024x768") +
                   "sh -c '\"$0\" --window --script \"$1\" --shots \"$2\" --documents \"$3\" & echo $! > \"$4\"; wait "
                   "$!' " +
                   quoted(programPath()) + " " + quoted(script) + " " + quoted(work / "shots") + " " +
                   quoted(documents) + " " + quoted(work / "held.pid") + " > " + quoted(work / "held.log") + " 2>&1";
    }
    // False when the reader did not show or mark the bookmark.
    bool run(const std::function<void()>& started, const std::function<void(pid_t)>& tapped) {
        std::thread reader([this] { (void)std::system(command_.c_str()); });
        const bool shown = appears(work_ / "shots" / "started.png");
        if (shown) started();
        const bool marked = shown && appears(work_ / "shots" / "tapped.png");
        std::ifstream pidIn(work_ / "held.pid");
        pid_t pid = 0;
        pidIn >> pid;
        if (marked && pid > 0) tapped(pid);
        else if (pid > 0) kill(pid, SIGKILL);
        reader.join();
        return marked;
    }

private:
    fs::path work_;
    std::string command_;
};

// A folder holding a stand-in for notify-send, which writes its arguments a line each to `notice`.
fs::path notifierWritingTo(const fs::path& work, const fs::path& notice) {
    const fs::path notifier = work / "notifier";
    fs::create_directories(notifier);
    std::ofstream(notifier / "notify-send") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                            << quoted(notice.string() + ".part") << " && mv "
                                            << quoted(notice.string() + ".part") << " " << quoted(notice) << "\n";
    fs::permissions(notifier / "notify-send", fs::perms::owner_all);
    return notifier;
}

// A desktop logout ends the reader with SIGTERM while a bookmark waits for another program's lock.
TEST_F(EndToEndTest, ABookmarkWaitingForAnotherProgramsLockWhenTheReaderIsEndedIsStoredAtTheNextStart) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    ASSERT_TRUE(tipsSeenBefore(work));
    ASSERT_EQ(run("first", "wait 1\nquit\n"), 0);
    std::unique_ptr<HeldDatabase> other;
    HeldBookmarkRun held(work, documents, "wait 120\nquit", env("PATH"));
    ASSERT_TRUE(held.run([&] { other = std::make_unique<HeldDatabase>((documents / "lumenodyn.db").string()); },
                         [](pid_t pid) { kill(pid, SIGTERM); }));
    ASSERT_TRUE(other && other->holding());
    other.reset();
    EXPECT_TRUE(bookmarks().empty());
    EXPECT_TRUE(fs::exists(documents / "lumenodyn.db.waiting"));

    ASSERT_EQ(run("after", "wait 1\nquit\n"), 0);
    EXPECT_EQ(bookmarks(), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_FALSE(fs::exists(documents / "lumenodyn.db.waiting"));
    const std::string text = textOf(work / "after.log");
    EXPECT_NE(text.find("Stored 1 changes that waited for the user database"), std::string::npos) << text;
}

// The same bookmark, with another reader holding the journal's lock as well: neither the
// database nor the journal takes it. Ended by SIGTERM, by SIGHUP (its terminal closed) or by its
// window's loop ending, the reader says it lost the change, and why, in its log and a desktop
// notice, before the quit's waits.
TEST_F(EndToEndTest, ABookmarkNeitherStoredNorJournaledIsSaidLostWithItsReasonAtEitherEnd) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    ASSERT_TRUE(tipsSeenBefore(work));
    ASSERT_EQ(run("first", "wait 1\nquit\n"), 0);
    const fs::path notice = work / "notice", notifier = notifierWritingTo(work, notice);
    const std::string said = "1 of your changes to bookmarks and notes could not be kept: another program held the "
                             "file that keeps waiting changes";
    for (const int signal : {SIGTERM, SIGHUP, 0}) {
        const bool bySignal = signal != 0;
        const char* end = bySignal ? "wait 120\nquit" : "quit";
        SCOPED_TRACE(bySignal ? strsignal(signal) : "the window's loop ended");
        fs::remove_all(work / "shots");
        fs::create_directories(work / "shots");
        fs::remove(notice);
        std::unique_ptr<HeldDatabase> other;
        std::unique_ptr<HeldJournalLock> journal;
        HeldBookmarkRun held(work, documents, end, notifier.string());
        ASSERT_TRUE(held.run(
            [&] {
                other = std::make_unique<HeldDatabase>((documents / "lumenodyn.db").string());
                journal = std::make_unique<HeldJournalLock>((documents / "lumenodyn.db.waiting.lock").string(),
                                                            std::chrono::seconds(120));
            },
            [&](pid_t pid) {
                if (bySignal) kill(pid, signal);
            }));
        ASSERT_TRUE(other && other->holding() && journal && journal->holding());
        journal.reset();
        other.reset();
        const std::string log = textOf(work / "held.log");
        EXPECT_NE(log.find(said), std::string::npos) << log;
        ASSERT_TRUE(appears(notice)) << "no desktop notice";
        const std::string shown = textOf(notice);
        EXPECT_NE(shown.find(said), std::string::npos) << shown;
        EXPECT_NE(shown.find("They are lost."), std::string::npos) << shown;
        EXPECT_TRUE(bookmarks().empty());
    }
}

// Another program holds the settings folder's lock (a --set, a backup script) from before the
// start: the window shows and works all the same. Let go during the run, the settings the start
// changed are saved while the reader runs; held to the end, the quit says they are lost, in the
// log and a desktop notice.
TEST_F(EndToEndTest, TheWindowNeverWaitsForTheSettingsLock) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    ASSERT_TRUE(tipsSeenBefore(work));
    const fs::path notice = work / "notice", notifier = notifierWritingTo(work, notice);
    const fs::path settings = work / "config" / "defaults.bin";
    auto savedByTheStart = [&] { return NSUserDefaults(settings.string()).boolForKey("CheckedSlicedAudio"); };
    const std::string lost = "Lumeno quit while another program held the lock of its settings";
    // Held first: the start's settings are still unsaved for the second run.
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go during the run" : "held to the end");
        fs::remove_all(work / "shots");
        fs::create_directories(work / "shots");
        fs::remove(notice);
        auto other = std::make_shared<int>(::open((work / "config").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(::flock(*other, LOCK_EX), 0);
        auto letGoOfTheLock = [&] {
            if (*other >= 0) ::close(*other);
            *other = -1;
        };
        HeldBookmarkRun held(work, documents, letGo ? "wait 120\nquit" : "quit", notifier.string());
        const bool ran = held.run(
            [&] {
                // The window is drawn; the start's settings wait for the lock.
                EXPECT_FALSE(savedByTheStart());
                EXPECT_NE(textOf(work / "held.log").find("Settings not saved yet: another program holds the lock"),
                          std::string::npos);
                if (letGo) letGoOfTheLock();
            },
            [&](pid_t pid) {
                if (!letGo) return;
                // Saved while the reader runs on, before its quit.
                for (int i = 0; i < 1200 && !savedByTheStart(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                EXPECT_TRUE(savedByTheStart()) << "not saved once the lock was free";
                kill(pid, SIGTERM);
            });
        letGoOfTheLock();
        ASSERT_TRUE(ran) << "the window did not go on while the lock was held: " << textOf(work / "held.log");
        const std::string log = textOf(work / "held.log");
        if (letGo) {
            EXPECT_EQ(log.find(lost), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(notice));
            continue;
        }
        EXPECT_FALSE(savedByTheStart());
        EXPECT_NE(log.find(lost), std::string::npos) << log;
        ASSERT_TRUE(appears(notice)) << "no desktop notice";
        EXPECT_NE(textOf(notice).find(lost), std::string::npos) << textOf(notice);
    }
}

}  // namespace
