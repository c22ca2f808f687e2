// Row model, row heights and offsets, selection, the playing mark and chapter navigation.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/SurahVerseView.h"
#include "Classes/Reading/SurahViewCell.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "toolkit/foundation/TTGlobal.h"

namespace {

// Fallback row height for any row this file cannot measure: a row outside the table's range, a
// translation row without height data, the invocation row, and an Arabic row without glyph data or
// font loader.
constexpr double kInvocationRowHeight = 65;

// Space for the juz, hizb-quarter and prostration marks above the verse badge.
double withMarkAllowance(double h, int surah, int verse) {
    // A juz start adds 45 only if h is under 90. A hizb quarter or prostration adds 45 more only
    // if h is under 136 after a juz, or under 90 otherwise. Example: h 60 with juz and prostration
    // gives 60 → 105 → 150. The same 60 with only a prostration gives 105. A h of 100 with only a
    // juz stays 100.
    const bool juz = ChapterInfo::isJuz(surah, verse);
    if (juz && h < 90) h += 45;
    if (ChapterInfo::isHizb(surah, verse) || ChapterInfo::isSajda(surah, verse))
        if (h < (juz ? 136 : 90)) h += 45;
    return h;
}

// Extra points by the Arabic font size setting: 0 → 3, 2 → 11, 3 → 13, 4 → 18, anything else → 0.
// heightForVerseRow adds this only when no translation is shown.
int fontSizeAllowance() {
    switch (LumenoSDKAppDelegate::ArabicFontSize()) {
    case 0: return 3;
    case 2: return 11;
    case 3: return 13;
    case 4: return 18;
    default: return 0;
    }
}

}  // namespace

// With a translation each verse takes two rows, Arabic then translation. The invocation row adds
// one row at the top. Example: 7 verses, translation and invocation row give 15 rows.
int SurahViewController::numberOfVerseRows() const {
    const int n = ChapterInfo::getVersesFromNumber(iCurrentSurah_);
    const int rows = hasTranslation() ? 2 * n : n;
    return hasInvocationRow() ? rows + 1 : rows;
}

// Returns a zero-based verse index, with -1 for the invocation row. With invocation row and
// translation, rows 1 and 2 give 0 and rows 3 and 4 give 1. With translation and no invocation
// row, rows 0 and 1 give 0.
int SurahViewController::verseIndexOfRow(int row) const {
    if (hasInvocationRow()) {
        if (row <= 0) return -1;
        return hasTranslation() ? (row - 1) / 2 : row - 1;
    }
    return hasTranslation() ? row / 2 : row;
}

// With an invocation row, translation rows are the even rows above 0 (2, 4, …). Without one, they
// are the odd rows.
bool SurahViewController::isTranslationRow(int row) const {
    if (!hasTranslation()) return false;
    if (hasInvocationRow()) return row > 0 && row % 2 == 0;
    return row % 2 == 1;
}

// The invocation row maps to verse 0. Both rows of a verse map to the same verse.
int SurahViewController::rowToVerse(int row) const { return verseIndexOfRow(row) + 1; }

// Returns the verse's Arabic row; the translation row is the next one. Negative verses go to row
// 0. Example with invocation row and translation: verse 3 → row 5, and verseIndexOfRow(5) is 2,
// which is verse 3 again. Without an invocation row, verse 0 is raised to 1 and lands on row 0.
int SurahViewController::verseToRow(int verse) const {
    if (verse < 0) return 0;
    if (hasInvocationRow()) return hasTranslation() ? (verse == 0 ? 0 : 2 * verse - 1) : verse;
    const int v = std::max(verse, 1);
    return hasTranslation() ? 2 * (v - 1) : v - 1;
}

// A width of -1 matches no real width, so the next currentRowHeights call rebuilds the cache.
void SurahViewController::invalidateRowHeights() {
    rowHeights_.clear();
    rowHeightsWidth_ = -1;
}

// The cache is keyed on table width (the screen's width before the table exists), status-bar
// orientation and row count. Any change resets every entry to -1, which means "not measured yet".
std::vector<double>& SurahViewController::currentRowHeights() {
    const double width = tblVerses ? tblVerses->frame().size.width : UIScreen::mainScreen().bounds().size.width;
    const bool landscape = statusBarIsLandscape();
    const int rows = numberOfVerseRows();
    if (width != rowHeightsWidth_ || landscape != rowHeightsLandscape_ || static_cast<int>(rowHeights_.size()) != rows) {
        rowHeights_.assign(static_cast<size_t>(rows), -1);
        rowHeightsWidth_ = width;
        rowHeightsLandscape_ = landscape;
    }
    return rowHeights_;
}

