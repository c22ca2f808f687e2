// The verse options panel's layout in each orientation and on the tablet, its translation
// page and the page tracking of its page scroller.

#include "Classes/Reading/SurahOptionsHUD.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/TranslationNotice.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"
#include "platform/ui/hosting/UIPopoverController.h"

// Frames of one orientation in a panel view of the size `dial` (the screen under a status bar
// of 20 points): the backgrounds, the page scroller, the top of the translation page and its
// height, and the option buttons (in the scroller) in the order Matches, Note, Bookmark,
// Translation, Email, SMS, Copy, Share, Log.
struct PanelLayout {
    CGSize dial;
    CGRect background, scroll;
    double translationY, translationHeight;
    CGPoint buttons[9];
};

namespace {

constexpr double kButtonWidth = 96, kButtonHeight = 66;
// The notes area above the panel in the tablet's popover.
constexpr double kPopoverNotesHeight = 80;
// The width of the background's gold frame, the reach of the arabesques in its corners from
// the background's edges, the least margin of a button's picture in its frame, and the room of
// the icon at the left of the Note and Bookmark pictures.
constexpr double kFrameWidth = 11, kCornerReach = 38, kButtonMargin = 4, kIconWidth = 16;
// From the foot and the right edge of the panel's background to the "Done" button, which
// stays inside the background's gold frame and clear of its corner.
constexpr double kDoneWidth = 80, kDoneRight = kCornerReach + kDoneWidth, kDoneBottom = 44;
constexpr double kFadeHeight = 12;

constexpr PanelLayout kPortrait{{320, 460}, {0, 154, 320, 306}, {0, 154, 320, 306}, 0, 230,
                                {{0, 20}, {112, 20}, {224, 20}, {0, 94}, {112, 94}, {224, 94}, {0, 168}, {112, 168},
                                 {224, 168}}};
constexpr PanelLayout kLandscape{{480, 300}, {0, 90, 480, 217}, {0, 80, 480, 217}, 15, 125,
                                 {{0, 20}, {288, 20}, {384, 20}, {96, 20}, {192, 20}, {0, 94}, {96, 94}, {192, 94},
                                  {288, 94}}};

CGRect shifted(CGRect r, double dy) { return CGRectMake(r.origin.x, r.origin.y + dy, r.size.width, r.size.height); }

}  // namespace

CGRect SurahOptionsHUD::dialFrame(const PanelLayout& layout) const {
    if (LumenoSDKAppDelegate::IsDeviceIPad())
        return CGRectMake(0, 0, layout.dial.width, kPopoverNotesHeight + layout.background.size.height);
    // Over the screen it is shown on, when it is shown on one turned as the layout is.
    const UIView* parent = viewAyahDial->superview();
    if (parent && parent->bounds().size.width == layout.dial.width) return parent->bounds();
    return CGRectMake(0, 0, layout.dial.width, layout.dial.height);
}

