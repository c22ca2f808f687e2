/*
 * One controller serves four settings pages, and ThisSetting_ decides which one: every table
 * callback switches on it to choose section counts, rows, headers, footers, heights and cells.
 * viewDidLoad makes all eight switches, each with a preference key and an action, and each action
 * writes its key into defaults. A tap on the font-size or language page goes through pickFontSize
 * or pickLanguage. Those move the checkmark among the visible cells, store and synchronize the
 * choice, then post notifications. The five Tajweed rule switches all pass through ruleSwitched,
 * which re-evaluates the legend switch through checkLegendStatus. quitApp ends the program through
 * the platform backend when there is one, otherwise through std::exit.
 */
#include "Classes/Settings/SettingsSubView.h"

#include <cstdlib>

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/Backend.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

// Titles of the translation size rows, indexed by row; the row number is also the integer stored
// under TranslationFontSize.
constexpr const char* kSizeNames[] = {"Small", "Normal", "Big", "Large", "Huge"};
// Preview image base names for the five Arabic size rows; cellForRowAtIndexPath appends ".png" for
// the normal image and "_sel.png" for the highlighted one.
constexpr const char* kPreviews[] = {"previewsmall", "previewnormal", "previewbig", "previewlarge", "previewhuge"};
// Heights of the five Arabic size rows, growing with the preview drawn in each.
constexpr double kArabicRowHeights[] = {45, 50, 60, 70, 85};
// Heights of the four translation size rows, paired with the title sizes below.
constexpr double kTranslationRowHeights[] = {45, 45, 50, 55};
// Title font size per translation row, so each row shows its own size: row 2 ("Big") is drawn at
// 16 points in a 50-point row.
constexpr double kTranslationTitleSizes[] = {12, 14, 16, 19};
// Language code by row of the language section: row 0 stores "ar" and row 1 stores "en". The same
// table decides which row gets the checkmark.
constexpr const char* kLanguageCodes[] = {"ar", "en"};

// A Tajweed rule: the title shown in its row and the defaults key its switch writes;
// checkLegendStatus counts the keys that are on.
struct Rule {
    const char* title;
    const char* key;
};
// Section 1 of the Tajweed page, in row order.
constexpr Rule kRules[] = {{"Ghunna", "TajweedGhunna"},
                           {"Ikhfa", "TajweedIkhfa"},
                           {"Idgham", "TajweedIdgham"},
                           {"Iqlab", "TajweedIqlab"},
                           {"Qalqala", "TajweedQalqala"}};

// Marks a view and every descendant, depth first, as needing display; pickLanguage runs it over
// every window.
void drawAgain(UIView& view) {
    view.setNeedsDisplay();
    for (const auto& sub : view.subviews()) drawAgain(*sub);
}

}  // namespace

// The page number is fixed for the life of the object; a value outside 1 to 4 gives zero sections
// and no title.
SettingsSubView::SettingsSubView(const std::string& nibName, int setting)
    : SettingsPage(nibName), ThisSetting_(setting) {}

SettingsSubView::~SettingsSubView() = default;

// kTitles starts with an empty entry so the Page values 1 to 4 index it directly. This runs from
// viewDidLoad and again after a language pick, so the title and Quit button are rebuilt in the new
// language.
void SettingsSubView::applyTitles() {
    static const char* const kTitles[] = {"", "Sharing", "Language", "Font Size", "Tajweed"};
    if (ThisSetting_ >= Sharing && ThisSetting_ <= Tajweed) setTitle(settingsText(kTitles[ThisSetting_]));
    if (ThisSetting_ == LanguagePage)
        navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
            Language::bundleString("Quit"), UIBarButtonItemStyleBordered,
            [this](UIBarButtonItem*) { quitApp(); }));
}

