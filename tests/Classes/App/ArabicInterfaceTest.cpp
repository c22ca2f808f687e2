// The program in the Arabic interface, walked screen by screen as a new user would: every text
// looked up for the screens on the way is Arabic (names of translations and reciters aside), so
// a text that reaches a screen without an Arabic entry fails here.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UISearchBar.h"
#include "tests/Classes/App/ShellFixture.h"
#include "tests/support/FirstRunScreens.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Latin letters left once format directives, mark-up, web addresses and the search's own
// operator (OR, typed as it is in any language) are taken out.
bool holdsLatinLetter(const std::string& text) {
    static const std::regex notWords(
        R"(%(\d+\$)?[-+ #0]*\d*(\.\d+)?(l|ll|h)?[@dDiuUxXfgecCsSp]|<[^>]*>|https?://\S+|&\w+;|\bOR\b)");
    const std::string words = std::regex_replace(text, notWords, " ");
    return std::any_of(words.begin(), words.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

class ArabicInterfaceTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        markFirstRunScreensSeen();
        MFMailComposeViewController::setCanSendMailForTesting(true);
        MFMessageComposeViewController::setCanSendTextForTesting(true);
        IndexViewController::registerInterface();
        BookmarksViewController::registerInterface();
        SearchViewController::registerInterface();
        MoreViewController::registerInterface();
        // Settings > Language > Arabic, then a new start.
        Language::setLanguage("ar");
        LumenoSDKAppDelegate::ResetArabicCheck();
        for (int reciter = 0; reciter <= 8; ++reciter) {
            names_.insert(ChapterInfo::getReciterFullNameFromNumber(reciter));
            names_.insert(ChapterInfo::getReciterShortNameFromNumber(reciter));
        }
        for (int trans = 0; trans <= 1000; ++trans) {
            names_.insert(ChapterInfo::getTranslationAbbrNameForNumber(trans));
            names_.insert(ChapterInfo::getTranslationNameForNumber(trans));
            names_.insert(ChapterInfo::getTranslationFullNameForNumber(trans));
        }
        Language::setLookupObserver([this](const std::string& key, const std::string& text) {
            asked_.insert(key);
            if (holdsLatinLetter(text) && !names_.count(text)) english_[key] = where_;
        });
    }
    void TearDown() override {
        Language::setLookupObserver(nullptr);
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
        ShellTest::TearDown();
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
    }

    void settle(double ms = 700) {
        backend->advance(ms);
        backend->runUntilIdle();
    }
    void at(const std::string& screen) { where_ = screen; }
    UIViewController* front() const {
        UIViewController* top = UIApplication::sharedApplication().keyWindow()->rootViewController().get();
        while (top && top->modalViewController()) top = top->modalViewController();
        return top;
    }
    void closeModal() {
        if (UIViewController* top = front(); top && top->parentViewController())
            top->parentViewController()->dismissModalViewControllerAnimated(false);
        settle();
    }
    void tapRow(UITableView& table, NSIndexPath path) {
        screen_touches::tapRow(*backend, table, path, [this] { settle(); });
    }
    // Answers every open sheet and alert with its cancel button (or its first).
    void closeDialogs() {
        dismissDialogs();
        settle();
    }
    IndexViewController& indexScreen() const { return *dynamic_cast<IndexViewController*>(shell->getIndexViewController()); }
    SurahViewController& openChapterPastTheFirstDialogs(int surah) {
        settle(3500);
        closeDialogs();
        LumenoSDKAppDelegate::GetInstance()->showSurahView(surah, 1, false, false);
        settle(1500);
        return *indexScreen().thisSurahController();
    }

    std::set<std::string> names_;
    std::set<std::string> asked_;
    std::map<std::string, std::string> english_;  // key -> screen where it showed in English
    std::string where_;
};

