#include "platform/ui/hosting/UITableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSTimer.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/hosting/UITableViewSectionViews.h"

namespace {
// Interval given to the highlight timer in touchDidBegin; a drag that starts sooner clears the
// pending highlight, so the row never lights up.
constexpr double kHighlightDelay = 0.08;
// Duration of the fade-in of rows added by a batch update and the fade-out of rows it removes.
constexpr double kFadeDuration = 0.3;
constexpr double kGroupedGap = 10;

// Scoped switch that applies frames at once even inside an open animation.
struct NoAnimations {
    // The animation setting when the switch was made; it is restored on destruction and briefly
    // turned back on for row fades in layoutVisibleCells.
    bool was;
    NoAnimations() : was(UIView::areAnimationsEnabled()) { UIView::setAnimationsEnabled(false); }
    ~NoAnimations() { UIView::setAnimationsEnabled(was); }
};
}  // namespace

// The table bounces vertically even when its content is shorter than the view. Grouped tables
// start with 10-point section header and footer heights, while plain tables keep the member
// defaults.
UITableView::UITableView(CGRect frame, UITableViewStyle style) : UIScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == UITableViewStyleGrouped ? UIColor::groupTableViewBackgroundColor() : UIColor::whiteColor());
    separatorColor_ = UIColor::colorWithWhite(0.88, 1);
    if (style == UITableViewStyleGrouped) {
        sectionHeaderHeight_ = 10;
        sectionFooterHeight_ = 10;
    }
}

// Cancels a pending highlight. It also clears each visible cell's back pointer so no cell keeps
// pointing at this table; pooled cells already lost it in enqueue.
UITableView::~UITableView() {
    if (highlightTimer_) highlightTimer_->invalidate();
    for (auto& [p, c] : visible_) c->setTableView(nullptr);
}

// Only marks the rows stale; cells on screen stay until the next layout or count query rebuilds
// rows_ from the new source.
void UITableView::setDataSource(UITableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    loaded_ = false;
    setNeedsLayout();
}

// The same object also gets the scroll view's callbacks. Heights and header views come from the
// delegate, so the row geometry is rebuilt on the next layout.
void UITableView::setDelegate(UITableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    UIScrollView::setDelegate(delegate);
    loaded_ = false;
    setNeedsLayout();
}

// Cells made later get the style through configureCell; this call only updates the cells already
// shown.
void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    for (auto& [p, c] : visible_) c->setSeparator(separatorStyle_, separatorColor_);
}

void UITableView::setSeparatorColor(UIColorPtr color) {
    separatorColor_ = std::move(color);
    for (auto& [p, c] : visible_) c->setSeparator(separatorStyle_, separatorColor_);
}

// The header view goes to index 0, beneath every cell. Its height becomes the offset of section 0,
// so rows_ is rebuilt when already loaded; otherwise the first layout takes it in.
void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) insertSubview(tableHeaderView_, 0);
    if (loaded_) rebuildRowData();
    setNeedsLayout();
}

// Also inserted at index 0. Its height adds to the content size, which rebuildRowData recomputes
// when the table is already loaded.
void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) insertSubview(tableFooterView_, 0);
    if (loaded_) rebuildRowData();
    setNeedsLayout();
}

// A non-negative delegate height wins. Otherwise, with a view or title, a grouped table uses 36
// and a plain one uses sectionHeaderHeight_. Without either, a grouped table keeps
// sectionHeaderHeight_ as a gap and a plain one uses 0, and layoutHeaders then makes no header for
// it.
double UITableView::headerHeightFor(int section, bool hasView, const std::string& title) const {
    if (tableDelegate_) {
        double h = tableDelegate_->heightForHeaderInSection(const_cast<UITableView*>(this), section);
        if (h >= 0) return h;
    }
    if (hasView || !title.empty()) return style_ == UITableViewStyleGrouped ? 36 : sectionHeaderHeight_;
    return style_ == UITableViewStyleGrouped ? sectionHeaderHeight_ : 0;
}

// Same rules as headerHeightFor, with 30 for grouped footers that have a view or title.
double UITableView::footerHeightFor(int section, bool hasView, const std::string& title) const {
    if (tableDelegate_) {
        double h = tableDelegate_->heightForFooterInSection(const_cast<UITableView*>(this), section);
        if (h >= 0) return h;
    }
    if (hasView || !title.empty()) return style_ == UITableViewStyleGrouped ? 30 : sectionFooterHeight_;
    return style_ == UITableViewStyleGrouped ? sectionFooterHeight_ : 0;
}

// Recomputes all geometry from scratch. Each row starts at rowHeight_. A non-negative estimate is
// used and the row is marked estimated. Otherwise the exact delegate height is used when it is
// non-negative. Example: an estimate of -1 and a height of 60 give an exact 60, while an estimate
// of 44 gives an estimated 44 that resolveEstimatedRowsInView replaces later.
void UITableView::rebuildRowData() {
    rows_.clear();
    rows_.setTableHeaderHeight(tableHeaderView_ ? tableHeaderView_->frame().size.height : 0);
    rows_.setSectionGap(0);
    int sections = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(this)) : 0;
    std::vector<double> heights;
    std::vector<bool> estimated;
    for (int s = 0; s < sections; ++s) {
        // A negative row count from the data source counts as an empty section.
        int n = std::max(0, dataSource_->numberOfRowsInSection(this, s));
        heights.assign(static_cast<size_t>(n), rowHeight_);
        estimated.assign(static_cast<size_t>(n), false);
        if (tableDelegate_) {
            for (int r = 0; r < n; ++r) {
                double h = tableDelegate_->estimatedHeightForRowAtIndexPath(this, {s, r});
                if (h >= 0) {
                    estimated[static_cast<size_t>(r)] = true;
                } else {
                    h = tableDelegate_->heightForRowAtIndexPath(this, {s, r});
                }
                if (h >= 0) heights[static_cast<size_t>(r)] = h;
            }
        }
        // A header view is only asked for when neither a height nor a title settles it.
        std::string ht = dataSource_->titleForHeaderInSection(this, s);
        std::string ft = dataSource_->titleForFooterInSection(this, s);
        double hh = -1, fh = -1;
        if (tableDelegate_) {
            hh = tableDelegate_->heightForHeaderInSection(this, s);
            fh = tableDelegate_->heightForFooterInSection(this, s);
        }
        // With hh still negative, the header view is requested only to test whether one exists;
        // layoutHeaders asks for it again when it comes into view.
        if (hh < 0) hh = headerHeightFor(s, ht.empty() && tableDelegate_ && tableDelegate_->viewForHeaderInSection(this, s), ht);
        if (fh < 0) fh = footerHeightFor(s, ft.empty() && tableDelegate_ && tableDelegate_->viewForFooterInSection(this, s), ft);
        rows_.addSection(hh, heights, fh, estimated);
    }
    // The index strip is rebuilt on every rebuild, so new titles from the data source appear
    // without any other call.
    indexTitles_ = dataSource_ ? dataSource_->sectionIndexTitlesForTableView(this) : std::vector<std::string>{};
    buildIndexView();
    updateContentSize();
    // Set last, after rows_ and the content size agree, so the lazy rebuilds in the query methods
    // stop.
    loaded_ = true;
}

