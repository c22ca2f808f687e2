/*
 * Lists the reciters in a fixed order as a sheet. The chosen reciter gets a checkmark, and each
 * row shows by colour and icon whether the current chapter is installed for it. The choice is kept
 * in user defaults under CurrentReciterv22: read in viewDidLoad and written on each selection. A
 * reciter whose installed chapter could move to continuous audio prompts an alert first; either
 * answer ends like a plain choice, posting ReciterDidChange and dismissing the sheet. The second
 * legend line shows only while the current reciter needs that upgrade for the current chapter.
 */
#include "Classes/Audio/PickReciterController.h"

#include <algorithm>
#include <iterator>

#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/ReadingDirection.h"

using screen_support::tr;
using screen_support::userDb;

namespace {

// Row i shows the code at index i, so this order is the table's order. With eight codes the
// popover is 44 + 8 × 44 + 50 = 446 points tall.
constexpr int kReciterOrder[] = {0, 4, 2, 5, 3, 6, 8, 1};
// In a popover every reciter shows with the legend under the list: the top bar, a 44-point row
// each and the legend's 50 points.
constexpr double kPopoverHeight = 44 + std::size(kReciterOrder) * 44 + 50;

UIColorPtr grey() { return UIColor::colorWithRed(0.522, 0.522, 0.522, 1); }

}  // namespace

PickReciterController::PickReciterController() : PlayOptionsSheet(CGSize{320, kPopoverHeight}) {}

// True only when the reciter supports continuous audio and the current chapter is installed for
// it, but not as continuous audio.
bool PickReciterController::needsGaplessUpgrade(int reciter) const {
    sqlite3* db = userDb();
    return ChapterInfo::doesReciterSupportContRecitation(reciter) &&
           !ChapterInfo::isSurahAudioContinuous(db, iCurrentSurah_, reciter) &&
           ChapterInfo::isSurahAudioInstalled(db, iCurrentSurah_, reciter);
}

// Before the view loads the legend label does not exist; viewDidLoad updates the legend then.
void PickReciterController::setSurah(int surah) {
    iCurrentSurah_ = surah;
    if (isViewLoaded()) updateSecondLegend();
}

void PickReciterController::updateSecondLegend() {
    if (!lblLegend2) return;
    if (needsGaplessUpgrade(iCurrentReciter_)) {
        lblLegend2->setText(tr("You can also download the audio files update from settings at anytime"));
        lblLegend2->setTextAlignment(LumenoSDKAppDelegate::IsLanguageArabic() ? UITextAlignmentRight : UITextAlignmentLeft);
    } else {
        lblLegend2->setText("");
    }
}

void PickReciterController::viewDidLoad() {
    // The saved reciter is read before the legend is updated, because the legend depends on it.
    iCurrentReciter_ = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentReciterv22"));
    lblLegend1->setText(tr("Reciter supports gapless playback"));
    updateSecondLegend();
    // Codes and names are kept in two parallel vectors indexed by row.
    arrVals_.assign(std::begin(kReciterOrder), std::end(kReciterOrder));
    arrKeys_.clear();
    for (int code : arrVals_) arrKeys_.push_back(ChapterInfo::getReciterFullNameFromNumber(code));
    setTitle(tr("Reciters"));
    setUpTopBar(tr("Pick Recitation"), true);
    // The legend reads from the icon: in a right-to-left interface the icon stands at the right.
    const double width = view()->bounds().size.width;
    for (UIView* v : {static_cast<UIView*>(imgLegend.get()), static_cast<UIView*>(lblLegend1.get()),
                      static_cast<UIView*>(lblLegend2.get())})
        placeForReadingDirection(*v, width);
    if (LumenoSDKAppDelegate::IsLanguageArabic()) lblLegend1->setTextAlignment(UITextAlignmentRight);
}

void PickReciterController::btnBackPressed() { dismissModalViewControllerAnimated(true); }

UITableViewCellPtr PickReciterController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    UITableViewCellPtr cell = dequeueCell(tableView);
    const int code = arrVals_.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(arrKeys_.at(static_cast<size_t>(indexPath.row)));
    // A long name takes a second line rather than losing its end.
    cell->textLabel()->setNumberOfLines(2);
    cell->textLabel()->setLineBreakMode(UILineBreakModeWordWrap);
    cell->setAccessoryType(code == iCurrentReciter_ ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
    const bool continuous = ChapterInfo::doesReciterSupportContRecitation(code);
    bool installed = false;
    // Install state is looked up only when a chapter is set. With iCurrentSurah_ at -1, every
    // reciter shows grey with a download icon.
    if (iCurrentSurah_ != -1) {
        sqlite3* db = userDb();
        installed = ChapterInfo::isSurahAudioContinuous(db, iCurrentSurah_, code) ||
                    ChapterInfo::isSurahAudioInstalled(db, iCurrentSurah_, code);
    }
    cell->textLabel()->setTextColor(installed ? UIColor::blackColor() : grey());
    // Two flags choose among four icons; an installed reciter without continuous support shows
    // Reciter-ready.png.
    const char* image = installed ? (continuous ? "Reciter-icon-updated.png" : "Reciter-ready.png")
                                  : (continuous ? "Reciter-download-updated.png" : "Reciter-download.png");
    cell->imageView()->setImage(UIImage::imageNamed(image));
    return cell;
}

void PickReciterController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    auto old = std::find(arrVals_.begin(), arrVals_.end(), iCurrentReciter_);
    // The old row is unchecked by its position, and this is skipped when the saved code is not in
    // the list. The new code is saved and synchronized at once.
    if (old != arrVals_.end()) setChecked(0, static_cast<int>(old - arrVals_.begin()), false);
    iCurrentReciter_ = arrVals_.at(static_cast<size_t>(indexPath.row));
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setInteger(iCurrentReciter_, "CurrentReciterv22");
    defaults.synchronize();
    setChecked(0, indexPath.row, true);
    tableView->deselectRowAtIndexPath(indexPath, true);
    // With an upgrade pending, the sheet stays open behind the alert;
    // alertViewClickedButtonAtIndex finishes the choice.
    if (needsGaplessUpgrade(iCurrentReciter_)) {
        upgradeAlert_ = std::make_shared<UIAlertView>(
            "",
            tr("An upgrade to gapless (continuous) playback for some reciters has been detected. This will require "
               "re-downloading audio data for all surahs. Would you like to do this now?"),
            this, tr("No"), std::vector<std::string>{tr("Yes")});
        upgradeAlert_->show();
        return;
    }
    finishChoice();
}

void PickReciterController::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex) {
    // Index 1 is Yes, since No is the cancel button at 0. Either answer finishes the choice, so No
    // keeps the reciter without the upgrade.
    if (buttonIndex == 1) LumenoSDKAppDelegate::upgradeToGaplessRequested();
    finishChoice();
}

void PickReciterController::finishChoice() {
    // Other screens hear of the change before the sheet goes away.
    NSNotificationCenter::defaultCenter().postNotificationName("ReciterDidChange");
    dismissModalViewControllerAnimated(true);
}
