// The results table: a header per chapter, 44-point hit rows that a collapsed section hides,
// and opening a hit's verse.
#include "Classes/Search/SearchViewController.h"

#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Search/SearchViewCell.h"

namespace {
constexpr double kRowHeight = 44;
constexpr const char* kCellIdentifier = "VerseCell";
}  // namespace

// Returns null for any section or row outside arrSectionedResults_, so callers may pass stale
// paths. For example, row 5 of a section with five hits gives null.
std::shared_ptr<SearchResult> SearchViewController::resultAt(const NSIndexPath& path) const {
    if (path.section < 0 || path.section >= static_cast<int>(arrSectionedResults_.size())) return nullptr;
    auto& rows = arrSectionedResults_[path.section]->AllResults();
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
    return rows[path.row];
}

int SearchViewController::numberOfSectionsInTableView(UITableView*) {
    return static_cast<int>(arrSectionedResults_.size());
}

int SearchViewController::numberOfRowsInSection(UITableView*, int section) {
    // While results load, every section reports no rows, so only headers show.
    if (loadingResults_) return 0;
    // The More button is re-enabled or disabled each time the table counts rows, depending on
    // whether any sections exist.
    if (btnMore) btnMore->setEnabled(!arrSectionedResults_.empty());
    if (section < 0 || section >= static_cast<int>(arrSectionedResults_.size())) return 0;
    const auto& record = arrSectionedResults_[section];
    // A collapsed chapter keeps its header but lists none of its hits.
    return record->IsSectionCollapsed() ? 0 : static_cast<int>(record->AllResults().size());
}

double SearchViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath) {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(arrSectionedResults_.size())) return 0;
    // Collapsed sections give 0 height, matching their zero row count.
    return arrSectionedResults_[indexPath.section]->IsSectionCollapsed() ? 0 : kRowHeight;
}

std::shared_ptr<UIView> SearchViewController::viewForHeaderInSection(UITableView*, int section) {
    if (section < 0 || section >= static_cast<int>(arrSectionViews_.size())) return nullptr;
    return arrSectionViews_[section];
}

double SearchViewController::heightForHeaderInSection(UITableView*, int section) {
    // Every header within range gets the same 44-point height as a row.
    return section >= 0 && section < static_cast<int>(arrSectionViews_.size()) ? kRowHeight : 0;
}

UITableViewCellPtr SearchViewController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SearchViewCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<SearchViewCell>(UITableViewCellStyleDefault, kCellIdentifier);
        // A new cell is linked to this controller once; reused cells keep that link.
        cell->cellView()->setViewController(this);
    }
    const bool collapsed = indexPath.section >= 0 && indexPath.section < static_cast<int>(arrSectionedResults_.size()) &&
                           arrSectionedResults_[indexPath.section]->IsSectionCollapsed();
    // A cell in a collapsed section is given no result.
    cell->cellView()->setThisSearchResult(collapsed ? nullptr : resultAt(indexPath));
    return cell;
}

void SearchViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    if (selectedCell_) {
        // The release of a long press: the row stays held for its sheet.
        if (*selectedCell_ == indexPath) return;
        removeCurrentSelection();
    }
    // An ordinary tap deselects the row at once. Header rows and paths out of range do nothing
    // more; a verse row records the search and opens that verse.
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto record = resultAt(indexPath);
    if (!record || record->IsSurahSection()) return;
    addToRecentSearches();
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance())
        app->showSurahView(record->surah(), record->verse(), false, false);
}
