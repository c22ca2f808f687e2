/*
 * Lists the five bookmark groups, either to filter the bookmark list by a group or, after
 * setupMovingMode, to move a given set of bookmarks into the tapped group. kGroups maps each row
 * number to a title and two icons. cellForRowAtIndexPath fills reusable cells with that group's
 * count read from the user database. didSelectRowAtIndexPath either attempts the move, posts
 * "BookmarkDidChange" and dismisses, or asks the application delegate to filter. setupMovingMode
 * has to come before viewDidLoad, because rethemeUI, called from there, shows Cancel and the
 * moving texts only when the flag is already set.
 */
#include "Classes/Bookmarks/BookmarkGroupsViewController.h"

#include "Classes/Bookmarks/BookmarkGroupCellView.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/text/UIFont.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

using screen_support::stretched;
using screen_support::tr;
using screen_support::userDb;
using screen_support::showWriteFailure;

// title is a key passed through tr; icon and iconTouched name the images for the normal and the
// highlighted row.
struct GroupRow {
    const char* title;
    const char* icon;
    const char* iconTouched;
};

// The row number is the group number. Reading shows the "memo" icon and Memorizing the
// "reading" one, as the artwork was named.
constexpr GroupRow kGroups[] = {
    {"All Bookmarks", "bk-bmg-all.png", "bk-bmg-all-t.png"},
    {"Reading", "bk-bmg-memo.png", "bk-bmg-memo-t.png"},
    {"Memorizing", "bk-bmg-reading.png", "bk-bmg-reading-t.png"},
    {"Interesting", "bk-bmg-int.png", "bk-bmg-int-t.png"},
    {"Discussion", "bk-bmg-disc.png", "bk-bmg-disc-t.png"},
};

// Scales 0–255 components to 0–1 and makes the colour opaque, e.g. (216, 210, 189) gives about
// 0.847, 0.824, 0.741.
UIColorPtr rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

}  // namespace

BookmarkGroupsViewController::BookmarkGroupsViewController(const std::string& nibName) : UIViewController(nibName) {
    registerInterface();
    setTitle(tr("Bookmark Groups"));
}

// The table was given a raw pointer to this controller in viewDidLoad, so both links are cleared
// in case the table outlives it.
BookmarkGroupsViewController::~BookmarkGroupsViewController() {
    if (tblGroups) {
        tblGroups->setDataSource(nullptr);
        tblGroups->setDelegate(nullptr);
    }
}

// The list is taken by value and moved in, so the caller's list is left untouched.
void BookmarkGroupsViewController::setupMovingMode(Bookmark::List bookmarks) {
    arrBookmarks_ = std::move(bookmarks);
    IsMovingMode_ = true;
}

void BookmarkGroupsViewController::viewDidLoad() {
    // Cancel starts hidden; only rethemeUI in moving mode shows it again.
    if (btnCancel) btnCancel->setHidden(true);
    if (tblGroups) {
        tblGroups->setSeparatorColor(rgb(216, 210, 189));
        tblGroups->setDataSource(this);
        tblGroups->setDelegate(this);
    }
    if (lblTopLabel) lblTopLabel->setText(tr("Bookmark Groups"));
    if (lblBottomNotice) lblBottomNotice->setText(tr("Tap on a group to filter bookmarks"));
    rethemeUI();
}

void BookmarkGroupsViewController::rethemeUI() {
    if (imgTopBarBG) imgTopBarBG->setImage(stretched("bk-bmg-header.png", 159, 0));
    if (imgBG) imgBG->setImage(stretched("bk-bmg-bg.png.png", 159, 0));
    // Everything below applies only in moving mode; filtering mode keeps the texts set in
    // viewDidLoad.
    if (!IsMovingMode_) return;
    if (btnCancel) {
        // The same translated title is set for the normal and the highlighted state.
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
            btnCancel->setTitle(tr("Cancel"), state);
        btnCancel->setBackgroundImage(stretched("black-button.png", 16, 0), UIControlStateNormal);
        btnCancel->setBackgroundImage(stretched("black-button-t.png", 16, 0), UIControlStateHighlighted);
        btnCancel->setHidden(false);
    }
    if (lblTopLabel) {
        // The title carries the number of bookmarks being moved in brackets, formatted by
        // InterfaceNumber.
        lblTopLabel->setText(stringWithFormat("%@ (%@)", Language::get("Move Bookmarks", "Move Boomarks"),
                                              LumenoSDKAppDelegate::InterfaceNumber(static_cast<int>(arrBookmarks_.size()))));
        lblTopLabel->setTextAlignment(UITextAlignmentCenter);
    }
    if (lblBottomNotice) {
        lblBottomNotice->setText(tr("To on a group to move selected bookmarks to"));
        lblBottomNotice->setTextAlignment(UITextAlignmentCenter);
    }
}

