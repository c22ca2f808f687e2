/*
 * Drives the whole index screen as the program starts it, through the headless backend. SetUp
 * requires the bundled content database, makes a TestAppDelegate that opens an editable copy of
 * it, and marks the first-run screens as seen. launch() builds the window, then a navigation
 * controller with the index as root (bar hidden), then the program's tabs with that controller
 * first. quit() takes them down again. settle() runs the clock forward and drains queued work, and
 * it follows each step that animates. Tests tap, drag and touch the backend, then read defaults,
 * views and drawn pixels. Tests that change the device, the language or defaults set them back
 * before they end.
 */
#include "tests/support/FirstRunScreens.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Index/IndexTableViewCell.h"
#include "Classes/Index/IndexViewController.h"
#include "Classes/Index/SectionCellView.h"
#include "Classes/Index/SurahCellView.h"
#include "Classes/Reading/SurahViewController.h"
#include "IndexTestSupport.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITabBarController.h"
#include "platform/ui/BackendOptions.h"
#include "tests/support/DocsScreenshot.h"
#include "tests/support/DrawnLine.h"
#include "tests/support/DrawnText.h"
#include "tests/support/MissingTranslations.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ProgramTabs.h"

namespace {

// Shorthand for the shared defaults that the screens read and write.
NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// A delegate whose download offer is recorded and whose download state a test can set.
class TestAppDelegate : public LumenoSDKAppDelegate {
public:
    // Chapters whose download offer was requested, in order, so a test can check that nothing was
    // offered or which chapter was.
    std::vector<int> offers;
    void requestDownloadSurahAudioAlert(int surah) override { offers.push_back(surah); }
    // Writes the delegate's download fields directly, so the screens see a download of `surah`
    // with `bytes` as its file size without one running.
    void setDownloading(bool on, int surah, int bytes) {
        isDownloading_ = on;
        downloadingSurah_ = surah;
        fileSize_ = bytes;
    }
};

class IndexScreenTest : public IndexUITest {
protected:
    void SetUp() override {
        IndexUITest::SetUp();
        LumenoSDKAppDelegate::initialize();
        LumenoSDKAppDelegate::ResetArabicCheck();
        // Fails at once with a clear message when the database resource was not built, before any
        // screen is made.
        ASSERT_TRUE(std::filesystem::exists(Paths::bundleResource("lumeno.db"))) << "content database not built";
        app = std::make_unique<TestAppDelegate>();
        ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
        ASSERT_TRUE(app->initializeDatabase());
        markFirstRunScreensSeen();
    }

    // The screens are torn down before the app delegate is released, so none outlives the
    // delegate.
    void TearDown() override {
        quit();
        app.reset();
        IndexUITest::TearDown();
    }

    // Starts the screens as the program does: the index at the root of the first tab.
    void launch() {
        window = std::make_shared<UIWindow>();
        index = IndexViewController::make();
        nav = std::make_shared<UINavigationController>(index);
        nav->setNavigationBarHidden(true);
        // The navigation controller becomes the first tab (index 0) of the program's tab bar.
        tabs = programTabs(nav, 0);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        // Lets the opening presentation finish. On a start with a stored place, that includes
        // pushing the reading screen.
        settle();
    }

    void quit() {
        // The window lets go of the tabs first. Only then are the shared pointers dropped, and the
        // settle lets pending work run out.
        if (window) window->setRootViewController(nullptr);
        tabs.reset();
        nav.reset();
        index.reset();
        window.reset();
        settle();
    }

    void settle() {
        // Moves the backend clock forward by 700 before draining, so timed animations reach their
        // end.
        backend.advance(700);
        backend.runUntilIdle();
    }

    // The index on top, the reading screen closed.
    void showIndex() {
        // Pops the reading screen if it is pushed. The ASSERT makes a test stop if the index did
        // not come back on top.
        index->hideSurahView();
        settle();
        ASSERT_EQ(nav->topViewController(), index.get());
    }

    void tapRow(NSIndexPath path) {
        UITableView& table = *index->surahListTable;
        // Scrolls without animation so that the row's rect on screen is final before its centre is
        // tapped.
        table.scrollToRowAtIndexPath(path, UITableViewScrollPositionMiddle, false);
        settle();
        CGPoint p = screenCentre(table, table.rectForRowAtIndexPath(path));
        backend.tap(p);
        settle();
    }

    // The row is scrolled into view first, so the lookup finds a laid-out cell. Callers still
    // check for nullptr.
    IndexTableViewCell* rowCell(NSIndexPath path) {
        index->surahListTable->scrollToRowAtIndexPath(path, UITableViewScrollPositionMiddle, false);
        // Drains work without moving the clock, which is enough after an unanimated scroll.
        backend.runUntilIdle();
        return dynamic_cast<IndexTableViewCell*>(index->surahListTable->cellForRowAtIndexPath(path));
    }

    NSIndexPath topRow() {
        UITableView& table = *index->surahListTable;
        // Takes the row 30 points below the visible top at x = 10, so a pinned header at the very
        // top is not what is hit.
        auto p = table.indexPathForRowAtPoint(CGPointMake(10, table.contentOffset().y + 30));
        // {-1, -1} stands for no row there.
        return p.value_or(NSIndexPath{-1, -1});
    }

    void switchMode() {
        // Taps the mode button's centre as a user would, rather than calling the controller.
        backend.tap(screenCentre(*index->btnSections, index->btnSections->bounds()));
        settle();
    }

    SurahViewController& reading() { return *index->thisSurahController(); }

    // The device and the interface language the next launch() starts in.
    static void useDevice(bool tablet, const std::string& language) {
        BackendOptions device;
        device.idiom = tablet ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone;
        // Applies the idiom before the cached facts are reset, so the reset reads the new device.
        device.apply();
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
    }

