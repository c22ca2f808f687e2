// The program in the Arabic interface, walked screen by screen as a new user would: every text
// looked up for the screens on the way is Arabic (names of translations and reciters aside), so
// a text that reaches a screen without an Arabic entry fails here.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "Classes/App/CountPhrase.h"
#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/PendingUserWrites.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/AboutViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/services/MailComposeScreen.h"
#include "platform/services/MessageComposeScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UISearchBar.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/Classes/App/ShellFixture.h"
#include "toolkit/controllers/TTWebController.h"
#include "tests/support/FirstRunScreens.h"
#include "tests/support/DrawnText.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Latin letters left once format directives, mark-up, web addresses and the search's own
// operators (OR and AND, typed as they are in any language) are taken out.
bool holdsLatinLetter(const std::string& text) {
    // Takes out printf and Cocoa directives such as "%@", "%d", "%1$@", "%.2f" and "%lld", tags,
    // http(s) addresses, entities such as "&amp;", and standalone OR and AND. "%@ آية" is left
    // without Latin letters, while "%@ ayas" keeps " ayas" and counts as Latin.
    static const std::regex notWords(
        R"(%(\d+\$)?[-+ #0]*\d*(\.\d+)?(l|ll|h)?[@dDiuUxXfgecCsSp]|<[^>]*>|https?://\S+|&\w+;|\bOR\b|\bAND\b)");
    const std::string words = std::regex_replace(text, notWords, " ");
    // Only ASCII letters count, so Arabic text with Arabic-Indic digits passes.
    return std::any_of(words.begin(), words.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

class ArabicInterfaceTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Marking the first-run screens as seen keeps their dialogs from covering the screens the
        // walk visits.
        markFirstRunScreensSeen();
        // Mail and text composing are forced to be available, so the share buttons open their
        // composers instead of an unavailability alert; TearDown hands both back with nullopt.
        MFMailComposeViewController::setCanSendMailForTesting(true);
        MFMessageComposeViewController::setCanSendTextForTesting(true);
        IndexViewController::registerInterface();
        BookmarksViewController::registerInterface();
        SearchViewController::registerInterface();
        MoreViewController::registerInterface();
        // Settings > Language > Arabic, then a new start.
        Language::setLanguage("ar");
        // The Arabic check is reset so the new language takes effect as if on a fresh start.
        LumenoSDKAppDelegate::ResetArabicCheck();
        // Reciter numbers 0 to 8 and translation numbers 0 to 1000 supply the names allowed to
        // show in Latin letters.
        for (int reciter = 0; reciter <= 8; ++reciter) {
            names_.insert(ChapterInfo::getReciterFullNameFromNumber(reciter));
            names_.insert(ChapterInfo::getReciterShortNameFromNumber(reciter));
        }
        for (int trans = 0; trans <= 1000; ++trans) {
            names_.insert(ChapterInfo::getTranslationAbbrNameForNumber(trans));
            names_.insert(ChapterInfo::getTranslationNameForNumber(trans));
            names_.insert(ChapterInfo::getTranslationFullNameForNumber(trans));
        }
        // Every key looked up is recorded. A Latin text that is not an allowed name is noted with
        // the screen set by at(), and a later lookup of the same key overwrites that screen.
        Language::setLookupObserver([this](const std::string& key, const std::string& text) {
            asked_.insert(key);
            if (holdsLatinLetter(text) && !names_.count(text)) english_[key] = where_;
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before anything else is torn down.
        Language::setLookupObserver(nullptr);
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
        ShellTest::TearDown();
        // The language goes back to English after the shell is torn down, so the next test starts
        // in English.
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
    }

    void at(const std::string& screen) { where_ = screen; }
    void closeModal() {
        // Only a screen that has a parent is dismissed; after that the run loop settles.
        if (UIViewController* top = front(); top && top->parentViewController())
            top->parentViewController()->dismissModalViewControllerAnimated(false);
        settle();
    }
    void tapRow(UITableView& table, NSIndexPath path) {
        // After the touch the run loop settles, so the row's screen has come up before the next
        // step.
        screen_touches::tapRow(*backend, table, path, [this] { settle(); });
    }
    // Answers every open sheet and alert with its cancel button (or its first).
    void closeDialogs() {
        dismissDialogs();
        settle();
    }
    IndexViewController& indexScreen() const { return *dynamic_cast<IndexViewController*>(shell->getIndexViewController()); }
    SurahViewController& openChapterPastTheFirstDialogs(int surah) {
        // 3.5 seconds is given for the dialogs shown at start to appear before they are answered.
        settle(3500);
        closeDialogs();
        // Opens the chapter at verse 1, and the returned controller is the one the index screen
        // now holds.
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
    // The observer is already in place, so texts looked up during launch are checked under
    // "launch".
    ASSERT_TRUE(launch());
    settle(3500);
    closeDialogs();

    at("reading screen");
    LumenoSDKAppDelegate::GetInstance()->showSurahView(2, 1, false, false);
    settle(1500);
    SurahViewController& reading = *indexScreen().thisSurahController();
    ASSERT_TRUE(reading.isViewLoaded());

    at("chapter information");
    // Each chapter's information is opened and every row scrolled into view, so the texts of rows
    // below the first screen are looked up too.
    for (int surah : {2, 26, 110}) {
        reading.setupSurah(surah, 1, false);
        settle(1500);
        reading.surahNameButtonPressed();
        settle();
        ASSERT_TRUE(reading.isShowingSurahInfo());
        for (int row = 0; row < reading.surahInfoRowCount(); ++row)
            reading.tblSurahInfo->scrollToRowAtIndexPath(NSIndexPath{0, row}, UITableViewScrollPositionMiddle, false);
        settle();
        // Pressing the name again closes the information before the next chapter is set up.
        reading.surahNameButtonPressed();
        settle();
    }
    reading.setupSurah(2, 1, false);
    settle(1500);

    at("verse options and their sheets");
    SurahOptionsHUD& hud = reading.optionsHUD();
    // The verse dial is opened afresh for each button, because the end of each pass hides it.
    for (auto button : {hud.btnHUDCopy, hud.btnHUDEmail, hud.btnHUDSMS, hud.btnHUDFacebook, hud.btnHUDTweet}) {
        reading.showDialControlForVerseCell(nullptr, nullptr, reading.tblVerses.get(), 3, 2);
        settle();
        hud.ayahHudButtonPressed(button.get());
        settle();
        // Whatever sheet or alert the button raised is answered before the dial is hidden.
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
    // Scrolling down to section 1, row 13 builds the lower rows, so their texts are looked up as
    // well.
    reading.optionsview()->table->scrollToRowAtIndexPath(NSIndexPath{1, 13}, UITableViewScrollPositionBottom, false);
    settle();
    reading.dismissNextAyahOptionSheet();
    settle();

    at("reading screen in landscape");
    // Landscape has its own options for the chapter name, which the sheet answered by closeDialogs
    // shows.
    backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle(1500);
    reading.surahNameOptionsPressed();
    settle();
    closeDialogs();
    backend->rotate(UIDeviceOrientationPortrait);
    settle(1500);

    at("bookmarks");
    // A bookmark gives the bookmarks tab something to list when it is opened.
    reading.addOrRemoveBookmarkForVerse(3);
    tapTab(1);
    settle();
    EXPECT_NE(dynamic_cast<BookmarksViewController*>(tab(1)->topViewController()), nullptr);
    // Returning to the root reaches the groups list, whose first group is then opened.
    tab(1)->popToRootViewControllerAnimated(false);
    settle();
    auto* groups = dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController());
    ASSERT_NE(groups, nullptr);
    tapRow(*groups->tblGroups, NSIndexPath{0, 0});

    at("search");
    auto* history = historyAfterASearch();
    ASSERT_NE(history, nullptr);

    at("more");
    tapTab(3);
    settle();
    auto* more = dynamic_cast<MoreViewController*>(tab(3)->topViewController());
    ASSERT_NE(more, nullptr);
    // Tajweed, stop signs, prostrations, supplications, settings, (tips), how to use, about.
    for (int row : {0, 1, 2, 3, 6, 7}) {
        at("more, row " + std::to_string(row));
        tapRow(*more->tblGroups, NSIndexPath{0, row});
        // A row that presented a modal screen is closed before its pushed screens are popped.
        if (front() != UIApplication::sharedApplication().keyWindow()->rootViewController().get()) closeModal();
        // Every pushed screen is popped, so the next row is tapped on the More list itself.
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
        // Pops back until the settings screen is on top, however deep the tapped page went.
        while (tab(3)->topViewController() != settings) {
            tab(3)->popViewControllerAnimated(false);
            settle();
        }
    }
    at("settings, language");
    // This tap comes last because it changes the language.
    tapRow(*settings->myTableView, NSIndexPath{0, 0});

    // The walk reached the screens: a text of each was looked up.
    for (const char* key : {"Sura Name", "Chronological Order", "Copy to Clipboard", "Arabic Verse", "Both", "SMS",
                            "Pick Recitation", "Reciter supports gapless playback", "Play Options",
                            "Play the next 50 verses", "Reciter", "Search History", "Tajweed", "Developed by",
                            "Analysis and Interface", "Done", "ON", "OFF", "Backup", "Font Size"})
        EXPECT_TRUE(asked_.count(key)) << "never looked up: " << key;
    std::string found;
    // Each remaining entry is listed with the last screen it showed on, for example "  search:
    // \"Search History\"".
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
        // The captions are rebuilt in the current language before they are measured.
        reading.setupTajweedBar();
        reading.updateReciterLabel();
        settle();
        std::map<std::string, int> tallest;
        for (const auto& [name, button] : captions) {
            const std::string title = button->currentTitle();
            // The ink is measured with the title shown and with it blanked, so only the title's
            // own strokes count.
            tallest[name] = label_ink::tallestStroke(*backend, *button, [&](bool shown) {
                button->setTitle(shown ? title : "", UIControlStateNormal);
            });
        }
        return tallest;
    };
    // Arabic is measured first, because SetUp already set it; English comes after the switch.
    const auto arabic = strokes();
    Language::setLanguage("en");
    const auto english = strokes();
    for (const auto& [name, height] : english) {
        // A zero English height would make the comparison pass trivially, so it is checked
        // separately.
        EXPECT_GT(height, 0) << name;
        EXPECT_GE(arabic.at(name), height) << name;
    }
}

// Both tabs that count bookmarks write their counts in the interface's digits.
// While a long chapter opens, the reading screen says that it is loading, in Arabic.
TEST_F(ArabicInterfaceTest, TheReadingScreenSaysItIsLoadingInArabic) {
    ASSERT_TRUE(launch());
    SurahViewController& reading = openChapterPastTheFirstDialogs(1);
    // Right after this call the loading label must be fully shown, and 1.5 seconds later fully
    // hidden.
    reading.showNextSurahNow();
    ASSERT_EQ(reading.lblLoading->alpha(), 1);
    EXPECT_EQ(reading.lblLoading->text(), "جارٍ التحميل...");
    // The label must actually be drawn with the text, not merely hold it.
    EXPECT_TRUE(drawn_text::labelDrawnWith(*backend, *reading.lblLoading, "جارٍ التحميل..."));
    settle(1500);
    EXPECT_EQ(reading.lblLoading->alpha(), 0);
}

TEST_F(ArabicInterfaceTest, TabBadgesCountInArabicDigits) {
    ASSERT_TRUE(launch());
    SurahViewController& reading = openChapterPastTheFirstDialogs(2);
    // Two bookmarks give both badges the count 2, written as the Arabic-Indic digit.
    reading.addOrRemoveBookmarkForVerse(3);
    reading.addOrRemoveBookmarkForVerse(5);
    settle();
    EXPECT_EQ(tab(0)->tabBarItem()->badgeValue(), std::optional<std::string>("٢"));
    tapTab(1);
    settle();
    // The bookmarks tab is opened, and its badge is checked after it appears.
    EXPECT_EQ(tab(1)->tabBarItem()->badgeValue(), std::optional<std::string>("٢"));
}

// A count and its noun as Arabic grammar has them: the singular with "one" for 1, the dual for 2,
// the plural for 3 to 10, the singular (accusative in speech) from 11 on, and after the hundreds.
TEST_F(ArabicInterfaceTest, CountsAgreeWithTheirNounInArabicGrammar) {
    struct Case {
        int n;
        const char* ayas;
        const char* results;
        const char* inSurahs;
    };
    // The forms follow the last two digits. 100 (00) and 101 (01) take the bare singular, 103 (03)
    // and 110 (10) take the plural, and 111 (11) takes the singular again, as 11 does.
    const Case cases[] = {
        {0, "٠ آية", "٠ نتيجة", "في ٠ سورة"},        {1, "آية واحدة", "نتيجة واحدة", "في سورة واحدة"},
        {2, "آيتان", "نتيجتان", "في سورتين"},        {3, "٣ آيات", "٣ نتائج", "في ٣ سور"},
        {4, "٤ آيات", "٤ نتائج", "في ٤ سور"},        {5, "٥ آيات", "٥ نتائج", "في ٥ سور"},
        {6, "٦ آيات", "٦ نتائج", "في ٦ سور"},        {7, "٧ آيات", "٧ نتائج", "في ٧ سور"},
        {8, "٨ آيات", "٨ نتائج", "في ٨ سور"},        {9, "٩ آيات", "٩ نتائج", "في ٩ سور"},
        {10, "١٠ آيات", "١٠ نتائج", "في ١٠ سور"},    {11, "١١ آية", "١١ نتيجة", "في ١١ سورة"},
        {12, "١٢ آية", "١٢ نتيجة", "في ١٢ سورة"},    {18, "١٨ آية", "١٨ نتيجة", "في ١٨ سورة"},
        {100, "١٠٠ آية", "١٠٠ نتيجة", "في ١٠٠ سورة"}, {101, "١٠١ آية", "١٠١ نتيجة", "في ١٠١ سورة"},
        {103, "١٠٣ آيات", "١٠٣ نتائج", "في ١٠٣ سور"}, {110, "١١٠ آيات", "١١٠ نتائج", "في ١١٠ سور"}, {111, "١١١ آية", "١١١ نتيجة", "في ١١١ سورة"},
        {286, "٢٨٦ آية", "٢٨٦ نتيجة", "في ٢٨٦ سورة"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(countPhrase(c.n, "%@ ayas"), c.ayas);
        EXPECT_EQ(countPhrase(c.n, "%@ results"), c.results);
        EXPECT_EQ(countPhrase(c.n, "in %@ Surahs"), c.inSurahs);
    }

}

// Sharing a verse by mail and by text message: the composers speak Arabic, and the message's
// heading counts in Arabic digits with the Arabic comma.
TEST_F(ArabicInterfaceTest, ComposersAndTheirHeadingsAreArabic) {
    ASSERT_TRUE(launch());
    SurahViewController& reading = openChapterPastTheFirstDialogs(78);
    SurahOptionsHUD& hud = reading.optionsHUD();
    auto labelsOf = [](UIView* root) {
        std::vector<UIView*> views;
        collectViews(root, views);
        std::set<std::string> texts;
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v)) texts.insert(label->text());
        return texts;
    };
    // The ASSERT inside the lambda returns only from the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    auto share = [&](auto* button, int choice) {
        reading.showDialControlForVerseCell(nullptr, nullptr, reading.tblVerses.get(), 1, 78);
        settle();
        hud.ayahHudButtonPressed(button);
        settle();
        auto sheets = dialogs<UIActionSheet>();
        ASSERT_EQ(sheets.size(), 1u);
        // The tap lands at the display centre of the chosen sheet button, as a finger would.
        backend->tap(screen_touches::displayCentre(*sheets.front()->buttonAtIndex(choice)));
        settle();
    };

    ASSERT_NO_FATAL_FAILURE(share(hud.btnHUDEmail.get(), 0));
    auto* mail = dynamic_cast<MFMailComposeViewController*>(front());
    ASSERT_NE(mail, nullptr);
    auto* mailScreen = dynamic_cast<MailComposeScreen*>(mail->topViewController());
    ASSERT_NE(mailScreen, nullptr);
    EXPECT_EQ(mailScreen->title(), "رسالة جديدة");
    EXPECT_EQ(mailScreen->navigationItem()->rightBarButtonItem()->title(), "إرسال");
    const auto captions = labelsOf(mailScreen->view());
    for (const char* caption : {"إلى:", "نسخة:", "الموضوع:"}) EXPECT_TRUE(captions.count(caption)) << caption;
    // rfind at position 0 checks that the body begins with the Arabic heading, with Arabic-Indic
    // digits and the Arabic comma.
    EXPECT_EQ(mailScreen->bodyView()->text().rfind("سورة ٧٨ (النبأ)، آية ١:", 0), 0u) << mailScreen->bodyView()->text();
    // Cancelling the mail raises the sheet offering to delete or save the draft; its first button
    // deletes it.
    mailScreen->navigationItem()->leftBarButtonItem()->trigger();
    settle();
    ASSERT_NE(mailScreen->cancelSheet(), nullptr);
    EXPECT_EQ(mailScreen->cancelSheet()->buttonTitleAtIndex(0), "احذف المسودة");
    EXPECT_EQ(mailScreen->cancelSheet()->buttonTitleAtIndex(1), "احفظ المسودة");
    EXPECT_EQ(mailScreen->cancelSheet()->buttonTitleAtIndex(2), "إلغاء");
    backend->tap(screen_touches::displayCentre(*mailScreen->cancelSheet()->buttonAtIndex(0)));
    settle();
    hud.hideDialControl();
    settle();

    ASSERT_NO_FATAL_FAILURE(share(hud.btnHUDSMS.get(), 2));
    auto* sms = dynamic_cast<MFMessageComposeViewController*>(front());
    ASSERT_NE(sms, nullptr);
    auto* smsScreen = dynamic_cast<MessageComposeScreen*>(sms->topViewController());
    ASSERT_NE(smsScreen, nullptr);
    EXPECT_EQ(smsScreen->title(), "رسالة جديدة");
    EXPECT_EQ(smsScreen->navigationItem()->rightBarButtonItem()->title(), "إرسال");
    EXPECT_TRUE(labelsOf(smsScreen->view()).count("إلى:"));
    // The text message's heading has no chapter name in brackets, and two newlines follow it.
    EXPECT_EQ(smsScreen->bodyView()->text().rfind("سورة ٧٨، آية ١:\n\n", 0), 0u) << smsScreen->bodyView()->text();
    closeModal();
}

