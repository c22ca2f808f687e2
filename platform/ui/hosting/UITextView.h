#pragma once
// A scrolling, wrapping, editable text: typing from the keyboard panel or keys
// (return inserts a line end), the delegate's questions and notices, and a
// callback when the content size changes.
//
// The text is laid out in blocks (its paragraphs, long ones cut into pieces of a bounded
// size), so no single layout grows with the text. A short text is laid out whole at once; in
// a long one the blocks in view are laid out as they come into view and the others a few at a
// time between frames while the view is in a window, their heights estimated until then. Only
// the part in view is drawn.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/StringDrawing.h"
#include "platform/ui/hosting/TextEditBuffer.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UIScrollView.h"

class NSTimer;
class UITextView;

inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class UITextViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(UITextView* view) { return true; }
    virtual void textViewDidBeginEditing(UITextView* view) {}
    virtual bool textViewShouldEndEditing(UITextView* view) { return true; }
    virtual void textViewDidEndEditing(UITextView* view) {}
    virtual bool shouldChangeTextInRange(UITextView* view, NSRange range, const std::string& text) { return true; }
    virtual void textViewDidChange(UITextView* view) {}
    virtual void textViewDidChangeSelection(UITextView* view) {}
};

class UITextView : public UIScrollView, public UITextInputTraits {
public:
    explicit UITextView(CGRect frame = CGRectZero);
    ~UITextView() override;

    const std::string& text() const { return buffer_.text(); }
    void setText(const std::string& text);
    const UIFontPtr& font() const { return font_; }
    void setFont(UIFontPtr font);
    const UIColorPtr& textColor() const { return textColor_; }
    void setTextColor(UIColorPtr c);
    UITextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(UITextAlignment a);
    // Ruled paper: a rule of this colour under every line of text and on below it (none: no rules).
    void setRuleColor(UIColorPtr color);
    // Every line this tall, as on lined paper (see drawInRect); 0: each line as tall as its text.
    double lineHeight() const { return lineHeight_; }
    void setLineHeight(double height);
    // Between the view's content edges and the text (8 points on every side by default).
    UIEdgeInsets textContainerInset() const { return textInset_; }
    void setTextContainerInset(UIEdgeInsets inset);
    // Only lines that show whole are drawn: one cut by the view's foot is left out.
    bool showsWholeLinesOnly() const { return wholeLinesOnly_; }
    void setShowsWholeLinesOnly(bool on);
    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    NSRange selectedRange() const { return buffer_.selectedRange(); }
    void setSelectedRange(NSRange r);
    bool hasText() const { return !text().empty(); }

    UITextViewDelegate* delegate() const { return textDelegate_; }
    void setDelegate(UITextViewDelegate* d);  // unretained
    // Called whenever the content size changes (the height follows the text).
    void setContentSizeChangeHandler(std::function<void(CGSize)> handler) { onContentSize_ = std::move(handler); }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool keyPressed(int key) override;
    bool takesTypedText() const override { return true; }

    void setFrame(CGRect frame) override;
    void layoutSubviews() override;
    void didMoveToWindow() override;

    // The caret at the insertion point, in content coordinates.
    CGRect caretRect() const;

    // Blocks of the text not laid out yet (their heights are estimates), for tests.
    size_t blocksAwaitingLayout() const;

protected:
    void tapEnded(CGPoint location, UITouch* touch, UIEvent* event) override;
    void contentOffsetDidChange() override;

private:
    class ContentView;
    // A piece of the text laid out on its own: [start, end) in bytes, without the line end
    // that closes a paragraph. Top and height in the text's coordinates.
    struct Block {
        size_t start = 0, end = 0;
        bool endsParagraph = false;
        bool measured = false;
        double top = 0, height = 0;
    };
    void replace(NSRange range, const std::string& replacement);
    // Cuts the text into blocks again from the block holding byte `from` on; those before keep
    // their layout.
    void splitBlocks(size_t from);
    std::string blockText(const Block& block) const { return text().substr(block.start, block.end - block.start); }
    double textWidth() const;
    double estimatedHeight(const Block& block) const;
    void measure(size_t index);
    void placeBlocks();
    // Lays out the blocks in view now and schedules the rest.
    void measureVisible();
    void measureInBackground();
    size_t blockHolding(size_t byte) const;
    // The byte of the text whose caret stands nearest a point in content coordinates.
    size_t textIndexAt(CGPoint point) const;
    // The foot of the last line above the given foot of the view, both in text coordinates.
    double wholeLinesFoot(double viewFoot) const;
    void updateContentSize();
    void applyContentSize();
    void keepOffsetWithinText();
    void placeContentView();
    // The step of the lines below the text and of an empty one.
    double linePitch() const;
    TextEditBuffer buffer_;
    UIFontPtr font_;
    UIColorPtr textColor_;
    UITextAlignment alignment_ = UITextAlignmentLeft;
    UIColorPtr ruleColor_;
    double lineHeight_ = 0;
    UIEdgeInsets textInset_{8, 8, 8, 8};
    bool editable_ = true;
    bool wholeLinesOnly_ = false;
    bool editing_ = false;
    UITextViewDelegate* textDelegate_ = nullptr;
    std::function<void(CGSize)> onContentSize_;
    std::shared_ptr<ContentView> content_;
    std::vector<Block> blocks_;
    double laidOutWidth_ = -1;
    std::shared_ptr<NSTimer> measuring_;
};

using UITextViewPtr = std::shared_ptr<UITextView>;
