// The reciter, play-next and verse-repeat pickers store their settings and announce them.

#include <gtest/gtest.h>

#include "Classes/Audio/AyaRepeatController.h"
#include "Classes/Audio/PickReciterController.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NSUserDefaults.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenTouches.h"

namespace {

// SetUp records the name of each of the four notifications in posted, in the order they arrive.
class PlayOptionPickers : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        for (const char* name : {"AyahRepeatDidChange", "SurahRepeatDidChange", "PlayVerseRangeDidChange", "ReciterDidChange"})
            NSNotificationCenter::defaultCenter().addObserver(this, name, [this, name] { posted.push_back(name); });
    }
    void TearDown() override {
        // The observer callbacks capture this, so they are removed before the base teardown ends
        // the test.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        PlaybackTest::TearDown();
    }
    static void choose(PlayOptionsSheet& sheet, int section, int row) {
        // Calls the sheet's selection handler directly rather than tapping the row.
        sheet.didSelectRowAtIndexPath(sheet.table.get(), NSIndexPath::indexPathForRow(row, section));
    }
    static long long stored(const char* key) { return NSUserDefaults::standardUserDefaults().integerForKey(key); }
    static bool checked(PlayOptionsSheet& sheet, int section, int row) {
        // A row whose cell is not returned reads as unchecked, just like a row without a
        // checkmark.
        UITableViewCell* cell = sheet.table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
        return cell && cell->accessoryType() == UITableViewCellAccessoryCheckmark;
    }
    std::vector<std::string> posted;
};

TEST_F(PlayOptionPickers, VerseRepeatStoresTheCountAndCloses) {
    installPerVerse(112, 2);
    openAndPlay(112, 1);
    screen->btnAyahRepeatPressed();
    run(400);
    auto sheet = screen->ayahOptionsView();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(screen->isShowingPlayOptions());
    // Row 0 is checked when the sheet opens. Choosing row 5 stores 5, which shows as the infinity
    // sign.
    EXPECT_TRUE(checked(*sheet, 0, 0));
    choose(*sheet, 0, 5);
    EXPECT_EQ(stored("AyahRepeatCounter"), 5);
    EXPECT_EQ(posted, std::vector<std::string>{"AyahRepeatDidChange"});
    EXPECT_EQ(screen->lblAyahRepeatCount->text(), "\u221E");
    // The sheet is released from the screen at once, but its view leaves the hierarchy only after
    // the loop runs.
    EXPECT_FALSE(screen->ayahOptionsView());
    EXPECT_FALSE(screen->isShowingPlayOptions());
    run(400);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
}

TEST_F(PlayOptionPickers, PlayNextNeverCombinesAGroupWithTheNextChapterRule) {
    installPerVerse(112, 2);
    // Starting with a range of 2 puts the checkmark on row 2 of the group section.
    NSUserDefaults::standardUserDefaults().setInteger(2, "PlayVerseRange");
    openAndPlay(112, 1);
    screen->btnPlayNextPressed();
    run(400);
    auto sheet = screen->optionsview();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(PlayNextAyasController::rowText(1, 9), "Play the next 10 verses");
    EXPECT_EQ(PlayNextAyasController::rowText(0, 2), "Repeat current surah / group");
    EXPECT_TRUE(checked(*sheet, 1, 2));

    // The two sections exclude each other. A chapter rule clears the verse range, and a group
    // clears the chapter repeat. Both notifications are posted each time, with the chosen
    // setting's first.
    choose(*sheet, 0, 1);
    EXPECT_EQ(stored("SurahRepeatCounter"), 1);
    EXPECT_EQ(stored("PlayVerseRange"), 0);
    EXPECT_EQ(posted, (std::vector<std::string>{"SurahRepeatDidChange", "PlayVerseRangeDidChange"}));
    EXPECT_TRUE(checked(*sheet, 1, 0));
    EXPECT_FALSE(checked(*sheet, 1, 2));

    // Clearing posted here means the next check sees only the second choice's notifications.
    posted.clear();
    choose(*sheet, 1, 3);
    EXPECT_EQ(stored("PlayVerseRange"), 3);
    EXPECT_EQ(stored("SurahRepeatCounter"), 0);
    EXPECT_EQ(posted, (std::vector<std::string>{"PlayVerseRangeDidChange", "SurahRepeatDidChange"}));
    EXPECT_TRUE(checked(*sheet, 0, 0));
    EXPECT_TRUE(screen->optionsview()) << "choosing does not close the sheet";
    EXPECT_EQ(screen->btnSurahRepeatBubble->titleForState(UIControlStateNormal), "Play the next 3 ayas");
    sheet->btnBackPressed();
    EXPECT_FALSE(screen->optionsview());
    run(400);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
}

