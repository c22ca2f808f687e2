// Drawing a verse: justified lines, kashida strokes, mark placement and Tajweed colours.
#include <algorithm>
#include <cmath>

#include "Classes/GlyphEngine/ArabicCodeTables.h"
#include "Classes/GlyphEngine/ArabicFont.h"
#include "Classes/GlyphEngine/NameOfAllah.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/CGContext.h"

using namespace glyphcodes;

namespace {

// Codes 82 to 239 other than 99 to 101: only such a code is dropped by a pending skip in the
// colour and draw walks, and kashidaPlaceIn looks for a place only before one.
bool isLetterCode(int c) { return c >= 82 && c <= 239 && !(c >= 99 && c <= 101); }
bool isStopSign(int c) { return c >= 121 && c <= 127; }
// After any of these codes drawWord leaves a code 241 undrawn.
bool isTanweenMark(int c) {
    switch (c) {
    case 99: case 100: case 101: case 240: case 242: case 243: case 249: case 253: case 254: return true;
    default: return false;
    }
}

}  // namespace

// Returns the layer's pattern and inked box, cached by the layer's address; the first call scans
// every pixel for nonzero alpha, with x1 and y1 exclusive. With no data or no inked pixel, x0
// stays w and x1 stays 0, which drawGlyph reads as empty.
const ArabicFont::LayerSource& ArabicFont::sourceOf(const CGLayer& layer) {
    auto found = patterns_.find(&layer);
    if (found != patterns_.end()) return found->second;
    cairo_surface_t* surface = layer.surface();
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; data && y < h; ++y) {
        // Each pixel is a 32-bit word with alpha in its top byte, as in cairo's ARGB32 format;
        // rows are stepped by the stride, which may exceed w × 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    LayerSource source{{cairo_pattern_create_for_surface(surface), cairo_pattern_destroy}, x0, y0, x1, y1};
    return patterns_.emplace(&layer, std::move(source)).first->second;
}

// Draws the layer for a code and colour into (x, y, w, h), or nothing while measuring_ is set, so
// drawWord can run for widths alone. The two stop-sign colours pick layer index 1 or 0 rather than
// the code's offset from CHARS_START_INDEX.
void ArabicFont::drawGlyph(CGContext& context, int code, uint32_t color, double x, double y, double w, double h) {
    if (measuring_) return;
    std::shared_ptr<CGLayer> layer;
    if (color == kColorStopSign121 || color == kColorStopSign123)
        layer = getGlyph(color == kColorStopSign121 ? 1 : 0, color);
    else
        layer = getGlyph(code - CHARS_START_INDEX, color);
    if (!layer || w <= 0 || h <= 0) return;
    // An unscaled glyph at the context's own scale is copied straight through cairo: the image
    // fast path, since every position is a whole point.
    cairo_surface_t* surface = layer->surface();
    const double s = context.scale();
    // The fast path needs a layer made at the context's scale, drawn at its own size, fully opaque
    // with normal blending.
    if (surface && layer->scale() == s && w == layer->size().width && h == layer->size().height &&
        context.alpha() >= 1 && context.blendMode() == CGBlendMode::Normal) {
        cairo_t* cr = context.cairo();
        const LayerSource& src = sourceOf(*layer);
        if (src.x1 <= src.x0) return;   // nothing inked
        // Scaling by s after translating by (-x, -y) makes user point (u, v) sample pixel (s(u -
        // x), s(v - y)), so the layer's origin lands on (x, y).
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, s, s);
        cairo_matrix_translate(&m, -x, -y);
        cairo_pattern_set_matrix(src.pattern.get(), &m);
        cairo_set_source(cr, src.pattern.get());
        // Only the inked pixels are composited.
        cairo_rectangle(cr, x + src.x0 / s, y + src.y0 / s, (src.x1 - src.x0) / s, (src.y1 - src.y0) / s);
        cairo_fill(cr);
        return;
    }
    context.drawLayerInRect(*layer, CGRectMake(x, y, w, h));
}

