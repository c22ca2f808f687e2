/*
 * Runs the search screen on the main thread: setupResults and startWorker hand one request to a
 * worker, and doneLoadingResults takes its outcome back through the main run loop, swaps in the
 * sections, totals and failure text, stores the query and translation in the user defaults, and
 * redraws the table, count line and help. A search asked for while one runs sets that worker's
 * cancel flag and is started again from doneLoadingResults. refreshViewWithRetry instead polls
 * every 0.2 s until loading ends. A history record asked for too early waits in pendingRecord_
 * until its search is shown. The life-cycle methods keep the scroll place and last query across
 * other screens, rotations and quits, while the layout helpers shrink fonts and widths so the
 * count line, help and segment switch fit.
 */
#include "Classes/Search/SearchViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/CountPhrase.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Search/SavedSearchStore.h"
#include "Classes/Search/SearchScreenParts.h"
#include "Classes/Search/SearchViewCell.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextPreview.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

using screen_support::contentDb;
using screen_support::searchDb;
using screen_support::stretched;
using screen_support::tr;
using screen_support::userDb;

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }
int defaultInt(const char* key) { return static_cast<int>(defaults().integerForKey(key)); }

// How many characters of a failed query the log line in doneLoadingResults carries; previewOfText
// cuts the rest.
constexpr size_t kLoggedQueryCharacters = 200;

// Plain words find verses with any of them (each also inside longer words); an operator makes
// every word required.
constexpr const char* kShortHelp =
    "good bad\nType words to find verses containing any of them\n\ngood AND bad\nPut AND between words to find "
    "verses containing all of them as whole words";
// Appended to kShortHelp only where the help has room; applyResultTexts leaves it out on a phone
// in landscape.
constexpr const char* kLongHelpTail =
    "\n\n\"an example\"\nPut between quotes to find the complete phrase\n\nexam*\nPut an asterisk at the end of a word "
    "to find all words that begin with these letters\n\ngood -bad\nPut a minus before a word to exclude verses "
    "containing it\n\n\"an example\" OR exam*\nWith quotes, an asterisk or a minus every word must be found; put OR "
    "between two to find either";
// Added to the count line only when the worker's limitReached comes back as exactly 1.
constexpr const char* kLimitNote = "\nToo many results: narrow with AND";
// Shown instead of "No results found" when no failure was reported and the query holds an odd
// number of quotes.
constexpr const char* kUnclosedQuote = "No results found: a quote is not closed.\nPut a second \" after the phrase.";

// The search takes a phrase left open as running to the end of the text, which rarely matches.
bool hasUnclosedQuote(const std::string& query) { return std::count(query.begin(), query.end(), '"') % 2 == 1; }

}  // namespace

SearchViewController::SearchViewController(const std::string& nibName) : UIViewController(nibName) {
    registerInterface();
}

// The running worker's flag is set first so it stops at its next hit; its posted outcome then
// finds the weak pointer expired and is dropped. Every delegate and back pointer to this object is
// cleared after that, so no view or header calls into it once it is gone.
SearchViewController::~SearchViewController() {
    cancelPreviousSearch_->store(true);
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // Drops any pending refreshViewWithRetry, which captures this and would otherwise run after
    // destruction.
    RunLoop::main().cancelPreviousPerformRequests(this);
    if (tblSearchResults) {
        tblSearchResults->setDataSource(nullptr);
        tblSearchResults->setDelegate(nullptr);
    }
    if (txtSearchBar) txtSearchBar->setDelegate(nullptr);
    if (viewOpaqueLayer) viewOpaqueLayer->setDelegate(nullptr);
    for (const auto& header : arrSectionViews_) header->setViewController(nullptr);
    if (actionSheet_) actionSheet_->setDelegate(nullptr);
}

