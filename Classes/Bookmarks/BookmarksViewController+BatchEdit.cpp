// Batch editing of the bookmark list (move, mail, remove), the long-press sheet of one
// bookmark, removal from the list and the data store, and the mail of selected bookmarks.
#include "Classes/Bookmarks/BookmarksViewController.h"

#include <algorithm>
#include <set>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/App/VerseHeading.h"
#include "Classes/Bookmarks/MailHTML.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

using screen_support::contentDb;
using screen_support::tr;
using screen_support::userDb;

// Marks the long-press sheet so that actionSheetClickedButtonAtIndex ignores callbacks from other
// sheets.
constexpr int kRowSheetTag = 1;

// Callers check the result for null before use.
LumenoSDKAppDelegate* app() { return LumenoSDKAppDelegate::GetInstance(); }

}  // namespace

void BookmarksViewController::btnMorePressed() {
    // The toggle follows the table's own editing state, not IsEditing_.
    if (tblBookmarks) setBatchEditing(!tblBookmarks->isEditing(), true);
}

// tblBookmarks must exist here because it is used without a check. Leaving batch edit clears every
// selection before checkBatchButtons runs, so the batch buttons end up disabled.
void BookmarksViewController::setBatchEditing(bool editing, bool animated) {
    IsEditing_ = editing;
    tblBookmarks->setEditing(IsEditing_, animated);
    if (btnMore) btnMore->setSelected(IsEditing_);
    if (!IsEditing_) resetSelections();
    checkBatchButtons();
    // With no application delegate or batch bar, the bar's slide is skipped, but the editing state
    // above has already changed.
    if (!app() || !viewBatchEditBar) return;
    const int orientation = static_cast<int>(interfaceOrientation());
    // An animated change slides the bar over 0.25 seconds; otherwise it moves at once.
    const double speed = animated ? 0.25 : 0;
    if (IsEditing_) {
        app()->showViewAboveTabBar(viewBatchEditBar, orientation, speed, -1, 49);
    } else {
        app()->hideViewAboveTabBar(viewBatchEditBar, orientation, speed);
        // Unanimated the slide only moves the bar; hidden, nothing of it stays in reach.
        if (!animated) viewBatchEditBar->setHidden(true);
    }
}

// Walks up the parent chain and returns true if this controller or any parent is presenting a
// modal screen. For example, it is true when a navigation controller holding this list presents
// the groups screen.
bool BookmarksViewController::coveredByPresentedScreen() const {
    for (const UIViewController* c = this; c; c = c->parentViewController())
        if (c->modalViewController()) return true;
    return false;
}

// The three batch buttons are enabled only when at least one bookmark in any section is selected.
// Their titles are set again on each call, in all three states.
void BookmarksViewController::checkBatchButtons() {
    bool any = false;
    for (const auto& section : arrSectionedBookmarks_)
        for (const auto& record : section->AllBookmarks()) any = any || record->IsSelected();
    const std::pair<UIButton*, const char*> buttons[] = {
        {btnBatchMove.get(), "Move"}, {btnBatchShare.get(), "Mail"}, {btnBatchRemove.get(), "Remove"}};
    for (const auto& [button, title] : buttons) {
        if (!button) continue;
        button->setEnabled(any);
        for (unsigned state : {UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled})
            button->setTitle(tr(title), state);
    }
}

void BookmarksViewController::resetSelections() {
    // Clears the flag on every record, including those in collapsed sections.
    for (const auto& section : arrSectionedBookmarks_)
        for (const auto& record : section->AllBookmarks()) record->setIsSelected(false);
}

// Collects the selected bookmarks in section order, then row order.
Bookmark::List BookmarksViewController::selectedBookmarks() const {
    Bookmark::List selected;
    for (const auto& section : arrSectionedBookmarks_)
        for (const auto& record : section->AllBookmarks())
            if (record->IsSelected()) selected.push_back(record);
    return selected;
}

