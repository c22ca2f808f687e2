// Sharing hits by mail and text message, and marking the shown search's hits from its sheet.
#include "Classes/Search/SearchViewController.h"

#include "Classes/App/TabBarViewController.h"
#include "Classes/App/TranslationNotice.h"
#include "Classes/App/VerseHeading.h"
#include "Classes/Bookmarks/MailHTML.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Search/SavedSearchStore.h"
#include "Classes/Search/SearchViewCell.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSError.h"

namespace {

using screen_support::contentDb;
using screen_support::tr;
using screen_support::userDb;

// The tags tell the two sheets apart in actionSheetClickedButtonAtIndex: the More sheet acts on
// all hits, and the hit sheet acts on one long-pressed row.
constexpr int kMoreSheetTag = 2;
constexpr int kHitSheetTag = 3;

// The translation chosen in user defaults. textForVerse treats 0 as no translation.
int currentTranslation() {
    return static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
}

// Sheets rise from the tab bar when the app delegate has a tab bar controller; otherwise they show
// in the given view.
void showSheet(UIActionSheet& sheet, UIView* fallback) {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    if (app && app->tabBarController()) sheet.showFromTabBar(app->tabBarController()->tabBar());
    else sheet.showInView(fallback);
}

}  // namespace

void SearchViewController::showAlert(const std::string& title, const std::string& message) {
    // The alert is kept in lastAlert_ so the caller can change it after it shows, as
    // mailComposeController does with its tag.
    lastAlert_ = std::make_shared<UIAlertView>(title, message, nullptr, tr("OK"), std::vector<std::string>{});
    lastAlert_->show();
}

std::string SearchViewController::htmlForVerse(int surah, int verse) {
    // Each text passes through mailHTMLText before it goes into the markup. The Arabic goes in a
    // right-to-left block, followed by the block for the current translation.
    std::string html = "<b>" + mailHTMLText(verseHeading(surah, verse)) + "</b>:<br>";
    html += "<div dir='rtl'>" + mailHTMLText(ChapterInfo::getArabicVerseFor(contentDb(), surah, verse)) + "</div><br>";
    return html + mailTranslationBlock(contentDb(), currentTranslation(), surah, verse);
}

std::string SearchViewController::textForVerse(int surah, int verse) {
    const std::string arabic = ChapterInfo::getArabicVerseFor(contentDb(), surah, verse);
    const int t = currentTranslation();
    // With no translation chosen, the message holds only the heading and the Arabic. Otherwise it
    // adds the translation, or the notice that translation_notice::textOr gives in its place.
    if (t == 0) return stringWithFormat("%@:\n\n%@", verseHeading(surah, verse), arabic);
    return stringWithFormat("%@:\n\n%@\n\n%@", verseHeading(surah, verse), arabic,
                            translation_notice::textOr(t, ChapterInfo::getTranslationFor(contentDb(), t, surah, verse)));
}

std::string SearchViewController::htmlForAllResults() const {
    std::string html = mailHTMLText(tr("I would like to share the following Qur'anic verses with you")) + ":<br><br>";
    // The loop does not check IsSectionCollapsed, so the hits of collapsed chapters are shared
    // too. Each verse is followed by a horizontal rule.
    for (const auto& section : arrSectionedResults_)
        for (const auto& hit : section->AllResults()) html += htmlForVerse(hit->surah(), hit->verse()) + "<br><hr><br>";
    return html;
}

void SearchViewController::tapAndHoldRow(SearchViewCell* cell) {
    // Any earlier selection is cleared first. A chapter header row or a row with no hit clears
    // selectedCell_ and shows no sheet.
    removeCurrentSelection();
    if (!cell || !tblSearchResults) return;
    selectedCell_ = tblSearchResults->indexPathForCell(cell);
    auto hit = selectedCell_ ? resultAt(*selectedCell_) : nullptr;
    if (!hit || hit->IsSurahSection()) {
        selectedCell_.reset();
        return;
    }
    tblSearchResults->selectRowAtIndexPath(*selectedCell_, false, UITableViewScrollPositionNone);
    // The scroll offset is saved as the sheet opens over the held row.
    currTblOffset_ = tblSearchResults->contentOffset();
    const std::string title = verseHeading(hit->surah(), hit->verse(), "Sura %@, Aya %@");
    actionSheet_ = std::make_shared<UIActionSheet>(title, this, tr("Cancel"), "",
                                                   std::vector<std::string>{tr("Email"), tr("SMS")});
    actionSheet_->setTag(kHitSheetTag);
    actionSheet_->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    showSheet(*actionSheet_, view());
}

void SearchViewController::removeCurrentSelection() {
    if (selectedCell_ && tblSearchResults) tblSearchResults->deselectRowAtIndexPath(*selectedCell_, true);
    selectedCell_.reset();
    if (txtSearchBar && txtSearchBar->isFirstResponder()) txtSearchBar->resignFirstResponder();
}

