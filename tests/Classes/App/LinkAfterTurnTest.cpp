// A link handed over while the note editor holds unsaved text waits for the editor; the device
// turned meanwhile, the reading screen that comes back shows the linked verse in the new
// orientation, as the same link handed over afresh shows it, whenever the waiting link is next
// looked at while the editor slides away. The "Link Waiting" alert names the verse as chapter and
// verse in either language.

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/TextSystem.h"
#include "platform/text/UIFont.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/Classes/App/TurningFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"

namespace {

using reading_shown::topVerse;

// The program looks at a waiting link every half second.
constexpr double kLinkCheckSeconds = 0.5;

class LinkAfterTurnTest : public TurningTest {
protected:
    // The note editor of the verse, from the reading screen, with a letter typed.
    AddBookmarkNote* editorWithALetter(SurahViewController& reading, int verse) {
        if (!ChapterInfo::insertBookmark(shell->dbConnection(), reading.iCurrentSurah(), verse, false, 0, std::nullopt))
            return nullptr;
        reading.showNotesViewForVerse(verse);
        settle();
        auto* editor = dynamic_cast<AddBookmarkNote*>(front());
        if (!editor) return nullptr;
        backend->typeText("a");
        settle();
        return editor;
    }
    // A second start hands the link over; when was it.
    double hand(const std::string& link) {
        EXPECT_TRUE(UIApplication::sharedApplication().openURLFromOutside(link));
        const double at = RunLoop::main().now();
        backend->runUntilIdle();
        return at;
    }
    UIAlertView* shownAlert() {
        auto alerts = dialogs<UIAlertView>();
        return alerts.empty() ? nullptr : alerts.back();
    }
    void tapAtInk(UIView& control) { backend->tap(screen_touches::inkCentre(*backend, control)); }
};

// Language, tablet, and the time from a look at the waiting link to the tap on Done.
class LinkAfterTurnRaceTest : public LinkAfterTurnTest,
                              public testing::WithParamInterface<std::tuple<const char*, bool, int>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return std::get<1>(GetParam()); }
    double doneAfterCheck() const { return std::get<2>(GetParam()) / 1000.0; }
};

TEST_P(LinkAfterTurnRaceTest, TheVerseComesBackAsAFreshLinkShowsIt) {
    SurahViewController& reading = openAt(2, 100);
    ASSERT_EQ(topVerse(reading), 100);
    AddBookmarkNote* editor = editorWithALetter(reading, 100);
    ASSERT_NE(editor, nullptr);

    const double handed = hand("lumeno://2:255");
    ASSERT_EQ(front(), editor);
    UIAlertView* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    tapAtInk(*alert->buttonAtIndex(0));  // OK
    settle();
    pressRotateKey();
    ASSERT_TRUE(UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()));
    ASSERT_EQ(front(), editor) << "the link did not wait";

    // Done, the given time after the link was last looked at.
    const double sinceCheck = std::fmod(RunLoop::main().now() - handed, kLinkCheckSeconds);
    backend->advance((kLinkCheckSeconds - sinceCheck + doneAfterCheck()) * 1000);
    tapAtInk(*editor->btnDone);
    settle(3000);
    ASSERT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
    ASSERT_EQ(tab(0)->topViewController(), &reading);
    EXPECT_EQ(reading.iCurrentSurah(), 2);
    EXPECT_EQ(topVerse(reading), 255);
    const screen_pixels::Pixels shown = reading_shown::wholeDisplay(*backend, *shell);

    hand("lumeno://2:255");
    settle(3000);
    ASSERT_EQ(topVerse(reading), 255);
    EXPECT_LT(screen_pixels::differing(shown, reading_shown::wholeDisplay(*backend, *shell)), 0.002);
}

INSTANTIATE_TEST_SUITE_P(Readers, LinkAfterTurnRaceTest,
                         testing::Combine(testing::Values("en", "ar"), testing::Bool(), testing::Values(50, 150, 250, 350, 450)),
                         [](const testing::TestParamInfo<LinkAfterTurnRaceTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Tablet" : "Phone") +
                                    "DoneAfter" + std::to_string(std::get<2>(info.param)) + "ms";
                         });

// The alert's message, and where its letters stand in the line: the chapter's digits, the
// separator and the verse's digits from left to right, as in the link itself.
class LinkWaitingAlertTest : public LinkAfterTurnTest, public testing::WithParamInterface<const char*> {
protected:
    std::string language() const override { return GetParam(); }
    // The left edge of the character at a byte of the text, laid out in the alert's message font
    // as one paragraph in the direction its text gives.
    static double leftOf(const std::string& text, size_t byte) {
        const UIFontPtr font = UIFont::systemFontOfSize(16);
        std::lock_guard<std::recursive_mutex> guard(TextSystem::shared().lock());
        PangoLayout* layout = pango_layout_new(TextSystem::shared().context());
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        pango_layout_set_font_description(layout, font->description());
        PangoRectangle at;
        pango_layout_index_to_pos(layout, static_cast<int>(byte), &at);
        g_object_unref(layout);
        return std::min(at.x, at.x + at.width) / double(PANGO_SCALE);
    }
};

TEST_P(LinkWaitingAlertTest, ItNamesTheChapterAndTheVerse) {
    const bool arabic = language() == "ar";
    SurahViewController& reading = openAt(2, 100);
    ASSERT_NE(editorWithALetter(reading, 100), nullptr);
    struct Link {
        const char* url;
        std::string chapter, verse;
    };
    const Link links[] = {{"lumeno://36:1", arabic ? "٣٦" : "36", arabic ? "١" : "1"},
                          {"lumeno://2:255", arabic ? "٢" : "2", arabic ? "٢٥٥" : "255"},
                          {"lumeno://112:1", arabic ? "١١٢" : "112", arabic ? "١" : "1"}};
    for (const Link& link : links) {
        SCOPED_TRACE(link.url);
        hand(link.url);
        UIAlertView* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        const std::string message = alert->message();
        const std::string place = link.chapter + ":" + link.verse;
        if (arabic) {
            // Kept left to right inside the Arabic sentence.
            EXPECT_EQ(message, "تُفتح الآية \u2066" + place + "\u2069 حين تغلق هذه الشاشة.");
        } else {
            EXPECT_EQ(message, "The verse " + place + " opens when you close this screen.");
        }
        const size_t at = message.find(place);
        ASSERT_NE(at, std::string::npos);
        const double chapter = leftOf(message, at), separator = leftOf(message, at + link.chapter.size()),
                     verse = leftOf(message, at + link.chapter.size() + 1);
        EXPECT_LT(chapter, separator);
        EXPECT_LT(separator, verse);
        dismissDialogs();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LinkWaitingAlertTest, testing::Values("en", "ar"));

}  // namespace