    std::unique_ptr<TestAppDelegate> app;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<IndexViewController> index;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UITabBarController> tabs;
};

TEST_F(IndexScreenTest, FirstStartOpensTheReadingScreenAtTheFirstChapter) {
    launch();
    ASSERT_NE(index->thisSurahController(), nullptr);
    // On a first start the index pushes the reading screen at once.
    EXPECT_EQ(nav->topViewController(), index->thisSurahController().get());
    // The shell reaches the same reading screen through the index.
    EXPECT_EQ(index->ThisSurahController(), static_cast<ReadingScreen*>(index->thisSurahController().get()));
    EXPECT_TRUE(index->IsShowingSurahView());
    // Two controllers on the stack: the index and the reading screen above it.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(reading().iCurrentSurah(), 1);
    // Verse 0 is the highlight a first start opens with.
    EXPECT_EQ(index->highlightVerse(), 0);

    // Closing shows the index; closing again does nothing.
    showIndex();
    EXPECT_FALSE(index->IsShowingSurahView());
    EXPECT_FALSE(defaults().boolForKey("IsShowingSurahView"));
    // A second hide on an index already on top leaves the stack at one controller.
    index->hideSurahView();
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(IndexScreenTest, ChapterModeListsEveryChapter) {
    launch();
    showIndex();
    UITableView& table = *index->surahListTable;
    // Chapter mode is one section of 114 rows, one per chapter.
    EXPECT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(table.numberOfRowsInSection(0), 114);
    EXPECT_EQ(index->lblTopBarLabel->text(), "Suras");
    EXPECT_EQ(index->btnSections->titleForState(UIControlStateNormal), "Sections");
    const struct {
        int row;
        const char* number;
        const char* verses;
    } cases[] = {{0, "1", "7 ayas"}, {1, "2", "286 ayas"}, {113, "114", "6 ayas"}};
    for (const auto& k : cases) {
        auto* cell = rowCell(NSIndexPath{0, k.row});
        ASSERT_NE(cell, nullptr) << k.row;
        auto* view = dynamic_cast<SurahCellView*>(cell->cellView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->numberLabel()->text(), k.number);
        // Names are compared with ChapterInfo's own lookup, so the row must show exactly what that
        // lookup returns.
        EXPECT_EQ(view->nameLabel()->text(), ChapterInfo::getNameFromNumber(k.row + 1));
        EXPECT_EQ(view->verseCountLabel()->text(), k.verses);
        // Nothing installed: every chapter shows the silent sound image.
        EXPECT_EQ(view->soundButton()->imageForState(UIControlStateNormal), UIImage::imageNamed("sound-dead.png"));
    }
}

TEST_F(IndexScreenTest, JuzModeListsThirtyJuzOfEightQuarters) {
    launch();
    showIndex();
    switchMode();
    UITableView& table = *index->surahListTable;
    EXPECT_TRUE(index->isShowingSectionedView());
    EXPECT_TRUE(defaults().boolForKey("IsShowingSections"));
    EXPECT_EQ(index->lblTopBarLabel->text(), "Sections");
    EXPECT_EQ(index->btnSections->titleForState(UIControlStateNormal), "Suras");
    // Juz mode has 30 sections of 8 rows: 240 quarters in all.
    ASSERT_EQ(table.numberOfSections(), 30);
    for (int s = 0; s < 30; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), 8);

    // Each quarter's row model starts where the quarter starts, with that verse's text.
    const auto& meta = index->sectionedMeta();
    ASSERT_EQ(meta.size(), 240u);
    for (int q = 1; q <= 240; ++q) {
        int c = 0, v = 0;
        // ChapterInfo fills the chapter and verse at which quarter q starts, and the row model
        // must agree with it for every quarter.
        ChapterInfo::setSurahVerseForHizb(&c, &v, q);
        EXPECT_EQ(meta[q - 1]->Surah, c);
        EXPECT_EQ(meta[q - 1]->Verse, v);
        EXPECT_FALSE(meta[q - 1]->Title.empty()) << "quarter " << q;
    }
    // Index 8 is quarter 9, the first quarter of juz 2, which starts at 2:142.
    EXPECT_EQ(meta[8]->Surah, 2);
    EXPECT_EQ(meta[8]->Verse, 142);

    // The header is asked of the table's delegate for section 1. The caption is the header's last
    // subview, and sections are zero-based, so it reads "Juz 2".
    auto* header = table.delegate()->viewForHeaderInSection(&table, 1).get();
    ASSERT_NE(header, nullptr);
    auto* caption = dynamic_cast<UILabel*>(header->subviews().back().get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Juz 2");

    // The marks of the first juz's eight rows: two hizbs, each a number followed by three
    // fractions.
    const char* marks[] = {"1", "1/4", "1/2", "3/4", "2", "1/4", "1/2", "3/4"};
    for (int r = 0; r < 8; ++r) {
        auto* cell = rowCell(NSIndexPath{0, r});
        ASSERT_NE(cell, nullptr);
        auto* view = dynamic_cast<SectionCellView*>(cell->cellView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->markButton()->titleForState(UIControlStateDisabled), marks[r]);
        EXPECT_EQ(view->textLabel()->text(), meta[static_cast<size_t>(r)]->Title);
    }
}

TEST_F(IndexScreenTest, QuarterTextsFollowATranslationChangeAtTheNextAppearance) {
    defaults().setInteger(3, "CurrentTranslationv22");
    launch();
    showIndex();
    switchMode();
    ASSERT_EQ(index->sectionedMeta().size(), 240u);
    // Under translation 3 a quarter's title is that translation's text of the quarter's first
    // verse, read from the same database.
    EXPECT_EQ(index->sectionedMeta()[8]->Title, ChapterInfo::getTranslationFor(app->dbConnectionStatic(), 3, 2, 142));

    // Changed while the reading screen is on top: an Arabic commentary shows the Arabic text.
    tapRow(NSIndexPath{0, 0});
    defaults().setInteger(27, "CurrentTranslationv22");
    NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    // The notification drops the cached row models at once, and they are rebuilt only when the
    // index appears again.
    EXPECT_TRUE(index->sectionedMeta().empty());
    showIndex();
    const auto& meta = index->sectionedMeta();
    ASSERT_EQ(meta.size(), 240u);
    EXPECT_EQ(meta[8]->Title, ChapterInfo::getArabicVerseFor(app->dbConnectionStatic(), 2, 142));
    EXPECT_TRUE(ChapterInfo::isTextRTL(meta[8]->Title));
    // Section 1, row 0 is quarter 9, the one whose model was checked above.
    auto* cell = rowCell(NSIndexPath{1, 0});
    ASSERT_NE(cell, nullptr);
    auto* view = dynamic_cast<SectionCellView*>(cell->cellView());
    EXPECT_EQ(view->textLabel()->text(), meta[8]->Title);
}

// Under a translation without text here, left to right (1) or right to left (16), in either
// interface language, each quarter row shows its quarter's first Arabic words, drawn from the
// right edge of its text column: no row is left blank beside its mark.
TEST_F(IndexScreenTest, QuarterRowsShowTheArabicWhereTheTranslationHasNoText) {
    // The callback runs once per interface language and translation without text, and gives it the
    // translation to select.
    inEachLanguageWithoutText(app->dbConnectionStatic(), [&](const std::string&, int translation) {
        defaults().setInteger(translation, "CurrentTranslationv22");
        // Set before launch so the index starts in juz mode under that translation.
        defaults().setBool(true, "IsShowingSections");
        launch();
        showIndex();
        ASSERT_TRUE(index->isShowingSectionedView());
        for (int q : {1, 9, 10, 240}) {
            int c = 0, v = 0;
            ChapterInfo::setSurahVerseForHizb(&c, &v, q);
            const std::string arabic = ChapterInfo::getArabicVerseFor(app->dbConnectionStatic(), c, v);
            ASSERT_FALSE(arabic.empty());
            // Quarter q sits at section (q - 1) / 8, row (q - 1) % 8. For example, quarter 10 is
            // {1, 1} and quarter 240 is {29, 7}.
            auto* cell = rowCell(NSIndexPath{(q - 1) / 8, (q - 1) % 8});
            ASSERT_NE(cell, nullptr);
            // Lets the row draw before its label's ink is measured.
            settle();
            UILabel& text = *dynamic_cast<SectionCellView*>(cell->cellView())->textLabel();
            EXPECT_EQ(text.text(), arabic) << "quarter " << q;
            const label_ink::InkMargins margins = label_ink::inkMargins(backend, text);
            // A negative left margin stands for no ink found, that is, a blank label.
            ASSERT_GE(margins.left, 0) << "quarter " << q << " is blank";
            // At most 3 pixels between the ink and the label's right edge: the line starts at the
            // right.
            EXPECT_LE(margins.right, 3) << "quarter " << q << " does not start at the right";
            // The ink runs past the label's middle, so the opening words fill most of the column
            // rather than a short fragment.
            EXPECT_LT(margins.left, text.bounds().size.width / 2) << "quarter " << q << " is not its opening words";
        }
        // Each language and translation gets its own launch, so the screens are taken down inside
        // the callback.
        quit();
    });
    // Puts back the translation and chapter mode that the other tests start from.
    defaults().setInteger(3, "CurrentTranslationv22");
    defaults().setBool(false, "IsShowingSections");
}

TEST_F(IndexScreenTest, ArabicInterfaceUsesArabicDigitsAndRightToLeftRows) {
    Language::setLanguage("ar");
    LumenoSDKAppDelegate::ResetArabicCheck();
    launch();
    showIndex();
    auto* cell = rowCell(NSIndexPath{0, 10});
    ASSERT_NE(cell, nullptr);
    auto* view = dynamic_cast<SurahCellView*>(cell->cellView());
    // Row 10 is chapter 11, written in Arabic-Indic digits.
    EXPECT_EQ(view->numberLabel()->text(), "\u0661\u0661");
    EXPECT_EQ(view->numberLabel()->textAlignment(), UITextAlignmentRight);
    EXPECT_EQ(view->nameLabel()->textAlignment(), UITextAlignmentRight);
    EXPECT_NE(view->verseCountLabel()->text().find("\u0661\u0662\u0663"), std::string::npos);  // 123 verses
    // The 30th title, for juz 30, in Arabic-Indic digits.
    EXPECT_EQ(index->viewJuzzScroller->ThisTitles()[29], "\u0663\u0660");
    EXPECT_EQ(index->viewJuzzScroller->imgMainImg()->image(), UIImage::imageNamed("scroller-ar.png"));

    // Back to English while the reading screen is on top: the bar is rebuilt when the index
    // appears again.
    tapRow(NSIndexPath{0, 0});
    Language::setLanguage("en");
    NSNotificationCenter::defaultCenter().postNotificationName("ArabicLanguageChanged");
    // The notification arrives while the index is hidden, so the bar keeps its Arabic titles until
    // the index appears.
    EXPECT_EQ(index->viewJuzzScroller->ThisTitles()[29], "\u0663\u0660");
    showIndex();
    EXPECT_EQ(index->viewJuzzScroller->ThisTitles()[29], "30");
    EXPECT_EQ(index->viewJuzzScroller->imgMainImg()->image(), UIImage::imageNamed("scroller-en.png"));
}

TEST_F(IndexScreenTest, TurningTheDeviceSwapsTheJuzBarPicture) {
    launch();
    showIndex();
    UIScrollableBar& bar = *index->viewJuzzScroller;
    // Upside-down portrait is refused, so the interface stays upright for the turn below.
    EXPECT_FALSE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationPortraitUpsideDown));
    ASSERT_TRUE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationLandscapeRight));
    settle();
    EXPECT_FALSE(bar.IsPortrait());
    EXPECT_EQ(bar.imgMainImg()->image(), UIImage::imageNamed("scroller-ls.png"));
    // The picture carries the numbers; the thirty touch zones, a few points high here, draw nothing.
    for (const auto& label : bar.ThisIndexLabels()) EXPECT_EQ(label->alpha(), 0);
    // In landscape each touch zone is under 11 points high.
    EXPECT_LT(bar.ThisIndexLabels()[0]->frame().size.height, 11);
    ASSERT_TRUE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationPortrait));
    settle();
    EXPECT_TRUE(bar.IsPortrait());
    EXPECT_EQ(bar.imgMainImg()->image(), UIImage::imageNamed("scroller-en.png"));
}