// Returns rowHeight_ when there is no delegate or the delegate answers with a negative height.
double UITableView::exactRowHeight(const NSIndexPath& path) {
    double h = tableDelegate_ ? tableDelegate_->heightForRowAtIndexPath(this, path) : -1;
    return h >= 0 ? h : rowHeight_;
}

// Replaces estimates with exact heights for every row that falls in view and reports whether any
// height changed. The content offset is moved by each change above the reference row, so what the
// user sees does not jump.
bool UITableView::resolveEstimatedRowsInView() {
    bool changed = false;
    // What stays in place on screen: the first row already shown that is still in view, or,
    // with none, the top edge.
    std::optional<NSIndexPath> anchor;
    {
        CGRect vis = visibleRect();
        for (const auto& [p, cell] : visible_) {
            auto span = rows_.rowSpan(p);
            if (span && span->first + span->second > CGRectGetMinY(vis) && span->first < CGRectGetMaxY(vis)) {
                anchor = p;
                break;
            }
        }
    }
    // One row at a time: a new height moves the rows below it in or out of view. A row is
    // resolved once, so this ends.
    for (;;) {
        // The visible rect is read again on each pass because the previous change may have moved
        // other estimated rows into view.
        CGRect vis = visibleRect();
        std::optional<NSIndexPath> next;
        for (const NSIndexPath& p : rows_.rowsIn(CGRectGetMinY(vis), CGRectGetMaxY(vis)))
            if (rows_.isEstimated(p)) {
                next = p;
                break;
            }
        if (!next) break;
        const double top = rows_.rowSpan(*next)->first;
        const double delta = rows_.setExactRowHeight(*next, exactRowHeight(*next));
        // A zero change still resolves the row, so the next pass moves on to another row.
        if (delta == 0) continue;
        changed = true;
        // Rows before the aimed row shift the offset while a scrollToRowAtIndexPath animation
        // runs; otherwise rows before the anchor do; with no anchor, rows whose top lay above the
        // offset do. Example: if a row above the anchor reports a change of 36, the offset moves
        // by 36 and the anchor row stays at the same screen position.
        const bool above = aim_ && animatingOffset() ? *next < aim_->path
                           : anchor                   ? *next < *anchor
                                                      : top < contentOffset().y;
        if (above) shiftContentOffsetBy(delta);
    }
    if (!changed) return false;
    updateContentSize();
    // Content that came out shorter than its estimate must not leave the view past its end.
    const CGPoint o = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    // Clamps only when the range is valid and no drag, deceleration or offset animation owns the
    // offset. The new offset can bring more estimated rows into view, so the method runs again;
    // each row resolves once, so this recursion ends.
    if (o.y > hi.y && hi.y >= lo.y && !isDragging() && !isDecelerating() && !animatingOffset()) {
        setContentOffset(CGPointMake(o.x, hi.y));
        resolveEstimatedRowsInView();
    }
    return true;
}

// The content height is the bottom of the last section plus the footer view. The width follows the
// bounds, so nothing scrolls sideways.
void UITableView::updateContentSize() {
    double h = rows_.sectionsBottom() + (tableFooterView_ ? tableFooterView_->frame().size.height : 0);
    setContentSize(CGSizeMake(bounds().size.width, h));
}

// Drops every per-row state (aim, confirmation, highlight, selection) before the rebuild, because
// old index paths may mean other rows now. All visible cells go back to the pool, and the layout
// then dequeues them for the new rows.
void UITableView::reloadData() {
    aim_.reset();
    showDeleteConfirmation(std::nullopt);
    clearHighlight();
    for (auto it = visible_.begin(); it != visible_.end();) {
        // The cell is copied out before the erase so it stays alive for removeFromSuperview and
        // enqueue.
        auto cell = it->second;
        it = visible_.erase(it);
        cell->removeFromSuperview();
        enqueue(cell);
    }
    for (auto& [k, v] : headers_) v->removeFromSuperview();
    headers_.clear();
    selected_.clear();
    rebuildRowData();
    layoutVisibleCells();
}

// Answers from rows_, so between a data change and reloadData or a batch update it reports what
// the table last loaded, not what the data source says now.
int UITableView::numberOfSections() const {
    if (!loaded_) const_cast<UITableView*>(this)->rebuildRowData();
    return rows_.numberOfSections();
}

int UITableView::numberOfRowsInSection(int section) const {
    if (!loaded_) const_cast<UITableView*>(this)->rebuildRowData();
    return rows_.numberOfRows(section);
}

// A cell without a reuse identifier is not pooled; once the caller lets it go, nothing here holds
// it.
void UITableView::enqueue(const UITableViewCellPtr& cell) {
    cell->setTableView(nullptr);
    if (cell->reuseIdentifier().empty()) return;
    pool_[cell->reuseIdentifier()].push_back(cell);
}

size_t UITableView::reusePoolSize() const {
    size_t n = 0;
    for (const auto& [id, cells] : pool_) n += cells.size();
    return n;
}

// The most recently pooled cell is returned first, after prepareForReuse. It returns nullptr when
// the pool is empty, and the data source must then create a cell.
UITableViewCellPtr UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    UITableViewCellPtr cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Does nothing for a row that has no cell on screen.
void UITableView::recycle(const NSIndexPath& path) {
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    UITableViewCellPtr cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    enqueue(cell);
}

// Sets every piece of table-driven state on the cell, so a reused cell carries nothing over from
// its last row. The editing style defaults to Delete with indenting; the delegate can change both,
// and a data source that refuses editing forces None.
void UITableView::configureCell(UITableViewCell& cell, const NSIndexPath& path) {
    cell.setTableView(this);
    UITableViewCellEditingStyle es = UITableViewCellEditingStyleDelete;
    bool indent = true;
    if (tableDelegate_) {
        es = tableDelegate_->editingStyleForRowAtIndexPath(this, path);
        indent = tableDelegate_->shouldIndentWhileEditingRowAtIndexPath(this, path);
    }
    if (dataSource_ && !dataSource_->canEditRowAtIndexPath(this, path)) es = UITableViewCellEditingStyleNone;
    cell.setEditingStyleFromTable(es, indent);
    cell.setSeparator(separatorStyle_, separatorColor_);
    if (style_ == UITableViewStyleGrouped)
        cell.setGroupedPosition(true, path.row == 0, path.row == rows_.numberOfRows(path.section) - 1);
    cell.setSelected(selected_.count(path) > 0, false);
    cell.setHighlighted(highlighted_ && *highlighted_ == path, false);
    cell.setEditing(editing_, false);
    cell.setShowingDeleteConfirmation(deleteConfirmation_ && *deleteConfirmation_ == path);
}

