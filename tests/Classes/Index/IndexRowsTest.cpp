/*
 * Tests the index's row views one cell at a time, with no table around them. A FakeIndex stands in
 * for the delegate: it answers the audio questions from a per-chapter bit map and records each
 * opening it is asked for. The fixture's cell helper builds an IndexTableViewCell for a reuse
 * identifier, gives it a fixed frame and the fake, then sets its row. Most tests then reuse that
 * one cell across rows with setRow and read the labels, buttons and images of the SurahCellView or
 * SectionCellView it hosts. Settings such as the language or the "IndexInArabic" default are set
 * before the cell is built, so the cell is made under them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Index/IndexTableViewCell.h"
#include "Classes/Index/SectionCellView.h"
#include "Classes/Index/SurahCellView.h"
#include "IndexTestSupport.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "tests/support/ScreenPixels.h"

namespace {

// The index as the rows see it: audio states per chapter and the openings asked for.
class FakeIndex : public IndexViewCellDelegate {
public:
    // Bit value 1 answers isSurahAudioInstalled and bit value 2 answers
    // isSurahAudioInstalledForOthers. A value of 3 sets both bits. A chapter missing from the map
    // reads as 0.
    std::map<int, int> status;  // ChapterAudioStatus by chapter
    // Each entry is (surah, verse, play) exactly as passed to showSurahView, in call order, so
    // tests can compare the whole vector at once.
    std::vector<std::tuple<int, int, bool>> opened;
    bool isSurahAudioInstalled(int s) const override { return (statusOf(s) & 1) != 0; }
    bool isSurahAudioInstalledForOthers(int s) const override { return (statusOf(s) & 2) != 0; }
    void showSurahView(int surah, int verse, bool play) override { opened.emplace_back(surah, verse, play); }

private:
    // Uses find rather than operator[] so that a const lookup of an unlisted chapter adds no entry
    // and yields 0.
    int statusOf(int s) const {
        auto it = status.find(s);
        return it == status.end() ? 0 : it->second;
    }
};

class IndexRowsTest : public IndexUITest {
protected:
    // Tests that switch the language call ResetArabicCheck again right after
    // Language::setLanguage, the same pairing done here after initialize.
    void SetUp() override {
        IndexUITest::SetUp();
        LumenoSDKAppDelegate::initialize();
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
    // The delegate is set before the row, so the first setRow already has a delegate to ask for
    // audio state. The cell is 290 by 45 points.
    static std::shared_ptr<IndexTableViewCell> cell(const std::string& id, int row, IndexViewCellDelegate* d) {
        auto c = std::make_shared<IndexTableViewCell>(UITableViewCellStyleDefault, id, row);
        c->setFrame(CGRectMake(0, 0, 290, 45));
        c->setDelegate(d);
        c->setRow(row, false);
        return c;
    }
};

// Rows are zero-based and chapters one-based: row 17 shows "18" and 110 verses.
TEST_F(IndexRowsTest, ChapterRowShowsNumberNameAndVerseCount) {
    FakeIndex index;
    const struct {
        int row;
        const char* number;
        const char* verses;
    } cases[] = {{0, "1", "7 ayas"}, {1, "2", "286 ayas"}, {17, "18", "110 ayas"}, {113, "114", "6 ayas"}};
    auto c = cell("SurahCell", 0, &index);
    auto* view = dynamic_cast<SurahCellView*>(c->cellView());
    ASSERT_NE(view, nullptr);
    for (const auto& k : cases) {
        c->setRow(k.row);  // the same cell reused for every row
        // The view's row() holds the chapter number, one more than the table row the cell was
        // given.
        EXPECT_EQ(view->row(), k.row + 1);
        EXPECT_EQ(view->numberLabel()->text(), k.number);
        EXPECT_EQ(view->verseCountLabel()->text(), k.verses);
        EXPECT_FALSE(view->nameLabel()->text().empty());
        EXPECT_FALSE(view->nameLabel()->isHidden());
        // In the English interface the name is a left-aligned text label, not an image.
        EXPECT_EQ(view->nameLabel()->textAlignment(), UITextAlignmentLeft);
    }
    // Selection look: the labels turn white while touched.
    c->setHighlighted(true, false);
    EXPECT_TRUE(view->nameLabel()->isHighlighted());
    c->setHighlighted(false, false);
    // After unhighlighting, the labels leave their highlighted look again.
    EXPECT_FALSE(view->verseCountLabel()->isHighlighted());
}

// The status map covers all four states: chapter 1 has no bits, 2 has the current-reciter bit, 3
// has the others bit, and 4 has both (3), which gives the ready-plus pair.
TEST_F(IndexRowsTest, SoundButtonShowsTheChapterAudioStateAndOpensPlaying) {
    FakeIndex index;
    index.status = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
    const struct {
        int chapter;
        const char* normal;
        const char* highlighted;
    } images[] = {{1, "sound-dead.png", "sound-ready.png"},
                  {2, "sound-ready.png", "sound-t.png"},
                  {3, "sound-multi.png", "sound-multi-t.png"},
                  {4, "sound-ready-plus.png", "sound-ready-plus-t.png"}};
    auto c = cell("SurahCell", 0, &index);
    for (const auto& k : images) {
        c->setRow(k.chapter - 1);
        UIButton* sound = c->cellView()->soundButton();
        ASSERT_NE(sound, nullptr);
        // Streaming the chapter into the expectation names the failing case in the output.
        EXPECT_EQ(sound->imageForState(UIControlStateNormal), UIImage::imageNamed(k.normal)) << k.chapter;
        EXPECT_EQ(sound->imageForState(UIControlStateHighlighted), UIImage::imageNamed(k.highlighted)) << k.chapter;
    }

    // Chapters without the invocation row open at verse 1, the others at no particular verse.
    for (int chapter : {1, 9, 2}) {
        c->setRow(chapter - 1);
        // The fake records every call whatever the audio state, so chapter 1 (status 0) still
        // shows up in opened.
        c->cellView()->soundButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    }
    // Chapter 9 opens at verse 1 like chapter 1, while chapter 2 gets -1. Every opening from the
    // sound button asks to play.
    const std::vector<std::tuple<int, int, bool>> expected = {{1, 1, true}, {9, 1, true}, {2, -1, true}};
    EXPECT_EQ(index.opened, expected);
}

// In the Arabic interface a count agrees with its noun: the plural after 3 to 10 (110 is "a
// hundred and ten verses"), the singular after 11 to 99, in the interface's digits.
TEST_F(IndexRowsTest, ArabicVerseCountsFollowArabicGrammar) {
    // Set before the cell is built so its labels are made in the Arabic interface. English is put
    // back at the end for the tests that follow.
    Language::setLanguage("ar");
    LumenoSDKAppDelegate::ResetArabicCheck();
    FakeIndex index;
    const struct {
        int row;
        const char* number;
        const char* verses;
    } cases[] = {{0, "١", "٧ آيات"}, {1, "٢", "٢٨٦ آية"}, {17, "١٨", "١١٠ آيات"}, {96, "٩٧", "٥ آيات"}, {113, "١١٤", "٦ آيات"}};
    auto c = cell("SurahCell", 0, &index);
    auto* view = dynamic_cast<SurahCellView*>(c->cellView());
    ASSERT_NE(view, nullptr);
    for (const auto& k : cases) {
        c->setRow(k.row);
        EXPECT_EQ(view->numberLabel()->text(), k.number);
        EXPECT_EQ(view->verseCountLabel()->text(), k.verses);
    }
    Language::setLanguage("en");
    LumenoSDKAppDelegate::ResetArabicCheck();
}

TEST_F(IndexRowsTest, NamesAsImagesLayTheRowOutRightToLeftWithLatinDigits) {
    // Set before the cell is built, so the row is made with a calligraphic name image instead of a
    // text label.
    NSUserDefaults::standardUserDefaults().setBool(true, "IndexInArabic");
    FakeIndex index;
    // Row 35 is chapter 36, so the images are sname_36.png and its "-t" highlighted twin.
    auto c = cell("SurahCell", 35, &index);
    auto* view = dynamic_cast<SurahCellView*>(c->cellView());
    ASSERT_NE(view->nameImage(), nullptr);
    EXPECT_FALSE(view->nameImage()->isHidden());
    EXPECT_TRUE(view->nameLabel()->isHidden());
    EXPECT_EQ(view->nameImage()->image(), UIImage::imageNamed("sname_36.png"));
    EXPECT_EQ(view->nameImage()->highlightedImage(), UIImage::imageNamed("sname_36-t.png"));
    EXPECT_EQ(view->numberLabel()->text(), "36");
    EXPECT_EQ(view->numberLabel()->textAlignment(), UITextAlignmentRight);
    // The number sits right of the verse count, the mirror of the English layout, yet keeps Latin
    // digits.
    EXPECT_GT(view->numberLabel()->frame().origin.x, view->verseCountLabel()->frame().origin.x);
    EXPECT_EQ(view->verseCountLabel()->textAlignment(), UITextAlignmentLeft);
}

// The calligraphic names, as drawn in their rows, stand in one column: the centre of each
// name's ink is where the others' is.
TEST_F(IndexRowsTest, NamesAsImagesLineUpOnTheirInk) {
    NSUserDefaults::standardUserDefaults().setBool(true, "IndexInArabic");
    FakeIndex index;
    auto window = std::make_shared<UIWindow>();
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    auto c = cell("SurahCell", 0, &index);
    // A 320-point row 100 points down the white window, so its pixels can be grabbed on screen.
    c->setFrame(CGRectMake(0, 100, 320, 45));
    window->addSubview(c);
    double first = 0;
    for (int chapter = 1; chapter <= 114; ++chapter) {
        c->setRow(chapter - 1);
        // Converting to the nullptr view gives the row's rect in window coordinates, which is what
        // the pixel grab reads.
        const CGRect rowRect = c->convertRectToView(c->bounds(), nullptr);
        const screen_pixels::Pixels pixels = screen_pixels::grab(backend, rowRect);
        // The names' dark sepia ink; the labels' lighter sepia and the white are not.
        const int width = static_cast<int>(rowRect.size.width);
        int left = width, right = -1;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const auto& p = pixels[i];
            // A pixel counts as name ink when its red is below 130 and red exceeds blue by more
            // than 40.
            if (p.r < 130 && p.r - p.b > 40) {
                // Pixels come row-major, so i % width is the pixel's column within the row.
                left = std::min(left, static_cast<int>(i % width));
                right = std::max(right, static_cast<int>(i % width));
            }
        }
        // ASSERT stops the test at the first chapter that drew no ink, before a meaningless centre
        // is computed.
        ASSERT_LE(left, right) << "no name drawn for chapter " << chapter;
        // Midpoint of the inclusive span: ink from column 100 to 199 gives (100 + 199 + 1) / 2 =
        // 150.
        const double centre = (left + right + 1) / 2.0;
        // Chapter 1's centre is the reference, and every later chapter must land within 1.5 pixels
        // of it.
        if (chapter == 1) first = centre;
        EXPECT_NEAR(centre, first, 1.5) << "chapter " << chapter << "'s name ink spans " << left << "-" << right;
    }
}

// A quarter whose number leaves remainder 1 when divided by 4 starts a hizb and shows the hizb
// number (quarter + 3) / 4. For example, quarter 237 shows "60". The three quarters that follow
// show 1/4, 1/2 and 3/4.
TEST_F(IndexRowsTest, QuarterRowsShowHizbNumbersAndFractionMarks) {
    FakeIndex index;
    const struct {
        int quarter;
        const char* mark;
        bool fraction;
    } cases[] = {{1, "1", false}, {2, "1/4", true}, {3, "1/2", true}, {4, "3/4", true},
                 {5, "2", false}, {237, "60", false}, {240, "3/4", true}};
    for (const auto& k : cases) {
        // A fresh cell is built at each quarter's row, unlike the reused cell of the next test.
        auto c = cell("SectionCell", k.quarter - 1, &index);
        auto* view = dynamic_cast<SectionCellView*>(c->cellView());
        ASSERT_NE(view, nullptr);
        UIButton* mark = view->markButton();
        // At rest the mark button is disabled, so the disabled state's title and background are
        // what the row shows.
        EXPECT_FALSE(mark->isEnabled());
        EXPECT_EQ(mark->titleForState(UIControlStateDisabled), k.mark) << k.quarter;
        EXPECT_EQ(view->showsQuarterMark(), k.fraction) << k.quarter;
        EXPECT_EQ(mark->backgroundImageForState(UIControlStateDisabled),
                  UIImage::imageNamed(k.fraction ? "index-marks-34.png" : "index-marks-hezb.png"))
            << k.quarter;
        // A touched row shows the "-t" mark.
        c->setHighlighted(true, false);
        // Highlighting the row enables the mark, so its current background becomes the "-t" image
        // while the title stays the same.
        EXPECT_TRUE(mark->isEnabled());
        EXPECT_EQ(mark->currentBackgroundImage(),
                  UIImage::imageNamed(k.fraction ? "index-marks-34-t.png" : "index-marks-hezb-t.png"))
            << k.quarter;
        EXPECT_EQ(mark->currentTitle(), k.mark);
        c->setHighlighted(false, false);
        // Unhighlighting disables the mark again, returning it to the resting look.
        EXPECT_FALSE(mark->isEnabled());
    }
}

TEST_F(IndexRowsTest, ReusedQuarterRowSwitchesItsMarkAndFollowsItsModel) {
    FakeIndex index;
    // Chapter 2 has both bits set, which matters only once the meta naming chapter 2 is attached.
    index.status = {{2, 3}};
    auto c = cell("SectionCell", 0, &index);
    auto* view = dynamic_cast<SectionCellView*>(c->cellView());
    UIButton* mark = view->markButton();
    // Row 1 is quarter 2, a fraction, so the 3/4-style mark replaces the hizb mark the cell was
    // built with.
    c->setRow(1);
    EXPECT_EQ(mark->backgroundImageForState(UIControlStateDisabled), UIImage::imageNamed("index-marks-34.png"));
    c->setRow(2);
    EXPECT_EQ(mark->titleForState(UIControlStateDisabled), "1/2");
    EXPECT_EQ(mark->backgroundImageForState(UIControlStateDisabled), UIImage::imageNamed("index-marks-34.png"));
    // Row 4 is quarter 5, which starts hizb 2, so the hizb mark comes back with title "2".
    c->setRow(4);
    EXPECT_EQ(mark->backgroundImageForState(UIControlStateDisabled), UIImage::imageNamed("index-marks-hezb.png"));
    EXPECT_EQ(mark->titleForState(UIControlStateDisabled), "2");

    // The meta names chapter 2, verse 142 and the title shown. Its second field starts false.
    auto meta = std::make_shared<IndexRowMeta>(IndexRowMeta{"Opening text", false, 2, 142});
    // Attaching the meta sets the text label and the sound state from the delegate's view of the
    // meta's chapter.
    c->setIndexMeta(meta);
    EXPECT_EQ(view->textLabel()->text(), "Opening text");
    EXPECT_EQ(c->cellView()->soundButton()->imageForState(UIControlStateNormal),
              UIImage::imageNamed("sound-ready-plus.png"));
    // Built with false, the flag reads true once attached, because chapter 2's status has the
    // current-reciter bit.
    EXPECT_TRUE(meta->HasAudioInstalled);
    c->cellView()->soundButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // The sound button opens at the meta's own chapter and verse, not at the start of the row's
    // chapter.
    const std::vector<std::tuple<int, int, bool>> expected = {{2, 142, true}};
    EXPECT_EQ(index.opened, expected);
}

}  // namespace
