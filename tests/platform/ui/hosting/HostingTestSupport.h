/*
 * Serves as both table data source and scroll/table delegate, so one object can drive a table and
 * record what it hears. Rows are plain ints held in `sections`; each cell shows its row's value.
 * Cells are reused by the identifier "Number", and `cellsMade` counts only fresh ones. Each
 * delegate event is appended to `calls` as a short string for tests to compare in order. A delete
 * commit changes `sections` before telling the table, so both agree on the row count.
 */
#pragma once
// Fixtures shared by the hosting tests: a table data source over plain numbers and
// a recorder of delegate calls.

#include <string>
#include <vector>

#include "platform/foundation/Format.h"
#include "platform/ui/hosting/UITableView.h"

// Sections of rows; each row's value is shown as its cell's text.
class NumberSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Outer index is the section, inner the row; lookups are unchecked, so every index path the
    // table asks about must be in range.
    std::vector<std::vector<int>> sections;
    std::vector<std::string> calls;  // delegate calls, in order
    // Rises only when dequeuing found nothing, so a count below the rows shown proves cells were
    // reused.
    int cellsMade = 0;
    bool variableHeights = false;
    std::optional<NSIndexPath> refuse;  // willSelect answers nullopt for it

    int numberOfSectionsInTableView(UITableView*) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(UITableView*, int s) override { return static_cast<int>(sections[static_cast<size_t>(s)].size()); }
    UITableViewCellPtr cellForRowAtIndexPath(UITableView* tv, const NSIndexPath& p) override {
        // A new cell is built with the same "Number" identifier, so later dequeues can hand it
        // back.
        auto cell = tv->dequeueReusableCellWithIdentifier("Number");
        if (!cell) {
            cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "Number");
            ++cellsMade;
        }
        cell->textLabel()->setText(std::to_string(sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)]));
        return cell;
    }
    double heightForRowAtIndexPath(UITableView*, const NSIndexPath& p) override {
        // With variable heights a row is 40 plus 10 per step of value mod 5, e.g. value 7 gives 7
        // % 5 = 2, so 60.
        if (!variableHeights) return -1;
        return 40 + (sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)] % 5) * 10;
    }
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView*, const NSIndexPath& p) override {
        // Logged before the refusal check, so a refused row still shows up as asked.
        calls.push_back(stringWithFormat("willSelect %i", p.row));
        if (refuse && *refuse == p) return std::nullopt;
        return p;
    }
    void didSelectRowAtIndexPath(UITableView*, const NSIndexPath& p) override { calls.push_back(stringWithFormat("didSelect %i", p.row)); }
    std::optional<NSIndexPath> willDeselectRowAtIndexPath(UITableView*, const NSIndexPath& p) override {
        calls.push_back(stringWithFormat("willDeselect %i", p.row));
        return p;
    }
    void didDeselectRowAtIndexPath(UITableView*, const NSIndexPath& p) override { calls.push_back(stringWithFormat("didDeselect %i", p.row)); }
    bool canEditRowAtIndexPath(UITableView*, const NSIndexPath&) override { return true; }
    void commitEditingStyle(UITableView* tv, UITableViewCellEditingStyle style, const NSIndexPath& p) override {
        calls.push_back(stringWithFormat("commit %i %i", static_cast<int>(style), p.row));
        // The model row is erased before deleteRowsAtIndexPaths, so the table finds one row fewer
        // when it asks again; other styles are only logged.
        if (style == UITableViewCellEditingStyleDelete) {
            auto& rows = sections[static_cast<size_t>(p.section)];
            rows.erase(rows.begin() + p.row);
            tv->deleteRowsAtIndexPaths({p}, UITableViewRowAnimationFade);
        }
    }
    void scrollViewWillBeginDragging(UIScrollView*) override { note("willBeginDragging"); }
    void scrollViewDidEndDragging(UIScrollView*, bool decelerate) override {
        note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView*) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(UIScrollView*) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView*) override { note("didEndScrollingAnimation"); }
    void scrollViewDidScroll(UIScrollView*) override {
        // Repeated scrolls collapse to one entry, so logs do not depend on how many frames a move
        // took.
        if (calls.empty() || calls.back() != "didScroll") calls.push_back("didScroll");
    }
    void note(const std::string& s) { calls.push_back(s); }

    // Yields 0 to n-1; empty when n is zero or negative.
    static std::vector<int> range(int n) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        return v;
    }
};
