/*
 * Draws one row of the search results table. A row is either a chapter section header (collapse
 * button, chapter number, name as text or image, hit count) or a hit (verse badge, then the Arabic
 * verse or its translation). setThisSearchResult picks the layout from IsSurahSection. The
 * subviews for each layout are built the first time that layout is needed and reused when the cell
 * is recycled. The cell's selection and highlight calls redraw the badge and, for translations not
 * drawn as plain text, restyle the XHTML snippet. A touch held for kLongPressSeconds without
 * moving or ending reports the cell to tapAndHoldRow.
 */
#include "Classes/Search/SearchCellView.h"

#include <cmath>

#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Bookmarks/VerseRowParts.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Search/HighlightTextStyleSheet.h"
#include "Classes/Search/SearchViewCell.h"
#include "Classes/Search/SearchViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"

namespace {

constexpr double kLongPressSeconds = 0.7;
using verse_row::clearLabel;
using verse_row::kAllStates;
using screen_support::stretched;

// Converts 0–255 channel values to an opaque UIColor.
UIColorPtr rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

// Sets a frame together with the edge it stays pinned to.
void place(UIView& view, CGRect frame, unsigned margin) {
    view.setFrame(frame);
    view.setAutoresizingMask(margin);
}

}  // namespace

SearchCellView::SearchCellView(CGRect frame) : UIView(frame) {
    setOpaque(false);
    // Each new cell view installs a fresh HighlightTextStyleSheet as the global sheet for
    // styled-text labels.
    TTStyleSheet::setGlobalStyleSheet(std::make_shared<HighlightTextStyleSheet>());
    // Covers the whole view and resizes with it.
    contentView = std::make_shared<UIView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    contentView->setBackgroundColor(UIColor::clearColor());
    contentView->setContentMode(UIViewContentModeRight);
    contentView->setAutoresizesSubviews(true);
    contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(contentView);
}

SearchCellView::~SearchCellView() { cancelTapNHold(); }

void SearchCellView::setThisSearchResult(std::shared_ptr<SearchResult> result) {
    // Setting the same non-null result again changes nothing. A null result is always applied and
    // hides the view through alpha 0.
    if (result && result == ThisSearchResult_) return;
    ThisSearchResult_ = std::move(result);
    setAlpha(ThisSearchResult_ ? 1 : 0);
    if (!ThisSearchResult_) return;
    if (ThisSearchResult_->IsSurahSection()) {
        // Section headers show no selection colour; hit rows use blue.
        if (thisCell_) thisCell_->setSelectionStyle(UITableViewCellSelectionStyleNone);
        layoutHeader();
    } else {
        if (thisCell_) thisCell_->setSelectionStyle(UITableViewCellSelectionStyleBlue);
        layoutRow();
    }
}

// ---- Chapter section header ----

void SearchCellView::makeHeaderParts() {
    btnCollapse = std::make_shared<UIButton>(CGRectMake(0, 0, 320, 44));
    btnCollapse->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    btnCollapse->setBackgroundImage(stretched("search-partition.png", 159, 0), UIControlStateNormal);
    btnCollapse->setBackgroundImage(stretched("search-partition-t.png", 159, 0), UIControlStateHighlighted);
    btnCollapse->addTarget(this, [this](UIControl*, UIEvent*) { btnCollapsePressed(); }, UIControlEventTouchUpInside);
    contentView->addSubview(btnCollapse);

    lblSurahNumLabel = clearLabel(CGRectZero, "Helvetica-Bold", 13);
    lblSurahNumLabel->setTextColor(rgb(148, 124, 96));
    contentView->addSubview(lblSurahNumLabel);

    // The counter is not built in dua mode, so layoutHeader checks btnVerseCounter for null.
    if (!duaMode_) {
        btnVerseCounter = std::make_shared<UIButton>(CGRectZero);
        btnVerseCounter->setEnabled(false);
        btnVerseCounter->setUserInteractionEnabled(false);
        btnVerseCounter->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
        btnVerseCounter->setTitleEdgeInsets(UIEdgeInsetsMake(0, 0, 1, 0));
        btnVerseCounter->setBackgroundImage(UIImage::imageNamed("bookmark-count.png"), UIControlStateDisabled);
        btnVerseCounter->setTitleColor(rgb(134, 109, 60), UIControlStateDisabled);
        contentView->addSubview(btnVerseCounter);
    }

    imgSurahLabel = std::make_shared<UIImageView>(CGRectMake(0, 0, 94, 36));
    contentView->addSubview(imgSurahLabel);
    lblEngSurahLabel = clearLabel(CGRectZero, "Helvetica-Bold", 13);
    contentView->addSubview(lblEngSurahLabel);

    imgCollapseArrow = std::make_shared<UIImageView>(CGRectMake(0, 0, 44, 44));
    imgCollapseArrow->setImage(UIImage::imageNamed("bookmarks-arrow.png"));
    contentView->addSubview(imgCollapseArrow);
}

