// The bookmark list comes back within its rows, whatever changed while it was away: a new start
// after another group kept its place, a bookmark removed on the reading screen, a batch Move out
// of the group, a batch Remove. The render shows rows from the top of the list down to the
// list's foot (or to the end of a short list), never a blank past the end, and the list rests
// there: a pull at the end (or the top) springs back to the same picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "Classes/Core/ChapterInfo.h"
#include "platform/ui/Compositor.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/LanguageDevices.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"

namespace {

using screen_touches::displayRect;

constexpr double kLine = 44;  // a chapter header or a bookmark row

// Where the list should stand when it comes back.
enum class Place { Top, End };

class BookmarkListComesBackTest;

struct Road {
    const char* name;
    // Walks the road; returns how many lines (chapter headers and rows) the list then holds.
    int (BookmarkListComesBackTest::*walk)();
    Place place;
};

class BookmarkListComesBackTest : public InterfaceLanguageTest,
                                  public testing::WithParamInterface<std::tuple<LanguageDevice, Road>> {
protected:
    const LanguageDevice& device() const { return std::get<0>(GetParam()); }
    std::string language() const override { return device().language; }
    bool tablet() const override { return device().tablet; }

    void SetUp() override {
        InterfaceLanguageTest::SetUp();
        if (device().landscape) turn(true);
    }
    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);  // the next case starts upright
        settle();
        InterfaceLanguageTest::TearDown();
    }

    void bookmark(int surah, int from, int to, int group) {
        for (int verse = from; verse <= to; ++verse)
            ASSERT_TRUE(ChapterInfo::insertBookmark(LumenoSDKAppDelegate::GetInstance()->dbConnection(), surah, verse,
                                                    false, group, std::nullopt));
    }
    void tapAtInk(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle(1000);
    }
    BookmarksViewController& openGroup(int group) {
        auto* groupsScreen = dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController());
        if (!groupsScreen || !groupsScreen->tblGroups) throw std::runtime_error("the groups screen is not shown");
        tapRow(*groupsScreen->tblGroups, NSIndexPath{0, group});
        return bookmarkList();
    }
    // A tab, by a tap on the tab bar. The turned reading screen puts the bar away: the device is
    // turned upright for the tap and back.
    void showTab(int index) {
        if (device().landscape) turn(false);
        tapTab(index);
        settle(1500);
        if (device().landscape) turn(true);
        turnedSinceScrolled_ = device().landscape;
    }
    void turn(bool landscape) {
        backend->rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
        settle(1500);
    }
    BookmarksViewController& openGroupFromTab(int group) {
        showTab(1);
        tab(1)->popToRootViewControllerAnimated(false);
        settle();
        return openGroup(group);
    }
    void scrollToEnd(BookmarksViewController& shown) {
        shown.tblBookmarks->setContentOffset(shown.tblBookmarks->maximumContentOffset(), false);
        turnedSinceScrolled_ = false;
    }
    // A list shown upright and then turned keeps its top row, so its end is no longer its end.
    bool turnedSinceScrolled_ = false;
    void anotherTabAndBack() {
        tapTab(3);
        settle(1500);
        tapTab(1);
        settle(1500);
    }
    // Quits and starts anew, the bookmarks tab in front.
    void restart() {
        InterfaceLanguageTest::restart();
        showTab(1);
    }

public:
    // ---- The roads ----

    // All Bookmarks at its end, another tab and back, Groups, then `group`; a new start.
    void restartOn(int group) {
        scrollToEnd(openGroupFromTab(0));
        anotherTabAndBack();
        tapAtInk(*bookmarkList().btnGroups);
        openGroup(group);
        restart();
    }
    int restartAfterAnotherGroupsPlace() {
        bookmark(2, 1, 30, 2);
        bookmark(36, 1, 2, 1);
        restartOn(1);  // "Reading", two rows
        return 3;
    }
    int restartAfterAnotherLongGroupsPlace() {
        bookmark(2, 1, 30, 2);
        bookmark(3, 1, 30, 3);
        restartOn(3);  // "Interesting"
        return 31;
    }
    int removalOnTheReadingScreen() {
        bookmark(2, 1, 30, 0);
        bookmark(3, 5, 5, 0);
        scrollToEnd(openGroupFromTab(0));
        tapTab(0);
        LumenoSDKAppDelegate::GetInstance()->showSurahView(3, 5, false, false);
        settle(1500);
        SurahViewController* reading =
            dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController().get();
        if (!reading) throw std::runtime_error("no reading screen");
        reading->addOrRemoveBookmarkForVerse(5);
        settle();
        showTab(1);
        return 31;
    }
    // Reading: thirty verses of chapter 2 and two of chapter 3, the list at its end in batch
    // edit with chapter 3's rows checked.
    BookmarksViewController& lastChapterChecked() {
        bookmark(2, 1, 30, 1);
        bookmark(3, 1, 2, 1);
        BookmarksViewController& reading = openGroupFromTab(1);
        scrollToEnd(reading);
        settle();
        tapAtInk(*reading.btnMore);
        for (int row : {0, 1}) tapRow(*reading.tblBookmarks, NSIndexPath{1, row});
        scrollToEnd(reading);
        settle();
        return reading;
    }
    int batchMove() {
        BookmarksViewController& reading = lastChapterChecked();
        tapAtInk(*reading.btnBatchMove);
        auto* moving = dynamic_cast<BookmarkGroupsViewController*>(front());
        if (!moving) throw std::runtime_error("Move showed no groups");
        tapRow(*moving->tblGroups, NSIndexPath{0, 0});  // "No Group"
        settle(1500);
        return 31;
    }
    int batchRemove() {
        tapAtInk(*lastChapterChecked().btnBatchRemove);
        return 31;
    }

