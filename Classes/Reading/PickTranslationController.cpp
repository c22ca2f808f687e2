/*
 * Builds the translation list screen and a small preferences list that leads to it. The picker's
 * view comes from a registered builder that wires the top bar and table into its outlets.
 * setupNormalPicker, when used, must run before the view loads or appears, since viewDidLoad and
 * viewWillAppear read the mode it sets. Rows come from the available translation numbers. A tap
 * saves the choice under the mode's defaults key, then tells the delegate or posts a notification.
 */
#include "Classes/Reading/PickTranslationController.h"

#include <algorithm>
#include <map>

#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Bookmarks/TopBar.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITableViewCell.h"

namespace {

using screen_support::tr;
using screen_support::stretched;

// Top bar with title and back button over the list.
std::shared_ptr<UIView> buildPickerView(UIViewController& owner) {
    // The root is 320 by 460 points: the 44-point bar on top and the 416-point table below it fill
    // it exactly.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 460));
    root->setBackgroundColor(UIColor::whiteColor());
    auto* picker = dynamic_cast<PickTranslationController*>(&owner);
    if (!picker) return root;  // only the picker has these outlets
    auto& c = *picker;
    // The bar's back action goes to btnBackPressed, so it cancels or dismisses according to the
    // mode.
    TopBar::Paper bar = TopBar::paper(320, &c, [&c] { c.btnBackPressed(); });
    c.viewTopBar = bar.bar;
    c.imgTopBar = bar.image;
    c.lblTopTitle = bar.title;
    c.btnBack = bar.back;
    c.table = std::make_shared<UITableView>(CGRectMake(0, 44, 320, 416));
    c.table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    c.table->setDataSource(&c);
    c.table->setDelegate(&c);
    // The table is added first and the bar last, so the bar is drawn above the table.
    for (const UIViewPtr& v : std::initializer_list<UIViewPtr>{c.table, c.viewTopBar}) root->addSubview(v);
    return root;
}

// Cells are styled once, when created; the detail size is 13 in the picker and 15 in the
// preferences list.
void styleCell(UITableViewCell& cell, double detailSize) {
    cell.textLabel()->setFont(UIFont::fontWithName("Helvetica-Bold", 16));
    if (UILabel* detail = cell.detailTextLabel()) {  // default-style cells have none
        detail->setFont(UIFont::fontWithName("Helvetica", detailSize));
        detail->setTextColor(UIColor::colorWithRed(101 / 255.0, 100 / 255.0, 94 / 255.0, 1));
    }
}

}  // namespace

// Both interface names get the same builder, and names already registered are skipped, so every
// new controller may call this.
void PickTranslationController::registerInterfaces() {
    for (const char* name : {"SurahOptions", "GenericOneTableView"})
        if (!UIViewController::hasInterface(name)) UIViewController::registerInterface(name, buildPickerView);
}

PickTranslationController::PickTranslationController(const std::string& nibName) : UIViewController(nibName) {
    registerInterfaces();
    setContentSizeForViewInPopover(CGSize{320, 480});
}

