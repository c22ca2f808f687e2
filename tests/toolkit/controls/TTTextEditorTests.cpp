/*
 * Tests a text editor that shows a one-line field until its text needs more lines and then swaps
 * in a multi-line view that takes the focus. Heights are checked against lines measured in the
 * editor's own font, as the number of lines times the height of one M, plus 18. linesOfText builds
 * text of an exact wrapped line count by adding words until the measured height would pass that
 * count. A recording delegate logs begin, change and end events and each requested resize. Its
 * optional answers let a test refuse a return or a resize, or leave the choice to the editor by
 * answering nothing. Drawing is compared pixel by pixel, so an edited editor must draw what it
 * draws for the same text set directly.
 */
#include <gtest/gtest.h>

#include "platform/text/StringDrawing.h"
#include "tests/support/TypedLine.h"
#include "tests/toolkit/controls/ControlsTestSupport.h"
#include "toolkit/controls/TTTextEditor.h"

namespace {
class TTTextEditorTest : public ControlsTest {
protected:
    // An editor across the window, laid out at its one-line height.
    std::shared_ptr<TTTextEditor> addEditor() {
        // Added at zero height, then resized to the height that sizeThatFits gives for the 320
        // width, which is one line while the text is empty.
        auto editor = addView<TTTextEditor>(*window, CGRectMake(0, 20, 320, 0));
        editor->setBackgroundColor(UIColor::colorWithRed(0.93, 0.95, 1, 1));
        editor->setFrame(CGRectMake(0, 20, 320, editor->sizeThatFits(CGSizeMake(320, 0)).height));
        editor->layoutIfNeeded();
        return editor;
    }
    // One measured line of the editor's font.
    CGFloat line(const TTTextEditor& editor) { return sizeWithFont("M", *editor.font()).height; }
};

struct RecordingEditorDelegate : TTTextEditorDelegate {
    std::vector<std::string> events;
    std::vector<CGFloat> resizes;
    // Left empty, the delegate gives no answer and the editor decides; tests set true or false to
    // decide for it.
    std::optional<bool> allowResize, allowReturn;
    void textEditorDidBeginEditing(TTTextEditor*) override { events.push_back("begin"); }
    void textEditorDidEndEditing(TTTextEditor*) override { events.push_back("end"); }
    void textEditorDidChange(TTTextEditor*) override { events.push_back("change"); }
    std::optional<bool> textEditorShouldReturn(TTTextEditor*) override { return allowReturn; }
    std::optional<bool> textEditorShouldResizeBy(TTTextEditor*, CGFloat by) override {
        // Records each requested change of height, which a test later expects to start at one
        // line.
        resizes.push_back(by);
        return allowResize;
    }
};

// Words enough for the given number of wrapped lines at the editor's text width.
std::string linesOfText(const TTTextEditor& editor, int lines) {
    std::string text;
    // Measured at the frame width less 31, the width these tests treat as the text width.
    CGFloat width = editor.frame().size.width - 31;
    // Adds one word at a time and returns the last text that still fits: for 2 lines, the longest
    // run of words whose wrapped height is at most two M heights plus 0.5. For 0 lines even one
    // word is too tall, so the text is empty.
    while (true) {
        std::string next = text.empty() ? "word" : text + " word";
        CGFloat h = sizeWithFont(next, *editor.font(), CGSizeMake(width, 1e9), UILineBreakModeWordWrap).height;
        if (h > lines * sizeWithFont("M", *editor.font()).height + 0.5) return text;
        text = next;
    }
}
}  // namespace

