// The ways to screens that several shell tests take: the search history, About's pages and a
// verse's note.
#include "ShellFixture.h"
#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "Classes/Settings/AboutViewController.h"
#include "Classes/Settings/MoreViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "toolkit/controllers/TTWebController.h"
#include "tests/support/ScreenTouches.h"

// Goes from the Search tab's root to the search screen, runs a search for "mercy" and waits for it
// to end. It then pops back so the history shows with that search recorded. It returns null if the
// history or the search screen is not on top when expected.
SavedSearchesViewController* ShellTest::historyAfterASearch() {
    tapTab(2);
    tab(2)->popToRootViewControllerAnimated(false);
    settle();
    auto* history = dynamic_cast<SavedSearchesViewController*>(tab(2)->topViewController());
    if (!history) return nullptr;
    history->btnSearchPressed();
    settle();
    auto* search = dynamic_cast<SearchViewController*>(tab(2)->topViewController());
    if (!search) return nullptr;
    search->txtSearchBar->setText("mercy");
    search->searchBarSearchButtonClicked(search->txtSearchBar.get());
    RunLoop::main().runUntil([&] { return !search->loadingResults(); }, 30);
    settle();
    tab(2)->popViewControllerAnimated(false);
    settle();
    // The history reads its records again on a worker when it comes back.
    RunLoop::main().runUntil([&] { return !history->isSettingUp() && !history->isReflecting(); }, 30);
    settle();
    return history;
}

AboutViewController* ShellTest::aboutFromMore() {
    tapTab(3);
    settle();
    auto* more = dynamic_cast<MoreViewController*>(tab(3)->topViewController());
    if (!more) return nullptr;
    // Row 7 of the first section of More's table is tapped, and settle runs after the tap. The
    // About screen is then expected to be the frontmost controller.
    screen_touches::tapRow(*backend, *more->tblGroups, NSIndexPath{0, 7}, [this] { settle(); });
    return dynamic_cast<AboutViewController*>(front());
}

// The makers page is presented inside a navigation controller. The method returns that
// controller's top web page, or null if something else is frontmost.
TTWebController* ShellTest::makersPage(AboutViewController& about) {
    about.makersPressed();
    settle();
    auto* nav = dynamic_cast<UINavigationController*>(front());
    return nav ? dynamic_cast<TTWebController*>(nav->topViewController()) : nullptr;
}

// Opens the verse's options HUD with no cell or event given, then presses its note button. It
// returns the note editor only if that editor ends up frontmost.
AddBookmarkNote* ShellTest::noteEditor(SurahViewController& reading, int surah, int verse) {
    SurahOptionsHUD& hud = reading.optionsHUD();
    reading.showDialControlForVerseCell(nullptr, nullptr, reading.tblVerses.get(), verse, surah);
    settle();
    hud.ayahHudButtonPressed(hud.btnHUDNote.get());
    settle();
    return dynamic_cast<AddBookmarkNote*>(front());
}
