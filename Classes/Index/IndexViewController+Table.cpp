// The index's list: both modes, the rows, the juz sections and the juz bar.
#include "Classes/Index/IndexViewController.h"

#include <algorithm>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Index/IndexTableViewCell.h"
#include "Classes/Index/SectionCellView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"

namespace {
NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }
// Height of each juz header. The caption uses the same height, and tableTypeChanged uses it to
// step past a header when looking for the top row.
constexpr double kHeaderHeight = 23;
// Wider than the partition image's two ends, so that its last columns are drawn as they are.
constexpr double kStripSourceWidth = 400;
}  // namespace

std::string IndexViewController::juzNumber(int juz) {
    return LumenoSDKAppDelegate::InterfaceNumber(juz);
}

// Localised word "Juz" followed by the number string, e.g. juzNumber(3) gives the caption for juz
// 3.
std::string IndexViewController::juzCaption(const std::string& juz) {
    return stringWithFormat("%@ %@", Language::get("Juz", "Juz"), juz);
}

// Each mode keeps its own stored offset, so the key must be read before the mode flag changes.
const char* IndexViewController::offsetKey() const {
    return isShowingSectionedView_ ? "SectionListYOffset" : "SurahListYOffset";
}

// Saves the list's vertical offset under the current mode's key and writes the defaults out at
// once.
void IndexViewController::storeListOffset() {
    if (!surahListTable) return;
    defaults().setFloat(static_cast<float>(surahListTable->contentOffset().y), offsetKey());
    defaults().synchronize();
}

// Clears the selection and stores the offset under the old mode's key before flipping.
// tableTypeChanged then restores the new mode's own offset.
void IndexViewController::btnSectionsPressed() {
    currentlySelectedRow_ = -1;
    currentlySelectedSection_ = -1;
    storeListOffset();
    isShowingSectionedView_ = !isShowingSectionedView_;
    tableTypeChanged();
}

// One row per quarter: 240 rows, 8 for each of the 30 juz. Each quarter's start comes from
// setSurahVerseForHizb. The title is the verse in the current translation, or in Arabic when the
// translation is 0. Without a database the titles stay empty. The audio flag reads the
// installed-audio cache, so that cache should already be filled; an empty cache marks every row
// false.
void IndexViewController::buildSectionedMeta() {
    arrSectionedMeta_.clear();
    arrSectionedMeta_.reserve(240);
    auto* a = app();
    sqlite3* db = a ? a->dbConnectionStatic() : nullptr;
    const int t = SectionCellView::currentTextTranslation();
    for (int q = 1; q <= 240; ++q) {
        int c = 1, v = 1;
        ChapterInfo::setSurahVerseForHizb(&c, &v, q);
        auto meta = std::make_shared<IndexRowMeta>();
        meta->Surah = c;
        meta->Verse = v;
        if (db) meta->Title = t != 0 ? ChapterInfo::getTranslationFor(db, t, c, v) : ChapterInfo::getArabicVerseFor(db, c, v);
        meta->HasAudioInstalled = isSurahAudioInstalled(c);
        arrSectionedMeta_.push_back(std::move(meta));
    }
}

// The 30 juz headers, made once and reused. The width falls back to 320 when there is no table
// yet.
void IndexViewController::buildSectionViews() {
    arrSectionViews_.clear();
    arrSectionViews_.reserve(30);
    const double w = surahListTable ? surahListTable->bounds().size.width : 320;
    const unsigned mask = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin;
    auto partition = UIImage::imageNamed("index-sections-partition.png");
    // A left cap of 115 keeps the image's left end unstretched and stretches the rest.
    if (partition) partition = partition->stretchableImageWithLeftCapWidth(115, 0);
    for (int j = 1; j <= 30; ++j) {
        auto header = std::make_shared<UIView>(CGRectMake(0, 0, w, kHeaderHeight));
        header->setAutoresizesSubviews(true);
        header->setAutoresizingMask(mask);
        header->setBackgroundColor(UIColor::clearColor());
        header->setOpaque(false);
        // Beside the image, over the rows' speaker column, the image's plain end: a pinned header
        // lets no row show through at its left.
        auto strip = std::make_shared<UIView>(CGRectMake(0, 0, 44, kHeaderHeight));
        strip->setClipsToBounds(true);
        strip->setUserInteractionEnabled(false);
        // The 400-wide copy sits at x 44 − 400 = −356, so the 44-wide clipping strip shows only
        // the image's last 44 columns.
        auto plainEnd = std::make_shared<UIImageView>(CGRectMake(44 - kStripSourceWidth, 0, kStripSourceWidth, kHeaderHeight));
        plainEnd->setImage(partition);
        strip->addSubview(plainEnd);
        header->addSubview(strip);
        auto image = std::make_shared<UIImageView>(CGRectMake(44, 0, w - 44, kHeaderHeight));
        image->setImage(partition);
        image->setAutoresizingMask(mask);
        header->addSubview(image);
        // Text starts 58 in, past the image's left end.
        auto label = std::make_shared<UILabel>(CGRectMake(58, 0, image->bounds().size.width - 58, kHeaderHeight));
        label->setBackgroundColor(UIColor::clearColor());
        label->setOpaque(false);
        label->setFont(UIFont::fontWithName("Helvetica", 13));
        label->setTextColor(UIColor::colorWithRed(88 / 255.0, 66 / 255.0, 29 / 255.0, 1));
        label->setText(juzCaption(juzNumber(j)));
        label->setTextAlignment(UITextAlignmentLeading);   // Arabic stands at the right, clear of the star
        header->addSubview(label);
        arrSectionViews_.push_back(std::move(header));
    }
}

