#pragma once
// What the tips and the update notice share: pages side by side in a paging scroll view, a page
// control that follows the page shown, a welcome page and a close button. On the phone they fill
// the screen, upright, with pages of 320 by 436 points; on the tablet they stand in a form sheet
// centred over the dimmed screen, in either orientation. Texts come from the main bundle's own
// string table.

#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/UIPageControl.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "platform/ui/hosting/UIViewController.h"

class NoticePager : public UIViewController, public UIScrollViewDelegate {
public:
    explicit NoticePager(const std::string& nibName);
    ~NoticePager() override;

    // A page's size: the phone's, or on the tablet as wide and as high as the form sheet's width.
    static CGSize pageSize();
    static constexpr CGSize kPhonePageSize{320, 436};
    // The tablet's form sheet, as the tablet's other sheets.
    static constexpr CGSize kFormSheetSize{540, 620};

    // ---- Outlets, wired by the builder ----
    std::shared_ptr<UIScrollView> viewScroll;
    std::shared_ptr<UIPageControl> pgtClt;
    std::shared_ptr<UIButton> btnBack;
    std::shared_ptr<UIView> viewWelcome;
    std::shared_ptr<UILabel> lblWelcomeMid;

    int currentPageInd() const { return currentPageInd_; }

    void backButtonPressed();
    // Scrolls, animated, to the page the page control shows (its action: a tap on the dots).
    void changePage();
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) override;
    // The pages cover the status bar while they show; it comes back as it was. On the phone they
    // stand upright (the platform turns the screen below as the device lies once they close).
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override;

protected:
    // A page view at the given position of the scroll view.
    std::shared_ptr<UIView> addPage(int position);
    // A multi-line text label on a page; frame and font size are the phone's, grown to the page.
    static std::shared_ptr<UILabel> pageLabel(UIView& page, CGRect frame, const std::string& key, double size);
    // A length of the phone's page on the page shown: the tablet's pages are larger.
    static double scaled(double length);
    // Sets the scroll view's content to the given number of pages and the page control's count.
    void setPageCount(int pages);
    void setCloseTitle(const std::string& key);
    // The close button's and the page control's place at the foot of the screen.
    static std::shared_ptr<UIView> buildFrame(NoticePager& pager);

    // Cancels the delayed advance of the tips (nothing for the notice).
    virtual void cancelPendingAdvance() {}

private:
    int currentPageInd_ = 0;
    double dragStartX_ = -1;  // the offset of the page a swipe began on; -1 while none is dragging
    bool statusBarWasHidden_ = false;
};
