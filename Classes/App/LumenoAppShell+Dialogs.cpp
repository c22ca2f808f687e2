// The own link scheme, the review prompt, the gapless-upgrade offer, the recommendation mail
// and the answers to the delegate's alerts and action sheets (told apart by their tags).

#include "social/Facebook.h"
#include "Classes/App/LumenoAppShell.h"

#include "Classes/App/OfferedPage.h"
#include "Classes/App/ShellScreens.h"
#include "Classes/App/TabBarViewController.h"
#include "Classes/App/VerseLink.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/NSString+More.h"
#include "Classes/Core/WebAddressSetting.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr int kTagReviewPrompt = -10;
constexpr int kTagGaplessUpgrade = 10908;
constexpr int kTagCancelDownload = 191919;
constexpr int kTagDatabaseReplaced = 10910;
constexpr size_t kMaxLinkLength = 2000;

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

std::string tr(const std::string& key) { return Language::get(key, key); }

void showAlert(const std::string& title, const std::string& message, UIAlertViewDelegate* delegate) {
    auto alert = std::make_shared<UIAlertView>(tr(title), tr(message), delegate, tr("OK"), std::vector<std::string>{});
    alert->show();
}

}  // namespace

std::string LumenoAppShell::reviewPageAddress() { return webAddressSetting("ReviewPageURL", "LUMENO_REVIEW_URL"); }

void LumenoAppShell::remindKahf() { RemindAlKahfNow(); }

bool LumenoAppShell::handleOpenURL(const std::string& url) { return openLink(url) != LinkOutcome::Refused; }

LumenoAppShell::LinkOutcome LumenoAppShell::openLink(const std::string& url) {
    if (url.empty()) return LinkOutcome::Refused;
    if (str::utf16Length(url) > kMaxLinkLength) {
        NSLog("The link %@ was ignored: it is longer than %i characters", str::quoteForMessage(url),
              static_cast<int>(kMaxLinkLength));
        return LinkOutcome::Refused;
    }
    // The scheme is case-insensitive; a link of it in any other form ("lumeno:2:255") is ours too.
    if (str::hasPrefixIgnoringASCIICase(url, "lumeno:")) {
        // The link comes from outside: only a real chapter and verse open (a translation in the
        // third field is ignored).
        const VerseLink link = VerseLink::read(url);
        if (!link.problem.empty()) {
            NSLog("The link %@ was ignored: %@", str::quoteForMessage(url), link.problem);
            return LinkOutcome::Ignored;
        }
        NSLog("The link %@ opens %i:%i", str::quoteForMessage(url), link.surah, link.verse);
        showVerseInFront(link.surah, link.verse);
        return LinkOutcome::Opened;
    }
    // Another scheme: the social network session's answer (its login callback).
    return facebook_ && facebook_->handleOpenURL(url) ? LinkOutcome::Opened : LinkOutcome::Refused;
}

void LumenoAppShell::showNagScreen() {
    // An install date ahead of the clock (written under a wrong one) starts the wait anew.
    if (!defaults().pastDateForKey("AppInstallDate")) {
        defaults().setDate(NSDate::date(), "AppInstallDate");
        defaults().synchronize();
    }
    auto installed = defaults().dateForKey("AppInstallDate");
    if (defaults().boolForKey("DontNagMe") || !installed || NSDate::date().timeIntervalSinceDate(*installed) < 172800) return;
    if (!tabBarController_) return;
    // One screen at a time: a presented screen (the first-run notice) or a dialog is answered
    // first, so the sheet never stands over or under something that takes touches.
    if (tabBarController_->modalViewController() || UIApplication::sharedApplication().modalBlocker()) {
        RunLoop::main().performAfterDelay(this, 0.5, [this] { showNagScreen(); }, "showNagScreen");
        return;
    }
    // "Review Now" needs a page to open: without one the sheet offers the other three.
    std::vector<std::string> choices{tr("Tell a Friend"), tr("Later"), tr("No, Thanks")};
    if (!reviewPageAddress().empty()) choices.insert(choices.begin(), tr("Review Now"));
    auto sheet = std::make_shared<UIActionSheet>(
        tr("Review Lumeno\n\nWe hope you are enjoying Lumeno. Please kindly take a moment out to rate Lumeno on the app "
           "store. Your positive feedback encourages us in coming out with frequent free updates."),
        this, "", "", choices);
    sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    sheet->setTag(kTagReviewPrompt);
    sheet->showFromTabBar(tabBarController_->tabBar());
}

