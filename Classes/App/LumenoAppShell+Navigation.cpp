// Switching tabs and opening chapters for other screens; the tab titles; the re-tap rules.
// Every operation does nothing when the screen it needs is missing.

#include "Classes/App/LumenoAppShell.h"

#include "Classes/App/ShellScreens.h"
#include "Classes/App/TabBarViewController.h"
#include "Classes/App/VerseHeading.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UIBarButtonItem.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UIPopoverController.h"

namespace {

// Indexed by tab position 0 to 3; resetTabbarLabels passes each title as both the translation key
// and its fallback.
constexpr const char* kTabTitles[] = {"Quran", "Bookmarks", "Search", "More"};

// The count a badge shows, in Latin or Arabic-Indic digits; nullopt for none or another text.
std::optional<int> badgeCount(const std::optional<std::string>& badge) {
    // A missing or empty badge gives no count, so resetTabbarLabels leaves that badge as it is.
    if (!badge || badge->empty()) return std::nullopt;
    int count = 0;
    for (char32_t c : str::toUtf32(*badge)) {
        // Each character is checked on its own, so Latin and Arabic-Indic digits may be mixed in
        // one badge.
        const bool latin = c >= U'0' && c <= U'9', arabic = c >= U'\u0660' && c <= U'\u0669';
        // The cap is tested before the next digit is added, so a count of at most 100000 can grow
        // to 1000009 at most and stays within int; one more digit gives nullopt.
        if ((!latin && !arabic) || count > 100000) return std::nullopt;
        // Subtracting the zero of the digit's own system gives its value: "٣٢" becomes 3, then 10
        // * 3 + 2 = 32.
        count = 10 * count + static_cast<int>(c - (latin ? U'0' : U'\u0660'));
    }
    return count;
}

// showVerseInFront cancels every pending request filed under this key, so a newer link replaces an
// older one still waiting for the composer.
constexpr const char* kWaitForComposer = "showVerseInFront";
// How often openVerseAfterComposer checks again whether the composer is still open.
constexpr double kComposerCheckSeconds = 0.5;

template <class Screen>
Screen* visibleScreen(UINavigationController* nav) {
    // Null when there is no navigation controller, or when its visible controller is not a Screen.
    return nav ? dynamic_cast<Screen*>(nav->visibleViewController()) : nullptr;
}

}  // namespace

UINavigationController* LumenoAppShell::navigationControllerAtTab(int index) const {
    // Null when there is no tab bar controller or when that tab does not hold a navigation
    // controller.
    return tabBarController_ ? dynamic_cast<UINavigationController*>(tabBarController_->getViewControllerAtIndex(index))
                             : nullptr;
}

IndexScreen* LumenoAppShell::getIndexViewController() const {
    UINavigationController* nav = navigationControllerAtTab(0);
    if (!nav || nav->viewControllers().empty()) return nullptr;
    // The root of tab 0's stack is taken, not the visible controller, so pushed screens above it
    // do not hide it.
    return dynamic_cast<IndexScreen*>(nav->viewControllers().front().get());
}

ReadingScreen* LumenoAppShell::readingScreen() const {
    IndexScreen* index = getIndexViewController();
    // The reading screen is reached only through the index screen; without one there is none.
    return index ? index->ThisSurahController() : nullptr;
}

void LumenoAppShell::showSurahView(int surah, int verse, bool play, bool animated) {
    if (!tabBarController_) return;
    // Tab 0 is selected first, so the chapter appears on the Quran tab whatever tab was showing.
    tabBarController_->setSelectedIndex(0);
    if (IndexScreen* index = getIndexViewController()) index->showSurahView(this, surah, verse, play, animated);
}

UIViewController* LumenoAppShell::composerInFront() const {
    if (!tabBarController_) return nullptr;
    // Walks the chain of modal presentations from the tab bar controller upward and stops at the
    // first one holding unsent text.
    for (UIViewController* c = tabBarController_->modalViewController(); c; c = c->modalViewController())
        if (c->holdsUnsentText()) return c;
    return nullptr;
}

void LumenoAppShell::showVerseInFront(int surah, int verse) {
    if (!tabBarController_) return;
    // A link still waiting from an earlier call is dropped, so at most one verse is pending.
    RunLoop::main().cancelPreviousPerformRequests(this, kWaitForComposer);
    if (composerInFront()) {
        const std::string title = Language::get("Link Waiting", "Link Waiting");
        const std::string message = Language::get("The verse %@ opens when you close this screen.",
                                                  "The verse %@ opens when you close this screen.");
        auto alert = std::make_shared<UIAlertView>(title, stringWithFormat(message.c_str(), versePlace(surah, verse)), nullptr,
                                                   Language::get("OK", "OK"), std::vector<std::string>{});
        alert->show();
        // The verse is not opened now; the polling opens it once no composer is left in front.
        openVerseAfterComposer(surah, verse);
        return;
    }
    openVerseInFront(surah, verse);
}

void LumenoAppShell::openVerseAfterComposer(int surah, int verse) {
    // Reschedules itself under kWaitForComposer every half second while a composer stays, so one
    // cancel in showVerseInFront stops the whole chain.
    RunLoop::main().performAfterDelay(this, kComposerCheckSeconds, [this, surah, verse] {
        if (composerInFront()) openVerseAfterComposer(surah, verse);
        else openVerseInFront(surah, verse);
    }, kWaitForComposer);
}

void LumenoAppShell::openVerseInFront(int surah, int verse) {
    // Popovers and the modal go without animation, then the chapter opens at the verse without
    // playing.
    UIPopoverController::dismissAllShown();
    if (tabBarController_->modalViewController()) tabBarController_->dismissModalViewControllerAnimated(false);
    showSurahView(surah, verse, false, false);
}

