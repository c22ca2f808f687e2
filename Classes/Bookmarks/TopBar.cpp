#include "Classes/Bookmarks/TopBar.h"

#include <algorithm>
#include <cmath>

#include "Classes/Bookmarks/ScreenSupport.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"

namespace {

// Room around a back button's caption, the button's narrowest width and the least gap kept
// between its face and the title's first ink.
constexpr double kCaptionPadding = 12, kMinimumWidth = 50, kTitleGap = 6;

double textWidth(const std::string& text, const UIFontPtr& font) {
    return font ? std::ceil(sizeWithFont(text, *font).width) : 0;
}

}  // namespace

void TopBar::nameBackButton(const std::shared_ptr<UIButton>& back, const std::shared_ptr<UILabel>& title,
                            std::string name, std::string fallback) {
    back_ = back;
    title_ = title;
    name_ = std::move(name);
    fallback_ = std::move(fallback);
    setNeedsLayout();
    layoutIfNeeded();
}

void TopBar::layoutSubviews() {
    std::shared_ptr<UIButton> back = back_.lock();
    if (!back) return;
    // The title is centred in its label; a longer one shrinks to the label's width.
    double titleLeft = bounds().size.width / 2;
    if (std::shared_ptr<UILabel> title = title_.lock(); title && !title->isHidden() && !title->text().empty()) {
        const CGRect t = title->frame();
        titleLeft = t.origin.x + std::max(0.0, (t.size.width - textWidth(title->text(), title->font())) / 2);
    }
    const UIEdgeInsets insets = back->titleEdgeInsets();
    auto widthFor = [&](const std::string& caption) {
        return std::max(kMinimumWidth, textWidth(caption, back->font()) + insets.left + insets.right + 2 * kCaptionPadding);
    };
    CGRect frame = back->frame();
    const double room = titleLeft - kTitleGap - frame.origin.x;
    const bool fits = widthFor(name_) <= room;
    const std::string& caption = fits ? name_ : fallback_;
    frame.size.width = widthFor(caption);
    back->setFrame(frame);
    for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)}) back->setTitle(caption, state);
}

TopBar::Paper TopBar::paper(double width, UIResponder* owner, std::function<void()> action) {
    Paper p;
    p.bar = std::make_shared<TopBar>(CGRectMake(0, 0, width, 44));
    p.bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    p.image = std::make_shared<UIImageView>(CGRectMake(0, 0, width, 44));
    p.image->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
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
