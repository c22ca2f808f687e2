/*
 * Runs the bookmark list screen. setupBookmarkRows starts a load on the main thread,
 * startLoadWorker reads and sections the bookmarks on a worker thread, and doneLoadingBookmarks
 * takes the result back on the main run loop. There it builds one header view per section,
 * restores the scroll place, and updates the badge, the empty label and the batch buttons.
 * loadingBookmarks_ and reloadRequested_ keep loads serial: a request that arrives during a load
 * becomes one more load afterwards. The group and the scroll place persist in user defaults under
 * "CurrentGroupFilter", "LastCurrentGroupFilter" and "LastBookmarkYOffset". Change notifications
 * only mark the list stale, and the next appearance reloads it.
 */
#include "Classes/Bookmarks/BookmarksViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/TabBarViewController.h"
#include "Classes/App/WillQuitNotification.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITabBarController.h"

namespace {

using screen_support::stretched;
using screen_support::tr;
using screen_support::userDb;

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }
// Narrows the defaults' wider integer to int; every group and offset setting is read through this.
int defaultInt(const char* key) { return static_cast<int>(defaults().integerForKey(key)); }

// The worker's half of a load: the flat list from the data store, cut into chapter sections.
Bookmark::List loadSections(sqlite3* db, int group, const std::string& search) {
    // For the data store -1 means every group; 0 would select only bookmarks without a group.
    const int queryGroup = group == 0 ? -1 : group;
    // An empty search sends no text at all, rather than an empty string.
    std::optional<std::string> text;
    if (!search.empty()) text = search;
    // Sections are cut wherever the chapter differs from the previous bookmark, so the store's
    // order decides grouping: a chapter that reappears after another would open a second section.
    Bookmark::List flat = ChapterInfo::getAllBookmarks(db, false, queryGroup, text);
    Bookmark::List sections;
    std::shared_ptr<Bookmark> open;
    // Finishes the open section by storing its row count and flagging its final row as last in the
    // section. It runs at each chapter change and once after the loop; with no bookmarks nothing
    // is open and it does nothing.
    auto close = [&open] {
        if (!open) return;
        auto& rows = open->AllBookmarks();
        open->setSectionBookmarkCount(static_cast<int>(rows.size()));
        if (!rows.empty()) rows.back()->setIsLastInSection(true);
    };
    for (const auto& bookmark : flat) {
        // Example: chapters 2, 2, 5 give two sections. Chapter 2 has count 2 with its second row
        // marked last; chapter 5 has count 1.
        if (!open || bookmark->surah() != open->surah()) {
            close();
            // The section is itself a Bookmark used as a header: it carries the chapter, the
            // section flag and the stored collapsed state, and owns its rows in AllBookmarks.
            open = std::make_shared<Bookmark>();
            open->setSurah(bookmark->surah());
            open->setIsSurahSection(true);
            open->setIsSectionCollapsed(ChapterInfo::hasBookmarkSectionCollapsed(db, bookmark->surah()));
            sections.push_back(open);
        }
        open->AllBookmarks().push_back(bookmark);
    }
    close();
    return sections;
}

}  // namespace

// Registers the interfaces and reads the group from the settings before any view exists.
BookmarksViewController::BookmarksViewController(const std::string& nibName) : UIViewController(nibName) {
    registerInterface();
    currentGroupFilter_ = defaultInt("CurrentGroupFilter");
}

// Unhooks this from notifications, pending delayed calls, every delegate and data source, and each
// header's back pointer, so no callback reaches a destroyed controller.
BookmarksViewController::~BookmarksViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    RunLoop::main().cancelPreviousPerformRequests(this);
    if (tblBookmarks) {
        tblBookmarks->setDataSource(nullptr);
        tblBookmarks->setDelegate(nullptr);
    }
    if (txtSearchBar) txtSearchBar->setDelegate(nullptr);
    if (viewOpaqueLayer) viewOpaqueLayer->setDelegate(nullptr);
    if (actionSheet_) actionSheet_->setDelegate(nullptr);
    for (const auto& header : arrSectionViews_) header->setViewController(nullptr);
    if (viewBatchEditBar) viewBatchEditBar->removeFromSuperview();
}

