// The option buttons and the dialogs they raise: bookmarks, notes, copy and sharing.

#include <algorithm>
#include <vector>

#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/App/TabBarViewController.h"
#include "Classes/App/TranslationNotice.h"
#include "Classes/App/VerseHeading.h"
#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Bookmarks/MailHTML.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/NSString+More.h"
#include "Classes/Core/WebAddressSetting.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIPopoverController.h"

namespace {

using screen_support::tr;
using screen_support::userDb;
using screen_support::contentDb;

// The web site whose verse pages "Online Ayah Link" copies; the choice is left out without one.
std::string verseWebSite() {
    // Trailing slashes are stripped so that the page path, which the copy choice appends after its
    // own slash, never gets a doubled one; a setting made only of slashes becomes empty and so
    // hides the choice.
    std::string site = webAddressSetting("AyahWebSiteURL", "LUMENO_AYAH_WEB_SITE");
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site;
}

// Twitter clients: the probe, then the format that receives the escaped text.
constexpr const char* kTweetClients[][2] = {
    {"twitter://post?message=test", "twitter://post?message=%@"},
    {"twitterrific://post?message=test", "twitterrific://post?message=%@"},
    {"twit:///post?message=test", "twit://post?message=%@"},
    {"twitterfonpro:///post?test", "twitterfonpro://post?%@"},
    {"x-birdfeed:///post?text=test", "x-birdfeed://post?text=%@"},
};

constexpr const char* kTallowmirProbe = "tallowmirlog://1:1";

}  // namespace

// The Arabic text of the verse, read from the content database.
std::string SurahOptionsHUD::arabicText(int surah, int verse) const {
    return ChapterInfo::getArabicVerseFor(contentDb(), surah, verse);
}

// The verse's text from translation 0 in the content database, whatever translation the screen
// shows; the tweet path falls back to it when the Arabic is too long.
std::string SurahOptionsHUD::searchText(int surah, int verse) const {
    return ChapterInfo::getTranslationFor(contentDb(), 0, surah, verse);
}

// The current translation value 1000 takes the verse's bookmark note from the user database
// instead of a translation row; every other value reads that translation from the content
// database.
std::string SurahOptionsHUD::translationText(int surah, int verse) const {
    const int trans = screen_.iCurrentTranslation();
    if (trans == 1000) return ChapterInfo::getBookmarkNote(userDb(), surah, verse);
    return ChapterInfo::getTranslationFor(contentDb(), trans, surah, verse);
}

// A translation without text here is sent as the sentence its rows show, as the mails do.
std::string SurahOptionsHUD::sentTranslationText(int surah, int verse) const {
    // translation_notice::textOr receives the current translation together with its text and
    // returns what is sent for the copy, share, SMS and tweet choices.
    return translation_notice::textOr(screen_.iCurrentTranslation(), translationText(surah, verse));
}

// The heading is escaped for HTML before it is wrapped in bold and followed by two breaks, so
// every mail body starts with the same heading block.
std::string SurahOptionsHUD::mailHeading(int surah, int verse) const {
    return "<b>" + mailHTMLText(verseHeadingWithName(surah, verse)) + "</b>:<br><br>";
}

// Each character found in the table is replaced by its percent code; every other character, spaces
// and non-ASCII bytes included, is copied unchanged. For example "2:255 (a)" becomes "2%3A255
// %28a%29".
std::string SurahOptionsHUD::urlencode(const std::string& text) {
    static const char* const pairs[][2] = {{";", "%3B"}, {"/", "%2F"}, {"?", "%3F"}, {":", "%3A"}, {"@", "%40"},
                                           {"&", "%26"}, {"=", "%3D"}, {"+", "%2B"}, {"$", "%24"}, {",", "%2C"},
                                           {"[", "%5B"}, {"]", "%5D"}, {"#", "%23"}, {"!", "%21"}, {"'", "%27"},
                                           {"(", "%28"}, {")", "%29"}, {"*", "%2A"}};
    std::string out;
    for (char c : text) {
        bool replaced = false;
        for (const auto& pair : pairs)
            if (c == pair[0][0]) {
                out += pair[1];
                replaced = true;
                break;
            }
        if (!replaced) out.push_back(c);
    }
    return out;
}