// When the data source returns no cell, the miss is logged and an empty default cell with no reuse
// identifier takes its place, so the layout can go on.
UITableViewCellPtr UITableView::makeCell(const NSIndexPath& path) {
    UITableViewCellPtr cell = dataSource_ ? dataSource_->cellForRowAtIndexPath(this, path) : nullptr;
    if (!cell) {
        NSLog("UITableView: the data source gave no cell for row %i in section %i", path.row, path.section);
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "");
    }
    // The labels are placed by their texts, which the data source may just have changed.
    cell->setNeedsLayout();
    return cell;
}

// During an offset animation the drawn position differs from the bounds. The union keeps cells at
// both places. Example: bounds at y 1000 to 1480 and presentation at 200 to 680 give a rect of 200
// to 1480.
CGRect UITableView::visibleRect() const {
    CGRect b = bounds();
    CGRect p = presentationBounds();
    if (p.size.width > 0 && p.size.height > 0 && p != b) b = CGRectUnion(b, p);
    return b;
}

// Every offset change, including those made by resolveEstimatedRowsInView, comes back here; the
// inLayout_ guard in layoutVisibleCells stops the nesting.
void UITableView::contentOffsetDidChange() {
    if (loaded_) layoutVisibleCells();
}

// The width is read before the frame changes, so a width change can be detected.
void UITableView::setFrame(CGRect frame) {
    double oldWidth = bounds().size.width;
    UIScrollView::setFrame(frame);
    // Only a width change rebuilds rows_, and it resets every estimate along with it.
    if (loaded_ && frame.size.width != oldWidth) {
        // Row heights may depend on the width.
        rebuildRowData();
        for (auto& [p, c] : visible_) c->setNeedsLayout();
    }
    if (loaded_) layoutVisibleCells();
}

// The first layout is where a newly set data source or delegate gets loaded.
void UITableView::layoutSubviews() {
    if (!loaded_) rebuildRowData();
    layoutVisibleCells();
    UIScrollView::layoutSubviews();
}

// Guarded against reentry, because delegate callbacks and the offset shifts below can ask for
// layout again. NoAnimations makes frames jump into place even inside an open animation block.
void UITableView::layoutVisibleCells() {
    if (inLayout_) return;
    inLayout_ = true;
    NoAnimations noAnim;
    // Resolved first so that rowsIn and rowSpan below see exact heights for every row in view.
    resolveEstimatedRowsInView();
    CGRect vis = visibleRect();
    double width = bounds().size.width;
    std::vector<NSIndexPath> needed = rows_.rowsIn(CGRectGetMinY(vis), CGRectGetMaxY(vis));
    std::set<NSIndexPath> neededSet(needed.begin(), needed.end());
    // Cells whose rows left the visible rect go back to the pool before new cells are dequeued, so
    // they can be reused in this same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!neededSet.count(it->first)) {
            auto cell = it->second;
            it = visible_.erase(it);
            cell->removeFromSuperview();
            enqueue(cell);
        } else {
            ++it;
        }
    }
    for (const NSIndexPath& p : needed) {
        auto span = rows_.rowSpan(p);
        CGRect f = CGRectMake(0, span->first, width, span->second);
        auto it = visible_.find(p);
        if (it == visible_.end()) {
            UITableViewCellPtr cell = makeCell(p);
            configureCell(*cell, p);
            cell->setFrame(f);
            if (tableDelegate_) tableDelegate_->willDisplayCell(this, cell.get(), p);
            // Index 1 keeps new cells above the table header view when one exists; section headers
            // are added later and stay above the cells.
            insertSubview(cell, tableHeaderView_ ? 1 : 0);
            visible_[p] = cell;
            // Only rows added or reloaded by the last batch update fade in. The fade runs under
            // the caller's animation setting, and animations are turned off again for the rest of
            // the layout.
            if (fadeIn_.erase(p)) {
                cell->setAlpha(0);
                UIView::setAnimationsEnabled(noAnim.was);
                UIView::beginAnimations("UITableViewRowFade");
                UIView::setAnimationDuration(kFadeDuration);
                cell->setAlpha(1);
                UIView::commitAnimations();
                UIView::setAnimationsEnabled(false);
            }
        } else if (it->second->frame() != f) {
            it->second->setFrame(f);
        }
    }
    // Entries for rows that did not come into view are dropped, so those rows never fade in later.
    fadeIn_.clear();
    if (tableHeaderView_) {
        CGRect hf = tableHeaderView_->frame();
        tableHeaderView_->setFrame(CGRectMake(0, 0, width, hf.size.height));
    }
    if (tableFooterView_) {
        CGRect ff = tableFooterView_->frame();
        tableFooterView_->setFrame(CGRectMake(0, rows_.sectionsBottom(), width, ff.size.height));
    }
    // Headers are placed after the cells so that layoutHeaders can bring floating headers above
    // cells that were just inserted.
    layoutHeaders(vis);
    layoutIndexView();
    inLayout_ = false;
}

// Returns CGRectZero for a section outside rows_.
CGRect UITableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= rows_.numberOfSections()) return CGRectZero;
    const auto& s = rows_.section(section);
    return CGRectMake(0, s.top, bounds().size.width, s.headerHeight);
}

CGRect UITableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= rows_.numberOfSections()) return CGRectZero;
    const auto& s = rows_.section(section);
    return CGRectMake(0, s.rowsTop() + s.rowTops.back(), bounds().size.width, s.footerHeight);
}

CGRect UITableView::rectForSection(int section) const {
    if (section < 0 || section >= rows_.numberOfSections()) return CGRectZero;
    const auto& s = rows_.section(section);
    return CGRectMake(0, s.top, bounds().size.width, s.height());
}