// Groups 0 to 4 map to translated titles; any other number gives an empty string.
std::string BookmarksViewController::groupTitle(int group) {
    static const char* const kTitles[] = {"All Bookmarks", "Reading", "Memorizing", "Interesting", "Discussion"};
    return group >= 0 && group <= 4 ? tr(kTitles[group]) : std::string();
}

void BookmarksViewController::setGroupFilter(int group) {
    currentGroupFilter_ = group;
    leaveOtherGroupsOffset();
    // Written before refreshView because setupBookmarkRows rereads the group from these settings.
    defaults().setInteger(group, "CurrentGroupFilter");
    defaults().synchronize();
    refreshView();
}

// The saved offset belongs to the group "LastCurrentGroupFilter" names. Another group's list
// starts at the top, and once the list is made the offset goes with the change of group, so
// that a later start never takes one group's place for another's.
void BookmarksViewController::leaveOtherGroupsOffset() {
    // Same group as the saved offset: the place is kept.
    if (currentGroupFilter_ == defaultInt("LastCurrentGroupFilter")) return;
    usePrevOffset_ = false;
    currTblOffset_ = CGPointMake(0, 0);
    // Before the view loads, only the in-memory place is dropped. viewDidLoad calls this again and
    // then rewrites the settings.
    if (!isViewLoaded()) return;
    defaults().setInteger(currentGroupFilter_, "LastCurrentGroupFilter");
    defaults().setInteger(0, "LastBookmarkYOffset");
    defaults().synchronize();
}

// The x stays the table's current x. Example: with a y range of 0 to 600, y 900 becomes 600 and
// -20 becomes 0.
CGPoint BookmarksViewController::offsetWithinList(CGPoint offset) const {
    const double lo = tblBookmarks->minimumContentOffset().y, hi = tblBookmarks->maximumContentOffset().y;
    return CGPointMake(tblBookmarks->contentOffset().x, std::clamp(offset.y, lo, hi));
}

// Every outlet is checked, since the theme may be applied while outlets are unset.
void BookmarksViewController::refreshTheme() {
    if (imgBG) imgBG->setImage(stretched("bookmarks-bg.png", 159, 0));
    if (imgTopBarBG) imgTopBarBG->setImage(stretched("bookmarks-header.png", 159, 0));
    if (imgBatchEditBarBG) imgBatchEditBarBG->setImage(stretched("tabbar-pattern.png", 1, 0));
    if (lblNavTitle) lblNavTitle->setContentMode(UIViewContentModeCenter);
}

// ---- Loading ----

void BookmarksViewController::refreshView() { setupBookmarkRows(); }

// While a load runs, it cancels any pending retry and queues itself 0.2 s later, so only one retry
// waits; once no load is running, it refreshes.
void BookmarksViewController::refreshViewWithRetry() {
    if (loadingBookmarks_) {
        RunLoop::main().cancelPreviousPerformRequests(this, "refreshViewWithRetry");
        RunLoop::main().performAfterDelay(this, 0.2, [this] { refreshViewWithRetry(); }, "refreshViewWithRetry");
        return;
    }
    refreshView();
}