void SurahOptionsHUD::applyLayout(const PanelLayout& layout) {
    const bool popover = LumenoSDKAppDelegate::IsDeviceIPad();
    const CGRect dial = dialFrame(layout);
    if (viewAyahDial->frame() != dial) viewAyahDial->setFrame(dial);  // (keeps a slide running)
    // The panel's foot at the foot of the screen (the tablet's popover: under the notes).
    const double dy = popover ? kPopoverNotesHeight - layout.background.origin.y
                              : dial.size.height - CGRectGetMaxY(layout.background);
    const CGRect background = shifted(layout.background, dy);
    imgHUDBG->setFrame(background);
    imgHUDBGPage1->setFrame(background);
    viewScrollHUD->setFrame(shifted(layout.scroll, dy));
    const double w = dial.size.width;
    // The notes area takes the header's place, down to where the verses begin; the pressed
    // verse is scrolled there.
    double notesHeight = popover ? kPopoverNotesHeight : (screen_.IsInLandscape() ? 44 : 88);
    if (UIView* display = screen_.viewSurahDisplay.get(); !popover && display && display->window() &&
                                                          display->window() == viewAyahDial->window())
        notesHeight = display->convertRectToView(display->bounds(), viewAyahDial.get()).origin.y;
    viewHUDNotesContainer->setFrame(CGRectMake(0, 0, w, std::max(0.0, notesHeight)));
    const double foot = CGRectGetMaxY(background) - kDoneBottom;
    pgHUDCtl->setFrame(CGRectMake(std::floor(w / 2) - 50, foot, 100, 30));
    btnHUDCancel->setFrame(CGRectMake(CGRectGetMaxX(background) - kDoneRight, foot, kDoneWidth, 30));
    btnHUDCancel1->setFrame(btnHUDCancel->frame());

    const double pageWidth = viewScrollHUD->frame().size.width;
    viewHUDTranslation->setFrame(CGRectMake(pageWidth, layout.translationY, pageWidth, layout.translationHeight));
    btnHUDTranslationSwitcher->setFrame(CGRectMake(kFrameWidth, 6, pageWidth - 2 * kFrameWidth, 30));
    const CGRect text = CGRectMake(kFrameWidth + 6, 40, pageWidth - 2 * kFrameWidth - 12, layout.translationHeight - 44);
    scrollHUDTranslation->setFrame(text);
    imgSurahHUDFade->setFrame(CGRectMake(text.origin.x, text.origin.y, text.size.width, kFadeHeight));
    imgSurahHUDFadeBottom->setFrame(CGRectMake(text.origin.x, CGRectGetMaxY(text) - kFadeHeight, text.size.width, kFadeHeight));
    // Each button draws inside the background's gold frame, below the arabesques of its top
    // corners; the title keeps clear of the icon at the left of the Note and Bookmark pictures.
    CGRect inside = CGRectInset(shifted(background, -viewScrollHUD->frame().origin.y), kFrameWidth, kFrameWidth);
    inside.origin.y += kCornerReach - kFrameWidth;
    inside.size.height -= kCornerReach - kFrameWidth;
    PanelOptionButton* const order[9] = {btnHUDMatches.get(), btnHUDNote.get(), btnHUDBookmark.get(),
                                         btnHUDTranslation.get(), btnHUDEmail.get(), btnHUDSMS.get(),
                                         btnHUDCopy.get(), btnHUDTweet.get(), btnHUDTallowmir.get()};
    for (int i = 0; i < 9; ++i) {
        const CGRect f = CGRectMake(layout.buttons[i].x, layout.buttons[i].y, kButtonWidth, kButtonHeight);
        order[i]->setFrame(f);
        const UIEdgeInsets insets{std::max(kButtonMargin, CGRectGetMinY(inside) - CGRectGetMinY(f)),
                                  std::max(0.0, CGRectGetMinX(inside) - CGRectGetMinX(f)),
                                  std::max(kButtonMargin, CGRectGetMaxY(f) - CGRectGetMaxY(inside)),
                                  std::max(0.0, CGRectGetMaxX(f) - CGRectGetMaxX(inside))};
        order[i]->setBackgroundInsets(insets);
        const bool icon = order[i] == btnHUDNote.get() || order[i] == btnHUDBookmark.get();
        order[i]->setContentEdgeInsets(
            UIEdgeInsets{insets.top, insets.left + (icon ? kIconWidth : 4), insets.bottom, insets.right + 4});
    }
    viewScrollHUD->setContentSize(CGSize{pageWidth * 2, viewScrollHUD->bounds().size.height});
    viewScrollHUD->setContentOffset(CGPoint{currentHUDPage_ * pageWidth, 0}, false);
    updateHUDTranslationLabel();
}

// The tablet's popover is as wide as the phone's panel in either orientation.
void SurahOptionsHUD::prepareAyahHUDForPortrait() { applyLayout(kPortrait); }

