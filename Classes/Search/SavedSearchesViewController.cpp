/*
 * Runs the search history screen. On each appearance it loads the history on a worker thread
 * through SavedSearchStore::loadHistory. It then hands the list to setupDone on the main run loop,
 * where it replaces arrSavedSearches_ and reloads the table. The eye in a row calls
 * reflectSearchedVerses, which flips the record at once and writes a copy on a worker.
 * doneReflectingSearches then settles the record on the main thread; reflecting_ counts markings
 * in flight, and the table takes no touches until the count is zero. A delete drops the row from
 * the list and the table before the user database.
 */
#include "Classes/Search/SavedSearchesViewController.h"

#include <algorithm>

#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Search/SavedSearchCell.h"
#include "Classes/Search/SavedSearchStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

using screen_support::contentDb;
using screen_support::searchDb;
using screen_support::stretched;
using screen_support::tr;
using screen_support::userDb;

constexpr const char* kCellIdentifier = "VerseCell";
// Edit and Search get the same title in each of these states. The Selected state of Edit is given
// "Done" separately.
constexpr unsigned kButtonStates[] = {UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled};

}  // namespace

// Registering in the constructor makes the "SavedSearches" builder available whenever this
// controller's view is built.
SavedSearchesViewController::SavedSearchesViewController(const std::string& nibName) : UIViewController(nibName) {
    registerInterface();
    setTitle(tr("Search History"));
}

SavedSearchesViewController::~SavedSearchesViewController() {
    // The table holds this controller as its data source and delegate. Both are cleared so the
    // table does not call back into a destroyed controller.
    if (tblSavedSearches) {
        tblSavedSearches->setDataSource(nullptr);
        tblSavedSearches->setDelegate(nullptr);
    }
}

void SavedSearchesViewController::btnSearchPressed() {
    // Does nothing when there is no app delegate instance. Otherwise it passes no saved search.
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->filterSearchViewWithSavedSearch(nullptr);
}

void SavedSearchesViewController::rethemeUI() {
    if (imgBG) imgBG->setImage(stretched("bk-bmg-bg.png.png", 159, 0));
    if (imgTopBarBG) imgTopBarBG->setImage(stretched("bk-bmg-header.png", 159, 0));
    if (btnEdit) {
        btnEdit->setBackgroundImage(stretched("black-button.png", 16, 0), UIControlStateNormal);
        btnEdit->setBackgroundImage(stretched("black-button-t.png", 16, 0), UIControlStateHighlighted);
        btnEdit->setBackgroundImage(stretched("black-button-on.png", 16, 0), UIControlStateSelected);
    }
    if (btnSearch) {
        btnSearch->setBackgroundImage(stretched("button-arrow-right.png", 19, 0), UIControlStateNormal);
        btnSearch->setBackgroundImage(stretched("button-arrow-right-t.png", 19, 0), UIControlStateHighlighted);
    }
    if (lblTopLabel) lblTopLabel->setTextAlignment(UITextAlignmentCenter);
    if (lblTopNotice) {
        lblTopNotice->setTextAlignment(UITextAlignmentCenter);
        lblTopNotice->setText(tr("Tapping the Eye icon toggles visibility of these results in your reading"));
    }
}

// The hint about the eyes while there are rows to show them, else the word that there are none;
// Edit only while there is a row to edit: the last row deleted ends the editing.
void SavedSearchesViewController::updateForHistory() {
    const bool empty = arrSavedSearches_.empty();
    if (lblTopNotice)
        lblTopNotice->setText(empty ? tr("No Search History Found")
                                    : tr("Tapping the Eye icon toggles visibility of these results in your reading"));
    // Deleting the last row ends editing, since there is nothing left to edit.
    if (empty && tblSavedSearches && tblSavedSearches->isEditing()) tblSavedSearches->setEditing(false, true);
    if (!btnEdit) return;
    // Edit is deselected before it is disabled, so it does not stay showing "Done".
    if (empty) btnEdit->setSelected(false);
    btnEdit->setEnabled(!empty);
}

// ---- Loading ----