// The table was given raw pointers to this controller as its data source and delegate; clearing
// them keeps a table that outlives the controller, being shared, from calling into it.
PickTranslationController::~PickTranslationController() {
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

// Several numbers share one flag; a number missing from the map gives an empty name, and the cell
// then shows no image.
std::string PickTranslationController::flagImageName(int t) {
    static const std::map<int, const char*> flags = {
        {0, "translation-none.png"}, {1, "UK.png"}, {2, "UK.png"}, {3, "UK.png"}, {4, "UK.png"}, {10, "UK.png"},
        {12, "UK.png"}, {5, "Indonesia.png"}, {6, "Malaysia.png"}, {7, "Germany.png"}, {8, "France.png"},
        {9, "Spain.png"}, {37, "Spain.png"}, {11, "Turkey.png"}, {13, "Russia.png"}, {14, "Bosnia.png"},
        {15, "Pakistan.png"}, {16, "Iran.png"}, {36, "Iran.png"}, {17, "Netherlands.png"}, {18, "Italy.png"},
        {19, "Albania.png"}, {20, "Romania.png"}, {21, "Japan.png"}, {22, "Bangladesh.png"}, {23, "Azerbaijan.png"},
        {24, "China.png"}, {25, "Bulgaria.png"}, {26, "India.png"}, {27, "SaudiArabia.png"}, {38, "SaudiArabia.png"},
        {28, "SouthKorea.png"}, {29, "Czech.png"}, {30, "Sweden.png"}, {31, "Thailand.png"}, {32, "Poland.png"},
        {33, "Portugal.png"}, {34, "Norway.png"}, {35, "Uzbekistan.png"}, {1000, "trnslation-note.png"}};
    auto it = flags.find(t);
    return it == flags.end() ? std::string() : it->second;
}

void PickTranslationController::setupNormalPicker() {
    iCurrentTranslation_ = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("HUDTranslation"));
    isNormalPickerMode_ = true;
    // The mode flag is set before the view loads, so viewDidLoad keeps the "HUDTranslation" value
    // read above instead of reading "CurrentTranslationv22".
    view();  // the panel-mode texts win over those of loading
    lblTopTitle->setText(tr("Pick Translation"));
    for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
        btnBack->setTitle(tr("Cancel"), state);
}

void PickTranslationController::viewDidLoad() {
    // In panel mode the current translation stays the one setupNormalPicker read; only main mode
    // reads it here.
    if (!isNormalPickerMode_)
        iCurrentTranslation_ = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
    setTitle(tr("Show"));
    lblTopTitle->setText(tr("Show"));
    imgTopBar->setImage(stretched("sura-navbar.png", 159, 0));
    screen_support::stylePaperBarButton(*btnBack, tr("Back"));
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        tr("Cancel"), UIBarButtonItemStyleBordered, [this](UIBarButtonItem*) { dismissCont(); }));
}

void PickTranslationController::viewWillAppear(bool) {
    view();
    // The list is fetched again on each appearance, with a flag that is true in main mode only. It
    // is reloaded before the scroll, which needs the new rows.
    arrTranslations_ = ChapterInfo::getAvailableTranslations(!isNormalPickerMode_);
    table->reloadData();
    // An empty list has no row to scroll to.
    if (arrTranslations_.empty()) return;
    // The current translation's row is centred; when that translation is not in the list,
    // indexOfTranslation gives 0 and the first row is used.
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(indexOfTranslation(iCurrentTranslation_), 0),
                                  UITableViewScrollPositionMiddle, false);
    // The list then starts at a row's top edge, so its first row shows whole, not cut by the bar.
    const CGPoint offset = table->contentOffset();
    // Example: with 44-point rows and an offset of 70, the row under y 70 starts at 44, so the
    // offset becomes 44. When no row is found at that point, the offset stays as it is.
    if (std::optional<NSIndexPath> top = table->indexPathForRowAtPoint(CGPointMake(0, offset.y)))
        table->setContentOffset(CGPointMake(offset.x, table->rectForRowAtIndexPath(*top).origin.y), false);
}

// Gives the translation number's position in the list, or 0 when it is absent, so a non-empty list
// always yields a valid row.
int PickTranslationController::indexOfTranslation(int translation) const {
    auto it = std::find(arrTranslations_.begin(), arrTranslations_.end(), translation);
    return it == arrTranslations_.end() ? 0 : static_cast<int>(it - arrTranslations_.begin());
}

UITableViewCellPtr PickTranslationController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // Reused cells keep their fonts, but every field set below is overwritten, so a reused row
    // carries no leftover detail, checkmark or flag.
    UITableViewCellPtr cell = tableView->dequeueReusableCellWithIdentifier("VerseCell");
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleSubtitle, "VerseCell");
        styleCell(*cell, 13);
    }
    // at() throws for a row past the end of the list instead of reading outside it.
    const int number = arrTranslations_.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(ChapterInfo::getTranslationFullNameForNumber(number));
    // Slots whose text the content database lacks stay listed, and say so.
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    const bool hasText = ChapterInfo::hasTranslationText(app ? app->dbConnectionStatic() : nullptr, number);
    // The empty detail clears a notice that a reused cell may still carry.
    cell->detailTextLabel()->setText(hasText ? std::string() : tr("no text available"));
    cell->setAccessoryType(number == iCurrentTranslation_ ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
    const std::string flag = flagImageName(number);
    cell->imageView()->setImage(flag.empty() ? nullptr : UIImage::imageNamed(flag));
    return cell;
}