// Uses a measured height when one is cached. An uncached Arabic row is measured at once, and that
// also fills the cache. A translation row uses its metadata estimate without caching it. For
// translation 1000 a non-positive estimate becomes 1.
double SurahViewController::estimatedHeightForVerseRow(int row) {
    if (row < 0 || row >= numberOfVerseRows()) return kInvocationRowHeight;
    const double cached = currentRowHeights()[static_cast<size_t>(row)];
    if (cached >= 0) return cached;
    if (!isTranslationRow(row)) return heightForVerseRow(row);
    auto it = transHeightMeta_.find(verseIndexOfRow(row) + 1);
    if (it == transHeightMeta_.end()) return kInvocationRowHeight;
    const int h = it->second->EstimatedHeight(statusBarIsLandscape());
    return iCurrentTranslation_ == 1000 && h <= 0 ? 1 : h;
}

double SurahViewController::heightForVerseRow(int row) {
    const double width = tblVerses ? tblVerses->frame().size.width : UIScreen::mainScreen().bounds().size.width;
    const bool landscape = statusBarIsLandscape();
    const int rows = numberOfVerseRows();
    if (row < 0 || row >= rows) return kInvocationRowHeight;
    // A reference into the cache vector, so each return below also stores the height for this row.
    double& cached = currentRowHeights()[static_cast<size_t>(row)];
    if (cached >= 0) return cached;

    const int a = verseIndexOfRow(row);
    const int v = a + 1;
    double h;
    if (isTranslationRow(row)) {
        auto it = transHeightMeta_.find(v);
        if (it == transHeightMeta_.end()) {
            h = kInvocationRowHeight;
        } else {
            // Translation rows use the stored height for the current orientation. No mark or font
            // allowance is added to them.
            h = landscape ? it->second->LandscapeHeight() : it->second->Height();
            if (iCurrentTranslation_ == 1000 && h <= 0) h = 1;
        }
        return cached = h;
    }
    // With no verse metadata every Arabic row caches 65. Once metadata arrives, real heights
    // appear only after invalidateRowHeights, or after a width, orientation or row-count change.
    if (verseMetaData_.empty()) return cached = kInvocationRowHeight;
    if (a < 0) {
        h = kInvocationRowHeight;
    } else {
        auto it = verseMetaData_.find(v);
        const std::vector<uint8_t>* bytes = it != verseMetaData_.end() ? &it->second->VerseData() : nullptr;
        if (!bytes || bytes->empty() || !fontLoader_) {
            h = kInvocationRowHeight;  // no glyph data: an empty row of the usual height
        } else {
            // Measures the whole glyph byte range (0 to size-1) at the table width less 70 points.
            // Example: a width of 320 gives a measuring width of 250.
            h = fontLoader_->getHeightOfVerseImage(v, false, *bytes, 0, static_cast<int>(bytes->size()) - 1,
                                                   static_cast<int>(width - 60 - 10), false);
            if (!landscape && !hasTranslation()) h += 5;
        }
    }
    // The invocation row is checked for marks as verse 0.
    h = withMarkAllowance(h, iCurrentSurah_, a < 0 ? 0 : v);
    if (!hasTranslation()) h += fontSizeAllowance();
    return cached = h;
}

// Row 0 and negative rows give offset 0. Rows past the end are clamped to the last row.
int SurahViewController::getTopOffsetForRow(int row, bool) {
    // The table's own geometry, so the offset lands on the row's top.
    if (!tblVerses || row <= 0) return 0;
    row = std::min(row, numberOfVerseRows() - 1);
    return static_cast<int>(tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).origin.y);
}

// Uncached measurement by verse number, with no font-size allowance. It returns 0 when no verse
// metadata exists, whereas heightForVerseRow gives 65 in that case.
double SurahViewController::getHeightForVerse(int verse, bool) {
    if (verseMetaData_.empty()) return 0;
    if (verse < 1) return kInvocationRowHeight;
    auto it = verseMetaData_.find(verse);
    if (it == verseMetaData_.end() || it->second->VerseData().empty() || !fontLoader_) return kInvocationRowHeight;
    const auto& bytes = it->second->VerseData();
    const double width = tblVerses ? tblVerses->frame().size.width : UIScreen::mainScreen().bounds().size.width;
    double h = fontLoader_->getHeightOfVerseImage(verse, false, bytes, 0, static_cast<int>(bytes.size()) - 1,
                                                  static_cast<int>(width - 60 - 10), false);
    if (!statusBarIsLandscape() && !hasTranslation()) h += 5;
    return withMarkAllowance(h, iCurrentSurah_, verse);
}

