#include "Classes/Search/SavedSearchCell.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/CountPhrase.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextPreview.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"

namespace {

using screen_support::tr;

constexpr size_t kTitleCharacters = 200;
constexpr double kBadgeWidth = 36;
// The room the editing circle takes at the row's near edge.
constexpr double kEditingCircleRoom = 32;

UIColorPtr rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

}  // namespace

SavedSearchCell::SavedSearchCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& content = *contentView();
    const double h = content.bounds().size.height > 0 ? content.bounds().size.height : 44;

    btnEye = std::make_shared<UIButton>(CGRectMake(0, 0, 50, 44));
    btnEye->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin);
    btnEye->addTarget(this, [this](UIControl*, UIEvent*) { btnEyePressed(); }, UIControlEventTouchUpInside);
    content.addSubview(btnEye);

    lblTitle = std::make_shared<UILabel>(CGRectMake(50, 0, 120, h));
    lblTitle->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
    lblTitle->setAdjustsFontSizeToFitWidth(true);
    lblTitle->setMinimumFontSize(11);
    lblTitle->setBackgroundColor(UIColor::clearColor());
    lblTitle->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    lblTitle->setHighlightedTextColor(UIColor::whiteColor());
    content.addSubview(lblTitle);

    btnTrans = std::make_shared<UIButton>(CGRectMake(180, 13, kBadgeWidth, 17));
    btnTrans->setFont(UIFont::fontWithName("Helvetica", 11));
    btnTrans->setTitleColor(UIColor::whiteColor(), UIControlStateHighlighted);
    btnTrans->setTitleColor(rgb(101, 100, 94), UIControlStateDisabled);
    for (unsigned state : {unsigned(UIControlStateDisabled), unsigned(UIControlStateHighlighted)})
        btnTrans->setBackgroundImage(UIImage::imageNamed("lang-indecator.png"), state);
    btnTrans->setEnabled(false);
    btnTrans->setUserInteractionEnabled(false);
    btnTrans->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    content.addSubview(btnTrans);

    lblResults = std::make_shared<UILabel>(CGRectMake(218, 0, 75, 44));
    lblResults->setFont(UIFont::fontWithName("Helvetica", 13));
    lblResults->setTextColor(rgb(101, 100, 94));
    lblResults->setTextAlignment(UITextAlignmentRight);
    lblResults->setBackgroundColor(UIColor::clearColor());
    lblResults->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    lblResults->setHighlightedTextColor(UIColor::whiteColor());
    content.addSubview(lblResults);

    // An Arabic interface reads the row from the right: the count ends up at the left, clear of
    // the delete badge that editing shows at the right.
    for (UIView* part : {static_cast<UIView*>(btnEye.get()), static_cast<UIView*>(lblTitle.get()),
                         static_cast<UIView*>(btnTrans.get()), static_cast<UIView*>(lblResults.get())})
        placeForReadingDirection(*part);
    if (platformRightToLeft()) {
        lblTitle->setTextAlignment(UITextAlignmentRight);
        lblResults->setTextAlignment(UITextAlignmentLeft);
    }

    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    content.setBackgroundColor(UIColor::clearColor());
}

void SavedSearchCell::setSavedSearch(SavedSearch* search) {
    if (search != ThisSavedSearch_) {
        ThisSavedSearch_ = search;
        // One line shows a few words: a search of any length is cut before it is laid out. A query
        // that starts in Latin letters reads as one left-to-right run in a right-to-left row, its
        // operators ("forgiv*") where they were typed.
        std::string query = search ? previewOfText(search->strSearchText(), kTitleCharacters) : std::string();
        if (platformRightToLeft() && !query.empty() && !ChapterInfo::isTextRTL(query))
            query = str::leftToRightIsolate(query);
        lblTitle->setText(query);
        btnEye->setBackgroundImage(UIImage::imageNamed("search-eye-t.png"), UIControlStateHighlighted);
        setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        const std::string badge = search ? ChapterInfo::getTranslationAbbrNameForNumber(search->iTranslation()) : "";
        for (unsigned state : {unsigned(UIControlStateDisabled), unsigned(UIControlStateHighlighted)})
            btnTrans->setTitle(badge, state);
        // A language's name may be wider than its two letters: the badge grows about its centre.
        CGRect f = btnTrans->frame();
        const double w = std::max(kBadgeWidth, std::ceil(sizeWithFont(badge, *btnTrans->font()).width) + 10);
        f.origin.x += (f.size.width - w) / 2;
        f.size.width = w;
        btnTrans->setFrame(f);
        lblResults->setText(search && search->iHitCount() != 0 ? countPhrase(search->iHitCount(), "%@ results")
                                                               : std::string());
    }
    updateReflectionState();
}

