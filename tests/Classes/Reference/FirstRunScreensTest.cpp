// The reading screen shows the tips on the first chapter it opens, the update notice on a later
// one, and then neither.

#include "tests/Classes/Reading/ReadingFixture.h"

#include "Classes/Core/Language.h"
#include "Classes/Reference/TipsViewController.h"
#include "Classes/Reference/UpdateViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIApplication.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

TEST_F(ReadingTest, TipsOnceThenTheNoticeOnceThenNothing) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(Value(), "TipsShown3.1");
    defaults.setObject(Value(), "Update3.1Shown");

    open(1, 1, 3);
    EXPECT_NE(dynamic_cast<TipsViewController*>(screen->modalViewController()), nullptr);
    EXPECT_TRUE(defaults.boolForKey("TipsShown3.1"));
    EXPECT_FALSE(defaults.boolForKey("Update3.1Shown"));
    screen->dismissModalViewControllerAnimated(false);
    backend.runUntilIdle();

    open(2, 1, 3);
    auto* notice = dynamic_cast<UpdateViewController*>(screen->modalViewController());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->btnBack->titleForState(UIControlStateNormal), "Close");
    EXPECT_EQ(notice->pgtClt->numberOfPages(), 1);
    screen->dismissModalViewControllerAnimated(false);
    backend.runUntilIdle();

    open(3, 1, 3);
    EXPECT_EQ(screen->modalViewController(), nullptr);
}

TEST_F(ReadingTest, AChapterOpenedUnderTheTipsShowsTheNoticeOnlyAfterTheTipsClose) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(Value(), "TipsShown3.1");
    defaults.setObject(Value(), "Update3.1Shown");

    // The first start opens the last chapter, then the chapter of the link it was given.
    open(1, 1, 3);
    auto* tips = dynamic_cast<TipsViewController*>(screen->modalViewController());
    ASSERT_NE(tips, nullptr);
    // As the chapter index reloads the reading screen it shows, the tips over it or not.
    screen->setupBasicSurah(18, 1, false);
    screen->asyncSurahReload();
    backend.advance(1000);
    backend.runUntilIdle();
    EXPECT_EQ(screen->modalViewController(), tips);
    EXPECT_EQ(tips->modalViewController(), nullptr);  // nothing over the tips
    EXPECT_FALSE(defaults.boolForKey("Update3.1Shown"));

    screen->dismissModalViewControllerAnimated(false);
    backend.advance(1000);
    backend.runUntilIdle();
    EXPECT_NE(dynamic_cast<UpdateViewController*>(screen->modalViewController()), nullptr);
    EXPECT_TRUE(defaults.boolForKey("Update3.1Shown"));
}

// The tablet's notice offers "Open" only where there is a page to open, and its button then opens
// it once the notice has closed; without one it has Close alone, which opens nothing.
TEST_F(ReadingTest, TheTabletNoticeOpensOnlyAPageThatIsThere) {
    useTablet();
    std::vector<std::string> opened;
    UIApplication::sharedApplication().setURLHandlers(
        [&opened](const std::string& url) {
            opened.push_back(url);
            return true;
        },
        [](const std::string&) { return true; });
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    int surah = 1;
    for (const char* page : {"", "javascript:alert(1)", "https://127.0.0.1:9/tablet"}) {
        SCOPED_TRACE(page);
        const bool web = std::string(page).rfind("https://", 0) == 0;
        defaults.setString(page, "TabletEditionURL");
        defaults.setObject(Value(), "Update3.1Shown");
        opened.clear();
        open(++surah, 1, 3);
        backend.advance(500);
        backend.runUntilIdle();
        auto* notice = dynamic_cast<UpdateViewController*>(screen->modalViewController());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->btnBack->titleForState(UIControlStateNormal), web ? "Open" : "Close");
        backend.tap(screen_touches::inkCentre(backend, *notice->btnBack));
        backend.advance(1000);
        backend.runUntilIdle();
        EXPECT_EQ(screen->modalViewController(), nullptr);
        EXPECT_EQ(opened, web ? std::vector<std::string>{page} : std::vector<std::string>{});
    }
    UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
}

// The index of the brightest of the tips' dots as the screen shows them.
int litDot(HeadlessBackend& backend, UIPageControl& dots) {
    const CGRect r = screen_touches::displayRect(dots);
    const int pages = dots.numberOfPages();
    const double first = r.origin.x + std::floor((r.size.width - (pages * 7 + (pages - 1) * 9)) / 2) + 3.5;
    backend.frame();
    int lit = -1, best = -1;
    for (int i = 0; i < pages; ++i) {
        const auto p = backend.pixelAt(CGPointMake(first + i * 16, CGRectGetMidY(r)));
        if (p.r + p.g + p.b > best) best = p.r + p.g + p.b, lit = i;
    }
    return lit;
}

// The tips at a tablet's first start: a swipe anywhere on the page turns it, not only over the
// pages' band, and the dots, plain to see on the paper, light the page shown.
TEST_F(ReadingTest, TheTabletTipsTurnForASwipeAnywhereAndTheirDotsShowThePage) {
    useTablet();
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        NSUserDefaults::standardUserDefaults().setObject(Value(), "TipsShown3.1");
        open(1, 1, 3);
        backend.advance(500);
        backend.runUntilIdle();
        auto* tips = dynamic_cast<TipsViewController*>(screen->modalViewController());
        ASSERT_NE(tips, nullptr);
        UIPageControl& dots = *tips->pgtClt;
        EXPECT_EQ(litDot(backend, dots), 0);
        // The lit dot stands out from what is around it, and from the other dots.
        const CGRect r = screen_touches::displayRect(dots);
        const double first = r.origin.x + std::floor((r.size.width - (9 * 7 + 8 * 9)) / 2) + 3.5;
        const auto lit = backend.pixelAt(CGPointMake(first, CGRectGetMidY(r)));
        const auto around = backend.pixelAt(CGPointMake(first + 8, CGRectGetMidY(r)));
        const auto unlit = backend.pixelAt(CGPointMake(first + 16, CGRectGetMidY(r)));
        EXPECT_GE(screen_pixels::contrast(lit, around), 4.5);
        EXPECT_GE(screen_pixels::contrast(lit, unlit), 1.8);

        // Swipes low on the page and at its side, far from the text.
        int page = 0;
        for (CGPoint from : {CGPointMake(600, 800), CGPointMake(740, 300), CGPointMake(200, 950)}) {
            backend.drag(from, CGPointMake(from.x - 250, from.y));
            backend.advance(600);
            backend.runUntilIdle();
            ++page;
            EXPECT_EQ(tips->viewScroll->contentOffset().x, page * 320) << from.x << "," << from.y;
            EXPECT_EQ(litDot(backend, dots), page);
        }
        // A tap on the dots' right half turns the page with them.
        backend.tap(CGPointMake(CGRectGetMaxX(r) - 8, CGRectGetMidY(r)));
        backend.advance(600);
        backend.runUntilIdle();
        EXPECT_EQ(tips->viewScroll->contentOffset().x, 4 * 320);
        EXPECT_EQ(litDot(backend, dots), 4);
        // No automatic move follows once the reader has turned a page.
        backend.advance(5000);
        backend.runUntilIdle();
        EXPECT_EQ(litDot(backend, dots), 4);
        screen->dismissModalViewControllerAnimated(false);
        backend.runUntilIdle();
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

}  // namespace