// Null when the table has no SurahViewCell at that row, for example a row not on screen.
SurahVerseView* SurahViewController::rowViewAt(int row) {
    if (!tblVerses || row < 0) return nullptr;
    auto* cell = dynamic_cast<SurahViewCell*>(tblVerses->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    return cell ? cell->CellView() : nullptr;
}

void SurahViewController::markRowSelected(int row, bool selected, bool deselectInTable) {
    if (SurahVerseView* view = rowViewAt(row)) {
        view->setIsSelected(selected);
        view->updateVerseBG();
    }
    if (deselectInTable && tblVerses) tblVerses->deselectRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), false);
}

void SurahViewController::highlightVerse(int verse, bool jump) {
    highlightWithAnim_ = true;
    highlightVerse(verse, jump, true);
}

// Stores the selection on the visible verse views and in user defaults. A verse below 0 is stored
// as 0.
void SurahViewController::highlightVerse(int verse, bool jump, bool animated, bool force, bool) {
    verseFollowsScroll_ = false;
    const int rows = numberOfVerseRows();
    // A repeat selection only scrolls. It also clears the remembered scroll place, since the verse
    // is now in view.
    if (verse == selectedVerse_ && verse != -1 && !force) {
        // Already selected (playback restarting at the top selects it first): nothing changes
        // but the scroll asked for, which brings it into view.
        if (jump) {
            scrollRowToTop(verseToRow(verse), animated, rows);
            keptAtEnd_ = false;
            placeScrolledTo_.reset();
        }
        return;
    }
    placeScrolledTo_.reset();
    if (verse != selectedVerse_) unmarkSelectedVerse();
    selectedVerse_ = verse < 0 ? 0 : verse;
    const int r = verseToRow(selectedVerse_);
    SurahVerseView* view = rowViewAt(r);
    // If the Arabic row has no cell, an animated call tries the translation row. Failing that, it
    // selects the row in the table, which scrolls it to the top so its cell can exist.
    if (!view && animated && hasTranslation()) view = rowViewAt(r + 1);
    if (!view && animated && tblVerses && r < rows) {
        tblVerses->selectRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0), animated, UITableViewScrollPositionTop);
        view = rowViewAt(r);
    }
    if (view) view->setIsSelected(true);
    // For verse 0 with an invocation row, r is already 0; this also redraws that row's background.
    // Otherwise the translation partner row is marked too.
    if (hasInvocationRow() && selectedVerse_ < 1) {
        markRowSelected(0, true, false);
    } else if (hasTranslation() && r + 1 < rows) {
        markRowSelected(r + 1, true, false);
    }
    if (jump) {
        scrollRowToTop(r, animated, rows);
        keptAtEnd_ = false;
    }
    iCurrentVerse_ = selectedVerse_;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(stringWithFormat("%i", selectedVerse_), "LastVerse");
    defaults.setInteger(placeToKeep(), "CurrentlyShowingVerse");
    dateLastActivity_ = NSDate::date();
}

// Clears both rows of the old verse, in the verse views and in the table's own selection.
void SurahViewController::unmarkSelectedVerse() {
    if (selectedVerse_ == -1) return;
    const int old = verseToRow(selectedVerse_);
    markRowSelected(old, false, true);
    if (hasTranslation() && old + 1 < numberOfVerseRows()) markRowSelected(old + 1, false, true);
}

// -1 means no verse is selected, and scrolling is free to choose the verse again.
void SurahViewController::forgetRecitedSelection() {
    unmarkSelectedVerse();
    selectedVerse_ = -1;
    verseFollowsScroll_ = true;
}

// The 1-point slack absorbs fractional offsets. A table whose content fits its view (end 0) never
// counts as resting at its end.
bool SurahViewController::tableRestsAtEnd() const {
    if (!tblVerses) return false;
    const double end = tblVerses->maximumContentOffset().y;
    return end > 0 && tblVerses->contentOffset().y >= end - 1;
}

// Uses the table's own row count, which may differ from numberOfVerseRows while the table reloads.
void SurahViewController::scrollToChapterEnd() {
    const int rows = tblVerses ? tblVerses->numberOfRowsInSection(0) : 0;
    if (rows > 0)
        tblVerses->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(rows - 1, 0), UITableViewScrollPositionBottom, false);
}

// Selecting with top position scrolls the row to the top. Rows at or past the given count are
// skipped.
void SurahViewController::scrollRowToTop(int row, bool animated, int rows) {
    if (tblVerses && row < rows)
        tblVerses->selectRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), animated, UITableViewScrollPositionTop);
}

void SurahViewController::setRowPlaying(int row, bool on) {
    if (SurahVerseView* view = rowViewAt(row)) view->setIsPlaying(on);
}