void PickTranslationController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The deselect above also runs for a row outside the list; nothing after this line does.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrTranslations_.size()) return;
    // cellForRowAtIndexPath gives null for rows off screen; those get the right accessory when
    // they are recreated, because cellForRowAtIndexPath compares against iCurrentTranslation_.
    // This must run before the new value is stored, since it finds the old row through that value.
    if (UITableViewCell* previous = tableView->cellForRowAtIndexPath(
            NSIndexPath::indexPathForRow(indexOfTranslation(iCurrentTranslation_), indexPath.section)))
        previous->setAccessoryType(UITableViewCellAccessoryNone);
    if (UITableViewCell* chosen = tableView->cellForRowAtIndexPath(indexPath))
        chosen->setAccessoryType(UITableViewCellAccessoryCheckmark);
    iCurrentTranslation_ = arrTranslations_[static_cast<size_t>(indexPath.row)];
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    // Each mode saves under its own key, so the panel's second translation and the one under the
    // verses stay apart; synchronize writes the value out at once.
    defaults.setInteger(iCurrentTranslation_, isNormalPickerMode_ ? "HUDTranslation" : "CurrentTranslationv22");
    defaults.synchronize();
    if (isNormalPickerMode_) {
        // Without a delegate the choice is still saved, but no one is told.
        if (delegate_) delegate_->translationPickerPicked(iCurrentTranslation_);
    } else {
        NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    }
}

// Panel mode leaves the closing to the delegate; main mode dismisses itself.
void PickTranslationController::btnBackPressed() {
    if (isNormalPickerMode_) {
        if (delegate_) delegate_->translationPickerCancelled();
    } else {
        dismissModalViewControllerAnimated(true);
    }
}

void PickTranslationController::segmentPressed() {
    // Main mode tells listeners that the translation changed; the table reloads only once it
    // exists.
    if (!isNormalPickerMode_) NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    if (table) table->reloadData();
}

// ---- Preferences list ----

TranslationPreferenceController::TranslationPreferenceController() : UIViewController("") {
    // This is the same size as the grouped table that loadView builds.
    setContentSizeForViewInPopover(CGSize{320, 347});
}

void TranslationPreferenceController::loadView() {
    // The grouped table is the whole view, with this controller as both its data source and its
    // delegate.
    table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 347), UITableViewStyleGrouped);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void TranslationPreferenceController::viewDidLoad() {
    setTitle(tr("Preferences"));
    navigationItem()->setLeftBarButtonItem(
        std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemCancel, [this](UIBarButtonItem*) { closeView(); }));
}

UITableViewCellPtr TranslationPreferenceController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // Each row holds its text key, its image and its highlighted image, in the order Translation,
    // Recitation, Tafsir.
    static const char* const rows[3][3] = {{"Translation", "bk-bmg-all.png", "bk-bmg-all-t.png"},
                                           {"Recitation", "bk-bmg-reading.png", "bk-bmg-reading-t.png"},
                                           {"Tafsir", "bk-bmg-memo.png", "bk-bmg-memo-t.png"}};
    UITableViewCellPtr cell = tableView->dequeueReusableCellWithIdentifier("VerseCell");
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "VerseCell");
        styleCell(*cell, 15);
    }
    // The row is clamped to 0..2, so a row of 5 would show the Tafsir entry.
    const auto& row = rows[std::clamp(indexPath.row, 0, 2)];
    cell->textLabel()->setText(tr(row[0]));
    cell->imageView()->setImage(UIImage::imageNamed(row[1]));
    cell->imageView()->setHighlightedImage(UIImage::imageNamed(row[2]));
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    return cell;
}

void TranslationPreferenceController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Only the Translation row acts, and only inside a navigation controller; the pushed picker
    // stays in main mode, because setupNormalPicker is never called on it.
    if (indexPath.row != 0 || !navigationController()) return;
    navigationController()->pushViewController(std::make_shared<PickTranslationController>("GenericOneTableView"), true);
}