// Every action sheet goes through here, so the stored verse, the latest-dialog pointer and the
// placement are set the same way for all of them.
void SurahOptionsHUD::showSheet(int tag, const std::string& title, const std::vector<std::string>& choices) {
    std::vector<std::string> titles;
    for (const std::string& c : choices) titles.push_back(c);
    // The choices are copied into their own vector before the sheet is built; the sheet gets this
    // HUD as its delegate, so actionSheetClickedButtonAtIndex receives the answer.
    auto sheet = std::make_shared<UIActionSheet>(title, this, tr("Cancel"), "", titles);
    sheet->setTag(tag);
    sheet->setActionSheetStyle(UIActionSheetStyleBlackOpaque);
    // The verse is recorded when the sheet opens, so the answer acts on this verse even if the
    // reader moves on before choosing.
    dialogSurah_ = screen_.iCurrentSurah();
    dialogVerse_ = screen_.iCurrentVerse();
    // Only the newest dialog is answered; answers from an older sheet or alert are dropped by the
    // checks in the answer handlers.
    lastDialog_ = sheet;
    // On the tablet the choices point at the panel's button that asked for them.
    if (UIView* button = sheetAnchor(tag); button && LumenoSDKAppDelegate::IsDeviceIPad()) {
        // The sheet is anchored to the button's own bounds in the button's coordinate space.
        sheet->showFromRect(button->bounds(), button, true);
        return;
    }
    // Without a tablet anchor the sheet rises from the tab bar when the app has a tab bar
    // controller, and otherwise from the screen's view.
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    if (app && app->tabBarController()) sheet->showFromTabBar(app->tabBarController()->tabBar());
    else sheet->showInView(screen_.view());
}

// Returns the panel button that raised the sheet with this tag, or null when that button is
// missing, not in a window, hidden or fully transparent.
UIView* SurahOptionsHUD::sheetAnchor(int tag) const {
    auto shown = [](const std::shared_ptr<PanelOptionButton>& b) -> UIView* {
        return b && b->window() && !b->isHidden() && b->alpha() > 0 ? b.get() : nullptr;
    };
    switch (tag) {
        case kBookmarkGroupSheet: return shown(btnHUDBookmark);
        case kEmailSheet: return shown(btnHUDEmail);
        case kSMSSheet: return shown(btnHUDSMS);
        case kCopySheet: return shown(btnHUDCopy);
        // The Facebook sheet can also be reached through Share, so the Tweet button is used when
        // no Facebook button is on show.
        case kFacebookSheet: return shown(btnHUDFacebook) ? shown(btnHUDFacebook) : shown(btnHUDTweet);
        default: return shown(btnHUDTweet);  // Share and what it leads to
    }
}

// The HUD is the alert's delegate only when withDelegate is set; of the alerts raised in this
// file, only the delete-bookmark alert asks for it.
void SurahOptionsHUD::showAlert(const std::string& title, const std::string& message, int tag, bool withDelegate,
                                const std::string& cancel, const std::vector<std::string>& others) {
    auto alert = std::make_shared<UIAlertView>(title, message, withDelegate ? this : nullptr, cancel, others);
    alert->setTag(tag);
    dialogSurah_ = screen_.iCurrentSurah();
    dialogVerse_ = screen_.iCurrentVerse();
    lastDialog_ = alert;
    alert->show();
}

// Only the chapter is compared: a different verse in the same chapter still counts, and the answer
// acts on the stored verse, not on the current one.
bool SurahOptionsHUD::dialogStillApplies() const {
    if (dialogSurah_ == screen_.iCurrentSurah()) return true;
    NSLog("[SurahOptionsHUD] The chapter changed before the dialog for %i:%i was answered; nothing done.", dialogSurah_,
          dialogVerse_);
    return false;
}

// ---- Option buttons ----

