/*
 * Works out the row heights of one verse's translation or note. Height and LandscapeHeight lay the
 * text out once in the translation's font at the label width and keep the result in a per-object
 * slot, while EstimatedHeight guesses from character counts without laying anything out. Both get
 * their text from textToMeasure and share a process-wide cache of measured heights keyed by
 * language, font size, width and text, so an equal text in another record is not laid out again. A
 * set slot stays fixed until ResetHeights, even after the font size setting changes; the shared
 * cache stays valid because the size is part of its keys.
 */
#include "Classes/Reading/TranslationMeta.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Format.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Measured text heights by font size, width and text: reopening a chapter, turning back
// and forth or re-reading a verse's note measures nothing again.
class MeasuredHeights {
public:
    // Looks up under the lock, so measurements from several threads can share one map.
    std::optional<int> find(const std::string& key) {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = heights_.find(key);
        if (it == heights_.end()) return std::nullopt;
        return it->second;
    }
    void store(const std::string& key, int height) {
        std::lock_guard<std::mutex> guard(lock_);
        // At 20000 entries the whole map is dropped rather than single entries evicted; later
        // finds miss and measure again.
        if (heights_.size() >= kCapacity) heights_.clear();
        heights_[key] = height;
    }

private:
    static constexpr size_t kCapacity = 20000;
    std::mutex lock_;
    std::unordered_map<std::string, int> heights_;
};

// A function-local static is built on first use, and that first construction is thread-safe in
// C++11.
MeasuredHeights& measuredHeights() {
    static MeasuredHeights cache;
    return cache;
}

}  // namespace

TranslationMeta::TranslationMeta(std::string translation, int translator, int surah, int verse,
                                 bool usingDynamicHeights)
    : ThisSurah_(surah), ThisVerse_(verse), ThisTranslator_(translator), usingDynamicHeights_(usingDynamicHeights),
      Translation_(std::move(translation)) {}

// Bounds are taken as portrait, so the landscape width comes from the screen's height: a 320 by
// 480 screen gives 240 and 400.
int TranslationMeta::labelWidth(bool landscape) {
    const CGSize screen = UIScreen::mainScreen().bounds().size;  // portrait
    return static_cast<int>(landscape ? screen.height : screen.width) - 80;
}

int TranslationMeta::Height() { return measure(Height_, labelWidth(false)); }
int TranslationMeta::LandscapeHeight() { return measure(LandscapeHeight_, labelWidth(true)); }

bool TranslationMeta::textToMeasure(std::string& text) const {
    // A chapter-0 record never gets a height; its slots stay -1.
    if (ThisSurah_ == 0) return false;
    // Translator 1000 is the note, and an empty note has nothing to lay out. Every other
    // translator measures its text, with translator 10's tags replaced.
    if (ThisTranslator_ == 1000) {
        if (Translation_.empty()) return false;
        text = Translation_;
    } else {
        text = getSimpleTransliteration();
    }
    return true;
}

// Font size and width are part of the key because the same text wraps differently at each.
std::string TranslationMeta::measureKey(const std::string& text, int width) const {
    return ChapterInfo::translationLanguage(ThisTranslator_) + ":" + std::to_string(getFontSize()) + ":" +
           std::to_string(width) + ":" + text;
}

int TranslationMeta::EstimatedHeight(bool landscape) {
    const int& slot = landscape ? LandscapeHeight_ : Height_;
    std::string text;
    // A slot that is already set wins without the text being looked at; with nothing to measure,
    // the slot's -1 is returned.
    if (slot != -1 || !textToMeasure(text)) return slot;
    if (text.empty()) return 0;
    const int width = labelWidth(landscape);
    // The cache holds heights without padding, so 15 is added here as in measure, but never to 0.
    // Neither a cached nor a guessed height is written to the slot.
    if (std::optional<int> known = measuredHeights().find(measureKey(text, width)))
        return *known >= 1 ? *known + kTextPadding : *known;
    // Average advances as shares of the font size: Latin-like letters about half, wide
    // (CJK) characters a whole em. A guess that falls short leaves End short of the chapter's
    // end, so the lines are as far apart as the translation's own face sets them (Nastaliq
    // nearly twice the size), never closer than a little over the size.
    const double size = getFontSize();
    double advance = 0;
    size_t firstLine = 0;  // the bytes of about one line, for the face's line height
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The UTF-8 lead byte gives the sequence length, so advance grows once per character, not
        // once per byte.
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        advance += lead >= 0xE3 && lead <= 0xED ? size : size * 0.5;
        i += n;
        // Since advance only grows, firstLine stops at the last character that still fits on one
        // line; min keeps a truncated final sequence inside the text.
        if (advance <= width) firstLine = std::min(i, text.size());
    }
    // Adds 8% for wrapping that leaves line ends short. Example: 100 ASCII letters at size 16 in
    // 240 points give 800 × 1.08 / 240 = 3.6, so 4 lines; with a 22-point line height that is 4 ×
    // 22 + 15 = 103.
    const int lines = std::max(1, static_cast<int>(std::ceil(advance * 1.08 / width)));
    const double spacing = std::max(size * 1.2, lineHeight(text.substr(0, firstLine)));
    return static_cast<int>(lines * spacing) + kTextPadding;
}

