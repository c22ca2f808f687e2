// Every change on the settings pages: the key written and synchronized (read back from the file),
// then announced by its notification exactly once and nothing else; the Tajweed legend rule;
// stored values out of range.

#include "tests/Classes/Settings/SettingsFixture.h"

#include <functional>

#include "Classes/Core/Language.h"
#include "Classes/Settings/SettingsSubView.h"
#include "Classes/Settings/SettingsViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

// Shorthand for the shared defaults store. Tests write seed values through it before launch, and
// the pages read from the same store.
NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// One switch row under test. The test picks the page by number, scrolls to the row, fetches the
// switch from that page, taps it, then checks the key on disk and the exact notification counts.
struct SwitchCase {
    const char* name;
    int page;  // 0 the root page, else the sub-page number
    // Scrolled to the middle before the switch is fetched, so its cell exists and the switch sits
    // in a window.
    NSIndexPath row;
    // Built by field(), so a single case type covers switches owned by either page class.
    std::function<UISwitch*(SettingsPage&)> control;
    const char* key;
    bool stored;  // the value on disk after the tap (every switch starts as registered)
    // Expected count for each announced name. The whole map is compared with counter.all(), so a
    // missing post, a second post or any other counted name fails the case. An empty map means
    // nothing counted was posted.
    std::map<std::string, int> posted;
};

// Adapts a pointer to a shared_ptr switch member of a concrete page class into an accessor over
// SettingsPage. The dynamic_cast to a reference throws std::bad_cast if the opened page is of
// another class.
template <class Page>
std::function<UISwitch*(SettingsPage&)> field(std::shared_ptr<UISwitch> Page::*member) {
    return [member](SettingsPage& page) { return (dynamic_cast<Page&>(page).*member).get(); };
}

// The case name and the stored key match in every entry. The five Tajweed rule switches each
// expect both ArabicFontChanged and TajweedBarDisplayToggled once, while ColoredStopSigns expects
// only ArabicFontChanged.
const SwitchCase kSwitchCases[] = {
    {"ColoredTranslation", 0, {1, 2}, field(&SettingsViewController::switchColoredTrans), "ColoredTranslation", false,
     {{"TranslationDidChange", 1}}},
    {"AlKahfReminders", 0, {1, 3}, field(&SettingsViewController::switchKahf), "AlKahfReminders", false, {}},
    // Shown on while the stored value is false; stored inverted.
    {"AskForBookmarkGroup", 0, {2, 0}, field(&SettingsViewController::switchAskForBookmarkGroups),
     "AskForBookmarkGroup", true, {}},
    {"IndexInArabic", SettingsSubView::LanguagePage, {0, 0}, field(&SettingsSubView::switchArabicTitles),
     "IndexInArabic", true, {{"ArabicLanguageChanged", 1}}},
    {"ShowTajweedBar", SettingsSubView::Tajweed, {0, 0}, field(&SettingsSubView::switchLegend), "ShowTajweedBar", false,
     {{"TajweedBarDisplayToggled", 1}}},
    {"TajweedGhunna", SettingsSubView::Tajweed, {1, 0}, field(&SettingsSubView::switchGHunna), "TajweedGhunna", false,
     {{"ArabicFontChanged", 1}, {"TajweedBarDisplayToggled", 1}}},
    {"TajweedIkhfa", SettingsSubView::Tajweed, {1, 1}, field(&SettingsSubView::switchIkhfa), "TajweedIkhfa", false,
     {{"ArabicFontChanged", 1}, {"TajweedBarDisplayToggled", 1}}},
    {"TajweedIdgham", SettingsSubView::Tajweed, {1, 2}, field(&SettingsSubView::switchIdgham), "TajweedIdgham", false,
     {{"ArabicFontChanged", 1}, {"TajweedBarDisplayToggled", 1}}},
    {"TajweedIqlab", SettingsSubView::Tajweed, {1, 3}, field(&SettingsSubView::switchIqlab), "TajweedIqlab", false,
     {{"ArabicFontChanged", 1}, {"TajweedBarDisplayToggled", 1}}},
    {"TajweedQalqala", SettingsSubView::Tajweed, {1, 4}, field(&SettingsSubView::switchQalqala), "TajweedQalqala",
     false, {{"ArabicFontChanged", 1}, {"TajweedBarDisplayToggled", 1}}},
    {"ColoredStopSigns", SettingsSubView::Tajweed, {2, 0}, field(&SettingsSubView::switchStopSigns),
     "ColoredStopSigns", false, {{"ArabicFontChanged", 1}}},
};

