/*
 * Builds and runs a modal screen of swipeable notice pages. buildFrame makes the root view with a
 * paging scroll view, its page dots and a close button, and wires them to the pager; addPage,
 * pageLabel, setPageCount and setCloseTitle then fill it. Lengths are given for the phone page and
 * grown to the tablet's square sheet by scaled. As the scroll view's delegate, the pager keeps
 * each swipe to one page and the dots on the page shown, and calls cancelPendingAdvance on any
 * page change. The status bar is hidden while the screen shows and restored afterwards.
 */
#include "Classes/Reference/NoticePager.h"

#include <cmath>

#include "Classes/App/UprightScreen.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace {

// The screen around the pages: a swipe anywhere on it (the close button and the dots aside)
// turns the pages, however wide the screen is beside them.
class PagerRoot : public UIView {
public:
    using UIView::UIView;
    UIScrollView* pages = nullptr;  // unretained: a subview
    UIView* hitTest(CGPoint point, UIEvent* event) override {
        UIView* hit = UIView::hitTest(point, event);
        // A touch on the pages, or one that hits nothing, is kept; a touch elsewhere goes to the
        // pages unless it landed on a control such as the close button or the dots.
        if (!pages || !hit || hit->isDescendantOfView(pages)) return hit;
        return dynamic_cast<UIControl*>(hit) ? hit : pages;
    }
};

}  // namespace

namespace {
bool onTablet() { return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad; }
}  // namespace

NoticePager::NoticePager(const std::string& nibName) : UIViewController(nibName) {
    // Full-screen layout lets the pages lie under the status bar that viewWillAppear hides.
    setWantsFullScreenLayout(true);
    if (onTablet()) setModalPresentationStyle(UIModalPresentationFormSheet);
}

NoticePager::~NoticePager() {
    // Drops any perform request still aimed at the pager, so none runs after it is destroyed.
    RunLoop::main().cancelPreviousPerformRequests(this);
    // The scroll view can outlive the pager in the view tree; clearing its delegate stops
    // callbacks into the pager.
    if (viewScroll) viewScroll->setDelegate(nullptr);
}

CGSize NoticePager::pageSize() {
    // The tablet page is a square as wide as the form sheet; the phone page is kPhonePageSize.
    return onTablet() ? CGSizeMake(kFormSheetSize.width, kFormSheetSize.width) : kPhonePageSize;
}

// Multiplies a phone length by the ratio of page heights, so on the phone the length is unchanged.
double NoticePager::scaled(double length) { return length * pageSize().height / kPhonePageSize.height; }

bool NoticePager::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) {
    // The phone turns to portrait only; the tablet turns to any orientation except upside-down
    // portrait.
    return o == UIInterfaceOrientationPortrait || (onTablet() && o != UIInterfaceOrientationPortraitUpsideDown);
}