// Each outlet is checked, so this can run before the view loads or after it unloads; it ends by
// retitling and refitting the segment switch.
void SearchViewController::refreshTheme() {
    if (imgBG) imgBG->setImage(stretched("bk-bmg-bg.png.png", 159, 0));
    if (imgTopBarBG) imgTopBarBG->setImage(stretched("bk-bmg-header.png", 159, 0));
    if (txtSearchBar) {
        txtSearchBar->setPlaceholder(tr("Search"));
        if (!txtSearchBar->subviews().empty()) txtSearchBar->subviews().front()->setAlpha(0);
    }
    if (btnSavedSearches) {
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
            btnSavedSearches->setTitle(tr("Saved"), state);
        btnSavedSearches->setBackgroundImage(stretched("button-arrow-left.png", 19, 0), UIControlStateNormal);
        btnSavedSearches->setBackgroundImage(stretched("button-arrow-left-t.png", 19, 0), UIControlStateHighlighted);
    }
    if (btnMore) {
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
            btnMore->setTitle(tr("More"), state);
        btnMore->setBackgroundImage(stretched("black-button.png", 16, 0), UIControlStateNormal);
        btnMore->setBackgroundImage(stretched("black-button-t.png", 16, 0), UIControlStateHighlighted);
    }
    if (lblResultsTitle) lblResultsTitle->setContentMode(UIViewContentModeCenter);
    updateSegmentSelector();
}

// ---- Saved searches ----

void SearchViewController::filterWithSavedSearch(const std::shared_ptr<SavedSearch>& savedSearch) {
    // A null entry changes nothing.
    if (!savedSearch) return;
    usePrevOffset_ = false;
    strLastSearchedWord_ = str::trim(savedSearch->strSearchText());
    // needsToRefresh_ makes setupResults search even when the text equals the shown one, and
    // useSavedSearchFromHistory_ makes startWorker search the entry's own translation.
    needsToRefresh_ = true;
    useSavedSearchFromHistory_ = savedSearch;
    // With no view yet, viewDidLoad sees needsToRefresh_, keeps this word instead of the stored
    // one and puts it in the bar; its needsRefresh_ then makes viewDidAppear search.
    if (!isViewLoaded() || !txtSearchBar) return;
    // A screen already on display shows and runs the saved search at once.
    txtSearchBar->setText(*strLastSearchedWord_);
    // Drops a pending retry so the search runs once, now, rather than again 0.2 s later.
    RunLoop::main().cancelPreviousPerformRequests(this, "refreshViewWithRetry");
    refreshViewWithRetry();
}

std::shared_ptr<SavedSearch> SearchViewController::getCurrentSavedSearch() const {
    const std::string text = txtSearchBar ? str::trim(txtSearchBar->text()) : std::string();
    // Nothing to match when the bar is empty or the shown search found no chapter; otherwise the
    // history is scanned for the same translation and the same text ignoring case.
    if (text.empty() || totalSurahs_ == 0) return nullptr;
    for (const auto& saved : ChapterInfo::getSavedSearch(userDb()))
        if (saved->iTranslation() == foundInTrans_ && str::equalsCaseInsensitive(saved->strSearchText(), text))
            return saved;
    return nullptr;
}

void SearchViewController::addToRecentSearches() {
    const std::string text = txtSearchBar ? str::trim(txtSearchBar->text()) : std::string();
    // A non-empty bar whose text is still being searched, or differs from the shown search, is
    // kept as pendingRecord_. For example, typing "light" while "ligh" runs keeps "light", and
    // doneLoadingResults calls back here once "light" is shown. An empty bar falls through and
    // records the shown search, if any.
    if (!text.empty() && (loadingResults_ || !strLastSearchedWord_ || *strLastSearchedWord_ != text)) {
        pendingRecord_ = text;
        return;
    }
    pendingRecord_.reset();
    // Only a finished search that found at least one chapter is recorded.
    if (!strLastSearchedWord_ || strLastSearchedWord_->empty() || totalSurahs_ == 0 || loadingResults_) return;
    // A failed store is only logged; the screen goes on as before.
    if (!SavedSearchStore::recordSearch(userDb(), searchDb(), *strLastSearchedWord_, foundInTrans_, totalVerses_))
        NSLog("[SearchViewController] Error: the search \"%@\" was not stored in the history.", *strLastSearchedWord_);
}