class SwitchChangeTest : public SettingsTest, public ::testing::WithParamInterface<SwitchCase> {};

// Taps the switch through its on-screen centre rather than setting it directly. This covers the
// whole touch path: the toggle, the write, the synchronize and the post.
TEST_P(SwitchChangeTest, WritesSynchronizesAndAnnouncesOnce) {
    const SwitchCase& c = GetParam();
    launch();
    // The root page's rows, by page number.
    static const NSIndexPath kPageRows[] = {{0, 0}, {1, 4}, {0, 0}, {1, 0}, {1, 1}};
    // Both branches are cast to the common base so the conditional has a single type. Page 0 opens
    // the root page, and any other number goes through kPageRows.
    SettingsPage* page = c.page == 0 ? static_cast<SettingsPage*>(&openSettings())
                                     : static_cast<SettingsPage*>(&openSubPage(kPageRows[c.page]));
    // Unanimated scroll; the settle that follows lets layout build the cell.
    page->myTableView->scrollToRowAtIndexPath(c.row, UITableViewScrollPositionMiddle, false);
    settle();
    UISwitch* control = c.control(*page);
    ASSERT_NE(control, nullptr);
    // A switch outside a window cannot be hit by a screen-point tap, so tapView would miss it.
    ASSERT_NE(control->window(), nullptr) << "the switch is not on screen";
    const bool before = control->isOn();
    // Created after the page is open, so notifications posted while navigating are not counted.
    NotificationCounter counter;
    tapView(*control);
    EXPECT_NE(control->isOn(), before);
    // storedOnDisk reads a fresh store from the file. It passes only if the page synchronized the
    // value, not merely set it in memory.
    EXPECT_EQ(storedOnDisk(c.key).boolValue(), c.stored);
    EXPECT_EQ(counter.all(), c.posted);
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchChangeTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row pick on a sub-page. `stored` is a whole Value, so its type matters as well as its
// content: an integer 4 is not the string "ar".
struct PickCase {
    const char* name;
    int page;
    NSIndexPath row;
    const char* key;
    Value stored;
    std::map<std::string, int> posted;
};

// Font size rows store their row index, e.g. row 4 stores 4. ArabicSame re-picks row 1, the size a
// new reader already has, and still expects a write and one ArabicFontChanged. Translation size
// picks also announce ArabicFontChanged. Language picks announce only the memory-warning
// notification.
const PickCase kPickCases[] = {
    {"ArabicHuge", SettingsSubView::FontSizes, {0, 4}, "ArabicFontSize", Value(4LL), {{"ArabicFontChanged", 1}}},
    {"ArabicSame", SettingsSubView::FontSizes, {0, 1}, "ArabicFontSize", Value(1LL), {{"ArabicFontChanged", 1}}},
    {"TranslationBig", SettingsSubView::FontSizes, {1, 2}, "TranslationFontSize", Value(2LL),
     {{"ArabicFontChanged", 1}}},
    {"Arabic", SettingsSubView::LanguagePage, {1, 0}, "PrefLang", Value("ar"),
     {{UIApplicationDidReceiveMemoryWarningNotification, 1}}},
    {"English", SettingsSubView::LanguagePage, {1, 1}, "PrefLang", Value("en"),
     {{UIApplicationDidReceiveMemoryWarningNotification, 1}}},
};

class PickChangeTest : public SettingsTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickChangeTest, WritesSynchronizesAnnouncesOnceAndMovesTheCheckmark) {
    const PickCase& c = GetParam();
    launch();
    // Any page value other than FontSizes opens the root row {0, 0}. The assertion on the next
    // line catches a case whose page and row disagree.
    SettingsSubView& page = openSubPage(c.page == SettingsSubView::FontSizes ? NSIndexPath{1, 0} : NSIndexPath{0, 0});
    ASSERT_EQ(page.ThisSetting(), c.page);
    NotificationCounter counter;
    tapRow(*page.myTableView, c.row);
    EXPECT_EQ(storedOnDisk(c.key), c.stored);
    EXPECT_EQ(counter.all(), c.posted);
    int checks = 0;
    // Walks every row of the picked section and counts checkmarks. Exactly one must exist, and it
    // must be on the picked row.
    for (int row = 0; row < page.myTableView->numberOfRowsInSection(c.row.section); ++row) {
        // Scrolled first because cellForRowAtIndexPath gives no cell for a row out of view.
        page.myTableView->scrollToRowAtIndexPath(NSIndexPath{c.row.section, row}, UITableViewScrollPositionMiddle, false);
        UITableViewCell* cell = page.myTableView->cellForRowAtIndexPath(NSIndexPath{c.row.section, row});
        ASSERT_NE(cell, nullptr);
        if (cell->accessoryType() == UITableViewCellAccessoryCheckmark) {
            ++checks;
            EXPECT_EQ(row, c.row.row);
        }
    }
    EXPECT_EQ(checks, 1);
    // The tapped row must not be left selected after the pick.
    EXPECT_FALSE(page.myTableView->indexPathForSelectedRow());
}