// Colour of position j in a colouring run. Past endIndexOfColorCoding_ it asks getColorOfSymbol
// afresh and keeps the answer as both the run colour and its alternative; inside the run the run
// colour applies from startIndexOfColorCoding_ on, and a second lookup (last argument true) may
// set the alternative, which then wins from that start. Only the first non-none second lookup of a
// run sets it.
uint32_t ArabicFont::colorFor(int j, int c, bool isLastVerse, VerseBytes bytes, int len, int verse) {
    uint32_t applied;
    if (endIndexOfColorCoding_ < j) {
        const uint32_t color = getColorOfSymbol(verse, isLastVerse, j, bytes, len, len, c, false);
        lastColorCodingType_ = anotherColorCodingType_ = color;
        applied = color;
        // These runs begin at the letter that follows the one asked.
        if (startIndexOfColorCoding_ > 0 && startIndexOfColorCoding_ != j &&
            (color == kColorIdghaam || color == kColorIkhfa || color == kColorIdghaamWithoutGhunna))
            applied = kColorNone;
    } else {
        applied = j >= startIndexOfColorCoding_ ? lastColorCodingType_ : kColorNone;
        const uint32_t second = getColorOfSymbol(verse, isLastVerse, j, bytes, len, len, c, true);
        if (second != kColorNone && lastColorCodingType_ == anotherColorCodingType_) anotherColorCodingType_ = second;
        if (anotherColorCodingType_ != applied && j >= startIndexOfColorCoding_) applied = anotherColorCodingType_;
    }
    return applied;
}

// Splits the gap between natural width A and forWidth into two stretches of D; the last line, a
// line without places, or A outside 1 to forWidth - 1 keeps count with width 0. A = 150, forWidth
// = 200 gives D = 25; A = 199 at scale 2 gives D = 1, then 2, then floor(1 / 2) = 0.
ArabicFont::KashidaPlan ArabicFont::planKashida(int A, int forWidth, int count, bool lastLine, float scale) {
    KashidaPlan plan{count, 0};
    if (lastLine || count == 0 || A < 1 || A >= forWidth) return plan;
    plan.count = 2;   // at most two places stretch per line
    int D = std::max(0, static_cast<int>(std::ceil((forWidth - A) / 2.0)));
    if (D == 1) D = static_cast<int>(scale);
    if (D == 0) {
        plan.count = static_cast<int>(scale);
        D = forWidth - A;
    }
    if (plan.count > 0 && A + D * plan.count > forWidth)
        D = static_cast<int>(std::floor((forWidth - A) / double(plan.count)));
    plan.width = D;
    return plan;
}

// One colour per byte from startBytes to endBytes (clamped to the last byte), indexed from
// startBytes; skipped bytes, codes below CHARS_START_INDEX and everything from a code 10 on stay
// kColorNone. The caller's skipNextChar_ is restored afterwards, as the walk consumes it.
std::vector<uint8_t> ArabicFont::colorsOfVerse(int verse, bool isLastVerse, VerseBytes verseBytes, int startBytes,
                                               int endBytes) {
    std::vector<uint8_t> colors;
    if (verseBytes.empty() || startBytes < 0 || endBytes < startBytes) return colors;
    const int end = std::min(endBytes, static_cast<int>(verseBytes.size()) - 1);
    const int len = end - startBytes + 1;
    const VerseBytes range = verseBytes.subspan(startBytes, len);
    colors.assign(len, kColorNone);
    const bool savedSkip = skipNextChar_;
    skipNextChar_ = false;
    resetColorCoding();
    lastColorCodingType_ = anotherColorCodingType_ = kColorNone;
    for (int j = 0; j < len; ++j) {
        const bool skipWasSet = skipNextChar_;
        const int c = getTypeOfSymbol(verse, isLastVerse, j, range, len, len);
        // A letter code read while an earlier skip is still set is dropped and the skip cleared,
        // as the draw walk does, so both index the same symbols.
        if (skipWasSet && skipNextChar_ && isLetterCode(c)) {
            skipNextChar_ = false;
            continue;
        }
        if (c == 10) break;
        if (c >= CHARS_START_INDEX) colors[j] = static_cast<uint8_t>(colorFor(j, c, isLastVerse, range, len, verse));
    }
    skipNextChar_ = savedSkip;
    return colors;
}

