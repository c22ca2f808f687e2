#include "platform/text/StringDrawing.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/TextSystem.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct GObjectDeleter {
    void operator()(void* p) const { g_object_unref(p); }
};
using Layout = std::unique_ptr<PangoLayout, GObjectDeleter>;

struct Line {
    PangoLayoutLine* line = nullptr;
    PangoLayout* layout = nullptr;  // the layout holding the line (and its text)
    double left = 0;      // the line's logical left edge relative to its origin
    double width = 0;     // logical width
    double baseline = 0;  // from the top of the text
    double top = 0;
    double height = 0;
    bool rightToLeft = false;  // the paragraph's direction
    PangoRectangle ink{};  // relative to the line origin, pango units
};

struct Laid {
    Layout layout;
    Layout cutLine;  // the last line shown, when the text is cut at its end: laid out alone
    size_t cutFrom = 0;  // the byte of the text that line starts at, after its direction mark
    std::vector<Line> lines;
    double width = 0;
    double height = 0;
    CGSize size() const { return {std::ceil(width - 1e-9), std::ceil(height - 1e-9)}; }
};

bool isTruncating(UILineBreakMode m) {
    return m == UILineBreakModeHeadTruncation || m == UILineBreakModeMiddleTruncation ||
           m == UILineBreakModeTailTruncation;
}