void BookmarksViewController::setupBookmarkRows() {
    if (lblNavTitle && currentGroupFilter_ >= 0 && currentGroupFilter_ <= 4)
        lblNavTitle->setText(groupTitle(currentGroupFilter_));
    // The settings, not the field, decide the group that loads.
    currentGroupFilter_ = defaultInt("CurrentGroupFilter");
    leaveOtherGroupsOffset();
    // One load at a time; a request that comes during a load is run when it ends, so the
    // latest group and text are always loaded.
    if (loadingBookmarks_) {
        reloadRequested_ = true;
        return;
    }
    // A normal load hides the table to fade it in at the end; filtered results keep it shown.
    if (!isTextFilterResults_ && tblBookmarks) tblBookmarks->setAlpha(0);
    if (activityView) activityView->startAnimating();
    // With no search bar, the load uses no text.
    startLoadWorker(currentGroupFilter_, txtSearchBar ? txtSearchBar->text() : std::string());
}

// The worker gets its own group, text and database handle. Only a weak pointer crosses threads, so
// a controller destroyed mid-load drops its result. shared_from_this requires this controller to
// be owned by a shared_ptr.
void BookmarksViewController::startLoadWorker(int group, std::string search) {
    loadingBookmarks_ = true;
    loadingSearch_ = search;
    sqlite3* db = userDb();
    std::weak_ptr<BookmarksViewController> weak =
        std::static_pointer_cast<BookmarksViewController>(shared_from_this());
    detachNewThread(
        [weak, db, group, search = std::move(search)] {
            Bookmark::List sections = loadSections(db, group, search);
            // Posting to the main run loop keeps doneLoadingBookmarks and every field change on
            // the main thread.
            RunLoop::main().post([weak, sections = std::move(sections)]() mutable {
                if (auto self = weak.lock()) self->doneLoadingBookmarks(std::move(sections));
            });
        },
        "bookmarks");
}

void BookmarksViewController::doneLoadingBookmarks(Bookmark::List sections) {
    arrSectionedBookmarks_ = std::move(sections);
    // Old headers are detached from this controller before the list drops them.
    for (const auto& header : arrSectionViews_) header->setViewController(nullptr);
    arrSectionViews_.clear();
    for (const auto& section : arrSectionedBookmarks_) {
        // One header per section, 320 by 44 to start, widened by autoresizing.
        auto header = std::make_shared<BookmarkCellView>(CGRectMake(0, 0, 320, 44));
        header->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin);
        header->setViewController(this);
        header->setThisBookmark(section);
        arrSectionViews_.push_back(header);
    }
    if (activityView) activityView->stopAnimating();
    loadingBookmarks_ = false;
    ++loadsCompleted_;
    // loadingSearch_ was recorded when the load started, so this is the text this result was
    // filtered by.
    lastLoadedSearch_ = loadingSearch_;
    if (tblBookmarks) tblBookmarks->reloadData();
    // The list may have shrunk since its place was kept (or while it stood there, filtered):
    // past its new end it shows its end.
    if (tblBookmarks) {
        // usePrevOffset_ picks the saved place (set on appearing or by viewDidLoad) over the
        // current one, and either is clamped. Example: a saved y of 1200 on a list whose range
        // ends at 500 shows 500.
        const CGPoint place = offsetWithinList(usePrevOffset_ ? currTblOffset_ : tblBookmarks->contentOffset());
        if (place != tblBookmarks->contentOffset()) tblBookmarks->setContentOffset(place, false);
    }
    // A saved place is applied by one load only.
    usePrevOffset_ = false;
    if (tblBookmarks) {
        if (isTextFilterResults_) {
            tblBookmarks->setAlpha(1);
        } else {
            UIView::beginAnimations("Show Table");
            UIView::setAnimationDuration(0.1);
            tblBookmarks->setAlpha(1);
            UIView::commitAnimations();
        }
    }
    refreshBookmarkBadge();
    // Rows read anew carry no checks: the batch buttons follow.
    checkBatchButtons();
    bookmarksChanged_ = false;
    // A list left empty (a move out of the group or the filter) has nothing to edit: batch edit
    // ends as after removing the last bookmark, uncovering the tab bar.
    if (arrSectionedBookmarks_.empty() && IsEditing_) btnMorePressed();
    showNoBookmarks(arrSectionedBookmarks_.empty());
    // A request queued during this load runs now and reads the latest group and text.
    if (reloadRequested_) {
        reloadRequested_ = false;
        setupBookmarkRows();
    }
}

