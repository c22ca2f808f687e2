/*
 * Tests of UITableView in a test window. Each test fills a NumberSource (data source and delegate
 * at once) with sections of integer rows and reloads. It then moves the table by offsets, scroll
 * calls, row and section updates or simulated touches through `backend`, and checks visible rows,
 * cell reuse, geometry and the calls the source logs. The fixture builds a 320 by 440 plain table
 * wired to `source`. Tests that swap in their own source point the table back at `source` before
 * the end. Plain rows are 44 points tall, as the arithmetic below relies on.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/platform/ui/hosting/HostingTestSupport.h"

namespace {

// Fixture owning one table in the window and the default source it reads. `table` is dropped in
// TearDown before the base class tears the window down.
class TableViewTest : public UITest {
protected:
    // The table fills 320 by 440 points, so with 44-point rows exactly 10 rows fit on screen.
    void SetUp() override {
        UITest::SetUp();
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440), UITableViewStylePlain);
        table->setDataSource(&source);
        table->setDelegate(&source);
        window->addSubview(table);
    }
    // The table leaves the window and is released before UITest::TearDown runs.
    void TearDown() override {
        table->removeFromSuperview();
        table.reset();
        UITest::TearDown();
    }
    // Each visible cell shows the value the source has for its row.
    void expectCellsMatchSource() { expectCellsMatchSourceOf(source); }
    // Takes the source as a parameter so fixtures with another source can run the same check. It
    // asserts at least one row is visible. Then, for each visible index path, it checks that a
    // cell exists, that its label shows the source's value in decimal, and that its frame is near
    // the row's computed rect.
    void expectCellsMatchSourceOf(const NumberSource& source) {
        auto paths = table->indexPathsForVisibleRows();
        ASSERT_FALSE(paths.empty());
        for (const NSIndexPath& p : paths) {
            UITableViewCell* cell = table->cellForRowAtIndexPath(p);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->textLabel()->text(), std::to_string(source.sections[p.section][p.row])) << "row " << p.row;
            EXPECT_TRUE(near(cell->frame(), table->rectForRowAtIndexPath(p)));
        }
    }
    NumberSource source;
    std::shared_ptr<UITableView> table;
};

// The offsets step by 137, which is not a multiple of 44, so rows are cut at both edges. For
// example, y = 137 gives a first row of 137 / 44 = 3 (truncated) and a last row of ceil(577 / 44)
// - 1 = 13. The loop stops at 43560, the largest offset for 44000 points of content.
TEST_F(TableViewTest, ScrollingAThousandRowsReusesCells) {
    source.sections = {NumberSource::range(1000)};
    table->reloadData();
    const size_t visibleCount = table->visibleCells().size();
    EXPECT_EQ(visibleCount, 10u);  // 440 / 44
    for (double y = 0; y <= 1000 * 44 - 440; y += 137) {
        table->setContentOffset(CGPointMake(0, y));
        auto paths = table->indexPathsForVisibleRows();
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.front().row, static_cast<int>(y / 44));
        EXPECT_EQ(paths.back().row, static_cast<int>(std::ceil((y + 440) / 44)) - 1);
        // Cells alive, on screen or pooled, stay within 13 however far the table scrolls.
        EXPECT_LE(table->visibleCells().size() + table->reusePoolSize(), visibleCount + 3);
    }
    expectCellsMatchSource();
    // The source's cellsMade count is held to the same bound over the whole scroll, so rows reuse
    // cells instead of getting new ones.
    EXPECT_LE(source.cellsMade, static_cast<int>(visibleCount) + 3);
    EXPECT_EQ(table->contentSize().height, 44000);
}

// With variableHeights each row has its own height. Each row's top must equal the sum of the
// heights above it, and a point in the row's vertical middle must map back to that row.
TEST_F(TableViewTest, VariableHeightsGiveOffsetsFromTheirSums) {
    source.variableHeights = true;
    source.sections = {NumberSource::range(300)};
    table->reloadData();
    double y = 0;
    for (int r = 0; r < 300; ++r) {
        CGRect rect = table->rectForRowAtIndexPath({0, r});
        ASSERT_DOUBLE_EQ(rect.origin.y, y) << r;
        ASSERT_EQ(table->indexPathForRowAtPoint(CGPointMake(10, y + rect.size.height / 2))->row, r);
        y += rect.size.height;
    }
    EXPECT_DOUBLE_EQ(table->contentSize().height, y);
    // After a jump to offset 5000, the row under the top edge is the first visible one.
    table->setContentOffset(CGPointMake(0, 5000));
    auto top = table->indexPathForRowAtPoint(table->contentOffset());
    ASSERT_TRUE(top);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), *top);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);  // off screen
    expectCellsMatchSource();
    // A point 5 below the end of the content maps to no row at all.
    EXPECT_FALSE(table->indexPathForRowAtPoint(CGPointMake(10, y + 5)));
}

// Rows estimated at 30 points whose exact heights are 40..80: only rows that come into view
// are measured, and measuring rows above the view does not move what is on screen.
class EstimatingSource : public NumberSource {
public:
    // Rows whose exact height the table asked for, in row order.
    std::set<int> measured;
    double estimatedHeightForRowAtIndexPath(UITableView*, const NSIndexPath&) override { return 30; }
    double heightForRowAtIndexPath(UITableView* tv, const NSIndexPath& p) override {
        measured.insert(p.row);
        return NumberSource::heightForRowAtIndexPath(tv, p);
    }
};

// 500 rows of 40 to 80 points that the source first estimates at 30.
class EstimatingTableTest : public TableViewTest {
protected:
    // The base SetUp wired `source`. This fixture rewires the table to `estimating` and reloads,
    // so only estimated heights exist before the first layout.
    void SetUp() override {
        TableViewTest::SetUp();
        estimating.variableHeights = true;
        estimating.sections = {NumberSource::range(500)};
        table->setDataSource(&estimating);
        table->setDelegate(&estimating);
        table->reloadData();
    }
    // The table points back at `source` before the base TearDown, so `estimating` is not the
    // table's source while the table is released.
    void TearDown() override {
        table->setDataSource(&source);
        table->setDelegate(&source);
        TableViewTest::TearDown();
    }
    EstimatingSource estimating;
};

// With rows at least 40 tall, 440 points hold at most 11 whole rows. The bound of 12 allows one
// partial row and no rows beyond the screen.
TEST_F(EstimatingTableTest, EstimatedHeightsAreMeasuredOnlyInViewAndKeepTheViewInPlace) {
    // The first screenful is exact; the rest keeps its estimate.
    EXPECT_LE(estimating.measured.size(), 12u);
    // Every measured row starts above 440, inside the first screenful.
    for (int r : estimating.measured) EXPECT_LT(table->rectForRowAtIndexPath({0, r}).origin.y, 440) << r;
    // The content height must equal the sum of the current row heights, whether exact or still
    // estimated.
    double sum = 0;
    for (int r = 0; r < 500; ++r) sum += table->rectForRowAtIndexPath({0, r}).size.height;
    EXPECT_DOUBLE_EQ(table->contentSize().height, sum);
    for (const NSIndexPath& p : table->indexPathsForVisibleRows())
        EXPECT_TRUE(near(table->cellForRowAtIndexPath(p)->frame(), table->rectForRowAtIndexPath(p)));

    // Jumping to row 300 puts it at the top with its exact height.
    table->scrollToRowAtIndexPath({0, 300}, UITableViewScrollPositionTop, false);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 300}).origin.y, table->contentOffset().y);
    // 300 % 5 = 0, so the exact height is 40. A row still at its estimate would show 30.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 300}).size.height, 40 + (300 % 5) * 10);
    // Row 200 lies between the old view and row 300, so the jump skipped it unmeasured.
    EXPECT_FALSE(estimating.measured.count(200));

    // Scrolling up a little brings estimated rows into view from above: row 300 stays where
    // it was on screen although the rows above it grew.
    for (double step : {25.0, 60.0, 200.0}) {
        const double before = table->rectForRowAtIndexPath({0, 300}).origin.y - table->contentOffset().y;
        table->setContentOffset(CGPointMake(0, table->contentOffset().y - step));
        const double after = table->rectForRowAtIndexPath({0, 300}).origin.y - table->contentOffset().y;
        EXPECT_DOUBLE_EQ(after, before + step) << step;
    }
    expectCellsMatchSourceOf(estimating);
}

// An animated scroll to a row far away lands on it although the rows it passes, measured as
// they come into view, are taller or shorter than their estimates; in both directions.
TEST_F(EstimatingTableTest, AnimatedScrollToAnEstimatedRowLandsOnIt) {
    // The rows lie below, above and at the very end of the previous target, covering both
    // directions and the last row.
    for (int row : {300, 120, 499}) {
        table->scrollToRowAtIndexPath({0, row}, UITableViewScrollPositionTop, true);
        backend.advance(1000);
        backend.runUntilIdle();
        const CGRect rect = table->rectForRowAtIndexPath({0, row});
        // The offset is the row's top unless that is past the largest offset. Row 499 is the last
        // row, so the offset clamps to the maximum.
        EXPECT_DOUBLE_EQ(table->contentOffset().y, std::min(rect.origin.y, table->maximumContentOffset().y)) << row;
        // The whole row, down to its bottom edge, lies inside the view.
        EXPECT_LE(CGRectGetMaxY(rect), table->contentOffset().y + table->bounds().size.height) << row;
    }
    // A scroll to another row started on the way takes the place of the first.
    table->scrollToRowAtIndexPath({0, 450}, UITableViewScrollPositionTop, true);
    backend.advance(100);
    table->scrollToRowAtIndexPath({0, 40}, UITableViewScrollPositionTop, true);
    backend.advance(1000);
    backend.runUntilIdle();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({0, 40}).origin.y);
}

// Worked offsets for row 50. Top gives 50 * 44 = 2200. Middle puts the row centre 2222 in the
// view's middle: 2222 - 220 = 2002. Bottom puts the row's bottom 2244 at the view's bottom: 2244 -
// 440 = 1804. Row 99 at the top would need 4356, but the offset clamps to 4400 - 440 = 3960. Row 0
// at the bottom would need a negative offset and clamps to 0.
TEST_F(TableViewTest, ScrollToRowPositions) {
    source.sections = {NumberSource::range(100)};
    table->reloadData();
    struct Case {
        int row;
        UITableViewScrollPosition position;
        double offset;
    } cases[] = {
        {50, UITableViewScrollPositionTop, 50 * 44},
        {50, UITableViewScrollPositionMiddle, 50 * 44 + 22 - 220},
        {50, UITableViewScrollPositionBottom, 51 * 44 - 440},
        {99, UITableViewScrollPositionTop, 100 * 44 - 440},  // no further than the end
        {0, UITableViewScrollPositionBottom, 0},
    };
    for (const Case& c : cases) {
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.row << " " << c.position;
    }
    table->setContentOffset(CGPointZero);
    // Clearing the log leaves only the calls made by this animated scroll.
    source.calls.clear();
    table->scrollToRowAtIndexPath({0, 60}, UITableViewScrollPositionTop, true);
    // An animated scroll does not move the offset at once; it moves only as the backend clock
    // advances.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);  // still sliding
    backend.advance(400);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 60 * 44);
    ASSERT_FALSE(source.calls.empty());
    EXPECT_EQ(source.calls.back(), "didEndScrollingAnimation");
    expectCellsMatchSource();
}

// Row 5 is selected first so the test can follow that selection through the updates.
TEST_F(TableViewTest, DeletingAndInsertingRowsKeepsCellsConsistent) {
    source.sections = {NumberSource::range(30)};
    table->reloadData();
    table->selectRowAtIndexPath(NSIndexPath{0, 5}, false, UITableViewScrollPositionNone);

    auto& rows = source.sections[0];
    // The model changes before the table hears of it, since the table checks its row counts
    // against the source.
    rows.erase(rows.begin() + 2, rows.begin() + 4);  // values 2 and 3
    table->deleteRowsAtIndexPaths({{0, 2}, {0, 3}}, UITableViewRowAnimationFade);
    backend.advance(400);
    EXPECT_EQ(table->numberOfRowsInSection(0), 28);
    expectCellsMatchSource();
    // Deleting two rows above value 5 moves its selection from row 5 to row 3, and the cell there
    // shows as selected.
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 3}));  // value 5 moved up
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    // Two values go in at the front inside a begin/end pair, so the selection moves back from row
    // 3 to row 5.
    rows.insert(rows.begin(), {100, 101});
    table->beginUpdates();
    table->insertRowsAtIndexPaths({{0, 0}, {0, 1}}, UITableViewRowAnimationNone);
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(0), 30);
    expectCellsMatchSource();
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 5}));
    // Cells that faded out went back to the pool: no more alive than the screen needs.
    EXPECT_LE(table->visibleCells().size() + table->reusePoolSize(), 13u);
}

// Neither update matches the source, which still reports 20 rows. Removing one row and adding row
// 99, past the end, each log one line. The first line names the invalid update, and the table
// keeps the source's 20 rows.
TEST_F(TableViewTest, AnUpdateThatDisagreesWithTheSourceReloadsInsteadOfCorrupting) {
    source.sections = {NumberSource::range(20)};
    table->reloadData();
    LogCapture log;
    // The source still reports 20 rows: the update is inconsistent.
    table->deleteRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimationNone);
    table->insertRowsAtIndexPaths({{0, 99}}, UITableViewRowAnimationNone);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("invalid update"), std::string::npos);
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    expectCellsMatchSource();
}

// The sections start as {0,1,2}, {10,11}, {20}. Deleting section 1 leaves two sections at once,
// before the fade ends. Then {7,8,9,6} goes in at the front and the new section 2 becomes {30,31},
// giving 4 and 2 rows.
TEST_F(TableViewTest, SectionsInsertDeleteAndReload) {
    source.sections = {NumberSource::range(3), {10, 11}, {20}};
    table->reloadData();
    source.sections.erase(source.sections.begin() + 1);
    table->deleteSections({1}, UITableViewRowAnimationFade);
    EXPECT_EQ(table->numberOfSections(), 2);
    backend.advance(400);
    expectCellsMatchSource();
    source.sections.insert(source.sections.begin(), {7, 8, 9, 6});
    table->insertSections({0}, UITableViewRowAnimationNone);
    source.sections[2] = {30, 31};
    table->reloadSections({2}, UITableViewRowAnimationNone);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->numberOfRowsInSection(2), 2);
    expectCellsMatchSource();
}

// `refuse` makes the source turn down the selection of row 4, so that tap logs only willSelect. A
// tap at y = 44 * r + 10 lands in row r. Selecting row 6 deselects row 2 between willSelect 6 and
// didSelect 6.
TEST_F(TableViewTest, TapSelectsThroughTheDelegate) {
    source.sections = {NumberSource::range(20)};
    source.refuse = NSIndexPath{0, 4};
    table->reloadData();
    backend.tap(CGPointMake(100, 44 * 2 + 10));
    backend.tap(CGPointMake(100, 44 * 4 + 10));  // refused
    backend.tap(CGPointMake(100, 44 * 6 + 10));
    std::vector<std::string> expected = {"willSelect 2", "didSelect 2", "willSelect 4", "willSelect 6",
                                         "willDeselect 2", "didDeselect 2", "didSelect 6"};
    EXPECT_EQ(source.calls, expected);
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 6}));
    // A refused row is not left highlighted after the finger lifts.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4})->isHighlighted());
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 6});
    EXPECT_TRUE(cell->isSelected());
    // A selected cell also highlights its text label; the animated deselect clears both after 400
    // ms.
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    table->deselectRowAtIndexPath({0, 6}, true);
    backend.advance(400);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
}

// The finger rests on row 3 for 700 ms. The content then moves up 3 rows, so the same point is
// over row 6 when the finger lifts.
TEST_F(TableViewTest, ATouchSelectsOnlyTheRowItBeganIn) {
    source.sections = {NumberSource::range(40)};
    table->reloadData();
    // Something moves the rows under a resting finger (a long press's panel scrolls
    // its row to the top): lifting it selects nothing, neither row.
    const CGPoint finger = CGPointMake(100, 44 * 3 + 10);
    backend.touchDown(1, finger);
    backend.advance(700);
    table->setContentOffset(CGPointMake(0, 44 * 3), false);
    source.calls.clear();
    backend.touchUp(1, finger);
    // Lifting the finger makes no delegate calls at all: no select for row 3 or row 6.
    EXPECT_EQ(source.calls, std::vector<std::string>{});
    EXPECT_FALSE(table->indexPathForSelectedRow());
    for (const NSIndexPath& p : table->indexPathsForVisibleRows())
        EXPECT_FALSE(table->cellForRowAtIndexPath(p)->isHighlighted()) << "row " << p.row;

    // The next plain tap selects the row under it, at the new offset.
    backend.tap(finger);
    // At offset 132, the point 142 lies in row (132 + 142) / 44 = 6.
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 6}));
}

// Editing starts without animation. Each cell is laid out before its control or button frames are
// read, and those rects go to window coordinates (nullptr target) for the taps.
TEST_F(TableViewTest, EditingDeletesThroughTheConfirmationButton) {
    source.sections = {NumberSource::range(10)};
    table->reloadData();
    table->setEditing(true, false);
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 3});
    ASSERT_TRUE(cell->isEditing());
    cell->layoutIfNeeded();
    ASSERT_NE(cell->editingControl(), nullptr);
    CGRect control = cell->convertRectToView(cell->editingControl()->bounds(), nullptr);
    backend.tap(CGPointMake(CGRectGetMidX(control), CGRectGetMidY(control)));
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    cell->layoutIfNeeded();
    CGRect del = cell->deleteConfirmationButton()->convertRectToView(cell->deleteConfirmationButton()->bounds(), nullptr);
    backend.tap(CGPointMake(CGRectGetMidX(del), CGRectGetMidY(del)));
    backend.advance(400);
    ASSERT_FALSE(source.calls.empty());
    // The last call the source logs is the commit for row 3. Afterwards the section has 9 rows
    // that match the source.
    EXPECT_EQ(source.calls.back(), "commit 1 3");
    EXPECT_EQ(table->numberOfRowsInSection(0), 9);
    expectCellsMatchSource();
}

// The lookup returns an Arabic word for "Delete" only during the swipe, which builds the button.
// The swipe moves 100 points left within row 1.
TEST_F(TableViewTest, SwipeOffersDeleteOutsideEditing) {
    source.sections = {NumberSource::range(10)};
    table->reloadData();
    setPlatformStringLookup([](const std::string& key, const std::string& fallback) { return key == "Delete" ? "حذف" : fallback; });
    backend.swipe(CGPointMake(250, 44 * 1 + 20), CGPointMake(150, 44 * 1 + 22));
    setPlatformStringLookup(nullptr);
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    // The button's word is the interface language's.
    ASSERT_NE(cell->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(cell->deleteConfirmationButton()->titleForState(UIControlStateNormal), "حذف");
    // A swipe must not select the row it crosses.
    EXPECT_TRUE(std::find(source.calls.begin(), source.calls.end(), "didSelect 1") == source.calls.end());
    // A tap elsewhere dismisses the offer and deletes nothing.
    backend.tap(CGPointMake(100, 300));  // elsewhere: the offer goes
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
}

// A list whose rows cannot be deleted (a picker, a menu) offers no Delete on a sideways swipe,
// however the source is otherwise made.
TEST_F(TableViewTest, SwipeOffersNothingWhereRowsCannotBeDeleted) {
    // Picker gives only a row count and cells. The delegate stays `source`.
    struct Picker : UITableViewDataSource {
        int numberOfRowsInSection(UITableView*, int) override { return 10; }
        UITableViewCellPtr cellForRowAtIndexPath(UITableView*, const NSIndexPath&) override {
            return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "Row");
        }
    } picker;
    table->setDataSource(&picker);
    table->reloadData();
    backend.swipe(CGPointMake(250, 44 * 1 + 20), CGPointMake(150, 44 * 1 + 22));
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    // Picker is a local and dies with the test, so the table goes back to `source`.
    table->setDataSource(&source);
}

TEST_F(TableViewTest, MultipleSelectionWhileEditing) {
    source.sections = {NumberSource::range(10)};
    table->setAllowsSelectionDuringEditing(true);
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->reloadData();
    table->setEditing(true, false);
    // The second tap on row 3 deselects it, leaving rows 1 and 5 in that order.
    for (int r : {1, 3, 5, 3}) backend.tap(CGPointMake(200, 44 * r + 20));
    std::vector<NSIndexPath> expected = {{0, 1}, {0, 5}};
    EXPECT_EQ(table->indexPathsForSelectedRows(), expected);
    table->setEditing(false, false);
    // Leaving editing clears the whole selection.
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
}

TEST_F(TableViewTest, HighlightReachesCustomContentAndTheSelectedBackground) {
    // Records the highlight state the cell passes to content that implements
    // UITableViewCellHighlighting.
    struct Marker : UIView, UITableViewCellHighlighting {
        bool lit = false;
        void setHighlighted(bool h) override { lit = h; }
    };
    struct Source : NumberSource {
        std::vector<Marker*> markers;
        UITableViewCellSelectionStyle style = UITableViewCellSelectionStyleBlue;
        // Each call makes a new cell and a new Marker with the current style. `markers` keeps
        // creation order, which the checks take as row order.
        UITableViewCellPtr cellForRowAtIndexPath(UITableView* tv, const NSIndexPath& p) override {
            auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "");
            auto m = std::make_shared<Marker>();
            cell->contentView()->addSubview(m);
            markers.push_back(m.get());
            cell->setSelectionStyle(style);
            auto bg = std::make_shared<UIView>(CGRectZero);
            bg->setTag(77);
            cell->setSelectedBackgroundView(bg);
            return cell;
        }
    } src;
    src.sections = {NumberSource::range(5)};
    table->setDataSource(&src);
    table->setDelegate(&src);
    table->reloadData();
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 2});
    backend.touchDown(1, CGPointMake(100, 44 * 2 + 20));
    backend.advance(100);
    // Highlighting shows 100 ms into the touch, before the finger lifts.
    EXPECT_TRUE(cell->isHighlighted());
    backend.touchUp(1, CGPointMake(100, 44 * 2 + 20));
    EXPECT_TRUE(cell->isSelected());
    // The highlight reaches the custom content of the selected row only, and the selected
    // background is put inside the cell.
    EXPECT_TRUE(src.markers[2]->lit);
    ASSERT_NE(cell->selectedBackgroundView(), nullptr);
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), cell);
    EXPECT_FALSE(src.markers[1]->lit);

    // With the style set to none, a cell can be selected without lighting any content.
    src.style = UITableViewCellSelectionStyleNone;
    src.markers.clear();
    table->reloadData();
    table->selectRowAtIndexPath(NSIndexPath{0, 3}, false, UITableViewScrollPositionNone);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    for (Marker* m : src.markers) EXPECT_FALSE(m->lit);
    // `src` is local, so the table goes back to `source` before the test ends.
    table->setDataSource(&source);
    table->setDelegate(&source);
}

TEST_F(TableViewTest, ReloadedRowsShowNewContent) {
    source.sections = {NumberSource::range(10)};
    table->reloadData();
    source.sections[0][4] = 444;
    table->reloadRowsAtIndexPaths({{0, 4}}, UITableViewRowAnimationFade);
    // The fade runs on the backend clock, so the alpha read at once is already 1.
    EXPECT_DOUBLE_EQ(table->cellForRowAtIndexPath({0, 4})->alpha(), 1);  // model value; the fade runs on the clock
    backend.advance(400);
    expectCellsMatchSource();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4})->textLabel()->text(), "444");
}

// Plain headers stay pinned to the top while their section scrolls under them.
class HeaderSource : public NumberSource {
public:
    std::string titleForHeaderInSection(UITableView*, int s) override { return "Section " + std::to_string(s); }
};

// This fixture has no table of its own. Each test builds a 300-point table with its own source and
// removes it at the end.
class TableHeaderTest : public UITest {};

// Plain headers are 22 points tall. Section 1's header starts at 22 + 20 * 44 = 902, and its first
// row at 902 + 22 = 924.
TEST_F(TableHeaderTest, FloatingHeader) {
    HeaderSource src;
    src.sections = {NumberSource::range(20), NumberSource::range(20)};
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 300), UITableViewStylePlain);
    table->setDataSource(&src);
    table->setDelegate(&src);
    window->addSubview(table);
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).origin.y, 22 + 20 * 44);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 44 + 20 * 44);
    // At offset 200, section 0's header is pinned at the top edge of the view.
    table->setContentOffset(CGPointMake(0, 200));
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().origin.y, 200);
    // Near the end of section 0 its header is pushed up by the next one.
    table->setContentOffset(CGPointMake(0, 22 + 20 * 44 - 10));
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().origin.y, 20 * 44);
    table->removeFromSuperview();
}

// Three index titles split the strip in three, so a tap in its vertical middle lands on "B". That
// scrolls section 1's top to the top of the view.
TEST_F(TableHeaderTest, SectionIndexJumpsToTheSection) {
    struct Indexed : HeaderSource {
        std::vector<std::string> sectionIndexTitlesForTableView(UITableView*) override { return {"A", "B", "C"}; }
    } src;
    src.sections = {NumberSource::range(20), NumberSource::range(20), NumberSource::range(20)};
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 300), UITableViewStylePlain);
    table->setDataSource(&src);
    table->setDelegate(&src);
    window->addSubview(table);
    table->reloadData();
    // Layout first so the index view exists and has a frame to tap.
    table->layoutIfNeeded();
    ASSERT_NE(table->indexView(), nullptr);
    CGRect strip = table->indexView()->convertRectToView(table->indexView()->bounds(), nullptr);
    backend.tap(CGPointMake(CGRectGetMidX(strip), strip.origin.y + strip.size.height * 0.5));  // "B"
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForSection(1).origin.y);
    table->removeFromSuperview();
}

}  // namespace
