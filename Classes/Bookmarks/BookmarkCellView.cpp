/*
 * Builds and lays out one entry of the bookmark list from its Bookmark record, either as a chapter
 * section header or as a verse row. setThisBookmark and refresh pick the form, create that form's
 * subviews on first use, then fill and place them. A verse row splits its content width between
 * the Arabic text and the chosen translation in placeRowTexts, which is run again from
 * layoutSubviews and setEditing whenever the width changes. Taps on the collapse button and the
 * note mark, and a 0.7 s long press, are passed to the unretained BookmarksViewController, and the
 * host BookmarkCell's editing and selected states drive the selection circle and the verse badge's
 * look.
 */
#include "Classes/Bookmarks/BookmarkCellView.h"

#include <algorithm>
#include <cmath>

#include "Classes/Bookmarks/BookmarkCell.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Bookmarks/VerseRowParts.h"
#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"

namespace {

using screen_support::contentDb;
using screen_support::stretched;
using screen_support::userDb;

// A touch held this long without moving or lifting counts as a long press; see touchesBegan.
constexpr double kLongPressSeconds = 0.7;
constexpr double kRightToLeftGap = 16;   // between the verse and a right-to-left translation
constexpr double kLeftToRightGap = 8;    // between the verse and a translation from the left

// The width a one-line label needs to draw its text whole.
double widthToDrawWhole(const UILabel& label) {
    if (label.text().empty() || !label.font()) return 0;
    // Rounded up, plus one point, so a width that measures fractionally short does not cut the
    // last glyph.
    return std::ceil(sizeWithFont(label.text(), *label.font()).width) + 1;
}

// Channels are given as 0–255 and scaled to the 0–1 range UIColor takes; alpha is always opaque.
UIColorPtr rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

// A number as the interface shows it: Arabic-Indic digits in the Arabic interface.
int currentTranslation() {
    // The chosen translation's number from user defaults; a key never set reads as 0, which
    // translationShown treats as no translation.
    return static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
}

// The chosen translation is shown beside the Arabic unless it is none, a commentary or the notes.
bool translationShown(int t) { return t != 0 && t != 27 && t != 38 && t != 1000; }

using verse_row::clearLabel;
using verse_row::kAllStates;

}  // namespace

// The cell view is transparent; every part that moves in batch edit lives in contentView, which
// tracks this view's size through its autoresizing mask.
BookmarkCellView::BookmarkCellView(CGRect frame) : UIView(frame) {
    setOpaque(false);
    contentView = std::make_shared<UIView>(frame);
    contentView->setContentMode(UIViewContentModeRight);
    contentView->setBackgroundColor(UIColor::clearColor());
    contentView->setAutoresizesSubviews(true);
    contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(contentView);
}

// The timer's block captures this, so it is stopped before the view goes away.
BookmarkCellView::~BookmarkCellView() { cancelTapNHold(); }

void BookmarkCellView::setThisBookmark(std::shared_ptr<Bookmark> bookmark) {
    // The same non-null record shown again is skipped; a null record always passes so refresh can
    // hide the view.
    if (bookmark && bookmark == ThisBookmark_) return;
    ThisBookmark_ = std::move(bookmark);
    refresh();
}

bool BookmarkCellView::hostIsEditing() const { return thisCell_ && thisCell_->cellIsEditing(); }

void BookmarkCellView::refresh() {
    // With no record the view stays in place but fully transparent.
    setAlpha(ThisBookmark_ ? 1 : 0);
    if (!ThisBookmark_) return;
    if (ThisBookmark_->IsSurahSection()) {
        // Headers get no selection colour, so tapping one only toggles the section.
        if (thisCell_) thisCell_->setSelectionStyle(UITableViewCellSelectionStyleNone);
        layoutHeader();
    } else {
        if (thisCell_) thisCell_->setSelectionStyle(UITableViewCellSelectionStyleBlue);
        layoutRow();
    }
}

// ---- Section header ----

