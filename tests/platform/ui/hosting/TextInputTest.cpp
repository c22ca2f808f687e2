#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/foundation/Localization.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UITextField.h"
#include "platform/ui/hosting/UITextView.h"
#include "platform/ui/hosting/UIViewController.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/TextPicture.h"

namespace {

struct FieldDelegate : UITextFieldDelegate {
    std::vector<std::string> calls;
    bool refuseDigits = false;
    void textFieldDidBeginEditing(UITextField*) override { calls.push_back("begin"); }
    void textFieldDidEndEditing(UITextField*) override { calls.push_back("end"); }
    bool shouldChangeCharactersInRange(UITextField*, NSRange r, const std::string& s) override {
        calls.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
        return !(refuseDigits && !s.empty() && std::isdigit(static_cast<unsigned char>(s[0])));
    }
    bool textFieldShouldReturn(UITextField* f) override {
        calls.push_back("return");
        f->resignFirstResponder();
        return true;
    }
};

class TextInputTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        UIKeyboard::shared().reset();
        for (const char* n : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, UIKeyboardWillHideNotification,
                              UIKeyboardDidHideNotification})
            NSNotificationCenter::defaultCenter().addObserver(this, n, [this, n] {
                notes.push_back(n);
                frames.push_back(UIKeyboard::userInfo().frameEnd);
            });
        field = std::make_shared<UITextField>(CGRectMake(20, 40, 280, 31));
        field->setBorderStyle(UITextBorderStyleRoundedRect);
        field->setDelegate(&delegate);
        window->addSubview(field);
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        field->removeFromSuperview();
        field.reset();
        UIKeyboard::shared().reset();
        setPlatformRightToLeftLookup(nullptr);
        UITest::TearDown();
    }
    // The fixture's field and a text view, reached alike.
    struct Input {
        const char* name;
        UIResponder* responder;
        UIView* shown;
        std::function<void(const std::string&)> setText;
        std::function<void(NSRange)> select;
        std::function<std::string()> text;
    };
    std::vector<Input> bothInputs(UITextView& view) {
        UITextField& f = *field;
        return {{"text field", &f, &f, [&f](const std::string& t) { f.setText(t); }, [&f](NSRange r) { f.setSelectedRange(r); },
                 [&f] { return f.text(); }},
                {"text view", &view, &view, [&view](const std::string& t) { view.setText(t); },
                 [&view](NSRange r) { view.setSelectedRange(r); }, [&view] { return view.text(); }}};
    }
    void tapKey(const std::string& key) {
        UIKeyboardPanel* panel = UIKeyboard::shared().panel();
        ASSERT_NE(panel, nullptr);
        CGPoint p = panel->convertPointToView(panel->centerOfKey(key), nullptr);
        backend.tap(p);
    }
    std::vector<std::string> notes;
    std::vector<CGRect> frames;
    FieldDelegate delegate;
    std::shared_ptr<UITextField> field;
};