PangoEllipsizeMode ellipsizeFor(UILineBreakMode m) {
    switch (m) {
    case UILineBreakModeHeadTruncation: return PANGO_ELLIPSIZE_START;
    case UILineBreakModeMiddleTruncation: return PANGO_ELLIPSIZE_MIDDLE;
    case UILineBreakModeTailTruncation: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

void markLanguage(const char* language, size_t start, size_t end, PangoAttrList* attrs) {
    PangoAttribute* a = pango_attr_language_new(pango_language_from_string(language));
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, a);
}

// The language each paragraph is laid out in, which chooses its face where a script serves several
// languages; the desktop's languages never choose it. Text in a font that names its language is
// all in that language. Otherwise a text with letters used by Urdu and not by Arabic or Persian
// (tteh, ddal, rreh, noon ghunna, heh goal, yeh barree) is Urdu, set in its Nastaliq face; but a
// paragraph of it that is vowelled Arabic without such letters (a Quranic verse beside its Urdu
// translation) keeps the Naskh face, as does any other paragraph in the Arabic script.
void markLanguages(const std::string& s, const UIFont& font, PangoAttrList* attrs) {
    if (!font.language().empty()) {
        markLanguage(font.language().c_str(), 0, s.size(), attrs);
        return;
    }
    struct Paragraph {
        size_t start, end;
        bool urduLetters = false, vowelled = false, arabicScript = false;
    };
    std::vector<Paragraph> paragraphs{{0, s.size()}};
    bool anyUrdu = false;
    for (const char* p = s.c_str(); p < s.c_str() + s.size(); p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        Paragraph& now = paragraphs.back();
        if (c == '\n' || c == 0x2029) {
            now.end = static_cast<size_t>(p - s.c_str());
            paragraphs.push_back({static_cast<size_t>(g_utf8_next_char(p) - s.c_str()), s.size()});
            continue;
        }
        if (g_unichar_get_script(c) == G_UNICODE_SCRIPT_ARABIC) now.arabicScript = true;
        if (c == 0x0679 || c == 0x0688 || c == 0x0691 || c == 0x06BA || c == 0x06C1 || c == 0x06D2) {
            now.urduLetters = anyUrdu = true;
        } else if ((c >= 0x064B && c <= 0x0652) || c == 0x0670) {
            now.vowelled = true;
        }
    }
    for (const Paragraph& para : paragraphs) {
        if (anyUrdu && !(para.vowelled && !para.urduLetters)) markLanguage("ur", para.start, para.end, attrs);
        else if (para.arabicScript) markLanguage("ar", para.start, para.end, attrs);
    }
}

std::string prepareText(const std::string& text, bool singleLine) {
    std::string s = text;
    if (!g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
        s = valid;
        g_free(valid);
    }
    // Pango stops at a NUL.
    s.erase(std::find(s.begin(), s.end(), '\0'), s.end());
    if (singleLine) std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return s;
}

void collectLines(Laid& laid, size_t maxLines) {
    laid.lines.clear();
    laid.width = laid.height = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
    double firstTop = 0;
    do {
        if (laid.lines.size() >= maxLines) break;
        Line l;
        l.line = pango_layout_iter_get_line_readonly(iter);
        l.layout = laid.layout.get();
        l.rightToLeft = l.line->resolved_dir == PANGO_DIRECTION_RTL;
        PangoRectangle ink, logical, lineLogical;
        pango_layout_iter_get_line_extents(iter, &ink, &logical);
        pango_layout_line_get_extents(l.line, &l.ink, &lineLogical);
        l.left = lineLogical.x / double(PANGO_SCALE);
        l.width = lineLogical.width / double(PANGO_SCALE);
        const double baseline = pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE);
        const double logicalTop = logical.y / double(PANGO_SCALE);
        const double logicalBottom = logicalTop + logical.height / double(PANGO_SCALE);
        // A line spans its fonts' ascent and descent and, past them, its ink: the dots under Arabic
        // and the deep strokes of Nastaliq reach beyond the metrics of the face first chosen.
        const bool inked = ink.height > 0;
        const double inkAbove = inked ? baseline - ink.y / double(PANGO_SCALE) : 0;
        const double inkBelow = inked ? (ink.y + ink.height) / double(PANGO_SCALE) - baseline : 0;
        if (laid.lines.empty()) firstTop = std::min(logicalTop, baseline - inkAbove);
        // Baselines on whole points, as glyphs are drawn on whole pixels: ink lands where measured.
        l.baseline = std::round(baseline - firstTop);
        if (l.baseline < inkAbove) l.baseline = std::ceil(baseline - firstTop);
        l.top = std::min(logicalTop - firstTop, l.baseline - inkAbove);
        l.height = std::max(logicalBottom - firstTop, l.baseline + inkBelow) - l.top;
        laid.width = std::max(laid.width, l.width);
        laid.height = std::max(laid.height, l.top + l.height);
        laid.lines.push_back(l);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

// On ruled lines, Arabic letters with their marks stacked over and under them (about 1.5 em of
// ink in the Naskh face) fit between two rules as Latin letters do: as large as the pitch lets
// that ink stand a point clear of each rule, never larger than the font (nor vanishing on a
// pitch too small for any text).
constexpr double kArabicInkEms = 1.5;
constexpr double kRuleClearance = 2;

double ruledArabicScale(double pitch, const UIFont& font) {
    return std::clamp((pitch - kRuleClearance) / (kArabicInkEms * font.pointSize()), 0.1, 1.0);
}

void scaleArabic(const std::string& s, double factor, PangoAttrList* attrs) {
    if (factor >= 1) return;
    auto scale = [&](size_t start, size_t end) {
        PangoAttribute* a = pango_attr_scale_new(factor);
        a->start_index = static_cast<guint>(start);
        a->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attrs, a);
    };
    size_t runStart = std::string::npos;
    for (const char* p = s.c_str(); p < s.c_str() + s.size(); p = g_utf8_next_char(p)) {
        const size_t at = static_cast<size_t>(p - s.c_str());
        const GUnicodeScript script = g_unichar_get_script(g_utf8_get_char(p));
        // Marks belong to the letter they sit on.
        const bool arabic = script == G_UNICODE_SCRIPT_ARABIC ||
                            (script == G_UNICODE_SCRIPT_INHERITED && runStart != std::string::npos);
        if (arabic && runStart == std::string::npos) runStart = at;
        if (!arabic && runStart != std::string::npos) {
            scale(runStart, at);
            runStart = std::string::npos;
        }
    }
    if (runStart != std::string::npos) scale(runStart, s.size());
}

// Ruled lines: each line `pitch` tall, its baseline as high over the line's bottom as the face's
// descent or the line's ink reaches down, whichever is deeper; the ink keeps clear of the half of
// a one-point rule on the bottom edge that lies inside the line.
void ruleLines(Laid& laid, double pitch, const UIFont& font) {
    double top = 0;
    for (Line& l : laid.lines) {
        const double inkBelow = l.ink.height > 0 ? (l.ink.y + l.ink.height) / double(PANGO_SCALE) + 0.5 : 0;
        const double below = std::max(std::ceil(-font.descender() - 1e-6), std::ceil(inkBelow - 1e-6));
        l.top = top;
        l.height = pitch;
        l.baseline = top + pitch - below;
        top += pitch;
    }
    laid.height = top;
}

// The last line kept of a text that goes on past it becomes the rest of the text on one line,
// cut with "…" to the width. Pango left to itself chooses which line to cut by guessing line
// heights from the first font's metrics, and with a taller face (Nastaliq) it cuts a line that is
// then not shown, so the text appears whole where it is not.
void cutLastLine(Laid& laid, size_t from, double width, UILineBreakMode mode) {
    Line& last = laid.lines.back();
    PangoLayout* whole = laid.layout.get();
    const char* all = pango_layout_get_text(whole);
    // The rest keeps the paragraph's direction: a mark of that direction leads it.
    const std::string mark = last.rightToLeft ? "\u200F" : "\u200E";
    const std::string rest = mark + prepareText(all + from, true);
    laid.cutFrom = from;
    laid.cutLine.reset(pango_layout_new(pango_layout_get_context(whole)));
    PangoLayout* layout = laid.cutLine.get();
    pango_layout_set_font_description(layout, pango_layout_get_font_description(whole));
    pango_layout_set_text(layout, rest.c_str(), static_cast<int>(rest.size()));
    if (PangoAttrList* attrs = pango_layout_get_attributes(whole)) {
        PangoAttrList* shifted = pango_attr_list_copy(attrs);
        pango_attr_list_update(shifted, 0, static_cast<int>(from), static_cast<int>(mark.size()));
        pango_layout_set_attributes(layout, shifted);
        pango_attr_list_unref(shifted);
    }
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, ellipsizeFor(mode));
    Laid alone;
    alone.layout.reset(layout);
    collectLines(alone, 1);
    alone.layout.release();
    if (alone.lines.empty()) return;
    // In the place of the line it replaces.
    const Line& cut = alone.lines.front();
    last.line = cut.line;
    last.layout = layout;
    last.left = cut.left;
    last.width = cut.width;
    last.ink = cut.ink;
    laid.width = 0;
    for (const Line& l : laid.lines) laid.width = std::max(laid.width, l.width);
}