TEST_F(ArabicInterfaceTest, EveryScreenOnTheWayLooksItsTextsUpInArabic) {
    at("launch");
    ASSERT_TRUE(launch());
    settle(3500);
    closeDialogs();

    at("reading screen");
    LumenoSDKAppDelegate::GetInstance()->showSurahView(2, 1, false, false);
    settle(1500);
    SurahViewController& reading = *indexScreen().thisSurahController();
    ASSERT_TRUE(reading.isViewLoaded());

    at("chapter information");
    for (int surah : {2, 26, 110}) {
        reading.setupSurah(surah, 1, false);
        settle(1500);
        reading.surahNameButtonPressed();
        settle();
        ASSERT_TRUE(reading.isShowingSurahInfo());
        for (int row = 0; row < reading.surahInfoRowCount(); ++row)
            reading.tblSurahInfo->scrollToRowAtIndexPath(NSIndexPath{0, row}, UITableViewScrollPositionMiddle, false);
        settle();
        reading.surahNameButtonPressed();
        settle();
    }
    reading.setupSurah(2, 1, false);
    settle(1500);

    at("verse options and their sheets");
    SurahOptionsHUD& hud = reading.optionsHUD();
    for (auto button : {hud.btnHUDCopy, hud.btnHUDEmail, hud.btnHUDSMS, hud.btnHUDFacebook, hud.btnHUDTweet}) {
        reading.showDialControlForVerseCell(nullptr, nullptr, reading.tblVerses.get(), 3, 2);
        settle();
        hud.ayahHudButtonPressed(button.get());
        settle();
        closeDialogs();
        hud.hideDialControl();
        settle();
    }

    at("reciter picker");
    reading.btnReciterPressed();
    settle();
    closeModal();
    at("translation picker");
    reading.btnTranslatorPressed();
    settle();
    closeModal();
    at("play-next picker");
    reading.btnPlayNextPressed();
    settle();
    ASSERT_TRUE(reading.optionsview());
    reading.optionsview()->table->scrollToRowAtIndexPath(NSIndexPath{1, 13}, UITableViewScrollPositionBottom, false);
    settle();
    reading.dismissNextAyahOptionSheet();
    settle();

    at("reading screen in landscape");
    backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle(1500);
    reading.surahNameOptionsPressed();
    settle();
    closeDialogs();
    backend->rotate(UIDeviceOrientationPortrait);
    settle(1500);

    at("bookmarks");
    reading.addOrRemoveBookmarkForVerse(3);
    tapTab(1);
    settle();
    EXPECT_NE(dynamic_cast<BookmarksViewController*>(tab(1)->topViewController()), nullptr);
    tab(1)->popToRootViewControllerAnimated(false);
    settle();
    auto* groups = dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController());
    ASSERT_NE(groups, nullptr);
    tapRow(*groups->tblGroups, NSIndexPath{0, 0});

    at("search");
    tapTab(2);
    settle();
    tab(2)->popToRootViewControllerAnimated(false);
    settle();
    auto* history = dynamic_cast<SavedSearchesViewController*>(tab(2)->topViewController());
    ASSERT_NE(history, nullptr);
    history->btnSearchPressed();
    settle();
    auto* search = dynamic_cast<SearchViewController*>(tab(2)->topViewController());
    ASSERT_NE(search, nullptr);
    search->txtSearchBar->setText("mercy");
    search->searchBarSearchButtonClicked(search->txtSearchBar.get());
    RunLoop::main().runUntil([&] { return search->tblSearchResults->numberOfSections() > 0; }, 30);
    settle();
    tab(2)->popViewControllerAnimated(false);
    settle();

    at("more");
    tapTab(3);
    settle();
    auto* more = dynamic_cast<MoreViewController*>(tab(3)->topViewController());
    ASSERT_NE(more, nullptr);
    // Tajweed, stop signs, prostrations, supplications, settings, (tips), how to use, about.
    for (int row : {0, 1, 2, 3, 6, 7}) {
        at("more, row " + std::to_string(row));
        tapRow(*more->tblGroups, NSIndexPath{0, row});
        if (front() != UIApplication::sharedApplication().keyWindow()->rootViewController().get()) closeModal();
        while (tab(3)->viewControllers().size() > 1) {
            tab(3)->popViewControllerAnimated(false);
            settle();
        }
    }
    at("settings");
    tapRow(*more->tblGroups, NSIndexPath{0, 4});
    auto* settings = dynamic_cast<SettingsViewController*>(tab(3)->topViewController());
    ASSERT_NE(settings, nullptr);
    // Every page under it but the language's own (a tap there changes the language).
    for (NSIndexPath row : {NSIndexPath{1, 0}, NSIndexPath{1, 1}, NSIndexPath{1, 4}, NSIndexPath{3, 0}, NSIndexPath{4, 0}}) {
        at("settings, section " + std::to_string(row.section) + " row " + std::to_string(row.row));
        tapRow(*settings->myTableView, row);
        closeDialogs();
        while (tab(3)->topViewController() != settings) {
            tab(3)->popViewControllerAnimated(false);
            settle();
        }
    }
    at("settings, language");
    tapRow(*settings->myTableView, NSIndexPath{0, 0});

    // The walk reached the screens: a text of each was looked up.
    for (const char* key : {"Sura Name", "Chronological Order", "Copy to Clipboard", "Arabic Verse", "Both", "SMS",
                            "Pick Recitation", "Reciter supports gapless playback", "Play Options",
                            "Play the next 50 verses", "Reciter", "Search History", "Tajweed", "Developed by",
                            "Analysis and Interface", "Done", "ON", "OFF", "Backup", "Font Size"})
        EXPECT_TRUE(asked_.count(key)) << "never looked up: " << key;
    std::string found;
    for (const auto& [key, screen] : english_) found += "\n  " + screen + ": \"" + key + "\"";
    EXPECT_TRUE(english_.empty()) << "shown in English:" << found;
}