void SurahOptionsHUD::ayahHudButtonPressed(UIButton* button) {
    // The button handlers read the current verse directly; only the dialogs store their own copy.
    const int surah = screen_.iCurrentSurah();
    const int verse = screen_.iCurrentVerse();
    // Translation 0 counts as no translation, and the email, SMS, copy and Facebook choices then
    // skip their choice lists or drop the translation entries.
    const bool hasTranslation = screen_.iCurrentTranslation() != 0;
    if (button == btnHUDMatches.get()) {
        // The saved search is fetched before the reading view is closed, while the current verse
        // is still the one the panel was opened for.
        std::shared_ptr<SavedSearch> search = ChapterInfo::getFirstSavedSearch(userDb(), surah, verse);
        hideDialControl();
        screen_.cleanupStateClosingView();
        if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->filterSearchViewWithSavedSearch(search);
    } else if (button == btnHUDNote.get()) {
        openNoteEditor(surah, verse);
    } else if (button == btnHUDBookmark.get()) {
        // A bookmark with a note needs confirmation because removing the bookmark removes the note
        // too; a bare bookmark is removed at once.
        if (screen_.isVerseBookmarked(verse)) {
            if (screen_.verseHasNote(verse)) {
                showAlert(tr("Delete Bookmark"),
                          tr("Are you sure you want to delete this bookmark? Doing so will delete the attached note as well!"),
                          kDeleteBookmarkAlert, true, tr("No"), {tr("Yes")});
            } else {
                // The bookmark is toggled first and the row is then refreshed, so the row shows
                // the new state.
                screen_.addOrRemoveBookmarkForVerse(verse);
                screen_.updateBookmarkForVerse(verse, surah);
                hideDialControl();
            }
        } else if (!NSUserDefaults::standardUserDefaults().boolForKey("AskForBookmarkGroup")) {
            // When the AskForBookmarkGroup setting is off, the group sheet is shown and its answer
            // picks a group from 1 to 4; when it is on, the bookmark is saved straight away with
            // group 0.
            showSheet(kBookmarkGroupSheet, tr("Bookmark"), {tr("Reading"), tr("Memorizing"), tr("Interesting"), tr("Discussion")});
        } else {
            screen_.addOrRemoveBookmarkForVerse(verse, 0);
            screen_.updateBookmarkForVerse(verse, surah);
            hideDialControl();
        }
    } else if (button == btnHUDTranslation.get()) {
        showPage(1, true);
    } else if (button == btnHUDTallowmir.get()) {
        // The link is built now and captured by value, because the install answer arrives later
        // and the current verse may have changed by then.
        const std::string url = stringWithFormat("tallowmirlog://%i:%i", surah, verse);
        whenTallowmirKnown([this, url](UIApplication::LinkAnswer answer) {
            // A yes tries the link, notKnownYet asks the reader to retry, and a no reports the app
            // as missing.
            if (answer == UIApplication::LinkAnswer::yes) {
                // A program the desktop names may still be gone: only its failure is said.
                UIApplication::sharedApplication().openURL(
                    url, [this, alive = std::weak_ptr<int>(alive_)](const UIApplication::LinkOpening& opening) {
                        // The open result is ignored once alive_ has been released, so no alert is
                        // raised for a HUD that no longer exists.
                        if (!opening.opened() && !alive.expired()) showTallowmirNotInstalled();
                    });
            } else if (answer == UIApplication::LinkAnswer::notKnownYet) {
                showAlert(tr("Tallowmir"),
                          tr("The desktop has not told yet whether the Tallowmir app is installed. Please try again in a "
                             "moment."),
                          0, false, tr("OK"));
            } else {
                showTallowmirNotInstalled();
            }
        });
    } else if (button == btnHUDEmail.get()) {
        // Without a translation the Arabic is mailed at once, with the same right-to-left wrapper
        // the email sheet uses for it.
        if (hasTranslation) showSheet(kEmailSheet, tr("Email"), {tr("Arabic Verse"), tr("Translation"), tr("Both")});
        else emailText(mailHeading(surah, verse) + "<div dir='rtl'>" + mailHTMLText(arabicText(surah, verse)) + "</div>",
                       surah, verse);
    } else if (button == btnHUDSMS.get()) {
        if (hasTranslation) showSheet(kSMSSheet, tr("SMS"), {tr("Arabic Verse"), tr("Translation"), tr("Both")});
        else smsText(arabicText(surah, verse), surah, verse);
    } else if (button == btnHUDCopy.get()) {
        // The full list has five entries in this order; the copy answer handler maps indexes back
        // to it, so the order must stay in step with the choice numbers there.
        std::vector<std::string> choices{tr("Arabic Verse"), tr("Translation"), tr("Arabic & Translation"),
                                         tr("Lumeno Ayah Link"), tr("Online Ayah Link")};
        // The web link is the last entry, so pop_back removes exactly that entry when no site is
        // set.
        if (verseWebSite().empty()) choices.pop_back();
        // Without a translation both translation entries go, leaving Arabic, the app link and the
        // optional web link.
        if (!hasTranslation) choices.erase(choices.begin() + 1, choices.begin() + 3);
        showSheet(kCopySheet, tr("Copy to Clipboard"), choices);
    } else if (button == btnHUDFacebook.get()) {
        if (hasTranslation) {
            showSheet(kFacebookSheet, tr("Facebook"), {tr("Arabic Verse"), tr("Translation"), tr("Both")});
        } else {
            hideDialControl();
            facebookText(arabicText(surah, verse), surah, verse);
        }
    } else if (button == btnHUDTweet.get()) {
        // Share lists Facebook at index 0 and Tweet at index 1, matching the kShareSheet branch of
        // the sheet answer handler.
        showSheet(kShareSheet, tr("Share"), {tr("Facebook"), tr("Tweet")});
    }
}