TEST_F(TTTextEditorTest, HeightFollowsTheLinesWithinTheLimits) {
    auto editor = addEditor();
    CGFloat lh = line(*editor);
    struct Case {
        const char* what;
        int lines;  // of wrapped text; 0 for an empty text
        const char* suffix;
        bool extraLine;
        int minLines, maxLines;
        CGFloat expectedLines;
        bool overflowed;
    } cases[] = {
        {"empty measures as one M", 0, "", false, 0, 0, 1, false},
        {"two lines", 2, "", false, 0, 0, 2, false},
        {"a final line feed adds a line", 1, "\n", false, 0, 0, 2, false},
        {"and the extra line one more", 1, "\n", true, 0, 0, 3, false},
        {"the minimum raises", 1, "", false, 3, 0, 3, false},
        {"five lines under a maximum of three", 5, "", false, 0, 3, 3, true},
        {"three lines at a maximum of three", 3, "", false, 0, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->setMinNumberOfLines(c.minLines);
        editor->setMaxNumberOfLines(c.maxLines);
        editor->setShowsExtraLine(c.extraLine);
        // Autoresizing is off so that setText leaves the frame alone and the measure is read
        // directly.
        editor->setAutoresizesToText(false);
        editor->setText((c.lines ? linesOfText(*editor, c.lines) : "") + c.suffix);
        editor->textField().setHidden(false);
        bool overflowed = false;
        int lines = 0;
        // For example, one line of words ending in a line feed, with the extra line shown,
        // measures 3 * lh + 18.
        EXPECT_NEAR(editor->heightThatFits(&overflowed, &lines), c.expectedLines * lh + 18, 0.5);
        EXPECT_EQ(overflowed, c.overflowed);
        // The count reported is the wrapped lines of the words, at least 1; a final line feed or
        // the extra line makes the height taller without raising this count.
        EXPECT_EQ(lines, std::max(1, c.lines));
    }
}

TEST_F(TTTextEditorTest, TypingGrowsTheEditorToItsLimitAndSwapsControlsQuietly) {
    auto editor = addEditor();
    RecordingEditorDelegate delegate;
    editor->setDelegate(&delegate);
    editor->setMaxNumberOfLines(3);
    CGFloat lh = line(*editor);
    CGFloat oneLine = editor->frame().size.height;
    EXPECT_NEAR(oneLine, lh + 18, 0.5);

    ASSERT_TRUE(editor->becomeFirstResponder());
    EXPECT_TRUE(editor->isEditing());
    // No multi-line view exists before the text needs one.
    EXPECT_FALSE(editor->textView());

    std::string twoLines = linesOfText(*editor, 2);
    std::string firstLine = linesOfText(*editor, 1);
    backend.typeText(firstLine);
    // A full first line keeps the one-line height exactly.
    EXPECT_EQ(editor->frame().size.height, oneLine);
    EXPECT_EQ(&editor->activeTextField(), &editor->textField());

    // The word that wraps turns the field into the multi-line view, which keeps the focus.
    backend.typeText(twoLines.substr(firstLine.size()));
    ASSERT_TRUE(editor->textView());
    EXPECT_EQ(&editor->activeTextField(), editor->textView());
    EXPECT_TRUE(editor->textView()->isFirstResponder());
    EXPECT_EQ(editor->text(), twoLines);
    EXPECT_NEAR(editor->frame().size.height, 2 * lh + 18, 0.5);
    shot("tttexteditor-two-lines");

    // More text stops at three lines and scrolls inside.
    backend.typeText(linesOfText(*editor, 6).substr(twoLines.size()));
    // The view scrolls once it knows it overflows: from the next keystroke on.
    backend.typeText(" end");
    // The height stops at the three-line limit.
    EXPECT_NEAR(editor->frame().size.height, 3 * lh + 18, 0.5);
    EXPECT_TRUE(editor->overflowed());
    EXPECT_TRUE(editor->textView()->overflowed());
    EXPECT_TRUE(editor->textView()->isScrollEnabled());
    EXPECT_GT(editor->textView()->contentOffset().y, 0);
    shot("tttexteditor-limit");

    // Emptied, it is one line again, in the field, still focused.
    editor->setText("");
    backend.advance(10);
    EXPECT_EQ(&editor->activeTextField(), &editor->textField());
    EXPECT_TRUE(editor->textField().isFirstResponder());
    EXPECT_NEAR(editor->frame().size.height, oneLine, 0.5);

    // Every resize was asked about; the delegate saw one begin and never an end.
    EXPECT_NEAR(delegate.resizes.front(), lh, 0.5);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "begin"), 1);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "end"), 0);
    EXPECT_TRUE(editor->isEditing());
    editor->resignFirstResponder();
    // Resigning reports the end of editing to the delegate at last.
    EXPECT_EQ(delegate.events.back(), "end");
    EXPECT_FALSE(editor->isEditing());
}