void SearchCellView::layoutHeader() {
    // btnCollapse marks that the header parts exist.
    if (!btnCollapse) makeHeaderParts();
    const SearchResult& section = *ThisSearchResult_;
    const double w = frame().size.width, h = frame().size.height;
    const int surah = section.surah();
    const bool namesAsImages = NSUserDefaults::standardUserDefaults().boolForKey("IndexInArabic");
    const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
    // Mirrored when the interface is Arabic or names are shown as images: the counter moves left
    // and the number moves right. With w 320, mirrored gives counter x 45 and number x 265;
    // otherwise counter x 275 and number x 55.
    const bool mirrored = arabic || namesAsImages;
    constexpr unsigned left = UIViewAutoresizingFlexibleRightMargin;   // pinned left
    constexpr unsigned right = UIViewAutoresizingFlexibleLeftMargin;   // pinned right

    if (btnVerseCounter) {
        place(*btnVerseCounter, CGRectMake(mirrored ? 45 : w - 45, 1, 35, 43), mirrored ? left : right);
        btnVerseCounter->setTitle(LumenoSDKAppDelegate::InterfaceNumber(section.SectionResultCount()), UIControlStateDisabled);
    }
    place(*lblSurahNumLabel, CGRectMake(mirrored ? w - 55 : 55, 0, 40, h), mirrored ? right : left);
    lblSurahNumLabel->setTextAlignment(mirrored ? UITextAlignmentRight : UITextAlignmentLeft);
    lblSurahNumLabel->setText(LumenoSDKAppDelegate::InterfaceNumber(surah));

    imgSurahLabel->setHidden(!namesAsImages);
    lblEngSurahLabel->setHidden(namesAsImages);
    if (namesAsImages) {
        // One image per chapter, named from the chapter number.
        imgSurahLabel->setImage(UIImage::imageNamed(stringWithFormat("sname_%i.png", surah)));
        // Pinned right at x = w - 141 plus the chapter's own offset, and centred vertically. With
        // w 320, offset 0 and h 44, the image spans x 179–273 and starts at y 4.
        place(*imgSurahLabel,
              CGRectMake(w - 141 + ChapterInfo::getSurahNameOffsetForAlignment(surah), std::floor((h - 36) / 2), 94, 36),
              right);
    } else {
        // In the mirrored layout the name is 25 points narrower.
        place(*lblEngSurahLabel, CGRectMake(83, 0, mirrored ? w - 124 : w - 99, h), mirrored ? right : left);
        lblEngSurahLabel->setTextAlignment(mirrored ? UITextAlignmentRight : UITextAlignmentLeft);
        lblEngSurahLabel->setText(ChapterInfo::getNameFromNumber(surah));
    }
    // The arrow is reset before rotating, because a recycled cell may still carry another
    // section's quarter turn.
    imgCollapseArrow->setTransform(CGAffineTransformIdentity);
    if (section.IsSectionCollapsed()) imgCollapseArrow->setTransform(CGAffineTransformMakeRotation(-M_PI / 2));
    // A header hides the border that the view may have shown as a hit row.
    if (viewBorder) viewBorder->setHidden(true);
}