// Both the Note button and the notes area come here, so the editor is always opened the same way.
void SurahOptionsHUD::openNoteEditor(int surah, int verse) {
    // AddNoteView is passed straight to AddBookmarkNote as the editor's view name.
    auto editor = std::make_shared<AddBookmarkNote>("AddNoteView", surah, verse);
    // A verse without a bookmark gets one (no group) when its note is saved.
    if (!screen_.isVerseBookmarked(verse)) editor->setBookmarkOnSave(0);
    hideDialControl();
    screen_.presentModalViewController(editor, true);
}

// The notes area opens the verse's note. A verse low on the screen, whose note would cover it,
// stays at the top where the panel put it.
void SurahOptionsHUD::hudAddEditNotePressed() {
    // The current verse is read here because this path raises no dialog with a stored verse.
    const int surah = screen_.iCurrentSurah();
    const int verse = screen_.iCurrentVerse();
    // A bookmarked verse's row is refreshed before the editor covers the screen.
    if (screen_.isVerseBookmarked(verse)) screen_.updateBookmarkForVerse(verse, surah);
    // An open popover is dismissed first so it does not stay above the modal note editor.
    if (UIPopoverController* popover = screen_.popoverView(); popover && popover->isPopoverVisible())
        popover->dismissPopoverAnimated(true);
    // L is how far the table scrolls down, and it is larger in portrait. For example, with a
    // display 600 high, a panel point at y 400 and portrait L 281, 400 + 281 = 681 > 600, so the
    // table scrolls down by 281.
    const double L = screen_.IsInLandscape() ? 218 : 281;
    UITableView* table = screen_.tblVerses.get();
    if (table && screen_.viewSurahDisplay &&
        verseHUDPoint_.origin.y + L > screen_.viewSurahDisplay->bounds().size.height) {
        // The offset before the scroll is kept in currTblOffset_.
        currTblOffset_ = table->contentOffset();
        UIView::beginAnimations("ShowEditAddNote");
        UIView::setAnimationDuration(0.25);
        UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
        table->setContentOffset(CGPoint{currTblOffset_.x, currTblOffset_.y + L});
        UIView::commitAnimations();
    }
    openNoteEditor(surah, verse);
}

// ---- Dialog answers (each acts on the verse it was raised for) ----

