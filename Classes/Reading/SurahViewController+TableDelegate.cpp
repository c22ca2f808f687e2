// Data source and delegate of the verse table and the chapter-information table.

#include <algorithm>
#include <cmath>

#include "Classes/App/CountPhrase.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Reading/SurahInfoCell.h"
#include "Classes/Reading/SurahVerseView.h"
#include "Classes/Reading/SurahViewCell.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Format.h"
#include "platform/text/StringDrawing.h"

// Five rows when the chapter has no other name: the other-name and other-meaning rows are left
// out. Seven rows otherwise.
int SurahViewController::surahInfoRowCount() const {
    return ChapterInfo::getAltNameFromNumber(iCurrentSurah_).empty() ? 5 : 7;
}

int SurahViewController::numberOfRowsInSection(UITableView* tableView, int) {
    if (tableView == tblVerses.get()) return numberOfVerseRows();
    if (tableView == tblSurahInfo.get()) return surahInfoRowCount();
    return 0;
}

// The origin row (row 6 of 7, or row 4 of 5) also holds the remark, so its height is a line plus
// the remark.
double SurahViewController::heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    if (tableView == tblVerses.get()) return heightForVerseRow(indexPath.row);
    if (tableView == tblSurahInfo.get()) {
        const int origin = surahInfoRowCount() == 7 ? 6 : 4;
        const SurahInfoHeights h = surahInfoHeights(*tableView);
        return indexPath.row == origin ? h.line + h.remark : h.line;
    }
    return 65;
}

// Only the verse table gets estimates. -1 is returned for other tables.
double SurahViewController::estimatedHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    return tableView == tblVerses.get() ? estimatedHeightForVerseRow(indexPath.row) : -1;
}

// Arabic and translation rows reuse separate cell pools. A newly made cell gets this controller as
// its delegate and the verse table.
UITableViewCellPtr SurahViewController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    if (tableView == tblSurahInfo.get()) return surahInfoCell(tableView, indexPath.row);
    const int row = indexPath.row;
    const bool translationRow = isTranslationRow(row);
    const char* identifier = translationRow ? "VerseCellTrans" : "VerseCell";
    std::shared_ptr<SurahViewCell> cell =
        std::dynamic_pointer_cast<SurahViewCell>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<SurahViewCell>(UITableViewCellStyleDefault, identifier, this, false);
        cell->setDelegate(this);
        cell->setThisTable(tblVerses.get());
    }
    // The cell's frame is the row's before its content is laid out.
    CGRect frame = cell->frame();
    // The frame is set to the measured row height before layout, so the content fits the row.
    frame.size = CGSize{tableView->bounds().size.width, heightForVerseRow(row)};
    cell->setFrame(frame);
    cell->layoutIfNeeded();
    const int verse = verseIndexOfRow(row) + 1;
    SurahVerseView* view = cell->CellView();
    if (translationRow) {
        auto it = transHeightMeta_.find(verse);
        view->setTranslationMetaData(it != transHeightMeta_.end() ? it->second : nullptr);
    } else {
        auto it = verseMetaData_.find(verse);
        view->setArabicMetaData(it != verseMetaData_.end() ? it->second : nullptr);
    }
    // Both rows of a verse map to the same verse, so the Arabic and translation rows show the
    // selection together.
    view->setIsSelected(rowToVerse(row) == selectedVerse_);
    // Outside play mode this only records which row holds the last recited verse of this chapter.
    // All other rows lose the last-playing mark.
    if (IsInPlayMode_) {
        view->setIsLastPlaying(false);
        view->setIsPlaying(rowToVerse(row) == iCurrentPlayingVerse_);
    } else {
        view->setIsPlaying(false);
        if (iCurrentSurah_ == iLastAudioSurah_ && rowToVerse(row) == iLastAudioVerse_) iLastSetAudioCell_ = row;
        else view->setIsLastPlaying(false);
    }
    return cell;
}

