// The installed-audio manager over chapters fetched from the demo mirror, reached through More
// and Settings: deleting a row behind the progress HUD, the database compacted, the index's
// sound marks following; rows and header starting at the side the interface language reads from;
// the back button's caption.

#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Audio/ManageSurahAudioController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/DataStoreConnection.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Settings/MoreViewController.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "tests/Classes/Audio/DownloadFlowFixture.h"
#include "tests/support/DocsScreenshot.h"
#include "tests/support/DrawnText.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenTouches.h"

#include <sqlite3.h>

namespace {

using label_ink::firstInk;
using label_ink::inkColumns;
using label_ink::lastInk;

int pragma(sqlite3* db, const char* name) {
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

class ManageSurahAudioTest : public DownloadFlowTest {
protected:
    // Chapters fetched through the download flow.
    void install(std::initializer_list<int> chapters) {
        for (int surah : chapters) {
            shell->downloadSurahAudioAlert(surah);
            ASSERT_TRUE(waitForDownloadEnd()) << surah;
            settle();
            ASSERT_TRUE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), surah, kReciter)) << surah;
        }
        reading().stopIfPlaying();
        settle();
    }

    void SetUp() override {
        DownloadFlowTest::SetUp();
        MoreViewController::registerInterface();
        SettingsViewController::setInstalledAudioMaker(
            [](int reciter) { return std::make_shared<ManageSurahAudioController>(reciter); });
    }
    void TearDown() override {
        DownloadFlowTest::TearDown();
        SettingsViewController::setInstalledAudioMaker(nullptr);
    }
    void tapRow(UITableView& table, NSIndexPath path) {
        screen_touches::tapRow(*backend, table, path, [this] { settle(); });
    }

    // The manager as the user reaches it: More, Settings, then the reciter's row.
    ManageSurahAudioController& openManager() {
        tapTab(3);
        auto* menu = dynamic_cast<MoreViewController*>(tab(3)->topViewController());
        EXPECT_NE(menu, nullptr);
        tapRow(*menu->tblGroups, NSIndexPath{0, 4});
        auto* settings = dynamic_cast<SettingsViewController*>(tab(3)->topViewController());
        EXPECT_NE(settings, nullptr);
        tapRow(*settings->myTableView, NSIndexPath{4, 0});
        manager = std::dynamic_pointer_cast<ManageSurahAudioController>(tab(3)->viewControllers().back());
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    void deleteRow(int row) {
        UITableView& table = *manager->myTableView;
        UITableViewCell* cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        cell->layoutIfNeeded();
        UIView* control = cell->editingControl();
        ASSERT_NE(control, nullptr);
        tapView(*control);
        ASSERT_TRUE(cell->showingDeleteConfirmation());
        cell->layoutIfNeeded();
        backend->tap(screen_touches::screenCentre(*cell->deleteConfirmationButton(), cell->deleteConfirmationButton()->bounds()));
        backend->runUntilIdle();
    }

    std::string rowText(int row) {
        return manager->myTableView->cellForRowAtIndexPath({0, row})->textLabel()->text();
    }

    std::shared_ptr<ManageSurahAudioController> manager;
};

