// The interface "SearchView": top bar (Saved, search bar, More), the result count line, the
// results with the operator help over them while the search bar is empty, and the bar of
// operator keys that rides above the keyboard.
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Search/SearchViewController.h"

#include <cmath>

#include "Classes/Bookmarks/TabScreenLayout.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Search/OperatorKeyBar.h"
#include "Classes/Search/SearchScreenParts.h"
#include "platform/text/UIFont.h"

namespace {

using search_parts::barButton;
using search_parts::kSegmentWidth;
using search_parts::listSpinner;

constexpr double kTopBarHeight = TabScreenLayout::kTopBarHeight;
constexpr double kCountLineHeight = 34;
constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

std::shared_ptr<UILabel> clearLabel(CGRect frame, const char* font, double size, UIColorPtr color) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::fontWithName(font, size));
    label->setTextColor(std::move(color));
    label->setBackgroundColor(UIColor::clearColor());
    label->setUserInteractionEnabled(false);
    return label;
}

std::shared_ptr<UIView> buildSearchView(SearchViewController& c) {
    TabScreenLayout layout = TabScreenLayout::make(80);
    const double w = layout.width, h = layout.height;
    auto root = layout.root;
    c.imgBG = layout.background;
    c.viewTopBar = layout.topBar;
    c.imgTopBarBG = layout.topBarImage;
    layout.title->removeFromSuperview();  // the search bar takes the title's place

    c.btnSavedSearches = barButton(CGRectMake(6, 7, 62, 30), 12);
    c.btnSavedSearches->setTitleEdgeInsets(UIEdgeInsetsMake(0, 8, 0, 0));
    c.btnSavedSearches->addTarget(&c, [&c](UIControl*, UIEvent*) { c.btnSavedSearchesPressed(); },
                                  UIControlEventTouchUpInside);
    c.viewTopBar->addSubview(c.btnSavedSearches);
    c.txtSearchBar = std::make_shared<UISearchBar>(CGRectMake(70, 0, w - 128, kTopBarHeight));
    c.txtSearchBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.txtSearchBar->setTintColor(UIColor::colorWithRed(0.55, 0.45, 0.30, 1));
    c.viewTopBar->addSubview(c.txtSearchBar);
    c.btnMore = barButton(CGRectMake(w - 56, 7, 50, 30), 12);
    c.btnMore->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    c.btnMore->setHidden(true);
    c.btnMore->addTarget(&c, [&c](UIControl*, UIEvent*) { c.btnMorePressed(); }, UIControlEventTouchUpInside);
    c.viewTopBar->addSubview(c.btnMore);

    // The Arabic interface mirrors the line under the top bar: the switch at the left, the
    // texts beside it reading from the right.
    const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
    c.segmentSelector = std::make_shared<UISegmentedControl>(std::vector<std::string>{"", ""});
    c.segmentSelector->setFrame(
        CGRectMake(arabic ? 6 : w - kSegmentWidth - 6, kTopBarHeight + 5, kSegmentWidth, kCountLineHeight - 10));
    c.segmentSelector->setAutoresizingMask(arabic ? UIViewAutoresizingFlexibleRightMargin
                                                  : UIViewAutoresizingFlexibleLeftMargin);
    c.segmentSelector->setSegmentedControlStyle(UISegmentedControlStyleBar);
    c.segmentSelector->setTintColor(UIColor::colorWithRed(0.55, 0.45, 0.30, 1));
    c.segmentSelector->addTarget(&c, [&c](UIControl*, UIEvent*) { c.segmentSelectorPressed(); },
                                 UIControlEventValueChanged);
    root->addSubview(c.segmentSelector);

    c.lblResultsTitle = clearLabel(CGRectMake(arabic ? 10 + kSegmentWidth : 10, kTopBarHeight, w - 20 - kSegmentWidth,
                                              kCountLineHeight),
                                   search_parts::kResultsTitleFont, search_parts::kResultsTitleFontSize,
                                   UIColor::colorWithRed(0.40, 0.29, 0.13, 1));
    c.lblResultsTitle->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.lblResultsTitle->setTextAlignment(UITextAlignmentCenter);
    // As many lines as the text has (two at most, the font shrinks to keep them whole): a line
    // with Arabic-Indic digits stands taller than the font's own line height.
    c.lblResultsTitle->setNumberOfLines(0);
    c.lblResultsTitle->setShadowColor(UIColor::colorWithWhite(1, 0.6));
    c.lblResultsTitle->setShadowOffset(CGSizeMake(0, 1));
    root->addSubview(c.lblResultsTitle);

    const double top = kTopBarHeight + kCountLineHeight;
    c.tblSearchResults = std::make_shared<UITableView>(CGRectMake(0, top, w, h - top), UITableViewStylePlain);
    c.tblSearchResults->setAutoresizingMask(kFlexibleSize);
    c.tblSearchResults->setBackgroundColor(UIColor::clearColor());
    c.tblSearchResults->setOpaque(false);
    c.tblSearchResults->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    c.tblSearchResults->setRowHeight(44);
    root->addSubview(c.tblSearchResults);

    // The operator help, shown while the search bar is empty; the tablet's larger screen reads
    // it in a larger type. In Arabic the heading keeps clear of the switch at the left.
    const bool tablet = LumenoSDKAppDelegate::IsDeviceIPad();
    const double hintTopLeft = arabic ? 12 + kSegmentWidth : 20;
    c.lblHintTop = clearLabel(CGRectMake(hintTopLeft, kTopBarHeight + (tablet ? 12 : 14), w - 20 - hintTopLeft,
                                         tablet ? 26 : 22),
                              "Helvetica-Bold", tablet ? 19 : 15,
                              UIColor::colorWithRed(113 / 255.0, 77 / 255.0, 147 / 255.0, 1));
    c.lblHintTop->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.lblHintTop->setTextAlignment(arabic ? UITextAlignmentRight : UITextAlignmentLeft);
    c.lblHintTop->setAlpha(0);
    root->addSubview(c.lblHintTop);
    const double hintTop = kTopBarHeight + (tablet ? 48 : 40);
    c.lblHintTitle = clearLabel(CGRectMake(20, hintTop, w - 40, h - hintTop - 10), search_parts::kHelpFont, search_parts::helpFontSize(),
                                UIColor::colorWithRed(0.33, 0.24, 0.10, 1));
    c.lblHintTitle->setAutoresizingMask(kFlexibleSize);
    c.lblHintTitle->setNumberOfLines(0);
    c.lblHintTitle->setLineBreakMode(UILineBreakModeWordWrap);
    c.lblHintTitle->setAlpha(0);
    root->addSubview(c.lblHintTitle);

    c.activityView = listSpinner(w, top);
    root->addSubview(c.activityView);
    root->addSubview(c.viewTopBar);

    // The operator keys: added to the view when the keyboard first shows. Put away, the bar
    // stays just below the screen's bottom edge through every turn.
    auto keyBar = std::make_shared<OperatorKeyBar>(CGRectMake(0, h, w, OperatorKeyBar::kHeight));
    keyBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    std::shared_ptr<UIButton>* outlets[] = {&c.btnBarQoute, &c.btnBarAsterisk, &c.btnBarMinus, &c.btnBarOR};
    for (size_t i = 0; i < keyBar->keys().size(); ++i) {
        UIButton* raw = keyBar->keys()[i].get();
        raw->addTarget(&c, [&c, raw](UIControl*, UIEvent*) { c.keybarButtonPressed(raw); }, UIControlEventTouchUpInside);
        *outlets[i] = keyBar->keys()[i];
    }
    c.viewSearchBar = keyBar;
    return root;
}

}  // namespace

void SearchViewController::registerInterface() {
    if (!UIViewController::hasInterface("SearchView"))
        UIViewController::registerInterface("SearchView", [](UIViewController& owner) -> std::shared_ptr<UIView> {
            auto* search = dynamic_cast<SearchViewController*>(&owner);
            return search ? buildSearchView(*search) : nullptr;
        });
    SavedSearchesViewController::registerInterface();
    ShellScreenFactory::setMaker("SearchView", [] { return std::make_shared<SearchViewController>("SearchView"); });
    ShellScreenFactory::setMaker("SavedSearches",
                                 [] { return std::make_shared<SavedSearchesViewController>("SavedSearches"); });
}