void BookmarkCellView::makeHeaderParts() {
    const double w = frame().size.width, h = frame().size.height;
    // Frames here are only starting values; layoutHeader places each part again for the reading
    // direction on every refresh.
    btnCollapse = std::make_shared<UIButton>(CGRectMake(0, 0, 320, 44));
    btnCollapse->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    btnCollapse->setBackgroundImage(stretched("bookmarks-partition.png", 159, 0), UIControlStateNormal);
    btnCollapse->setBackgroundImage(stretched("bookmarks-partition-t.png", 159, 0), UIControlStateHighlighted);
    btnCollapse->addTarget(this, [this](UIControl*, UIEvent*) { btnCollapsePressed(); }, UIControlEventTouchUpInside);
    contentView->addSubview(btnCollapse);

    lblSurahNumLabel = clearLabel(CGRectMake(55, 0, 40, h), "Helvetica-Bold", 13);
    lblSurahNumLabel->setTextAlignment(UITextAlignmentLeft);
    lblSurahNumLabel->setTextColor(rgb(148, 124, 96));
    lblSurahNumLabel->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin);
    contentView->addSubview(lblSurahNumLabel);

    btnVerseCounter = std::make_shared<UIButton>(CGRectMake(w - 84, 1, 35, 43));
    btnVerseCounter->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    btnVerseCounter->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
    btnVerseCounter->setTitleEdgeInsets(UIEdgeInsetsMake(0, 0, 1, 0));
    // Disabled and not touchable, so the count badge always shows its disabled-state image and
    // title and never takes a tap.
    btnVerseCounter->setEnabled(false);
    btnVerseCounter->setUserInteractionEnabled(false);
    btnVerseCounter->setBackgroundImage(UIImage::imageNamed("bookmark-count.png"), UIControlStateDisabled);
    btnVerseCounter->setTitleColor(rgb(134, 109, 60), UIControlStateDisabled);
    contentView->addSubview(btnVerseCounter);

    imgSurahLabel = std::make_shared<UIImageView>(CGRectMake(w - 165, std::floor((h - 36) / 2), 94, 36));
    imgSurahLabel->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    contentView->addSubview(imgSurahLabel);

    lblEngSurahLabel = clearLabel(CGRectMake(83, 0, w - 99, h), "Helvetica-Bold", 13);
    lblEngSurahLabel->setTextAlignment(UITextAlignmentLeft);
    lblEngSurahLabel->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin);
    contentView->addSubview(lblEngSurahLabel);

    imgCollapseArrow = std::make_shared<UIImageView>(CGRectMake(0, 0, 44, 44));
    imgCollapseArrow->setImage(UIImage::imageNamed("bookmarks-arrow.png"));
    contentView->addSubview(imgCollapseArrow);
}

void BookmarkCellView::layoutHeader() {
    // Header parts are made once; btnCollapse serves as the marker that they exist.
    if (!btnCollapse) makeHeaderParts();
    const double w = frame().size.width, h = frame().size.height;
    const int surah = ThisBookmark_->surah();
    const double half = std::floor((h - 36) / 2);
    const bool namesAsImages = NSUserDefaults::standardUserDefaults().boolForKey("IndexInArabic");
    const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
    // A part placed with its frame, alignment and the margin that stretches.
    auto place = [](UIView& view, CGRect frame, unsigned margin) {
        view.setFrame(frame);
        view.setAutoresizingMask(margin);
    };
    const unsigned left = UIViewAutoresizingFlexibleLeftMargin, right = UIViewAutoresizingFlexibleRightMargin;
    // Name images and the Arabic interface both mirror the header: the count badge moves to the
    // left and the chapter number to the right.
    const bool rightToLeft = namesAsImages || arabic;
    imgSurahLabel->setHidden(!namesAsImages);
    lblEngSurahLabel->setHidden(namesAsImages);
    if (namesAsImages) {
        imgSurahLabel->setImage(UIImage::imageNamed(stringWithFormat("sname_%i.png", surah)));
        // Starts 185 points from the right edge and shifts by a per-chapter offset from
        // ChapterInfo so each name image lines up.
        imgSurahLabel->setFrame(CGRectMake(w - 185 + ChapterInfo::getSurahNameOffsetForAlignment(surah), half, 94, 36));
    } else {
        lblEngSurahLabel->setTextAlignment(arabic ? UITextAlignmentRight : UITextAlignmentLeft);
        // In the Arabic interface the name label is 75 points narrower (w − 174 instead of w − 99)
        // and keeps its distance from the right edge when the width changes.
        place(*lblEngSurahLabel, CGRectMake(83, 0, arabic ? w - 174 : w - 99, h), arabic ? left : right);
    }
    place(*btnVerseCounter, CGRectMake(rightToLeft ? 45 : w - 89, 1, 35, 43), rightToLeft ? right : left);
    place(*lblSurahNumLabel, CGRectMake(rightToLeft ? w - 99 : 55, 0, 40, h), rightToLeft ? left : right);
    lblSurahNumLabel->setTextAlignment(rightToLeft ? UITextAlignmentRight : UITextAlignmentLeft);
    lblSurahNumLabel->setText(LumenoSDKAppDelegate::InterfaceNumber(surah));
    lblEngSurahLabel->setText(ChapterInfo::getNameFromNumber(surah));
    btnVerseCounter->setTitle(LumenoSDKAppDelegate::InterfaceNumber(static_cast<int>(ThisBookmark_->AllBookmarks().size())),
                              UIControlStateDisabled);
    // Reset first so an expanded section does not keep a rotation set for an earlier record or an
    // earlier toggle; collapsed sections point the arrow a quarter turn anticlockwise.
    imgCollapseArrow->setTransform(CGAffineTransformIdentity);
    if (ThisBookmark_->IsSectionCollapsed()) imgCollapseArrow->setTransform(CGAffineTransformMakeRotation(-M_PI / 2));
}