TEST_F(IndexScreenTest, TappingARowOpensItsPlace) {
    const struct {
        bool juzMode;
        NSIndexPath path;
        int chapter, verse;
    } cases[] = {{false, {0, 17}, 18, -1}, {true, {1, 0}, 2, 142}, {true, {29, 7}, 100, 9}};
    launch();
    for (const auto& k : cases) {
        showIndex();
        // Switches mode only when the current mode differs from the case's, since the button
        // toggles.
        if (index->isShowingSectionedView() != k.juzMode) switchMode();
        tapRow(k.path);
        ASSERT_NE(index->thisSurahController(), nullptr);
        EXPECT_EQ(nav->topViewController(), index->thisSurahController().get()) << k.chapter;
        EXPECT_EQ(reading().iCurrentSurah(), k.chapter);
        EXPECT_EQ(index->highlightVerse(), k.verse);
        // Each opening stores its chapter in defaults, and the index keeps the same chapter and
        // shows its name on the top button.
        EXPECT_EQ(defaults().integerForKey("CurrentlyShowingSurah"), k.chapter);
        EXPECT_EQ(index->iCurrentlyShowingSurah(), k.chapter);
        EXPECT_EQ(index->btnTopCurrentSurah->titleForState(UIControlStateNormal), ChapterInfo::getNameFromNumber(k.chapter));
        EXPECT_EQ(nav->viewControllers().size(), 2u);
    }
    // One reading screen, made once, for every opening.
    EXPECT_EQ(index->currentlySelectedRow(), 239);
    EXPECT_EQ(index->currentlySelectedSection(), 29);
}

// A reader who flicks the list and lays a finger on it to stop it opens nothing: neither the
// row under the finger nor its sound mark's download. At rest, the same touch opens the row.
TEST_F(IndexScreenTest, ATouchThatStopsTheGlidingListOpensNothing) {
    launch();
    showIndex();
    UITableView& table = *index->surahListTable;
    // The list's visible rect in window coordinates, for both the drags and the pixel grabs.
    const CGRect shown = table.convertRectToView(table.bounds(), nullptr);
    const CGPoint middle = CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown));
    auto* sound = rowCell(NSIndexPath{0, 0})->cellView()->soundButton();
    // The sound mark's column at the list's middle height, so the second touch lands on a sound
    // button while the list moves.
    const CGPoint mark = CGPointMake(screenCentre(*sound, sound->bounds()).x, middle.y);
    for (const CGPoint touch : {middle, mark}) {
        const double x = middle.x;
        // A fast upward drag from near the bottom of the list to near its top sets the list
        // gliding.
        backend.drag(CGPointMake(x, CGRectGetMaxY(shown) - 20), CGPointMake(x, shown.origin.y + 20), 100, 6);
        backend.advance(100);
        const auto moving = screen_pixels::grab(backend, shown);
        backend.advance(50);
        // Two grabs 50 apart differing in more than 1% of pixels prove the list still moves when
        // the touch comes.
        ASSERT_GT(screen_pixels::differing(moving, screen_pixels::grab(backend, shown)), 0.01) << "the list glides";
        backend.tap(touch);
        // Grabbed right after the touch, so a list that kept gliding would differ from the grab
        // after the settle.
        const auto stopped = screen_pixels::grab(backend, shown);
        settle();
        EXPECT_EQ(nav->topViewController(), index.get());
        // The touch on the sound mark requested no download either.
        EXPECT_TRUE(app->offers.empty());
        EXPECT_LT(screen_pixels::differing(stopped, screen_pixels::grab(backend, shown)), 0.01) << "the list rests";
    }
    // Read with the list at rest, so the tap below hits this row and opens chapter row + 1.
    const auto row = table.indexPathForRowAtPoint(table.convertPointFromView(middle, nullptr));
    ASSERT_TRUE(row);
    backend.tap(middle);
    settle();
    EXPECT_EQ(nav->topViewController(), index->thisSurahController().get());
    EXPECT_EQ(reading().iCurrentSurah(), row->row + 1);
}

TEST_F(IndexScreenTest, OpeningWhileReadingResetsTheScreenInPlace) {
    launch();
    auto* first = index->thisSurahController().get();
    // Chapter 36, verse 12, not playing, asked for while the reading screen is already on top.
    index->showSurahView(36, 12, false, true);
    settle();
    // The same reading screen is reused, and the stack is not pushed a second time.
    EXPECT_EQ(index->thisSurahController().get(), first);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(reading().iCurrentSurah(), 36);
    EXPECT_EQ(reading().iCurrentVerse(), 12);
    EXPECT_TRUE(index->IsShowingSurahView());
}