// All eight switches are made whatever the page, but only the rows of the current page attach any
// of them.
void SettingsSubView::viewDidLoad() {
    SettingsPage::viewDidLoad();
    applyTitles();
    if (UINavigationController* nav = navigationController()) showNavigationBar(nav, true);
    switchArabicTitles = makeSwitch("IndexInArabic", [this] { switchArabicTitlesAction(); });
    switchLegend = makeSwitch("ShowTajweedBar", [this] { switchLegendAction(); });
    switchGHunna = makeSwitch("TajweedGhunna", [this] { switchGHunnaAction(); });
    switchIkhfa = makeSwitch("TajweedIkhfa", [this] { switchIkhfaAction(); });
    switchIdgham = makeSwitch("TajweedIdgham", [this] { switchIdghamAction(); });
    switchIqlab = makeSwitch("TajweedIqlab", [this] { switchIqlabAction(); });
    switchQalqala = makeSwitch("TajweedQalqala", [this] { switchQalqalaAction(); });
    switchStopSigns = makeSwitch("ColoredStopSigns", [this] { switchStopSignsAction(); });
    // Must come after switchLegend is made, or it returns at once. It ends by calling
    // switchLegendAction, so loading any page rewrites ShowTajweedBar.
    checkLegendStatus();
}

// ---- Table ----

int SettingsSubView::numberOfSectionsInTableView(UITableView*) {
    // These counts must agree with the row counts and the section branches in
    // cellForRowAtIndexPath.
    switch (ThisSetting_) {
        case Sharing: return 1;
        case LanguagePage:
        case FontSizes: return 2;
        case Tajweed: return 3;
        default: return 0;
    }
}

int SettingsSubView::numberOfRowsInSection(UITableView*, int section) {
    switch (ThisSetting_) {
        case Sharing: return 1;
        // Section 0 holds the calligraphic names switch; section 1 holds the two language rows.
        case LanguagePage: return section == 0 ? 1 : 2;
        // Five Arabic sizes in section 0, four translation sizes in section 1.
        case FontSizes: return section == 0 ? 5 : 4;
        // Section 0 is the legend switch, section 1 the five rules, and section 2 the stop signs
        // switch.
        case Tajweed: return section == 1 ? 5 : 1;
        default: return 0;
    }
}

std::string SettingsSubView::titleForHeaderInSection(UITableView*, int section) {
    // The sharing page has a single section, so it always gets the Twitter header.
    if (ThisSetting_ == Sharing) return settingsText("Twitter");
    if (ThisSetting_ == FontSizes)
        return section == 0 ? Language::get("Al-Surah", "Surah") : Language::get("Al-Translation", "Translation");
    return {};
}

// An empty string means the section has no footer; the height and view methods test for it.
std::string SettingsSubView::titleForFooterInSection(UITableView*, int section) {
    switch (ThisSetting_) {
        case Sharing: return settingsText("To share a verse, tap and hold on the verse in the Surah view and tap 'Share'");
        case LanguagePage: return section == 1 ? settingsText("The change applies at once") : "";
        case FontSizes: return section == 0 ? settingsText("Font size selection will apply to the main Surah display view") : "";
        case Tajweed: return section == 2 ? settingsText("Red means Stop, Green means Go") : "";
        default: return {};
    }
}

namespace {
constexpr double kFooterInset = 20;
UIFontPtr footerFont() { return UIFont::fontWithName("Helvetica", 15); }
}  // namespace

double SettingsSubView::heightForFooterInSection(UITableView* tableView, int section) {
    const std::string text = titleForFooterInSection(tableView, section);
    // With no footer text, it returns -1 instead of a measured height.
    if (text.empty()) return -1;
    const double width = tableView->bounds().size.width - 2 * kFooterInset;
    // The text is measured in the table width less both insets, at most 200 high, with 14 added
    // for padding. A text 36 high gives a 50-point footer.
    return sizeWithFont(text, *footerFont(), CGSizeMake(width, 200)).height + 14;
}