INSTANTIATE_TEST_SUITE_P(Picks, PickChangeTest, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new reader reads sizes 1 and 1. Picking Arabic row 3 and translation row 0 must read back as 3
// and 0 straight away, so any cached size has to be refreshed by the pick itself.
TEST_F(SettingsTest, PickingAFontSizeDropsTheCachedSizeAndTheRootPageNamesIt) {
    launch();
    EXPECT_EQ(LumenoSDKAppDelegate::ArabicFontSize(), 1);
    EXPECT_EQ(LumenoSDKAppDelegate::TranslationFontSize(), 1);
    SettingsSubView& page = openSubPage(NSIndexPath{1, 0});
    tapRow(*page.myTableView, NSIndexPath{0, 3});
    tapRow(*page.myTableView, NSIndexPath{1, 0});
    EXPECT_EQ(LumenoSDKAppDelegate::ArabicFontSize(), 3);
    EXPECT_EQ(LumenoSDKAppDelegate::TranslationFontSize(), 0);
    // The root page names the new size when it shows again.
    nav->popViewControllerAnimated(true);
    settle();
    auto* root = dynamic_cast<SettingsViewController*>(nav->topViewController());
    ASSERT_NE(root, nullptr);
    // Size 3 is the one the root row names "Large" on its return.
    EXPECT_EQ(root->myTableView->cellForRowAtIndexPath(NSIndexPath{1, 0})->detailTextLabel()->text(), "Large");
}

// The language page carries a Quit button. Picking row {1, 0} must set the current language and
// AppleLanguages to "ar", and reset the tab labels exactly once.
TEST_F(SettingsTest, PickingALanguageSwitchesTheTablesAndRetitlesTheTabs) {
    launch();
    SettingsSubView& page = openSubPage(NSIndexPath{0, 0});
    ASSERT_TRUE(page.navigationItem()->rightBarButtonItem());
    EXPECT_EQ(page.navigationItem()->rightBarButtonItem()->title(), "Quit");
    EXPECT_FALSE(LumenoSDKAppDelegate::IsLanguageArabic());
    tapRow(*page.myTableView, NSIndexPath{1, 0});
    EXPECT_EQ(Language::currentLanguage(), "ar");
    EXPECT_EQ(defaults().stringArrayForKey("AppleLanguages"), std::vector<std::string>{"ar"});
    EXPECT_TRUE(LumenoSDKAppDelegate::IsLanguageArabic());
    EXPECT_EQ(app->tabLabelResets, 1);
    // The settings page out of sight dropped its view and rebuilds it in Arabic.
    nav->popViewControllerAnimated(true);
    settle();
    auto* root = dynamic_cast<SettingsViewController*>(nav->topViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->myTableView->cellForRowAtIndexPath(NSIndexPath{0, 0})->textLabel()->text(),
              Language::get("Arabic", "?"));
    // Guards the row check above: the localized word must differ from the English one, or that
    // check would pass in English too.
    EXPECT_NE(Language::get("Arabic", "?"), "Arabic");
}

// Quit only asks the backend loop to stop; the database connection is still open right after.
TEST_F(SettingsTest, QuitLeavesTheProgramLoop) {
    launch();
    SettingsSubView& page = openSubPage(NSIndexPath{0, 0});
    ASSERT_FALSE(backend.quitRequested());
    page.navigationItem()->rightBarButtonItem()->trigger();
    EXPECT_TRUE(backend.quitRequested());
    // The databases stay open until the program's termination closes them.
    EXPECT_NE(app->dbConnection(), nullptr);
}

// ---- The legend rule ----

TEST_F(SettingsTest, WithOneRuleTheLegendIsOffDisabledAndAnnouncedOnOpening) {
    // Of the five rule keys, only TajweedGhunna is left on. The stored ShowTajweedBar is forced
    // true, so the rule has something to turn off.
    for (const char* key : {"TajweedIkhfa", "TajweedIdgham", "TajweedIqlab", "TajweedQalqala"}) defaults().setBool(false, key);
    defaults().setBool(true, "ShowTajweedBar");
    launch();
    SettingsViewController& root = openSettings();
    // Created before the Tajweed row is tapped, so the toggle posted when the page opens is
    // counted.
    NotificationCounter counter;
    tapRow(*root.myTableView, NSIndexPath{1, 1});
    auto* page = dynamic_cast<SettingsSubView*>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->switchLegend->isEnabled());
    EXPECT_FALSE(page->switchLegend->isOn());
    EXPECT_FALSE(storedOnDisk("ShowTajweedBar").boolValue());
    EXPECT_EQ(counter.count("TajweedBarDisplayToggled"), 1);

    // A second rule enables the legend switch but leaves it off.
    page->myTableView->scrollToRowAtIndexPath(NSIndexPath{1, 1}, UITableViewScrollPositionMiddle, false);
    settle();
    tapView(*page->switchIkhfa);
    EXPECT_TRUE(page->switchLegend->isEnabled());
    EXPECT_FALSE(page->switchLegend->isOn());
    EXPECT_FALSE(storedOnDisk("ShowTajweedBar").boolValue());

    // Opening other sub-pages applies the rule too.
    nav->popViewControllerAnimated(true);
    settle();
    counter.clear();
    // Opening the font size page, not the Tajweed page, posts the toggle once more.
    tapRow(*root.myTableView, NSIndexPath{1, 0});
    EXPECT_EQ(counter.count("TajweedBarDisplayToggled"), 1);
}