void SurahOptionsHUD::prepareAyahHUDForLandscape() {
    applyLayout(LumenoSDKAppDelegate::IsDeviceIPad() ? kPortrait : kLandscape);
}

void SurahOptionsHUD::layOutForOrientation() {
    if (screen_.IsInLandscape()) prepareAyahHUDForLandscape();
    else prepareAyahHUDForPortrait();
}

UIPopoverController* SurahOptionsHUD::panelPopover() const {
    UIPopoverController* popover = screen_.popoverView();
    const bool showsPanel = popover && popover->isPopoverVisible() && popoverContent_ &&
                            popover->contentViewController() == popoverContent_.get();
    return showsPanel ? popover : nullptr;
}

CGRect SurahOptionsHUD::verseRows(UITableView& table) const {
    if (!mouseLocation_) return CGRectZero;
    const int row = mouseLocation_->row;
    CGRect rows = table.rectForRowAtIndexPath(*mouseLocation_);
    if (row + 1 < table.numberOfRowsInSection(0) && screen_.rowToVerse(row + 1) == screen_.rowToVerse(row))
        rows = CGRectUnion(rows, table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row + 1, 0)));
    return rows;
}

double SurahOptionsHUD::popoverDrop(double rowsHeight) const {
    UIView* display = screen_.viewSurahDisplay.get();
    UIView* root = display && display->window() ? UIViewController::interfaceRootView(display) : nullptr;
    if (!root) return 0;
    const CGRect shown = display->convertRectToView(display->bounds(), root);
    const CGSize content = viewAyahDial->bounds().size;
    const double rowsBottom = shown.origin.y + std::min(rowsHeight, shown.size.height);
    if (CGRectGetMaxY(root->bounds()) - rowsBottom >= UIPopoverController::roomNeeded(content, UIPopoverArrowDirectionUp))
        return 0;
    // A verse too tall for the popover under it: its start shows under the popover instead.
    return std::max(0.0, UIPopoverController::roomNeeded(content, UIPopoverArrowDirectionDown) - shown.origin.y);
}

void SurahOptionsHUD::showInPopover(double drop, double rowsHeight) {
    if (!popoverContent_) popoverContent_ = std::make_shared<UIViewController>();
    // Out of sight, the holder lets its view go at a memory warning (as at a change of the
    // interface language): the panel is given to it again, else the popover would open empty.
    if (!popoverContent_->isViewLoaded()) popoverContent_->setView(viewAyahDial);
    popoverContent_->setContentSizeForViewInPopover(viewAyahDial->bounds().size);
    UIView* display = screen_.viewSurahDisplay.get();
    if (!display || !display->window()) return;
    // The held verse has been scrolled `drop` below the top of the verses; the popover points at
    // its rows as far as they show, from under them or above them, and covers none of them.
    const double shownHeight = std::max(0.0, display->bounds().size.height - drop);
    const CGRect rows = CGRectMake(verseHUDPoint_.origin.x, drop, verseHUDPoint_.size.width, std::min(rowsHeight, shownHeight));
    screen_.createPopoverViewWithController(popoverContent_)
        .presentPopoverFromRect(rows, display, UIPopoverArrowDirectionUp | UIPopoverArrowDirectionDown, true);
}

