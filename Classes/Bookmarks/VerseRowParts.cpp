/*
 * Makes the view pieces the bookmark and search rows build their cells from. Each call returns a
 * new view that the caller adds to its row.
 */
#include "Classes/Bookmarks/VerseRowParts.h"

#include <cmath>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"

namespace verse_row {

std::shared_ptr<UILabel> clearLabel(CGRect frame, const char* font, double size) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::fontWithName(font, size));
    label->setBackgroundColor(UIColor::clearColor());
    label->setHighlightedTextColor(UIColor::whiteColor());
    return label;
}

std::shared_ptr<UIButton> verseBadge(double h) {
    // The badge's top is floor((h - 44) / 2), so a 60-point row puts it at y 8, and a row under 44
    // points gives a negative top. The flexible right margin keeps it pinned to the row's left.
    auto badge = std::make_shared<UIButton>(CGRectMake(0, std::floor((h - 44) / 2), 44, 44));
    badge->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin);
    for (unsigned state : {UIControlStateNormal, UIControlStateDisabled})
        badge->setBackgroundImage(UIImage::imageNamed("bookmarks-search-aya.png"), state);
    badge->setBackgroundImage(UIImage::imageNamed("bookmarks-search-aya-t.png"), UIControlStateHighlighted);
    for (unsigned state : kAllStates) badge->setTitleColor(UIColor::blackColor(), state);
    badge->setFont(UIFont::fontWithName("Helvetica", 11));
    badge->setTitleEdgeInsets(UIEdgeInsetsMake(0, 1, 0, 0));
    badge->setTitleShadowColor(UIColor::colorWithWhite(1, 0.3), UIControlStateNormal);
    badge->titleLabel()->setShadowOffset(CGSizeMake(0, 1));
    // The badge is disabled with adjustsImageWhenDisabled off. It therefore shows the normal image
    // at full strength, which is why that image is also set for the disabled state.
    badge->setEnabled(false);
    badge->setAdjustsImageWhenDisabled(false);
    badge->setUserInteractionEnabled(false);
    return badge;
}

}  // namespace verse_row
