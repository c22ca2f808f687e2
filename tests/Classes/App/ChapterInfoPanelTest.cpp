// The chapter information panel as a reader meets it in the program, phone and tablet, upright
// and turned, English and Arabic: every row can be scrolled into the display area, and shows
// without scrolling where the panel has the height; nothing is printed over the hint at its
// foot, and the hint tells the truth (a tap on the chapter's name closes the panel).

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Classes/Reading/SurahInfoCell.h"
#include "platform/text/StringDrawing.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using screen_touches::displayRect;

class ChapterInfoPanelTest : public InterfaceLanguageTest,
                             public testing::WithParamInterface<std::tuple<const char*, bool, bool>> {
protected:
    std::string language() const override { return std::get<0>(GetParam()); }
    bool tablet() const override { return std::get<1>(GetParam()); }
    bool landscape() const { return std::get<2>(GetParam()); }

    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);  // the next case starts upright
        settle();
        InterfaceLanguageTest::TearDown();
    }
    void tapName(SurahViewController& screen) {
        backend->tap(screen_touches::inkCentre(*backend, *screen.imgSurahName));
        settle();
    }
    // Upright a tap on the name opens the panel; turned, the name's menu offers it.
    void openPanel(SurahViewController& screen) {
        tapName(screen);
        if (!landscape()) return;
        UIActionSheet* menu = screen.landscapeOptionsSheet();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        UIButton* info = menu->buttonAtIndex(menu->firstOtherButtonIndex() + 2);
        ASSERT_NE(info, nullptr);
        backend->tap(screen_touches::inkCentre(*backend, *info));
        settle();
    }
};

// The chapters with another name whose "Origin" row carries a remark.
constexpr int kRemarkedChapters[] = {9, 17, 40, 47, 68, 83};

TEST_P(ChapterInfoPanelTest, EveryRowShowsAboveTheHintAndTheNameClosesThePanel) {
    SurahViewController& screen = reading();
    if (landscape()) {
        backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle();
    }
    for (int surah : kRemarkedChapters) {
        SCOPED_TRACE(surah);
        screen.setupSurah(surah, 1, false);
        settle(1500);
        openPanel(screen);
        ASSERT_TRUE(screen.isShowingSurahInfo());
        ASSERT_EQ(screen.viewSurahInfoHUD->alpha(), 1);
        ASSERT_EQ(screen.surahInfoRowCount(), 7);
        UITableView& table = *screen.tblSurahInfo;

        // The hint is drawn alone: the same pixels with the rows taken away.
        const CGRect hint = displayRect(*screen.lblSurahInfoNotice);
        const screen_pixels::Pixels withRows = screen_pixels::grab(*backend, hint);
        table.setHidden(true);
        const screen_pixels::Pixels alone = screen_pixels::grab(*backend, hint);
        table.setHidden(false);
        EXPECT_EQ(screen_pixels::differing(withRows, alone), 0) << "rows printed over the hint";

        // A finger brings the last row (the origin and its remark) wholly into view, above the hint.
        auto* origin = dynamic_cast<SurahInfoCell*>(table.cellForRowAtIndexPath(NSIndexPath{0, 6}));
        if (!origin) {
            table.scrollToRowAtIndexPath(NSIndexPath{0, 5}, UITableViewScrollPositionTop, false);
            settle();
            origin = dynamic_cast<SurahInfoCell*>(table.cellForRowAtIndexPath(NSIndexPath{0, 6}));
        }
        ASSERT_NE(origin, nullptr);
        ASSERT_FALSE(origin->lblExplanation()->text().empty());
        screen_touches::dragIntoView(*backend, *origin, [this] { settle(); });
        const CGRect shown = CGRectIntersection(displayRect(table), displayRect(*screen.viewSurahDisplay));
        const CGRect remark = displayRect(*origin->lblExplanation());
        EXPECT_TRUE(CGRectContainsRect(CGRectInset(shown, -0.5, -0.5), remark))
            << "remark at y " << remark.origin.y << ".." << CGRectGetMaxY(remark) << ", shown to " << CGRectGetMaxY(shown);
        EXPECT_LE(CGRectGetMaxY(remark), hint.origin.y);
        EXPECT_EQ(screen_pixels::differing(screen_pixels::grab(*backend, hint), alone), 0) << "scrolled rows over the hint";

        tapName(screen);
        EXPECT_FALSE(screen.isShowingSurahInfo());
        EXPECT_EQ(screen.viewSurahInfoHUD->alpha(), 0);
        EXPECT_TRUE(dialogs<UIActionSheet>().empty()) << "the name opened its menu instead";
        dismissDialogs();
    }
}

