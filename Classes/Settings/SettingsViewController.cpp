/*
 * Runs the root settings table: language, general, bookmarking and backup rows, plus recitation
 * and upgrade sections when reciters are installed. Most rows push a new SettingsSubView built
 * with a page number. The backup and upgrade rows instead show an alert, and only the upgrade
 * alert's Yes button does anything. allReciters_ is reloaded on each viewWillAppear and after an
 * upgrade, and it drives both the section count and the recitation rows. The three switches are
 * made on first need by create_UISwitch. A per-reciter screen is built by the single maker set
 * through setInstalledAudioMaker.
 */
#include "Classes/Settings/SettingsViewController.h"

#include "Classes/App/ShellScreens.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Settings/SettingsSubView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/hosting/UINavigationBar.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

// Table section indexes. Recitations (4) appears only with installed reciters, and Upgrade (5)
// only when sliced audio is installed as well.
enum Section { kLanguage = 0, kGeneral = 1, kBookmarking = 2, kBackup = 3, kRecitations = 4, kUpgrade = 5 };
// Tag that finds the decoration strip on the navigation bar, so a later viewDidLoad does not add a
// second one.
constexpr long kTopCornerTag = 9101;

// The file's name, then its folder on a line of its own: a long path wraps, and within a
// right-to-left sentence its wrapped pieces would be reordered among the words around them.
constexpr const char* kBackupHint =
    "Your bookmarks and notes are kept in the file %@ in this folder:\n%@\nA copy of that file is your backup: to "
    "restore it, put the copy back in that folder while Lumeno is closed.";

// A function-local static, so every controller shares one maker; it stays empty until
// setInstalledAudioMaker fills it.
SettingsViewController::InstalledAudioMaker& installedAudioMaker() {
    static SettingsViewController::InstalledAudioMaker maker;
    return maker;
}

}  // namespace

SettingsViewController::SettingsViewController(const std::string& nibName) : SettingsPage(nibName) {}

SettingsViewController::~SettingsViewController() {
    // The upgrade alert has this controller as its delegate, so the link is cut before the
    // controller goes away.
    if (alert_) alert_->setDelegate(nullptr);
}

void SettingsViewController::registerInterface() {
    SettingsPage::registerInterface();
    // The factory builds a fresh controller each time a "SettingsView" screen is asked for.
    ShellScreenFactory::setMaker("SettingsView", [] { return std::make_shared<SettingsViewController>(); });
}

void SettingsViewController::setInstalledAudioMaker(InstalledAudioMaker maker) { installedAudioMaker() = std::move(maker); }

// Names follow the stored Arabic size order of the font-size page (0 to 4); a value out of range
// leaves the detail text empty.
std::string SettingsViewController::fontSizeName(long long size) {
    static const char* const kNames[] = {"Small", "Normal", "Big", "Large", "Huge"};
    return size >= 0 && size <= 4 ? settingsText(kNames[size]) : std::string();
}

// Each switch is made only if absent, so calls from both viewDidLoad and cellForRowAtIndexPath
// create it once.
void SettingsViewController::create_UISwitch() {
    if (!switchKahf) switchKahf = makeSwitch("AlKahfReminders", [this] { switchKahfAction(); });
    if (!switchAskForBookmarkGroups)
        switchAskForBookmarkGroups =
            makeSwitch("AskForBookmarkGroup", [this] { switchAskForBookmarkGroupsPressed(); }, true);
    if (!switchColoredTrans) switchColoredTrans = makeSwitch("ColoredTranslation", [this] { switchColoredTransAction(); });
}

void SettingsViewController::viewDidLoad() {
    SettingsPage::viewDidLoad();
    create_UISwitch();
    setTitle(settingsText("Settings"));
    UINavigationController* nav = navigationController();
    if (!nav) return;
    showNavigationBar(nav, true);
    // The decoration strip along the top of the bar, added once for the bar.
    UINavigationBar* bar = nav->navigationBar();
    // The bar is shared with the pages pushed over this one, so the tag check stops the strip
    // being added twice.
    if (bar->viewWithTag(kTopCornerTag)) return;
    UIImagePtr image = UIImage::imageNamed("set-top-corner.png");
    auto strip = std::make_shared<UIImageView>(CGRectMake(0, 0, bar->bounds().size.width, 6));
    // The strip is 6 high across the bar and widens with it; without the image it is an empty view
    // that still carries the tag.
    if (image) strip->setImage(image->stretchableImageWithLeftCapWidth(159, 0));
    strip->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    strip->setTag(kTopCornerTag);
    bar->addSubview(strip);
}

