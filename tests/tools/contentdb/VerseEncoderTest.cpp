/*
 * Tests the contentdb tool's verse encoder: Uthmani Arabic in UTF-8 goes in, and either an exact
 * byte sequence comes out or a false result with an error that names the offending character or
 * word. Its second product, simpleArabic, is a display text in standard Arabic code points, and
 * the tests also pass that text to ArabicSpelling to check the searchable and folded spellings
 * built from it. Every table row carries a rule label that is printed with any failure, so a
 * broken mapping is reported by name.
 */
#include "tools/contentdb/VerseEncoder.h"

#include "Classes/Core/ArabicSpelling.h"

#include <gtest/gtest.h>

namespace {

// One table row: the rule it exercises, the UTF-8 input, and the exact bytes encode must write.
struct EncoderCase {
    const char* rule;
    const char* text;
    std::vector<uint8_t> bytes;
};

TEST(VerseEncoder, EachRuleGivesItsExactBytes)
{
    // Byte counts need not match code point counts: tatweel plus small high yeh gives one byte for
    // two code points, alef plus maddah gives one, and the rub' el hizb sign with the space after
    // it gives none. Each gap between words becomes one separator byte, so runs of spaces collapse
    // and leading and trailing spaces vanish.
    const EncoderCase cases[] = {
        {"letters keep their isolated code", "\u0628\u0650\u0633\u06E1\u0645\u0650", {178, 248, 195, 252, 222, 248}},
        {"alef wasla, shadda before the vowel", "\u0671\u0644\u0644\u0651\u064E\u0647\u0650", {115, 220, 220, 250, 244, 226, 248}},
        {"alef + maddah is one alef madda", "\u0621\u064E\u0627\u0653\u0645\u064E", {164, 244, 165, 222, 244}},
        {"hamza alef keeps its maddah", "\u0623\u0653", {167, 247}},
        {"tatweel + superscript alef", "\u0644\u064E\u0640\u0670", {220, 244, 109, 251}},
        {"superscript alef alone", "\u0645\u064E\u0670", {222, 244, 109}},
        {"tatweel + hamza above", "\u0640\u0654", {212, 245}},
        {"tatweel + small high yeh", "\u0640\u06E7", {113}},
        {"tatweel + small high noon", "\u0640\u06E8", {114}},
        {"iqlab after fatha", "\u0627\u064E\u06E2", {175, 99, 241}},
        {"iqlab after damma", "\u062F\u064F\u06E2", {190, 101, 241}},
        {"iqlab after kasra (low meem)", "\u0641\u0650\u06ED", {214, 100, 241}},
        {"iqlab on noon", "\u0646\u06E2 \u0628", {224, 241, 32, 178}},
        {"open tanween", "\u0627\u0657 \u0645\u065E \u0646\u0656", {175, 240, 32, 222, 242, 32, 224, 243}},
        {"stacked tanween", "\u0627\u064B \u0645\u064C \u0646\u064D", {175, 99, 32, 222, 101, 32, 224, 100}},
        {"silent zero and rectangular zero", "\u0648\u0652 \u0627\u06E0", {228, 107, 32, 175, 107}},
        {"sakta at a word end", "\u0639\u0650\u0648\u064E\u062C\u064E\u0627\u06DC \u0642", {205, 248, 228, 244, 185, 244, 175, 127, 32, 216}},
        {"small high seen inside a word", "\u0635\u06DC\u0637", {199, 102, 202}},
        {"stop signs", "\u0628\u06D6 \u0628\u06D8 \u0628\u06DA", {178, 121, 32, 178, 123, 32, 178, 125}},
        {"rub' el hizb sign dropped with its space", "\u06DE \u0628\u064E", {178, 244}},
        {"prostration sign, dot below, thin space dropped", "\u0628\u06E9\u065C\u2009\u0628", {178, 178}},
        {"small waw and yeh", "\u0647\u06E5 \u0647\u06E6", {226, 106, 32, 226, 108}},
        {"spaces collapse", "  \u0628   \u0628  ", {178, 32, 178}},
    };
    // EXPECT rather than ASSERT lets every row run, so all failing rules show in one run; the
    // error string is printed when encode itself fails.
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(VerseEncoder::encode(c.text, out, error)) << c.rule << ": " << error;
        EXPECT_EQ(out, c.bytes) << c.rule;
    }
}