// Places the headers and footers of sections in the rect and discards the views of all others; the
// offset plus the top inset is the top of the visible area.
void UITableView::layoutHeaders(CGRect vis) {
    std::vector<int> sections = rows_.sectionsIn(CGRectGetMinY(vis), CGRectGetMaxY(vis));
    std::set<std::pair<int, bool>> wanted;
    double top = contentOffset().y + contentInset().top;
    for (int s : sections) {
        const auto& sec = rows_.section(s);
        for (bool footer : {false, true}) {
            double h = footer ? sec.footerHeight : sec.headerHeight;
            if (h <= 0) continue;
            CGRect r = footer ? rectForFooterInSection(s) : rectForHeaderInSection(s);
            if (style_ == UITableViewStylePlain && !footer) {
                // Headers of a plain table stay at the top while their section scrolls under them.
                double bottom = sec.top + sec.height() - h;
                // Example: a section at 100 with height 400, a 22-point header and a top of 250
                // gives bottom 478 and y = max(100, min(250, 478)) = 250. At a top of 490 it gives
                // 478, so the next section pushes the header up.
                r.origin.y = std::max(r.origin.y, std::min(top, bottom));
            }
            if (!CGRectIntersectsRect(r, vis)) continue;
            auto key = std::make_pair(s, footer);
            wanted.insert(key);
            auto it = headers_.find(key);
            // A new view comes from the delegate, or else becomes a title view built from the data
            // source's title. A section with neither is skipped and asked again on the next
            // layout.
            if (it == headers_.end()) {
                std::shared_ptr<UIView> v;
                if (tableDelegate_)
                    v = footer ? tableDelegate_->viewForFooterInSection(this, s) : tableDelegate_->viewForHeaderInSection(this, s);
                if (!v && dataSource_) {
                    std::string title = footer ? dataSource_->titleForFooterInSection(this, s) : dataSource_->titleForHeaderInSection(this, s);
                    if (!title.empty()) v = UITableViewSectionViews::makeTitleView(title, style_, footer);
                }
                if (!v) continue;
                addSubview(v);
                it = headers_.emplace(key, v).first;
            } else if (it->second->superview() != this) {
                addSubview(it->second);
            }
            it->second->setFrame(r);
            // Floating headers stay above the cells.
            if (style_ == UITableViewStylePlain && !footer) bringSubviewToFront(it->second.get());
        }
    }
    // Headers that left view are released, and they are rebuilt from the delegate or title when
    // they return.
    for (auto it = headers_.begin(); it != headers_.end();) {
        if (!wanted.count(it->first)) {
            it->second->removeFromSuperview();
            it = headers_.erase(it);
        } else {
            ++it;
        }
    }
    // Keeps the scroll indicators above the headers and cells.
    if (verticalScrollIndicator()) {
        bringSubviewToFront(verticalScrollIndicator());
        bringSubviewToFront(horizontalScrollIndicator());
    }
}

// Only headers laid out at the moment are found; the others return nullptr.
UIView* UITableView::headerViewForSection(int section) const {
    auto it = headers_.find({section, false});
    return it == headers_.end() ? nullptr : it->second.get();
}

// Lays out first so that rows brought into view by a pending change have cells. Rows outside the
// visible rect return nullptr.
UITableViewCell* UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) {
    if (!loaded_ || needsLayout()) layoutIfNeeded();
    auto it = visible_.find(indexPath);
    if (it == visible_.end()) return nullptr;
    // Rows that only the union with an animating offset keeps alive count as visible too.
    return it->second.get();
}

// Tests against the bounds, not visibleRect, so cells kept only for an animation's drawn position
// are left out. visible_ is ordered by index path, and so is the result.
std::vector<UITableViewCell*> UITableView::visibleCells() {
    if (!loaded_ || needsLayout()) layoutIfNeeded();
    std::vector<UITableViewCell*> out;
    CGRect b = bounds();
    for (auto& [p, c] : visible_)
        if (CGRectIntersectsRect(c->frame(), b)) out.push_back(c.get());
    return out;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
    if (!loaded_ || needsLayout()) layoutIfNeeded();
    std::vector<NSIndexPath> out;
    CGRect b = bounds();
    for (auto& [p, c] : visible_)
        if (CGRectIntersectsRect(c->frame(), b)) out.push_back(p);
    return out;
}

// Matches by pointer among the cells on screen only.
std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
    for (const auto& [p, c] : visible_)
        if (c.get() == cell) return p;
    return std::nullopt;
}

// A point outside the table's width hits no row, even when its y falls inside one.
std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const {
    if (!loaded_) const_cast<UITableView*>(this)->rebuildRowData();
    if (point.x < 0 || point.x >= bounds().size.width) return std::nullopt;
    return rows_.rowAt(point.y);
}

std::vector<NSIndexPath> UITableView::indexPathsForRowsInRect(CGRect rect) const {
    if (!loaded_) const_cast<UITableView*>(this)->rebuildRowData();
    return rows_.rowsIn(CGRectGetMinY(rect), CGRectGetMaxY(rect));
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) const {
    if (!loaded_) const_cast<UITableView*>(this)->rebuildRowData();
    auto span = rows_.rowSpan(indexPath);
    if (!span) return CGRectZero;
    return CGRectMake(0, span->first, bounds().size.width, span->second);
}

// Computes the offset that puts the row at the given position, then clamps it to the scroll range.
// Example for Middle: a row top of 500, a height of 44 and 480 visible points give 500 + 22 - 240
// = 282. For Top, a plain table subtracts the section's header height so the floating header does
// not cover the row.
double UITableView::offsetShowingRow(const NSIndexPath& indexPath, UITableViewScrollPosition position) const {
    auto span = rows_.rowSpan(indexPath);
    CGRect b = bounds();
    if (!span) return b.origin.y;
    UIEdgeInsets in = contentInset();
    double visibleH = b.size.height - in.top - in.bottom;
    double rowTop = span->first, rowH = span->second;
    // A plain table's floating header covers the top of its section.
    double headerCover = style_ == UITableViewStylePlain ? rows_.section(indexPath.section).headerHeight : 0;
    double y = b.origin.y;
    switch (position) {
    case UITableViewScrollPositionTop: y = rowTop - in.top - headerCover; break;
    case UITableViewScrollPositionMiddle: y = rowTop + rowH / 2 - in.top - visibleH / 2; break;
    case UITableViewScrollPositionBottom: y = rowTop + rowH - in.top - visibleH; break;
    // For None the offset moves only when the row is partly hidden, and only by as much as it
    // takes to show it.
    case UITableViewScrollPositionNone:
        if (rowTop - headerCover < b.origin.y + in.top) y = rowTop - in.top - headerCover;
        else if (rowTop + rowH > b.origin.y + in.top + visibleH) y = rowTop + rowH - in.top - visibleH;
        break;
    }
    CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    return std::max(lo.y, std::min(hi.y, y));
}

