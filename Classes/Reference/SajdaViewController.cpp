/*
 * Lists the prostration verses as a table of collapsible sections, one section per run of verse
 * references that share a surah. loadList copies the obligatory flags and then calls
 * createSectionForArray. That call rebuilds arrSectionedResults and arrSectionViews together: each
 * section record holds row records carrying the verse's Arabic text from the content database, and
 * each section gets one SearchCellView header. The table data source answers only from those two
 * vectors. A collapsed section reports no rows, and sectionWithRow animates a section's rows out
 * or back in. Selecting a verse row opens that verse through the app delegate.
 */
#include "Classes/Reference/SajdaViewController.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Search/SearchViewCell.h"
#include "platform/text/UIFont.h"

namespace {

// Used for both section headers and verse rows.
constexpr double kRowHeight = 44;
constexpr double kFooterHeight = 40;
constexpr const char* kCellIdentifier = "VerseCell";

}  // namespace

// Each entry is "surah:verse". Order matters: neighbouring entries with the same surah share one
// section, and entry i pairs with sajdaObligatory()[i]. For example, "22:18" and "22:77" become
// one section of two rows.
const std::vector<std::string>& SajdaViewController::sajdaVerses() {
    static const std::vector<std::string> verses = {"7:206", "13:15", "16:50", "17:109", "19:58",
                                                    "22:18", "22:77", "25:60", "27:26", "32:15",
                                                    "38:24", "41:38", "53:62", "84:21", "96:19"};
    return verses;
}

// Parallel to sajdaVerses by index, 15 entries each; only a 1 marks its row as obligatory.
const std::vector<int>& SajdaViewController::sajdaObligatory() {
    static const std::vector<int> flags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1};
    return flags;
}

SajdaViewController::SajdaViewController(const std::string& nibName) : ReferenceListPage(nibName) {
    registerInterface();
}

SajdaViewController::~SajdaViewController() {
    // Headers were handed this page through setViewController; clearing it means a header that
    // outlives the page no longer refers to it.
    for (const auto& header : arrSectionViews) header->setViewController(nullptr);
}

void SajdaViewController::registerInterface() {
    // Only the first page constructed registers the builder; every later page returns here.
    if (UIViewController::hasInterface("SupplicationDetailController")) return;
    UIViewController::registerInterface("SupplicationDetailController", [](UIViewController& owner) -> std::shared_ptr<UIView> {
        auto* page = dynamic_cast<SajdaViewController*>(&owner);
        // The builder may be invoked for any controller; owners of another type get no view.
        if (!page) return nullptr;
        Frame frame = buildFrame(*page);
        page->tblTable = frame.table;
        // The footer is only built here; loadList attaches it to the table. It is as wide as the
        // frame and flexible, so it follows the table's width.
        page->viewBottomFooter = std::make_shared<UIView>(CGRectMake(0, 0, frame.width, kFooterHeight));
        page->viewBottomFooter->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        page->lblBottomLegend = std::make_shared<UILabel>(CGRectMake(10, 8, frame.width - 20, 24));
        page->lblBottomLegend->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        page->lblBottomLegend->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
        page->lblBottomLegend->setTextColor(UIColor::colorWithRed(22 / 255.0, 129 / 255.0, 1 / 255.0, 1));
        page->lblBottomLegend->setBackgroundColor(UIColor::clearColor());
        page->lblBottomLegend->setTextAlignment(UITextAlignmentCenter);
        page->viewBottomFooter->addSubview(page->lblBottomLegend);
        return frame.root;
    });
}

void SajdaViewController::viewDidLoad() {
    if (lblTopLabel) lblTopLabel->setText(strHeader_);
    setTitle(strHeader_);
    setBackTitle(referenceText("Back"));
    // A null colour leaves the separators clear.
    attachTable(tblTable, nullptr);
    loadList();
    rethemeUI();
}

void SajdaViewController::loadList() {
    // The footer is set before reloadData, so the first layout already includes it.
    if (tblTable) tblTable->setTableFooterView(viewBottomFooter);
    // Must come before createSectionForArray, which reads arrCompuls by index.
    arrCompuls = sajdaObligatory();
    createSectionForArray(sajdaVerses());
    if (tblTable) tblTable->reloadData();
    if (lblBottomLegend) lblBottomLegend->setText(referenceText("The ones in green are obligatory"));
}

void SajdaViewController::viewDidAppear(bool) {
    if (!tblTable) return;
    if (auto selected = tblTable->indexPathForSelectedRow()) tblTable->deselectRowAtIndexPath(*selected, true);
}