void BookmarksViewController::batchEditButtonPressed(UIButton* sender) {
    // With nothing selected, none of the three actions runs.
    if (!sender || selectedBookmarks().empty()) return;
    if (sender == btnBatchMove.get()) {
        presentMovingGroups(selectedBookmarks());
    } else if (sender == btnBatchRemove.get()) {
        // Gathers a (section, row) path for each selected record, including rows hidden in
        // collapsed sections.
        std::vector<NSIndexPath> paths;
        for (size_t s = 0; s < arrSectionedBookmarks_.size(); ++s) {
            const auto& rows = arrSectionedBookmarks_[s]->AllBookmarks();
            for (size_t r = 0; r < rows.size(); ++r)
                if (rows[r]->IsSelected()) paths.push_back(NSIndexPath{static_cast<int>(s), static_cast<int>(r)});
        }
        deleteBookmarkAtIndexPaths(paths);
    } else if (sender == btnBatchShare.get()) {
        // Without mail set up, only an alert is shown.
        if (!MFMailComposeViewController::canSendMail()) {
            showEmailNotSetup();
            return;
        }
        auto composer = std::make_shared<MFMailComposeViewController>();
        // The body is HTML, built by mailBodyForSelection from the current selection.
        composer->setMessageBody(mailBodyForSelection(), true);
        // Each bookmark ends at a rule: a cut link counts the bookmarks it leaves out.
        composer->setSectionsCountedAs("of %@ bookmarks");
        composer->setMailComposeDelegate(this);
        composer->setDraftTopic("bookmarks");
        presentModalViewController(composer, true);
    }
}

void BookmarksViewController::presentMovingGroups(Bookmark::List bookmarks) {
    // setupMovingMode runs before the screen is presented, so its viewDidLoad already sees moving
    // mode.
    auto groups = std::make_shared<BookmarkGroupsViewController>("BookmarkGroups");
    groups->setupMovingMode(std::move(bookmarks));
    presentModalViewController(groups, true);
}

void BookmarksViewController::showEmailNotSetup() {
    // The alert is held in lastAlert_, which replaces any alert kept there before.
    lastAlert_ = std::make_shared<UIAlertView>(
        tr("Email Not Setup"), tr("Set up a mail program on this computer before using this feature."), nullptr,
        tr("OK"), std::vector<std::string>{});
    lastAlert_->show();
}

std::string BookmarksViewController::mailBodyForSelection() const {
    // The translation saved under "CurrentTranslationv22" is read once and used for every verse in
    // the mail.
    const int t = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
    // The body starts with an introduction line, then gives each selected bookmark a bold heading,
    // the Arabic verse in a right-to-left block and its translation. Every text goes through
    // mailHTMLText.
    std::string body =
        stringWithFormat("%@:<br><br>", mailHTMLText(tr("I would like to share the following Qur'anic verses with you")));
    for (const auto& record : selectedBookmarks()) {
        const int surah = record->surah(), verse = record->verse();
        body += "<b>" + mailHTMLText(verseHeading(surah, verse)) + "</b>:<br>";
        body += stringWithFormat("<div dir='rtl'>%@</div><br>",
                                 mailHTMLText(ChapterInfo::getArabicVerseFor(contentDb(), surah, verse)));
        body += mailTranslationBlock(contentDb(), t, surah, verse);
        // The note is read from the user database by surah and verse, not from the record.
        if (record->hasNote()) {
            body += stringWithFormat("<br><br>%@:<br>%@<br><hr><br>", mailHTMLText(tr("Notes")),
                                     mailHTMLText(ChapterInfo::getBookmarkNote(userDb(), surah, verse)));
        } else {
            body += "<br><hr><br>";
        }
    }
    // The body ends with the store link.
    body += "<br><br><br>" + mailStoreLink() + "<br><br>";
    return body;
}

void BookmarksViewController::mailComposeController(MFMailComposeViewController&, MFMailComposeResult result,
                                                    const NSError* error) {
    // Only a failed send raises an alert; a missing error leaves the reason empty.
    if (result == MFMailComposeResultFailed) {
        lastAlert_ = std::make_shared<UIAlertView>(
            "Message Failed",
            stringWithFormat("The message could not be sent with error: %@", error ? error->localizedDescription : std::string()),
            nullptr, "OK", std::vector<std::string>{});
        lastAlert_->setTag(-2);
        lastAlert_->show();
    }
    // The composer is dismissed whatever the result.
    dismissModalViewControllerAnimated(true);
}

