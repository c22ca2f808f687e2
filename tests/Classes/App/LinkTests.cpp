// The own link scheme, at launch and while running.

#include "ShellFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/hosting/UIAlertView.h"

namespace {

// The expected result of one link: handled is what openURLFromOutside must return, and surah and
// verse are what the reading screen must show.
struct LinkCase {
    const char* name;
    std::string url;
    bool handled;
    int surah, verse;  // 0: nothing opened
};

// Adds only the LinkCase parameter to the shell fixture.
class LinkTest : public ShellTest, public ::testing::WithParamInterface<LinkCase> {};

}  // namespace

TEST_P(LinkTest, OpensOnlyARealChapterAndVerse) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    const LinkCase& c = GetParam();
    // Made before the call so it holds only what this link logs.
    LogCapture log;
    EXPECT_EQ(UIApplication::sharedApplication().openURLFromOutside(c.url), c.handled);
    // A surah of 0 marks a link that opens nothing, so there is no verse to compare.
    if (c.surah) {
        EXPECT_TRUE(index()->IsShowingSurahView());
        EXPECT_EQ(index()->shownSurah(), c.surah);
        EXPECT_EQ(index()->shownVerse(), c.verse);
    } else {
        EXPECT_FALSE(index()->IsShowingSurahView());
    }
    // A link of the program's own that opens nothing says so in the log.
    EXPECT_EQ(log.contains("was ignored"), c.surah == 0 && str::hasPrefixIgnoringASCIICase(c.url, "lumeno:"));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(LinkCase{"ChapterAndVerse", "lumeno://2:255", true, 2, 255},
                      LinkCase{"WithTranslation", "lumeno://2:255:3", true, 2, 255},
                      LinkCase{"Invocation", "lumeno://2:0", true, 2, 0},
                      LinkCase{"LastVerse", "lumeno://114:6", true, 114, 6},
                      LinkCase{"ChapterZero", "lumeno://0:1", true, 0, 0},
                      LinkCase{"ChapterTooLarge", "lumeno://115:1", true, 0, 0},
                      LinkCase{"VerseBeyondChapter", "lumeno://2:287", true, 0, 0},
                      LinkCase{"NotNumbers", "lumeno://x:y", true, 0, 0},
                      LinkCase{"TrailingLetters", "lumeno://2:255abc", true, 0, 0},
                      LinkCase{"Overflowing", "lumeno://99999999999:1", true, 0, 0},
                      LinkCase{"OneField", "lumeno://2", true, 0, 0},
                      LinkCase{"FourFields", "lumeno://2:255:3:4", true, 0, 0},
                      LinkCase{"SchemeInCapitals", "LUMENO://2:255", true, 2, 255},
                      LinkCase{"SchemeCapitalised", "Lumeno://2:255", true, 2, 255},
                      LinkCase{"NoSlashes", "lumeno:2:255", true, 0, 0},
                      LinkCase{"ThreeSlashes", "lumeno:///2:255", true, 0, 0},
                      LinkCase{"TrailingSlash", "LUMENO://2:255/", true, 0, 0},
                      LinkCase{"LeadingZero", "lumeno://02:255", true, 2, 255},
                      LinkCase{"PercentEncodedDigit", "lumeno://%32:255", true, 0, 0},
                      LinkCase{"Space", "lumeno://2: 255", true, 0, 0},
                      LinkCase{"TrailingSpace", "lumeno://2:255 ", true, 0, 0},
                      LinkCase{"NoVerse", "lumeno://2:-1", true, 2, -1},
                      LinkCase{"VerseBelowInvocation", "lumeno://2:-2", true, 0, 0},
                      LinkCase{"LongerScheme", "lumenox://2:255", false, 0, 0},
                      LinkCase{"OtherScheme", "http://2:255", false, 0, 0},
                      LinkCase{"Empty", "", false, 0, 0},
                      LinkCase{"OverLong", "lumeno://2:255:" + std::string(2001 - 15, '1'), false, 0, 0},
                      LinkCase{"AtTheLimit", "lumeno://2:255:" + std::string(2000 - 15, '1'), true, 2, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// The log says what an ignored link of the program's own gets wrong: chapter 2 has 286 verses,
// and there are 114 chapters.
TEST_F(ShellTest, AnIgnoredLinkSaysWhatItGetsWrong) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    // Each link is paired with the reason expected after "was ignored: " in the log.
    const struct {
        const char* url;
        const char* why;
    } cases[] = {{"lumeno://2:999", "chapter 2 has no verse 999"},
                 {"lumeno://2:-2", "chapter 2 has no verse -2"},
                 {"lumeno://115:1", "there is no chapter 115"},
                 {"lumeno://x:y", "it names no chapter and verse"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh capture for each link, so a message from an earlier link cannot satisfy a later
        // check.
        LogCapture log;
        // The return value is not checked here; only the reason in the log is.
        UIApplication::sharedApplication().openURLFromOutside(c.url);
        EXPECT_TRUE(log.contains(std::string("was ignored: ") + c.why));
    }
}

// The link is passed at launch; the checks expect it already opened once launch returns, with the
// tab bar present.
TEST_F(ShellTest, LinkGivenAtLaunchOpensAfterTheTabsAreUp) {
    ASSERT_TRUE(launch("lumeno://18:10"));
    EXPECT_EQ(shell->tabBarController() != nullptr, true);
    EXPECT_EQ(index()->shownSurah(), 18);
    EXPECT_EQ(index()->shownVerse(), 10);
}