// Lays the verse out for forWidth in a fresh record, then draws each line leftward from startX: it
// gathers the line's words, measures them with drawing off, plans and spreads the kashida, and
// draws, recording each kashida and the spaces' stretch in the line. layerContext_ points at
// context only while lines are drawn.
void ArabicFont::drawVerseImageFromBytes(CGContext& context, int verse, bool isLastVerse, VerseBytes verseBytes,
                                         int startVerseBytes, int endVerseBytes, int startX, int forWidth) {
    std::lock_guard<std::recursive_mutex> guard(glyphDrawingLock());
    initCurrentVerseMetaData(verse, forWidth);
    if (getHeightOfVerseImage(verse, isLastVerse, verseBytes, startVerseBytes, endVerseBytes, forWidth, true) <= 0)
        return;
    layerContext_ = &context;
    initGlyphs(context);

    const int start = startVerseBytes;
    const int end = std::min(endVerseBytes, static_cast<int>(verseBytes.size()) - 1);
    const int len = end - start + 1;
    const VerseBytes range = verseBytes.subspan(start, len);
    const int width = std::max(forWidth, kMinLayoutWidth);
    const std::vector<uint8_t> colors = colorsOfVerse(verse, isLastVerse, verseBytes, start, end);
    skipNextChar_ = false;

    // One flag per byte of the range; a word takes its first glyph's flag, and a flagged word is
    // never stretched.
    const std::vector<bool> name = name_of_allah::bytesOfTheName(range);
    auto& lines = currVerseMetaData_->lines();
    for (size_t n = 0; n < lines.size(); ++n) {
        VerseMetaData::Line& line = lines[n];
        const int y = line.startY;
        if (line.kashidaCount >= 120) NSLog("Check Kashidas: %i", verse);

        // The line's words first, so that its stretch can go where it may.
        size_t words = 0;
        // Spaces before the first word leave that many space widths at the right; later spaces
        // count on the word before them.
        int leadingSpaces = 0;
        bool open = false;
        const int last = std::min(line.start + line.length, end);
        for (int j = line.start; j <= last; ++j) {
            const bool skipWasSet = skipNextChar_;
            const int c = getTypeOfSymbol(verse, isLastVerse, j - start, range, len, len);
            if (skipWasSet && skipNextChar_ && isLetterCode(c)) {
                skipNextChar_ = false;
                continue;
            }
            if (c == 10) break;
            if (c == 32) {
                open = false;
                if (words == 0) ++leadingSpaces;
                else ++lineWords_[words - 1].spacesAfter;
            } else if (c >= CHARS_START_INDEX) {
                if (!open) {
                    // lineWords_ only grows and its entries are reused across lines and calls, so
                    // each field is reset here.
                    if (lineWords_.size() == words) lineWords_.emplace_back();
                    LineWord& word = lineWords_[words++];
                    word.symbols.clear();
                    word.name = name[j - start];
                    word.spacesAfter = word.stretchAfter = word.kashida = 0;
                    word.place = -1;
                    open = true;
                }
                lineWords_[words - 1].symbols.push_back({static_cast<uint16_t>(c), verseBytes[j],
                                                         static_cast<uint16_t>(charWidth(c)), colors[j - start], j});
            }
        }
        const std::span<LineWord> drawn(lineWords_.data(), words);
        // Justified from the width the words take when drawn: marks that sit over the letter
        // before them take back the advance layout gave them.
        measuring_ = true;
        // drawWord with measuring_ set draws nothing and returns how far left of 0 the word ended,
        // so subtracting it adds the word's drawn width, in which code 109 has given back its
        // advance.
        int natural = leadingSpaces * SPACE_CHAR_WIDTH_;
        for (LineWord& word : drawn)
            natural = natural - drawWord(context, word.symbols, 0, y, 0, -1) + word.spacesAfter * SPACE_CHAR_WIDTH_;
        measuring_ = false;
        // kLineLeadIn is added because the layout's line width starts with it; the verse's last
        // line is never stretched.
        const KashidaPlan plan =
            planKashida(natural + kLineLeadIn, width, line.kashidaCount, n + 1 == lines.size(), SCALE_FACTOR_);
        stretchLine(drawn, plan);

        line.kashidas.clear();
        line.spaceStretch = 0;
        int x = startX - leadingSpaces * SPACE_CHAR_WIDTH_;
        for (LineWord& word : drawn) {
            x = drawWord(context, word.symbols, x, y, word.kashida, word.place);
            if (word.kashida > 0) line.kashidas.push_back({word.symbols[word.place].byte, word.kashida});
            x -= word.spacesAfter * SPACE_CHAR_WIDTH_ + word.stretchAfter;
            line.spaceStretch += word.stretchAfter;
        }
        line.drawnWidth = startX - x;
    }
    layerContext_ = nullptr;
}