TEST_F(SettingsTest, DroppingToOneRuleTurnsTheShownLegendOff) {
    // Leaves Ghunna and Ikhfa on: two rules, so the legend starts enabled and on.
    for (const char* key : {"TajweedIdgham", "TajweedIqlab", "TajweedQalqala"}) defaults().setBool(false, key);
    launch();
    SettingsSubView& page = openSubPage(NSIndexPath{1, 1});
    ASSERT_TRUE(page.switchLegend->isEnabled());
    ASSERT_TRUE(page.switchLegend->isOn());
    EXPECT_TRUE(storedOnDisk("ShowTajweedBar").boolValue());
    page.myTableView->scrollToRowAtIndexPath(NSIndexPath{1, 0}, UITableViewScrollPositionMiddle, false);
    settle();
    // Turning Ghunna off leaves one rule. The legend goes disabled and off, and both keys are
    // written false.
    tapView(*page.switchGHunna);
    EXPECT_FALSE(page.switchLegend->isEnabled());
    EXPECT_FALSE(page.switchLegend->isOn());
    EXPECT_FALSE(storedOnDisk("ShowTajweedBar").boolValue());
    EXPECT_FALSE(storedOnDisk("TajweedGhunna").boolValue());
}

// ---- Values the pages do not offer ----

