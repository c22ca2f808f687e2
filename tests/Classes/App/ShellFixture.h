#pragma once
// A launched program on the headless backend and the virtual clock, with the content
// databases of the build's bundle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/App/LumenoAppShell.h"
#include "tests/support/PlaceholderScreens.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

class AboutViewController;
class AddBookmarkNote;
class SurahViewController;
class SavedSearchesViewController;
class TTWebController;
class UINavigationController;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the delegate (a second call makes a new one, as a new run would) and launches.
    bool launch(const std::string& url = "");
    void terminate();
    // Sets the wall clock (local time is UTC here).
    static void setNow(int year, int month, int day, int hour, int minute = 0);
    static NSDate dateAt(int year, int month, int day, int hour, int minute = 0);
    void advanceSeconds(double seconds) { backend->advance(seconds * 1000); }
    // Passes the time, then runs until nothing is left to do.
    void settle(double ms = 700);
    // The screen in front: the root's last presented controller, or the root.
    UIViewController* front() const;

    PlaceholderIndexViewController* index() const;
    UINavigationController* tab(int i) const { return shell->navigationControllerAtTab(i); }
    void tapTab(int i);
    // Every shown dialog of the type, front last.
    template <class T>
    std::vector<T*> dialogs() const;
    void dismissDialogs();
    // The search history after a search for "mercy", which lists it with its count; null where a
    // screen on the way is missing.
    SavedSearchesViewController* historyAfterASearch();
    // More > About, and About's page of its makers in the web page screen; null where missing.
    AboutViewController* aboutFromMore();
    TTWebController* makersPage(AboutViewController& about);
    // The note editor of a verse of the chapter shown, opened from the verse's options; null
    // where it did not open.
    AddBookmarkNote* noteEditor(SurahViewController& reading, int surah, int verse);

    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<LumenoAppShell> shell;
    bool launched = false;
};

void collectViews(UIView* root, std::vector<UIView*>& out);
// The texts of the labels under `root`, in order.
std::vector<std::string> labelTexts(UIView* root);

template <class T>
std::vector<T*> ShellTest::dialogs() const {
    std::vector<T*> found;
    std::vector<UIView*> all;
    for (UIWindow* w : UIApplication::sharedApplication().windows()) collectViews(w, all);
    for (UIView* v : all)
        if (auto* d = dynamic_cast<T*>(v); d && d->isVisible()) found.push_back(d);
    return found;
}