// Index after which a kashida may go: the highest k holding a letter code whose preceding symbol
// is neither code 109 nor a stop sign, and whose nearest non-mark before it forms a kashida pair
// with it. The result is k - 1 even when that symbol is a mark, so the stroke follows the earlier
// letter's marks; -1 when no k qualifies.
int ArabicFont::kashidaPlaceIn(const std::vector<WordSymbol>& word) {
    // After the last letter pair, from the left, that may be stretched.
    for (int k = static_cast<int>(word.size()) - 1; k >= 1; --k) {
        const int L = word[k].orig;
        if (!isLetterCode(L)) continue;
        const int before = word[k - 1].orig;
        if (before == 109 || isStopSign(before)) continue;
        int F = 0;
        for (int f = k - 1; f >= 0; --f) {
            if (isCharTashkil(word[f].orig)) continue;
            F = word[f].orig;
            break;
        }
        if (F >= CHARS_START_INDEX && isKashidaPair(L, F)) return k - 1;
    }
    return -1;
}

// Spreads count × width points. Words go in drawn order, flagged ones skipped, until count have a
// place; with fewer, the total is shared among them, or with none among the gaps after words
// followed by spaces, the remainder a point each from the first: 11 over 3 shares gives 4, 4 and
// 3.
void ArabicFont::stretchLine(std::span<LineWord> words, const KashidaPlan& plan) {
    const int total = plan.width >= 1 ? plan.count * plan.width : 0;
    if (total <= 0) return;
    // The first words from the right that offer a place take a kashida each; the Name offers none.
    std::vector<LineWord*> stretched;
    for (LineWord& word : words) {
        if (static_cast<int>(stretched.size()) == plan.count) break;
        if (word.name) continue;
        word.place = kashidaPlaceIn(word.symbols);
        if (word.place >= 0) stretched.push_back(&word);
    }
    if (static_cast<int>(stretched.size()) == plan.count) {
        for (LineWord* word : stretched) word->kashida = plan.width;
        return;
    }
    // Fewer places than planned: what the missing ones would have taken goes to the others, or,
    // with none, between the words.
    std::vector<int*> shares;
    for (LineWord* word : stretched) shares.push_back(&word->kashida);
    if (shares.empty())
        for (size_t k = 0; k + 1 < words.size(); ++k)
            if (words[k].spacesAfter > 0) shares.push_back(&words[k].stretchAfter);
    if (shares.empty()) return;
    const int each = total / static_cast<int>(shares.size());
    int rest = total % static_cast<int>(shares.size());
    for (int* share : shares) *share = each + (rest-- > 0 ? 1 : 0);
}