std::shared_ptr<UIView> SettingsSubView::viewForFooterInSection(UITableView* tableView, int section) {
    const std::string text = titleForFooterInSection(tableView, section);
    if (text.empty()) return nullptr;
    const double width = tableView->bounds().size.width;
    // The label starts 4 points down and is 8 shorter than the footer. For a 50-point footer the
    // label is 42 high, leaving 4 points of margin above and below.
    auto label = std::make_shared<UILabel>(CGRectMake(kFooterInset, 4, width - 2 * kFooterInset,
                                                      heightForFooterInSection(tableView, section) - 8));
    label->setText(text);
    label->setFont(footerFont());
    label->setNumberOfLines(0);
    label->setTextAlignment(UITextAlignmentCenter);
    label->setTextColor(UIColor::colorWithRed(0.30, 0.34, 0.42, 1));
    label->setShadowColor(UIColor::colorWithWhite(1, 0.8));
    label->setShadowOffset(CGSizeMake(0, 1));
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, heightForFooterInSection(tableView, section)));
    footer->setBackgroundColor(UIColor::clearColor());
    footer->addSubview(label);
    return footer;
}

// Only the font-size page has varying heights; any other row, or an index outside the tables, gets
// 45.
double SettingsSubView::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath) {
    if (ThisSetting_ == FontSizes) {
        const int row = indexPath.row;
        if (indexPath.section == 0 && row >= 0 && row < 5) return kArabicRowHeights[row];
        if (indexPath.section == 1 && row >= 0 && row < 4) return kTranslationRowHeights[row];
    }
    return 45;
}

UITableViewCellPtr SettingsSubView::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // Every page reuses cells under one identifier, so the lines below reset each property any
    // branch may set.
    UITableViewCellPtr cell = tableView->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "Cell");
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->textLabel()->setMinimumFontSize(10);
    }
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    cell->setSelectionStyle(UITableViewCellSelectionStyleBlue);
    cell->imageView()->setImage(nullptr);
    cell->imageView()->setHighlightedImage(nullptr);
    cell->textLabel()->setFont(UIFont::fontWithName("Helvetica-Bold", 12.5));

    // Captures the cell by reference and turns off the selection highlight, since the switch
    // itself takes the tap.
    auto switchRow = [&cell](const std::shared_ptr<UISwitch>& control, const std::string& title) {
        cell->textLabel()->setText(title);
        attachSwitch(*cell, control);
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    };
    const int row = indexPath.row;
    switch (ThisSetting_) {
        case Sharing: {
            // An absent or empty TwitterUser shows the account prompt. Otherwise the row reads the
            // localized "Remove" followed by @ and the name, e.g. "Remove @abc".
            const std::string user = defaults().stringForKey("TwitterUser").value_or("");
            cell->textLabel()->setText(user.empty() ? settingsText("Twitter Account")
                                                    : stringWithFormat("%@ @%@", settingsText("Remove"), user));
            cell->imageView()->setImage(UIImage::imageNamed("set-twitter-account.png"));
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
            break;
        }
        case LanguagePage:
            if (indexPath.section == 0) {
                switchRow(switchArabicTitles, settingsText("Caligraphic Names"));
            } else if (row >= 0 && row < 2) {
                cell->textLabel()->setText(settingsText(row == 0 ? "Arabic" : "English"));
                cell->imageView()->setImage(UIImage::imageNamed(row == 0 ? "SaudiArabia.png" : "UK.png"));
                // An absent PrefLang matches neither code, so neither row gets a checkmark.
                if (defaults().stringForKey("PrefLang") == kLanguageCodes[row])
                    cell->setAccessoryType(UITableViewCellAccessoryCheckmark);
            }
            break;
        case FontSizes:
            if (indexPath.section == 0 && row >= 0 && row < 5) {
                cell->textLabel()->setText("");
                cell->imageView()->setImage(UIImage::imageNamed(std::string(kPreviews[row]) + ".png"));
                cell->imageView()->setHighlightedImage(UIImage::imageNamed(std::string(kPreviews[row]) + "_sel.png"));
                // The checkmark follows the stored integer, so a row scrolled back into view shows
                // the current choice.
                if (defaults().integerForKey("ArabicFontSize") == row)
                    cell->setAccessoryType(UITableViewCellAccessoryCheckmark);
            } else if (indexPath.section == 1 && row >= 0 && row < 4) {
                cell->textLabel()->setText(settingsText(kSizeNames[row]));
                cell->textLabel()->setFont(UIFont::fontWithName("Helvetica-Bold", kTranslationTitleSizes[row]));
                if (defaults().integerForKey("TranslationFontSize") == row)
                    cell->setAccessoryType(UITableViewCellAccessoryCheckmark);
            }
            break;
        case Tajweed:
            if (indexPath.section == 0) {
                switchRow(switchLegend, settingsText("Display Color Legend"));
            } else if (indexPath.section == 1 && row >= 0 && row < 5) {
                // The order must match kRules and the keys given in viewDidLoad: row i's switch
                // writes kRules[i].key.
                const std::shared_ptr<UISwitch>* rules[] = {&switchGHunna, &switchIkhfa, &switchIdgham, &switchIqlab,
                                                            &switchQalqala};
                switchRow(*rules[row], settingsText(kRules[row].title));
            } else {
                switchRow(switchStopSigns, settingsText("Color Stop Signs"));
            }
            break;
        default: break;
    }
    return cell;
}