void BookmarkCellView::btnCollapsePressed() {
    if (!ThisBookmark_ || !ThisBookmark_->IsSurahSection()) return;
    // The record is flipped in memory first; if storing the state fails it is only logged, and the
    // list and arrow still change.
    const bool collapsed = !ThisBookmark_->IsSectionCollapsed();
    ThisBookmark_->setIsSectionCollapsed(collapsed);
    if (!ChapterInfo::setBookmarkSectionCollapsed(userDb(), ThisBookmark_->surah(), collapsed))
        NSLog("[BookmarkCellView] Error: the collapsed state of chapter %i was not stored.", ThisBookmark_->surah());
    // The controller is told before the arrow animates, so the rows are shown or hidden and the
    // arrow turns at the same time.
    if (viewController_) viewController_->sectionWithRow(ThisBookmark_, collapsed);
    UIView::beginAnimations("ArrowAnim");
    UIView::setAnimationDuration(0.3);
    imgCollapseArrow->setTransform(CGAffineTransformIdentity);
    if (collapsed) imgCollapseArrow->setTransform(CGAffineTransformMakeRotation(-M_PI / 2));
    UIView::commitAnimations();
}

// ---- Verse row ----

void BookmarkCellView::makeRowParts() {
    const double w = frame().size.width, h = frame().size.height;
    // a is the room left for the two texts: 50 points on the left for the badge, 57 on the right
    // for the mark. b is half of it, rounded down; e.g. w = 320 gives a = 213, b = 106.
    const double a = w - 107;
    const double b = std::trunc(a * 1.5 / 3);
    lblTranslation = clearLabel(CGRectMake(50, 0, b, h), "Helvetica", 13);
    lblTranslation->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin |
                                        UIViewAutoresizingFlexibleHeight);
    lblTranslation->setTextAlignment(UITextAlignmentLeft);
    lblTranslation->setContentMode(UIViewContentModeLeft);
    lblTranslation->setTextColor(rgb(123, 78, 0));
    lblTranslation->setLineBreakMode(UILineBreakModeTailTruncation);
    contentView->addSubview(lblTranslation);

    lblArabicVerse = clearLabel(CGRectMake(50 + b, 0, a - b, h), "GeezaPro", 16);
    lblArabicVerse->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
                                        UIViewAutoresizingFlexibleHeight);
    lblArabicVerse->setTextAlignment(UITextAlignmentRight);
    lblArabicVerse->setContentMode(UIViewContentModeRight);
    lblArabicVerse->setLineBreakMode(UILineBreakModeTailTruncation);
    contentView->addSubview(lblArabicVerse);

    viewTextDivider = std::make_shared<UIView>(CGRectMake(50 + b, 8, 1, h - 16));
    viewTextDivider->setBackgroundColor(rgb(216, 210, 189));
    viewTextDivider->setHidden(true);
    contentView->addSubview(viewTextDivider);

    btnVerse = verse_row::verseBadge(h);
    contentView->addSubview(btnVerse);

    // Vertically centred 44-point mark button at the right edge; it starts disabled and
    // refreshMeta enables it only for a note.
    btnVerseMeta = std::make_shared<UIButton>(CGRectMake(w - 44, std::floor((h - 44) / 2), 44, 44));
    btnVerseMeta->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    btnVerseMeta->addTarget(this, [this](UIControl*, UIEvent*) { btnVerseMetaPressed(); }, UIControlEventTouchUpInside);
    btnVerseMeta->setEnabled(false);
    // Keeps mark images undimmed while the button is disabled, since most marks are shown but not
    // tappable.
    btnVerseMeta->setAdjustsImageWhenDisabled(false);
    contentView->addSubview(btnVerseMeta);
}