// Draws a word leftward from xOffset and returns x after it. Letters move x by their width and set
// the box later marks centre on; marks move nothing, and runningOffset lifts each mark stacked
// over code 109 or another mark. Each letter's used width is written back into word.
int ArabicFont::drawWord(CGContext& context, std::vector<WordSymbol>& word, int xOffset, int y, int kashidaWidth,
                         int kashidaPlace) {
    const int n = static_cast<int>(word.size());
    int x = xOffset;
    if (n == 0) return x;
    const int T = TASHKIL_HEIGHT_, PAD = TOP_TASHKIL_LETTER_PADDING_;
    const int p = T * 13 / 100;
    std::vector<uint16_t>& origs = wordOrigs_;
    origs.resize(n);
    for (int i = 0; i < n; ++i) origs[i] = word[i].orig;
    if (kashidaWidth < 1) kashidaPlace = -1;

    int lastLetter = 0, lastFullLetter = 0, lastOrig = 0;
    uint32_t lastLetterColor = kColorNone;
    double letterX = x, letterW = 0;   // box of the last letter drawn
    int prevUsedWidth = 0;
    int runningOffset = 0;
    for (int i = 0; i < n; ++i) {
        const WordSymbol& sym = word[i];
        const int L = sym.code;
        const int prev = i > 0 ? word[i - 1].code : 0;
        const bool letter = !isCharTashkil(L) || (L == 245 && prev == 251);
        if (letter) {
            const int tableW = charWidth(L);
            int w = tableW;
            // An extensible letter before a code 251 widens to that code's width when the letter
            // before joins onward in its joined form, as layoutWidthOf does.
            if (isKashidaExtensible(L) && i + 1 < n && origs[i + 1] == 251 && w < charWidth(251) &&
                lastOrig >= CHARS_START_INDEX && doesJoinNext(lastOrig) && formJoinedToNext(lastOrig) == lastLetter)
                w = charWidth(251);
            if (L == 103) w = 0;
            x -= w;
            word[i].width = static_cast<uint16_t>(w);
            double shift = 0;
            const int next = getNextActualChar(i, origs.data(), n - 1);
            // A letter on a joining stroke gets a stroke glyph under it, one point wider and drawn
            // one point left when the symbol before is a mark above.
            const bool onStroke = (isKashidaExtensible(L) || (L == 245 && prev == 251)) &&
                                  lastLetter >= CHARS_START_INDEX && next >= 83 && next <= 239 &&
                                  doesJoinNext(lastOrig);
            if (onStroke) {
                const int s = (isCharTashkil(prev) && isTashkilAboveLetter(prev)) ? 1 : 0;
                drawGlyph(context, 112, sym.color, x - s, y, s + w, CHAR_HEIGHT_);
                shift = -s;
                if (L == 109) runningOffset = T / 2;
            } else if (L == 109) {
                x += w;   // takes back its advance: it sits over the letter before
                runningOffset = isCharTashkil(prev) ? T / 2 : CHAR_HEIGHT_ / 2 + 6 - markOffsetAbove(lastLetter);
                shift = letterX + (letterW - glyphWidth(L)) / 2.0 - x + (isCharTashkil(prev) ? -1 : 0);
            } else if (L == 102 || L == 103) {
                shift = letterX + (letterW - glyphWidth(L)) / 2.0 - x;
            }
            if (w > tableW) shift += (w - tableW) / 2.0;
            const double gx = x + shift;
            drawGlyph(context, L, sym.color, gx, y, glyphWidth(L), glyphHeight(L));
            // Codes 109, 102 and 103 keep the box of the letter under them, so the marks after
            // them still centre on that letter.
            if (L != 109 && L != 102 && L != 103) {
                letterX = x;
                letterW = w;
            }
            prevUsedWidth = w;
            lastLetter = L;
            lastOrig = sym.orig;
            lastLetterColor = sym.color;
            if (sym.orig != 163 && sym.orig != 164) lastFullLetter = sym.orig;
            if (L != 109 && L != 245) runningOffset = 0;
        } else {
            const bool hidden = L == 241 && (prev == 249 || prev == 253 || prev == 254 || isTanweenMark(prev));
            if (!hidden) {
                const int markW = charWidth(L);
                double my = y + getTashkilYOffset(L, lastLetter);
                double mx = letterX + (letterW - markW) / 2.0;
                if (L == 251) {
                    my += lastLetter == 114 ? PAD : PAD / 2;
                    if (charWidth(prev) < charWidth(251)) mx += (charWidth(251) - prevUsedWidth) / 2.0;
                }
                if (lastFullLetter == 165 || lastFullLetter == 166 || lastFullLetter == 234 || lastFullLetter == 251) {
                    if (L == 124 || L == 126 || L == 251) my -= EXTRA_PREV_TASHKIL_OFFSET_;
                } else if (L == 100 || L == 103 || L == 243 || L == 248 || L == 249) {
                    const int nl = getNextActualChar(i, origs.data(), n - 1);
                    if (doesJoinNext(lastOrig) && (nl == 185 || nl == 187 || nl == 189 || nl == 205 || nl == 209))
                        my += T / 4;
                }
                if (lastLetter == 238) mx -= 2;
                // A mark after code 109 or another mark is lifted by the stacked offset, which
                // carries on to the next; marks below and code 251 are not lifted.
                if ((prev == 109 || isCharTashkil(prev)) && !isTashkilBelowLetter(L) && L != 251) {
                    const int q = prev == 109 ? runningOffset - p : T / 2 + runningOffset;
                    if (q > 0) my -= q + PAD / 2;
                    runningOffset = q;
                    if (L == 245) {
                        if (prev == 109) {
                            my += T * 70 / 100 - p;
                            mx += 2;
                        } else {
                            my -= p;
                            runningOffset += p;
                        }
                    }
                    if (L == 255) mx -= p;
                    if (prev >= 121 && prev <= 126) mx -= p;
                    if (L >= 121 && L <= 126) {
                        my -= T / 4;
                        runningOffset += T / 4;
                        if (prev >= 240 && CHAR_HEIGHT_ > 0 && static_cast<int>(my) % CHAR_HEIGHT_ > 4) {
                            my -= p;
                            runningOffset += p;
                        }
                    }
                }
                if (lastLetter == 106) my += T / 2;
                if (L >= 121 && L <= 126 && !isCharTashkil(prev) && charWidth(prev) <= SPACE_CHAR_WIDTH_) mx -= p;
                if (my < 0) my = T * 6.25 / 100;
                if (mx < 0) mx = 1;
                uint32_t color = sym.color;
                // Stop signs drop the Tajweed colour; with coloredStopSigns, 121 and 123 take the
                // colours drawGlyph maps to their own layers.
                if (isStopSign(L)) {
                    color = kColorNone;
                    if (switches_.coloredStopSigns && L == 121) color = kColorStopSign121;
                    if (switches_.coloredStopSigns && L == 123) color = kColorStopSign123;
                }
                double gw = glyphWidth(L), gh = glyphHeight(L);
                if (L == 247 && lastLetter == 106) {
                    // the madd keeps over the narrow small waw: three quarters of its size, same centre and bottom
                    mx += gw / 8;
                    my += gh / 4;
                    gw *= 0.75;
                    gh *= 0.75;
                }
                drawGlyph(context, L, color, mx, my, gw, gh);
            }
        }
        // The stroke after the symbol at kashidaPlace moves the rest of the word left by its
        // width.
        if (i == kashidaPlace) {
            x -= kashidaWidth;
            drawGlyph(context, 112, lastLetterColor, x, y, kashidaWidth, CHAR_HEIGHT_);
        }
    }
    return x;
}