// ---- Searching ----

void SearchViewController::refreshViewWithRetry() {
    // While a worker runs, this reschedules itself 0.2 s later, cancelling any earlier request
    // first so at most one waits; it loops until loadingResults_ is false.
    if (loadingResults_) {
        RunLoop::main().cancelPreviousPerformRequests(this, "refreshViewWithRetry");
        RunLoop::main().performAfterDelay(this, 0.2, [this] { refreshViewWithRetry(); }, "refreshViewWithRetry");
        return;
    }
    refreshView();
}

void SearchViewController::setupResults() {
    std::string query = txtSearchBar ? str::trim(txtSearchBar->text()) : std::string();
    // Nothing to do when no restore, forced refresh or cancel is pending and the bar's text is
    // already shown with results; an empty result list always searches again.
    if (!usePrevOffset_ && !needsToRefresh_ && !cancelPreviousSearch_->load() && strLastSearchedWord_ &&
        *strLastSearchedWord_ == query && !arrSectionedResults_.empty())
        return;
    // One worker at a time; the newest text is searched as soon as the running one ends.
    if (loadingResults_) {
        // The running worker stops at its next hit, and doneLoadingResults then calls
        // setupResults, which reads the bar afresh, so only the newest text is searched.
        cancelPreviousSearch_->store(true);
        searchRequested_ = true;
        return;
    }
    // Hidden until doneLoadingResults fades it in, unless the screen is filtering typed text,
    // where the old rows stay in view.
    if (!isTextFilterResults_ && tblSearchResults) tblSearchResults->setAlpha(0);
    if (activityView) activityView->startAnimating();
    // The frame gives the worker its snippet width, and viewDidAppear compares against it to catch
    // a rotation.
    if (isViewLoaded()) viewFrame_ = view()->frame();
    setResultsTitle(tr("Searching..."));
    startWorker(std::move(query));
}

void SearchViewController::startWorker(std::string query) {
    // A new flag per search: the old worker keeps its own, and the cancel test in setupResults
    // reads this fresh, unset one.
    cancelPreviousSearch_ = std::make_shared<std::atomic<bool>>(false);
    // From here on the search reads the current translation, so a change made before this line is
    // already covered.
    translationChangedSinceSearch_ = false;
    loadingResults_ = true;
    ++searchesStarted_;
    SearchRequest request;
    request.query = std::move(query);
    // Translation order: the saved entry's, else the one last searched, else the current setting;
    // translationDidChange zeroes the last one so the setting wins.
    if (useSavedSearchFromHistory_) request.translation = useSavedSearchFromHistory_->iTranslation();
    else if (lastTranslationSearched_ != 0) request.translation = lastTranslationSearched_;
    else request.translation = defaultInt("CurrentTranslationv22");
    // A view not yet laid out reports no width; 320 is used then.
    request.viewWidth = viewFrame_.size.width > 0 ? viewFrame_.size.width : 320;
    request.contentDb = searchDb();
    // The outcome is delivered through a weak pointer so a controller destroyed mid-search is
    // never called; shared_from_this needs the controller to be owned by a shared_ptr.
    std::weak_ptr<SearchViewController> weak = std::static_pointer_cast<SearchViewController>(shared_from_this());
    detachNewThread(
        [weak, request = std::move(request), cancel = cancelPreviousSearch_] {
            SearchOutcome outcome = setupResultsInBG(request, *cancel);
            // All screen state changes happen on the main thread; the worker only builds the
            // outcome.
            RunLoop::main().post([weak, outcome = std::move(outcome)]() mutable {
                if (auto self = weak.lock()) self->doneLoadingResults(std::move(outcome));
            });
        },
        "search");
}