void BookmarkCellView::layoutRow() {
    // Row parts are made once; lblArabicVerse serves as the marker that they exist.
    if (!lblArabicVerse) makeRowParts();
    const Bookmark& bookmark = *ThisBookmark_;
    const double w = frame().size.width, h = frame().size.height;
    const int t = currentTranslation();
    const bool showTranslation = translationShown(t);

    const std::string number = LumenoSDKAppDelegate::InterfaceNumber(bookmark.verse());
    for (unsigned state : kAllStates) btnVerse->setTitle(number, state);
    refreshMeta();

    lblTranslation->setHidden(!showTranslation);
    // Cleared when hidden so placeRowTexts and later layouts do not measure stale text.
    if (!showTranslation) lblTranslation->setText("");

    if (bookmark.HasExtraDetails()) {
        // A record with extra details brings its own texts; the translation font is set, but the
        // alignment stays as an earlier layout left it.
        lblArabicVerse->setText(bookmark.ArabicVerse().value_or(""));
        if (showTranslation) {
            lblTranslation->setText(bookmark.Translation().value_or(""));
            lblTranslation->setFont(ChapterInfo::translationFont("Helvetica", 13, t));
        }
    } else {
        // Otherwise both texts are read from the content database for this chapter and verse.
        lblArabicVerse->setText(ChapterInfo::getArabicVerseFor(contentDb(), bookmark.surah(), bookmark.verse()));
        if (showTranslation) {
            lblTranslation->setText(ChapterInfo::getTranslationFor(contentDb(), t, bookmark.surah(), bookmark.verse()));
            const bool rtl = ChapterInfo::isTranslationRTL(t);
            lblTranslation->setTextAlignment(rtl ? UITextAlignmentRight : UITextAlignmentLeft);
            lblTranslation->setFont(rtl ? ChapterInfo::translationFont("GeezaPro", 16, t)
                                        : ChapterInfo::translationFont("Helvetica", 13, t));
        }
    }
    // The room is shared by what the texts need, so they are placed once they are set.
    placeRowTexts();

    if (!viewBorder) {
        // Added to this view rather than contentView, so the 44-point batch-edit shift of
        // contentView does not move it.
        viewBorder = std::make_shared<UIView>(CGRectMake(0, h - 1, w - 44, 1));
        viewBorder->setBackgroundColor(rgb(216, 210, 189));
        viewBorder->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        addSubview(viewBorder);
    }
    // No separator under the last row of a section, where the next header follows.
    viewBorder->setHidden(bookmark.IsLastInSection() || bookmark.IsSurahSection());
}