// With bookmarks present the label hides at once; an empty list fades it in over 0.3 s.
void BookmarksViewController::showNoBookmarks(bool none) {
    if (!none) {
        if (btnMore) btnMore->setEnabled(true);
        if (lblNoBookmarks) lblNoBookmarks->setAlpha(0);
        return;
    }
    if (lblNoBookmarks) {
        UIView::beginAnimations("ShowNoBookmarks");
        UIView::setAnimationDuration(0.3);
        lblNoBookmarks->setAlpha(1);
        UIView::commitAnimations();
    }
    // batch edit can always be left
    if (btnMore) btnMore->setEnabled(IsEditing_);
}

// Shows the group's bookmark count on the tab only while this screen is visible; a hidden screen
// or a count of 0 clears the badge.
void BookmarksViewController::refreshBookmarkBadge() {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    std::optional<std::string> badge;
    if (viewIsVisible_) {
        const int count = ChapterInfo::getBookmarkCount(userDb(), -1, currentGroupFilter_);
        if (count > 0) {
            badge = stringWithFormat("%i", count);
            // In Arabic the digits are converted by ChapterInfo::getArabicNumbersFrom.
            if (LumenoSDKAppDelegate::IsLanguageArabic()) badge = ChapterInfo::getArabicNumbersFrom(*badge);
        }
    }
    nav->tabBarItem()->setBadgeValue(badge);
    // The tab bar controller is told so it redraws its items.
    if (UITabBarController* tabs = nav->tabBarController()) tabs->tabBarItemsChanged();
}

// Fades in or out every row of one section when its header expands or collapses. The data source
// must already report the new row count for the table update to match. A section not in the list,
// or a missing table, does nothing.
void BookmarksViewController::sectionWithRow(const std::shared_ptr<Bookmark>& section, bool willCollapse) {
    auto it = std::find(arrSectionedBookmarks_.begin(), arrSectionedBookmarks_.end(), section);
    if (it == arrSectionedBookmarks_.end() || !tblBookmarks) return;
    const int index = static_cast<int>(it - arrSectionedBookmarks_.begin());
    std::vector<NSIndexPath> paths;
    const int n = static_cast<int>(section->AllBookmarks().size());
    for (int row = 0; row < n; ++row) paths.push_back(NSIndexPath{index, row});
    if (willCollapse) tblBookmarks->deleteRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
    else tblBookmarks->insertRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
}

