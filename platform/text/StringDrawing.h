#pragma once
// Measuring and drawing strings (UTF-8) with a font: one laid-out paragraph per string.
//
// Measuring and drawing share one layout routine, so a drawn string covers exactly the size measured
// for it. Text is shaped (Arabic, Urdu, Bengali, Chinese...) and runs in its own direction; the
// alignment is the one asked for, whatever the paragraph direction. Drawing uses the context's fill
// colour, alpha, blend mode and shadow.

#include "platform/graphics/Geometry.h"
#include "platform/text/UIFont.h"

#include <string>
#include <vector>

class CGContext;

enum UILineBreakMode {
    UILineBreakModeWordWrap = 0,
    UILineBreakModeCharacterWrap,
    UILineBreakModeClip,
    UILineBreakModeHeadTruncation,
    UILineBreakModeTailTruncation,
    UILineBreakModeMiddleTruncation,
};

enum UITextAlignment {
    UITextAlignmentLeft = 0,
    UITextAlignmentCenter,
    UITextAlignmentRight,
    // Each paragraph by its direction (its first strong character): right to left ones right.
    UITextAlignmentNatural,
    // The side the interface reads from: right in a right-to-left interface, else left.
    UITextAlignmentLeading,
};

enum UIBaselineAdjustment {
    UIBaselineAdjustmentAlignBaselines = 0,
    UIBaselineAdjustmentAlignCenters,
    UIBaselineAdjustmentNone,
};

// A part of a text: `length` bytes from the byte at `location`; empty when length is 0.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
};

// Single line: line ends count as spaces. An empty string is zero wide and one line high.
CGSize sizeWithFont(const std::string& text, const UIFont& font);
// Width of a single line cut to fit `width` with the break mode (truncation or clipping).
CGSize sizeWithFont(const std::string& text, const UIFont& font, CGFloat width, UILineBreakMode mode);
// Wrapped in size.width; only whole lines that fit in size.height count (at least one line). With a
// truncating or clip mode the text is a single line. The width is the widest line (ceil), the height
// the lines' heights (ceil).
CGSize sizeWithFont(const std::string& text, const UIFont& font, CGSize constrainedSize, UILineBreakMode mode);
CGSize sizeWithFont(const std::string& text, const UIFont& font, CGSize constrainedSize);  // word wrap

// Whether the text laid out on one line runs right to left: the direction of its first strong
// character, as UITextAlignmentNatural places it.
bool readsRightToLeft(const std::string& text, const UIFont& font);

// Left, right or centre for a text drawn with the alignment: natural follows the text's
// direction, and an empty text's the interface's, as typing into it will start there; leading
// follows the interface.
UITextAlignment resolvedAlignment(UITextAlignment alignment, const std::string& text, const UIFont& font);

// Draw into the current context (nothing without one); each returns the size drawn.
CGSize drawAtPoint(const std::string& text, CGPoint point, const UIFont& font);
CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat width, const UIFont& font, UILineBreakMode mode);
// The font, or a smaller one in steps of 1 pt (not below minFontSize) until the text fits width
// on a single line; the smallest allowed when nothing fits.
UIFontPtr fontFittingWidth(const std::string& text, const UIFont& font, CGFloat width, CGFloat minFontSize);
// The single line cut to fit width in one part alone: the end of `part` gives way (a letter with
// its marks at a time, spaces before the cut dropped) to "…", and the text around it stays whole.
// The text as it is when it fits; "…" in place of the whole part when no letter of it can stay.
std::string textCutInPartToFit(const std::string& text, TextRange part, const UIFont& font, CGFloat width);
// Single line within width; when it does not fit, the font shrinks in steps of 1 pt (not below
// minFontSize) before the break mode applies. actualFontSize, when given, receives the size used.
// AlignCenters keeps the line's vertical centre where the full-size line's centre would be.
CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat width, const UIFont& font, CGFloat minFontSize,
                   CGFloat* actualFontSize, UILineBreakMode mode, UIBaselineAdjustment adjustment);
CGSize drawInRect(const std::string& text, CGRect rect, const UIFont& font);
CGSize drawInRect(const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode);
CGSize drawInRect(const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode,
                  UITextAlignment alignment);

// Same, into the given context. A line pitch above 0 rules the text as on lined paper: every
// line is that tall, its ink above the line's bottom edge and below its top edge, and Arabic
// script, whose marks stack taller than Latin letters, is drawn smaller where the pitch is too
// small for it at the font's size (about 1.5 em and two points).
CGSize drawInRect(CGContext& context, const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode,
                  UITextAlignment alignment, CGFloat linePitch = 0);

// Ink (painted pixels) bounds of the text as drawInRect lays it out, relative to rect's origin; for
// tests and tight layout. CGRectNull when nothing would be painted.
CGRect inkBoundsInRect(const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode,
                       UITextAlignment alignment);

// The lines as they would be drawn in size.width with the mode (a truncated line shows "…" where text
// was left out), for layout checks. An unbounded width gives one line per paragraph.
std::vector<std::string> linesOfText(const std::string& text, const UIFont& font, CGSize constrainedSize,
                                     UILineBreakMode mode);

// Characters of the text that no configured font can show (they would be drawn as boxes).
int missingGlyphCount(const std::string& text, const UIFont& font);
// Family of the face that shows the first character of the text (for checks of font selection).
std::string familyForText(const std::string& text, const UIFont& font);

// Where text laid out as drawInRect(rect, mode, alignment) lays it out puts a caret before the
// byte at `index` (clamped to the text): x, and the top and height of that line, relative to
// rect's origin. After a final line end the caret starts the line below.
CGRect caretRectInRect(const std::string& text, size_t index, CGRect rect, const UIFont& font, UILineBreakMode mode,
                       UITextAlignment alignment, CGFloat linePitch = 0);
// The other way round: the byte (a character's start, or the text's length) whose caret, as
// caretRectInRect places it, stands nearest a point relative to rect's origin. The point's line is
// the one at its height (the first above them all, the last below them); on it, the character
// boundary nearest the point's x, or the line's first or last place beyond its ends.
size_t caretIndexAtPoint(const std::string& text, CGPoint point, CGRect rect, const UIFont& font, UILineBreakMode mode,
                         UITextAlignment alignment, CGFloat linePitch = 0);

// The lines drawInRect would draw in `width` (word wrap, the line pitch as there): their tops,
// heights and baselines, and the byte of the text each starts at.
struct TextLineFrame {
    double top = 0;
    double height = 0;
    double baseline = 0;
    size_t start = 0;
};
std::vector<TextLineFrame> lineFramesInWidth(const std::string& text, const UIFont& font, CGFloat width,
                                             CGFloat linePitch = 0);
