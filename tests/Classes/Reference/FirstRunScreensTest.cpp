// The reading screen shows the tips on the first chapter it opens, the update notice on a later
// one, and then neither.

#include "tests/Classes/Reading/ReadingFixture.h"

#include <functional>

#include "Classes/Core/Language.h"
#include "Classes/Reference/TipsViewController.h"
#include "Classes/Reference/UpdateViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"
#include "tests/support/ShownDialogs.h"
#include "tests/support/StandInDesktopProgram.h"
#include "tests/support/TextPicture.h"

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

// Runs the clock until the tips' pages have come to rest after a swipe.
void settlePages(HeadlessBackend& backend, UIScrollView& pages) {
    backend.advance(100);
    for (int i = 0; i < 100 && (pages.isDecelerating() || pages.isDragging()); ++i) backend.advance(100);
    backend.runUntilIdle();
}

// The tablet's notice, where the desktop cannot open the page it offers: Open says so in an alert
// that gives the address, in the reader's language, and its OK closes it.
TEST_F(ReadingTest, TheTabletNoticeSaysWhenItsPageCannotBeOpened) {
    useTablet();
    const std::string page = "https://127.0.0.1:9/tablet";
    std::vector<std::string> tried;
    UIApplication::sharedApplication().setURLHandlers(
        [&tried](const std::string& url) {
            tried.push_back(url);
            return false;  // the desktop's opener fails
        },
        [](const std::string&) { return true; });
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(page, "TabletEditionURL");
    int surah = 1;
    for (const auto& [language, says] : {std::pair{"en", "could not be opened"}, std::pair{"ar", "تعذّر فتح الصفحة"}}) {
        SCOPED_TRACE(language);
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        defaults.setObject(Value(), "Update3.1Shown");
        tried.clear();
        open(++surah, 1, 3);
        backend.advance(500);
        backend.runUntilIdle();
        auto* notice = dynamic_cast<UpdateViewController*>(screen->modalViewController());
        ASSERT_NE(notice, nullptr);
        backend.tap(screen_touches::inkCentre(backend, *notice->btnBack));
        backend.advance(1000);
        backend.runUntilIdle();
        EXPECT_EQ(tried, std::vector<std::string>{page});
        const auto alerts = shownDialogs<UIAlertView>();
        ASSERT_EQ(alerts.size(), 1u) << "Open failed without a word";
        EXPECT_NE(alerts.back()->message().find(page), std::string::npos) << alerts.back()->message();
        EXPECT_NE(alerts.back()->message().find(says), std::string::npos) << alerts.back()->message();
        backend.tap(screen_touches::inkCentre(backend, *alerts.back()->buttonAtIndex(0)));
        backend.advance(1000);
        backend.runUntilIdle();
        EXPECT_TRUE(shownDialogs<UIAlertView>().empty());
    }
    UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// In a fresh run, with nothing asked of the desktop yet, the notice's Open reaches the browser
// the desktop's own opener starts, the first time, and says nothing more; where that browser
// fails, the alert gives the page's address.
TEST_F(ReadingTest, TheTabletNoticesOpenReachesTheDesktopsBrowserTheFirstTime) {
    if (!StandInDesktopProgram::available()) GTEST_SKIP() << "the desktop's opener (xdg-utils) is not installed";
    useTablet();
    const std::string page = "https://127.0.0.1:9/tablet";
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(page, "TabletEditionURL");
    int surah = 1;
    for (const auto behaviour : {StandInDesktopProgram::Behaviour::keepsTheLink, StandInDesktopProgram::Behaviour::fails}) {
        const bool takes = behaviour == StandInDesktopProgram::Behaviour::keepsTheLink;
        SCOPED_TRACE(takes ? "a browser that takes the page" : "a browser that fails");
        StandInDesktopProgram browser("stand-in-browser", {"http", "https"}, behaviour);
        URLOpener::shared().serve(UIApplication::sharedApplication());
        defaults.setObject(Value(), "Update3.1Shown");
        open(++surah, 1, 3);
        backend.advance(500);
        backend.runUntilIdle();
        auto* notice = dynamic_cast<UpdateViewController*>(screen->modalViewController());
        ASSERT_NE(notice, nullptr);
        backend.tap(screen_touches::inkCentre(backend, *notice->btnBack));
        backend.advance(1000);
        if (takes) {
            EXPECT_EQ(browser.receivedLink(), page) << "the browser was not started";
            backend.advance(3000);
            EXPECT_TRUE(shownDialogs<UIAlertView>().empty()) << "an opened page is said to have failed";
        } else {
            ASSERT_TRUE(RunLoop::main().runUntil([] { return !shownDialogs<UIAlertView>().empty(); }, 60))
                << "Open failed without a word";
            const auto alerts = shownDialogs<UIAlertView>();
            EXPECT_NE(alerts.back()->message().find(page), std::string::npos) << alerts.back()->message();
            backend.tap(screen_touches::inkCentre(backend, *alerts.back()->buttonAtIndex(0)));
            backend.advance(1000);
        }
        UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
    }
}

// The first-run screens on the tablet stand in a sheet centred over the dimmed reading screen,
// upright and turned, in both languages: their text is set wider than the phone's page, the
// screen beside the sheet is the reading screen darkened, and the button drawn at the sheet's
// foot closes it.
TEST_F(ReadingTest, TheTabletFirstRunScreensStandInASheetOverTheDimmedScreen) {
    useTablet();
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    int surah = 1;
    for (const char* language : {"en", "ar"})
        for (bool landscape : {false, true})
            for (bool tips : {true, false}) {
                SCOPED_TRACE(std::string(language) + (landscape ? " landscape" : " portrait") +
                             (tips ? " tips" : " notice"));
                Language::setLanguage(language);
                LumenoSDKAppDelegate::ResetArabicCheck();
                defaults.setBool(!tips, "TipsShown3.1");
                defaults.setObject(Value(), "Update3.1Shown");
                backend.rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
                backend.advance(600);
                backend.runUntilIdle();
                open(++surah, 1, 3);
                backend.advance(600);
                backend.runUntilIdle();
                auto* pager = dynamic_cast<NoticePager*>(screen->modalViewController());
                ASSERT_NE(pager, nullptr);
                ASSERT_EQ(dynamic_cast<TipsViewController*>(pager) != nullptr, tips);
                const CGSize shown = screen_touches::displayRect(*pager->view()).size;
                ASSERT_EQ(shown.width > shown.height, landscape);
                // The sheet's middle and the welcome page's text in it.
                const CGRect sheet = CGRectMake((shown.width - 540) / 2, (shown.height - 620) / 2, 540, 620);
                const text_picture::Picture inSheet(backend, sheet);
                const auto rows = inSheet.rowsWith(text_picture::darkInk);
                ASSERT_FALSE(rows.empty()) << "no text in the sheet";
                const auto columns = inSheet.columnsWith(text_picture::darkInk, rows.front(), rows.back() + 1);
                ASSERT_TRUE(columns.has_value());
                EXPECT_GT(columns->second - columns->first, 340) << "the text keeps the phone's width";
                // Beside the sheet: the reading screen under a shade, darker than the sheet's paper.
                const auto paper = backend.pixelAt(CGPointMake(sheet.origin.x + 12, sheet.origin.y + 12));
                const auto beside = backend.pixelAt(CGPointMake(sheet.origin.x / 2, CGRectGetMidY(sheet)));
                EXPECT_LT(beside.r + beside.g + beside.b, paper.r + paper.g + paper.b - 150)
                    << "the screen beside the sheet is not dimmed";
                // The close button's ink inside the sheet's foot; a tap there closes the screen.
                const CGPoint close = screen_touches::inkCentre(backend, *pager->btnBack);
                EXPECT_TRUE(CGRectContainsPoint(CGRectMake(sheet.origin.x, CGRectGetMaxY(sheet) - 60, 540, 60), close))
                    << close.x << "," << close.y;
                backend.tap(close);
                backend.advance(1000);
                backend.runUntilIdle();
                EXPECT_EQ(screen->modalViewController(), nullptr);
            }
    backend.rotate(UIDeviceOrientationPortrait);
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// One swipe turns one page of the tips, however far the finger goes (the tablet's screen is wider
// than two of its pages), both ways, upright and turned. (The phone's: TipsTest.)
TEST_F(ReadingTest, OneSwipeTurnsTheTabletTipsOnePage) {
    useTablet();
    int surah = 0;
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        backend.rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
        backend.advance(600);
        backend.runUntilIdle();
        NSUserDefaults::standardUserDefaults().setObject(Value(), "TipsShown3.1");
        open(++surah, 1, 3);
        backend.advance(500);
        backend.runUntilIdle();
        auto* tips = dynamic_cast<TipsViewController*>(screen->modalViewController());
        ASSERT_NE(tips, nullptr);
        const double page = tips->viewScroll->frame().size.width;
        const CGRect all = screen_touches::displayRect(*tips->view());
        const double wide = all.size.width, middle = all.size.height / 2;
        int expected = 0;
        for (int step : {1, 1, -1}) {
            const CGPoint right = CGPointMake(wide - 4, middle), left = CGPointMake(4, middle);
            // A slow swipe and a quick one, across the whole screen.
            for (double ms : {200.0, 1500.0}) {
                if (step > 0) backend.drag(right, left, ms);
                else backend.drag(left, right, ms);
                settlePages(backend, *tips->viewScroll);
                expected += step;
                EXPECT_EQ(tips->viewScroll->contentOffset().x, expected * page) << ms << " ms";
                EXPECT_EQ(tips->pgtClt->currentPage(), expected);
            }
        }
        screen->dismissModalViewControllerAnimated(false);
        backend.runUntilIdle();
    }
    backend.rotate(UIDeviceOrientationPortrait);
}

// The first tip sends the reader to the speaker under the chapter's name, between the reciter
// and the translation (in landscape, at the right end of the top bar), where the reading screen
// draws it, and shows it; not to a bar at the foot, which holds no such control.
TEST_F(ReadingTest, TheRecitationTipPointsAtTheSpeakerWhereTheReadingScreenDrawsIt) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(true, "TipsShown3.1");
    defaults.setBool(true, "Update3.1Shown");
    open(1, 1, 3);
    backend.advance(500);
    backend.runUntilIdle();
    const CGPoint speaker = screen_touches::inkCentre(backend, *screen->btnPlay);
    const CGPoint reciter = screen_touches::inkCentre(backend, *screen->btnReciter);
    const CGPoint translation = screen_touches::inkCentre(backend, *screen->btnTranslation);
    EXPECT_GT(speaker.x, reciter.x);
    EXPECT_LT(speaker.x, translation.x);
    EXPECT_NEAR(speaker.y, reciter.y, 12);
    EXPECT_GT(speaker.y, 44) << "not under the chapter's name";
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    backend.advance(600);
    backend.runUntilIdle();
    const CGPoint turned = screen_touches::inkCentre(backend, *screen->btnPlay);
    EXPECT_GT(turned.x, UIScreen::mainScreen().bounds().size.width - 50) << "not at the right end of the top bar";
    EXPECT_LT(turned.y, 44);
    backend.rotate(UIDeviceOrientationPortrait);
    backend.advance(600);
    backend.runUntilIdle();

    const struct {
        const char* language;
        std::vector<std::string> says;
        std::string foot;
    } cases[] = {{"en", {"speaker under the chapter's name", "right end of the top bar"}, "foot"},
                 {"ar", {"تحت اسم السورة", "الطرف الأيمن من الشريط العلوي"}, "أسفل"}};
    int surah = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Language::setLanguage(c.language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        defaults.setObject(Value(), "TipsShown3.1");
        open(++surah, 1, 3);
        backend.advance(5000);  // carried on to the first tip
        backend.runUntilIdle();
        auto* tips = dynamic_cast<TipsViewController*>(screen->modalViewController());
        ASSERT_NE(tips, nullptr);
        ASSERT_EQ(tips->pgtClt->currentPage(), 1);
        const std::string text = tips->lblPage6->text();
        for (const auto& words : c.says) EXPECT_NE(text.find(words), std::string::npos) << text;
        EXPECT_EQ(text.find(c.foot), std::string::npos) << text;
        // The speaker drawn under the text.
        const CGRect label = screen_touches::displayRect(*tips->lblPage6);
        const text_picture::Picture under(backend, CGRectMake(label.origin.x, CGRectGetMaxY(label), label.size.width, 60));
        const auto ink = under.columnsWith([](const text_picture::Pixel& p) { return p.r < 160 && p.g < 160 && p.b < 160; },
                                           0, under.height());
        ASSERT_TRUE(ink.has_value()) << "no speaker under the tip";
        EXPECT_NEAR((ink->first + ink->second) / 2.0, label.size.width / 2, 12);
        screen->dismissModalViewControllerAnimated(false);
        backend.runUntilIdle();
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// The Arabic update notice's line stands in the middle of its page, as the English one does: how
// far the middle of its ink lies right of the page's middle (display points).
double noticeLineOffCentre(const std::function<void()>& openChapter, HeadlessBackend& backend,
                           CountingSurahViewController& screen) {
    Language::setLanguage("ar");
    LumenoSDKAppDelegate::ResetArabicCheck();
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(true, "TipsShown3.1");
    defaults.setBool(false, "Update3.1Shown");
    openChapter();
    backend.advance(600);
    backend.runUntilIdle();
    auto* notice = dynamic_cast<UpdateViewController*>(screen.modalViewController());
    if (!notice) return 1e9;
    const CGRect page = screen_touches::displayRect(*notice->viewWelcome);
    const CGRect line = screen_touches::displayRect(*notice->lblWelcomeMid);
    const text_picture::Picture picture(backend, line);
    const auto ink = picture.columnsWith(text_picture::darkInk, 0, picture.height());
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
    if (!ink) return 1e9;
    return line.origin.x + (ink->first + ink->second) / 2.0 - CGRectGetMidX(page);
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
        const double pageWidth = tips->viewScroll->frame().size.width;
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
            settlePages(backend, *tips->viewScroll);
            ++page;
            EXPECT_EQ(tips->viewScroll->contentOffset().x, page * pageWidth) << from.x << "," << from.y;
            EXPECT_EQ(litDot(backend, dots), page);
        }
        // A tap on the dots' right half turns the page with them.
        backend.tap(CGPointMake(CGRectGetMaxX(r) - 8, CGRectGetMidY(r)));
        backend.advance(600);
        backend.runUntilIdle();
        EXPECT_EQ(tips->viewScroll->contentOffset().x, 4 * pageWidth);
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

// The phone's tips stand upright with their dots and "Please swipe" whether the reader starts
// turned or is turned under them, and after Close the reading screen lies as the device does.
TEST_F(ReadingTest, ThePhoneTipsStandUprightAndTheScreenBelowFollowsTheDeviceAfterClose) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(true, "Update3.1Shown");
    auto turn = [&](UIDeviceOrientation o) {
        backend.rotate(o);
        backend.advance(600);
        backend.runUntilIdle();
    };
    const struct {
        const char* name;
        UIDeviceOrientation start, underTips;
    } cases[] = {
        {"started turned", UIDeviceOrientationLandscapeLeft, UIDeviceOrientationLandscapeLeft},
        {"turned under the tips", UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeRight},
        {"turned upright under the tips", UIDeviceOrientationLandscapeLeft, UIDeviceOrientationPortrait},
    };
    defaults.setBool(true, "TipsShown3.1");
    open(1, 1, 3);
    int surah = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turn(c.start);
        defaults.setBool(false, "TipsShown3.1");
        open(++surah, 1, 3);
        auto* tips = dynamic_cast<TipsViewController*>(screen->modalViewController());
        ASSERT_NE(tips, nullptr);
        turn(c.underTips);
        backend.frame();
        const CGSize display = Compositor::displaySize();
        EXPECT_LT(display.width, display.height) << "the tips are drawn turned";
        const CGRect whole = CGRectMake(0, 0, display.width, display.height);
        // The dots on their dark pill, the first lit, and the welcome's last line, on the display.
        const CGRect dots = screen_touches::displayRect(*tips->pgtClt);
        EXPECT_TRUE(CGRectContainsRect(whole, dots)) << "the dots are off the screen";
        EXPECT_EQ(litDot(backend, *tips->pgtClt), 0);
        const CGRect swipe = screen_touches::displayRect(*tips->lblWelcomeEnd);
        ASSERT_TRUE(CGRectContainsRect(whole, swipe)) << "\"Please swipe\" is off the screen";
        EXPECT_FALSE(text_picture::Picture(backend, swipe).rowsWith(text_picture::darkInk).empty());

        backend.tap(screen_touches::inkCentre(backend, *tips->btnBack));
        backend.advance(1000);
        backend.runUntilIdle();
        ASSERT_EQ(screen->modalViewController(), nullptr);
        backend.frame();
        const CGSize after = Compositor::displaySize();
        const bool deviceTurned = c.underTips != UIDeviceOrientationPortrait;
        EXPECT_EQ(after.width > after.height, deviceTurned) << "the screen below lies against the device";
        const CGRect reading = screen_touches::displayRect(*screen->view());
        EXPECT_EQ(reading.size.width > reading.size.height, deviceTurned);
    }
    turn(UIDeviceOrientationPortrait);
}

TEST_F(ReadingTest, TheArabicUpdateNoticeLineIsCentredOnThePhone) {
    EXPECT_NEAR(noticeLineOffCentre([&] { open(2, 1, 3); }, backend, *screen), 0, 3);
}

TEST_F(ReadingTest, TheArabicUpdateNoticeLineIsCentredOnTheTablet) {
    useTablet();
    EXPECT_NEAR(noticeLineOffCentre([&] { open(2, 1, 3); }, backend, *screen), 0, 3);
}