void SurahOptionsHUD::alertViewClickedButtonAtIndex(UIAlertView* alert, int index) {
    // Only the Yes button (index 1) of the newest delete-bookmark alert acts; No, stale alerts and
    // alerts with other tags are ignored.
    if (!alert || alert != lastDialog_.get() || alert->tag() != kDeleteBookmarkAlert || index != 1) return;
    if (!dialogStillApplies()) return;
    // The bookmark is toggled only if it still exists, because it may have been removed while the
    // alert was open; the row is refreshed either way.
    if (screen_.isVerseBookmarked(dialogVerse_)) screen_.addOrRemoveBookmarkForVerse(dialogVerse_);
    screen_.updateBookmarkForVerse(dialogVerse_, dialogSurah_);
    hideDialControl();
}

void SurahOptionsHUD::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int index) {
    // Cancel, negative indexes and any sheet other than the newest are ignored before the stored
    // verse is used.
    if (!sheet || sheet != lastDialog_.get() || index == sheet->cancelButtonIndex() || index < 0) return;
    if (!dialogStillApplies()) return;
    // Copied into locals because a nested sheet or an asynchronous probe below would otherwise see
    // fields that later dialogs overwrite.
    const int surah = dialogSurah_, verse = dialogVerse_;
    const int trans = screen_.iCurrentTranslation();
    const bool hasTranslation = trans != 0;
    // Appends the verse reference; for example text "T" at verse 2:255 becomes "T [2:255]".
    const auto reference = [&](const std::string& text) { return stringWithFormat("%@ [%i:%i]", text, surah, verse); };
    switch (sheet->tag()) {
    case kBookmarkGroupSheet:
        // Only the four group choices are accepted; index 0 to 3 becomes group 1 to 4.
        if (index > 3) return;
        // A bookmark that appeared while the sheet was open is left alone rather than toggled off.
        if (!screen_.isVerseBookmarked(verse)) screen_.addOrRemoveBookmarkForVerse(verse, index + 1);
        screen_.updateBookmarkForVerse(verse, surah);
        hideDialControl();
        break;
    case kCopySheet: {
        int choice = index;                   // 0 Arabic, 1 translation, 2 both, 3 app link, 4 web link
        // Without a translation the list lost entries 1 and 2, so index 1 becomes the app link (3)
        // and index 2 the web link (4).
        if (!hasTranslation && index >= 1) choice = index + 2;
        std::string text;
        if (choice == 0) text = arabicText(surah, verse);
        else if (choice == 1) text = sentTranslationText(surah, verse);
        else if (choice == 2) text = stringWithFormat("%@\n\n%@", arabicText(surah, verse), sentTranslationText(surah, verse));
        else if (choice == 3) text = hasTranslation ? stringWithFormat("lumeno://%i:%i:%i", surah, verse, trans)
                                                    : stringWithFormat("lumeno://%i:%i", surah, verse);
        else if (choice == 4 && !verseWebSite().empty())
            text = stringWithFormat("%@/chapter_display-chapter-%i-translator-%i.htm#%i", verseWebSite(), surah,
                                    ChapterInfo::getWebsiteTransCodeFrom(trans), verse);
        else return;
        // A clipboard failure is only logged; the panel is still hidden.
        if (!UIPasteboard::generalPasteboard().setValue(text, kUTTypeUTF8PlainText))
            NSLog("[SurahOptionsHUD] Error: the clipboard did not take the text.");
        hideDialControl();
        break;
    }
    case kShareSheet:
        if (index == 1) {
            // The Twitter probe runs before anything else, and its answer decides between an
            // alert, a direct tweet or the Tweet sheet.
            whenTwitterKnown([this, surah, verse, hasTranslation](UIApplication::LinkAnswer answer, size_t) {
                if (answer == UIApplication::LinkAnswer::notKnownYet) {
                    showAlert(tr("Tweet"),
                              tr("The desktop has not told yet whether a Twitter app is installed. Please try again in a "
                                 "moment."),
                              0, false, tr("OK"));
                } else if (answer == UIApplication::LinkAnswer::no) {
                    showTwitterNotInstalled();
                } else if (!hasTranslation) {
                    hideDialControl();
                    // Without a translation the tweet uses searchText, not the Arabic, plus the
                    // reference.
                    tweetText(stringWithFormat("%@ [%i:%i]", searchText(surah, verse), surah, verse));
                } else {
                    showSheet(kTweetSheet, tr("Tweet"), {tr("Arabic Verse"), tr("Translation")});
                    // showSheet stored the screen's current verse; the original verse is put back
                    // so the Tweet sheet acts on the verse Share was raised for.
                    dialogSurah_ = surah;
                    dialogVerse_ = verse;
                }
            });
        } else if (index == 0) {
            if (!hasTranslation) {
                hideDialControl();
                facebookText(arabicText(surah, verse), surah, verse);
            } else {
                showSheet(kFacebookSheet, tr("Facebook"), {tr("Arabic Verse"), tr("Translation"), tr("Both")});
                // Same restore as for the Tweet sheet, because showSheet has just overwritten the
                // stored verse.
                dialogSurah_ = surah;
                dialogVerse_ = verse;
            }
        }
        break;
    case kFacebookSheet:
        // Arabic and translation each get the reference; Both puts the reference after the Arabic
        // and the translation below a blank line.
        if (index == 0) facebookText(reference(arabicText(surah, verse)), surah, verse);
        else if (index == 1) facebookText(reference(sentTranslationText(surah, verse)), surah, verse);
        else if (index == 2)
            facebookText(stringWithFormat("%@ [%i:%i]\n\n%@", arabicText(surah, verse), surah, verse,
                                          sentTranslationText(surah, verse)),
                         surah, verse);
        else return;
        // The panel is hidden after any of the three posts; other indexes return before this.
        hideDialControl();
        break;
    case kTweetSheet: {
        if (index == 0) {
            std::string arabic = arabicText(surah, verse);
            // The length is counted in UTF-16 units; Arabic longer than 139 units is replaced by
            // the searchText version before the reference is added.
            if (str::utf16Length(arabic) > 139) arabic = searchText(surah, verse);
            tweetText(reference(arabic));
        } else if (index == 1) {
            tweetText(reference(sentTranslationText(surah, verse)));
        } else {
            return;
        }
        hideDialControl();
        break;
    }
    // SMS Both starts with the plain verse heading and sends no bracketed reference, unlike the
    // single choices.
    case kSMSSheet:
        if (index == 0) smsText(reference(arabicText(surah, verse)), surah, verse);
        else if (index == 1) smsText(reference(sentTranslationText(surah, verse)), surah, verse);
        else if (index == 2)
            smsText(stringWithFormat("%@:\n\n%@\n\n%@", verseHeading(surah, verse), arabicText(surah, verse),
                                     sentTranslationText(surah, verse)),
                    surah, verse);
        break;
    case kEmailSheet: {
        const std::string text = translationText(surah, verse);
        // Only the translation's direction is decided from its text; the Arabic is always wrapped
        // right-to-left.
        const bool rtl = mailTranslationReadsRightToLeft(trans, text);
        const std::string open = rtl ? "<div dir='rtl'>" : "", close = rtl ? "</div>" : "";
        const std::string arabic = "<div dir='rtl'>" + mailHTMLText(arabicText(surah, verse)) + "</div>";
        const std::string translation = open + mailTranslationText(trans, text) + close;
        // All three choices start with the escaped bold heading; Both adds a bold, escaped
        // "Translation" label before the translation.
        if (index == 0) emailText(mailHeading(surah, verse) + arabic, surah, verse);
        else if (index == 1) emailText(mailHeading(surah, verse) + translation, surah, verse);
        else if (index == 2)
            emailText(mailHeading(surah, verse) + arabic + "<br><br><b>" + mailHTMLText(tr("Translation")) + "</b>:<br>" +
                          translation,
                      surah, verse);
        break;
    }
    default:
        break;
    }
}

