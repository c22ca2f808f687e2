// What a text view draws: each paragraph aligned by its direction, the caret at the insertion
// point of wrapped text, and rules under its lines.

#include <algorithm>
#include <functional>

#include "platform/graphics/UIColor.h"
#include "platform/text/UIFont.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/TextPicture.h"
#include "tests/support/TypedLine.h"

namespace {

using text_picture::caretBlue;
using text_picture::darkInk;
using text_picture::Picture;

const std::string kEnglish = "The quick brown fox jumps over the lazy dog and on";
const std::string kArabic = "اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ الْحَيُّ الْقَيُّومُ لَا تَأْخُذُهُ سِنَةٌ";

class TextViewLayoutTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        UIKeyboard::shared().reset();
        view = std::make_shared<UITextView>(CGRectMake(0, 0, 220, 240));
        view->setFont(UIFont::boldSystemFontOfSize(15));
        window->addSubview(view);
    }
    void TearDown() override {
        view.reset();
        UIKeyboard::shared().reset();
        UITest::TearDown();
    }
    Picture picture() { return Picture(backend, CGRectMake(0, 0, 220, 240)); }
    std::shared_ptr<UITextView> view;
};

TEST_F(TextViewLayoutTest, TheCaretStandsAtTheInsertionPointOfWrappedText) {
    view->setText(kEnglish);
    backend.tap(CGPointMake(110, 100));
    ASSERT_TRUE(view->isEditing());
    backend.pressKey(UIResponder::KeyEnd);
    backend.advance(600);  // the keyboard has risen
    // At the end: just after the ink of the last line, not at that line's start.
    Picture end = picture();
    const std::vector<int> caretRows = end.rowsWith(caretBlue);
    ASSERT_FALSE(caretRows.empty()) << "no caret drawn";
    const auto bands = end.inkBands();
    ASSERT_GE(bands.size(), 2u) << "the text does not wrap";
    const auto caret = end.columnsWith(caretBlue, caretRows.front(), caretRows.back() + 1);
    const auto lastLine = end.columnsWith(darkInk, bands.back().first, bands.back().second);
    ASSERT_TRUE(caret && lastLine);
    EXPECT_GE(caret->first, lastLine->second - 1);
    EXPECT_LE(caret->first, lastLine->second + 6);
    EXPECT_GE(caretRows.back(), bands.back().first) << "the caret is not on the last line";

    // Three letters back: the caret stands before "d on", inside the last line's ink.
    for (int i = 0; i < 3; ++i) backend.pressKey(UIResponder::KeyLeft);
    backend.advance(600);
    Picture moved = picture();
    const auto movedCaret = moved.columnsWith(caretBlue, 0, moved.height());
    ASSERT_TRUE(movedCaret);
    EXPECT_GT(movedCaret->first, lastLine->first + 4);
    EXPECT_LT(movedCaret->first, lastLine->second - 10);
}

// The end of a right-to-left paragraph is its left end; its start, the right margin.
TEST_F(TextViewLayoutTest, TheCaretOfRightToLeftTextStandsWhereItsLettersFlow) {
    view->setTextAlignment(UITextAlignmentNatural);
    view->setText("English first\n" + kArabic);
    backend.tap(CGPointMake(110, 200));
    ASSERT_TRUE(view->isEditing());
    backend.advance(600);
    Picture end = picture();
    const auto bands = end.inkBands(2);
    ASSERT_GE(bands.size(), 3u);
    const auto lastLine = end.columnsWith(darkInk, bands.back().first, bands.back().second);
    const auto caret = end.columnsWith(caretBlue, 0, end.height());
    ASSERT_TRUE(caret && lastLine);
    EXPECT_GT(lastLine->first, 40) << "the last Arabic line is not short";
    EXPECT_GE(caret->first, lastLine->first - 6) << "caret at " << caret->first;
    EXPECT_LE(caret->first, lastLine->first + 1) << "caret at " << caret->first;

    // At the start of the Arabic paragraph: at the right margin, on its first line.
    backend.pressKey(UIResponder::KeyHome);
    for (size_t i = 0; i < std::string("English first\n").size(); ++i) backend.pressKey(UIResponder::KeyRight);
    backend.advance(600);
    Picture start = picture();
    const auto startCaret = start.columnsWith(caretBlue, 0, start.height());
    ASSERT_TRUE(startCaret);
    EXPECT_GT(startCaret->first, 220 - 16) << "caret at " << startCaret->first;
}

