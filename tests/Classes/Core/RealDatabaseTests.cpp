// The data store on the content database and template the build makes.

#include "Classes/Core/ArabicSpelling.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/NSString+More.h"
#include "tests/Classes/Core/DataStoreFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"

#include <set>

namespace {

// A fixture that runs on the real content database and the template the build makes; passing true
// to StoreTest selects that mode.
class RealDatabases : public StoreTest {
protected:
    RealDatabases() : StoreTest(true) {}

    // Collects the (surah, verse) pairs of a search in translation `translation`. It fails the
    // test if the same verse comes back twice, since set::insert reports a duplicate with second
    // == false. `limit` is passed through to getSearchResults unchanged.
    std::set<std::pair<int, int>> search(int translation, const std::string& text, int* limit = nullptr) {
        std::set<std::pair<int, int>> verses;
        for (const auto& r : ChapterInfo::getSearchResults(content(), translation, text, limit))
            EXPECT_TRUE(verses.insert({r->surah(), r->verse()}).second) << "listed twice: " << text;
        return verses;
    }
    // The words of a verse's text, lower-cased.
    std::set<std::string> words(int translation, std::pair<int, int> verse) {
        std::string text =
            str::lowercase(ChapterInfo::getTranslationFor(content(), translation, verse.first, verse.second));
        std::set<std::string> out;
        std::string word;
        // The trailing space flushes the last word, so "a b" yields {"a", "b"}.
        for (char c : text + " ") {
            // Bytes with the high bit set are the parts of multi-byte UTF-8 characters, so Arabic
            // or Chinese letters stay inside a word rather than splitting it.
            if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80)) {
                word += c;
            } else if (!word.empty()) {
                out.insert(word);
                word.clear();
            }
        }
        return out;
    }
};

TEST_F(RealDatabases, FirstLaunchFromTheTemplateReachesVersion3_24) {
    // Compares the doubles exactly, so the stored version must be exactly 3.24.
    EXPECT_EQ(ChapterInfo::dbVersion(user()), 3.24);
    // The dbversion table is expected to hold two rows after the first launch.
    EXPECT_EQ(fixture::scalar(user(), "SELECT count(*) FROM dbversion"), 2);
    // All four named tables, indexes or views must exist in the user database, so the count is 4.
    EXPECT_EQ(fixture::scalar(user(),
                              "SELECT count(*) FROM sqlite_master WHERE name IN ('contrecitations', "
                              "'contrecitationmp3s', 'searchmatches_surahverse', 'optimizedtrans_all')"),
              4);
}