// ---- Senders ----

void SurahOptionsHUD::emailText(const std::string& html, int surah, int verse) {
    // Without a mail account the reader is told, and no composer is created.
    if (!MFMailComposeViewController::canSendMail()) {
        showAlert(tr("Email Not Setup"), tr("Set up a mail program on this computer before using this feature."), 0,
                  false, tr("OK"));
        return;
    }
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setMailComposeDelegate(this);
    // The body is HTML, with the store link after the chosen text and a subject taken from the
    // verse.
    composer->setMessageBody(html + "<br><br><br>" + mailStoreLink() + "<br><br>", true);
    composer->setDraftTopic(mailTopicOfVerse(surah, verse));
    screen_.presentModalViewController(composer, true);
}

void SurahOptionsHUD::smsText(const std::string& text, int surah, int verse) {
    // Devices that cannot send text get an alert instead of a composer.
    if (!MFMessageComposeViewController::canSendText()) {
        showAlert(tr("Cannot Send SMS"),
                  tr("Text messages cannot be sent from this computer."), 0, false,
                  tr("OK"));
        return;
    }
    auto composer = std::make_shared<MFMessageComposeViewController>();
    composer->setMessageComposeDelegate(this);
    composer->setBody(text);
    composer->setDraftTopic(mailTopicOfVerse(surah, verse));
    screen_.presentModalViewController(composer, true);
}