void BookmarkCellView::placeRowTexts() {
    if (!lblArabicVerse) return;
    // From the content's width, so the texts share the room that batch edit leaves them.
    const double w = contentView->frame().size.width, h = frame().size.height;
    const double a = w - 107;
    const double b = std::trunc(a * 1.5 / 3);
    if (lblTranslation->isHidden()) {
        lblArabicVerse->setFrame(CGRectMake(50, 0, a, h));
        viewTextDivider->setHidden(true);
    } else {
        // A translation that reads from the right ends where the verse's cut ends: a wider gap
        // and a rule keep them apart.
        const bool apart = ChapterInfo::isTranslationRTL(currentTranslation());
        const double gap = apart ? kRightToLeftGap : kLeftToRightGap;
        // Each text keeps its half of the room unless it needs less; what one does not need goes to
        // the other. A translation without text leaves the verse the whole room.
        const double verseHalf = a - b;
        const bool noTranslation = lblTranslation->text().empty();
        double verse = a;
        if (!noTranslation) {
            const double verseNeeds = widthToDrawWhole(*lblArabicVerse);
            const double translationNeeds = widthToDrawWhole(*lblTranslation) + gap;
            // translationNeeds already includes the gap, so in the middle case the translation
            // gets exactly the width it needs.
            verse = verseNeeds <= verseHalf ? verseNeeds : translationNeeds < b ? a - translationNeeds : verseHalf;
        }
        // Clamped at zero, since the verse can take the whole room and leave less than the gap.
        const double translation = std::max(0.0, a - verse - gap);
        lblTranslation->setFrame(CGRectMake(50, 0, translation, h));
        lblArabicVerse->setFrame(CGRectMake(50 + a - verse, 0, verse, h));
        viewTextDivider->setHidden(!apart || noTranslation);
        // The rule sits at the middle of the gap, one point left of centre; with the 16-point gap
        // and a 107-point verse it lands at x = 50 + 106 − 8 − 1 = 147.
        viewTextDivider->setFrame(CGRectMake(50 + a - verse - std::floor(gap / 2) - 1, 8, 1, h - 16));
    }
    // Their content modes keep the old drawing when only the size changes; truncation must
    // follow the new width.
    lblTranslation->setNeedsDisplay();
    lblArabicVerse->setNeedsDisplay();
}

void BookmarkCellView::layoutSubviews() {
    UIView::layoutSubviews();
    // Headers have no texts to share; rows re-split whenever the view's size changes.
    if (ThisBookmark_ && !ThisBookmark_->IsSurahSection()) placeRowTexts();
}

void BookmarkCellView::refreshMeta() {
    if (!btnVerseMeta || !ThisBookmark_) return;
    const Bookmark& bookmark = *ThisBookmark_;
    const int surah = bookmark.surah(), verse = bookmark.verse();
    auto image = [](const char* name) { return name ? UIImage::imageNamed(name) : nullptr; };
    auto setImages = [&](const char* normal, const char* disabled, const char* highlighted) {
        btnVerseMeta->setImage(image(normal), UIControlStateNormal);
        btnVerseMeta->setImage(image(disabled), UIControlStateDisabled);
        btnVerseMeta->setImage(image(highlighted), UIControlStateHighlighted);
    };
    btnVerseMeta->setHidden(false);
    // A note outranks every other mark and is the only case where the button is enabled, and so
    // tappable.
    if (bookmark.hasNote()) {
        btnVerseMeta->setEnabled(true);
        setImages("bookmark-note.png", "bookmark-note.png", "bookmark-note-t.png");
        return;
    }
    btnVerseMeta->setEnabled(false);
    if (ChapterInfo::isSajda(surah, verse)) {
        setImages("bookmarks-mark-sajda.png", "bookmarks-mark-sajda.png", "bookmarks-mark-sajda.png");
    } else if (ChapterInfo::isJuz(surah, verse)) {
        setImages("bookmarks-mark-juz.png", "bookmarks-mark-juz.png", "bookmarks-mark-juz.png");
    } else if (ChapterInfo::isHizb(surah, verse)) {
        static const char* const kQuarterImages[] = {"bookmarks-mark-hezb34.png", "bookmarks-mark-hezb.png",
                                                     "bookmarks-mark-hezb14.png", "bookmarks-mark-hezb12.png"};
        // The remainder picks one of the four quarter images; a negative result falls back to the
        // first image rather than indexing out of range.
        const int q = ChapterInfo::hezbFromSurah(contentDb(), surah, verse) % 4;
        const char* quarter = kQuarterImages[q < 0 ? 0 : q];
        setImages(quarter, quarter, quarter);
    } else {
        // A verse with no note and no mark hides the button and drops its images.
        btnVerseMeta->setHidden(true);
        setImages(nullptr, nullptr, nullptr);
    }
}

void BookmarkCellView::btnVerseMetaPressed() {
    // Only a verse row with a note opens the note; a press on any other mark does nothing.
    if (!ThisBookmark_ || ThisBookmark_->IsSurahSection() || !ThisBookmark_->hasNote()) return;
    if (viewController_ && thisCell_) viewController_->showNoteForBookmark(thisCell_);
}

// ---- Selection and editing ----

void BookmarkCellView::setSelected(bool selected) {
    if (!btnVerse) return;
    // The badge's enabled and highlighted states together are its selected look.
    btnVerse->setEnabled(selected);
    btnVerse->setHighlighted(selected);
}