// Concatenates unit the given number of times; a count of zero or less gives an empty string.
std::string repeated(const std::string& unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(VerseEncoder, RejectsWhatHasNoCodeAndNamesIt)
{
    // Each row pairs a rejected input with a fragment its error must contain: the code point as U+
    // and four hex digits, a fixed phrase for bad UTF-8, or the word number and its symbol count.
    // A lone lead byte and the overlong two-byte form of NUL are both invalid UTF-8, and the long
    // word is counted as word 2, so words are numbered from 1.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\u0628X", "U+0058"},
        {"\u0628\u06EA", "U+06EA"},
        {"\u0628\xD8", "invalid UTF-8"},
        {"\xC0\x80", "invalid UTF-8"},
        {"\u0628 " + repeated("\u0628", 81), "word 2 has 81 symbols"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(VerseEncoder::encode(c.text, out, error)) << c.expected;
        // find lets the message carry more context than the fragment.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::vector<uint8_t> out;
    std::string error;
    // Exactly 80 symbols in one word is accepted, so together with the 81 case above the word
    // limit is 80, inclusive.
    EXPECT_TRUE(VerseEncoder::encode(repeated("\u0628", 80), out, error)) << error;
}

// In the last check the U+0652 after waw is removed rather than kept as a sukun, and the open
// tanween U+0657 comes out as U+064B.
TEST(VerseEncoder, DisplayAndSearchTexts)
{
    // The verse ends in a stop sign that neither derived text keeps; the searchable text is the
    // two words twice, joined by a space, first as bare letters and then in the AsWritten
    // spelling.
    const std::string verse = "\u0628\u0650\u0633\u06E1\u0645\u0650 \u0671\u0644\u0631\u0651\u064E\u062D\u06E1\u0645\u064E\u0670\u0646\u0650\u06DA";
    // display: sukun as U+0652, alef wasla as alef, annotation signs gone, vowels kept
    EXPECT_EQ(VerseEncoder::simpleArabic(verse),
              "\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0670\u0646\u0650");
    // search: bare letters, then the spelling with a full alef for the superscript one
    EXPECT_EQ(ArabicSpelling::searchableText(VerseEncoder::simpleArabic(verse), ArabicSpelling::Spelling::AsWritten),
              "\u0628\u0633\u0645 \u0627\u0644\u0631\u062D\u0645\u0646 \u0628\u0633\u0645 \u0627\u0644\u0631\u062D\u0645\u0627\u0646");
    // the KFGQPC silent zero is not a sukun and leaves the display text
    EXPECT_EQ(VerseEncoder::simpleArabic("\u0648\u0652\u0627\u0657"), "\u0648\u0627\u064B");
}

// Hamzas the Uthmani text writes without a seat take the seat of plain spelling. Each row is a
// word of the Quran (KFGQPC spelling) and the same word, unvowelled, as plain spelling writes it.
TEST(VerseEncoder, PlainTextSeatsEveryHamza)
{
    // Each row is a rule label with its verse reference, the Uthmani word, and the plain
    // unvowelled spelling that fold must reach.
    struct Case {
        const char* rule;
        const char* uthmani;
        const char* plain;
    } cases[] = {
        {"damma before a long waw: tooth (2:255)", "\u064A\u064E\u0640\u0654\u064F\u0648\u062F\u064F\u0647\u064F\u06E5", "يئوده"},
        {"after a ya with sukun: tooth (2:48)", "\u0634\u064E\u064A\u06E1\u0640\u0654\u0657\u0627", "شيئا"},
        {"kasra before it: tooth (2:271)", "\u0633\u064E\u064A\u0651\u0650\u0640\u0654\u064E\u0627\u062A\u0650\u0643\u064F\u0645\u06E1", "سيئاتكم"},
        {"fatha after sukun: alef (2:189)", "\u064A\u064E\u0633\u06E1\u0640\u0654\u064E\u0644\u064F\u0648\u0646\u064E\u0643\u064E", "يسألونك"},
        {"its own kasra: tooth (7:165)", "\u0628\u064E\u0640\u0654\u0650\u064A\u0633\u0650\u06ED", "بئيس"},
        {"fatha before a long alef: madda (3:14)", "\u0671\u0644\u06E1\u0645\u064E\u0640\u0654\u064E\u0627\u0628\u0650", "المآب"},
        {"fatha and superscript alef after the article: madda (2:71)", "\u0671\u0644\u06E1\u0640\u0654\u064E\u0670\u0646\u064E", "الآن"},
        {"after the prefix bi: a word's first hamza (2:39)", "\u0628\u0650\u0640\u0654\u064E\u0627\u064A\u064E\u0670\u062A\u0650\u0646\u064E\u0627\u0653", "بآيتنا"},
        {"on the line at a word's start: madda (2:31)", "\u0621\u064E\u0627\u062F\u064E\u0645\u064E", "آدم"},
        {"on the line after sukun: alef madda (2:185)", "\u0671\u0644\u06E1\u0642\u064F\u0631\u06E1\u0621\u064E\u0627\u0646\u064F", "القرآن"},
        {"final after a long alef stays on the line (2:255)", "\u0634\u064E\u0627\u0653\u0621\u064E", "شاء"},
        {"final after a ya with sukun stays on the line (2:20)", "\u0634\u064E\u064A\u06E1\u0621\u0656", "شيء"},
        {"final on a ya seat after a long alef: on the line (10:15)", "\u062A\u0650\u0644\u06E1\u0642\u064E\u0627\u0653\u064A\u0655\u0650", "تلقاء"},
        {"final on a ya seat after kasra (24:11)", "\u0671\u0645\u06E1\u0631\u0650\u064A\u0655\u0656", "امرئ"},
        {"final on a waw seat after damma (56:23)", "\u0671\u0644\u0644\u0651\u064F\u0624\u06E1\u0644\u064F\u0648\u0655\u0650", "اللؤلؤ"},
        {"sukun after damma: waw (70:13)", "\u062A\u064F\u0640\u0654\u06E1\u0648\u0650\u064A\u0647\u0650", "تؤويه"},
        {"tanween alef after fatha is dropped (9:57)", "\u0645\u064E\u0644\u06E1\u062C\u064E\u0640\u0654\u064B\u0627", "ملجأ"},
        {"damma before waw after a letter that does not join (2:207)", "\u0631\u064E\u0621\u064F\u0648\u0641\u064F\u06E2", "رءوف"},
        {"fatha after a long waw: on the line (5:31)", "\u0633\u064E\u0648\u06E1\u0621\u064E\u0629\u064E", "سوءة"},
        {"a verb's final alef after its hamza is a maqsura (6:76)", "\u0631\u064E\u0621\u064E\u0627", "رأى"},
        {"superscript alef carrying a hamza (2:72)", "\u0641\u064E\u0671\u062F\u0651\u064E\u0640\u0670\u0631\u064E\u2009\u0670\u0654\u062A\u064F\u0645\u06E1", "فادرأتم"},
    };
    for (const Case& c : cases) {
        // The display text is built first because fold works on it, not on the Uthmani input.
        const std::string simple = VerseEncoder::simpleArabic(c.uthmani);
        // No combining hamza above or below may survive: each one must end up on a seat letter, in
        // a madda or on the line.
        EXPECT_EQ(simple.find("\u0654"), std::string::npos) << c.rule;
        EXPECT_EQ(simple.find("\u0655"), std::string::npos) << c.rule;
        // With AsWritten, fold must then drop the vowels and give the row's plain word exactly;
        // for instance the seatless hamza of the 2:189 row becomes a hamza on alef after the
        // sukun.
        EXPECT_EQ(ArabicSpelling::fold(simple, ArabicSpelling::Spelling::AsWritten), c.plain) << c.rule;
    }
}

} // namespace