// Without a Facebook session object nothing happens and no alert is raised.
void SurahOptionsHUD::facebookText(const std::string& text, int surah, int verse) {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    Facebook* session = app ? app->facebook() : nullptr;
    if (!session) return;
    if (!session->isSessionValid()) {
        // The post is kept with its verse, so fbDidLogin can send it once login succeeds.
        pendingPost_ = text;
        pendingPostSurah_ = surah;
        pendingPostVerse_ = verse;
        std::vector<std::string> permissions;
        // The two permissions are requested only while the FacebookAuth1.9 setting is false;
        // otherwise authorize gets an empty list.
        if (!NSUserDefaults::standardUserDefaults().boolForKey("FacebookAuth1.9")) permissions = {"publish_stream", "offline_access"};
        session->authorize(permissions, this);
        return;
    }
    // The post screen is held in facebookScreen_ until its sent or cancel callback releases it.
    facebookScreen_ = std::make_shared<FacebookViewController>(session, text, surah, verse);
    facebookScreen_->setDelegate(this);
    screen_.presentModalViewController(facebookScreen_, true);
}

void SurahOptionsHUD::fbDidLogin() {
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->fbDidLogin();
    // The pending post is moved out and the field then cleared, because a moved-from string has an
    // unspecified value; an empty post means none was waiting.
    const std::string text = std::move(pendingPost_);
    pendingPost_.clear();
    if (!text.empty()) facebookText(text, pendingPostSurah_, pendingPostVerse_);
}

void SurahOptionsHUD::fbDidNotLogin(bool cancelled) {
    // A failed or cancelled login drops the pending post, so a later login does not send it.
    pendingPost_.clear();
    showAlert(tr("Facebook"),
              cancelled ? tr("The login was cancelled; nothing was posted.")
                        : tr("The login failed; nothing was posted. Please try again later."),
              0, false, tr("OK"));
}

// Sending and cancelling both close the post screen and release it.
void SurahOptionsHUD::facebookViewSentMessage() {
    screen_.dismissModalViewControllerAnimated(true);
    facebookScreen_.reset();
}

void SurahOptionsHUD::facebookViewCancelled() {
    screen_.dismissModalViewControllerAnimated(true);
    facebookScreen_.reset();
}

void SurahOptionsHUD::tweetText(const std::string& text) {
    // Each tweet probes the clients again and opens the first one that answered yes, with all of
    // the text escaped by escapeAllForMail.
    whenTwitterKnown([this, text](UIApplication::LinkAnswer answer, size_t client) {
        // Both notKnownYet and no are reported as not installed here, unlike the Share path, which
        // has a separate retry alert.
        if (answer != UIApplication::LinkAnswer::yes) return showTwitterNotInstalled();
        UIApplication::sharedApplication().openURL(
            stringWithFormat(kTweetClients[client][1], NSString::escapeAllForMail(text)),
            [this, alive = std::weak_ptr<int>(alive_)](const UIApplication::LinkOpening& opening) {
                // The alert is raised only if the open failed and the HUD's alive_ token has not
                // been released.
                if (opening.opened() || alive.expired()) return;
                NSLog("[SurahOptionsHUD] Error: the tweet client did not open.");
                showTwitterNotInstalled();
            });
    });
}