// The target row's estimate is resolved first, so the first offset already uses its real height.
void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated) {
    if (!loaded_) rebuildRowData();
    if (rows_.isEstimated(indexPath) && rows_.setExactRowHeight(indexPath, exactRowHeight(indexPath)) != 0)
        updateContentSize();
    if (!rows_.rowSpan(indexPath)) {
        NSLog("UITableView: cannot scroll to row %i in section %i: no such row", indexPath.row, indexPath.section);
        return;
    }
    const CGPoint target = CGPointMake(bounds().origin.x, offsetShowingRow(indexPath, position));
    setContentOffset(target, animated);
    // The aim is kept so that, while the animation runs, resolveEstimatedRowsInView keeps the
    // aimed row still and offsetAnimationDidEnd can correct what is left.
    aim_ = ScrollAim{indexPath, position};
    if (!animatingOffset()) settleAim();
}

// Cleared before the passes, so the resolution they cause falls back to the on-screen anchor. Each
// setContentOffset lays out and may resolve more rows, which moves the target, so up to 8 passes
// chase it until it sits within half a point.
void UITableView::settleAim() {
    if (!aim_) return;
    const ScrollAim aim = *aim_;
    aim_.reset();
    // Each pass measures only rows that came into view, so a few passes settle it.
    for (int pass = 0; pass < 8 && rows_.contains(aim.path); ++pass) {
        const double y = offsetShowingRow(aim.path, aim.position);
        if (std::fabs(y - contentOffset().y) < 0.5) break;
        setContentOffset(CGPointMake(contentOffset().x, y));
    }
}

// Any other programmatic scroll drops the aim, so a later settle does not snap back to the old
// row.
void UITableView::programmaticScrollWillBegin() { aim_.reset(); }

void UITableView::offsetAnimationDidEnd() { settleAim(); }

void UITableView::scrollToNearestSelectedRowAtScrollPosition(UITableViewScrollPosition position, bool animated) {
    if (auto p = indexPathForSelectedRow()) scrollToRowAtIndexPath(*p, position, animated);
}

// Returns the lowest selected index path in set order.
std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<NSIndexPath> UITableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

// Updates the set and any visible cell without calling the delegate.
void UITableView::setSelectedInternal(const NSIndexPath& path, bool selected, bool animated) {
    if (selected) selected_.insert(path);
    else selected_.erase(path);
    auto it = visible_.find(path);
    if (it != visible_.end()) it->second->setSelected(selected, animated);
}

// Programmatic selection never calls the delegate and is ignored while a link is highlighted.
// Other rows are deselected unless multiple selection in editing is on. A nullopt path only clears
// the selection.
void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, UITableViewScrollPosition position) {
    if (linkView_) return;
    if (!loaded_) rebuildRowData();
    bool multi = editing_ && allowsMultipleSelectionDuringEditing_;
    if (!multi) {
        // Iterates a copy because setSelectedInternal erases from selected_.
        for (const NSIndexPath& p : std::vector<NSIndexPath>(selected_.begin(), selected_.end()))
            if (!indexPath || p != *indexPath) setSelectedInternal(p, false, animated);
    }
    if (!indexPath) return;
    if (!rows_.contains(*indexPath)) {
        NSLog("UITableView: cannot select row %i in section %i: no such row", indexPath->row, indexPath->section);
        return;
    }
    setSelectedInternal(*indexPath, true, animated);
    if (position != UITableViewScrollPositionNone) scrollToRowAtIndexPath(*indexPath, position, animated);
}

// Also drops a highlight on that row, so it does not show after the deselection.
void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated) {
    if (highlighted_ && *highlighted_ == indexPath) clearHighlight();
    setSelectedInternal(indexPath, false, animated);
}

// Resetting pendingHighlight_ also disarms a timer callback that is already running.
void UITableView::clearHighlight() {
    if (highlightTimer_) highlightTimer_->invalidate();
    highlightTimer_.reset();
    pendingHighlight_.reset();
    if (highlighted_) {
        auto it = visible_.find(*highlighted_);
        if (it != visible_.end()) it->second->setHighlighted(false, false);
        highlighted_.reset();
    }
}

// Stores the row under the touch before the early returns, so tapEnded can compare even when a
// confirmation or link takes the touch. The highlight comes only after kHighlightDelay, and
// dragDidBegin clears it before that if the touch turns into a scroll.
void UITableView::touchDidBegin(CGPoint location, UITouch*, UIEvent*) {
    aim_.reset();
    clearHighlight();
    touchBeganRow_ = rows_.rowAt(location.y);
    if (deleteConfirmation_ || linkView_) return;
    bool selectable = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
    if (!selectable) return;
    auto path = rows_.rowAt(location.y);
    if (!path) return;
    pendingHighlight_ = path;
    std::weak_ptr<UIView> weak = weak_from_this();
    highlightTimer_ = NSTimer::scheduledTimer(kHighlightDelay, false, [weak](NSTimer&) {
        // The weak pointer makes a timer that outlives the table do nothing.
        auto self = std::static_pointer_cast<UITableView>(weak.lock());
        if (!self || !self->pendingHighlight_) return;
        self->highlighted_ = self->pendingHighlight_;
        self->pendingHighlight_.reset();
        auto it = self->visible_.find(*self->highlighted_);
        if (it != self->visible_.end()) it->second->setHighlighted(true, false);
    });
}

// A drag cancels any highlight, a highlighted link and an open delete confirmation.
void UITableView::dragDidBegin() {
    clearHighlight();
    setHighlightedLinkView(nullptr);
    if (deleteConfirmation_) showDeleteConfirmation(std::nullopt);
}

void UITableView::tapEnded(CGPoint location, UITouch*, UIEvent*) {
    // While a confirmation is shown, any tap outside its button only dismisses it.
    if (deleteConfirmation_) {
        clearHighlight();
        showDeleteConfirmation(std::nullopt);
        return;
    }
    auto path = rows_.rowAt(location.y);
    const std::optional<NSIndexPath> began = std::exchange(touchBeganRow_, std::nullopt);
    // A row moved under a resting finger (the table scrolled or reloaded while it was
    // held, as a long press's panel does) is not the row the user touched.
    if (!path || path != began || location.x < 0 || location.x >= bounds().size.width) {
        clearHighlight();
        return;
    }
    auto it = visible_.find(*path);
    UITableViewCell* cell = it == visible_.end() ? nullptr : it->second.get();
    if (editing_ && cell && cell->editingControl() && !cell->editingControl()->isHidden()) {
        CGPoint inCell = cell->convertPointFromView(location, this);
        CGRect ctl = cell->editingControl()->frame();
        // A tap on the editing control, or up to 8 points to its right, acts on the control
        // instead of selecting the row. Delete opens the confirmation, and Insert commits at once.
        if (inCell.x < CGRectGetMaxX(ctl) + 8) {
            clearHighlight();
            if (cell->editingStyle() == UITableViewCellEditingStyleDelete) showDeleteConfirmation(*path);
            else if (cell->editingStyle() == UITableViewCellEditingStyleInsert && dataSource_)
                dataSource_->commitEditingStyle(this, UITableViewCellEditingStyleInsert, *path);
            return;
        }
    }
    if (cell && cell->accessoryType() == UITableViewCellAccessoryDetailDisclosureButton && !editing_) {
        CGPoint inCell = cell->convertPointFromView(location, this);
        // Outside editing, the rightmost 44 points of a detail-disclosure cell go to the accessory
        // callback.
        if (inCell.x > cell->bounds().size.width - 44) {
            clearHighlight();
            if (tableDelegate_) tableDelegate_->accessoryButtonTappedForRowWithIndexPath(this, *path);
            return;
        }
    }
    bool selectable = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
    if (!selectable) {
        clearHighlight();
        return;
    }
    userSelectRowAtIndexPath(*path);
}