void LumenoAppShell::hideSurahView() {
    if (!tabBarController_) return;
    // Like showSurahView, this switches to tab 0 before asking the index screen.
    tabBarController_->setSelectedIndex(0);
    if (IndexScreen* index = getIndexViewController()) index->hideSurahView();
}

void LumenoAppShell::hideSurahViewIfShowing() {
    IndexScreen* index = getIndexViewController();
    // Tabs change only when a chapter is actually showing.
    if (index && index->IsShowingSurahView()) hideSurahView();
}

void LumenoAppShell::setTabbarItemIndex(int index) {
    if (tabBarController_) tabBarController_->setSelectedIndex(index);
}

void LumenoAppShell::reloadSurahView() {
    if (ReadingScreen* reading = readingScreen()) reading->refreshSurahView();
}

void LumenoAppShell::refreshSurahViewWith(int surah, int verse) {
    // The reading screen takes the verse first and the chapter second, the reverse of this
    // method's order.
    if (ReadingScreen* reading = readingScreen()) reading->updateBookmarkForVerse(verse, surah);
}

void LumenoAppShell::reloadIndexView() {
    if (IndexScreen* index = getIndexViewController()) index->reloadIndexView();
}

void LumenoAppShell::refreshTheme() {
    if (IndexScreen* index = getIndexViewController()) index->refreshTheme();
    // Every bookmark list and search screen on the stacks of tabs 1 and 2.
    for (int tab : {1, 2}) {
        UINavigationController* nav = navigationControllerAtTab(tab);
        if (!nav) continue;
        // Every controller on the stack is refreshed, not only the visible one, so screens further
        // down match when popped back to.
        for (const UIViewControllerPtr& c : nav->viewControllers()) {
            if (auto* list = dynamic_cast<BookmarkListScreen*>(c.get())) list->refreshTheme();
            if (auto* search = dynamic_cast<SearchScreen*>(c.get())) search->refreshTheme();
        }
    }
}

// The new list is pushed on tab 1 without selecting that tab; the filter is set before the push so
// the list opens already filtered.
void LumenoAppShell::filterBookmarksOnGroup(int group) {
    UINavigationController* nav = navigationControllerAtTab(1);
    if (!nav) return;
    UIViewControllerPtr bookmarks = ShellScreenFactory::make("BookmarksView");
    if (auto* list = dynamic_cast<BookmarkListScreen*>(bookmarks.get())) list->setGroupFilter(group);
    if (bookmarks) nav->pushViewController(bookmarks, true);
}

void LumenoAppShell::filterSearchViewWithSavedSearch(const std::shared_ptr<SavedSearch>& savedSearch) {
    if (!tabBarController_) return;
    tabBarController_->setSelectedIndex(2);
    UINavigationController* nav = navigationControllerAtTab(2);
    if (!nav) return;
    // A search screen on display is reused, never covered by a second one.
    if (auto* shown = visibleScreen<SearchScreen>(nav)) {
        shown->filterWithSavedSearch(savedSearch);
        return;
    }
    UIViewControllerPtr search = ShellScreenFactory::make("SearchView");
    // The filter is set before the push, so the search screen appears with its results already
    // filtered.
    if (auto* screen = dynamic_cast<SearchScreen*>(search.get())) screen->filterWithSavedSearch(savedSearch);
    if (search) nav->pushViewController(search, true);
}

void LumenoAppShell::resetTabbarLabels() {
    if (!tabBarController_) return;
    // The count of four matches kTabTitles; an index without a controller is skipped.
    for (int i = 0; i < 4; ++i)
        if (UIViewController* tab = tabBarController_->getViewControllerAtIndex(i)) {
            UITabBarItem& item = *tab->tabBarItem();
            item.setTitle(Language::get(kTabTitles[i], kTabTitles[i]));
            // A badge's count is written again in the interface's digits.
            if (const std::optional<int> count = badgeCount(item.badgeValue()))
                item.setBadgeValue(InterfaceNumber(*count));
        }
    // The tab bar controller is told once, after all four items have changed.
    tabBarController_->tabBarItemsChanged();
}

void LumenoAppShell::didSelectItem(UITabBarItem* item) {
    if (!tabBarController_ || !item) return;
    const int selected = tabBarController_->selectedIndexBeforeTap();
    const long tag = item->tag();
    // Only a tap on the tab already selected before the tap acts; switching to another tab does
    // nothing here.
    if (tag != selected) return;
    if (tag == 0) {
        IndexScreen* index = getIndexViewController();
        if (!index) return;
        if (index->IsShowingSurahView()) {
            // Re-tapping the Quran tab while a chapter shows closes it; otherwise the
            // current-chapter button is pressed on the next run-loop turn.
            index->hideSurahView();
        } else {
            RunLoop::main().post([this] {
                // The index screen is looked up again when the posted block runs, since it may be
                // gone by then.
                if (IndexScreen* i = getIndexViewController()) i->btnTopCurrentSurahPressed();
            });
        }
    } else if (tag == 1) {
        // Re-tapping Bookmarks while the group list shows opens a bookmark list filtered on group
        // 0.
        if (visibleScreen<BookmarkGroupListScreen>(navigationControllerAtTab(1)))
            RunLoop::main().post([this] { filterBookmarksOnGroup(0); });
    } else if (tag == 2) {
        if (visibleScreen<SavedSearchListScreen>(navigationControllerAtTab(2)))
            RunLoop::main().post([this] {
                // The visible screen is checked again when the block runs, and the search button
                // is pressed only if the saved-search list still shows.
                if (auto* list = visibleScreen<SavedSearchListScreen>(navigationControllerAtTab(2))) list->btnSearchPressed();
            });
    }
}
