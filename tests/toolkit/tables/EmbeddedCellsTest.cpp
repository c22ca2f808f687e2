/*
 * Drives table rows that embed controls, activity indicators and styled text, and plain section
 * headers, through the shared table test fixture. That fixture shows items, fakes touches and
 * typing, advances time and reads back screen pixels. Each test builds items and hands them to
 * show, then finds cells by index path. It checks their views, the controller's recorded
 * selections, the URLs recorded as opened, or pixel colours and positions. The fixture here resets
 * the shared keyboard after each test, before the base teardown, and adds a helper that turns a
 * view's centre into window coordinates for taps.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "toolkit/network/TTURLCache.h"
#include "platform/ui/hosting/UISlider.h"
#include "platform/ui/hosting/UISwitch.h"
#include "platform/ui/hosting/UITextField.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/toolkit/tables/TableTestSupport.h"
#include "toolkit/tables/TTStyledTextTableCells.h"
#include "toolkit/tables/TTTableActivityItemCell.h"
#include "toolkit/tables/TTTableCaptionItemCells.h"
#include "toolkit/tables/TTSectionedDataSource.h"
#include "toolkit/tables/TTTableEmbeddedItems.h"
#include "toolkit/tables/TTTableHeaderView.h"
#include "toolkit/tables/TTTableSubtitleItemCell.h"
#include "toolkit/tables/TTTableTextItem.h"

namespace {

class EmbeddedCellsTest : public TableTest {
protected:
    void TearDown() override
    {
        UIKeyboard::shared().reset();
        TableTest::TearDown();
    }
    CGPoint centreOnScreen(UIView& view)
    {
        // Converting to a null view gives window coordinates, which the backend's touches use.
        return view.convertPointToView(CGPointMake(view.bounds().size.width / 2, view.bounds().size.height / 2), nullptr);
    }
};

}  // namespace

TEST_F(EmbeddedCellsTest, EmbeddedControlsEditTheirItems)
{
    auto repeat = TTTableControlItem::itemWithCaption<TTTableControlItem>("Repeat", std::make_shared<UISwitch>());
    auto field = std::make_shared<UITextField>(CGRectZero);
    field->setPlaceholder("Name");
    auto name = TTTableControlItem::itemWithCaption<TTTableControlItem>("Name", field);
    show({repeat, name});

    // The item keeps the control it was given, so the switch reached through it is the one shown
    // in the cell.
    auto& toggle = dynamic_cast<UISwitch&>(*repeat->control());
    ASSERT_FALSE(toggle.isOn());
    backend.tap(centreOnScreen(toggle));
    // Advancing 500 ms lets the tap finish before the switch is read. Toggling it selects no row.
    backend.advance(500);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(controller.selected.empty());

    // The tap makes the field first responder, so the typed text goes into it and, through the
    // item's control, shows on the item.
    backend.tap(centreOnScreen(*field));
    backend.advance(500);
    ASSERT_TRUE(field->isFirstResponder());
    backend.typeText("Al-Kahf");
    backend.advance(10);
    EXPECT_EQ(dynamic_cast<UITextField&>(*name->control()).text(), "Al-Kahf");
}

TEST_F(EmbeddedCellsTest, ActivityAndSliderRowsShowTheirViews)
{
    auto slider = std::make_shared<UISlider>(CGRectZero);
    TTTableView& t = show({TTTableActivityItem::itemWithText<TTTableActivityItem>("Loading..."),
                           TTTableControlItem::itemWithCaption<TTTableControlItem>("Volume", slider)});
    // Row 0 is the activity item. Its label fills the content view, its indicator animates and the
    // row has no selection style.
    auto* activity = dynamic_cast<TTTableActivityItemCell*>(t.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->activityLabel()->text(), "Loading...");
    EXPECT_TRUE(activity->activityLabel()->activityIndicator()->isAnimating());
    EXPECT_TRUE(near(activity->activityLabel()->frame(), activity->contentView()->bounds()));
    EXPECT_EQ(activity->selectionStyle(), UITableViewCellSelectionStyleNone);

    // A slider that is not a switch stretches over the room after its caption.
    UITableViewCell* cell = t.cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    const CGRect content = cell->contentView()->bounds();
    // The slider's right edge sits 8 points in from the content view's edge, within half a point,
    // and it starts more than 8 points in.
    EXPECT_NEAR(CGRectGetMaxX(slider->frame()), content.size.width - 8, 0.5);
    EXPECT_GT(slider->frame().origin.x, 8);
}

// A tapped link in a styled-text row opens its URL instead of selecting the row.
TEST_F(EmbeddedCellsTest, ALinkInARowIsPerformedInsteadOfSelectingTheRow)
{
    // The item carries both the link's URL and its own row URL, so a tap has to choose between
    // them.
    auto item = TTTableStyledTextItem::itemWithText<TTTableStyledTextItem>(
        TTStyledText::textFromXHTML("<a href=\"app://verse/2/255\">The Throne verse</a> and more words"), "app://row");
    TTTableView& t = show({item});
    auto* cell = dynamic_cast<TTStyledTextTableItemCell*>(t.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    // The point (26, 12) in label coordinates lands on the link text and is converted to window
    // coordinates.
    const CGPoint onLink = cell->label()->convertPointToView(CGPointMake(6 + 20, 6 + 6), nullptr);
    backend.fingerDown(onLink);
    backend.advance(50);
    // While the finger is down, the table records the label as highlighted and refuses even a
    // programmatic selection of the row.
    EXPECT_EQ(t.highlightedLabel(), cell->label());
    t.selectRowAtIndexPath(NSIndexPath{0, 0}, false, UITableViewScrollPositionNone);
    EXPECT_EQ(t.indexPathForSelectedRow(), std::nullopt);
    // Lifting the finger opens the link's URL, not the row's, and the controller records no
    // selection.
    backend.fingerUp(onLink);
    backend.advance(500);
    EXPECT_EQ(opened, (std::vector<std::string>{"app://verse/2/255"}));
    EXPECT_TRUE(controller.selected.empty());
    // Once the link is done, the row can be selected again.
    EXPECT_EQ(t.highlightedLabel(), nullptr);
    t.userSelectRowAtIndexPath({0, 0});
    EXPECT_EQ(controller.selected.size(), 1u);
}

// Every kind of row on one table, as the default style sheet draws it: each row's text in its
// item's colour, the button and summary rows centred, and the heights the cells fix. The
// pictures are kept in the test's temp folder.
TEST_F(EmbeddedCellsTest, EveryKindOfRowShowsItsTextInItsColourAndPlace)
{
    // The switch is on and the field and notes hold text, so their rows draw content to check.
    auto toggle = std::make_shared<UISwitch>();
    toggle->setOn(true);
    auto field = std::make_shared<UITextField>(CGRectZero);
    field->setText("Al-Kahf");
    auto notes = std::make_shared<UITextView>(CGRectZero);
    notes->setText("A note about this verse");
    auto swatch = std::make_shared<UIView>(CGRectZero);
    swatch->setBackgroundColor(UIColor::colorWithRed(0.2, 0.5, 0.3, 1));
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 40), true, 1);
    UIGraphicsGetCurrentContext()->setRGBFillColor(0.8, 0.3, 0.2, 1);
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 40, 40));
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // The picture is stored in the URL cache under the bundle URL that both image rows use, so
    // they can draw it from the cache.
    TTURLCache::sharedCache().storeImage(picture, "bundle://picture.png");

    // The default style sheet's colours; what a row's darkest ink is, where its text decides it.
    struct Colour {
        int r, g, b;
    };
    // RGB values from the default style sheet for plain, link, sub-text and more-button text.
    const Colour text{0, 0, 0}, link{87, 107, 149}, subText{79, 89, 105}, moreLink{36, 112, 216};
    enum Place { Anywhere, Centred };
    // The colour is the row's darkest ink, or (Shown) just one of its inks.
    enum Ink { Darkest, Shown };
    // Each row pairs an item with its expected ink colour, or none when anything drawn will do. It
    // also holds its placement, its height bounds and how the colour is judged.
    struct Row {
        TTTableObject object;
        std::optional<Colour> ink;
        Place place = Anywhere;
        double minHeight = 0, maxHeight = 1e9;
        Ink measure = Darkest;
    };
    const std::vector<Row> rows = {
        {TTTableTextItem::itemWithText<TTTableTextItem>("Text item", "app://a"), text},
        {TTTableTextItem::itemWithText<TTTableLongTextItem>("Long text item in the plain font that wraps onto a second line of the row"), text},
        {TTTableTextItem::itemWithText<TTTableGrayTextItem>("Gray text item"), subText},
        {TTTableTextItem::itemWithText<TTTableSummaryItem>("Summary item"), subText, Centred},
        {TTTableTextItem::itemWithText<TTTableLink>("Link item", "app://b"), link},
        {TTTableTextItem::itemWithText<TTTableButton>("Button item", "app://c"), link, Centred},
        {TTTableCaptionItem::itemWithText<TTTableCaptionItem>("Caption item text", "Caption"), text},
        {TTTableCaptionItem::itemWithText<TTTableRightCaptionItem>("Right caption", "Value"), text, Anywhere, 44, 44},
        {TTTableCaptionItem::itemWithText<TTTableSubtextItem>("Sub-text item", "The caption under it"), text},
        {TTTableSubtitleItem::itemWithText<TTTableSubtitleItem>("Subtitle item", std::string("Its subtitle"), {}, nullptr), text},
        {TTTableMessageItem::itemWithTitle<TTTableMessageItem>("Message title", "Caption", "Message text over two lines", NSDate::date()),
         text, Anywhere, 90, 90},
        {TTTableCaptionItem::itemWithText<TTTableMoreButton>("Load more...", "20 of 114"), moreLink, Anywhere, 66, 1e9, Shown},
        {TTTableImageItem::itemWithText<TTTableImageItem>("Image item", "bundle://picture.png", nullptr, nullptr), text},
        {TTTableImageItem::itemWithText<TTTableRightImageItem>("Right image", "bundle://picture.png", nullptr, nullptr), text},
        {TTTableStyledTextItem::itemWithText<TTTableStyledTextItem>(TTStyledText::textFromXHTML("Styled <b>bold</b> and <a href=\"app://x\">a link</a>")), text},
        {TTTableObject(TTStyledText::textFromXHTML("Bare <i>styled</i> text")), text},
        {TTTableActivityItem::itemWithText<TTTableActivityItem>("Activity item"), std::nullopt, Anywhere, 44, 44},
        {TTTableControlItem::itemWithCaption<TTTableControlItem>("Switch", toggle), text, Anywhere, 44},
        {TTTableControlItem::itemWithCaption<TTTableControlItem>("Field", field), text, Anywhere, 44},
        {TTTableControlItem::itemWithCaption<TTTableControlItem>("Slider", std::make_shared<UISlider>(CGRectZero)), text, Anywhere, 44},
        {TTTableControlItem::itemWithCaption<TTTableControlItem>("Notes", notes), text, Anywhere, 44},
        {TTTableViewItem::itemWithCaption<TTTableViewItem>("View", swatch), std::nullopt, Anywhere, 44, 44},
    };
    std::vector<TTTableObject> objects;
    // Each row's object goes onto one table, in the same order as the expectations.
    for (const Row& r : rows) objects.push_back(r.object);
    TTTableView& t = show(objects);
    int shot = 0;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        // When a row's bottom is below the visible area, the current screen is saved and the table
        // scrolls to put that row at the top. A frame is then drawn before any pixels are read.
        CGRect rect = t.rectForRowAtIndexPath({0, row});
        if (CGRectGetMaxY(rect) > t.contentOffset().y + t.bounds().size.height) {
            saveShot("table-rows-" + std::to_string(shot++) + ".png");
            t.setContentOffset(CGPointMake(0, rect.origin.y));
            backend.advance(10);
            backend.frame();
        }
        SCOPED_TRACE(row);
        const Row& r = rows[row];
        // Example: the right-caption row must be exactly 44 high, and the message row exactly 90.
        EXPECT_GE(rect.size.height, r.minHeight);
        EXPECT_LE(rect.size.height, r.maxHeight);
        // The row's rect is shifted by the scroll offset into screen coordinates and shrunk by 2
        // on each side, so its edges are not read.
        const CGRect onScreen = CGRectInset(CGRectOffset(rect, 0, -t.contentOffset().y), 2, 2);
        const auto ink = darkest(onScreen);
        // The ink's extent, and whether the expected colour is among it.
        double left = 1e9, right = -1;
        bool shown = false;
        for (double y = onScreen.origin.y; y < CGRectGetMaxY(onScreen); y += 1)
            for (double x = onScreen.origin.x; x < CGRectGetMaxX(onScreen); x += 1) {
                const auto p = backend.pixelAt(CGPointMake(x + 0.5, y + 0.5));
                // A pixel whose channels sum under 480 counts towards the ink's left and right
                // extent. Separately, any pixel within 25 of the expected colour marks that colour
                // as shown.
                if (p.r + p.g + p.b < 3 * 160) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
                shown = shown || (r.ink && colourNear(p, r.ink->r, r.ink->g, r.ink->b, 25));
            }
        // Rows with no expected colour only need some pixel with a channel sum under 600.
        if (!r.ink)
            EXPECT_LT(ink.r + ink.g + ink.b, 3 * 200);  // something is drawn
        else if (r.measure == Darkest)
            EXPECT_TRUE(colourNear(ink, r.ink->r, r.ink->g, r.ink->b, 25));
        else
            EXPECT_TRUE(shown) << "no ink of colour " << r.ink->r << ", " << r.ink->g << ", " << r.ink->b;
        if (r.place == Centred) {
            // The text's ink is as far from the left edge as from the right.
            ASSERT_LT(left, right);
            // Example: ink spanning x = 40 to 80 centres on 60, which must be within 2 of the
            // row's middle.
            EXPECT_NEAR((left + right) / 2, CGRectGetMidX(onScreen), 2) << left << "-" << right;
        }
    }
    // The last screenful is saved after the loop.
    saveShot("table-rows-" + std::to_string(shot) + ".png");
}

// Plain tables with the plain delegates show the toolkit's section headers.
TEST_F(EmbeddedCellsTest, PlainSectionHeadersShowTheirTitles)
{
    // This delegate is built over the fixture's controller and replaces the table's delegate after
    // show, so the data is reloaded to build headers with it.
    TTTableViewPlainVarHeightDelegate plain(&controller);
    // Strings in the object list start sections. This gives two sections, the second titled
    // Medinan with one row.
    auto source = TTSectionedDataSource::dataSourceWithObjects(
        {"Meccan", TTTableTextItem::itemWithText<TTTableTextItem>("Al-Fatihah"),
         TTTableTextItem::itemWithText<TTTableTextItem>("Al-Kahf"), "Medinan",
         TTTableTextItem::itemWithText<TTTableTextItem>("Al-Baqarah")});
    TTTableView& t = show(source);
    t.setDelegate(&plain);
    t.reloadData();
    backend.advance(10);
    backend.frame();
    UIView* header = t.headerViewForSection(1);
    ASSERT_NE(dynamic_cast<TTTableHeaderView*>(header), nullptr);
    const CGRect onScreen = header->convertRectToView(header->bounds(), nullptr);
    // The darkest ink in a 100-by-20 strip at the header's top, from x = 12, must be within 45 of
    // the link colour.
    EXPECT_TRUE(colourNear(darkest(CGRectMake(12, onScreen.origin.y, 100, 20)), 87, 107, 149, 45));
    saveShot("table-headers.png");
}