void SearchViewController::doneLoadingResults(SearchOutcome outcome) {
    // Cut short by shutdown: the results, the settings and the history stay as they were.
    if (outcome.cancelled && workersShouldStop()) {
        loadingResults_ = false;
        searchRequested_ = false;
        return;
    }
    // A cancelled search shows nothing and forgets its query, so the next setupResults cannot skip
    // as "already shown".
    if (outcome.cancelled) {
        arrSectionedResults_.clear();
        strLastSearchedWord_.reset();
        totalSurahs_ = totalVerses_ = 0;
    } else {
        arrSectionedResults_ = std::move(outcome.sections);
        strLastSearchedWord_ = outcome.query;
        totalSurahs_ = outcome.totalSurahs;
        totalVerses_ = outcome.totalVerses;
    }
    foundInTrans_ = outcome.foundInTrans;
    limitReached_ = outcome.limitReached;
    searchFailure_ = outcome.failure;
    // The query's start names it: a long one is not written out whole.
    if (!searchFailure_.empty())
        NSLog("[SearchViewController] %@ (query \"%@\")", searchFailure_, previewOfText(outcome.query, kLoggedQueryCharacters));
    // A search begun before the translation changed does not bring the one left behind back.
    if (!translationChangedSinceSearch_) lastTranslationSearched_ = foundInTrans_;
    updateSegmentSelector();

    // Old headers lose their back pointer before being dropped; one new header per chapter
    // section, laid out at 320 wide and stretched by autoresizing.
    for (const auto& header : arrSectionViews_) header->setViewController(nullptr);
    arrSectionViews_.clear();
    for (const auto& section : arrSectionedResults_) {
        auto header = std::make_shared<SearchCellView>(CGRectMake(0, 0, 320, 44));
        header->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin);
        header->setViewController(this);
        header->setThisSearchResult(section);
        arrSectionViews_.push_back(header);
    }

    // A cancelled search leaves an empty query, which is what gets stored.
    if (!strLastSearchedWord_) strLastSearchedWord_ = std::string();
    // Read back by viewDidLoad on the next start, so a quit keeps the last search.
    defaults().setInteger(lastTranslationSearched_, "LastTranslationSearched");
    defaults().setString(*strLastSearchedWord_, "LastSearchString");
    defaults().synchronize();

    // Cleared before applyResultTexts and addToRecentSearches, which both check it.
    loadingResults_ = false;
    ++searchesShown_;
    if (activityView) activityView->stopAnimating();
    if (tblSearchResults) {
        tblSearchResults->reloadData();
        if (isTextFilterResults_) {
            tblSearchResults->setAlpha(1);
        } else {
            UIView::beginAnimations("Show Table");
            UIView::setAnimationDuration(0.1);
            tblSearchResults->setAlpha(1);
            UIView::commitAnimations();
        }
        // Restores the place kept across a rotation or return, else scrolls to the top.
        tblSearchResults->setContentOffset(usePrevOffset_ ? currTblOffset_ : CGPointMake(0, 0), false);
    }
    usePrevOffset_ = false;
    applyResultTexts();
    // Records only when the pending text is the one now shown; a pending "light" stays pending
    // while "ligh" is shown.
    if (pendingRecord_ && !outcome.cancelled && *pendingRecord_ == *strLastSearchedWord_) addToRecentSearches();
    // The search asked for while this one ran starts now with the bar's current text.
    if (searchRequested_) {
        searchRequested_ = false;
        setupResults();
    }
}