void SettingsViewController::refreshReciters() {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    // Without an app instance the list is empty, which leaves four sections.
    allReciters_ = app ? ChapterInfo::getInstalledAudioReciters(app->dbConnection()) : std::vector<int>{};
}

void SettingsViewController::viewWillAppear(bool animated) {
    SettingsPage::viewWillAppear(animated);
    refreshReciters();
}

// Reloads on every appearance, so the language and font size names chosen on sub pages show on
// return.
void SettingsViewController::viewDidAppear(bool) { reloadView(); }

void SettingsViewController::reloadView() {
    if (myTableView) myTableView->reloadData();
}

int SettingsViewController::numberOfSectionsInTableView(UITableView*) {
    // Four sections with no reciters, five with reciters, six when sliced audio is installed too.
    if (allReciters_.empty()) return 4;
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    return app && app->hasSlicedAudioInstalled() ? 6 : 5;
}

std::string SettingsViewController::titleForHeaderInSection(UITableView*, int section) {
    switch (section) {
        case kLanguage: return settingsText("Language");
        case kGeneral: return settingsText("General");
        case kBookmarking: return settingsText("Bookmarking");
        case kRecitations: return settingsText("Manage Recitations");
        default: return {};
    }
}

int SettingsViewController::numberOfRowsInSection(UITableView*, int section) {
    switch (section) {
        // On IsIPhoneOS4 there are five rows. Otherwise only font size, Tajweed and colored
        // translation appear, and the Kahf and Sharing rows are dropped.
        case kGeneral: return LumenoSDKAppDelegate::IsIPhoneOS4() ? 5 : 3;
        case kRecitations: return static_cast<int>(allReciters_.size());
        case kLanguage:
        case kBookmarking:
        case kBackup:
        case kUpgrade: return 1;
        default: return 0;
    }
}

std::optional<NSIndexPath> SettingsViewController::willSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath) {
    // The switch rows (colored translation and Kahf) cannot be selected; the Sharing row at index
    // 4 can.
    if (indexPath.section == kGeneral && (indexPath.row == 2 || indexPath.row == 3)) return std::nullopt;
    return indexPath;
}

UITableViewCellPtr SettingsViewController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    const bool fontRow = indexPath.section == kGeneral && indexPath.row == 0;
    // The font row has its own identifier because its Value1 style puts the size name on the
    // right; sharing one identifier would hand one style to rows built for the other.
    const std::string identifier = fontRow ? "MySettingCellFont" : "MySettingCell";
    UITableViewCellPtr cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(fontRow ? UITableViewCellStyleValue1 : UITableViewCellStyleSubtitle,
                                                 identifier);
        cell->textLabel()->setFont(UIFont::boldSystemFontOfSize(15));
        cell->detailTextLabel()->setFont(UIFont::fontWithName("Helvetica", 13));
        cell->detailTextLabel()->setTextColor(UIColor::colorWithRed(0.45, 0.37, 0.25, 1));
    }
    // The switches must exist before a row attaches one.
    create_UISwitch();
    // A reused cell keeps nothing of the row it showed before.
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    cell->setAccessoryView(nullptr);
    cell->detailTextLabel()->setText("");
    cell->imageView()->setImage(nullptr);
    cell->setSelectionStyle(UITableViewCellSelectionStyleBlue);

    std::string title;
    switch (indexPath.section) {
        case kLanguage:
            // Any value other than "ar", including an absent key, shows English.
            title = defaults().stringForKey("PrefLang") == "ar" ? settingsText("Arabic") : settingsText("English");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
            break;
        case kGeneral:
            switch (indexPath.row) {
                case 0:
                    title = settingsText("Font Size");
                    cell->detailTextLabel()->setText(fontSizeName(defaults().integerForKey("ArabicFontSize")));
                    break;
                case 1:
                    title = settingsText("Tajweed");
                    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
                    break;
                case 2:
                    title = settingsText("Colored Translation");
                    attachSwitch(*cell, switchColoredTrans);
                    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
                    break;
                case 3:
                    title = settingsText("Al-Kahf reminders");
                    cell->detailTextLabel()->setText(settingsText("On Fridays"));
                    attachSwitch(*cell, switchKahf);
                    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
                    break;
                case 4:
                    title = settingsText("Sharing");
                    cell->imageView()->setImage(UIImage::imageNamed("set-sharing-info.png"));
                    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
                    break;
            }
            break;
        case kBookmarking:
            title = settingsText("Ask for groups");
            attachSwitch(*cell, switchAskForBookmarkGroups);
            cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
            break;
        case kBackup:
            title = settingsText("Backup");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
            break;
        case kRecitations:
            // A row beyond the list gets an empty title but keeps the disclosure indicator.
            if (indexPath.row >= 0 && indexPath.row < static_cast<int>(allReciters_.size()))
                title = ChapterInfo::getReciterFullNameFromNumber(allReciters_[static_cast<size_t>(indexPath.row)]);
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
            break;
        case kUpgrade:
            title = settingsText("Upgrade Audio Data");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
            break;
    }
    cell->textLabel()->setText(title);
    return cell;
}

void SettingsViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    UINavigationController* nav = navigationController();
    // Each push builds a new sub page for the given page number; without a navigation controller
    // nothing happens.
    auto pushPage = [nav](int setting) {
        if (nav) nav->pushViewController(std::make_shared<SettingsSubView>("SettingsView", setting), true);
    };
    switch (indexPath.section) {
        case kLanguage: pushPage(SettingsSubView::LanguagePage); break;
        case kGeneral:
            if (indexPath.row == 0) pushPage(SettingsSubView::FontSizes);
            else if (indexPath.row == 1) pushPage(SettingsSubView::Tajweed);
            else if (indexPath.row == 4) pushPage(SettingsSubView::Sharing);
            break;
        case kBackup:
            // Clearing the flag makes taps on this alert do nothing; it also has no delegate.
            upgradeAlert_ = false;
            alert_ = std::make_shared<UIAlertView>(
                settingsText("Backup"),
                stringWithFormat(settingsText(kBackupHint).c_str(), str::leftToRightIsolate(LumenoSDKAppDelegate::userDbFileName()),
                                 str::leftToRightIsolate(str::deletingLastPathComponent(LumenoSDKAppDelegate::userDatabasePath()))),
                nullptr, settingsText("OK"), std::vector<std::string>{});
            alert_->show();
            break;
        case kRecitations: {
            if (!nav || indexPath.row < 0 || indexPath.row >= static_cast<int>(allReciters_.size())) break;
            const int reciter = allReciters_[static_cast<size_t>(indexPath.row)];
            // An empty maker, or a maker that returns null, leaves the page where it is.
            if (UIViewControllerPtr screen = installedAudioMaker() ? installedAudioMaker()(reciter) : nullptr)
                nav->pushViewController(screen, true);
            break;
        }
        case kUpgrade:
            // The flag marks this alert as the upgrade alert. "No" is the cancel button, so "Yes"
            // arrives as index 1.
            upgradeAlert_ = true;
            alert_ = std::make_shared<UIAlertView>(
                "",
                settingsText("An upgrade to gapless (continuous) playback for some reciters has been detected. This "
                             "will require re-downloading audio data for all surahs. Would you like to do this now?"),
                this, settingsText("No"), std::vector<std::string>{settingsText("Yes")});
            alert_->show();
            break;
        default: break;
    }
}

void SettingsViewController::alertViewClickedButtonAtIndex(UIAlertView* alert, int buttonIndex) {
    // Acts only for the upgrade alert's Yes button.
    if (!upgradeAlert_ || buttonIndex != 1) return;
    // The list is re-read, announced and reloaded after the upgrade request and before the index
    // view starts downloading.
    LumenoSDKAppDelegate::upgradeToGaplessRequested();
    refreshReciters();
    NSNotificationCenter::defaultCenter().postNotificationName("ReciterDidChange");
    reloadView();
    if (alert) alert->dismissWithClickedButtonIndex(0, false);
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->showIndexViewAndBeginDownloading();
}

void SettingsViewController::switchColoredTransAction() {
    defaults().setBool(switchColoredTrans->isOn(), "ColoredTranslation");
    saveAndAnnounce("TranslationDidChange");
}

void SettingsViewController::switchKahfAction() {
    defaults().setBool(switchKahf->isOn(), "AlKahfReminders");
    saveAndAnnounce(nullptr);
    // Reminders are set up again after the new value is saved.
    LumenoSDKAppDelegate::SetupAlKahfReminders();
}

void SettingsViewController::switchAskForBookmarkGroupsPressed() {
    // Stored inverted: an absent key (false) shows the switch on.
    defaults().setBool(!switchAskForBookmarkGroups->isOn(), "AskForBookmarkGroup");
    saveAndAnnounce(nullptr);
}