TEST_F(TextInputTest, TappingAFieldRaisesTheKeyboardWithNotificationsAndFrames) {
    backend.tap(CGPointMake(100, 55));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(notes, std::vector<std::string>{UIKeyboardWillShowNotification});
    EXPECT_TRUE(near(frames[0], CGRectMake(0, 480 - 216, 320, 216)));
    EXPECT_TRUE(near(UIKeyboard::userInfo().frameBegin, CGRectMake(0, 480, 320, 216)));
    EXPECT_TRUE(near(UIKeyboard::userInfo().bounds, CGRectMake(0, 0, 320, 216)));
    backend.advance(300);
    EXPECT_EQ(notes.back(), UIKeyboardDidShowNotification);
    EXPECT_TRUE(near(UIKeyboard::shared().panel()->frame(), CGRectMake(0, 264, 320, 216)));

    field->resignFirstResponder();
    EXPECT_EQ(notes.back(), UIKeyboardWillHideNotification);
    EXPECT_TRUE(near(frames.back(), CGRectMake(0, 480, 320, 216)));
    backend.advance(300);
    EXPECT_EQ(notes.back(), UIKeyboardDidHideNotification);
    EXPECT_EQ(UIKeyboard::shared().panel()->superview(), nullptr);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(TextInputTest, TypingThroughThePanelKeys) {
    field->setReturnKeyType(UIReturnKeySearch);
    ASSERT_TRUE(field->becomeFirstResponder());
    backend.advance(300);
    for (const char* k : {"shift", "s", "a", "l", "a", "m", "space", "x", "delete"}) tapKey(k);
    EXPECT_EQ(field->text(), "Salam ");
    tapKey("123");
    tapKey("7");
    EXPECT_EQ(field->text(), "Salam 7");
    tapKey("return");
    EXPECT_EQ(delegate.calls.back(), "end");
    EXPECT_EQ(delegate.calls[delegate.calls.size() - 2], "return");
    EXPECT_FALSE(field->isFirstResponder());
}

// A keyboard raised again after the interface turned right to left shows the Arabic letters,
// though its size did not change; and the Latin ones again after it turned back.
TEST_F(TextInputTest, TheKeyboardRisesInTheLettersOfTheInterfaceLanguage) {
    bool rightToLeft = false;
    setPlatformRightToLeftLookup([&rightToLeft] { return rightToLeft; });
    for (const auto& [rtl, letter] : {std::pair{false, "q"}, std::pair{true, "\u0636"}, std::pair{false, "q"}}) {
        rightToLeft = rtl;
        field->setText("");
        ASSERT_TRUE(field->becomeFirstResponder());
        backend.advance(300);
        UIKeyboardPanel* panel = UIKeyboard::shared().panel();
        ASSERT_NE(panel, nullptr);
        // The first key of the top row.
        const CGRect keys = panel->bounds();
        backend.tap(panel->convertPointToView(CGPointMake(keys.size.width / 20, keys.size.height / 8), nullptr));
        EXPECT_EQ(field->text(), letter) << (rtl ? "right to left" : "left to right");
        field->resignFirstResponder();
        backend.advance(300);
    }
}

// The Arabic keyboard's narrow key for the Latin letters reads "ABC" whole, its caption shrunk
// to the key: the last letter as tall as the caption, not "AB" and a hyphen.
TEST_F(TextInputTest, TheLatinLettersKeyShowsItsWholeCaption) {
    setPlatformRightToLeftLookup([] { return true; });
    ASSERT_TRUE(field->becomeFirstResponder());
    backend.advance(300);
    UIKeyboardPanel* panel = UIKeyboard::shared().panel();
    ASSERT_NE(panel, nullptr);
    // The face of the key at the left of the third row, inside its shadow.
    const CGSize size = panel->bounds().size;
    const text_picture::Picture key(backend, *panel, CGRectMake(0, size.height / 2 + 6, size.width / 10, size.height / 4 - 12));
    const auto inkRows = [&](int fromColumn, int toColumn) {
        int top = key.height(), bottom = -1;
        for (int y = 0; y < key.height(); ++y)
            for (int x = fromColumn; x <= toColumn; ++x)
                if (text_picture::darkInk(key.at(x, y))) top = std::min(top, y), bottom = std::max(bottom, y);
        return bottom - top + 1;
    };
    const auto ink = key.columnsWith(text_picture::darkInk, 0, key.height());
    ASSERT_TRUE(ink);
    // The last letter: the inked columns after the caption's last blank one.
    int lastLetter = ink->second;
    while (lastLetter > ink->first && inkRows(lastLetter - 1, lastLetter - 1) > 0) --lastLetter;
    const int caption = inkRows(ink->first, ink->second);
    EXPECT_GE(caption, 6);
    EXPECT_GE(inkRows(lastLetter, ink->second), caption * 2 / 3)
        << "the last letter is " << inkRows(lastLetter, ink->second) << " rows tall, the caption " << caption;
}

TEST_F(TextInputTest, PhysicalKeysTypeAndRangesCountUtf16) {
    ASSERT_TRUE(field->becomeFirstResponder());
    backend.typeText("سلام");
    backend.pressKey(UIResponder::KeyLeft);
    backend.deleteBackward();  // removes the second-to-last letter
    EXPECT_EQ(field->text(), "سلم");
    EXPECT_EQ(field->selectedRange(), (NSRange{2, 0}));
    std::vector<std::string> expected = {"begin", "change 0,0 'سلام'", "change 2,1 ''"};
    EXPECT_EQ(delegate.calls, expected);
    delegate.refuseDigits = true;
    backend.typeText("1");
    EXPECT_EQ(field->text(), "سلم");
    field->selectAll();
    backend.typeText("x");  // replaces everything
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(delegate.calls.back(), "change 0,3 'x'");
}

// The editing keys through the clipboard: select all, copy, cut, paste; a space and the arrows
// edit the field, and never reach a list behind it.
TEST_F(TextInputTest, EditingKeysUseTheClipboardAndSpaceTypes) {
    std::string clipboard;
    UIApplication::sharedApplication().setTextClipboard([&] { return clipboard; },
                                                        [&](const std::string& t) { clipboard = t; });
    int unhandled = 0;
    UIApplication::sharedApplication().setUnhandledKeyHandler([&](int) { return ++unhandled, true; });
    ASSERT_TRUE(field->becomeFirstResponder());
    backend.typeText("al kahf");
    backend.pressKey(UIResponder::KeySpace);
    backend.pressKey(UIResponder::KeyUp);
    backend.pressKey(UIResponder::KeyDown);
    EXPECT_EQ(field->text(), "al kahf ");
    backend.pressKey(UIResponder::KeySelectAll);
    backend.pressKey(UIResponder::KeyCopy);
    EXPECT_EQ(clipboard, "al kahf ");
    backend.pressKey(UIResponder::KeyCut);
    EXPECT_EQ(field->text(), "");
    backend.pressKey(UIResponder::KeyPaste);
    backend.pressKey(UIResponder::KeyPaste);
    EXPECT_EQ(field->text(), "al kahf al kahf ");
    EXPECT_EQ(unhandled, 0);

    // Hidden, the field hears nothing more; a space then goes to the screen's list.
    field->setHidden(true);
    backend.typeText("x");
    backend.pressKey(UIResponder::KeySpace);
    EXPECT_EQ(field->text(), "al kahf al kahf ");
    EXPECT_EQ(unhandled, 1);
}

// Backspace and Delete in a one-line field and a text view, read from what each draws: Delete
// takes the character after the caret (in logical order in Arabic), Backspace the one before,
// either takes a selection whole, and neither reaches past the text's ends.
TEST_F(TextInputTest, BackspaceAndDeleteEditFieldsAndTextViews) {
    constexpr int kBackspace = -1;
    struct Case {
        const char* typed;
        std::vector<int> keys;  // UIResponder keys, kBackspace
        std::optional<NSRange> selection;
        const char* shown;
    };
    const Case cases[] = {
        {"Salam", {UIResponder::KeyHome, UIResponder::KeyDelete}, {}, "alam"},
        {"Salam", {UIResponder::KeyHome, UIResponder::KeyRight, UIResponder::KeyDelete}, {}, "Slam"},
        {"Salam", {UIResponder::KeyDelete}, {}, "Salam"},
        {"Salam", {kBackspace}, {}, "Sala"},
        {"Salam", {UIResponder::KeyHome, kBackspace}, {}, "Salam"},
        {"Salam", {UIResponder::KeyDelete}, NSRange{1, 3}, "Sm"},
        {"Salam", {kBackspace}, NSRange{1, 3}, "Sm"},
        {"Salam", {UIResponder::KeySelectAll, UIResponder::KeyDelete}, {}, ""},
        {"Salam", {UIResponder::KeySelectAll, kBackspace}, {}, ""},
        {"سلام", {UIResponder::KeyHome, UIResponder::KeyDelete}, {}, "لام"},
        {"سلام", {UIResponder::KeyHome, UIResponder::KeyRight, UIResponder::KeyDelete}, {}, "سام"},
        {"سلام", {UIResponder::KeyDelete}, {}, "سلام"},
        {"سلام", {kBackspace}, {}, "سلا"},
        {"سلام", {UIResponder::KeyHome, kBackspace}, {}, "سلام"},
        {"سلام", {UIResponder::KeyDelete}, NSRange{1, 2}, "سم"},
        {"a😀b", {UIResponder::KeyHome, UIResponder::KeyRight, UIResponder::KeyDelete}, {}, "ab"},
    };
    auto view = addView<UITextView>(*window, CGRectMake(20, 100, 280, 120));
    const std::vector<Input> inputs = bothInputs(*view);
    for (const Input& input : inputs)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(input.name) + ": " + c.typed + " -> '" + c.shown + "'");
            const CGRect rect = input.shown->convertRectToView(input.shown->bounds(), nullptr);
            auto drawn = [&] {
                const text_picture::Picture p(backend, rect);
                std::vector<int> values;
                for (int y = 0; y < p.height(); ++y)
                    for (int x = 0; x < p.width(); ++x) values.push_back(p.at(x, y).r << 16 | p.at(x, y).g << 8 | p.at(x, y).b);
                return values;
            };
            input.setText("");
            ASSERT_TRUE(input.responder->becomeFirstResponder());
            backend.typeText(c.typed);
            if (c.selection) input.select(*c.selection);
            for (int key : c.keys)
                key == kBackspace ? backend.deleteBackward() : backend.pressKey(key);
            input.responder->resignFirstResponder();
            const auto edited = drawn();
            input.setText(c.shown);
            EXPECT_EQ(edited, drawn());
            if (std::string(c.typed) != c.shown) {
                input.setText(c.typed);
                EXPECT_NE(edited, drawn());
            }
        }
    view->removeFromSuperview();
}

