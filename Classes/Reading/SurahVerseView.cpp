/*
 * Shows one row of the reading table: either an Arabic verse that the screen's font loader draws
 * into a canvas, or a translation or transliteration label, depending on whether setArabicMetaData
 * or setTranslationMetaData was called last (ThisVerseType_ 0 or 1). Each setter stores its
 * record, looks up the chapter's verse count, then runs refreshView and updateVerseBG. For Arabic
 * rows, refreshView also lays out a left column of juz, sajda and hizb marks above a verse-number
 * badge, and containedViewDidScroll later floats that column down the row as it scrolls. The bits
 * in ThisVerseState_ pick the background colour, and one file-wide flag for coloured translation
 * text is shared by all rows and reloaded on the TranslationDidChange notification. A touch held
 * still for kLongPressSeconds asks the owning cell to select the verse and show the dial.
 */
#include "Classes/Reading/SurahVerseView.h"

#include "Classes/App/TranslationNotice.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/SurahViewCell.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/hosting/UIScrollView.h"

#include <cmath>

namespace {

// Shared by every SurahVerseView in the process. It starts true, so rows built before the setting
// is read get coloured text, and checkColoredTranslation overwrites it from user defaults.
bool coloredTranslationFlag = true;

// Takes 0–255 colour components and scales them to the 0–1 range; alpha is already 0–1. For
// example, rgb(123, 78, 0) gives about (0.482, 0.306, 0).
UIColorPtr rgb(int r, int g, int b, double a = 1) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a); }

UIImagePtr image(const char* name) { return UIImage::imageNamed(name); }

}  // namespace

