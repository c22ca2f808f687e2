// Where the verse options panel goes, read from the render: the held verse shows between the
// notes area (in the header's place) and the panel, every control stays inside the panel's gold
// frame, a swipe on a button turns the page, the notes area opens the note, the panel's
// translation list covers the screen; on a tablet the panel opens in a popover at the verse.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include <algorithm>
#include <utility>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/hosting/UIPopoverView.h"
#include "tests/support/MissingTranslations.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"

namespace {

using screen_pixels::Pixels;
using screen_touches::displayCentre;
using screen_touches::displayRect;

bool darkInk(const HeadlessBackend::Pixel& p) { return p.r < 90 && p.g < 90 && p.b < 90; }
// The panel's gold frame lines over its dark glass.
bool gold(const HeadlessBackend::Pixel& p) { return p.r > 140 && p.g > 100 && p.r - p.b > 60; }
bool light(const HeadlessBackend::Pixel& p) { return p.r > 200 && p.g > 190 && p.b > 160; }

double share(const Pixels& pixels, bool (*test)(const HeadlessBackend::Pixel&)) {
    int n = 0;
    for (const auto& p : pixels) n += test(p) ? 1 : 0;
    return pixels.empty() ? 0 : static_cast<double>(n) / pixels.size();
}

class PanelLayoutTest : public TabbedPanelTest {
protected:
    // Lines across the frame's edge band (the outer 10 points of the background), each of
    // which must cross a gold line: none is covered by a control.
    void expectFrameUnbroken(const char* where) {
        const CGRect bg = displayRect(*hud().imgHUDBG);
        backend.frame();
        auto crossesGold = [&](CGPoint from, CGPoint step) {
            for (int i = 0; i < 10; ++i)
                if (gold(backend.pixelAt(CGPointMake(from.x + step.x * i + 0.5, from.y + step.y * i + 0.5)))) return true;
            return false;
        };
        int broken = 0;
        for (double y = bg.origin.y + 50; y < CGRectGetMaxY(bg) - 50; ++y) {
            broken += crossesGold(CGPointMake(bg.origin.x, y), CGPointMake(1, 0)) ? 0 : 1;
            broken += crossesGold(CGPointMake(CGRectGetMaxX(bg) - 1, y), CGPointMake(-1, 0)) ? 0 : 1;
        }
        for (double x = bg.origin.x + 50; x < CGRectGetMaxX(bg) - 50; ++x)
            broken += crossesGold(CGPointMake(x, CGRectGetMaxY(bg) - 1), CGPointMake(0, -1)) ? 0 : 1;
        EXPECT_EQ(broken, 0) << where << ": points of the frame covered";
    }
    // The arabesques in the frame's four corners, alike in the panel's picture, all show as
    // much gold: no control lies over one.
    void expectCornersShow(const char* where) {
        const CGRect bg = displayRect(*hud().imgHUDBG);
        constexpr double kBox = 24;  // from the frame's inner rule inwards
        const CGPoint corners[4] = {{bg.origin.x + 12, bg.origin.y + 12},
                                    {CGRectGetMaxX(bg) - 12 - kBox, bg.origin.y + 12},
                                    {bg.origin.x + 12, CGRectGetMaxY(bg) - 12 - kBox},
                                    {CGRectGetMaxX(bg) - 12 - kBox, CGRectGetMaxY(bg) - 12 - kBox}};
        double shares[4], most = 0;
        for (int i = 0; i < 4; ++i) {
            shares[i] = share(screen_pixels::grab(backend, CGRectMake(corners[i].x, corners[i].y, kBox, kBox)), gold);
            most = std::max(most, shares[i]);
        }
        EXPECT_GT(most, 0.1) << where;
        for (int i = 0; i < 4; ++i) EXPECT_GT(shares[i], 0.8 * most) << where << ": corner " << i << " covered";
    }
};

TEST_F(PanelLayoutTest, TheHeldVerseShowsBetweenTheNotesAndThePanelWhoseControlsStayInsideItsFrame) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        if (landscape) {
            backend.rotate(UIDeviceOrientationLandscapeLeft);
            settle();
            ASSERT_TRUE(screen->IsInLandscape());
        }
        placeVerse(3, 100);
        hold(3);
        ASSERT_TRUE(hud().showingDialControl());
        const CGRect display = displayRect(*screen->viewSurahDisplay);
        const CGRect panel = displayRect(*hud().imgHUDBG);
        const CGRect screenRect = displayRect(*window);
        // The panel's foot is the screen's; the verse moved to the display's top and shows
        // down to the panel.
        EXPECT_NEAR(CGRectGetMaxY(panel), CGRectGetMaxY(screenRect), 0.5);
        const CGRect verse = displayRect(*screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(
                                                                 NSIndexPath::indexPathForRow(screen->verseToRow(3), 0)));
        EXPECT_NEAR(verse.origin.y, display.origin.y, 1);
        EXPECT_GT(panel.origin.y - display.origin.y, 50);
        const Pixels band = screen_pixels::grab(
            backend, CGRectMake(70, display.origin.y, screenRect.size.width - 80, panel.origin.y - display.origin.y));
        EXPECT_GT(share(band, darkInk), 0.02) << "the verse's Arabic";
        // Above the verses the notes area, with nothing of the header showing at its top.
        const Pixels top = screen_pixels::grab(backend, CGRectMake(0, 0, screenRect.size.width, 12));
        EXPECT_GT(share(top, light), 0.99);
        expectFrameUnbroken("buttons page");
        expectCornersShow("buttons page");
        // Laid out again while it is open (as a turn of the device does), it stays.
        hud().prepareAyahHUDForPortrait();
        if (landscape) hud().prepareAyahHUDForLandscape();
        expectFrameUnbroken("laid out again");
        expectCornersShow("laid out again");
        tap(*hud().btnHUDCancel);
        ASSERT_FALSE(hud().showingDialControl());
    }
}