void SurahOptionsHUD::showTwitterNotInstalled() {
    showAlert(tr("Twitter Not Installed"),
              tr("Please install the Twitter app from the App Store to use this feature. You can also use the Copy "
                 "feature to paste text into other twitter apps"),
              0, false, tr("OK"));
}

void SurahOptionsHUD::showTallowmirNotInstalled() {
    showAlert(tr("Tallowmir Not Installed"),
              tr("Please install the Tallowmir app from the App Store to be able to track your Quran Reading progress."), 0,
              false, tr("OK"));
}

// Asked of every client at once; yes with the first client in the list's order that has a
// program, else not known yet when any of them is, else no.
void SurahOptionsHUD::whenTwitterKnown(std::function<void(UIApplication::LinkAnswer, size_t)> then) {
    using Answer = UIApplication::LinkAnswer;
    // One shared counter and answer slot per client; the answers arrive in any order, and the last
    // one makes the decision.
    struct Asked {
        size_t left = std::size(kTweetClients);
        std::vector<Answer> answers = std::vector<Answer>(std::size(kTweetClients), Answer::no);
    };
    auto asked = std::make_shared<Asked>();
    for (size_t i = 0; i < std::size(kTweetClients); ++i)
        UIApplication::sharedApplication().askCanOpenURL(
            kTweetClients[i][0], [asked, then, i, alive = std::weak_ptr<int>(alive_)](Answer answer) {
                asked->answers[i] = answer;
                // The count goes down even after alive_ has been released, but no result is
                // delivered then.
                if (--asked->left != 0 || alive.expired()) return;
                const auto& all = asked->answers;
                const auto yes = std::find(all.begin(), all.end(), Answer::yes);
                // For example, answers no, notKnownYet, yes, no, no give yes with client index 2,
                // even though another client is still not known.
                if (yes != all.end()) return then(Answer::yes, static_cast<size_t>(yes - all.begin()));
                // The client index is 0 here and is used only with yes.
                then(std::find(all.begin(), all.end(), Answer::notKnownYet) != all.end() ? Answer::notKnownYet : Answer::no, 0);
            });
}

void SurahOptionsHUD::whenTallowmirKnown(std::function<void(UIApplication::LinkAnswer)> then) {
    // The Tallowmir probe link is passed unchanged to askCanOpenURL, and the answer is passed on
    // only while alive_ lives.
    UIApplication::sharedApplication().askCanOpenURL(kTallowmirProbe,
                                                     [then, alive = std::weak_ptr<int>(alive_)](UIApplication::LinkAnswer answer) {
                                                         if (!alive.expired()) then(answer);
                                                     });
}

void SurahOptionsHUD::mailComposeController(MFMailComposeViewController&, MFMailComposeResult result, const NSError* error) {
    // Only a failed send raises an alert, with the error's description when an error is given; the
    // composer is closed for every result.
    if (result == MFMailComposeResultFailed)
        showAlert("Message Failed",
                  stringWithFormat(tr("The message could not be sent with error: %@").c_str(),
                                   error ? error->localizedDescription : std::string()),
                  -2, false, tr("OK"));
    screen_.dismissModalViewControllerAnimated(true);
}

void SurahOptionsHUD::messageComposeViewController(MFMessageComposeViewController&, MessageComposeResult result) {
    // Any result closes the SMS composer, and a failure adds an alert.
    if (result == MessageComposeResultFailed) showAlert(tr("SMS Not Sent"), tr("SMS could not be sent"), 0, false, tr("OK"));
    screen_.dismissModalViewControllerAnimated(true);
}