// Subviews are added bottom to top: background strip, translation label, Arabic canvas, icon
// column, border. The canvas therefore lies over the label, and the column's badges lie over the
// canvas.
SurahVerseView::SurahVerseView(CGRect frame, SurahViewCell* cell, bool forTranslation)
    : UIView(frame), forTranslationOnly_(forTranslation), verseCell_(cell) {
    const double W = frame.size.width, H = frame.size.height;
    setOpaque(false);

    // The strip starts at kColumnWidth, so highlight colours cover only the text area and never
    // the number column.
    viewBGVerse_ = std::make_shared<UIView>(CGRect{{kColumnWidth, 0}, {W - kColumnWidth, H}});
    viewBGVerse_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin |
                                      UIViewAutoresizingFlexibleHeight);
    viewBGVerse_->setBackgroundColor(UIColor::whiteColor());
    viewBGVerse_->setContentMode(UIViewContentModeLeft);
    addSubview(viewBGVerse_);

    // The 65-point left inset and 15-point right inset give a 240-point label in a 320-point row.
    // The 20-point height is only a start, because refreshView resizes the shown label to the full
    // row height.
    lblTranslation_ = std::make_shared<UILabel>(CGRect{{65, 0}, {W - 80, 20}});
    lblTranslation_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin |
                                         UIViewAutoresizingFlexibleHeight | UIViewAutoresizingFlexibleBottomMargin);
    lblTranslation_->setNumberOfLines(0);
    lblTranslation_->setFont(UIFont::fontWithName("Helvetica", 17));
    lblTranslation_->setBaselineAdjustment(UIBaselineAdjustmentAlignCenters);
    lblTranslation_->setOpaque(false);
    lblTranslation_->setBackgroundColor(UIColor::clearColor());
    lblTranslation_->setContentMode(UIViewContentModeLeft);
    // The colour is read only at construction, so a row built while the flag is false keeps the
    // default colour until translationDidChange recolours it.
    if (coloredTranslationFlag) lblTranslation_->setTextColor(rgb(123, 78, 0));
    addSubview(lblTranslation_);

    // The canvas covers the whole row, column included. Setting this view as its delegate makes
    // its drawing call drawArabicVerseInCanvas.
    arabicVerseCanvas_ = std::make_shared<VerseCanvas>(CGRect{{0, 0}, {W, H}});
    arabicVerseCanvas_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    arabicVerseCanvas_->setBackgroundColor(UIColor::clearColor());
    arabicVerseCanvas_->setOpaque(false);
    arabicVerseCanvas_->setContentMode(UIViewContentModeRight);
    arabicVerseCanvas_->setDelegate(this);
    addSubview(arabicVerseCanvas_);

    viewIconFloat_ = std::make_shared<UIView>(CGRect{{0, 0}, {kColumnWidth, H}});
    viewIconFloat_->setAutoresizingMask(UIViewAutoresizingFlexibleHeight | UIViewAutoresizingFlexibleBottomMargin);
    viewIconFloat_->setBackgroundColor(UIColor::clearColor());
    viewIconFloat_->setOpaque(false);
    // Autoresizing of the badges is off, so they keep their fixed 43- and 44-point sizes while the
    // column stretches with the row.
    viewIconFloat_->setAutoresizesSubviews(false);
    viewIconFloat_->setContentMode(UIViewContentModeTop);
    addSubview(viewIconFloat_);

    // Centres the 44-point badge in the column using integer division, so an odd remainder rounds
    // down. For example, a 60-point column puts the badge at x = 8.
    btnAyahNum_ = std::make_shared<UIButton>(CGRect{{static_cast<double>((static_cast<int>(kColumnWidth) - 44) / 2), 0}, {44, 44}});
    btnAyahNum_->setTitleColor(UIColor::blackColor(), UIControlStateDisabled);
    btnAyahNum_->setFont(UIFont::fontWithName("Helvetica", 11));
    btnAyahNum_->setTitleEdgeInsets(UIEdgeInsets{0, 1, 0, 0});
    // The badge is disabled and ignores touches so that presses reach this view's long-press
    // handling; its disabled-state colour and image are what the user sees.
    btnAyahNum_->setEnabled(false);
    btnAyahNum_->setAdjustsImageWhenDisabled(false);
    btnAyahNum_->setUserInteractionEnabled(false);
    viewIconFloat_->addSubview(btnAyahNum_);

    // The note icon sits just right of the badge, overlapping it by 2 points, and is centred on it
    // vertically: floor((44 − 20) / 2) = 12.
    const CGRect badge = btnAyahNum_->frame();
    imgBookmarkedNote_ = std::make_shared<UIImageView>(
        CGRect{{badge.origin.x + badge.size.width - 2, std::floor((badge.size.height - 20) * 0.5)}, {19, 20}});
    imgBookmarkedNote_->setHidden(true);
    viewIconFloat_->addSubview(imgBookmarkedNote_);

    // A 1-point line along the row's bottom edge, right of the column. FlexibleTopMargin keeps it
    // at the bottom as the row grows, and refreshView decides when it shows.
    viewBorder_ = std::make_shared<UIView>(CGRect{{kColumnWidth, H - 1}, {W - kColumnWidth, 1}});
    viewBorder_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    viewBorder_->setBackgroundColor(rgb(216, 210, 189));
    viewBorder_->setHidden(true);
    addSubview(viewBorder_);

    // The closure captures this, which is why the destructor removes the observer first.
    NSNotificationCenter::defaultCenter().addObserver(this, "TranslationDidChange", [this] { translationDidChange(); });
    // A translation index of 0 means no translation is selected; only a nonzero index reloads the
    // colour flag.
    iCurrentTranslation_ = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
    if (iCurrentTranslation_ != 0) checkColoredTranslation();
}

// Everything that holds this view is detached here: the notification observer, a pending
// long-press timer whose closure captures this, and the canvas delegate. Otherwise none of them
// could call into a destroyed view.
SurahVerseView::~SurahVerseView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    cancelLongPress();
    arabicVerseCanvas_->setDelegate(nullptr);
}

void SurahVerseView::checkColoredTranslation() {
    coloredTranslationFlag = NSUserDefaults::standardUserDefaults().boolForKey("ColoredTranslation");
}