// A finger that lands on a button and moves sideways turns the page; the button does nothing.
// A press on a verse's translation line opens the panel on that verse and shows that verse (its
// Arabic row, then its translation) at the display's top, not the next one.
TEST_F(PanelLayoutTest, APressOnTheTranslationShowsThePressedVerse) {
    placeVerse(3, 100);
    const int translationRow = screen->verseToRow(3) + 1;
    const CGRect line = screen_touches::displayRect(
        *screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(translationRow, 0)));
    backend.touchDown(7, CGPointMake(CGRectGetMidX(line), CGRectGetMidY(line)));
    backend.advance(600);
    backend.touchCancel(7);
    settle();
    ASSERT_TRUE(hud().showingDialControl());
    EXPECT_EQ(screen->iCurrentVerse(), 3);
    const CGRect display = displayRect(*screen->viewSurahDisplay);
    const CGRect verse = displayRect(*screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(
                                                             NSIndexPath::indexPathForRow(screen->verseToRow(3), 0)));
    EXPECT_NEAR(verse.origin.y, display.origin.y, 1);
    const Pixels band = screen_pixels::grab(backend, CGRectMake(70, display.origin.y, displayRect(*window).size.width - 80, 30));
    EXPECT_GT(share(band, darkInk), 0.02) << "the pressed verse's Arabic at the top";
}

TEST_F(PanelLayoutTest, ASwipeStartingOnAButtonTurnsThePage) {
    hold(1);
    ASSERT_TRUE(hud().showingDialControl());
    const CGRect panel = displayRect(*hud().imgHUDBG);
    const CGRect middle = CGRectInset(panel, 60, 60);
    EXPECT_LT(share(screen_pixels::grab(backend, middle), light), 0.1) << "the dark buttons page";
    const CGPoint from = displayCentre(*hud().btnHUDBookmark);
    backend.drag(from, CGPointMake(from.x - 220, from.y), 300, 12);
    settle();
    EXPECT_EQ(hud().lastDialog(), nullptr);
    EXPECT_EQ(hud().currentHUDPage(), 1);
    EXPECT_EQ(hud().pgHUDCtl->currentPage(), 1);
    EXPECT_GT(share(screen_pixels::grab(backend, middle), light), 0.5) << "the light translation page";
    // The sand "Done" of the translation page reads in dark letters, and closes the panel.
    const Pixels done = screen_pixels::grab(backend, CGRectInset(displayRect(*hud().btnHUDCancel1), 20, 8));
    EXPECT_GT(share(done, [](const HeadlessBackend::Pixel& p) { return p.r + p.g + p.b < 330; }), 0.04);
    tap(*hud().btnHUDCancel1);
    EXPECT_FALSE(hud().showingDialControl());
}

