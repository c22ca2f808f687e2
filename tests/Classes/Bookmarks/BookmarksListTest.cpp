// The bookmark list: loading by group into chapter sections, opening a verse, collapsing,
// staleness, the tab badge and the keyboard.

#include "tests/Classes/Bookmarks/BookmarksFixture.h"

#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/ScreenTouches.h"

namespace {

using BookmarksListTest = BookmarksTest;

// The third argument of addBookmark is the group here, so the five bookmarks put three in group 2,
// one each in groups 0 and 1, and none in group 3, which is left for the empty case at the end.
TEST_F(BookmarksListTest, ListsOneGroupOrAllGroupsInChapterSections) {
    addBookmark(18, 10, 2);
    addBookmark(2, 255, 0);
    addBookmark(2, 7, 2, "remember");
    addBookmark(2, 286, 1);
    addBookmark(36, 1, 2);
    launch();
    struct Case {
        int group;
        std::vector<int> chapters;
        std::vector<int> firstVerses;
    };
    // Worked for group 0: chapter 2 holds 2:7 (group 2), 2:255 (group 0) and 2:286 (group 1), so
    // its section lists all three sorted by verse, 7, 255, 286; group 1 keeps only 2:286, leaving
    // chapter 2 alone.
    const Case cases[] = {
        {0, {2, 18, 36}, {7, 255, 286}},  // every group, also the bookmarks without one
        {2, {2, 18, 36}, {7}},
        {1, {2}, {286}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        BookmarksViewController& list = openGroup(c.group);
        EXPECT_EQ(chapters(list), c.chapters);
        EXPECT_EQ(verses(list, 0), c.firstVerses);
        // Each section is checked against three views of the same count: the section's own tally,
        // the header's counter and the table's row count.
        for (size_t s = 0; s < list.sections().size(); ++s) {
            const auto& section = list.sections()[s];
            EXPECT_TRUE(section->IsSurahSection());
            EXPECT_EQ(section->SectionBookmarkCount(), static_cast<int>(section->AllBookmarks().size()));
            // Only the last row of a chapter has no separator.
            for (size_t r = 0; r < section->AllBookmarks().size(); ++r)
                EXPECT_EQ(section->AllBookmarks()[r]->IsLastInSection(), r + 1 == section->AllBookmarks().size());
            // The counter is read from its disabled-state title, so it is a label-like button
            // rather than a tappable one.
            EXPECT_EQ(list.sectionViews()[s]->btnVerseCounter->titleForState(UIControlStateDisabled),
                      std::to_string(section->AllBookmarks().size()));
            EXPECT_EQ(list.tblBookmarks->numberOfRowsInSection(static_cast<int>(s)),
                      static_cast<int>(section->AllBookmarks().size()));
        }
        EXPECT_TRUE(list.btnMore->isEnabled());
        EXPECT_EQ(list.lblNoBookmarks->alpha(), 0);
        // Opening a group stores it as the last filter, so each case sees its own group number
        // persisted.
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("LastCurrentGroupFilter"), c.group);
        // Popping and settling before the next case means openGroup builds a fresh list instead of
        // reusing the one on top.
        nav->popViewControllerAnimated(false);
        settle();
    }

    // A group without bookmarks: an empty table, the notice and a disabled edit button.
    BookmarksViewController& empty = openGroup(3);
    EXPECT_TRUE(empty.sections().empty());
    EXPECT_EQ(empty.lblNoBookmarks->text(), "No Bookmarks Found");
    EXPECT_EQ(empty.lblNoBookmarks->alpha(), 1);
    EXPECT_FALSE(empty.btnMore->isEnabled());
}

TEST_F(BookmarksListTest, TappingARowOpensThatVerseThroughTheApplication) {
    addBookmark(2, 255, 0);
    addBookmark(3, 5, 0, std::nullopt, true);
    launch();
    BookmarksViewController& list = openGroup(0);
    // Section 1 is chapter 3, so 3:5 is tapped before 2:255 and app->opened must record them in
    // tap order.
    tapRow(list, NSIndexPath{1, 0});
    tapRow(list, NSIndexPath{0, 0});
    const std::vector<OpenedVerse> expected = {{3, 5, true, false}, {2, 255, false, false}};
    EXPECT_EQ(app->opened, expected);
    // The row is deselected after the tap, so returning to the list shows no highlighted row.
    EXPECT_FALSE(list.tblBookmarks->indexPathForSelectedRow().has_value());
}

TEST_F(BookmarksListTest, CollapsedChapterStaysCollapsedAcrossReloads) {
    addBookmark(2, 5, 0);
    addBookmark(2, 6, 0);
    addBookmark(4, 1, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    BookmarkCellView& header = *list.sectionViews()[0];
    // The tap goes through the backend at the button's on-screen centre, exercising hit-testing
    // and not just the action method.
    backend.tap(screenCentre(*header.btnCollapse, header.btnCollapse->bounds()));
    settle();
    EXPECT_TRUE(list.sections()[0]->IsSectionCollapsed());
    EXPECT_EQ(list.tblBookmarks->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list.tblBookmarks->numberOfRowsInSection(1), 1);
    // The collapsed state is written to the database per chapter, which is what lets it survive
    // the reload below.
    EXPECT_TRUE(ChapterInfo::hasBookmarkSectionCollapsed(db(), 2));
    EXPECT_DOUBLE_EQ(header.imgCollapseArrow->transform().b, -1);  // a quarter turn counter-clockwise

    // Marking the list changed and then refreshing forces a real reload; waitForLoad blocks until
    // the rebuilt sections exist.
    list.bookmarkDidChange();
    list.refreshView();
    waitForLoad(list);
    ASSERT_EQ(chapters(list), (std::vector<int>{2, 4}));
    EXPECT_TRUE(list.sections()[0]->IsSectionCollapsed());
    EXPECT_EQ(list.tblBookmarks->numberOfRowsInSection(0), 0);
    // The header still counts 2 bookmarks although the collapsed section shows no rows.
    EXPECT_EQ(list.sectionViews()[0]->btnVerseCounter->titleForState(UIControlStateDisabled), "2");

    // Expanding brings the rows back.
    list.sectionViews()[0]->btnCollapsePressed();
    settle();
    EXPECT_EQ(list.tblBookmarks->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(ChapterInfo::hasBookmarkSectionCollapsed(db(), 2));
    // Expanding resets the arrow's rotation to identity, undoing the quarter turn.
    EXPECT_TRUE(CGAffineTransformIsIdentity(list.sectionViews()[0]->imgCollapseArrow->transform()));
}

TEST_F(BookmarksListTest, ChangeWhileHiddenReloadsOnceWhenShownAgainAndTheBadgeShowsOnlyOnScreen) {
    addBookmark(2, 5, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    // Later checks compare against this baseline, so reloads made during opening are not counted.
    const int loads = list.loadsCompleted();
    // The badge shows the bookmark count only while the list is on screen; it is cleared once
    // covered.
    EXPECT_EQ(nav->tabBarItem()->badgeValue(), std::optional<std::string>("1"));

    // Cover the list; changes made meanwhile only mark it stale.
    auto cover = std::make_shared<UIViewController>();
    nav->pushViewController(cover, false);
    settle();
    EXPECT_EQ(nav->tabBarItem()->badgeValue(), std::nullopt);
    addBookmark(7, 206, 0);
    // Three notifications, one of them a duplicate, still mark the list stale only; no load starts
    // while it is hidden.
    for (const char* name : {"BookmarkDidChange", "TranslationDidChange", "BookmarkDidChange"})
        NSNotificationCenter::defaultCenter().postNotificationName(name);
    settle();
    EXPECT_TRUE(list.bookmarksChanged());
    EXPECT_FALSE(list.loadingBookmarks());
    EXPECT_EQ(list.loadsCompleted(), loads);

    nav->popViewControllerAnimated(false);
    settle();
    waitForLoad(list);
    // Exactly one reload on reappearing, however many notifications arrived while hidden.
    EXPECT_EQ(list.loadsCompleted(), loads + 1);
    EXPECT_FALSE(list.bookmarksChanged());
    EXPECT_EQ(chapters(list), (std::vector<int>{2, 7}));
    // The badge now counts the bookmark added while hidden.
    EXPECT_EQ(nav->tabBarItem()->badgeValue(), std::optional<std::string>("2"));

    // Shown again with nothing changed: no load.
    nav->pushViewController(cover, false);
    settle();
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(list.loadingBookmarks());
    EXPECT_EQ(list.loadsCompleted(), loads + 1);
}

TEST_F(BookmarksListTest, ScrollOffsetIsKeptForTheSameGroupAndDroppedForAnother) {
    // Thirty rows make the table tall enough to scroll 400 points.
    for (int verse = 1; verse <= 30; ++verse) addBookmark(2, verse, 1);
    launch();
    BookmarksViewController& list = openGroup(1);
    list.tblBookmarks->setContentOffset(CGPointMake(0, 400), false);
    nav->popViewControllerAnimated(false);
    settle();
    // Leaving the list saves its vertical offset.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("LastBookmarkYOffset"), 400);

    BookmarksViewController& again = openGroup(1);
    EXPECT_DOUBLE_EQ(again.tblBookmarks->contentOffset().y, 400);
    nav->popViewControllerAnimated(false);
    settle();

    BookmarksViewController& other = openGroup(0);
    // The saved offset belongs to group 1 only, so group 0 opens at the top and replaces the
    // stored filter.
    EXPECT_DOUBLE_EQ(other.tblBookmarks->contentOffset().y, 0);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("LastCurrentGroupFilter"), 0);
}

TEST_F(BookmarksListTest, KeyboardShrinksTheTableOnceAndGivesTheRoomBack) {
    addBookmark(2, 5, 0);
    launch();
    BookmarksViewController& list = openGroup(0);
    const double height = list.tblBookmarks->frame().size.height;
    list.txtSearchBar->becomeFirstResponder();
    settle();
    ASSERT_TRUE(list.keyboardIsShowing());
    // For instance, a 216-point keyboard over a 44-point search bar would give 167 points taken
    // from the table.
    const double d = UIKeyboard::userInfo().bounds.size.height - list.txtSearchBar->frame().size.height - 5;
    EXPECT_DOUBLE_EQ(list.tblBookmarks->frame().size.height, height - d);
    list.keyboardWillShow();  // a repeated show (a frame change) does not shrink it again
    settle();
    EXPECT_DOUBLE_EQ(list.tblBookmarks->frame().size.height, height - d);
    list.txtSearchBar->resignFirstResponder();
    settle();
    EXPECT_FALSE(list.keyboardIsShowing());
    // Dismissing the keyboard restores the exact original height, so the shrink is applied and
    // undone once each.
    EXPECT_DOUBLE_EQ(list.tblBookmarks->frame().size.height, height);
}

class EmptyListTest : public BookmarksTest, public testing::WithParamInterface<UIUserInterfaceIdiom> {
protected:
    // The fixture asks idiom() for the device kind, and this override feeds it the test parameter.
    UIUserInterfaceIdiom idiom() const override { return GetParam(); }
};

// With no bookmark, Edit is off and drawn as the batch bar's buttons are when off: its face whole,
// so the bar's corner ornament behind it does not show through, and its caption dimmed; in both
// languages, on the phone and the tablet, upright and turned.
TEST_P(EmptyListTest, ADisabledEditKeepsItsFaceAndDimsItsCaption) {
    BookmarksViewController* list = nullptr;
    // The first callback opens the list; the second runs the checks, once per language and
    // orientation.
    inEachLanguageAndOrientation([&] { list = &openGroup(0); }, [&] {
        ASSERT_NE(list, nullptr);
        UIButton& edit = *list->btnMore;
        ASSERT_FALSE(edit.isEnabled());
        const CGRect r = screen_touches::displayRect(edit);
        // The ends of the face, clear of the rounded corners and of the caption in the middle.
        const CGRect ends[] = {CGRectMake(r.origin.x + 4, r.origin.y + 7, 6, r.size.height - 14),
                               CGRectMake(CGRectGetMaxX(r) - 10, r.origin.y + 7, 6, r.size.height - 14)};
        // Pixels of both end strips are gathered into one list so a single comparison covers both
        // ends of the face.
        auto look = [&] {
            screen_pixels::Pixels all;
            for (const CGRect& e : ends)
                for (const auto& p : screen_pixels::grab(backend, e)) all.push_back(p);
            return all;
        };
        // The caption's brightest ink, inside the face's rim.
        auto brightest = [&] {
            int best = 0;
            // Brightness is the sum of the three channels, and the 12 by 9 inset keeps the rim out
            // of the caption sample.
            for (const auto& p : screen_pixels::grab(backend, CGRectInset(r, 12, 9))) best = std::max(best, p.r + p.g + p.b);
            return best;
        };
        const screen_pixels::Pixels off = look();
        const int offCaption = brightest();
        // Enabling briefly gives the reference look; disabling again at once leaves the button as
        // later combinations expect.
        edit.setEnabled(true);
        const screen_pixels::Pixels on = look();
        const int onCaption = brightest();
        edit.setEnabled(false);
        // Under 2% of the end pixels may change between the off and on states.
        EXPECT_LT(screen_pixels::differing(off, on), 0.02) << "the face of the disabled Edit is not whole";
        // The disabled caption's brightest pixel must be more than 150 channel units darker than
        // the enabled one.
        EXPECT_LT(offCaption, onCaption - 150) << "the caption of the disabled Edit is not dimmed";
    });
}

// The name generator labels the two instances Tablet and Phone instead of numeric suffixes.
INSTANTIATE_TEST_SUITE_P(Devices, EmptyListTest, ::testing::Values(UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad),
                         [](const auto& info) { return info.param == UIUserInterfaceIdiomPad ? "Tablet" : "Phone"; });

}  // namespace

TEST_F(BookmarksListTest, OnADamagedBookmarksPageTheListAndTheBadgeShowTheSameBookmarks) {
    for (int verse : {5, 6, 7}) addBookmark(2, verse, 0, std::string("note"));
    // The path is read while the app still exists; the databases are then closed and the app
    // dropped so no open connection holds the file during damage.
    const std::string path = LumenoSDKAppDelegate::userDatabasePath();
    app->closeDatabases();
    app.reset();
    // The table's one page is damaged; its index still names the three.
    const std::vector<long long> pages = damaged_pages::pagesOf(path, "bookmarks");
    ASSERT_EQ(pages.size(), 1u);
    damaged_pages::damage(path, pages[0]);
    // A fresh delegate reopens the damaged file through the normal start-up path.
    app = std::make_unique<RecordingAppDelegate>();
    ASSERT_TRUE(app->createEditableCopyOfDatabaseIfNeeded());
    ASSERT_TRUE(app->initializeDatabase());

    launch();
    BookmarksViewController& list = openGroup(0);
    EXPECT_EQ(chapters(list), (std::vector<int>{2}));
    EXPECT_EQ(verses(list, 0), (std::vector<int>{5, 6, 7}));
    // The badge must agree with the list's three rows and not fall back to a different count.
    EXPECT_EQ(nav->tabBarItem()->badgeValue(), std::optional<std::string>("3"));
    EXPECT_EQ(list.lblNoBookmarks->alpha(), 0);  // no "No Bookmarks Found"
}
