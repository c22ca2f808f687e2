// The search bar, the dimming overlay while it edits and the keyboard with the operator keys.
#include "Classes/Search/SearchViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/hosting/UIKeyboard.h"

// Each change drops the pending record, asks any search still loading to stop through the shared
// cancel flag, and restarts a 0.2-second timer. Typing three letters 0.1 seconds apart therefore
// runs refreshViewWithRetry once, 0.2 seconds after the third letter.
void SearchViewController::searchBarTextDidChange(UISearchBar*, const std::string&) {
    pendingRecord_.reset();
    if (loadingResults_) cancelPreviousSearch_->store(true);
    RunLoop::main().cancelPreviousPerformRequests(this, "refreshViewWithRetry");
    RunLoop::main().performAfterDelay(this, 0.2, [this] { refreshViewWithRetry(); }, "refreshViewWithRetry");
}

// Starting an edit dims the results, forgets the saved search picked from history, sets the last
// translation searched to 0 and marks the results as filtered by the typed text.
void SearchViewController::searchBarTextDidBeginEditing(UISearchBar*) {
    showOpaqueView();
    useSavedSearchFromHistory_.reset();
    lastTranslationSearched_ = 0;
    isTextFilterResults_ = true;
}

// When editing ends, a bar with text keeps the text filter and goes into the recent searches; an
// empty bar turns the text filter off.
void SearchViewController::searchBarTextDidEndEditing(UISearchBar* bar) {
    useSavedSearchFromHistory_.reset();
    hideOpaqueView();
    if (bar && !bar->text().empty()) {
        isTextFilterResults_ = true;
        addToRecentSearches();
    } else {
        isTextFilterResults_ = false;
    }
}

void SearchViewController::searchBarSearchButtonClicked(UISearchBar* bar) {
    const std::string text = bar ? bar->text() : std::string();
    // The search runs again only if the text is empty, nothing has been searched yet, or the text
    // differs from strLastSearchedWord_. Pressing Search on an unchanged query only closes the
    // keyboard and records it.
    if (text.empty() || !strLastSearchedWord_ || text != *strLastSearchedWord_) refreshViewWithRetry();
    if (bar) bar->resignFirstResponder();
    addToRecentSearches();
}

void SearchViewController::searchBarCancelButtonClicked(UISearchBar* bar) {
    // Cancel keeps the text filter only while the bar still holds text, then refreshes either way.
    isTextFilterResults_ = bar && !bar->text().empty();
    if (bar) bar->resignFirstResponder();
    refreshViewWithRetry();
}

void SearchViewController::showOpaqueView() {
    if (!viewOpaqueLayer) return;
    UIView::beginAnimations("Show Table");
    UIView::setAnimationDuration(0.3);
    // The overlay fades to 20% black over 0.3 seconds and starts taking touches while it is shown.
    viewOpaqueLayer->setUserInteractionEnabled(true);
    viewOpaqueLayer->setBackgroundColor(UIColor::blackColor());
    viewOpaqueLayer->setAlpha(0.2);
    UIView::commitAnimations();
}

void SearchViewController::hideOpaqueView() {
    // Giving up the keyboard ends the editing, which hides the overlay again.
    if (hidingOpaque_) return;
    // Resigning the keyboard ends editing, and searchBarTextDidEndEditing calls this method again.
    // The flag makes that inner call return at once, so the fade is not repeated.
    hidingOpaque_ = true;
    if (viewOpaqueLayer) {
        UIView::beginAnimations("Show Table");
        UIView::setAnimationDuration(0.3);
        viewOpaqueLayer->setUserInteractionEnabled(false);
        viewOpaqueLayer->setAlpha(0);
        UIView::commitAnimations();
    }
    if (txtSearchBar && txtSearchBar->isFirstResponder()) txtSearchBar->resignFirstResponder();
    hidingOpaque_ = false;
}

void SearchViewController::keyboardWillShow() {
    // Only a keyboard raised for this screen's search bar moves the layout. Its size is kept for
    // showHideKeyboard.
    if (!txtSearchBar || !txtSearchBar->isFirstResponder()) return;
    keyboardSize_ = UIKeyboard::userInfo().bounds.size;
    showHideKeyboard(true, true);
}

void SearchViewController::keyboardWillHide() {
    // A hide only undoes a layout that an earlier show applied.
    if (keyboardIsShowing_) showHideKeyboard(false, true);
}

void SearchViewController::showHideKeyboard(bool showing, bool animated) {
    if (!tblSearchResults || !isViewLoaded()) return;
    keyboardIsShowing_ = showing;
    // The table keeps the shrink it was given: a repeated show never shrinks twice, and a
    // show after a turn (the keyboard's height changes) moves everything to the new top.
    const double searchHeight = txtSearchBar ? txtSearchBar->frame().size.height : 0;
    // With a 216-point keyboard, a table at x 0 and a 44-point search bar, d = 216 − 0 − 44 − 5 =
    // 167. Hiding makes d 0.
    const double d = showing ? keyboardSize_.height - tblSearchResults->frame().origin.x - searchHeight - 5 : 0;
    const CGRect bounds = view()->bounds();
    if (animated) {
        UIView::beginAnimations("Show Table");
        UIView::setAnimationDuration(0.3);
    }
    CGRect f = tblSearchResults->frame();
    // The height first gets back the last shrink and then loses the new one. A second show with d
    // 167 changes nothing, and a hide adds the 167 back and stores 0.
    f.size.height += keyboardShrink_ - d;
    keyboardShrink_ = d;
    tblSearchResults->setFrame(f);
    if (viewSearchBar) {
        // The key bar joins the view the first time it is placed. When shown, its top sits 5
        // points below the keyboard's top edge; when hidden, it sits just under the view's bottom.
        if (!viewSearchBar->superview()) view()->addSubview(viewSearchBar);
        const double y = showing ? bounds.size.height - keyboardSize_.height + 5 : bounds.size.height;
        viewSearchBar->setFrame(CGRectMake(0, y, bounds.size.width, 44));
    }
    if (animated) UIView::commitAnimations();
}