bool SurahVerseView::coloredTranslation() { return coloredTranslationFlag; }

// Returns null when the row has no cell, and several callers check for that.
SurahViewController* SurahVerseView::controller() const { return verseCell_ ? verseCell_->viewController() : nullptr; }

// Reads the verse from whichever record matches the current row type and gives 0 when that record
// is null. Callers treat anything below 1 as a row with no verse number.
int SurahVerseView::rowVerse() const {
    if (ThisVerseType_ == 1) return TranslationMetaData_ ? TranslationMetaData_->ThisVerse() : 0;
    return ArabicMetaData_ ? ArabicMetaData_->ThisVerse() : 0;
}

int SurahVerseView::rowSurah() const {
    if (ThisVerseType_ == 1) return TranslationMetaData_ ? TranslationMetaData_->ThisSurah() : 0;
    return ArabicMetaData_ ? ArabicMetaData_->ThisSurah() : 0;
}

// Translator 1000 takes its direction from the text itself. A record with missing text follows the
// translation notice's direction, and any other record follows the per-translator table.
bool SurahVerseView::recordIsRTL(const TranslationMeta* meta) const {
    if (!meta) return false;
    if (meta->ThisTranslator() == 1000) return ChapterInfo::isTextRTL(meta->Translation());
    if (meta->TextMissing()) return translation_notice::readsRightToLeft();
    return ChapterInfo::isTranslationRTL(meta->ThisTranslator());
}

void SurahVerseView::setArabicMetaData(std::shared_ptr<ArabicVerseMeta> meta) {
    setContentMode(UIViewContentModeRight);
    // The type is set before the record is stored, and refreshView reads both. A null record
    // leaves maxVersesInSurah_ at 0.
    ThisVerseType_ = 0;
    ArabicMetaData_ = std::move(meta);
    maxVersesInSurah_ = ArabicMetaData_ ? ChapterInfo::getVersesFromNumber(ArabicMetaData_->ThisSurah()) : 0;
    refreshView();
    updateVerseBG();
}

void SurahVerseView::setTranslationMetaData(std::shared_ptr<TranslationMeta> meta) {
    // The direction is worked out from the incoming pointer before it is moved into the member.
    setContentMode(recordIsRTL(meta.get()) ? UIViewContentModeRight : UIViewContentModeLeft);
    ThisVerseType_ = 1;
    TranslationMetaData_ = std::move(meta);
    maxVersesInSurah_ = TranslationMetaData_ ? ChapterInfo::getVersesFromNumber(TranslationMetaData_->ThisSurah()) : 0;
    refreshView();
    updateVerseBG();
}