TEST_F(RealDatabases, ContentQueriesReadEveryKindOfTable) {
    EXPECT_EQ(ChapterInfo::getTranslationFor(content(), 3, 1, 1),
              "In the name of Allah, the Entirely Merciful, the Especially Merciful");
    EXPECT_EQ(ChapterInfo::getTranslationFor(content(), 10, 1, 1), "Bismi Allahi alrrahmani alrraheemi");
    // the Arabic as translation 0 reads as the verse is shown, once
    EXPECT_EQ(ChapterInfo::getTranslationFor(content(), 0, 1, 2), "\u0627\u0644\u0652\u062D\u064E\u0645\u0652\u062F\u064F \u0644\u0650\u0644\u0651\u064E\u0647\u0650 "
        "\u0631\u064E\u0628\u0651\u0650 \u0627\u0644\u0652\u0639\u064E\u0670\u0644\u064E\u0645\u0650\u064A\u0646\u064E");
    // Both an id that has no text and a verse the text does not reach give an empty string rather
    // than failing.
    EXPECT_EQ(ChapterInfo::getTranslationFor(content(), 1, 1, 1), "");  // a catalogue id without a text
    EXPECT_EQ(ChapterInfo::getTranslationFor(content(), 3, 1, 8), "");
    // One entry per verse: surah 2 has 286 verses and surah 114 has 6.
    EXPECT_EQ(ChapterInfo::getTranslationDataFor(content(), 3, 2).size(), 286u);
    EXPECT_EQ(ChapterInfo::getTranslationDataFor(content(), 10, 114).size(), 6u);
    EXPECT_FALSE(ChapterInfo::getArabicVerseFor(content(), 114, 6).empty());

    // Each verse of surah 2 must hold glyph data. Every byte must be a newline (10), a space (32)
    // or a code of 82 or more, which is where the glyph table below begins.
    for (int verse = 1; verse <= ChapterInfo::getVersesFromNumber(2); ++verse) {
        Blob data = ChapterInfo::getVerseData(content(), 2, verse);
        ASSERT_FALSE(data.empty()) << verse;
        for (uint8_t code : data) ASSERT_TRUE(code == 10 || code == 32 || code >= 82) << verse;
    }
    std::map<int, Blob> glyphs = ChapterInfo::getGlyphImages(content(), 0);
    // The codes run from 82 to 255, which is 255 - 82 + 1 = 174 entries.
    ASSERT_EQ(glyphs.size(), 174u);
    EXPECT_EQ(glyphs.begin()->first, 82);
    EXPECT_EQ(glyphs.rbegin()->first, 255);
    // The second byte of a PNG signature is 'P'.
    EXPECT_EQ(glyphs[200].at(1), 'P');  // PNG

    // Round trip over all 240 hizb quarters: each quarter's start verse must map back to the same
    // quarter through the content database.
    for (int hizb = 1; hizb <= 240; ++hizb) {
        int surah = 0, verse = 0;
        ChapterInfo::setSurahVerseForHizb(&surah, &verse, hizb);
        ASSERT_EQ(ChapterInfo::hezbFromSurah(content(), surah, verse), hizb);
    }
    // the synthetic recitations' parts, timings and sizes
    EXPECT_EQ(ChapterInfo::getContMP3Part(content(), 2, 5, 0), 1);
    // The last verse of surah 2, verse 286, falls in part 40.
    EXPECT_EQ(ChapterInfo::getContMP3Part(content(), 2, 286, 0), 40);
    EXPECT_EQ(ChapterInfo::getContMP3BeginsTime(content(), 2, 0, 7), 0.0);
    EXPECT_GT(ChapterInfo::getContMP3BeginsTime(content(), 2, 1, 7), 1.0);
    EXPECT_GT(ChapterInfo::getMP3RecitationSize(content(), 2, 0), 1000000);
}

TEST_F(RealDatabases, EnglishSearchInWordAndOperatorMode) {
    std::set<std::pair<int, int>> merciful = search(3, "Merciful");
    EXPECT_TRUE(merciful.count({1, 1}));
    std::set<std::pair<int, int>> prefix = search(3, "merci*");
    EXPECT_TRUE(prefix.count({1, 1}));
    // Every verse the prefix query finds must contain a word that begins with "merci".
    for (auto verse : prefix) {
        std::set<std::string> w = words(3, verse);
        EXPECT_TRUE(std::any_of(w.begin(), w.end(), [](const std::string& x) { return x.rfind("merci", 0) == 0; }));
    }
    std::set<std::pair<int, int>> phrase = search(3, "\"most merciful\"");
    EXPECT_FALSE(phrase.empty());
    // A quoted phrase matches only verses whose lower-cased text contains the words next to each
    // other.
    for (auto verse : phrase)
        EXPECT_NE(str::lowercase(ChapterInfo::getTranslationFor(content(), 3, verse.first, verse.second))
                      .find("most merciful"),
                  std::string::npos);

    std::set<std::pair<int, int>> mercy = search(3, "\"mercy\"");
    ASSERT_FALSE(mercy.empty());
    // Because no verse of this text contains "grace", excluding it or OR-ing it leaves the result
    // equal to the plain "mercy" search.
    EXPECT_EQ(search(3, "mercy -grace"), mercy);  // this text never says grace
    EXPECT_EQ(search(3, "mercy OR grace"), mercy);
    std::set<std::pair<int, int>> spider = search(3, "\"spider\"");
    std::set<std::pair<int, int>> either = search(3, "\"clot\"");
    ASSERT_FALSE(spider.empty() || either.empty());
    // The union of the two single-word results must equal the query with a lower-case "or", so
    // lower-case "or" acts as the OR operator.
    either.insert(spider.begin(), spider.end());
    EXPECT_EQ(search(3, "spider or clot"), either);
    std::set<std::pair<int, int>> without = search(3, "mercy -forgiving");
    EXPECT_FALSE(without.empty());
    // The exclusion must drop at least one verse. Each verse that is left must contain "mercy" and
    // must not contain "forgiving" as a whole word.
    EXPECT_LT(without.size(), mercy.size());
    for (auto verse : without) {
        EXPECT_TRUE(words(3, verse).count("mercy"));
        EXPECT_FALSE(words(3, verse).count("forgiving"));
    }
}