void SearchViewController::applyResultTexts() {
    // Three cases follow: hits give the count line; no hits with text give the failure, the
    // open-quote note or "No results found"; an empty bar gives the operator help.
    const std::string limitNote = limitReached_ == 1 ? tr(kLimitNote) : std::string();
    if (lblHintTitle) lblHintTitle->setText("");
    if (lblHintTop) {
        lblHintTop->setAlpha(0);
        lblHintTop->setTextColor(UIColor::colorWithRed(113 / 255.0, 77 / 255.0, 147 / 255.0, 1));
    }
    if (totalSurahs_ > 0) {
        if (btnMore) btnMore->setHidden(false);
        if (lblResultsTitle) lblResultsTitle->setAlpha(1);
        setResultsTitle(countPhrase(totalVerses_, "%@ results") + " " + countPhrase(totalSurahs_, "in %@ Surahs") +
                        limitNote);
        if (lblHintTitle) lblHintTitle->setAlpha(0);
    } else {
        if (btnMore) btnMore->setHidden(true);
        const bool empty = !txtSearchBar || txtSearchBar->text().empty();
        if (!empty) {
            if (lblResultsTitle) lblResultsTitle->setAlpha(1);
            // When no search has been shown, the quote test reads the bar's own text.
            if (!searchFailure_.empty()) setResultsTitle(tr(searchFailure_.c_str()));
            else if (hasUnclosedQuote(strLastSearchedWord_.value_or(txtSearchBar->text()))) setResultsTitle(tr(kUnclosedQuote));
            else setResultsTitle(tr("No results found"));
        } else {
            if (lblResultsTitle) lblResultsTitle->setAlpha(0);
            if (lblHintTop) {
                lblHintTop->setAlpha(1);
                lblHintTop->setText(tr("You can use operators:"));
            }
            if (lblHintTitle) {
                lblHintTitle->setAlpha(1);
                // A phone turned on its side has room for the first entries only.
                const bool shortOnly = UIInterfaceOrientationIsLandscape(interfaceOrientation()) &&
                                       !LumenoSDKAppDelegate::IsDeviceIPad();
                lblHintTitle->setText(shortOnly ? tr(kShortHelp) : tr(kShortHelp) + tr(kLongHelpTail));
                fitHelpToText();
            }
        }
    }
    // Alignment follows the interface language on every pass, since the help text may have
    // changed.
    if (lblHintTitle) lblHintTitle->setTextAlignment(LumenoSDKAppDelegate::IsLanguageArabic() ? UITextAlignmentRight : UITextAlignmentLeft);
}

// The help starts right under its heading: the label is only as tall as its text, whose type
// shrinks a little where the text would run past the screen's bottom.
void SearchViewController::fitHelpToText() {
    // Starting at the help size, the loop tries sizes 0.5 to 3 points smaller in half-point steps,
    // at most six, and stops at the first whose wrapped height fits the room; if none fits, it
    // keeps the smallest and the label is cut to the room.
    if (!lblHintTitle || !isViewLoaded()) return;
    CGRect frame = lblHintTitle->frame();
    // The room runs from the label's top to the view's bottom; a negative room clamps the height
    // to 0.
    const double room = view()->bounds().size.height - frame.origin.y;
    auto height = [&](const UIFont& font) {
        // 10000 serves as an unbounded height, so only the width wraps the text.
        return std::ceil(sizeWithFont(lblHintTitle->text(), font, CGSizeMake(frame.size.width, 10000)).height);
    };
    const double size = search_parts::helpFontSize();
    UIFontPtr font = UIFont::fontWithName(search_parts::kHelpFont, size);
    for (double smaller = size - 0.5; smaller >= size - 3 && height(*font) > room; smaller -= 0.5)
        font = font->fontWithSize(smaller);
    lblHintTitle->setFont(font);
    frame.size.height = std::max(0.0, std::min(room, height(*font)));
    lblHintTitle->setFrame(frame);
}

// The count line sits beside the segment control: its font shrinks until each of its lines fits
// the label's width and the text, wrapped to that width, its height, so no line is cut.
void SearchViewController::setResultsTitle(const std::string& text) {
    if (!lblResultsTitle) return;
    lblResultsTitle->setText(text);
    const CGSize room = lblResultsTitle->bounds().size;
    // Each line is tested alone so a line too wide to sit on one row shrinks the font rather than
    // wrapping.
    const std::vector<std::string> lines = str::split(text, "\n");
    auto fits = [&](const UIFont& font) {
        for (const std::string& line : lines)
            if (sizeWithFont(line, font).width > room.width) return false;
        return sizeWithFont(text, font, CGSizeMake(room.width, 10000)).height <= room.height;
    };
    UIFontPtr font = UIFont::fontWithName(search_parts::kResultsTitleFont, search_parts::kResultsTitleFontSize);
    // Each failed fit steps down 0.5. With a start of 14 and a floor of 12, it tries 14, 13.5, 13
    // and 12.5, and if all fail it sets 12 unchecked.
    for (double size = search_parts::kResultsTitleFontSize;
         size > search_parts::kResultsTitleSmallestFontSize && !fits(*font); size -= 0.5)
        font = font->fontWithSize(size - 0.5);
    lblResultsTitle->setFont(font);
}

