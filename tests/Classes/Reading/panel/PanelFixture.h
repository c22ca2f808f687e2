#pragma once
// The reading screen with its options panel on screen, services forced on or off.

#include <optional>
#include <string>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "tests/Classes/Reading/ReadingFixture.h"
#include "tests/support/ProgramTabs.h"
#include "tests/support/ScreenTouches.h"

class PanelTest : public ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        MFMailComposeViewController::setCanSendMailForTesting(true);
        MFMessageComposeViewController::setCanSendTextForTesting(true);
        setSchemes({});
    }
    void TearDown() override {
        MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
        MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
        UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
        ReadingTest::TearDown();
    }
    // Other apps: which link schemes have a handler; opened links are recorded.
    void setSchemes(std::vector<std::string> schemes) {
        auto has = [schemes](const std::string& url) {
            for (const auto& s : schemes)
                if (url.rfind(s + ":", 0) == 0) return true;
            return false;
        };
        UIApplication::sharedApplication().setURLHandlers(
            [this, has](const std::string& url) {
                opened.push_back(url);
                return has(url);
            },
            has);
    }
    SurahOptionsHUD& hud() { return screen->optionsHUD(); }
    // Long press on a verse's Arabic row (where the display shows it, upright or turned); the
    // panel view goes on screen in the tab bar's place. The finger is then taken away
    // (cancelled) so that no release selects the row that has moved under it.
    void pressVerse(int verse) {
        screen->tblVerses->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(verse), 0),
                                                  UITableViewScrollPositionTop, false);
        backend.runUntilIdle();
        backend.touchDown(7, Compositor::displayPointFromScreenPoint(pointInRow(verse)));
        backend.advance(600);
        backend.touchCancel(7);
        backend.advance(500);
        backend.runUntilIdle();
        if (!hud().viewAyahDial->superview()) window->addSubview(hud().viewAyahDial);
    }
    // A button of the panel; what it asks other programs is answered on the run loop.
    void press(const std::shared_ptr<UIButton>& button) {
        hud().ayahHudButtonPressed(button.get());
        backend.runUntilIdle();
    }
    UIActionSheet* sheet() { return dynamic_cast<UIActionSheet*>(hud().lastDialog()); }
    UIAlertView* alert() { return dynamic_cast<UIAlertView*>(hud().lastDialog()); }
    void answer(int index) {
        ASSERT_NE(hud().lastDialog(), nullptr);
        hud().lastDialog()->clickButtonAtIndex(index);
        backend.advance(500);
        backend.runUntilIdle();
    }
    sqlite3* userDb() { return app->dbConnection(); }
    std::shared_ptr<Bookmark> bookmarkOf(int surah, int verse) {
        for (const auto& b : ChapterInfo::getAllBookmarks(userDb(), surah, -1))
            if (b->verse() == verse) return b;
        return nullptr;
    }
    std::vector<std::string> opened;
};

// The reading screen pushed in the Quran tab of the program's tabs, its options panel over the
// tab bar, as the program shows them; touches and pixels in display points.
class TabbedPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        nav = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
        nav->setNavigationBarHidden(true);  // as the chapter index keeps it
        tabs = programTabs(nav, 0);
        window->setRootViewController(tabs);
        openInTab(2, 1);
        // The panel sits over the tab bar, under the dialogs it raises.
        tabs->view()->addSubview(hud().viewAyahDial);
    }
    // Opens the chapter at the verse, the default translation 3 shown.
    void openInTab(int surah, int verse) {
        NSUserDefaults::standardUserDefaults().setInteger(3, "CurrentTranslationv22");
        screen->setupBasicSurah(surah, verse, false);
        if (screen->viewIsVisible()) {
            screen->asyncSurahReload();
        } else {
            screen->setRequiresReload(true);
            nav->pushViewController(screen, false);
        }
        settle();
    }
    void settle() {
        backend.advance(600);
        backend.runUntilIdle();
    }
    void tap(const UIView& view) {
        backend.tap(screen_touches::displayCentre(view));
        settle();
    }
    // A long press on the verse's Arabic row where it shows now; the finger is then taken
    // away (cancelled), so no release selects the row that moved under it.
    void hold(int verse) {
        const CGRect row = screen_touches::displayRect(
            *screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(verse), 0)));
        backend.touchDown(7, CGPointMake(CGRectGetMidX(row), row.origin.y + 20));
        backend.advance(600);
        backend.touchCancel(7);
        settle();
    }
    // Scrolls the table so that the verse's Arabic row starts `y` points below the display's top.
    void placeVerse(int verse, double y) {
        const CGRect row = screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(verse), 0));
        screen->tblVerses->setContentOffset(CGPointMake(0, row.origin.y - y));
        settle();
    }
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UITabBarController> tabs;
};
