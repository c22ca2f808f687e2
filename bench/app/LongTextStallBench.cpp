// The longest stall of the main thread while long texts show, in the program launched
// headless: a long press opens the options panel of a verse whose note holds 300,000 Arabic
// letters without a blank, then the Search tab shows the history with a search of 100,000
// characters in it, the search is run again from the history (its whole text in the search
// field), and the note is mailed and sent as a text message (each composer shows it). The
// clock is virtual and passes in frames of 16 ms; each frame's work (taps, timers, touches,
// layout, drawing) is timed on the real clock. Prints
// "figure long_text_stall_ms" (the longest frame; goal: at most 32 ms).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "bench/app/BenchLaunch.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/ui/hosting/UISearchBar.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIDialogView.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "tests/support/FirstRunScreens.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string repeatedTo(const std::string& piece, size_t characters) {
    std::string text;
    for (size_t length = 0; length < characters; length += str::utf16Length(piece)) text += piece;
    return text;
}

// Passes virtual time a frame at a time, keeping the longest frame's real time.
class FrameTimer {
public:
    explicit FrameTimer(HeadlessBackend& backend) : backend_(backend) {}
    void pass(double milliseconds) {
        for (double t = 0; t < milliseconds; t += kFrame) frame();
    }
    // A frame that begins with `work` (what a tap does), timed with it.
    void frame(const std::function<void()>& work = {}) {
        const Clock::time_point start = Clock::now();
        if (work) work();
        backend_.advance(kFrame);
        backend_.frame();
        longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // Frames until the condition holds, for at most `seconds` of real time; whether it held.
    bool until(const std::function<bool()>& condition, double seconds) {
        const Clock::time_point start = Clock::now();
        while (!condition()) {
            if (Clock::now() - start > std::chrono::duration<double>(seconds)) return false;
            frame();
        }
        return true;
    }
    double longest() const { return longest_; }
    void restart() { longest_ = 0; }

private:
    static constexpr double kFrame = 16;
    HeadlessBackend& backend_;
    double longest_ = 0;
};

}  // namespace

int main() {
    std::string home = (std::filesystem::temp_directory_path() / "lumeno-long-text-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    int status = 1;
    {
        BenchLaunch app(home, 1, true);  // the program's own scale
        NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
        markFirstRunScreensSeen();
        defaults.setInteger(1, "FirstTimeInstall");  // no example searches
        defaults.setInteger(2, "LastSurah");
        defaults.setInteger(1, "LastVerse");
        FrameTimer timer(app.backend());
        if (!app.launch() || !timer.until([&] { return app.readingScreenLoaded(); }, 60)) {
            std::fprintf(stderr, "the program did not open chapter 2\n");
            return 1;
        }
        // The notice of the first start is answered.
        timer.pass(1000);
        while (auto* notice = dynamic_cast<UIDialogView*>(UIApplication::sharedApplication().modalBlocker())) {
            notice->dismissWithClickedButtonIndex(0, false);
            timer.pass(500);
        }
        sqlite3* db = LumenoSDKAppDelegate::GetInstance()->dbConnection();
        SavedSearch search;
        search.setStrSearchText(repeatedTo("الرحمنالرحيم", 100000));
        search.setITranslation(3);
        if (!ChapterInfo::insertBookmark(db, 2, 3, false, 0, repeatedTo("بسماللهالرحمنالرحيم", 300000)) ||
            ChapterInfo::addSavedSearch(db, search) <= 0) {
            std::fprintf(stderr, "the long texts were not stored\n");
            return 1;
        }
        // The chapter again, now with the note's bookmark; its opening has figures of its own.
        SurahViewController& screen = *app.readingScreen();
        screen.setupBasicSurah(2, 3, false);
        screen.asyncSurahReload();
        timer.until([&] { return app.readingScreenLoaded(); }, 60);
        const NSIndexPath row = NSIndexPath::indexPathForRow(screen.verseToRow(3), 0);
        screen.tblVerses->scrollToRowAtIndexPath(row, UITableViewScrollPositionTop, false);
        timer.pass(100);

        timer.restart();
        const CGRect rect = screen.tblVerses->rectForRowAtIndexPath(row);
        app.backend().touchDown(7, screen.tblVerses->convertPointToView(CGPoint{CGRectGetMidX(rect), rect.origin.y + 20}, nullptr));
        timer.pass(600);
        app.backend().touchCancel(7);
        timer.pass(500);
        const bool panel = screen.optionsHUD().showingDialControl();

        TabBarViewController& tabs = *LumenoSDKAppDelegate::GetInstance()->tabBarController();
        tabs.setSelectedIndex(2);
        auto* nav = dynamic_cast<UINavigationController*>(tabs.selectedViewController());
        // Back from the search screen to the history under it.
        if (nav) nav->popViewControllerAnimated(true);
        auto* history = nav ? dynamic_cast<SavedSearchesViewController*>(nav->topViewController()) : nullptr;
        const bool shown = history && timer.until([&] { return !history->isSettingUp() && history->savedSearches().size() == 1; }, 60);
        timer.pass(500);
        bool searched = false;
        if (shown) {
            // A tap on the long search runs it again: the search screen takes its whole text.
            timer.frame([&] { history->didSelectRowAtIndexPath(history->tblSavedSearches.get(), NSIndexPath{0, 0}); });
            auto* search = dynamic_cast<SearchViewController*>(nav->topViewController());
            searched = search && search->txtSearchBar && str::utf16Length(search->txtSearchBar->text()) >= 100000;
            timer.pass(1500);
        }
        // The note in a mail and in a text message: each composer shows the whole body.
        const std::string note = repeatedTo("بسماللهالرحمنالرحيم", 300000);
        auto composer = std::make_shared<MFMailComposeViewController>();
        timer.frame([&] {
            composer->setMessageBody(note, false);
            tabs.presentModalViewController(composer, true);
        });
        timer.pass(1500);
        const bool mailed = tabs.modalViewController() == composer.get();
        tabs.dismissModalViewControllerAnimated(false);
        auto message = std::make_shared<MFMessageComposeViewController>();
        timer.frame([&] {
            message->setBody(note);
            tabs.presentModalViewController(message, true);
        });
        timer.pass(1500);
        const bool texted = tabs.modalViewController() == message.get();
        if (!panel) std::fprintf(stderr, "the options panel did not open\n");
        if (!shown) std::fprintf(stderr, "the history did not show the long search\n");
        if (!searched) std::fprintf(stderr, "the search field did not take the long search\n");
        if (!mailed) std::fprintf(stderr, "the mail composer did not show\n");
        if (!texted) std::fprintf(stderr, "the message composer did not show\n");
        if (panel && shown && searched && mailed && texted) {
            std::printf("figure long_text_stall_ms %.2f ms\n", timer.longest());
            status = 0;
        }
    }
    std::filesystem::remove_all(home);
    return status;
}