TEST_F(TextViewLayoutTest, EachParagraphIsAlignedByItsDirection) {
    view->setTextAlignment(UITextAlignmentNatural);
    view->setText("Notes:\n" + kArabic + "\n1. one");
    Picture p = picture();
    const auto bands = p.inkBands(2);
    ASSERT_GE(bands.size(), 4u);  // English, two Arabic lines at least, English
    const auto first = p.columnsWith(darkInk, bands.front().first, bands.front().second);
    const auto last = p.columnsWith(darkInk, bands.back().first, bands.back().second);
    ASSERT_TRUE(first && last);
    EXPECT_LT(first->first, 12);
    EXPECT_LT(last->first, 12);
    // The Arabic lines hug the right margin; the last, short one leaves the left side bare.
    for (size_t i = 1; i + 1 < bands.size(); ++i) {
        const auto line = p.columnsWith(darkInk, bands[i].first, bands[i].second);
        ASSERT_TRUE(line);
        EXPECT_GT(line->second, 220 - 14) << "line " << i;
    }
    const auto shortArabic = p.columnsWith(darkInk, bands[bands.size() - 2].first, bands[bands.size() - 2].second);
    EXPECT_GT(shortArabic->first, 40);
}

TEST_F(TextViewLayoutTest, RulesLieUnderTheLinesOfText) {
    view->setRuleColor(UIColor::colorWithRed(1, 0, 0, 1));
    view->setTextAlignment(UITextAlignmentNatural);
    view->setText(kArabic + "\nand English under it");
    Picture p = picture();
    auto red = [](const text_picture::Pixel& c) { return c.r > 200 && c.g < 80 && c.b < 80; };
    const std::vector<int> rules = p.rowsMostly(red, 0.3);
    const auto bands = p.inkBands(2);
    ASSERT_GE(bands.size(), 3u);
    ASSERT_GE(rules.size(), bands.size() + 2) << "rules go on below the text";
    // No rule runs through a line's ink (a descender may reach it), and a rule lies between
    // every two lines.
    for (int rule : rules)
        for (const auto& band : bands)
            EXPECT_FALSE(rule >= band.first && rule < band.second - 1) << "rule " << rule << " through ink " << band.first;
    for (size_t i = 0; i + 1 < bands.size(); ++i)
        EXPECT_TRUE(std::any_of(rules.begin(), rules.end(),
                                [&](int r) { return r >= bands[i].second && r < bands[i + 1].first; }))
            << "no rule under line " << i;
}

// Lines of one height, as on lined paper: English and Arabic with its marks each stand between
// two rules one step apart, whatever their ink.
TEST_F(TextViewLayoutTest, LinesOfOneHeightStandBetweenRulesOneStepApart) {
    view->setRuleColor(UIColor::colorWithRed(1, 0, 0, 1));
    view->setTextAlignment(UITextAlignmentNatural);
    view->setLineHeight(19);
    view->setText("Quietly giving\n" + kArabic + "\nالرَّحْمَٰنِ الرَّحِيمِ\njoy, gypsy");
    Picture p = picture();
    auto red = [](const text_picture::Pixel& c) { return c.r > 200 && c.g < 80 && c.b < 80; };
    const std::vector<int> rules = p.rowsMostly(red, 0.3);
    const auto bands = p.inkBands(2);
    ASSERT_GE(bands.size(), 4u);
    ASSERT_GE(rules.size(), 10u);
    for (size_t i = 0; i + 1 < rules.size(); ++i) EXPECT_EQ(rules[i + 1] - rules[i], 19) << "rule " << rules[i];
    for (int rule : rules)
        for (const auto& band : bands)
            EXPECT_FALSE(rule >= band.first && rule < band.second) << "rule " << rule << " through ink " << band.first;
    for (const auto& band : bands)
        EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [&](int r) { return r >= band.second && r <= band.second + 3; }))
            << "no rule just under the line at " << band.first;
}