// Selection by the user, with the delegate's will and did calls. The will calls may return another
// path or nullopt to cancel or veto.
void UITableView::userSelectRowAtIndexPath(const NSIndexPath& indexPath) {
    if (linkView_ || !rows_.contains(indexPath)) return;
    bool multi = editing_ && allowsMultipleSelectionDuringEditing_;
    // In multiple-selection editing, a tap on a selected row deselects it, and willDeselect may
    // redirect that to another path.
    if (multi && selected_.count(indexPath)) {
        clearHighlight();
        std::optional<NSIndexPath> d = tableDelegate_ ? tableDelegate_->willDeselectRowAtIndexPath(this, indexPath) : indexPath;
        if (!d) return;
        setSelectedInternal(*d, false, false);
        if (tableDelegate_) tableDelegate_->didDeselectRowAtIndexPath(this, *d);
        return;
    }
    // Show the touch while the delegate decides.
    if (!highlighted_ || *highlighted_ != indexPath) {
        clearHighlight();
        highlighted_ = indexPath;
        auto it = visible_.find(indexPath);
        if (it != visible_.end()) it->second->setHighlighted(true, false);
    }
    // The delegate may return another row or cancel. A path the table does not have cancels as
    // well and clears the highlight.
    std::optional<NSIndexPath> target = tableDelegate_ ? tableDelegate_->willSelectRowAtIndexPath(this, indexPath) : indexPath;
    if (!target || !rows_.contains(*target)) {
        clearHighlight();
        return;
    }
    if (!multi) {
        // Iterates a copy because deselection changes selected_. A delegate that returns nullopt
        // for a row keeps that row selected.
        for (const NSIndexPath& p : std::vector<NSIndexPath>(selected_.begin(), selected_.end())) {
            if (p == *target) continue;
            std::optional<NSIndexPath> d = tableDelegate_ ? tableDelegate_->willDeselectRowAtIndexPath(this, p) : p;
            if (!d) continue;
            setSelectedInternal(*d, false, false);
            if (tableDelegate_) tableDelegate_->didDeselectRowAtIndexPath(this, *d);
        }
    }
    clearHighlight();
    setSelectedInternal(*target, true, false);
    if (tableDelegate_) tableDelegate_->didSelectRowAtIndexPath(this, *target);
}

// Swipe to delete works only outside edit mode, on rows the data source lets be edited, and with a
// Delete style; without a delegate the style counts as Delete.
void UITableView::horizontalSwipe(CGPoint start, double) {
    if (editing_ || !dataSource_) return;
    auto path = rows_.rowAt(start.y);
    if (!path) return;
    clearHighlight();
    if (!dataSource_->canEditRowAtIndexPath(this, *path)) return;
    if (tableDelegate_ && tableDelegate_->editingStyleForRowAtIndexPath(this, *path) != UITableViewCellEditingStyleDelete) return;
    if (tableDelegate_) tableDelegate_->willBeginEditingRowAtIndexPath(this, *path);
    showDeleteConfirmation(*path);
}

// Showing the same path again does nothing. Hiding an old confirmation outside edit mode ends the
// swipe edit with didEndEditingRowAtIndexPath.
void UITableView::showDeleteConfirmation(const std::optional<NSIndexPath>& path) {
    if (deleteConfirmation_ == path) return;
    if (deleteConfirmation_) {
        NSIndexPath old = *deleteConfirmation_;
        deleteConfirmation_.reset();
        auto it = visible_.find(old);
        if (it != visible_.end()) it->second->setShowingDeleteConfirmation(false);
        if (!editing_ && tableDelegate_) tableDelegate_->didEndEditingRowAtIndexPath(this, old);
    }
    if (!path) return;
    // The path is stored even when the row has no cell; configureCell shows the state when the row
    // appears.
    deleteConfirmation_ = path;
    auto it = visible_.find(*path);
    if (it == visible_.end()) return;
    UITableViewCell* cell = it->second.get();
    std::string title = tableDelegate_ ? tableDelegate_->titleForDeleteConfirmationButtonForRowAtIndexPath(this, *path) : platformLocalizedString("Delete");
    cell->setShowingDeleteConfirmation(true);
    if (UIButton* b = cell->deleteConfirmationButton()) {
        b->setTitle(title, UIControlStateNormal);
        // The old target is removed first, so repeated showings do not stack handlers on a reused
        // button.
        b->removeTarget(this, UIControlEventTouchUpInside);
        std::weak_ptr<UIView> weakCell = cell->weak_from_this();
        // The cell is held weakly and its path is looked up when tapped, so a row moved by a batch
        // update commits at its current path.
        b->addTarget(this, [this, weakCell](UIControl*, UIEvent*) {
            auto c = std::static_pointer_cast<UITableViewCell>(weakCell.lock());
            if (!c) return;
            if (auto p = indexPathForCell(c.get())) commitDelete(*p);
        }, UIControlEventTouchUpInside);
    }
}

// The confirmation is hidden before the data source's commit, which may change the rows.
// didEndEditingRowAtIndexPath is sent only for a swipe delete, which happens outside edit mode.
void UITableView::commitDelete(const NSIndexPath& path) {
    bool swiped = !editing_;
    if (deleteConfirmation_) {
        auto it = visible_.find(*deleteConfirmation_);
        if (it != visible_.end()) it->second->setShowingDeleteConfirmation(false);
        deleteConfirmation_.reset();
    }
    if (dataSource_) dataSource_->commitEditingStyle(this, UITableViewCellEditingStyleDelete, path);
    if (swiped && tableDelegate_) tableDelegate_->didEndEditingRowAtIndexPath(this, path);
}