// A call made while a refresh is running returns at once. The selected bit is cleared on every
// refresh so a reused row does not keep an old highlight; the setters repaint the background right
// after.
void SurahVerseView::refreshView() {
    if (isRefreshing_) return;
    isRefreshing_ = true;
    ThisVerseState_ &= ~kSelected;
    const double W = bounds().size.width, H = bounds().size.height;

    if (ThisVerseType_ == 1) {
        refreshBookmarked();
        arabicVerseCanvas_->setHidden(true);
        // Both labels are cleared first, so a reused row shows no stale text when the new record
        // is null or has translator 0.
        lblTranslation_->setText("");
        if (lblTransliteration_) lblTransliteration_->setText(nullptr);
        UIView* shown = lblTranslation_.get();
        // The record drawn decides, should the setting have changed without the notice yet.
        const bool transliterated =
            TranslationMetaData_ ? TranslationMetaData_->ThisTranslator() == 10 : iCurrentTranslation_ == 10;
        // Translator 10 is rendered as HTML in a styled label. That label is created on first use
        // and kept for later refreshes.
        if (transliterated) {
            if (!lblTransliteration_) {
                lblTransliteration_ = std::make_shared<TTStyledTextLabel>(CGRect{{65, 0}, {W - 80, H}});
                lblTransliteration_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                                         UIViewAutoresizingFlexibleRightMargin |
                                                         UIViewAutoresizingFlexibleHeight);
                lblTransliteration_->setBackgroundColor(UIColor::clearColor());
                lblTransliteration_->setOpaque(false);
                lblTransliteration_->setContentMode(UIViewContentModeLeft);
                lblTransliteration_->setFont(UIFont::fontWithName("Helvetica", 15));
                if (coloredTranslationFlag) lblTransliteration_->setTextColor(rgb(13, 28, 64));
                addSubview(lblTransliteration_);
            }
            lblTransliteration_->setHidden(false);
            lblTranslation_->setHidden(true);
            shown = lblTransliteration_.get();
        } else {
            // With no record, the plain label is hidden and nothing shows in its place.
            lblTranslation_->setHidden(!TranslationMetaData_);
            if (lblTransliteration_) lblTransliteration_->setHidden(true);
        }
        btnAyahNum_->setHidden(true);
        for (auto* mark : {btnSajda_.get(), btnJuzHizb_.get(), btnHizb_.get()})
            if (mark) mark->setHidden(true);
        lblTranslation_->setTextAlignment(recordIsRTL(TranslationMetaData_.get()) ? UITextAlignmentRight
                                                                                   : UITextAlignmentLeft);
        // A record with translator 0 leaves both labels empty and their frames unchanged.
        if (TranslationMetaData_ && TranslationMetaData_->ThisTranslator() != 0) {
            if (TranslationMetaData_->ThisTranslator() == 10) {
                // lblTransliteration_ exists here, because translator 10 made transliterated true
                // above, which created it.
                lblTransliteration_->setHtml(TranslationMetaData_->Translation());
            } else {
                lblTranslation_->setFont(ChapterInfo::translationFont("Helvetica", TranslationMetaData_->getFontSize(),
                                                                       TranslationMetaData_->ThisTranslator()));
                lblTranslation_->setText(TranslationMetaData_->Translation());
            }
            shown->setFrame(CGRect{{65, 0}, {W - 80, H}});
        }
        // With no record the border always shows. On the chapter's last verse it shows only when
        // the translation text is empty, and on any other verse it always shows.
        if (!TranslationMetaData_) {
            viewBorder_->setHidden(false);
        } else if (TranslationMetaData_->ThisVerse() == maxVersesInSurah_) {
            viewBorder_->setHidden(!TranslationMetaData_->Translation().empty());
        } else {
            viewBorder_->setHidden(false);
        }
    } else if (rowVerse() >= 1) {
        lblTranslation_->setHidden(true);
        if (lblTransliteration_) lblTransliteration_->setHidden(true);
        arabicVerseCanvas_->setHidden(false);
        updateVerseNumberColumn();
        forceLoadArabicVerse();
        // An Arabic row's border shows only when no translation is selected and the verse is not
        // the chapter's last.
        viewBorder_->setHidden(!(iCurrentTranslation_ == 0 && rowVerse() != maxVersesInSurah_));
    } else {
        lblTranslation_->setHidden(true);
        if (lblTransliteration_) lblTransliteration_->setHidden(true);
        arabicVerseCanvas_->setHidden(false);
        btnAyahNum_->setHidden(true);
        imgBookmarkedNote_->setHidden(true);
        for (auto* mark : {btnSajda_.get(), btnJuzHizb_.get(), btnHizb_.get()})
            if (mark) mark->setHidden(true);
        // A row without a verse number drops its bookmark and search bits. refreshBookmarked then
        // asks the cell again, using this row's number.
        ThisVerseState_ &= ~(kBookmarked | kReflectedSearch);
        refreshBookmarked();
        if (arabicVerseCanvas_->alpha() != 1) arabicVerseCanvas_->setAlpha(1);
        arabicVerseCanvas_->setNeedsDisplay();
        viewBorder_->setHidden(true);
    }
    isRefreshing_ = false;
}

