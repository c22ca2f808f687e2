// The lumeno-render program: options, errors and the image it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/graphics/UIImage.h"
#include "tests/support/DocsPicture.h"
#include "tests/support/ShellCommand.h"
#include "tools/render/VerseRenderer.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell with stderr discarded and returns its exit status, or
// -1 when it did not exit normally, as on a signal; arguments are pasted in as they stand, so
// callers quote paths with shellQuoted.
int run(const std::string& args) {
    const std::string command = shellQuoted(LUMENO_RENDER_PATH) + " " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// All outputs go to the temp directory, so repeated runs overwrite the same names.
std::string outFile(const std::string& name) { return Paths::temp() + "/" + name; }

// Tests that render need the content database in the bundle folder beside the program; without it
// they skip rather than fail.
bool haveDatabase() { return fs::exists(fs::path(LUMENO_RENDER_PATH).parent_path() / "bundle" / "lumeno.db"); }

// The pixel width is the width option times the resolution's scale: width 320 at resolution 0
// stays 320, while width 300 at resolution 5 gives 600, a scale of 2.
TEST(RenderTool, WritesThePngAtTheResolutionsScale) {
    if (!haveDatabase()) GTEST_SKIP() << "content database not built";
    struct Case {
        const char* args;
        int pixelWidth;
    };
    for (const Case& c : {Case{"--verse 1:1 --to 1:3 --resolution 0 --width 320", 320},
                          Case{"--verse 112:4 --resolution 5 --width 300 --tajweed all --last-verse --stop-signs", 600}}) {
        const std::string out = outFile("render.png");
        // Removing the old file first keeps a leftover image from the previous case from passing
        // the checks.
        fs::remove(out);
        ASSERT_EQ(run(std::string(c.args) + " --out " + shellQuoted(out)), 0) << c.args;
        UIImagePtr image = UIImage::imageWithContentsOfFile(out);
        ASSERT_TRUE(image) << c.args;
        EXPECT_EQ(image->pixelWidth(), c.pixelWidth) << c.args;
        // A height over 20 pixels shows that something was laid out.
        EXPECT_GT(image->pixelHeight(), 20) << c.args;
    }
}

// Marks under a verse's last line (the kasra of 1:3's last letter, 36:2's) stay in the picture:
// its bottom row is blank paper, at every resolution.
TEST(RenderTool, TheLastLinesMarksBelowAreInsideThePicture) {
    if (!haveDatabase()) GTEST_SKIP() << "content database not built";
    // Five verses at each of the ten resolutions 0 to 9 give fifty renders.
    for (const char* verse : {"1:1", "1:3", "1:4", "36:2", "2:255"})
        for (int resolution = 0; resolution <= 9; ++resolution) {
            const std::string args =
                std::string("--verse ") + verse + " --resolution " + std::to_string(resolution) + " --width 320";
            const std::string out = outFile("render.png");
            ASSERT_EQ(run(args + " --out " + shellQuoted(out)), 0) << args;
            UIImagePtr image = UIImage::imageWithContentsOfFile(out);
            ASSERT_TRUE(image) << args;
            int inkInLastRow = 0;
            for (int x = 0; x < image->pixelWidth(); ++x) {
                const UIImage::Pixel p = image->pixelAt(x, image->pixelHeight() - 1);
                // A pixel counts as ink when its channels sum below 600, so only near-white pixels
                // count as paper.
                inkInLastRow += p.r + p.g + p.b < 600 ? 1 : 0;
            }
            EXPECT_EQ(inkInLastRow, 0) << args;
        }
}

// The glyph engine's samples in docs/ are what the program draws today.
TEST(RenderTool, TheDocsSamplesAreItsRenders) {
    if (!haveDatabase()) GTEST_SKIP() << "content database not built";
    const struct {
        const char* args;
        const char* picture;
    } samples[] = {{"--verse 1:1 --to 1:7 --resolution 4 --width 520", "glyph-1-1-7.png"},
                   {"--verse 2:255 --resolution 4 --width 520 --tajweed all --stop-signs", "glyph-2-255.png"}};
    for (const auto& s : samples) {
        const std::string out = outFile(s.picture);
        ASSERT_EQ(run(std::string(s.args) + " --out " + shellQuoted(out)), 0) << s.args;
        // matchesDocs compares the fresh render with the picture of the same name in docs.
        EXPECT_TRUE(docs_picture::matchesDocs(out, s.picture)) << s.args;
    }
}

// Option errors end with status 2, and errors found after parsing, a backwards verse range or a
// missing database, end with 1; in no case may the output file appear.
TEST(RenderTool, BadOptionsFailWithoutWritingAnything) {
    const std::string out = outFile("bad.png");
    // The database path names a file in the temp directory that the test expects not to exist.
    const std::string missingDb = "--db " + shellQuoted(outFile("no-such.db"));
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {"--verse 1:1 --resolution 0 --width 320", 2},                 // no --out
        {"--verse 1 --resolution 0 --width 320 --out " + shellQuoted(out), 2},  // malformed verse
        {"--verse 1:1 --resolution 12 --width 320 --out " + shellQuoted(out), 2},  // resolution out of range
        {"--verse 1:1 --resolution 0 --width 320 --tajweed ghunna,bogus --out " + shellQuoted(out), 2},
        {"--verse 1:1 --resolution 0 --width x --out " + shellQuoted(out), 2},
        {"--verse 1:5 --to 1:2 --resolution 0 --width 320 --out " + shellQuoted(out), 1},  // backwards range
        {"--verse 1:1 --resolution 0 --width 320 " + missingDb + " --out " + shellQuoted(out), 1},
    };
    for (const auto& c : cases) {
        // Clearing the output before each case makes the existence check refer to that case alone.
        fs::remove(out);
        EXPECT_EQ(run(c.args), c.status) << c.args;
        EXPECT_FALSE(fs::exists(out)) << c.args;
    }
}

// These call the parsing functions directly, without running the program.
TEST(RenderTool, ParsesRuleListsAndVerseReferences) {
    TajweedSwitches s;
    std::string error;
    ASSERT_TRUE(parseTajweedList("ghunna,qalqala", s, error));
    EXPECT_TRUE(s.ghunna && s.qalqala);
    // Rules not named in the list stay off.
    EXPECT_FALSE(s.ikhfa || s.idgham || s.iqlab);
    s.coloredStopSigns = true;
    ASSERT_TRUE(parseTajweedList("all", s, error));
    // coloredStopSigns was set by hand just before, so this check does not show whether "all" sets
    // it.
    EXPECT_TRUE(s.ikhfa && s.coloredStopSigns);
    // A trailing comma, which leaves an empty rule name, is rejected.
    EXPECT_FALSE(parseTajweedList("ikhfa,", s, error));
    int surah = 0, verse = 0;
    EXPECT_TRUE(parseVerseRef("2:255", surah, verse));
    // Packing both into one number checks them together: surah 2 and verse 255 give 2255.
    EXPECT_EQ(surah * 1000 + verse, 2255);
    // Rejected: a missing verse or surah, trailing characters, surahs 115 and 0 out of range, and
    // a non-numeric surah.
    for (const char* bad : {"2:", ":3", "2:3x", "115:1", "0:1", "two:1"}) EXPECT_FALSE(parseVerseRef(bad, surah, verse)) << bad;
}

}  // namespace
