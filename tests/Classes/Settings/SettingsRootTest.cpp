// The settings root page: its sections as installed audio and the system version decide, what
// its rows open, and the gapless upgrade.

#include "tests/Classes/Settings/SettingsFixture.h"

#include "tests/support/PlaceholderScreens.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Settings/SettingsSubView.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/UIDevice.h"
#include "tests/support/LabelInk.h"

namespace {

std::string cellTitle(UITableView& table, NSIndexPath path) {
    table.scrollToRowAtIndexPath(path, UITableViewScrollPositionMiddle, false);
    UITableViewCell* cell = table.cellForRowAtIndexPath(path);
    return cell ? cell->textLabel()->text() : "<none>";
}

// Reads the rows in order from 0 up to the section's count, scrolling to each one through
// cellTitle. A section with no rows gives an empty vector.
std::vector<std::string> sectionTitles(UITableView& table, int section) {
    std::vector<std::string> out;
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row)
        out.push_back(cellTitle(table, NSIndexPath{section, row}));
    return out;
}

TEST_F(SettingsTest, WithoutInstalledAudioTheRootHasFourSections) {
    launch();
    SettingsViewController& page = openSettings();
    UITableView& table = *page.myTableView;
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(page.title(), "Settings");
    EXPECT_EQ(page.btnBack->titleForState(UIControlStateNormal), "More");
    // This is an ASSERT rather than an EXPECT, so the header and row checks for sections 0 to 3
    // below never run against a shorter table.
    ASSERT_EQ(table.numberOfSections(), 4);
    EXPECT_EQ(page.titleForHeaderInSection(&table, 0), "Language");
    EXPECT_EQ(page.titleForHeaderInSection(&table, 1), "General");
    EXPECT_EQ(page.titleForHeaderInSection(&table, 2), "Bookmarking");
    EXPECT_EQ(page.titleForHeaderInSection(&table, 3), "");
    EXPECT_EQ(sectionTitles(table, 0), std::vector<std::string>{"English"});
    EXPECT_EQ(sectionTitles(table, 1), (std::vector<std::string>{"Font Size", "Tajweed", "Colored Translation",
                                                                 "Al-Kahf reminders", "Sharing"}));
    EXPECT_EQ(sectionTitles(table, 2), std::vector<std::string>{"Ask for groups"});
    EXPECT_EQ(sectionTitles(table, 3), std::vector<std::string>{"Backup"});
    // The font size's name on the right; a fresh install asks for groups.
    table.scrollToRowAtIndexPath(NSIndexPath{1, 0}, UITableViewScrollPositionMiddle, false);
    // The cell is dereferenced directly here, so the scroll on the line above is what keeps it
    // from being null.
    EXPECT_EQ(table.cellForRowAtIndexPath(NSIndexPath{1, 0})->detailTextLabel()->text(), "Normal");
    EXPECT_TRUE(page.switchAskForBookmarkGroups->isOn());
    // Every row is 44 points high.
    EXPECT_EQ(table.rectForRowAtIndexPath(NSIndexPath{3, 0}).size.height, 44);
}

TEST_F(SettingsTest, AnOlderSystemShowsThreeGeneralRows) {
    // The version is set, and the delegate's cached facts are reset, both before launch, so the
    // page opened afterwards is built under 3.1.3. Under it, section 1 loses "Al-Kahf reminders"
    // and "Sharing".
    UIDevice::currentDevice().setSystemVersion("3.1.3");
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    launch();
    SettingsViewController& page = openSettings();
    EXPECT_EQ(sectionTitles(*page.myTableView, 1),
              (std::vector<std::string>{"Font Size", "Tajweed", "Colored Translation"}));
}