// Ctrl+A in a text view shows what it selected: the selection's colour under every line of
// the text, Latin and Arabic, and no more once the caret moves.
TEST_F(TextInputTest, SelectAllInATextViewShowsTheSelection) {
    auto view = addView<UITextView>(*window, CGRectMake(20, 100, 280, 200));
    view->setText("first line\nسلام عليكم\nthird");
    ASSERT_TRUE(view->becomeFirstResponder());
    auto selectedRows = [&] {
        backend.frame();
        int rows = 0;
        for (double y = 100.5; y < 300; y += 1) {
            bool any = false;
            for (double x = 20.5; x < 300 && !any; x += 1) {
                const auto p = backend.pixelAt(CGPointMake(x, y));
                any = p.b > 230 && p.r > 150 && p.r < 200 && p.g > 180 && p.g < 225;
            }
            rows += any ? 1 : 0;
        }
        return rows;
    };
    EXPECT_EQ(selectedRows(), 0);
    backend.pressKey(UIResponder::KeySelectAll);
    EXPECT_EQ(view->selectedRange(), (NSRange{0, 27}));
    const double line = view->font()->lineHeight();
    EXPECT_GE(selectedRows(), static_cast<int>(3 * line * 0.8));
    backend.pressKey(UIResponder::KeyEnd);
    EXPECT_EQ(selectedRows(), 0);
}