TEST_F(IndexScreenTest, SwitchingModesKeepsEachModesOffset) {
    launch();
    showIndex();
    UITableView& table = *index->surahListTable;
    // Chapter mode's offset before the switch.
    table.setContentOffset(CGPointMake(0, 900));
    switchMode();
    // Switching away stores chapter mode's offset in defaults, and juz mode then starts at its own
    // offset 0.
    EXPECT_FLOAT_EQ(defaults().floatForKey("SurahListYOffset"), 900);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 0);
    table.setContentOffset(CGPointMake(0, 2500));
    switchMode();
    // Each mode comes back at the offset it had when left: 900 for chapters, 2500 for quarters.
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 900);
    switchMode();
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 2500);
    // Nothing has been opened, so neither a quarter nor a section is selected.
    EXPECT_EQ(index->currentlySelectedRow(), -1);
    EXPECT_EQ(index->currentlySelectedSection(), -1);

    // The mode and its offset survive a restart.
    quit();
    launch();
    showIndex();
    EXPECT_TRUE(index->isShowingSectionedView());
    EXPECT_DOUBLE_EQ(index->surahListTable->contentOffset().y, 2500);
}

TEST_F(IndexScreenTest, JuzBarJumpsToAJuz) {
    launch();
    showIndex();
    UIScrollableBar& bar = *index->viewJuzzScroller;
    ASSERT_EQ(bar.ThisTitles().size(), 30u);
    // A label's centre in screen coordinates, where the backend touches.
    auto labelCentre = [&](int i) { return screenCentre(bar, bar.ThisIndexLabels()[static_cast<size_t>(i)]->frame()); };

    // Chapter mode: juz 3 begins at 2:253, so chapter 2 comes to the top.
    backend.touchDown(1, labelCentre(0));
    backend.touchMove(1, labelCentre(2));
    backend.runUntilIdle();
    EXPECT_EQ(index->lblTopBarLabel->text(), "Juz 3");
    // While the finger rests, the top bar names the juz and chapter 2, which holds 2:253, is the
    // top row.
    EXPECT_EQ(topRow(), (NSIndexPath{0, 1}));
    backend.touchUp(1, labelCentre(2));
    settle();
    EXPECT_EQ(index->lblTopBarLabel->text(), "Suras");
    EXPECT_EQ(topRow(), (NSIndexPath{0, 1}));
    // Lifting the finger stores the new chapter-mode offset in defaults, the same key switching
    // modes uses.
    EXPECT_FLOAT_EQ(defaults().floatForKey("SurahListYOffset"), static_cast<float>(index->surahListTable->contentOffset().y));

    // Juz mode: the juz's section comes to the top.
    switchMode();
    // A second touch id, so nothing is mixed with the first gesture.
    backend.touchDown(2, labelCentre(9));
    backend.touchUp(2, labelCentre(9));
    settle();
    // Sections are zero-based: juz 10 is section 9.
    EXPECT_EQ(topRow().section, 9);
    EXPECT_EQ(index->lblPartitionTitle->text(), "Juz 10");
    EXPECT_EQ(index->lblTopBarLabel->text(), "Sections");

    // Outside the titles nothing moves.
    const double y = index->surahListTable->contentOffset().y;
    // 30 and -1 fall outside the bar's 0 to 29 titles and leave the list where it was.
    index->scrollableBarSelectedIndex(30);
    index->scrollableBarSelectedIndex(-1);
    EXPECT_DOUBLE_EQ(index->surahListTable->contentOffset().y, y);
}

// While a finger rests on the juz bar the caption names the juz above the list: the row the bar
// jumped to shows whole under it, drawn the same with the caption there or not, in both lists
// and both interface languages; when the finger lifts the row is at the list's top.
TEST_F(IndexScreenTest, TheJuzCaptionHidesNoRowWhileTheFingerRests) {
    for (const bool arabic : {false, true})
        for (const bool sections : {false, true}) {
            SCOPED_TRACE(std::string(arabic ? "arabic" : "english") + (sections ? " sections" : " suras"));
            // Each case starts from a fresh launch. quit() copes with the first pass, when nothing
            // is launched yet.
            quit();
            Language::setLanguage(arabic ? "ar" : "en");
            LumenoSDKAppDelegate::ResetArabicCheck();
            // Set before launch, so the index opens in the case's mode.
            defaults().setBool(sections, "IsShowingSections");
            launch();
            showIndex();
            UIScrollableBar& bar = *index->viewJuzzScroller;
            const CGPoint juz3 = screenCentre(bar, bar.ThisIndexLabels()[2]->frame());
            backend.touchDown(1, screenCentre(bar, bar.ThisIndexLabels()[0]->frame()));
            backend.touchMove(1, juz3);
            backend.runUntilIdle();

            ASSERT_FALSE(index->viewTablePartition->isHidden());
            EXPECT_TRUE(drawn_text::labelDrawnWith(backend, *index->lblPartitionTitle, arabic ? "جزء ٣" : "Juz 3"));
            // Juz 3 begins at 2:253: chapter 2's row, or the juz's first quarter.
            const NSIndexPath target = sections ? NSIndexPath{2, 0} : NSIndexPath{0, 1};
            UITableView& table = *index->surahListTable;
            UITableViewCell* row = table.cellForRowAtIndexPath(target);
            ASSERT_NE(row, nullptr);
            const CGRect shown = screen_touches::displayRect(*row);
            const CGRect caption = screen_touches::displayRect(*index->viewTablePartition);
            // The row starts no higher than the caption's bottom, within half a point.
            EXPECT_GE(shown.origin.y, CGRectGetMaxY(caption) - 0.5) << "the caption lies over the row";
            EXPECT_TRUE(CGRectContainsRect(CGRectInset(screen_touches::displayRect(*index->viewCenterContainer), -0.5, -0.5), shown));
            const screen_pixels::Pixels withCaption = screen_pixels::grab(backend, shown);
            // Hiding the caption for one grab: if no pixel of the row changes, the caption covers
            // no part of it.
            index->viewTablePartition->setHidden(true);
            const screen_pixels::Pixels without = screen_pixels::grab(backend, shown);
            index->viewTablePartition->setHidden(false);
            EXPECT_EQ(screen_pixels::differing(withCaption, without), 0);

            backend.touchUp(1, juz3);
            settle();
            EXPECT_TRUE(index->viewTablePartition->isHidden());
            const CGRect list = screen_touches::displayRect(table);
            EXPECT_EQ(topRow(), target);
            // Once the caption is gone, the list's top is back at the container's top.
            EXPECT_NEAR(list.origin.y, screen_touches::displayRect(*index->viewCenterContainer).origin.y, 0.5)
                << "the list starts at the container's top again";
        }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// A juz header pinned at the list's top over its rows lets none show through at its left: each of
// its lines is the colour of its plain part there too. The caption shown while a finger rests on
// the juz bar is no second copy of such a header: it is dark where the header is light.
TEST_F(IndexScreenTest, APinnedJuzHeaderIsWholeAndTheCaptionIsUnlikeIt) {
    launch();
    showIndex();
    switchMode();
    UITableView& table = *index->surahListTable;
    // Into juz 2: its header pinned over its second quarter's row.
    table.setContentOffset(CGPointMake(0, table.rectForRowAtIndexPath(NSIndexPath{1, 1}).origin.y), false);
    settle();
    UIView* header = table.delegate()->viewForHeaderInSection(&table, 1).get();
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->window());
    const CGRect pinned = screen_touches::displayRect(*header);
    // Pinned means the header's top is at the list's top, within half a point.
    ASSERT_NEAR(pinned.origin.y, screen_touches::displayRect(table).origin.y, 0.5) << "the header is not pinned";
    const int width = static_cast<int>(pinned.size.width);
    const screen_pixels::Pixels drawn = screen_pixels::grab(backend, pinned);
    // The grab is row-major, width times height pixels, which the indexing below relies on.
    ASSERT_EQ(drawn.size(), static_cast<size_t>(width) * static_cast<size_t>(pinned.size.height));
    // Above its bottom lines the header's plain part, right of its caption, is one colour a line.
    for (int y = 0; y < 20; ++y) {
        // Column 200 of each line is the reference for the header's plain part.
        const HeadlessBackend::Pixel plain = drawn[static_cast<size_t>(y * width + 200)];
        // The left 44 columns of each of the first 20 lines must be within 12 of that line's
        // reference colour.
        for (int x = 0; x < 44; ++x)
            ASSERT_LE(screen_pixels::distance(drawn[static_cast<size_t>(y * width + x)], plain), 12)
                << "a row shows through at " << x << ", " << y;
    }

    UIScrollableBar& bar = *index->viewJuzzScroller;
    const CGPoint juz3 = screenCentre(bar, bar.ThisIndexLabels()[2]->frame());
    backend.touchDown(1, juz3);
    backend.runUntilIdle();
    ASSERT_FALSE(index->viewTablePartition->isHidden());
    const CGRect caption = screen_touches::displayRect(*index->viewTablePartition);
    // One pixel 2 points inside the caption's corner stands for its ground colour.
    const HeadlessBackend::Pixel captionGround = screen_pixels::grab(backend, CGRectMake(caption.origin.x + 2, caption.origin.y + 2, 1, 1))[0];
    const HeadlessBackend::Pixel headerGround = drawn[static_cast<size_t>(5 * width + 200)];
    // A contrast ratio above 4.5 between the caption's ground and the header's ground.
    EXPECT_GT(screen_pixels::contrast(captionGround, headerGround), 4.5) << "the caption looks like a header";
    backend.touchUp(1, juz3);
    settle();
}