// A long text scrolled to its end, then emptied or cut short (cleared by code, all selected and
// deleted, replaced by a short one): what is left shows from the top, with its rules and, after
// typing, the typed letters and the caret.
TEST_F(TextViewLayoutTest, WhatIsLeftOfATextThatShrankIsDrawn) {
    view->setRuleColor(UIColor::colorWithRed(1, 0, 0, 1));
    auto red = [](const text_picture::Pixel& c) { return c.r > 200 && c.g < 80 && c.b < 80; };
    struct Road {
        const char* name;
        std::function<void()> shrink;
        bool types;  // "hi" is typed after it
    } roads[] = {
        {"cleared by code", [&] { view->setText(""); }, true},
        {"all selected, Backspace", [&] { backend.pressKey(UIResponder::KeySelectAll); backend.deleteBackward(); }, true},
        {"all selected, Delete", [&] { backend.pressKey(UIResponder::KeySelectAll); backend.pressKey(UIResponder::KeyDelete); }, true},
        {"all selected, typed over", [&] { backend.pressKey(UIResponder::KeySelectAll); }, true},
        {"a short text by code", [&] { view->setText("hi"); }, false},
    };
    std::string many;
    for (int i = 0; i < 60; ++i) many += "line " + std::to_string(i) + "\n";
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        view->setText("");
        ASSERT_TRUE(view->becomeFirstResponder());
        backend.typeText(many);
        backend.advance(600);
        ASSERT_GT(view->contentOffset().y, 600) << "the end of the long text is not in view";
        road.shrink();
        if (road.types) backend.typeText("hi");
        ASSERT_EQ(view->text(), "hi");
        backend.advance(600);
        Picture p = picture();
        EXPECT_TRUE(text_picture::showsTypedWordAtTop(p, 30));
        EXPECT_GE(p.rowsMostly(red, 0.3).size(), 8u) << "the rules are gone";
        view->resignFirstResponder();
    }
}

// Lines cut from the middle of a long text with its end in view: the caret, where they were,
// comes into view.
TEST_F(TextViewLayoutTest, ACutAwayFromTheEndBringsTheCaretIntoView) {
    std::string before, cut, after;
    for (int i = 0; i < 40; ++i) before += "line " + std::to_string(i) + "\n";
    for (int i = 40; i < 80; ++i) cut += "line " + std::to_string(i) + "\n";
    for (int i = 80; i < 120; ++i) after += "line " + std::to_string(i) + "\n";
    view->setText(before + cut + after);
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setContentOffset(view->maximumContentOffset());
    view->setSelectedRange(NSRange{static_cast<int>(before.size()), static_cast<int>(cut.size())});
    backend.deleteBackward();
    ASSERT_EQ(view->text(), before + after);
    backend.advance(600);
    Picture p = picture();
    const std::vector<int> caret = p.rowsWith(caretBlue);
    ASSERT_FALSE(caret.empty()) << "the caret is out of view";
    // At the start of the line after the cut, drawn beside it.
    const auto bands = p.inkBands(2);
    EXPECT_TRUE(std::any_of(bands.begin(), bands.end(),
                            [&](const auto& band) { return band.first <= caret.back() && band.second > caret.front(); }))
        << "no line of text beside the caret";
    const auto column = p.columnsWith(caretBlue, 0, p.height());
    EXPECT_LT(column->first, 12);
}

// A paragraph too long to lay out at once, with blanks and without: laid out a piece at a time
// between frames, it takes the height it takes laid out whole.
TEST_F(TextViewLayoutTest, ALongParagraphLaidOutPieceByPieceWrapsAsAWhole) {
    struct Case {
        std::string piece;
        int times;
    } cases[] = {{"a few words of a long paragraph, ", 1000}, {"بسماللهالرحمنالرحيم", 500}};
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.times; ++i) text += c.piece;
        SCOPED_TRACE(c.piece);
        view->setText(text);
        EXPECT_GT(view->blocksAwaitingLayout(), 0u);
        for (int i = 0; i < 1000 && view->blocksAwaitingLayout() > 0; ++i) backend.advance(16);
        ASSERT_EQ(view->blocksAwaitingLayout(), 0u);
        const double whole = sizeWithFont(text, *view->font(), CGSizeMake(220 - 16, 1e7), UILineBreakModeWordWrap).height;
        // A piece's ink may reach a point past its lines' metrics; a line broken short at a
        // cut would add a whole line.
        EXPECT_NEAR(view->contentSize().height, whole + 16, view->font()->lineHeight() / 2);
    }
}

// Out of a window a long text's unseen part waits; back in one, it is laid out between frames.
TEST_F(TextViewLayoutTest, ALongTextOutOfAWindowWaitsToBeLaidOut) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "a few words of a long paragraph, ";
    view->setText(text);
    view->removeFromSuperview();
    const size_t waiting = view->blocksAwaitingLayout();
    ASSERT_GT(waiting, 0u);
    for (int i = 0; i < 50; ++i) backend.advance(16);
    EXPECT_EQ(view->blocksAwaitingLayout(), waiting);
    window->addSubview(view);
    for (int i = 0; i < 1000 && view->blocksAwaitingLayout() > 0; ++i) backend.advance(16);
    EXPECT_EQ(view->blocksAwaitingLayout(), 0u);
}

}  // namespace
