// Marks the text stacks on its small letters (small waw, small yaa, small high yaa, dagger
// alef): drawn from the verses that carry them, every mark's ink lies over the ink it is placed
// on (under it, for a mark below the letter), at every resolution.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/GlyphEngine/ArabicFont.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/CGContext.h"

namespace {

constexpr int kSmallWaw = 106, kSmallYaa = 108, kSmallHighYaa = 113, kDaggerAlef = 109;
constexpr int kMadd = 247, kFatha = 244, kShadda = 250, kKasra = 248;
constexpr int kSignSalla = 121, kSignQala = 122, kSignJeem = 125;

// A verse, its small letter and the marks that follow it there.
struct Stack {
    int surah, verse;
    int letter;
    std::vector<int> marks;
};

// Pixel rows and columns of some ink; empty when top > bottom.
struct Ink {
    int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
    bool empty() const { return top > bottom; }
    void add(int x, int y) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    void add(const Ink& other) {
        if (other.empty()) return;
        add(other.left, other.top);
        add(other.right, other.bottom);
    }
    bool overlapsColumnsOf(const Ink& other) const { return left <= other.right && other.left <= right; }
};

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
    return out << "rows " << ink.top << "-" << ink.bottom << ", columns " << ink.left << "-" << ink.right;
}

class SmallLetterMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(Paths::bundle() + "/lumeno.db").good()) GTEST_SKIP() << "content database not built";
        ASSERT_EQ(sqlite3_open_v2((Paths::bundle() + "/lumeno.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
    }
    void TearDown() override {
        ChapterInfo::finalizeStatements();  // the store keeps its fixed queries on this connection
        if (db) sqlite3_close(db);
        UIGraphicsSetScreenScale(1.0);
    }

    // The word of the verse whose small letter carries exactly these marks, as stored.
    std::vector<uint8_t> wordOf(const Stack& s, size_t& letterIndex) {
        const std::vector<uint8_t> bytes = ChapterInfo::getVerseData(db, s.surah, s.verse);
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != s.letter) continue;
            size_t j = i + 1;
            std::vector<int> marks;
            while (j < bytes.size() && ArabicFont::isCharTashkil(bytes[j])) marks.push_back(bytes[j++]);
            if (marks != s.marks) continue;
            size_t start = i;
            while (start > 0 && bytes[start - 1] != 32) --start;
            letterIndex = i - start;
            return std::vector<uint8_t>(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(j));
        }
        return {};
    }

    // Ink of the symbols drawn: the word's first `count` bytes, alone on a line. A taller mark
    // moves the line down; rows are counted from the line's start, so drawings line up.
    static std::vector<uint8_t> inked(ArabicFont& font, const std::vector<uint8_t>& word, size_t count, double scale,
                                      int width, int height) {
        const std::vector<uint8_t> bytes(word.begin(), word.begin() + static_cast<long>(count));
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), false, scale);
        CGContext& canvas = *UIGraphicsGetCurrentContext();
        font.drawVerseImageFromBytes(canvas, 1, false, bytes, 0, static_cast<int>(bytes.size()) - 1, width - 4, width - 8);
        cairo_surface_t* surface = canvas.targetSurface();
        cairo_surface_flush(surface);
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int lineStart = static_cast<int>(font.currVerseMetaData()->lines().front().startY * scale);
        std::vector<uint8_t> out(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const int at = y - lineStart + h / 2;
            if (at < 0 || at >= h) continue;
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) out[static_cast<size_t>(at) * w + x] = (row[x] >> 24) > 96;
        }
        UIGraphicsEndImageContext();
        return out;
    }

    // What each symbol adds to the drawing of the word: the small letter, then each mark in turn.
    static std::vector<Ink> addedInks(ArabicFont& font, const std::vector<uint8_t>& word, size_t letterIndex,
                                      double scale) {
        const int width = 400, height = 200;
        const int columns = static_cast<int>(width * scale);
        std::vector<uint8_t> before = inked(font, word, letterIndex, scale, width, height);
        std::vector<Ink> added;
        for (size_t count = letterIndex + 1; count <= word.size(); ++count) {
            std::vector<uint8_t> after = inked(font, word, count, scale, width, height);
            Ink ink;
            for (size_t p = 0; p < after.size(); ++p)
                if (after[p] && !before[p]) ink.add(static_cast<int>(p % columns), static_cast<int>(p / columns));
            added.push_back(ink);
            before = std::move(after);
        }
        return added;
    }

    sqlite3* db = nullptr;
};