TEST_F(SettingsTest, RowsOpenTheirPagesAndSwitchRowsOpenNothing) {
    launch();
    SettingsViewController& page = openSettings();
    // A subPage of 0 marks the switch rows. By the first test's titles these are 1:2 "Colored
    // Translation", 1:3 "Al-Kahf reminders" and 2:0 "Ask for groups". Every other case names the
    // SettingsSubView page its row must push.
    struct Case {
        NSIndexPath row;
        int subPage;  // 0: nothing is pushed
    };
    for (const Case& c : {Case{{0, 0}, SettingsSubView::LanguagePage}, Case{{1, 0}, SettingsSubView::FontSizes},
                          Case{{1, 1}, SettingsSubView::Tajweed}, Case{{1, 4}, SettingsSubView::Sharing},
                          Case{{1, 2}, 0}, Case{{1, 3}, 0}, Case{{2, 0}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.row.section << ":" << c.row.row);
        // The switch state is read before each tap, so that a tap which flips the ask-for-groups
        // switch instead of opening or ignoring the row shows up as a mismatch.
        const bool askBefore = page.switchAskForBookmarkGroups->isOn();
        // Tapped at the row's left, away from its switch.
        page.myTableView->scrollToRowAtIndexPath(c.row, UITableViewScrollPositionMiddle, false);
        settle();
        // A null target view converts the row rectangle into window points, which is what
        // backend.tap takes. For a row at y 100 with height 44, the tap lands 40 points in from
        // its left edge at y 122.
        const CGRect r = page.myTableView->convertRectToView(page.myTableView->rectForRowAtIndexPath(c.row), nullptr);
        backend.tap(CGPointMake(r.origin.x + 40, r.origin.y + r.size.height / 2));
        settle();
        EXPECT_EQ(page.switchAskForBookmarkGroups->isOn(), askBefore);
        // A switch row must leave the settings page on top and must not stay selected.
        if (!c.subPage) {
            EXPECT_EQ(nav->topViewController(), &page);
            EXPECT_FALSE(page.myTableView->indexPathForSelectedRow());
            continue;
        }
        auto* sub = dynamic_cast<SettingsSubView*>(nav->topViewController());
        // The cast yields null when the top controller is not a settings sub-page. The ASSERT
        // stops the loop before ThisSetting would be called on null.
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->ThisSetting(), c.subPage);
        // The pop is followed by settle so that the selection check reads the table after the page
        // has returned.
        nav->popViewControllerAnimated(true);
        settle();
        EXPECT_FALSE(page.myTableView->indexPathForSelectedRow());
    }
}

TEST_F(SettingsTest, BackupHintNamesTheFileAndFolderOfTheUsersData) {
    // The page is launched and opened again for each language, so the alert text comes from the
    // language just set.
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        launch();
        SettingsViewController& page = openSettings();
        tapRow(*page.myTableView, NSIndexPath{3, 0});
        ASSERT_NE(page.shownAlert(), nullptr);
        EXPECT_TRUE(page.shownAlert()->isVisible());
        EXPECT_EQ(page.shownAlert()->title(), Language::get("Backup", "Backup"));
        const std::string hint = page.shownAlert()->message();
        // Each kept whole, left to right, in a sentence of either direction.
        EXPECT_NE(hint.find("\u2066lumenodyn.db\u2069"), std::string::npos) << hint;
        EXPECT_NE(hint.find("\u2066" + Paths::documents() + "\u2069"), std::string::npos) << hint;
        // None of the three handheld words may appear in the hint in either language.
        for (const char* handheld : {"iTunes", "iPhone", "آيتونز"}) EXPECT_EQ(hint.find(handheld), std::string::npos) << hint;
        EXPECT_EQ(page.shownAlert()->numberOfButtons(), 1);
        page.shownAlert()->clickButtonAtIndex(0);
        settle();
        EXPECT_EQ(nav->topViewController(), &page);
        // Removing the root controller and settling clears the page from this language before the
        // next loop launches again.
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(SettingsTest, InstalledAudioAddsReciterRowsAndGaplessAudioNeedsNoUpgrade) {
    // Installed chapters stored as continuous audio.
    for (auto [surah, reciter] : {std::pair{18, 4}, std::pair{2, 2}}) {
        // Both calls must succeed for each pair: surah 18 with reciter 4, and surah 2 with reciter
        // 2. The rows then list reciter 2 before reciter 4, which is not the order they were
        // installed.
        ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(app->dbConnection(), surah, reciter));
        ASSERT_TRUE(ChapterInfo::markContAudioAsInstalled(app->dbConnection(), surah, reciter, false));
    }
    launch();
    SettingsViewController& page = openSettings();
    UITableView& table = *page.myTableView;
    ASSERT_EQ(table.numberOfSections(), 5);
    EXPECT_EQ(page.titleForHeaderInSection(&table, 4), "Manage Recitations");
    EXPECT_EQ(sectionTitles(table, 4), (std::vector<std::string>{ChapterInfo::getReciterFullNameFromNumber(2),
                                                                 ChapterInfo::getReciterFullNameFromNumber(4)}));
    // The program's installed-audio screen, here a stand-in titled with the reciter.
    SettingsViewController::setInstalledAudioMaker([](int reciter) {
        return std::make_shared<PlaceholderViewController>(ChapterInfo::getReciterFullNameFromNumber(reciter));
    });
    tapRow(table, NSIndexPath{4, 1});
    auto* audio = dynamic_cast<PlaceholderViewController*>(nav->topViewController());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->title(), ChapterInfo::getReciterFullNameFromNumber(4));
    nav->popViewControllerAnimated(true);
    settle();
    // Installs made elsewhere show when the page appears again.
    ASSERT_TRUE(ChapterInfo::deleteAudio(app->dbConnection(), 2, 2, true));
    tapRow(table, NSIndexPath{1, 1});
    ASSERT_NE(dynamic_cast<SettingsSubView*>(nav->topViewController()), nullptr);
    nav->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(sectionTitles(table, 4), std::vector<std::string>{ChapterInfo::getReciterFullNameFromNumber(4)});
}