// Does nothing when the bit already has the requested value, so repeated calls do not repaint the
// background.
void SurahVerseView::setBit(unsigned bit, bool on) {
    if (((ThisVerseState_ & bit) != 0) == on) return;
    ThisVerseState_ = on ? (ThisVerseState_ | bit) : (ThisVerseState_ & ~bit);
    updateVerseBG();
}

// With no record, the cell is asked about verse 0.
void SurahVerseView::refreshBookmarked() {
    const bool hasRecord = ThisVerseType_ == 1 ? TranslationMetaData_ != nullptr : ArabicMetaData_ != nullptr;
    const int verse = hasRecord ? rowVerse() : 0;
    setIsBookmarked(verseCell_ && verseCell_->isVerseBookmarked(verse));
}

// Builds a 43-point mark button centred in the column, disabled and non-interactive like the
// badge. The caller supplies its image, title and insets.
std::shared_ptr<UIButton> SurahVerseView::makeMarkButton() {
    auto button = std::make_shared<UIButton>(
        CGRect{{static_cast<double>((static_cast<int>(kColumnWidth) - 43) / 2), 0}, {43, 43}});
    button->setFont(UIFont::fontWithName("Helvetica", 11));
    button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    button->setTitleColor(UIColor::blackColor(), UIControlStateDisabled);
    button->setEnabled(false);
    button->setAdjustsImageWhenDisabled(false);
    button->setUserInteractionEnabled(false);
    viewIconFloat_->addSubview(button);
    return button;
}

