// The Tajweed rules page: where each scroll target lands in either interface language, the
// texts per language, and the example verses drawn with their Tajweed colours.

#include "tests/Classes/Settings/SettingsFixture.h"

#include <algorithm>
#include <functional>
#include <map>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reference/TajweedInfoViewController.h"
#include "platform/backends/headless/HeadlessAudioOutput.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutput.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/support/DocsScreenshot.h"
#include "tests/support/ShownDialogs.h"

namespace {

// Writes a one-entry AppleLanguages array ("ar" or "en") and then resets the delegate's Arabic
// check, so code run after this call sees the chosen language. Each test that passes true here
// calls it again with false before it ends, so later tests start in English.
void useArabicInterface(bool on) {
    NSUserDefaults::standardUserDefaults().setArray(Value::Array{Value(on ? "ar" : "en")}, "AppleLanguages");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

TEST_F(SettingsTest, ScrollTargetsLandOnTheirSectionsInEitherLanguage) {
    struct Case {
        int target;
        double english, arabic;
    };
    // Target 0 is the top of the page. Target 1 lands at 258 in both languages. Later targets land
    // higher in Arabic: target 3 is at 1446 in English but 1293 in Arabic, 153 points less. Target
    // 7 has no section and returns -1.
    const Case cases[] = {{0, 0, 0}, {1, 258, 258}, {2, 686, 628}, {3, 1446, 1293}, {4, 1754, 1561}, {7, -1, -1}};
    // The language is set before the inner loop, so every case is checked under each interface
    // language in turn.
    for (bool arabic : {false, true}) {
        useArabicInterface(arabic);
        for (const Case& c : cases)
            EXPECT_EQ(TajweedInfoViewController::topForScrollTarget(c.target), arabic ? c.arabic : c.english)
                << "target " << c.target << (arabic ? " arabic" : " english");
    }
    // No target reaches the section of Idgham without ghunna.
    for (const auto& rule : TajweedInfoViewController::rules())
        if (rule.number == 5) { EXPECT_EQ(rule.scrollTarget, -1); }
    // Puts English back so the tests after this one start from the default language.
    useArabicInterface(false);
}

TEST_F(SettingsTest, OpenedFromTheMenuThePageStacksSixSectionsWithTheirTexts) {
    launch();
    auto* page = dynamic_cast<TajweedInfoViewController*>(openMenuRow(0));
    ASSERT_NE(page, nullptr);
    // A page opened from menu row 0 starts at the top. Its English content is 2084 points tall,
    // against 1851 in the Arabic interface.
    EXPECT_EQ(page->viewScroll->contentOffset().y, 0);
    EXPECT_EQ(page->viewScroll->contentSize().height, 2084);
    // 1446 is also where scroll target 3 lands in English, so that target points at the section
    // with index 4.
    EXPECT_EQ(page->viewInfo[4]->frame().origin.y, 1446);
    EXPECT_EQ(page->lblTop[0]->text(), "Ghunna");
    // Sections 2 and 3 share the same gloss.
    EXPECT_EQ(page->lblTrans[2]->text(), "Elision (Merging)");
    EXPECT_EQ(page->lblTrans[3]->text(), "Elision (Merging)");
    EXPECT_EQ(page->btnBack->titleForState(UIControlStateNormal), "More");
    EXPECT_FALSE(page->web[0]->document().blocks.empty()) << "the explanation is shown";
    // verseData maps each rule number to that rule's verse bytes, and none of them may be empty.
    for (const auto& [rule, bytes] : page->verseData()) EXPECT_FALSE(bytes.empty()) << "rule " << rule;

    // The Ghunna example is drawn with coloured letters.
    backend.frame();
    // Converting to a null view gives the canvas in window coordinates, which is what pixelAt
    // reads.
    const CGRect canvas = page->img[0]->convertRectToView(page->img[0]->bounds(), nullptr);
    int coloured = 0;
    // Each pixel is sampled at its centre (+0.5). A pixel counts as coloured when its channel
    // spread is over 90: (200,40,40) has a spread of 160 and counts, while a grey (80,80,80) has a
    // spread of 0 and does not.
    for (double y = canvas.origin.y; y < canvas.origin.y + canvas.size.height; y += 1)
        for (double x = canvas.origin.x; x < canvas.origin.x + canvas.size.width; x += 1) {
            const auto p = backend.pixelAt(CGPointMake(x + 0.5, y + 0.5));
            coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 90;
        }
    // More than 20 coloured pixels shows that Tajweed colours were drawn, not just plain text.
    EXPECT_GT(coloured, 20);
    docs_screenshot::shoot(backend, "tajweed-rules.png");

    // Back pops the page off, leaving the menu on top.
    page->btnBackPressed();
    settle();
    EXPECT_EQ(nav->topViewController(), menu.get());
}

// An example that is its chapter's last verse ends as the reading screen ends a chapter: 106:4
// (of 4) and 112:4 (of 4) with the tanween of a verse's end; the others are followed by more verses.
TEST_F(SettingsTest, AnExampleThatEndsItsChapterIsDrawnAsALastVerse) {
    // Maps each rule number to whether its example verse is the last in its chapter. Only rules 2
    // and 5 are last verses, the 106:4 and 112:4 named above.
    const std::map<int, bool> lastOfChapter = {{0, false}, {1, false}, {2, true}, {5, true}, {4, false}, {3, false}};
    TajweedInfoViewController page("Tajweed", 0, true);
    // in landscape, where each example verse fits its canvas on one line
    page.view()->setFrame(CGRectMake(0, 0, 480, 268));
    ASSERT_NE(page.fontLoader(), nullptr);
    // Draws into a fresh w×h bitmap and returns its PNG bytes, so two drawings can be compared
    // byte for byte.
    auto render = [](const std::function<void(CGContext&)>& draw, int w, int h) {
        std::unique_ptr<CGContext> context = CGBitmapContextCreate(w, h);
        draw(*context);
        return UIImagePNGRepresentation(*context->makeImage());
    };
    for (int i = 0; i < TajweedInfoViewController::kRuleCount; ++i) {
        const auto& rule = TajweedInfoViewController::rules()[i];
        // The trace joins surah and verse into one number: 106:4 becomes 106004.
        SCOPED_TRACE(rule.surah * 1000 + rule.verse);
        const auto& bytes = page.verseData().at(rule.number);
        VerseCanvas* canvas = page.img[i].get();
        const int w = static_cast<int>(canvas->frame().size.width), h = static_cast<int>(canvas->frame().size.height);
        // Draws the verse straight through the font loader over the whole byte range (0 to
        // size−1), at the canvas width w and a wrap width 8 less. Only the last-verse flag varies
        // between calls.
        auto engine = [&](bool isLastVerse) {
            return render([&](CGContext& c) {
                page.fontLoader()->drawVerseImageFromBytes(c, rule.verse, isLastVerse, bytes, 0,
                                                           static_cast<int>(bytes.size()) - 1, w, w - 8);
            }, w, h);
        };
        const auto shown = render([&](CGContext& c) { page.drawArabicVerseInCanvas(&c, canvas); }, w, h);
        // The page's own drawing must equal the direct drawing made with the correct last-verse
        // flag for this rule.
        EXPECT_EQ(shown, engine(lastOfChapter.at(rule.number)));
        if (lastOfChapter.at(rule.number)) {
            // A last verse drawn as if it were not last must differ, which shows that the flag
            // actually changes the ending.
            EXPECT_NE(shown, engine(false)) << "the verse's end takes its final form";
        }
    }
}

// On a phone in portrait, where 106:4 takes two lines, every example shows all its lines, in
// either interface language, with the listen button below them.
TEST_F(SettingsTest, EachExampleVerseShowsAllItsLines) {
    for (bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "arabic" : "english");
        useArabicInterface(arabic);
        // The page is built after the language switch, so its layout follows that language.
        TajweedInfoViewController page("Tajweed", 0, true);
        // 320 by 436 is a phone in portrait, where 106:4 wraps onto two lines.
        page.view()->setFrame(CGRectMake(0, 0, 320, 436));
        settle();
        ASSERT_NE(page.fontLoader(), nullptr);
        for (int i = 0; i < TajweedInfoViewController::kRuleCount; ++i) {
            const auto& rule = TajweedInfoViewController::rules()[i];
            SCOPED_TRACE(rule.surah * 1000 + rule.verse);
            const auto& bytes = page.verseData().at(rule.number);
            const CGRect canvas = page.img[i]->frame();
            const int w = static_cast<int>(canvas.size.width);
            // Here the last-verse flag comes from the chapter's verse count rather than the map:
            // 106:4 in a chapter of 4 verses gives true. The wrap width w−8 is the same as in the
            // drawing test.
            const int needed = page.fontLoader()->getHeightOfVerseImage(
                rule.verse, rule.verse == ChapterInfo::getVersesFromNumber(rule.surah), bytes, 0,
                static_cast<int>(bytes.size()) - 1, w - 8, false);
            // The canvas must be tall enough for every line. The listen button must sit below the
            // canvas and stay inside its section, and the explanation must end above the example
            // label.
            EXPECT_LE(needed, canvas.size.height);
            EXPECT_LE(CGRectGetMaxY(canvas), page.btnListen[i]->frame().origin.y);
            EXPECT_LE(CGRectGetMaxY(page.btnListen[i]->frame()), page.viewInfo[i]->bounds().size.height);
            EXPECT_LE(CGRectGetMaxY(page.web[i]->frame()), page.lblExample[i]->frame().origin.y);
        }
    }
    useArabicInterface(false);
}

TEST_F(SettingsTest, InTheArabicInterfaceTheGlossesCarryTheRuleNames) {
    useArabicInterface(true);
    // Opening with 3 must leave the offset at 1293, which is where target 3 lands in Arabic in the
    // first test.
    TajweedInfoViewController page("Tajweed", 3, false);
    page.view();
    for (int i = 0; i < TajweedInfoViewController::kRuleCount; ++i) {
        // In Arabic the top label is empty, and the gloss carries the translated rule name,
        // falling back to the name itself.
        EXPECT_EQ(page.lblTop[i]->text(), "");
        const std::string name = TajweedInfoViewController::rules()[i].name;
        EXPECT_EQ(page.lblTrans[i]->text(), Language::get(name, name));
    }
    EXPECT_EQ(page.viewScroll->contentSize().height, 1851);
    EXPECT_EQ(page.viewScroll->contentOffset().y, 1293);
    EXPECT_EQ(page.btnBack->titleForState(UIControlStateNormal), Language::get("Back", "Back"));
    useArabicInterface(false);
}

// With no sound output a listen button says so and keeps its resting look; once there is an
// output it turns green and plays.
TEST_F(SettingsTest, AListenButtonWithoutASoundOutputSaysSoAndStaysUnlit) {
    // The shared output is cleared before launch, so the page starts with no sound output at all.
    AudioOutput::setShared(nullptr);
    launch();
    auto* page = dynamic_cast<TajweedInfoViewController*>(openMenuRow(0));
    ASSERT_NE(page, nullptr);
    UIButton& listen = *page->btnListen[0];
    // Counts listen-button pixels whose summed channel distance from (83,132,64) is under 40. For
    // example, (90,130,70) gives 7+2+6=15 and counts.
    auto greenPixels = [&] {
        backend.frame();
        int green = 0;
        for (const auto& p : backend.pixelsIn(listen.convertRectToView(listen.bounds(), nullptr)))
            green += std::abs(p.r - 83) + std::abs(p.g - 132) + std::abs(p.b - 64) < 40;
        return green;
    };
    auto alerts = [] { return shownDialogs<UIAlertView>(); };
    ASSERT_EQ(greenPixels(), 0);

    tapView(listen);
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u) << "the press is answered";
    EXPECT_EQ(shown[0]->title(), "Cannot Play Audio");
    // rfind at position 0 returning 0 means the message starts with this sentence; more detail may
    // follow it.
    EXPECT_EQ(shown[0]->message().rfind("The sound output cannot be opened.", 0), 0u) << shown[0]->message();
    // -1 means no example is marked as playing.
    EXPECT_EQ(page->lastPlayingType(), -1);
    shown[0]->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_EQ(greenPixels(), 0) << "the button does not show an example playing";