TEST_F(ManageSurahAudioTest, DeletingAChapterRemovesItsRowAndAudioAndCompactsTheDatabase) {
    startMirror();
    launchProgram();
    install({113, 112});
    const int pagesBefore = pragma(shell->dbConnection(), "page_count");
    int reciterChanges = 0;
    NSNotificationCenter::defaultCenter().addObserver(this, "ReciterDidChange", [&] { ++reciterChanges; });

    ManageSurahAudioController& screen = openManager();
    EXPECT_EQ(screen.title(), "Abdul Rahman Al-Sudais & Saud Al-Shuraim");  // reciter 2
    ASSERT_EQ(screen.myTableView->numberOfRowsInSection(0), 2);
    EXPECT_EQ(rowText(0), "112 Al-Ikhlas");
    EXPECT_EQ(rowText(1), "113 Al-Falaq");
    EXPECT_EQ(screen.lblTopLabel->text(), "Note: Deleting audio files can take several minutes");

    // The worker waits on the connection's lock while the test looks at the screen.
    auto holdWorker = DataStoreConnection::lock(shell->dbConnection());
    deleteRow(0);
    ASSERT_EQ(screen.deletingSurah(), 112);
    ASSERT_NE(screen.progressHUD(), nullptr);
    EXPECT_EQ(screen.progressHUD()->labelText(), "Please wait...");
    EXPECT_EQ(screen.progressHUD()->detailsLabelText(), "Removing data... please wait");
    EXPECT_TRUE(shell->isTaskAlreadyInBackground(2));
    settle(300);
    backend->frame();
    EXPECT_TRUE(backend->screenshot(Paths::temp() + "/installed-audio-deleting.png"));
    // The HUD takes the touches meant for the rows, and a second delete waits for the first.
    UITableViewCell* other = screen.myTableView->cellForRowAtIndexPath({0, 1});
    tapView(*other->editingControl());
    EXPECT_FALSE(other->showingDeleteConfirmation());
    screen.commitEditingStyle(screen.myTableView.get(), UITableViewCellEditingStyleDelete, {0, 1});
    EXPECT_EQ(screen.deletingSurah(), 112);
    holdWorker.unlock();
    ASSERT_TRUE(waitFor([&] { return !screen.deletingSurah(); }, 60));
    settle();
    EXPECT_EQ(screen.progressHUD(), nullptr);  // hidden, then released
    EXPECT_FALSE(shell->isTaskAlreadyInBackground(2));
    EXPECT_EQ(reciterChanges, 1);
    ASSERT_EQ(screen.myTableView->numberOfRowsInSection(0), 1);
    EXPECT_EQ(rowText(0), "113 Al-Falaq");
    EXPECT_FALSE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 112, kReciter));
    EXPECT_FALSE(ChapterInfo::isSurahAudioContinuous(shell->dbConnection(), 112, kReciter));
    EXPECT_TRUE(ChapterInfo::isSurahAudioInstalled(shell->dbConnection(), 113, kReciter));
    // Compacted: no free pages left, fewer pages than before.
    EXPECT_EQ(pragma(shell->dbConnection(), "freelist_count"), 0);
    EXPECT_LT(pragma(shell->dbConnection(), "page_count"), pagesBefore);
    docs_screenshot::shootForDocs(*backend, "installed-audio.png");

    // The index shows the chapter without audio when it comes back.
    tapTab(0);
    indexScreen().hideSurahView();
    settle();
    EXPECT_FALSE(indexScreen().isSurahAudioInstalled(112));
    EXPECT_TRUE(indexScreen().isSurahAudioInstalled(113));
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ManageSurahAudioTest, DeletingTheLastChapterGoesBackAndArabicRowsUseArabicDigits) {
    startMirror();
    launchProgram();
    install({114});
    ManageSurahAudioController& screen = openManager();
    NSUserDefaults::standardUserDefaults().setArray(Value::Array{Value("ar"), Value("en")}, "AppleLanguages");
    LumenoSDKAppDelegate::ResetArabicCheck();
    screen.myTableView->reloadData();
    EXPECT_EQ(rowText(0), "\u0661\u0661\u0664 An-Nas");
    NSUserDefaults::standardUserDefaults().setArray(Value::Array{Value("en")}, "AppleLanguages");
    LumenoSDKAppDelegate::ResetArabicCheck();
    deleteRow(0);
    ASSERT_TRUE(waitFor([&] { return !screen.deletingSurah(); }, 60));
    settle();
    EXPECT_NE(tab(3)->topViewController(), &screen);
}

// The interface language chosen in the settings, then a new start.
struct InterfaceLanguage {
    const char* code;
    bool rightToLeft;
    const char* more;  // the More tab's name in its string table
    const char* header;
    const char* rows[2];  // chapters 1 and 114, number first
};

