#pragma once
// One verse's translation text (or the user's note) with its row heights for portrait and
// landscape, measured on first read and kept until reset.

#include <string>

class TranslationMeta {
public:
    // initWithTranslation:translator:surah:andVerse:usingDynamicHeights:
    TranslationMeta(std::string translation, int translator, int surah, int verse, bool usingDynamicHeights);

    int ThisSurah() const { return ThisSurah_; }
    int ThisVerse() const { return ThisVerse_; }
    int ThisTranslator() const { return ThisTranslator_; }
    const std::string& Translation() const { return Translation_; }
    void setTranslation(const std::string& text) { Translation_ = text; }
    // The text is the notice that the translation has none here, not a translation.
    bool TextMissing() const { return TextMissing_; }
    void setTextMissing(bool missing) { TextMissing_ = missing; }

    // Row heights: the measured text plus 15, 0 for an empty text; -1 for an empty note or a
    // record of chapter 0.
    int Height();
    int LandscapeHeight();
    void ResetHeights() { Height_ = LandscapeHeight_ = -1; }
    // The row height without laying the text out: the measured one when known, else a guess
    // from the text's length and the font size.
    int EstimatedHeight(bool landscape);

    int getFontSize() const;
    // The translation font size for a translation number and a font-size index.
    static int fontSizeFor(int translator, int sizeIndex);
    // The transliteration's styled mark-up with each bold, italic and underline tag as one "W".
    std::string getSimpleTransliteration() const;
    std::string description();

    // Width of a translation row's label (the row less 80 points) on this device's screen in
    // the orientation: 240 and 400 on a phone.
    static int labelWidth(bool landscape);
    static constexpr int kTextPadding = 15;

private:
    int measure(int& slot, int width);
    // The text that is measured; empty for nothing to measure. False: the slot's height is
    // fixed without a text (an empty note or a chapter-0 record).
    bool textToMeasure(std::string& text) const;
    std::string measureKey(const std::string& text, int width) const;
    // One line's height in the translation's face at its size, laid out from `sample` (a line of
    // its text); kept per language and size.
    double lineHeight(const std::string& sample) const;

    int ThisSurah_;
    int ThisVerse_;
    int ThisTranslator_;
    bool usingDynamicHeights_;
    int Height_ = -1;
    int LandscapeHeight_ = -1;
    std::string Translation_;
    bool TextMissing_ = false;
};