// Stacks the marks from a starting offset t, each adding its height plus a gap, and puts the badge
// at the final t. maxAyahColumnHeight_ records the bottom of the stack for containedViewDidScroll.
// Example: font size 2, a juz verse that is also hizb: juz at 15, hizb at 60, badge at 103, height
// 147.
void SurahVerseView::updateVerseNumberColumn() {
    if (ThisVerseType_ == 1) {
        // Translation rows have no column, so their floating height is 0.
        maxAyahColumnHeight_ = 0;
        btnAyahNum_->setHidden(true);
        for (auto* mark : {btnSajda_.get(), btnJuzHizb_.get(), btnHizb_.get()})
            if (mark) mark->setHidden(true);
        return;
    }
    btnAyahNum_->setHidden(false);
    for (auto* mark : {btnSajda_.get(), btnJuzHizb_.get(), btnHizb_.get()})
        if (mark) mark->setHidden(true);
    // The column is moved back to the row's top before layout, since scrolling may have moved it
    // down.
    CGRect column = viewIconFloat_->frame();
    column.origin.y = 0;
    viewIconFloat_->setFrame(column);

    int t;
    // The starting offset follows the Arabic font size setting 0–4. Any other value uses the
    // offset for size 1.
    switch (LumenoSDKAppDelegate::ArabicFontSize()) {
    case 0: t = 7; break;
    case 1: t = 10; break;
    case 2: t = 15; break;
    case 3: t = 17; break;
    case 4: t = 22; break;
    default: t = 10; break;
    }
    const int surah = rowSurah(), verse = rowVerse();
    auto place = [&](const std::shared_ptr<UIButton>& b) {
        CGRect f = b->frame();
        f.origin.y = t;
        b->setFrame(f);
        b->setHidden(false);
    };
    // Juz is tested before sajda and they are exclusive, so a verse that is both shows only the
    // juz mark.
    if (ChapterInfo::isJuz(surah, verse)) {
        if (!btnJuzHizb_) {
            btnJuzHizb_ = makeMarkButton();
            btnJuzHizb_->setBackgroundImage(image("sura-marks-juz.png"), UIControlStateDisabled);
            btnJuzHizb_->setTitleEdgeInsets(UIEdgeInsets{23, 1, 0, 0});
        }
        place(btnJuzHizb_);
        btnJuzHizb_->setTitle(LumenoSDKAppDelegate::InterfaceNumber(ChapterInfo::juzFrom(surah, verse)), UIControlStateNormal);
        t += 45;
    } else if (ChapterInfo::isSajda(surah, verse)) {
        if (!btnSajda_) {
            btnSajda_ = makeMarkButton();
            btnSajda_->setBackgroundImage(image("sura-marks-sajda.png"), UIControlStateDisabled);
        }
        place(btnSajda_);
        t += 45;
    }
    if (ChapterInfo::isHizb(surah, verse)) {
        LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
        const int q = ChapterInfo::hezbFromSurah(app ? app->dbConnectionStatic() : nullptr, surah, verse);
        if (!btnHizb_) {
            btnHizb_ = makeMarkButton();
            btnHizb_->setTitleEdgeInsets(UIEdgeInsets{0, 0, 0, 0});
        }
        place(btnHizb_);
        static const char* kQuarterImages[] = {"sura-marks-34.png", "sura-marks-hezb.png", "sura-marks-14.png",
                                               "sura-marks-12.png"};
        // ((q % 4) + 4) % 4 keeps the index within 0–3 even when q is negative. For example, q = 5
        // gives 1 and q = −1 gives 3.
        btnHizb_->setBackgroundImage(image(kQuarterImages[((q % 4) + 4) % 4]), UIControlStateDisabled);
        // Gives 1 for q below 2, and otherwise (q − 1) / 4 truncated, plus 1. For example, q = 4
        // gives 1, q = 5 gives 2 and q = 9 gives 3.
        const int hizb = q - 1 < 1 ? 1 : static_cast<int>((q - 1) * 0.25) + 1;
        btnHizb_->setTitle(LumenoSDKAppDelegate::InterfaceNumber(hizb), UIControlStateNormal);
        t += 43;
    }

    // The bookmark state is refreshed first because the badge image depends on it. Bookmarked and
    // search-hit combine into four possible images.
    refreshBookmarked();
    const bool search = verseCell_ && verseCell_->isReflectingSearch(verse);
    const char* badgeImage = isBookmarked() ? (search ? "sura-aya-search-marked.png" : "sura-aya-bookmark.png")
                                            : (search ? "sura-aya-search.png" : "sura-aya.png");
    btnAyahNum_->setBackgroundImage(image(badgeImage), UIControlStateNormal);
    btnAyahNum_->setBackgroundImage(image(badgeImage), UIControlStateDisabled);
    // Centres on the column's current width rather than kColumnWidth. The note icon then goes at
    // badgeX + 42 and t + 12.
    const double badgeX = (static_cast<int>(viewIconFloat_->frame().size.width) - 44) / 2;
    btnAyahNum_->setFrame(CGRect{{badgeX, static_cast<double>(t)}, {44, 44}});
    imgBookmarkedNote_->setFrame(CGRect{{badgeX + 44 - 2, t + std::floor((44 - 20) * 0.5)}, {19, 20}});
    btnAyahNum_->setTitle(LumenoSDKAppDelegate::InterfaceNumber(verse), UIControlStateNormal);
    maxAyahColumnHeight_ = t + 44;
}