TEST_F(RealDatabases, QuotesPercentAndUnderscoreAreSearchedAsText) {
    LogCapture log;
    // The apostrophe is searched as text: "other's" must find 2:84.
    std::set<std::pair<int, int>> possessive = search(3, "other's");
    EXPECT_TRUE(possessive.count({2, 84}));
    // SQL wildcard characters and a lone quote match nothing literally here, and no error may be
    // logged.
    for (const char* text : {"%", "_", "100%", "a_b", "\""}) EXPECT_TRUE(search(3, text).empty()) << text;
    EXPECT_FALSE(log.contains("Error"));
    int limit = 0;
    // A very common word returns at least 200 verses, and the test expects `limit` to be set to 1
    // afterwards.
    EXPECT_GE(search(3, "the", &limit).size(), 200u);
    EXPECT_EQ(limit, 1);
}

TEST_F(RealDatabases, ArabicAndTransliterationSearch) {
    // The query is stripped of vowel marks before it is searched.
    EXPECT_TRUE(search(0, NSString::cleanArabicAccents("الرَّحْمَٰنِ")).count({1, 1}));
    EXPECT_TRUE(search(0, "الرح*").count({1, 1}));
    // both spellings, in word and operator mode
    for (const char* text : {"العلمين", "العالمين", "رب العلمين", "\"رب العالمين\""})
        EXPECT_TRUE(search(0, text).count({1, 2})) << text;
    std::set<std::pair<int, int>> allah = search(0, "\"الله\"");
    std::set<std::pair<int, int>> without = search(0, "الله -الرحمن");
    EXPECT_FALSE(without.empty());
    EXPECT_FALSE(without.count({1, 1}));
    // The exclusion may not return more verses than the quoted search for the word alone, and must
    // not include 1:1.
    EXPECT_LT(without.size(), allah.size() + 1);
    // Translation 10 is searched in its own Latin spelling.
    EXPECT_TRUE(search(10, "alrrahmani").count({1, 1}));
}

// The plain Arabic text (what is copied, mailed, shared and searched) writes each hamza on the
// seat of plain spelling, and the search finds a verse by that spelling.
TEST_F(RealDatabases, ThePlainArabicTextWritesEveryHamzaOnItsSeat) {
    struct Case {
        const char* word;
        std::pair<int, int> verse;
    } cases[] = {
        {"يئوده", {2, 255}}, {"شيئا", {2, 48}},     {"سيئات", {2, 271}},  {"يسألونك", {2, 189}}, {"خاسئين", {2, 65}},
        {"متكئين", {18, 31}}, {"المآب", {3, 14}}, {"يئوسا", {17, 83}}, {"بئيس", {7, 165}},
    };
    for (const Case& c : cases) {
        // Each case pairs a word written in plain spelling with a verse that must contain it, both
        // in the plain text and through search.
        const auto [surah, verse] = c.verse;
        // the verse as shown, without vowel marks and with the superscript alef written out
        const std::string shown = ChapterInfo::getArabicVerseFor(content(), surah, verse);
        const std::string plain =
            NSString::cleanArabicAccents(str::replaceAll(shown, "\u0670", "\u0627"));
        EXPECT_NE(plain.find(c.word), std::string::npos) << c.word << " in " << shown;
        // The query is folded the way the search expects before it is looked up.
        EXPECT_TRUE(search(0, ArabicSpelling::foldForSearch(c.word)).count(c.verse)) << c.word;
    }
    // The shown text of 2:255 keeps its vowel marks; only the plain text drops them.
    EXPECT_NE(ChapterInfo::getArabicVerseFor(content(), 2, 255).find("يَئُودُهُ"), std::string::npos);

    // No hamza mark is left over a vowel or over a letter that is no seat.
    int verses = 0;
    for (int surah = 1; surah <= 114; ++surah) {
        for (int verse = 1; verse <= ChapterInfo::getVersesFromNumber(surah); ++verse, ++verses) {
            const std::u32string text = str::toUtf32(ChapterInfo::getArabicVerseFor(content(), surah, verse));
            for (size_t i = 0; i < text.size(); ++i) {
                // U+0654 and U+0655 are the Unicode combining hamza above and below. Every other
                // character is skipped.
                if (text[i] != 0x0654 && text[i] != 0x0655) continue;
                // A mark at the very start of a verse has no letter before it and is compared as
                // 0, so it fails.
                const char32_t before = i ? text[i - 1] : 0;
                EXPECT_TRUE(before == 0x0627 || before == 0x0648 || before == 0x0649)
                    << surah << ":" << verse << " hamza mark after U+" << std::hex << static_cast<int>(before);
            }
        }
    }
    // The verse counter advances once per verse of every surah, so it must reach the 6,236 total.
    EXPECT_EQ(verses, 6236);
}