void SearchViewController::checkLandscape() {
    // During a search doneLoadingResults applies the texts itself once results arrive.
    if (!loadingResults_) applyResultTexts();
}

void SearchViewController::keybarButtonPressed(UIButton* sender) {
    if (!txtSearchBar || !sender) return;
    // Operators are appended to the end of the text, not inserted at the cursor; any other sender
    // is ignored.
    std::string add;
    if (sender == btnBarQoute.get()) add = "\"";
    else if (sender == btnBarAsterisk.get()) add = "*";
    else if (sender == btnBarMinus.get()) add = "-";
    else if (sender == btnBarOR.get()) add = " OR ";
    else return;
    txtSearchBar->setText(txtSearchBar->text() + add);
}

void SearchViewController::btnSavedSearchesPressed() {
    if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// needsRefresh_ makes viewDidAppear search again; forgetting the word stops setupResults from
// skipping; zeroing the last translation makes startWorker use the new setting; the flag keeps a
// running search from restoring the old one.
void SearchViewController::translationDidChange() {
    needsRefresh_ = true;
    strLastSearchedWord_.reset();
    lastTranslationSearched_ = 0;
    translationChangedSinceSearch_ = true;
    updateSegmentSelector();
}

void SearchViewController::segmentSelectorPressed() {
    // Searches afresh in the current translation: the saved entry and last translation are dropped
    // so startWorker falls back to the setting, and needsToRefresh_ bypasses the skip.
    needsToRefresh_ = true;
    useSavedSearchFromHistory_.reset();
    strLastSearchedWord_.reset();
    lastTranslationSearched_ = 0;
    refreshViewWithRetry();
    // Run again on purpose: kept in the history once its results show, as any search is.
    addToRecentSearches();
}

void SearchViewController::updateSegmentSelector() {
    if (!segmentSelector) return;
    const int current = static_cast<int>(defaults().integerForKey("CurrentTranslationv22"));
    segmentSelector->setTitle(tr("Quran"), 0);
    // Hits found in a translation name it; once the reader has chosen another, the one in use.
    const int found = translationChangedSinceSearch_ ? 0 : foundInTrans_;
    // For example, hits found in translation 5 with no change since then title segment 1 with
    // translation 5 and select it; after a change, segment 1 names the current setting and segment
    // 0 is selected.
    const int named = found ? found : current;
    // With no translation chosen there is nothing but the Quran to search: the disabled second
    // segment names the reader's choice, as the translation picker does, not a second "Arabic".
    segmentSelector->setTitle(named == 0 ? ChapterInfo::getTranslationFullNameForNumber(0)
                                         : ChapterInfo::getTranslationNameForNumber(named),
                              1);
    // The second segment stays usable when the shown hits came from a translation even if the
    // current setting gives no second search.
    segmentSelector->setEnabled(isSearchableTranslation(searchDb(), current) || found != 0, 1);
    segmentSelector->setSelectedSegmentIndex(found ? 1 : 0);
    fitSegmentSelector();
}

// Each segment as wide as its title, the control as wide as both need (a translation's name in
// Arabic is long) within a share of the screen's width, the count line beside it the narrower.
void SearchViewController::fitSegmentSelector() {
    if (!segmentSelector || !isViewLoaded()) return;
    segmentSelector->setApportionsSegmentWidthsByContent(true);
    CGRect frame = segmentSelector->frame();
    const double width = view()->bounds().size.width;
    // On a phone 320 wide the room is floor(160 - 12) = 148; on a tablet it is a third of the
    // width.
    const double room = std::floor(LumenoSDKAppDelegate::IsDeviceIPad() ? width / 3 : width / 2 - 12);
    const double fitting = std::clamp(segmentSelector->sizeThatFits(frame.size).width, search_parts::kSegmentWidth,
                                      std::max(room, search_parts::kSegmentWidth));
    // grow may be negative, shrinking the switch and widening its neighbours.
    const double grow = fitting - frame.size.width;
    if (grow == 0) return;
    // The Arabic interface has the switch at the left, the lines beside it to its right.
    const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
    // Left to right, the switch keeps its right edge and grows leftward; in Arabic it keeps its
    // left edge and the labels shift right.
    if (!arabic) frame.origin.x -= grow;
    frame.size.width = fitting;
    segmentSelector->setFrame(frame);
    // In Arabic the hint heading also sits beside the switch and gives way too.
    for (UIView* beside : {lblResultsTitle.get(), arabic ? lblHintTop.get() : nullptr}) {
        if (!beside) continue;
        CGRect f = beside->frame();
        if (arabic) f.origin.x += grow;
        f.size.width -= grow;
        beside->setFrame(f);
    }
}

void SearchViewController::sectionWithRow(const std::shared_ptr<SearchResult>& section, bool willCollapse) {
    auto it = std::find(arrSectionedResults_.begin(), arrSectionedResults_.end(), section);
    // A section no longer in the list, for example after a new search, is ignored.
    if (it == arrSectionedResults_.end() || !tblSearchResults) return;
    const int index = static_cast<int>(it - arrSectionedResults_.begin());
    std::vector<NSIndexPath> paths;
    const int n = static_cast<int>(section->AllResults().size());
    // Every row of the section is animated at once, using the section's position in the list as
    // the table section.
    for (int row = 0; row < n; ++row) paths.push_back(NSIndexPath{index, row});
    if (willCollapse) tblSearchResults->deleteRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
    else tblSearchResults->insertRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
}

// ---- Life cycle ----

void SearchViewController::viewDidLoad() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, "TranslationDidChange", [this] { translationDidChange(); });
    center.addObserver(this, "ArabicLanguageChanged", [this] { arabicLanguageChanged(); });
    // The reader may quit on this screen: the next start shows the results where they were.
    for (const char* name : {UIApplicationWillResignActiveNotification, UIApplicationWillTerminateNotification})
        center.addObserver(this, name, [this] { savePlace(); });
    if (lblHintTitle)
        lblHintTitle->setTextAlignment(LumenoSDKAppDelegate::IsLanguageArabic() ? UITextAlignmentRight : UITextAlignmentLeft);
    // The overlay covers everything below the top bar, or below 44 points when there is none, and
    // sits under the bar so the bar stays visible.
    const double top = viewTopBar ? viewTopBar->frame().size.height : 44;
    const CGRect bounds = view()->bounds();
    viewOpaqueLayer = std::make_shared<OpaqueLayer>(CGRectMake(0, top, bounds.size.width, bounds.size.height - top));
    viewOpaqueLayer->setDelegate(this);
    viewOpaqueLayer->setUserInteractionEnabled(false);
    viewOpaqueLayer->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    viewOpaqueLayer->setOpaque(false);
    viewOpaqueLayer->setAlpha(0);
    viewOpaqueLayer->setBackgroundColor(UIColor::clearColor());
    if (viewTopBar) view()->insertSubviewBelowSubview(viewOpaqueLayer, viewTopBar.get());
    else view()->addSubview(viewOpaqueLayer);
    if (tblSearchResults) {
        tblSearchResults->setDataSource(this);
        tblSearchResults->setDelegate(this);
    }
    // Without a saved search given before loading, the last query, translation and scroll place
    // are restored from the defaults.
    if (!needsToRefresh_) {
        usePrevOffset_ = true;
        // A negative stored offset is clamped to 0.
        currTblOffset_ = CGPointMake(0, std::max(0, defaultInt("LastSearchYOffset")));
        strLastSearchedWord_ = defaults().stringForKey("LastSearchString");
        lastTranslationSearched_ = defaultInt("LastTranslationSearched");
    }
    if (txtSearchBar) {
        txtSearchBar->setText(strLastSearchedWord_.value_or(""));
        txtSearchBar->setDelegate(this);
        // A restored query makes the first search keep the table visible rather than hiding it.
        isTextFilterResults_ = !txtSearchBar->text().empty();
    }
    viewFrame_ = view()->frame();
    refreshTheme();
    // The first appearance always runs a search.
    needsRefresh_ = true;
}

