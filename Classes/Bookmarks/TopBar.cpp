/*
 * Builds the pickers' paper bar in one call. The bar, an image view, a title in paper ink and a
 * back button are made at the given width, and all three are added to the bar. The image, the
 * title text and the button caption are left for the caller to set.
 */
#include "Classes/Bookmarks/TopBar.h"

#include "Classes/Bookmarks/ScreenSupport.h"
#include "platform/text/UIFont.h"

TopBar::Paper TopBar::paper(double width, UIResponder* owner, std::function<void()> action) {
    Paper p;
    p.bar = std::make_shared<TopBar>(CGRectMake(0, 0, width, 44));
    p.bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    p.image = std::make_shared<UIImageView>(CGRectMake(0, 0, width, 44));
    p.image->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The title keeps 80 points free at each side; for example, width 320 gives x 80 to 240.
    // Flexible side margins keep it centred at a fixed width as the bar stretches, while the image
    // widens with the bar.
    p.title = std::make_shared<UILabel>(CGRectMake(80, 0, width - 160, 44));
    p.title->setTextAlignment(UITextAlignmentCenter);
    p.title->setFont(UIFont::fontWithName("Helvetica-Bold", 18));
    p.title->setTextColor(screen_support::paperBarInk());
    p.title->setBackgroundColor(UIColor::clearColor());
    p.title->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    p.back = std::make_shared<UIButton>(CGRectMake(6, 7, 64, 30));
    p.back->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    p.back->addTarget(owner, [action = std::move(action)](UIControl*, UIEvent*) { action(); }, UIControlEventTouchUpInside);
    for (const UIViewPtr& v : std::initializer_list<UIViewPtr>{p.image, p.title, p.back}) p.bar->addSubview(v);
    return p;
}