// Updates the titles, builds the sectioned data lazily, reloads, restores the stored offset for
// the mode, sets the caption from the top row, and saves the mode.
void IndexViewController::tableTypeChanged() {
    const std::string sections = Language::get("Sections", "Sections");
    const std::string suras = Language::get("Suras", "Suras");
    if (lblTopBarLabel) lblTopBarLabel->setText(isShowingSectionedView_ ? sections : suras);
    if (btnSections) {
        // The button names the mode it switches to, not the one shown.
        btnSections->setTitle(isShowingSectionedView_ ? suras : sections, UIControlStateNormal);
        btnSections->setTitle(isShowingSectionedView_ ? suras : sections, UIControlStateHighlighted);
    }
    if (isShowingSectionedView_) {
        if (arrSectionedMeta_.empty()) buildSectionedMeta();
        if (arrSectionViews_.empty()) buildSectionViews();
    }
    // Read before the reload, under the key of the mode now shown.
    const double offset = defaults().floatForKey(offsetKey());
    if (surahListTable) {
        surahListTable->reloadData();
        surahListTable->layoutIfNeeded();
        // A stored offset beyond the list (a smaller screen since) stops at its end.
        const double y = std::max(surahListTable->minimumContentOffset().y,
                                  std::min(offset, surahListTable->maximumContentOffset().y));
        surahListTable->setContentOffset(CGPointMake(0, y), false);
    }
    if (isShowingSectionedView_ && lblPartitionTitle) {
        std::optional<NSIndexPath> path;
        if (surahListTable) {
            // The point may land on a section header, where there is no row; the row one
            // header-height lower is tried next.
            path = surahListTable->indexPathForRowAtPoint(CGPointMake(0, offset));
            if (!path) path = surahListTable->indexPathForRowAtPoint(CGPointMake(0, offset + kHeaderHeight));
        }
        // The quarter is the flattened row plus 1: section 2, row 3 gives 8·2 + 3 + 1 = 20. With
        // no row found it falls back to quarter 1.
        const int q = path ? 8 * path->section + path->row + 1 : 1;
        int c = 1, v = 1;
        ChapterInfo::setSurahVerseForHizb(&c, &v, q);
        lblPartitionTitle->setText(juzCaption(juzNumber(ChapterInfo::nearestjuzFrom(c, v))));
    }
    defaults().setBool(isShowingSectionedView_, "IsShowingSections");
    defaults().synchronize();
}

void IndexViewController::reloadIndexView() {
    if (surahListTable) surahListTable->reloadData();
}

// Looks up the cell in section 0, as the chapter list uses, and has it set its own row again with
// the second argument true.
void IndexViewController::reloadSurahCell(int row) {
    if (!surahListTable) return;
    if (auto* cell = dynamic_cast<IndexTableViewCell*>(surahListTable->cellForRowAtIndexPath(NSIndexPath{0, row})))
        cell->setRow(cell->row(), true);
}

// Only cells on screen are asked to update; rows scrolled in later get their status when their
// cell is set up.
void IndexViewController::updateVisibleSoundStatus() {
    if (!surahListTable) return;
    for (auto* cell : surahListTable->visibleCells())
        if (auto* row = dynamic_cast<IndexTableViewCell*>(cell)) row->updateSoundStatus();
}

// In the sectioned list the row is flattened to a quarter index 0–239, e.g. section 3 row 2 gives
// 26, and the target becomes the start of quarter 27. In the chapter list the chapter is row + 1
// with verse −1. The selection is recorded whether or not the reading screen opens, and the result
// is always true.
bool IndexViewController::rowDidMakeSelection(int row, int section, bool open) {
    currentlySelectedSection_ = section;
    if (isShowingSectionedView_) row += 8 * section;
    currentlySelectedRow_ = row;
    int c = row + 1, v = -1;
    if (isShowingSectionedView_) ChapterInfo::setSurahVerseForHizb(&c, &v, row + 1);
    if (open) showSurahView(c, v, false, true);
    return true;
}