// The colour is chosen by precedence: playing, then selected, then bookmarked, then striping.
// Striping tints odd verses in chapters 1 and 9 and even verses elsewhere; for example, chapter 2
// verse 4 and chapter 1 verse 3 are tinted. A selected row with no verse number is clear.
void SurahVerseView::updateVerseBG() {
    const int v = rowVerse();
    const int surah = rowSurah();
    UIColorPtr color;
    if (isPlaying() && isBookmarked()) color = rgb(255, 230, 128);
    else if (isPlaying()) color = rgb(223, 255, 199, 0.6);
    else if (isSelected() && v >= 1 && isBookmarked()) color = rgb(255, 239, 151);
    else if (isSelected() && v >= 1) color = rgb(245, 235, 215);
    else if (isSelected()) color = UIColor::clearColor();
    else if (isBookmarked()) color = rgb(255, 239, 151);
    else if (v > 0 && ((surah == 1 || surah == 9) ? v % 2 == 1 : v % 2 == 0))
        color = UIColor::colorWithRed(0.96, 0.94, 0.87, 1);
    else color = UIColor::clearColor();
    viewBGVerse_->setBackgroundColor(color);
    // The icon is hidden first, so a row that lost its bookmark or note clears it; only bookmarked
    // Arabic rows with a note show it again.
    imgBookmarkedNote_->setHidden(true);
    if (ThisVerseType_ == 0 && isBookmarked() && verseCell_ && verseCell_->verseHasNote(v)) {
        imgBookmarkedNote_->setImage(image("note-little.png"));
        imgBookmarkedNote_->setHidden(false);
    }
}

// Slides the number column down as the row scrolls past the top, until the column's bottom meets
// the row's bottom. R is the row in scroll-view coordinates. Example: R.y 1000, height 400, column
// 100. Offset 1200 gives y = 200; offset 1350 gives 350 + 100 ≥ 400, so y = 300.
void SurahVerseView::containedViewDidScroll(UIScrollView* scrollView) {
    if (ThisVerseType_ != 0 || !scrollView) return;
    const CGRect R = convertRectToView(bounds(), scrollView);
    const double o = scrollView->contentOffset().y;
    CGRect column = viewIconFloat_->frame();
    // Rows 65 points tall or less never float their column.
    if (o > R.origin.y && R.size.height > 65) {
        if (o - R.origin.y + maxAyahColumnHeight_ < R.size.height) {
            SurahViewController* screen = controller();
            const bool tall = UIApplication::sharedApplication().statusBarFrame().size.height == 40;
            // The 13-point lift applies only when the status bar is exactly 40 tall and the screen
            // shows its dial control.
            const double k = tall && screen && screen->showingDialControl() ? 13 : 0;
            column.origin.y = o - R.origin.y - k;
        } else {
            column.origin.y = R.size.height - maxAyahColumnHeight_;
        }
    } else {
        column.origin.y = 0;
    }
    viewIconFloat_->setFrame(column);
}

void SurahVerseView::forceLoadArabicVerse() {
    // Rows without a verse number hide the canvas instead of drawing.
    if (rowVerse() < 1) arabicVerseCanvas_->setHidden(true);
    else updateArabicImage(rowVerse());
}

// Ignores 0 and any verse that no longer matches this row, such as a request that arrives after
// the row was reused. A matching negative verse fades the canvas to alpha 0.
void SurahVerseView::updateArabicImage(int verse) {
    if (ThisVerseType_ == 0) {
        lblTranslation_->setHidden(true);
        if (lblTransliteration_) lblTransliteration_->setHidden(true);
    }
    if (verse == 0 || verse != rowVerse()) return;
    if (verse > 0) {
        arabicVerseCanvas_->setNeedsDisplay();
        if (arabicVerseCanvas_->alpha() != 1) arabicVerseCanvas_->setAlpha(1);
    } else if (arabicVerseCanvas_->alpha() != 0) {
        arabicVerseCanvas_->setAlpha(0);
    }
}