TEST_F(TTTextEditorTest, ReturnInTheFieldOpensTheViewWithALineFeedAndASpace) {
    auto editor = addEditor();
    RecordingEditorDelegate delegate;
    editor->setDelegate(&delegate);
    ASSERT_TRUE(editor->becomeFirstResponder());
    backend.typeText("Salam");

    // A refused return keeps the text in the one-line field.
    delegate.allowReturn = false;
    backend.pressKey(UIResponder::KeyReturn);
    EXPECT_EQ(&editor->activeTextField(), &editor->textField());

    // With no answer, the editor handles return itself: it adds a line feed and a space and swaps
    // in the multi-line view at two lines.
    delegate.allowReturn = std::nullopt;
    backend.pressKey(UIResponder::KeyReturn);
    ASSERT_TRUE(editor->textView());
    EXPECT_EQ(&editor->activeTextField(), editor->textView());
    EXPECT_EQ(editor->text(), "Salam\n ");
    EXPECT_NEAR(editor->frame().size.height, 2 * line(*editor) + 18, 0.5);

    // In the view a refused return changes nothing.
    delegate.allowReturn = false;
    backend.pressKey(UIResponder::KeyReturn);
    EXPECT_EQ(editor->text(), "Salam\n ");
}

TEST_F(TTTextEditorTest, TheDelegateCanRefuseAResizeAndAnUnlaidEditorAsksNothing) {
    RecordingEditorDelegate delegate;
    // Zero height means the editor was never laid out: setting three lines of text neither resizes
    // it nor asks the delegate.
    auto unlaid = addView<TTTextEditor>(*window, CGRectMake(0, 0, 320, 0));
    unlaid->setDelegate(&delegate);
    unlaid->setText(linesOfText(*unlaid, 3));
    EXPECT_EQ(unlaid->frame().size.height, 0);
    EXPECT_TRUE(delegate.resizes.empty());

    auto editor = addEditor();
    editor->setDelegate(&delegate);
    // The one request is refused, so the frame keeps its height.
    delegate.allowResize = false;
    CGFloat before = editor->frame().size.height;
    editor->setText(linesOfText(*editor, 3));
    EXPECT_EQ(delegate.resizes.size(), 1u);
    EXPECT_EQ(editor->frame().size.height, before);
}

TEST_F(TTTextEditorTest, ASelfSizingViewKeepsItsTextInPlaceUntilItOverflows) {
    TTTextView view(CGRectMake(0, 0, 200, 40));
    view.setContentSize(CGSizeMake(200, 400));
    view.setAutoresizesToText(true);
    // A view that sizes to its text keeps the offset at 0 until it has overflowed; after that it
    // takes the offset of 50.
    view.setContentOffset(CGPointMake(0, 50), false);
    EXPECT_EQ(view.contentOffset().y, 0);
    view.setOverflowed(true);
    view.setContentOffset(CGPointMake(0, 50), false);
    EXPECT_EQ(view.contentOffset().y, 50);
}