TEST_F(SettingsTest, GaplessUpgradeRemovesVerseAudioAnnouncesAndOffersTheDownload) {
    // Only the plain install is marked here, not the continuous one. The table then gains both a
    // reciter section and a sixth "Upgrade Audio Data" section.
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(app->dbConnection(), 36, 3));
    launch();
    SettingsViewController& page = openSettings();
    UITableView& table = *page.myTableView;
    ASSERT_EQ(table.numberOfSections(), 6);
    EXPECT_EQ(sectionTitles(table, 5), std::vector<std::string>{"Upgrade Audio Data"});

    // "No" changes nothing.
    tapRow(table, NSIndexPath{5, 0});
    ASSERT_NE(page.shownAlert(), nullptr);
    // Button 0 is "No". The audio for surah 36, reciter 3, must stay installed.
    page.shownAlert()->clickButtonAtIndex(0);
    settle();
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(app->dbConnection(), 36, 3));

    // The counter is created before the confirmed upgrade. Comparing its full map then proves that
    // exactly one "ReciterDidChange" was posted and no other names.
    NotificationCounter counter;
    // The stored current reciter is set to 3, the same reciter whose audio the upgrade removes.
    NSUserDefaults::standardUserDefaults().setInteger(3, "CurrentReciterv22");
    tapRow(table, NSIndexPath{5, 0});
    page.shownAlert()->clickButtonAtIndex(1);
    settle();
    EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(app->dbConnection(), 36, 3));
    EXPECT_EQ(counter.all(), (std::map<std::string, int>{{"ReciterDidChange", 1}}));
    EXPECT_TRUE(page.allReciters().empty());
    // With every reciter gone, the reciter section and the upgrade section both drop, leaving the
    // four base sections. One download offer is recorded, with the value 114.
    EXPECT_EQ(table.numberOfSections(), 4);
    EXPECT_FALSE(page.shownAlert()->isVisible());
    EXPECT_EQ(app->downloadOffers, std::vector<int>{114});
}

}  // namespace

namespace {

// The rows whose dots below the line the Arabic interface lost: every label shows its text's
// whole ink, in both interfaces.
TEST_F(SettingsTest, RowsShowTheWholeInkOfTheirTextsInBothInterfaces) {
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        // The Arabic check is reset after each language change so that the launch applies the new
        // interface.
        LumenoSDKAppDelegate::ResetArabicCheck();
        launch();
        UITableView& table = *openSettings().myTableView;
        for (NSIndexPath row : {NSIndexPath{0, 0}, NSIndexPath{1, 1}, NSIndexPath{1, 3}, NSIndexPath{3, 0}}) {
            table.scrollToRowAtIndexPath(row, UITableViewScrollPositionMiddle, false);
            settle();
            UITableViewCell* cell = table.cellForRowAtIndexPath(row);
            ASSERT_NE(cell, nullptr);
            for (UILabel* label : {cell->textLabel(), cell->detailTextLabel()}) {
                // Labels with no text are skipped, since an empty label has no ink to compare.
                if (label->text().empty()) continue;
                SCOPED_TRACE(label->text());
                // The callback lays out the table and the cell for inkOf. The label must then have
                // more than 20 units of ink, and all of it must be shown.
                label_ink::Ink ink = label_ink::inkOf(backend, *label, [&] {
                    table.layoutIfNeeded();
                    cell->layoutIfNeeded();
                });
                EXPECT_GT(ink.whole, 20);
                EXPECT_EQ(ink.shown, ink.whole);
            }
        }
    }
    // English and the Arabic check are restored so that later tests do not start in Arabic.
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

}  // namespace