void BookmarksViewController::deleteBookmarkAtIndexPaths(const std::vector<NSIndexPath>& paths) {
    if (!tblBookmarks) return;
    sqlite3* db = userDb();
    // All row and section deletions fall within one update block. The model arrays are trimmed
    // before endUpdates, so the table's new counts match the data.
    tblBookmarks->beginUpdates();
    // removed records every record already taken out, so a repeated path or a second row of the
    // same verse is not counted twice.
    std::vector<std::shared_ptr<Bookmark>> removed;
    // A std::set keeps each emptied section once and in ascending order, which the reverse loop
    // below relies on.
    std::set<int> emptied;
    bool failed = false;
    DataStoreConnection::clearLastFailure();
    for (const NSIndexPath& path : paths) {
        // Paths whose section is outside the list are skipped.
        if (path.section < 0 || path.section >= static_cast<int>(arrSectionedBookmarks_.size())) continue;
        const auto& section = arrSectionedBookmarks_[path.section];
        if (auto record = bookmarkAt(path); record && std::find(removed.begin(), removed.end(), record) == removed.end()) {
            // Whichever audio flag it was made with, the verse loses its bookmark.
            const bool plain = ChapterInfo::deleteBookmark(db, record->surah(), record->verse(), false);
            const bool audio = ChapterInfo::deleteBookmark(db, record->surah(), record->verse(), true);
            // The verse counts as failed if either deletion reports false.
            if (!plain || !audio) {
                NSLog("[deleteBookmarkAtIndexPaths] Error: the bookmark of %i:%i was not removed.", record->surah(),
                      record->verse());
                // The row stays: the bookmark is still stored.
                failed = true;
                continue;
            }
            // Every row of that verse goes: a verse bookmarked both ways is listed twice.
            const auto& rows = section->AllBookmarks();
            // Every row of this section with the same verse is removed. For example, verse 5
            // stored both plain and audio gives two rows, both deleted, and the section count
            // drops by 2.
            for (size_t r = 0; r < rows.size(); ++r) {
                const auto& same = rows[r];
                if (same->verse() != record->verse() ||
                    std::find(removed.begin(), removed.end(), same) != removed.end())
                    continue;
                section->setSectionBookmarkCount(section->SectionBookmarkCount() - 1);
                removed.push_back(same);
                // Row indexes inside an update block refer to the table as it was before the
                // update, so r stays valid while the arrays are still unchanged.
                tblBookmarks->deleteRowsAtIndexPaths({NSIndexPath{path.section, static_cast<int>(r)}},
                                                     UITableViewRowAnimationFade);
            }
        }
        // insert(...).second is true only the first time, so each emptied section is deleted from
        // the table once.
        if (section->SectionBookmarkCount() < 1 && emptied.insert(path.section).second)
            tblBookmarks->deleteSections({path.section}, UITableViewRowAnimationFade);
    }
    // Sections go from the highest index down, so the indexes still to remove stay valid.
    for (auto it = emptied.rbegin(); it != emptied.rend(); ++it) {
        const int index = *it;
        // The header view is detached from this controller before it is dropped, and is erased
        // only if one exists at that index.
        if (index < static_cast<int>(arrSectionViews_.size())) {
            arrSectionViews_[index]->setViewController(nullptr);
            arrSectionViews_.erase(arrSectionViews_.begin() + index);
        }
        arrSectionedBookmarks_.erase(arrSectionedBookmarks_.begin() + index);
    }
    // The remaining sections lose their removed records. If a section shrank, its new last row is
    // marked as last and its header view is refreshed. Header views and sections were erased at
    // the same indexes, so s still pairs them.
    for (size_t s = 0; s < arrSectionedBookmarks_.size(); ++s) {
        auto& rows = arrSectionedBookmarks_[s]->AllBookmarks();
        const size_t before = rows.size();
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const std::shared_ptr<Bookmark>& r) {
                                      return std::find(removed.begin(), removed.end(), r) != removed.end();
                                  }),
                   rows.end());
        if (rows.size() != before) {
            if (!rows.empty()) rows.back()->setIsLastInSection(true);
            if (s < arrSectionViews_.size()) arrSectionViews_[s]->refresh();
        }
    }
    tblBookmarks->endUpdates();
    // Rows gone at the end leave no blank past the list's new end.
    if (const CGPoint within = offsetWithinList(tblBookmarks->contentOffset()); within != tblBookmarks->contentOffset())
        tblBookmarks->setContentOffset(within, false);
    // One alert covers every failed verse, shown after the table has settled.
    if (failed) screen_support::showWriteFailure("Bookmark Not Removed");
    // When the list is empty, batch edit is turned off through the same toggle as the Edit button.
    if (arrSectionedBookmarks_.empty() && tblBookmarks->isEditing()) btnMorePressed();
    showNoBookmarks(arrSectionedBookmarks_.empty());
    // the checked rows are gone, and with them anything for the batch buttons to act on
    checkBatchButtons();
    refreshBookmarkBadge();
    // Whatever counts bookmarks follows at once, shown or not (the Quran tab's badge, also
    // with the chapter index in front of the reading screen).
    NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
    NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
}

