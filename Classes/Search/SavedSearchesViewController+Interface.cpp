// The interface "SavedSearches": top bar (Edit, title, Search), the notice strip and the list.
#include "Classes/Search/SavedSearchesViewController.h"

#include <cmath>

#include "Classes/Bookmarks/TabScreenLayout.h"
#include "Classes/Search/SearchScreenParts.h"
#include "platform/text/UIFont.h"

namespace {

using search_parts::barButton;
using search_parts::listSpinner;

// The notice strip and the list are placed below the same bar height that the other tab screens
// use.
constexpr double kTopBarHeight = TabScreenLayout::kTopBarHeight;
constexpr double kNoticeHeight = 44;
constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

// Fills the controller's outlets as it builds the views. The button actions capture c by
// reference, so the buttons must not call back after the controller is gone.
std::shared_ptr<UIView> buildSavedSearchesView(SavedSearchesViewController& c) {
    TabScreenLayout layout = TabScreenLayout::make(80);
    const double w = layout.width, h = layout.height;
    auto root = layout.root;
    c.imgBG = layout.background;
    c.viewTopBar = layout.topBar;
    c.imgTopBarBG = layout.topBarImage;
    c.lblTopLabel = layout.title;
    // Edit is pinned to the left of the bar.
    c.btnEdit = barButton(CGRectMake(6, 7, 54, 30), 12);
    // Put out, it stays a solid button over the bar's ornament, its title greyed.
    c.btnEdit->setAdjustsImageWhenDisabled(false);
    c.btnEdit->setTitleColor(UIColor::colorWithWhite(0.5, 1), UIControlStateDisabled);
    c.btnEdit->addTarget(&c, [&c](UIControl*, UIEvent*) { c.btnEditPressed(); }, UIControlEventTouchUpInside);
    c.viewTopBar->addSubview(c.btnEdit);
    // Search sits 72 points in from the right edge; its flexible left margin keeps that distance
    // when the width changes.
    c.btnSearch = barButton(CGRectMake(w - 72, 7, 66, 30), 12);
    // A right inset of 8 narrows the title area, moving a centred title 4 points left.
    c.btnSearch->setTitleEdgeInsets(UIEdgeInsetsMake(0, 0, 0, 8));
    c.btnSearch->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    c.btnSearch->addTarget(&c, [&c](UIControl*, UIEvent*) { c.btnSearchPressed(); }, UIControlEventTouchUpInside);
    c.viewTopBar->addSubview(c.btnSearch);

    c.imgTopBG = std::make_shared<UIImageView>(CGRectMake(0, kTopBarHeight, w, kNoticeHeight));
    c.imgTopBG->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    root->addSubview(c.imgTopBG);
    // The notice label is inset 40 points on each side of the strip (width w - 80) and wraps to
    // two lines.
    c.lblTopNotice = std::make_shared<UILabel>(CGRectMake(40, kTopBarHeight, w - 80, kNoticeHeight));
    c.lblTopNotice->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.lblTopNotice->setFont(UIFont::fontWithName("Helvetica", 11));
    c.lblTopNotice->setTextColor(UIColor::colorWithRed(0.40, 0.29, 0.13, 1));
    c.lblTopNotice->setBackgroundColor(UIColor::clearColor());
    c.lblTopNotice->setNumberOfLines(2);
    root->addSubview(c.lblTopNotice);

    // The table starts below the bar and the notice strip and takes the remaining height h - top.
    const double top = kTopBarHeight + kNoticeHeight;
    c.tblSavedSearches = std::make_shared<UITableView>(CGRectMake(0, top, w, h - top), UITableViewStylePlain);
    c.tblSavedSearches->setAutoresizingMask(kFlexibleSize);
    c.tblSavedSearches->setBackgroundColor(UIColor::clearColor());
    c.tblSavedSearches->setOpaque(false);
    c.tblSavedSearches->setRowHeight(44);
    root->addSubview(c.tblSavedSearches);

    // The spinner is placed from the list's top edge.
    c.activityIndicator = listSpinner(w, top);
    root->addSubview(c.activityIndicator);
    // The top bar is added last, so it is drawn above every other view in root.
    root->addSubview(c.viewTopBar);
    return root;
}

}  // namespace

void SavedSearchesViewController::registerInterface() {
    // The builder is registered only once, however many controllers are made. It returns nullptr
    // when the owner is not a SavedSearchesViewController.
    if (!UIViewController::hasInterface("SavedSearches"))
        UIViewController::registerInterface("SavedSearches", [](UIViewController& owner) -> std::shared_ptr<UIView> {
            auto* list = dynamic_cast<SavedSearchesViewController*>(&owner);
            return list ? buildSavedSearchesView(*list) : nullptr;
        });
}
