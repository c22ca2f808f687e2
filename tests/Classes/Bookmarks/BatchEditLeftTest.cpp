// The bookmark list in batch edit, a row ticked, when something else takes the screen: a link
// handed over, the Friday reminder's alert or its notice. The verse shows with the tab bar as
// it is without batch edit, the tabs answer at their ink, and a tap where Remove or Mail was
// acts on nothing: the bookmarks stay stored. On the phone and the tablet, in English and in
// Arabic, upright and turned.

#include <functional>
#include <string>

#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/UILocalNotification.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/Classes/Bookmarks/BatchEditFixture.h"
#include "tests/support/ScreenPixels.h"

namespace {

using screen_touches::displayRect;
using screen_touches::inkCentre;

class BatchEditLeftTest : public BatchEditTest {
protected:
    bool verseShown(int surah) {
        IndexScreen* index = shell->getIndexViewController();
        return shell->tabBarController()->selectedIndex() == 0 && index && index->IsShowingSurahView() &&
               index->ThisSurahController() && index->ThisSurahController()->shownSurah() == surah;
    }
};

// A way the program leaves the list for a chapter, and the chapter it opens.
struct Road {
    const char* name;
    int surah;
    std::function<void()> take;
};

TEST_P(BatchEditLeftTest, LeavingTheListEndsBatchEditAndUncoversTheTabBar) {
    for (int verse = 1; verse <= 3; ++verse) ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, verse, false, 0, std::nullopt));
    BookmarksViewController& list = allBookmarks();

    const Road roads[] = {
        {"a link", 18,
         [this] {
             ASSERT_TRUE(UIApplication::sharedApplication().openURLFromOutside("lumeno://18:109"));
             settle();
         }},
        {"the Friday alert's Yes", 18,
         [this] {
             // A Friday noon with no reading yet.
             NSUserDefaults::standardUserDefaults().removeObjectForKey("LastFridayRead");
             LumenoSDKAppDelegate::resetReminderStateForTesting();
             setNow(2026, 12, 18, 12);
             LumenoSDKAppDelegate::RemindAlKahfNow();
             settle();
             auto alerts = dialogs<UIAlertView>();
             ASSERT_EQ(alerts.size(), 1u);
             tapInk(*alerts[0]->buttonAtIndex(1));
         }},
        {"the Friday notice", 18,
         [this] {
             UILocalNotification notice;
             notice.setAlertBody("You haven't read Al-Kahf today. Would you like to read it now?");
             UIApplication::sharedApplication().deliverLocalNotification(notice);
             settle();
         }},
    };
    for (UIDeviceOrientation o : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + (o == UIDeviceOrientationPortrait ? ", upright" : ", turned"));
            turn(o);
            shell->setTabbarItemIndex(1);
            settle();
            ASSERT_EQ(tab(1)->topViewController(), &list);
            const CGRect foot = displayRect(*shell->tabBarController()->tabBar());

            // The same road without batch edit: how the screen looks after it.
            road.take();
            ASSERT_TRUE(verseShown(road.surah));
            const screen_pixels::Pixels expected = screen_pixels::grab(*backend, foot);
            shell->setTabbarItemIndex(1);
            settle();

            tapInk(*list.btnMore);
            tapRow(*list.tblBookmarks, NSIndexPath{0, 0});
            ASSERT_TRUE(list.btnBatchRemove->isEnabled());
            const CGPoint remove = inkCentre(*backend, *list.btnBatchRemove);
            const CGPoint mail = inkCentre(*backend, *list.btnBatchShare);

            road.take();
            ASSERT_TRUE(verseShown(road.surah));
            EXPECT_FALSE(list.IsEditing());
            // The verse's foot as without batch edit, but for what still moves there.
            EXPECT_LT(screen_pixels::differing(screen_pixels::grab(*backend, foot), expected), 0.1)
                << "the bar still covers the foot of the screen";
            if (o == UIDeviceOrientationPortrait) {
                // Where Remove and Mail were, now the tab bar: the ticked bookmark stays, no mail opens.
                for (CGPoint at : {remove, mail}) {
                    backend->tap(at);
                    settle();
                }
                EXPECT_EQ(bookmarkCount(), 3);
                EXPECT_EQ(front(), UIApplication::sharedApplication().keyWindow()->rootViewController().get());
            } else {
                turn(UIDeviceOrientationPortrait);  // the reading screen shows its tab bar upright
            }
            // The tabs answer where they are drawn.
            for (int t : {2, 1}) {
                tapTab(t);
                settle();
                EXPECT_EQ(shell->tabBarController()->selectedIndex(), t);
            }
            EXPECT_EQ(tab(1)->topViewController(), &list);
            if (HasFatalFailure()) return;
        }
    }
    turn(UIDeviceOrientationPortrait);
}

INSTANTIATE_TEST_SUITE_P(Settings, BatchEditLeftTest,
                         testing::Values(Setting{"en", false}, Setting{"ar", false}, Setting{"en", true},
                                         Setting{"ar", true}),
                         settingName);

}  // namespace
