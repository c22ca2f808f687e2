#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cairo.h>

#include "platform/foundation/NSUserDefaults.h"
#include "tests/support/ShellCommand.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
fs::path freshFolder(const char* name)
{
    const char* tmp = std::getenv("LUMENO_TEMP_DIR");
    fs::path dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Png {
    int width = 0, height = 0;
    uint32_t centre = 0;
};

Png readPng(const fs::path& file)
{
    Png out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        out.width = cairo_image_surface_get_width(s);
        out.height = cairo_image_surface_get_height(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + (out.height / 2) * cairo_image_surface_get_stride(s);
        out.centre = reinterpret_cast<const uint32_t*>(row)[out.width / 2] & 0xffffff;
    }
    cairo_surface_destroy(s);
    return out;
}
}  // namespace

TEST(XvfbWindowTest, TheProgramOpensItsWindowAndWritesAScreenshot)
{
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    fs::path dir = freshFolder("window-shot");
    // Leak checks stay off for the program here: the X and GL driver modules it loads are
    // unloaded before the checker runs, so what they keep cannot be attributed.
    std::string cmd = "env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                      onPrivateDisplay("1600x1200") + shellQuoted(LUMENO_PROGRAM) + " --scale 2 --shots " +
                      shellQuoted(dir.string()) + " >" + shellQuoted((dir / "log.txt").string()) + " 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_EQ(status, 0) << "see " << (dir / "log.txt");
    Png shot = readPng(dir / "screen.png");
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 960);
    EXPECT_NE(shot.centre, 0u);  // something was drawn, not an empty black window
}

TEST(XvfbWindowTest, AMissingShotsFolderIsMadeAndTheShotWaitsForTheChapter)
{
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    fs::path dir = freshFolder("window-shot-missing");
    const fs::path shots = dir / "not" / "there";
    // The first-run screens are seen already (the program shares these settings): the shot is of the chapter.
    NSUserDefaults& settings = NSUserDefaults::standardUserDefaults();
    for (const char* seen : {"TipsShown3.1", "Update3.1Shown"}) settings.setBool(true, seen);
    settings.synchronize();
    std::string cmd = "env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                      onPrivateDisplay("1600x1200") + shellQuoted(LUMENO_PROGRAM) + " lumeno://1:1 --shots " +
                      shellQuoted(shots.string()) + " >" + shellQuoted((dir / "log.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");
    const fs::path file = shots / "screen.png";
    ASSERT_TRUE(fs::exists(file));
    // The chapter's rows are drawn: dark ink below the header where "Loading..." would be alone.
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int dark = 0;
    for (int y = h / 4; y < h * 3 / 4; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            dark += ((p >> 16) & 0xff) < 90 && ((p >> 8) & 0xff) < 90 && (p & 0xff) < 90;
        }
    }
    cairo_surface_destroy(s);
    EXPECT_GT(dark, w * h / 200) << "the shot shows no verse text";
}

// A window manager starting with the program can take its first map request and never answer
// it (or answer none): the program still draws its first screen, within a bound.
class LostMapRequestTest : public testing::TestWithParam<const char*> {};

TEST_P(LostMapRequestTest, TheProgramGoesOnAndDraws)
{
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    fs::path dir = freshFolder(GetParam()[0] ? "lost-map-never" : "lost-map-first");
    // The manager takes the display first; the program starts once it is ready.
    const std::string scene =
        "\"$0\" $1 >\"$2/wm.txt\" & wm=$!; "
        "while ! grep -q ready \"$2/wm.txt\"; do kill -0 $wm || exit 9; sleep 0.05; done; "
        "timeout 300 \"$3\" --scale 2 --shots \"$2\"; s=$?; kill $wm; exit $s";
    std::string cmd = "env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                      onPrivateDisplay("1600x1200") + "sh -c " + shellQuoted(scene) + " " +
                      shellQuoted(LUMENO_SWALLOWING_WM) + " " + shellQuoted(GetParam()) + " " +
                      shellQuoted(dir.string()) + " " + shellQuoted(LUMENO_PROGRAM) + " >" +
                      shellQuoted((dir / "log.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");
    Png shot = readPng(dir / "screen.png");
    EXPECT_EQ(shot.width, 640);
    EXPECT_NE(shot.centre, 0u);
}

INSTANTIATE_TEST_SUITE_P(XvfbWindowTest, LostMapRequestTest, testing::Values("", "--never"));

// Without a display the program says how to run headless; with one named that does not answer
// it ends at once and names it: a window was asked for, and it never runs unseen (a script
// given to the window is not played elsewhere).
TEST(XvfbWindowTest, WithoutADisplayThatAnswersTheProgramSaysSoAndEnds)
{
    const struct {
        const char* name;
        const char* environment;
        const char* said;
    } cases[] = {{"no-display", "-u DISPLAY -u WAYLAND_DISPLAY", "--headless"},
                 {"empty-display", "-u WAYLAND_DISPLAY DISPLAY=", "--headless"},
                 {"silent-display", "-u WAYLAND_DISPLAY DISPLAY=:4999", "the display does not answer (DISPLAY=\":4999\")"}};
    for (const auto& k : cases) {
        fs::path dir = freshFolder(k.name);
        {
            std::ofstream script(dir / "quit.script");
            script << "quit\n";
        }
        std::string cmd = std::string("env ") + k.environment + " SDL_AUDIODRIVER=dummy " + shellQuoted(LUMENO_PROGRAM) +
                          " --window --script " + shellQuoted((dir / "quit.script").string()) + " >" +
                          shellQuoted((dir / "log.txt").string()) + " 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << k.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << k.name;
        std::ifstream log(dir / "log.txt");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(k.said), std::string::npos) << text;
    }
}