// With multiple selection during editing, every selection is cleared on both entering and leaving
// edit mode. Each visible cell is reconfigured because its editing style and indent come from
// configureCell.
void UITableView::setEditing(bool editing, bool animated) {
    if (editing == editing_) return;
    showDeleteConfirmation(std::nullopt);
    clearHighlight();
    editing_ = editing;
    if (allowsMultipleSelectionDuringEditing_) {
        for (const NSIndexPath& p : std::vector<NSIndexPath>(selected_.begin(), selected_.end())) setSelectedInternal(p, false, false);
    }
    for (auto& [p, c] : visible_) {
        configureCell(*c, p);
        c->setEditing(editing, animated);
    }
}

// --- Batch updates ---

void UITableView::beginUpdates() { ++updateDepth_; }

// Nested calls only count down, and an unmatched end is ignored. The outermost end applies the
// whole batch. The swap empties pendingUpdates_ first, so updates queued from callbacks during the
// apply form a new batch.
void UITableView::endUpdates() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    std::vector<Update> updates;
    updates.swap(pendingUpdates_);
    applyUpdates(std::move(updates));
}

// Outside beginUpdates this runs as a batch of its own; inside, it joins the enclosing batch.
void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation a) {
    beginUpdates();
    pendingUpdates_.push_back({Update::InsertRows, paths, {}, a});
    endUpdates();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation a) {
    beginUpdates();
    pendingUpdates_.push_back({Update::DeleteRows, paths, {}, a});
    endUpdates();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation a) {
    beginUpdates();
    pendingUpdates_.push_back({Update::ReloadRows, paths, {}, a});
    endUpdates();
}

void UITableView::insertSections(const std::vector<int>& sections, UITableViewRowAnimation a) {
    beginUpdates();
    pendingUpdates_.push_back({Update::InsertSections, {}, sections, a});
    endUpdates();
}

void UITableView::deleteSections(const std::vector<int>& sections, UITableViewRowAnimation a) {
    beginUpdates();
    pendingUpdates_.push_back({Update::DeleteSections, {}, sections, a});
    endUpdates();
}

void UITableView::reloadSections(const std::vector<int>& sections, UITableViewRowAnimation a) {
    beginUpdates();
    pendingUpdates_.push_back({Update::ReloadSections, {}, sections, a});
    endUpdates();
}

// Applies one batch against the counts rows_ still holds from before it.
void UITableView::applyUpdates(std::vector<Update> updates) {
    if (updates.empty()) return;
    // A table never loaded has nothing to animate, so it only reloads.
    if (!loaded_) {
        reloadData();
        return;
    }
    const int oldSections = rows_.numberOfSections();
    std::vector<int> oldCounts;
    for (int s = 0; s < oldSections; ++s) oldCounts.push_back(rows_.numberOfRows(s));

    std::set<int> delSec, insSec, relSec;
    std::map<int, std::set<int>> delRows, insRows;  // delete: old section; insert: new section
    std::set<NSIndexPath> reloadOld;
    bool fade = false;
    for (const Update& u : updates) {
        // One animated update makes the whole batch fade.
        if (u.animation != UITableViewRowAnimationNone) fade = true;
        switch (u.kind) {
        case Update::InsertRows: for (auto& p : u.rows) insRows[p.section].insert(p.row); break;
        case Update::DeleteRows: for (auto& p : u.rows) delRows[p.section].insert(p.row); break;
        case Update::ReloadRows: for (auto& p : u.rows) reloadOld.insert(p); break;
        case Update::InsertSections: insSec.insert(u.sections.begin(), u.sections.end()); break;
        case Update::DeleteSections: delSec.insert(u.sections.begin(), u.sections.end()); break;
        case Update::ReloadSections: relSec.insert(u.sections.begin(), u.sections.end()); break;
        }
    }
    // On any inconsistency it logs, reloads everything and keeps the old offset, clamped to the
    // new maximum.
    auto fail = [&](const char* why) {
        NSLog("UITableView: invalid update (%s); reloading the whole table", why);
        CGPoint keep = contentOffset();
        reloadData();
        CGPoint hi = maximumContentOffset();
        setContentOffset(CGPointMake(keep.x, std::min(keep.y, hi.y)));
    };
    // Old section -> new section (-1 when deleted).
    std::vector<int> secMap(static_cast<size_t>(oldSections), -1);
    {
        for (int s : delSec)
            if (s < 0 || s >= oldSections) return fail("deleted section out of range");
        for (int s : relSec)
            if (s < 0 || s >= oldSections) return fail("reloaded section out of range");
        // Example: 4 old sections, with {1} deleted and {0, 2} inserted. Deletion maps 0, 2, 3 to
        // 0, 1, 2. Inserting at 0 gives 1, 2, 3, and inserting at 2 then gives 1, 3, 4, since the
        // set visits insertions in ascending order.
        int k = 0;
        for (int s = 0; s < oldSections; ++s)
            if (!delSec.count(s)) secMap[static_cast<size_t>(s)] = k++;
        for (int ins : insSec)
            for (int& m : secMap)
                if (m >= ins) ++m;
    }
    for (auto& [s, rs] : delRows) {
        if (s < 0 || s >= oldSections) return fail("deleted row's section out of range");
        for (int r : rs)
            if (r < 0 || r >= oldCounts[static_cast<size_t>(s)]) return fail("deleted row out of range");
    }
    for (const NSIndexPath& p : reloadOld)
        if (p.section < 0 || p.section >= oldSections || p.row < 0 || p.row >= oldCounts[static_cast<size_t>(p.section)])
            return fail("reloaded row out of range");

    // What the data source must now report.
    int newSections = dataSource_ ? dataSource_->numberOfSectionsInTableView(this) : 0;
    // The data source's new section count must equal the old count minus the deleted sections plus
    // the inserted ones.
    if (newSections != oldSections - static_cast<int>(delSec.size()) + static_cast<int>(insSec.size()))
        return fail("section count does not match the changes");
    // -1 leaves a section unchecked: inserted and reloaded sections may report any row count.
    std::vector<int> expected(static_cast<size_t>(newSections), -1);
    for (int s = 0; s < oldSections; ++s) {
        int m = secMap[static_cast<size_t>(s)];
        if (m < 0) continue;
        if (m >= newSections) return fail("section count does not match the changes");
        if (relSec.count(s)) continue;  // a reloaded section may have any count
        // Example: 5 old rows with 2 deleted and 1 inserted must now report 4.
        int n = oldCounts[static_cast<size_t>(s)] - static_cast<int>(delRows[s].size());
        expected[static_cast<size_t>(m)] = n;
    }
    // Row insertions are keyed by new section numbers; those into inserted sections do not change
    // any expectation.
    for (auto& [s, rs] : insRows) {
        if (s < 0 || s >= newSections) return fail("inserted row's section out of range");
        if (insSec.count(s)) continue;
        if (expected[static_cast<size_t>(s)] >= 0) expected[static_cast<size_t>(s)] += static_cast<int>(rs.size());
    }
    for (int s = 0; s < newSections; ++s) {
        int actual = dataSource_->numberOfRowsInSection(this, s);
        if (expected[static_cast<size_t>(s)] >= 0 && actual != expected[static_cast<size_t>(s)])
            return fail("row count does not match the changes");
        for (int r : insRows[s])
            if (r < 0 || r >= actual) return fail("inserted row out of range");
    }

    // Map an old row to its new place, or nullopt when it goes.
    auto mapRow = [&](const NSIndexPath& p) -> std::optional<NSIndexPath> {
        if (p.section < 0 || p.section >= oldSections) return std::nullopt;
        int ns = secMap[static_cast<size_t>(p.section)];
        if (ns < 0 || relSec.count(p.section)) return std::nullopt;
        const auto& dels = delRows[p.section];
        if (dels.count(p.row) || reloadOld.count(p)) return std::nullopt;
        int r = p.row - static_cast<int>(std::distance(dels.begin(), dels.lower_bound(p.row)));
        for (int ins : insRows[ns])
            if (r >= ins) ++r;
        return NSIndexPath{ns, r};
    };

    // Cells and selections follow their rows to the new paths, and rows that go lose both. Headers
    // are all discarded because section numbers may have moved, and the layout rebuilds them.
    showDeleteConfirmation(std::nullopt);
    clearHighlight();
    std::map<NSIndexPath, UITableViewCellPtr> moved;
    std::vector<UITableViewCellPtr> leaving;
    for (auto& [p, cell] : visible_) {
        if (auto np = mapRow(p)) moved[*np] = cell;
        else leaving.push_back(cell);
    }
    std::set<NSIndexPath> newSelected;
    for (const NSIndexPath& p : selected_)
        if (auto np = mapRow(p)) newSelected.insert(*np);
    visible_.swap(moved);
    selected_.swap(newSelected);
    for (auto& [k, v] : headers_) v->removeFromSuperview();
    headers_.clear();

    // Rows that appear fade in.
    if (fade && UIView::areAnimationsEnabled()) {
        for (auto& [s, rs] : insRows)
            for (int r : rs) fadeIn_.insert({s, r});
        for (const NSIndexPath& p : reloadOld)
            if (auto ns = secMap[static_cast<size_t>(p.section)]; ns >= 0) {
                int r = p.row - static_cast<int>(std::distance(delRows[p.section].begin(), delRows[p.section].lower_bound(p.row)));
                for (int ins : insRows[ns])
                    if (r >= ins) ++r;
                fadeIn_.insert({ns, r});
            }
    }
    // Each leaving cell is kept in fadingOut_ during its fade. The stop callback takes it out,
    // sets its alpha back to 1 and pools it, and does nothing if the table or the cell is gone.
    for (const UITableViewCellPtr& cell : leaving) {
        if (fade && UIView::areAnimationsEnabled()) {
            std::weak_ptr<UIView> weakSelf = weak_from_this();
            std::weak_ptr<UIView> weakCell = cell;
            fadingOut_.push_back(cell);
            UIView::beginAnimations("UITableViewRowFadeOut");
            UIView::setAnimationDuration(kFadeDuration);
            UIView::setAnimationDidStopSelector([weakSelf, weakCell](const std::string&, bool, void*) {
                auto self = std::static_pointer_cast<UITableView>(weakSelf.lock());
                auto c = std::static_pointer_cast<UITableViewCell>(weakCell.lock());
                if (!self || !c) return;
                c->removeFromSuperview();
                c->setAlpha(1);
                std::erase(self->fadingOut_, c);
                self->enqueue(c);
            });
            cell->setAlpha(0);
            UIView::commitAnimations();
        } else {
            cell->removeFromSuperview();
            enqueue(cell);
        }
    }
    // New geometry first, then every moved cell is reconfigured for its new path (grouped
    // position, selection, editing), and the layout moves them and adds the new rows.
    rebuildRowData();
    for (auto& [p, c] : visible_) configureCell(*c, p);
    layoutVisibleCells();
}

