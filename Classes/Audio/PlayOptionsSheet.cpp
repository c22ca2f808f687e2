/*
 * Builds the shared "SurahOptionsReciter" screen and runs the parts that every picker sheet uses.
 * The builder makes the views, stores them in the sheet's outlets and wires the table to the
 * sheet. A subclass then calls setUpTopBar, fills its rows through dequeueCell and moves check
 * marks with setChecked. The destructor unhooks the table from the sheet.
 */
#include "Classes/Audio/PlayOptionsSheet.h"

#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Bookmarks/TopBar.h"
#include "platform/text/UIFont.h"

namespace {

using screen_support::stretched;
using screen_support::tr;

// The layout is 320 by 460: a top bar, the table from y 44 down to 410, and the legend icon and
// its two lines at the bottom. An owner that is not a PlayOptionsSheet gets only the bare root
// view, with no outlets set.
std::shared_ptr<UIView> buildOptionsSheet(UIViewController& owner) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 460));
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.94, 0.87, 1));
    auto* sheet = dynamic_cast<PlayOptionsSheet*>(&owner);
    if (!sheet) return root;
    PlayOptionsSheet& c = *sheet;
    // Back calls the virtual btnBackPressed, so the subclass's own override runs.
    TopBar::Paper bar = TopBar::paper(320, &c, [&c] { c.btnBackPressed(); });
    c.viewTopBar = bar.bar;
    c.imgTopBar = bar.image;
    c.lblTopTitle = bar.title;
    c.btnBack = bar.back;
    c.table = std::make_shared<UITableView>(CGRectMake(0, 44, 320, 366));
    c.table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    c.table->setDataSource(&c);
    c.table->setDelegate(&c);
    c.imgLegend = std::make_shared<UIImageView>(CGRectMake(10, 418, 30, 30));
    c.imgLegend->setImage(UIImage::imageNamed("Reciter-icon-updated.png"));
    c.imgLegend->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin);
    c.lblLegend1 = std::make_shared<UILabel>(CGRectMake(46, 414, 264, 18));
    // Both legends stand beside the icon, the second under the first.
    c.lblLegend2 = std::make_shared<UILabel>(CGRectMake(46, 430, 264, 30));
    // A flexible top margin keeps both lines pinned to the bottom edge when the view grows.
    for (const auto& label : {c.lblLegend1, c.lblLegend2}) {
        label->setFont(UIFont::fontWithName("Helvetica", 11));
        label->setTextColor(UIColor::colorWithRed(101 / 255.0, 100 / 255.0, 94 / 255.0, 1));
        label->setBackgroundColor(UIColor::clearColor());
        label->setNumberOfLines(2);
        label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    }
    for (const UIViewPtr& v : std::initializer_list<UIViewPtr>{c.table, c.viewTopBar, c.imgLegend,
                                                               c.lblLegend1, c.lblLegend2})
        root->addSubview(v);
    return root;
}

}  // namespace

void PlayOptionsSheet::registerInterface() {
    // Each constructor calls this, so the check keeps the builder from being registered more than
    // once.
    if (!UIViewController::hasInterface("SurahOptionsReciter"))
        UIViewController::registerInterface("SurahOptionsReciter", buildOptionsSheet);
}

PlayOptionsSheet::PlayOptionsSheet(CGSize popoverSize) : UIViewController("SurahOptionsReciter") {
    registerInterface();
    setContentSizeForViewInPopover(popoverSize);
}

PlayOptionsSheet::~PlayOptionsSheet() {
    // Clearing both pointers leaves the table with no pointer to the sheet once the sheet is gone.
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

// The outlets must already be wired by the builder before this runs. With showLegend true it
// returns early, and the legend stays visible.
void PlayOptionsSheet::setUpTopBar(const std::string& topTitle, bool showLegend) {
    lblTopTitle->setText(topTitle);
    imgTopBar->setImage(stretched("sura-navbar.png", 159, 0));
    screen_support::stylePaperBarButton(*btnBack, tr("Back"));
    if (showLegend) return;
    for (UIView* v : {static_cast<UIView*>(imgLegend.get()), static_cast<UIView*>(lblLegend1.get()),
                      static_cast<UIView*>(lblLegend2.get())})
        v->setAlpha(0);
    // Without a legend the list takes its room.
    CGRect f = table->frame();
    // For example, with a view 460 points high and the table at y 44, the table becomes 416 high.
    f.size.height = view()->bounds().size.height - f.origin.y;
    table->setFrame(f);
}

// Fonts are set only on a newly made cell; a reused cell keeps them. The detail label can be null,
// so it is checked first.
UITableViewCellPtr PlayOptionsSheet::dequeueCell(UITableView* tableView) {
    UITableViewCellPtr cell = tableView->dequeueReusableCellWithIdentifier("VerseCell");
    if (cell) return cell;
    cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "VerseCell");
    cell->textLabel()->setFont(UIFont::fontWithName("Helvetica-Bold", 16));
    if (UILabel* detail = cell->detailTextLabel()) {
        detail->setFont(UIFont::fontWithName("Helvetica", 15));
        detail->setTextColor(UIColor::colorWithRed(0.396, 0.392, 0.369, 1));
    }
    return cell;
}

void PlayOptionsSheet::setChecked(int section, int row, bool checked) {
    // A row off screen has no cell, so nothing changes here; the subclass's cellForRowAtIndexPath
    // sets its mark when the row is shown.
    if (UITableViewCell* cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section)))
        cell->setAccessoryType(checked ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
}
