/*
 * Tests a search bar's sizing and layout: the height it fits to for a given font, the room its
 * cancel button and search icon take, and how its field widens while editing when a table with a
 * section index holds it. Fonts of an exact line height are found by bisection over the font size.
 * Widths are checked as 320 minus fixed insets, the cancel button's width plus 4, and the index
 * view's width.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/hosting/HostingTestSupport.h"
#include "tests/toolkit/tablecontrollers/TableTestSupport.h"
#include "toolkit/controls/TTButton.h"
#include "toolkit/foundation/UIFont+TTCategory.h"
#include "toolkit/search/TTSearchBar.h"

namespace {

class SearchBarTest : public ControllerTest {};

// The system font whose line height (ascender - descender + 1) is the one asked for.
UIFontPtr fontOfLineHeight(double line) {
  // Bisects the sizes from 1 to 100 forty times; large always keeps a size whose line height is at
  // least the target, so it ends at the smallest size that reaches it.
  double small = 1, large = 100;
  for (int i = 0; i < 40; ++i) {
    const double size = (small + large) / 2;
    (tt::lineHeight(*UIFont::systemFontOfSize(size)) < line ? small : large) = size;
  }
  return UIFont::systemFontOfSize(large);
}

TEST_F(SearchBarTest, HeightFollowsTheFontsLineHeightButNeverBelowABar) {
  auto bar = std::make_shared<TTSearchBar>(CGRectMake(0, 0, 320, 44));
  const struct {
    double line, height;
  } cases[] = {{18, 44}, {30, 50}};
  for (const auto& c : cases) {
    UIFontPtr font = fontOfLineHeight(c.line);
    ASSERT_NEAR(tt::lineHeight(*font), c.line, 0.01);
    bar->setFont(font);
    const CGSize fit = bar->sizeThatFits(CGSizeMake(250, 0));
    EXPECT_DOUBLE_EQ(fit.width, 250);
    EXPECT_NEAR(fit.height, c.height, 0.01) << "line height " << c.line;
  }
}

TEST_F(SearchBarTest, CancelButtonTakesRoomAndEndsEditing) {
  auto bar = std::make_shared<TTSearchBar>(CGRectMake(0, 0, 320, 44));
  window->addSubview(bar);
  bar->layoutIfNeeded();
  double fullWidth = bar->searchField()->frame().size.width;
  EXPECT_DOUBLE_EQ(fullWidth, 320 - 20);  // with the search icon there is no extra inset
  bar->setShowsCancelButton(true);
  bar->layoutIfNeeded();
  TTButton* cancel = bar->cancelButton();
  ASSERT_NE(cancel, nullptr);
  // The field gives up the cancel button's width plus a gap of 4, and the button sits 4 after the
  // box.
  EXPECT_DOUBLE_EQ(bar->searchField()->frame().size.width, fullWidth - (cancel->frame().size.width + 4));
  EXPECT_DOUBLE_EQ(cancel->frame().origin.x, CGRectGetMaxX(bar->boxView()->frame()) + 4);
  backend.frame();
  shootScreen(backend, "search-bar-cancel.png");

  backend.tap(bar->searchField()->convertPointToView(CGPointMake(60, 22), nullptr));
  ASSERT_TRUE(bar->editing());
  CGRect c = cancel->convertRectToView(cancel->bounds(), nullptr);
  backend.tap(CGPointMake(CGRectGetMidX(c), CGRectGetMidY(c)));
  // Tapping cancel ends editing.
  EXPECT_FALSE(bar->editing());

  bar->setShowsSearchIcon(false);
  EXPECT_EQ(bar->searchField()->leftView(), nullptr);
  bar->setShowsCancelButton(false);
  bar->layoutIfNeeded();
  // Without the icon or the cancel button, the field starts at 19 and spans 320 - 24.
  EXPECT_DOUBLE_EQ(bar->searchField()->frame().origin.x, 4 + 15);
  EXPECT_DOUBLE_EQ(bar->searchField()->frame().size.width, 320 - 24);
}

TEST_F(SearchBarTest, InATableWithAnIndexTheFieldWidensWhileEditing) {
  struct Indexed : NumberSource {
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView*) override { return {"A", "B", "C"}; }
  } source;
  source.sections = {NumberSource::range(20), NumberSource::range(20), NumberSource::range(20)};
  auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
  table->setDataSource(&source);
  window->addSubview(table);
  auto bar = std::make_shared<TTSearchBar>(CGRectMake(0, 0, 320, 44));
  table->setTableHeaderView(bar);
  table->reloadData();
  table->layoutIfNeeded();
  bar->layoutIfNeeded();
  UIView* index = table->indexView();
  ASSERT_NE(index, nullptr);
  double indexWidth = index->frame().size.width;
  ASSERT_GT(indexWidth, 0);
  EXPECT_DOUBLE_EQ(bar->indexViewWidth(), indexWidth);
  double narrow = bar->searchField()->frame().size.width;
  // In a table with an index, the field also gives up the index view's width.
  EXPECT_DOUBLE_EQ(narrow, 320 - 20 - indexWidth);

  table->setContentOffset(CGPointMake(0, 10));
  backend.tap(bar->searchField()->convertPointToView(CGPointMake(60, 22), nullptr));
  backend.advance(400);
  ASSERT_TRUE(bar->editing());
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);  // the bar scrolled to the top
  EXPECT_DOUBLE_EQ(bar->searchField()->frame().size.width, narrow + indexWidth);
  // While editing, the field takes back the index's width and the index is faded to 0, then both
  // are restored when editing ends.
  EXPECT_DOUBLE_EQ(index->alpha(), 0);  // the table keeps placing it; hidden, it takes no room

  bar->resignFirstResponder();
  backend.advance(400);
  EXPECT_DOUBLE_EQ(bar->searchField()->frame().size.width, narrow);
  EXPECT_DOUBLE_EQ(index->alpha(), 1);
}

}  // namespace