// --- Section index ---

void UITableView::buildIndexView() {
    if (indexTitles_.empty()) {
        if (indexView_) indexView_->removeFromSuperview();
        indexView_.reset();
        return;
    }
    auto strip = std::make_shared<UITableViewSectionViews::IndexStrip>(indexTitles_);
    std::weak_ptr<UIView> weak = weak_from_this();
    strip->onSelect = [weak](int index, const std::string& title) {
        auto self = std::static_pointer_cast<UITableView>(weak.lock());
        if (!self || !self->dataSource_) return;
        // The data source maps the chosen title to a section, and out-of-range answers are
        // ignored. The offset puts the section's top under the top inset, capped at the maximum
        // offset.
        int s = self->dataSource_->sectionForSectionIndexTitle(self.get(), title, index);
        if (s < 0 || s >= self->rows_.numberOfSections()) return;
        CGPoint hi = self->maximumContentOffset();
        self->setContentOffset(CGPointMake(0, std::min(hi.y, self->rows_.section(s).top - self->contentInset().top)));
    };
    if (indexView_) indexView_->removeFromSuperview();
    indexView_ = strip;
    addSubview(indexView_);
}

// The bounds origin moves with scrolling, so the 30-point strip stays on the right edge of what is
// shown, above everything else.
void UITableView::layoutIndexView() {
    if (!indexView_) return;
    CGRect b = bounds();
    indexView_->setFrame(CGRectMake(b.origin.x + b.size.width - 30, b.origin.y, 30, b.size.height));
    bringSubviewToFront(indexView_.get());
}

// Only a view that is a UITableViewLinkHolder is kept; any other view clears the link. While one
// is held, selection and touch highlighting are ignored.
void UITableView::setHighlightedLinkView(UIView* view) {
    if (view == linkView_.get()) return;
    // The old holder clears its highlight first; it tells the table so, which lets it go.
    if (std::shared_ptr<UIView> old = linkView_)
        if (auto* holder = dynamic_cast<UITableViewLinkHolder*>(old.get())) holder->clearHighlightedLink();
    linkView_ = dynamic_cast<UITableViewLinkHolder*>(view) ? view->shared_from_this() : nullptr;
}

// The scroll view handles the touch first. Then any held link runs and is released.
void UITableView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesEnded(touches, event);
    if (!linkView_) return;
    // Kept while its link runs: the action may reload this table.
    std::shared_ptr<UIView> view = linkView_;
    dynamic_cast<UITableViewLinkHolder&>(*view).performHighlightedLink();
    setHighlightedLinkView(nullptr);
}