class ManageSurahAudioLanguageTest : public ManageSurahAudioTest, public testing::WithParamInterface<InterfaceLanguage> {
protected:
    void SetUp() override {
        ManageSurahAudioTest::SetUp();
        Language::setLanguage(GetParam().code);
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
    void TearDown() override {
        ManageSurahAudioTest::TearDown();
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
};

// Rows and their header start at the side the language reads from, and a row's chapter number
// comes first: drawn where the number alone stands at that side of the row.
TEST_P(ManageSurahAudioLanguageTest, RowsAndHeaderStartAtTheSideTheLanguageReadsFrom) {
    const bool rtl = GetParam().rightToLeft;
    startMirror();
    launchProgram();
    install({1, 114});
    ManageSurahAudioController& screen = openManager();
    for (UIDeviceOrientation orientation : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
        SCOPED_TRACE(orientation == UIDeviceOrientationPortrait ? "portrait" : "landscape");
        backend->rotate(orientation);
        settle();
        UITableView& table = *screen.myTableView;
        // The reading side's edge of a label's ink, from that edge of the label.
        auto indent = [rtl](UILabel& label, const std::vector<bool>& ink) {
            return rtl ? label.bounds().size.width - 1 - lastInk(ink) : firstInk(ink);
        };

        UIView* header = table.headerViewForSection(0);
        ASSERT_NE(header, nullptr);
        ASSERT_FALSE(header->subviews().empty());
        auto* title = dynamic_cast<UILabel*>(header->subviews().front().get());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), GetParam().header);
        const std::vector<bool> titleInk = inkColumns(*backend, *title);
        ASSERT_LT(firstInk(titleInk), static_cast<int>(titleInk.size()));
        EXPECT_LE(indent(*title, titleInk), 3);

        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            UITableViewCell* cell = table.cellForRowAtIndexPath({0, row});
            ASSERT_NE(cell, nullptr);
            UILabel& label = *cell->textLabel();
            EXPECT_EQ(label.text(), GetParam().rows[row]);
            const std::vector<bool> rowInk = inkColumns(*backend, label);
            ASSERT_LT(firstInk(rowInk), static_cast<int>(rowInk.size()));
            EXPECT_LE(indent(label, rowInk), 3);

            // The number alone, set by hand at the reading side of the same label.
            const std::string text = label.text();
            const UITextAlignment alignment = label.textAlignment();
            label.setText(text.substr(0, text.find(' ')));
            label.setTextAlignment(rtl ? UITextAlignmentRight : UITextAlignmentLeft);
            const std::vector<bool> numberInk = inkColumns(*backend, label);
            label.setText(text);
            label.setTextAlignment(alignment);
            backend->frame();
            const int from = firstInk(numberInk), to = lastInk(numberInk);
            ASSERT_LT(from, static_cast<int>(numberInk.size()));
            EXPECT_EQ(std::vector<bool>(rowInk.begin() + from, rowInk.begin() + to + 1),
                      std::vector<bool>(numberInk.begin() + from, numberInk.begin() + to + 1));
            // The rest of the row's ink, the name, lies beyond the number, past a space.
            int beyond = 0, elsewhere = 0;
            for (int x = 0; x < static_cast<int>(rowInk.size()); ++x) {
                if (!rowInk[static_cast<size_t>(x)] || (x >= from && x <= to)) continue;
                ++((rtl ? x < from - 2 : x > to + 2) ? beyond : elsewhere);
            }
            EXPECT_GT(beyond, 0);
            EXPECT_EQ(elsewhere, 0);
        }
    }
    backend->rotate(UIDeviceOrientationPortrait);
    settle();
}

// The back button reads "More", drawn in the interface's language, and a tap on its ink goes back
// to the settings.
TEST_P(ManageSurahAudioLanguageTest, TheBackButtonReadsMoreAndGoesBackToTheSettings) {
    startMirror();
    launchProgram();
    install({114});
    ManageSurahAudioController& screen = openManager();
    settle();
    UIButton& back = *screen.btnBack;
    EXPECT_TRUE(drawn_text::buttonDrawnWith(*backend, back, GetParam().more));
    backend->tap(screen_touches::inkCentre(*backend, back));
    settle();
    EXPECT_NE(dynamic_cast<SettingsViewController*>(tab(3)->topViewController()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, ManageSurahAudioLanguageTest,
                         testing::Values(InterfaceLanguage{"en", false, "More", "Installed Chapters", {"1 Al-Fatiha", "114 An-Nas"}},
                                         InterfaceLanguage{"ar", true, "المزيد", "السور المثبّتة", {"١ الفاتحة", "١١٤ الناس"}}),
                         [](const testing::TestParamInfo<InterfaceLanguage>& info) { return std::string(info.param.code); });

}  // namespace
