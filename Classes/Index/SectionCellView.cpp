/*
 * Draws one row of the juz view: a hizb quarter with its title, a mark that shows the hizb number
 * on a hizb's first quarter and a fraction on the other three, and the sound button from
 * IndexViewCell. setRow turns a zero-based row into the 1-based quarter number and fills hezbVal
 * or hezbnum, which markTitle reads back, so setRow must run before any title is drawn.
 * setIndexMeta gives the row its title and chapter, and updateSoundStatus writes the chapter's
 * audio state back into that meta. A translation-change notification restyles the label until the
 * destructor removes the observer.
 */
#include "Classes/Index/SectionCellView.h"

#include <cmath>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"

namespace {

UIColorPtr quarterMarkColor() { return UIColor::colorWithRed(102 / 255.0, 82 / 255.0, 46 / 255.0, 1); }

}  // namespace

int SectionCellView::currentTextTranslation() {
    // The stored translation is returned as it is when there is no delegate or no content
    // database, since the text check below then cannot run; 0 is returned for the listed values.
    const int t = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
    if (t == 21 || t == 22 || t == 27 || t == 38 || t == 1000) return 0;
    // A translation without text here: the quarters open with their Arabic words instead of nothing.
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    sqlite3* content = app ? app->dbConnectionStatic() : nullptr;
    if (t != 0 && content && !ChapterInfo::hasTranslationText(content, t)) return 0;
    return t;
}

SectionCellView::SectionCellView(CGRect frame, int row, int theme_)
    : IndexViewCell(frame), theme(theme_), sectionNumber(row), thisFrame(frame) {
    identity_ = 1;
    // The handler captures this, so the destructor's removeObserver must run before the cell is
    // freed.
    NSNotificationCenter::defaultCenter().addObserver(this, "TranslationDidChange", [this] { refreshFont(); });
    setContentMode(UIViewContentModeLeft);
    setAutoresizesSubviews(true);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // This must come before setRow, because setRow styles the new label through applyTextStyle,
    // which reads iCurrentTranslation.
    iCurrentTranslation = currentTextTranslation();
    setRow(row, true);
    setOpaque(false);
}

SectionCellView::~SectionCellView() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void SectionCellView::applyTextStyle() {
    if (ChapterInfo::isTranslationRTL(iCurrentTranslation)) {
        lblSurahLabel->setTextAlignment(UITextAlignmentRight);
        lblSurahLabel->setFont(ChapterInfo::translationFont("GeezaPro", 16, iCurrentTranslation));
    } else {
        lblSurahLabel->setTextAlignment(UITextAlignmentLeft);
        lblSurahLabel->setFont(UIFont::fontWithName("Helvetica", 13));
    }
}

std::string SectionCellView::markTitle() const {
    // hezbVal and hezbnum are set by setRow just before each call. For quarter 5, n % 4 == 1 and
    // the title is hizb 2.
    if (sectionNumber % 4 == 1) return LumenoSDKAppDelegate::InterfaceNumber(hezbVal);
    // Slot 1 is never read, because n % 4 == 1 returns above. Quarter 6 gives m = 2, so "1/4";
    // quarter 7 gives "1/2"; quarter 8 gives m = 0, so "3/4".
    static const int numerators[4] = {3, 0, 1, 1};  // by quarter number modulo 4
    static const int denominators[4] = {4, 0, 4, 2};
    const int m = hezbnum;
    return stringWithFormat("%@/%@", LumenoSDKAppDelegate::InterfaceNumber(numerators[m]),
                            LumenoSDKAppDelegate::InterfaceNumber(denominators[m]));
}