// The small captions of the reading screen (the reciter's name over the verses, the Tajweed rules
// at their foot) are read in Arabic as easily as in English: an Arabic caption's alef stands as
// tall as the English caption's capitals in the same place.
TEST_F(ArabicInterfaceTest, SmallReadingCaptionsStandAsTallInArabicAsInEnglish) {
    ASSERT_TRUE(launch());
    SurahViewController& reading = openChapterPastTheFirstDialogs(2);
    ASSERT_TRUE(reading.viewTajweedBar);
    const std::vector<std::pair<std::string, UIButton*>> captions = {
        {"reciter", reading.btnReciter.get()},         {"Qalqala", reading.btnTajweedQalqala.get()},
        {"Iqlab", reading.btnTajweedIqlab.get()},      {"Idgham", reading.btnTajweedIdgham.get()},
        {"Ikhfa", reading.btnTajweedIkhfa.get()},      {"Ghunna", reading.btnTajweedGhunna.get()}};
    auto strokes = [&] {
        reading.setupTajweedBar();
        reading.updateReciterLabel();
        settle();
        std::map<std::string, int> tallest;
        for (const auto& [name, button] : captions) {
            const std::string title = button->currentTitle();
            tallest[name] = label_ink::tallestStroke(*backend, *button, [&](bool shown) {
                button->setTitle(shown ? title : "", UIControlStateNormal);
            });
        }
        return tallest;
    };
    const auto arabic = strokes();
    Language::setLanguage("en");
    const auto english = strokes();
    for (const auto& [name, height] : english) {
        EXPECT_GT(height, 0) << name;
        EXPECT_GE(arabic.at(name), height) << name;
    }
}

// Both tabs that count bookmarks write their counts in the interface's digits.
TEST_F(ArabicInterfaceTest, TabBadgesCountInArabicDigits) {
    ASSERT_TRUE(launch());
    SurahViewController& reading = openChapterPastTheFirstDialogs(2);
    reading.addOrRemoveBookmarkForVerse(3);
    reading.addOrRemoveBookmarkForVerse(5);
    settle();
    EXPECT_EQ(tab(0)->tabBarItem()->badgeValue(), std::optional<std::string>("٢"));
    tapTab(1);
    settle();
    EXPECT_EQ(tab(1)->tabBarItem()->badgeValue(), std::optional<std::string>("٢"));
}

}  // namespace