// ---- Long press ----

void BookmarksViewController::tapAndHoldRow(BookmarkCell* cell) {
    if (!cell || !tblBookmarks) return;
    // A cell no longer in the table gives no path, and nothing happens.
    auto path = tblBookmarks->indexPathForCell(cell);
    auto record = cell->cellView()->ThisBookmark();
    if (!path || !record) return;
    // Any earlier held row is deselected first.
    removeCurrentSelection();
    // Each hold swallows its own release, so a tap left over from an earlier hold must not
    // clear this selection while the sheet is up.
    ignoreNextTap_ = false;
    // selectedCell_ is what didSelectRowAtIndexPath and the sheet's handler use to find the held
    // row.
    selectedCell_ = path;
    tblBookmarks->selectRowAtIndexPath(path, false, UITableViewScrollPositionNone);
    currTblOffset_ = tblBookmarks->contentOffset();

    const std::string title = verseHeading(record->surah(), record->verse(), "Sura %@, Aya %@");
    // The button order (note, Unbookmark, Move) matches cases 0, 1 and 2 in
    // actionSheetClickedButtonAtIndex.
    actionSheet_ = std::make_shared<UIActionSheet>(
        title, this, tr("Cancel"), "",
        std::vector<std::string>{tr(record->hasNote() ? "Edit Note" : "Add Note"), tr("Unbookmark"), tr("Move")});
    actionSheet_->setTag(kRowSheetTag);
    actionSheet_->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    // On the tablet the choices open at the pressed row, as its other choices open at their button.
    if (LumenoSDKAppDelegate::IsDeviceIPad())
        actionSheet_->showFromRect(tblBookmarks->rectForRowAtIndexPath(*path), tblBookmarks.get(), true);
    else if (app() && app()->tabBarController())
        actionSheet_->showFromTabBar(app()->tabBarController()->tabBar());
    else
        actionSheet_->showInView(view());
}

// Acts only on the row sheet while a held row is recorded. The cell is looked up again and can be
// null if the row has left the screen.
void BookmarksViewController::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) {
    if (!sheet || sheet->tag() != kRowSheetTag || !selectedCell_ || !tblBookmarks) return;
    const NSIndexPath path = *selectedCell_;
    auto* cell = dynamic_cast<BookmarkCell*>(tblBookmarks->cellForRowAtIndexPath(path));
    switch (buttonIndex) {
        case 0:
            // The held row is released before the note screen opens.
            removeCurrentSelection();
            if (cell) showNoteForBookmark(cell);
            break;
        case 1:
            deleteBookmarkAtIndexPath(path);
            removeCurrentSelection();
            break;
        case 2: {
            Bookmark::List bookmarks;
            if (cell && cell->cellView()->ThisBookmark()) bookmarks.push_back(cell->cellView()->ThisBookmark());
            presentMovingGroups(std::move(bookmarks));
            removeCurrentSelection();
            break;
        }
        // Cancel and any other index only release the held row.
        default:
            removeCurrentSelection();
            break;
    }
}

// Releases the held row and closes the search keyboard if it is open.
void BookmarksViewController::removeCurrentSelection() {
    if (selectedCell_ && tblBookmarks) tblBookmarks->deselectRowAtIndexPath(*selectedCell_, true);
    selectedCell_.reset();
    if (txtSearchBar && txtSearchBar->isFirstResponder()) txtSearchBar->resignFirstResponder();
}

void BookmarksViewController::showNoteForBookmark(BookmarkCell* cell) {
    if (!cell || !cell->cellView()->ThisBookmark()) return;
    const auto& record = cell->cellView()->ThisBookmark();
    // The note screen is opened modally for the verse of the pressed row.
    presentModalViewController(std::make_shared<AddBookmarkNote>("AddNoteView", record->surah(), record->verse()), true);
}