// A slow machine draws few frames while the page turns: whichever frames come, the turned
// page shows the light translation page.
TEST_F(PanelLayoutTest, ThePageTurnedOnFewFramesShowsItsOwnBackground) {
    for (const double gap : {16.0, 90.0, 140.0, 250.0}) {
        SCOPED_TRACE(gap);
        hold(1);
        ASSERT_TRUE(hud().showingDialControl());
        backend.tap(displayCentre(*hud().btnHUDTranslation));
        // A frame every `gap` milliseconds while the turn runs.
        for (double t = 0; t < 1000; t += gap) {
            RunLoop::main().advance(gap);
            backend.frame();
        }
        settle();
        ASSERT_EQ(hud().currentHUDPage(), 1);
        const CGRect middle = CGRectInset(displayRect(*hud().imgHUDBG), 60, 60);
        EXPECT_GT(share(screen_pixels::grab(backend, middle), light), 0.5) << "the light translation page";
        tap(*hud().btnHUDCancel1);
        ASSERT_FALSE(hud().showingDialControl());
    }
}

// On the translation page a sideways swipe over the text, the translation's name or "Done"
// turns back to the buttons (the text never moves sideways, the list of translations stays
// shut, the panel open), and an upward drag over a long text scrolls it.
TEST_F(PanelLayoutTest, ASwipeOverTheTranslationPageTurnsBackAndADragScrollsTheText) {
    openInTab(2, 282);  // the longest verse
    hold(282);
    ASSERT_TRUE(hud().showingDialControl());
    UIScrollView& text = *hud().scrollHUDTranslation;
    const std::pair<const UIView*, const char*> starts[] = {
        {&text, "text"}, {hud().btnHUDTranslationSwitcher.get(), "name"}, {hud().btnHUDCancel1.get(), "Done"}};
    for (const auto& [from, name] : starts) {
        SCOPED_TRACE(name);
        tap(*hud().btnHUDTranslation);
        ASSERT_EQ(hud().currentHUDPage(), 1);
        const CGPoint centre = displayCentre(*from);
        if (from == &text) {
            backend.drag(centre, CGPointMake(centre.x, centre.y - 120), 300, 12);
            settle();
            EXPECT_GT(text.contentOffset().y, 50) << "the long text scrolls";
            EXPECT_EQ(hud().currentHUDPage(), 1);
        }
        backend.drag(centre, CGPointMake(centre.x + 120, centre.y), 300, 12);
        settle();
        settle();  // the page's snap runs out
        EXPECT_EQ(text.contentOffset().x, 0);
        EXPECT_EQ(hud().pickTranslationView(), nullptr);
        EXPECT_TRUE(hud().showingDialControl());
        EXPECT_EQ(hud().currentHUDPage(), 0);
        EXPECT_EQ(hud().pgHUDCtl->currentPage(), 0);
        EXPECT_EQ(hud().viewScrollHUD->contentOffset().x, 0);
    }
}

// The translation page of a translation without text here, left to right (1) or right to left
// (16), says so in the interface's language, starting from that language's side.
TEST_F(PanelLayoutTest, TheTranslationPageOfATranslationWithoutTextSaysItIsNotAvailable) {
    inEachLanguageWithoutText(app->dbConnectionStatic(), [&](const std::string& language, int translation) {
        NSUserDefaults::standardUserDefaults().setInteger(translation, "HUDTranslation");
        hold(1);
        ASSERT_TRUE(hud().showingDialControl());
        tap(*hud().btnHUDTranslation);
        ASSERT_EQ(hud().currentHUDPage(), 1);
        UILabel& text = *hud().txtHUDTranslation;
        EXPECT_EQ(text.text(), translationNotAvailableIn(language));
        EXPECT_EQ(label_ink::inkStart(backend, text, 20), language == "ar" ? label_ink::InkStart::right : label_ink::InkStart::left);
        tap(*hud().btnHUDCancel1);
        ASSERT_FALSE(hud().showingDialControl());
    });
    NSUserDefaults::standardUserDefaults().setInteger(2, "HUDTranslation");
}