// A touch inside the text of a field or a text view puts the caret at the letter boundary nearest
// it, Latin from the left and Arabic from the right, whether the input had the caret or not: the
// caret is drawn where the touch was, and typing lands there.
TEST_F(TextInputTest, ATouchInsideTheTextPutsTheCaretThere) {
    auto view = addView<UITextView>(*window, CGRectMake(20, 100, 280, 120));
    const std::vector<Input> inputs = bothInputs(*view);
    struct Case {
        const char* text;  // two words on its last line
        bool rightToLeft;
        const char* typed;
        bool lines;  // more than one: for the text view alone
    };
    const Case cases[] = {
        {"Salam alaikum", false, "X", false},
        {"في سبيل", true, "و", false},
        {"first line\nIn peace", false, "X", true},
    };
    for (const Input& input : inputs)
        for (const Case& c : cases) {
            if (c.lines && input.shown != view.get()) continue;
            SCOPED_TRACE(std::string(input.name) + ": " + c.text);
            input.responder->resignFirstResponder();
            input.setText(c.text);
            std::string expected = c.text;
            // Away from the caret's place at first, and with the caret already in the text.
            for (bool focused : {false, true}) {
                SCOPED_TRACE(focused ? "focused" : "not focused");
                if (focused) backend.pressKey(UIResponder::KeyEnd);
                const auto at = text_picture::secondWordStart(backend, *input.shown, c.rightToLeft);
                ASSERT_TRUE(at.has_value()) << "no space drawn between the words";
                backend.tap(*at);
                const CGRect frame = screen_touches::displayRect(*input.shown);
                const text_picture::Picture p(backend, frame);
                const auto caret = p.columnsWith(text_picture::caretBlue, 0, p.height());
                ASSERT_TRUE(caret.has_value()) << "no caret after the touch";
                EXPECT_NEAR(frame.origin.x + caret->first, at->x, 3) << "the caret is not drawn where the text was touched";
                backend.typeText(c.typed);
                expected.insert(expected.rfind(' ') + 1, c.typed);
                EXPECT_EQ(input.text(), expected);
            }
        }
    view->removeFromSuperview();
}