// The one layout routine behind measuring and drawing. width <= 0: unbounded; height <= 0: unbounded.
// singleLine: line ends become spaces and the text never wraps (truncated or clipped to width instead).
// linePitch > 0: ruled lines (see drawInRect).
Laid layoutText(const std::string& text, const UIFont& font, double width, double height, UILineBreakMode mode,
                bool singleLine, double linePitch = 0) {
    TextSystem& ts = TextSystem::shared();
    Laid laid;
    laid.layout.reset(pango_layout_new(ts.context()));
    PangoLayout* layout = laid.layout.get();
    std::string s = prepareText(text, singleLine);
    pango_layout_set_font_description(layout, font.description());
    pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    markLanguages(s, font, attrs);
    if (linePitch > 0) scaleArabic(s, ruledArabicScale(linePitch, font), attrs);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    bool bounded = width > 0;
    if (singleLine) {
        if (bounded && isTruncating(mode)) {
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_ellipsize(layout, ellipsizeFor(mode));
        }
        collectLines(laid, SIZE_MAX);
        if (bounded) laid.width = std::min(laid.width, width);
        return laid;
    }
    if (bounded) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, mode == UILineBreakModeCharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    collectLines(laid, SIZE_MAX);
    if (linePitch > 0) ruleLines(laid, linePitch, font);
    if (height <= 0 || laid.lines.empty()) return laid;
    size_t fit = 0;
    for (const auto& l : laid.lines) {
        if (l.top + l.height > height + 1e-6) break;
        ++fit;
    }
    fit = std::max<size_t>(fit, 1);
    if (fit < laid.lines.size()) {
        const int cutFrom = laid.lines[fit - 1].line->start_index;
        collectLines(laid, fit);
        if (linePitch > 0) ruleLines(laid, linePitch, font);
        if (isTruncating(mode) && bounded) cutLastLine(laid, static_cast<size_t>(cutFrom), width, mode);
    }
    return laid;
}