void BookmarkGroupsViewController::viewWillAppear(bool) {
    // The bar is hidden only while this screen is the navigation stack's top, so a screen pushed
    // above keeps its own bar.
    if (UINavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->setNavigationBarHidden(true);
    // Reloading on every appearance brings the counts up to date with changes made while the
    // screen was away.
    if (tblGroups) tblGroups->reloadData();
}

void BookmarkGroupsViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation) {
    // The rows are reloaded so they take the height heightForRowAtIndexPath gives for the new
    // orientation.
    if (tblGroups) tblGroups->reloadData();
}

double BookmarkGroupsViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&) {
    // Rows are 44 points in landscape and 60 in portrait; the cell's icon and title stretch with
    // the row height.
    return UIInterfaceOrientationIsLandscape(interfaceOrientation()) ? 44 : 60;
}

UITableViewCellPtr BookmarkGroupsViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                        const NSIndexPath& indexPath) {
    // If a reused cell is not a BookmarkGroupCellView, the cast yields null and a new cell is
    // made.
    auto cell = std::dynamic_pointer_cast<BookmarkGroupCellView>(tableView->dequeueReusableCellWithIdentifier("VerseCell"));
    if (!cell) {
        cell = std::make_shared<BookmarkGroupCellView>("VerseCell");
        // Font and colour are set only when a cell is created; reused cells keep them.
        cell->detailTextLabel()->setFont(UIFont::fontWithName("Helvetica", 15));
        cell->detailTextLabel()->setTextColor(rgb(101, 100, 94));
    }
    const int group = indexPath.row;
    // A row beyond kGroups gets the cell back without new texts or icons.
    if (group < 0 || group > 4) return cell;
    const GroupRow& row = kGroups[group];
    // In moving mode row 0 is titled "No Group" instead of "All Bookmarks".
    cell->lblTitle()->setText(group == 0 && IsMovingMode_ ? tr("No Group") : tr(row.title));
    cell->imgSide()->setImage(UIImage::imageNamed(row.icon));
    cell->imgSide()->setHighlightedImage(UIImage::imageNamed(row.iconTouched));
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    std::string detail;
    const int count = ChapterInfo::getBookmarkCount(userDb(), -1, group);
    // The detail stays empty for a zero count and for row 0 in moving mode. Setting it even when
    // empty clears a count left on a reused cell.
    if (count > 0 && !(group == 0 && IsMovingMode_)) {
        detail = stringWithFormat("%i", count);
        // Under an Arabic interface the digits are converted by getArabicNumbersFrom.
        if (LumenoSDKAppDelegate::IsLanguageArabic()) detail = ChapterInfo::getArabicNumbersFrom(detail);
    }
    cell->detailTextLabel()->setText(detail);
    return cell;
}

void BookmarkGroupsViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int group = indexPath.row;
    if (IsMovingMode_) {
        // The store's last failure is cleared first, so a failure recorded now comes from this
        // move.
        DataStoreConnection::clearLastFailure();
        if (!ChapterInfo::moveBookmarks(userDb(), arrBookmarks_, group)) {
            NSLog("[BookmarkGroupsViewController] Error: the bookmarks were not moved to group %i.", group);
            showWriteFailure("Bookmarks Not Moved");
        }
        // The change is announced whether or not the move succeeded, and the screen closes in both
        // cases.
        NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
        dismissModalViewControllerAnimated(true);
        return;
    }
    // In filtering mode the application delegate applies the filter and this screen stays open.
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->filterBookmarksOnGroup(group);
}

// Cancel only closes the modal screen; no bookmark is changed.
void BookmarkGroupsViewController::btnCancelPressed() { dismissModalViewControllerAnimated(true); }