// Up and Down in a text view move between its lines, keeping the column where the line allows.
TEST_F(TextInputTest, UpAndDownMoveBetweenTheLinesOfATextView) {
    auto view = addView<UITextView>(*window, CGRectMake(20, 100, 280, 200));
    view->setText("first line\nab\nthird line");
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setSelectedRange(NSRange{8, 0});  // "first li|ne"
    backend.pressKey(UIResponder::KeyDown);
    EXPECT_EQ(view->selectedRange().location, 13);  // the end of "ab"
    backend.pressKey(UIResponder::KeyDown);
    EXPECT_EQ(view->selectedRange().location, 16);  // "th|ird"
    backend.pressKey(UIResponder::KeyUp);
    backend.pressKey(UIResponder::KeyUp);
    EXPECT_EQ(view->selectedRange().location, 2);
    backend.pressKey(UIResponder::KeyUp);
    EXPECT_EQ(view->selectedRange().location, 0);
    view->removeFromSuperview();
}

TEST_F(TextInputTest, MovingFocusBetweenFieldsKeepsTheKeyboardUp) {
    auto other = std::make_shared<UITextField>(CGRectMake(20, 100, 280, 31));
    window->addSubview(other);
    ASSERT_TRUE(field->becomeFirstResponder());
    backend.advance(300);
    notes.clear();
    ASSERT_TRUE(other->becomeFirstResponder());
    backend.advance(300);
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(UIKeyboard::shared().isVisible());
    EXPECT_FALSE(field->isEditing());
    backend.typeText("b");
    EXPECT_EQ(other->text(), "b");
    EXPECT_EQ(field->text(), "");
    other->resignFirstResponder();
    EXPECT_EQ(notes, std::vector<std::string>{UIKeyboardWillHideNotification});
    other->removeFromSuperview();
}