// Called by the canvas as its delegate. Rows with a verse number, and rows in chapters 1 and 9
// that have a record, draw glyph bytes with the screen's font loader; any other row draws a
// bismillah image. The chapter comes from the screen when there is one.
void SurahVerseView::drawArabicVerseInCanvas(CGContext* context, VerseCanvas* canvas) {
    if (ThisVerseType_ != 0 || !context) return;
    SurahViewController* screen = controller();
    const double W = canvas->bounds().size.width, H = canvas->bounds().size.height;
    const int verse = rowVerse();
    const int surah = screen ? screen->iCurrentSurah() : rowSurah();
    if (verse >= 1 || (ArabicMetaData_ && (rowSurah() == 1 || rowSurah() == 9))) {
        if (!screen || !screen->fontLoader() || !ArabicMetaData_) return;
        const std::vector<uint8_t>& bytes = ArabicMetaData_->VerseData();
        if (bytes.empty()) return;  // no glyph data: an empty row
        // Passes the range 0 to size − 1 over the whole byte buffer, a flag for the chapter's last
        // verse, and widths of W − 10 and W − 70.
        screen->fontLoader()->drawVerseImageFromBytes(*context, verse, verse == maxVersesInSurah_, bytes, 0,
                                                      static_cast<int>(bytes.size()) - 1, static_cast<int>(W - 10),
                                                      static_cast<int>(W - 70));
        return;
    }
    // Chapters 95 and 97 use the second image.
    UIImagePtr bismillah = image(surah == 95 || surah == 97 ? "bismillah2.png" : "bismillah.png");
    if (!bismillah) return;
    const CGSize size = bismillah->size();
    // The image is centred and then shifted 40 points right. For example, W = 320 with a 200-point
    // image gives x = 100.
    bismillah->drawAtPoint(CGPoint{(W - size.width) * 0.5 + 40, (H - size.height) * 0.5});
}

void SurahVerseView::translationDidChange() {
    iCurrentTranslation_ = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
    // With index 0 the colours are left as they are.
    if (iCurrentTranslation_ == 0) return;
    checkColoredTranslation();
    // Both labels get the same colour: brown when the flag is set and black otherwise.
    UIColorPtr color = coloredTranslationFlag ? rgb(123, 78, 0) : UIColor::blackColor();
    lblTranslation_->setTextColor(color);
    if (lblTransliteration_) lblTransliteration_->setTextColor(color);
}

// Stops and drops any pending long-press timer. With no timer it only clears the already empty
// pointer.
void SurahVerseView::cancelLongPress() {
    if (ayahPressedTimer_) ayahPressedTimer_->invalidate();
    ayahPressedTimer_.reset();
}

void SurahVerseView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesBegan(touches, event);
    if (touches.empty()) return;
    SurahViewController* screen = controller();
    // The start point is measured in the controller's view, or against a null view when it is not
    // loaded. touchesMoved uses the same reference, so the two points compare.
    const UIView* reference = screen && screen->isViewLoaded() ? screen->view() : nullptr;
    beginLocation_ = (*touches.begin())->locationInView(reference);
    cancelLongPress();
    // Any earlier timer is cancelled first, so only the latest touch can fire showAyahOptions.
    ayahPressedTimer_ = NSTimer::scheduledTimer(kLongPressSeconds, false, [this](NSTimer&) { showAyahOptions(); });
}

void SurahVerseView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesMoved(touches, event);
    if (touches.empty()) return;
    SurahViewController* screen = controller();
    const UIView* reference = screen && screen->isViewLoaded() ? screen->view() : nullptr;
    const CGPoint p = (*touches.begin())->locationInView(reference);
    // Moving kLongPressSlop or more on either axis cancels the press.
    if (std::fabs(p.x - beginLocation_.x) >= kLongPressSlop || std::fabs(p.y - beginLocation_.y) >= kLongPressSlop)
        cancelLongPress();
}

void SurahVerseView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesEnded(touches, event);
    // Ending or cancelling a touch always stops the timer, so a touch released before
    // kLongPressSeconds never shows options.
    cancelLongPress();
}

void SurahVerseView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesCancelled(touches, event);
    cancelLongPress();
}

void SurahVerseView::showAyahOptions() {
    // The fired timer is dropped first, so a later cancelLongPress does not invalidate it. Only
    // rows with a verse number and a cell ask for the dial.
    ayahPressedTimer_.reset();
    const int verse = rowVerse();
    if (verse >= 1 && verseCell_) verseCell_->requestSelectionAndShowDial(this, verse, rowSurah());
}