void BookmarkCellView::setHighlighted(bool highlighted) {
    if (!btnVerse) return;
    btnVerse->setEnabled(false);
    btnVerse->setHighlighted(false);
    // Cleared, then set again if the press is still down or the host cell is selected, so ending a
    // press does not remove the selected look.
    if (highlighted || (thisCell_ && thisCell_->isSelected())) {
        btnVerse->setEnabled(true);
        btnVerse->setHighlighted(true);
    }
}

void BookmarkCellView::setEditing(bool editing, bool animated) {
    // Section headers take no part in editing.
    if (ThisBookmark_ && ThisBookmark_->IsSurahSection()) return;
    refreshSelectionState();
    if (animated) {
        UIView::beginAnimations("IsEditing");
        UIView::setAnimationDuration(0.3);
    }
    const CGSize cell = thisCell_ ? thisCell_->frame().size : frame().size;
    // The circle and the shift appear only when both the cell and the controller are in batch
    // edit, not for an editing state the controller has not started.
    const bool batch = editing && viewController_ && viewController_->IsEditing();
    if (imgEditCircle) imgEditCircle->setFrame(batch ? CGRectMake(1, 0, 43, 44) : CGRectMake(-44, 0, 43, 44));
    // In batch edit contentView moves 44 points right and narrows by the same amount to make room
    // for the selection circle.
    contentView->setFrame(batch ? CGRectMake(44, 0, cell.width - 44, cell.height)
                                : CGRectMake(0, 0, cell.width, cell.height));
    // Run inside the animation block so the texts' new frames animate together with the shift.
    placeRowTexts();
    if (animated) UIView::commitAnimations();
}

void BookmarkCellView::toggleSelection() {
    if (!ThisBookmark_) return;
    ThisBookmark_->setIsSelected(!ThisBookmark_->IsSelected());
    // Flips only the record's flag; the circle image is then redrawn to match.
    refreshSelectionState();
}

void BookmarkCellView::refreshSelectionState() {
    // Nothing is drawn outside editing; the circle is made on the first editing refresh.
    if (!hostIsEditing()) return;
    if (!imgEditCircle) {
        // Created off-screen at x = −44, so setEditing slides it into view.
        imgEditCircle = std::make_shared<UIImageView>(CGRectMake(-44, 0, 43, 44));
        imgEditCircle->setImage(UIImage::imageNamed("todo-edit.png"));
        imgEditCircle->setHighlightedImage(UIImage::imageNamed("todo-edit-t.png"));
        addSubview(imgEditCircle);
    }
    const bool selected = ThisBookmark_ && ThisBookmark_->IsSelected();
    imgEditCircle->setImage(UIImage::imageNamed(selected ? "todo-edit-on.png" : "todo-edit.png"));
    imgEditCircle->setHighlightedImage(UIImage::imageNamed("todo-edit-t.png"));
}

// ---- Long press ----

void BookmarkCellView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // Each new touch clears any earlier long press and restarts the timer.
    cancelTouches_ = false;
    UIView::touchesBegan(touches, event);
    cancelTapNHold();
    tapNHoldTimer_ = NSTimer::scheduledTimer(kLongPressSeconds, false, [this](NSTimer&) { tapNHoldFired(); });
}

void BookmarkCellView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    // Any movement means a scroll or drag, never a long press.
    cancelTapNHold();
    UIView::touchesMoved(touches, event);
}

void BookmarkCellView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    cancelTapNHold();
    UIView::touchesEnded(touches, event);
    // Cleared only after the base class has handled the release, so anything that reads
    // cancelTouches() during that handling still sees that a long press fired.
    cancelTouches_ = false;
}

void BookmarkCellView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    cancelTapNHold();
    UIView::touchesCancelled(touches, event);
}

void BookmarkCellView::cancelTapNHold() {
    if (tapNHoldTimer_) tapNHoldTimer_->invalidate();
    tapNHoldTimer_.reset();
}

void BookmarkCellView::tapNHoldFired() {
    // The timer does not repeat, so only the pointer is dropped here.
    tapNHoldTimer_.reset();
    // Set so the release that follows can be told apart from a plain tap; the long press is
    // reported only when the host cell is not editing.
    cancelTouches_ = true;
    if (thisCell_ && !thisCell_->isEditing() && viewController_) viewController_->tapAndHoldRow(thisCell_);
}
