#pragma once
// The editable text of a text field or text view: UTF-8 text with a caret and a
// selection kept on code point boundaries, and the UTF-16 ranges that delegates see.

#include <functional>
#include <string>

#include "platform/ui/hosting/UIHostingTypes.h"

class TextEditBuffer {
public:
    const std::string& text() const { return text_; }
    // Replaces everything; the caret goes to the end.
    void setText(const std::string& text);
    // Byte offsets.
    size_t caret() const { return caret_; }
    size_t selectionStart() const { return selStart_; }
    bool hasSelection() const { return selStart_ != caret_; }
    NSRange selectedRange() const;  // UTF-16
    void setSelectedRange(NSRange range);
    void selectAll();
    std::string selectedText() const;
    // The range typing or deleting would replace (UTF-16): the selection, or the character
    // before the caret (Backspace) or after it in logical order (Delete); empty at the text's end.
    NSRange rangeForInsert() const { return selectedRange(); }
    NSRange rangeForDeleteBackward() const;
    NSRange rangeForDeleteForward() const;
    // Replaces a UTF-16 range and puts the caret after the new text.
    void replace(NSRange range, const std::string& replacement);
    void moveCaretLeft();
    void moveCaretRight();
    void moveCaretToStart() { caret_ = selStart_ = 0; }
    void moveCaretToEnd() { caret_ = selStart_ = text_.size(); }
    // Before the character holding the byte (the end past the text), with nothing selected.
    void placeCaret(size_t byteOffset);
    // To the line above or below (lines end at line breaks), as near the same column as it has.
    void moveCaretUp();
    void moveCaretDown();
    // The editing keys (select all, copy, cut, paste) through the application's clipboard: `edit`
    // replaces a range as the widget does (telling its delegate), `type` enters pasted text.
    // False for any other key.
    using Edit = std::function<void(NSRange range, const std::string& text)>;
    using Type = std::function<void(const std::string& text)>;
    bool editingCommand(int key, const Edit& edit, const Type& type);

private:
    size_t byteOffset(int utf16Index) const;
    int utf16Index(size_t byteOffset) const;
    std::string text_;
    size_t caret_ = 0;
    size_t selStart_ = 0;
};
