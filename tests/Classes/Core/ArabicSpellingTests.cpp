// The folding of Arabic for search: the text as written and in everyday spelling, the query
// with its quoted phrases, and the texts the index holds.

#include "Classes/Core/ArabicSpelling.h"

#include <gtest/gtest.h>

namespace {

using ArabicSpelling::Spelling;

// Each case folds one text under both spellings. Text that is not Arabic, including quotes, minus
// and star, passes through unchanged.
TEST(ArabicSpelling, FoldsEachSpellingByItsRules) {
    const struct {
        const char* rule;
        const char* text;
        const char* asWritten;
        const char* everyday;
    } cases[] = {
        {"alef with hamza or madda, alef wasla", "أَنزَلَ إِلَيۡكَ ءَامَنُواْ ٱلۡكِتَٰبَ", "أنزل إليك آمنوا الكتب",
         "انزل اليك امنوا الكتاب"},
        {"a waw carrying a dagger alef", "ٱلصَّلَوٰةَ ٱلزَّكَوٰةَ ٱلۡحَيَوٰةِ", "الصلوة الزكوة الحيوة", "الصلاة الزكاة الحياة"},
        {"a waw with a vowel of its own keeps it", "ٱلصَّلَوَٰتِ", "الصلوت", "الصلوات"},
        {"a maqsura inside a word, and at its end", "ٱلتَّوۡرَىٰةَ عَلَىٰ مُوسَىٰ", "التورىة على موسى", "التوراة على موسى"},
        {"the one alef of riba", "ٱلرِّبَوٰاْ", "الربوا", "الربا"},
        {"hamza seats kept", "يَـُٔودُهُۥ سَيِّـَٔاتِكُمۡ", "يئوده سيئاتكم", "يئوده سيئاتكم"},
        {"other text passes", "Mercy \"a\" -b*", "Mercy \"a\" -b*", "Mercy \"a\" -b*"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArabicSpelling::fold(c.text, Spelling::AsWritten), c.asWritten) << c.rule;
        EXPECT_EQ(ArabicSpelling::fold(c.text, Spelling::Everyday), c.everyday) << c.rule;
        // The everyday result must come back unchanged from foldForSearch, so folding a search
        // text a second time does nothing.
        EXPECT_EQ(ArabicSpelling::foldForSearch(c.everyday), c.everyday) << c.rule;
    }
}

TEST(ArabicSpelling, TheIndexHoldsBothReadingsOfTheDaggerAlef) {
    const std::string verse = "ذَٰلِكَ ٱلۡكِتَٰبُ";
    // When the as-written and everyday forms differ, the index text holds both: the as-written
    // words first, then the everyday ones, joined by a space. The result is the same under either
    // setting.
    EXPECT_EQ(ArabicSpelling::searchableText(verse, Spelling::Everyday), "ذلك الكتب ذالك الكتاب");
    EXPECT_EQ(ArabicSpelling::searchableText(verse, Spelling::AsWritten), "ذلك الكتب ذالك الكتاب");
    // When a word's dagger-alef readings do not differ, as here, the setting alone picks which
    // form the index holds.
    EXPECT_EQ(ArabicSpelling::searchableText("أَنزَلَ", Spelling::Everyday), "انزل");
    EXPECT_EQ(ArabicSpelling::searchableText("أَنزَلَ", Spelling::AsWritten), "أنزل");
    // markedAsWritten puts a tatweel before each word, Latin ones included, and leaves commas,
    // parentheses and spaces where they are.
    EXPECT_EQ(ArabicSpelling::markedAsWritten("بسم الله، الرحمن (x)"), "ـبسم ـالله، ـالرحمن (ـx)");
}

// Words outside quotes fold to everyday spelling. Words inside a quoted phrase stay as written and
// get the tatweel mark, even after a minus or without a closing quote.
TEST(ArabicSpelling, AQueryFoldsItsWordsAndMarksItsQuotedPhrases) {
    const struct {
        const char* typed;
        const char* folded;
    } cases[] = {
        {"ٱلصَّلَوٰةَ", "الصلاة"},
        {"\"أنزل الكتاب\"", "\"ـأنزل ـالكتاب\""},
        {"أنزل -\"ٱلصَّلَوٰةَ\" OR آمنوا", "انزل -\"ـالصلوة\" OR امنوا"},
        {"\"unclosed أنزل", "\"ـunclosed ـأنزل"},
    };
    for (const auto& c : cases) {
        const std::string folded = ArabicSpelling::foldQuery(c.typed);
        EXPECT_EQ(folded, c.folded) << c.typed;
        // Folding a query that is already folded must change nothing.
        EXPECT_EQ(ArabicSpelling::foldQuery(folded), folded) << c.typed;
    }
}

}  // namespace
