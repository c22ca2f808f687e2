/*
 * The search screen's operator key bar. It lays out a background and four keys, and the
 * constructor creates them with zero frames before calling layoutSubviews to place them. Every
 * later size change goes through the same layout, so portrait and landscape share one calculation.
 */
#include "Classes/Search/OperatorKeyBar.h"

#include <cmath>

#include "Classes/Search/SearchScreenParts.h"

namespace {

constexpr double kGap = 6;
constexpr double kKeyHeight = 32;

}  // namespace

OperatorKeyBar::OperatorKeyBar(CGRect frame) : UIView(frame) {
    background_ = std::make_shared<UIImageView>(bounds());
    // Stretched from a 1-point left cap so the pattern fills any width. A plain colour stands in
    // when the image is absent.
    if (auto image = UIImage::imageNamed("tabbar-pattern.png")) background_->setImage(image->stretchableImageWithLeftCapWidth(1, 0));
    else background_->setBackgroundColor(UIColor::colorWithRed(0.23, 0.19, 0.13, 1));
    addSubview(background_);
    // One title per key, in the same index order as keys_.
    const char* titles[] = {"\" \"", "*", "-", "OR"};
    for (size_t i = 0; i < keys_.size(); ++i) {
        auto key = search_parts::barButton(CGRectZero, 15);
        key->setTitle(titles[i], UIControlStateNormal);
        if (auto image = UIImage::imageNamed("black-button.png"))
            key->setBackgroundImage(image->stretchableImageWithLeftCapWidth(16, 0), UIControlStateNormal);
        if (auto image = UIImage::imageNamed("black-button-t.png"))
            key->setBackgroundImage(image->stretchableImageWithLeftCapWidth(16, 0), UIControlStateHighlighted);
        addSubview(key);
        keys_[i] = key;
    }
    // The keys were made with CGRectZero, and this call gives them their first real frames.
    layoutSubviews();
}

void OperatorKeyBar::layoutSubviews() {
    const CGSize size = bounds().size;
    background_->setFrame(CGRectMake(0, 0, size.width, size.height));
    const double n = static_cast<double>(keys_.size());
    // Example: width 320 with four keys gives floor((320 − 30) / 4) = 72.
    const double keyWidth = std::floor((size.width - (n + 1) * kGap) / n);
    // What the whole keys leave over goes to the outer margins, so the row stays centred.
    const double left = std::floor((size.width - n * keyWidth - (n - 1) * kGap) / 2);
    const double top = std::floor((size.height - kKeyHeight) / 2);
    for (size_t i = 0; i < keys_.size(); ++i)
        keys_[i]->setFrame(CGRectMake(left + static_cast<double>(i) * (keyWidth + kGap), top, keyWidth, kKeyHeight));
}