void SettingsSubView::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // Font-size picks come from both sections and language picks only from section 1. The pick
    // methods do their own deselecting.
    if (ThisSetting_ == FontSizes) pickFontSize(tableView, indexPath);
    else if (ThisSetting_ == LanguagePage && indexPath.section == 1) pickLanguage(tableView, indexPath);
    // A row that picks nothing (the account row) does not stay lit.
    else if (tableView) tableView->deselectRowAtIndexPath(indexPath, true);
}

void SettingsSubView::pickFontSize(UITableView* tableView, const NSIndexPath& indexPath) {
    const bool arabic = indexPath.section == 0;
    const int rows = arabic ? 5 : 4;
    // The Arabic section has rows 0 to 4 and the translation section 0 to 3; any other row does
    // nothing.
    if (indexPath.row < 0 || indexPath.row >= rows) return;
    const char* key = arabic ? "ArabicFontSize" : "TranslationFontSize";
    // A stored value outside the rows has no checkmark to clear.
    const long long stored = defaults().integerForKey(key);
    if (stored >= 0 && stored < rows)
        if (UITableViewCell* old = tableView->cellForRowAtIndexPath(NSIndexPath{indexPath.section, static_cast<int>(stored)}))
            old->setAccessoryType(UITableViewCellAccessoryNone);
    if (UITableViewCell* picked = tableView->cellForRowAtIndexPath(indexPath))
        picked->setAccessoryType(UITableViewCellAccessoryCheckmark);
    // The new row is stored and synchronized before the app delegate reset and the notification.
    defaults().setInteger(indexPath.row, key);
    defaults().synchronize();
    // The page keeps its own title: the checkmark and the root page's row name the size.
    if (arabic) LumenoSDKAppDelegate::ResetArabicFontSize();
    else LumenoSDKAppDelegate::ResetTranslationFontSize();
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The same notification is posted whichever section changed.
    NSNotificationCenter::defaultCenter().postNotificationName("ArabicFontChanged");
}

void SettingsSubView::pickLanguage(UITableView* tableView, const NSIndexPath& indexPath) {
    // Only rows 0 and 1 exist. The other row is 1 - row, so picking row 0 clears row 1 and picking
    // row 1 clears row 0.
    if (indexPath.row < 0 || indexPath.row > 1) return;
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (UITableViewCell* other = tableView->cellForRowAtIndexPath(NSIndexPath{1, 1 - indexPath.row}))
        other->setAccessoryType(UITableViewCellAccessoryNone);
    if (UITableViewCell* picked = tableView->cellForRowAtIndexPath(indexPath))
        picked->setAccessoryType(UITableViewCellAccessoryCheckmark);
    // The code is stored and synchronized before Language::setLanguage switches the interface to
    // it.
    const std::string code = kLanguageCodes[indexPath.row];
    defaults().setString(code, "PrefLang");
    defaults().synchronize();
    Language::setLanguage(code);
    // The whole interface follows at once, its digits and reading direction as well as its words.
    LumenoSDKAppDelegate::ResetArabicCheck();
    // What outlives a screen's view (the verse options panel) or stays loaded words itself again.
    NSNotificationCenter::defaultCenter().postNotificationName(Language::kChangedNotification);
    // Screens out of sight drop their views and rebuild them in the new language.
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidReceiveMemoryWarningNotification);
    // The tab bar labels are reworded through the app delegate when there is an instance.
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->resetTabbarLabels();
    // This page stays in sight: it words itself again, and what the platform draws in words of
    // its own (switch captions, system buttons) is drawn again.
    titleBackButton();
    // This runs after setLanguage, so settingsText now returns the new language. reloadData then
    // rewords the rows and footers and resets the checkmarks from PrefLang.
    applyTitles();
    tableView->reloadData();
    // Null windows are skipped.
    for (UIWindow* window : UIApplication::sharedApplication().windows())
        if (window) drawAgain(*window);
}

