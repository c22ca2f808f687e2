// What the search screen says of the search, against what the search does on the real text:
// plain words find verses with any of them, AND narrows to verses with all, and the note on too
// many results points to AND. The help, in English and Arabic, on a phone and a tablet, starts
// right under its heading and shows whole in every turn.

#include "tests/Classes/Search/SearchFixture.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "Classes/Core/Language.h"
#include "platform/foundation/StringUtils.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using Verses = std::set<std::pair<int, int>>;

struct Wording {
    const char* language;
    const char* anyWord;   // the help's line for plain words
    const char* allWords;  // the help's line for AND
    const char* first;     // two words that a few verses hold both of
    const char* second;
    size_t together;
};

// Zechariah and John share two verses of the translation; Zechariah and the sanctuary one verse
// of the Arabic text.
const Wording kWordings[] = {
    {"en", "Type words to find verses containing any of them", "Put AND between words to find verses containing all of them as whole words",
     "Zechariah", "John", 2},
    {"ar", "اكتب الكلمات للعثور على الآيات التي تحتوي أيًّا منها", "ضع AND بين الكلمات للعثور على الآيات التي تحتويها كلها كلماتٍ كاملة",
     "زكريا", "المحراب", 1},
};

class SearchHelpTest : public SearchTest {
protected:
    void TearDown() override {
        SearchTest::TearDown();
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
    static void useLanguage(const char* language) {
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
    Verses found(SearchViewController& screen, const std::string& text) {
        search(screen, text);
        Verses out;
        for (const auto& section : screen.sections())
            for (const auto& hit : section->AllResults()) out.insert({hit->surah(), hit->verse()});
        return out;
    }
};

TEST_F(SearchHelpTest, TheHelpAndTheLimitNoteSayWhatTheSearchDoes) {
    launch();
    for (const Wording& w : kWordings) {
        SCOPED_TRACE(w.language);
        useLanguage(w.language);
        SearchViewController& screen = openSearch();
        ASSERT_TRUE(screen.txtSearchBar->text().empty());
        const std::vector<std::string> help = str::split(screen.lblHintTitle->text(), "\n");
        ASSERT_GE(help.size(), 5u);
        // First the two plain words and what they find, then AND.
        EXPECT_EQ(str::split(help[0], " ").size(), 2u) << help[0];
        EXPECT_EQ(help[1], w.anyWord);
        EXPECT_EQ(help[3], str::split(help[0], " ")[0] + " AND " + str::split(help[0], " ")[1]);
        EXPECT_EQ(help[4], w.allWords);

        // As the help says: plain words find either word, AND only both.
        const std::string first = w.first, second = w.second;
        const Verses one = found(screen, first), other = found(screen, second);
        const Verses either = found(screen, first + " " + second), both = found(screen, first + " AND " + second);
        Verses all, common;
        std::set_union(one.begin(), one.end(), other.begin(), other.end(), std::inserter(all, all.end()));
        std::set_intersection(one.begin(), one.end(), other.begin(), other.end(), std::inserter(common, common.end()));
        EXPECT_EQ(either, all);
        EXPECT_EQ(both, common);
        EXPECT_EQ(common.size(), w.together);
        EXPECT_GT(either.size(), one.size());

        // The help's own example finds too many; the note's advice, AND, narrows it.
        search(screen, help[0]);
        ASSERT_EQ(screen.limitReached(), 1);
        const std::vector<std::string> count = str::split(screen.lblResultsTitle->text(), "\n");
        ASSERT_EQ(count.size(), 2u);
        EXPECT_NE(count[1].find("AND"), std::string::npos) << count[1];
        const int many = screen.totalVerses();
        search(screen, help[3]);
        EXPECT_LT(screen.totalVerses(), many);
        EXPECT_GT(screen.totalVerses(), 0);
        EXPECT_EQ(screen.lblResultsTitle->text().find('\n'), std::string::npos);

        search(screen, "");
        nav->popViewControllerAnimated(false);
        settle();
    }
}

class SearchHelpLayoutTest : public SearchHelpTest, public ::testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    UIUserInterfaceIdiom idiom() const override { return GetParam(); }
};

// The first and last display rows a label's text inks.
std::pair<int, int> inkRows(HeadlessBackend& backend, UILabel& label) {
    const std::vector<bool> rows = label_ink::inkRows(backend, label);
    const int top = static_cast<int>(screen_touches::displayRect(label).origin.y);
    const int first = label_ink::firstInk(rows), last = label_ink::lastInk(rows);
    return first < static_cast<int>(rows.size()) ? std::make_pair(top + first, top + last) : std::make_pair(-1, -1);
}

TEST_P(SearchHelpLayoutTest, TheHelpStartsUnderItsHeadingAndShowsWholeInEveryTurn) {
    const bool tablet = GetParam() == UIUserInterfaceIdiomPad;
    launch();
    for (const Wording& w : kWordings) {
        SCOPED_TRACE(w.language);
        useLanguage(w.language);
        SearchViewController& screen = openSearch();
        for (UIDeviceOrientation turn :
             {UIDeviceOrientationLandscapeLeft, UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeRight,
              UIDeviceOrientationPortrait}) {
            backend.rotate(turn);
            settle();
            waitForSearch(screen);
            SCOPED_TRACE(turn);
            const bool landscape = turn != UIDeviceOrientationPortrait;
            UILabel& help = *screen.lblHintTitle;
            const auto heading = inkRows(backend, *screen.lblHintTop), text = inkRows(backend, help);
            ASSERT_GE(heading.first, 0);
            ASSERT_GE(text.first, 0);
            EXPECT_GT(text.first, heading.second);
            EXPECT_LE(text.first - heading.second, 30) << "a gap between the heading and the help";
            const label_ink::Ink ink = label_ink::inkOf(backend, help);
            EXPECT_EQ(ink.shown, ink.whole) << "the help is cut";
            // The tablet has room for every entry in both orientations; a phone on its side for two.
            EXPECT_EQ(str::split(help.text(), "\n\n").size(), tablet || !landscape ? 6u : 2u);
            EXPECT_LT(text.second, screen_touches::displayRect(*screen.view()).origin.y +
                                       screen_touches::displayRect(*screen.view()).size.height);
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, SearchHelpLayoutTest,
                         ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

}  // namespace