void SavedSearchCell::updateReflectionState() {
    const bool marked = ThisSavedSearch_ && ThisSavedSearch_->isReflectedInSurah();
    lblTitle->setTextColor(marked ? rgb(134, 82, 167) : UIColor::blackColor());
    btnEye->setBackgroundImage(UIImage::imageNamed(marked ? "search-eye-on.png" : "search-eye.png"),
                               UIControlStateNormal);
}

void SavedSearchCell::btnEyePressed() {
    if (!ThisSavedSearch_ || !viewController_) return;
    viewController_->reflectSearchedVerses(!ThisSavedSearch_->isReflectedInSurah(), ThisSavedSearch_);
}

void SavedSearchCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    btnEye->setHighlighted(false);
    btnTrans->setEnabled(selected);
    btnTrans->setHighlighted(selected);
}

void SavedSearchCell::setHighlighted(bool highlighted, bool animated) {
    UITableViewCell::setHighlighted(highlighted, animated);
    btnEye->setHighlighted(false);
    btnTrans->setEnabled(highlighted || isSelected());
    btnTrans->setHighlighted(highlighted || isSelected());
}

void SavedSearchCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    btnEye->setUserInteractionEnabled(!isEditing());
    const bool rightToLeft = platformRightToLeft();
    // Moves a part towards the row's far end (the right in English), or back.
    auto toFarEnd = [rightToLeft](UIView& part, double by) {
        CGRect f = part.frame();
        f.origin.x += rightToLeft ? -by : by;
        part.setFrame(f);
    };
    // Widens the query towards the near or the far end (narrows it for a negative width).
    auto widenTitle = [this, rightToLeft](double by, bool atNearEnd) {
        CGRect f = lblTitle->frame();
        if (atNearEnd != rightToLeft) f.origin.x -= by;
        f.size.width += by;
        lblTitle->setFrame(f);
    };
    // The row keeps its place while the list edits, so the delete circle would lie on the eye:
    // the eye, and the query's near edge with it, step past the circle until editing ends.
    const bool besideCircle = isEditing() && editingStyle() != UITableViewCellEditingStyleNone;
    if (besideCircle != eyeBesideCircle_) {
        eyeBesideCircle_ = besideCircle;
        const double step = besideCircle ? kEditingCircleRoom : -kEditingCircleRoom;
        toFarEnd(*btnEye, step);
        widenTitle(-step, true);
    }
    // The delete button takes the row's far end: the count gives way to it, and the badge moves
    // into the count's place so that the query keeps the room it can.
    // The step taken is kept and taken back as it was: measured again, the badge would lie in
    // the count's place.
    const bool confirming = showingDeleteConfirmation();
    if (confirming != (countRoomGiven_ != 0)) {
        double step = -countRoomGiven_;
        if (confirming) {
            const CGRect count = lblResults->frame(), badge = btnTrans->frame();
            const double gap =
                std::max(CGRectGetMinX(count) - CGRectGetMaxX(badge), CGRectGetMinX(badge) - CGRectGetMaxX(count));
            step = count.size.width + gap;
        }
        countRoomGiven_ += step;
        lblResults->setHidden(confirming);
        toFarEnd(*btnTrans, step);
        widenTitle(step, false);
    }
}