void SurahOptionsHUD::updateHUDTranslationLabel() {
    const int trans = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("HUDTranslation"));
    const std::string name = ChapterInfo::getTranslationFullNameForNumber(trans);
    btnHUDTranslationSwitcher->setTitle(name, UIControlStateNormal);
    btnHUDTranslationSwitcher->setTitle(name, UIControlStateHighlighted);
    if (!imgDownArrowHUDTrans) {
        imgDownArrowHUDTrans = std::make_shared<UIImageView>(UIImage::imageNamed("hud-arrow.png"));
        btnHUDTranslationSwitcher->addSubview(imgDownArrowHUDTrans);
    }
    const CGSize sw = btnHUDTranslationSwitcher->frame().size;
    const double titleWidth = btnHUDTranslationSwitcher->font() ? sizeWithFont(name, *btnHUDTranslationSwitcher->font()).width : 0;
    imgDownArrowHUDTrans->setFrame(CGRectMake(std::trunc((sw.width - titleWidth) * 0.5) + titleWidth + 8,
                                              std::trunc((sw.height - 9) * 0.5), 10, 9));
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    std::string text = ChapterInfo::getTranslationFor(app ? app->dbConnectionStatic() : nullptr, trans,
                                                      screen_.iCurrentSurah(), screen_.iCurrentVerse());
    // A translation without text here says so, in the interface's language and direction.
    const bool missing = text.empty();
    if (missing) text = translation_notice::text();
    const bool rtl = missing ? translation_notice::readsRightToLeft() : ChapterInfo::isTranslationRTL(trans);
    txtHUDTranslation->setTextAlignment(rtl ? UITextAlignmentRight : UITextAlignmentLeft);
    txtHUDTranslation->setFont(missing ? UIFont::fontWithName("Helvetica", 15)
                                        : ChapterInfo::translationFont("Helvetica", 15, trans));
    txtHUDTranslation->setText(text);
    const double width = scrollHUDTranslation->frame().size.width;
    const double h = txtHUDTranslation->font()
                         ? sizeWithFont(text, *txtHUDTranslation->font(), CGSize{width, 1000}, UILineBreakModeWordWrap).height
                         : 0;
    txtHUDTranslation->setFrame(CGRectMake(0, 0, width, h + 20));
    // As wide as the text's scroller: the text scrolls up and down only.
    scrollHUDTranslation->setContentSize(CGSize{width, h + 20});
}

void SurahOptionsHUD::pageHUDTapped() { showPage(pgHUDCtl->currentPage(), true); }

void SurahOptionsHUD::scrollViewDidScroll(UIScrollView* scrollView) {
    if (scrollView != viewScrollHUD.get()) return;
    const double w = scrollView->frame().size.width;
    if (w <= 0) return;
    const double f = (scrollView->contentOffset().x + 10) / w;
    const int page = static_cast<int>(f);
    // The page control follows once the page index crosses; the cross-fades run within a page.
    if (page != currentHUDPage_) {
        pgHUDCtl->setCurrentPage(page);
        currentHUDPage_ = page;
        return;
    }
    double light = 0, done = 1, fades = 0;
    if (page == 0) light = f, done = 1 - f;
    else if (page == 1) light = 1, done = 0, fades = 1;
    else if (page == 2) light = 1 - f, done = f;
    imgHUDBGPage1->setAlpha(light);
    btnHUDCancel->setAlpha(done);
    btnHUDCancel1->setAlpha(1 - done);
    imgSurahHUDFade->setAlpha(fades);
    imgSurahHUDFadeBottom->setAlpha(fades);
}

void SurahOptionsHUD::settleHUDPage() {
    if (currentHUDPage_ > 1) return;
    const double on = currentHUDPage_ == 1 ? 1 : 0;
    // The frame that crossed into the page set none of its alphas: with few frames the light
    // background would stay as faint as the last one before it.
    imgHUDBGPage1->setAlpha(on);
    btnHUDCancel->setAlpha(1 - on);
    btnHUDCancel1->setAlpha(on);
    imgSurahHUDFade->setAlpha(on);
    imgSurahHUDFadeBottom->setAlpha(on);
}

void SurahOptionsHUD::scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) {
    if (scrollView == viewScrollHUD.get() && !willDecelerate) settleHUDPage();
}

void SurahOptionsHUD::scrollViewDidEndDecelerating(UIScrollView* scrollView) {
    if (scrollView == viewScrollHUD.get()) settleHUDPage();
}

void SurahOptionsHUD::scrollViewDidEndScrollingAnimation(UIScrollView* scrollView) {
    if (scrollView == viewScrollHUD.get()) settleHUDPage();
}