Laid layoutInBox(const std::string& text, const UIFont& font, CGSize box, UILineBreakMode mode, double linePitch = 0) {
    return layoutText(text, font, box.width, box.height, mode, false, linePitch);
}

double alignedLeft(const Line& l, double boxLeft, double boxWidth, UITextAlignment alignment) {
    switch (alignment) {
    case UITextAlignmentCenter: return boxLeft + (boxWidth - l.width) / 2;
    case UITextAlignmentRight: return boxLeft + boxWidth - l.width;
    case UITextAlignmentNatural: return l.rightToLeft ? boxLeft + boxWidth - l.width : boxLeft;
    case UITextAlignmentLeading: return platformRightToLeft() ? boxLeft + boxWidth - l.width : boxLeft;
    default: return boxLeft;
    }
}

void drawLaid(CGContext& ctx, const Laid& laid, CGRect box, UITextAlignment alignment, bool clipToBox) {
    if (laid.lines.empty()) return;
    double boxWidth = box.size.width > 0 ? box.size.width : laid.width;
    ctx.drawWithFillSource([&](cairo_t* cr) {
        cairo_save(cr);
        cairo_new_path(cr);
        if (clipToBox) {
            cairo_rectangle(cr, box.origin.x, box.origin.y, boxWidth, laid.height);
            cairo_clip(cr);
        }
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        for (const Line& l : laid.lines) {
            double x = alignedLeft(l, box.origin.x, boxWidth, alignment) - l.left;
            cairo_move_to(cr, x, box.origin.y + l.baseline);
            pango_cairo_show_layout_line(cr, l.line);
        }
        cairo_restore(cr);
    });
}

CGContext* current() { return UIGraphicsGetCurrentContext(); }

}  // namespace

CGSize sizeWithFont(const std::string& text, const UIFont& font) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    return layoutText(text, font, 0, 0, UILineBreakModeWordWrap, true).size();
}

bool readsRightToLeft(const std::string& text, const UIFont& font) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutText(text, font, 0, 0, UILineBreakModeClip, true);
    return !laid.lines.empty() && laid.lines.front().rightToLeft;
}

UITextAlignment resolvedAlignment(UITextAlignment alignment, const std::string& text, const UIFont& font) {
    if (alignment == UITextAlignmentNatural)
        return (text.empty() ? platformRightToLeft() : readsRightToLeft(text, font)) ? UITextAlignmentRight
                                                                                     : UITextAlignmentLeft;
    if (alignment == UITextAlignmentLeading) return platformRightToLeft() ? UITextAlignmentRight : UITextAlignmentLeft;
    return alignment;
}

CGSize sizeWithFont(const std::string& text, const UIFont& font, CGFloat width, UILineBreakMode mode) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    return layoutText(text, font, width, 0, mode, true).size();
}

CGSize sizeWithFont(const std::string& text, const UIFont& font, CGSize constrainedSize, UILineBreakMode mode) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    return layoutInBox(text, font, constrainedSize, mode).size();
}

CGSize sizeWithFont(const std::string& text, const UIFont& font, CGSize constrainedSize) {
    return sizeWithFont(text, font, constrainedSize, UILineBreakModeWordWrap);
}