TEST_F(RealDatabases, ChineseWordsAreFoundInsideTheirClauses) {
    using Verses = std::set<std::pair<int, int>>;
    struct Case {
        const char* query;
        Verses mustFind;
        Verses mustNotFind;
    } cases[] = {
        // word mode
        {"安拉", {{1, 1}, {1, 2}, {2, 255}}, {}},
        {"崇拜", {{1, 5}, {2, 255}}, {}},
        {"庫爾西", {{2, 255}}, {{1, 1}}},
        {"世界", {{1, 2}}, {}},
        // operator mode: phrase, exclusion, OR, prefix
        {"\"至仁至慈\"", {{1, 1}, {1, 3}}, {{2, 255}}},
        {"崇拜 -永生", {{1, 5}}, {{2, 255}}},
        {"譴怒 OR 庫爾西", {{1, 7}, {2, 255}}, {{1, 5}}},
        {"\"永生\" \"瞌睡\"", {{2, 255}}, {{1, 5}}},
        {"迷誤*", {{1, 7}}, {}},
    };
    // Each query must find every verse in mustFind and none in mustNotFind; other verses may also
    // be found.
    for (const Case& c : cases) {
        const Verses found = search(24, c.query);
        for (const auto& v : c.mustFind) EXPECT_TRUE(found.count(v)) << c.query << " " << v.first << ":" << v.second;
        for (const auto& v : c.mustNotFind) EXPECT_FALSE(found.count(v)) << c.query << " " << v.first << ":" << v.second;
    }
    // Characters that are each in a verse but not side by side are no phrase.
    EXPECT_TRUE(search(24, "\"慈安\"").empty());
    // The verse shown is the text as written.
    EXPECT_EQ(ChapterInfo::getTranslationFor(content(), 24, 1, 1), "奉至仁至慈的安拉之名");
}

// The catalogue offers Ma Jian's translation in traditional characters.
TEST_F(RealDatabases, TheChineseTranslationIsInTraditionalCharacters) {
    struct Case {
        int verse;
        const char* traditional;
        const char* simplified;
    } cases[] = {
        {255, "絕", "绝"}, {255, "應", "应"}, {255, "滅", "灭"}, {255, "維護", "维护"}, {255, "萬物", "万物"},
        {255, "許可", "许可"}, {255, "說情", "说情"}, {255, "庫爾西", "库尔西"}, {256, "對於宗教", "对于宗教"},
        {256, "強迫", "强迫"}, {256, "堅實", "坚实"}, {257, "從", "从"}, {257, "這等人", "这等人"},
        {257, "火獄", "火狱"}, {257, "們", "们"},
    };
    // Each verse of 2:255–257 must contain the traditional form and not the simplified one.
    for (const Case& c : cases) {
        const std::string text = ChapterInfo::getTranslationFor(content(), 24, 2, c.verse);
        EXPECT_NE(text.find(c.traditional), std::string::npos) << "2:" << c.verse << " " << c.traditional << ": " << text;
        EXPECT_EQ(text.find(c.simplified), std::string::npos) << "2:" << c.verse << " " << c.simplified;
    }
    // found by its words in either script
    EXPECT_TRUE(search(24, "維護").count({2, 255}));
    // A simplified-character query still finds 2:255, whose stored text is traditional.
    EXPECT_TRUE(search(24, "维护").count({2, 255}));
    EXPECT_TRUE(search(24, "\"永生不滅\"").count({2, 255}));
}

}  // namespace
