/*
 * Makes a vertical strip of equal touch zones, one per title, and reports which zone a finger is
 * over to its delegate while the finger moves. setIndexes builds the zones as labels, either
 * visible in the main color or invisible under a picture that carries the marks. Portrait and
 * landscape can swap that picture with a transition. A touch highlights the bar and reports an
 * index, then finger-down. Moves report further indexes, and an end or a cancel unhighlights the
 * bar and reports finger-up.
 */
#include "Classes/Index/UIScrollableBar.h"

#include <cmath>

#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UITouch.h"

namespace {
UIImagePtr imageOrNull(const std::string& name) { return name.empty() ? nullptr : UIImage::imageNamed(name); }
}  // namespace

UIScrollableBar::UIScrollableBar(CGRect frame) : UIView(frame) {}

UIScrollableBar::UIScrollableBar(CGRect frame, const std::vector<std::string>& labels, double topPadding)
    : UIView(frame) {
    // Labels only: bottom padding 8, the standard colors and no picture.
    setIndexes(labels, topPadding, 8, standardMainColor(), standardHighlightColor(), "", "");
}

UIColorPtr UIScrollableBar::standardMainColor() { return UIColor::colorWithRed(112 / 255.0, 118 / 255.0, 108 / 255.0, 1); }

UIColorPtr UIScrollableBar::standardHighlightColor() { return UIColor::colorWithRed(29 / 255.0, 29 / 255.0, 29 / 255.0, 1); }

void UIScrollableBar::setIndexes(const std::vector<std::string>& titles, double topPadding, double bottomPadding,
                                 UIColorPtr mainColor, UIColorPtr highlightColor, const std::string& mainImage,
                                 const std::string& highlightedImage) {
    ThisTitles_ = titles;
    IsPortrait_ = true;
    unhighColor_ = std::move(mainColor);
    highColor_ = std::move(highlightColor);
    mainImage_ = mainImage;
    highImage_ = highlightedImage;

    // Old zones are removed first, so setIndexes can be called again. An empty list leaves no
    // zones, and every touch then maps to -1.
    for (auto& label : ThisIndexLabels_) label->removeFromSuperview();
    ThisIndexLabels_.clear();
    if (titles.empty()) return;

    const CGRect b = bounds();
    // Whole-point label heights; a half point or more left over moves every second label
    // one point further down so the zones still fill the bar.
    const double u = (b.size.height - topPadding - bottomPadding) / static_cast<double>(titles.size());
    // Example: a 400-point bar with padding 10 and 8 and 30 titles gives u = 12.73, a = 12 and r =
    // 1. The zones then start at 10, 23, 35 and 48, and the last one ends at 385.
    const double a = std::floor(u);
    const double r = (u - a) < 0.5 ? 0 : 1;
    // In image mode the picture carries the numbers; the labels are invisible touch zones.
    const bool invisible = !unhighColor_ || !mainImage_.empty();
    double extra = 0;
    for (size_t k = 0; k < titles.size(); ++k) {
        auto label = std::make_shared<UILabel>(
            CGRectMake(0, topPadding + static_cast<double>(k) * a + extra, b.size.width, a));
        if (k % 2 == 0) extra += r;
        label->setFont(UIFont::fontWithName("Helvetica", 11));
        if (invisible) {
            label->setAlpha(0);
            label->setOpaque(true);
        } else {
            label->setTextColor(unhighColor_);
            label->setBackgroundColor(UIColor::clearColor());
            label->setOpaque(false);
        }
        label->setContentMode(UIViewContentModeTop);
        label->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight |
                                   UIViewAutoresizingFlexibleBottomMargin);
        label->setText(titles[k]);
        label->setTextAlignment(UITextAlignmentCenter);
        ThisIndexLabels_.push_back(label);
        addSubview(label);
    }

    if (!mainImage_.empty()) {
        // The picture draws one mark per equal share of its height, so it spans exactly the
        // zones (whose whole-point heights may leave a few points free below them) and
        // stretches with them: every mark stays over its own zone at any bar height.
        if (imgMainImg_) imgMainImg_->removeFromSuperview();
        // The picture spans from the first zone's top to the last zone's bottom, not the whole
        // bar.
        const double top = ThisIndexLabels_.front()->frame().origin.y;
        const double bottom = CGRectGetMaxY(ThisIndexLabels_.back()->frame());
        imgMainImg_ = std::make_shared<TransitionImageView>(CGRectMake(0, top, b.size.width, bottom - top));
        imgMainImg_->setImage(imageOrNull(mainImage_));
        imgMainImg_->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight |
                                         UIViewAutoresizingFlexibleBottomMargin);
        imgMainImg_->setHighlightedImage(imageOrNull(highImage_));
        imgMainImg_->setUserInteractionEnabled(false);
        // Inserted at index 0 so it lies behind the zones.
        insertSubview(imgMainImg_, 0);
    }
}