void SectionCellView::setRow(int row, bool) {
    // This replaces the row value set by the constructor's initializer, so the quarter number is
    // always 1-based. Row 4 gives quarter 5, which opens hizb 2.
    sectionNumber = row + 1;
    const int n = sectionNumber;
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    bool made = false;
    // The label and mark are made once per view; a reused cell only gets new titles and, when the
    // style changes, a new background.
    if (!lblSurahLabel) {
        lblSurahLabel = std::make_shared<UILabel>(CGRectMake(55, 0, w - 110, h));
        lblSurahLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        lblSurahLabel->setBackgroundColor(UIColor::clearColor());
        lblSurahLabel->setOpaque(false);
        lblSurahLabel->setContentMode(UIViewContentModeRight);
        lblSurahLabel->setHighlightedTextColor(UIColor::whiteColor());
        lblSurahLabel->setLineBreakMode(UILineBreakModeTailTruncation);
        applyTextStyle();
        addSubview(lblSurahLabel);

        btnSectionIcon = std::make_shared<UIButton>(CGRectMake(w - 49, std::trunc((h - 44) / 2), 44, 44));
        btnSectionIcon->setFont(UIFont::fontWithName("Helvetica-Bold", 11));
        btnSectionIcon->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
        // The mark stays disabled, so its disabled-state title and image are what shows until
        // setSelected enables it.
        btnSectionIcon->setEnabled(false);
        btnSectionIcon->setAdjustsImageWhenDisabled(false);
        btnSectionIcon->setTitleEdgeInsets(UIEdgeInsets{0, 2, 0, 0});
        btnSectionIcon->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentCenter);
        addSubview(btnSectionIcon);
        made = true;
    }

    if (n % 4 == 1) {
        hezbVal = n / 4 + 1;
        btnSectionIcon->setTitleColor(UIColor::blackColor(), UIControlStateDisabled);
        btnSectionIcon->setTitle(markTitle(), UIControlStateDisabled);
        // isSectionedHizb is true while the quarter image is set, so the hizb image is loaded only
        // for a new button or when the row changes style.
        if (made || isSectionedHizb) {
            btnSectionIcon->setBackgroundImage(UIImage::imageNamed("index-marks-hezb.png"), UIControlStateDisabled);
            isSectionedHizb = false;
        }
    } else {
        hezbnum = n % 4;
        if (made || !isSectionedHizb) {
            btnSectionIcon->setTitleColor(quarterMarkColor(), UIControlStateDisabled);
            btnSectionIcon->setBackgroundImage(UIImage::imageNamed("index-marks-34.png"), UIControlStateDisabled);
            isSectionedHizb = true;
        }
        btnSectionIcon->setTitle(markTitle(), UIControlStateDisabled);
    }
}

// This fills the highlighted state, which setSelected shows by enabling and highlighting the mark.
// A quarter keeps its disabled-state title color and image for the normal state; a hizb mark gets
// both normal and highlighted.
void SectionCellView::setNormalImages() {
    if (!btnSectionIcon) return;
    const std::string title = markTitle();
    if (isSectionedHizb) {
        btnSectionIcon->setTitleColor(UIColor::colorWithRed(0, 94 / 255.0, 234 / 255.0, 1), UIControlStateHighlighted);
        btnSectionIcon->setBackgroundImage(UIImage::imageNamed("index-marks-34-t.png"), UIControlStateHighlighted);
        btnSectionIcon->setTitle(title, UIControlStateHighlighted);
    } else {
        btnSectionIcon->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        btnSectionIcon->setTitleColor(UIColor::blackColor(), UIControlStateHighlighted);
        btnSectionIcon->setTitle(title, UIControlStateNormal);
        btnSectionIcon->setTitle(title, UIControlStateHighlighted);
        btnSectionIcon->setBackgroundImage(UIImage::imageNamed("index-marks-hezb.png"), UIControlStateNormal);
        btnSectionIcon->setBackgroundImage(UIImage::imageNamed("index-marks-hezb-t.png"), UIControlStateHighlighted);
    }
}

void SectionCellView::setSelected(bool s) {
    if (btnSectionIcon) {
        if (s) setNormalImages();
        btnSectionIcon->setEnabled(s);
        btnSectionIcon->setHighlighted(s);
    }
    if (btnSoundIcon) btnSoundIcon->setHighlighted(false);
}

void SectionCellView::setHighlighted(bool h) {
    if (lblSurahLabel) lblSurahLabel->setHighlighted(h);
    setSelected(h);
}

void SectionCellView::setIndexMeta(const IndexRowMetaPtr& meta) {
    if (meta == thisMeta) return;
    thisMeta = meta;
    if (lblSurahLabel) lblSurahLabel->setText(meta ? meta->Title : std::string());
    // A repeated pointer returns early above, so the label and sound state are refreshed only when
    // the meta changes.
    isAudioavailable = meta && meta->HasAudioInstalled ? 1 : 0;
    updateSoundStatus();
}

void SectionCellView::updateSoundStatus() {
    const int surah = thisMeta ? thisMeta->Surah : 0;
    // With no meta the status is looked up for chapter 0. Statuses 1 and 3 are the ones copied
    // into the meta as installed.
    isAudioavailable = audioStatusFor(surah);
    applySoundStatus(isAudioavailable, PrevSoundInstalled);
    if (thisMeta) thisMeta->HasAudioInstalled = (isAudioavailable == 1 || isAudioavailable == 3);
}

void SectionCellView::soundButtonPressed() {
    if (delgate_ && thisMeta) delgate_->showSurahView(thisMeta->Surah, thisMeta->Verse, true);
}

void SectionCellView::refreshFont() {
    iCurrentTranslation = currentTextTranslation();
    // When the label does not exist yet, only the stored translation changes, and setRow applies
    // the style once it makes the label.
    if (lblSurahLabel) applyTextStyle();
}