TEST_F(SettingsTest, StoredSizesOutOfRangeReadAsTheDefaultAndAPickMendsThem) {
    // Both values lie outside the sizes the page offers. They must read as the default 1, and the
    // page must tick row 1 in each section.
    defaults().setInteger(9, "ArabicFontSize");
    defaults().setInteger(-3, "TranslationFontSize");
    launch();
    EXPECT_EQ(LumenoSDKAppDelegate::ArabicFontSize(), 1);
    EXPECT_EQ(LumenoSDKAppDelegate::TranslationFontSize(), 1);
    SettingsViewController& root = openSettings();
    // An out-of-range size still names some size on the root row rather than leaving it blank.
    EXPECT_NE(root.myTableView->cellForRowAtIndexPath(NSIndexPath{1, 0})->detailTextLabel()->text(), "");
    tapRow(*root.myTableView, NSIndexPath{1, 0});
    auto* page = dynamic_cast<SettingsSubView*>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    for (int section : {0, 1})
        for (int row = 0; row < page->myTableView->numberOfRowsInSection(section); ++row) {
            page->myTableView->scrollToRowAtIndexPath(NSIndexPath{section, row}, UITableViewScrollPositionMiddle, false);
            EXPECT_EQ(page->myTableView->cellForRowAtIndexPath(NSIndexPath{section, row})->accessoryType() ==
                          UITableViewCellAccessoryCheckmark,
                      row == 1)
                << section << " " << row;
        }
    // Picks Arabic row 2 and translation row 3, which must overwrite the bad values with 2 and 3
    // on disk.
    tapRow(*page->myTableView, NSIndexPath{0, 2});
    tapRow(*page->myTableView, NSIndexPath{1, 3});
    EXPECT_EQ(storedOnDisk("ArabicFontSize"), Value(2LL));
    EXPECT_EQ(storedOnDisk("TranslationFontSize"), Value(3LL));
    EXPECT_EQ(page->myTableView->cellForRowAtIndexPath(NSIndexPath{1, 3})->accessoryType(),
              UITableViewCellAccessoryCheckmark);
}

TEST_F(SettingsTest, SharingPageNamesTheAccountOrAsksForOne) {
    for (const char* user : {"", "reader"}) {
        SCOPED_TRACE(user);
        defaults().setString(user, "TwitterUser");
        // Built without launching the program. view() loads the table, and the data source is then
        // asked for the cell directly. An empty user name counts as no account.
        SettingsSubView page("SettingsView", SettingsSubView::Sharing);
        page.view();
        UITableViewCellPtr cell = page.cellForRowAtIndexPath(page.myTableView.get(), NSIndexPath{0, 0});
        EXPECT_EQ(cell->textLabel()->text(), *user ? "Remove @reader" : "Twitter Account");
    }
}

TEST_F(SettingsTest, TheAccountRowDoesNotStayLitWhenTapped) {
    launch();
    SettingsSubView& page = openSubPage(NSIndexPath{1, 4});
    settle();
    UITableView& table = *page.myTableView;
    // The row's rectangle in display coordinates, grabbed as pixels before and after the tap.
    const CGRect row = screen_touches::displayRect(table, table.rectForRowAtIndexPath(NSIndexPath{0, 0}));
    const auto before = screen_pixels::grab(backend, row);
    tapRow(table, NSIndexPath{0, 0});
    settle();
    // Under 1% of pixels may differ after the tap and settle, so the row must not stay
    // highlighted.
    EXPECT_LT(screen_pixels::differing(before, screen_pixels::grab(backend, row)), 0.01);
    EXPECT_EQ(table.indexPathForSelectedRow(), std::nullopt);
}

}  // namespace