protected:
    // ---- What the render shows ----

    // The table's lines of points, top to bottom, that show something of the list: each line
    // against the same line with the list hidden.
    std::vector<bool> inkedLines(UITableView& table) {
        settle(3000);  // the scroll indicator has faded
        const CGRect shown = displayRect(table);
        const screen_pixels::Pixels with = screen_pixels::grab(*backend, shown);
        table.setHidden(true);
        const screen_pixels::Pixels without = screen_pixels::grab(*backend, shown);
        table.setHidden(false);
        backend->frame();
        const int width = static_cast<int>(shown.size.width), height = static_cast<int>(shown.size.height);
        const CGRect bounds = table.bounds();
        std::vector<bool> inked(static_cast<size_t>(bounds.size.height), false);
        for (size_t line = 0; line < inked.size(); ++line)
            for (double x = 2; x < bounds.size.width - 2 && !inked[line]; x += 1) {
                // The table's point, where the display (upright or turned) shows it.
                const CGPoint screen = table.convertPointToView(
                    CGPointMake(bounds.origin.x + x, bounds.origin.y + line + 0.5), nullptr);
                const CGPoint d = Compositor::displayPointFromScreenPoint(screen);
                const int px = static_cast<int>(d.x - shown.origin.x), py = static_cast<int>(d.y - shown.origin.y);
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const size_t i = static_cast<size_t>(py) * width + px;
                inked[line] = screen_pixels::distance(with[i], without[i]) > 60;
            }
        return inked;
    }
    // The picture of the list after a pull by dy points (the finger moving down the list for a
    // positive dy) and its release.
    screen_pixels::Pixels afterPull(UITableView& table, double dy) {
        const CGRect b = table.bounds();
        const CGPoint mid = CGPointMake(CGRectGetMidX(b), CGRectGetMidY(b));
        auto display = [&table](CGPoint p) {
            return Compositor::displayPointFromScreenPoint(table.convertPointToView(p, nullptr));
        };
        backend->drag(display(mid), display(CGPointMake(mid.x, mid.y + dy)));
        settle(3000);
        return screen_pixels::grab(*backend, displayRect(table));
    }
};

TEST_P(BookmarkListComesBackTest, TheListShowsItsRowsDownToItsFoot) {
    const Road& road = std::get<1>(GetParam());
    const int lines = (this->*road.walk)();
    BookmarksViewController& shown = bookmarkList();
    UITableView& table = *shown.tblBookmarks;
    const double height = table.bounds().size.height;
    const std::vector<bool> inked = inkedLines(table);
    const auto first = std::find(inked.begin(), inked.end(), true);
    ASSERT_NE(first, inked.end()) << "no row is drawn";
    const double top = static_cast<double>(first - inked.begin());
    const double bottom = static_cast<double>(inked.rend() - std::find(inked.rbegin(), inked.rend(), true));
    // A line's ink keeps a few points from its edges; a blank foot is a whole line or more.
    constexpr double kSlack = 12;
    const double foot = std::min(height, lines * kLine);
    EXPECT_LE(top, kSlack) << "the list's top is blank";
    EXPECT_GE(bottom, foot - kSlack) << height - bottom << " points blank at the list's foot";
    EXPECT_EQ(label_ink::inkOf(*backend, *shown.lblNoBookmarks).shown, 0) << "\"No Bookmarks Found\" over rows";

    // It rests there: a pull past the top (or the end) springs back to the same picture.
    if (road.place == Place::End && turnedSinceScrolled_) return;
    const screen_pixels::Pixels before = screen_pixels::grab(*backend, displayRect(table));
    EXPECT_EQ(screen_pixels::differing(before, afterPull(table, road.place == Place::Top ? 40 : -40)), 0)
        << (road.place == Place::Top ? "the list is not at its top" : "the list is not at its end");
}

const Road kRoads[] = {
    {"RestartAfterAnotherGroupsPlace", &BookmarkListComesBackTest::restartAfterAnotherGroupsPlace, Place::Top},
    {"RestartAfterAnotherLongGroupsPlace", &BookmarkListComesBackTest::restartAfterAnotherLongGroupsPlace, Place::Top},
    {"RemovalOnTheReadingScreen", &BookmarkListComesBackTest::removalOnTheReadingScreen, Place::End},
    {"BatchMove", &BookmarkListComesBackTest::batchMove, Place::End},
    {"BatchRemove", &BookmarkListComesBackTest::batchRemove, Place::End},
};

INSTANTIATE_TEST_SUITE_P(Roads, BookmarkListComesBackTest,
                         testing::Combine(testing::ValuesIn(languageDevices()), testing::ValuesIn(kRoads)),
                         [](const testing::TestParamInfo<BookmarkListComesBackTest::ParamType>& info) {
                             return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
                         });

}  // namespace