// Scans the nine quarter starts from the juz's first quarter through the next juz's first. It
// stops at the first start that is not before the position. A start exactly at the position
// selects that quarter; a later start selects the one before it, which holds the position. Quarter
// 241 stands past the end, so a position after every start selects quarter 240. If all nine starts
// lie before the position, nothing is selected.
void IndexViewController::selectSectionForSurah(int surah, int verse) {
    if (!isShowingSectionedView_) return;
    const int juz = ChapterInfo::nearestjuzFrom(surah, verse);
    const int first = ChapterInfo::getHizbForJuz(juz);
    for (int q = first; q <= first + 8; ++q) {
        int target = q - 1;
        if (q <= 240) {
            int c = 1, v = 1;
            ChapterInfo::setSurahVerseForHizb(&c, &v, q);
            if (c < surah || (c == surah && v < verse)) continue;
            if (c == surah && v == verse) target = q;
        }
        // Past the last quarter lies the end of the text, after every position.
        rowDidMakeSelection(target - first, juz - 1, false);
        return;
    }
}

// ---- Table data source and delegate ----

int IndexViewController::numberOfSectionsInTableView(UITableView*) { return isShowingSectionedView_ ? 30 : 1; }

// Any other table gets a single row; this list has 8 quarters per juz or 114 chapters.
int IndexViewController::numberOfRowsInSection(UITableView* tableView, int) {
    if (tableView != surahListTable.get()) return 1;
    return isShowingSectionedView_ ? 8 : 114;
}

double IndexViewController::heightForHeaderInSection(UITableView*, int) {
    return isShowingSectionedView_ ? kHeaderHeight : 0.0;
}

// Builds the headers on demand, and gives no header outside the 30 built.
std::shared_ptr<UIView> IndexViewController::viewForHeaderInSection(UITableView*, int section) {
    if (!isShowingSectionedView_) return nullptr;
    if (arrSectionViews_.empty()) buildSectionViews();
    if (section < 0 || section >= static_cast<int>(arrSectionViews_.size())) return nullptr;
    return arrSectionViews_[static_cast<size_t>(section)];
}

// The two modes use separate reuse identifiers, so a cell of one mode is never dequeued for the
// other. The row is flattened the same way as in rowDidMakeSelection. Quarter data is attached
// only when the sectioned data has an entry for that row.
UITableViewCellPtr IndexViewController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    const std::string identifier = isShowingSectionedView_ ? "SectionCell" : "SurahCell";
    const int r = isShowingSectionedView_ ? 8 * indexPath.section + indexPath.row : indexPath.row;
    auto cell = std::dynamic_pointer_cast<IndexTableViewCell>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<IndexTableViewCell>(UITableViewCellStyleDefault, identifier, r);
    cell->setDelegate(this);
    cell->setRow(r, false);
    if (isShowingSectionedView_ && r < static_cast<int>(arrSectionedMeta_.size()))
        cell->setIndexMeta(arrSectionedMeta_[static_cast<size_t>(r)]);
    return cell;
}

void IndexViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // The highlight is cleared with animation, then the row opens the reading screen.
    tableView->deselectRowAtIndexPath(indexPath, true);
    rowDidMakeSelection(indexPath.row, indexPath.section, true);
}

// ---- Juz bar ----

void IndexViewController::scrollableBarSelectedIndex(int index) {
    // The index counts into the bar's titles; anything outside them is ignored. While the finger
    // is down, the top bar shows the caption instead of the mode title until scrollableBarFingerUp
    // restores it. The first move shows the caption and pushes the list below it. Sectioned:
    // scroll to that juz's section. Chapters: scroll to the chapter where the juz begins, so index
    // 0 reaches row c − 1 for juz 1's starting chapter c.
    if (!viewJuzzScroller || index < 0 || index >= static_cast<int>(viewJuzzScroller->ThisTitles().size())) return;
    const std::string caption = juzCaption(viewJuzzScroller->ThisTitles()[static_cast<size_t>(index)]);
    if (lblPartitionTitle) lblPartitionTitle->setText(caption);
    if (lblTopBarLabel) lblTopBarLabel->setText(caption);
    if (viewTablePartition && viewTablePartition->isHidden()) {
        viewTablePartition->setHidden(false);
        placeListUnderStripAndCaption();
    }
    if (!surahListTable) return;
    if (isShowingSectionedView_) {
        surahListTable->scrollToRowAtIndexPath(NSIndexPath{index, 0}, UITableViewScrollPositionTop, false);
    } else {
        int c = 1, v = 1;
        ChapterInfo::setSurahVerseForJuz(&c, &v, index + 1);
        surahListTable->scrollToRowAtIndexPath(NSIndexPath{0, c - 1}, UITableViewScrollPositionTop, false);
    }
}

// Hides the caption and closes the gap, then stores where the bar left the list. tableTypeChanged
// then restores the mode title, reapplies that offset within the list's range and recomputes the
// caption.
void IndexViewController::scrollableBarFingerUp() {
    if (viewTablePartition) viewTablePartition->setHidden(true);
    placeListUnderStripAndCaption();
    storeListOffset();
    tableTypeChanged();
}