void SearchCellView::btnCollapsePressed() {
    if (!ThisSearchResult_ || !ThisSearchResult_->IsSurahSection()) return;
    // Kept with the result only: the bookmark list's collapsed chapters are its own.
    const bool collapsed = !ThisSearchResult_->IsSectionCollapsed();
    ThisSearchResult_->setIsSectionCollapsed(collapsed);
    // The controller receives the result along with its new collapsed state.
    if (viewController_) viewController_->sectionWithRow(ThisSearchResult_, collapsed);
    // Only the arrow's quarter turn is animated, over 0.3 seconds.
    UIView::beginAnimations("ArrowAnim");
    UIView::setAnimationDuration(0.3);
    imgCollapseArrow->setTransform(CGAffineTransformIdentity);
    if (collapsed) imgCollapseArrow->setTransform(CGAffineTransformMakeRotation(-M_PI / 2));
    UIView::commitAnimations();
}

// ---- Hit row ----

void SearchCellView::makeRowParts() {
    const double w = frame().size.width, h = frame().size.height;
    // The labels keep their right margin on a wider row: a snippet is cut to the row's width less 78
    // points, so the label stays wider than that on a tablet too.
    constexpr unsigned flexible = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    lblTranslationHighlighted =
        std::make_shared<TTStyledTextLabel>(CGRectMake(55, std::floor((h - 20) / 2), std::floor(w - 62), 20));
    lblTranslationHighlighted->setAutoresizingMask(flexible);
    lblTranslationHighlighted->setBackgroundColor(UIColor::clearColor());
    lblTranslationHighlighted->setOpaque(false);
    lblTranslationHighlighted->setContentMode(UIViewContentModeLeft);
    lblTranslationHighlighted->setFont(UIFont::fontWithName("Helvetica", 13));
    lblTranslationHighlighted->setHighlightedTextColor(UIColor::whiteColor());
    contentView->addSubview(lblTranslationHighlighted);

    lblTranslation = clearLabel(CGRectMake(55, 0, w - 62, h), "Helvetica", 13);
    lblTranslation->setAutoresizingMask(flexible);
    lblTranslation->setContentMode(UIViewContentModeLeft);
    lblTranslation->setTextColor(rgb(123, 78, 0));
    lblTranslation->setLineBreakMode(UILineBreakModeTailTruncation);
    contentView->addSubview(lblTranslation);

    // The Arabic label is right-aligned and starts 10 points further left than the translation
    // labels.
    lblArabicVerse = clearLabel(CGRectMake(45, 0, w - 52, h), "GeezaPro", 16);
    lblArabicVerse->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
                                        UIViewAutoresizingFlexibleHeight);
    lblArabicVerse->setContentMode(UIViewContentModeRight);
    lblArabicVerse->setTextAlignment(UITextAlignmentRight);
    lblArabicVerse->setLineBreakMode(UILineBreakModeTailTruncation);
    contentView->addSubview(lblArabicVerse);

    btnVerse = verse_row::verseBadge(h);
    contentView->addSubview(btnVerse);
}

bool SearchCellView::showsPlainText() const {
    // With no result, or a right-to-left translator, the row uses the plain label, so selection
    // does not restyle a snippet.
    return !ThisSearchResult_ || ChapterInfo::isTranslationRTL(ThisSearchResult_->translator());
}

void SearchCellView::layoutRow() {
    if (!btnVerse) makeRowParts();
    const SearchResult& hit = *ThisSearchResult_;
    const double w = frame().size.width, h = frame().size.height;
    const std::string number = LumenoSDKAppDelegate::InterfaceNumber(hit.verse());
    for (unsigned state : kAllStates) btnVerse->setTitle(number, state);

    // Translator 0 means the row shows Arabic verse text; any other value means a translation.
    if (hit.translator() != 0) {
        const bool rtl = ChapterInfo::isTranslationRTL(hit.translator());
        const UITextAlignment alignment = rtl ? UITextAlignmentRight : UITextAlignmentLeft;
        lblTranslation->setTextAlignment(alignment);
        lblTranslationHighlighted->setTextAlignment(alignment);
        lblArabicVerse->setHidden(true);
        // Right-to-left translations use the plain label with the translator's font. Others use
        // the styled label, whose text showSelectionLook parses.
        lblTranslation->setHidden(!rtl);
        lblTranslationHighlighted->setHidden(rtl);
        if (rtl) {
            lblTranslation->setText(hit.VerseText());
            lblTranslation->setFont(ChapterInfo::translationFont("Helvetica", 13, hit.translator()));
        } else {
            // The snippet is built with the cell's current state, so a reused cell that is
            // selected or highlighted keeps the white look.
            showSelectionLook(thisCell_ && (thisCell_->isSelected() || thisCell_->isHighlighted()));
        }
    } else {
        lblArabicVerse->setHidden(false);
        lblTranslation->setHidden(true);
        lblTranslationHighlighted->setHidden(true);
        lblArabicVerse->setText(hit.VerseText());
        // Verses for which IsCompuslorySajda is true are drawn in green (22, 129, 1); all others
        // are drawn in black.
        lblArabicVerse->setTextColor(hit.IsCompuslorySajda() ? rgb(22, 129, 1) : UIColor::blackColor());
    }

    if (!viewBorder) {
        viewBorder = std::make_shared<UIView>(CGRectMake(0, h - 1, w, 1));
        viewBorder->setBackgroundColor(rgb(216, 210, 189));
        viewBorder->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        addSubview(viewBorder);
    }
    // The border is hidden under the last hit of a section.
    viewBorder->setHidden(hit.IsLastInSection());
}

