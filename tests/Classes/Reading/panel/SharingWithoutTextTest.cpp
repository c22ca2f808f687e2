// A verse shared from the options panel under a translation without text here: every choice that
// carries the translation (copy, text message, tweet) carries the sentence the reading screen's rows
// show in its place, as the mails do, in the interface's language; the Arabic beside it is kept.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include "platform/foundation/StringUtils.h"
#include "platform/services/UIPasteboard.h"
#include "tests/support/MissingTranslations.h"

namespace {

std::string pasted() {
    return UIPasteboard::generalPasteboard().valueForPasteboardType("public.utf8-plain-text").value_or("");
}

TEST_F(PanelTest, SharedTranslationSaysATranslationWithoutTextIsNotAvailable) {
    sqlite3* content = app->dbConnectionStatic();
    const std::string arabic = ChapterInfo::getArabicVerseFor(content, 1, 4);
    ASSERT_FALSE(arabic.empty());
    inEachLanguageWithoutText(content, [&](const std::string& language, int translation) {
        const std::string notice = translationNotAvailableIn(language);
        const std::string heading = language == "ar" ? "سورة ١، آية ٤" : "Surah 1, Verse 4";

        // Copy: "Translation", then "Arabic & Translation".
        for (const auto& [choice, expected] : {std::pair{1, notice}, std::pair{2, arabic + "\n\n" + notice}}) {
            SCOPED_TRACE("copy " + std::to_string(choice));
            UIPasteboard::generalPasteboard().setValue("before", "public.utf8-plain-text");
            open(1, 1, translation);
            pressVerse(4);
            press(hud().btnHUDCopy);
            answer(choice);
            EXPECT_EQ(pasted(), expected);
        }

        // Text message: "Translation", then "Both".
        for (int choice : {1, 2}) {
            SCOPED_TRACE("SMS " + std::to_string(choice));
            open(1, 1, translation);
            pressVerse(4);
            press(hud().btnHUDSMS);
            answer(choice);
            auto* message = dynamic_cast<MFMessageComposeViewController*>(screen->modalViewController());
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->body(), choice == 1 ? notice + " [1:4]"
                                                   : heading + ":\n\n" + arabic + "\n\n" + notice);
            screen->dismissModalViewControllerAnimated(false);
            backend.runUntilIdle();
        }

        // Tweet: Share, Tweet, "Translation".
        setSchemes({"twitterrific"});
        opened.clear();
        open(1, 1, translation);
        pressVerse(4);
        press(hud().btnHUDTweet);
        answer(1);
        ASSERT_TRUE(sheet() && sheet()->tag() == SurahOptionsHUD::kTweetSheet);
        answer(1);
        ASSERT_EQ(opened.size(), 1u);
        const std::string prefix = "twitterrific://post?message=";
        ASSERT_EQ(opened[0].rfind(prefix, 0), 0u) << opened[0];
        EXPECT_EQ(str::percentUnescape(opened[0].substr(prefix.size())).value_or(""), notice + " [1:4]") << opened[0];
        setSchemes({});
    });
}

}  // namespace
