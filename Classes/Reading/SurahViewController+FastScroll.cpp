// Fast scrolling: the strip's events, the "Goto Verse" preview and the jump.

#include <algorithm>
#include <cmath>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/FastScrollView.h"
#include "Classes/Reading/SurahVerseView.h"
#include "Classes/Reading/SurahViewCell.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"

namespace {

// Lets the reader pick a verse from a narrow strip at the left of the verse display, shows a dark
// "Goto Verse" bubble with the picked number over pulsing arrows, and jumps to that verse when the
// strip asks to hide the preview. The strip and its two image columns are kStripWidth points wide.
// setupFastScroll builds the strip, its bridge and the hidden bezel once per view, and the strip
// then calls back through FastScrollBridge. Each reported point is mapped to a verse by
// updateFastScrollPreview, which opens the bezel on the first one. hideFastScrollPreview fades the
// bezel and highlights the verse, cancelFastScrollPreview only fades it, and a tap steps one verse
// or one screen onward.
constexpr double kStripWidth = 60;

// Passes the strip's events to the screen.
class FastScrollBridge : public FastScrollViewDelegate {
public:
    // Holds the screen by reference, so it must not outlive the screen; the screen keeps it in
    // fastScrollBridge_ and gives the strip only a raw pointer.
    explicit FastScrollBridge(SurahViewController& screen) : screen_(screen) {}
    // Fast scrolling may always begin, and a finger landing on the strip needs no action of its
    // own.
    bool canBeginFastScroll() override { return true; }
    void fastScrollFingerDown() override {}
    void fastScrollTapped() override { screen_.fastScrollTapped(); }
    void hideFastScrollPreview() override { screen_.hideFastScrollPreview(); }
    void updateFastScrollPreview(CGPoint p) override { screen_.updateFastScrollPreview(p); }
    void cancelFastScrollPreview() override { screen_.cancelFastScrollPreview(); }

private:
    SurahViewController& screen_;
};

// Stretches only vertically, past a 157-point top cap with no side cap, so the column follows the
// display's height; a missing image gives null, which clears the image view.
UIImagePtr stretchedRows(const char* name) {
    UIImagePtr image = UIImage::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(0, 157) : nullptr;
}

}  // namespace

void SurahViewController::setupFastScroll() {
    // Runs at most once per view: an existing strip or no display to host it ends the call, and
    // viewDidUnload drops the strip so a rebuilt view makes a new one.
    if (viewFastScroll || !viewSurahDisplay) return;
    const CGRect display = viewSurahDisplay->bounds();
    // Over the verse-number column, clear of the Arabic lines, which begin at the right.
    viewFastScroll = std::make_shared<FastScrollView>(CGRectMake(0, 0, kStripWidth, display.size.height));
    viewFastScroll->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleHeight);
    viewFastScroll->setTag(5);
    fastScrollBridge_ = std::make_shared<FastScrollBridge>(*this);
    viewFastScroll->setDelegate(fastScrollBridge_.get());
    viewFastScroll->addGesture();
    viewSurahDisplay->addSubview(viewFastScroll);

    // The bezel covers the whole display but takes no touches, so the strip beneath keeps getting
    // them; it is only built here and is attached by showFastScrollPreview.
    viewFastScrollBezel = std::make_shared<UIView>(display);
    viewFastScrollBezel->setUserInteractionEnabled(false);
    viewFastScrollBezel->setBackgroundColor(UIColor::clearColor());
    viewFastScrollBezel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    imgFastScrollCol = std::make_shared<UIImageView>(CGRectMake(0, 0, kStripWidth, display.size.height));
    imgFastScrollArrows = std::make_shared<UIImageView>(CGRectMake(0, 0, kStripWidth, display.size.height));
    for (const auto& column : {imgFastScrollCol, imgFastScrollArrows})
        column->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleHeight);
    // A 160 by 100 bubble centred on the display: a 320 by 460 display puts its origin at (80,
    // 180), and the four flexible margins keep it centred as the display resizes.
    auto bubble = std::make_shared<UIView>(CGRectMake(display.size.width / 2 - 80, display.size.height / 2 - 50, 160, 100));
    bubble->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    bubble->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.7));
    lblGotoVerse = std::make_shared<UILabel>(CGRectMake(0, 10, 160, 24));
    lblFastScrollVerse = std::make_shared<UILabel>(CGRectMake(0, 36, 160, 54));
    for (auto* label : {&lblGotoVerse, &lblFastScrollVerse}) {
        (*label)->setTextAlignment(UITextAlignmentCenter);
        (*label)->setTextColor(UIColor::whiteColor());
        (*label)->setBackgroundColor(UIColor::clearColor());
        bubble->addSubview(*label);
    }
    lblGotoVerse->setFont(UIFont::fontWithName("Helvetica-Bold", 16));
    lblFastScrollVerse->setFont(UIFont::fontWithName("Helvetica-Bold", 44));
    for (const UIViewPtr& v : std::initializer_list<UIViewPtr>{imgFastScrollCol, imgFastScrollArrows, bubble})
        viewFastScrollBezel->addSubview(v);
}