TEST_F(TextInputTest, LandscapeKeyboardIsShorter) {
    class Turning : public UIViewController {
        bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    };
    UIViewController::installPlatformHooks();
    auto root = std::make_shared<Turning>();
    window->setRootViewController(root);
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    backend.advance(500);
    auto f = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 31));
    root->view()->addSubview(f);
    ASSERT_TRUE(f->becomeFirstResponder());
    EXPECT_TRUE(near(UIKeyboard::userInfo().bounds, CGRectMake(0, 0, 480, 162)));
    EXPECT_DOUBLE_EQ(frames.back().size.width, 162);  // turned into the portrait window
    EXPECT_DOUBLE_EQ(frames.back().size.height, 480);

    // Turned while it is up, it takes the other height and says so again.
    backend.advance(500);
    notes.clear();
    backend.rotate(UIDeviceOrientationPortrait);
    backend.advance(500);
    EXPECT_EQ(notes, (std::vector<std::string>{UIKeyboardWillShowNotification, UIKeyboardDidShowNotification}));
    EXPECT_TRUE(near(UIKeyboard::userInfo().bounds, CGRectMake(0, 0, 320, 216)));
    EXPECT_TRUE(near(frames.back(), CGRectMake(0, 480 - 216, 320, 216)));
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    backend.advance(500);
    EXPECT_TRUE(near(UIKeyboard::userInfo().bounds, CGRectMake(0, 0, 480, 162)));
    // On the display: the keyboard's top edge is 162 points above the bottom.
    const auto above = backend.pixelAt(CGPointMake(240, 320 - 162 - 3));
    const auto on = backend.pixelAt(CGPointMake(5, 320 - 162 + 3));
    EXPECT_NE(above.r + above.g + above.b, on.r + on.g + on.b);
    EXPECT_TRUE(f->isFirstResponder());
}

// Arabic typed into a field runs leftwards: the caret after it stands at its left end, the one
// before it at its right.
TEST_F(TextInputTest, TheCaretFollowsArabicTextLeftwards) {
    backend.tap(CGPointMake(160, 55));
    ASSERT_TRUE(field->isEditing());
    backend.typeText("الرحمن الرحيم");
    const CGRect frame = field->convertRectToView(field->bounds(), nullptr);
    text_picture::Picture end(backend, frame);
    const auto ink = end.columnsWith(text_picture::darkInk, 0, end.height());
    const auto caret = end.columnsWith(text_picture::caretBlue, 0, end.height());
    ASSERT_TRUE(ink && caret);
    EXPECT_LE(caret->first, ink->first + 1) << "caret at " << caret->first << ", text from " << ink->first;
    EXPECT_GE(caret->first, ink->first - 6) << "caret at " << caret->first << ", text from " << ink->first;

    backend.pressKey(UIResponder::KeyHome);
    text_picture::Picture start(backend, frame);
    const auto startCaret = start.columnsWith(text_picture::caretBlue, 0, start.height());
    ASSERT_TRUE(startCaret);
    EXPECT_GE(startCaret->first, ink->second - 3) << "caret at " << startCaret->first << ", text to " << ink->second;
}

// A field shows one line: a long text looks as its start does alone, Latin from the left and
// Arabic from the right.
TEST_F(TextInputTest, ALongTextShowsAsItsStartAlone) {
    struct Case {
        const char* piece;
        bool editing;
    };
    for (const Case& c : {Case{"In the name of God ", false}, Case{"بسم الله الرحمن الرحيم ", false}}) {
        SCOPED_TRACE(c.piece);
        std::string part, whole;
        for (int i = 0; i < 20; ++i) part += c.piece;
        for (int i = 0; i < 2000; ++i) whole += c.piece;
        auto picture = [&](const std::string& text) {
            field->resignFirstResponder();
            field->setText(text);
            if (c.editing) field->becomeFirstResponder();
            const text_picture::Picture p(backend, field->convertRectToView(field->bounds(), nullptr));
            std::vector<int> values;
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x) values.push_back(p.at(x, y).r << 16 | p.at(x, y).g << 8 | p.at(x, y).b);
            return values;
        };
        EXPECT_EQ(picture(whole), picture(part));
    }
}

}  // namespace