// The offer to download a chapter's recitation names the chapter by its number in Arabic digits,
// with the chapter's name after it as the other Arabic titles give it, no Latin full stop between.
TEST_F(ArabicInterfaceTest, DownloadOfferNumbersTheChapterInArabicDigits) {
    ASSERT_TRUE(launch());
    settle(3500);
    closeDialogs();
    // Chapter 79's offer is asked for directly, with no chapter open.
    shell->requestDownloadSurahAudioAlert(79);
    settle();
    auto sheets = dialogs<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    const std::string title = sheets.front()->title();
    EXPECT_NE(title.find("\nتنزيل سورة ٧٩ (النازعات)"), std::string::npos) << title;
    // There must be no Latin digits and no full stop anywhere in the title.
    EXPECT_EQ(title.find("79"), std::string::npos) << title;
    EXPECT_EQ(title.find("."), std::string::npos) << title;
    closeDialogs();
}

// A change the data store refuses is told in Arabic: what was not kept, why, and what to do.
TEST_F(ArabicInterfaceTest, ChangesTheStoreRefusesAreToldInArabic) {
    ASSERT_TRUE(launch());
    SurahViewController& reading = openChapterPastTheFirstDialogs(2);
    // query_only makes the store refuse every write on this connection until it is set back to 0.
    ASSERT_EQ(sqlite3_exec(shell->dbConnection(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    auto refusal = [&]() -> std::pair<std::string, std::string> {
        settle();
        auto alerts = dialogs<UIAlertView>();
        // Anything other than exactly one alert gives an empty pair, which fails the comparisons
        // that follow.
        if (alerts.size() != 1u) return {};
        std::pair<std::string, std::string> told{alerts.front()->title(), alerts.front()->message()};
        closeDialogs();
        return told;
    };

    reading.addOrRemoveBookmarkForVerse(3);
    const auto bookmark = refusal();
    EXPECT_EQ(bookmark.first, "لم تُحفظ العلامة");
    EXPECT_EQ(bookmark.second, "ملف قاعدة البيانات للقراءة فقط. تحقّق من أذوناته ثم حاول مرة أخرى.");
    ASSERT_EQ(sqlite3_exec(shell->dbConnection(), "PRAGMA query_only = 0", nullptr, nullptr, nullptr), SQLITE_OK);

    // Refusals that carry the store's own words keep them inside the Arabic sentence.
    const std::string file = sqlite3_db_filename(shell->dbConnection(), "main");
    struct Fault {
        const char* name;
        const char* trigger;  // run on the program's connection before the tap; null: none
        bool held;            // another program holds the file past the wait
        std::string told;
    };
    // Two faults come from temporary triggers on bookmark inserts; the third comes from another
    // connection holding the file.
    const Fault faults[] = {
        {"a table gone", "CREATE TEMP TRIGGER fault BEFORE INSERT ON main.bookmarks BEGIN INSERT INTO gone VALUES (1); END",
         false, "قاعدة البيانات تالفة (no such table: gone)."},
        {"a refusal of its own", "CREATE TEMP TRIGGER fault BEFORE INSERT ON main.bookmarks BEGIN SELECT RAISE(ABORT, 'refused'); END",
         false, "أبلغت قاعدة البيانات عن خطأ (refused)."},
        {"another program's lock", nullptr, true,
         "يستخدم برنامج آخر الملف \"" + file + "\". حاول مرة أخرى حين ينتهي منه."},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        if (fault.trigger) {
            ASSERT_EQ(sqlite3_exec(shell->dbConnection(), fault.trigger, nullptr, nullptr, nullptr), SQLITE_OK);
        }
        std::unique_ptr<HeldDatabase> other;
        if (fault.held) {
            other = std::make_unique<HeldDatabase>(file);
            // The holder must actually hold the lock before the tap, or the case would test
            // nothing.
            ASSERT_TRUE(other->holding());
        }
        reading.addOrRemoveBookmarkForVerse(3);
        // The run loop waits one second past the deadline for pending writes before the refusal is
        // shown.
        if (fault.held) settle((PendingUserWrites::kDeadlineSeconds + 1) * 1000);
        const auto told = refusal();
        // The holder lets go and the trigger is dropped before the checks, so a failed expectation
        // leaves no fault behind for the next case.
        other.reset();
        if (fault.trigger) {
            ASSERT_EQ(sqlite3_exec(shell->dbConnection(), "DROP TRIGGER temp.fault", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        EXPECT_EQ(told.first, "لم تُحفظ العلامة");
        EXPECT_EQ(told.second, fault.told);
    }
    // Writes are refused again so that saving the note fails in the same way.
    ASSERT_EQ(sqlite3_exec(shell->dbConnection(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);

    AddBookmarkNote* editor = noteEditor(reading, 2, 3);
    ASSERT_NE(editor, nullptr);
    editor->txtView->textView()->insertText("صبر");
    editor->donePressed();
    // The note's refusal adds a sentence saying the note is still in the editor.
    const auto note = refusal();
    EXPECT_EQ(note.first, "لم تُحفظ الملاحظة");
    EXPECT_EQ(note.second, "ملف قاعدة البيانات للقراءة فقط. تحقّق من أذوناته ثم حاول مرة أخرى. ما زالت ملاحظتك في المحرّر.");
    ASSERT_EQ(sqlite3_exec(shell->dbConnection(), "PRAGMA query_only = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    // The message operand is evaluated only on failure, when english_ is not empty, so begin() is
    // never dereferenced on an empty map.
    EXPECT_TRUE(english_.empty()) << english_.begin()->first;
}

// About's web pages open in the web page screen, whose bar speaks Arabic too.
TEST_F(ArabicInterfaceTest, WebPageScreenClosesInArabic) {
    ASSERT_TRUE(launch());
    settle(3500);
    closeDialogs();
    auto* about = aboutFromMore();
    ASSERT_NE(about, nullptr);
    // makersPage opens one of About's web pages in the web page screen.
    auto* web = makersPage(*about);
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(web->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(web->navigationItem()->rightBarButtonItem()->title(), "إغلاق");
    EXPECT_TRUE(english_.empty()) << english_.begin()->first;
    // Closing the page must return to About.
    web->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    EXPECT_EQ(front(), about);
}

// English keeps its singular and plural.
TEST_F(ArabicInterfaceTest, CountsInEnglishKeepSingularAndPlural) {
    Language::setLanguage("en");
    // Resetting the check makes the switch to English take effect before counting.
    LumenoSDKAppDelegate::ResetArabicCheck();
    EXPECT_EQ(countPhrase(1, "%@ results") + " " + countPhrase(1, "in %@ Surahs"), "1 result in 1 Surah");
    EXPECT_EQ(countPhrase(48, "%@ results") + " " + countPhrase(18, "in %@ Surahs"), "48 results in 18 Surahs");
    EXPECT_EQ(countPhrase(2, "%@ ayas"), "2 ayas");
    // English uses the plural for 0, unlike Arabic's singular.
    EXPECT_EQ(countPhrase(0, "%@ ayas"), "0 ayas");
}

}  // namespace