// The juz bar's picture carries the numbers (dots between every fifth in landscape); each mark
// drawn, touched at the centre of its ink, opens its own juz: phone and tablet, upright and
// turned, both lists, both interface languages.
TEST_F(IndexScreenTest, EveryDrawnJuzMarkOpensItsJuz) {
    // The first chapter and verse of each juz (the standard division).
    const int kJuzStart[30][2] = {{1, 1},   {2, 142}, {2, 253}, {3, 93},  {4, 24},  {4, 148}, {5, 82},  {6, 111},
                                  {7, 88},  {8, 41},  {9, 93},  {11, 6},  {12, 53}, {15, 1},  {17, 1},  {18, 75},
                                  {21, 1},  {23, 1},  {25, 21}, {27, 56}, {29, 46}, {33, 31}, {36, 28}, {39, 32},
                                  {41, 47}, {46, 1},  {51, 31}, {58, 1},  {67, 1},  {78, 1}};
    // The table is first checked against ChapterInfo, so the touches below test the bar and the
    // list rather than the division itself.
    for (int juz = 1; juz <= 30; ++juz) {
        int c = 0, v = 0;
        ChapterInfo::setSurahVerseForJuz(&c, &v, juz);
        ASSERT_EQ(c, kJuzStart[juz - 1][0]) << "juz " << juz;
        ASSERT_EQ(v, kJuzStart[juz - 1][1]) << "juz " << juz;
    }
    // The marks' grey-green, half-covered edge pixels included, against the light track.
    auto isInk = [](const HeadlessBackend::Pixel& p) { return p.r + p.g + p.b < 500; };
    // Sixteen combinations of device, language, orientation and mode, each from a fresh launch.
    for (const bool tablet : {false, true})
        for (const bool arabic : {false, true})
            for (const bool landscape : {false, true})
                for (const bool sections : {false, true}) {
                    SCOPED_TRACE(std::string(tablet ? "tablet" : "phone") + (arabic ? " arabic" : " english") +
                                 (landscape ? " landscape" : " portrait") + (sections ? " sections" : " suras"));
                    quit();
                    UIScreen::mainScreen().configure(tablet ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone, 1);
                    // Cached facts are reset after the screen is reconfigured, so they are read
                    // again for the new idiom.
                    LumenoSDKAppDelegate::resetCachedFactsForTesting();
                    Language::setLanguage(arabic ? "ar" : "en");
                    LumenoSDKAppDelegate::ResetArabicCheck();
                    defaults().setBool(sections, "IsShowingSections");
                    launch();
                    showIndex();
                    ASSERT_EQ(index->isShowingSectionedView(), sections);
                    UIViewController::rotateInterfaceTo(*window, landscape ? UIInterfaceOrientationLandscapeRight
                                                                           : UIInterfaceOrientationPortrait);
                    settle();
                    ASSERT_EQ(UIInterfaceOrientationIsLandscape(index->interfaceOrientation()), landscape);

                    // The marks: blots of ink (a ring, two digits side by side: one mark) across the
                    // bar's middle, where the track's rule does not run.
                    UIScrollableBar& bar = *index->viewJuzzScroller;
                    const CGRect shown = screen_touches::displayRect(bar);
                    // Draws a frame so pixelAt reads the bar as it now is.
                    backend.frame();
                    // Only the middle 60% of the bar's width is scanned, which keeps the scan
                    // clear of the ruled track.
                    const int x0 = static_cast<int>(shown.origin.x + shown.size.width * 0.2);
                    const int w = static_cast<int>(shown.size.width * 0.6), y0 = static_cast<int>(std::lround(shown.origin.y));
                    const int h = static_cast<int>(std::lround(shown.size.height));
                    std::vector<char> ink(static_cast<size_t>(w * h));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            ink[static_cast<size_t>(y * w + x)] = isInk(backend.pixelAt(CGPointMake(x0 + x + 0.5, y0 + y + 0.5)));
                    // Each blot is the set of ink pixels joined through any of their eight
                    // neighbours. Only its top and bottom rows are kept.
                    std::vector<std::pair<int, int>> spans;  // rows of each blot
                    for (int i = 0; i < w * h; ++i) {
                        if (!ink[static_cast<size_t>(i)]) continue;
                        std::vector<int> todo{i};
                        // Cleared on entry to the stack, so no pixel is pushed twice.
                        ink[static_cast<size_t>(i)] = 0;
                        std::pair<int, int> span{i / w, i / w};
                        while (!todo.empty()) {
                            const int at = todo.back();
                            todo.pop_back();
                            span = {std::min(span.first, at / w), std::max(span.second, at / w)};
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx) {
                                    const int x = at % w + dx, y = at / w + dy;
                                    if (x < 0 || y < 0 || x >= w || y >= h || !ink[static_cast<size_t>(y * w + x)]) continue;
                                    ink[static_cast<size_t>(y * w + x)] = 0;
                                    todo.push_back(y * w + x);
                                }
                        }
                        spans.push_back(span);
                    }
                    // Sorted by top row, so blots that share rows sit next to each other.
                    std::sort(spans.begin(), spans.end());
                    std::vector<double> marks;
                    for (size_t i = 0; i < spans.size();) {
                        auto [top, bottom] = spans[i];
                        // Blots whose rows overlap merge into one mark, such as two digits side by
                        // side. For example, spans 10–18 and 11–18 make one mark, centred at y0 +
                        // (10 + 18 + 1) / 2 = y0 + 14.5.
                        for (++i; i < spans.size() && spans[i].first <= bottom; ++i) bottom = std::max(bottom, spans[i].second);
                        marks.push_back(y0 + (top + bottom + 1) / 2.0);
                    }
                    std::string found;
                    for (double m : marks) found += " " + std::to_string(static_cast<int>(m));
                    // Exactly 30 marks are required. Their y values are listed in the failure
                    // message.
                    ASSERT_EQ(marks.size(), 30u) << "marks at" << found;
                    for (int juz = 1; juz <= 30; ++juz) {
                        SCOPED_TRACE("mark " + std::to_string(juz));
                        // The touch goes to the bar's middle column at the mark's height.
                        const CGPoint at = CGPointMake(CGRectGetMidX(shown), marks[static_cast<size_t>(juz - 1)]);
                        backend.touchDown(3, at);
                        backend.touchUp(3, at);
                        settle();
                        // The juz's section, or its first chapter, at the top (or as near as the list goes).
                        UITableView& table = *index->surahListTable;
                        // The target is the juz's section in juz mode, or the row of its first
                        // chapter in chapter mode.
                        const double place = sections ? table.rectForSection(juz - 1).origin.y
                                                      : table.rectForRowAtIndexPath(NSIndexPath{0, kJuzStart[juz - 1][0] - 1}).origin.y;
                        // The largest offset the list can scroll to. Juz near the end can only
                        // reach this, so the expected offset is the smaller of the two.
                        const double end = table.contentSize().height - table.bounds().size.height;
                        EXPECT_NEAR(table.contentOffset().y, std::min(place, end), 1);
                    }
                }
    quit();
    UIScreen::mainScreen().configure(UIUserInterfaceIdiomPhone, 1);
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// On the tablet the juz numbers are drawn as text at their own shape (not a phone picture
// stretched twice as tall and blurred), clear of the header above and the window's edge.
TEST_F(IndexScreenTest, TabletJuzNumbersKeepTheirShapeAndStandClearOfTheEdges) {
    auto isInk = [](const HeadlessBackend::Pixel& p) { return p.r + p.g + p.b < 500; };
    for (const bool arabic : {false, true})
        for (const bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(arabic ? "arabic" : "english") + (landscape ? " landscape" : " portrait"));
            quit();
            BackendOptions tablet;
            tablet.idiom = UIUserInterfaceIdiomPad;
            tablet.apply();
            LumenoSDKAppDelegate::resetCachedFactsForTesting();
            Language::setLanguage(arabic ? "ar" : "en");
            LumenoSDKAppDelegate::ResetArabicCheck();
            launch();
            showIndex();
            UIViewController::rotateInterfaceTo(*window, landscape ? UIInterfaceOrientationLandscapeRight
                                                                   : UIInterfaceOrientationPortrait);
            settle();
            UIScrollableBar& bar = *index->viewJuzzScroller;
            const CGRect shown = screen_touches::displayRect(bar);
            // The window's width, used as the right edge the numbers must stay clear of.
            const double windowRight = screen_touches::displayRect(*window).size.width;
            backend.frame();
            double top = 1e9, right = 0;
            for (int juz = 1; juz <= 30; ++juz) {
                SCOPED_TRACE(juz);
                const CGRect zone = screen_touches::displayRect(*bar.ThisIndexLabels()[static_cast<size_t>(juz - 1)]);
                double x0 = 1e9, x1 = -1, y0 = 1e9, y1 = -1;
                // Inside the bar's edges, which are ruled.
                for (double y = zone.origin.y + 0.5; y < CGRectGetMaxY(zone); y += 1)
                    for (double x = shown.origin.x + 4.5; x < CGRectGetMaxX(shown) - 4; x += 1) {
                        const auto p = backend.pixelAt(CGPointMake(x, y));
                        if (!isInk(p)) continue;
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
                ASSERT_GE(x1, x0) << "no number drawn";
                const double w = x1 - x0 + 1, h = y1 - y0 + 1;
                // Only two-digit numbers are held to a height at most 1.5 times their width, since
                // a single digit is narrower.
                if (juz >= 10) {
                    EXPECT_LE(h / w, 1.5) << w << " x " << h;
                }
                // Above 14 pixels tall, a number would be drawn taller than its text.
                EXPECT_LE(h, 14) << "drawn taller than its text";
                top = std::min(top, y0);
                right = std::max(right, x1 + 1);
            }
            // At least 6 points between the bar's top and the first number's ink.
            EXPECT_GE(top - shown.origin.y, 6) << "the first number meets the header";
            EXPECT_GE(windowRight - right, 6) << "the numbers touch the window's edge";
        }
    quit();
    // Default backend options bring back the phone the other tests run on.
    BackendOptions{}.apply();
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

TEST_F(IndexScreenTest, RelaunchReopensTheLastChapterAndVerse) {
    struct Case {
        long long storedSurah, storedVerse;
        int chapter, verse;
    };
    // A stored verse past the chapter's end is clamped: 1:500 opens at verse 7. A chapter of 0 or
    // 115 falls back to chapter 1 with the stored verse kept (-1 and 3).
    const Case cases[] = {{36, 12, 36, 12}, {1, 500, 1, 7}, {0, -1, 1, -1}, {115, 3, 1, 3}};
    for (const auto& k : cases) {
        defaults().setInteger(k.storedSurah, "CurrentlyShowingSurah");
        defaults().setInteger(k.storedVerse, "CurrentlyShowingVerse");
        launch();
        ASSERT_NE(index->thisSurahController(), nullptr);
        EXPECT_EQ(nav->topViewController(), index->thisSurahController().get()) << k.storedSurah;
        EXPECT_EQ(reading().iCurrentSurah(), k.chapter) << k.storedSurah;
        EXPECT_EQ(index->highlightVerse(), k.verse) << k.storedSurah;
        quit();
    }

    // A place opened from the index is where the next start opens.
    launch();
    showIndex();
    // Row 54 is chapter 55.
    tapRow(NSIndexPath{0, 54});
    // The reading screen keeps the verse current while the user reads.
    const long long verse = defaults().integerForKey("CurrentlyShowingVerse");
    quit();
    launch();
    EXPECT_EQ(reading().iCurrentSurah(), 55);
    // The next start highlights the verse the reading screen stored, not the chapter's first.
    EXPECT_EQ(index->highlightVerse(), verse);
    EXPECT_EQ(index->btnTopCurrentSurah->titleForState(UIControlStateNormal), ChapterInfo::getNameFromNumber(55));
}

TEST_F(IndexScreenTest, CurrentChapterButtonReopensTheChapterItNames) {
    launch();
    showIndex();
    tapRow(NSIndexPath{0, 4});  // chapter 5
    showIndex();
    // Playing a chapter without audio offers the download and opens nothing: the button
    // still names, and opens, chapter 5.
    index->showSurahView(7, -1, true, true);
    settle();
    // Chapter 7 has no audio, so asking to play it only requests the offer.
    EXPECT_EQ(app->offers, std::vector<int>{7});
    EXPECT_EQ(nav->topViewController(), index.get());
    EXPECT_EQ(index->iCurrentlyShowingSurah(), 5);
    EXPECT_EQ(index->btnTopCurrentSurah->titleForState(UIControlStateNormal), ChapterInfo::getNameFromNumber(5));
    backend.tap(screenCentre(*index->btnTopCurrentSurah, index->btnTopCurrentSurah->bounds()));
    settle();
    EXPECT_EQ(nav->topViewController(), index->thisSurahController().get());
    EXPECT_EQ(reading().iCurrentSurah(), 5);
    // The button opens its chapter without playing.
    EXPECT_FALSE(reading().globalShouldStartPlaying());

    // While a download runs, asking to play another chapter without audio goes to the
    // download flow (which asks whether to cancel the running one) and opens nothing; the
    // chapter being downloaded opens without playing.
    showIndex();
    // A download of chapter 3 is marked as running, with a file size of 0.
    app->setDownloading(true, 3, 0);
    index->showSurahView(7, -1, true, true);
    settle();
    // A second offer for chapter 7 is recorded while the download runs.
    EXPECT_EQ(app->offers, (std::vector<int>{7, 7}));
    EXPECT_EQ(nav->topViewController(), index.get());
    index->showSurahView(3, -1, true, true);
    settle();
    // No offer is added for the chapter being downloaded. It opens, but does not play.
    EXPECT_EQ(app->offers.size(), 2u);
    EXPECT_EQ(reading().iCurrentSurah(), 3);
    EXPECT_FALSE(index->playSurah());
    app->setDownloading(false, 0, 0);
}

TEST_F(IndexScreenTest, AudioStatusComesFromTheInstalledAudioStore) {
    launch();
    showIndex();
    sqlite3* db = app->dbConnection();
    const int current = static_cast<int>(defaults().integerForKey("CurrentReciterv22"));
    // Whichever of reciters 0 and 2 is not current serves as the other reciter.
    const int other = current == 0 ? 2 : 0;
    // Chapter 2 for the current reciter, 3 for the other, and 4 for both: the same four states as
    // the row test, now stored in the database.
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 2, current));
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 3, other));
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 4, current));
    ASSERT_TRUE(ChapterInfo::markAudioAsInstalled(db, 4, other));

    // Visible: the notification is left to the download callbacks.
    NSNotificationCenter::defaultCenter().postNotificationName("RequiresRefreshOfSoundStatus");
    // The index is visible, so its cache still says chapter 2 has no audio.
    EXPECT_FALSE(index->isSurahAudioInstalled(2));
    // Hidden: the cache is rebuilt at the next appearance.
    tapRow(NSIndexPath{0, 0});
    // Posted while the reading screen is on top. The cache is rebuilt when showIndex brings the
    // index back.
    NSNotificationCenter::defaultCenter().postNotificationName("RequiresRefreshOfSoundStatus");
    showIndex();
    const struct {
        int chapter;
        const char* image;
    } cases[] = {{1, "sound-dead.png"}, {2, "sound-ready.png"}, {3, "sound-multi.png"}, {4, "sound-ready-plus.png"}};
    for (const auto& k : cases) {
        auto* cell = rowCell(NSIndexPath{0, k.chapter - 1});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->cellView()->soundButton()->imageForState(UIControlStateNormal), UIImage::imageNamed(k.image))
            << k.chapter;
    }
    // Chapter numbers outside 1 to 114 read as not installed.
    EXPECT_FALSE(index->isSurahAudioInstalled(0));
    EXPECT_FALSE(index->isSurahAudioInstalledForOthers(115));

    // The sound button of an installed chapter opens it playing.
    auto* cell = rowCell(NSIndexPath{0, 1});
    backend.tap(screenCentre(*cell->cellView()->soundButton(), cell->cellView()->soundButton()->bounds()));
    settle();
    // Chapter 2 is installed, so its sound button opens it playing without an offer.
    EXPECT_TRUE(app->offers.empty());
    EXPECT_EQ(nav->topViewController(), index->thisSurahController().get());
    EXPECT_EQ(reading().iCurrentSurah(), 2);
    EXPECT_TRUE(index->playSurah());
}