void UIScrollableBar::setLandscapeImage(const std::string& image, const std::string& highlightImage) {
    mainImageLandscape_ = image;
    highImageLandscape_ = highlightImage;
}

void UIScrollableBar::showPicture(const std::string& image, const std::string& highlight, double duration,
                                  CGRect start) {
    // Without a picture view nothing changes; an empty name keeps the current image or highlight.
    if (!imgMainImg_) return;
    if (!image.empty()) imgMainImg_->setImage(UIImage::imageNamed(image), true, duration, start);
    if (!highlight.empty()) imgMainImg_->setHighlightedImage(UIImage::imageNamed(highlight));
}

void UIScrollableBar::setupPortrait(double duration) {
    // Each setup returns early when the bar is already in that orientation, so repeated rotation
    // calls do not replay the transition.
    if (IsPortrait_) return;
    IsPortrait_ = true;
    showPicture(mainImage_, highImage_, duration, CGRectMake(0, 0, 44, 207));
}

void UIScrollableBar::setupLandscape(double duration) {
    if (!IsPortrait_) return;
    showPicture(mainImageLandscape_, highImageLandscape_, duration, CGRectMake(0, 0, 44, 367));
    IsPortrait_ = false;
}

int UIScrollableBar::getIndexForTouch(CGPoint point) const {
    const double y = point.y;
    // Edges are inclusive, so a point on two zones' shared edge goes to the upper zone.
    for (size_t i = 0; i < ThisIndexLabels_.size(); ++i) {
        const CGRect f = ThisIndexLabels_[i]->frame();
        if (y >= f.origin.y && y <= f.origin.y + f.size.height) return static_cast<int>(i);
    }
    if (ThisIndexLabels_.empty()) return -1;
    // A point above the first zone gives 0, and one at or below the last zone's top gives the last
    // index. Any other point outside every zone, such as one in a one-point gap, gives -1, which
    // is passed on unchanged.
    if (y <= ThisIndexLabels_.front()->frame().origin.y) return 0;
    if (y >= ThisIndexLabels_.back()->frame().origin.y) return static_cast<int>(ThisIndexLabels_.size()) - 1;
    return -1;
}

void UIScrollableBar::highlightBar() {
    if (highColor_)
        for (auto& label : ThisIndexLabels_) label->setTextColor(highColor_);
    // The picture switches only when there is no highlight color or the bar is in picture mode.
    if (imgMainImg_ && (!highColor_ || !mainImage_.empty())) imgMainImg_->setHighlighted(true);
}

void UIScrollableBar::unhighlightBar() {
    if (unhighColor_)
        for (auto& label : ThisIndexLabels_) label->setTextColor(unhighColor_);
    if (imgMainImg_ && (!unhighColor_ || !mainImage_.empty())) imgMainImg_->setHighlighted(false);
    // Both touchesEnded and touchesCancelled end here, so the delegate hears finger-up either way.
    if (delegate_) delegate_->scrollableBarFingerUp();
}

// The bar keeps its touches: passing only the start on would leave the view behind it
// with a touch that never ends.
void UIScrollableBar::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (touches.empty()) return;
    // Only the first touch counts. Its index is reported before finger-down.
    const CGPoint p = (*touches.begin())->locationInView(this);
    highlightBar();
    if (delegate_) {
        delegate_->scrollableBarSelectedIndex(getIndexForTouch(p));
        delegate_->scrollableBarFingerDown();
    }
}

void UIScrollableBar::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (touches.empty() || !delegate_) return;
    // Each move reports an index, possibly the same one again or -1.
    delegate_->scrollableBarSelectedIndex(getIndexForTouch((*touches.begin())->locationInView(this)));
}

void UIScrollableBar::touchesEnded(const UITouchSet&, UIEvent*) { unhighlightBar(); }

void UIScrollableBar::touchesCancelled(const UITouchSet&, UIEvent*) { unhighlightBar(); }