void LumenoAppShell::showSlicedWarning() {
    auto alert = std::make_shared<UIAlertView>(
        "",
        tr("An upgrade to gapless (continuous) playback for some reciters has been detected. This will require "
           "re-downloading audio data for all surahs. Would you like to do this now?"),
        this, tr("No"), std::vector<std::string>{tr("Yes")});
    alert->setTag(kTagGaplessUpgrade);
    alert->show();
}

void LumenoAppShell::tellAFriend() {
    if (!MFMailComposeViewController::canSendMail()) {
        showAlert("Email Not Setup", "Set up a mail program on this computer before using this feature.", this);
        return;
    }
    const std::string page = str::xmlEscape(reviewPageAddress());
    // Without a page the greeting ends its sentence instead of leading to the line that names it.
    std::string body =
        page.empty() ? tr("Assalamualaikum,<br><br>I'm really enjoying using Lumeno, thought you might like it too.")
                     : tr("Assalamualaikum,<br><br>I'm really enjoying using Lumeno, thought you might like it "
                          "too:<br><br>Lumeno on the App Store: ") +
                           stringWithFormat("<a href=\"%@\">%@</a>", page, page);
    body += tr("<br><br>salam,<br>");
    mailComposer_ = std::make_shared<MFMailComposeViewController>();
    mailComposer_->setMailComposeDelegate(this);
    mailComposer_->setSubject(tr("Check out this app"));
    mailComposer_->setMessageBody(body, true);
    mailComposer_->setDraftTopic("tell a friend");
    UIViewController* presenter = dynamic_cast<UIViewController*>(getIndexViewController());
    if (!presenter) presenter = tabBarController_.get();
    if (presenter) presenter->presentModalViewController(mailComposer_, true);
}

void LumenoAppShell::mailComposeController(MFMailComposeViewController& controller, MFMailComposeResult result,
                                           const NSError*) {
    if (result == MFMailComposeResultFailed) showAlert("Mail Not Sent", "Email could not be sent", nullptr);
    controller.dismissModalViewControllerAnimated(true);
}

Facebook* LumenoAppShell::facebook() {
    if (!facebook_) facebook_ = std::make_unique<Facebook>(FBEndpoints::appIdFromDefaults(), FBEndpoints::fromDefaults());
    return facebook_.get();
}

void LumenoAppShell::fbDidLogin() {
    defaults().setBool(true, "FacebookAuth1.9");
    defaults().synchronize();
}

void LumenoAppShell::alertViewClickedButtonAtIndex(UIAlertView* alert, int buttonIndex) {
    if (!alert) return;
    if (alert->tag() == kTagGaplessUpgrade) {
        if (buttonIndex != 1) return;
        upgradeToGaplessRequested();
        NSNotificationCenter::defaultCenter().postNotificationName("ReciterDidChange");
        alert->dismissWithClickedButtonIndex(0, false);
        showIndexViewAndBeginDownloading();
        return;
    }
    if (alert->tag() == kTagDatabaseReplaced) {
        if (buttonIndex == 1) startOnReplacedDatabase();
        return;
    }
    // The Friday reminder's "Yes".
    if (buttonIndex == 1) showSurahView(18, 1, false, false);
}