CGSize drawAtPoint(const std::string& text, CGPoint point, const UIFont& font) {
    CGContext* ctx = current();
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutText(text, font, 0, 0, UILineBreakModeWordWrap, true);
    if (ctx) drawLaid(*ctx, laid, CGRectMake(point.x, point.y, 0, 0), UITextAlignmentLeft, false);
    return laid.size();
}

CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat width, const UIFont& font, UILineBreakMode mode) {
    CGContext* ctx = current();
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutText(text, font, width, 0, mode, true);
    if (ctx) drawLaid(*ctx, laid, CGRectMake(point.x, point.y, width, 0), UITextAlignmentLeft, !isTruncating(mode));
    return laid.size();
}

UIFontPtr fontFittingWidth(const std::string& text, const UIFont& font, CGFloat width, CGFloat minFontSize) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    UIFontPtr used = font.fontWithSize(font.pointSize());
    // Shrink in whole points until the line fits or the minimum is reached.
    while (used && width > 0 && used->pointSize() - 1 >= minFontSize && minFontSize > 0 &&
           layoutText(text, *used, 0, 0, UILineBreakModeClip, true).width > width) {
        used = font.fontWithSize(used->pointSize() - 1);
    }
    return used;
}

std::string textCutInPartToFit(const std::string& text, TextRange part, const UIFont& font, CGFloat width) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    const size_t start = std::min(part.location, text.size());
    const size_t end = std::min(text.size(), start + std::min(part.length, text.size() - start));
    if (start == end || sizeWithFont(text, font).width <= width) return text;
    // Where the part may end: before a letter, never between a letter and its marks.
    std::vector<size_t> cuts{start};
    for (const char* p = g_utf8_next_char(text.c_str() + start); p < text.c_str() + end; p = g_utf8_next_char(p))
        if (!g_unichar_ismark(g_utf8_get_char(p))) cuts.push_back(static_cast<size_t>(p - text.c_str()));
    auto cutAt = [&](size_t cut) {
        size_t kept = cut;
        while (kept > start && text[kept - 1] == ' ') --kept;
        return text.substr(0, kept) + "\u2026" + text.substr(end);
    };
    // The longest part kept that fits; the shortest when none does.
    size_t lo = 0, hi = cuts.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (sizeWithFont(cutAt(cuts[mid]), font).width <= width) lo = mid;
        else hi = mid - 1;
    }
    return cutAt(cuts[lo]);
}

CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat width, const UIFont& font, CGFloat minFontSize,
                   CGFloat* actualFontSize, UILineBreakMode mode, UIBaselineAdjustment adjustment) {
    CGContext* ctx = current();
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    UIFontPtr used = fontFittingWidth(text, font, width, minFontSize);
    if (!used) return CGSizeZero;
    if (actualFontSize) *actualFontSize = used->pointSize();
    Laid laid = layoutText(text, *used, width, 0, mode, true);
    double dy = 0;
    if (adjustment == UIBaselineAdjustmentAlignCenters && used->pointSize() != font.pointSize()) {
        Laid full = layoutText(text, font, width, 0, mode, true);
        dy = (full.height - laid.height) / 2;
    } else if (adjustment == UIBaselineAdjustmentAlignBaselines && used->pointSize() != font.pointSize()) {
        Laid full = layoutText(text, font, width, 0, mode, true);
        if (!full.lines.empty() && !laid.lines.empty()) dy = full.lines[0].baseline - laid.lines[0].baseline;
    }
    if (ctx) drawLaid(*ctx, laid, CGRectMake(point.x, point.y + dy, width, 0), UITextAlignmentLeft, !isTruncating(mode));
    return laid.size();
}

CGSize drawInRect(CGContext& context, const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode,
                  UITextAlignment alignment, CGFloat linePitch) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutInBox(text, font, rect.size, mode, linePitch);
    drawLaid(context, laid, rect, alignment, mode == UILineBreakModeClip);
    return laid.size();
}