// Example: room 300, seven rows, remark needing 60. Since 44·7+60 = 368 > 300, share =
// floor(300/8) = 37, which is below 60. Lines become floor(240/7) = 34 and the remark keeps 60. A
// room of 0 (not laid out yet) keeps 44.
SurahViewController::SurahInfoHeights SurahViewController::surahInfoHeights(const UITableView& table) const {
    // Lines of 44 points, the remark as many as its text needs (44 at least). Where the panel
    // is shorter than that (the phone upright) the lines give up the same share, so that the
    // last row and its remark show without a drag; below lines of 30 points the table scrolls.
    const std::string remark = ChapterInfo::getExtraChronoFromNumber(iCurrentSurah_).value_or("");
    // Text height at the explanation width with unbounded height, rounded up, plus 4 points.
    const double needed =
        remark.empty() ? 0
                       : std::ceil(sizeWithFont(remark, *SurahInfoCell::explanationFont(),
                                                CGSizeMake(SurahInfoCell::explanationWidth(table.bounds().size.width), 1e6))
                                       .height) + 4;
    const int rows = surahInfoRowCount();
    const double room = table.bounds().size.height;
    double line = 44, remarkHeight = remark.empty() ? 0 : std::max(44.0, needed);
    if (room > 0 && room < line * rows + remarkHeight) {
        // The remark shares like a line while that holds its text, else keeps what it needs.
        const double share = std::floor(room / (remark.empty() ? rows : rows + 1));
        if (remark.empty() || share >= needed) line = remarkHeight = share;
        else line = std::floor((room - needed) / rows), remarkHeight = needed;
        line = std::max(30.0, line);
        // share was assigned to remarkHeight too, so a chapter with no remark is set back to 0.
        if (remark.empty()) remarkHeight = 0;
    }
    return {line, remarkHeight};
}

UITableViewCellPtr SurahViewController::surahInfoCell(UITableView* tableView, int row) {
    std::shared_ptr<SurahInfoCell> cell =
        std::dynamic_pointer_cast<SurahInfoCell>(tableView->dequeueReusableCellWithIdentifier("SurahInfoCell"));
    if (!cell) cell = std::make_shared<SurahInfoCell>(UITableViewCellStyleDefault, "SurahInfoCell");
    cell->lblExplanation()->setText("");
    cell->viewBottomMarker()->setHidden(false);
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    int k = row;
    // In the five-row table, rows 2–4 skip the two other-name captions: 2 → 4, 3 → 5, 4 → 6.
    if (surahInfoRowCount() == 5 && row >= 2) k = row + 2;
    static const char* kCaptions[] = {"Sura Name",          "Meaning", "Other Name", "Other Meaning", "Aya Count",
                                      "Chronological Order", "Origin"};
    // Out-of-range rows return the reset cell with no caption or value.
    if (k < 0 || k > 6) return cell;
    cell->lblLeftLabel()->setText(Language::get(kCaptions[k], kCaptions[k]));
    const int s = iCurrentSurah_;
    const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
    std::string value;
    switch (k) {
    case 0:
        // Arabic puts the name before an interface numeral. Other languages put the number first.
        value = arabic ? stringWithFormat("%@ %@", ChapterInfo::getNameFromNumber(s), LumenoSDKAppDelegate::InterfaceNumber(s))
                       : stringWithFormat("%@ %@", stringWithFormat("%i", s), ChapterInfo::getNameFromNumber(s));
        break;
    // The meanings are English renderings of the Arabic names: an Arabic reader reads the name,
    // the other name's as the first's.
    case 1: {
        const std::string meaning = ChapterInfo::getMeaningFromNumber(s);
        value = arabic ? ChapterInfo::getNameFromNumber(s) : Language::get(meaning, meaning);
        break;
    }
    case 2: value = ChapterInfo::getAltNameFromNumber(s); break;
    case 3: value = arabic ? ChapterInfo::getAltNameFromNumber(s) : ChapterInfo::getAltMeaningFromNumber(s); break;
    case 4: {
        const std::string count = LumenoSDKAppDelegate::InterfaceNumber(ChapterInfo::getVersesFromNumber(s));
        // Arabic shows only the count in interface numerals. Other languages get a worded count
        // phrase.
        value = arabic ? count : countPhrase(ChapterInfo::getVersesFromNumber(s), "%@ ayas");
        break;
    }
    case 5: value = LumenoSDKAppDelegate::InterfaceNumber(ChapterInfo::getChronoOrderForChapter(s)); break;
    // Only the origin row carries the remark, and it hides its bottom marker.
    case 6:
        value = ChapterInfo::getCityFromNumber(s);
        cell->lblExplanation()->setText(ChapterInfo::getExtraChronoFromNumber(s).value_or(""));
        cell->viewBottomMarker()->setHidden(true);
        break;
    }
    cell->lblRightLabel()->setText(value);
    // The cell uses the same line height that heightForRowAtIndexPath gives its row.
    cell->setLineHeight(surahInfoHeights(*tableView).line);
    return cell;
}