std::shared_ptr<UIView> NoticePager::buildFrame(NoticePager& pager) {
    CGRect screen = UIScreen::mainScreen().bounds();
    // The root sits at 0,0 so that the sheet's centring below uses the screen's own size.
    screen.origin = CGPointMake(0, 0);
    auto root = std::make_shared<PagerRoot>(screen);
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The phone's pages fill the screen; the tablet's stand in a sheet over the dimmed screen.
    std::shared_ptr<UIView> sheet = root;
    if (onTablet()) {
        root->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
        root->setOpaque(false);
        // The sheet is centred and floored to whole points, and its flexible margins keep it
        // centred when the screen turns.
        sheet = std::make_shared<UIView>(CGRectMake(std::floor((screen.size.width - kFormSheetSize.width) / 2),
                                                    std::floor((screen.size.height - kFormSheetSize.height) / 2),
                                                    kFormSheetSize.width, kFormSheetSize.height));
        sheet->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                   UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
        sheet->layer().setCornerRadius(8);
        sheet->setClipsToBounds(true);
        root->addSubview(sheet);
    }
    const CGRect frame = sheet->bounds();
    const double w = frame.size.width, h = frame.size.height;
    const CGSize page = pageSize();
    sheet->setBackgroundColor(UIColor::colorWithRed(0.96, 0.93, 0.86, 1));
    auto paper = std::make_shared<UIImageView>(frame);
    paper->setImage(UIImage::imageNamed("bk-bmg-bg.png.png"));
    paper->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    sheet->addSubview(paper);

    // The pages stand centred at the top of the sheet; left is reused so the dots line up under
    // them.
    const double left = std::floor((w - page.width) / 2);
    pager.viewScroll = std::make_shared<UIScrollView>(CGRectMake(left, 0, page.width, page.height));
    pager.viewScroll->setPagingEnabled(true);
    pager.viewScroll->setShowsHorizontalScrollIndicator(false);
    pager.viewScroll->setDelegate(&pager);
    pager.viewScroll->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    sheet->addSubview(pager.viewScroll);
    // The root gets a raw pointer because the scroll view is kept alive by the pager and as a
    // subview.
    root->pages = pager.viewScroll.get();

    // The white dots on a dark pill, which setPageCount fits to them: they read on the paper.
    pager.pgtClt = std::make_shared<UIPageControl>(CGRectMake(left, page.height, page.width, 16));
    pager.pgtClt->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    pager.pgtClt->setBackgroundColor(UIColor::colorWithRed(0.33, 0.24, 0.10, 0.85));
    pager.pgtClt->layer().setCornerRadius(8);
    // A tap on the dots stops any pending advance before scrolling to the page they now show.
    pager.pgtClt->addTarget(&pager, [&pager](UIControl*, UIEvent*) {
        pager.cancelPendingAdvance();
        pager.changePage();
    }, UIControlEventValueChanged);
    sheet->addSubview(pager.pgtClt);

    // As high as the button's picture: stretched taller, it shows a seam.
    const double buttonWidth = std::floor(scaled(200)), buttonHeight = 30;
    pager.btnBack = std::make_shared<UIButton>(
        CGRectMake(std::floor((w - buttonWidth) / 2), h - std::floor(scaled(34)), buttonWidth, buttonHeight));
    pager.btnBack->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                       UIViewAutoresizingFlexibleTopMargin);
    pager.btnBack->setFont(UIFont::fontWithName("Helvetica-Bold", scaled(14)));
    pager.btnBack->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // When an image can't be loaded, the button keeps no background for that state; the 16-point
    // cap keeps the ends while the middle stretches.
    if (UIImagePtr button = UIImage::imageNamed("black-button.png"))
        pager.btnBack->setBackgroundImage(button->stretchableImageWithLeftCapWidth(16, 0), UIControlStateNormal);
    if (UIImagePtr button = UIImage::imageNamed("black-button-t.png"))
        pager.btnBack->setBackgroundImage(button->stretchableImageWithLeftCapWidth(16, 0), UIControlStateHighlighted);
    pager.btnBack->addTarget(&pager, [&pager](UIControl*, UIEvent*) { pager.backButtonPressed(); },
                             UIControlEventTouchUpInside);
    sheet->addSubview(pager.btnBack);
    return root;
}

std::shared_ptr<UIView> NoticePager::addPage(int position) {
    const CGSize size = pageSize();
    // Pages lie side by side, with page n starting n page widths in; the content size only covers
    // them after setPageCount.
    auto page = std::make_shared<UIView>(CGRectMake(position * size.width, 0, size.width, size.height));
    page->setBackgroundColor(UIColor::clearColor());
    // Without a scroll view the page is made but never shown.
    if (viewScroll) viewScroll->addSubview(page);
    return page;
}

std::shared_ptr<UILabel> NoticePager::pageLabel(UIView& page, CGRect frame, const std::string& key, double size) {
    // The label keeps the phone's margins, grown with the page.
    auto label = std::make_shared<UILabel>(
        CGRectMake(scaled(frame.origin.x), scaled(frame.origin.y),
                   pageSize().width - scaled(kPhonePageSize.width - frame.size.width), scaled(frame.size.height)));
    // Zero lines lets the text wrap over as many lines as the frame holds.
    label->setNumberOfLines(0);
    label->setFont(UIFont::fontWithName("Helvetica", scaled(size)));
    label->setTextColor(UIColor::colorWithRed(0.33, 0.24, 0.10, 1));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(UITextAlignmentCenter);
    // The key is looked up in the app's strings rather than shown as it is.
    label->setText(Language::bundleString(key));
    page.addSubview(label);
    return label;
}