double TranslationMeta::lineHeight(const std::string& sample) const {
    // An empty sample gives 0, so the spacing falls back to 1.2 times the size.
    if (sample.empty()) return 0;
    // Where no language chooses the face, the letters do: the first letter past ASCII, less its
    // last byte, names its block of the script.
    const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    // With no letter past ASCII, letter and end both equal the length and the key's letter part is
    // empty, so every ASCII sample shares one height per language and size.
    const auto letter = static_cast<size_t>(std::find_if(sample.begin(), sample.end(), beyondAscii) - sample.begin());
    size_t end = letter;
    while (end + 1 < sample.size() && (static_cast<unsigned char>(sample[end + 1]) & 0xC0) == 0x80) ++end;
    const std::string key = "line:" + ChapterInfo::translationLanguage(ThisTranslator_) + ":" +
                            std::to_string(getFontSize()) + ":" + sample.substr(letter, end - letter);
    if (std::optional<int> known = measuredHeights().find(key)) return *known;
    UIFontPtr font = ChapterInfo::translationFont("Helvetica", getFontSize(), ThisTranslator_);
    // The width is unbounded so the sample stays on one line; the height is rounded up.
    const int height = static_cast<int>(
        std::ceil(sizeWithFont(sample, *font, CGSize{100000, 100000}, UILineBreakModeWordWrap).height));
    measuredHeights().store(key, height);
    return height;
}

int TranslationMeta::measure(int& slot, int width) {
    std::string text;
    // Once set, the slot is returned until ResetHeights, whatever the font size is now.
    if (slot != -1) return slot;
    // Returned without being stored, so each call checks textToMeasure again.
    if (!textToMeasure(text)) return -1;
    int height = 0;
    if (!text.empty()) {
        const int size = getFontSize();
        const std::string key = measureKey(text, width);
        if (std::optional<int> known = measuredHeights().find(key)) {
            height = *known;
        } else {
            UIFontPtr font = ChapterInfo::translationFont("Helvetica", size, ThisTranslator_);
            // Unlike lineHeight, this height is truncated rather than rounded up, and it is cached
            // without the padding.
            height = static_cast<int>(
                sizeWithFont(text, *font, CGSize{static_cast<double>(width), 100000}, UILineBreakModeWordWrap).height);
            measuredHeights().store(key, height);
        }
    }
    // An empty text keeps 0 with no padding; any measured height gets kTextPadding added.
    slot = height >= 1 ? height + kTextPadding : height;
    return slot;
}

// Translators not listed below use kOther. Example: translator 27 at index 3 gets 21.
int TranslationMeta::fontSizeFor(int translator, int sizeIndex) {
    static constexpr int kLarge[] = {17, 19, 21, 23, 26};
    static constexpr int kMedium[] = {16, 18, 20, 22, 24};
    static constexpr int kCommentary[] = {15, 17, 19, 21, 23};
    static constexpr int kOther[] = {12, 14, 16, 19, 21};
    const int* table = kOther;
    switch (translator) {
    case 15: case 16: case 36: table = kLarge; break;
    case 22: case 26: case 31: table = kMedium; break;
    case 27: case 38: table = kCommentary; break;
    default: break;
    }
    // An index outside 0 to 4 falls back to the second size, so translator 27 at index 7 gets 17.
    return sizeIndex >= 0 && sizeIndex <= 4 ? table[sizeIndex] : table[1];
}

// Read from the app setting on each call, so new measurements and keys follow a size change at
// once.
int TranslationMeta::getFontSize() const {
    return fontSizeFor(ThisTranslator_, LumenoSDKAppDelegate::TranslationFontSize());
}

std::string TranslationMeta::getSimpleTransliteration() const {
    // Only translator 10's text is scanned for tags; any other is returned as it stands.
    if (ThisTranslator_ != 10) return Translation_;
    static const std::string_view kTags[] = {"<b>", "<i>", "<u>", "</b>", "</u>", "</i>"};
    const std::string_view source = Translation_;
    std::string text;
    text.reserve(source.size());
    // At each position the six tags are tried in order; a match becomes one W and is skipped
    // whole, so "<b>al</b>" gives "WalW".
    for (size_t i = 0; i < source.size();) {
        const auto tag = std::find_if(std::begin(kTags), std::end(kTags),
                                      [&](std::string_view t) { return source.substr(i, t.size()) == t; });
        if (tag != std::end(kTags)) {
            text += 'W';
            i += tag->size();
        } else {
            text += source[i++];
        }
    }
    return text;
}

std::string TranslationMeta::description() {
    // Calls Height and LandscapeHeight, so describing a record measures it and fills both slots.
    return stringWithFormat("Translation: %@, Height: %i, Landscape Height: %i, Surah: %i, Verse: %i, Translator: %i",
                            Translation_.c_str(), Height(), LandscapeHeight(), ThisSurah_, ThisVerse_, ThisTranslator_);
}