TEST_F(PlayOptionPickers, ReciterChoiceIsStoredAndAnnouncedAndOffersTheGaplessUpgrade) {
    installPerVerse(112, 3);  // reciter 3 has continuous recordings; chapter 112 is per verse only
    open(112, 1, 0);
    screen->btnReciterPressed();
    run(600);
    auto* picker = dynamic_cast<PickReciterController*>(screen->modalViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->iCurrentSurah(), 112);
    // Row i of the picker is reciter reciterCodes[i]. Row 1 is reciter 4, row 2 is reciter 2 and
    // row 4 is reciter 3.
    EXPECT_EQ(picker->reciterCodes(), (std::vector<int>{0, 4, 2, 5, 3, 6, 8, 1}));
    UITableViewCell* row3 = picker->table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(4, 0));
    ASSERT_TRUE(row3);
    // Black text marks a reciter with audio installed for the current chapter.
    EXPECT_TRUE(*row3->textLabel()->textColor() == *UIColor::blackColor()) << "installed";
    EXPECT_TRUE(checked(*picker, 0, 2)) << "reciter 2 is current";

    choose(*picker, 0, 1);  // reciter 4: nothing installed, no question
    EXPECT_EQ(stored("CurrentReciterv22"), 4);
    EXPECT_EQ(posted, std::vector<std::string>{"ReciterDidChange"});
    run(600);
    EXPECT_EQ(screen->modalViewController(), nullptr);

    posted.clear();
    screen->btnReciterPressed();
    run(600);
    picker = dynamic_cast<PickReciterController*>(screen->modalViewController());
    ASSERT_TRUE(picker);
    choose(*picker, 0, 4);  // reciter 3: asks first
    // The choice is stored at once, but ReciterDidChange waits until the upgrade question is
    // answered.
    EXPECT_EQ(stored("CurrentReciterv22"), 3);
    ASSERT_TRUE(picker->upgradeAlert());
    EXPECT_TRUE(posted.empty());
    picker->alertViewClickedButtonAtIndex(picker->upgradeAlert().get(), 0);  // "No"
    EXPECT_EQ(posted, std::vector<std::string>{"ReciterDidChange"});
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(app->dbConnection(), 112, 3)) << "No keeps the audio";

    // Without a chapter every row shows as not installed.
    PickReciterController loose;
    loose.view();
    loose.viewWillAppear(false);
    UITableViewCellPtr cell = loose.cellForRowAtIndexPath(loose.table.get(), NSIndexPath::indexPathForRow(4, 0));
    EXPECT_FALSE(*cell->textLabel()->textColor() == *UIColor::blackColor());
}

// The note under the reciters, that the chapter can be upgraded, stands beside the legend's
// icon as the first line does, not under it: in English the icon leads at the left, in Arabic
// the legend is mirrored, the icon at the right and both lines ending beside it.
TEST_F(PlayOptionPickers, TheUpgradeNoteStandsBesideTheLegendIcon) {
    installPerVerse(112, 3);
    NSUserDefaults::standardUserDefaults().setInteger(3, "CurrentReciterv22");
    // The right-to-left lookup is cleared again at the end of the test.
    setPlatformRightToLeftLookup(&LumenoSDKAppDelegate::IsLanguageArabic);  // as the program does at launch
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        open(112, 1, 0);
        screen->btnReciterPressed();
        run(600);
        auto* picker = dynamic_cast<PickReciterController*>(screen->modalViewController());
        ASSERT_TRUE(picker);
        ASSERT_FALSE(picker->lblLegend2->text().empty());
        const bool arabic = std::string(language) == "ar";
        const CGRect icon = screen_touches::displayRect(*picker->imgLegend);
        const double width = screen_touches::displayRect(*picker->view()).size.width;
        // The legend icon must lie in the right half only in Arabic.
        EXPECT_EQ(CGRectGetMidX(icon) > width / 2, arabic) << "the icon at " << icon.origin.x;
        for (UILabel* legend : {picker->lblLegend1.get(), picker->lblLegend2.get()}) {
            // inkColumns marks each column of the label where something is drawn. A first ink
            // index below the column count means the label drew something.
            const std::vector<bool> ink = label_ink::inkColumns(backend, *legend);
            const int first = label_ink::firstInk(ink), last = label_ink::lastInk(ink);
            ASSERT_LT(first, static_cast<int>(ink.size())) << legend->text();
            const double left = screen_touches::displayRect(*legend).origin.x;
            if (arabic) {
                // In Arabic each line's last ink must end at or before the icon's left edge, no
                // more than 12 short of it.
                EXPECT_LE(left + last, icon.origin.x) << legend->text();
                EXPECT_GE(left + last, icon.origin.x - 12) << "not ending beside the icon: " << legend->text();
            } else {
                // In English each line's first ink must start at or after the icon's right edge.
                EXPECT_GE(left + first, CGRectGetMaxX(icon)) << legend->text();
            }
        }
        // The picker is closed and the loop runs, so the next language opens a fresh picker.
        picker->btnBackPressed();
        run(600);
    }
    setPlatformRightToLeftLookup(nullptr);
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

}  // namespace