void BookmarksViewController::btnGroupPressed() {
    // Batch edit is ended before popping back to the groups screen.
    if (tblBookmarks && tblBookmarks->isEditing()) btnMorePressed();
    if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- Keyboard ----

void BookmarksViewController::keyboardWillShow() {
    // The size comes from the notification's keyboard bounds and is kept for the matching hide.
    keyboardSize_ = UIKeyboard::userInfo().bounds.size;
    showHideKeyboard(true, true);
}

void BookmarksViewController::keyboardWillHide() {
    keyboardSize_ = UIKeyboard::userInfo().bounds.size;
    showHideKeyboard(false, true);
}

void BookmarksViewController::showHideKeyboard(bool showing, bool animated) {
    // The state follows the notification's kind, so a repeated show never shrinks twice.
    if (showing == keyboardIsShowing_ || !tblBookmarks) return;
    keyboardIsShowing_ = showing;
    const double searchHeight = txtSearchBar ? txtSearchBar->frame().size.height : 0;
    // d is the keyboard height less the table frame's origin.x, the search bar height and 5.
    // Example: keyboard 216, origin.x 0 and search bar 44 give d = 167.
    const double d = keyboardSize_.height - tblBookmarks->frame().origin.x - searchHeight - 5;
    CGRect f = tblBookmarks->frame();
    // Showing takes d off the height and hiding adds it back, using the latest keyboardSize_.
    f.size.height += showing ? -d : d;
    if (animated) {
        UIView::beginAnimations("Show Table");
        UIView::setAnimationDuration(0.3);
    }
    tblBookmarks->setFrame(f);
    if (animated) UIView::commitAnimations();
}

// ---- Life cycle ----

void BookmarksViewController::viewDidLoad() {
    // Marks the list stale, so the first appearance loads it.
    bookmarksChanged_ = true;
    auto& center = NSNotificationCenter::defaultCenter();
    // These notifications only mark the list stale; the reload waits for the next viewWillAppear.
    for (const char* name : {"BookmarkDidChange", "ArabicLanguageChanged", "TranslationDidChange"})
        center.addObserver(this, name, [this] { bookmarkDidChange(); });
    center.addObserver(this, kWillQuitNotification, [this] { keepPlaceAtQuit(); });
    if (txtSearchBar) {
        txtSearchBar->setPlaceholder(tr("Search Bookmarks"));
        txtSearchBar->setDelegate(this);
        // Makes the bar's first subview transparent.
        if (!txtSearchBar->subviews().empty()) txtSearchBar->subviews().front()->setAlpha(0);
    }
    if (btnGroups) {
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
            btnGroups->setTitle(tr("Groups"), state);
        btnGroups->setBackgroundImage(stretched("button-arrow-left.png", 19, 0), UIControlStateNormal);
        btnGroups->setBackgroundImage(stretched("button-arrow-left-t.png", 19, 0), UIControlStateHighlighted);
    }
    currentGroupFilter_ = defaultInt("CurrentGroupFilter");
    if (tblBookmarks) {
        tblBookmarks->setDataSource(this);
        tblBookmarks->setDelegate(this);
        tblBookmarks->setAllowsSelectionDuringEditing(true);
        // The overlay sits above the table in z-order with this as its delegate, and
        // hideOpaqueView answers it.
        viewOpaqueLayer = std::make_shared<OpaqueLayer>(tblBookmarks->frame());
        viewOpaqueLayer->setBackgroundColor(UIColor::clearColor());
        viewOpaqueLayer->setOpaque(false);
        viewOpaqueLayer->setAutoresizesSubviews(true);
        viewOpaqueLayer->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        viewOpaqueLayer->setDelegate(this);
        view()->insertSubviewAboveSubview(viewOpaqueLayer, tblBookmarks.get());
    }
    // A negative stored offset starts at 0; usePrevOffset_ makes the next completed load restore
    // it.
    const int stored = defaultInt("LastBookmarkYOffset");
    currTblOffset_ = CGPointMake(0, std::max(0, stored));
    usePrevOffset_ = true;
    // If the group differs from the offset's group, the offset is dropped, and with the view
    // loaded the settings are rewritten.
    leaveOtherGroupsOffset();
    if (lblNoBookmarks) lblNoBookmarks->setText(tr("No Bookmarks Found"));
    if (btnMore) {
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
            btnMore->setTitle(tr("Edit"), state);
        btnMore->setTitle(tr("Done"), UIControlStateSelected);
        // Disabled (an empty list) it keeps its whole face, as the batch bar's buttons read when
        // off: only the caption dims, and the bar's corner ornament stays hidden behind it.
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateDisabled)})
            btnMore->setBackgroundImage(stretched("black-button.png", 16, 0), state);
        btnMore->setBackgroundImage(stretched("black-button-t.png", 16, 0), UIControlStateHighlighted);
        btnMore->setBackgroundImage(stretched("black-button-on.png", 16, 0), UIControlStateSelected);
    }
    if (lblNavTitle) lblNavTitle->setText(groupTitle(currentGroupFilter_));
}