void SavedSearchesViewController::setupView() {
    // The list stays invisible and Search stays off until setupDone runs.
    if (tblSavedSearches) tblSavedSearches->setAlpha(0);
    if (activityIndicator) activityIndicator->startAnimating();
    if (btnSearch) btnSearch->setEnabled(false);
    for (unsigned state : kButtonStates) {
        if (btnEdit) btnEdit->setTitle(tr("Edit"), state);
        if (btnSearch) btnSearch->setTitle(tr("Search"), state);
    }
    // Selected while the list is being edited: the button then ends the editing.
    if (btnEdit) btnEdit->setTitle(tr("Done"), UIControlStateSelected);
    // While a load is still in flight, only the titles above are reset. No second worker starts;
    // the pending result still arrives through setupDone.
    if (isSettingUp_) return;
    isSettingUp_ = true;
    sqlite3* user = userDb();
    // The history is loaded with searchDb(), whereas marking uses contentDb().
    sqlite3* content = searchDb();
    // shared_from_this requires that a shared_ptr owns the controller. The weak pointer means a
    // controller released before the worker ends receives nothing.
    std::weak_ptr<SavedSearchesViewController> weak =
        std::static_pointer_cast<SavedSearchesViewController>(shared_from_this());
    detachNewThread(
        [weak, user, content] {
            SavedSearch::List list = SavedSearchStore::loadHistory(user, content);
            // The list is moved into the posted task, so arrSavedSearches_ is replaced only on the
            // main thread.
            RunLoop::main().post([weak, list = std::move(list)]() mutable {
                if (auto self = weak.lock()) self->setupDone(std::move(list));
            });
        },
        "history");
}

void SavedSearchesViewController::setupDone(SavedSearch::List list) {
    // Cleared before reloadData, because cellForRowAtIndexPath fills no row while the flag is set.
    isSettingUp_ = false;
    arrSavedSearches_ = std::move(list);
    updateForHistory();
    if (activityIndicator) activityIndicator->stopAnimating();
    if (tblSavedSearches) {
        // Each load shows the list from its top.
        tblSavedSearches->setContentOffset(CGPointMake(0, 0), false);
        tblSavedSearches->setAlpha(1);
        tblSavedSearches->reloadData();
    }
    if (btnSearch) btnSearch->setEnabled(true);
}

void SavedSearchesViewController::btnEditPressed() {
    if (!tblSavedSearches) return;
    // Editing turns on only when it is off and there are rows; a press during editing always turns
    // it off. An empty list therefore stays out of editing.
    const bool editing = !tblSavedSearches->isEditing() && !arrSavedSearches_.empty();
    tblSavedSearches->setEditing(editing, true);
    if (btnEdit) btnEdit->setSelected(editing);
}

// ---- Marking ----

void SavedSearchesViewController::reflectSearchedVerses(bool reflect, SavedSearch* search) {
    // The record is found by address. A pointer no longer in the list, for example one deleted
    // meanwhile, does nothing.
    auto it = std::find_if(arrSavedSearches_.begin(), arrSavedSearches_.end(),
                           [search](const auto& s) { return s.get() == search; });
    if (it == arrSavedSearches_.end()) return;
    std::shared_ptr<SavedSearch> record = *it;
    // The eye shows the new state immediately, before anything is written.
    record->setIsReflectedInSurah(reflect);
    // A count rather than a flag, so the spinner and the touch lock end only with the last of
    // overlapping markings.
    ++reflecting_;
    if (activityIndicator) activityIndicator->startAnimating();
    if (tblSavedSearches) tblSavedSearches->setUserInteractionEnabled(false);
    // The worker writes a copy; the record on screen changes on the main thread only.
    SavedSearch copy = *record;
    // The copy carries the old flag, which the store keeps to restore on failure. The copy
    // therefore returns holding the new flag on success and the old one on failure.
    copy.setIsReflectedInSurah(!reflect);
    sqlite3* user = userDb();
    sqlite3* content = contentDb();
    std::weak_ptr<SavedSearchesViewController> weak =
        std::static_pointer_cast<SavedSearchesViewController>(shared_from_this());
    detachNewThread(
        [weak, record, copy, reflect, user, content]() mutable {
            const bool ok = SavedSearchStore::reflectSearchedVerses(user, content, copy, reflect);
            RunLoop::main().post([weak, record, ok, copy] {
                // If the controller is gone, the record still takes the flag that the write
                // produced.
                if (auto self = weak.lock()) self->doneReflectingSearches(record, ok, copy);
                else record->setIsReflectedInSurah(copy.isReflectedInSurah());
            });
        },
        "marking");
}

void SavedSearchesViewController::doneReflectingSearches(const std::shared_ptr<SavedSearch>& search, bool ok,
                                                         SavedSearch result) {
    // A failed marking leaves the eye as it was.
    search->setIsReflectedInSurah(result.isReflectedInSurah());
    if (ok) {
        // The copy's date is taken over, and the notification is posted, only when the store
        // reported success.
        search->setDateSearched(result.DateSearched());
        NSNotificationCenter::defaultCenter().postNotificationName("SearchMarksDidChange");
    }
    // Other markings are still running; touches stay off until the last one ends.
    if (--reflecting_ > 0) return;
    if (activityIndicator) activityIndicator->stopAnimating();
    if (!tblSavedSearches) return;
    tblSavedSearches->setUserInteractionEnabled(true);
    // When all markings are done, each visible row redraws its eye from the records.
    for (UITableViewCell* cell : tblSavedSearches->visibleCells())
        if (auto* row = dynamic_cast<SavedSearchCell*>(cell)) row->updateReflectionState();
}