    // Once a headless output is shared, the same button plays rule 0's example.
    AudioOutput::setShared(HeadlessAudioOutput::create());
    tapView(listen);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(page->lastPlayingType(), 0);
    EXPECT_GT(greenPixels(), 0);
    // Stops playback and clears the output, so no sound state reaches later tests.
    page->stopAudio(false);
    AudioOutput::setShared(nullptr);
}

// Pressing the playing example's button fades it out; another button pressed during that fade
// starts its own example, which the end of the first one's fade leaves playing.
TEST_F(SettingsTest, ExamplesFadeInAndOutAndAFadeEndsOnlyItsOwnExample) {
    auto output = HeadlessAudioOutput::create();
    AudioOutput::setShared(output);
    {
        TajweedInfoViewController page("Tajweed", 0, true);
        page.view();
        // Steps the main run loop's clock in 10 ms steps. Before each step it waits, for up to 2
        // s, until no posts are pending and the fades are waiting on the clock, so each step's
        // fade work finishes before time moves on. run(400) takes 41 steps.
        auto run = [&page](double ms) {
            for (double t = 0; t <= ms; t += 10) {
                RunLoop::main().runUntil(
                    [&page] { return RunLoop::main().pendingPostCount() == 0 && page.fades().waitingOnClock(); }, 2.0);
                RunLoop::main().advance(10);
            }
        };
        page.listenPressed(page.btnListen[0].get());
        EXPECT_EQ(page.lastPlayingType(), 0);
        ASSERT_NE(page.currentAudioPlayer(), nullptr) << "the bundle's ghunna.mp3";
        EXPECT_TRUE(page.currentAudioPlayer()->isPlaying());
        run(400);
        // After 400 ms the fade-in has finished, so the volume is at full.
        EXPECT_NEAR(page.currentAudioPlayer()->volume(), 1.0, 0.01);

        // Ghunna again: it fades out; Ikhfa at once: it starts, and stays when the fade ends.
        page.listenPressed(page.btnListen[0].get());
        // The second press clears the playing type and the player at once, while the fade-out
        // carries on.
        EXPECT_EQ(page.lastPlayingType(), -1);
        EXPECT_EQ(page.currentAudioPlayer(), nullptr);
        page.listenPressed(page.btnListen[1].get());
        EXPECT_EQ(page.lastPlayingType(), 1);
        AVAudioPlayer* ikhfa = page.currentAudioPlayer();
        ASSERT_NE(ikhfa, nullptr);
        // 800 ms outlasts the Ghunna fade-out, so its end has come and gone by the checks below.
        run(800);
        EXPECT_EQ(page.currentAudioPlayer(), ikhfa);
        EXPECT_TRUE(ikhfa->isPlaying());
        EXPECT_EQ(page.lastPlayingType(), 1);

        // Ikhfa pressed again fades out and ends the example.
        page.listenPressed(page.btnListen[1].get());
        run(800);
        EXPECT_EQ(page.currentAudioPlayer(), nullptr);
        EXPECT_EQ(page.fades().running(), 0u);
    }
    // The page has already been destroyed at the brace above, before the shared output is cleared.
    AudioOutput::setShared(nullptr);
}

}  // namespace
