// The Name of Allah is never stretched: over every line of the text, at every resolution and the
// widths of the phone and tablet reading screens, no kashida is drawn inside a word of the Name,
// and the lines are still justified to their width.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/GlyphEngine/ArabicFont.h"
#include "Classes/GlyphEngine/NameOfAllah.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/CGContext.h"

namespace {

struct Verse {
    int surah, verse;
    std::vector<uint8_t> bytes;
};

// The text's letters in Arabic script, marks left out: enough to spell the Name and its prefixes.
std::string spelled(const std::vector<uint8_t>& word) {
    static const std::map<int, std::string> letters = {
        {115, "ٱ"}, {175, "ا"}, {165, "آ"}, {167, "أ"}, {164, "ء"}, {220, "ل"}, {226, "ه"}, {222, "م"},
        {228, "و"}, {214, "ف"}, {178, "ب"}, {181, "ت"}, {232, "ي"}, {201, "ض"}, {190, "د"}, {229, "ى"},
    };
    std::string out;
    for (uint8_t c : word) {
        if (ArabicFont::isCharTashkil(c) || c == 109) continue;
        auto found = letters.find(c);
        out += found == letters.end() ? "?" : found->second;
    }
    return out;
}

// How the text spells the Name, with the particles before it.
const std::set<std::string>& spellingsOfTheName() {
    static const std::set<std::string> names = {"ٱلله", "لله",   "ٱللهم", "وٱلله", "بٱلله",  "تٱلله",
                                                "فٱلله", "ولله", "فلله",  "أبٱلله", "وتٱلله", "ءآلله"};
    return names;
}

class NameOfAllahTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(Paths::bundle() + "/lumeno.db").good()) GTEST_SKIP() << "content database not built";
        ASSERT_EQ(sqlite3_open_v2((Paths::bundle() + "/lumeno.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* all = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT surah, verse, data FROM surahdata ORDER BY surah, verse", -1, &all,
                                     nullptr),
                  SQLITE_OK);
        while (sqlite3_step(all) == SQLITE_ROW) {
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(all, 2));
            verses.push_back({sqlite3_column_int(all, 0), sqlite3_column_int(all, 1),
                              std::vector<uint8_t>(p, p + sqlite3_column_bytes(all, 2))});
        }
        sqlite3_finalize(all);
    }
    void TearDown() override {
        ChapterInfo::finalizeStatements();
        if (db) sqlite3_close(db);
        UIGraphicsSetScreenScale(1.0);
    }

    // Per byte: whether its word spells the Name.
    static std::vector<bool> inTheName(const std::vector<uint8_t>& bytes) {
        std::vector<bool> mask(bytes.size(), false);
        size_t start = 0;
        for (size_t i = 0; i <= bytes.size(); ++i) {
            if (i < bytes.size() && bytes[i] != 32 && bytes[i] != 10) continue;
            const std::vector<uint8_t> word(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(i));
            if (spellingsOfTheName().count(spelled(word)))
                for (size_t k = start; k < i; ++k) mask[k] = true;
            start = i + 1;
        }
        return mask;
    }

    sqlite3* db = nullptr;
    std::vector<Verse> verses;
};

TEST_F(NameOfAllahTest, TheWordsOfTheNameAreKnownAndNoOther) {
    ASSERT_EQ(verses.size(), 6236u);
    int names = 0, lookAlikes = 0;
    for (const Verse& v : verses) {
        size_t start = 0;
        for (size_t i = 0; i <= v.bytes.size(); ++i) {
            if (i < v.bytes.size() && v.bytes[i] != 32 && v.bytes[i] != 10) continue;
            const std::vector<uint8_t> word(v.bytes.begin() + static_cast<long>(start), v.bytes.begin() + static_cast<long>(i));
            start = i + 1;
            const std::string letters = spelled(word);
            const bool name = spellingsOfTheName().count(letters) > 0;
            names += name;
            // Words holding lam lam ha that are not the Name: ٱللهو, ٱللهب, للهدى, يضلله, and
            // the forms of ظلل and خلل.
            lookAlikes += !name && letters.find("لله") != std::string::npos;
            EXPECT_EQ(name_of_allah::isWordOfTheName(word), name) << v.surah << ":" << v.verse << " " << letters;
        }
    }
    // The Name 2,699 times, and the vocative ٱللهم five times.
    EXPECT_EQ(names, 2704);
    EXPECT_EQ(lookAlikes, 12);
}

TEST_F(NameOfAllahTest, NoKashidaInTheNameAndEveryLineStillJustified) {
    ASSERT_EQ(verses.size(), 6236u);
    // The reading screen lays verses out for its width less 70: phone and tablet, both orientations.
    const int widths[] = {320 - 70, 480 - 70, 768 - 70, 1024 - 70};
    for (uint32_t resolution = 0; resolution <= 9; ++resolution) {
        const double scale = resolution >= 5 ? 2.0 : 1.0;
        UIGraphicsSetScreenScale(scale);
        ArabicFont font(resolution, TajweedSwitches::none(), db);
        // Drawing is clipped to one point: the lines' records say what it did.
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(1, 1), false, scale);
        CGContext& canvas = *UIGraphicsGetCurrentContext();
        int failures = 0, stretchedBeside = 0;
        for (int width : widths) {
            for (const Verse& v : verses) {
                const std::vector<bool> name = inTheName(v.bytes);
                const int end = static_cast<int>(v.bytes.size()) - 1;
                font.drawVerseImageFromBytes(canvas, v.verse, false, v.bytes, 0, end, width, width);
                const auto& lines = font.currVerseMetaData()->lines();
                for (size_t n = 0; n < lines.size() && failures < 10; ++n) {
                    const VerseMetaData::Line& line = lines[n];
                    const std::string where = std::to_string(v.surah) + ":" + std::to_string(v.verse) + " line " +
                                              std::to_string(n) + " at resolution " + std::to_string(resolution) +
                                              ", width " + std::to_string(width);
                    for (const auto& kashida : line.kashidas)
                        if (name[kashida.after]) {
                            ADD_FAILURE() << "kashida in the Name: " << where;
                            ++failures;
                        }
                    bool lineHasName = false, onlyTheName = true;
                    for (int j = line.start; j <= line.start + line.length && j <= end; ++j) {
                        lineHasName |= name[j];
                        onlyTheName &= name[j] || v.bytes[j] == 32;
                    }
                    if (lineHasName && (!line.kashidas.empty() || line.spaceStretch > 0)) ++stretchedBeside;
                    // Every line but the last that offers a place is justified: its glyphs, with
                    // the 5-point lead-in, and what was stretched fill the width, to within the
                    // point lost when two kashidas share an odd width. A line that holds the
                    // Name alone (before a word too long to join it) has nothing to stretch.
                    if (n + 1 == lines.size() || line.kashidaCount == 0 || line.actualWidth >= width || onlyTheName)
                        continue;
                    const int filled = line.drawnWidth + ArabicFont::kLineLeadIn;
                    if (filled < width - 1 || filled > width) {
                        ADD_FAILURE() << where << ": drawn " << filled << " of " << width << " (glyphs "
                                      << line.actualWidth << ", " << line.kashidas.size() << " kashidas, "
                                      << line.spaceStretch << " between words)";
                        ++failures;
                    }
                }
            }
        }
        UIGraphicsEndImageContext();
        // Lines with the Name are still stretched, elsewhere.
        EXPECT_GT(stretchedBeside, 1000) << "resolution " << resolution;
        if (failures >= 10) break;
    }
}

}  // namespace
