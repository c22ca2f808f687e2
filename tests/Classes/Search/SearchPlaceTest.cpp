// Quitting on the search screen and starting again: the screen comes back with the query in its
// bar and the results scrolled where the reader left them, on a phone and a tablet.

#include "tests/Classes/Search/SearchFixture.h"

#include <map>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

class SearchPlaceTest : public SearchTest, public ::testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    UIUserInterfaceIdiom idiom() const override { return GetParam(); }

    // The program ends as it does on quitting: the application terminates, and what the settings
    // hold then is all the next start finds (taking the screens down afterwards writes nothing more).
    void quitAndStartAgain() {
        UIApplication::sharedApplication().terminate();
        NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
        const char* keys[] = {"LastSearchString", "LastSearchYOffset", "LastTranslationSearched"};
        std::map<std::string, std::optional<std::string>> stored;
        std::map<std::string, long long> numbers;
        stored["LastSearchString"] = defaults.stringForKey("LastSearchString");
        numbers["LastSearchYOffset"] = defaults.integerForKey("LastSearchYOffset");
        numbers["LastTranslationSearched"] = defaults.integerForKey("LastTranslationSearched");
        backend.rotate(UIDeviceOrientationPortrait);
        settle();
        TearDown();
        SetUp();
        for (const char* key : keys) defaults.removeObjectForKey(key);
        defaults.setInteger(1, "FirstTimeInstall");
        if (stored["LastSearchString"]) defaults.setString(*stored["LastSearchString"], "LastSearchString");
        for (const auto& [key, value] : numbers) defaults.setInteger(value, key);
    }
};

TEST_P(SearchPlaceTest, QuittingOnTheResultsBringsThemBackInPlace) {
    for (UIDeviceOrientation side : {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft}) {
        SCOPED_TRACE(side);
        SearchViewController& screen = launchIntoSearch();
        backend.rotate(side);
        settle();
        waitForSearch(screen);
        search(screen, "mercy");
        ASSERT_GT(screen.totalVerses(), 100);
        // The reader has scrolled well down the results.
        const CGRect list = screen_touches::displayRect(*screen.tblSearchResults);
        screen.tblSearchResults->setContentOffset(CGPointMake(0, 1000), false);
        settle();
        ASSERT_EQ(screen.tblSearchResults->contentOffset().y, 1000);
        // The results as drawn now, read from the display in one go.
        auto drawn = [&] {
            backend.frame();
            return label_ink::devicePixels(backend, list);
        };
        const screen_pixels::Pixels before = drawn();

        quitAndStartAgain();
        launch();
        backend.rotate(side);
        settle();
        SearchViewController& again = openSearch();
        EXPECT_EQ(again.txtSearchBar->text(), "mercy");
        ASSERT_TRUE(CGRectEqualToRect(screen_touches::displayRect(*again.tblSearchResults), list));
        const screen_pixels::Pixels after = drawn();
        EXPECT_LT(screen_pixels::differing(before, after), 0.01) << "the results are not where they were left";
        backend.rotate(UIDeviceOrientationPortrait);
        settle();
        waitForSearch(again);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, SearchPlaceTest, ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

}  // namespace