TEST_F(IndexScreenTest, PositionSelectsItsQuarterUpToTheLastOne) {
    launch();
    showIndex();
    const int before = index->currentlySelectedRow();
    // In chapter mode the call leaves the selection unchanged.
    index->selectSectionForSurah(2, 150);
    EXPECT_EQ(index->currentlySelectedRow(), before) << "chapter mode selects nothing";
    switchMode();
    const struct {
        int chapter, verse;
        int row, section;
    } cases[] = {{2, 142, 8, 1}, {2, 150, 8, 1}, {1, 1, 0, 0}, {100, 9, 239, 29}, {114, 6, 239, 29}, {99, 1, 238, 29}};
    for (const auto& k : cases) {
        index->selectSectionForSurah(k.chapter, k.verse);
        EXPECT_EQ(index->currentlySelectedRow(), k.row) << k.chapter << ":" << k.verse;
        EXPECT_EQ(index->currentlySelectedSection(), k.section) << k.chapter << ":" << k.verse;
    }
}

TEST_F(IndexScreenTest, DownloadStripFollowsARunningDownload) {
    // Set before launch, so the index shows the strip from the start. 3 MB and 10 bytes reads as
    // "3 MB".
    app->setDownloading(true, 18, 3 * 1024 * 1024 + 10);
    launch();
    showIndex();
    EXPECT_TRUE(index->isShowingDownloadStrip());
    EXPECT_FALSE(index->viewIndexDownloadContainer->isHidden());
    EXPECT_EQ(index->lblIndexDownload->text(), "Downloading " + ChapterInfo::getNameFromNumber(18) + " (3 MB)");
    // The strip pushes the list down 36 points.
    EXPECT_DOUBLE_EQ(index->surahListTable->frame().origin.y, 36);
    // The size is read again when it changes: 500 × 1024 bytes reads as "500 kB".
    index->didUpdateFileSize(500 * 1024);
    EXPECT_EQ(index->lblIndexDownload->text(), "Downloading " + ChapterInfo::getNameFromNumber(18) + " (500 kB)");
    index->didUpdateDownloadProgress(0.4f);
    EXPECT_FLOAT_EQ(index->progressIndexDownload->progress(), 0.4f);
    index->willPerformAudioSetup();
    EXPECT_EQ(index->lblIndexDownload->text(), "Setting Up... Please Wait");
    // While setup runs, the strip's button is disabled.
    EXPECT_FALSE(index->btnIndexDownload->isEnabled());
    app->setDownloading(false, 0, 0);
    index->didEndDownloading();
    settle();
    EXPECT_FALSE(index->isShowingDownloadStrip());
    EXPECT_DOUBLE_EQ(index->surahListTable->frame().origin.y, 0);
    // Once the strip is gone, the list takes the container's whole height again.
    EXPECT_DOUBLE_EQ(index->surahListTable->frame().size.height, index->viewCenterContainer->bounds().size.height);
}