// Every chapter's rows show whole as the panel opens, the origin's remark with them, the turned
// phone's shorter panel included: none waits under the hint for a drag.
TEST_P(ChapterInfoPanelTest, EveryChapterShowsAllItsRowsWithoutADrag) {
    SurahViewController& screen = reading();
    if (landscape()) {
        backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle();
    }
    // The phone, with the least room, walks every chapter; the tablet those of each kind: seven
    // rows with a remark, seven without, five with the longest remark, five without.
    std::vector<int> chapters{9, 99, 26, 1};
    if (!tablet())
        for (int surah = 1; surah <= 114; ++surah) chapters.push_back(surah);
    for (int surah : chapters) {
        SCOPED_TRACE(surah);
        screen.setupSurah(surah, 1, false);
        settle(1500);
        openPanel(screen);
        ASSERT_TRUE(screen.isShowingSurahInfo());
        UITableView& table = *screen.tblSurahInfo;
        const CGRect shown = CGRectInset(
            CGRectIntersection(displayRect(table), displayRect(*screen.viewSurahDisplay)), -0.5, -0.5);
        const int rows = screen.surahInfoRowCount();
        for (int row = 0; row < rows; ++row) {
            auto* cell = dynamic_cast<SurahInfoCell*>(table.cellForRowAtIndexPath(NSIndexPath{0, row}));
            ASSERT_NE(cell, nullptr) << "row " << row;
            for (UILabel* label : {cell->lblLeftLabel(), cell->lblRightLabel(), cell->lblExplanation()}) {
                if (label->text().empty()) continue;
                SCOPED_TRACE(label->text());
                EXPECT_TRUE(CGRectContainsRect(shown, displayRect(*label)))
                    << "row " << row << " at y " << displayRect(*label).origin.y << ".." << CGRectGetMaxY(displayRect(*label))
                    << ", shown to " << CGRectGetMaxY(shown);
            }
            // The remark's lines fit the part of the row it is given.
            if (UILabel* remark = cell->lblExplanation(); !remark->text().empty()) {
                const CGSize needed = sizeWithFont(remark->text(), *remark->font(), CGSizeMake(remark->bounds().size.width, 1e6));
                EXPECT_LE(needed.height, remark->bounds().size.height + 0.5) << remark->text();
            }
        }
        EXPECT_EQ(table.contentOffset().y, table.minimumContentOffset().y) << "the panel opened scrolled";
        tapName(screen);
        ASSERT_FALSE(screen.isShowingSurahInfo());
    }
}

// The panel covers the verses: what shows of it is the same with the verses taken away.
TEST_P(ChapterInfoPanelTest, ThePanelHidesTheVersesUnderIt) {
    SurahViewController& screen = reading();
    if (landscape()) {
        backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle();
    }
    openPanel(screen);
    ASSERT_TRUE(screen.isShowingSurahInfo());
    const CGRect panel = displayRect(*screen.viewSurahInfoHUD);
    const screen_pixels::Pixels overVerses = screen_pixels::grab(*backend, panel);
    screen.tblVerses->setHidden(true);
    const screen_pixels::Pixels alone = screen_pixels::grab(*backend, panel);
    screen.tblVerses->setHidden(false);
    ASSERT_EQ(overVerses.size(), alone.size());
    int seenThrough = 0;  // the faintest trace counts: a panel let through at 3 % still shows the text
    for (size_t i = 0; i < alone.size(); ++i) seenThrough += screen_pixels::distance(overVerses[i], alone[i]) > 3 ? 1 : 0;
    EXPECT_EQ(seenThrough, 0) << "the verses show through the panel";
}

INSTANTIATE_TEST_SUITE_P(Readers, ChapterInfoPanelTest,
                         testing::Combine(testing::Values("en", "ar"), testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<ChapterInfoPanelTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Tablet" : "Phone") +
                                    (std::get<2>(info.param) ? "Landscape" : "Portrait");
                         });

}  // namespace