CGSize drawInRect(const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode,
                  UITextAlignment alignment) {
    CGContext* ctx = current();
    if (!ctx) {
        std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
        return layoutInBox(text, font, rect.size, mode).size();
    }
    return drawInRect(*ctx, text, rect, font, mode, alignment);
}

CGSize drawInRect(const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode) {
    return drawInRect(text, rect, font, mode, UITextAlignmentLeft);
}

CGSize drawInRect(const std::string& text, CGRect rect, const UIFont& font) {
    return drawInRect(text, rect, font, UILineBreakModeWordWrap, UITextAlignmentLeft);
}

CGRect inkBoundsInRect(const std::string& text, CGRect rect, const UIFont& font, UILineBreakMode mode,
                       UITextAlignment alignment) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutInBox(text, font, rect.size, mode);
    double boxWidth = rect.size.width > 0 ? rect.size.width : laid.width;
    CGRect box = CGRectNull;
    for (const Line& l : laid.lines) {
        if (l.ink.width <= 0 || l.ink.height <= 0) continue;
        double x = alignedLeft(l, 0, boxWidth, alignment) - l.left + l.ink.x / double(PANGO_SCALE);
        double y = l.baseline + l.ink.y / double(PANGO_SCALE);
        box = CGRectUnion(box, CGRectMake(x, y, l.ink.width / double(PANGO_SCALE), l.ink.height / double(PANGO_SCALE)));
    }
    return box;
}

std::vector<std::string> linesOfText(const std::string& text, const UIFont& font, CGSize constrainedSize,
                                     UILineBreakMode mode) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutInBox(text, font, constrainedSize, mode);
    std::vector<std::string> out;
    for (const Line& l : laid.lines) {
        const char* all = pango_layout_get_text(l.layout);
        std::vector<const PangoGlyphItem*> runs;
        for (GSList* r = l.line->runs; r; r = r->next) runs.push_back(static_cast<const PangoGlyphItem*>(r->data));
        std::sort(runs.begin(), runs.end(), [](auto* a, auto* b) { return a->item->offset < b->item->offset; });
        std::string s;
        for (const PangoGlyphItem* run : runs) {
            if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) s += "\u2026";
            else s.append(all + run->item->offset, static_cast<size_t>(run->item->length));
        }
        // The direction mark that leads a cut line is not drawn either.
        if (l.layout != laid.layout.get() && s.rfind("\u200E", 0) == 0) s.erase(0, std::strlen("\u200E"));
        if (l.layout != laid.layout.get() && s.rfind("\u200F", 0) == 0) s.erase(0, std::strlen("\u200F"));
        // Trailing white space and the line end are not drawn.
        while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
        out.push_back(s);
    }
    return out;
}

int missingGlyphCount(const std::string& text, const UIFont& font) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutText(text, font, 0, 0, UILineBreakModeWordWrap, false);
    int missing = 0;
    for (const Line& l : laid.lines) {
        for (GSList* r = l.line->runs; r; r = r->next) {
            auto* run = static_cast<const PangoGlyphItem*>(r->data);
            for (int i = 0; i < run->glyphs->num_glyphs; ++i)
                if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++missing;
        }
    }
    return missing;
}

std::string familyForText(const std::string& text, const UIFont& font) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutText(text, font, 0, 0, UILineBreakModeWordWrap, false);
    const PangoGlyphItem* first = nullptr;
    for (const Line& l : laid.lines)
        for (GSList* r = l.line->runs; r; r = r->next) {
            auto* run = static_cast<const PangoGlyphItem*>(r->data);
            if (!first || run->item->offset < first->item->offset) first = run;
        }
    if (!first || !first->item->analysis.font) return {};
    PangoFontDescription* d = pango_font_describe(first->item->analysis.font);
    std::string family = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    pango_font_description_free(d);
    return family;
}