// While a download runs the strip above the list stops short of the juz bar: the bar's first
// marks stay drawn as they were, on a phone and a tablet, upright and turned, in either language.
TEST_F(IndexScreenTest, TheDownloadStripLeavesTheJuzMarksInSight) {
    for (bool tablet : {false, true})
        for (const char* language : {"en", "ar"})
            for (bool landscape : {false, true}) {
                SCOPED_TRACE(std::string(tablet ? "tablet " : "phone ") + language + (landscape ? " landscape" : " portrait"));
                useDevice(tablet, language);
                launch();
                showIndex();
                if (landscape) {
                    ASSERT_TRUE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationLandscapeRight));
                    settle();
                }
                // The bar's top, where marks 1 and 2 are, and the strip's place over the list.
                const CGRect bar = screen_touches::displayRect(*index->viewJuzzScroller);
                // A 60-point band at the bar's top, where marks 1 and 2 are drawn.
                const CGRect marks = CGRectMake(bar.origin.x, bar.origin.y, bar.size.width, 60);
                // Grabbed before the download starts, as the reference for the marks' look.
                const screen_pixels::Pixels idle = screen_pixels::grab(backend, marks);
                app->setDownloading(true, 18, 3 * 1024 * 1024);
                // Makes the index check the delegate's download state now and show the strip.
                index->checkDownloadStatus();
                settle();
                ASSERT_TRUE(index->isShowingDownloadStrip());
                // Under 1% of the band's pixels may change once the strip is shown.
                EXPECT_LT(screen_pixels::differing(screen_pixels::grab(backend, marks), idle), 0.01)
                    << "the strip covers the juz marks";
                // The strip shows, with its text, left of the bar.
                const CGRect strip = screen_touches::displayRect(*index->viewIndexDownloadContainer);
                // The strip ends at the bar's left edge, and it is wider than that edge's x less
                // 60.
                EXPECT_GT(strip.size.width, bar.origin.x - 60);
                EXPECT_LE(CGRectGetMaxX(strip), bar.origin.x + 0.5);
                // The download label must draw more than 100 pixels of ink.
                EXPECT_GT(label_ink::inkOf(backend, *index->lblIndexDownload).shown, 100);
                app->setDownloading(false, 0, 0);
                index->didEndDownloading();
                settle();
                if (landscape) {
                    ASSERT_TRUE(UIViewController::rotateInterfaceTo(*window, UIInterfaceOrientationPortrait));
                    settle();
                }
                quit();
            }
    useDevice(false, "en");
}