// The notes area opens the verse's note. A verse held low on the screen, whose note would
// cover it, stays at the top where the panel put it; one held high goes back.
TEST_F(PanelLayoutTest, TheNotesAreaOpensTheNoteAndKeepsALowVerseAtTheTop) {
    ASSERT_TRUE(ChapterInfo::insertBookmark(userDb(), 2, 5, false, 1, std::string("keep in mind")));
    openInTab(2, 1);
    const double displayHeight = screen->viewSurahDisplay->bounds().size.height;
    for (double at : {displayHeight - 90, 10.0}) {
        SCOPED_TRACE(at);
        placeVerse(5, at);
        const double before = screen->tblVerses->contentOffset().y;
        hold(5);
        ASSERT_TRUE(hud().showingDialControl());
        EXPECT_FALSE(hud().txtHUDNotesPreview->isHidden());
        tap(*hud().viewHUDNotesContainer);
        auto* editor = dynamic_cast<AddBookmarkNote*>(tabs->modalViewController());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->verse(), 5);
        EXPECT_FALSE(hud().showingDialControl());
        screen->dismissModalViewControllerAnimated(false);
        settle();
        const CGRect verse = screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(5), 0));
        if (at > 100) EXPECT_NEAR(screen->tblVerses->contentOffset().y, verse.origin.y, 1);
        else EXPECT_NEAR(screen->tblVerses->contentOffset().y, before, 1);
    }
}

// On a tablet the panel opens in a popover pointing at the held verse, and works there.
TEST_F(PanelTest, OnATabletThePanelOpensInAPopoverAtTheHeldVerse) {
    useTablet();
    screen = std::make_shared<CountingSurahViewController>();
    open(2, 1, 3);
    backend.advance(500);
    const CGRect row = screen_touches::displayRect(
        *screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(screen->verseToRow(4), 0)));
    backend.touchDown(7, CGPointMake(CGRectGetMidX(row), row.origin.y + 20));
    backend.advance(600);
    backend.touchCancel(7);
    backend.advance(600);
    backend.runUntilIdle();
    ASSERT_TRUE(hud().showingDialControl());
    ASSERT_NE(screen->popoverView(), nullptr);
    ASSERT_TRUE(screen->popoverView()->isPopoverVisible());
    // The held verse went to the top; the popover hangs from its translation, across the middle
    // of the screen.
    const CGRect verse = displayRect(*screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(
                                                             NSIndexPath::indexPathForRow(screen->verseToRow(4), 0)));
    const CGRect translation = displayRect(*screen->tblVerses, screen->tblVerses->rectForRowAtIndexPath(
                                                                   NSIndexPath::indexPathForRow(screen->verseToRow(4) + 1, 0)));
    const CGRect box = displayRect(*screen->popoverView()->popoverView());
    EXPECT_NEAR(verse.origin.y, displayRect(*screen->viewSurahDisplay).origin.y, 1);
    EXPECT_NEAR(box.origin.y, CGRectGetMaxY(translation), 1);
    EXPECT_NEAR(CGRectGetMidX(box), CGRectGetMidX(verse), 40);
    // The whole panel is in the box, and its buttons answer there.
    EXPECT_TRUE(CGRectContainsRect(CGRectInset(box, -0.5, -0.5), displayRect(*hud().imgHUDBG)));
    backend.tap(displayCentre(*hud().btnHUDBookmark));
    backend.advance(600);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->tag(), SurahOptionsHUD::kBookmarkGroupSheet);
    answer(sheet()->cancelButtonIndex());
    // The panel's translation list takes its place in the popover, and gives it back.
    backend.tap(displayCentre(*hud().btnHUDTranslation));
    backend.advance(800);
    backend.tap(displayCentre(*hud().btnHUDTranslationSwitcher));
    backend.advance(600);
    ASSERT_NE(hud().pickTranslationView(), nullptr);
    EXPECT_EQ(screen->popoverView()->contentViewController(), hud().pickTranslationView());
    EXPECT_TRUE(CGRectContainsRect(CGRectInset(displayRect(*screen->popoverView()->popoverView()), -0.5, -0.5),
                                   displayRect(*hud().pickTranslationView()->view())));
    backend.tap(displayCentre(*hud().pickTranslationView()->btnBack));
    backend.advance(600);
    EXPECT_EQ(hud().pickTranslationView(), nullptr);
    ASSERT_TRUE(screen->popoverView()->isPopoverVisible());
    EXPECT_TRUE(CGRectContainsRect(CGRectInset(displayRect(*screen->popoverView()->popoverView()), -0.5, -0.5),
                                   displayRect(*hud().imgHUDBG)));
    backend.tap(displayCentre(*hud().btnHUDCancel1));
    backend.advance(600);
    EXPECT_FALSE(hud().showingDialControl());
    EXPECT_FALSE(screen->popoverView()->isPopoverVisible());
}

}  // namespace