// Ten points at each end pin the first and last verse, and the height between is cut into equal
// bands, one per verse. With a 500-point display and 7 verses each band is 480 / 7 ≈ 68.6, so y =
// 150 falls in 147.1 to 215.7 and picks verse 3.
void SurahViewController::updateFastScrollPreview(CGPoint p) {
    const double height = viewSurahDisplay ? viewSurahDisplay->frame().size.height : 0;
    const int count = ChapterInfo::getVersesFromNumber(iCurrentSurah_);
    // A chapter reported with no verses leaves both the choice and the preview as they were.
    if (count < 1) return;
    if (p.y <= 10) {
        iVerseToJumpTo_ = 1;
    } else if (p.y >= height - 10) {
        iVerseToJumpTo_ = count;
    } else {
        const double band = (height - 20) / count;
        double from = 10;
        for (int i = 1; i <= count; ++i, from += band) {
            if (p.y >= from && p.y <= from + band) {
                iVerseToJumpTo_ = i;
                break;
            }
        }
    }
    // A y that lands in no band keeps the previous choice, and the clamp holds even that within
    // 1..count.
    iVerseToJumpTo_ = std::clamp(iVerseToJumpTo_, 1, count);
    if (lblFastScrollVerse) lblFastScrollVerse->setText(LumenoSDKAppDelegate::InterfaceNumber(iVerseToJumpTo_));
    // Only the first point opens the bezel; later points just renumber the label.
    if (!isShowingFastScrollView_) showFastScrollPreview(p);
}

// Attaches the bezel and loads its images only when it has no superview; later shows reuse it,
// including after cancelFastScrollPreview, which fades it without detaching it.
void SurahViewController::showFastScrollPreview(CGPoint) {
    isShowingFastScrollView_ = true;
    if (!viewFastScrollBezel) return;
    if (!viewFastScrollBezel->superview()) {
        imgFastScrollArrows->setImage(stretchedRows("fastscroll-arrows.png"));
        imgFastScrollCol->setImage(stretchedRows("fastscroll-bg.png"));
        viewFastScrollBezel->setFrame(CGRectMake(0, 0, viewSurahDisplay->frame().size.width, viewSurahDisplay->frame().size.height));
        viewSurahDisplay->addSubview(viewFastScrollBezel);
    }
    lblGotoVerse->setText(Language::get("Goto Verse", "Goto Verse"));
    // Starting from transparent makes it fade in over 0.12 s even when a faded bezel is still
    // attached.
    viewFastScrollBezel->setAlpha(0);
    UIView::beginAnimations("");
    UIView::setAnimationDuration(0.12);
    viewFastScrollBezel->setAlpha(1);
    imgFastScrollCol->setAlpha(1);
    imgFastScrollArrows->setAlpha(1);
    UIView::commitAnimations();
    // The arrows go from opaque to clear and back every 1.4 s, with a repeat count large enough to
    // last until hide or cancel removes all animations from their layer.
    CABasicAnimation blink = CABasicAnimation::animationWithKeyPath("opacity");
    blink.fromValue = 1.0;
    blink.toValue = 0.0;
    blink.duration = 0.7;
    blink.autoreverses = true;
    blink.repeatCount = 1e10;
    imgFastScrollArrows->layer().addAnimation(blink, "animateOpacity");
}