std::optional<NSIndexPath> SurahViewController::willSelectRowAtIndexPath(UITableView* tableView,
                                                                         const NSIndexPath& indexPath) {
    // Rows in the chapter-information table cannot be selected.
    if (tableView == tblSurahInfo.get()) return std::nullopt;
    return indexPath;
}

void SurahViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // A tap selects the verse without scrolling.
    if (tableView == tblVerses.get()) highlightVerse(rowToVerse(indexPath.row), false);
}

void SurahViewController::scrollViewDidScroll(UIScrollView* scrollView) {
    // Forwards each scroll to every visible verse view. This is paused during a status-bar scroll
    // to top.
    if (scrollView != tblVerses.get() || ignoreProcessingScrollEvents_) return;
    for (UITableViewCell* cell : tblVerses->visibleCells())
        if (auto* verseCell = dynamic_cast<SurahViewCell*>(cell)) verseCell->CellView()->containedViewDidScroll(scrollView);
}

void SurahViewController::scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) {
    if (scrollView != tblVerses.get()) return;
    deceleratingTable_ = willDecelerate;
    previouslyDragging_ = false;
    // If the table will glide on, the place is taken when deceleration ends.
    if (!willDecelerate) takePlaceScrolledTo();
}

void SurahViewController::scrollViewDidEndDecelerating(UIScrollView* scrollView) {
    if (scrollView != tblVerses.get()) return;
    deceleratingTable_ = previouslyDragging_ = false;
    takePlaceScrolledTo();
}

// Outside play mode the verse at the top becomes selected. During recitation, only the end flag
// and the verse scrolled to are kept.
void SurahViewController::takePlaceScrolledTo() {
    if (!IsInPlayMode_) {
        selectVerseOnTopOfScreen();
        return;
    }
    // The recitation keeps its verse selected; the place a quit keeps is the one on screen.
    if (!tblVerses) return;
    keptAtEnd_ = tableRestsAtEnd();
    placeScrolledTo_ = verseScrolledTo();
}

// Example: stopped at offset -30 with top 0 puts it at 0. The place is then taken as if the glide
// had ended normally.
void SurahViewController::endGlide() {
    if (!tblVerses || !tblVerses->isDecelerating()) return;
    tblVerses->stopScrolling();
    // Stopped while springing back from past an edge: at that edge.
    const CGPoint o = tblVerses->contentOffset();
    const double top = tblVerses->minimumContentOffset().y, end = tblVerses->maximumContentOffset().y;
    tblVerses->setContentOffset(CGPoint{o.x, std::clamp(o.y, top, end)});
    scrollViewDidEndDecelerating(tblVerses.get());
}

// The scroll to top is refused while chapter information or the dial panel shows. In play mode it
// is also refused, and the recited verse is reselected by force instead. When allowed, scroll
// forwarding is paused until scrollViewDidScrollToTop.
bool SurahViewController::scrollViewShouldScrollToTop(UIScrollView* scrollView) {
    if (scrollView != tblVerses.get()) return false;
    previouslyDragging_ = false;
    if (isShowingSurahInfo_) return false;
    if (IsInPlayMode_) {
        highlightVerse(iCurrentPlayingVerse_, false, true, true);
        return false;
    }
    if (showingDialControl_) return false;
    ignoreProcessingScrollEvents_ = true;
    return true;
}

void SurahViewController::scrollViewDidScrollToTop(UIScrollView* scrollView) {
    if (scrollView != tblVerses.get()) return;
    deceleratingTable_ = previouslyDragging_ = false;
    takePlaceScrolledTo();
    // Resumes forwarding, then sends one scroll so the visible views catch up with the new offset.
    ignoreProcessingScrollEvents_ = false;
    scrollViewDidScroll(scrollView);
}