void LumenoAppShell::userDatabaseReplaced() {
    std::string message =
        stringWithFormat(tr("Another program put a new file in place of Lumeno's database (a restored backup?):\n%@\n\n"
                            "Lumeno writes nothing more into either file: what you change now is not kept. Start "
                            "again on the new file?")
                             .c_str(),
                         userDatabasePath());
    const ReplacedLog log = replacedLog();
    // Left where it is, the log goes into the new file when the program still reading it ends.
    if (log.leftInPlace)
        message += "\n\n" + stringWithFormat(tr("Lumeno's log of the changes not yet written into the old file could "
                                                 "not be emptied (%@). The restored file may be changed back in part "
                                                 "when the other program using the database ends: close that program "
                                                 "first, then restore the backup again.")
                                                  .c_str(),
                                              log.notKept);
    // Emptied all the same, so that nothing of it goes into the new file.
    else if (!log.notKept.empty())
        message += "\n\n" + stringWithFormat(tr("Lumeno's log of the changes not yet written into the old file could "
                                                 "not be kept (%@): those changes are lost.")
                                                  .c_str(),
                                              log.notKept);
    auto alert = std::make_shared<UIAlertView>(tr("Database Replaced"), message, this, tr("Later"),
                                               std::vector<std::string>{tr("Start Again")});
    alert->setTag(kTagDatabaseReplaced);
    alert->show();
}

void LumenoAppShell::startOnReplacedDatabase() {
    if (!reopenUserDatabase()) {
        showStartupError(UIApplication::sharedApplication());
        return;
    }
    showReopenedDatabase();
}

void LumenoAppShell::showReopenedDatabase() {
    // Back from the waiting screen, when the new file had to wait for another program.
    if (window_->rootViewController() != tabBarController_) {
        window_->setRootViewController(tabBarController_);
        window_->makeKeyAndVisible();
    }
    // Every screen reads its records again from the new file.
    NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
    reloadIndexView();
    reloadSurahView();
    showDatabaseRepairAlert();
    showKeptChangesAlert();
    showEarlierLogAlert();
}

void LumenoAppShell::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) {
    if (!sheet) return;
    const long tag = sheet->tag();
    if (tag == kTagReviewPrompt) {
        // A sheet without "Review Now" starts at "Tell a Friend".
        switch (sheet->numberOfButtons() == 4 ? buttonIndex : buttonIndex + 1) {
        case 0: {
            // The prompt ends for good once the page was handed over; where nothing took it, an
            // alert says so and the prompt comes back another day.
            const auto stopNagging = [] {
                defaults().setBool(true, "DontNagMe");
                defaults().synchronize();
            };
            const std::string page = reviewPageAddress();
            if (page.empty()) stopNagging();
            else openOfferedPage(page, tabBarController_ ? tabBarController_->view() : nullptr, stopNagging);
            break;
        }
        case 1: tellAFriend(); break;
        case 2:
            defaults().setDate(NSDate::date(), "AppInstallDate");
            defaults().synchronize();
            break;
        case 3:
            defaults().setBool(true, "DontNagMe");
            defaults().synchronize();
            break;
        default: break;
        }
        return;
    }
    if (tag == kTagCancelDownload) {
        cancelQuestion_.reset();  // answered: it no longer waits for the download's end
        if (buttonIndex != 0) return;
        cancelDownload();  // gives back the sleep hold and the network indicator itself
        requestDownloadSurahAudioAlert(nextDownloadSurah_);
        return;
    }
    if (sheet == downloadServerActionSheet_.get()) {
        downloadServer_ = buttonIndex >= 0 && buttonIndex <= 5 ? buttonIndex + 1 : -1;
        downloadServerActionSheet_.reset();
        if (buttonIndex < 0 || buttonIndex > 6) return;  // "Cancel"
        if (tag == -1) downloadAllSurahAudio();
        else downloadSurahAudioAlert(static_cast<int>(tag));
        return;
    }
    if (tag >= 1 && tag <= 114) return;
    if (tag >= 115 && tag <= 1114) {
        if (buttonIndex == 0) requestDownloadServerSelection(static_cast<int>(tag) - 1000);
        else if (buttonIndex == 1) requestDownloadServerSelection(-1);
        return;
    }
    if (sheet == retryInstallSheet_.get()) {
        retryInstallSheet_.reset();
        if (buttonIndex == 0) downloadSurahAudioAlert(downloadingSurah_);  // "Try Again"
        return;
    }
    // "OK" on a failure notice ends the failed download as its timer would have; "Try Again"
    // then starts the chapter anew.
    if (sheet == failedDownloadActionSheet_.get()) {
        endFailedDownload();
        if (buttonIndex == sheet->firstOtherButtonIndex()) downloadSurahAudioAlert(downloadingSurah_);
    }
}
