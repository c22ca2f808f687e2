/*
 * Holds UTF-8 text with two byte offsets, caret_ and selStart_, in no fixed order; the selection
 * is the span between them. Every move and edit steps over UTF-8 continuation bytes so that both
 * offsets stay on code point boundaries. Ranges crossing the interface are UTF-16 and are
 * converted through the str helpers. editingCommand changes no text itself: it calls the widget's
 * edit and type callbacks so that the widget's delegate sees the change.
 */
#include "platform/ui/hosting/TextEditBuffer.h"

#include <algorithm>

#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIApplication.h"

namespace {
// Continuation bytes have the bit pattern 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

void TextEditBuffer::setText(const std::string& text) {
    // The text is sanitized so the boundary stepping below always meets valid UTF-8.
    text_ = str::sanitizeUtf8(text);
    caret_ = selStart_ = text_.size();
}

size_t TextEditBuffer::byteOffset(int utf16Index) const {
    // Zero or negative indices map to the start, and indices past the end are clamped to the
    // text's size.
    if (utf16Index <= 0) return 0;
    return std::min(text_.size(), str::utf16ToByteOffset(text_, static_cast<size_t>(utf16Index)));
}

int TextEditBuffer::utf16Index(size_t byteOffset) const {
    // Counts UTF-16 units in the prefix up to the offset; an offset past the end counts the whole
    // text.
    return static_cast<int>(str::utf16Length(std::string_view(text_).substr(0, std::min(byteOffset, text_.size()))));
}

NSRange TextEditBuffer::selectedRange() const {
    // The selection's two ends are put in order whichever way it was made.
    size_t a = std::min(selStart_, caret_), b = std::max(selStart_, caret_);
    int ia = utf16Index(a);
    return NSRange{ia, utf16Index(b) - ia};
}

void TextEditBuffer::setSelectedRange(NSRange range) {
    selStart_ = byteOffset(range.location);
    // A negative length counts as zero. The caret becomes the later end of the selection.
    caret_ = byteOffset(range.location + std::max(0, range.length));
}

void TextEditBuffer::placeCaret(size_t byteOffset) {
    size_t at = std::min(byteOffset, text_.size());
    while (at > 0 && at < text_.size() && isContinuation(static_cast<unsigned char>(text_[at]))) --at;
    caret_ = selStart_ = at;
}

void TextEditBuffer::selectAll() {
    selStart_ = 0;
    caret_ = text_.size();
}

std::string TextEditBuffer::selectedText() const {
    const size_t a = std::min(selStart_, caret_), b = std::max(selStart_, caret_);
    return text_.substr(a, b - a);
}

namespace {
// Code points between two byte offsets of UTF-8 text.
size_t codePoints(const std::string& t, size_t from, size_t to) {
    size_t n = 0;
    // Example: "é" is two bytes with one continuation byte, so it counts as one.
    for (size_t i = from; i < to; ++i) n += !isContinuation(static_cast<unsigned char>(t[i]));
    return n;
}
// The byte offset `column` code points into the line starting at `start`, or the line's end.
size_t offsetInLine(const std::string& t, size_t start, size_t column) {
    size_t i = start;
    // Stops at a line break, so a column past a short line's end leaves the caret at that line's
    // end.
    while (i < t.size() && t[i] != '\n' && column > 0) {
        ++i;
        while (i < t.size() && isContinuation(static_cast<unsigned char>(t[i]))) ++i;
        --column;
    }
    return i;
}
}  // namespace

void TextEditBuffer::moveCaretUp() {
    const size_t lineStart = caret_ == 0 ? 0 : text_.rfind('\n', caret_ - 1) + 1;  // npos + 1 == 0
    if (lineStart == 0) {
        moveCaretToStart();
        return;
    }
    // lineStart − 2 skips the line break that ends the previous line. lineStart 1 means the text
    // opens with a line break, so the previous line starts at 0. Example: in "ab\ncd" with the
    // caret at 4, the previous line starts at 0 and column 1 maps to offset 1.
    const size_t prevStart = lineStart == 1 ? 0 : text_.rfind('\n', lineStart - 2) + 1;
    caret_ = selStart_ = offsetInLine(text_, prevStart, codePoints(text_, lineStart, caret_));
}

void TextEditBuffer::moveCaretDown() {
    const size_t lineStart = caret_ == 0 ? 0 : text_.rfind('\n', caret_ - 1) + 1;
    // No line break after the caret means this is the last line.
    const size_t lineEnd = text_.find('\n', caret_);
    if (lineEnd == std::string::npos) {
        moveCaretToEnd();
        return;
    }
    caret_ = selStart_ = offsetInLine(text_, lineEnd + 1, codePoints(text_, lineStart, caret_));
}

bool TextEditBuffer::editingCommand(int key, const Edit& edit, const Type& type) {
    auto& app = UIApplication::sharedApplication();
    switch (key) {
    case UIResponder::KeySelectAll: selectAll(); return true;
    case UIResponder::KeyCopy:
    case UIResponder::KeyCut:
        // With nothing selected the key is still consumed, and the clipboard is left unchanged.
        if (!hasSelection()) return true;
        app.setClipboardText(selectedText());
        // The cut goes through edit, so the widget's delegate sees the removal.
        if (key == UIResponder::KeyCut) edit(selectedRange(), "");
        return true;
    case UIResponder::KeyPaste:
        // An empty clipboard pastes nothing.
        if (std::string pasted = app.clipboardText(); !pasted.empty()) type(pasted);
        return true;
    default: return false;
    }
}

NSRange TextEditBuffer::rangeForDeleteBackward() const {
    if (hasSelection()) return selectedRange();
    if (caret_ == 0) return NSRange{0, 0};
    // Backs up to the lead byte. Example: in "aé" with the caret at 3, byte 2 is a continuation
    // byte, so p becomes 1 and the range is {1,1}.
    size_t p = caret_ - 1;
    while (p > 0 && isContinuation(static_cast<unsigned char>(text_[p]))) --p;
    int ia = utf16Index(p);
    return NSRange{ia, utf16Index(caret_) - ia};
}

NSRange TextEditBuffer::rangeForDeleteForward() const {
    if (hasSelection()) return selectedRange();
    const int at = utf16Index(caret_);
    // At the text's end there is nothing to delete, so the range is empty.
    if (caret_ >= text_.size()) return NSRange{at, 0};
    size_t p = caret_ + 1;
    while (p < text_.size() && isContinuation(static_cast<unsigned char>(text_[p]))) ++p;
    return NSRange{at, utf16Index(p) - at};
}

void TextEditBuffer::replace(NSRange range, const std::string& replacement) {
    std::string clean = str::sanitizeUtf8(replacement);
    size_t a = byteOffset(range.location);
    // b is never below a, so a negative length or a range past the end becomes a pure insertion at
    // a.
    size_t b = std::max(a, byteOffset(range.location + std::max(0, range.length)));
    text_.replace(a, b - a, clean);
    // The selection collapses to a caret after the inserted text.
    caret_ = selStart_ = a + clean.size();
}

void TextEditBuffer::moveCaretLeft() {
    if (hasSelection()) {
        // With a selection, Left collapses it to its earlier end and moves no further.
        caret_ = selStart_ = std::min(caret_, selStart_);
        return;
    }
    if (caret_ == 0) return;
    --caret_;
    while (caret_ > 0 && isContinuation(static_cast<unsigned char>(text_[caret_]))) --caret_;
    selStart_ = caret_;
}

void TextEditBuffer::moveCaretRight() {
    if (hasSelection()) {
        // With a selection, Right collapses it to its later end.
        caret_ = selStart_ = std::max(caret_, selStart_);
        return;
    }
    if (caret_ >= text_.size()) return;
    ++caret_;
    while (caret_ < text_.size() && isContinuation(static_cast<unsigned char>(text_[caret_]))) ++caret_;
    selStart_ = caret_;
}