void SavedSearchesViewController::deleteSearchAtIndexPath(const NSIndexPath& path) {
    // A path outside the list is ignored.
    if (path.row < 0 || path.row >= static_cast<int>(arrSavedSearches_.size())) return;
    // The record is held here so it outlives the erase and can be passed to the database.
    std::shared_ptr<SavedSearch> record = arrSavedSearches_[path.row];
    // The list shrinks before deleteRowsAtIndexPaths, so the row count matches when the table asks
    // again.
    arrSavedSearches_.erase(arrSavedSearches_.begin() + path.row);
    if (tblSavedSearches) tblSavedSearches->deleteRowsAtIndexPaths({path}, UITableViewRowAnimationLeft);
    updateForHistory();
    // The row and its verse marks go together.
    if (!ChapterInfo::deleteSavedSearch(userDb(), *record))
        NSLog("[SavedSearchesViewController] Error: the saved search \"%@\" was not deleted.", record->strSearchText());
}

// ---- Life cycle ----

void SavedSearchesViewController::viewDidLoad() {
    if (lblTopLabel) lblTopLabel->setText(tr("Search History"));
    if (tblSavedSearches) {
        tblSavedSearches->setSeparatorColor(UIColor::colorWithRed(216 / 255.0, 210 / 255.0, 189 / 255.0, 1));
        // Data source and delegate are set here, not in the builder, so the table starts calling
        // back only once the view is loaded.
        tblSavedSearches->setDataSource(this);
        tblSavedSearches->setDelegate(this);
    }
    if (imgTopBG) imgTopBG->setImage(stretched("search-saved-proxy.png", 159, 0));
    // rethemeUI writes the hint into the notice; updateForHistory replaces it when the list turns
    // out empty.
    rethemeUI();
}

void SavedSearchesViewController::viewWillAppear(bool) {
    // The navigation bar is hidden only when this screen is the top one.
    if (UINavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->setNavigationBarHidden(true);
    // Every appearance loads the history again.
    setupView();
}

void SavedSearchesViewController::viewDidUnload() {
    arrSavedSearches_.clear();
    if (tblSavedSearches) {
        tblSavedSearches->setDataSource(nullptr);
        tblSavedSearches->setDelegate(nullptr);
    }
    tblSavedSearches.reset();
}

// ---- Table ----

int SavedSearchesViewController::numberOfRowsInSection(UITableView*, int) {
    return static_cast<int>(arrSavedSearches_.size());
}

UITableViewCellPtr SavedSearchesViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                      const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SavedSearchCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<SavedSearchCell>(UITableViewCellStyleValue1, kCellIdentifier);
        cell->setViewController(this);
    }
    // During a load the cell is returned without a record; setupDone's reloadData fills it
    // afterwards.
    if (isSettingUp_) return cell;
    const bool inRange = indexPath.row >= 0 && indexPath.row < static_cast<int>(arrSavedSearches_.size());
    // An out-of-range row gets a null record rather than an out-of-bounds read.
    cell->setSavedSearch(inRange ? arrSavedSearches_[indexPath.row].get() : nullptr);
    return cell;
}

void SavedSearchesViewController::commitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle style,
                                                     const NSIndexPath& indexPath) {
    if (style != UITableViewCellEditingStyleDelete) return;
    deleteSearchAtIndexPath(indexPath);
    // For example, swiping to delete while not in editing mode leaves the table out of editing, so
    // Edit loses its selected look.
    if (btnEdit && !tableView->isEditing()) btnEdit->setSelected(false);
}

void SavedSearchesViewController::willBeginEditingRowAtIndexPath(UITableView*, const NSIndexPath&) {
    if (btnEdit) btnEdit->setSelected(true);
}

void SavedSearchesViewController::didEndEditingRowAtIndexPath(UITableView*, const NSIndexPath&) {
    if (btnEdit) btnEdit->setSelected(false);
}

void SavedSearchesViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (isSettingUp_ || indexPath.row < 0 || indexPath.row >= static_cast<int>(arrSavedSearches_.size())) return;
    std::shared_ptr<SavedSearch> saved = arrSavedSearches_[indexPath.row];
    // The saved search is stamped before the search screen gets it. A failed stamp is only logged
    // and the search still runs.
    if (!ChapterInfo::updateSavedSearch(userDb(), *saved))
        NSLog("[SavedSearchesViewController] Error: the saved search \"%@\" was not stamped.", saved->strSearchText());
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->filterSearchViewWithSavedSearch(saved);
}