// Clears the playing mark from the old verse's rows, then marks the new verse unless stop is set.
// A stop leaves iCurrentPlayingVerse_ unchanged. While the dial panel is open it is moved to the
// recited verse's row.
void SurahViewController::highlightForPlayingVerse(int verse, bool stop, bool) {
    const int rows = numberOfVerseRows();
    const int old = verseToRow(iCurrentPlayingVerse_);
    setRowPlaying(old, false);
    if (hasTranslation() && old + 1 < rows) setRowPlaying(old + 1, false);
    if (!stop) {
        iCurrentPlayingVerse_ = verse < 0 ? 0 : verse;
        const int r = verseToRow(verse);
        setRowPlaying(r, true);
        if (hasInvocationRow() && verse < 1) setRowPlaying(0, true);
        else if (hasTranslation() && r + 1 < rows) setRowPlaying(r + 1, true);
    }
    if (showingDialControl_) {
        mouseLocation_ = NSIndexPath::indexPathForRow(verseToRow(iCurrentPlayingVerse_), 0);
        if (optionsHUD_) {  // the open panel follows the recited verse
            optionsHUD_->setMouseLocation(mouseLocation_);
            optionsHUD_->refreshHUDButtons();
            optionsHUD_->updateHUDTranslationLabel();
        }
    }
}

// Wraps from 114 back to 1; previous wraps from 1 to 114.
int SurahViewController::getNextAvailableSurah() const { return iCurrentSurah_ >= 114 ? 1 : iCurrentSurah_ + 1; }

int SurahViewController::getPrevAvailableSurah() const { return iCurrentSurah_ <= 1 ? 114 : iCurrentSurah_ - 1; }

// Next keeps recitation going (when playing or asked to start); previous never starts it. Both are
// ignored while a switch is pending.
void SurahViewController::showNextSurahNow() {
    if (isSwitchingSurah_) return;
    const bool play = IsInPlayMode_ || globalShouldStartPlaying_;
    switchToSurah(getNextAvailableSurah(), play);
}

void SurahViewController::showPreviousSurahNow() {
    if (isSwitchingSurah_) return;
    switchToSurah(getPrevAvailableSurah(), false);
}

// Order matters: audio stops first, then the chapter is set up, then the table fades out. The flag
// is set again after setupBasicSurah so it stays true until the delayed reload. That blocks
// further chapter switches and visible-row reloads.
void SurahViewController::switchToSurah(int surah, bool play) {
    stopIfPlaying();
    isSwitchingSurah_ = true;
    iCurrentVerse_ = -1;
    setupBasicSurah(surah, -1, play);
    isSwitchingSurah_ = true;
    if (tblVerses) {
        UIView::beginAnimations("HideDuringLoad");
        UIView::setAnimationDuration(0.1);
        tblVerses->setAlpha(0);
        UIView::commitAnimations();
    }
    hideVersesBeforeLoading(false, false);
    usePrevOffset_ = false;
    resetVersePosition_ = true;
    RunLoop::main().performAfterDelay(this, 0.1, [this] { asyncSurahReload(); }, "asyncSurahReload");
    tajweedBarDisplayToggled(true);
}

// Touches are always disabled. The table is hidden only on request; switchToSurah passes false
// because it has already faded the table.
void SurahViewController::hideVersesBeforeLoading(bool hideTable, bool) {
    // Worded when shown: the interface language may have changed since the screen was built.
    if (lblLoading) {
        lblLoading->setText(TTToolkitLocalizedString("Loading..."));
        lblLoading->setAlpha(1);
    }
    if (tblVerses) {
        tblVerses->setUserInteractionEnabled(false);
        if (hideTable) tblVerses->setAlpha(0);
    }
    if (progressIndicator) progressIndicator->startAnimating();
}

void SurahViewController::showVersesAfterLoading(bool) {
    if (progressIndicator) progressIndicator->stopAnimating();
    if (imgSurahName) imgSurahName->setAlpha(1);
    if (lblLoading) lblLoading->setAlpha(0);
    if (tblVerses) {
        tblVerses->setUserInteractionEnabled(true);
        tblVerses->setAlpha(1);
    }
}

// Skipped while a chapter is being set up or switched, when the rows no longer match the table.
void SurahViewController::reloadVisibleRows() {
    if (settingUpSurah_ || isSwitchingSurah_ || !tblVerses) return;
    tblVerses->reloadRowsAtIndexPaths(tblVerses->indexPathsForVisibleRows(), UITableViewRowAnimationNone);
}

// Redraws the visible cells in place, without reloading rows or measuring heights again.
void SurahViewController::refreshSurahView() {
    if (!tblVerses) return;
    for (UITableViewCell* cell : tblVerses->visibleCells())
        if (auto* verseCell = dynamic_cast<SurahViewCell*>(cell)) verseCell->refreshView();
}