// Both download displays say their whole text for every chapter, in either language, on a phone
// and a tablet, upright and turned: shrunk where it must be, never below a size read with ease,
// and inside the display, clear of its bar and its cancel button.
TEST_F(IndexScreenTest, TheDownloadDisplaysSayTheirWholeTextForEveryChapter) {
    const int bytes = 1047552;  // 1023 kB, the widest size
    const double smallestReadable = 9;
    // A display as wide as the screen less `inset`, in the orientation it is in.
    auto expectWholeText = [&](UILabel& label, UIView& display, double inset, std::vector<UIView*> clearOf,
                               const std::function<void(int)>& show, bool arabic) {
        // Display width equals the screen's width less the inset: 0 for the reading screen's
        // display and 44 for the index strip.
        EXPECT_NEAR(display.bounds().size.width, Compositor::displaySize().width - inset, 0.5);
        std::vector<double> sizes;
        // Every size from the label's own down to 9 in half-point steps. A 14-point font gives 14,
        // 13.5 and so on to 9: eleven sizes.
        for (double size = label.font()->pointSize(); size >= smallestReadable; size -= 0.5) sizes.push_back(size);
        for (int chapter = 1; chapter <= 114; ++chapter) {
            const std::string name = ChapterInfo::getNameFromNumber(chapter);
            const std::string expected =
                arabic ? "جارٍ تنزيل سورة " + name + " (١٠٢٣ ك.ب)" : "Downloading " + name + " (1023 kB)";
            // The display is drawn with the chapter's text and with an empty label, which isolates
            // the text's ink.
            const drawn_line::Ink ink = drawn_line::inkOfTree(display, [&](bool shown) {
                if (shown) show(chapter);
                else label.setText("");
            });
            // The whole expected line must be drawn at one of the allowed sizes.
            EXPECT_TRUE(drawn_line::lineDrawn(ink, {expected}, *label.font(), sizes)) << expected;
            EXPECT_TRUE(CGRectContainsRect(display.bounds(), ink.box)) << expected;
            // The text's ink must not meet the frame of the progress bar or the cancel button.
            for (UIView* other : clearOf) EXPECT_FALSE(CGRectIntersectsRect(other->frame(), ink.box)) << expected;
        }
    };
    // English on a phone again however the test ends.
    struct Restore {
        // The destructor also runs when an ASSERT returns early, so the phone and English come
        // back either way.
        ~Restore() { useDevice(false, "en"); }
    } restore;
    for (bool tablet : {false, true})
        for (const char* language : {"en", "ar"})
            for (bool landscape : {false, true}) {
                SCOPED_TRACE(std::string(tablet ? "tablet " : "phone ") + language + (landscape ? " landscape" : " portrait"));
                useDevice(tablet, language);
                const bool arabic = std::string(language) == "ar";
                launch();
                // The end of a turn or a screen change, without drawing each frame on the way: the
                // text is read from the displays' final layout.
                auto settleUndrawn = [&] {
                    // Moves the run loop, not the backend, so the layout finishes without each
                    // frame being drawn.
                    RunLoop::main().advance(700);
                    backend.runUntilIdle();
                };
                // Turned while a screen is in front: the reading screen, then the index (going back
                // to it turns a phone upright).
                auto turn = [&](UIInterfaceOrientation o) {
                    // Portrait cases never turn, and a turn to the orientation already in place is
                    // skipped.
                    if (!landscape || tabs->interfaceOrientation() == o) return;
                    EXPECT_TRUE(UIViewController::rotateInterfaceTo(*window, o));
                    settleUndrawn();
                };
                // The launch opens on the reading screen, so its display is tested first.
                ASSERT_EQ(nav->topViewController(), index->thisSurahController().get());
                turn(UIInterfaceOrientationLandscapeRight);
                app->setDownloading(true, 1, bytes);
                // Shows the reading screen's download display before its text is checked.
                reading().didBeginDownloading();
                expectWholeText(*reading().lblAudioDownloadDetails, *reading().viewDownloadAudioProgressContainer, 0,
                                {reading().downloadAudioProgressBar.get(), reading().btnAudioDownloadCancel.get()},
                                [&](int chapter) {
                                    app->setDownloading(true, chapter, bytes);
                                    reading().didUpdateFileSize(bytes);
                                }, arabic);
                reading().didEndDownloading();

                index->hideSurahView();
                settleUndrawn();
                ASSERT_EQ(nav->topViewController(), index.get());
                turn(UIInterfaceOrientationLandscapeRight);
                index->checkDownloadStatus();
                ASSERT_TRUE(index->isShowingDownloadStrip());
                expectWholeText(*index->lblIndexDownload, *index->viewIndexDownloadContainer, 44,
                                {index->progressIndexDownload.get(), index->btnIndexDownload.get()},
                                [&](int chapter) {
                                    app->setDownloading(true, chapter, bytes);
                                    index->didUpdateFileSize(bytes);
                                }, arabic);
                app->setDownloading(false, 0, 0);
                index->didEndDownloading();
                // Turned upright again before quit, so the next case launches upright.
                turn(UIInterfaceOrientationPortrait);
                quit();
            }
}

// Screens of both modes (docs/index-chapters.png, docs/index-juz.png).
TEST_F(IndexScreenTest, ScreensOfBothModes) {
    launch();
    showIndex();
    docs_screenshot::shootForDocs(backend, "index-chapters.png");
    // The top bar is dark, the list's paper light.
    auto bar = backend.pixelAt(CGPointMake(160, 5));
    auto paper = backend.pixelAt(CGPointMake(200, 120));
    EXPECT_LT(bar.r + bar.g + bar.b, paper.r + paper.g + paper.b);
    switchMode();
    docs_screenshot::shootForDocs(backend, "index-juz.png");
}

}  // namespace