void NoticePager::setPageCount(int pages) {
    if (viewScroll) viewScroll->setContentSize(CGSizeMake(pageSize().width * pages, pageSize().height));
    if (!pgtClt) return;
    pgtClt->setNumberOfPages(pages);
    CGRect f = pgtClt->frame();
    // For example, 3 pages make a 64-point pill.
    const double width = pages * 16 + 16;  // 7-point dots 9 apart, and a margin
    // The pill shrinks about its old centre, so repeated calls keep it centred: with a 320-point
    // frame and 3 pages, x moves right by 128.
    f.origin.x += std::floor((f.size.width - width) / 2);
    f.size.width = width;
    pgtClt->setFrame(f);
}

void NoticePager::changePage() {
    if (!viewScroll || !pgtClt) return;
    const CGRect frame = viewScroll->frame();
    // Scrolls to the page the dots now show, using the scroll view's width as the page width.
    viewScroll->scrollRectToVisible(
        CGRectMake(pgtClt->currentPage() * frame.size.width, 0, frame.size.width, frame.size.height), true);
}

void NoticePager::setCloseTitle(const std::string& key) {
    if (!btnBack) return;
    const std::string title = Language::bundleString(key);
    btnBack->setTitle(title, UIControlStateNormal);
    btnBack->setTitle(title, UIControlStateHighlighted);
}

void NoticePager::scrollViewWillBeginDragging(UIScrollView* scrollView) {
    const double width = scrollView->frame().size.width;
    // The start snaps to the nearest page edge, so a drag begun while the pages are still settling
    // counts from a page: an offset of 330 in 320-wide pages gives 320. A zero width gives -1,
    // which turns the limit off.
    dragStartX_ = width > 0 ? std::round(scrollView->contentOffset().x / width) * width : -1;
}

// Set back to -1 so the limit in scrollViewDidScroll only holds while the finger is down.
void NoticePager::scrollViewDidEndDragging(UIScrollView*, bool) { dragStartX_ = -1; }

void NoticePager::scrollViewDidScroll(UIScrollView* scrollView) {
    const double width = scrollView->frame().size.width;
    if (width <= 0) return;
    // One swipe turns one page, however far the finger goes: the pages stop short of the next
    // but one, so the page the swipe settles on is next to the one it began on.
    if (scrollView->isDragging() && dragStartX_ >= 0 && std::fabs(scrollView->contentOffset().x - dragStartX_) > width - 1) {
        // Holds the offset one point short of a full page from the start, so paging can only
        // settle on the neighbouring page.
        const double x = scrollView->contentOffset().x > dragStartX_ ? dragStartX_ + width - 1 : dragStartX_ - width + 1;
        scrollView->setContentOffset(CGPointMake(x, scrollView->contentOffset().y));
        return;
    }
    // The 10 points count a page that is nearly in place as reached: an offset of 311 in 320-wide
    // pages is page 1.
    const int page = static_cast<int>((scrollView->contentOffset().x + 10) / width);
    // The dots and any pending advance are touched only when the page really changes.
    if (page == currentPageInd_) return;
    cancelPendingAdvance();
    if (pgtClt) pgtClt->setCurrentPage(page);
    currentPageInd_ = page;
}

void NoticePager::backButtonPressed() {
    cancelPendingAdvance();
    dismissModalViewControllerAnimated(true);
}

void NoticePager::viewWillAppear(bool animated) {
    // The status bar's state is kept so viewWillDisappear restores it instead of always showing
    // it.
    statusBarWasHidden_ = UIApplication::sharedApplication().isStatusBarHidden();
    UIApplication::sharedApplication().setStatusBarHidden(true, animated);
    // The phone's pages stand upright only: a turned screen turns upright under them.
    turnUprightIfRefused(*this);
}

void NoticePager::viewWillDisappear(bool animated) {
    UIApplication::sharedApplication().setStatusBarHidden(statusBarWasHidden_, animated);
}