TEST_F(SmallLetterMarksTest, EveryMarkOnASmallLetterSitsClearOfTheInkItIsPlacedOn) {
    // Every combination of marks the text puts on these letters, each in a verse that has it
    // (2:255's small waw and small yaa both carry a madd).
    const Stack stacks[] = {
        {2, 255, kSmallWaw, {kMadd}},           {2, 80, kSmallWaw, {kMadd, kSignSalla}},
        {7, 131, kSmallWaw, {kMadd, kSignQala}}, {2, 181, kSmallWaw, {kMadd, kSignJeem}},
        {2, 116, kSmallWaw, {kSignSalla}},      {2, 144, kSmallWaw, {kSignQala}},
        {2, 130, kSmallWaw, {kSignJeem}},       {2, 255, kSmallYaa, {kMadd}},
        {9, 84, kSmallYaa, {kMadd, kSignSalla}}, {2, 109, kSmallYaa, {kMadd, kSignQala}},
        {3, 65, kSmallYaa, {kMadd, kSignJeem}}, {2, 41, kSmallYaa, {kSignSalla}},
        {2, 121, kSmallYaa, {kSignQala}},       {2, 89, kSmallYaa, {kSignJeem}},
        {27, 36, kSmallYaa, {kFatha}},          {2, 7, kDaggerAlef, {kMadd}},
        {17, 32, kDaggerAlef, {kMadd, kSignSalla}}, {12, 109, kDaggerAlef, {kMadd, kSignQala}},
        {3, 125, kDaggerAlef, {kMadd, kSignJeem}}, {2, 57, kDaggerAlef, {kSignSalla}},
        {2, 111, kDaggerAlef, {kSignQala}},     {2, 81, kDaggerAlef, {kSignJeem}},
        {25, 49, kSmallHighYaa, {kKasra}},      {7, 196, kSmallHighYaa, {kShadda, kKasra}},
    };
    for (uint32_t resolution = 0; resolution <= 9; ++resolution) {
        const double scale = resolution >= 5 ? 2.0 : 1.0;
        UIGraphicsSetScreenScale(scale);
        ArabicFont font(resolution, TajweedSwitches::none(), db);
        for (const Stack& s : stacks) {
            std::ostringstream name;
            name << s.surah << ":" << s.verse << " letter " << s.letter << " marks";
            for (int m : s.marks) name << " " << m;
            name << " at resolution " << resolution;
            SCOPED_TRACE(name.str());
            size_t letterIndex = 0;
            const std::vector<uint8_t> word = wordOf(s, letterIndex);
            ASSERT_FALSE(word.empty());
            const std::vector<Ink> added = addedInks(font, word, letterIndex, scale);
            const Ink& letter = added[0];
            ASSERT_FALSE(letter.empty());
            Ink stack = letter;   // the small letter and the marks above it so far
            for (size_t k = 0; k < s.marks.size(); ++k) {
                const int mark = s.marks[k];
                const Ink& ink = added[k + 1];
                ASSERT_FALSE(ink.empty()) << "mark " << mark;
                if (ArabicFont::isTashkilBelowLetter(mark)) {
                    EXPECT_GE(ink.top, letter.bottom) << "mark " << mark << " (" << ink << ") under the letter (" << letter << ")";
                    continue;
                }
                // Above: at most the one pixel row where the anti-aliased edges meet is shared.
                EXPECT_LE(ink.bottom, stack.top) << "mark " << mark << " (" << ink << ") over " << stack;
                EXPECT_TRUE(ink.overlapsColumnsOf(letter)) << "mark " << mark << " (" << ink << ") beside the letter (" << letter << ")";
                stack.add(ink);
            }
        }
    }
}

// Every small waw of the text that carries a madd (U+06E5 U+0653) has it above: the madd's ink
// lies over the small waw's ink and mostly within its columns, as the printed page sets it.
TEST_F(SmallLetterMarksTest, TheMaddOfEverySmallWawSitsAboveIt) {
    struct Place {
        int surah, verse;
        std::vector<uint8_t> word;   // up to the madd
        size_t letterIndex;
    };
    std::vector<Place> places;
    sqlite3_stmt* all = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT surah, verse FROM surahdata ORDER BY surah, verse", -1, &all, nullptr),
              SQLITE_OK);
    while (sqlite3_step(all) == SQLITE_ROW) {
        const int surah = sqlite3_column_int(all, 0), verse = sqlite3_column_int(all, 1);
        const std::vector<uint8_t> bytes = ChapterInfo::getVerseData(db, surah, verse);
        size_t start = 0;
        for (size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == 32) start = i + 1;
            if (bytes[i] != kSmallWaw || bytes[i + 1] != kMadd) continue;
            const auto from = bytes.begin() + static_cast<long>(start), to = bytes.begin() + static_cast<long>(i + 2);
            places.push_back({surah, verse, {from, to}, i - start});
        }
    }
    sqlite3_finalize(all);
    ASSERT_EQ(places.size(), 165u);   // in 157 verses
    ASSERT_TRUE(std::any_of(places.begin(), places.end(), [](const Place& p) { return p.surah == 2 && p.verse == 255; }));
    for (uint32_t resolution = 0; resolution <= 9; ++resolution) {
        const double scale = resolution >= 5 ? 2.0 : 1.0;
        UIGraphicsSetScreenScale(scale);
        ArabicFont font(resolution, TajweedSwitches::none(), db);
        for (const Place& at : places) {
            SCOPED_TRACE(std::to_string(at.surah) + ":" + std::to_string(at.verse) + " at resolution " +
                         std::to_string(resolution));
            const std::vector<Ink> added = addedInks(font, at.word, at.letterIndex, scale);
            const Ink &waw = added[0], &madd = added[1];
            ASSERT_FALSE(waw.empty());
            ASSERT_FALSE(madd.empty());
            EXPECT_LE(madd.bottom, waw.top) << "madd " << madd << ", small waw " << waw;
            const int shared = std::min(madd.right, waw.right) - std::max(madd.left, waw.left) + 1;
            EXPECT_GT(2 * shared, madd.right - madd.left + 1) << "madd " << madd << ", small waw " << waw;
        }
    }
}

}  // namespace
