/*
 * Builds the frame shared by the bookmark-tab screens in one call, and lets the caller add a back
 * button afterwards. make sizes every view from the main screen's application frame and puts the
 * background inside the root. It also assembles the top bar with its image and title, but does not
 * attach the bar to the root. addBackButton places its button on that bar, so it must be called on
 * a layout that make returned, or topBar is null.
 */
#include "Classes/Bookmarks/TabScreenLayout.h"

#include "platform/text/UIFont.h"
#include "platform/ui/UIScreen.h"

TabScreenLayout TabScreenLayout::make(double titleInset) {
    constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    TabScreenLayout layout;
    // Only the application frame's size is kept; the origin is reset because the root is placed by
    // its parent. For example, a 320 by 460 frame gives width 320 and height 460.
    CGRect frame = UIScreen::mainScreen().applicationFrame();
    frame.origin = CGPointMake(0, 0);
    const double w = layout.width = frame.size.width;
    layout.height = frame.size.height;
    layout.root = std::make_shared<UIView>(frame);
    layout.root->setAutoresizingMask(kFlexibleSize);
    layout.root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.93, 0.86, 1));
    layout.background = std::make_shared<UIImageView>(CGRectMake(0, 0, w, layout.height));
    layout.background->setAutoresizingMask(kFlexibleSize);
    layout.root->addSubview(layout.background);

    layout.topBar = std::make_shared<TopBar>(CGRectMake(0, 0, w, kTopBarHeight));
    layout.topBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    layout.topBarImage = std::make_shared<UIImageView>(CGRectMake(0, 0, w, kTopBarHeight));
    layout.topBarImage->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    layout.topBar->addSubview(layout.topBarImage);
    // With titleInset 70 on a 320-point bar, the title spans x 70 to 250, 180 points wide. Its
    // flexible width keeps those side gaps when the bar resizes.
    layout.title = std::make_shared<UILabel>(CGRectMake(titleInset, 0, w - 2 * titleInset, kTopBarHeight));
    layout.title->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    layout.title->setTextAlignment(UITextAlignmentCenter);
    layout.title->setFont(UIFont::fontWithName("Helvetica-Bold", 18));
    // A title longer than the room between the bar's buttons shrinks to show whole.
    layout.title->setAdjustsFontSizeToFitWidth(true);
    layout.title->setMinimumFontSize(12);
    layout.title->setBackgroundColor(UIColor::clearColor());
    layout.title->setTextColor(UIColor::colorWithRed(0.33, 0.24, 0.10, 1));
    layout.title->setShadowColor(UIColor::colorWithWhite(1, 0.6));
    layout.title->setShadowOffset(CGSizeMake(0, 1));
    layout.topBar->addSubview(layout.title);
    return layout;
}

// The button sits 7 points down in the 44-point bar, so it is vertically centred. The 8-point left
// title inset moves the caption off the image's left edge. The lambda ignores the control and
// event it is given and only runs action.
std::shared_ptr<UIButton> TabScreenLayout::addBackButton(UIResponder* owner, std::function<void()> action) const {
    auto button = std::make_shared<UIButton>(CGRectMake(6, 7, 62, 30));
    button->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, 8, 0, 0));
    button->addTarget(owner, [action = std::move(action)](UIControl*, UIEvent*) { action(); }, UIControlEventTouchUpInside);
    topBar->addSubview(button);
    return button;
}
