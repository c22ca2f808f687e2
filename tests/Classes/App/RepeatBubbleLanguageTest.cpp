// The verse-repeat bubble after the reader changes the interface language in the settings while
// the reading screen stands: the bubble and the picker it opens are drawn in the new language,
// phone and tablet, upright and turned.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Classes/Audio/AyaRepeatController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Settings/SettingsSubView.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/AVAudioSession.h"
#include "tests/Classes/App/TurningFixture.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/DrawnText.h"

namespace {

// The language's row on the settings' language page and the texts of the verse-repeat bubble and
// picker in it, from its string table.
struct LanguageTexts {
    const char* code;
    int settingsRow;
    const char* playEachAya;
    const char* rows[6];
};

const LanguageTexts kEnglish{"en", 1, "Play each aya",
                             {"Once", "Twice", "3 times", "4 times", "5 times", "Keep playing selected aya only"}};
const LanguageTexts kArabic{"ar", 0, "شغّل كل آية",
                            {"مرة واحدة", "مرتين", "٣ مرات", "٤ مرات", "٥ مرات", "استمر في تشغيل الآية المحددة فقط"}};

class RepeatBubbleLanguageTest : public TurningTest,
                                 public testing::WithParamInterface<std::tuple<const char*, bool, bool>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return std::get<1>(GetParam()); }
    bool landscape() const { return std::get<2>(GetParam()); }
    const LanguageTexts& changedTo() const { return language() == "en" ? kArabic : kEnglish; }

    void SetUp() override {
        AudioOutput::setShared(output);
        TurningTest::SetUp();
    }
    void TearDown() override {
        if (shell && shell->getIndexViewController()) {
            if (SurahViewController* screen = readingScreen()) screen->stopIfPlaying();
        }
        TurningTest::TearDown();
        AudioOutput::setShared(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
    }
    SurahViewController* readingScreen() {
        return dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController().get();
    }
    // A finger on the middle of a view as the display shows it.
    void tap(UIView& view) {
        backend->tap(screen_touches::displayCentre(view));
        settle();
    }
    // Settings > Language > the language's row, as the reader picks it.
    void pickLanguageInSettings(const LanguageTexts& to) {
        SettingsViewController& root = settings();
        tapRow(*root.myTableView, NSIndexPath{0, 0});
        auto* page = dynamic_cast<SettingsSubView*>(tab(3)->topViewController());
        ASSERT_NE(page, nullptr);
        tapRow(*page->myTableView, NSIndexPath{1, to.settingsRow});
        ASSERT_EQ(Language::currentLanguage(), to.code);
    }
    ::testing::AssertionResult labelDrawnWith(UILabel& label, const std::string& expected) {
        return drawn_text::labelDrawnWith(*backend, label, expected);
    }

    std::shared_ptr<HeadlessAudioOutput> output = HeadlessAudioOutput::create();
};

TEST_P(RepeatBubbleLanguageTest, BubbleAndItsPickerFollowTheNewLanguage) {
    // The verse clips of the reciter a new reader hears.
    const int reciter = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentReciterv22"));
    installVerseClips(shell->dbConnection(), 112, ChapterInfo::getResolvedReciterCode(shell->dbConnection(), reciter, 112));
    if (landscape()) pressRotateKey();
    // The bubble is made while the chapter first plays, in the language of the start.
    SurahViewController& screen = openAt(112, 1);
    tap(*screen.btnPlay);
    ASSERT_TRUE(screen.IsInPlayMode());
    ASSERT_TRUE(screen.btnAyahRepeatBubble && screen.btnAyahRepeatBubble->window());
    screen.stopIfPlaying();
    settle();

    // The tab bar that leads to the settings shows upright.
    if (landscape()) pressRotateKey();
    pickLanguageInSettings(changedTo());
    tapTab(0);
    settle(1500);
    if (landscape()) pressRotateKey();
    ASSERT_EQ(readingScreen(), &screen);
    ASSERT_EQ(screen.IsInLandscape(), landscape());
    tap(*screen.btnPlay);
    ASSERT_TRUE(screen.IsInPlayMode());
    UIButton& bubble = *screen.btnAyahRepeatBubble;
    ASSERT_TRUE(bubble.window());
    // Still, so that nothing moves between the renders compared.
    tap(landscape() ? *screen.btnLandscapeAudioPause : *screen.btnBottomAudioPause);
    ASSERT_TRUE(screen.isPaused());

    EXPECT_TRUE(drawn_text::buttonDrawnWith(*backend, bubble, changedTo().playEachAya));

    tap(bubble);
    settle(500);
    const std::shared_ptr<AyaRepeatController>& picker = screen.ayahOptionsView();
    ASSERT_TRUE(picker && picker->view()->window());
    EXPECT_TRUE(labelDrawnWith(*picker->lblTopTitle, changedTo().playEachAya));
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const NSIndexPath path{0, row};
        picker->table->scrollToRowAtIndexPath(path, UITableViewScrollPositionNone, false);
        settle();
        UITableViewCell* cell = picker->table->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(labelDrawnWith(*cell->textLabel(), changedTo().rows[row]));
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, RepeatBubbleLanguageTest,
                         testing::Combine(testing::Values("en", "ar"), testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<RepeatBubbleLanguageTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + "Changed" +
                                    (std::get<1>(info.param) ? "Tablet" : "Phone") +
                                    (std::get<2>(info.param) ? "Landscape" : "Portrait");
                         });

}  // namespace