void SurahViewController::hideFastScrollPreview() {
    isShowingFastScrollView_ = false;
    if (viewFastScrollBezel) {
        // The lambda keeps its own reference, so the bezel is detached when the 0.2 s fade ends
        // even if viewDidUnload has dropped the member meanwhile.
        std::shared_ptr<UIView> bezel = viewFastScrollBezel;
        UIView::beginAnimations("SurahChanged");
        UIView::setAnimationDuration(0.2);
        UIView::setAnimationDidStopSelector([bezel](const std::string&, bool, void*) { bezel->removeFromSuperview(); });
        bezel->setAlpha(0);
        imgFastScrollCol->setAlpha(0);
        imgFastScrollArrows->setAlpha(0);
        UIView::commitAnimations();
        imgFastScrollArrows->layer().removeAllAnimations();
    }
    // A negative choice is raised to 0 before being handed to highlightVerse.
    highlightVerse(std::max(iVerseToJumpTo_, 0), true, true, false, true);
    if (tblVerses) tblVerses->flashScrollIndicators();
}

// Fades over a slower 0.6 s and stops the arrows, but neither detaches the bezel nor jumps, so the
// shown verse stays as it was.
void SurahViewController::cancelFastScrollPreview() {
    isShowingFastScrollView_ = false;
    if (!viewFastScrollBezel) return;
    UIView::beginAnimations("SurahChanged");
    UIView::setAnimationDuration(0.6);
    viewFastScrollBezel->setAlpha(0);
    imgFastScrollCol->setAlpha(0);
    imgFastScrollArrows->setAlpha(0);
    UIView::commitAnimations();
    imgFastScrollArrows->layer().removeAllAnimations();
}

// When the current verse runs past the foot of the display the table scrolls about three quarters
// of a screen; otherwise the highlight moves to the next verse and stays put on the last one.
void SurahViewController::fastScrollTapped() {
    if (!tblVerses || !viewSurahDisplay) return;
    const int current = iCurrentVerse_;
    const int next = current + 1 <= ChapterInfo::getVersesFromNumber(iCurrentSurah_) ? current + 1 : current;
    double bottom = 0;
    // bottom ends as the lowest edge, in display coordinates, of any visible cell showing the
    // current verse; rows with neither Arabic nor translation data count as verse -1 and are
    // skipped.
    for (UITableViewCell* cell : tblVerses->visibleCells()) {
        auto* verseCell = dynamic_cast<SurahViewCell*>(cell);
        SurahVerseView* row = verseCell ? verseCell->CellView() : nullptr;
        if (!row) continue;
        const int verse = row->ArabicMetaData() ? row->ArabicMetaData()->ThisVerse()
                          : row->TranslationMetaData() ? row->TranslationMetaData()->ThisVerse() : -1;
        if (verse != current) continue;
        const CGRect r = cell->convertRectToView(cell->bounds(), viewSurahDisplay.get());
        bottom = std::max(bottom, std::trunc(r.origin.y + r.size.height));
    }
    const CGRect display = viewSurahDisplay->frame();
    // With a 520-point display, a current verse ending below 520 scrolls the table by 520 / 1.3 =
    // 400.
    if (std::trunc(bottom + display.origin.y) > std::trunc(display.origin.y + display.size.height)) {
        double y = std::trunc(tblVerses->contentOffset().y + display.size.height / 1.3);
        const double contentHeight = std::trunc(tblVerses->contentSize().height);
        // Capped so the view does not pass the content's end: with content 3000 and offset 2300, y
        // = 2700 would show up to 3220, so it becomes 3000 − 520 = 2480.
        if (y + display.size.height > contentHeight) y = std::trunc(contentHeight - display.size.height);
        tblVerses->setContentOffset(CGPoint{tblVerses->contentOffset().x, y}, true);
    } else if (next != current) {
        highlightVerse(next, true);
    }
    // The tap counts as activity for the idle check.
    dateLastActivity_ = NSDate::date();
    tblVerses->flashScrollIndicators();
}