void SearchViewController::viewWillAppear(bool) {
    if (UINavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->setNavigationBarHidden(true);
    auto& center = NSNotificationCenter::defaultCenter();
    // Keyboard observers live only while the screen is visible; viewWillDisappear removes them.
    center.addObserver(this, UIKeyboardWillShowNotification, [this] { keyboardWillShow(); });
    center.addObserver(this, UIKeyboardWillHideNotification, [this] { keyboardWillHide(); });
    checkLandscape();
}

void SearchViewController::viewDidAppear(bool) {
    // Snippets are cut for the width: a turn made while another screen was in front is caught up.
    if (!arrSectionedResults_.empty() && view()->frame().size.width != viewFrame_.size.width) needsRefresh_ = true;
    if (!needsRefresh_) return;
    needsRefresh_ = false;
    setupResults();
}

void SearchViewController::viewWillDisappear(bool) {
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(this, UIKeyboardWillShowNotification);
    center.removeObserver(this, UIKeyboardWillHideNotification);
    // Editing ends before the screen that comes back loads, so the history it shows holds this search.
    if (txtSearchBar && txtSearchBar->isFirstResponder()) txtSearchBar->resignFirstResponder();
    savePlace();
    // Coming back restores the place just saved instead of scrolling to the top.
    usePrevOffset_ = true;
    if (loadingResults_) {
        cancelPreviousSearch_->store(true);
        // The cancelled search ends empty; coming back runs it again.
        needsRefresh_ = true;
    }
    if (keyboardIsShowing_) showHideKeyboard(false, false);
}

void SearchViewController::savePlace() {
    // While a search runs or waits to restore it, the table shows no rows: the place is the one kept.
    if (tblSearchResults && !loadingResults_ && !usePrevOffset_) currTblOffset_ = tblSearchResults->contentOffset();
    // Only the vertical offset is kept, cut to a whole number.
    defaults().setInteger(static_cast<long long>(currTblOffset_.y), "LastSearchYOffset");
    defaults().synchronize();
}

// Results go with the view; needsRefresh_ makes the next load search again, and the next
// viewDidLoad restores the query from the defaults unless a saved search was given.
void SearchViewController::viewDidUnload() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    for (const auto& header : arrSectionViews_) header->setViewController(nullptr);
    arrSectionViews_.clear();
    arrSectionedResults_.clear();
    strLastSearchedWord_.reset();
    needsRefresh_ = true;
    keyboardIsShowing_ = false;
    keyboardShrink_ = 0;
    if (tblSearchResults) {
        tblSearchResults->setDataSource(nullptr);
        tblSearchResults->setDelegate(nullptr);
    }
    if (txtSearchBar) txtSearchBar->setDelegate(nullptr);
    tblSearchResults.reset();
    txtSearchBar.reset();
    viewOpaqueLayer.reset();
}

void SearchViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation, double) {
    usePrevOffset_ = true;
    // The place is kept before the search reruns; refreshViewWithRetry waits if a worker is still
    // running.
    if (tblSearchResults) currTblOffset_ = tblSearchResults->contentOffset();
    // Snippets are cut for the width, so the search runs again.
    refreshViewWithRetry();
    fitSegmentSelector();
    checkLandscape();
}