void SajdaViewController::createSectionForArray(const std::vector<std::string>& references) {
    // Old headers are unlinked before they are dropped, for the same reason as in the destructor.
    // Rebuilding both vectors from empty keeps header k paired with section k.
    for (const auto& header : arrSectionViews) header->setViewController(nullptr);
    arrSectionViews.clear();
    arrSectionedResults.clear();
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    // Without an app delegate or a database, rows are still built, but with empty verse text.
    sqlite3* content = app ? app->dbConnectionStatic() : nullptr;

    std::shared_ptr<SearchResult> section;
    // Finishes the open section: stores its row count and marks its last row as last in the
    // section. It does nothing before the first section exists.
    auto closeSection = [&section] {
        if (!section) return;
        section->setSectionResultCount(static_cast<int>(section->AllResults().size()));
        if (!section->AllResults().empty()) section->AllResults().back()->setIsLastInSection(true);
    };
    for (size_t i = 0; i < references.size(); ++i) {
        const std::string& reference = references[i];
        // "17:109" has its colon at 2, giving surah 17 and verse 109. Without a colon the verse is
        // 0, and a non-numeric part also parses to 0 through atoi.
        const size_t colon = reference.find(':');
        const int surah = std::atoi(reference.substr(0, colon).c_str());
        const int verse = colon == std::string::npos ? 0 : std::atoi(reference.substr(colon + 1).c_str());
        auto row = std::make_shared<SearchResult>();
        row->setSurah(surah);
        row->setVerse(verse);
        // Rows beyond the length of arrCompuls count as not obligatory.
        row->setIsCompuslorySajda(i < arrCompuls.size() && arrCompuls[i] == 1);
        // A new section starts only when the surah differs from the previous row's, so the same
        // surah appearing again later would open a second section.
        if (!section || section->surah() != surah) {
            closeSection();
            section = std::make_shared<SearchResult>();
            section->setSurah(surah);
            section->setIsSurahSection(true);
            arrSectionedResults.push_back(section);
        }
        row->setVerseText(content ? ChapterInfo::getArabicVerseFor(content, surah, verse) : std::string());
        section->AllResults().push_back(row);
    }
    // The loop leaves the last section open; this closes it.
    closeSection();

    // Made at the phone's width: the list gives each header its own width, and the collapse
    // button (made 320 wide) and the pinned labels stretch with it.
    for (const auto& record : arrSectionedResults) {
        auto header = std::make_shared<SearchCellView>(CGRectMake(0, 0, 320, kRowHeight));
        header->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin);
        header->setDuaMode();
        header->setViewController(this);
        // Header k shows section record k, the pairing that viewForHeaderInSection relies on.
        header->setThisSearchResult(record);
        arrSectionViews.push_back(header);
    }
}

// Any out-of-range section or row yields null instead of indexing past the vectors; callers check
// for it.
std::shared_ptr<SearchResult> SajdaViewController::resultAt(const NSIndexPath& path) const {
    if (path.section < 0 || path.section >= static_cast<int>(arrSectionedResults.size())) return nullptr;
    auto& rows = arrSectionedResults[path.section]->AllResults();
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
    return rows[path.row];
}

int SajdaViewController::numberOfSectionsInTableView(UITableView*) {
    return static_cast<int>(arrSectionedResults.size());
}

int SajdaViewController::numberOfRowsInSection(UITableView*, int section) {
    if (section < 0 || section >= static_cast<int>(arrSectionedResults.size())) return 0;
    const auto& record = arrSectionedResults[section];
    // The rows stay in the record while collapsed, so expanding can insert them again.
    return record->IsSectionCollapsed() ? 0 : static_cast<int>(record->AllResults().size());
}

std::shared_ptr<UIView> SajdaViewController::viewForHeaderInSection(UITableView*, int section) {
    if (section < 0 || section >= static_cast<int>(arrSectionViews.size())) return nullptr;
    return arrSectionViews[section];
}

double SajdaViewController::heightForHeaderInSection(UITableView*, int section) {
    // Out-of-range sections get no header height.
    return section >= 0 && section < static_cast<int>(arrSectionViews.size()) ? kRowHeight : 0;
}

double SajdaViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath) {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(arrSectionedResults.size())) return 0;
    // Rows of a collapsed section measure 0; every other row is kRowHeight.
    return arrSectionedResults[indexPath.section]->IsSectionCollapsed() ? 0 : kRowHeight;
}

UITableViewCellPtr SajdaViewController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // A dequeued cell that is not a SearchViewCell counts as absent and is replaced by a new one.
    auto cell = std::dynamic_pointer_cast<SearchViewCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<SearchViewCell>(UITableViewCellStyleDefault, kCellIdentifier);
        // Dua mode and the controller are set only when a cell is made; reused cells keep them.
        cell->cellView()->setDuaMode();
        cell->cellView()->setViewController(this);
    }
    const bool collapsed = indexPath.section >= 0 && indexPath.section < static_cast<int>(arrSectionedResults.size()) &&
                           arrSectionedResults[indexPath.section]->IsSectionCollapsed();
    // Cells in a collapsed section, and paths that resultAt rejects, get no result.
    cell->cellView()->setThisSearchResult(collapsed ? nullptr : resultAt(indexPath));
    return cell;
}

void SajdaViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto record = resultAt(indexPath);
    // Only verse rows open a verse. Section records and bad paths are ignored.
    if (!record || record->IsSurahSection()) return;
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance())
        app->showSurahView(record->surah(), record->verse(), false, false);
}

void SajdaViewController::sectionWithRow(const std::shared_ptr<SearchResult>& section, bool willCollapse) {
    // Sections are found by pointer identity. A section not in this list, or a missing table, does
    // nothing.
    auto it = std::find(arrSectionedResults.begin(), arrSectionedResults.end(), section);
    if (it == arrSectionedResults.end() || !tblTable) return;
    const int index = static_cast<int>(it - arrSectionedResults.begin());
    std::vector<NSIndexPath> paths;
    const int n = static_cast<int>(section->AllResults().size());
    // Every row of the section in order; for example, two rows in section 5 give {5,0} and {5,1}.
    for (int row = 0; row < n; ++row) paths.push_back(NSIndexPath{index, row});
    // The table checks the new row count against numberOfRowsInSection. The section's collapsed
    // state must therefore already match willCollapse when this is called.
    if (willCollapse) tblTable->deleteRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
    else tblTable->insertRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
}