// ---- Switches ----

void SettingsSubView::switchArabicTitlesAction() {
    defaults().setBool(switchArabicTitles->isOn(), "IndexInArabic");
    saveAndAnnounce("ArabicLanguageChanged");
}

void SettingsSubView::switchLegendAction() {
    defaults().setBool(switchLegend->isOn(), "ShowTajweedBar");
    saveAndAnnounce("TajweedBarDisplayToggled");
}

// The value is stored and synchronized before checkLegendStatus runs, because that method counts
// stored keys rather than switch states. It may force the legend off.
void SettingsSubView::ruleSwitched(const std::shared_ptr<UISwitch>& control, const char* key) {
    defaults().setBool(control->isOn(), key);
    defaults().synchronize();
    checkLegendStatus();
    NSNotificationCenter::defaultCenter().postNotificationName("ArabicFontChanged");
}

// Each rule action passes its own switch and the key that kRules pairs with it.
void SettingsSubView::switchGHunnaAction() { ruleSwitched(switchGHunna, "TajweedGhunna"); }
void SettingsSubView::switchIkhfaAction() { ruleSwitched(switchIkhfa, "TajweedIkhfa"); }
void SettingsSubView::switchIdghamAction() { ruleSwitched(switchIdgham, "TajweedIdgham"); }
void SettingsSubView::switchIqlabAction() { ruleSwitched(switchIqlab, "TajweedIqlab"); }
void SettingsSubView::switchQalqalaAction() { ruleSwitched(switchQalqala, "TajweedQalqala"); }

void SettingsSubView::switchStopSignsAction() {
    defaults().setBool(switchStopSigns->isOn(), "ColoredStopSigns");
    saveAndAnnounce("ArabicFontChanged");
}

// The legend bar shows only while at least two rules are coloured; every run announces the bar.
void SettingsSubView::checkLegendStatus() {
    // Does nothing before viewDidLoad has made the legend switch.
    if (!switchLegend) return;
    int on = 0;
    for (const Rule& rule : kRules)
        if (defaults().boolForKey(rule.key)) ++on;
    const bool legendWasOn = switchLegend->isOn();
    // With only Ghunna on, the count is 1: the legend is disabled, switched off and stored false.
    // With two rules on it is enabled again, but it comes back on only if it was already on.
    if (on < 2) {
        switchLegend->setEnabled(false);
        switchLegend->setOn(false);
        defaults().setBool(false, "ShowTajweedBar");
        defaults().synchronize();
    } else {
        switchLegend->setEnabled(true);
        if (legendWasOn) {
            switchLegend->setOn(true);
            defaults().setBool(true, "ShowTajweedBar");
            defaults().synchronize();
        }
    }
    // Runs every time, including when the legend was just forced off, so ShowTajweedBar always
    // ends up matching the switch.
    switchLegendAction();
}

// ---- Quit ----

// The program leaves its loop; its normal termination then writes the settings and closes
// the databases, so nothing is closed while a screen or worker may still use it.
void SettingsSubView::quitApp() {
    NSLog("Quitting to apply the interface language.");
    // When a platform backend exists, its quit is the only step taken here.
    if (Backend* backend = UIApplication::sharedApplication().backend()) {
        backend->quit();
        return;
    }
    // Without a backend, the app delegate finalizes its view and the process exits with status 0.
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->finalizeView();
    std::exit(0);
}
