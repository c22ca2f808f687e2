#include "Classes/Bookmarks/BookmarkGroupCellView.h"

#include "platform/text/UIFont.h"

BookmarkGroupCellView::BookmarkGroupCellView(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyleValue1, reuseIdentifier) {
    const double h = contentView()->bounds().size.height;
    // The icon takes the row's height, shrunk to fit it whole, so it never reaches into the
    // rows beside it where the rows are lower than its picture (landscape).
    imgSide_ = std::make_shared<UIImageView>(CGRectMake(0, 0, 54, h > 0 ? h : 60));
    imgSide_->setContentMode(UIViewContentModeScaleAspectFit);
    imgSide_->setAutoresizingMask(UIViewAutoresizingFlexibleHeight);
    contentView()->addSubview(imgSide_);
    lblTitle_ = std::make_shared<UILabel>(CGRectMake(60, 0, 150, h > 0 ? h : 60));
    lblTitle_->setFont(UIFont::fontWithName("Helvetica-Bold", 16));
    lblTitle_->setBackgroundColor(UIColor::clearColor());
    lblTitle_->setHighlightedTextColor(UIColor::whiteColor());
    lblTitle_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin |
                                   UIViewAutoresizingFlexibleHeight);
    lblTitle_->setTextAlignment(UITextAlignmentLeading);
    contentView()->addSubview(lblTitle_);
    placeForReadingDirection(*imgSide_);
    placeForReadingDirection(*lblTitle_);
    // The screen's paper shows through the rows.
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    contentView()->setBackgroundColor(UIColor::clearColor());
}