CGRect caretRectInRect(const std::string& text, size_t index, CGRect rect, const UIFont& font, UILineBreakMode mode,
                       UITextAlignment alignment, CGFloat linePitch) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutInBox(text, font, rect.size, mode, linePitch);
    const double lineHeight = linePitch > 0 ? linePitch : std::ceil(font.lineHeight());
    if (laid.lines.empty()) return CGRectMake(0, 0, 0, lineHeight);
    // The laid-out text is the prepared one: the index is taken in it, at a character's start.
    const char* all = pango_layout_get_text(laid.layout.get());
    const size_t length = std::strlen(all);
    size_t at = std::min(index, length);
    while (at > 0 && at < length && (static_cast<unsigned char>(all[at]) & 0xC0) == 0x80) --at;
    int lineNumber = 0, x = 0;
    pango_layout_index_to_line_x(laid.layout.get(), static_cast<int>(at), false, &lineNumber, &x);
    if (lineNumber < 0 || static_cast<size_t>(lineNumber) >= laid.lines.size()) {
        const Line& last = laid.lines.back();
        return CGRectMake(0, last.top + last.height, 0, lineHeight);
    }
    // The strong cursor follows the paragraph's direction: the end of a right-to-left paragraph
    // is at its left. Its x is in the layout's coordinates; the line's own start there is taken off.
    PangoRectangle strong, lineInLayout;
    pango_layout_get_cursor_pos(laid.layout.get(), static_cast<int>(at), &strong, nullptr);
    PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
    for (int i = 0; i < lineNumber; ++i) pango_layout_iter_next_line(iter);
    pango_layout_iter_get_line_extents(iter, nullptr, &lineInLayout);
    pango_layout_iter_free(iter);
    const Line& l = laid.lines[static_cast<size_t>(lineNumber)];
    const double boxWidth = rect.size.width > 0 ? rect.size.width : laid.width;
    // On ruled lines the caret stays off the rule above.
    const double offRule = linePitch > 0 ? 1 : 0;
    return CGRectMake(alignedLeft(l, 0, boxWidth, alignment) + (strong.x - lineInLayout.x) / double(PANGO_SCALE),
                      l.top + offRule, 0, l.height - offRule);
}

size_t caretIndexAtPoint(const std::string& text, CGPoint point, CGRect rect, const UIFont& font, UILineBreakMode mode,
                         UITextAlignment alignment, CGFloat linePitch) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutInBox(text, font, rect.size, mode, linePitch);
    const size_t length = std::strlen(pango_layout_get_text(laid.layout.get()));
    if (laid.lines.empty()) return 0;
    size_t n = 0;
    while (n + 1 < laid.lines.size() && point.y >= laid.lines[n].top + laid.lines[n].height) ++n;
    const Line& l = laid.lines[n];
    const double boxWidth = rect.size.width > 0 ? rect.size.width : laid.width;
    // From the line's origin, as drawLaid draws it.
    const double x = point.x - (alignedLeft(l, 0, boxWidth, alignment) - l.left);
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(l.line, static_cast<int>(std::lround(x * PANGO_SCALE)), &index, &trailing);
    // A trailing edge is the place after that character (its marks with it).
    const char* laidText = pango_layout_get_text(l.layout);
    const char* at = laidText + index;
    for (; trailing > 0 && *at; --trailing) at = g_utf8_next_char(at);
    size_t byte = static_cast<size_t>(at - laidText);
    // A line laid out alone, cut with "…": its places are in the text from the cut on.
    if (l.layout != laid.layout.get()) byte = laid.cutFrom + byte - std::min(byte, std::strlen("\u200E"));
    return std::min(byte, length);
}

std::vector<TextLineFrame> lineFramesInWidth(const std::string& text, const UIFont& font, CGFloat width,
                                             CGFloat linePitch) {
    std::lock_guard<std::recursive_mutex> lock(TextSystem::shared().lock());
    Laid laid = layoutText(text, font, width, 0, UILineBreakModeWordWrap, false, linePitch);
    std::vector<TextLineFrame> frames;
    for (const Line& l : laid.lines) frames.push_back({l.top, l.height, l.baseline, static_cast<size_t>(l.line->start_index)});
    return frames;
}