// ---- Selection and highlight ----

void SearchCellView::showSelectionLook(bool on) {
    // Does nothing until the row parts exist and a result is set.
    if (!lblTranslationHighlighted || !ThisSearchResult_) return;
    // VerseText is parsed again as XHTML on every call, and the look is applied to the fresh
    // parse.
    TTStyledTextPtr snippet = TTStyledText::textFromXHTML(ThisSearchResult_->VerseText(), false, false);
    if (snippet) HighlightTextStyleSheet::applySelectionLook(*snippet, on);
    lblTranslationHighlighted->setText(snippet);
    lblTranslationHighlighted->setHighlighted(on);
    lblTranslationHighlighted->setTextColor(on ? UIColor::whiteColor() : UIColor::blackColor());
}

void SearchCellView::setSelected(bool selected) {
    if (!btnVerse) return;
    // The badge's enabled and highlighted states follow the selection.
    btnVerse->setEnabled(selected);
    btnVerse->setHighlighted(selected);
    if (!showsPlainText()) showSelectionLook(selected);
}

void SearchCellView::setHighlighted(bool highlighted) {
    if (!btnVerse) return;
    // The badge starts switched off; the steps below turn it on again where needed.
    btnVerse->setEnabled(false);
    btnVerse->setHighlighted(false);
    const bool selected = thisCell_ && thisCell_->isSelected();
    if (!showsPlainText()) {
        showSelectionLook(highlighted || selected);
        // Neither highlighted nor selected, so the badge stays off. If only selected, it is
        // switched back on just below.
        if (!highlighted && !selected) return;
        btnVerse->setEnabled(selected);
        btnVerse->setHighlighted(selected);
    }
    // A highlight always lights the badge, also on plain-text rows. On a plain-text row that is
    // only selected, the badge stays off.
    if (highlighted) {
        btnVerse->setEnabled(true);
        btnVerse->setHighlighted(true);
    }
}

// ---- Long press ----

void SearchCellView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // Each new touch restarts the hold timer.
    cancelTapNHold();
    // Dua mode has no long press.
    if (!duaMode_)
        tapNHoldTimer_ = NSTimer::scheduledTimer(kLongPressSeconds, false, [this](NSTimer&) { tapNHoldFired(); });
    UIView::touchesBegan(touches, event);
}

void SearchCellView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    // Any movement, end or cancel of the touch stops the hold from firing.
    cancelTapNHold();
    UIView::touchesMoved(touches, event);
}

void SearchCellView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    cancelTapNHold();
    UIView::touchesEnded(touches, event);
}

void SearchCellView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    cancelTapNHold();
    UIView::touchesCancelled(touches, event);
}

void SearchCellView::cancelTapNHold() {
    // The timer is invalidated so it cannot fire, then released.
    if (tapNHoldTimer_) tapNHoldTimer_->invalidate();
    tapNHoldTimer_.reset();
}

void SearchCellView::tapNHoldFired() {
    // The timer fires once, so only the handle is dropped here.
    tapNHoldTimer_.reset();
    // Cells in editing mode do not report a long press.
    if (thisCell_ && !thisCell_->isEditing() && viewController_) viewController_->tapAndHoldRow(thisCell_);
}