void SearchViewController::btnMorePressed() {
    // Sharing or marking the hits uses the search: it belongs in the history.
    addToRecentSearches();
    auto current = getCurrentSavedSearch();
    // The second button offers the opposite of the current state: a search already reflected in
    // its chapters offers Unhighlight.
    const char* mark = current && current->isReflectedInSurah() ? "Unhighlight Results" : "Highlight Results";
    actionSheet_ = std::make_shared<UIActionSheet>("", this, tr("Cancel"), "",
                                                   std::vector<std::string>{tr("Email Results"), tr(mark)});
    actionSheet_->setTag(kMoreSheetTag);
    actionSheet_->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    showSheet(*actionSheet_, view());
}

void SearchViewController::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) {
    if (!sheet) return;
    if (sheet->tag() == kHitSheetTag) {
        // The hit is looked up again through selectedCell_, and only while the table still gives a
        // cell for it. Button 0 mails the verse, button 1 texts it, and any other index, such as
        // Cancel, only clears the selection.
        auto* cell = selectedCell_ && tblSearchResults ? tblSearchResults->cellForRowAtIndexPath(*selectedCell_) : nullptr;
        auto hit = cell ? resultAt(*selectedCell_) : nullptr;
        if (hit && buttonIndex == 0) emailText(htmlForVerse(hit->surah(), hit->verse()), mailTopicOfVerse(hit->surah(), hit->verse()));
        else if (hit && buttonIndex == 1) smsText(textForVerse(hit->surah(), hit->verse()), mailTopicOfVerse(hit->surah(), hit->verse()));
        removeCurrentSelection();
        return;
    }
    if (sheet->tag() != kMoreSheetTag) return;
    // Button 0 mails every hit with the subject "search " plus the saved search's query, or just
    // "search " when none is current. Button 1 flips the marking.
    if (buttonIndex == 0) {
        const auto search = getCurrentSavedSearch();
        emailText(htmlForAllResults(), "search " + (search ? SavedSearchStore::queryFor(*search) : std::string()));
    } else if (buttonIndex == 1) {
        if (!toggleMarkingOfCurrentSearch()) NSLog("[SearchViewController] The shown search's hits were not (un)marked.");
    }
}

// Returns false when there is no current search or the store fails. SearchMarksDidChange is posted
// only after a successful flip.
bool SearchViewController::toggleMarkingOfCurrentSearch() {
    auto current = getCurrentSavedSearch();
    if (!current) return false;
    if (!SavedSearchStore::reflectSearchedVerses(userDb(), contentDb(), *current, !current->isReflectedInSurah()))
        return false;
    NSNotificationCenter::defaultCenter().postNotificationName("SearchMarksDidChange");
    return true;
}

void SearchViewController::emailText(const std::string& html, const std::string& topic) {
    // With no mail account, an alert shows and nothing is composed. Otherwise the body is the
    // given HTML followed by the store link.
    if (!MFMailComposeViewController::canSendMail()) {
        showAlert(tr("Email Not Setup"), tr("Set up a mail program on this computer before using this feature."));
        return;
    }
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setMailComposeDelegate(this);
    composer->setMessageBody(html + "<br><br><br>" + mailStoreLink() + "<br><br>", true);
    composer->setDraftTopic(topic);
    presentModalViewController(composer, true);
}

void SearchViewController::smsText(const std::string& text, const std::string& topic) {
    if (!MFMessageComposeViewController::canSendText()) {
        showAlert(tr("Cannot Send SMS"),
                  tr("Text messages cannot be sent from this computer."));
        return;
    }
    auto composer = std::make_shared<MFMessageComposeViewController>();
    composer->setMessageComposeDelegate(this);
    composer->setBody(text);
    composer->setDraftTopic(topic);
    presentModalViewController(composer, true);
}

void SearchViewController::mailComposeController(MFMailComposeViewController&, MFMailComposeResult result,
                                                 const NSError* error) {
    // A failed send shows an alert with the error text, or none when error is null, and tags it
    // −2. Every result, sent or not, dismisses the composer.
    if (result == MFMailComposeResultFailed) {
        showAlert("Message Failed", stringWithFormat("The message could not be sent with error: %@",
                                                     error ? error->localizedDescription : std::string()));
        lastAlert_->setTag(-2);
    }
    dismissModalViewControllerAnimated(true);
}

void SearchViewController::messageComposeViewController(MFMessageComposeViewController&, MessageComposeResult result) {
    // The composer is dismissed on every result; the alert shows only on failure.
    if (result == MessageComposeResultFailed) {
        showAlert(tr("SMS Not Sent"), tr("SMS could not be sent"));
    }
    dismissModalViewControllerAnimated(true);
}