TEST_F(TTTextEditorTest, TheContainerScrollsToACursorAtTheEnd) {
    auto scroll = addView<UIScrollView>(*window, CGRectMake(0, 0, 320, 100));
    auto editor = std::make_shared<TTTextEditor>(CGRectMake(0, 0, 320, 60));
    scroll->addSubview(editor);
    editor->setText("one\ntwo\nthree");
    ASSERT_TRUE(editor->textView());

    scroll->setContentSize(CGSizeMake(320, 300));
    // Offset 2 lies in the first line; 13 is after the last character of the 13-character text.
    editor->textView()->setSelectedRange({2, 0});
    editor->scrollContainerToCursor(*scroll);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    editor->textView()->setSelectedRange({13, 0});
    editor->scrollContainerToCursor(*scroll);
    // Content of 300 in a scroll view 100 tall allows an offset of at most 200, which the end of
    // the text reaches.
    EXPECT_EQ(scroll->contentOffset().y, 200);

    // Content of 80 is shorter than the 100-tall view, so the offset goes back to 0.
    scroll->setContentSize(CGSizeMake(320, 80));
    editor->scrollContainerToCursor(*scroll);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// Delete and Backspace edit the editor on one line and on several: what it draws afterwards is
// what it draws for the text they leave.
TEST_F(TTTextEditorTest, DeleteAndBackspaceEditOneLineAndSeveral) {
    // Backspace has no key constant here, so it is marked -1 and routed to deleteBackward.
    constexpr int kBackspace = -1;
    struct Case {
        const char* typed;
        std::vector<int> keys;  // UIResponder keys, kBackspace
        const char* shown;
    };
    // In the second case Delete at the end of the text removes nothing, so only Backspace takes
    // the last letter.
    const Case cases[] = {
        {"Salam", {UIResponder::KeyHome, UIResponder::KeyDelete}, "alam"},
        {"Salam", {UIResponder::KeyDelete, kBackspace}, "Sala"},
        {"Salam\nSalam", {UIResponder::KeyHome, UIResponder::KeyDelete}, "alam\nSalam"},
        {"Salam\nSalam", {UIResponder::KeyDelete, kBackspace}, "Salam\nSala"},
        {"سلام\nسلام", {UIResponder::KeyHome, UIResponder::KeyDelete}, "لام\nسلام"},
    };
    auto editor = addEditor();
    editor->setMaxNumberOfLines(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.shown);
        // Lays the editor out and reads every pixel of its rect in window coordinates.
        auto drawn = [&] {
            editor->layoutIfNeeded();
            return backend.pixelsIn(editor->convertRectToView(editor->bounds(), nullptr));
        };
        editor->setText(c.typed);
        ASSERT_TRUE(editor->becomeFirstResponder());
        for (int key : c.keys) key == kBackspace ? backend.deleteBackward() : backend.pressKey(key);
        editor->resignFirstResponder();
        const auto edited = drawn();
        // The same editor, set directly to the expected text, gives the reference picture; every
        // pixel's colour must match.
        editor->setText(c.shown);
        const auto expected = drawn();
        ASSERT_EQ(edited.size(), expected.size());
        EXPECT_TRUE(std::equal(edited.begin(), edited.end(), expected.begin(), [](const auto& a, const auto& b) {
            return a.r == b.r && a.g == b.g && a.b == b.b;
        }));
    }
}

// An editor typed past its lines, then emptied (all selected and deleted, or by code) and
// written again: the new word shows on its first line with the caret after it, whether the
// editor sizes itself to its text (up to three lines) or keeps its size.
TEST_F(TTTextEditorTest, AWordTypedAfterALongTextWasEmptiedIsDrawn) {
    struct Road {
        const char* name;
        std::function<void(TTTextEditor&)> empty;
    } roads[] = {
        {"all selected, Backspace", [&](TTTextEditor&) { backend.pressKey(UIResponder::KeySelectAll); backend.deleteBackward(); }},
        {"all selected, Delete", [&](TTTextEditor&) { backend.pressKey(UIResponder::KeySelectAll); backend.pressKey(UIResponder::KeyDelete); }},
        {"emptied by code", [&](TTTextEditor& editor) { editor.setText(""); }},
    };
    // Every way of emptying is tried both with the editor sizing itself to its text and with a
    // fixed frame.
    for (bool sizesToText : {true, false}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(sizesToText ? "sized to its text, " : "of a fixed size, ") + road.name);
            auto editor = addEditor();
            editor->setMaxNumberOfLines(3);
            editor->setAutoresizesToText(sizesToText);
            // A fixed editor is given a height of 80 and keeps it, because it does not size to its
            // text.
            if (!sizesToText) editor->setFrame(CGRectMake(0, 20, 320, 80));
            ASSERT_TRUE(editor->becomeFirstResponder());
            backend.typeText("Salam");
            backend.pressKey(UIResponder::KeyReturn);  // the multi-line view takes over
            ASSERT_TRUE(editor->textView());
            // Twelve more lines go past the three-line limit, so the view has scrolled down; the
            // assert confirms it before the text is emptied.
            for (int i = 0; i < 12; ++i) {
                backend.pressKey(UIResponder::KeyReturn);
                backend.typeText("line");
            }
            backend.advance(100);
            ASSERT_GT(editor->textView()->contentOffset().y, 40) << "the end of the text is not in view";
            road.empty(*editor);
            backend.typeText("hi");
            ASSERT_EQ(editor->text(), "hi");
            backend.advance(100);
            editor->layoutIfNeeded();
            const text_picture::Picture shown(backend, editor->convertRectToView(editor->bounds(), nullptr));
            EXPECT_TRUE(text_picture::showsTypedWordAtTop(shown, 30));
            editor->resignFirstResponder();
            // Each run removes its editor, so the next run starts with a new editor.
            editor->removeFromSuperview();
        }
    }
}