// Starts at the top. A stale list reloads and its completion restores the place; otherwise the
// saved y is clamped and applied now.
void BookmarksViewController::applyScrollStateForAppearance() {
    if (!tblBookmarks) return;
    tblBookmarks->setContentOffset(CGPointMake(0, 0), false);
    if (bookmarksChanged_) {
        setupBookmarkRows();  // its completion restores the saved offset
    } else if (usePrevOffset_) {
        // Reads the settings rather than currTblOffset_.
        currTblOffset_ = offsetWithinList(CGPointMake(0, defaultInt("LastBookmarkYOffset")));
        tblBookmarks->setContentOffset(currTblOffset_, false);
    }
}

void BookmarksViewController::viewWillAppear(bool) {
    if (UINavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->setNavigationBarHidden(true);
    auto& center = NSNotificationCenter::defaultCenter();
    // Keyboard observers live only while on screen; viewWillDisappear removes them.
    center.addObserver(this, UIKeyboardWillShowNotification, [this] { keyboardWillShow(); });
    center.addObserver(this, UIKeyboardWillHideNotification, [this] { keyboardWillHide(); });
    refreshTheme();
    // Set before refreshBookmarkBadge, which shows a count only when visible.
    viewIsVisible_ = true;
    applyScrollStateForAppearance();
    refreshBookmarkBadge();
    checkBatchButtons();
}

void BookmarksViewController::viewDidAppear(bool) { viewIsVisible_ = true; }

void BookmarksViewController::viewWillDisappear(bool) {
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(this, UIKeyboardWillShowNotification);
    center.removeObserver(this, UIKeyboardWillHideNotification);
    if (tblBookmarks) {
        // Saves only when a table exists; synchronize writes the offset out.
        keepPlace();
        defaults().synchronize();
    }
    // Cleared before refreshBookmarkBadge so the badge is removed.
    viewIsVisible_ = false;
    refreshBookmarkBadge();
    // Restores the table height without animation and keeps keyboardIsShowing_ in step, since the
    // hide notification no longer reaches this screen.
    if (keyboardIsShowing_) showHideKeyboard(false, false);
    // Batch edit belongs to the list on display. When another tab or screen takes its place (a
    // link, the Friday reminder, a finished download), its bar goes at once and uncovers the tab
    // bar, and no selection is left to act on unseen. A screen presented over everything covers
    // the bar and keeps it for when it closes.
    if (IsEditing_ && tblBookmarks && !coveredByPresentedScreen()) setBatchEditing(false, false);
}

void BookmarksViewController::keepPlace() {
    usePrevOffset_ = true;
    currTblOffset_ = tblBookmarks->contentOffset();
    // The y is stored as an integer, so 123.7 saves as 123.
    defaults().setInteger(static_cast<long long>(currTblOffset_.y), "LastBookmarkYOffset");
}

// A quit with the list on screen keeps its place as leaving it for another tab does; the
// settings are saved by the quit that follows.
void BookmarksViewController::keepPlaceAtQuit() {
    if (viewIsVisible_ && tblBookmarks) keepPlace();
}

// Returns the state a fresh view load expects: a stale list, a saved place to restore, no
// keyboard. It removes the observers viewDidLoad added and releases the table, search bar and
// overlay.
void BookmarksViewController::viewDidUnload() {
    viewIsVisible_ = false;
    keyboardIsShowing_ = false;
    usePrevOffset_ = true;
    bookmarksChanged_ = true;
    auto& center = NSNotificationCenter::defaultCenter();
    for (const char* name : {"BookmarkDidChange", "ArabicLanguageChanged", "TranslationDidChange", kWillQuitNotification})
        center.removeObserver(this, name);
    if (tblBookmarks) {
        tblBookmarks->setDataSource(nullptr);
        tblBookmarks->setDelegate(nullptr);
    }
    tblBookmarks.reset();
    txtSearchBar.reset();
    viewOpaqueLayer.reset();
    arrSectionViews_.clear();
}
